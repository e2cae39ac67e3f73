/*
 * Supplies the constant data that describes each key function and gives it a name, as two arrays
 * joined only by row number. A reader searches the first array for a matching function code and
 * parameters, then uses the row it stopped at as the index into the second;
 * CMacroControlUI::ShowStep does this for the steps of a macro. Nothing here changes at run time,
 * so no order of calls is needed. The order of the rows does matter, because ShowStep takes rows 0
 * to 7 as modifiers and starts at row 8 for ordinary keys. The checks at the end stop the build
 * when either array changes its length.
 */
#include "KeyTables.h"

// Rows with code 0x20 take one of two forms: a modifier has param1 = 1 << row and param2 = 0, the
// other keys have param1 = 0 and their usage in param2. Code 0x30 rows split a 16-bit consumer
// usage, low byte first, so {0xAC, 0x30, 0x23, 0x02} is usage 0x0223. A vk does not identify a
// row: 0xFF stands in rows 106, 109, 110 and 112, 0xBF in rows 59 and 113, and rows 135 to 141
// have 0. The field is wider than a byte because rows 91 and 132 to 134 hold values above 0xFF.
const KeyboardKeyRow KeyboardKeyTable[] = {
    {0xA2, 0x20, 0x01, 0x00},  // 0 keyboard_key_LCtrl
    {0xA0, 0x20, 0x02, 0x00},  // 1 keyboard_key_LShift
    {0xA4, 0x20, 0x04, 0x00},  // 2 keyboard_key_LAlt
    {0x5B, 0x20, 0x08, 0x00},  // 3 keyboard_key_LWin
    {0xA3, 0x20, 0x10, 0x00},  // 4 keyboard_key_RCtrl
    {0xA1, 0x20, 0x20, 0x00},  // 5 keyboard_key_RShift
    {0xA5, 0x20, 0x40, 0x00},  // 6 keyboard_key_RAlt
    {0x5C, 0x20, 0x80, 0x00},  // 7 keyboard_key_RWin
    {0x41, 0x20, 0x00, 0x04},  // 8 keyboard_key_A
    {0x42, 0x20, 0x00, 0x05},  // 9 keyboard_key_B
    {0x43, 0x20, 0x00, 0x06},  // 10 keyboard_key_C
    {0x44, 0x20, 0x00, 0x07},  // 11 keyboard_key_D
    {0x45, 0x20, 0x00, 0x08},  // 12 keyboard_key_E
    {0x46, 0x20, 0x00, 0x09},  // 13 keyboard_key_F
    {0x47, 0x20, 0x00, 0x0A},  // 14 keyboard_key_G
    {0x48, 0x20, 0x00, 0x0B},  // 15 keyboard_key_H
    {0x49, 0x20, 0x00, 0x0C},  // 16 keyboard_key_I
    {0x4A, 0x20, 0x00, 0x0D},  // 17 keyboard_key_J
    {0x4B, 0x20, 0x00, 0x0E},  // 18 keyboard_key_K
    {0x4C, 0x20, 0x00, 0x0F},  // 19 keyboard_key_L
    {0x4D, 0x20, 0x00, 0x10},  // 20 keyboard_key_M
    {0x4E, 0x20, 0x00, 0x11},  // 21 keyboard_key_N
    {0x4F, 0x20, 0x00, 0x12},  // 22 keyboard_key_O
    {0x50, 0x20, 0x00, 0x13},  // 23 keyboard_key_P
    {0x51, 0x20, 0x00, 0x14},  // 24 keyboard_key_Q
    {0x52, 0x20, 0x00, 0x15},  // 25 keyboard_key_R
    {0x53, 0x20, 0x00, 0x16},  // 26 keyboard_key_S
    {0x54, 0x20, 0x00, 0x17},  // 27 keyboard_key_T
    {0x55, 0x20, 0x00, 0x18},  // 28 keyboard_key_U
    {0x56, 0x20, 0x00, 0x19},  // 29 keyboard_key_V
    {0x57, 0x20, 0x00, 0x1A},  // 30 keyboard_key_W
    {0x58, 0x20, 0x00, 0x1B},  // 31 keyboard_key_X
    {0x59, 0x20, 0x00, 0x1C},  // 32 keyboard_key_Y
    {0x5A, 0x20, 0x00, 0x1D},  // 33 keyboard_key_Z
    {0x31, 0x20, 0x00, 0x1E},  // 34 keyboard_key_1
    {0x32, 0x20, 0x00, 0x1F},  // 35 keyboard_key_2
    {0x33, 0x20, 0x00, 0x20},  // 36 keyboard_key_3
    {0x34, 0x20, 0x00, 0x21},  // 37 keyboard_key_4
    {0x35, 0x20, 0x00, 0x22},  // 38 keyboard_key_5
    {0x36, 0x20, 0x00, 0x23},  // 39 keyboard_key_6
    {0x37, 0x20, 0x00, 0x24},  // 40 keyboard_key_7
    {0x38, 0x20, 0x00, 0x25},  // 41 keyboard_key_8
    {0x39, 0x20, 0x00, 0x26},  // 42 keyboard_key_9
    {0x30, 0x20, 0x00, 0x27},  // 43 keyboard_key_0
    {0x0D, 0x20, 0x00, 0x28},  // 44 keyboard_key_Enter
    {0x1B, 0x20, 0x00, 0x29},  // 45 keyboard_key_Esc
    {0x08, 0x20, 0x00, 0x2A},  // 46 keyboard_key_BackSpace
    {0x09, 0x20, 0x00, 0x2B},  // 47 keyboard_key_Tab
    {0x20, 0x20, 0x00, 0x2C},  // 48 keyboard_key_Space
    {0xBD, 0x20, 0x00, 0x2D},  // 49 keyboard_key_-
    {0xBB, 0x20, 0x00, 0x2E},  // 50 keyboard_key_=
    {0xDB, 0x20, 0x00, 0x2F},  // 51 keyboard_key_[
    {0xDD, 0x20, 0x00, 0x30},  // 52 keyboard_key_]
    {0xDC, 0x20, 0x00, 0x31},  // 53 keyboard_key_xiegang
    {0xBA, 0x20, 0x00, 0x33},  // 54 keyboard_key_;
    {0xDE, 0x20, 0x00, 0x34},  // 55 keyboard_key_'
    {0xC0, 0x20, 0x00, 0x35},  // 56 keyboard_key_`
    {0xBC, 0x20, 0x00, 0x36},  // 57 keyboard_key_<
    {0xBE, 0x20, 0x00, 0x37},  // 58 keyboard_key_.
    {0xBF, 0x20, 0x00, 0x38},  // 59 keyboard_key_/
    {0x14, 0x20, 0x00, 0x39},  // 60 keyboard_key_Caplk
    {0x70, 0x20, 0x00, 0x3A},  // 61 keyboard_key_F1
    {0x71, 0x20, 0x00, 0x3B},  // 62 keyboard_key_F2
    {0x72, 0x20, 0x00, 0x3C},  // 63 keyboard_key_F3
    {0x73, 0x20, 0x00, 0x3D},  // 64 keyboard_key_F4
    {0x74, 0x20, 0x00, 0x3E},  // 65 keyboard_key_F5
    {0x75, 0x20, 0x00, 0x3F},  // 66 keyboard_key_F6
    {0x76, 0x20, 0x00, 0x40},  // 67 keyboard_key_F7
    {0x77, 0x20, 0x00, 0x41},  // 68 keyboard_key_F8
    {0x78, 0x20, 0x00, 0x42},  // 69 keyboard_key_F9
    {0x79, 0x20, 0x00, 0x43},  // 70 keyboard_key_F10
    {0x7A, 0x20, 0x00, 0x44},  // 71 keyboard_key_F11
    {0x7B, 0x20, 0x00, 0x45},  // 72 keyboard_key_F12
    {0x2C, 0x20, 0x00, 0x46},  // 73 keyboard_key_Print Scr
    {0x91, 0x20, 0x00, 0x47},  // 74 keyboard_key_Scroll Lock
    {0x13, 0x20, 0x00, 0x48},  // 75 keyboard_key_Pause
    {0x2D, 0x20, 0x00, 0x49},  // 76 keyboard_key_Insert
    {0x24, 0x20, 0x00, 0x4A},  // 77 keyboard_key_Home
    {0x21, 0x20, 0x00, 0x4B},  // 78 keyboard_key_Page Up
    {0x2E, 0x20, 0x00, 0x4C},  // 79 keyboard_key_Delete
    {0x23, 0x20, 0x00, 0x4D},  // 80 keyboard_key_End
    {0x22, 0x20, 0x00, 0x4E},  // 81 keyboard_key_Page Down
    {0x27, 0x20, 0x00, 0x4F},  // 82 keyboard_key_Right
    {0x25, 0x20, 0x00, 0x50},  // 83 keyboard_key_Left
    {0x28, 0x20, 0x00, 0x51},  // 84 keyboard_key_Down
    {0x26, 0x20, 0x00, 0x52},  // 85 keyboard_key_Up
    {0x90, 0x20, 0x00, 0x53},  // 86 keyboard_key_Num Lock
    {0x6F, 0x20, 0x00, 0x54},  // 87 keyboard_key_Num /
    {0x6A, 0x20, 0x00, 0x55},  // 88 keyboard_key_Num *
    {0x6D, 0x20, 0x00, 0x56},  // 89 keyboard_key_Num -
    {0x6B, 0x20, 0x00, 0x57},  // 90 keyboard_key_Num +
    {0x101, 0x20, 0x00, 0x58},  // 91 keyboard_key_Num Enter
    {0x61, 0x20, 0x00, 0x59},  // 92 keyboard_key_Num 1
    {0x62, 0x20, 0x00, 0x5A},  // 93 keyboard_key_Num 2
    {0x63, 0x20, 0x00, 0x5B},  // 94 keyboard_key_Num 3
    {0x64, 0x20, 0x00, 0x5C},  // 95 keyboard_key_Num 4
    {0x65, 0x20, 0x00, 0x5D},  // 96 keyboard_key_Num 5
    {0x66, 0x20, 0x00, 0x5E},  // 97 keyboard_key_Num 6
    {0x67, 0x20, 0x00, 0x5F},  // 98 keyboard_key_Num 7
    {0x68, 0x20, 0x00, 0x60},  // 99 keyboard_key_Num 8
    {0x69, 0x20, 0x00, 0x61},  // 100 keyboard_key_Num 9
    {0x60, 0x20, 0x00, 0x62},  // 101 keyboard_key_Num 0
    {0x6E, 0x20, 0x00, 0x63},  // 102 keyboard_key_Decimal
    {0x5D, 0x20, 0x00, 0x65},  // 103 keyboard_key_App
    {0xE2, 0x20, 0x00, 0x64},  // 104 keyboard_key_K45
    {0xC1, 0x20, 0x00, 0x87},  // 105 keyboard_key_K56
    {0xFF, 0x20, 0x00, 0x89},  // 106 keyboard_key_K14
    {0xC2, 0x20, 0x00, 0x85},  // 107 keyboard_key_K107
    {0xEB, 0x20, 0x00, 0x8B},  // 108 keyboard_key_K131
    {0xFF, 0x20, 0x00, 0x8A},  // 109 keyboard_key_K132
    {0xFF, 0x20, 0x00, 0x88},  // 110 keyboard_key_K133
    {0xE9, 0x20, 0x00, 0x91},  // 111 keyboard_key_K150
    {0xFF, 0x20, 0x00, 0x90},  // 112 keyboard_key_K151
    {0xBF, 0x20, 0x00, 0x32},  // 113 keyboard_key_K42
    {0xB7, 0x30, 0x92, 0x01},  // 114 keyboard_key_Launch App2
    {0xAC, 0x30, 0x23, 0x02},  // 115 keyboard_key_Browaer Home
    {0xB3, 0x30, 0xCD, 0x00},  // 116 keyboard_key_Media Play Pause
    {0xAA, 0x30, 0x21, 0x02},  // 117 keyboard_key_Browser Search
    {0xB4, 0x30, 0x8A, 0x01},  // 118 keyboard_key_Launch Mail
    {0xAF, 0x30, 0xE9, 0x00},  // 119 keyboard_key_Volume Up
    {0xAD, 0x30, 0xE2, 0x00},  // 120 keyboard_key_Volume Mute
    {0xB2, 0x30, 0xB7, 0x00},  // 121 keyboard_key_Media Stop
    {0xAE, 0x30, 0xEA, 0x00},  // 122 keyboard_key_Volume Down
    {0xAB, 0x30, 0x2A, 0x02},  // 123 keyboard_key_Browser Favorites
    {0xA7, 0x30, 0x25, 0x02},  // 124 keyboard_key_Browser ForWard
    {0xA6, 0x30, 0x24, 0x02},  // 125 keyboard_key_Browser Back
    {0xB1, 0x30, 0xB6, 0x00},  // 126 keyboard_key_Media Prev Track
    {0xB0, 0x30, 0xB5, 0x00},  // 127 keyboard_key_Media Next Track
    {0xB6, 0x30, 0x94, 0x01},  // 128 keyboard_key_Computer
    {0xA8, 0x30, 0x27, 0x02},  // 129 keyboard_key_Browser Refresh
    {0xA9, 0x30, 0x26, 0x02},  // 130 wed_stop
    {0xB5, 0x30, 0x83, 0x01},  // 131 keyboard_key_Launch Media Select
    {0x103, 0x40, 0x01, 0x00},  // 132 keyboard_key_Power
    {0x104, 0x40, 0x02, 0x00},  // 133 keyboard_key_Sleep
    {0x105, 0x40, 0x04, 0x00},  // 134 keyboard_key_Wakeup
    {0x00, 0xD0, 0xA2, 0x01},  // 135 keyboard_key_M1
    {0x00, 0xD0, 0xA2, 0x02},  // 136 keyboard_key_M2
    {0x00, 0xD0, 0xA2, 0x03},  // 137 keyboard_key_M3
    {0x00, 0xD0, 0xA2, 0x04},  // 138 keyboard_key_M4
    {0x00, 0xD0, 0xA2, 0x05},  // 139 keyboard_key_M5
    {0x00, 0xA0, 0x01, 0x00},  // 140 keyboard_key_FN
    {0x00, 0xA0, 0x1B, 0x00},  // 141 keyboard_key_GM
};

