// Devices in the real main window on the simulated devices: plug and unplug sequences over cable
// and receiver, the pages, tabs and power panels they leave, the second interfaces, the online
// reports, sleep and resume, and a device plugged and pulled many times over.
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "DeviceOptionUI.h"
#include "DeviceIds.h"
#include "DeviceScanThread.h"
#include "DeviceTables.h"
#include "HidCommandPacket.h"
#include "LightControlUI.h"
#include "MainWnd.h"
#include "MainWndFixture.h"
#include "MpDevicePowerUI.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "SimHid.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {

using shelltest::InitProgramOnce;
using shelltest::MakeUserDataRoot;
using shelltest::PumpFor;
using shelltest::PumpUntil;

// A thread snapshot covers the whole system, whatever process id is passed, so the entries are
// filtered by owner. The result is -1 when no snapshot could be taken, which can't be mistaken for
// a real count because the calling thread itself counts as 1.
int ProcessThreadCount() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 e{};
    // Thread32First fails unless dwSize is filled in beforehand.
    e.dwSize = sizeof(e);
    int n = 0;
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e))
        if (e.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}

// The window with its child-window handles reachable, as the commands that open them record them.
class TestMainWnd : public CMainWnd {
public:
    // Both accessors return references to the window's own members, so a test can plant a value
    // there as well as read what the window left.
    HWND& SettingsWindow() { return m_setWnd; }
    BYTE& DeviceUiFlag() { return m_deviceUiEnabled; }
};

// Shorthands for the simulator's device of each kind. They return references, so a change made
// through them acts on the shared simulated device and lasts until it is changed back or the
// simulator is reset.
SimDevice& Mouse() { return SimGetDevice(SimKind::Mouse); }
SimDevice& Keyboard() { return SimGetDevice(SimKind::Keyboard); }
SimDevice& Pad() { return SimGetDevice(SimKind::MousePad); }
SimDevice& Headset() { return SimGetDevice(SimKind::Headset); }

// What a page's command channel and tab show.
enum class Link { NoPage, Closed, Wired, Receiver, Inconsistent };
// Inconsistent is what StateOf reports when the tab's flags contradict each other. No expected
// state uses it, so a contradiction can't match a step.
enum class Tab { Hidden, Shown, Selected, Inconsistent };
struct KindState {
    Link link;
    Tab tab;
    bool operator==(const KindState& o) const { return link == o.link && tab == o.tab; }
};
// The four kinds come first and the handle total last. {kWiredSelected, kClosed, kNoPage, kNoPage,
// 2} reads: mouse on its cable and in front, keyboard page present but unconnected, no pad or
// headset page yet, two handles open.
struct Expect {
    KindState mouse, keyboard, pad, headset;
    int handles; // simulator handles open
};

// No page was built for this kind. It differs from kClosed, where the page exists but its channel
// is shut: a pulled device goes to kClosed, because its page is kept for the next plug.
constexpr KindState kNoPage{Link::NoPage, Tab::Hidden};
constexpr KindState kClosed{Link::Closed, Tab::Hidden};
constexpr KindState kWiredSelected{Link::Wired, Tab::Selected};
constexpr KindState kWiredShown{Link::Wired, Tab::Shown};
constexpr KindState kRxSelected{Link::Receiver, Tab::Selected};
constexpr KindState kRxShown{Link::Receiver, Tab::Shown};
// The receiver is plugged and its channel is open, but the device behind it is switched off, so
// there is a link without a tab.
constexpr KindState kRxHidden{Link::Receiver, Tab::Hidden};

// These texts serve the failure messages of Describe. The default branch covers Inconsistent and
// is written in capitals to stand out there.
const char* Name(Link l) {
    switch (l) {
    case Link::NoPage: return "no page";
    case Link::Closed: return "closed";
    case Link::Wired: return "wired";
    case Link::Receiver: return "receiver";
    default: return "INCONSISTENT";
    }
}
const char* Name(Tab t) {
    switch (t) {
    case Tab::Hidden: return "hidden";
    case Tab::Shown: return "shown";
    case Tab::Selected: return "selected";
    default: return "INCONSISTENT";
    }
}

