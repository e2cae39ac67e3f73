#pragma once
// A real skin-built window for the library's tests: builds a skin given as XML text, records
// every notification and drives the window with real messages.
#include <windows.h>
#include <string>
#include <vector>
#include "UIlib.h"

namespace duitest {

struct Note {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWindow : public DuiLib::WindowImplBase {
public:
    explicit TestWindow(std::wstring skin) : m_skin(std::move(skin)) {}
    DuiLib::CDuiString GetSkinFile() override { return m_skin.c_str(); }
    LPCTSTR GetWindowClassName() const override { return L"DuiTestWindow"; }
    void Notify(DuiLib::TNotifyUI& msg) override {
        notes.push_back({msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : std::wstring(), msg.wParam, msg.lParam});
        if (onNotify) onNotify(msg);
        WindowImplBase::Notify(msg);
    }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override { return createControl ? createControl(pstrClass) : nullptr; }

    // Creates and shows the window at (x, y) with a client of cx by cy.
    HWND Open(int cx, int cy, int x = 40, int y = 40) {
        HWND h = Create(nullptr, L"duilib test", WS_POPUP | WS_CLIPCHILDREN, 0, x, y, cx, cy);
        if (h) {
            // Not activated: under Wine without a window manager, destroying an active window waits 2 s.
            ::SetWindowPos(h, HWND_TOP, x, y, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
            Pump();
            m_pm.UpdateNow();
            Pump();
        }
        return h;
    }
    DuiLib::CPaintManagerUI& PM() { return m_pm; }
    template <class T = DuiLib::CControlUI>
    T* Find(LPCTSTR name) { return static_cast<T*>(m_pm.FindControl(name)); }

    // Runs the messages that are waiting (posted notifications, paints, timers that are due).
    static void Pump(int ms = 0) {
        DWORD end = ::GetTickCount() + ms;
        MSG msg;
        do {
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
            }
            if (ms > 0) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        } while ((int)(end - ::GetTickCount()) > 0);
    }
    void Layout() { m_pm.UpdateNow(); Pump(); }
    void MouseMove(int x, int y) { ::SendMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    void Click(int x, int y) {
        MouseMove(x, y);
        ::SendMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Press at (x0, y0), move with the button down to (x1, y1), release there.
    void Drag(int x0, int y0, int x1, int y1) {
        MouseMove(x0, y0);
        ::SendMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        ::SendMessageW(m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
        ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    }
    void ClickControl(LPCTSTR name) {
        const RECT& rc = m_pm.FindControl(name)->GetPos();
        Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    std::vector<std::wstring> Types() const {
        std::vector<std::wstring> out;
        for (auto& n : notes) out.push_back(n.type + L":" + n.sender);
        return out;
    }
    // Only notifications of these types, as "type:sender".
    std::vector<std::wstring> Types(std::initializer_list<const wchar_t*> keep) const {
        std::vector<std::wstring> out;
        for (auto& n : notes)
            for (auto* k : keep)
                if (n.type == k) out.push_back(n.type + L":" + n.sender);
        return out;
    }
    void Destroy() {
        if (m_hWnd) ::DestroyWindow(m_hWnd);
        Pump();
    }

    std::vector<Note> notes;
    std::function<void(DuiLib::TNotifyUI&)> onNotify;
    std::function<DuiLib::CControlUI*(LPCTSTR)> createControl;

private:
    std::wstring m_skin;
};

// Two 100-pixel buttons "b1" and "b2" side by side in a layout named "root".
inline const wchar_t* const kTwoButtons =
    L"<Window><HorizontalLayout name='root'><Button name='b1' width='100'/><Button name='b2' width='100'/>"
    L"</HorizontalLayout></Window>";

inline RECT R(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// The colour (0xRRGGBB) of a client pixel as the screen shows it.
inline DWORD ScreenPixel(HWND hwnd, int x, int y) {
    HDC dc = ::GetDC(hwnd);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

} // namespace duitest
