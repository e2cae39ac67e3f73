/*
 * Gives a window a frameless, skin-drawn body. HandleMessage offers each message to the matching
 * On... method, then to HandleCustomMessage, then to the paint manager m_pm and finally to
 * CWindowWnd; the first one that handles it ends the chain. OnCreate connects m_pm to the window,
 * builds the controls from the skin file and calls InitWindow, and OnFinalMessage undoes the
 * registrations. The non-client handlers remove the system frame and recreate resizing and
 * dragging from sizes the skin supplies.
 */
#include "WinImplBase.h"
#include "UIControl.h"

namespace DuiLib {

const DUI_MSGMAP* WindowImplBase::_GetBaseMessageMap() { return CNotifyPump::GetThisMessageMap(); }
const DUI_MSGMAP* WindowImplBase::GetMessageMap() const { return &WindowImplBase::messageMap; }
// Links to the map of CNotifyPump as its base. Only the address of _messageEntries is needed here,
// so the array may be defined below.
const DUI_MSGMAP WindowImplBase::messageMap = {&WindowImplBase::_GetBaseMessageMap, &WindowImplBase::_messageEntries[0]};
// No acting rows: derived windows route "click" to OnClick themselves.
const DUI_MSGMAP_ENTRY WindowImplBase::_messageEntries[] = {{nullptr, nullptr, DuiSig_end, nullptr}};

void WindowImplBase::OnFinalMessage(HWND) {
    // Undoes the two registrations made in OnCreate, so m_pm no longer holds this window as filter
    // or notifier.
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

void WindowImplBase::OnClick(TNotifyUI&) {}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) {
    // Reached as a pre-message filter. Only Return and Escape are passed on, and the answer of
    // ResponseDefaultKeyEvent becomes the filter's result.
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return ResponseDefaultKeyEvent(wParam);
    return FALSE;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // Without WS_CAPTION the system draws no title bar; OnNcHitTest supplies the dragging area
    // instead.
    style &= ~WS_CAPTION;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Comes before the skin is built, because the builder receives m_pm and needs it tied to the
    // window.
    m_pm.Init(m_hWnd);
    m_pm.SetToolTipCallback(this);
    CDialogBuilder builder;
    CControlUI* pRoot = builder.Create(GetSkinFile(), nullptr, this, &m_pm);
    // If the skin yields no root, nothing is attached, yet creation goes on and InitWindow still
    // runs.
    if (pRoot) m_pm.AttachDialog(pRoot);
    m_pm.AddNotifier(this);
    m_pm.AddPreMessageFilter(this);
    // The skin sizes the window when it gives a size.
    SIZE sz = m_pm.GetInitSize();
    if (sz.cx > 0 && sz.cy > 0) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_pm.ScaleValue(sz.cx), m_pm.ScaleValue(sz.cy),
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // Called last, so an override finds the controls built and the initial size applied.
    InitWindow();
    bHandled = true;
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
    // A minimized window leaves this message to the rest of the chain. Otherwise it stops here,
    // which keeps the system from drawing its own title bar; TRUE on deactivation lets the change
    // go ahead.
    if (::IsIconic(m_hWnd)) bHandled = false;
    return (wParam == 0) ? TRUE : FALSE;
}

// Returning 0 without touching the proposed rectangle makes the client area cover the whole
// window, leaving no system frame.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
    // The signed macros matter: screen coordinates are negative on a monitor left of or above the
    // primary one.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // A maximized window has no resize borders, so its edges go straight to the caption and client
    // tests.
    if (!::IsZoomed(m_hWnd)) {
        RECT box = m_pm.ScaleRect(m_pm.GetSizeBox());
        // Corners are tested within the top and bottom strips before the plain sides. With a size
        // box of 4 on every side, the point (2, 2) gives HTTOPLEFT, (50, 2) gives HTTOP and (2,
        // 50) gives HTLEFT.
        if (pt.y < rcClient.top + box.top) {
            if (pt.x < rcClient.left + box.left) return HTTOPLEFT;
            if (pt.x > rcClient.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rcClient.bottom - box.bottom) {
            if (pt.x < rcClient.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > rcClient.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rcClient.left + box.left) return HTLEFT;
        if (pt.x > rcClient.right - box.right) return HTRIGHT;
    }
    RECT cap = m_pm.ScaleRect(m_pm.GetCaptionRect());
    // caption = "left,top,right,height": right is a margin from the right edge.
    if (pt.x >= rcClient.left + cap.left && pt.x < rcClient.right - cap.right && pt.y >= cap.top && pt.y < cap.bottom) {
        // A point in the caption strip drags the window only if no interactive control lies there.
        // Buttons and controls flagged for tab stops or their own cursor fall through to HTCLIENT
        // and receive the mouse.
        CControlUI* pControl = m_pm.FindControl(pt);
        if (!pControl || (pControl->GetInterface(DUI_CTR_BUTTON) == nullptr &&
                          (pControl->GetControlFlags() & (UIFLAG_TABSTOP | UIFLAG_SETCURSOR)) == 0))
            return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
    auto* lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT work = mi.rcWork, mon = mi.rcMonitor;
    // The maximized position is relative to the monitor, not the desktop. With a monitor starting
    // at 1920 and a work area at 1980, x becomes 60. Limiting position and size to the work area
    // keeps a maximized window from covering the taskbar.
    lpMMI->ptMaxPosition.x = work.left - mon.left;
    lpMMI->ptMaxPosition.y = work.top - mon.top;
    lpMMI->ptMaxSize.x = work.right - work.left;
    lpMMI->ptMaxSize.y = work.bottom - work.top;
    SIZE mn = m_pm.ScaleSize(m_pm.GetMinInfo()), mx = m_pm.ScaleSize(m_pm.GetMaxInfo());
    // Limits of 0 are skipped, leaving the values the system filled in.
    if (mn.cx > 0) lpMMI->ptMinTrackSize.x = mn.cx;
    if (mn.cy > 0) lpMMI->ptMinTrackSize.y = mn.cy;
    if (mx.cx > 0) lpMMI->ptMaxTrackSize.x = mx.cx;
    if (mx.cy > 0) lpMMI->ptMaxTrackSize.y = mx.cy;
    // The message stays open, so later handlers in the chain can still adjust the same structure.
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
    SIZE round = m_pm.GetRoundCorner();
    if (!::IsIconic(m_hWnd) && (round.cx != 0 || round.cy != 0)) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        ::OffsetRect(&rc, -rc.left, -rc.top);
        // The region excludes its right and bottom edges; one extra pixel keeps the last column
        // and row visible.
        rc.right++;
        rc.bottom++;
        // After a successful SetWindowRgn the system owns the region, so it must not be deleted or
        // reused here.
        HRGN rgn = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, m_pm.ScaleValue(round.cx), m_pm.ScaleValue(round.cy));
        ::SetWindowRgn(m_hWnd, rgn, TRUE);
    }
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&) {
    // Goes directly to the base window and counts as handled, so HandleCustomMessage and m_pm do
    // not see system commands. An override that deals with only some commands should call this for
    // the others.
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // Starts as true, so a handler that leaves the flag alone consumes the message; it must set
    // false to let the message travel on.
    bool bHandled = true;
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = false; break;
    }
    if (bHandled) return lRes;
    // The flag is false at this point. An override has to set it to true, or its result is dropped
    // and the message continues.
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    // m_pm writes its answer to lRes, which counts only when it returns true; otherwise the base
    // window decides the result.
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

} // namespace DuiLib
