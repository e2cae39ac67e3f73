/*
 * Runs the device scan thread against simulated USB devices and checks which rows of the working
 * list it reports to a real window. The fixture hands the thread a parameter block pointing at its
 * own window, stop event and list. The window procedure runs on the test thread and records a
 * snapshot of the row named by each message. Tests plug or unplug devices, pump messages until
 * enough events have arrived, pump a little longer to catch surplus ones, and then compare the
 * rows. Because list and parameters are shared with the thread, it has to be stopped before they
 * are replaced or destroyed.
 */
#include "TestSupport.h"
#include "DeviceScanThread.h"
#include <algorithm>
#include <functional>
#include <set>

namespace {

// A copy of the row's state at the moment its message was handled. The thread may change the row
// afterwards, so the tests compare this copy and not the list.
struct ScanEvent {
    UINT message;
    int row;
    USHORT present;
    std::wstring path;
};

// One scan thread runs at a time. It works through pointers to m_param and m_list, so both must
// stay in place while it runs.
class ScanThreadTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        s_self = this;
        // A window class stays registered for the whole process and a second registration of its
        // name fails, so this happens in the first test only.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = WndProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"QuellonScanTestWindow";
            RegisterClassW(&wc);
            registered = true;
        }
        m_window = CreateWindowExW(0, L"QuellonScanTestWindow", L"scan test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        m_productMessage = RegisterWindowMessageW(L"Quellon-RGB");
        m_list = CopyHidInterfaceTable();
        // Manual reset, so a later SetEvent stays visible until the thread looks, however deep in
        // a pass it is.
        m_stop = CreateEventW(nullptr, TRUE, TRUE, nullptr); // set: the thread must reset it
        m_param.mainWindow = m_window;
        m_param.stopEvent = m_stop;
        m_param.productMessage = m_productMessage;
        // The thread and the window procedure use the same vector, so a row number in a message
        // indexes m_list directly.
        m_param.workingList = &m_list;
    }
    // The thread goes first, since it still uses the window, the event and the list. s_self is
    // cleared after the window is gone, so messages during its destruction still find a live
    // fixture.
    void TearDown() override {
        StopThread();
        DestroyWindow(m_window);
        CloseHandle(m_stop);
        s_self = nullptr;
        SimTest::TearDown();
    }
    void StartThread() { m_thread = CreateThread(nullptr, 0, DeviceScanThreadProc, &m_param, 0, nullptr); }
    // Stops the thread while serving its messages; the time it took.
    DWORD StopThread() {
        // Lets TearDown call this after a test has already stopped the thread, or never started
        // one.
        if (!m_thread) return 0;
        DWORD start = GetTickCount();
        // The wait after this returns WAIT_OBJECT_0 + 1 when messages are queued and WAIT_OBJECT_0
        // when the thread has ended. Serving the queue matters because a thread that is sending to
        // this window cannot finish until the message is handled. The 5000 ms limit applies to
        // each wait, not to the whole loop.
        SetEvent(m_stop);
        while (MsgWaitForMultipleObjects(1, &m_thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump(0);
        DWORD took = Elapsed(start);
        CloseHandle(m_thread);
        m_thread = nullptr;
        return took;
    }
    // Handles messages for about ms milliseconds. With 0 the queue is still emptied once, because
    // the time is checked at the end of the loop.
    void Pump(DWORD ms) {
        DWORD start = GetTickCount();
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // With no handles to wait for, this sleeps until input arrives or 10 ms pass, which
            // avoids a busy loop.
            if (ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        } while (Elapsed(start) < ms);
    }
    // The condition is tested before the time, so one that comes true in the last pump still
    // counts as met.
    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000) {
        DWORD start = GetTickCount();
        while (!done()) {
            if (Elapsed(start) > ms) return false;
            Pump(10);
        }
        return true;
    }
    // A multiset keeps duplicates: a row reported twice gives {0, 0, 1}, which does not equal {0,
    // 1}.
    std::multiset<int> Rows(UINT message) const {
        std::multiset<int> rows;
        for (const ScanEvent& e : m_events)
            if (e.message == message) rows.insert(e.row);
        return rows;
    }
    size_t Count(UINT message) const { return Rows(message).size(); }

    // Windows calls this without an object, so the running fixture is reached through s_self.
    // wParam is the row number.
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        ScanThreadTest* self = s_self;
        if (self && (msg == WM_DEVICE_ARRIVED || msg == WM_DEVICE_REMOVED)) {
            const HidDeviceId& row = self->m_list[wp];
            self->m_events.push_back({msg, (int)wp, row.present, row.devicePath.GetData()});
            return 0;
        }
        if (self && msg == self->m_productMessage) {
            // The product message concerns no row, so -1 stands in and only the number of such
            // events is meaningful.
            self->m_events.push_back({msg, -1, 0, L""});
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    static inline ScanThreadTest* s_self = nullptr;
    HWND m_window = nullptr;
    UINT m_productMessage = 0;
    std::vector<HidDeviceId> m_list;
    HANDLE m_stop = nullptr;
    HANDLE m_thread = nullptr;
    DeviceScanParam m_param;
    std::vector<ScanEvent> m_events;
};

TEST_F(ScanThreadTest, WiredKeyboardArrivesLeavesAndComesBack) {
    StartThread();
    Keyboard().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 2; }));
    // The wait above ends at the second arrival. The extra time lets a wrongly repeated arrival
    // show up before the rows are compared.
    Pump(300);
    EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), (std::multiset<int>{0, 1}));
    for (const ScanEvent& e : m_events) {
        if (e.message != WM_DEVICE_ARRIVED) continue;
        EXPECT_EQ(e.present, 1);
        EXPECT_EQ(e.path, e.row == 0 ? Keyboard().VendorPath() : Keyboard().ConsumerPath());
    }
    m_events.clear();
    Keyboard().PlugCable(false);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_REMOVED) >= 2; }));
    Pump(300);
    EXPECT_EQ(Rows(WM_DEVICE_REMOVED), (std::multiset<int>{0, 1}));
    for (const ScanEvent& e : m_events) {
        // The row must already be cleared when the removal message is handled, since the snapshot
        // is taken at that point.
        EXPECT_EQ(e.present, 0);
        EXPECT_TRUE(e.path.empty());
    }
    m_events.clear();
    Keyboard().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 2; }));
    EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), (std::multiset<int>{0, 1}));
    EXPECT_EQ(Count(m_productMessage), 0u); // posted once, long ago
}

