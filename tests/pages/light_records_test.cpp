// The light-record player and the per-key effect layer.
#include "PagesTestSupport.h"

using namespace pagetest;

namespace {

LEDEffect Step(BYTE type, BYTE brightness, BYTE speed, BYTE direction, BYTE multi, BYTE r, BYTE g, BYTE b, int time) {
    LEDEffect e{};
    e.light = Record(type, brightness, speed, multi, r, g, b, 0);
    e.light.direction = direction;
    e.time = time;
    return e;
}

class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::Reset();
        page.SetLedCount(4);
    }
    TestPage page;
};

TEST_F(PlayerTest, RecordsChangeWhenTheirTimeHasPassed) {
    page.ReplaceLightRecords({Step(1, 4, 4, 0, 0, 10, 0, 0, 1000), Step(1, 4, 4, 0, 0, 0, 20, 0, 500)});
    std::vector<int> shown; // the record index at each 100 ms
    for (int t = 0; t <= 3000; t += 100) {
        FakeClock::now = 1000000 + t;
        for (int pass = 0; pass < 7; ++pass) page.PlayRededOzuzav(); // speed 4: a step every 7 passes
        shown.push_back(page.Led(0).red == 10 ? 0 : 1);
    }
    // Record 0 is left once more than 1000 ms have passed, record 1 after more than 500 ms.
    std::vector<int> expected;
    for (int t = 0; t <= 3000; t += 100) expected.push_back(t <= 1000 ? 0 : t <= 1600 ? 1 : t <= 2700 ? 0 : 1);
    EXPECT_EQ(expected, shown);
}

TEST_F(PlayerTest, OneRecordOfNoTimeStaysAndAnEmptyListSwitchesOff) {
    page.ReplaceLightRecords({Step(1, 4, 0, 0, 0, 1, 2, 3, 0)});
    for (int i = 0; i < 60; ++i) {
        FakeClock::now += 10;
        page.PlayRededOzuzav();
    }
    EXPECT_EQ(0, page.m_recordIndex);
    EXPECT_TRUE(SameLed(page.Led(3), 1, 2, 3, 255));
    page.ReplaceLightRecords({});
    page.PlayRededOzuzav();
    EXPECT_TRUE(SameLed(page.Led(3), 0, 0, 0, 0));
}

TEST_F(PlayerTest, AnIndexPastTheEndRestartsAtTheFirstRecord) {
    page.ReplaceLightRecords({Step(1, 4, 4, 0, 0, 1, 0, 0, 100000), Step(1, 4, 4, 0, 0, 2, 0, 0, 100000),
                              Step(1, 4, 4, 0, 0, 3, 0, 0, 100000)});
    page.m_recordIndex = 2;
    page.m_recordCount = 1; // records removed under the index
    page.m_lightRecords.resize(1);
    for (int i = 0; i < 7; ++i) page.PlayRededOzuzav();
    EXPECT_EQ(0, page.m_recordIndex);
    EXPECT_EQ(1, page.Led(0).red);
    // A count above the list's size never reads past the list.
    page.m_recordCount = 5;
    page.m_recordIndex = 4;
    for (int i = 0; i < 7; ++i) page.PlayRededOzuzav();
    EXPECT_EQ(1, page.Led(0).red);
}

TEST_F(PlayerTest, BreathingStepsByItsSpeedAndShowsWheelEntryZeroWhenColourful) {
    page.ReplaceLightRecords({Step(0, 4, 4, 0, 1, 9, 9, 9, 100000)});
    for (int i = 0; i < 6; ++i) page.PlayRededOzuzav();
    EXPECT_EQ(0, page.m_playerPhase);
    page.PlayRededOzuzav();
    EXPECT_EQ(1, page.m_playerPhase);
    for (int i = 0; i < 7 * 40; ++i) page.PlayRededOzuzav();
    EXPECT_EQ(41, page.m_playerPhase);
    EXPECT_TRUE(SameLed(page.Led(0), 255, 1, 0, BreathingCurveTable[41] * 255 / 256));

    page.ReplaceLightRecords({Step(0, 4, 0, 0, 0, 9, 9, 9, 100000)});
    for (int i = 0; i < 27; ++i) page.PlayRededOzuzav();
    EXPECT_EQ(41, page.m_playerPhase);
    page.PlayRededOzuzav();
    EXPECT_EQ(42, page.m_playerPhase);
}

