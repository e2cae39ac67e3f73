// The keyboard's light modes over the LED colour vector, its tables and its light thread.
#include <set>
#include "keyboard_test_support.h"

using namespace kbtest;
using pagetest::FakeClock;

std::vector<int> kbtest::ScriptedRandom::values;
size_t kbtest::ScriptedRandom::next = 0;

TEST(KeyboardTables, HoldTheirKeysWhereTheEffectsLookForThem) {
    // Cells the ripples and bars start from.
    int c = -1, r = -1;
    ASSERT_TRUE(CellOf(51, c, r));
    EXPECT_EQ(10, c);
    EXPECT_EQ(2, r);
    EXPECT_EQ(129, KeyMatrixTable[9][5]);
    EXPECT_EQ(KB_NO_KEY, KeyMatrixTable[0][0]);
    EXPECT_EQ(131, KeyMatrixTable[22][5]);
    // The sweep order lists 107 distinct layout keys, then no key.
    std::set<int> layout(KeySweepOrderTable, KeySweepOrderTable + 107);
    EXPECT_EQ(107u, layout.size());
    EXPECT_EQ(0u, layout.count(KB_NO_KEY));
    for (int i = 107; i < KB_LAYOUT_KEYS; ++i) EXPECT_EQ(KB_NO_KEY, KeySweepOrderTable[i]);
    // The sparkle's order is a permutation, and its first 104 entries stay inside the sweep.
    std::set<int> order(RandomKeyOrderTable, RandomKeyOrderTable + 111);
    EXPECT_EQ(111u, order.size());
    EXPECT_EQ(110, *order.rbegin());
    EXPECT_EQ(255, TwinkleCurveTable[24]);
    EXPECT_EQ(1, TwinkleCurveTable[87]);
    EXPECT_EQ(0, TwinkleCurveTable[88]);
    EXPECT_EQ(118, ScriptedRippleFrameTable[3][3]);
    EXPECT_EQ(255, ScriptedRippleFrameTable[3][4]);
    EXPECT_EQ(120, ScanTrailFrameTable[51][8]);
    EXPECT_EQ(KB_NO_KEY, ScanTrailFrameTable[51][9]);
    // Default functions of a few positions (code, parameter 1, parameter 2).
    EXPECT_EQ(0x29, KeyPositionFunctionTable[0][2]);
    EXPECT_EQ(0xA0, KeyPositionFunctionTable[110][0]);
    EXPECT_EQ(0xD0, KeyPositionFunctionTable[122][0]);
    EXPECT_EQ(3, KeyPositionFunctionTable[122][2]);
    EXPECT_EQ(128, KeyPositionFunctionTable[125][1]);
    EXPECT_EQ(0, KeyPositionFunctionTable[126][2]);
}

class KeyboardEffectTest : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::Reset();
        ScriptedRandom::Set({});
    }
    TestKeyboard kb;
};

TEST_F(KeyboardEffectTest, ColourCycleSetUpSpreadsTheWheelOverTheKeys) {
    kb.InitColourCycle();
    EXPECT_EQ(33, kb.m_keyColourIndexes[0]);
    EXPECT_EQ(165, kb.m_keyColourIndexes[4]);
    EXPECT_EQ(6, kb.m_keyColourIndexes[5]);
    kb.SetLight(11, 4, 1, 1);
    kb.m_keyColourIndexes[7] = 191;
    kb.EffectColourCycle();
    EXPECT_EQ(0, kb.m_keyColourIndexes[7]);
    EXPECT_TRUE(SameLed(kb.Led(0), ColourWheelTable[34], 255));
}

TEST_F(KeyboardEffectTest, ColourfulStaticPaintsTheRingsAndLeavesOtherKeys) {
    kb.SetLight(6, 4, 1, 1);
    kb.Mark(1, 2, 3, 4);
    kb.EffectStatic();
    EXPECT_TRUE(SameLed(kb.Led(51), ColourWheelTable[138], 255));
    for (int k : {118, 119, 41}) EXPECT_TRUE(SameLed(kb.Led(k), ColourWheelTable[6], 255)) << k;
    for (int k : {16, 17, 120}) EXPECT_TRUE(SameLed(kb.Led(k), {1, 2, 3}, 4)) << k;
    // With a fixed colour every entry of the vector takes it.
    kb.SetLight(6, 0, 1, 0, 9, 8, 7);
    kb.EffectStatic();
    for (int k : {0, 16, 120, 169}) EXPECT_TRUE(SameLed(kb.Led(k), {9, 8, 7}, 30)) << k;
}