// Rows go in pairs per link: 0 and 1 for the keyboard's cable, 2 and 3 for its receiver, 4 to 7
// likewise for the mouse, 8 and 9 for the pad. The headset has the single row 10.
TEST_F(ScanThreadTest, EachPluggedInterfaceArrivesOnItsRow) {
    struct Case {
        const char* name;
        std::function<void()> plug;
        std::multiset<int> rows;
    } cases[] = {
        {"keyboard over cable and receiver", [&] { Keyboard().PlugCable(), Keyboard().PlugReceiver(); }, {0, 1, 2, 3}},
        {"mouse receiver only", [&] { Mouse().PlugReceiver(); }, {6, 7}},
        {"mouse over both", [&] { Mouse().PlugReceiver(), Mouse().PlugCable(); }, {4, 5, 6, 7}},
        {"mouse pad and headset", [&] { Pad().PlugCable(), Headset().PlugCable(); }, {8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimReset();
        // Assigning to the vector keeps the vector object in place, so the pointer in m_param
        // stays valid. No thread is running here, as each round ends with StopThread.
        m_list = CopyHidInterfaceTable();
        m_events.clear();
        c.plug();
        StartThread();
        // The result is not asserted: a time-out shows up as a row mismatch below, and the round
        // still reaches StopThread.
        PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= c.rows.size(); });
        Pump(250);
        EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), c.rows);
        EXPECT_EQ(Count(m_productMessage), 1u);
        StopThread();
    }
}

TEST_F(ScanThreadTest, ProductMessageIsPostedOnceWithNoDevice) {
    StartThread();
    Pump(600);
    EXPECT_EQ(Count(m_productMessage), 1u);
    EXPECT_TRUE(Rows(WM_DEVICE_ARRIVED).empty());
}

