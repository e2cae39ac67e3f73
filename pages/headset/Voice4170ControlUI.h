#pragma once
// CVoice4170ControlUI: the headset's voice panel: the equaliser presets, the ten band sliders,
// the custom equaliser list with its name edit, and the microphone and monitoring switches and
// volume sliders. The panel only shows what the headset page gives it and reads values back;
// its controls' notifications go to the page through the main window. A control the skin
// lacks is skipped: setters do nothing, getters answer -1 (values, selection), 0 (count) or
// an empty text.
#include "UIlib.h"

class CVoice4170ControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    CVoice4170ControlUI();
    static DuiLib::CControlUI* CreateControl();
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetDeviceType(int type) { m_deviceType = type; }
    int GetDeviceType() const { return m_deviceType; }
    void EnableCustomEqLayout(bool enable);
    // 1..13 selects that option (13 the custom equaliser); 0 none; any other value none and 0.
    void SelectEqType(int type);
    int GetEqType() const { return m_eqType; }
    void SetEqBandValue(int band, int value);
    int GetEqBandValue(int band);
    void SetMicInSelect(bool on);
    void SetMicMonitorSelect(bool on);
    void SetMicInValue(int value);
    int GetMicInValue();
    void SetMicMonitorValue(int value);
    int GetMicMonitorValue();
    void SetCustomEqName(const DuiLib::CDuiString& name);
    void GetCustomEqName(DuiLib::CDuiString& name);
    // The name is shown as it stands (never looked up as a language key).
    void AddCustomEqName(const DuiLib::CDuiString& name);
    int GetCustomEqSelect();
    int GetCustomEqCount();
    // Selects without focus and without notification, then empties the name edit.
    void SelectCustomEqName(int index);
    void RemoveCustomEqName(int index);
    void RemoveAllCustomEqNames();
    void GetCustomEqItemText(int index, DuiLib::CDuiString& text);

private:
    DuiLib::CControlUI* Find(DuiLib::CControlUI*& cache, const wchar_t* name);
    DuiLib::COptionUI* Option(const wchar_t* prefix, int n);
    DuiLib::CControlUI* Slider(const wchar_t* name, DuiLib::CControlUI*& cache);

    DuiLib::CControlUI* m_eqOptions[14] = {};
    DuiLib::CControlUI* m_bandSliders[10] = {};
    DuiLib::CControlUI* m_customLayout = nullptr;
    DuiLib::CControlUI* m_nameCombo = nullptr;
    DuiLib::CControlUI* m_nameEdit = nullptr;
    DuiLib::CControlUI* m_micInOption = nullptr;
    DuiLib::CControlUI* m_micInSlider = nullptr;
    DuiLib::CControlUI* m_monitorOption = nullptr;
    DuiLib::CControlUI* m_monitorSlider = nullptr;
    int m_deviceType = 0;
    int m_eqType = 0;
};
