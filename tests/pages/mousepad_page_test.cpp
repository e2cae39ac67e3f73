// The mouse-pad page against the simulated pad: its settings record both ways, its build,
// profile and chase effects.
#include "mouse_test_support.h"
#include "TarnockMousePadDevice.h"

using namespace mousetest;
using pagetest::SameLed;

namespace {
class TestPad : public CTarnockMousePadDevice {
public:
    TestPad() { SetClock(pagetest::FakeClock::Ticks, pagetest::FakeClock::Sleep); }
    using CTarnockMousePadDevice::m_defaultLightValues;
    using CTarnockMousePadDevice::m_keyLevels;
    using CTarnockMousePadDevice::m_columnMarks;
    using CTarnockMousePadDevice::m_effectPhase;
    using CTarnockMousePadDevice::m_record;
    using CTarnockMousePadDevice::m_macroNames;
    LedColour Led(int i) const { return m_ledColours[i]; }
};

// The folder is declared before the pad, so it is created first and destroyed last, and the pad
// only ever sees the redirected LOCALAPPDATA. The pad is configured here but not connected; tests
// that talk to the device call Open.
class MousePadTest : public pagetest::SimPageTest {
protected:
    void SetUp() override {
        SimPageTest::SetUp();
        pad.SetDeviceFolder(L"MousePad");
        pad.SetProfileName(L"pad_profile");
        pad.SetLightConfigName(L"vorma_light");
        pad.SetDeviceKindIndex(2);
        pad.SetLedCount(15);
        // Values start at 30 so that a device value can't be mistaken for its position: 33 stands
        // at position 3, and the nine positions run from 0 to 8.
        pad.m_defaultLightValues = {30, 31, 32, 33, 34, 35, 36, 37, 38};
    }
    void Open() {
        Sim(SimKind::MousePad).PlugCable();
        ASSERT_TRUE(pad.CommandChannel().OpenInterface(Sim(SimKind::MousePad).VendorPath().c_str(), FALSE));
    }
    // Copies n bytes of the simulated pad's settings memory; at + n must not exceed its size.
    std::vector<BYTE> Settings(size_t at, size_t n) {
        const std::vector<BYTE> m = Sim(SimKind::MousePad).Memory(SimArea::Settings);
        return std::vector<BYTE>(m.begin() + at, m.begin() + at + n);
    }
    // Goes through the profile and ApplyProfile, the way a mode reaches both the settings record
    // and the effects. Brightness 4 and the colour 10, 20, 30 are fixed, and later tests expect
    // them.
    void SetMode(BYTE mode, BYTE speed, BYTE multi = 0, BYTE direction = 1) {
        LightInfo info{};
        info.mode = mode;
        info.brightness = 4;
        info.speed = speed;
        info.direction = direction;
        info.multiColor = multi;
        info.red = 10, info.green = 20, info.blue = 30;
        pad.ProfileData().SetLightInfo(info);
        pad.ApplyProfile();
    }
    UserFolder folder;
    TestPad pad;
};
} // namespace

// Settings byte 0 names the current profile, here 2, and that profile's record is expected at
// offset 50. The device's mode value and speed are turned into indexes on the way in.
TEST_F(MousePadTest, ReadsTheCurrentProfilesRecordAndTranslatesIt) {
    Open();
    Sim(SimKind::MousePad).SetMemory(SimArea::Settings, 0, {2});
    std::vector<BYTE> rec(27, 0);
    rec[1] = 33;      // the value at position 3
    rec[3] = 3;       // speed index 1
    rec[20] = 0x5A;   // kept
    rec[21] = 0x77;   // beyond the record
    Sim(SimKind::MousePad).SetMemory(SimArea::Settings, 50, rec);
    Sim(SimKind::MousePad).ClearPacketLog();
    int profile = -1;
    EXPECT_EQ(1, pad.ReadLightSettings(profile));
    EXPECT_EQ(2, profile);
    const BYTE* r = pad.GetSettingsRecord();
    // The stored record has 0 in this byte, so the 2 is the profile number and not a copied byte.
    EXPECT_EQ(2, r[0]);
    EXPECT_EQ(3, r[1]);
    EXPECT_EQ(1, r[3]);
    EXPECT_EQ(0x5A, r[20]);
    bool readAt50 = false;
    // The offset travels low byte first in bytes 5 and 6 of the request, so 50 appears as 0x32,
    // 0x00.
    for (const auto& q : Sim(SimKind::MousePad).Requests())
        readAt50 = readAt50 || (q[3] == 0x05 && (q[5] | q[6] << 8) == 50);
    EXPECT_TRUE(readAt50);

    // Byte 0 still names profile 2, so this read goes to offset 50 again.
    Sim(SimKind::MousePad).SetMemory(SimArea::Settings, 50, {2, 99});
    pad.ReadLightSettings(profile);
    EXPECT_EQ(99, pad.GetSettingsRecord()[1]); // no value matches: as read
}