TEST_F(ScanThreadTest, OnlySupportedInterfacesAreOpened) {
    // This interface has the usage page and usage of the supported vendor rows but another vendor
    // and product, so usage alone must not be enough.
    SimAddForeignInterface(L"\\\\?\\hid#vid_046d&pid_c52b&mi_01&col04#7&aa&0&0003#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                           0x046D, 0xC52B, 0xFF1C, 0x92);
    // Right vendor and product, wrong collection.
    SimAddForeignInterface(
        L"\\\\?\\hid#vid_3c2a&pid_1001&mi_01&col05#7&bb&0&0004#{4d1e55b2-f16f-11cf-88cb-001111000030}", 0x3C2A, 0x1001,
        0xFF1C, 0x92);
    Keyboard().PlugCable();
    StartThread();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 2; }));
    Pump(300);
    // The thread opens the same path again on later passes. A set reduces the log to which paths
    // were opened at all.
    std::set<std::wstring> opened;
    for (const SimOpenRecord& r : SimOpenLog()) opened.insert(r.path);
    EXPECT_EQ(opened, (std::set<std::wstring>{Keyboard().VendorPath(), Keyboard().ConsumerPath()}));
    for (const SimOpenRecord& r : SimOpenLog()) {
        // Trial opens read only; presence checks ask for no access at all.
        EXPECT_TRUE(r.access == GENERIC_READ || r.access == 0);
        EXPECT_EQ(r.share, (DWORD)(FILE_SHARE_READ | FILE_SHARE_WRITE));
    }
}

TEST_F(ScanThreadTest, InterfaceThatDoesNotOpenIsTriedAgain) {
    Pad().PlugCable();
    SimSetOpenFailure(Pad().VendorPath(), ERROR_ACCESS_DENIED);
    StartThread();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 1; }));
    Pump(400);
    // Row 8 is the pad's vendor interface, which refuses to open, and row 9 its consumer one. The
    // failure must not hold back the other row.
    EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), (std::multiset<int>{9}));
    SimSetOpenFailure(Pad().VendorPath(), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 2; }));
    EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), (std::multiset<int>{8, 9}));
}

// One interface whose details cannot be read must not end device detection for the others.
TEST_F(ScanThreadTest, FailedDetailQueryDoesNotEndDetection) {
    Keyboard().PlugCable();
    Headset().PlugCable();
    // The keyboard's consumer interface is collection 3, so row 1 is the one that drops out while
    // rows 0 and 10 still arrive.
    SimSetDetailQueryFailure(L"&col03");
    StartThread();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 2; }));
    Pump(300);
    EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), (std::multiset<int>{0, 10}));
    SimSetDetailQueryFailure(L"");
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 3; }));
    EXPECT_EQ(Rows(WM_DEVICE_ARRIVED), (std::multiset<int>{0, 1, 10}));
}

TEST_F(ScanThreadTest, StopEventEndsTheThreadWithItsText) {
    DebugCapture capture;
    Keyboard().PlugCable();
    StartThread();
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_DEVICE_ARRIVED) >= 2; }));
    EXPECT_LT(StopThread(), 800u); // one pass plus its 100 ms pause, with room for a loaded machine
    EXPECT_TRUE(capture.Contains(AsCaptured(L"抓取设备线程设定退出")));
}

TEST_F(ScanThreadTest, FailedEnumerationEndsTheThread) {
    SimSetEnumerationFails(true);
    StartThread();
    EXPECT_EQ(WaitForSingleObject(m_thread, 2000), WAIT_OBJECT_0);
    // A starting value other than 0 makes sure the 0 below was really read from the ended thread.
    DWORD code = 99;
    GetExitCodeThread(m_thread, &code);
    EXPECT_EQ(code, 0u);
}

// Follows one candidate through both steps: vendor, product, interface and collection decide
// whether it is supported, and the usage values are needed as well to claim a row.
TEST_F(ScanThreadTest, WorkingListHelpers) {
    HidDeviceId candidate;
    candidate.vendorId = m_list[4].vendorId;
    candidate.productId = m_list[4].productId;
    candidate.interfaceNumber = 1;
    candidate.collectionNumber = 4;
    EXPECT_TRUE(IsSupportedDevice(m_list, candidate));
    candidate.usagePage = 0xFF1C;
    candidate.usage = 0x92;
    candidate.devicePath = L"mouse path";
    int row = -1;
    ASSERT_TRUE(ClaimDeviceRow(m_list, candidate, row));
    EXPECT_EQ(row, 4);
    // Claiming also writes to the candidate, which receives the device type of its row.
    EXPECT_EQ(candidate.deviceType, 2);
    EXPECT_EQ(m_list[4].present, 1);
    EXPECT_EQ(m_list[4].devicePath, L"mouse path");
    EXPECT_FALSE(IsSupportedDevice(m_list, candidate)); // its row is bound now
    candidate.usage = 0x93;
    EXPECT_FALSE(ClaimDeviceRow(m_list, candidate, row)); // usage matches no row
    EXPECT_FALSE(AllDevicesPresent(m_list));
    for (auto& r : m_list) r.present = 1, r.devicePath = L"x";
    EXPECT_TRUE(AllDevicesPresent(m_list));
}

} // namespace
