#include "MacroMouseTable.h"

const MacroMouseRow MacroMouseTable[] = {
    {513, 0x10, 0x01, 0x81, 0},  // left button down
    {514, 0x10, 0x01, 0x01, 0},  // left button up
    {516, 0x10, 0x02, 0x81, 0},  // right button down
    {517, 0x10, 0x02, 0x01, 0},  // right button up
    {519, 0x10, 0x04, 0x81, 0},  // middle button down
    {520, 0x10, 0x04, 0x01, 0},  // middle button up
    {523, 0x10, 0x10, 0x81, 0},  // X button down (forward)
    {524, 0x10, 0x10, 0x01, 0},  // X button up (forward)
    {523, 0x10, 0x08, 0x81, 0},  // X button down (back)
    {524, 0x10, 0x08, 0x01, 0},  // X button up (back)
    {4, 0x15, 0, 0x84, 0},       // move left
    {4, 0x15, 0, 0x04, 0},       // move right
    {5, 0x15, 0, 0x85, 0},       // move up
    {5, 0x15, 0, 0x05, 0},       // move down
    {522, 0x12, 0, 0, 0},        // wheel
};

const wchar_t* const MacroMouseNameTable[] = {
    L"mouse_key_left", L"mouse_key_left", L"mouse_key_right", L"mouse_key_right",
    L"mouse_key_middle", L"mouse_key_middle", L"mouse_key_forward", L"mouse_key_forward",
    L"mouse_key_back", L"mouse_key_back", L"mouse_move_to_left_text", L"mouse_move_to_right_text",
    L"mouse_move_to_up_text", L"mouse_move_to_down_text", L"mouse_cursor_text",
};

const int MacroMouseTableCount = sizeof(MacroMouseTable) / sizeof(MacroMouseTable[0]);
static_assert(sizeof(MacroMouseTable) / sizeof(MacroMouseTable[0]) == 15, "15 mouse steps");
static_assert(sizeof(MacroMouseNameTable) / sizeof(MacroMouseNameTable[0]) == 15, "one name per mouse step");
