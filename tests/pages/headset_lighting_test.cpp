// The headset's lighting: LED output reports against the simulated headset, its own effects and
// the light thread's mode table.
#include "DeviceKeyButtonUI.h"
#include "HeadsetTestSupport.h"

using namespace pagetest;
using namespace headsettest;
using DuiLib::CDeviceKeyButtonUI;

class HeadsetFrameTest : public SimPageTest {
protected:
    void Attach() {
        auto& headset = Sim(SimKind::Headset);
        headset.PlugCable();
        ASSERT_TRUE(page.CommandChannel().OpenInterface(headset.VendorPath().c_str(), FALSE));
        headset.ClearPacketLog();
    }
    std::vector<std::vector<BYTE>> OutputReports() {
        std::vector<std::vector<BYTE>> reports;
        for (const auto& p : Sim(SimKind::Headset).PacketLog())
            if (p.direction == SimPacket::OutputReport) reports.push_back(p.bytes);
        return reports;
    }
    TestHeadset page;
};

TEST_F(HeadsetFrameTest, LevelsAreScaledAndLimitedTo247InBothBanks) {
    Attach();
    page.SetLedColour(0, 0xFF0000FF);  // red 255 at level 255: 254, limited to 247
    page.SetLedColour(1, 0x80000064);  // red 100 at level 128: 50
    page.SetLedColour(6, 0xFF00C800);  // green 200 at level 255: 199
    page.SetLedColour(12, 0xFFFA0000); // blue 250 at level 255: 249, limited to 247
    page.SendLightFrame();
    auto& headset = Sim(SimKind::Headset);
    for (int bank = 0; bank < 2; ++bank) {
        const auto redLow = headset.HeadsetLevels(bank, 0xAA);
        EXPECT_EQ(247, redLow[0]) << bank;
        EXPECT_EQ(50, redLow[1]) << bank;
        EXPECT_EQ(199, headset.HeadsetLevels(bank, 0xAB)[6]) << bank;
        // LEDs 7..12 and, in the last level byte, LED 6 of the same colour again.
        const auto greenHigh = headset.HeadsetLevels(bank, 0xAE);
        EXPECT_EQ(199, greenHigh[6]) << bank;
        EXPECT_EQ(247, headset.HeadsetLevels(bank, 0xAF)[5]) << bank;
    }
}

TEST_F(HeadsetFrameTest, AFrameIsTwelveReportsInWireOrder) {
    Attach();
    page.SetLedColour(6, 0xFF000080); // red 128 on LED 6
    auto* button = new CDeviceKeyButtonUI;
    page.m_lightButtons[6] = button;
    page.SendLightFrame();
    // The on-screen button shows the LED with blue and green swapped, as every page does.
    EXPECT_EQ(0x80u, button->GetLightColor());
    EXPECT_EQ(255, button->GetLightLevel());
    delete button;
    const auto reports = OutputReports();
    ASSERT_EQ(12u, reports.size());
    const BYTE order[12][2] = {{0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
                               {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}};
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(17u, reports[i].size());
        EXPECT_EQ(0xFF, reports[i][0]);
        EXPECT_EQ(order[i][0], reports[i][1]) << i;
        EXPECT_EQ(order[i][1], reports[i][2]) << i;
        for (int k = 10; k < 17; ++k) EXPECT_EQ(0, reports[i][k]) << i << " " << k;
    }
    EXPECT_EQ(127, reports[0][9]); // LED 6 in the low report
    EXPECT_EQ(127, reports[1][9]); // and again in byte 9 of the high one, in both banks
    EXPECT_EQ(127, reports[3][9]);
    EXPECT_EQ(0, reports[5][9]);
}

TEST_F(HeadsetFrameTest, NothingIsSentWithoutSoftwareLightingOrWithoutADevice) {
    page.SetLedColour(0, 0xFF0000FF);
    page.SendLightFrame(); // not attached: no handle, no report
    Attach();
    page.SetSoftwareLighting(0);
    page.SendLightFrame();
    EXPECT_TRUE(OutputReports().empty());
}

class HeadsetEffectTest : public testing::Test {
protected:
    void SetUp() override { FakeClock::Reset(); }
    TestHeadset page;
};

TEST_F(HeadsetEffectTest, ColourfulWaveWrapsRoundTheWheel) {
    page.SetLight(0, 4, 0, 1, 1, 0, 0, 0);
    page.m_effectPhase = 191;
    page.EffectWave();
    EXPECT_EQ(0, page.m_effectPhase);
    EXPECT_TRUE(SameLed(page.Led(0), ColourWheelTable[1][0], ColourWheelTable[1][1], ColourWheelTable[1][2], 255));
    EXPECT_TRUE(SameLed(page.Led(1), ColourWheelTable[17][0], ColourWheelTable[17][1], ColourWheelTable[17][2], 255));

    page.m_effectPhase = 190;
    page.EffectWave(); // position 191: the first LED takes index 192, the colour of index 0
    EXPECT_TRUE(SameLed(page.Led(0), ColourWheelTable[0][0], ColourWheelTable[0][1], ColourWheelTable[0][2], 255));
    EXPECT_TRUE(SameLed(page.Led(1), ColourWheelTable[16][0], ColourWheelTable[16][1], ColourWheelTable[16][2], 255));
}

