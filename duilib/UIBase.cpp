/*
 * Routes UI notifications to handler methods and ties C++ objects to Win32 windows. A notification
 * goes to the pump registered under its virtual window name, or to the receiving pump, and is
 * matched against message maps from the derived class to its bases. A window object is attached to
 * its handle during WM_NCCREATE or by Subclass; from then on a static window procedure finds the
 * object and passes messages to HandleMessage. At WM_NCDESTROY the procedure detaches the object
 * and calls OnFinalMessage last. ShowModal runs its own message loop and shares its result
 * variable with __WndProc through m_pModalResult.
 */
#include "UIBase.h"
#include "UIControl.h"
#include "UIManager.h"
#include <cwchar>

namespace DuiLib {

// ==== CNotifyPump =====================================================================================
const DUI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {{nullptr, nullptr, DuiSig_end, nullptr}};
// The root of the map chain: its null base getter is what ends the walk in LoopDispatch.
const DUI_MSGMAP CNotifyPump::messageMap = {nullptr, &CNotifyPump::_messageEntries[0]};

// The first registration of a name wins; a second one is refused and leaves the map unchanged. The
// map keeps the bare pointer and does not own the object, so the entry has to be removed before
// the object goes away.
bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
    if (strName.IsEmpty() || !pObject) return false;
    if (m_VirtualWndMap.count(strName.str())) return false;
    m_VirtualWndMap[strName.str()] = pObject;
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) { return m_VirtualWndMap.erase(strName.str()) > 0; }

CNotifyPump* CNotifyPump::GetVirtualWnd(LPCTSTR strName) const {
    if (!strName) return nullptr;
    auto it = m_VirtualWndMap.find(strName);
    return it == m_VirtualWndMap.end() ? nullptr : it->second;
}

// A name that is not registered falls back to this pump's own map. Once a target is found, its
// answer is final: a FALSE from it is not followed by a try here. The target's LoopDispatch is
// called directly, so its own virtual windows are not consulted.
bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        CNotifyPump* target = GetVirtualWnd(msg.sVirtualWnd);
        if (target && target != this) return target->LoopDispatch(msg);
    }
    return LoopDispatch(msg);
}

// The first matching entry ends the search, so a derived class's entry hides one for the same
// notification in a base map. An entry without a control name accepts any sender; otherwise the
// sender's name must match, ignoring case.
bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    for (const DUI_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const DUI_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != DuiSig_end; ++e) {
            if (!e->sMsgType || msg.sType != e->sMsgType) continue;
            if (e->sCtrlName && *e->sCtrlName) {
                if (!msg.pSender || _wcsicmp(msg.pSender->GetName(), e->sCtrlName) != 0) continue;
            }
            if (e->nSig == DuiSig_vn && e->pfn) {
                (this->*(e->pfn))(msg);
                return true;
            }
        }
        // A map whose base getter returns the map itself would keep this loop running forever.
        if (map->pfnGetBaseMap && map->pfnGetBaseMap() == map) break;
    }
    return false;
}

// ==== CWindowWnd ==========================================================================================
CWindowWnd::~CWindowWnd() {
    // The window must not call into a destroyed object.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // For a window served by __WndProc, zeroed user data sends the messages raised by
        // DestroyWindow to DefWindowProcW, so neither HandleMessage nor OnFinalMessage runs on the
        // dying object.
        HWND h = m_hWnd;
        if (m_bSubclassed) Unsubclass();
        else ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        if (!m_bSubclassed) ::DestroyWindow(h);
    }
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassW(&wc);
    // Each Create registers again, so an already existing class counts as success.
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // System classes are looked up first, then those registered by this module.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc)) {
        if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc)) return false;
    }
    // The superclass's procedure is stored in the object, not the class, so this must run for each
    // object even when the class is already registered. HandleMessage forwards to it.
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassExW(&wc);
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc, HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx, int cy,
                        HMENU hMenu) {
    if (GetSuperClassName() != nullptr && !RegisterSuperclass()) return nullptr;
    if (GetSuperClassName() == nullptr && !RegisterWindowClass()) return nullptr;
    // The this pointer travels in CREATESTRUCT to WM_NCCREATE, where the window procedure sets
    // m_hWnd. Handlers that run during creation can therefore use m_hWnd before this assignment.
    m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                               CPaintManagerUI::GetInstance(), this);
    return m_hWnd;
}

HWND CWindowWnd::CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle, DWORD dwExStyle) {
    if (dwStyle == 0) dwStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, nullptr);
}

// The object pointer goes into a window property, which is where __ControlProc looks for it; the
// window's user data is left alone.
HWND CWindowWnd::Subclass(HWND hWnd) {
    if (!::IsWindow(hWnd)) return nullptr;
    m_OldWndProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)__ControlProc);
    if (!m_OldWndProc) return nullptr;
    m_bSubclassed = true;
    m_hWnd = hWnd;
    ::SetPropW(hWnd, L"DuiWndX", (HANDLE)this);
    return m_hWnd;
}