TEST_F(KeyboardEffectTest, PresetColourPicksItsWheelEntryByCustomMode) {
    struct Case { BYTE custom; int entry; };
    for (const Case c : {Case{0, 174}, Case{1, 25}, Case{2, 70}, Case{3, 95}, Case{9, 174}}) {
        kb.SetLight(17, 4, 1, 0);
        kb.m_lightInfo.customMode = c.custom;
        kb.EffectPresetColour();
        EXPECT_EQ(c.entry, kb.m_effectPhase);
        EXPECT_TRUE(SameLed(kb.Led(100), ColourWheelTable[c.entry], 255)) << int(c.custom);
    }
    EXPECT_EQ((RgbTriple{255, 0, 85}), ColourWheelTable[174]);
}

TEST_F(KeyboardEffectTest, ScanTrailKeysFadeByFivePerStep) {
    kb.SetLight(24, 4, 1, 0, 200, 100, 50);
    kb.m_effectPhase = 51; // the next step shows frame 0
    kb.EffectScanTrail();
    EXPECT_EQ(0, kb.m_effectPhase);
    EXPECT_EQ(250, kb.m_keyLevels[25]); // lit to 255, then the first fade of the same step
    EXPECT_EQ(3, kb.m_keyColourIndexes[25]);
    // Frame 1 relights key 26 (also in frame 0); key 25 goes on fading.
    kb.EffectScanTrail();
    EXPECT_EQ(245, kb.m_keyLevels[25]);
    for (int n = 2; n < 51; ++n) kb.EffectScanTrail();
    EXPECT_EQ(0, kb.m_keyLevels[25]);
    EXPECT_TRUE(SameLed(kb.Led(25), {200, 100, 50}, 0));
}

TEST_F(KeyboardEffectTest, BackwardWavesContinueAtTheTopOfTheirRange) {
    kb.SetLight(1, 4, 0, 1);
    kb.m_effectPhase = 0;
    kb.EffectColumnWave();
    EXPECT_EQ(191, kb.m_effectPhase);
    // The first column shows the entry after the position, the next column 7 further on.
    EXPECT_TRUE(SameLed(kb.Led(120), ColourWheelTable[0], 255));
    EXPECT_TRUE(SameLed(kb.Led(21), ColourWheelTable[7], 255));
    kb.SetLight(1, 4, 0, 0, 255, 255, 255);
    kb.m_effectPhase = 0;
    kb.EffectColumnWave();
    EXPECT_EQ(95, kb.m_effectPhase);
    EXPECT_EQ((255 * WaveCurveTable[0]) >> 8, kb.Led(120).level);
    kb.SetLight(12, 4, 0, 1);
    kb.m_effectPhase = 0;
    kb.EffectRowWave();
    EXPECT_EQ(191, kb.m_effectPhase);
    EXPECT_TRUE(SameLed(kb.Led(21), ColourWheelTable[24], 255)); // row 1
}

TEST_F(KeyboardEffectTest, TwinkleMovesEachLayoutKeyOnePhaseAndRecoloursAtTheEnd) {
    kb.SetLight(22, 4, 1, 1);
    memset(kb.m_twinklePhases, 10, sizeof(kb.m_twinklePhases));
    BYTE before[KB_KEYS];
    memcpy(before, kb.m_twinklePhases, sizeof(before));
    kb.m_twinklePhases[51] = 191;
    ScriptedRandom::Set({500});
    kb.EffectTwinkle();
    for (int i = 0; i < 107; ++i) {
        const int k = KeySweepOrderTable[i];
        if (k == 51) continue;
        EXPECT_EQ(BYTE(before[k] + 1), kb.m_twinklePhases[k]) << k;
    }
    EXPECT_EQ(0, kb.m_twinklePhases[51]);
    EXPECT_EQ(500 % 192, kb.m_keyColourIndexes[51]);
    EXPECT_EQ(kb.m_twinklePhases[16], before[16]); // not a layout key
}