// Entry r names row r of KeyboardKeyTable, and the index is the only link, so a row inserted,
// removed or moved in one array needs the same change at the same place in the other. For example,
// usage 0x04 is found in row 8, and entry 8 is keyboard_key_A. The row has to come from a search,
// since the usages do not follow it evenly: 0x31 is in row 53, 0x33 in row 54 and 0x32 in row 113.
// The strings are lookup keys, so their exact spelling counts, also that of entry 130, which lacks
// the common prefix.
const wchar_t* const KeyNameTable[] = {
    L"keyboard_key_LCtrl", L"keyboard_key_LShift", L"keyboard_key_LAlt", L"keyboard_key_LWin",
    L"keyboard_key_RCtrl", L"keyboard_key_RShift", L"keyboard_key_RAlt", L"keyboard_key_RWin",
    L"keyboard_key_A", L"keyboard_key_B", L"keyboard_key_C", L"keyboard_key_D",
    L"keyboard_key_E", L"keyboard_key_F", L"keyboard_key_G", L"keyboard_key_H",
    L"keyboard_key_I", L"keyboard_key_J", L"keyboard_key_K", L"keyboard_key_L",
    L"keyboard_key_M", L"keyboard_key_N", L"keyboard_key_O", L"keyboard_key_P",
    L"keyboard_key_Q", L"keyboard_key_R", L"keyboard_key_S", L"keyboard_key_T",
    L"keyboard_key_U", L"keyboard_key_V", L"keyboard_key_W", L"keyboard_key_X",
    L"keyboard_key_Y", L"keyboard_key_Z", L"keyboard_key_1", L"keyboard_key_2",
    L"keyboard_key_3", L"keyboard_key_4", L"keyboard_key_5", L"keyboard_key_6",
    L"keyboard_key_7", L"keyboard_key_8", L"keyboard_key_9", L"keyboard_key_0",
    L"keyboard_key_Enter", L"keyboard_key_Esc", L"keyboard_key_BackSpace", L"keyboard_key_Tab",
    L"keyboard_key_Space", L"keyboard_key_-", L"keyboard_key_=", L"keyboard_key_[",
    L"keyboard_key_]", L"keyboard_key_xiegang", L"keyboard_key_;", L"keyboard_key_'",
    L"keyboard_key_`", L"keyboard_key_<", L"keyboard_key_.", L"keyboard_key_/",
    L"keyboard_key_Caplk", L"keyboard_key_F1", L"keyboard_key_F2", L"keyboard_key_F3",
    L"keyboard_key_F4", L"keyboard_key_F5", L"keyboard_key_F6", L"keyboard_key_F7",
    L"keyboard_key_F8", L"keyboard_key_F9", L"keyboard_key_F10", L"keyboard_key_F11",
    L"keyboard_key_F12", L"keyboard_key_Print Scr", L"keyboard_key_Scroll Lock", L"keyboard_key_Pause",
    L"keyboard_key_Insert", L"keyboard_key_Home", L"keyboard_key_Page Up", L"keyboard_key_Delete",
    L"keyboard_key_End", L"keyboard_key_Page Down", L"keyboard_key_Right", L"keyboard_key_Left",
    L"keyboard_key_Down", L"keyboard_key_Up", L"keyboard_key_Num Lock", L"keyboard_key_Num /",
    L"keyboard_key_Num *", L"keyboard_key_Num -", L"keyboard_key_Num +", L"keyboard_key_Num Enter",
    L"keyboard_key_Num 1", L"keyboard_key_Num 2", L"keyboard_key_Num 3", L"keyboard_key_Num 4",
    L"keyboard_key_Num 5", L"keyboard_key_Num 6", L"keyboard_key_Num 7", L"keyboard_key_Num 8",
    L"keyboard_key_Num 9", L"keyboard_key_Num 0", L"keyboard_key_Decimal", L"keyboard_key_App",
    L"keyboard_key_K45", L"keyboard_key_K56", L"keyboard_key_K14", L"keyboard_key_K107",
    L"keyboard_key_K131", L"keyboard_key_K132", L"keyboard_key_K133", L"keyboard_key_K150",
    L"keyboard_key_K151", L"keyboard_key_K42", L"keyboard_key_Launch App2", L"keyboard_key_Browaer Home",
    L"keyboard_key_Media Play Pause", L"keyboard_key_Browser Search", L"keyboard_key_Launch Mail", L"keyboard_key_Volume Up",
    L"keyboard_key_Volume Mute", L"keyboard_key_Media Stop", L"keyboard_key_Volume Down", L"keyboard_key_Browser Favorites",
    L"keyboard_key_Browser ForWard", L"keyboard_key_Browser Back", L"keyboard_key_Media Prev Track", L"keyboard_key_Media Next Track",
    L"keyboard_key_Computer", L"keyboard_key_Browser Refresh", L"wed_stop", L"keyboard_key_Launch Media Select",
    L"keyboard_key_Power", L"keyboard_key_Sleep", L"keyboard_key_Wakeup", L"keyboard_key_M1",
    L"keyboard_key_M2", L"keyboard_key_M3", L"keyboard_key_M4", L"keyboard_key_M5",
    L"keyboard_key_FN", L"keyboard_key_GM",
};

