#pragma once
// The mouse steps of macros: one row per mouse button press and release and per pointer move
// direction, shared by the action rows (names of mouse steps) and the recorders (identifying a
// mouse message).
#include <cstdint>

#pragma pack(push, 1)
struct MacroMouseRow {
    uint16_t message;   // the Windows mouse message, or the move Type (4, 5) for the moves
    uint8_t code;       // function code
    uint8_t buttonBit;  // "Button" of a mouse button step
    uint8_t typeByte;   // Type with bit 7 set for a press / a move left or up
    uint8_t zero;
};
#pragma pack(pop)
static_assert(sizeof(MacroMouseRow) == 6, "a mouse table row is 6 bytes");

// 15 rows: 0-9 the buttons (left, right, middle, forward, back; press then release), 10-13 the
// moves (left, right, up, down), 14 the wheel (carried, not used by the editor).
extern const MacroMouseRow MacroMouseTable[];
extern const wchar_t* const MacroMouseNameTable[];  // language key of each row
extern const int MacroMouseTableCount;               // 15

// Row ranges, bounded by the count: the buttons are rows 0 to count - 6, the moves rows
// count - 5 to count - 2.
inline int MacroMouseFirstMoveRow() { return MacroMouseTableCount - 5; }
inline int MacroMouseLastButtonRow() { return MacroMouseTableCount - 6; }
inline int MacroMouseLastMoveRow() { return MacroMouseTableCount - 2; }
