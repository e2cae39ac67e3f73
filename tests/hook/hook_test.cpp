// The input hook under real windows, a real message loop and injected input: what reaches the
// target window in each mode, what is withheld from another window, and what is ignored.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "DeviceHook.h"
#include "HookDLL.h"
#include "RegisteredMessages.h"

namespace {

using Ids = RegisteredMessageIds;

// A hook message as the target window saw it; the record is read only when the message is ours.
struct Report {
    UINT message = 0;
    WPARAM wParam = 0;
    // Holds the answer of IsOwnHookMessage. When it is false, the fields below keep their zeros,
    // because lParam was not followed.
    bool own = false;
    DWORD vk = 0, scan = 0;
    POINT pt{};
    // The same DWORD read twice, by member name and from byte 20 of the record. In the 32-bit
    // layout the member lies there: 8 bytes of point, then three members of 4 bytes. In the 64-bit
    // layout the member moves to 32 and byte 20 is padding, so the two agree there only if the
    // sender fills both.
    DWORD mouseData = 0, mouseDataAt20 = 0;
};
// Filled by TargetProc on the thread that owns the window, even for messages sent from other
// threads, so the tests read it without a lock.
std::vector<Report> g_reports;
// Key and button messages that reached the other window.
std::vector<std::pair<UINT, WPARAM>> g_otherInput;

// These four messages carry a mouse record in lParam, although their names say KEY. TargetProc
// relies on this to choose the right cast.
bool IsMouseReport(UINT m) {
    const Ids& ids = RegisteredMessages();
    return m == ids.WM_HOOK_KEY_MSMACRO_MSG || m == ids.WM_HOOK_KEY_MSMACROPREVIOUS_MSG ||
           m == ids.WM_HOOK_KEY_MSMACROLATER_MSG || m == ids.WM_HOOK_KEY_MSMACROSINGLE_MSG;
}

// Mode 64 is left out of the list because the mode test expects no message from it.
bool IsHookReport(UINT m) {
    for (int mode : {1, 2, 4, 8, 16, 32, 256, 512, 1024})
        if (m == KeyboardHookMessage(mode)) return true;
    return IsMouseReport(m);
}

LRESULT CALLBACK TargetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Registered messages start at 0xC000. The bound spares ordinary messages the lookups and
    // keeps an id that is still zero from matching WM_NULL.
    if (m >= 0xC000 && IsHookReport(m)) {
        Report r;
        r.message = m;
        r.wParam = w;
        // This must come before either cast: the lParam of a forged message is a plain number such
        // as 0x10, and following it would crash the test.
        r.own = IsOwnHookMessage(m, l);
        if (r.own && IsMouseReport(m)) {
            const auto* rec = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(l);
            r.pt = rec->pt;
            r.mouseData = rec->mouseData;
            r.mouseDataAt20 = *reinterpret_cast<const DWORD*>(reinterpret_cast<const char*>(l) + 20);
        } else if (r.own) {
            // Whatever passed IsHookReport and is not a mouse report carries a keyboard record.
            const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
            r.vk = key->vkCode;
            r.scan = key->scanCode;
        }
        // Messages that are not our own are stored as well, so that a test can count them and see
        // them marked as such.
        g_reports.push_back(r);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The mouse range also holds the wheel message, which is taken out. WM_CHAR lies just above
    // WM_KEYUP, so the characters made by TranslateMessage are not recorded and one key press
    // gives two entries.
    if ((m >= WM_KEYDOWN && m <= WM_KEYUP) || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
        (m >= WM_LBUTTONDOWN && m <= WM_XBUTTONUP && m != WM_MOUSEWHEEL))
        g_otherInput.emplace_back(m, w);
    return DefWindowProcW(h, m, w, l);
}

// The body runs before the time is checked, so Pump(0) still empties the queue once. The unsigned
// difference stays right when the tick counter wraps.
void Pump(DWORD ms) {
    const DWORD start = GetTickCount();
    MSG msg;
    do {
        // With a null window this takes messages for both windows of the thread, and it also lets
        // messages sent by other threads be delivered.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Sleeps for at most 5 ms or until something arrives, so the loop neither spins nor delays
        // a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

// Pumps until the condition holds (or 1.5 s pass), then a little longer to catch any extra message.
void PumpUntil(const std::function<bool()>& done) {
    // Running out of time is not reported here. The callers compare the recorded messages
    // themselves.
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < 1500) Pump(10);
    Pump(60);
}

void SendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // The scan code travels with the injected key. On a usual PC layout 'A' gives 0x1E, the value
    // the mode test expects back in the report.
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

// No move flag is set by the callers, so the button acts where the cursor already is: the centre
// of the other window, where SetUp put it.
void SendMouse(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof in);
}

// Presses and releases a key; waits for it to show up at one of the two windows or for a while.
void PressKey(WORD vk) {
    // The counts are taken before the key is sent, so entries left from an earlier step don't end
    // the wait too soon.
    const size_t reports = g_reports.size(), other = g_otherInput.size();
    SendKey(vk, false);
    SendKey(vk, true);
    // One press makes two messages, down and up. If neither window gets them, as in mode 64, the
    // full 1.5 s pass. If both do, as with lock keys, the extra time in PumpUntil lets the second
    // window catch up.
    PumpUntil([&] { return g_reports.size() >= reports + 2 || g_otherInput.size() >= other + 2; });
}

// The two X buttons share their flags and messages and differ only in data, which is 0 for the
// other buttons.
struct Button {
    const char* name;
    DWORD downFlag, upFlag, data;
    UINT downMsg, upMsg;
};
const Button kButtons[] = {
    {"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0, WM_RBUTTONDOWN, WM_RBUTTONUP},
    {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0, WM_MBUTTONDOWN, WM_MBUTTONUP},
    {"first X", MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1, WM_XBUTTONDOWN, WM_XBUTTONUP},
    {"second X", MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2, WM_XBUTTONDOWN, WM_XBUTTONUP},
};

// Waits for the other window only, since buttons are expected to reach it in each mode tested
// here. Reports to the target have the added 60 ms to arrive.
void Click(const Button& b) {
    const size_t other = g_otherInput.size();
    SendMouse(b.downFlag, b.data);
    SendMouse(b.upFlag, b.data);
    PumpUntil([&] { return g_otherInput.size() >= other + 2; });
}

// Drops the wParam and keeps the order, so a test can compare the exact sequence of messages.
std::vector<UINT> OtherMessages() {
    std::vector<UINT> v;
    for (auto& [m, w] : g_otherInput) v.push_back(m);
    return v;
}

// The two windows are made once and shared by the tests, while the hook is made anew for each. The
// target receives the reports, and the other window has the focus and the cursor, as a foreign
// program would.
class HookTest : public ::testing::Test {
protected:
    static HWND target, other;
    static POINT otherCentre;

    static void SetUpTestSuite() {
        // The ids must exist before a report comes in, because TargetProc recognises reports by
        // them.
        RegisterProgramMessages();
        HINSTANCE inst = GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.hInstance = inst;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpfnWndProc = TargetProc;
        wc.lpszClassName = L"HookTestTarget";
        RegisterClassW(&wc);
        // The same class record is used again with another procedure and name. Neither class asks
        // for double clicks, so quick clicks in a row still arrive as plain button-down messages.
        wc.lpfnWndProc = OtherProc;
        wc.lpszClassName = L"HookTestOther";
        RegisterClassW(&wc);
        // The target is visible but is shown without activation, so the keyboard focus can stay
        // with the other window.
        target = CreateWindowExW(WS_EX_NOACTIVATE, L"HookTestTarget", L"target", WS_POPUP | WS_BORDER, 10, 10,
                                 200, 150, nullptr, nullptr, inst, nullptr);
        ShowWindow(target, SW_SHOWNOACTIVATE);
        other = CreateWindowExW(0, L"HookTestOther", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 500,
                                400, nullptr, nullptr, inst, nullptr);
        RECT rc;
        GetWindowRect(other, &rc);
        // The window lies clear of the target, so a click here hits only the other one. Placed as
        // asked, at 400, 300 with a size of 500 by 400, its centre is 650, 500.
        otherCentre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        Pump(200);
    }
    static void TearDownTestSuite() {
        DestroyWindow(other);
        DestroyWindow(target);
    }

    void SetUp() override {
        SetForegroundWindow(other);
        SetFocus(other);
        SetCursorPos(otherCentre.x, otherCentre.y);
        Pump(50);
        // Without the focus, injected keys would go to some other program. A failure here makes
        // the framework skip the test body.
        ASSERT_EQ(other, GetFocus()) << "the other window must have the keyboard focus";
        // Cleared last, so that whatever the focus and cursor changes caused does not count for
        // the test.
        g_reports.clear();
        g_otherInput.clear();
    }
    void TearDown() override {
        // Runs even when an assertion ended the test early, so a hook that withholds keys cannot
        // spill over into the next test.
        hook.StopHook();
        Pump(20);
    }

    // A key that must reach the other window untouched and nothing else.
    void ExpectKeyPassesUnreported(WORD vk) {
        // Both records are emptied first, so a caller must check what it has gathered before it
        // calls this.
        g_reports.clear();
        g_otherInput.clear();
        PressKey(vk);
        EXPECT_TRUE(g_reports.empty());
        EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}), OtherMessages());
    }

    // The framework builds a new fixture object for each test, so this starts out fresh every
    // time.
    CDeviceHook hook;
};
HWND HookTest::target = nullptr;
HWND HookTest::other = nullptr;
POINT HookTest::otherCentre{};

