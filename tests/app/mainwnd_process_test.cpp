// The program as a process: one instance per desktop session, and its ends.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "MainWndFixture.h"

namespace {

// Cuts the path after its last backslash and keeps the backslash, so a file name can be added
// directly: C:\b\tests.exe gives C:\b\.
std::wstring BinDir() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    return path;
}

struct Program {
    PROCESS_INFORMATION pi{};
    bool Start(const std::wstring& userRoot) {
        std::wstring cmd = L"\"" + BinDir() + L"QuellonRGB.exe\" --simulate";
        STARTUPINFOW si{sizeof(si)};
        // The child inherits this process's environment, so the variable has to be set before
        // CreateProcessW.
        SetEnvironmentVariableW(L"LOCALAPPDATA", userRoot.c_str());
        // CreateProcessW may write into the command line, so it gets the string's own writable
        // buffer.
        return CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si, &pi) != 0;
    }
    bool WaitEnd(DWORD ms) { return WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }
    DWORD ExitCode() {
        DWORD code = (DWORD)-1;
        // While the process still runs this gives STILL_ACTIVE (259), so call WaitEnd first.
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    ~Program() {
        if (pi.hProcess) {
            // A failed check can leave the program running; it would then count as the first
            // instance for the next start. The wait of 0 only tests whether it has ended.
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

// The main window of a process, once it is visible.
HWND VisibleMainWindow(DWORD processId, DWORD timeoutMs) {
    HWND found = nullptr;
    shelltest::PumpUntil(
        [&] {
            // Other processes can have a window of this class, so the search goes on behind each
            // match until the process ID fits.
            for (HWND h = FindWindowW(L"MainWnd", nullptr); h; h = FindWindowExW(nullptr, h, L"MainWnd", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                if (pid == processId && IsWindowVisible(h)) {
                    found = h;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

TEST(ProgramProcessTest, SecondStartShowsTheFirstAndEnds) {
    std::wstring root = shelltest::MakeUserDataRoot(L"quellon_process_");
    Program first;
    ASSERT_TRUE(first.Start(root));
    HWND window = VisibleMainWindow(first.pi.dwProcessId, 30000);
    ASSERT_NE(window, nullptr) << "first instance ended: " << first.WaitEnd(0) << " code " << first.ExitCode();
    // Hidden so that its being visible later can only be the effect of the second start.
    ShowWindow(window, SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(window));

    Program second;
    ASSERT_TRUE(second.Start(root));
    ASSERT_TRUE(second.WaitEnd(20000));
    EXPECT_EQ(second.ExitCode(), 0u);
    // The running instance answers the broadcast by showing itself.
    EXPECT_EQ(VisibleMainWindow(first.pi.dwProcessId, 10000), window);
    EXPECT_FALSE(first.WaitEnd(0));

    // A system close of the main window ends the program.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.WaitEnd(15000));
    EXPECT_EQ(first.ExitCode(), 0u);
}

}  // namespace
