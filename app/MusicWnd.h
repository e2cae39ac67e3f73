#pragma once
// The audio-light window: four named groups of red, green and blue on the scale 0 to 9 and the
// choice of the current group. The opener gives it a copy of the styles and takes the edited
// copy back when it closes with 1; the window itself writes no file and talks to no program.
#include <windows.h>
#include "UIlib.h"
#include "AboutWnd.h"
#include "AudioStyleInfo.h"

class MusicWnd : public DuiLib::WindowImplBase {
public:
    MusicWnd() = default;
    ~MusicWnd() override = default;

    LPCTSTR GetWindowClassName() const override { return L"MusicWnd"; }
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void OnValueChanged(DuiLib::TNotifyUI& msg);
    void OnNameEditKillFocus(DuiLib::CControlUI* control);

    void SetAudioStyleInfo(const AudioStyleInfo& info) { m_info = info; }
    AudioStyleInfo GetAudioStyleInfo() const { return m_info; }
    void SetDPI(int dpi);
    int GetDPI() const { return m_dpi; }

    // 0 to 3 by the first selected tab, 0 when none is; the red, green and blue of a group on
    // the sliders. Both need all four tabs and all three sliders of the skin and throw
    // std::runtime_error("GetAudioLightInfo control is NULL") when one is missing.
    int GetSelectedGroup();
    void ShowGroupColor(int group);

    // The name a group takes when its edit is left empty.
    static const wchar_t* DefaultGroupName(int group);

protected:
    DuiLib::CDuiString GetSkinFile() override { return L"music.xml"; }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    void FindControls();

    AudioStyleInfo m_info;
    int m_dpi = 96;
    dialogs::TitleButtons m_title;
    DuiLib::COptionUI* m_tabs[4] = {};
    DuiLib::CSliderUI* m_sliders[3] = {};
    bool m_found = false;

    DUI_DECLARE_MESSAGE_MAP()
};
