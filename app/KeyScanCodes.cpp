#include "KeyScanCodes.h"
#include "KeyTables.h"

namespace {
constexpr uint8_t E = 1; // extended
}

// Row i belongs to row i of KeyboardKeyTable; the virtual-key codes repeat that table's.
const KeyScanCodeRow KeyScanCodeTable[KeyScanCodeTableCount] = {
    {0xA2, 29, 0}, {0xA0, 42, 0}, {0xA4, 56, 0}, {0x5B, 91, E},   // LCtrl LShift LAlt LWin
    {0xA3, 29, E}, {0xA1, 54, E}, {0xA5, 56, E}, {0x5C, 92, E},   // RCtrl RShift RAlt RWin
    {0x41, 30, 0}, {0x42, 48, 0}, {0x43, 46, 0}, {0x44, 32, 0},   // A B C D
    {0x45, 18, 0}, {0x46, 33, 0}, {0x47, 34, 0}, {0x48, 35, 0},   // E F G H
    {0x49, 23, 0}, {0x4A, 36, 0}, {0x4B, 37, 0}, {0x4C, 38, 0},   // I J K L
    {0x4D, 50, 0}, {0x4E, 49, 0}, {0x4F, 24, 0}, {0x50, 25, 0},   // M N O P
    {0x51, 16, 0}, {0x52, 19, 0}, {0x53, 31, 0}, {0x54, 20, 0},   // Q R S T
    {0x55, 22, 0}, {0x56, 47, 0}, {0x57, 17, 0}, {0x58, 45, 0},   // U V W X
    {0x59, 21, 0}, {0x5A, 44, 0},                                 // Y Z
    {0x31, 2, 0},  {0x32, 3, 0},  {0x33, 4, 0},  {0x34, 5, 0},    // 1 2 3 4
    {0x35, 6, 0},  {0x36, 7, 0},  {0x37, 8, 0},  {0x38, 9, 0},    // 5 6 7 8
    {0x39, 10, 0}, {0x30, 11, 0},                                 // 9 0
    {0x0D, 28, 0}, {0x1B, 1, 0},  {0x08, 14, 0}, {0x09, 15, 0},   // Enter Esc BackSpace Tab
    {0x20, 57, 0}, {0xBD, 12, 0}, {0xBB, 13, 0}, {0xDB, 26, 0},   // Space - = [
    {0xDD, 27, 0}, {0xDC, 43, 0}, {0xBA, 39, 0}, {0xDE, 40, 0},   // ] \ ; '
    {0xC0, 41, 0}, {0xBC, 51, 0}, {0xBE, 52, 0}, {0xBF, 53, 0},   // ` < . /
    {0x14, 58, 0},                                                // Caps Lock
    {0x70, 59, 0}, {0x71, 60, 0}, {0x72, 61, 0}, {0x73, 62, 0},   // F1-F4
    {0x74, 63, 0}, {0x75, 64, 0}, {0x76, 65, 0}, {0x77, 66, 0},   // F5-F8
    {0x78, 67, 0}, {0x79, 68, 0}, {0x7A, 87, 0}, {0x7B, 88, 0},   // F9-F12
    {0x2C, 55, E}, {0x91, 70, 0}, {0x13, 69, 0},                  // Print Scr, Scroll Lock, Pause
    {0x2D, 82, E}, {0x24, 71, E}, {0x21, 73, E},                  // Insert Home Page Up
    {0x2E, 83, E}, {0x23, 79, E}, {0x22, 81, E},                  // Delete End Page Down
    {0x27, 77, E}, {0x25, 75, E}, {0x28, 80, E}, {0x26, 72, E},   // Right Left Down Up
    {0x90, 69, E}, {0x6F, 53, E}, {0x6A, 55, 0}, {0x6D, 74, 0},   // Num Lock, Num / * -
    {0x6B, 78, 0}, {0x101, 28, E},                                // Num +, Num Enter
    {0x61, 79, 0}, {0x62, 80, 0}, {0x63, 81, 0}, {0x64, 75, 0},   // Num 1-4
    {0x65, 76, 0}, {0x66, 77, 0}, {0x67, 71, 0}, {0x68, 72, 0},   // Num 5-8
    {0x69, 73, 0}, {0x60, 82, 0}, {0x6E, 83, 0},                  // Num 9, Num 0, Decimal
    {0x5D, 93, E},                                                // App
    {0xE2, 86, 0}, {0xC1, 115, 0}, {0xFF, 125, 0}, {0xC2, 126, 0}, // K45 K56 K14 K107
    {0xEB, 123, 0}, {0xFF, 121, 0}, {0xFF, 112, 0},               // K131 K132 K133
    {0xE9, 113, 0}, {0xFF, 114, 0},                               // K150 K151
};

int FindKeyScanRow(DWORD scanCode, DWORD flags) {
    const uint8_t extended = (flags & 1) ? 1 : 0;
    for (int i = 0; i < KeyScanCodeTableCount; ++i)
        if (KeyScanCodeTable[i].scan == scanCode && KeyScanCodeTable[i].extended == extended) return i;
    return -1;
}