// Runs the real main window against the simulator. Tests change a simulated device, pump messages
// until Matches accepts the window's whole state, and print Describe when it does not.
class DevicesTest : public ::testing::Test {
protected:
    // The simulator is installed and emptied before the window is created, so the first scan
    // already runs against it and finds nothing plugged in. If an assertion here fails, the test
    // body is skipped but TearDown still runs.
    void SetUp() override {
        InitProgramOnce();
        m_userRoot = MakeUserDataRoot(L"quellon_devices_");
        SimInstall();
        SimReset();
        m_wnd = new TestMainWnd();
        m_hwnd = m_wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        // The scan thread's first pass shows the window.
        ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(m_hwnd) != FALSE; }));
    }

    // The window is destroyed first, then messages are pumped for a moment so that what is still
    // queued gets handled while the object exists, and then the object is deleted. The simulator
    // goes last because the window's open handles belong to it. A null m_hwnd, left by a failed
    // creation, is passed over by IsWindow.
    void TearDown() override {
        if (m_wnd) {
            if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
            PumpFor(50);
            delete m_wnd;
        }
        SimReset();
        SimUninstall();
    }

    CControlUI* Find(LPCTSTR name) { return m_wnd->GetPaintManager()->FindControl(name); }
    // Null both for a missing control and for one that is not a tab layout.
    CTabLayoutUI* TabLayout(LPCTSTR name) {
        CControlUI* c = Find(name);
        return c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
    }
    // Returns -1 for a missing control or one that is no container, so that case stays apart from
    // an empty container's 0.
    int Count(LPCTSTR name) {
        CControlUI* c = Find(name);
        auto* box = c ? static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
        return box ? box->GetCount() : -1;
    }
    // The simulator offers one device per kind, so the first page of a list is the page of that
    // kind. An empty list gives null, which StateOf turns into kNoPage.
    template <typename Page> Page* First(std::vector<Page*>& list) { return list.empty() ? nullptr : list[0]; }
    CTarnockMouseDevice* MousePage() { return First(m_wnd->PageLists().mice); }
    CTarnockKeyboardDevice* KeyboardPage() { return First(m_wnd->PageLists().keyboards); }
    CTarnockMousePadDevice* PadPage() { return First(m_wnd->PageLists().mousePads); }
    CTarnockHS4170Device* HeadsetPage() { return First(m_wnd->PageLists().headsets); }
    // Counts pages whether or not their device is connected, so pulling a device leaves the number
    // as it is.
    int PageCount() {
        MainWndPageLists& l = m_wnd->PageLists();
        return (int)(l.mice.size() + l.keyboards.size() + l.mousePads.size() + l.headsets.size());
    }

    // Reduces a page to one link and one tab value by cross-checking the flags that should agree.
    // The link comes from the command channel, the tab from the option control together with the
    // window's current page.
    KindState StateOf(CTarnockUSBDevice* page) {
        if (!page) return kNoPage;
        CHidCommandChannel& ch = page->CommandChannel();
        Link link = Link::Closed;
        if (ch.m_isOpen) {
            // The channel keeps one record for the cable and one for the receiver, and m_is24G
            // tells which is in use. An open channel whose chosen record has no open handle is a
            // contradiction.
            HidDevice& record = ch.m_is24G ? ch.m_wirelessDevice : ch.m_wiredDevice;
            if (!record.IsOpen()) link = Link::Inconsistent;
            else if (ch.m_is24G) link = ch.m_chunkSize == 24 ? Link::Receiver : Link::Inconsistent;
            else link = Link::Wired;
        }
        CDeviceOptionUI* tab = page->GetOptionControl();
        // Starting from Inconsistent means a page without a tab, or a selected tab whose page is
        // not the one in front, keeps that value without a branch of its own.
        Tab t = Tab::Inconsistent;
        if (tab) {
            const bool shown = tab->IsShown();
            const bool selected = tab->IsDeviceSelected();
            // The control's own shown flag must agree with its real visibility. A hidden tab that
            // still counts as selected is a contradiction too.
            if (shown != tab->IsVisible()) t = Tab::Inconsistent;
            else if (!shown) t = selected ? Tab::Inconsistent : Tab::Hidden;
            else if (!selected) t = Tab::Shown;
            // The selected tab's page is the current page and the one in front.
            else if (m_wnd->GetCurrentDevicePage() == page && TabLayout(L"device_switch") &&
                     TabLayout(L"device_switch")->GetCurSel() == tab->GetBindTabIndex())
                t = Tab::Selected;
        }
        return {link, t};
    }

    // Compares the whole window at once: four kinds, the handle total, the no-device hint and the
    // power panel. A missing hint or power control makes the match fail.
    bool Matches(const Expect& e) {
        bool anyShown = false;
        for (CTarnockUSBDevice* p : {(CTarnockUSBDevice*)MousePage(), (CTarnockUSBDevice*)KeyboardPage(),
                                     (CTarnockUSBDevice*)PadPage(), (CTarnockUSBDevice*)HeadsetPage()})
            if (p && p->GetOptionControl() && p->GetOptionControl()->IsShown()) anyShown = true;
        CControlUI* none = Find(L"No_device_Link");
        // With no device shown no battery level is shown either: it would be a gone device's.
        CControlUI* power = Find(L"device_power_switch");
        // The hint must be visible exactly when no tab is shown. The power rule works in one
        // direction: with no tab shown the panel must be hidden, while with a tab shown either
        // state is accepted.
        return StateOf(MousePage()) == e.mouse && StateOf(KeyboardPage()) == e.keyboard && StateOf(PadPage()) == e.pad &&
               StateOf(HeadsetPage()) == e.headset && SimOpenHandleCount() == e.handles && none &&
               none->IsVisible() == !anyShown && power && (anyShown || !power->IsVisible());
    }

    // Streamed into assertions, so it runs when one has failed and shows the state after the wait
    // ran out. Its text covers the same things Matches compares.
    std::string Describe() {
        std::ostringstream s;
        auto one = [&](const char* kind, CTarnockUSBDevice* page) {
            KindState k = StateOf(page);
            s << kind << " " << Name(k.link) << "/" << Name(k.tab) << "; ";
        };
        one("mouse", MousePage());
        one("keyboard", KeyboardPage());
        one("pad", PadPage());
        one("headset", HeadsetPage());
        CControlUI* none = Find(L"No_device_Link");
        CControlUI* power = Find(L"device_power_switch");
        s << "handles " << SimOpenHandleCount() << "; No_device_Link " << (none && none->IsVisible() ? "shown" : "hidden")
          << "; power panel " << (power && power->IsVisible() ? "shown" : "hidden");
        return s.str();
    }

    struct Step {
        const char* what;
        std::function<void()> act;
        Expect expect;
    };
    // Steps build on each other, so their order matters: a step starts from the state the one
    // before it left. EXPECT lets the remaining steps run after a failure, so a later failure may
    // merely follow from an earlier one.
    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            step.act();
            EXPECT_TRUE(PumpUntil([&] { return Matches(step.expect); })) << step.what << ": " << Describe();
        }
    }

    TestMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    std::wstring m_userRoot;
};

