// The mouse page's device information, LED layout and settings block against the simulated mouse.
#include "mouse_test_support.h"

using namespace mousetest;

namespace {
// Copies n bytes starting at offset at. The range is not checked, so at + n must not exceed the
// size of mem.
std::vector<BYTE> Bytes(const std::vector<BYTE>& mem, size_t at, size_t n) {
    return std::vector<BYTE>(mem.begin() + at, mem.begin() + at + n);
}
} // namespace

TEST_F(MousePageTest, ReadDeviceLayoutFindsEveryButtonsSlot) {
    OpenWired(*page);
    page->ReadDeviceLayout();
    // Byte 5 of the device information is the number of slots, here one for each of the page's
    // eleven buttons.
    EXPECT_EQ(11, page->GetDeviceInfo()[5]);
    EXPECT_EQ(1, Mouse().BeginCount());
    EXPECT_EQ(1, Mouse().EndCount());
    // The simulated firmware lists the two side buttons the other way round.
    const int expected[11] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
    for (int j = 0; j < 11; ++j) EXPECT_EQ(expected[j], page->ButtonSlot(j)) << j;
    // The layout takes three bytes a slot, so 9 * 3 = 27 is the first byte of slot 9.
    EXPECT_EQ(0x16, page->GetLedLayout()[9 * 3]);
}

TEST_F(MousePageTest, ReadDeviceLayoutWithTooManySlotsStopsBeforeTheLayout) {
    OpenWired(*page);
    // 171 slots of three bytes would need 513 bytes. ReadDeviceLayout judges the count it has just
    // read and gives up there, so the layout is not requested and button 0 is left without a slot.
    Mouse().SetMemory(SimArea::DeviceInfo, 5, {171});
    page->ReadDeviceLayout();
    EXPECT_EQ(0, CountRequests(0x07));
    EXPECT_EQ(0, Mouse().EndCount());
    EXPECT_EQ(MOUSE_NO_SLOT, page->ButtonSlot(0));
}

TEST_F(MousePageTest, ReadDeviceLayoutOnAnOfflineReceiverSendsNothing) {
    OpenReceiver(*page);
    Mouse().SetOnline(false);
    // Opening the receiver may already have produced traffic; the log is emptied so that the
    // counts below belong to ReadDeviceLayout alone.
    Mouse().ClearPacketLog();
    page->ReadDeviceLayout();
    EXPECT_EQ(0, Mouse().BeginCount());
    EXPECT_EQ(0, CountRequests(0x03));
}

TEST_F(MousePageTest, ReadDeviceSettingsTakesTheCurrentProfilesBlock) {
    OpenWired(*page);
    page->m_defaultLightValues = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    page->SetProfilePaths();
    // Current profile 2: its block is at 256. Mode code 23 stands at position 3.
    Mouse().SetMemory(SimArea::Settings, 0, {2});
    Mouse().SetMemory(SimArea::Settings, 256, {9, 23, 3, 1, 1, 0, 10, 20, 30, 7, 0, 2, 4});
    // The direction is set to 1 beforehand because the device's block does not carry it: the read
    // has to merge its values into the existing settings instead of replacing them whole. The
    // qualified call runs the base class's setter even if the page overrides it.
    LightInfo before = page->GetLightSettings();
    before.direction = 1;
    page->CTarnockUSBDevice::SetLightSettings(before);
    int profile = -1;
    EXPECT_EQ(1, page->ReadDeviceSettings(profile));
    EXPECT_EQ(2, profile);
    EXPECT_EQ(2, page->GetOnboardProfile());
    const BYTE* block = page->GetSettingsBlock();
    // The page keeps the block in its own terms, not as the raw bytes: byte 0 was 9 and becomes
    // the current profile 2, byte 1 was the code 23 and becomes position 3, and byte 9 was 7 and
    // becomes 0.
    EXPECT_EQ(2, block[0]);
    EXPECT_EQ(3, block[1]);
    EXPECT_EQ(0, block[9]);
    const MouseLightRecord& m = page->GetMouseLight();
    EXPECT_EQ(3, m.mode);
    EXPECT_EQ(3, m.brightness);
    EXPECT_EQ(3, m.speed); // 4 - 1
    EXPECT_EQ(0, m.multiColor);
    EXPECT_EQ(10, m.red);
    EXPECT_EQ(30, m.blue);
    const LightInfo light = page->GetLightSettings();
    EXPECT_EQ(3, light.mode);
    EXPECT_EQ(1, light.direction); // not part of the block
    EXPECT_EQ(4, page->ProfileData().GetStageActive());
    // The profile file was written with the device's light setting.
    Json::Value file = folder->Read(L"mouse", L"profile_1.Json");
    ASSERT_TRUE(file["Device"].isArray());
    EXPECT_EQ(3, page->ProfileData().GetLightInfo().mode);
}

// The mode is translated by looking its code up in m_defaultLightValues. 77 is not among {0, 1,
// 2}, so there is no position to put in its place and the code itself stays as the mode.
TEST_F(MousePageTest, ReadDeviceSettingsKeepsAnUnknownModeCode) {
    OpenWired(*page);
    page->m_defaultLightValues = {0, 1, 2};
    Mouse().SetMemory(SimArea::Settings, 0, {0, 77});
    int profile = -1;
    EXPECT_EQ(1, page->ReadDeviceSettings(profile));
    EXPECT_EQ(77, page->GetMouseLight().mode);
}

