/*
 * Moves, shows and hides a hosted native window to follow this control. Each entry point updates
 * the control first and then calls SyncWindow, which reads the updated state.
 */
#include "WndUI.h"

namespace DuiLib {

CWndUI::~CWndUI() = default;

CControlUI* CWndUI::CreateControl() { return new CWndUI; }

LPCTSTR CWndUI::GetClass() const { return L"Wnd"; }

void CWndUI::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    SyncWindow();
}

void CWndUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    SyncWindow();
}

void CWndUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    SyncWindow();
}

void CWndUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    SyncWindow();
}

void CWndUI::SyncWindow() {
    // Covers both no attached window and one its creator has already destroyed.
    if (!::IsWindow(m_hWnd)) return;
    if (m_pManager) {
        RECT rc = m_rcItem;
        HWND hPaint = m_pManager->GetPaintWindow();
        // The layout rectangle is in the paint window's client coordinates; a window that is not
        // its child needs screen coordinates. With the client origin at (300,200), left 10 becomes
        // 310.
        if (!::IsChild(hPaint, m_hWnd)) {
            POINT origin = {0, 0};
            ::ClientToScreen(hPaint, &origin);
            ::OffsetRect(&rc, origin.x, origin.y);
        }
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    }
    ::ShowWindow(m_hWnd, IsVisible() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

} // namespace DuiLib
