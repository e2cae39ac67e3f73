// The main window's commands through the real window: the input hook that key capture and macro
// recording use never keeps the keyboard once the capture has no reason to run.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "MainWnd.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "SimHid.h"

using namespace DuiLib;

namespace {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 12000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

void InitProgramOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    InitResource();
    RegisterInstanceMessage();
    RegisterGuidMessages();
    RegisterProgramMessages();
}

// ---- another program's window: where the keyboard goes when the hook is off ------------------
std::vector<WPARAM> g_otherKeys;
LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_KEYDOWN) g_otherKeys.push_back(w);
    return DefWindowProcW(h, m, w, l);
}
HWND OtherWindow() {
    static HWND other = nullptr;
    if (other && IsWindow(other)) return other;
    WNDCLASSW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpfnWndProc = OtherProc;
    wc.lpszClassName = L"CommandsTestOther";
    RegisterClassW(&wc);
    other = CreateWindowExW(0, wc.lpszClassName, L"other", WS_OVERLAPPEDWINDOW, 850, 600, 300, 200, nullptr, nullptr,
                            wc.hInstance, nullptr);
    return other;
}

void SendKey(WORD vk, bool up, bool extended = false) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &in, sizeof in);
}
// A key typed into another program's window: true when that window received it.
bool KeyReachesAnotherWindow() {
    HWND other = OtherWindow();
    ShowWindow(other, SW_SHOW);
    for (int i = 0; i < 20 && GetFocus() != other; ++i) {
        SetForegroundWindow(other);
        SetActiveWindow(other);
        SetFocus(other);
        PumpFor(50);
    }
    if (GetFocus() != other) ADD_FAILURE() << "the other window did not get the keyboard focus";
    g_otherKeys.clear();
    SendKey('Q', false);
    SendKey('Q', true);
    const bool reached = PumpUntil([] { return !g_otherKeys.empty(); }, 1500);
    ShowWindow(other, SW_HIDE);
    return reached;
}

class CommandsTest : public ::testing::Test {
public:
    void SetUp() override {
        InitProgramOnce();
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        m_userRoot = std::wstring(tmp) + L"quellon_commands_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                     std::to_wstring(GetTickCount());
        CreateDirectoryW(m_userRoot.c_str(), nullptr);
        SetEnvironmentVariableW(L"LOCALAPPDATA", m_userRoot.c_str());
        SimInstall();
        SimReset();
        m_wnd = new CMainWnd();
        m_hwnd = m_wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(m_hwnd) != FALSE; }));
    }

    void TearDown() override {
        if (m_wnd) {
            if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
            PumpFor(50);
            delete m_wnd;
        }
        SimReset();
        SimUninstall();
    }

    CMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    std::wstring m_userRoot;
};

// ---- the hook never stays on ---------------------------------------------------------------------

// The check sees a held keyboard: while the key capture runs, a typed key stays away from other
// programs; the recording commands without a device page take no keyboard at all.
TEST_F(CommandsTest, RecordingWithoutAPageTakesNoKeyboard) {
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 1, 0);
    EXPECT_FALSE(KeyReachesAnotherWindow()) << "the capture holds the keyboard";
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 0, 0);
    EXPECT_TRUE(KeyReachesAnotherWindow());

    const std::pair<int, int> starts[] = {{1, 4}, {2, 8}, {3, 16}, {3, 32}};
    for (const auto& [timeMode, hookMode] : starts) {
        m_wnd->StartMacroRecord(timeMode, hookMode);
        EXPECT_FALSE(m_wnd->IsMacroRecording()) << "hook mode " << hookMode;
        EXPECT_TRUE(KeyReachesAnotherWindow()) << "hook mode " << hookMode;
    }
}

// Hiding the window with its close button ends a capture that was running.
TEST_F(CommandsTest, HidingTheWindowGivesTheKeyboardBack) {
    SetForegroundWindow(m_hwnd);
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 1, 0);
    EXPECT_FALSE(KeyReachesAnotherWindow()) << "the capture holds the keyboard";
    SetForegroundWindow(m_hwnd);
    PumpFor(50);
    m_wnd->GetPaintManager()->SendNotify(m_wnd->GetPaintManager()->FindControl(L"closebtn"), L"click");
    PumpFor(50);
    EXPECT_FALSE(IsWindowVisible(m_hwnd));
    EXPECT_TRUE(KeyReachesAnotherWindow());
}

} // namespace
