/*
 * Holds the values a key can be given as constant rows and wraps each array with its length in a
 * KeyValueTable. Row turns a combo index into values and Find turns stored parameters back into an
 * index, so a row's position is part of its meaning and must agree with its id and with the
 * combo's item order.
 */
#include "KeySetTables.h"

namespace {

constexpr KeyFunction Row(uint16_t id, uint8_t code, uint8_t p1, uint8_t p2) { return KeyFunction{id, code, p1, p2, 0}; }
// A consumer usage, low byte first.
constexpr KeyFunction Media(uint16_t id, uint16_t usage) {
    // Usage 0x0183 becomes param1 0x83 and param2 0x01; a search with Find must pass the bytes in
    // that order.
    return KeyFunction{id, 0x30, (uint8_t)(usage & 0xFF), (uint8_t)(usage >> 8), 0};
}

// Parameters do not rise with the index: item 1 gives 0x04 and item 2 gives 0x02.
const KeyFunction kMouseButtons[] = {
    Row(0, 0x10, 0x01, 0), Row(1, 0x10, 0x04, 0), Row(2, 0x10, 0x02, 0), Row(3, 0x10, 0x10, 0), Row(4, 0x10, 0x08, 0),
};
const KeyFunction kDpiKeys[] = {Row(0, 0x13, 1, 0), Row(1, 0x13, 2, 0), Row(2, 0x13, 3, 0)};
const KeyFunction kSystemKeys[] = {Row(0, 0x40, 0x01, 0), Row(1, 0x40, 0x02, 0), Row(2, 0x40, 0x04, 0)};
const KeyFunction kMediaKeys[] = {
    Media(0, 0x0183),  Media(1, 0x00CD),  Media(2, 0x00B7),  Media(3, 0x00B6),  Media(4, 0x00B5),  Media(5, 0x00EA),
    Media(6, 0x00E9),  Media(7, 0x00E2),  Media(8, 0x0223),  Media(9, 0x0227),  Media(10, 0x0226), Media(11, 0x0224),
    Media(12, 0x0225), Media(13, 0x022A), Media(14, 0x0221), Media(15, 0x0194), Media(16, 0x0192), Media(17, 0x018A),
};
// Ctrl+O, N, Z, S, C, X, V, F, A, minus, equals.
const KeyFunction kComboKeys[] = {
    Row(0, 0x20, 0x01, 0x12), Row(1, 0x20, 0x01, 0x11), Row(2, 0x20, 0x01, 0x1D), Row(3, 0x20, 0x01, 0x16),
    Row(4, 0x20, 0x01, 0x06), Row(5, 0x20, 0x01, 0x1B), Row(6, 0x20, 0x01, 0x19), Row(7, 0x20, 0x01, 0x09),
    Row(8, 0x20, 0x01, 0x04), Row(9, 0x20, 0x01, 0x2D), Row(10, 0x20, 0x01, 0x2E),
};

template <size_t N>
constexpr KeyValueTable Table(const KeyFunction (&rows)[N]) {
    // N comes from the array itself, so the count follows when rows are added.
    return KeyValueTable{(int32_t)N, rows};
}

} // namespace

// The code is not compared, so the caller must pick the table first: parameters 1 and 0 match row
// 0 of the mouse, DPI and system tables alike.
int KeyValueTable::Find(uint8_t param1, uint8_t param2) const {
    for (int i = 0; i < count; ++i)
        if (rows[i].param1 == param1 && rows[i].param2 == param2) return i;
    return -1;
}

const KeyValueTable MouseButtonTable = Table(kMouseButtons);
const KeyValueTable DpiKeyTable = Table(kDpiKeys);
const KeyValueTable SystemKeyTable = Table(kSystemKeys);
const KeyValueTable MediaKeyTable = Table(kMediaKeys);
const KeyValueTable ComboKeyTable = Table(kComboKeys);