TEST_F(HookTest, MessageNamesAreRegisteredAndAdmitted) {
    // Pairs each id, by pointer to member, with the string it must be registered under.
    const struct {
        UINT Ids::*id;
        const wchar_t* name;
    } table[] = {
        {&Ids::WM_HOOK_KEY_SINGLEKEY_MSG, L"WM_HOOK_KEY_SINGLEKEY_MSG"},
        {&Ids::WM_HOOK_KEY_HITKEY_MSG, L"WM_HOOK_KEY_HITKEY_MSG"},
        {&Ids::WM_HOOK_KEY_KBMACRO_MSG, L"WM_HOOK_KEY_KBMACRO_MSG"},
        {&Ids::WM_HOOK_KEY_KBMACROPREVIOUS_MSG, L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG"},
        {&Ids::WM_HOOK_KEY_KBMACROLATER_MSG, L"WM_HOOK_KEY_KBMACROLATER_MSG"},
        {&Ids::WM_HOOK_KEY_KBMACROSINGLE_MSG, L"WM_HOOK_KEY_KBMACROSINGLE_MSG"},
        {&Ids::WM_HOOK_MOU_SINGLEKEY_MSG, L"WM_HOOK_MOU_SINGLEKEY_MSG"},
        {&Ids::WM_HOOK_MOU_HITKEY_MSG, L"WM_HOOK_MOU_HITKEY_MSG"},
        {&Ids::WM_HOOK_MOU_KBMACRO_MSG, L"WM_HOOK_MOU_KBMACRO_MSG"},
        {&Ids::WM_HOOK_KEY_MSMACRO_MSG, L"WM_HOOK_KEY_MSMACRO_MSG"},
        {&Ids::WM_HOOK_KEY_MSMACROPREVIOUS_MSG, L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
        {&Ids::WM_HOOK_KEY_MSMACROLATER_MSG, L"WM_HOOK_KEY_MSMACROLATER_MSG"},
        {&Ids::WM_HOOK_KEY_MSMACROSINGLE_MSG, L"WM_HOOK_KEY_MSMACROSINGLE_MSG"},
        {&Ids::WM_HOOK_MOU_MSMACRO_MSG, L"WM_HOOK_MOU_MSMACRO_MSG"},
        {&Ids::UWM_MOUSELBUTTONDOWN_USER_MSG, L"UWM_MOUSELBUTTONDOWN_USER_MSG"},
        {&Ids::UWM_MOUSELBUTTONUP_USER_MSG, L"UWM_MOUSELBUTTONUP_USER_MSG"},
        {&Ids::UWM_MOUSERBUTTONDOWN_USER_MSG, L"UWM_MOUSERBUTTONDOWN_USER_MSG"},
        {&Ids::UWM_MOUSERBUTTONUP_USER_MSG, L"UWM_MOUSERBUTTONUP_USER_MSG"},
        {&Ids::UWM_MOUSEMOVE_USER_MSG, L"UWM_MOUSEMOVE_USER_MSG"},
        {&Ids::Game_Start, L"Game_Start"},
        {&Ids::Game_End, L"Game_End"},
        {&Ids::Game_Kill, L"Game_Kill"},
        {&Ids::Game_Death, L"Game_Death"},
    };
    std::vector<UINT> seen;
    for (const auto& row : table) {
        const UINT id = RegisteredMessages().*row.id;
        EXPECT_GE(id, 0xC000u) << row.name;
        // Registering the same string again returns the same id, so equality shows that the id
        // belongs to this name.
        EXPECT_EQ(RegisterWindowMessageW(row.name), id);
        // Compares with the ids of the earlier rows. Two equal ids would make two reports
        // indistinguishable.
        for (UINT s : seen) EXPECT_NE(s, id);
        seen.push_back(id);
    }
    EXPECT_TRUE(AdmitHookMessages());
}

TEST_F(HookTest, StopWithoutStartIsHarmless) {
    CDeviceHook fresh;
    // A return of 0 means that there was nothing to stop.
    EXPECT_EQ(0, fresh.StopHook());
    EXPECT_EQ(0, UnInstallHook(nullptr));
    ExpectKeyPassesUnreported('A');
}

TEST_F(HookTest, EachModeReportsKeysToTheTargetAndWithholdsThem) {
    const Ids& ids = RegisteredMessages();
    const struct {
        int mode;
        UINT message;  // 0: the mode sends nothing
    } table[] = {
        {1, ids.WM_HOOK_KEY_SINGLEKEY_MSG},     {2, ids.WM_HOOK_KEY_HITKEY_MSG},
        {4, ids.WM_HOOK_KEY_KBMACRO_MSG},       {8, ids.WM_HOOK_KEY_KBMACROPREVIOUS_MSG},
        {16, ids.WM_HOOK_KEY_KBMACROLATER_MSG}, {32, ids.WM_HOOK_KEY_KBMACROSINGLE_MSG},
        {256, ids.WM_HOOK_MOU_SINGLEKEY_MSG},   {512, ids.WM_HOOK_MOU_HITKEY_MSG},
        {1024, ids.WM_HOOK_MOU_KBMACRO_MSG},    {64, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        g_reports.clear();
        g_otherInput.clear();
        ASSERT_EQ(1, hook.StartHook(static_cast<HookMode>(row.mode), target, true, true));
        PressKey('A');
        // The key must be withheld in every listed mode, including 64, where nobody is told about
        // it.
        EXPECT_TRUE(g_otherInput.empty()) << "the key reached the other window";
        if (row.message == 0) {
            EXPECT_TRUE(g_reports.empty());
        } else {
            ASSERT_EQ(2u, g_reports.size());
            // The wParam of a keyboard report is the original key message, down first and then up.
            const WPARAM expected[] = {WM_KEYDOWN, WM_KEYUP};
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(row.message, g_reports[i].message);
                EXPECT_EQ(expected[i], g_reports[i].wParam);
                EXPECT_TRUE(g_reports[i].own);
                EXPECT_EQ(DWORD('A'), g_reports[i].vk);
                EXPECT_EQ(0x1Eu, g_reports[i].scan);
            }
        }
        // A non-zero return means a hook was removed. The key must then pass again before the next
        // mode starts.
        EXPECT_NE(0, hook.StopHook());
        ExpectKeyPassesUnreported('A');
    }
}

TEST_F(HookTest, LockKeysAreReportedAndStillWork) {
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, target, true, true));
    for (WORD vk : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL}) {
        SCOPED_TRACE("virtual key " + std::to_string(vk));
        // The low bit of GetKeyState is the lock's on or off state. It follows the messages this
        // thread has taken from its queue, so it is right only after PressKey has pumped.
        const bool before = GetKeyState(vk) & 1;
        // With the lock off at first, the rounds expect on and then off.
        for (bool toggled : {!before, before}) {  // twice, to leave the lock as it was
            g_reports.clear();
            g_otherInput.clear();
            PressKey(vk);
            ASSERT_EQ(2u, g_reports.size());
            EXPECT_EQ(DWORD(vk), g_reports[0].vk);
            // Unlike 'A' in the mode test, a lock key is both reported and passed on. Withheld, it
            // would not switch the lock.
            EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}), OtherMessages());
            EXPECT_EQ(toggled, (GetKeyState(vk) & 1) != 0);
        }
    }
}

