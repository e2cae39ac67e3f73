// What the pages' settings and key-table writes report: 1 only when the device took the write,
// for every page kind, and the device reads that do not come back whole.
#include <functional>
#include "HeadsetTestSupport.h"
#include "keyboard_test_support.h"
#include "mouse_test_support.h"
#include "TarnockMousePadDevice.h"

using pagetest::SimPageTest;

namespace {

// The write is held as a callable so that pages of different classes can go through one loop. A
// call builds its own page, so what one run leaves for the next is the state of the simulated
// device.
struct WriteCase {
    const char* name;
    SimKind kind;
    BYTE command; // the command the device refuses
    // Builds the page on its device (open when open is set) and runs the write.
    std::function<int(bool open)> write;
};

bool OpenOn(CTarnockUSBDevice& page, SimKind kind) {
    return page.CommandChannel().OpenInterface(SimGetDevice(kind).VendorPath().c_str(), FALSE) != FALSE;
}

// The page is configured before its channel opens, and the channel is closed before the page goes
// out of scope. With open false, the write runs on a page whose channel was never opened.
template <class Page>
int WithPage(SimKind kind, bool open, const std::function<void(Page&)>& configure,
             const std::function<int(Page&)>& write) {
    Page page;
    configure(page);
    // A failed open gives -999, so the check for 1 fails with a number that points at the open and
    // not at the write.
    if (open && !OpenOn(page, kind)) return -999;
    const int result = write(page);
    page.CommandChannel().CloseInterfaces();
    return result;
}

// The keyboard and mouse rows capture by value because they outlive this function: a reference to
// the local configure lambdas would dangle once the vector is returned.
std::vector<WriteCase> Cases() {
    using kbtest::TestKeyboard;
    using mousetest::TestMouse;
    auto keyboard = [](TestKeyboard& kb) {
        kb.SetDeviceFolder(L"keyboard");
        kb.SetDeviceKindIndex(0);
    };
    auto mouse = [](TestMouse& m) {
        m.SetDeviceFolder(L"mouse");
        m.SetDeviceKindIndex(1);
    };
    return {
        {"keyboard settings", SimKind::Keyboard, HID_CMD_WRITE_BLOCK,
         [=](bool open) {
             return WithPage<TestKeyboard>(SimKind::Keyboard, open, keyboard,
                                           [](TestKeyboard& kb) { return kb.WriteLightSettings(0, 0, 0, 0, 0); });
         }},
        {"keyboard key table", SimKind::Keyboard, HID_CMD_KEY_TABLE,
         [=](bool open) {
             return WithPage<TestKeyboard>(SimKind::Keyboard, open, keyboard, [](TestKeyboard& kb) {
                 // The layout is read on the same page before the table is written back. The
                 // result of the read is dropped, so the row reports the write alone.
                 kb.ReadDeviceLayout();
                 return kb.WriteCurrentKeyAssignments(0);
             });
         }},
        {"mouse settings", SimKind::Mouse, HID_CMD_WRITE_BLOCK,
         [=](bool open) {
             return WithPage<TestMouse>(SimKind::Mouse, open, mouse,
                                        [](TestMouse& m) { return m.WriteLightSettings(0, 0, 1, 800, 600); });
         }},
        {"mouse key table", SimKind::Mouse, HID_CMD_KEY_TABLE,
         [=](bool open) {
             return WithPage<TestMouse>(SimKind::Mouse, open, mouse, [](TestMouse& m) {
                 m.ReadDeviceLayout();
                 return m.WriteCurrentKeyAssignments(0);
             });
         }},
        {"mouse pad settings", SimKind::MousePad, HID_CMD_WRITE_BLOCK,
         [](bool open) {
             return WithPage<CTarnockMousePadDevice>(
                 SimKind::MousePad, open, [](CTarnockMousePadDevice& p) { p.SetDeviceFolder(L"MousePad"); },
                 [](CTarnockMousePadDevice& p) { return p.WriteLightSettings(0, 0, 1, 800, 600); });
         }},
        {"headset settings", SimKind::Headset, HID_CMD_WRITE_BLOCK,
         [](bool open) {
             return WithPage<headsettest::TestHeadset>(
                 SimKind::Headset, open, [](headsettest::TestHeadset& h) { h.SetDeviceFolder(L"HD"); },
                 [](headsettest::TestHeadset& h) { return h.WriteLightSettings(0); });
         }},
    };
}

class WriteResultTest : public SimPageTest {
protected:
    void SetUp() override {
        SimPageTest::SetUp();
        folder = std::make_unique<mousetest::UserFolder>();
    }
    void TearDown() override {
        // Taken down in the reverse of SetUp: the folder was made after the base set-up, so it
        // goes before the base tear-down.
        folder.reset();
        SimPageTest::TearDown();
    }
    std::unique_ptr<mousetest::UserFolder> folder;
};

} // namespace

