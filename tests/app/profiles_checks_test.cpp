// What the profile and audio commands decide on their own: which imported files may replace
// anything, how a number enters a language text, the dialogs' default extensions, the mouse's
// last primary key, the audio-light record changes and styles, and the spectrum levels.
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <fstream>
#include <string>
#include "AudioLight.h"
#include "Companion.h"
#include "JsonFile.h"
#include "ProfileCommands.h"
#include "UIlib.h"

using namespace DuiLib;

namespace {

// Returns the folder with its trailing backslash, so a caller can append a relative name directly.
// If the path held no backslash, npos + 1 would wrap to 0 and the result would be empty.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Reads from the DefaultData folder beside the test executable, so that folder has to be deployed
// with it. A null result is recorded as a failure but does not stop the caller, which goes on with
// the null value.
Json::Value Shipped(const wchar_t* name) {
    Json::Value v = CJsonFile::ReadJsonFile((ProgramFolder() + L"DefaultData\\" + name).c_str());
    EXPECT_FALSE(v.isNull()) << "shipped file missing";
    return v;
}

// Writes the bytes as given, with no newline translation. The process id keeps parallel runs
// apart, while a second call with the same name in one run replaces the file because of
// CREATE_ALWAYS. The caller deletes it.
std::wstring TempFile(const wchar_t* name, const std::string& bytes) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + L"p13_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(f);
    return path;
}

std::string Text(const Json::Value& v) { return FormatJsonFileText(v); }

// The first numeric member found below v (depth first), so that a test can give it a wrong type.
Json::Value* FirstNumberBelow(Json::Value& v) {
    // The result points into the caller's own document, so assigning through it changes that
    // document in place. It stays valid only until that part of the tree is removed or replaced.
    if (v.isNumeric()) return &v;
    if (v.isObject()) {
        for (const std::string& key : v.getMemberNames())
            if (Json::Value* inner = FirstNumberBelow(v[key])) return inner;
    } else if (v.isArray()) {
        for (Json::ArrayIndex i = 0; i < v.size(); ++i)
            if (Json::Value* inner = FirstNumberBelow(v[i])) return inner;
    }
    // Reached for texts, nulls and containers without a number anywhere inside; callers have to
    // test for it before writing.
    return nullptr;
}

TEST(ProfileImport, OnlyAProfileShapedLikeTheTemplateIsAccepted) {
    // Each shipped template is used twice: as the shape to match and, with a name and id filled
    // in, as the document that has to pass.
    for (const wchar_t* templateName : {L"keyboard.Json", L"mouse.Json", L"MousePad.Json", L"HD.Json"}) {
        SCOPED_TRACE(std::wstring(templateName));
        Json::Value templ = Shipped(templateName);
        Json::Value valid = templ;
        valid["profilename"] = "Mine";
        valid["profileUUID"] = "2024_03_07_09_05_03_042";

        // Each variant starts from the valid document and breaks one thing, so a wrong answer in a
        // row points to that one rule.
        Json::Value noId = valid;
        noId.removeMember("profileUUID");
        Json::Value nullName = valid;
        nullName["profilename"] = Json::Value();
        Json::Value numberId = valid;
        numberId["profileUUID"] = 7;
        Json::Value deviceText = valid;
        deviceText["Device"] = "broken";
        Json::Value innerWrong = valid;
        // The search starts at Device, so the changed member lies inside the settings and not at
        // the top level. Its key stays in place and only its type changes, which a check for
        // missing members alone would not notice.
        Json::Value* number = FirstNumberBelow(innerWrong["Device"]);
        ASSERT_NE(number, nullptr);
        *number = "not a number";

        struct Row {
            const char* what;
            std::string bytes;
            bool accepted;
        } rows[] = {
            {"array root", "[" + Text(valid) + "]", false},
            {"empty file", "", false},
            {"not JSON", "{\"profilename\": ", false},
            {"profileUUID missing", Text(noId), false},
            {"profilename null", Text(nullName), false},
            {"profileUUID a number", Text(numberId), false},
            {"Device a text", Text(deviceText), false},
            {"a setting of another type", Text(innerWrong), false},
            {"valid", Text(valid), true},
        };
        // The bytes pass through a real file, so the rows with empty and broken text test the
        // reader and the check together. The same file name is reused and deleted for each row.
        for (const Row& row : rows) {
            std::wstring path = TempFile(L"import.json", row.bytes);
            EXPECT_EQ(row.accepted, IsImportableProfile(ReadImportFile(path.c_str()), templ)) << row.what;
            DeleteFileW(path.c_str());
        }
    }
    // There is no file and the template is null. Two empty sides must not count as two equal
    // shapes.
    EXPECT_FALSE(IsImportableProfile(ReadImportFile(L"C:\\no\\such\\profile.json"), Json::Value()));
}

