// Ripples over the key matrix and the audio-reactive styles of mode 29.
#include <algorithm>
#include <climits>
#include <set>
#include "keyboard_test_support.h"

using namespace kbtest;

namespace {
std::set<int> LitKeys(TestKeyboard& kb) {
    std::set<int> lit;
    for (int k = 0; k < KB_KEYS; ++k)
        if (kb.m_keyLevels[k] == 255) lit.insert(k);
    return lit;
}
// Key positions at matrix distance d (columns plus rows) from a cell.
std::set<int> Diamond(int column, int row, int d) {
    std::set<int> keys;
    for (int c = 0; c < KB_COLUMNS; ++c)
        for (int r = 0; r < KB_ROWS; ++r)
            if (abs(c - column) + abs(r - row) == d && KeyMatrixTable[c][r] != KB_NO_KEY) keys.insert(KeyMatrixTable[c][r]);
    return keys;
}
} // namespace

class KeyboardRippleTest : public testing::Test {
protected:
    void SetUp() override {
        pagetest::FakeClock::Reset();
        ScriptedRandom::Set({});
        kb.SetLight(8, 4, 1, 0, 255, 255, 255);
    }
    TestKeyboard kb;
};

TEST_F(KeyboardRippleTest, SeedSpreadsAsADiamondOneDistanceACall) {
    kb.TriggerRipple(51, 1);
    for (int d = 0; d <= 3; ++d) {
        memset(kb.m_keyLevels, 0, sizeof(kb.m_keyLevels));
        kb.LightRippleKeys();
        kb.SpreadRipple();
        EXPECT_EQ(Diamond(10, 2, d), LitKeys(kb)) << "distance " << d;
    }
    EXPECT_EQ((std::set<int>{30, 50, 52, 72}), Diamond(10, 2, 1));
}

TEST_F(KeyboardRippleTest, SidewaysRippleRunsAlongTheRow) {
    kb.SetLight(9, 4, 1, 0, 255, 255, 255);
    kb.TriggerRipple(51, 1);
    const std::set<int> expected[] = {{51}, {50, 52}, {49, 53}};
    for (const auto& keys : expected) {
        memset(kb.m_keyLevels, 0, sizeof(kb.m_keyLevels));
        kb.EffectReactive();
        // Fading has run once over the freshly lit keys: 255 - 40.
        std::set<int> lit;
        for (int k = 0; k < KB_KEYS; ++k)
            if (kb.m_keyLevels[k] == 215) lit.insert(k);
        EXPECT_EQ(keys, lit);
    }
}

TEST_F(KeyboardRippleTest, ColourfulRippleGivesEachLitKeyTheNextWheelColour) {
    kb.SetLight(8, 4, 1, 1);
    kb.m_effectPhase = 10;
    kb.TriggerRipple(51, 1);
    kb.LightRippleKeys();
    EXPECT_EQ(11, kb.m_keyColourIndexes[51]);
    EXPECT_EQ(11, kb.m_effectPhase);
}

TEST_F(KeyboardRippleTest, CentreRippleLightsTheBottomOfColumnNineOnTheFifthStep) {
    kb.SetLight(13, 4, 1, 0, 255, 255, 255);
    kb.SetUpLightMode(13);
    for (int step = 1; step <= 5; ++step) {
        kb.EffectCentreRipple();
        const bool lit = kb.m_keyLevels[129] > 0;
        EXPECT_EQ(step == 5, lit) << "step " << step;
        if (step < 5) {
            for (int k = 0; k < KB_KEYS; ++k) ASSERT_EQ(0, kb.m_keyLevels[k]) << "step " << step << " key " << k;
        }
    }
}

TEST_F(KeyboardRippleTest, TriggerOnlyForAPressOfAMatrixKey) {
    BYTE before[4][KB_COLUMNS];
    memcpy(before, kb.m_ripplePlanes, sizeof(before));
    kb.TriggerRipple(170, 1);
    kb.TriggerRipple(51, 2);
    kb.TriggerRipple(-1, 1);
    kb.TriggerRipple(4000, 1);
    EXPECT_EQ(0, memcmp(before, kb.m_ripplePlanes, sizeof(before)));
    kb.TriggerRipple(129, 1);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(0x20, kb.m_ripplePlanes[p][9]);
}