// Mode 2 goes out as 32 and speed index 1 as 3, while the page's own record keeps 2 and 1.
TEST_F(MousePadTest, WritesTheRecordToTheSlotAndKeepsItsOwnCopy) {
    Open();
    SetMode(2, 1);
    EXPECT_EQ(1, pad.WriteLightSettings(0, 0, 1, 800, 600));
    const std::vector<BYTE> first = Settings(0, 21);
    EXPECT_EQ(32, first[1]);
    EXPECT_EQ(3, first[3]);
    EXPECT_EQ(4, first[2]);
    EXPECT_EQ((std::vector<BYTE>{10, 20, 30}), std::vector<BYTE>(first.begin() + 6, first.begin() + 9));
    EXPECT_EQ(2, pad.GetSettingsRecord()[1]);
    EXPECT_EQ(1, pad.GetSettingsRecord()[3]);
    // A second write must give the same bytes. Had the first one translated the page's record in
    // place, this one would look up 32 as if it were a position.
    pad.WriteLightSettings(0, 0, 1, 800, 600);
    EXPECT_EQ(first, Settings(0, 21));
    // Read back: speed index 1 again.
    int profile = 0;
    pad.ReadLightSettings(profile);
    EXPECT_EQ(1, pad.GetSettingsRecord()[3]);
    EXPECT_EQ(2, pad.GetSettingsRecord()[1]);
}

// Mode 11 lies past the nine values, so the device is sent 30, the value at position 0. Speed
// index 0 goes out as 4, where index 1 went out as 3.
TEST_F(MousePadTest, ModeWithoutACodeIsSentAsTheFirstValue) {
    Open();
    SetMode(11, 0);
    pad.WriteLightSettings(0, 0, 1, 800, 600);
    EXPECT_EQ(30, Settings(0, 2)[1]);
    EXPECT_EQ(4, Settings(0, 4)[3]);
    EXPECT_EQ(11, pad.GetThreadLightMode()); // the light thread plays the light records
}

TEST_F(MousePadTest, ReloadTellsTheMainWindowTheProfile) {
    Open();
    pagetest::MessageSink sink;
    pad.SetMainWindow(sink.hwnd());
    Sim(SimKind::MousePad).SetMemory(SimArea::Settings, 0, {4});
    pad.ReloadDeviceSettings();
    ASSERT_EQ(1u, sink.Received(WM_DEVICE_PROFILE_INDEX).size());
    EXPECT_EQ(4u, sink.Received(WM_DEVICE_PROFILE_INDEX)[0].wParam);
}

// SetUp asked for 15 LEDs, so the 0 shows that the build replaces the configured count.
TEST_F(MousePadTest, BuildPageWithoutSkinHasNoLeds) {
    pad.BuildPage();
    EXPECT_EQ(0, pad.GetLedCount());
    EXPECT_TRUE(pad.LedColours().empty());
}

// The number after "light_" picks the slot, taken from the control's name or, as for pad_x, from
// its user data. With 15 LEDs the slots are 0 to 14, so light_15 is one too many and is not shown.
TEST_F(MousePadTest, BuildPageTakesTheButtonsOfThePicture) {
    pad.SetPageXml(L"pad.xml");
    auto* picture = new DuiLib::CHorizontalLayoutUI;
    picture->SetName(L"mousepad_device_key_light");
    auto* a = KeyButton(L"light_3");
    auto* b = KeyButton(L"pad_x", L"light_14");
    auto* c = KeyButton(L"light_15");
    picture->Add(a);
    picture->Add(b);
    picture->Add(c);
    pad.Add(picture);
    pad.InitPage();
    EXPECT_EQ(a, pad.LightButtons()[3]);
    EXPECT_EQ(b, pad.LightButtons()[14]);
    EXPECT_EQ(0xFFFFFFu, a->GetLightColor());
    EXPECT_FALSE(c->IsLightShown());
    EXPECT_EQ(picture, pad.GetKeyLightLayout());
}

