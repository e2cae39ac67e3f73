#pragma once
// The about box, and what the program's secondary windows share: title buttons, the close
// command, the language-change relayout and the DPI steps.
#include <windows.h>
#include <functional>
#include "UIlib.h"

#ifndef WM_LANGUAGE_CHANGED
// Sent (0, 0) by the main window to its open windows after the language was switched.
#define WM_LANGUAGE_CHANGED 0x0C11
#endif

namespace dialogs {

// The title buttons of a secondary window, looked up once when the window is initialised.
struct TitleButtons {
    DuiLib::CControlUI* close = nullptr;
    DuiLib::CControlUI* max = nullptr;
    DuiLib::CControlUI* restore = nullptr;
    DuiLib::CControlUI* min = nullptr;
    DuiLib::CControlUI* menu = nullptr;
    void Find(DuiLib::CPaintManagerUI& pm);
    // closebtn closes with result 0, min/max/restore send their system command, menubtn does
    // nothing. True when the sender was one of them.
    bool Click(DuiLib::CWindowWnd& wnd, DuiLib::CControlUI* sender) const;
    // After a system command: the maximise and restore buttons follow the maximised state.
    void FollowZoom(bool wasZoomed, bool isZoomed) const;
};

// The system command of a secondary window: a close (system menu, Alt+F4) ends this window
// with result 0 and is handled; a quit message here would also end the program's main loop.
// Any other command goes to base, and the title buttons follow the maximised state.
LRESULT SysCommand(DuiLib::CWindowWnd& wnd, const TitleButtons& title, WPARAM wParam, bool& bHandled,
                   const std::function<LRESULT()>& base);

// 48..192 in steps of 24.
bool IsSupportedDpi(int dpi);
// Texts given as language keys show in the new language.
void RelayoutForLanguage(DuiLib::CPaintManagerUI& pm);
// The suggested rectangle and DPI of WM_DPICHANGED.
void ApplyDpiChange(DuiLib::CPaintManagerUI& pm, WPARAM wParam, LPARAM lParam);
// The current-language text of a key, read back through a hidden key-mode label of the skin.
DuiLib::CDuiString TranslateThrough(DuiLib::CPaintManagerUI& pm, LPCTSTR label, LPCTSTR key);

}  // namespace dialogs

class CAboutWnd : public DuiLib::WindowImplBase {
public:
    CAboutWnd() = default;
    ~CAboutWnd() override = default;

    LPCTSTR GetWindowClassName() const override { return L"AboutWnd"; }
    // The opener owns the object and destroys it after the modal run.
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);

    // "software_ver_label" shows the text of "software_rev_text" followed by version.
    void SetVersion(LPCTSTR version);

protected:
    DuiLib::CDuiString GetSkinFile() override { return L"AboutWnd.xml"; }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    dialogs::TitleButtons m_title;

    DUI_DECLARE_MESSAGE_MAP()
};