TEST_F(HeadsetEffectTest, FixedColourWaveRunsAlongTheCurve) {
    page.SetLight(0, 2, 0, 1, 0, 10, 20, 30);
    page.m_effectPhase = 93; // + 3 reaches the limit: back to 0
    page.EffectWave();
    EXPECT_EQ(0, page.m_effectPhase);
    for (int i = 0; i < HEADSET_LED_COUNT; ++i) {
        const int w = (i * 10) % 96;
        EXPECT_TRUE(SameLed(page.Led(i), 10, 20, 30, (135 * WaveCurveTable[w]) >> 8)) << i;
    }
}

TEST_F(HeadsetEffectTest, ChasesStayDarkWithoutMarksAndLightTheMarkedGroup) {
    page.SetLight(7, 4, 0, 1, 0, 50, 60, 70);
    for (int i = 0; i < 5; ++i) page.EffectGroupChase();
    for (int i = 0; i < HEADSET_LED_COUNT; ++i) EXPECT_EQ(0, page.Led(i).level) << i;

    page.m_columnMarks[0] = 1;
    page.m_chaseCounter = 2; // this step lights the marked groups
    page.EffectGroupChase();
    // Group 0 (LEDs 1 and 14; 14 is beyond the headset) faded once from 255.
    EXPECT_EQ(215, page.m_keyLevels[0]);
    EXPECT_TRUE(SameLed(page.Led(1), 50, 60, 70, (255 * 215) >> 8));
    EXPECT_EQ(0, page.Led(0).level);
    // Direction 1 turns the first eight marks towards the start: mark 0 becomes mark 7.
    EXPECT_EQ(0, page.m_columnMarks[0]);
    EXPECT_EQ(1, page.m_columnMarks[7]);
}

TEST_F(HeadsetEffectTest, LedChaseLightsEachMarkedLedAndTurnsAllMarks) {
    page.SetLight(6, 4, 0, 1, 0, 50, 60, 70);
    page.m_columnMarks[3] = 1;
    page.m_chaseCounter = 2;
    page.EffectLedChase();
    EXPECT_TRUE(SameLed(page.Led(3), 50, 60, 70, (255 * 215) >> 8));
    EXPECT_EQ(0, page.Led(2).level);
    EXPECT_EQ(1, page.m_columnMarks[4]); // direction 1: all 23 marks one place up
}

TEST_F(HeadsetEffectTest, RotateMarkRangeTurnsOnlyTheFirstN) {
    for (int i = 0; i < COLUMN_MARK_COUNT; ++i) page.m_columnMarks[i] = (BYTE)i;
    page.RotateMarkRange(4, true);
    EXPECT_EQ(3, page.m_columnMarks[0]);
    EXPECT_EQ(0, page.m_columnMarks[1]);
    EXPECT_EQ(4, page.m_columnMarks[4]);
    page.RotateMarkRange(99, false); // at most 23
    EXPECT_EQ(0, page.m_columnMarks[0]);
    EXPECT_EQ(3, page.m_columnMarks[22]);
}

// The light thread's table: mode index and speed index come from the settings record.
class CountingHeadset : public TestHeadset {
public:
    int waves = 0, spectra = 0, ledChases = 0, groupChases = 0, offs = 0, plays = 0;
    void EffectWave() override { ++waves; }
    void EffectSpectrum() override { ++spectra; }
    void EffectLedChase() override { ++ledChases; }
    void EffectGroupChase() override { ++groupChases; }
    void EffectOff() override { ++offs; }
    void PlayRededOzuzav() override { ++plays; }
};

class HeadsetThreadTest : public SimPageTest {};

TEST_F(HeadsetThreadTest, TheSettingsRecordPicksTheStepAndItsInterval) {
    auto& headset = Sim(SimKind::Headset);
    headset.PlugCable();
    CountingHeadset page;
    ASSERT_TRUE(page.CommandChannel().OpenInterface(headset.VendorPath().c_str(), FALSE));
    struct Case { BYTE mode; int CountingHeadset::*counter; };
    const Case cases[] = {{0, &CountingHeadset::waves}, {1, &CountingHeadset::spectra},
                          {6, &CountingHeadset::ledChases}, {7, &CountingHeadset::groupChases},
                          {8, &CountingHeadset::offs}};
    for (const auto& c : cases) {
        page.MutableSettingsRecord().light.mode = c.mode;
        page.MutableSettingsRecord().light.speed = 4; // every 7th time round
        LightLoopState state;
        for (int i = 0; i < 21; ++i) page.LightThreadPass(state, MousePadLightThreadSpec);
        EXPECT_EQ(3, page.*c.counter) << int(c.mode);
    }
    for (BYTE mode : {5, 9}) {
        page.plays = 0;
        page.MutableSettingsRecord().light.mode = mode;
        LightLoopState state;
        for (int i = 0; i < 4; ++i) page.LightThreadPass(state, MousePadLightThreadSpec);
        EXPECT_EQ(4, page.plays) << int(mode);
    }
    // The working light settings' mode does not choose the step on this page.
    EXPECT_EQ(0, page.GetLightSettings().mode);
}

TEST_F(HeadsetThreadTest, TheSameModeFlagHoldsTheThreadStill) {
    auto& headset = Sim(SimKind::Headset);
    headset.PlugCable();
    CountingHeadset page;
    ASSERT_TRUE(page.CommandChannel().OpenInterface(headset.VendorPath().c_str(), FALSE));
    page.CommandChannel().m_sameMode = TRUE;
    page.MutableSettingsRecord().light.speed = 4;
    LightLoopState state;
    for (int i = 0; i < 30; ++i) page.LightThreadPass(state, MousePadLightThreadSpec);
    EXPECT_EQ(0, page.waves);
}
