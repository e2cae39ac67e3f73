#pragma once
// Constant tables of the keyboard's software lighting: the key matrix and the key orders,
// rings and frames its effects walk. Every table holds key positions 0-169; 170 (and 255 in the
// diagonal and scripted tables) stands for no key.
#include <windows.h>

constexpr int KB_KEYS = 170;       // key positions 0-169
constexpr BYTE KB_NO_KEY = 170;
constexpr int KB_COLUMNS = 23;
constexpr int KB_ROWS = 6;
constexpr int KB_LAYOUT_KEYS = 126; // entries of KeySweepOrderTable

// [column][row], row 0 at the top.
extern const BYTE KeyMatrixTable[KB_COLUMNS][KB_ROWS];
extern const BYTE KeySweepOrderTable[KB_LAYOUT_KEYS];
extern const BYTE KeyRunnerOrderTable[KB_KEYS];
extern const BYTE KeyRingTable[12][12];
// [column][entry]; 255 = none.
extern const BYTE KeyDiagonalTable[KB_COLUMNS][7];
extern const BYTE TwinkleStartTable[138];
// A fixed permutation of 0-110: indexes into KeySweepOrderTable for the random sparkle.
extern const BYTE RandomKeyOrderTable[111];
extern const BYTE ScanTrailFrameTable[52][12];
extern const BYTE TwinkleCurveTable[192];
extern const BYTE ScriptedRipplePairTable[16][2];
// 255 = none.
extern const BYTE ScriptedRippleFrameTable[20][6];
// The default key function (code, parameter 1, parameter 2) of each key position: the
// function its key sends on a keyboard that was never reassigned.
extern const int KeyPositionFunctionTable[KB_KEYS][3];
