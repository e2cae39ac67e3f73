/*
 * Checks small helpers for control names, text conversion, characters and bytes against fixed
 * results. The tests share no state and can run in any order. Several run a table of cases and add
 * the input to the failure message, so a failing row can be found. The conversions that allocate
 * hand their buffer to the caller, and the tests release it with free().
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "StringHelpers.h"

using DuiLib::CDuiString;

TEST(SplitNameIndexTest, SplitsAtLastUnderscore) {
    struct Case { const wchar_t* name; const wchar_t* prefix; int index; };
    const Case cases[] = {
        {L"key_12", L"key_", 12},
        {L"DPI_color_option_3", L"DPI_color_option_", 3},
        {L"key_", L"key_", 0},
        {L"key_x", L"key_", 0},
        {L"light_-4", L"light_", -4},
        {L"light_ 7", L"light_", 7},
        {L"color_option_5abc", L"color_option_", 5},
    };
    for (const Case& c : cases) {
        CDuiString prefix;
        // No case expects 99, so a result of 0 must have been written by the call and cannot be
        // left over.
        int index = 99;
        ASSERT_TRUE(SplitNameIndex(c.name, prefix, index)) << c.name;
        EXPECT_EQ(CDuiString(c.prefix), prefix) << c.name;
        EXPECT_EQ(c.index, index) << c.name;
    }
}

// A false result leaves both outputs alone, so values set beforehand survive.
TEST(SplitNameIndexTest, NoUnderscoreKeepsOutputs) {
    CDuiString prefix(L"before");
    int index = 42;
    EXPECT_FALSE(SplitNameIndex(L"profile", prefix, index));
    EXPECT_EQ(CDuiString(L"before"), prefix);
    EXPECT_EQ(42, index);
}

TEST(ConversionTest, Utf8RoundTripsNonAscii) {
    // Covers UTF-8 sequences of one to four bytes. The last character is a surrogate pair in
    // UTF-16 and must become the single sequence F0 9F 8E AE, not two of three bytes.
    const wchar_t* text = L"Profil \u00e9t\u00e9 \u914d\u7f6e \U0001F3AE";
    const std::string utf8 = WideToUtf8(text);
    EXPECT_EQ(std::string("Profil \xC3\xA9t\xC3\xA9 \xE9\x85\x8D\xE7\xBD\xAE \xF0\x9F\x8E\xAE"), utf8);
    EXPECT_EQ(CDuiString(text), Utf8ToDuiString(utf8));
    EXPECT_EQ(CString(text), Utf8ToCString(utf8.c_str()));
    EXPECT_EQ(std::string(), WideToUtf8(L""));
    EXPECT_EQ(std::string(), WideToUtf8(nullptr));
    EXPECT_TRUE(Utf8ToDuiString("").IsEmpty());
    EXPECT_TRUE(Utf8ToCString(nullptr).IsEmpty());
}

TEST(ConversionTest, CodePageCopiesAreZeroTerminatedAndOwned) {
    // Null gives null, while an empty text gives a real buffer holding just the terminator, which
    // must be freed as well.
    EXPECT_EQ(nullptr, WideToAnsiAlloc(nullptr));
    char* ansi = WideToAnsiAlloc(L"1.2.10");
    ASSERT_NE(nullptr, ansi);
    EXPECT_STREQ("1.2.10", ansi);
    // Works in place: the six characters shrink to four and the terminator moves up with them.
    RemoveChar(ansi, '.');
    EXPECT_STREQ("1210", ansi);
    free(ansi);

    char* empty = WideToAnsiAlloc(L"");
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("", empty);
    free(empty);

    char* oem = CStringToOemAlloc(CString(L"api/version?x=1"));
    ASSERT_NE(nullptr, oem);
    EXPECT_STREQ("api/version?x=1", oem);
    free(oem);
}

TEST(RemoveCharTest, RemovesEveryOccurrence) {
    struct Case { const char* in; char c; const char* out; };
    const Case cases[] = {{"..a..b.", '.', "ab"}, {"abc", 'x', "abc"}, {"", '.', ""}, {"....", '.', ""}};
    for (const Case& c : cases) {
        char buffer[32];
        // strcpy checks no length, so a new case must fit into 32 bytes with its terminator. The
        // copy is needed because a literal cannot be changed in place.
        strcpy(buffer, c.in);
        RemoveChar(buffer, c.c);
        EXPECT_STREQ(c.out, buffer) << c.in;
    }
}

TEST(ToHex8Test, EightUpperCaseDigits) {
    EXPECT_EQ("00000000", ToHex8(0));
    EXPECT_EQ("000000FF", ToHex8(255));
    EXPECT_EQ("FF00AB12", ToHex8(0xFF00AB12u));
    EXPECT_EQ("FFFFFFFF", ToHex8(0xFFFFFFFFu));
}

TEST(IsBlankTest, WhiteSpaceOnly) {
    EXPECT_TRUE(IsBlank(L""));
    EXPECT_TRUE(IsBlank(L" \t \t"));
    EXPECT_TRUE(IsBlank(L"\r\n "));
    EXPECT_FALSE(IsBlank(L" a "));
    EXPECT_FALSE(IsBlank(L"\u914d"));
}

TEST(CycleByteIndexTest, WrapsByItsOwnRules) {
    struct Case { bool forward; uint8_t count, value, step, expected; };
    const Case cases[] = {
        {true, 192, 191, 1, 0},
        {true, 192, 100, 1, 101},
        {true, 10, 8, 3, 0},      // reaching past count gives 0, not the remainder
        {false, 128, 0, 1, 127},
        {false, 128, 5, 2, 3},
        {false, 10, 1, 3, 7},     // below 0 wraps to a large byte: count - step
        {true, 192, 250, 10, 4},  // the sum itself is a byte
    };
    // Sums and differences wrap as bytes before they are compared with count. Forward, 250 + 10 =
    // 260 becomes 4, which is below 192 and stays. Backward, 1 - 3 becomes 254, which is not below
    // 10, so the result is 10 - 3 = 7.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CycleByteIndex(c.forward, c.count, c.value, c.step))
            << c.forward << " " << int(c.count) << " " << int(c.value) << " " << int(c.step);
}

TEST(ZeroBufferTest, ClearsExactlyCountBytes) {
    unsigned char buffer[8];
    memset(buffer, 0xAB, sizeof(buffer));
    ZeroBuffer(buffer, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, buffer[i]);
    // The first byte past the count must keep its fill value.
    EXPECT_EQ(0xAB, buffer[5]);
    ZeroBuffer(nullptr, 0);
}