TEST_F(HookTest, RecordingModesReportMouseButtonsWhichStillReachTheirWindow) {
    const Ids& ids = RegisteredMessages();
    const struct {
        int mode;
        UINT message;
    } table[] = {
        {4, ids.WM_HOOK_KEY_MSMACRO_MSG},
        {8, ids.WM_HOOK_KEY_MSMACROPREVIOUS_MSG},
        {16, ids.WM_HOOK_KEY_MSMACROLATER_MSG},
        {32, ids.WM_HOOK_KEY_MSMACROSINGLE_MSG},
    };
    for (const auto& row : table) {
        ASSERT_EQ(1, hook.StartHook(static_cast<HookMode>(row.mode), target, true, true));
        for (const Button& b : kButtons) {
            SCOPED_TRACE("mode " + std::to_string(row.mode) + ", " + b.name + " button");
            g_reports.clear();
            g_otherInput.clear();
            Click(b);
            EXPECT_EQ((std::vector<UINT>{b.downMsg, b.upMsg}), OtherMessages());
            ASSERT_EQ(2u, g_reports.size());
            const UINT expected[] = {b.downMsg, b.upMsg};
            for (size_t i = 0; i < 2; ++i) {
                const Report& r = g_reports[i];
                EXPECT_EQ(row.message, r.message);
                EXPECT_EQ(expected[i], r.wParam);
                ASSERT_TRUE(r.own);
                // The report carries screen coordinates, so they must equal the place where SetUp
                // put the cursor.
                EXPECT_EQ(otherCentre.x, r.pt.x);
                EXPECT_EQ(otherCentre.y, r.pt.y);
                // The high word names the X button, 1 or 2, and is 0 for left, right and middle.
                EXPECT_EQ(b.data, HIWORD(r.mouseData));
                EXPECT_EQ(r.mouseData, r.mouseDataAt20);
            }
        }
        hook.StopHook();
        g_reports.clear();
        // The click still reaches the other window, which ends the wait. Only the reports must
        // stay away.
        Click(kButtons[0]);
        EXPECT_TRUE(g_reports.empty()) << "reported after the stop, mode " << row.mode;
    }
}

