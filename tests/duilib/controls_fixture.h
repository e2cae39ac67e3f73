/*
 * Hosts a skin string in a real popup window, sends it mouse messages and records the
 * notifications that come back, so a test can compare a control's state with what it reported.
 * Open wraps the body in a Window element, creates and shows the TestWnd and has it laid out; the
 * input helpers then send messages to its handle, while Notify and HandleCustomMessage fill notes
 * and menuPicks. Sent messages are handled before the helper returns, but posted ones wait until
 * Pump runs the message loop. TearDown closes menus, destroys the window and then deletes the
 * object.
 */
#pragma once
// A real window built from an inline skin, driven by real window messages.
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include "UIlib.h"

namespace DuiLib {
// Readable failures: strings print as text.
inline void PrintTo(const CDuiString& s, std::ostream* os) {
    // Each wide character is cut down to one char, so ASCII reads as written and other text prints
    // garbled; this affects failure output, not the comparison.
    std::wstring w = s.GetData();
    *os << '"' << std::string(w.begin(), w.end()) << '"';
}
} // namespace DuiLib

namespace controls_test {

struct Note {
    std::wstring type, sender;
    WPARAM wParam;
    LPARAM lParam;
};

class TestWnd : public DuiLib::WindowImplBase {
public:
    explicit TestWnd(std::wstring xml) : m_xml(std::move(xml)) {}
    DuiLib::CPaintManagerUI& pm() { return m_pm; }
    std::vector<Note> notes;
    struct MenuPick {
        std::wstring name, userdata, text;
        bool checked;
    };
    // One entry per menu command received, in order of arrival, holding copies because the command
    // record is deleted at once.
    std::vector<MenuPick> menuPicks;
    std::function<void(DuiLib::TNotifyUI&)> onNotify;  // runs after the notification is recorded

    void Notify(DuiLib::TNotifyUI& msg) override {
        // These are dropped before recording, so Count and Last cannot see them and onNotify does
        // not run for them.
        if (msg.sType == DUI_MSGTYPE_TIMER || msg.sType == DUI_MSGTYPE_WINDOWINIT || msg.sType == DUI_MSGTYPE_WINDOWSIZE ||
            msg.sType == DUI_MSGTYPE_SCROLL)
            return;
        // The strings are copied, so a note stays valid after the control is gone; a notification
        // without a sender gets an empty name.
        notes.push_back({msg.sType.GetData(), msg.pSender ? msg.pSender->GetName().GetData() : L"", msg.wParam, msg.lParam});
        if (onNotify) onNotify(msg);
    }
    int Count(const wchar_t* type, const wchar_t* sender = nullptr) const {
        int n = 0;
        for (auto& x : notes)
            if (x.type == type && (!sender || x.sender == sender)) ++n;
        return n;
    }
    // The result points into notes, so a later notification or a clear can invalidate it: read it
    // before sending more input.
    const Note* Last(const wchar_t* type) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }

protected:
    // Returns the markup itself where a file name could stand.
    DuiLib::CDuiString GetSkinFile() override { return m_xml.c_str(); }
    LPCTSTR GetWindowClassName() const override { return L"ControlsTestWnd"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        if (uMsg == DuiLib::UIMSG_MENUCLICK && wParam) {
            // The message hands over ownership of the record: its fields are copied first, then it
            // is deleted here.
            auto* cmd = (DuiLib::MenuCmd*)wParam;
            menuPicks.push_back({cmd->szName, cmd->szUserData, cmd->szText, cmd->bChecked != FALSE});
            DuiLib::CPaintManagerUI::DeletePtr(cmd);
            bHandled = true;
            return 0;
        }
        return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }

private:
    std::wstring m_xml;
};

// Runs the message loop of this thread for a while (posted notifications, timers, popups).
inline void Pump(DWORD ms = 30) {
    // The sum may wrap, which the signed difference in the loop condition allows for: with end at
    // 0x0000000E and the clock at 0xFFFFFFF5 the difference is -25, so the loop goes on.
    DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while ((LONG)(GetTickCount() - end) < 0);
}

class WindowTest : public ::testing::Test {
protected:
    void Open(const std::wstring& body, int cx = 420, int cy = 320) {
        std::wstring xml = L"<Window size=\"" + std::to_wstring(cx) + L"," + std::to_wstring(cy) +
                           L"\"><Font id=\"0\" name=\"Tahoma\" size=\"12\" default=\"true\"/>" + body + L"</Window>";
        wnd = new TestWnd(xml);
        ASSERT_TRUE(wnd->Create(nullptr, L"controls test", WS_POPUP, 0, 10, 10, cx, cy));
        // Shown without activation: under Wine without a window manager, destroying an active
        // window waits 2 s. Tests that need the activation (edits, pop-ups) take it themselves.
        ::SetWindowPos(wnd->GetHWND(), HWND_TOP, 10, 10, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Pump(30);
        wnd->pm().UpdateNow();
        Pump(10);
    }
    void TearDown() override {
        // Menus are opened with a pointer to this window's paint manager, so they go before the
        // window does.
        DuiLib::CMenuWnd::DestroyMenu();
        if (wnd) {
            HWND h = wnd->GetHWND();
            if (h && IsWindow(h)) DestroyWindow(h);
            // Messages still queued are dispatched while the object exists; deleting it comes
            // last.
            Pump(10);
            delete wnd;
            wnd = nullptr;
        }
    }
    // The cast is unchecked, so T must match the element used in the skin; an unknown name gives
    // null.
    template <class T = DuiLib::CControlUI>
    T* Find(const wchar_t* name) {
        return static_cast<T*>(wnd->pm().FindControl(name));
    }
    static POINT Center(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    LPARAM Pt(POINT p) { return MAKELPARAM(p.x, p.y); }
    void Down(POINT p, WPARAM keys = MK_LBUTTON) { SendMessageW(wnd->GetHWND(), WM_LBUTTONDOWN, keys, Pt(p)); }
    void Move(POINT p, WPARAM keys = MK_LBUTTON) { SendMessageW(wnd->GetHWND(), WM_MOUSEMOVE, keys, Pt(p)); }
    void Up(POINT p) { SendMessageW(wnd->GetHWND(), WM_LBUTTONUP, 0, Pt(p)); }
    void Click(POINT p, WPARAM keys = 0) {
        // The move comes first so that the control under the pointer is known before the press.
        Move(p, keys);
        Down(p, MK_LBUTTON | keys);
        Up(p);
        Pump(5);
    }
    void Click(DuiLib::CControlUI* c) { Click(Center(c->GetPos())); }
    void DoubleClick(POINT p) {
        // Follows the Windows order of press, release, double-click message, release, so the first
        // click has its normal effect too.
        Click(p);
        SendMessageW(wnd->GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(p));
        Up(p);
        Pump(5);
    }
    void Wheel(POINT p, int delta) {
        POINT s = p;
        // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages here, which
        // take client coordinates.
        ClientToScreen(wnd->GetHWND(), &s);
        Move(p, 0);
        SendMessageW(wnd->GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(s.x, s.y));
    }

    TestWnd* wnd = nullptr;
};

} // namespace controls_test
