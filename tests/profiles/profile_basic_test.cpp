/*
 * Runs a profile object against real files in a temporary folder and checks what it returns, what
 * it holds in memory and what ends up on disk. A load takes one element of the "Device" array from
 * the user file, or fills that element from a template when the file has none to give. The setters
 * and getters then work on the copy in memory, and a save merges it back into the file. Tests
 * therefore load before they set values and reread the file after a save. Several also check the
 * failure paths, where the user's own bytes must survive.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "BasicProfiledata.h"
#include "JsonFile.h"
#include "profile_test_support.h"

using DuiLib::CDuiString;
using namespace testsupport;

namespace {

// Gives the tests a view of the profile in memory.
class TestProfile : public CBasicProfiledata {
public:
    const Json::Value& Current() const { return m_profile; }
    // Turns true when a load finds the user file but cannot read it. While it is set, the profile
    // in memory holds template values and must not be saved over the file.
    bool UserFileUnread() const { return m_userFileUnread; }
};

// The one device entry the template file holds. Tests compare loaded and stored entries with it as
// a whole, so a value changed here moves both the template and the expectation.
Json::Value TemplateEntry()
{
    Json::Value p;
    p["LightInfo"]["SelectItem"] = 5;
    p["LightInfo"]["Red"] = 200;
    // Packed as code * 65536 + param1 * 256 + param2: 0x100100 is code 0x10, param1 1, param2 0.
    p["KeyList"][0]["Assignment"] = 0x100100;
    p["KeyList"][0]["DefaultAssignment"] = 0x100100;
    return p;
}

// Gives a test a template on disk and a profile pointed at it. The user file is not created here,
// so a test that needs one writes it before loading.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Json::Value t;
        // The template has the same outer shape as a user file: the entry sits in a "Device"
        // array, not at the root.
        t["Device"][0] = TemplateEntry();
        ASSERT_TRUE(WriteJson(dir.Path() + L"template.Json", t));
        profile.SetDefaultProfilePath(dir.File(L"template.Json"));
        profile.SetProfilePath(userPath);
    }
    Json::Value UserFile() const { return CJsonFile::ReadJsonFile(userPath); }

    TempFolder dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration. The non-ASCII name also shows that paths stay wide all the way to the
    // file calls.
    CDuiString userPath = dir.File(L"\u914d\u7f6e_2024_03_07.Json");
    TestProfile profile;
};

} // namespace

TEST_F(ProfileTest, MissingFileTakesTemplateAndCreatesIt) {
    const Json::Value loaded = profile.LoadProfile(userPath);
    EXPECT_EQ(TemplateEntry(), loaded);
    // The created file holds the "Device" array and nothing else, since there was no earlier
    // document whose root members could be kept.
    Json::Value expected;
    expected["Device"][0] = TemplateEntry();
    EXPECT_EQ(expected, UserFile());
}

// Separates two kinds of unusable file. If the text parses, only the missing entry is filled and
// the other root members stay; if it does not, nothing can be carried over and the document starts
// anew.
TEST_F(ProfileTest, NullOrUnparsableEntryIsFilledKeepingRootMembers) {
    struct Case { const char* bytes; bool keepsName; };
    const Case cases[] = {
        {"{\"Device\":[null],\"profilename\":\"p1\",\"profileUUID\":\"u\"}", true},
        {"{\"profilename\":\"p1\"}", true},
        {"{\"Device\":5,\"profilename\":\"p1\"}", true},   // a "Device" that is no array
        {"{\"Device\":[", false},                           // does not parse: a fresh document
        {"", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(userPath.str(), c.bytes));
        // The same profile object serves all the cases, so this also shows that a load reads the
        // disk again and does not return what it already holds.
        EXPECT_EQ(TemplateEntry(), profile.LoadProfile(userPath)) << c.bytes;
        const Json::Value file = UserFile();
        EXPECT_EQ(TemplateEntry(), file["Device"][0]) << c.bytes;
        EXPECT_EQ(c.keepsName, file.isMember("profilename")) << c.bytes;
        if (c.keepsName) {
            EXPECT_EQ("p1", file["profilename"].asString());
        }
    }
}

TEST_F(ProfileTest, PresentEntryIsUsedAndFileLeftAsItIs) {
    Json::Value user;
    user["Device"][0]["LightInfo"]["SelectItem"] = 9;
    user["profilename"] = "mine";
    ASSERT_TRUE(WriteJson(userPath.str(), user));
    // Raw bytes are compared, not parsed JSON, so even a rewrite with equal values but other
    // spacing would fail the test.
    const std::string before = ReadBytes(userPath.str());
    EXPECT_EQ(9, profile.LoadProfile(userPath)["LightInfo"]["SelectItem"].asInt());
    EXPECT_EQ(before, ReadBytes(userPath.str()));
}

TEST_F(ProfileTest, UnreadableUserFileIsNeverReplacedByTheTemplate) {
    // The file is there but cannot be read (held open by another program without sharing):
    // the page gets the template in memory, and neither the load nor a save touches the file.
    Json::Value user;
    user["Device"][0]["LightInfo"]["SelectItem"] = 9;
    user["profilename"] = "mine";
    ASSERT_TRUE(WriteJson(userPath.str(), user));
    const std::string before = ReadBytes(userPath.str());

    // Share mode 0 makes every other open of the file fail until the handle is closed, while the
    // file still exists. That is what sets this case apart from a missing file, which the template
    // may fill.
    HANDLE held = CreateFileW(userPath.GetData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(TemplateEntry(), profile.LoadProfile(userPath));
    EXPECT_TRUE(profile.UserFileUnread());
    LightInfo info{};
    info.mode = 3;
    profile.SetLightInfo(info);
    // The change made above lives only in memory; the save has to report failure and not write a
    // mix of template and new values.
    EXPECT_NE(0, profile.SaveProfile());
    CloseHandle(held);

    EXPECT_EQ(before, ReadBytes(userPath.str()));
    // Even now that the file can be read, template values are not saved over it...
    EXPECT_NE(0, profile.SaveProfile());
    EXPECT_EQ(before, ReadBytes(userPath.str()));
    // ...until the profile has been loaded from it again.
    EXPECT_EQ(9, profile.LoadProfile(userPath)["LightInfo"]["SelectItem"].asInt());
    // The successful load has lifted the block, so saving works again, and "mine" shows that the
    // user's root members came through the whole sequence.
    EXPECT_EQ(0, profile.SaveProfile());
    EXPECT_EQ("mine", UserFile()["profilename"].asString());
}

TEST_F(ProfileTest, StoreRefusesAFileItCannotReadAndReportsWriteFailure) {
    // Creates the user file from the template, so that there is a file to hold open below.
    profile.LoadProfile(userPath);
    HANDLE held = CreateFileW(userPath.GetData(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_NE(0, profile.SaveProfile());
    CloseHandle(held);
    // The same save now succeeds without a new load: the refusal came from the file being held,
    // not from the load as in the test before, so nothing in memory was in doubt.
    EXPECT_EQ(0, profile.SaveProfile());

    // The folder does not exist and is not created by the save, so the write itself fails and the
    // result has to say so.
    profile.SetProfilePath(dir.File(L"missing folder\\x.Json"));
    EXPECT_NE(0, profile.SaveProfile());
}

TEST_F(ProfileTest, MissingTemplateLeavesNullProfileAndDefaults) {
    profile.SetDefaultProfilePath(dir.File(L"nothing.Json"));
    EXPECT_TRUE(profile.LoadProfile(userPath).isNull());
    // Indexing a non-const Json::Value yields null for an absent member too, so this check alone
    // does not prove an array was written; the next line does, on a fresh read.
    EXPECT_TRUE(UserFile()["Device"][0].isNull());
    EXPECT_TRUE(UserFile()["Device"].isArray());
    const LightInfo info = profile.GetLightInfo();
    EXPECT_EQ(0, info.mode);
    EXPECT_EQ(0, info.red);
    EXPECT_TRUE(profile.GetLightList().empty());
    EXPECT_TRUE(profile.GetKeyList().empty());
}

TEST_F(ProfileTest, SaveChangesOnlyItsElementAndKeepsTheRest) {
    Json::Value user;
    user["Device"][0]["LightInfo"]["SelectItem"] = 1;
    user["Device"][1]["other"] = "kept";
    user["profileUUID"] = "2024_01_01_00_00_00_000";
    ASSERT_TRUE(WriteJson(userPath.str(), user));
    profile.LoadProfile(userPath);
    LightInfo info{};
    info.mode = 7;
    info.multiColor = 1;
    profile.SetLightInfo(info);
    ASSERT_EQ(0, profile.SaveProfile());

    const Json::Value file = UserFile();
    EXPECT_EQ(7, file["Device"][0]["LightInfo"]["SelectItem"].asInt());
    // isIntegral is false for a JSON boolean, so this requires the flag to be stored as the number
    // 1 and not as true.
    EXPECT_TRUE(file["Device"][0]["LightInfo"]["MultiColor"].isIntegral());
    EXPECT_EQ(1, file["Device"][0]["LightInfo"]["MultiColor"].asInt());
    EXPECT_EQ(user["Device"][1], file["Device"][1]);
    EXPECT_EQ(user["profileUUID"], file["profileUUID"]);
}

// The user's bytes of a profile that does not parse (a damaged save, a hand edit) are kept
// beside the file the template then fills, on a load and on a save alike.
TEST_F(ProfileTest, AnUnparsableFileIsSetAsideBeforeTheTemplateTakesItsPlace) {
    ASSERT_TRUE(WriteBytes(userPath.str(), "{\"Device\":[{\"LightInfo\":"));
    EXPECT_EQ(TemplateEntry(), profile.LoadProfile(userPath));
    EXPECT_EQ(TemplateEntry(), UserFile()["Device"][0]);
    std::vector<std::string> aside;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((userPath.str() + L".damaged-*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // cFileName is a bare name without its folder, hence the path in front of it.
    do aside.push_back(ReadBytes(dir.Path() + data.cFileName));
    while (FindNextFileW(find, &data));
    FindClose(find);
    // Comparing the whole vector demands exactly one copy, holding the damaged bytes unchanged.
    EXPECT_EQ(std::vector<std::string>{"{\"Device\":[{\"LightInfo\":"}, aside);

    // Damages the file behind the profile's back. The memory still holds the template entry from
    // the load above, so it is now the save that meets the unparsable file.
    ASSERT_TRUE(WriteBytes(userPath.str(), "{ broken"));
    ASSERT_EQ(0, profile.SaveProfile());
    EXPECT_EQ(TemplateEntry(), UserFile()["Device"][0]);
    aside.clear();
    find = FindFirstFileW((userPath.str() + L".damaged-*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do aside.push_back(ReadBytes(dir.Path() + data.cFileName));
    while (FindNextFileW(find, &data));
    FindClose(find);
    // The order in which the search returns files depends on the file system. Sorted, "{ broken"
    // comes first because a space ranks below a quote. Two results also show that the second copy
    // did not overwrite the first.
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ((std::vector<std::string>{"{ broken", "{\"Device\":[{\"LightInfo\":"}), aside);

    // A byte-order mark before the JSON is no damage: the entry is read as it is.
    ASSERT_TRUE(WriteBytes(userPath.str(), "\xEF\xBB\xBF{\"Device\":[{\"LightInfo\":{\"Red\":9}}]}"));
    EXPECT_EQ(9, profile.LoadProfile(userPath)["LightInfo"]["Red"].asInt());
}

TEST_F(ProfileTest, SaveAtHigherIndexExtendsDeviceWithNulls) {
    profile.LoadProfile(userPath);
    profile.SetProfileIndex(2);
    // The value passed in is stored, not the profile in memory, and it lands at the index set
    // above. With one element in the file, index 2 makes three, the gap at 1 being null.
    ASSERT_EQ(0, profile.StoreProfile(Json::Value("x"), userPath));
    const Json::Value d = UserFile()["Device"];
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ(TemplateEntry(), d[0]);
    EXPECT_TRUE(d[1].isNull());
    EXPECT_EQ("x", d[2].asString());
}

TEST_F(ProfileTest, LightInfoRoundTripAndTruthValues) {
    struct Case { const char* multi; int expected; };
    // Raw JSON text for the flag: true and non-zero numbers give 1, while strings and arrays give
    // 0 whatever they contain.
    const Case cases[] = {{"true", 1}, {"1", 1}, {"7", 1}, {"0", 0}, {"false", 0}, {"\"yes\"", 0}, {"[1]", 0}};
    for (const Case& c : cases) {
        // 258 is 0x102, which does not fit the one-byte mode and keeps its low byte, 2.
        const std::string text = std::string("{\"Device\":[{\"LightInfo\":{\"SelectItem\":258,\"MultiColor\":") +
                                 c.multi + ",\"Red\":\"12\",\"Blue\":{}}}]}";
        ASSERT_TRUE(WriteBytes(userPath.str(), text));
        profile.LoadProfile(userPath);
        const LightInfo info = profile.GetLightInfo();
        EXPECT_EQ(c.expected, info.multiColor) << c.multi;
        EXPECT_EQ(2, info.mode) << "low 8 bits";
        EXPECT_EQ(0, info.red) << "a string reads as 0";
        EXPECT_EQ(0, info.blue);
        EXPECT_EQ(0, info.present);
    }

    // Filled by position. The three 9s fall on the fields that are not stored, non-zero so that
    // their loss shows after the reload.
    LightInfo in{1, 2, 3, 1, 1, 10, 20, 30, 9, 9, 9, 11, 12, 13};
    profile.SetLightInfo(in);
    ASSERT_EQ(0, profile.SaveProfile());
    // A second object has no memory of the values set, so whatever it returns must have come from
    // the file.
    TestProfile again;
    again.LoadProfile(userPath);
    const LightInfo out = again.GetLightInfo();
    LightInfo expected = in;
    expected.reserved8 = expected.reserved9 = expected.present = 0; // bytes 8-10 are not stored
    EXPECT_EQ(0, memcmp(&expected, &out, sizeof(out)));
    const Json::Value stored = UserFile()["Device"][0]["LightInfo"];
    // Fourteen fields less the three that are not stored.
    EXPECT_EQ(11u, stored.size());
    EXPECT_EQ(13, stored["OldLedmode"].asInt());
}

// Reading is not free of side effects: a getter that finds no member adds it as null to the
// profile in memory, and the next save writes that null to the file.
TEST_F(ProfileTest, GetterOnMissingMemberLeavesNullThatIsSaved) {
    Json::Value user;
    user["Device"][0]["other"] = 1;
    ASSERT_TRUE(WriteJson(userPath.str(), user));
    profile.LoadProfile(userPath);
    const LightInfo info = profile.GetLightInfo();
    EXPECT_EQ(0, info.mode);
    const AudioLightInfo audio = profile.GetAudioLightInfo();
    EXPECT_EQ(0, audio.audioMode);
    ASSERT_EQ(0, profile.SaveProfile());
    const Json::Value p = UserFile()["Device"][0];
    // isMember tells a stored null from an absent member, which isNull alone would not.
    EXPECT_TRUE(p.isMember("LightInfo"));
    EXPECT_TRUE(p["LightInfo"].isNull());
    EXPECT_TRUE(p.isMember("AudioLightInfo"));
}

TEST_F(ProfileTest, AudioLightInfoRoundTrip) {
    profile.LoadProfile(userPath);
    const AudioLightInfo in{3, 1, 2, 3, 4, 5, 6, 1, 1};
    profile.SetAudioLightInfo(in);
    ASSERT_EQ(0, profile.SaveProfile());
    TestProfile again;
    again.LoadProfile(userPath);
    const AudioLightInfo out = again.GetAudioLightInfo();
    EXPECT_EQ(0, memcmp(&in, &out, sizeof(in)));
    EXPECT_EQ(9u, UserFile()["Device"][0]["AudioLightInfo"].size());
}

TEST_F(ProfileTest, LightListDecodesPresenceAndTruthValues) {
    ASSERT_TRUE(WriteBytes(userPath.str(),
                           "{\"Device\":[{\"LightList\":[{\"LEDREGMode\":2,\"LEDDirection\":2,\"red\":9},null,"
                           "{\"LEDMultiColor\":true,\"blue\":300}, 17]}]}"));
    profile.LoadProfile(userPath);
    const std::vector<LightInfo> list = profile.GetLightList();
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(1, list[0].present);
    EXPECT_EQ(2, list[0].mode);
    // The direction is read as a truth value, so 2 becomes 1, whereas the mode above keeps its 2.
    EXPECT_EQ(1, list[0].direction);
    EXPECT_EQ(9, list[0].red);
    EXPECT_EQ(0, list[1].present);
    EXPECT_EQ(0, list[1].red);
    EXPECT_EQ(1, list[2].multiColor);
    EXPECT_EQ(300 & 0xFF, list[2].blue);
    EXPECT_EQ(1, list[3].present); // a number where an object belongs: present, all zero
    EXPECT_EQ(0, list[3].mode);

    // An object with the key "0" is not taken for an array, so the list is empty rather than one
    // entry long.
    ASSERT_TRUE(WriteBytes(userPath.str(), "{\"Device\":[{\"LightList\":{\"0\":{\"red\":1}}}]}"));
    profile.LoadProfile(userPath);
    EXPECT_TRUE(profile.GetLightList().empty());
}

TEST_F(ProfileTest, KeyListDecodesAndEncodesAssignments) {
    ASSERT_TRUE(WriteBytes(userPath.str(),
                           "{\"Device\":[{\"KeyList\":[{\"Assignment\":1180417,\"DefaultAssignment\":2097152},"
                           "{\"Assignment\":4278190080},{\"Assignment\":\"x\"},[]]}]}"));
    profile.LoadProfile(userPath);
    std::vector<KeyListEntry> keys = profile.GetKeyList();
    ASSERT_EQ(4u, keys.size());
    // The key id is the entry's position in the array; nothing in the JSON carries it.
    EXPECT_EQ(0, keys[0].current.keyId);
    EXPECT_EQ(18, keys[0].current.code); // 18 * 65536 + 3 * 256 + 1
    EXPECT_EQ(3, keys[0].current.param1);
    EXPECT_EQ(1, keys[0].current.param2);
    // 2097152 is 0x200000, so the code is 0x20 and both parameters are 0.
    EXPECT_EQ(0x20, keys[0].defaults.code);
    EXPECT_EQ(1, keys[1].current.keyId);
    EXPECT_EQ(0, keys[1].current.code); // bits above 23 are ignored
    EXPECT_EQ(0, keys[2].current.code);
    EXPECT_EQ(3, keys[3].defaults.keyId);

    keys[1].current = KeyFunction{99, 0x70, 2, 1, 0}; // the key id inside is not used
    // One entry more than the file has, so the save must lengthen the array.
    keys.push_back({KeyFunction{0, 0x10, 1, 0, 0}, KeyFunction{}});
    profile.SetKeyList(keys);
    ASSERT_EQ(0, profile.SaveProfile());
    const Json::Value list = UserFile()["Device"][0]["KeyList"];
    ASSERT_EQ(5u, list.size());
    // Code 0x70, param1 2 and param2 1 pack to 0x700201; the 99 leaves no trace.
    EXPECT_EQ(0x700201, list[1]["Assignment"].asInt());
    EXPECT_EQ(2097152, list[0]["DefaultAssignment"].asInt()); // never written
    // The added entry gets only "Assignment", because a save does not write defaults, not even for
    // a new key.
    EXPECT_EQ(1u, list[4].size());
    EXPECT_EQ(0x100100, list[4]["Assignment"].asInt());
    EXPECT_TRUE(list[3].isObject()); // the array that stood there became an object
}

TEST_F(ProfileTest, LedEffectListFollowsTheCurrentMode) {
    // The index names the effect files in full; the mode of the last light setting picks one.
    const std::wstring effectBase = dir.Path() + L"\u706f\u6548";
    Json::Value effect;
    effect["LEDEffectList"][0]["LEDREGMode"] = 1;
    effect["LEDEffectList"][0]["red"] = 255;
    effect["LEDEffectList"][0]["Time"] = 1000;
    effect["LEDEffectList"][0]["Cyle"] = 3;
    effect["LEDEffectList"][1]["LEDBrightness"] = 4;
    ASSERT_TRUE(WriteJson(effectBase + L".light", effect));

    // The mode is the position in the inner array, so mode 1 selects "second", the only entry
    // whose "Guid" leads to a file.
    Json::Value index;
    index["LightInfo"][0][0]["LightName"] = "first";
    index["LightInfo"][0][0]["Guid"] = "nowhere";
    index["LightInfo"][0][1]["LightName"] = "second";
    {
        // UTF-8 of the effect's path without its extension.
        int n = WideCharToMultiByte(CP_UTF8, 0, effectBase.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string utf8((size_t)n, '\0');
        WideCharToMultiByte(CP_UTF8, 0, effectBase.c_str(), -1, utf8.data(), n, nullptr, nullptr);
        // With length -1 the conversion counts and writes the terminating zero, which must not
        // become part of the JSON string.
        utf8.resize((size_t)n - 1);
        index["LightInfo"][0][1]["Guid"] = utf8;
    }
    index["LightInfo"][0][2]["LightName"] = "no file named";
    ASSERT_TRUE(WriteJson(dir.Path() + L"vorma_light.config", index));

    EXPECT_TRUE(profile.GetLEDEffectList().empty()) << "no index loaded yet";
    profile.LoadProfile(userPath);
    profile.SetLightConfigPath(dir.File(L"vorma_light.config"));
    EXPECT_EQ(index, profile.LoadLightEffectIndex(profile.GetLightConfigPath()));

    LightInfo info{};
    info.mode = 1;
    profile.SetLightInfo(info);
    const std::vector<LEDEffect> steps = profile.GetLEDEffectList();
    ASSERT_EQ(2u, steps.size());
    EXPECT_EQ(1, steps[0].light.mode);
    EXPECT_EQ(255, steps[0].light.red);
    EXPECT_EQ(1000, steps[0].time);
    EXPECT_EQ(3, steps[0].cycle);
    EXPECT_EQ(4, steps[1].light.brightness);

    for (uint8_t mode : {uint8_t(0), uint8_t(2), uint8_t(200)}) {
        info.mode = mode; // a missing file, an entry without "Guid" (".light"), no entry at all
        profile.SetLightInfo(info);
        // The cast prints the mode as a number; a uint8_t would be streamed as a character.
        EXPECT_TRUE(profile.GetLEDEffectList().empty()) << int(mode);
    }
}
