// The second interfaces: opening, closing and reopening them, and the sync threads that read
// the device's input reports.
#include <atomic>
#include "PagesTestSupport.h"
#include "DeviceOptionUI.h"
#include "DuiTestWindow.h"
#include "keyboard_test_support.h"

using namespace pagetest;

namespace {

// A page that notes the usages its sync threads pass on.
class SyncPage : public TestPage {
public:
    std::atomic<int> lastUsage{0};
    std::atomic<int> usages{0};
    std::atomic<int> lastWhich{-1};
    int refreshes = 0;
    int profile = -1;
    int dpiStage = -1;
    void OnSyncUsage(int which, USHORT usage) override {
        lastWhich = which;
        lastUsage = usage;
        ++usages;
        ApplyProfileSwitchUsage(usage, profile, which == SYNC_WIRED ? &dpiStage : nullptr);
    }
    void RefreshControls() override { ++refreshes; }
};

// Waits for what a thread does: the bound only ends a test whose thread never got there.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 30000) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        Pump(5);
    }
    return true;
}

class SyncThreadTest : public SimPageTest {
protected:
    void TearDown() override {
        page.CloseSyncInterfaceAt(SYNC_WIRED, 500);
        page.CloseSyncInterfaceAt(SYNC_RECEIVER, 500);
        SimPageTest::TearDown();
    }
    SyncPage page;
};

TEST_F(SyncThreadTest, BothInterfacesOfAKeyboardRunSideBySide) {
    auto& kb = Sim(SimKind::Keyboard);
    kb.PlugCable();
    kb.PlugReceiver();
    page.OpenSyncInterfaceAt(SYNC_WIRED, kb.ConsumerPath(SimLink::Cable).c_str(), KeyboardInterface1SyncThreadProc);
    page.OpenSyncInterfaceAt(SYNC_RECEIVER, kb.ConsumerPath(SimLink::Receiver).c_str(), KeyboardInterface9SyncThreadProc);
    EXPECT_TRUE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_TRUE(page.IsSyncInterfaceOpen(SYNC_RECEIVER));
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_RECEIVER));
    kb.QueueConsumerReport(0x0404, SimLink::Receiver);
    ASSERT_TRUE(WaitFor([&] { return page.usages == 1; }));
    EXPECT_EQ(SYNC_RECEIVER, page.lastWhich);
    EXPECT_EQ(0x0404, page.lastUsage);
    kb.QueueConsumerReport(0x0402, SimLink::Cable);
    ASSERT_TRUE(WaitFor([&] { return page.usages == 2; }));
    EXPECT_EQ(SYNC_WIRED, page.lastWhich);
    EXPECT_EQ(-1, page.profile); // 0x0402 switches nothing
}