// The header declares both arrays without a bound, so sizeof cannot give their length in the files
// that include it; the count is worked out here, where the initialiser is visible, and shared
// through this constant. Dividing by the size of one row gives the right number whatever padding
// the struct has. The value is a constant expression and is therefore set before the constructors
// of global objects run. A const at namespace scope is local to its file by default; the extern
// declarations in KeyTables.h are what make this one and the two arrays visible elsewhere.
const int KeyboardKeyTableCount = sizeof(KeyboardKeyTable) / sizeof(KeyboardKeyTable[0]);
// The total is made up of 8 modifiers, 106 other keyboard keys, 18 consumer keys and 10 further
// functions: 8 + 106 + 18 + 10 = 142. Adding or dropping a row stops the build here, which is the
// moment to check the row ranges that other code relies on, such as the modifiers in rows 0 to 7.
// A new row at the end leaves the existing row numbers as they are; one in the middle shifts those
// after it.
static_assert(sizeof(KeyboardKeyTable) / sizeof(KeyboardKeyTable[0]) == 142, "142 keyboard functions");
// KeyNameTable is indexed with rows found in KeyboardKeyTable, so a shorter name list would be
// read past its end. The check also catches a comma left out between two names: the compiler joins
// adjacent string literals into one, and the count falls to 141. It compares lengths only. Two
// names in swapped places still build and would label each other's keys, so the order has to be
// compared with the row comments above.
static_assert(sizeof(KeyNameTable) / sizeof(KeyNameTable[0]) == 142, "one name per keyboard function");