TEST_F(HookTest, KeyCaptureReportsNoMouseButtons) {
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_SINGLEKEY, target, true, true));
    Click(kButtons[0]);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}), OtherMessages());
}

TEST_F(HookTest, StartingTwiceLeavesOneHookThatOneStopRemoves) {
    const Ids& ids = RegisteredMessages();
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, target, true, true));
    // Starts again in another mode without a stop in between. The new mode must replace the old
    // one.
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACROPREVIOUS, target, true, true));
    PressKey('A');
    Click(kButtons[0]);  // the mouse goes on down the hook chain: a second mouse hook would report too
    // Two key messages and two button messages. A mouse hook left from the first start would add
    // to them. The key reports come first because PressKey pumps before the click is sent.
    ASSERT_EQ(4u, g_reports.size());
    for (size_t i : {0, 1}) EXPECT_EQ(ids.WM_HOOK_KEY_KBMACROPREVIOUS_MSG, g_reports[i].message);
    for (size_t i : {2, 3}) EXPECT_EQ(ids.WM_HOOK_KEY_MSMACROPREVIOUS_MSG, g_reports[i].message);

    EXPECT_NE(0, hook.StopHook());
    ExpectKeyPassesUnreported('A');
    Click(kButtons[0]);
    EXPECT_TRUE(g_reports.empty());
}