// ---- plug sequences ----------------------------------------------------------------------------

TEST_F(DevicesTest, EachDeviceOnItsCable) {
    EXPECT_EQ(PageCount(), 2); // mouse and keyboard exist from start-up
    // On the cable the mouse, keyboard and pad hold two handles apiece and the headset one, so the
    // total climbs 2, 4, 6, 7. Pulling gives them back: 7 - 2 = 5 without the mouse, 3 without the
    // keyboard, 0 without pad and headset. The selection stays on the mouse until it is pulled,
    // then moves to the next tab still shown.
    Run({
        {"mouse cable", [] { Mouse().PlugCable(); }, {kWiredSelected, kClosed, kNoPage, kNoPage, 2}},
        {"keyboard cable", [] { Keyboard().PlugCable(); }, {kWiredSelected, kWiredShown, kNoPage, kNoPage, 4}},
        {"mouse pad, first time", [] { Pad().PlugCable(); }, {kWiredSelected, kWiredShown, kWiredShown, kNoPage, 6}},
        {"headset, first time", [] { Headset().PlugCable(); }, {kWiredSelected, kWiredShown, kWiredShown, kWiredShown, 7}},
        {"selected mouse pulled", [] { Mouse().PlugCable(false); }, {kClosed, kWiredSelected, kWiredShown, kWiredShown, 5}},
        {"keyboard pulled", [] { Keyboard().PlugCable(false); }, {kClosed, kClosed, kWiredSelected, kWiredShown, 3}},
        {"pad and headset pulled", [] { Pad().PlugCable(false); Headset().PlugCable(false); },
         {kClosed, kClosed, kClosed, kClosed, 0}},
        {"mouse again", [] { Mouse().PlugCable(); }, {kWiredSelected, kClosed, kClosed, kClosed, 2}},
    });
    // The pad and headset pages outlive their devices, and replugging the mouse takes up its old
    // page, so the total stays at 4.
    EXPECT_EQ(PageCount(), 4);
    EXPECT_EQ(Count(L"device_select_layout"), 4);
}

TEST_F(DevicesTest, ReceiversOnly) {
    // A receiver takes two handles, as a cable does. When the selected mouse's receiver goes, the
    // selection passes to the keyboard, which is still shown.
    Run({
        {"mouse receiver", [] { Mouse().PlugReceiver(); }, {kRxSelected, kClosed, kNoPage, kNoPage, 2}},
        {"keyboard receiver", [] { Keyboard().PlugReceiver(); }, {kRxSelected, kRxShown, kNoPage, kNoPage, 4}},
        {"mouse receiver pulled", [] { Mouse().PlugReceiver(false); }, {kClosed, kRxSelected, kNoPage, kNoPage, 2}},
        {"keyboard receiver pulled", [] { Keyboard().PlugReceiver(false); }, {kClosed, kClosed, kNoPage, kNoPage, 0}},
    });
    // Over the receiver the pages keep the identity of their cable.
    EXPECT_EQ(MousePage()->GetDeviceId().deviceType, DEVICE_TYPE_MOUSE);
    EXPECT_EQ(KeyboardPage()->GetDeviceId().deviceType, DEVICE_TYPE_KEYBOARD);
}

