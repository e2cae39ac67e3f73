#pragma once
// The scan codes of the keyboard-key table's first 113 rows, as the low-level keyboard hook
// reports them, so that a key pressed on the computer's keyboard can be found among the keys a
// device key can be given.
#include <windows.h>
#include <cstdint>

struct KeyScanCodeRow {
    uint16_t vk;      // the virtual-key code of the same row of KeyboardKeyTable
    uint8_t scan;     // set-1 make code
    uint8_t extended; // 1 when the hook reports the key with its extended-key flag
};

constexpr int KeyScanCodeTableCount = 113;
extern const KeyScanCodeRow KeyScanCodeTable[KeyScanCodeTableCount];
// Rows below this are the modifier keys.
constexpr int KeyScanFirstOrdinaryRow = 8;

// The first row with the scan code and the extended flag (bit 0 of the hook record's flags),
// or -1.
int FindKeyScanRow(DWORD scanCode, DWORD flags);

// The combination check (1 Ctrl, 2 Shift, 3 Alt, 4 Win) a modifier row selects.
inline int ComboCheckOfModifierRow(int row) { return (row + 1) % 5 + (row + 1) / 5; }
