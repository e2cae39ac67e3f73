// The X display's scripts run as Unix programs beside the test. Starting one must leave every
// handle of the test process as it was: Wine reports no real process for a Unix program, and a
// handle closed by mistake is the test's own output or an event that a window waits on.
#include <windows.h>
#include <gtest/gtest.h>
#include <vector>
#include "XDisplay.h"

namespace {

// Leaves a handle's number all over the stack below the caller, where the next calls' locals
// will lie: a value that the system leaves unset in what it reports is then that handle.
__attribute__((noinline)) void LeaveOnTheStack(HANDLE h) {
    volatile HANDLE fill[8192];
    for (auto& slot : fill) slot = h;
}

}  // namespace

TEST(XDisplayScripts, LeaveTheTestProcesssHandlesOpen) {
    if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
    // Enough handles that any small stray number names one of them.
    std::vector<HANDLE> own;
    for (int i = 0; i < 1500; ++i) own.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD flags = 0;
    const bool outOpen = out && out != INVALID_HANDLE_VALUE && GetHandleInformation(out, &flags);
    for (int run = 0; run < 40; ++run) {
        std::string text;
        LeaveOnTheStack(own[run * 37 % own.size()]);
        ASSERT_EQ(0, xdisplay::RunScript("echo " + std::to_string(run), &text));
        EXPECT_EQ(std::to_string(run) + "\n", text);
        if (outOpen) ASSERT_TRUE(GetHandleInformation(out, &flags)) << "the standard output was closed by run " << run;
        for (HANDLE h : own)
            ASSERT_EQ(WAIT_TIMEOUT, WaitForSingleObject(h, 0)) << "handle " << h << " was closed by run " << run;
    }
    for (HANDLE h : own) CloseHandle(h);
}
