// The power panel and the status read that feeds it.
#include "PagesTestSupport.h"
#include "MpDevicePowerUI.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace pagetest;
using namespace DuiLib;

namespace {

// A panel whose sub-controls are given here instead of by its skin file.
struct Panel {
    // The controls carry the names the tests look them up by. None is deleted here, because a
    // DuiLib container destroys its children with itself by default.
    Panel() {
        for (auto* name : {L"device_power_Layout", L"device_power_value", L"device_wuxian_logo", L"device_power_status",
                           L"device_Power_progress", L"device_phone_type"}) {
            auto* c = new CControlUI;
            c->SetName(name);
            ui.Add(c);
        }
    }
    // The tests use the result unchecked, so a name they ask for has to be in the constructor's
    // list.
    CControlUI* Get(LPCTSTR name) { return ui.FindSubControl(name); }
    CMpDevicePowerUI ui;
};

// One panel takes five records in a row, so an expectation may rest on what an earlier record left
// behind. In a record, byte 0 is the level in percent, byte 1 the charge state and byte 3 the
// connection, where 1 means the receiver.
TEST(PowerPanel, ShowsLevelChargeAndReceiverOfAMouse) {
    Panel p;
    p.ui.SetDeviceType(2, 0);
    const BYTE wired[6] = {85, 2, 0, 0, 7, 0};
    p.ui.UpdatePowerStatus(wired, 6);
    EXPECT_EQ(CDuiString(L"85%"), p.Get(L"device_power_value")->GetText());
    EXPECT_TRUE(p.Get(L"device_Power_progress")->IsVisible());
    EXPECT_EQ(CDuiString(L"file='power/power.png'"), p.Get(L"device_power_status")->GetBkImage());
    EXPECT_FALSE(p.Get(L"device_wuxian_logo")->IsVisible());

    // Charge state 1 with connection 1 picks the wuxian_powering image, hides the progress control
    // and shows the logo.
    const BYTE receiver[6] = {40, 1, 0, 1, 7, 0};
    p.ui.UpdatePowerStatus(receiver, 6);
    EXPECT_EQ(CDuiString(L"40%"), p.Get(L"device_power_value")->GetText());
    EXPECT_FALSE(p.Get(L"device_Power_progress")->IsVisible());
    EXPECT_EQ(CDuiString(L"file='power/wuxian_powering.png'"), p.Get(L"device_power_status")->GetBkImage());
    EXPECT_TRUE(p.Get(L"device_wuxian_logo")->IsVisible());

    // Charge state 1 again, but with connection 0: the image becomes powering.png and the progress
    // control has to come back after the receiver record hid it.
    const BYTE cable[6] = {41, 1, 0, 0, 7, 0};
    p.ui.UpdatePowerStatus(cable, 6);
    EXPECT_TRUE(p.Get(L"device_Power_progress")->IsVisible());
    EXPECT_EQ(CDuiString(L"file='power/powering.png'"), p.Get(L"device_power_status")->GetBkImage());

    const BYTE powered[6] = {100, 0, 0, 0, 7, 0};
    p.ui.UpdatePowerStatus(powered, 6);
    EXPECT_EQ(CDuiString(L"file='power/powered.png'"), p.Get(L"device_power_status")->GetBkImage());
    // An unknown charge state changes the level but not the image.
    const BYTE odd[6] = {12, 9, 0, 0, 7, 0};
    // The image expected below is the one left by the charge state 0 record just before, so the
    // order of these two updates matters.
    p.ui.UpdatePowerStatus(odd, 6);
    EXPECT_EQ(CDuiString(L"12%"), p.Get(L"device_power_value")->GetText());
    EXPECT_EQ(CDuiString(L"file='power/powered.png'"), p.Get(L"device_power_status")->GetBkImage());
}

TEST(PowerPanel, OnlyAMousePanelTouchesTheReceiverLogo) {
    Panel p;
    p.ui.SetDeviceType(1, 0);
    // A DuiLib control starts out visible, so the logo is hidden by hand first. The record below
    // shows it on a panel of type 2; on type 1 it has to stay as it was.
    p.Get(L"device_wuxian_logo")->SetVisible(false);
    const BYTE receiver[6] = {40, 1, 0, 1, 7, 0};
    p.ui.UpdatePowerStatus(receiver, 6);
    EXPECT_FALSE(p.Get(L"device_wuxian_logo")->IsVisible());
}

TEST(PowerPanel, PhoneOnAMousePadCharger) {
    struct Case { BYTE phone; const wchar_t* name; };
    // Values 9 and 0 both fall back to the no-device name. Coming after 3, the 9 also proves that
    // an unknown phone replaces the old one, unlike an unknown charge state, which keeps the old
    // image.
    const Case cases[] = {{1, L"Phone_type_iphone"}, {2, L"Phone_type_samsung"}, {3, L"Phone_type_other"},
                          {9, L"Phone_type_no_device"}, {0, L"Phone_type_no_device"}};
    Panel p;
    p.ui.SetDeviceType(3, 0);
    for (const auto& c : cases) {
        // Byte 5 holds the phone. Its name serves as tooltip and as image file, so 1 gives
        // Phone_type_iphone and power/Phone_type_iphone.png.
        const BYTE record[6] = {50, 2, 0, 0, 0, c.phone};
        p.ui.UpdatePowerStatus(record, 6);
        EXPECT_EQ(CDuiString(c.name), p.Get(L"device_phone_type")->GetToolTip());
        EXPECT_EQ(CDuiString(L"file='power/") + c.name + L".png'", p.Get(L"device_phone_type")->GetBkImage());
    }
}

TEST(PowerPanel, ShortRecordsAreCompletedAndMissingControlsShowNothing) {
    Panel p;
    p.ui.SetDeviceType(3, 0);
    // The record stops before the phone byte, which then counts as 0 and gives the no-device name.
    const BYTE three[3] = {77, 2, 0};
    p.ui.UpdatePowerStatus(three, 3);
    EXPECT_EQ(CDuiString(L"77%"), p.Get(L"device_power_value")->GetText());
    EXPECT_EQ(CDuiString(L"Phone_type_no_device"), p.Get(L"device_phone_type")->GetToolTip());
    // A null record shows as level 0 even with a length of 6, and replaces the 77% from before.
    p.ui.UpdatePowerStatus(nullptr, 6);
    EXPECT_EQ(CDuiString(L"0%"), p.Get(L"device_power_value")->GetText());

    CMpDevicePowerUI empty;
    const BYTE record[6] = {10, 0, 0, 0, 0, 0};
    empty.UpdatePowerStatus(record, 6); // nothing to show, nothing breaks
    empty.ShowPowerLayout(true);
    EXPECT_EQ(CDuiString(L"MpDevicePower"), CDuiString(empty.GetClass()));
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class StatusReadTest : public SimPageTest {};

TEST_F(StatusReadTest, TheReadSetsTheConnectionByteAndReportsByte4) {
    auto& mouse = Sim(SimKind::Mouse);
    mouse.PlugCable();
    mouse.PlugReceiver();
    mouse.SetOnline(true);
    // Connection byte 1 is stored although the first read goes over the cable, so the hidden logo
    // below can only come from the read setting that byte itself.
    mouse.SetMemory(SimArea::Status, 0, {64, 2, 0, 1, 0x2A, 0});
    MessageSink sink;
    Panel p;
    p.ui.SetDeviceType(2, 0);
    TestPage page;
    page.SetMainWindow(sink.hwnd());
    page.SetPowerControl(&p.ui);
    page.SetHasPowerStatus(1);

    EXPECT_FALSE(page.ReadPowerStatus(true)); // channel closed
    // The second argument is FALSE with the cable path and TRUE with the receiver path further
    // down. The device memory is the same for both reads, yet the logo is hidden after the first
    // and shown after the second.
    ASSERT_TRUE(page.CommandChannel().OpenInterface(mouse.VendorPath().c_str(), FALSE));
    EXPECT_TRUE(page.ReadPowerStatus(true));
    EXPECT_FALSE(p.Get(L"device_wuxian_logo")->IsVisible()); // the device's 1 is overwritten
    EXPECT_EQ(CDuiString(L"64%"), p.Get(L"device_power_value")->GetText());
    // The count is asserted first because the next line indexes element 0. Byte 4 of the record,
    // 0x2A, arrives as the message's wParam.
    ASSERT_EQ(1u, sink.Received(WM_DEVICE_STATUS).size());
    EXPECT_EQ(0x2Au, sink.Received(WM_DEVICE_STATUS)[0].wParam);

    // With the argument true the read honours the pause and returns false, though the channel is
    // still open.
    page.SetStatusPaused(1);
    EXPECT_FALSE(page.ReadPowerStatus(true));
    EXPECT_TRUE(page.ReadPowerStatus(false)); // the pad's and the headset's read knows no pause
    page.SetStatusPaused(0);

    page.CommandChannel().CloseInterfaces();
    ASSERT_TRUE(page.CommandChannel().OpenInterface(mouse.VendorPath(SimLink::Receiver).c_str(), TRUE));
    EXPECT_TRUE(page.ReadPowerStatus(true));
    EXPECT_TRUE(p.Get(L"device_wuxian_logo")->IsVisible());
    // A failed read leaves the panel as it was.
    mouse.InjectFault(SimFault::StatusFF, 1, HID_CMD_STATUS);
    // The stored level changes to 10, so a failed read that still reached the panel would show up
    // as 10% instead of 64%.
    mouse.SetMemory(SimArea::Status, 0, {10, 2, 0, 1, 0x2A, 0});
    // The successful reads above have left messages in the sink, which would spoil the check for
    // an empty one.
    sink.Clear();
    EXPECT_FALSE(page.ReadPowerStatus(false));
    EXPECT_EQ(CDuiString(L"64%"), p.Get(L"device_power_value")->GetText());
    EXPECT_TRUE(sink.Received(WM_DEVICE_STATUS).empty());
    page.SetPowerControl(nullptr);
}

// The mouse polls as the keyboard does: nothing while the window is hidden (paused), and over
// the receiver only once the mouse answers that it is online; the pad knows no pause.
TEST_F(StatusReadTest, TheMousePollPausesAndAsksTheReceiverFirst) {
    auto& mouse = Sim(SimKind::Mouse);
    mouse.PlugReceiver();
    mouse.SetMemory(SimArea::Status, 0, {64, 2, 0, 1, 0x2A, 0});
    MessageSink sink;
    CTarnockMouseDevice page;
    page.SetMainWindow(sink.hwnd());
    page.SetHasPowerStatus(1);
    ASSERT_TRUE(page.CommandChannel().OpenInterface(mouse.VendorPath(SimLink::Receiver).c_str(), TRUE));
    // Only the case that is both unpaused and online expects a status read.
    struct Case {
        bool paused, online, read;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paused << c.online);
        page.SetStatusPaused(c.paused ? 1 : 0);
        mouse.SetOnline(c.online);
        // Packet log and sink are emptied in each round, so the counts below belong to this case
        // alone.
        mouse.ClearPacketLog();
        sink.Clear();
        page.PollDeviceStatus();
        int statusReads = 0;
        // Byte 3 of a request is its command. Counting only the status command keeps the online
        // question, which the poll may also send, out of the number.
        for (const auto& r : mouse.Requests()) statusReads += r[3] == HID_CMD_STATUS;
        EXPECT_EQ(c.read ? 1 : 0, statusReads);
        EXPECT_EQ(c.read ? 1u : 0u, sink.Received(WM_DEVICE_STATUS).size());
    }
    page.CommandChannel().CloseInterfaces();

    auto& padDevice = Sim(SimKind::MousePad);
    padDevice.PlugCable();
    CTarnockMousePadDevice pad;
    pad.SetMainWindow(sink.hwnd());
    pad.SetHasPowerStatus(1);
    ASSERT_TRUE(pad.CommandChannel().OpenInterface(padDevice.VendorPath().c_str(), FALSE));
    // The same setting stopped the mouse's poll in the second case; here one message still has to
    // arrive.
    pad.SetStatusPaused(1);
    sink.Clear();
    pad.PollDeviceStatus();
    EXPECT_EQ(1u, sink.Received(WM_DEVICE_STATUS).size());
    pad.CommandChannel().CloseInterfaces();
}

} // namespace