TEST_F(DevicesTest, CableAndReceiverTakeTurns) {
    // The handle total shows which interfaces are open: 2 for the receiver alone, 3 with the cable
    // added (one command handle and two second interfaces), and 2 again once either is pulled. The
    // keyboard goes through the same switch starting from its cable.
    Run({
        {"receiver", [] { Mouse().PlugReceiver(); }, {kRxSelected, kClosed, kNoPage, kNoPage, 2}},
        // The cable wins; the receiver's command handle is given up, both second interfaces run.
        {"cable joins", [] { Mouse().PlugCable(); }, {kWiredSelected, kClosed, kNoPage, kNoPage, 3}},
        {"cable pulled again", [] { Mouse().PlugCable(false); }, {kRxSelected, kClosed, kNoPage, kNoPage, 2}},
        {"cable back", [] { Mouse().PlugCable(); }, {kWiredSelected, kClosed, kNoPage, kNoPage, 3}},
        {"receiver pulled", [] { Mouse().PlugReceiver(false); }, {kWiredSelected, kClosed, kNoPage, kNoPage, 2}},
        {"cable pulled", [] { Mouse().PlugCable(false); }, {kClosed, kClosed, kNoPage, kNoPage, 0}},
        {"keyboard cable", [] { Keyboard().PlugCable(); }, {kClosed, kWiredSelected, kNoPage, kNoPage, 2}},
        {"keyboard receiver joins", [] { Keyboard().PlugReceiver(); }, {kClosed, kWiredSelected, kNoPage, kNoPage, 3}},
        {"keyboard cable pulled", [] { Keyboard().PlugCable(false); }, {kClosed, kRxSelected, kNoPage, kNoPage, 2}},
    });
    CHidCommandChannel& ch = KeyboardPage()->CommandChannel();
    EXPECT_EQ(ch.m_chunkSize, 24);
    BYTE info[DEVICE_INFO_SIZE] = {};
    // An open flag alone would not prove the switch worked. A full read must travel through the
    // new handle and come back.
    EXPECT_EQ(ch.ReadDeviceInfo(info), HID_RESULT_OK) << "the switched channel reaches the keyboard";
}

TEST_F(DevicesTest, DeviceBehindReceiverSwitchedOffAndOn) {
    // The mouse is set offline before its receiver is plugged, so the window doesn't see it online
    // first. Being offline affects the receiver link alone: on the cable the same mouse gets a
    // selected tab.
    Run({
        {"receiver, mouse off", [] { Mouse().SetOnline(false); Mouse().PlugReceiver(); },
         {kRxHidden, kClosed, kNoPage, kNoPage, 2}},
        {"mouse on", [] { Mouse().SetOnline(true); }, {kRxSelected, kClosed, kNoPage, kNoPage, 2}},
        {"keyboard cable", [] { Keyboard().PlugCable(); }, {kRxSelected, kWiredShown, kNoPage, kNoPage, 4}},
        // The tab that its own online check hides hands the selection on.
        {"mouse off", [] { Mouse().SetOnline(false); }, {kRxHidden, kWiredSelected, kNoPage, kNoPage, 4}},
        {"keyboard pulled", [] { Keyboard().PlugCable(false); }, {kRxHidden, kClosed, kNoPage, kNoPage, 2}},
        {"cable while off", [] { Mouse().PlugCable(); }, {kWiredSelected, kClosed, kNoPage, kNoPage, 3}},
        // Pulled while the mouse is off: every online query fails, the switch completes and the
        // online timer then hides the tab.
        {"cable pulled while off", [] { Mouse().PlugCable(false); }, {kRxHidden, kClosed, kNoPage, kNoPage, 2}},
    });
}

TEST_F(DevicesTest, DeviceThatWillNotOpenShowsNoTabAndIsNotPolled) {
    // The device's path is known while it is plugged; it comes back the same.
    Pad().PlugCable();
    // The path is needed to make the open fail later, so the pad is plugged once normally to learn
    // it. This first plug also builds the page, which is why kClosed rather than kNoPage is
    // expected below.
    const std::wstring path = Pad().VendorPath();
    ASSERT_TRUE(PumpUntil([this] { return PadPage() != nullptr; }));
    Pad().PlugCable(false);
    ASSERT_TRUE(PumpUntil([&] { return Matches({kClosed, kClosed, kClosed, kNoPage, 0}); })) << Describe();
    // The failure is tied to write access. The second interface still opens, which accounts for
    // the single handle expected below.
    SimSetOpenFailure(path, ERROR_ACCESS_DENIED, GENERIC_WRITE);
    // Drops the requests of the successful first plug, so the later check for an empty log speaks
    // for the failing plug alone.
    Pad().ClearPacketLog();
    Pad().PlugCable();
    ASSERT_TRUE(PumpUntil([this] { return PadPage() && PadPage()->IsSyncInterfaceOpen(SYNC_WIRED); })) << Describe();
    PumpFor(1200); // past the first poll a shown tab would have made
    EXPECT_TRUE(Matches({kClosed, kClosed, kClosed, kNoPage, 1})) << Describe();
    EXPECT_TRUE(Pad().Requests().empty());
    // An error code of 0 lifts the failure again.
    SimSetOpenFailure(path, 0);
    Pad().PlugCable(false);
    // The window must have noted the pull before the next plug. The pad returns under the same
    // path, so a pull and plug in quick succession could pass as no change.
    ASSERT_TRUE(PumpUntil([this] { return !m_wnd->InterfaceRow(8).present; }));
    Pad().PlugCable();
    EXPECT_TRUE(PumpUntil([&] { return Matches({kClosed, kClosed, kWiredSelected, kNoPage, 2}); })) << Describe();
}