// The mark starts at 0, whose pair is LEDs 1 and 14. Two calls leave everything dark and the third
// lights the pair at level 255 * 215 / 256, which is 214 in integer arithmetic. The mark then
// moves on from 0, wrapping to 7.
TEST_F(MousePadTest, GroupChaseLightsThePairOfTheMarkEveryThirdStep) {
    SetMode(7, 0);
    ASSERT_EQ(1, pad.m_columnMarks[0]);
    pad.EffectGroupChase();
    pad.EffectGroupChase();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(0, pad.Led(i).level) << i;
    pad.EffectGroupChase();
    EXPECT_EQ(215, pad.m_keyLevels[0]);
    EXPECT_TRUE(SameLed(pad.Led(1), 10, 20, 30, 255 * 215 / 256));
    EXPECT_TRUE(SameLed(pad.Led(14), 10, 20, 30, 255 * 215 / 256));
    EXPECT_EQ(0, pad.Led(2).level);
    // Direction forward moves the group chase's marks towards lower numbers within the first 8.
    EXPECT_EQ(1, pad.m_columnMarks[7]);
}

// With the same direction value as the group chase, the mark goes up from 0 to 1. The lit LED is
// the one the mark stood on before the step.
TEST_F(MousePadTest, LedChaseRotatesAllMarks) {
    SetMode(6, 0);
    for (int i = 0; i < 3; ++i) pad.EffectLedChase();
    EXPECT_EQ(1, pad.m_columnMarks[1]);
    EXPECT_TRUE(SameLed(pad.Led(0), 10, 20, 30, 255 * 215 / 256));
}

// LED i shows wheel entry 7 * i after this step, so LED 1 shows entry 7 and LED 14 entry 98.
TEST_F(MousePadTest, ColourfulWaveStepsSevenWheelEntriesPerLed) {
    SetMode(0, 0, 1);
    pad.m_effectPhase = 190;
    pad.EffectWave();
    EXPECT_EQ(191, pad.m_effectPhase);
    for (int i = 0; i < 15; ++i) {
        const RgbTriple& w = ColourWheelTable[(7 * i) % 192];
        EXPECT_TRUE(SameLed(pad.Led(i), w[0], w[1], w[2], 255)) << i;
    }
}

TEST_F(MousePadTest, ConnectReadsProfileAndStartsTheLightThread) {
    Open();
    pad.OnDeviceConnected();
    EXPECT_TRUE(pad.IsLightThreadRunning());
    EXPECT_FALSE(pad.ProfileData().GetProfilePath().IsEmpty());
    // A real wait, not the fake clock: a stop requested before the thread's own reset would be
    // wiped out by it.
    Sleep(100); // the thread resets its stop event when it starts
    pad.StopLightThread();
    // The template profile reached the user's file.
    EXPECT_TRUE(folder.Read(L"MousePad", L"pad_profile.Json")["Device"].isArray());
}

TEST_F(MousePadTest, NameListsReadThePadsOwnMacroList) {
    // Three macros here against one in the pad's file, so a list of one shows which file was read.
    WriteMacros(folder, L"MousePad", {1, 1, 1}); // "macro.config": not the pad's
    Json::Value config;
    config["MacroInfo"][0]["MacroName"] = "pad macro";
    folder.Write(L"MousePad", L"vorma_macro.config", config);
    pad.LoadNameLists();
    ASSERT_EQ(1u, pad.m_macroNames.size());
    EXPECT_EQ(DuiLib::CDuiString(L"pad macro"), pad.m_macroNames[0]);
    EXPECT_EQ(9u, pad.m_defaultLightValues.size()); // kind 2 of the template file
}
