#pragma once
// Shared by the settings window tests: the program's skins and control classes, a user data
// folder of the test's own, the update service's base address pointed at the local server, and
// a message pump that waits on conditions instead of time.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "ProgramEntry.h"
#include "SetWnd.h"
#include "ShellMessages.h"
#include "UIlib.h"
#include "UpdateInfoListItemUI.h"
#include "UpdateServerFixture.h"
#include "UpdateSettings.h"

namespace setwndtest {

// Runs the thread's messages until the condition holds or the time is up.
// A quit message counts as a fault unless quitAllowed (the main window posts one when it ends).
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000, bool quitAllowed = false) {
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (!quitAllowed) ADD_FAILURE() << "a quit message would end the program's main loop";
                continue;
            }
            if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (done()) return true;
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

using dialogstest::ClickControl;
using dialogstest::ManagerOf;

// Acts on a modal window from inside its modal loop: on each tick of a thread timer, once the
// window of the class is shown, the current step runs; a step that returns false runs again on
// the next tick, one that returns true lets the next step have its turn.
class ModalSteps {
public:
    using Step = std::function<bool(HWND)>;
    ModalSteps(LPCTSTR windowClass, std::vector<Step> steps) : m_class(windowClass), m_steps(std::move(steps)) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 30, &ModalSteps::Tick);
    }
    ~ModalSteps() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool AllRan() const { return m_next == m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalSteps* d = s_current;
        if (!d || d->m_next >= d->m_steps.size()) return;
        HWND h = ::FindWindowW(d->m_class.c_str(), nullptr);
        if (!h || !::IsWindowVisible(h)) return;
        ::UpdateWindow(h);
        if (d->m_steps[d->m_next](h)) ++d->m_next;
    }
    std::wstring m_class;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    static inline ModalSteps* s_current = nullptr;
};

// A window that keeps the messages of one number sent to it.
class MessageSink {
public:
    explicit MessageSink(UINT watched) : m_watched(watched) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &MessageSink::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SetWndTestOwner";
        ::RegisterClassW(&wc);
        m_hwnd = ::CreateWindowExW(0, L"SetWndTestOwner", L"", WS_POPUP, 100, 100, 1000, 640, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageSink() { ::DestroyWindow(m_hwnd); }
    HWND hwnd() const { return m_hwnd; }
    std::vector<std::pair<WPARAM, LPARAM>> received;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<MessageSink*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && m == self->m_watched) self->received.emplace_back(w, l);
        return ::DefWindowProcW(h, m, w, l);
    }
    HWND m_hwnd = nullptr;
    UINT m_watched;
};

// Program resources once; per test a user data folder of its own (removed afterwards) and the
// status texts in a language of the test's own, so that the checks can tell them apart.
class SetWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool resources = false;
        if (!resources) {
            DuiLib::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
            InitResource();
            RegisterGuidMessages();
            resources = true;
        }
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        m_hadAppData = ::GetEnvironmentVariableW(L"LOCALAPPDATA", m_oldAppData, MAX_PATH) != 0;
        m_root = std::wstring(tmp) + L"setwnd_test_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                 std::to_wstring(++s_serial);
        ::CreateDirectoryW(m_root.c_str(), nullptr);
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", m_root.c_str());
        DuiLib::CResourceManager* texts = DuiLib::CResourceManager::GetInstance();
        for (LPCTSTR key : {L"GetUpdateInfoText", L"HaveUpdateInfoText", L"NoUpdateInfoText", L"UpdateIsLastText"})
            texts->AddText(key, (std::wstring(L"<") + key + L">").c_str());
    }
    void TearDown() override {
        SetUpdateServiceBaseUrl(nullptr);
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", m_hadAppData ? m_oldAppData : nullptr);
        RemoveTree(m_root);
    }

    std::wstring UpdateTimeFile() const { return m_root + L"\\Quellon-RGB\\updatetime.config"; }

    static void RemoveTree(const std::wstring& dir) {
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = fd.cFileName;
                if (name == L"." || name == L"..") continue;
                std::wstring path = dir + L"\\" + name;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
                else ::DeleteFileW(path.c_str());
            } while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        ::RemoveDirectoryW(dir.c_str());
    }

    std::wstring m_root;
    wchar_t m_oldAppData[MAX_PATH] = {};
    bool m_hadAppData = false;
    static inline int s_serial = 0;
};

}  // namespace setwndtest