TEST_F(DevicesTest, SameRowArrivingTwiceChangesNothing) {
    Pad().PlugCable();
    Mouse().PlugReceiver();
    // The pad was there first and keeps the selection, and the mouse joins as a further tab. Two
    // handles for the pad and two for the mouse receiver make 4.
    const Expect settled{kRxShown, kClosed, kWiredSelected, kNoPage, 4};
    ASSERT_TRUE(PumpUntil([&] { return Matches(settled); })) << Describe();
    // Repeats the arrival of the rows already present. SendMessage returns after the window has
    // handled the message, so the state can be checked at once without pumping.
    for (int row = 0; row < HID_INTERFACE_TABLE_COUNT; ++row)
        if (m_wnd->InterfaceRow(row).present) SendMessageW(m_hwnd, WM_DEVICE_ARRIVED, row, 0);
    EXPECT_TRUE(Matches(settled)) << Describe();
    EXPECT_EQ(PageCount(), 3);
    // Rows outside the table are ignored.
    for (WPARAM row : {WPARAM(HID_INTERFACE_TABLE_COUNT), WPARAM(-1)}) {
        // WPARAM is unsigned, so -1 arrives as its largest value but turns negative if narrowed to
        // a signed int. Together with the table count itself, this tries both ends of the row
        // check.
        SendMessageW(m_hwnd, WM_DEVICE_REMOVED, row, 0);
        SendMessageW(m_hwnd, WM_DEVICE_ARRIVED, row, 0);
    }
    EXPECT_TRUE(Matches(settled)) << Describe();
}

TEST_F(DevicesTest, UnplugDuringSettingsWrite) {
    Mouse().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kClosed, kNoPage, kNoPage, 2}); })) << Describe();
    PumpFor(800); // connected
    // With answers held back 100 ms, the pull at 150 ms falls between the first answer and the
    // second, in the middle of the write.
    Mouse().SetAnswerDelay(100);
    // The write below blocks this thread, so the cable has to be pulled from another one.
    std::thread puller([] {
        Sleep(150);
        Mouse().PlugCable(false);
    });
    MousePage()->WriteLightSettings(0, 0, 1, 1920, 1080);
    // Joined before the delay is reset, so that the pull has surely happened by the time the
    // window is pumped.
    puller.join();
    Mouse().SetAnswerDelay(0);
    EXPECT_TRUE(PumpUntil([&] { return Matches({kClosed, kClosed, kNoPage, kNoPage, 0}); })) << Describe();
    Mouse().PlugCable();
    EXPECT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kClosed, kNoPage, kNoPage, 2}); })) << Describe();
    BYTE info[DEVICE_INFO_SIZE] = {};
    // The channel broken off mid-write must be usable again after the replug, not just marked
    // open.
    EXPECT_EQ(MousePage()->CommandChannel().ReadDeviceInfo(info), HID_RESULT_OK);
}

TEST_F(DevicesTest, RemovalWhileAsleepIsTakenInOnResume) {
    Mouse().PlugCable();
    Keyboard().PlugCable();
    // Both cables went in without pumping between them, and here the keyboard ends up selected. A
    // mouse that has settled first keeps the selection instead.
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredShown, kWiredSelected, kNoPage, kNoPage, 4}); })) << Describe();
    SendMessageW(m_hwnd, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    // Pulled and plugged again while asleep (the same path comes back), and one pulled for good.
    const int mouseRow = FindHidInterfaceRow(QUELLON_VENDOR_ID, QUELLON_MOUSE_PID, DEVICE_TYPE_MOUSE, 0);
    Mouse().PlugCable(false);
    Keyboard().PlugCable(false);
    // Waits for the mouse's row to go absent before plugging it again. Otherwise the scan might
    // miss the gap and the test would not cover a path that vanished and came back.
    ASSERT_TRUE(PumpUntil([&] { return !m_wnd->InterfaceRow(mouseRow).present; }));
    Mouse().PlugCable();
    // Resume is sent once the mouse's row is present again and at least 4 handles are open. The
    // window must then come down to the 2 handles of the replugged mouse.
    ASSERT_TRUE(PumpUntil([&] { return m_wnd->InterfaceRow(mouseRow).present != 0 && SimOpenHandleCount() >= 4; }));
    SendMessageW(m_hwnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kClosed, kNoPage, kNoPage, 2}); })) << Describe();
    BYTE info[DEVICE_INFO_SIZE] = {};
    EXPECT_EQ(MousePage()->CommandChannel().ReadDeviceInfo(info), HID_RESULT_OK) << "a live handle, not the dead one";
}