TEST(ProfileImport, RecoilPatternMustHaveTheLayoutOfTheGunsFiles) {
    Json::Value templ = Shipped(L"ShootData_0.Shoot");
    Json::Value shorter = templ;
    // Drops the last event and leaves the others as they were. The size is unsigned, so this
    // relies on the shipped pattern holding at least one event.
    shorter["Events"].resize(templ["Events"].size() - 1);
    Json::Value wrongDelay = templ;
    // Relies on the shipped pattern having a sixth event. With fewer, the index would add
    // elements, and the row would test the event count instead of the type of the delay.
    wrongDelay["Events"][5]["Delay"] = "10";
    Json::Value missingMember = templ;
    missingMember["Events"][0].removeMember("Button");
    Json::Value eventsObject = templ;
    eventsObject["Events"] = Json::Value(Json::objectValue);
    // The first row holds the check to the layout: a pattern for a different gun is accepted
    // against this template. In the last row the events are right but stand at the root instead of
    // under their member.
    struct Row {
        const char* what;
        Json::Value doc;
        bool accepted;
    } rows[] = {
        {"another gun's shipped pattern", Shipped(L"ShootData_3.Shoot"), true},
        {"one event short", shorter, false},
        {"a delay as text", wrongDelay, false},
        {"an event without its button", missingMember, false},
        {"events not an array", eventsObject, false},
        {"array root", templ["Events"], false},
    };
    for (const Row& row : rows) EXPECT_EQ(row.accepted, IsImportableRecoil(row.doc, templ)) << row.what;
}

TEST(ProfileImport, MacroFileNeedsEventsOfTheRightKinds) {
    // The macro check takes no template, so the accepted document is built by hand from the
    // members it looks at.
    Json::Value good;
    good["MacroName"] = "m";
    Json::Value e;
    e["Action"] = "down";
    e["Button"] = 4;
    e["Delay"] = "10";
    e["Type"] = 1;
    good["Events"].append(e);
    // append stored a copy, so changing e leaves the first event with the text "10" and gives the
    // second the number 25. One document thus covers both permitted kinds of delay.
    e["Delay"] = 25;
    good["Events"].append(e);
    Json::Value objectDelay = good;
    objectDelay["Events"][0]["Delay"] = Json::Value(Json::objectValue);
    Json::Value textButton = good;
    // The fault is put in the second event, so a check that looked at the first event alone would
    // fail this row.
    textButton["Events"][1]["Button"] = "left";
    Json::Value noEvents = good;
    noEvents.removeMember("Events");
    Json::Value numberName = good;
    numberName["MacroName"] = 3;
    struct Row {
        const char* what;
        Json::Value doc;
        bool accepted;
    } rows[] = {{"text and number delays", good, true},      {"delay an object", objectDelay, false},
                {"button a text", textButton, false},       {"no events", noEvents, false},
                {"name a number", numberName, false},       {"array root", good["Events"], false}};
    for (const Row& row : rows) EXPECT_EQ(row.accepted, IsImportableMacro(row.doc)) << row.what;
}

TEST(FileDialogs, EachFilterGivesItsOwnDefaultExtension) {
    EXPECT_EQ(L"json", DefaultExtensionOf(kProfileFileFilter));
    EXPECT_EQ(L"mac", DefaultExtensionOf(kMacroFileFilter));
    EXPECT_EQ(L"shoot", DefaultExtensionOf(kShootFileFilter));
    // A filter is a label and a pattern, each ended by a null character. This comparison stops at
    // the first null and so sees the label; the next one steps over that null to reach the
    // pattern. From "*.json;" the extension is "json", without star, dot or semicolon.
    EXPECT_STREQ(L"Profile Files(*.json)", kProfileFileFilter);
    EXPECT_STREQ(L"*.json;", kProfileFileFilter + wcslen(kProfileFileFilter) + 1);
}

// The braces zero the members that are not set here, so two keys built with the same arguments
// compare alike.
KeyListEntry Key(uint8_t code, uint8_t p1, uint8_t p2) {
    KeyListEntry e{};
    e.current.code = code;
    e.current.param1 = p1;
    e.current.param2 = p2;
    return e;
}

