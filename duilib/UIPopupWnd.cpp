/*
 * Ties a window to a C++ object through the window's user data. CreatePopup passes the object as
 * the creation parameter, WndProc stores it on WM_NCCREATE and from then on forwards messages to
 * HandleMessage. Whichever side ends first, the link is cut, so neither keeps a stale pointer to
 * the other.
 */
#include "UIPopupWnd.h"

namespace DuiLib {

CPopupWnd::~CPopupWnd() { DestroyPopup(); }

bool CPopupWnd::CreatePopup(LPCWSTR className, DWORD exStyle, const RECT& rc, HWND owner) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {sizeof(wc)};
    if (!GetClassInfoExW(inst, className, &wc)) {
        // The failed query may have altered the structure, so it is reset before being filled in.
        wc = {sizeof(wc)};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
        wc.lpszClassName = className;
        if (!RegisterClassExW(&wc)) return false;
    }
    // The returned handle is not needed: WndProc sets m_hWnd during WM_NCCREATE.
    CreateWindowExW(exStyle, className, L"", WS_POPUP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, owner,
                    nullptr, inst, this);
    return m_hWnd != nullptr;
}

void CPopupWnd::DestroyPopup() {
    if (!m_hWnd) return;
    HWND h = m_hWnd;
    // Both links are cut before DestroyWindow, whose messages then find no object and go to
    // DefWindowProcW.
    m_hWnd = nullptr;
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
}

LRESULT CPopupWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(m_hWnd, &ps);
        RECT client;
        GetClientRect(m_hWnd, &client);
        HDC mem = CreateCompatibleDC(hdc);
        // Made from the window's DC, since a new memory DC is monochrome and would give a
        // black-and-white bitmap.
        HBITMAP bmp = CreateCompatibleBitmap(hdc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, bmp);
        Paint(mem, client);
        BitBlt(hdc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    }
    return DefWindowProcW(m_hWnd, msg, wp, lp);
}

LRESULT CALLBACK CPopupWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CPopupWnd* self;
    if (msg == WM_NCCREATE) {
        self = (CPopupWnd*)((CREATESTRUCTW*)lp)->lpCreateParams;
        self->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)self);
    } else {
        self = (CPopupWnd*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    }
    // Null for messages that come before WM_NCCREATE or after the link was cut.
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        // Destroyed from outside (its owner went): the object stays, without a window.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->HandleMessage(msg, wp, lp);
}

} // namespace DuiLib