TEST_F(SyncThreadTest, CloseEndsAThreadBlockedInItsRead) {
    auto& kb = Sim(SimKind::Keyboard);
    kb.PlugCable();
    page.OpenSyncInterfaceAt(SYNC_WIRED, kb.ConsumerPath().c_str(), KeyboardInterface1SyncThreadProc);
    Sleep(50);
    page.CloseSyncInterfaceAt(SYNC_WIRED, 500);
    EXPECT_FALSE(page.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_FALSE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_EQ(0, SimHandlesClosedWithPendingIo());
    EXPECT_EQ(0, SimOpenHandleCount());
    // Closing what is closed does nothing.
    page.CloseSyncInterfaceAt(SYNC_WIRED, 500);
}

TEST_F(SyncThreadTest, ReopenRunsOneNewThreadOnTheNewRecord) {
    auto& mouse = Sim(SimKind::Mouse);
    mouse.PlugCable();
    page.OpenSyncInterfaceAt(SYNC_WIRED, mouse.ConsumerPath().c_str(), MouseInterface2SyncThreadProc);
    // Reopen: close, open, start.
    page.CloseSyncInterfaceAt(SYNC_WIRED, 500);
    page.OpenSyncInterfaceAt(SYNC_WIRED, mouse.ConsumerPath().c_str(), MouseInterface2SyncThreadProc);
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_EQ(1, SimOpenHandleCount());
    mouse.QueueConsumerReport(0x0403);
    ASSERT_TRUE(WaitFor([&] { return page.usages == 1; }));
    Pump(50);
    EXPECT_EQ(1, page.usages); // one thread, one report
}

TEST_F(SyncThreadTest, AFailedOpenLeavesAnIdleThread) {
    page.OpenSyncInterfaceAt(SYNC_WIRED, L"\\\\?\\hid#nothing#here", KeyboardInterface1SyncThreadProc);
    EXPECT_FALSE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    // Close acts only on an open interface; the page's destructor ends the idle thread.
}

TEST_F(SyncThreadTest, TheMousePadsInterfaceOpensOnce) {
    auto& pad = Sim(SimKind::MousePad);
    pad.PlugCable();
    page.OpenSyncInterfaceOnce(SYNC_WIRED, pad.ConsumerPath().c_str(), MousePadSyncThreadProc);
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    SimClearOpenLog();
    page.OpenSyncInterfaceOnce(SYNC_WIRED, pad.ConsumerPath().c_str(), MousePadSyncThreadProc);
    EXPECT_TRUE(SimOpenLog().empty());
    pad.QueueConsumerReport(0x0404);
    ASSERT_TRUE(WaitFor([&] { return page.usages == 1; }));
}

TEST_F(SyncThreadTest, ProfileSwitchUsagesSetTheIndexThenRefreshOnTheUiThread) {
    auto& kb = Sim(SimKind::Keyboard);
    kb.PlugCable();
    ASSERT_TRUE(page.CommandChannel().OpenInterface(kb.VendorPath().c_str(), FALSE));
    page.OpenSyncInterfaceAt(SYNC_WIRED, kb.ConsumerPath().c_str(), KeyboardInterface1SyncThreadProc);
    kb.QueueConsumerReport(0x1003);
    ASSERT_TRUE(WaitFor([&] { return page.refreshes == 1; }));
    EXPECT_EQ(3, page.profile);
    EXPECT_EQ(-1, page.dpiStage); // only 0x11 carries a DPI stage
    kb.QueueConsumerReport(0x1123);
    ASSERT_TRUE(WaitFor([&] { return page.refreshes == 2; }));
    EXPECT_EQ(3, page.profile);
    EXPECT_EQ(2, page.dpiStage);
    // Without an open command channel nothing changes.
    page.CommandChannel().CloseInterfaces();
    kb.QueueConsumerReport(0x1005);
    ASSERT_TRUE(WaitFor([&] { return page.usages == 3; }));
    Pump(30);
    EXPECT_EQ(3, page.profile);
    EXPECT_EQ(2, page.refreshes);
}

TEST_F(SyncThreadTest, AReReadRequestArmsTheTabsTimerOnTheUiThread) {
    duitest::TestWindow w(L"<Window><HorizontalLayout name='root'/></Window>");
    ASSERT_TRUE(w.Open(300, 100));
    auto* tab = new CDeviceOptionUI;
    static_cast<DuiLib::CContainerUI*>(w.Find(L"root"))->Add(tab);
    tab->SetDevice(&page);
    auto& pad = Sim(SimKind::MousePad);
    pad.PlugCable();
    page.OpenSyncInterfaceOnce(SYNC_WIRED, pad.ConsumerPath().c_str(), MousePadSyncThreadProc);
    pad.QueueConsumerReport(0x0401);
    ASSERT_TRUE(WaitFor([&] { return w.PM().HasTimer(tab, DEVICE_TIMER_REREAD); }));
    EXPECT_EQ(0, page.usages); // 0x0401 goes to the timer, not to the page's usage handler
    page.CloseSyncInterfaceAt(SYNC_WIRED, 1000);
    w.Destroy();
}

// The keyboard's own operations: its interfaces are chosen by the identity types 1 (wired) and
// 9 (receiver) and no others; each runs its own thread, and a profile switch made on the
// keyboard reaches the page.
TEST_F(SyncThreadTest, TheKeyboardOpensClosesAndReopensItsTwoInterfacesByIdentityType) {
    auto& device = Sim(SimKind::Keyboard);
    device.PlugCable();
    device.PlugReceiver();
    const std::wstring cable = device.ConsumerPath(SimLink::Cable), receiver = device.ConsumerPath(SimLink::Receiver);
    kbtest::TestKeyboard kb;
    ASSERT_TRUE(kb.CommandChannel().OpenInterface(device.VendorPath().c_str(), FALSE));

    kb.OpenSyncInterface(receiver.c_str(), 6); // the mouse's receiver type: not the keyboard's
    kb.OpenSyncInterface(cable.c_str(), 2);
    EXPECT_FALSE(kb.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_FALSE(kb.IsSyncThreadRunning(SYNC_RECEIVER));

    kb.OpenSyncInterface(cable.c_str(), 1);
    kb.OpenSyncInterface(receiver.c_str(), 9);
    EXPECT_TRUE(kb.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_TRUE(kb.IsSyncInterfaceOpen(SYNC_RECEIVER));
    EXPECT_TRUE(kb.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_TRUE(kb.IsSyncThreadRunning(SYNC_RECEIVER));

    // Reopen: the wired one again, with one new thread; the receiver's stays as it is.
    kb.ReopenSyncInterface(cable.c_str(), 1);
    EXPECT_TRUE(kb.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_TRUE(kb.IsSyncInterfaceOpen(SYNC_RECEIVER));
    EXPECT_EQ(3, SimOpenHandleCount()); // the command interface and the two second interfaces

    device.QueueConsumerReport(0x1003, SimLink::Cable);
    ASSERT_TRUE(WaitFor([&] { return kb.m_mirror.profile == 3; }));
    device.QueueConsumerReport(0x1002, SimLink::Receiver);
    ASSERT_TRUE(WaitFor([&] { return kb.m_mirror.profile == 2; }));

    kb.CloseSyncInterface(6);
    EXPECT_TRUE(kb.IsSyncInterfaceOpen(SYNC_RECEIVER));
    kb.CloseSyncInterface(9);
    EXPECT_FALSE(kb.IsSyncInterfaceOpen(SYNC_RECEIVER));
    EXPECT_FALSE(kb.IsSyncThreadRunning(SYNC_RECEIVER));
    EXPECT_TRUE(kb.IsSyncInterfaceOpen(SYNC_WIRED));
    kb.CloseSyncInterface(1);
    kb.CommandChannel().CloseInterfaces();
    EXPECT_EQ(0, SimOpenHandleCount());

    // A thread started on its own idles on the closed interface until it is stopped.
    kb.StartSyncThread(1);
    EXPECT_TRUE(kb.IsSyncThreadRunning(SYNC_WIRED));
    kb.StopSyncThread(1);
    EXPECT_FALSE(kb.IsSyncThreadRunning(SYNC_WIRED));
}

TEST(UiHandOver, WorkForAPageThatIsGoneIsDropped) {
    int ran = 0;
    {
        TestPage page;
        page.PostToUi([&ran] { ++ran; });
        Pump();
        EXPECT_EQ(1, ran);
        page.PostToUi([&ran] { ++ran; });
    } // destroyed before the UI thread got to the work
    Pump(20);
    EXPECT_EQ(1, ran);
}

} // namespace
