#pragma once
// The skin picker: a small pop-up below the main window's skin button with colour swatches,
// background images, a reset and an image file of the user's own. A choice is announced to
// every skin receiver; image choices are also recorded in "main.ini".
#include "UIlib.h"
#include "SkinObserver.h"

class CSkinFrame : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
public:
    // Creates and shows the pop-up; it deletes itself when its window is gone.
    CSkinFrame(HWND mainWnd, DuiLib::CControlUI* skinButton);

    LPCTSTR GetWindowClassName() const override { return L"UISkinFrame"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CPaintManagerUI& PaintManager() { return m_pm; }

    // The file-open dialog of "skin_Custom"; a seam for tests. Returns the chosen path or empty.
    using ChooseImageFn = std::wstring (*)(HWND owner);
    static ChooseImageFn SetChooseImage(ChooseImageFn fn);

private:
    ~CSkinFrame() override = default;
    LRESULT OnCreate();
    void AdjustPosition();
    void OnClick(DuiLib::CControlUI* control);
    void Announce(SkinChangedParam param);

    DuiLib::CPaintManagerUI m_pm;
    HWND m_mainWnd = nullptr;
    DuiLib::CControlUI* m_skinButton = nullptr;
    bool m_choosingFile = false;  // the file dialog holds the focus; losing it then is no close
};

// "main.ini" of the user data folder, where image choices are recorded (never read back).
std::wstring SkinIniPath();
