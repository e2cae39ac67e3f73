// The page light threads: the pass that counts ticks and steps the mode's effect, and the
// thread that runs it until its stop event.
#include "PagesTestSupport.h"

using namespace pagetest;

namespace {

class LightThreadTest : public SimPageTest {
protected:
    void Open() {
        auto& mouse = Sim(SimKind::Mouse);
        mouse.PlugCable();
        ASSERT_TRUE(page.CommandChannel().OpenInterface(mouse.VendorPath().c_str(), FALSE));
    }
    // Passes of the mouse thread, the clock moving by 2 ms each (one count per pass).
    void MousePasses(int n) {
        for (int i = 0; i < n; ++i) {
            FakeClock::now += 2;
            page.LightThreadPass(state, MouseLightThreadSpec);
        }
    }
    TestPage page;
    LightLoopState state;
};

TEST_F(LightThreadTest, MouseModesStepAtTheirSpeedAndOthersPlayRecords) {
    Open();
    page.SetLedCount(2);
    page.playForReal = false;
    page.SetLight(0, 4, 4, 1, 0, 0, 0, 0); // wave, speed 4: a step every 7 counts
    state.lastTick = FakeClock::now;
    MousePasses(6);
    EXPECT_EQ(0, page.waves);
    MousePasses(1);
    EXPECT_EQ(1, page.waves);
    MousePasses(14);
    EXPECT_EQ(3, page.waves);
    // A clock that moved by 1 ms or less counts nothing.
    for (int i = 0; i < 20; ++i) page.LightThreadPass(state, MouseLightThreadSpec);
    EXPECT_EQ(3, page.waves);

    // Changing the mode keeps the count: the new mode steps once the count reaches its row.
    page.SetLight(6, 4, 0, 1, 0, 0, 0, 0); // pulse, speed 0: every 28
    MousePasses(27);
    EXPECT_EQ(0, page.pulses);
    MousePasses(1);
    EXPECT_EQ(1, page.pulses);

    page.SetLight(10, 4, 0, 1, 0, 0, 0, 0); // no effect of its own: the records, every pass
    MousePasses(5);
    EXPECT_EQ(5, page.plays);
    EXPECT_EQ(0, page.keyLayers); // the mouse runs no per-key layer after a pass
}

TEST_F(LightThreadTest, NoStepWhileClosedOrInSameMode) {
    page.SetLedCount(1);
    page.SetLight(5, 4, 4, 1, 0, 0, 0, 0); // group chase
    state.lastTick = FakeClock::now;
    MousePasses(20); // channel closed
    EXPECT_EQ(0u, state.count);
    Open();
    page.CommandChannel().m_sameMode = TRUE;
    MousePasses(20);
    EXPECT_EQ(0u, state.count);
    EXPECT_EQ(0, page.chases);
    page.CommandChannel().m_sameMode = FALSE;
    MousePasses(7);
    EXPECT_EQ(1, page.chases);
}

TEST_F(LightThreadTest, MousePadCountsPassesAndPaintsItsKeysAfterEach) {
    Open();
    page.SetLedCount(2);
    page.playForReal = false;
    page.SetLight(6, 0, 3, 1, 0, 0, 0, 0); // LED chase, speed 3: every 13 passes
    for (int i = 0; i < 13; ++i) page.LightThreadPass(state, MousePadLightThreadSpec);
    EXPECT_EQ(1, page.ledChases);
    EXPECT_EQ(13u, FakeClock::slept); // 1 ms per pass
    EXPECT_EQ(13, page.keyLayers);
    for (BYTE mode : {5, 9, 200}) {
        page.plays = 0;
        page.SetLight(mode, 0, 3, 1, 0, 0, 0, 0);
        page.LightThreadPass(state, MousePadLightThreadSpec);
        EXPECT_EQ(1, page.plays) << int(mode);
    }
    // A speed index from a file beyond the table is taken as the fastest.
    page.ledChases = 0;
    state.count = 0;
    page.SetLight(6, 0, 50, 1, 0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) page.LightThreadPass(state, MousePadLightThreadSpec);
    EXPECT_EQ(1, page.ledChases);
    // The rows hold zeros after the five speeds: speed index 5 to 14 steps on every pass (the
    // headset and the pad run this spec).
    for (BYTE speed : {5, 14}) {
        page.ledChases = 0;
        state.count = 0;
        page.SetLight(6, 0, speed, 1, 0, 0, 0, 0);
        for (int i = 0; i < 3; ++i) page.LightThreadPass(state, MousePadLightThreadSpec);
        EXPECT_EQ(3, page.ledChases) << int(speed);
    }
}

TEST_F(LightThreadTest, ThreadStepsUntilStoppedAndRestartsCleanly) {
    page.SetClock(nullptr, nullptr); // the real clock: the thread runs on its own
    page.StopLightThread();          // never started: nothing happens
    EXPECT_FALSE(page.IsLightThreadRunning());
    page.SetLedCount(2);
    page.SetLight(3, 4, 4, 1, 0, 10, 20, 30); // static, every 7 ms or so
    page.StartLightThread(MouseLightThreadProc);
    EXPECT_TRUE(page.IsLightThreadRunning());
    Sleep(150);
    EXPECT_EQ(0u, page.GetLedColour(0)); // channel closed: idle
    Open();
    DWORD start = GetTickCount();
    while (page.GetLedColour(0) == 0 && GetTickCount() - start < 3000) Sleep(5);
    EXPECT_EQ(0xFF1E140Au, page.GetLedColour(1));
    page.StartLightThread(MousePadLightThreadProc); // stops the first one first
    EXPECT_TRUE(page.IsLightThreadRunning());
    start = GetTickCount();
    page.StopLightThread();
    EXPECT_LT(GetTickCount() - start, 500u);
    EXPECT_FALSE(page.IsLightThreadRunning());
}

TEST_F(LightThreadTest, AStopRightAfterTheStartIsNotLost) {
    page.SetClock(nullptr, nullptr);
    for (int i = 0; i < 20; ++i) {
        page.StartLightThread(i % 2 ? MouseLightThreadProc : MousePadLightThreadProc);
        page.StopLightThread();
        ASSERT_FALSE(page.IsLightThreadRunning());
    }
}

TEST_F(LightThreadTest, StopEndsAThreadThatIdlesWithItsDeviceAway) {
    page.SetClock(nullptr, nullptr);
    page.StartLightThread(MouseLightThreadProc);
    Sleep(30);
    DWORD start = GetTickCount();
    page.StopLightThread();
    EXPECT_LT(GetTickCount() - start, 200u); // the 100 ms idle wait ends on the stop event
}

} // namespace