void CWindowWnd::Unsubclass() {
    if (!m_bSubclassed || !::IsWindow(m_hWnd)) return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_OldWndProc);
    ::RemovePropW(m_hWnd, L"DuiWndX");
    // HandleMessage calls through this pointer, so it needs a valid target after the original
    // procedure has been given back.
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Blocks until the window is gone and returns the code given to Close. Close(1) posts WM_CLOSE
// with wParam 1, __WndProc writes 1 into nRet through m_pModalResult, and the loop ends once
// handling the message has destroyed the window.
UINT CWindowWnd::ShowModal() {
    if (!::IsWindow(m_hWnd)) return 0;
    UINT nRet = 0;
    HWND hWnd = m_hWnd;
    HWND hWndOwner = ::GetWindow(hWnd, GW_OWNER);
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    if (hWndOwner) ::EnableWindow(hWndOwner, FALSE);
    m_pModalResult = &nRet;
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg = {};
    while (::IsWindow(hWnd)) {
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and has then removed it from the queue. The code is
        // kept so that it can be posted again below; otherwise the outer message loop would never
        // learn of the quit.
        if (r == 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (r == -1) break;
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // The object may have deleted itself with its window; touch it only while the window lives.
    if (::IsWindow(hWnd)) m_pModalResult = nullptr;
    // WM_DESTROY may already have enabled the owner, but a loop ended by WM_QUIT can get here with
    // the window still alive.
    if (hWndOwner) {
        ::EnableWindow(hWndOwner, TRUE);
        ::SetFocus(hWndOwner);
    }
    if (quit) ::PostQuitMessage((int)quitCode);
    return nRet;
}

// Posting lets the calling handler finish before the window is torn down.
void CWindowWnd::Close(UINT nRet) {
    if (!::IsWindow(m_hWnd)) return;
    ::PostMessageW(m_hWnd, WM_CLOSE, (WPARAM)nRet, 0L);
}

void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd)) return;
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT rcArea = mi.rcWork;
    RECT rcCenter = rcArea;
    // A minimised owner is parked outside the visible desktop, so the monitor's work area is used
    // for centring instead.
    if (hWndOwner && ::IsWindowVisible(hWndOwner) && !::IsIconic(hWndOwner)) ::GetWindowRect(hWndOwner, &rcCenter);
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Keeps the window on the work area. With an owner from 1700 to 1900, a width of 400 and a
    // right edge of 1920, x starts at 1600, would end at 2000 and is moved to 1520.
    if (x < rcArea.left) x = rcArea.left;
    else if (x + w > rcArea.right) x = rcArea.right - w;
    if (y < rcArea.top) y = rcArea.top;
    else if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
    HINSTANCE inst = CPaintManagerUI::GetInstance();
    HICON big = (HICON)::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                    ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    if (big) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, (LPARAM)big);
    HICON small = (HICON)::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                      ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    if (small) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, (LPARAM)small);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return ::SendMessageW(m_hWnd, uMsg, wParam, lParam); }
// The result tells whether the message was queued, not what its handler returned.
LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return ::PostMessageW(m_hWnd, uMsg, wParam, lParam); }

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc = {};
    if (!::GetClientRect(m_hWnd, &rc)) return;
    // A client rectangle starts at 0,0, so right and bottom are its width and height. Passing -1
    // keeps that dimension: 400 and -1 on a 300 by 200 client ask for 400 by 200, to which the
    // frame is then added.
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    if (!::AdjustWindowRectEx(&rc, (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE), ::GetMenu(m_hWnd) != nullptr,
                              (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE)))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// The default end of message handling; an override should pass on what it does not consume.
LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

// Both window procedures call this last and do not touch the object afterwards, so an override may
// delete it.
void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
        pThis->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LPARAM>(pThis));
    } else {
        pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (uMsg == WM_NCDESTROY && pThis) {
            // The default procedure runs first, while the object is still attached. Its result is
            // held in a local because the object may not outlive OnFinalMessage.
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            ::SetWindowLongPtrW(pThis->m_hWnd, GWLP_USERDATA, 0L);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            pThis->m_hWnd = nullptr;
            pThis->m_pModalResult = nullptr;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, have no object yet.
    if (!pThis) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    // Stored before HandleMessage, which may destroy the window and the object with it.
    if (uMsg == WM_CLOSE && pThis->m_pModalResult) *pThis->m_pModalResult = (UINT)wParam;
    if (uMsg == WM_DESTROY && pThis->m_pModalResult) {
        // Give the owner back its input before this window goes, so activation returns to it.
        HWND owner = ::GetWindow(hWnd, GW_OWNER);
        if (owner) ::EnableWindow(owner, TRUE);
    }
    return pThis->HandleMessage(uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
        ::SetPropW(hWnd, L"DuiWndX", (HANDLE)pThis);
        pThis->m_hWnd = hWnd;
    } else {
        pThis = static_cast<CWindowWnd*>(::GetPropW(hWnd, L"DuiWndX"));
        if (uMsg == WM_NCDESTROY && pThis) {
            // This call must come before Unsubclass, which replaces m_OldWndProc with
            // DefWindowProcW and would keep the original procedure from seeing WM_NCDESTROY.
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            ::RemovePropW(hWnd, L"DuiWndX");
            pThis->m_hWnd = nullptr;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    if (!pThis) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return pThis->HandleMessage(uMsg, wParam, lParam);
}

} // namespace DuiLib