TEST_F(KeyboardEffectTest, SparkleLightsDrawnKeysAndFadesTheRest) {
    kb.SetLight(10, 4, 1, 1);
    // Draws: key order index, then colour, six times.
    std::vector<int> draws;
    for (int n = 0; n < 6; ++n) {
        draws.push_back(n);   // RandomKeyOrderTable[n]
        draws.push_back(40);  // colour index
    }
    ScriptedRandom::Set(draws);
    std::set<int> drawn;
    for (int n = 0; n < 6; ++n) drawn.insert(KeySweepOrderTable[RandomKeyOrderTable[n]]);
    int quiet = 0;
    while (drawn.count(quiet)) ++quiet;
    kb.m_keyLevels[quiet] = 100;
    kb.EffectRandomSparkle();
    for (int k : drawn) {
        if (k == KB_NO_KEY) continue;
        EXPECT_EQ(215, kb.m_keyLevels[k]) << k; // 255, then one fade of 40
        EXPECT_EQ(40, kb.m_keyColourIndexes[k]) << k;
    }
    EXPECT_EQ(70, kb.m_keyLevels[quiet]);
}

TEST_F(KeyboardEffectTest, KeyRunnerWalksItsOrderBothWays) {
    kb.SetLight(21, 4, 1, 0, 255, 255, 255);
    kb.m_effectPhase = 0;
    kb.EffectKeyRunner();
    EXPECT_EQ(1, kb.m_effectPhase);
    EXPECT_GT(kb.m_keyLevels[0], 200);
    kb.m_effectPhase = 170;
    kb.EffectKeyRunner();
    EXPECT_EQ(0, kb.m_effectPhase);
    kb.SetLight(21, 4, 0, 0, 255, 255, 255);
    kb.EffectKeyRunner();
    EXPECT_EQ(170, kb.m_effectPhase);
    kb.EffectKeyRunner(); // position 170 lights nothing and goes back
    EXPECT_EQ(169, kb.m_effectPhase);
    kb.m_effectPhase = 250; // left by another mode: no key, no read beyond the order
    kb.EffectKeyRunner();
    EXPECT_EQ(249, kb.m_effectPhase);
}

TEST_F(KeyboardEffectTest, TwinkleSetUpsReadTheDiagonalColumns) {
    kb.InitTwinkleLevels();
    // Column 2, entry 1 is key 0: start byte 13; entry 6 of column 1 (106) reads column 2's first.
    EXPECT_EQ(TwinkleStartTable[13], kb.m_keyLevels[0]);
    EXPECT_EQ(TwinkleStartTable[12], kb.m_keyLevels[106]);
    EXPECT_EQ(14, kb.m_keyColourIndexes[0]);
    kb.InitTwinklePhases();
    // Column 0: a = 192; entry 6 (key 105) after seven subtractions of 35 with the wrap rule.
    BYTE a = 192;
    for (int j = 0; j < 7; ++j) {
        a = BYTE(a - 35);
        if (a >= 192) a = BYTE(192 - (255 - a));
    }
    EXPECT_EQ(a, kb.m_twinklePhases[105]);
    EXPECT_EQ(0, kb.m_keyColourIndexes[105]);
}

TEST_F(KeyboardEffectTest, CustomStaticAndSyncColourUseTheBrightness) {
    kb.SetLight(20, 1, 1, 0);
    kb.Mark(10, 20, 30, 0);
    kb.EffectCustomStatic();
    EXPECT_TRUE(SameLed(kb.Led(125), {10, 20, 30}, 80));
    EXPECT_TRUE(SameLed(kb.Led(126), {10, 20, 30}, 0));
    const int colour[6] = {0x1FF, 2, 3, 4, 5, 6};
    kb.SetSyncColour(colour, 9);
    kb.SetLight(30, 2, 1, 0);
    kb.EffectSyncColour();
    EXPECT_TRUE(SameLed(kb.Led(169), {255, 2, 3}, 135));
}

TEST_F(KeyboardEffectTest, ModeChangeResetsTheEffectStateAndRunsTheModesSetUp) {
    kb.m_keyLevels[3] = 9;
    kb.m_effectPhase = 7;
    kb.m_ripplePlanes[2][4] = 1;
    kb.SetUpLightMode(13);
    EXPECT_EQ(0, kb.m_keyLevels[3]);
    EXPECT_EQ(0, kb.m_effectPhase);
    EXPECT_EQ(0, kb.m_ripplePlanes[2][4]);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(0x40, kb.m_ripplePlanes[p][9]);
    kb.SetUpLightMode(16);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(0x01, kb.m_ripplePlanes[p][1]);
    kb.SetUpLightMode(7);
    EXPECT_EQ(33, kb.m_keyColourIndexes[0]);
}