TEST_F(KeyboardRippleTest, ScriptedRippleWaitsForKey72BeforeTheBigRipple) {
    kb.SetLight(14, 4, 1, 0, 255, 255, 255);
    kb.m_stepCounter = 1;
    kb.m_effectPhase = 31;
    kb.m_keyLevels[72] = 255;
    for (int n = 0; n < 3; ++n) {
        kb.EffectScriptedRipple();
        EXPECT_EQ(1, kb.m_stepCounter);
    }
    memset(kb.m_keyLevels, 0, sizeof(kb.m_keyLevels));
    kb.EffectScriptedRipple();
    EXPECT_EQ(2, kb.m_stepCounter);
    kb.EffectScriptedRipple();
    EXPECT_EQ(3, kb.m_stepCounter);
    int c, r;
    ASSERT_TRUE(CellOf(52, c, r));
    EXPECT_EQ(1 << r, kb.m_ripplePlanes[0][c]);
}

TEST_F(KeyboardRippleTest, ScriptedRippleFramesLightTheirKeys) {
    kb.SetLight(14, 4, 1, 1);
    ScriptedRandom::Set({100, 101});
    kb.EffectScriptedRipple(); // frame 0: keys 0 and 118
    EXPECT_EQ(1, kb.m_effectPhase);
    EXPECT_EQ(100, kb.m_keyColourIndexes[0]);
    EXPECT_EQ(101, kb.m_keyColourIndexes[118]);
    EXPECT_EQ(215, kb.m_keyLevels[0]);
    kb.m_effectPhase = 19;
    kb.EffectScriptedRipple();
    EXPECT_EQ(0, kb.m_effectPhase);
    EXPECT_EQ(1, kb.m_stepCounter);
}

// ---- audio -------------------------------------------------------------------------------------

class KeyboardAudioTest : public KeyboardRippleTest {
protected:
    void SetUp() override {
        KeyboardRippleTest::SetUp();
        kb.SetLight(29, 4, 1, 0);
        kb.m_audioLightInfo = AudioLightInfo{};
        kb.m_audioLightInfo.fgRed = 200;
        kb.m_audioLightInfo.bkBlue = 50;
        CTarnockKeyboardDevice::AudioRippleAccumulator() = 0;
    }
    void Deliver(int value) {
        int bands[500];
        std::fill(bands, bands + 500, value);
        kb.OnAudioSpectrum(bands, 500);
    }
    bool IsLit(int key) { return kb.m_keyLevels[key] == 255 && kb.Led(key).red == 200; }
};

TEST_F(KeyboardAudioTest, BarsGrowFromTheBottomByBandValue) {
    kb.m_audioLightInfo.audioMode = 0;
    int bands[25] = {};
    bands[10] = 2000; // column 10: rows 1-5 lit
    kb.OnAudioSpectrum(bands, 25);
    kb.EffectAudio();
    EXPECT_FALSE(IsLit(KeyMatrixTable[10][0]));
    for (int y = 1; y < KB_ROWS; ++y) EXPECT_TRUE(IsLit(KeyMatrixTable[10][y])) << y;
    // A band of 0 lights nothing: the column's keys are dark (background at level B).
    const int dark = KeyMatrixTable[11][3];
    EXPECT_TRUE(SameLed(kb.Led(dark), {0, 0, 50}, 255));
    // The bands were taken: the next step without a delivery lights no new key.
    memset(kb.m_keyLevels, 0, sizeof(kb.m_keyLevels));
    kb.EffectAudio();
    for (int y = 0; y < KB_ROWS; ++y) EXPECT_FALSE(IsLit(KeyMatrixTable[10][y]));
}

TEST_F(KeyboardAudioTest, RowsGrowFromTheLeftByGroupValue) {
    kb.m_audioLightInfo.audioMode = 5;
    int bands[25] = {};
    // Row 0 shows group 5 (bands 17-23): a sum of 6000 gives 2000.
    for (int i = 17; i < 24; ++i) bands[i] = i < 20 ? 2000 : 0;
    kb.OnAudioSpectrum(bands, 25);
    kb.EffectAudio();
    for (int x = 0; x < KB_COLUMNS; ++x) {
        const int k = KeyMatrixTable[x][0];
        if (k == KB_NO_KEY) continue;
        EXPECT_EQ(x <= 20, IsLit(k)) << x;
    }
}