SetWindowsHookExFn g_realInstaller;
// Has the signature of SetWindowsHookExW and fails as that call does, with a null handle and an
// error code.
HHOOK WINAPI RefusingInstaller(int, HOOKPROC, HINSTANCE, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

TEST_F(HookTest, FailedStartIsReportedAndLeavesNoKeyWithheld) {
    const Ids& ids = RegisteredMessages();
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, target, true, true));
    g_realInstaller = SetDeviceHookInstaller(RefusingInstaller);
    const int result = hook.StartHook(HOOK_MODE_KBMACROLATER, target, true, true);
    // The real installer is put back before anything is checked, so a failed expectation cannot
    // leave the refusing one in place.
    SetDeviceHookInstaller(g_realInstaller);
    EXPECT_EQ(0, result);
    // The earlier keyboard hook is gone too; the library and the mode stay as they were.
    ExpectKeyPassesUnreported('A');
    Click(kButtons[0]);
    ASSERT_EQ(2u, g_reports.size());
    // The mouse report still has the message of the first start, not that of the refused mode.
    EXPECT_EQ(ids.WM_HOOK_KEY_MSMACRO_MSG, g_reports[0].message);
    // Returns 0 although the mouse was still being reported. The click below shows that the
    // reporting has ended all the same.
    EXPECT_EQ(0, hook.StopHook());
    g_reports.clear();
    Click(kButtons[0]);
    EXPECT_TRUE(g_reports.empty()) << "the stop must end the library's reporting";

    // A window that is no window: nothing to report to, so nothing is installed.
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, target, true, true));
    // The earlier start with the real target was still active, so the key check below also covers
    // the hook it had installed.
    EXPECT_EQ(0, hook.StartHook(HOOK_MODE_KBMACRO, reinterpret_cast<HWND>(0x7ff0), true, true));
    ExpectKeyPassesUnreported('A');
}