// ---- the light thread's mode table ----------------------------------------------------------

class KeyboardThreadTest : public KeyboardEffectTest {
protected:
    void SetUp() override {
        KeyboardEffectTest::SetUp();
        kb.CommandChannel().m_isOpen = TRUE;
    }
    void TearDown() override { kb.CommandChannel().m_isOpen = FALSE; }
    // Passes with the clock moved 2 ms each; the LED 0 level after each.
    int Passes(int n) {
        int steps = 0;
        for (int i = 0; i < n; ++i) {
            FakeClock::now += 2;
            const BYTE before = kb.m_effectPhase;
            kb.LightThreadPass(state, KeyboardLightThreadSpec);
            if (kb.m_effectPhase != before) ++steps;
        }
        return steps;
    }
    LightLoopState state;
};

TEST_F(KeyboardThreadTest, ModesStepAtTheirSpeedRows) {
    struct Case { BYTE mode, speed; int passes, steps; };
    const Case cases[] = {
        {1, 0, 30, 2},  // 15 ticks a step
        {3, 4, 10, 10}, // 1 tick a step
        {29, 0, 10, 5}, // every second tick whatever the speed
        {29, 4, 10, 5},
        {12, 0, 32, 2}, // 16 ticks
    };
    for (const Case& c : cases) {
        kb.SetLight(c.mode, 4, 1, 1);
        kb.m_mirror.speed = c.speed;
        state = LightLoopState{};
        state.lastTick = FakeClock::now;
        EXPECT_EQ(c.steps, Passes(c.passes)) << int(c.mode) << "/" << int(c.speed);
    }
}

TEST_F(KeyboardThreadTest, CompanionColourModeStepsEveryPassAboveSlowest) {
    const int colour[3] = {1, 2, 3};
    kb.SetSyncColour(colour, 3);
    kb.SetLight(30, 4, 1, 0);
    kb.m_mirror.speed = 1;
    state.lastTick = FakeClock::now;
    kb.Mark(0, 0, 0, 0);
    kb.LightThreadPass(state, KeyboardLightThreadSpec); // no tick counted yet: entry 0 still steps
    EXPECT_TRUE(SameLed(kb.Led(0), {1, 2, 3}, 255));
}

TEST_F(KeyboardThreadTest, SameModeFlagStopsTheSteps) {
    kb.SetLight(3, 4, 1, 1);
    kb.m_mirror.speed = 4;
    kb.CommandChannel().m_sameMode = TRUE;
    EXPECT_EQ(0, Passes(5));
    kb.CommandChannel().m_sameMode = FALSE;
    EXPECT_EQ(5, Passes(5));
}

TEST_F(KeyboardThreadTest, EveryModeStaysInsideASmallerLedVector) {
    // A skin table may give the page fewer LEDs than key positions: no step writes past them.
    kb.SetLedCount(12);
    for (int mode = 0; mode <= 31; ++mode)
        for (BYTE multi : {0, 1}) {
            kb.SetLight((BYTE)mode, 4, mode & 1, multi, 50, 60, 70);
            kb.m_mirror.speed = 4;
            kb.SetUpLightMode(mode);
            for (int n = 0; n < 40; ++n) {
                FakeClock::now += 2;
                kb.LightThreadPass(state, KeyboardLightThreadSpec);
            }
        }
    EXPECT_EQ(12u, kb.LedColours().size());
}

TEST_F(KeyboardThreadTest, LightThreadStepsOnItsOwnAndEndsByItsStopEvent) {
    const int colour[3] = {7, 8, 9};
    kb.SetSyncColour(colour, 3);
    kb.SetLight(30, 4, 1, 0);
    kb.m_mirror.speed = 2; // every pass
    kb.StartLightThread();
    ASSERT_TRUE(kb.IsLightThreadRunning());
    bool stepped = false;
    for (int n = 0; n < 200 && !stepped; ++n) {
        Sleep(5);
        CSingleLock lock(&kb.EffectLock(), TRUE);
        stepped = SameLed(kb.Led(100), {7, 8, 9}, 255);
    }
    EXPECT_TRUE(stepped);
    kb.StopLightThread();
    EXPECT_FALSE(kb.IsLightThreadRunning());
}