TEST(MousePrimaryKey, OnlyTheLastKeyOnThePrimaryFunctionIsKept) {
    // The secondary key shares the code of the primary one and differs in param1, while the other
    // key shares param1 and differs in the code. Both fields have to be compared to tell the three
    // apart.
    KeyListEntry primary = Key(0x10, 1, 0), secondary = Key(0x10, 2, 0), other = Key(0x20, 1, 0);
    std::vector<KeyListEntry> one = {primary, secondary, other};
    std::vector<KeyListEntry> two = {primary, secondary, primary};
    EXPECT_TRUE(IsLastPrimaryKey(one, 0));
    EXPECT_FALSE(IsLastPrimaryKey(one, 1));
    // With two primary keys in the list either one may be changed, since the other remains.
    EXPECT_FALSE(IsLastPrimaryKey(two, 0));
    EXPECT_FALSE(IsLastPrimaryKey(two, 2));
    // An index past the end of the three keys has to give false rather than read outside the list.
    EXPECT_FALSE(IsLastPrimaryKey(one, 7));
}

// The six channels hold the different values 1 to 6, so a write to the wrong channel or the wrong
// colour shows up. The seven-colour flag starts at 1 so that clearing it can be seen.
AudioLightInfo Record(bool foreground) {
    AudioLightInfo info{};
    info.bkRed = 1, info.bkGreen = 2, info.bkBlue = 3;
    info.fgRed = 4, info.fgGreen = 5, info.fgBlue = 6;
    info.sevenColor = 1;
    info.colorType = foreground ? 1 : 0;
    return info;
}

TEST(AudioLightRecord, TypedChannelsAreBoundedAndGoToTheEditedColour) {
    // The bk, fg and seven members are the values expected after the edit. 300 is held at 255,
    // while an empty text and -5 both give 0. A foreground edit also takes the flag from 1 to 0,
    // but channel 3 lies outside 0 to 2 and leaves the whole record alone.
    struct Row {
        bool foreground;
        int channel;
        const wchar_t* text;
        BYTE bk[3];
        BYTE fg[3];
        BYTE seven;
    } rows[] = {
        {false, 1, L"300", {1, 255, 3}, {4, 5, 6}, 1},
        {false, 1, L"", {1, 0, 3}, {4, 5, 6}, 1},
        {false, 0, L"-5", {0, 2, 3}, {4, 5, 6}, 1},
        {true, 2, L"77", {1, 2, 3}, {4, 5, 77}, 0},
        {true, 3, L"77", {1, 2, 3}, {4, 5, 6}, 1},
    };
    for (const Row& row : rows) {
        AudioLightInfo r = ReplaceAudioChannel(Record(row.foreground), row.channel, row.text);
        SCOPED_TRACE(::testing::Message() << "channel " << row.channel << " text " << row.text);
        EXPECT_EQ(row.bk[0], r.bkRed);
        EXPECT_EQ(row.bk[1], r.bkGreen);
        EXPECT_EQ(row.bk[2], r.bkBlue);
        EXPECT_EQ(row.fg[0], r.fgRed);
        EXPECT_EQ(row.fg[1], r.fgGreen);
        EXPECT_EQ(row.fg[2], r.fgBlue);
        EXPECT_EQ(row.seven, r.sevenColor);
    }
}

TEST(AudioLightRecord, PresetSwatchClearsTheSevenColourFlagThePaletteKeepsIt) {
    // Red is the high byte of the colour: 0x102030 gives red 0x10, green 0x20 and blue 0x30. This
    // is the reverse of a Windows COLORREF.
    AudioLightInfo swatch = ReplaceAudioColour(Record(true), 0x102030, true);
    AudioLightInfo palette = ReplaceAudioColour(Record(true), 0x102030, false);
    // The same argument that clears the flag for a foreground swatch has to leave it set when the
    // background is edited.
    AudioLightInfo background = ReplaceAudioColour(Record(false), 0x102030, true);
    EXPECT_EQ(0, swatch.sevenColor);
    EXPECT_EQ(1, palette.sevenColor);
    EXPECT_EQ(1, background.sevenColor);
    for (const AudioLightInfo& fg : {swatch, palette}) {
        EXPECT_EQ(0x10, fg.fgRed);
        EXPECT_EQ(0x20, fg.fgGreen);
        EXPECT_EQ(0x30, fg.fgBlue);
        EXPECT_EQ(1, fg.bkRed);
    }
    EXPECT_EQ(0x10, background.bkRed);
    EXPECT_EQ(0x30, background.bkBlue);
    EXPECT_EQ(4, background.fgRed);
}