TEST_F(MousePageTest, ReadDeviceSettingsFailsWithoutADevice) {
    // Start values that a successful read would replace. After both failures, the closed channel
    // and the offline receiver, the profile number is still -1, the mode is still 4 and no profile
    // file has been created.
    int profile = -1;
    LightInfo light{};
    light.mode = 4;
    page->CTarnockUSBDevice::SetLightSettings(light);
    EXPECT_EQ(0, page->ReadDeviceSettings(profile)); // channel closed
    OpenReceiver(*page);
    Mouse().SetOnline(false);
    EXPECT_EQ(0, page->ReadDeviceSettings(profile));
    EXPECT_EQ(-1, profile);
    EXPECT_EQ(4, page->GetLightSettings().mode);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder->Dir(L"mouse") + L"profile_1.Json").c_str()));
}

TEST_F(MousePageTest, WriteLightSettingsBuildsTheBlockFromTheProfile) {
    OpenWired(*page);
    page->m_defaultLightValues = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    LightInfo light{};
    light.mode = 12; // no such mode on the device: sent as mode 0
    light.brightness = 2;
    light.speed = 0;
    light.direction = 1;
    light.multiColor = 1;
    light.red = 1, light.green = 2, light.blue = 3;
    page->ProfileData().SetLightInfo(light);
    // Three stages are given where the block has room for five, so the last two places must be
    // filled with zeros instead of leftovers.
    std::vector<DPIStage> stages = {{1, 0, 8, 8, 255, 0, 0}, {1, 1, 300, 16, 0, 255, 0}, {0, 0, 32, 32, 0, 0, 255}};
    page->ProfileData().SetDPIStages(stages);
    page->ProfileData().SetStageActive(2);
    // Each argument packs two 16-bit values, the first in the low half: 500 | 10 << 16 carries 500
    // and 10, since the shift binds tighter than the or.
    page->ProfileData().SetSystemStages(500 | 10 << 16, 1, 3 | 2 << 16);
    // Marker bytes right behind the 66-byte block; a write that ran too long would overwrite them.
    Mouse().SetMemory(SimArea::Settings, 66, {0xEE, 0xEE});

    EXPECT_EQ(1, page->WriteLightSettings(0, 0, 1, 1920, 1080));
    const std::vector<BYTE> mem = Mouse().Memory(SimArea::Settings);
    const std::vector<BYTE> head = {0, 40, 2, 4, 1, 1, 1, 2, 3, 0, 0, 2, 2, 0};
    EXPECT_EQ(head, Bytes(mem, 0, 14));
    // The stages start at byte 14 and take nine bytes each, which puts stage 1 at 14 + 9 = 23. 300
    // is 0x012C and goes out low byte first.
    EXPECT_EQ((std::vector<BYTE>{1, 1, 0x2C, 0x01, 16, 0, 0, 255, 0}), Bytes(mem, 23, 9));
    EXPECT_EQ(std::vector<BYTE>(18, 0), Bytes(mem, 41, 18)); // stages 3 and 4
    // Five stages end at 14 + 5 * 9 = 59. The tail holds 1920 as 0x0780 and 1080 as 0x0438, low
    // bytes first, and then two correction bytes, which are 0 here.
    EXPECT_EQ((std::vector<BYTE>{1, 0x80, 0x07, 0x38, 0x04, 0, 0}), Bytes(mem, 59, 7));
    EXPECT_EQ(0xEE, mem[66]); // 66 bytes only
    EXPECT_EQ(1, Mouse().BeginCount());
    EXPECT_EQ(1, Mouse().EndCount());
}

// Speeds 0, 1 and 4 must stand in the device's memory as 4, 3 and 0. Reading the block back undoes
// the subtraction, so a change to one direction has to be matched in the other.
TEST_F(MousePageTest, SpeedTravelsAsFourMinusTheIndex) {
    OpenWired(*page);
    page->m_defaultLightValues = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int speed : {0, 1, 4}) {
        LightInfo light{};
        light.speed = (BYTE)speed;
        page->ProfileData().SetLightInfo(light);
        page->WriteLightSettings(0, 0, 1, 800, 600);
        EXPECT_EQ(4 - speed, Mouse().Memory(SimArea::Settings)[3]);
        int profile = 0;
        ASSERT_EQ(1, page->ReadDeviceSettings(profile));
        EXPECT_EQ(speed, page->GetMouseLight().speed);
    }
}

TEST_F(MousePageTest, WriteLightSettingsSendsTheSelectedCorrection) {
    OpenWired(*page);
    page->SetProfilePaths();
    page->ProfileData().LoadProfile(page->GetDefaultProfilePath()); // template: "Standard" chosen
    page->WriteLightSettings(0, 0, 1, 800, 600);
    const std::vector<BYTE> mem = Mouse().Memory(SimArea::Settings);
    // The chosen correction fills the last two bytes of the block, 64 and 65, which stay 0 when
    // the profile has none selected.
    EXPECT_EQ(8, mem[64]);
    EXPECT_EQ(4, mem[65]);
}

TEST_F(MousePageTest, WriteLightSettingsReportsAnOfflineReceiver) {
    OpenReceiver(*page);
    Mouse().SetOnline(false);
    // A copy of the whole settings memory, so that a stray write at whatever offset shows up in
    // the comparison below.
    const std::vector<BYTE> before = Mouse().Memory(SimArea::Settings);
    EXPECT_EQ(0, page->WriteLightSettings(0, 0, 1, 800, 600));
    EXPECT_EQ(before, Mouse().Memory(SimArea::Settings));
    // A wired page whose channel is closed writes nothing either, and says so.
    TestMouse closed;
    Configure(closed);
    EXPECT_EQ(0, closed.WriteLightSettings(0, 0, 1, 800, 600));
}