TEST_F(DevicesTest, OnlineWaitStopsAtAReceiverThatDoesNotAnswer) {
    Mouse().PlugCable();
    Mouse().PlugReceiver();
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kClosed, kNoPage, kNoPage, 3}); })) << Describe();
    PumpFor(800);
    // Emptied just before the pull, so the queries counted below belong to the switch to the
    // receiver.
    Mouse().ClearPacketLog();
    // Only the first online query goes unanswered: a wait that went on would ask again and get
    // its answer; one that stops at the time-out goes straight to the status poll, whose own
    // online check is answered.
    Mouse().InjectFault(SimFault::DropAnswer, 1, HID_CMD_ONLINE);
    Mouse().PlugCable(false);
    // Byte 3 of a request holds its command, hence the size check before it is read. The first
    // status request marks the end of the online phase.
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::vector<BYTE>& r : Mouse().Requests())
            if (r.size() > 3 && r[3] == HID_CMD_STATUS) return true;
        return false;
    }, 60000));
    // Counts the online queries ahead of the first status request. One unanswered query, one
    // answered by the poll, then status gives 2. A wait that asked again would add its own
    // answered query and give 3.
    int queries = 0;
    for (const std::vector<BYTE>& r : Mouse().Requests()) {
        if (r.size() > 3 && r[3] == HID_CMD_STATUS) break;
        if (r.size() > 3 && r[3] == HID_CMD_ONLINE) ++queries;
    }
    EXPECT_EQ(queries, 2) << "one query of the wait, one of the poll";
    Mouse().ClearFaults();
}

// ---- the online report -----------------------------------------------------------------------------

TEST_F(DevicesTest, LinkStateIsTakenOnlyFromTheWindowsOwnThreadForARealTab) {
    Mouse().SetOnline(false);
    Mouse().PlugReceiver();
    ASSERT_TRUE(PumpUntil([&] { return Matches({kRxHidden, kClosed, kNoPage, kNoPage, 2}); })) << Describe();
    const Expect hidden{kRxHidden, kClosed, kNoPage, kNoPage, 2};
    std::thread other([this] { SendMessageW(m_hwnd, WM_DEVICE_LINK_STATE, 0, 1); });
    EXPECT_TRUE(PumpUntil([&] { return other.joinable(); }));
    // SendMessage from another thread blocks until this thread handles messages, so pumping must
    // come before the join. Joining first would leave both threads waiting for each other.
    PumpFor(100);
    other.join();
    EXPECT_TRUE(Matches(hidden)) << "from another thread: " << Describe();
    for (WPARAM bad : {WPARAM(4), WPARAM(1000), WPARAM(-1)}) SendMessageW(m_hwnd, WM_DEVICE_LINK_STATE, bad, 1);
    // The state is 0 or 1, and a 2 must be ignored even though tab 0 is real.
    SendMessageW(m_hwnd, WM_DEVICE_LINK_STATE, 0, 2);
    SendMessageW(m_hwnd, WM_DEVICE_LINK_STATE, 1, 1); // the keyboard's channel is closed
    EXPECT_TRUE(Matches(hidden)) << Describe();
    // The same report, now from the window's own thread, shows the tab at once. It is checked
    // without pumping because the simulated mouse is still off, and a later online check could
    // hide the tab again.
    SendMessageW(m_hwnd, WM_DEVICE_LINK_STATE, 0, 1);
    EXPECT_TRUE(Matches({kRxSelected, kClosed, kNoPage, kNoPage, 2})) << Describe();
}

// ---- tabs and selection ------------------------------------------------------------------------------