TEST_F(KeyboardAudioTest, PulseStepsByLoudnessAndLightsRingsBelowIt) {
    kb.m_audioLightInfo.audioMode = 3;
    kb.m_effectPhase = 0;
    Deliver(0);
    kb.EffectAudio();
    EXPECT_EQ(20, kb.m_effectPhase);
    EXPECT_EQ(0, kb.m_keyLevels[51]);
    Deliver(2000);
    kb.EffectAudio();
    EXPECT_EQ(20, kb.m_effectPhase);
    for (int r = 0; r < 12; ++r) EXPECT_EQ(255, kb.m_keyLevels[KeyRingTable[r][0]]) << r;
}

TEST_F(KeyboardAudioTest, RippleStyleSeedsOnceTheLoudnessAddsUpPast70) {
    kb.m_audioLightInfo.audioMode = 2;
    Deliver(2000);
    Deliver(2000);
    EXPECT_EQ(50, CTarnockKeyboardDevice::AudioRippleAccumulator());
    for (int p = 0; p < 4; ++p) EXPECT_EQ(0, kb.m_ripplePlanes[p][10]);
    Deliver(2000);
    EXPECT_EQ(0, CTarnockKeyboardDevice::AudioRippleAccumulator());
    for (int p = 0; p < 4; ++p) EXPECT_EQ(0x04, kb.m_ripplePlanes[p][10]);
    // Silence adds nothing; a value past 2003 counts as 500, 2001-2003 as 0.
    Deliver(0);
    EXPECT_EQ(0, CTarnockKeyboardDevice::AudioRippleAccumulator());
    Deliver(2002);
    EXPECT_EQ(25, CTarnockKeyboardDevice::AudioRippleAccumulator());
    Deliver(2004);
    EXPECT_EQ(25 + (25 - 500 * 25 / 600), CTarnockKeyboardDevice::AudioRippleAccumulator());
}

TEST_F(KeyboardAudioTest, OtherModesAndStylesOnlyStoreTheBands) {
    kb.m_audioLightInfo.audioMode = 1;
    Deliver(2000);
    EXPECT_EQ(0, CTarnockKeyboardDevice::AudioRippleAccumulator());
    EXPECT_EQ(2000, kb.m_audioBands[24]);
    kb.m_audioLightInfo.audioMode = 2;
    kb.SetLight(28, 4, 1, 0);
    Deliver(2000);
    EXPECT_EQ(0, CTarnockKeyboardDevice::AudioRippleAccumulator());
    // Fewer values than bands: only those are copied.
    const int two[2] = {7, 8};
    kb.OnAudioSpectrum(two, 2);
    EXPECT_EQ(8, kb.m_audioBands[1]);
    EXPECT_EQ(2000, kb.m_audioBands[2]);
}

TEST_F(KeyboardAudioTest, UnknownStyleLeavesTheKeys) {
    kb.m_audioLightInfo.audioMode = 7;
    kb.Mark(1, 2, 3, 4);
    Deliver(2000);
    kb.EffectAudio();
    for (int k = 0; k < KB_KEYS; ++k) ASSERT_TRUE(SameLed(kb.Led(k), {1, 2, 3}, 4)) << k;
}

// What a bar style draws for given band values, one table for the styles that have no test of
// their own shape above (1 and 6) and for the band values outside the working range, which come
// from another program and must neither overflow nor reach past the board.
namespace {
// Columns first..last of a row (-1: of every row) at this key level; every matrix key not named
// is dark.
struct AudioCells {
    int row, first, last, level;
};
// A key whose colour is the wheel colour at this index (rainbow flag set).
struct AudioWheelSpot {
    int row, column, wheel;
};
struct AudioBands {
    int fill;                               // every band
    std::vector<std::pair<int, int>> bands; // then these (index, value)
};
struct AudioDrawCase {
    const char* name;
    BYTE style;
    BYTE rainbow;
    BYTE position;   // effect position before the first step
    BYTE audioPhase; // audio phase before the first step
    std::vector<AudioBands> steps;
    std::vector<AudioCells> cells;
    std::vector<AudioWheelSpot> spots;
};
constexpr int kSilence = 0;
} // namespace