namespace {
// A page thread that, once told to stop, waits for the test's release and then reads its
// parameter and its stop event, as a thread still running after a failed wait would.
HANDLE g_release = nullptr;
DWORD g_stopSeen = 0;
CTarnockUSBDevice* g_pageSeen = nullptr;
unsigned __stdcall LateReader(void* param) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    WaitForSingleObject(p->stopEvent, INFINITE);
    WaitForSingleObject(g_release, INFINITE);
    g_pageSeen = p->page;
    g_stopSeen = WaitForSingleObject(p->stopEvent, 0);
    return 0;
}
} // namespace

// A stop whose wait fails (here: the slot's handle may not be waited on) must not free what
// the thread, still running, reads afterwards.
TEST(PageThreadStop, AFailedWaitLeavesTheParameterToTheRunningThread) {
    TestPage page;
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PageThreadSlot slot;
    StartPageThread(slot, &page, LateReader);
    ASSERT_NE(nullptr, slot.thread);
    HANDLE real = slot.thread;
    HANDLE noWait = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), real, GetCurrentProcess(), &noWait, THREAD_QUERY_INFORMATION,
                                FALSE, 0));
    ASSERT_EQ(WAIT_FAILED, WaitForSingleObject(noWait, 0));
    slot.thread = noWait;
    StopPageThread(slot, 100);
    EXPECT_EQ(nullptr, slot.param);
    SetEvent(g_release);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(real, 10000));
    EXPECT_EQ(&page, g_pageSeen);
    EXPECT_EQ(WAIT_OBJECT_0, g_stopSeen); // its stop event is still open
    CloseHandle(real);
    CloseHandle(g_release);
}