TEST_F(HookTest, KeyboardIsFreedWhenTheTargetWindowGoesAway) {
    // Closed to the notification area: keys pass while it is hidden and are taken again when shown.
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, target, true, true));
    ShowWindow(target, SW_HIDE);
    ExpectKeyPassesUnreported('A');
    ShowWindow(target, SW_SHOWNOACTIVATE);
    // Showing the target may disturb activation, so the focus is given back before the key is
    // sent.
    SetForegroundWindow(other);
    SetFocus(other);
    g_otherInput.clear();
    PressKey('A');
    EXPECT_EQ(2u, g_reports.size());
    EXPECT_TRUE(g_otherInput.empty());
    hook.StopHook();

    // Destroyed without a stop: the hook lets go of the keyboard and removes itself.
    HWND gone = CreateWindowExW(WS_EX_NOACTIVATE, L"HookTestTarget", L"gone", WS_POPUP | WS_VISIBLE, 10, 200, 50,
                                50, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, gone, true, true));
    DestroyWindow(gone);
    SetForegroundWindow(other);
    SetFocus(other);
    ExpectKeyPassesUnreported('A');
    // Nothing is left to stop, because the hook has already removed itself.
    EXPECT_EQ(0, hook.StopHook());

    // The owner is destroyed: its destructor stops the hook.
    {
        CDeviceHook owner;
        ASSERT_EQ(1, owner.StartHook(HOOK_MODE_SINGLEKEY, target, true, true));
    }
    ExpectKeyPassesUnreported('A');
}

TEST_F(HookTest, ForgedHookMessagesAreIgnoredUnread) {
    const Ids& ids = RegisteredMessages();
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, target, true, true));

    // Another thread of this process, with addresses that must never be read.
    std::thread forger([&] {
        for (UINT m : {ids.WM_HOOK_KEY_KBMACRO_MSG, ids.WM_HOOK_KEY_MSMACRO_MSG}) {
            // A sent message returns only after TargetProc has run on the main thread, so that
            // thread has to keep pumping meanwhile.
            SendMessageW(target, m, WM_KEYDOWN, 0x10);
            PostMessageW(target, m, WM_KEYDOWN, 0x20);
        }
    });
    // Two messages, each sent and posted, make four reports. Pumping comes before the join,
    // because joining first would leave both threads waiting for each other.
    PumpUntil([] { return g_reports.size() >= 4; });
    forger.join();
    Pump(50);

    // Another process.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe(path);
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"hook_forger.exe";
    wchar_t hwnd[32];
    // Written in hexadecimal without a prefix, as the helper reads its argument in base 16.
    swprintf(hwnd, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(target)));
    std::wstring cmd = L"\"" + exe + L"\" " + hwnd;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // The command line is passed as a writable buffer, which CreateProcessW requires.
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    const DWORD start = GetTickCount();
    // Wakes when the helper ends, when a message comes in, or after 50 ms. Pumping in between
    // answers the helper's sent messages, which would otherwise run into its 5 s limit and make it
    // return 1.
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount() - start < 20000)
        Pump(0);
    // Preset to a value the helper does not return, so a failed query is not taken for success.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, code);
    // The helper adds four reports to the first four. Its posted messages may still be in the
    // queue after it has ended.
    PumpUntil([] { return g_reports.size() >= 8; });

    ASSERT_EQ(8u, g_reports.size());
    for (const Report& r : g_reports) EXPECT_FALSE(r.own);

    // Our own reports still get through.
    g_reports.clear();
    // Shows that the refusals above did not stop the real hook: two key and two button reports,
    // all marked as own.
    PressKey('A');
    Click(kButtons[0]);
    ASSERT_EQ(4u, g_reports.size());
    for (const Report& r : g_reports) EXPECT_TRUE(r.own);
}

}  // namespace