TEST_F(PlayerTest, WaveRunsAlongTheLedsInEitherDirection) {
    // Backward, phase 0 → the step sees phase 1 after its first count; start 192 - 1 = 191.
    page.ReplaceLightRecords({Step(4, 4, 4, 1, 1, 0, 0, 0, 100000)});
    page.RecordWaveStep(page.m_lightRecords[0].light, 0);
    EXPECT_TRUE(SameLed(page.Led(0), 255, 0, 0, 255)); // wheel 191
    auto w = ColourWheelTable[(191 + 12) % 192];
    EXPECT_TRUE(SameLed(page.Led(1), w[0], w[1], w[2], 255));
    // Forward, not colourful: the record's colour along the wave curve.
    LightInfo plain = Record(4, 4, 4, 0, 50, 60, 70);
    page.RecordWaveStep(plain, 10);
    EXPECT_TRUE(SameLed(page.Led(0), 50, 60, 70, 255 * WaveCurveTable[23] / 256));
    EXPECT_TRUE(SameLed(page.Led(1), 50, 60, 70, 255 * WaveCurveTable[35] / 256));
    // A start far up the wheel wraps round the curve instead of reading past it.
    page.RecordWaveStep(plain, 185);
    EXPECT_TRUE(SameLed(page.Led(0), 50, 60, 70, 255 * WaveCurveTable[186 + 12 - 192] / 256));
}

TEST_F(PlayerTest, IndexesFromALightFileOutsideTheTablesAreBounded) {
    page.ReplaceLightRecords({Step(1, 200, 77, 0, 0, 5, 6, 7, 100000)});
    for (int i = 0; i < 7; ++i) page.PlayRededOzuzav(); // speed 77 is taken as the fastest
    EXPECT_TRUE(SameLed(page.Led(0), 5, 6, 7, 255));
}

TEST_F(PlayerTest, FlashTogglesByThePagesOwnSpeed) {
    page.SetLight(19, 4, 4, 0, 0, 0, 0, 0); // working speed 4: 1400 ms
    page.ReplaceLightRecords({Step(2, 4, 0, 0, 0, 8, 8, 8, 100000)});
    FakeClock::now = 2000;
    page.PlayRededOzuzav();
    EXPECT_TRUE(SameLed(page.Led(0), 8, 8, 8, 255));
    FakeClock::now += 1399;
    page.PlayRededOzuzav();
    EXPECT_TRUE(SameLed(page.Led(0), 8, 8, 8, 255));
    FakeClock::now += 1;
    page.PlayRededOzuzav();
    EXPECT_TRUE(SameLed(page.Led(0), 0, 0, 0, 0));
}

// ---- per-key layer --------------------------------------------------------------------------------

TEST_F(PlayerTest, KeyLayersPaintTheirOwnLedsOverTheModeEffect) {
    page.SetLight(3, 4, 0, 0, 0, 1, 1, 1);
    page.ReplaceKeyEffects({Record(2, 4, 4, 0, 200, 0, 0), Record(0, 4, 0, 0, 0, 200, 0)});
    std::vector<int> flash, breath;
    for (int i = 0; i < 10; ++i) {
        page.EffectStatic();
        FakeClock::now += 700;
        page.RenderKeyEffects();
        flash.push_back(page.Led(0).level);
        breath.push_back(page.Led(1).level);
        EXPECT_TRUE(SameLed(page.Led(2), 1, 1, 1, 255));
        EXPECT_TRUE(SameLed(page.Led(3), 1, 1, 1, 255));
    }
    // The restart in ReplaceKeyEffects already paints once: the flash is lit from then on, and
    // toggles every 1400 ms; the breathing phase moves by speed + 4 per pass.
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0}), flash);
    std::vector<int> expected;
    for (int i = 2; i <= 11; ++i) expected.push_back(BreathingCurveTable[4 * i] * 255 / 256);
    EXPECT_EQ(expected, breath);
}

TEST_F(PlayerTest, PresentFlagMattersForBreathingAndCyclesOnly) {
    page.SetLight(3, 4, 0, 0, 0, 1, 1, 1);
    page.ReplaceKeyEffects({Record(1, 4, 0, 0, 9, 9, 9, 0), Record(0, 4, 0, 0, 9, 9, 9, 0), Record(3, 4, 0, 0, 9, 9, 9, 0),
                            Record(4, 4, 0, 0, 9, 9, 9, 0)});
    page.EffectStatic();
    page.RenderKeyEffects();
    EXPECT_TRUE(SameLed(page.Led(0), 9, 9, 9, 255));
    EXPECT_TRUE(SameLed(page.Led(1), 1, 1, 1, 255));
    EXPECT_TRUE(SameLed(page.Led(2), 1, 1, 1, 255));
    EXPECT_TRUE(SameLed(page.Led(3), 0, 0, 0, 0));
}

TEST_F(PlayerTest, ColourCycleKeysStepByTheirSpeedAndRecordsBeyondTheLedsAreIgnored) {
    std::vector<KeyLightEffect> records(6, Record(3, 2, 4, 0, 0, 0, 0)); // 6 records, 4 LEDs
    records[0].brightness = 9;                                          // bounded to 4
    page.ReplaceKeyEffects(records);
    for (int i = 0; i < 6; ++i) page.RenderKeyEffects(); // 1 (reset) + 6 passes: 7 = one step
    auto c = ColourWheelTable[1];
    EXPECT_TRUE(SameLed(page.Led(0), c[0], c[1], c[2], 255));
    EXPECT_TRUE(SameLed(page.Led(1), c[0], c[1], c[2], 135));
    EXPECT_EQ(4u, page.m_keyEffects.size());
}

} // namespace
