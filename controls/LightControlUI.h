#pragma once
// The lighting panel: shows a light setting (mode, brightness, speed, direction, colourful
// flag, fixed colour, custom sub-mode) and the audio-reactive setting in its controls, hands
// single values back, and enables or hides its groups by device type and mode. Nothing it
// does from code raises a notification, so showing a stored setting never re-enters the
// handlers that store one.
#include <stdexcept>
#include <vector>
#include "ProfileTypes.h"
#include "UIlib.h"

class CLightControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    CLightControlUI() = default;
    ~CLightControlUI() override;
    static DuiLib::CControlUI* CreateControl();

    // Device type codes the layout rules know: 1 keyboard, 2 mouse, 3 mouse pad, 4 and 7
    // headset, 5 hub.
    void SetDeviceType(int type) { m_deviceType = type; }
    int GetDeviceType() const { return m_deviceType; }
    // Refills the mode list: one item per name (a language key), hidden where its flag is 0 but
    // keeping its index, so an item's index is the mode number. Then the sliders' maxima.
    void SetModeList(const std::vector<DuiLib::CDuiString>& names, const std::vector<int>& visible, int maxBrightness,
                     int maxSpeed);
    void SetLightInfo(LightInfo info);

    void SetMode(int mode);
    int GetMode();
    // Items of the mode list (shown or hidden); 0 without the list.
    int GetModeCount();
    void SetCustomMode(int mode);
    int GetCustomMode();
    void SetZZCCMode(int mode);
    int GetZZCCMode();
    void SetBrightness(int value);
    int GetBrightness();
    void SetSpeed(int value);
    int GetSpeed();
    void SetRedText(LPCTSTR text);
    DuiLib::CDuiString GetRedText();
    void SetGreenText(LPCTSTR text);
    DuiLib::CDuiString GetGreenText();
    void SetBlueText(LPCTSTR text);
    DuiLib::CDuiString GetBlueText();
    void SetPaletteColor(DWORD argb);
    DWORD GetPaletteColor();
    void SetColorButton(DWORD argb);
    DWORD GetPresetColor(int n);
    void SetSevenColor(bool on);
    bool GetSevenColor();
    void SetDirection(int direction);
    void SetMultiDevice(bool multi);
    bool IsMultiDevice() const { return m_multiDevice != 0; }
    void ShowSameModeOption(bool show);
    void ShowModeLayouts(int deviceType, int mode);

    // The audio-reactive setting. These raise std::runtime_error with a fixed text when a
    // control they need is missing.
    void SetAudioLightInfo(AudioLightInfo info);
    AudioLightInfo GetAudioLightInfo(bool takeColour);
    DWORD GetLightAudioColor(int n);
    DWORD GetAudioPaletteColor();
    DuiLib::CDuiString GetAudioEditText(int i);

    // 0xFF000000 | red << 16 | green << 8 | blue.
    static DWORD MakeColor(uint8_t red, uint8_t green, uint8_t blue);

private:
    DuiLib::CControlUI* Find(LPCTSTR name);
    template <class T>
    T* Cached(T*& slot, LPCTSTR name, LPCTSTR iface);
    DuiLib::CComboUI* ModeCombo();
    DuiLib::CSliderUI* BrightnessSlider();
    DuiLib::CSliderUI* SpeedSlider();
    DuiLib::CColorPaletteUI* Palette();
    DuiLib::COptionUI* Option(DuiLib::COptionUI*& slot, LPCTSTR name);
    DuiLib::CControlUI* Control(DuiLib::CControlUI*& slot, LPCTSTR name);
    DuiLib::CComboUI* Combo(DuiLib::CComboUI*& slot, LPCTSTR name);
    DWORD SwatchColor(DuiLib::CControlUI*& slot, LPCTSTR prefix, int n);

    // Layout helpers: each skips a group the skin does not have.
    void EnableGroup(LPCTSTR name, bool on);
    void ShowGroup(LPCTSTR name, bool show);
    void SetGroupText(LPCTSTR name, LPCTSTR text);
    void SelectTabPage(LPCTSTR name, int page);
    void KeyboardLayouts(int mode);
    void MouseLayouts(int mode);
    void PadLayouts(int mode);
    void HubLayouts(int mode);

    DuiLib::CColorPaletteUI* m_palette = nullptr;
    DuiLib::CComboUI* m_modeCombo = nullptr;
    DuiLib::CSliderUI* m_lightSlider = nullptr;
    DuiLib::CSliderUI* m_speedSlider = nullptr;
    DuiLib::CControlUI* m_sameMode = nullptr;
    DuiLib::CControlUI* m_colorButton = nullptr;
    DuiLib::CControlUI* m_editR = nullptr;
    DuiLib::CControlUI* m_editG = nullptr;
    DuiLib::CControlUI* m_editB = nullptr;
    DuiLib::COptionUI* m_sevenColor = nullptr;
    DuiLib::COptionUI* m_dirLeft = nullptr;
    DuiLib::COptionUI* m_dirRight = nullptr;
    DuiLib::CComboUI* m_customCombo = nullptr;
    DuiLib::CComboUI* m_zzccCombo = nullptr;
    DuiLib::CControlUI* m_presetSwatch = nullptr;
    DuiLib::CComboUI* m_audioCombo = nullptr;
    DuiLib::CControlUI* m_audioColorButton = nullptr;
    DuiLib::CControlUI* m_audioEditR = nullptr;
    DuiLib::CControlUI* m_audioEditG = nullptr;
    DuiLib::CControlUI* m_audioEditB = nullptr;
    DuiLib::COptionUI* m_audioSevenColor = nullptr;
    DuiLib::CControlUI* m_audioSwatch = nullptr;
    DuiLib::COptionUI* m_audioBkCheck = nullptr;
    DuiLib::COptionUI* m_audioFgCheck = nullptr;

    int m_deviceType = 0;
    uint8_t m_multiDevice = 0;
    AudioLightInfo m_audio = {};
};
