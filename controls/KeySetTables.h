#pragma once
// The value tables of the key-assignment panel: each row is a KeyFunction whose key id is the
// row number; the item index of the matching combo is the row number.
#include <cstdint>
#include "ProfileTypes.h"

struct KeyValueTable {
    int32_t count;
    const KeyFunction* rows;
    // The row, or null for an index outside the table (a combo with nothing selected).
    const KeyFunction* Row(int index) const { return index >= 0 && index < count ? &rows[index] : nullptr; }
    // The first row with these parameters, -1 when none.
    int Find(uint8_t param1, uint8_t param2) const;
};

extern const KeyValueTable MouseButtonTable;  // 5 rows, code 0x10
extern const KeyValueTable DpiKeyTable;       // 3 rows, code 0x13
extern const KeyValueTable SystemKeyTable;    // 3 rows, code 0x40
extern const KeyValueTable MediaKeyTable;     // 18 rows, code 0x30
extern const KeyValueTable ComboKeyTable;     // 11 rows, code 0x20 with left Ctrl
