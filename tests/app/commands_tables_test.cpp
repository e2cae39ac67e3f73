// The command layer's data: language texts filled as data, and the key capture's scan codes.
#include <gtest/gtest.h>
#include <cstring>
#include "KeyScanCodes.h"
#include "KeyTables.h"
#include "MessageText.h"

namespace {

struct TextCase {
    const wchar_t* text;
    long long value;
    const wchar_t* shown;
};

// A translation is data: one integer conversion is filled, anything else is shown as written.
TEST(MessageText, FillsOnlyASingleIntegerConversion) {
    const TextCase cases[] = {
        {L"Too long by %d steps.", 12, L"Too long by 12 steps."},
        {L"超出 %d 个步骤", 3, L"超出 3 个步骤"},
        {L"%i left", -4, L"-4 left"},
        {L"[%03d]", 7, L"[007]"},
        {L"[%-3d]", 7, L"[7  ]"},
        {L"%ld%%", 50, L"50%"},
        {L"%u", 9, L"9"},
        // No conversion, two, or a kind that would read a pointer or a string: unchanged.
        {L"No number here", 5, L"No number here"},
        {L"%d of %d", 5, L"%d of %d"},
        {L"%s steps", 5, L"%s steps"},
        {L"%n%d", 5, L"%n%d"},
        {L"%x", 5, L"%x"},
        {L"%999999d", 5, L"%999999d"},
        {L"%d%", 5, L"%d%"},
        {L"%", 5, L"%"},
        {L"", 5, L""},
    };
    for (const TextCase& c : cases)
        EXPECT_STREQ(FormatIntegerText(c.text, c.value).GetData(), c.shown);
}

// Each row belongs to the same row of the keyboard-key table.
TEST(KeyScanCodes, RowsLineUpWithTheKeyboardKeyTable) {
    for (int i = 0; i < KeyScanCodeTableCount; ++i) {
        EXPECT_EQ(KeyScanCodeTable[i].vk, KeyboardKeyTable[i].vk) << "row " << i;
        EXPECT_NE(KeyScanCodeTable[i].scan, 0) << "row " << i;
    }
}

struct ScanCase {
    DWORD scan, flags;
    const wchar_t* name;  // expected text id, or null for no row
    uint8_t usage;
};

TEST(KeyScanCodes, FindsTheKeyTheHookReports) {
    const ScanCase cases[] = {
        {30, 0, L"keyboard_key_A", 0x04},
        {28, 0, L"keyboard_key_Enter", 0x28},
        {28, LLKHF_EXTENDED, L"keyboard_key_Num Enter", 0x58},
        {69, 0, L"keyboard_key_Pause", 0x48},
        {69, LLKHF_EXTENDED, L"keyboard_key_Num Lock", 0x53},
        {29, 0, L"keyboard_key_LCtrl", 0},
        {29, LLKHF_EXTENDED, L"keyboard_key_RCtrl", 0},
        {54, LLKHF_EXTENDED, L"keyboard_key_RShift", 0},
        {87, 0, L"keyboard_key_F11", 0x44},
        {53, LLKHF_EXTENDED, L"keyboard_key_Num /", 0x54},
        {93, LLKHF_EXTENDED, L"keyboard_key_App", 0x65},
        // Only bit 0 of the flags says "extended"; the injected and up bits do not matter.
        {30, LLKHF_INJECTED | LLKHF_UP, L"keyboard_key_A", 0x04},
        // A media key has no row.
        {0x22, LLKHF_EXTENDED, nullptr, 0},
        {30, LLKHF_EXTENDED, nullptr, 0},
    };
    for (const ScanCase& c : cases) {
        const int row = FindKeyScanRow(c.scan, c.flags);
        if (!c.name) {
            EXPECT_EQ(row, -1) << "scan " << c.scan;
            continue;
        }
        ASSERT_GE(row, 0) << "scan " << c.scan;
        EXPECT_STREQ(KeyNameTable[row], c.name) << "scan " << c.scan;
        EXPECT_EQ(KeyboardKeyTable[row].param2, c.usage) << "scan " << c.scan;
    }
}

TEST(KeyScanCodes, ModifierRowsSelectTheirCombinationCheck) {
    // Ctrl 1, Shift 2, Alt 3, Win 4 for the left and the right key alike.
    const int expected[8] = {1, 2, 3, 4, 1, 2, 3, 4};
    for (int row = 0; row < KeyScanFirstOrdinaryRow; ++row) EXPECT_EQ(ComboCheckOfModifierRow(row), expected[row]) << row;
}

} // namespace