TEST_F(DevicesTest, StartUpSetsAndFirstArrivals) {
    ASSERT_EQ(Count(L"device_select_layout"), 2);
    // Initialised in this order: page, place in the tab bar, LED count, key count, power status.
    // The mouse row thus means place 0, 15 LEDs, 11 keys, with power status.
    struct Row {
        CTarnockUSBDevice* page;
        int index, leds, keys, power;
    } rows[] = {{MousePage(), 0, 15, 11, 1}, {KeyboardPage(), 1, 170, 170, 0}};
    for (const Row& r : rows) {
        ASSERT_NE(r.page, nullptr);
        CDeviceOptionUI* tab = m_wnd->DeviceTab(r.index);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetDevice(), r.page);
        EXPECT_FALSE(tab->IsShown());
        EXPECT_FALSE(tab->IsDeviceSelected());
        EXPECT_EQ(tab->GetBindTabIndex(), r.index);
        EXPECT_EQ(tab->GetPowerTabIndex(), r.index);
        EXPECT_EQ(r.page->GetLedCount(), r.leds);
        EXPECT_EQ(r.page->GetKeyCount(), r.keys);
        EXPECT_EQ(r.page->HasPowerStatus(), r.power);
        // The panels of the pages share one tab layout, where the tab's power index picks the one
        // in front. A panel placed elsewhere could not be reached that way.
        EXPECT_EQ(r.page->GetPowerControl()->GetParent(), Find(L"device_power_switch"));
    }
    EXPECT_TRUE(Find(L"No_device_Link")->IsVisible());
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), nullptr);

    // A page skin that does not build leaves every container as it was.
    const CDuiString padSkin = DeviceSkinTable[2].pageSkin;
    // The skin table is global and outlasts this test, so the entry is put back below. No
    // assertion that could end the test stands between the two assignments.
    DeviceSkinTable[2].pageSkin = L"XML\\DeviceXml\\missing.xml";
    Pad().PlugCable();
    PumpUntil([] { return SimOpenHandleCount() == 2; });
    // The page must not appear, so there is no event to wait for. The pause gives the window time
    // to try to build it.
    PumpFor(300);
    DeviceSkinTable[2].pageSkin = padSkin;
    EXPECT_EQ(PadPage(), nullptr);
    // Tabs, pages and power panels are matched by position, so a failed build must leave the three
    // containers at equal length.
    EXPECT_EQ(Count(L"device_select_layout"), 2);
    EXPECT_EQ(Count(L"device_switch"), 2);
    EXPECT_EQ(Count(L"device_power_switch"), 2);
    Pad().PlugCable(false);
    ASSERT_TRUE(PumpUntil([] { return SimOpenHandleCount() == 0; }));

    // Headset first, then the pad: each takes the next place, whatever came before.
    Headset().PlugCable();
    // The headset's page is awaited before the pad is plugged, which fixes the order of arrival
    // and with it the places 2 and 3.
    ASSERT_TRUE(PumpUntil([this] { return HeadsetPage() != nullptr; }));
    Pad().PlugCable();
    ASSERT_TRUE(PumpUntil([this] { return PadPage() != nullptr; }));
    EXPECT_EQ(HeadsetPage()->GetOptionControl(), m_wnd->DeviceTab(2));
    EXPECT_EQ(PadPage()->GetOptionControl(), m_wnd->DeviceTab(3));
    EXPECT_EQ(HeadsetPage()->GetOptionRow(), -1);
    // The pad's option row is 2 while its tab sits at place 3, so the two numbers must not be used
    // for each other.
    EXPECT_EQ(PadPage()->GetOptionRow(), 2);

    // Taking out the set at index 1 of four renumbers the two after it.
    m_wnd->RemoveKeyboardPage(KeyboardPage()->GetDeviceId(), 0);
    EXPECT_EQ(Count(L"device_select_layout"), 3);
    EXPECT_EQ(Count(L"device_switch"), 3);
    EXPECT_EQ(Count(L"device_power_switch"), 3);
    EXPECT_EQ(KeyboardPage(), nullptr);
    // Pairs of page index and power index. With the keyboard's set gone from place 1, the headset
    // moves from 2 to 1 and the pad from 3 to 2. An index left at its old value would bring up a
    // neighbour's page or point past the end.
    const int expected[3][2] = {{0, 0}, {1, 1}, {2, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_wnd->DeviceTab(i)->GetBindTabIndex(), expected[i][0]) << i;
        EXPECT_EQ(m_wnd->DeviceTab(i)->GetPowerTabIndex(), expected[i][1]) << i;
    }
    EXPECT_EQ(m_wnd->DeviceTab(1)->GetDevice(), HeadsetPage());
    EXPECT_EQ(m_wnd->PageLists().powerPanels.size(), 3u);
}

TEST_F(DevicesTest, SelectionFollowsTheDevices) {
    Mouse().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kClosed, kNoPage, kNoPage, 2}); })) << Describe();
    // A lone device offers no same-mode lighting.
    EXPECT_FALSE(MousePage()->GetLightControl()->IsMultiDevice());
    Keyboard().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kWiredShown, kNoPage, kNoPage, 4}); })) << Describe();
    EXPECT_TRUE(MousePage()->GetLightControl()->IsMultiDevice());
    EXPECT_TRUE(KeyboardPage()->GetLightControl()->IsMultiDevice());

    CTabLayoutUI* powers = TabLayout(L"device_power_switch");
    ASSERT_NE(powers, nullptr);
    m_wnd->SelectPrevDevice(); // first shown tab: nothing before it
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), MousePage());
    m_wnd->SelectNextDevice();
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), KeyboardPage());
    EXPECT_EQ(powers->GetCurSel(), KeyboardPage()->GetOptionControl()->GetPowerTabIndex());
    EXPECT_TRUE(powers->IsVisible());
    m_wnd->SelectNextDevice(); // last shown tab: no wrap-around
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), KeyboardPage());
    m_wnd->SelectPrevDevice();
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), MousePage());
    EXPECT_EQ(powers->GetCurSel(), MousePage()->GetOptionControl()->GetPowerTabIndex());
    // A click on a tab selects its option; the window then brings its power panel along.
    KeyboardPage()->GetOptionControl()->SelectDevice(true);
    m_wnd->OnDeviceSelected();
    EXPECT_EQ(powers->GetCurSel(), KeyboardPage()->GetOptionControl()->GetPowerTabIndex());
    MousePage()->GetOptionControl()->SelectDevice(true);
    m_wnd->OnDeviceSelected();
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), MousePage());

    // The keyboard (not selected) goes: the selection stays and a child window stays open.
    HWND child = CreateWindowW(L"STATIC", L"settings", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A plain popup planted as the settings window. It has no owner, so it isn't destroyed along
    // with another window, and its closing below must come from the main window's own code.
    m_wnd->SettingsWindow() = child;
    // Set by hand on both channels, so that the flag being cleared on the remaining mouse can be
    // observed.
    KeyboardPage()->CommandChannel().m_sameMode = TRUE;
    MousePage()->CommandChannel().m_sameMode = TRUE;
    Keyboard().PlugCable(false);
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kClosed, kNoPage, kNoPage, 2}); })) << Describe();
    EXPECT_TRUE(IsWindow(child));
    // Alone again: the same-mode lighting is left.
    EXPECT_FALSE(MousePage()->CommandChannel().m_sameMode);
    EXPECT_FALSE(MousePage()->GetLightControl()->IsMultiDevice());

    // The selected device goes while another is shown: the child window closes and the other
    // tab takes over with its page and power panel.
    Keyboard().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Matches({kWiredSelected, kWiredShown, kNoPage, kNoPage, 4}); })) << Describe();
    m_wnd->DeviceUiFlag() = 0; // a key change waits on the mouse page
    Mouse().PlugCable(false);
    ASSERT_TRUE(PumpUntil([&] { return Matches({kClosed, kWiredSelected, kNoPage, kNoPage, 2}); })) << Describe();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(m_wnd->DeviceUiFlag(), 1) << "the wait ends with its device";
    EXPECT_EQ(powers->GetCurSel(), KeyboardPage()->GetOptionControl()->GetPowerTabIndex());

    // The last goes: nothing is current, the first page and power panel are in front.
    Keyboard().PlugCable(false);
    ASSERT_TRUE(PumpUntil([&] { return Matches({kClosed, kClosed, kNoPage, kNoPage, 0}); })) << Describe();
    EXPECT_EQ(m_wnd->GetCurrentDevicePage(), nullptr);
    // The tab layouts fall back to index 0 even though no page is current, so the selected index
    // alone doesn't tell whether a device is there.
    EXPECT_EQ(TabLayout(L"device_switch")->GetCurSel(), 0);
    EXPECT_EQ(powers->GetCurSel(), 0);
}

