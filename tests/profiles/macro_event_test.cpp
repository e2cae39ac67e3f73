// Macro steps: reading their members, their 4-byte device form, the mouse step table and the
// text copy used for macro import and export.
#include <gtest/gtest.h>
#include <array>
#include "JsonFile.h"
#include "KeyTables.h"
#include "MacroEvent.h"
#include "MacroMouseTable.h"
#include "profile_test_support.h"

using namespace testsupport;

namespace {

Json::Value Event(const char* json) { return ParseJson(json); }

std::array<uint8_t, 4> Device(const Json::Value& event) {
    std::array<uint8_t, 4> b{0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_TRUE(DecodeMacroEvent(event, b.data()));
    return b;
}

}  // namespace

TEST(MacroEventTest, DeviceForm) {
    struct Case { const char* json; std::array<uint8_t, 4> bytes; };
    const Case cases[] = {
        {R"({"Action":"down","Button":4,"Type":10,"Delay":"300"})", {0x2C, 0x01, 0x8A, 0x04}},  // A pressed
        {R"({"Action":"up","Button":4,"Type":10,"Delay":"0"})", {0x00, 0x00, 0x0A, 0x04}},
        {R"({"Action":"Down","Button":4,"Type":10,"Delay":"20"})", {0x14, 0x00, 0x0A, 0x04}},  // case counts
        {R"({"Action":"down","Button":1,"Type":1,"Delay":"65535"})", {0xFF, 0xFF, 0x81, 0x01}},
        {R"({"Action":"down","Button":10,"Type":4,"Delay":"5"})", {0x05, 0x00, 0x84, 0x0A}},
        {R"({"Action":"up","Button":10,"Type":4,"Delay":"5"})", {0x05, 0x00, 0x04, 0x0A}},
        {R"({"Action":"up","Button":1,"Type":1,"Delay":300})", {0x2C, 0x01, 0x01, 0x01}},  // a JSON number
        {R"({"Action":"down","Button":300,"Type":260,"Delay":"  +7ms"})", {0x07, 0x00, 0x84, 0x2C}},  // low 8 bits
        {R"({})", {0, 0, 0, 0}},  // every member missing: up, 0, 0, 0
        // Members of another type read as missing instead of throwing.
        {R"({"Action":1,"Button":"4","Type":[10],"Delay":{"a":1}})", {0, 0, 0, 0}},
        // A delay the editor shows as 65535 goes to the device as 65535, not as its low 16 bits.
        {R"({"Action":"up","Button":0,"Type":1,"Delay":"70000"})", {0xFF, 0xFF, 0x01, 0x00}},
        {R"({"Action":"up","Button":0,"Type":1,"Delay":"-2"})", {0xFF, 0xFF, 0x01, 0x00}},
        {R"({"Action":"up","Button":0,"Type":1,"Delay":"99999999999999"})", {0xFF, 0xFF, 0x01, 0x00}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, Device(Event(c.json))) << c.json;
    // An event that is no object at all.
    EXPECT_EQ((std::array<uint8_t, 4>{0, 0, 0, 0}), Device(Json::Value("down")));
    EXPECT_EQ((std::array<uint8_t, 4>{0, 0, 0, 0}), Device(Json::Value(Json::arrayValue)));
}

TEST(MacroEventTest, DelayTextAndShownDelay) {
    struct Case { const char* text; int parsed; uint32_t shown; };
    const Case cases[] = {
        {"", 0, 0}, {"abc", 0, 0}, {"12px", 12, 12}, {" \t-7", -7, 65535}, {"+40", 40, 40},
        {"65534", 65534, 65534}, {"65535", 65535, 65535}, {"70000", 70000, 65535},
        {"2147483648", 2147483647, 65535}, {"-2147483649", -2147483647 - 1, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parsed, ParseDecimalInt(c.text)) << c.text;
        EXPECT_EQ(c.shown, MacroDelayShown(ParseDecimalInt(c.text))) << c.text;
    }
    EXPECT_EQ(-7, ParseDecimalInt(L" -7x"));
    EXPECT_EQ(0, ParseDecimalInt((const char*)nullptr));
}

TEST(MacroEventTest, NewEventsCarryTheDelayAsText) {
    const Json::Value e = MakeMacroEvent(true, 0x04, MACRO_TYPE_KEY, 120);
    EXPECT_EQ("down", e["Action"].asString());
    EXPECT_EQ(4, e["Button"].asInt());
    EXPECT_EQ(10, e["Type"].asInt());
    ASSERT_TRUE(e["Delay"].isString());
    EXPECT_EQ("120", e["Delay"].asString());
    EXPECT_EQ((std::array<uint8_t, 4>{0x78, 0x00, 0x8A, 0x04}), Device(e));
}

TEST(MacroEventTest, MouseTableRowsMatchTheirTypeBytes) {
    ASSERT_EQ(15, MacroMouseTableCount);
    EXPECT_EQ(9, MacroMouseLastButtonRow());
    EXPECT_EQ(10, MacroMouseFirstMoveRow());
    EXPECT_EQ(13, MacroMouseLastMoveRow());
    // Buttons: a press and its release share bit and name; the type byte is Type 1 with bit 7.
    for (int row = 0; row <= 9; row += 2) {
        EXPECT_EQ(MacroMouseTable[row].buttonBit, MacroMouseTable[row + 1].buttonBit);
        EXPECT_EQ(0x81, MacroMouseTable[row].typeByte);
        EXPECT_EQ(0x01, MacroMouseTable[row + 1].typeByte);
        EXPECT_STREQ(MacroMouseNameTable[row], MacroMouseNameTable[row + 1]);
    }
    EXPECT_STREQ(L"mouse_key_back", MacroMouseNameTable[8]);
    EXPECT_EQ(0x08, MacroMouseTable[8].buttonBit);
    EXPECT_EQ(0x84, MacroMouseTable[10].typeByte);
    EXPECT_STREQ(L"mouse_move_to_down_text", MacroMouseNameTable[13]);
}

TEST(MacroEventTest, KeyTableRowsTheMacrosUse) {
    ASSERT_EQ(142, KeyboardKeyTableCount);
    struct Case { int row; uint16_t vk; uint8_t p1, p2; const wchar_t* name; };
    const Case cases[] = {
        {1, 0xA0, 0x02, 0, L"keyboard_key_LShift"}, {8, 0x41, 0, 0x04, L"keyboard_key_A"},
        {43, 0x30, 0, 0x27, L"keyboard_key_0"}, {91, 0x101, 0, 0x58, L"keyboard_key_Num Enter"},
        {103, 0x5D, 0, 0x65, L"keyboard_key_App"}, {113, 0xBF, 0, 0x32, L"keyboard_key_K42"},
        {114, 0xB7, 0x92, 0x01, L"keyboard_key_Launch App2"}, {141, 0, 0x1B, 0, L"keyboard_key_GM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.vk, KeyboardKeyTable[c.row].vk) << c.row;
        EXPECT_EQ(c.p1, KeyboardKeyTable[c.row].param1) << c.row;
        EXPECT_EQ(c.p2, KeyboardKeyTable[c.row].param2) << c.row;
        EXPECT_STREQ(c.name, KeyNameTable[c.row]) << c.row;
    }
}

TEST(MacroEventTest, TextCopyKeepsWhatWriteJsonFileWrote) {
    TempFolder dir;
    Json::Value doc;
    doc["MacroName"] = "m\xC3\xA4";  // UTF-8 bytes pass through unchanged
    doc["Events"][0] = MakeMacroEvent(true, 1, 1, 10);
    ASSERT_EQ(0, CJsonFile::WriteJsonFile(dir.File(L"a.mac"), doc));
    CopyFileText(dir.File(L"a.mac"), dir.File(L"b.mac"));
    EXPECT_EQ(ReadBytes(dir.Path() + L"a.mac"), ReadBytes(dir.Path() + L"b.mac"));

    // Lone line feeds become CR LF and byte 0x1A ends the source: a text-mode copy.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"c.mac", std::string("a\nb\r\nc\x1A" "d")));
    CopyFileText(dir.File(L"c.mac"), dir.File(L"d.mac"));
    EXPECT_EQ("a\r\nb\r\nc", ReadBytes(dir.Path() + L"d.mac"));

    // A missing source empties the destination.
    CopyFileText(dir.File(L"none.mac"), dir.File(L"d.mac"));
    EXPECT_TRUE(FileExists(dir.Path() + L"d.mac"));
    EXPECT_EQ("", ReadBytes(dir.Path() + L"d.mac"));

    // Copying a file onto itself (an export to the macro's own file) keeps it.
    CopyFileText(dir.File(L"a.mac"), DuiLib::CDuiString((dir.Path() + L".\\A.MAC").c_str()));
    EXPECT_EQ(ReadBytes(dir.Path() + L"b.mac"), ReadBytes(dir.Path() + L"a.mac"));
}