TEST_F(KeyboardAudioTest, BarStylesLightTheKeysTheirBandsGive) {
    const std::vector<AudioDrawCase> cases = {
        // Style 1: per row a left bar ending at column 8 and a right bar starting at column 9.
        {"wide, silence", 1, 0, 0, 0, {{kSilence}}, {}, {}},
        {"wide, 2000: both bars 7 and 11 long", 1, 0, 0, 0, {{2000}}, {{-1, 2, 8, 255}, {-1, 9, 19, 255}}, {}},
        {"wide, 1000", 1, 0, 0, 0, {{1000}}, {{-1, 8, 8, 255}, {-1, 9, 13, 255}}, {}},
        {"wide, past the range: clamped to a short bar", 1, 0, 0, 0, {{5000}}, {{-1, 9, 9, 255}}, {}},
        {"wide, INT_MAX", 1, 0, 0, 0, {{INT_MAX}}, {{-1, 9, 9, 255}}, {}},
        {"wide, INT_MIN", 1, 0, 0, 0, {{INT_MIN}}, {}, {}},
        // Phase 6 steps to 7: row y's left bar reads band 10 + 3y (mod 25), its right bar 1 + 2y.
        {"wide, the band of each bar", 1, 0, 0, 6, {{0, {{10, 2000}, {3, 1000}, {0, 1000}}}},
         {{0, 2, 8, 255}, {1, 9, 13, 255}, {5, 8, 8, 255}}, {}},
        {"wide, rainbow from position 151", 1, 1, 150, 0, {{2000}}, {{-1, 2, 8, 255}, {-1, 9, 19, 255}},
         {{0, 2, 172}, {0, 8, 22}, {3, 19, 99}}},
        // After a silent step the bars' far ends fade; the keys behind them are held.
        {"wide, silence after 2000", 1, 0, 0, 0, {{2000}, {kSilence}},
         {{-1, 2, 2, 210}, {-1, 3, 18, 255}, {-1, 19, 19, 210}, {0, 18, 18, 210}}, {}},
        // Style 6: even rows grow from the right end leftwards, odd rows from column 0.
        {"alternate, silence: column 0 of the odd rows", 6, 0, 0, 0, {{kSilence}},
         {{1, 0, 0, 255}, {3, 0, 0, 255}, {5, 0, 0, 255}}, {}},
        {"alternate, 2000: groups of 2, 2, 3, 4, 5, 5 bands", 6, 0, 0, 0, {{2000}},
         {{0, 7, 22, 255}, {1, 0, 16, 255}, {2, 0, 22, 255}, {3, 0, 4, 255}, {4, 19, 22, 255}, {5, 0, 4, 255}}, {}},
        {"alternate, the group of each row; bands 21-24 unused", 6, 0, 0, 0,
         {{0, {{2, 3000}, {3, 3000}, {21, 9000}, {22, 9000}, {23, 9000}, {24, 9000}}}},
         {{1, 0, 22, 255}, {3, 0, 0, 255}, {5, 0, 0, 255}}, {}},
        {"alternate, INT_MAX", 6, 0, 0, 0, {{INT_MAX}},
         {{0, 19, 22, 255}, {1, 0, 4, 255}, {2, 19, 22, 255}, {3, 0, 4, 255}, {4, 19, 22, 255}, {5, 0, 4, 255}}, {}},
        {"alternate, INT_MIN", 6, 0, 0, 0, {{INT_MIN}}, {}, {}},
        // The wheel moves two places for each key that takes a colour, from position 186.
        {"alternate, rainbow", 6, 1, 185, 0, {{2000}},
         {{0, 7, 22, 255}, {1, 0, 16, 255}, {2, 0, 22, 255}, {3, 0, 4, 255}, {4, 19, 22, 255}, {5, 0, 4, 255}},
         {{0, 7, 188}, {0, 18, 18}, {2, 0, 188}, {2, 2, 0}, {2, 22, 40}, {3, 4, 4}}},
        {"alternate, silence after 2000", 6, 0, 0, 0, {{2000}, {kSilence}},
         {{0, 7, 7, 210}, {0, 8, 18, 255}, {1, 0, 15, 255}, {1, 16, 16, 210}, {2, 0, 1, 210}, {2, 2, 22, 255},
          {3, 0, 3, 255}, {3, 4, 4, 210}, {4, 19, 19, 210}, {4, 20, 22, 255}, {5, 0, 3, 255}, {5, 4, 4, 210}}, {}},
        // Styles 0 and 5 outside the working range.
        {"bars, INT_MAX: every key", 0, 0, 0, 0, {{INT_MAX}}, {{-1, 0, 22, 255}}, {}},
        {"bars, INT_MIN", 0, 0, 0, 0, {{INT_MIN}}, {}, {}},
        {"rows, INT_MAX: clamped to column 0", 5, 0, 0, 0, {{INT_MAX}}, {{-1, 0, 0, 255}}, {}},
        {"rows, INT_MIN", 5, 0, 0, 0, {{INT_MIN}}, {}, {}},
    };
    constexpr BYTE B = 135; // brightness index 2
    const RgbTriple foreground = {200, 0, 0}, background = {0, 0, 50};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kb.SetLight(29, 2, 1, 0);
        kb.m_audioLightInfo.audioMode = c.style;
        kb.m_audioLightInfo.sevenColor = c.rainbow;
        kb.ResetAudioState();
        memset(kb.m_keyLevels, 0, sizeof(kb.m_keyLevels));
        kb.m_effectPhase = c.position;
        kb.m_audioPhase = c.audioPhase;
        kb.Mark(1, 2, 3, 4);
        for (const auto& step : c.steps) {
            int bands[25];
            std::fill(bands, bands + 25, step.fill);
            for (auto [i, v] : step.bands) bands[i] = v;
            kb.OnAudioSpectrum(bands, 25);
            kb.EffectAudio();
        }
        for (int x = 0; x < KB_COLUMNS; ++x)
            for (int y = 0; y < KB_ROWS; ++y) {
                const int k = KeyMatrixTable[x][y];
                if (k == KB_NO_KEY) continue;
                int level = 0;
                for (const auto& cells : c.cells)
                    if ((cells.row == y || cells.row == -1) && x >= cells.first && x <= cells.last) level = cells.level;
                const LedColour led = kb.Led(k);
                if (level == 0) {
                    EXPECT_LT(kb.m_keyLevels[k], 10) << "dark at " << x << "," << y;
                    EXPECT_TRUE(SameLed(led, background, B)) << "background at " << x << "," << y;
                    continue;
                }
                EXPECT_EQ(level, kb.m_keyLevels[k]) << "at " << x << "," << y;
                EXPECT_EQ((B * level) >> 8, led.level) << "at " << x << "," << y;
                if (!c.rainbow) {
                    EXPECT_TRUE(SameLed(led, foreground, led.level)) << "at " << x << "," << y;
                }
            }
        for (const auto& spot : c.spots) {
            const int k = KeyMatrixTable[spot.column][spot.row];
            EXPECT_TRUE(SameLed(kb.Led(k), ColourWheelTable[spot.wheel], kb.Led(k).level))
                << "wheel at " << spot.column << "," << spot.row;
        }
    }
}