TEST_F(DevicesTest, WindowFlagsReachEveryPageButTheHeadset) {
    Headset().PlugCable();
    Pad().PlugCable();
    // Both pages must exist before the flags change: the test is about pages already built, with
    // the headset as the exception.
    ASSERT_TRUE(PumpUntil([this] { return HeadsetPage() && PadPage(); }));
    m_wnd->SetSoftwareLighting(0);
    m_wnd->SetWindowActive(0);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (CTarnockUSBDevice* p : {(CTarnockUSBDevice*)MousePage(), (CTarnockUSBDevice*)KeyboardPage(), (CTarnockUSBDevice*)PadPage()}) {
        EXPECT_EQ(p->IsSoftwareLighting(), 0);
        EXPECT_EQ(p->IsWindowActive(), 0);
    }
    // The headset still holds 1 for both flags after the window was set to 0.
    EXPECT_EQ(HeadsetPage()->IsSoftwareLighting(), 1);
    EXPECT_EQ(HeadsetPage()->IsWindowActive(), 1);
}

// ---- many times over ------------------------------------------------------------------------------

TEST_F(DevicesTest, PluggedAndPulledTwoHundredTimesLeavesNothingBehind) {
    const Expect plugged{kClosed, kClosed, kWiredSelected, kNoPage, 2};
    const Expect pulled{kClosed, kClosed, kClosed, kNoPage, 0};
    // One full round before counting builds the pad's page and starts its light thread, so neither
    // shows up as growth in the baseline taken below.
    Pad().PlugCable();
    ASSERT_TRUE(PumpUntil([&] { return Matches(plugged); })) << Describe();
    PumpFor(800); // connected: its light thread runs from here on
    Pad().PlugCable(false);
    ASSERT_TRUE(PumpUntil([&] { return Matches(pulled); })) << Describe();
    const int threads = ProcessThreadCount();
    for (int cycle = 0; cycle < 200; ++cycle) {
        Pad().PlugCable();
        // Waiting for the full state in both halves of a cycle makes sure the window has taken in
        // each plug and pull. ASSERT ends the test at the first bad cycle, whose number is in the
        // message.
        ASSERT_TRUE(PumpUntil([&] { return Matches(plugged); })) << "cycle " << cycle << ": " << Describe();
        Pad().PlugCable(false);
        ASSERT_TRUE(PumpUntil([&] { return Matches(pulled); })) << "cycle " << cycle << ": " << Describe();
    }
    // Mouse, keyboard and one pad page: the 200 replugs reused the page from the first round.
    EXPECT_EQ(PageCount(), 3);
    EXPECT_EQ(Count(L"device_select_layout"), 3);
    EXPECT_EQ(SimOpenHandleCount(), 0);
    // Threads may take a moment to end after their handles are closed, so the count gets up to
    // five seconds to come down. A lower number than the baseline is accepted, since unrelated
    // threads may have ended meanwhile.
    EXPECT_TRUE(PumpUntil([&] { return ProcessThreadCount() <= threads; }, 5000))
        << ProcessThreadCount() << " threads, " << threads << " before";
}

} // namespace
