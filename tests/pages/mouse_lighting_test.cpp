// The mouse's own lighting effects and its pulse report.
#include "mouse_test_support.h"

using namespace mousetest;
using pagetest::SameLed;

namespace {
int FixedRandom() { return 200; } // wheel index 200 % 192 = 8

// Drives the effects one step at a time without a device or the light thread. The clock is reset
// and the random source fixed, so the colours and levels after each step can be predicted.
class MouseLightingTest : public testing::Test {
protected:
    void SetUp() override {
        pagetest::FakeClock::Reset();
        page.SetLedCount(15);
        page.SetRandomSource(FixedRandom);
    }
    // Sets the page's light settings alone, with the speed left at 0. Tests that need the levels
    // cleared or the first mark set must call ApplyProfile afterwards.
    void Light(BYTE mode, BYTE brightness, BYTE direction, BYTE multi, BYTE r = 0, BYTE g = 0, BYTE b = 0) {
        LightInfo info{};
        info.mode = mode;
        info.brightness = brightness;
        info.direction = direction;
        info.multiColor = multi;
        info.red = r, info.green = g, info.blue = b;
        page.SetLightSettings(info);
    }
    TestMouse page;
};
} // namespace

TEST_F(MouseLightingTest, ColourfulWaveGivesEachGroupTheNextWheelColour) {
    Light(0, 2, 1, 1);
    // Forward, the phase goes from 190 to 191, the last of the wheel's 192 steps, and group 0 then
    // takes wheel index 0. Each further group is seven entries on, so group 6 takes 42. Negative
    // entries in the group table stand for no LED.
    page.m_effectPhase = 190;
    page.EffectWave();
    EXPECT_EQ(191, page.m_effectPhase);
    for (int g = 0; g < 7; ++g) {
        const RgbTriple& w = ColourWheelTable[7 * g];
        for (int led : MouseLedGroupTable[g]) {
            if (led < 0) continue;
            EXPECT_TRUE(SameLed(page.Led(led), w[0], w[1], w[2], 135)) << "group " << g << " led " << led;
        }
    }
}

TEST_F(MouseLightingTest, FixedWaveBackwardTakesTheCurveFromItsStart) {
    Light(0, 4, 0, 0, 10, 20, 30);
    // Going backward from 0 the phase wraps to 95. The colour stays fixed and the curve alone sets
    // the level: group g takes entry 7 * g, scaled by 255 and divided by 256.
    page.m_effectPhase = 0;
    page.EffectWave();
    EXPECT_EQ(95, page.m_effectPhase);
    for (int g = 0; g < 7; ++g)
        for (int led : MouseLedGroupTable[g])
            if (led >= 0)
                EXPECT_TRUE(SameLed(page.Led(led), 10, 20, 30, (255 * WaveCurveTable[7 * g]) >> 8)) << led;
}

TEST_F(MouseLightingTest, GroupChaseRunsFromTheFirstMark) {
    Light(5, 4, 1, 0, 1, 2, 3);
    page.ApplyProfile(); // the profile's mode 5 differs from the page's: levels cleared, mark 0 set
    ASSERT_EQ(1, page.m_columnMarks[0]);
    page.EffectGroupChase();
    // Group 0 was lit at 255 and faded once; the mark moved on to group 1.
    EXPECT_EQ(215, page.m_keyLevels[0]);
    EXPECT_EQ(0, page.m_keyLevels[1]);
    EXPECT_EQ(1, page.m_columnMarks[1]);
    EXPECT_TRUE(SameLed(page.Led(0), 1, 2, 3, (255 * 215) >> 8));
    EXPECT_TRUE(SameLed(page.Led(13), 1, 2, 3, (255 * 215) >> 8));
    EXPECT_EQ(0, page.Led(1).level);
    // In the second step the mark lights group 1 at 255 and the fade of 40 follows at once, giving
    // 215. Group 0 fades on from 215 to 175, which forms the tail of the chase.
    page.EffectGroupChase();
    EXPECT_EQ(255 - 40, page.m_keyLevels[1]);
    EXPECT_EQ(215 - 40, page.m_keyLevels[0]);
}

TEST_F(MouseLightingTest, ColourfulGroupChaseKeepsColoursWhileItsLeadIsLit) {
    Light(5, 4, 1, 1);
    page.ApplyProfile();
    page.m_effectPhase = 0;
    // The word carries red in its lowest byte, so 0x00112233 is red 0x33, green 0x22 and blue
    // 0x11. LED 12 belongs to the group led by LED 1 and therefore takes over its blue 0x11.
    page.SetLedColour(1, 0x00112233);
    page.SetLedColour(2, 0x00445566);
    page.EffectGroupChase();
    // Group 0 (the lead going forward) is lit, so every group keeps its first LED's colour.
    EXPECT_EQ(0x33, page.Led(1).red);
    EXPECT_EQ(0x11, page.Led(12).blue);
    EXPECT_EQ(0x66, page.Led(2).red);
    EXPECT_EQ(85, page.m_effectPhase); // 1 + 7 x 12
}

TEST_F(MouseLightingTest, PulseReportLightsEveryLedOnlyInPulseMode) {
    Light(3, 4, 1, 1);
    page.OnPulseReport(0, 1);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(0, page.m_pulseState[i]) << i;

    Light(6, 4, 1, 1);
    page.OnPulseReport(0, 1);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(1, page.m_pulseState[i]);
        EXPECT_EQ(255, page.m_keyLevels[i]);
        EXPECT_EQ(8, page.m_keyColourIndexes[i]);
    }
    // A report sets state 1, level 255 and a wheel index for all fifteen LEDs. The first step
    // shows the peak, where (255 * 255) >> 8 gives 254, and moves to state 2, the fall. Seventeen
    // more steps are enough to reach 0.
    page.EffectPulse();
    const RgbTriple& w = ColourWheelTable[8];
    EXPECT_TRUE(SameLed(page.Led(4), w[0], w[1], w[2], 254));
    EXPECT_EQ(2, page.m_pulseState[4]);
    for (int step = 0; step < 17; ++step) page.EffectPulse();
    EXPECT_EQ(0, page.m_keyLevels[4]);
    EXPECT_EQ(0, page.Led(4).level);
}

TEST_F(MouseLightingTest, PulseRisesToTheTopInOneStep) {
    Light(6, 4, 1, 0, 9, 9, 9);
    page.m_pulseState[0] = 1;
    // 250 is just below the top, so the rise must stop at 255 and not run past what a byte holds.
    // LED 1 is in state 0 and is left alone by the step.
    page.m_keyLevels[0] = 250;
    page.m_pulseState[1] = 0;
    page.m_keyLevels[1] = 100;
    page.EffectPulse();
    EXPECT_EQ(255, page.m_keyLevels[0]);
    EXPECT_EQ(2, page.m_pulseState[0]);
    EXPECT_TRUE(SameLed(page.Led(0), 9, 9, 9, 254));
    EXPECT_EQ(100, page.m_keyLevels[1]); // never pulsed: its level stays
}

TEST_F(MouseLightingTest, LightThreadReadsTheMouseLightRecord) {
    Light(6, 4, 1, 0);
    // SetLightSettings alone does not move the record the thread reads; ApplyProfile does.
    EXPECT_EQ(0, page.GetThreadLightMode());
    page.ApplyProfile();
    EXPECT_EQ(6, page.GetThreadLightMode());
}
