#pragma once
// Constant tables of the software lighting engine, shared by the effects of every page.
#include <windows.h>
#include <array>

using RgbTriple = std::array<BYTE, 3>;

namespace effect_tables_detail {
inline constexpr BYTE kBreathingRise[64] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
inline constexpr BYTE kRising[32] = {1,  3,  5,  7,  10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
                                     81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr BYTE kFalling[32] = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
                                      69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

constexpr std::array<BYTE, 128> MakeBreathing() {
    std::array<BYTE, 128> t{};
    for (int k = 0; k < 64; ++k) {
        t[k] = kBreathingRise[k];
        t[64 + k] = kBreathingRise[63 - k];
    }
    return t;
}
constexpr std::array<BYTE, 96> MakeWave() {
    std::array<BYTE, 96> t{};
    for (int k = 0; k < 48; ++k) t[k] = kBreathingRise[k + 16];
    for (int k = 0; k < 48; ++k) t[48 + k] = t[47 - k];
    return t;
}
constexpr std::array<RgbTriple, 256> MakeWheel() {
    std::array<RgbTriple, 256> w{};
    for (int k = 0; k < 32; ++k) {
        w[k] = {255, kRising[k], 0};
        w[32 + k] = {kFalling[k], 255, 0};
        w[64 + k] = {0, 255, kRising[k]};
        w[96 + k] = {0, kFalling[k], 255};
        w[128 + k] = {kRising[k], 0, 255};
        w[160 + k] = {255, 0, kFalling[k]};
    }
    for (int i = 192; i < 256; ++i) w[i] = w[i - 192];
    return w;
}
} // namespace effect_tables_detail

// Level of each brightness index 0-4.
inline constexpr BYTE BrightnessLevelTable[5] = {30, 80, 135, 195, 255};
// The four colours (red, green, blue) of the four-colour effects.
inline constexpr RgbTriple FourColourTable[4] = {{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}};
// Flash period of each speed index, in units of 200 ms.
inline constexpr BYTE FlashPeriodFactorTable[5] = {28, 23, 18, 13, 7};
// 128-entry breathing curve: rises to 255 at 63/64 and falls back to 0.
inline constexpr std::array<BYTE, 128> BreathingCurveTable = effect_tables_detail::MakeBreathing();
// 256 colours: 0-191 are one turn red, yellow, green, cyan, blue, magenta; 192-255 repeat
// 0-63 so an index up to 255 needs no wrap.
inline constexpr std::array<RgbTriple, 256> ColourWheelTable = effect_tables_detail::MakeWheel();
// 96-entry curve of the light records' wave step: the middle of the breathing curve, up and down.
inline constexpr std::array<BYTE, 96> WaveCurveTable = effect_tables_detail::MakeWave();
// Ticks between two steps per speed index, of every mode of the mouse and the mouse pad; also
// the pass counts of the light records' steps and of the per-key colour-cycle layer.
inline constexpr BYTE MouseEffectSpeedRow[5] = {28, 23, 18, 13, 7};
// Pass counts of the light records' colour-cycle step.
inline constexpr BYTE ColourCycleSpeedRow[5] = {15, 12, 8, 5, 2};
// Ticks between two steps per speed index of the keyboard's modes 0-30 (rows of modes that
// play the light records instead are unused).
inline constexpr BYTE KeyboardEffectSpeedTable[31][5] = {
    {15, 12, 8, 5, 2}, // 0 (light records)
    {15, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, {12, 8, 5, 2, 1}, {11, 7, 3, 2, 1},  // 1-4
    {15, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, // 5-8
    {15, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, {15, 11, 7, 3, 1}, {16, 12, 8, 5, 2}, // 9-12
    {15, 11, 7, 3, 1}, {11, 7, 3, 2, 1},  {15, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, // 13-16
    {15, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, // 17-20 (19 records)
    {20, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, // 21-24
    {20, 12, 8, 5, 2}, {15, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, {20, 12, 8, 5, 2}, // 25-28
    {2, 2, 2, 2, 2},   {20, 12, 8, 5, 2},                                       // 29 (every 2nd tick), 30
};

constexpr int MAX_PAGE_KEYS = 170;    // key positions of the largest page
constexpr int COLUMN_MARK_COUNT = 23;
constexpr int LIGHT_FRAME_SIZE = 512;
constexpr int MAX_FRAME_LEDS = 170;   // LEDs whose three bytes fit a frame

// Indexes read from profiles, light files and devices are bounded before they reach a table.
inline int BoundSpeed(int index) { return index < 0 ? 0 : (index > 4 ? 4 : index); }
inline BYTE BrightnessLevel(int index) { return BrightnessLevelTable[index < 0 ? 0 : (index > 4 ? 4 : index)]; }
inline DWORD FlashPeriodMs(int speed) { return FlashPeriodFactorTable[BoundSpeed(speed)] * 200u; }