TEST(AudioStyles, MembersOfAnotherTypeReadAsMissingAndTheGroupStaysInRange) {
    Json::Value light = Shipped(L"AudioFile.json")["Device"]["AudioLightInfo"];
    ASSERT_TRUE(light.isObject());
    AudioStyleInfo shipped = AudioStyleFromJson(light);
    EXPECT_EQ(std::wstring(L"第一组"), shipped.names[0]);
    EXPECT_LE(shipped.currentGroup, 3);

    // A number outside 0 to 3 gives group 3 on either side of the range, as 7 and -1 show. A value
    // that is not a number, such as the text "2" or null, counts as missing and gives 0.
    struct Row {
        Json::Value group;
        int expected;
    } groups[] = {{2, 2}, {7, 3}, {-1, 3}, {"2", 0}, {Json::Value(), 0}};
    for (const Row& row : groups) {
        Json::Value v = light;
        v["nAudioStyle"] = row.group;
        EXPECT_EQ(row.expected, AudioStyleFromJson(v).currentGroup) << row.group.toStyledString();
    }
    // Names and colours are indexed differently. nStyleName2 is read into names[1], one lower than
    // its number, while nStyleG1 is read into colours[1][1], in the row of its own number.
    Json::Value odd = light;
    odd["nStyleName2"] = 5;
    odd["nStyleG1"] = "9";
    odd["nStyleR2"] = 300;
    odd.removeMember("nStyleB3");
    AudioStyleInfo read = AudioStyleFromJson(odd);
    EXPECT_EQ(L"", read.names[1]);
    EXPECT_EQ(0, read.colours[1][1]);
    // A stored 300 keeps its low byte, 44. It is not held at 255 as a channel typed in the dialog
    // is.
    EXPECT_EQ(300 & 0xFF, read.colours[2][0]);
    EXPECT_EQ(0, read.colours[3][2]);

    AudioStyleInfo back = AudioStyleFromJson(AudioStyleToJson(shipped));
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(shipped.names[g], back.names[g]);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(shipped.colours[g][c], back.colours[g][c]);
    }
}

TEST(AudioSpectrum, LevelsAreTheMeanChangeOfFourBinsPerGroup) {
    struct Case {
        const char* what;
        void (*fill)(int32_t (&prev)[500], int32_t (&now)[500]);
        void (*expect)(const int32_t (&levels)[25]);
    } cases[] = {
        {"only the bins outside every group change",
         [](int32_t(&)[500], int32_t (&now)[500]) {
             // A group spans five bins, of which the first four count. Group 0 uses bins 0 to 3
             // and skips 4; group 24 uses 120 to 123 and skips 124. Bins from 125 on belong to no
             // group.
             for (int g = 0; g < 25; ++g) now[5 * g + 4] = 1000;
             for (int i = 125; i < 500; ++i) now[i] = 1000;
         },
         [](const int32_t (&levels)[25]) {
             for (int g = 0; g < 25; ++g) EXPECT_EQ(0, levels[g]) << g;
         }},
        {"falls count as much as rises",
         [](int32_t (&prev)[500], int32_t (&now)[500]) {
             // For group 3 the four changes are 30, 7, 0 and 1. Their sum is 38 and the level is
             // 9, as the division drops the remainder.
             for (int g = 0; g < 25; ++g) {
                 now[5 * g] = 10 * g;
                 prev[5 * g + 1] = 7;  // a fall of 7
                 now[5 * g + 2] = 0;
                 now[5 * g + 3] = 1;
             }
         },
         [](const int32_t (&levels)[25]) {
             for (int g = 0; g < 25; ++g) EXPECT_EQ((10 * g + 7 + 1) / 4, levels[g]) << g;
         }},
        {"the widest change does not wrap",
         [](int32_t (&prev)[500], int32_t (&now)[500]) {
             // Each of these changes is 2^32 - 1, so both the difference and the sum need more
             // than 32 bits. The mean of group 0 is still too large for an int32_t and is held at
             // INT32_MAX. Group 1 has one such change among four.
             for (int i = 0; i < 4; ++i) {
                 prev[i] = INT32_MIN;
                 now[i] = INT32_MAX;
             }
             prev[5] = INT32_MAX;
             now[5] = INT32_MIN;
         },
         [](const int32_t (&levels)[25]) {
             EXPECT_EQ(INT32_MAX, levels[0]);
             EXPECT_EQ(1073741823, levels[1]);  // (2^32 - 1) / 4, no wrap to a negative
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t prev[500] = {}, now[500] = {}, levels[25] = {};
        c.fill(prev, now);
        // The current spectrum is passed first and the previous one second, the other way round
        // from fill. The call also writes to prev, which is checked after the levels.
        ReduceAudioSpectrum(now, prev, levels);
        c.expect(levels);
        for (int i = 0; i < 500; ++i) ASSERT_EQ(now[i], prev[i]) << "the spectrum becomes the previous one";
    }
}

}  // namespace
