#pragma once
// The real main window in the test process: the program's own resources and control classes,
// the simulated devices, and a user data folder of the test's own. The window runs its whole
// start-up (scan thread, sync thread, companion watchdog) and is shut down through WM_DESTROY
// as the program does it.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "MainWnd.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "SimHid.h"
#include "DeviceOptionUI.h"
#include "TarnockUSBDevice.h"
#include "UIlib.h"

namespace shelltest {

// Set when a quit message reached the pump (the window's shutdown posts one; nothing else may).
inline bool& SawQuit() {
    static bool saw = false;
    return saw;
}

// Runs the thread's messages until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // A window that repaints without pause (a page streaming its lights) never empties the
        // queue: the condition is looked at again after a bounded number of messages.
        int taken = 0;
        while (taken++ < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {  // the window's shutdown posts it; the test goes on
                SawQuit() = true;
                continue;
            }
            if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// A fresh folder under the temp folder, made the user's local application-data folder.
inline std::wstring MakeUserDataRoot(const wchar_t* name) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring root = std::wstring(tmp) + name + std::to_wstring(GetCurrentProcessId()) + L"_" +
                        std::to_wstring(GetTickCount());
    CreateDirectoryW(root.c_str(), nullptr);
    SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
    return root;
}

// Once per test program: resources, control classes and messages, as the program entry does.
inline void InitProgramOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    InitResource();
    RegisterInstanceMessage();
    RegisterGuidMessages();
    RegisterProgramMessages();
}

// A page is connected once its tab's first poll tick has run the connect step: the page has its
// profile from the user's file and, as the step's last act, its light thread. Before that the
// step may still load the profile over whatever a test has set.
inline bool PageConnected(CTarnockUSBDevice* page) {
    return page && page->CommandChannel().m_isOpen && page->GetOptionControl() &&
           page->GetOptionControl()->IsShown() && page->IsLightThreadRunning();
}

class MainWndFixture : public ::testing::Test {
protected:
    // Which simulated devices are plugged before the window starts (all four by default).
    virtual void PlugDevices() {
        for (SimKind kind : {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset})
            SimGetDevice(kind).PlugCable(true);
    }

    void SetUp() override {
        InitProgramOnce();
        m_userRoot = MakeUserDataRoot(L"quellon_shell_");
        // No language chosen yet: the window starts in the list's first language. Only that
        // value goes: the key also holds the update service's address of other test programs.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB", L"LANGUAGE");
        SimInstall();
        SimReset();
        PlugDevices();
        StartWindow();
    }

    void TearDown() override {
        StopWindow();
        SimReset();
        SimUninstall();
    }

    void StartWindow() {
        m_wnd = new CMainWnd();
        m_hwnd = m_wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        m_wnd->CenterWindow();
        // Start-up hides the window; the scan thread's first pass shows it again.
        ASSERT_TRUE(PumpUntil([this] { return m_wnd->GetWorkerThread(WORKER_SLOT_DEVICE_SCAN) != nullptr; }));
        m_shown = PumpUntil([this] { return IsWindowVisible(m_hwnd) != FALSE; }, 8000);
    }

    void StopWindow() {
        if (!m_wnd) return;
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        PumpFor(50);
        delete m_wnd;
        m_wnd = nullptr;
        m_hwnd = nullptr;
    }

    DuiLib::CPaintManagerUI& Pm() { return *m_wnd->GetPaintManager(); }
    DuiLib::CControlUI* Find(LPCTSTR name) { return Pm().FindControl(name); }

    CMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    bool m_shown = false;
    std::wstring m_userRoot;
};

}  // namespace shelltest
