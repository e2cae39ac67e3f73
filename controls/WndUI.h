#pragma once
// A control that keeps a native window aligned with its layout rectangle and visibility.
#include "UIlib.h"

namespace DuiLib {

class CWndUI : public CControlUI {
public:
    CWndUI() = default;
    ~CWndUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;

    // The hosted window (not owned: its creator destroys it).
    void Attach(HWND hWnd);
    HWND GetHostedWindow() const { return m_hWnd; }

protected:
    void SyncWindow();
    HWND m_hWnd = nullptr;
};

} // namespace DuiLib