TEST_F(WriteResultTest, AWriteIsReportedDoneOnlyWhenTheDeviceTookIt) {
    for (const WriteCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Faults and cables from the row before must not reach this one, so the cable is plugged
        // again after the reset.
        SimReset();
        SimDevice& device = Sim(c.kind);
        device.PlugCable();
        EXPECT_EQ(1, c.write(true));

        // The fault names the row's own command, so a key table row fails on the key table and not
        // on a settings write. The check is for "not 1" because the pages need not share one
        // failure value.
        device.InjectFault(SimFault::StatusFF, 1000, c.command);
        EXPECT_NE(1, c.write(true));
        // Cleared here so that the next result comes from the closed channel and not from the
        // fault.
        device.ClearFaults();

        EXPECT_NE(1, c.write(false)); // no channel: nothing reached a device
    }
}

TEST_F(WriteResultTest, AFailedPadReadKeepsTheProfilesRecord) {
    Sim(SimKind::MousePad).PlugCable();
    CTarnockMousePadDevice pad;
    pad.SetDeviceFolder(L"MousePad");
    LightInfo info{};
    info.mode = 2;
    info.brightness = 3;
    info.speed = 1;
    info.red = 10;
    // The values are not zero, so a failed read that blanked the record would differ from the copy
    // taken below.
    pad.ProfileData().SetLightInfo(info);
    pad.ApplyProfile();
    const std::vector<BYTE> before(pad.GetSettingsRecord(), pad.GetSettingsRecord() + 21);
    // No byte of the record can equal -1, so the last check on profile proves that the read set
    // it.
    int profile = -1;

    // No channel, and a channel whose device refuses the record.
    EXPECT_EQ(0, pad.ReadLightSettings(profile));
    EXPECT_EQ(before, std::vector<BYTE>(pad.GetSettingsRecord(), pad.GetSettingsRecord() + 21));
    ASSERT_TRUE(OpenOn(pad, SimKind::MousePad));
    Sim(SimKind::MousePad).InjectFault(SimFault::StatusFF, 1000, HID_CMD_READ_BLOCK);
    EXPECT_EQ(0, pad.ReadLightSettings(profile));
    EXPECT_EQ(before, std::vector<BYTE>(pad.GetSettingsRecord(), pad.GetSettingsRecord() + 21));
    // A failed read still hands back a profile number: the first byte of the record that was kept.
    EXPECT_EQ(before[0], profile);
    pad.CommandChannel().CloseInterfaces();
}

// A speed byte the devices never send (above 4) reads as the slowest speed index, not as an
// index the effect tables have no row for.
TEST_F(WriteResultTest, ADeviceSpeedByteAboveFourIsClampedWhereItIsRead) {
    // The index runs against the device byte, as 4 minus the byte: 0 gives 4 and 4 gives 0. For 5
    // that would be -1, or 255 in a BYTE, so 5 and 200 must both end at 0.
    struct Row {
        BYTE device;
        BYTE index;
    } rows[] = {{0, 4}, {4, 0}, {5, 0}, {200, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.device);
        SimReset();
        Sim(SimKind::MousePad).PlugCable();
        CTarnockMousePadDevice pad;
        pad.SetDeviceFolder(L"MousePad");
        ASSERT_TRUE(OpenOn(pad, SimKind::MousePad));
        // The speed is the fourth settings byte, offset 3, on the pad and on the keyboard below.
        Sim(SimKind::MousePad).SetMemory(SimArea::Settings, 0, {0, 0, 0, r.device});
        int profile = 0;
        ASSERT_EQ(1, pad.ReadLightSettings(profile));
        EXPECT_EQ(r.index, pad.GetSettingsRecord()[3]);
        pad.CommandChannel().CloseInterfaces();

        Sim(SimKind::Keyboard).PlugCable();
        kbtest::TestKeyboard kb;
        kb.SetDeviceFolder(L"keyboard");
        ASSERT_TRUE(OpenOn(kb, SimKind::Keyboard));
        Sim(SimKind::Keyboard).SetMemory(SimArea::Settings, 0, {0, 0, 0, r.device});
        ASSERT_EQ(1, kb.ReadDeviceSettings(profile));
        // The keyboard keeps the speed in its mirror and in its profile; both must hold the
        // converted index.
        EXPECT_EQ(r.index, kb.m_mirror.speed);
        EXPECT_EQ(r.index, kb.Profile().GetLightInfo().speed);
        kb.CommandChannel().CloseInterfaces();
    }
}