TEST_F(KeyboardAudioTest, RandomBarsStrikeOnePeakPerFall) {
    kb.m_audioLightInfo.audioMode = 4;
    kb.ResetAudioState();
    kb.m_audioPhase = 24; // column x reads band (24 + 1 + x) mod 25 = x
    int bands[25] = {};
    bands[3] = 2000;
    kb.OnAudioSpectrum(bands, 25);
    // The flags start set, but the dark bottom key clears them: the first fall strikes the bar.
    kb.EffectAudio();
    EXPECT_EQ(0, kb.m_keyLevels[KeyMatrixTable[3][0]]);
    for (int y = 1; y < KB_ROWS; ++y) EXPECT_EQ(255, kb.m_keyLevels[KeyMatrixTable[3][y]]) << y;
    // While the bottom key is lit the peak stays struck: nothing is lit again; the top of the
    // bar fades, the keys below it are held by their lit neighbours above.
    kb.OnAudioSpectrum(bands, 25);
    kb.EffectAudio();
    EXPECT_EQ(210, kb.m_keyLevels[KeyMatrixTable[3][1]]); // 255 - 45
    for (int y = 2; y < KB_ROWS; ++y) EXPECT_EQ(255, kb.m_keyLevels[KeyMatrixTable[3][y]]) << y;
}
