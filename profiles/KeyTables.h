#pragma once
// The keyboard functions a key can send: one row per key (virtual-key code, function code,
// param1, param2) with a parallel list of language keys for the key names. Rows 0-7 are the
// modifiers (param1 = modifier bit), rows 8-113 the keys of the HID keyboard page (param2 =
// usage), 114-131 consumer keys, 132-141 further functions. The key-assignment panel and the
// macro editor read the same table.
#include <cstdint>

struct KeyboardKeyRow {
    uint16_t vk;
    uint8_t code;
    uint8_t param1;
    uint8_t param2;
};

extern const KeyboardKeyRow KeyboardKeyTable[];
extern const wchar_t* const KeyNameTable[];
extern const int KeyboardKeyTableCount;  // 142
