// The main window's rules that need no window: the tray menu's place beside the task bar, the
// DPI choice, the fonts of the languages, and the steps of the common lighting effect.
#include <gtest/gtest.h>
#include "EffectTables.h"
#include "LightSync.h"
#include "TrayMenuPlacement.h"
#include "UIMenu.h"

// Both functions are declared by hand here, so changing a parameter list at the definition without
// changing it here fails at link time, not at compile time.
int ChooseLayoutDpi(int monitorWidth, int monitorHeight);
LPCTSTR LanguageFontFace(int index, int previousIndex);

namespace {
using namespace DuiLib;

// The bar's rectangle tells which edge it lies on, and only the coordinate across that edge moves.
// A bottom bar starting at 1040 puts the menu 20 above it, at 1020. The other three edges leave a
// gap of 1, so a left bar ending at 60 gives 61.
TEST(TrayMenuPlacementTest, OpensOffTheTaskbarTowardsTheScreen) {
    const DWORD left = eMenuAlignment_Left, top = eMenuAlignment_Top, right = eMenuAlignment_Right,
                bottom = eMenuAlignment_Bottom;
    struct Case {
        RECT bar;
        POINT cursor;
        POINT point;
        DWORD alignment;
    } cases[] = {
        {{0, 1040, 1920, 1080}, {1800, 1060}, {1800, 1020}, right | bottom},  // bottom edge
        {{0, 0, 60, 1080}, {30, 900}, {61, 900}, left | bottom},              // left edge
        {{0, 0, 1920, 40}, {1800, 20}, {1800, 41}, top | right},              // top edge
        {{1860, 0, 1920, 1080}, {1890, 900}, {1859, 900}, right | bottom},    // right edge
        {{0, 0, 0, 0}, {500, 500}, {500, 500}, left | top},                   // no task bar
        {{0, 0, 50, 50}, {10, 10}, {10, 10}, left | top},                     // square at the origin
    };
    for (const Case& c : cases) {
        POINT point = c.cursor;
        // Starts as the pair that the last two cases expect back, so a bar that matches no edge
        // must leave both point and alignment as they came in.
        DWORD alignment = left | top;
        PlaceBesideTaskbar(c.bar, point, alignment);
        EXPECT_EQ(point.x, c.point.x) << c.bar.left << "," << c.bar.top;
        EXPECT_EQ(point.y, c.point.y) << c.bar.left << "," << c.bar.top;
        EXPECT_EQ(alignment, c.alignment) << c.bar.left << "," << c.bar.top;
    }
}

// Both sides must pass their limit: width above 1500 and height above 960. 1600x900 fails on
// height alone, 1500x1000 on width alone, and 1501x961 is the smallest size here that gets 144.
TEST(DpiLayoutTest, LargeMonitorsGet144Dpi) {
    struct Case {
        int width, height, dpi;
    } cases[] = {{1920, 1080, 144}, {1600, 900, 96}, {1500, 1000, 96}, {1501, 961, 144}, {1501, 960, 96},
                 {2560, 1440, 144}, {1366, 768, 96}};
    for (const Case& c : cases) EXPECT_EQ(ChooseLayoutDpi(c.width, c.height), c.dpi) << c.width << "x" << c.height;
}

// The result depends on the language being left as well as the new one. Going from 4 to 5 changes
// nothing, as neither has its own face, but 4 after 15 must name the common face again to undo the
// Thai one. With -1 as the previous index, even plain language 1 gets a face.
TEST(LanguageFontTest, ThreeLanguagesHaveTheirOwnFace) {
    struct Case {
        int index, previous;
        const wchar_t* face;  // null: the fonts stay as they are
    } cases[] = {
        {15, 4, L"Noto Sans Thai"},        {0, 4, L"汉仪菱心体简"},         {2, 1, L"Noto Sans CJK TC Regular"},
        {4, 15, L"Verdana Unicode MS"},    {5, 4, nullptr},                 {1, -1, L"Verdana Unicode MS"},
        {1, 0, L"Verdana Unicode MS"},     {3, 2, L"Verdana Unicode MS"},   {0, -1, L"汉仪菱心体简"},
    };
    for (const Case& c : cases) {
        LPCTSTR face = LanguageFontFace(c.index, c.previous);
        if (!c.face) EXPECT_EQ(face, nullptr) << c.index << " after " << c.previous;
        else ASSERT_NE(face, nullptr) << c.index << " after " << c.previous;
        if (c.face && face) EXPECT_STREQ(face, c.face) << c.index << " after " << c.previous;
    }
}

TEST(LightSyncTest, SpeedIndexesPaceTheSteps) {
    const int expected[] = {28, 23, 18, 13, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int speed = 0; speed < 15; ++speed) EXPECT_EQ(SyncStepInterval(speed), expected[speed]) << speed;
    // A damaged record can't index past the table.
    EXPECT_EQ(SyncStepInterval(200), 0);
    // Below the table the index is held at the first entry, as it is held at the last one above
    // it.
    EXPECT_EQ(SyncStepInterval(-3), 28);
}

// The level travels beside the colour and is not multiplied into it: brightness 0 gives 10, 20, 30
// with level 30.
TEST(LightSyncTest, StaticOffAndTheBrightnessLevels) {
    SyncLightSetting s;
    s.effect = SYNC_EFFECT_STATIC;
    s.red = 10, s.green = 20, s.blue = 30;
    const BYTE levels[] = {30, 80, 135, 195, 255};
    SyncEffectState state;
    for (BYTE b = 0; b < 5; ++b) {
        s.brightness = b;
        SyncColour c;
        ASSERT_TRUE(SyncStep(s, state, 0, c));
        EXPECT_EQ(c, (SyncColour{10, 20, 30, levels[b]}));
    }
    s.brightness = 9;  // past the table: the brightest level
    SyncColour c;
    SyncStep(s, state, 0, c);
    EXPECT_EQ(c.level, 255);
    s.effect = SYNC_EFFECT_OFF;
    SyncStep(s, state, 0, c);
    EXPECT_EQ(c, SyncColour{});
    s.effect = 5;  // unknown kinds do nothing
    EXPECT_FALSE(SyncStep(s, state, 0, c));
}

TEST(LightSyncTest, ColourfulBreathingTurnsTheWheelOnceInSixCycles) {
    SyncLightSetting s;
    s.effect = SYNC_EFFECT_BREATHING;
    s.colourful = 1;
    s.direction = 1;
    s.brightness = 4;
    SyncEffectState state;
    SyncColour first;
    SyncStep(s, state, 0, first);
    EXPECT_EQ(state.breathing, 1);
    EXPECT_EQ(state.breathingColour, 16);  // positions 0 and 1 each move the colour 16 on
    // Starts at 1 because the first step is already taken, which makes 768 steps in all.
    for (int step = 1; step < 6 * 128; ++step) {
        SyncColour c;
        SyncStep(s, state, 0, c);
        // The position is read after the step has advanced it. 255 is the level of brightness 4,
        // and the division drops the fraction: a curve value of 128 would give 127.
        EXPECT_EQ(c.level, 255 * BreathingCurveTable[state.breathing] / 256);
    }
    EXPECT_EQ(state.breathing, 0);
    EXPECT_EQ(state.breathingColour, 0);  // 6 cycles x 32 positions: one turn of 192
}

TEST(LightSyncTest, BlinkTurnsOverAtItsOwnPace) {
    SyncLightSetting s;
    s.effect = SYNC_EFFECT_BLINK;
    s.speed = 2;  // 18 ticks x 200 ms
    s.red = 255;
    s.brightness = 4;
    SyncEffectState state;
    // Times count from this change, so the first turn-over is due at 4600 and the next at 8200,
    // each measured from the one before.
    state.lastBlinkChange = 1000;
    SyncColour c;
    SyncStep(s, state, 1000 + 3599, c);
    EXPECT_EQ(c, SyncColour{});  // still dark
    SyncStep(s, state, 1000 + 3600, c);
    EXPECT_EQ(c, (SyncColour{255, 0, 0, 255}));
    EXPECT_EQ(state.blink, 14);
    SyncStep(s, state, 1000 + 7199, c);
    EXPECT_EQ(c.level, 255);
    SyncStep(s, state, 1000 + 7200, c);
    EXPECT_EQ(c, SyncColour{});
    // Colourful: the lit colour is the wheel's at the blink position.
    s.colourful = 1;
    // This is the third turn-over. Dark ones move the position too, 14 each time, so it stands at
    // 3 x 14 = 42.
    SyncStep(s, state, 1000 + 10800, c);
    EXPECT_EQ(c.red, ColourWheelTable[42][0]);
    EXPECT_EQ(c.green, ColourWheelTable[42][1]);
    EXPECT_EQ(c.blue, ColourWheelTable[42][2]);
}

TEST(LightSyncTest, WheelWrapsAtOneTurn) {
    SyncLightSetting s;
    s.effect = SYNC_EFFECT_COLOR_WHEEL;
    s.brightness = 0;
    SyncEffectState state;
    // Two steps short of the wrap: positions run from 0 to 191, and the colour is taken after the
    // move, so the second step shows entry 0.
    state.wheel = 190;
    SyncColour c;
    SyncStep(s, state, 0, c);
    EXPECT_EQ(state.wheel, 191);
    SyncStep(s, state, 0, c);
    EXPECT_EQ(state.wheel, 0);
    EXPECT_EQ(c.level, 30);
    EXPECT_EQ(c.red, ColourWheelTable[0][0]);
}
}  // namespace
