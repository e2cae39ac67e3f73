#include <gtest/gtest.h>
#include "Hs4170Profiledata.h"
#include "JsonFile.h"
#include "KeyboardProfiledata.h"
#include "MouseProfiledata.h"
#include "profile_test_support.h"

using DuiLib::CDuiString;
using namespace testsupport;

namespace {

// Loads a profile entry (given as JSON text, "null" for none) into a kind's object through a
// real file, and shows the object's profile in memory.
template <class Base>
class Loaded : public Base {
public:
    Loaded(const TempFolder& dir, const std::string& entry)
    {
        path = dir.File(L"\u914d\u7f6e.Json");
        WriteBytes(path.str(), "{\"Device\":[" + entry + "]}");
        this->SetDefaultProfilePath(dir.File(L"no template.Json"));
        this->SetProfilePath(path);
        this->LoadProfile(path);
    }
    const Json::Value& Current() const { return this->m_profile; }
    Json::Value Saved()
    {
        EXPECT_EQ(0, this->SaveProfile());
        return CJsonFile::ReadJsonFile(path)["Device"][0];
    }
    CDuiString path;
};

} // namespace

// ---- keyboard ---------------------------------------------------------------------------

TEST(KeyboardProfileTest, SystemStagesRoundTrip) {
    TempFolder dir;
    Loaded<CKeyboardProfiledata> p(dir, "{}");
    p.SetSystemStages(33 | 2u << 16, 1 | 3u << 16, 0 | 1u << 16);
    const Json::Value s = p.Saved()["SystemStages"];
    EXPECT_EQ(33, s["Repeat"].asInt());
    EXPECT_EQ(2, s["RepeatDelay"].asInt());
    EXPECT_EQ(1, s["Key6Flag"].asInt());
    EXPECT_EQ(3, s["PollingRate"].asInt());
    EXPECT_EQ(0, s["WFlag"].asInt());
    EXPECT_EQ(1, s["WinFlag"].asInt());

    Loaded<CKeyboardProfiledata> again(dir, Json::FastWriter().write(p.Current()));
    const std::array<uint32_t, 3> expected{33 | 2u << 16, 1 | 3u << 16, 1u << 16};
    EXPECT_EQ(expected, again.GetSystemStages());

    Loaded<CKeyboardProfiledata> none(dir, "{}");
    EXPECT_EQ((std::array<uint32_t, 3>{0, 0, 0}), none.GetSystemStages());
    Loaded<CKeyboardProfiledata> odd(dir, "{\"SystemStages\":{\"Repeat\":65537,\"WinFlag\":\"1\"}}");
    EXPECT_EQ((std::array<uint32_t, 3>{1, 0, 0}), odd.GetSystemStages());
    Loaded<CKeyboardProfiledata> wrongType(dir, "{\"SystemStages\":[1,2]}");
    EXPECT_EQ((std::array<uint32_t, 3>{0, 0, 0}), wrongType.GetSystemStages());
}

TEST(KeyboardProfileTest, GetLightColorInfoCompletesTheLayout) {
    TempFolder dir;
    Loaded<CKeyboardProfiledata> p(dir, "{}");
    const std::vector<KeyColour> colours = p.GetLightColorInfo(2, 104);
    ASSERT_EQ(104u, colours.size());
    EXPECT_EQ(0, colours[103].red);
    const Json::Value layouts = p.Current()["CustomLightMode"]["LightColorInfo"];
    ASSERT_EQ(3u, layouts.size());
    EXPECT_TRUE(layouts[0u].isNull());
    EXPECT_TRUE(layouts[1u].isNull());
    ASSERT_EQ(104u, layouts[2u].size());
    EXPECT_EQ(0, layouts[2u][50u]["Alpha"].asInt());
    EXPECT_EQ(4u, layouts[2u][50u].size());

    Loaded<CKeyboardProfiledata> two(dir,
        "{\"CustomLightMode\":{\"LightColorInfo\":[[{\"Red\":1,\"Green\":2,\"Blue\":3,\"Alpha\":4},"
        "{\"Red\":257,\"Green\":\"x\"}]]}}");
    const std::vector<KeyColour> c = two.GetLightColorInfo(0, 3);
    ASSERT_EQ(3u, c.size());
    EXPECT_EQ(1, c[0].red);
    EXPECT_EQ(4, c[0].alpha);
    EXPECT_EQ(1, c[1].red);
    EXPECT_EQ(0, c[1].green);
    EXPECT_EQ(0, c[2].blue);
    EXPECT_EQ(3u, two.Current()["CustomLightMode"]["LightColorInfo"][0u].size());

    // A layout of the wrong type is rebuilt instead of ending the program.
    Loaded<CKeyboardProfiledata> odd(dir, "{\"CustomLightMode\":{\"LightColorInfo\":[7]}}");
    EXPECT_EQ(2u, odd.GetLightColorInfo(0, 2).size());
    Loaded<CKeyboardProfiledata> oddRoot(dir, "{\"CustomLightMode\":\"none\"}");
    EXPECT_EQ(2u, oddRoot.GetLightColorInfo(1, 2).size());
    EXPECT_EQ(0, oddRoot.GetCustomLightModeGroupIndex());
}

TEST(KeyboardProfileTest, SetLightColorInfoKeepsTheRestOfTheLayout) {
    TempFolder dir;
    Loaded<CKeyboardProfiledata> p(dir, "{}");
    std::vector<KeyColour> five(5, KeyColour{9, 9, 9, 9});
    p.SetLightColorInfo(five, 1);
    p.SetLightColorInfo({KeyColour{1, 2, 3, 255}, KeyColour{4, 5, 6, 128}}, 1);
    const Json::Value layout = p.Saved()["CustomLightMode"]["LightColorInfo"][1u];
    ASSERT_EQ(5u, layout.size());
    EXPECT_EQ(3, layout[0u]["Blue"].asInt());
    EXPECT_EQ(128, layout[1u]["Alpha"].asInt());
    EXPECT_EQ(9, layout[4u]["Red"].asInt());
    EXPECT_TRUE(p.Current()["CustomLightMode"]["LightColorInfo"][0u].isNull());
}

TEST(KeyboardProfileTest, CustomGroupIndex) {
    TempFolder dir;
    Loaded<CKeyboardProfiledata> p(dir, "{}");
    EXPECT_EQ(0, p.GetCustomLightModeGroupIndex());
    EXPECT_TRUE(p.Current()["CustomLightMode"].isMember("CustomLightModeGroupIndex"));
    p.SetCustomLightModeGroupIndex(3);
    EXPECT_EQ(3, p.Saved()["CustomLightMode"]["CustomLightModeGroupIndex"].asInt());
    EXPECT_EQ(3, p.GetCustomLightModeGroupIndex());
}

// An index read from a hand-edited file is used only within its range: used as it stands it
// grows the array it indexes on the next save (a million gives a profile of many megabytes).
TEST(ProfileIndexRangeTest, OutOfRangeIndexesReadAsTheFirst) {
    struct Case {
        const char* stored;
        int group;
    } cases[] = {{"5", 5}, {"127", 127}, {"128", 0}, {"1000000", 0}, {"2147483647", 0}, {"-3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TempFolder dir;
        Loaded<CKeyboardProfiledata> p(dir, std::string("{\"CustomLightMode\":{\"CustomLightModeGroupIndex\":") +
                                                c.stored + "}}");
        const int group = p.GetCustomLightModeGroupIndex();
        EXPECT_EQ(c.group, group);
        p.GetLightColorInfo(group, 4);
        EXPECT_EQ((Json::ArrayIndex)c.group + 1, p.Saved()["CustomLightMode"]["LightColorInfo"].size());
    }

    TempFolder dir;
    Loaded<CHs4170Profiledata> hs(
        dir, "{\"CustomEQNameInfo\":[{\"Name\":\"a\"},{\"Name\":\"b\"}],\"SystemSetStages\":{\"CustomEqSeletIndex\":1}}");
    EXPECT_EQ(1, hs.GetSystemSetStages().CustomEqSeletIndex);
    Loaded<CHs4170Profiledata> beyond(
        dir, "{\"CustomEQNameInfo\":[{\"Name\":\"a\"},{\"Name\":\"b\"}],\"SystemSetStages\":{\"CustomEqSeletIndex\":1000000}}");
    EXPECT_EQ(0, beyond.GetSystemSetStages().CustomEqSeletIndex);
}

// ---- mouse ------------------------------------------------------------------------------

static DPIStage Stage(uint16_t x, uint8_t r)
{
    return DPIStage{1, 0, x, x, r, 2, 3};
}

TEST(MouseProfileTest, DpiStagesMergeIntoTheKeptList) {
    TempFolder dir;
    Loaded<CMouseProfiledata> p(dir, "{}");
    std::vector<DPIStage> five;
    for (uint16_t i = 0; i < 5; ++i)
        five.push_back(Stage(100 + i, 10));
    p.SetDPIStages(five);
    p.SetStageActive(4);
    EXPECT_EQ(4, p.GetStageActive());

    // A profile with three stages and a stage index of 257.
    WriteBytes(p.path.str(),
               "{\"Device\":[{\"DPIStages\":{\"StageActive\":257,\"StageDPIs\":["
               "{\"StageActive\":257,\"StageDPIX\":70000,\"StageDPIY\":5,\"StageColorR\":257},"
               "{\"StageXY\":1},\"junk\"]}}]}");
    p.LoadProfile(p.path);
    const std::vector<DPIStage> stages = p.GetDPIStages();
    ASSERT_EQ(5u, stages.size());
    EXPECT_EQ(70000 & 0xFFFF, stages[0].StageDPIX);
    EXPECT_EQ(1, stages[0].StageActive);
    EXPECT_EQ(1, stages[0].StageColorR);
    EXPECT_EQ(1, stages[1].StageXY);
    EXPECT_EQ(0, stages[2].StageDPIX);
    EXPECT_EQ(103, stages[3].StageDPIX);
    EXPECT_EQ(104, stages[4].StageDPIX);
    EXPECT_EQ(257, p.GetStageActive()); // the page keeps what it reads; the byte field is its own

    // No "DPIStages": stages and active stage stay.
    WriteBytes(p.path.str(), "{\"Device\":[{}]}");
    p.LoadProfile(p.path);
    EXPECT_EQ(5u, p.GetDPIStages().size());
    EXPECT_EQ(257, p.GetStageActive());
}

TEST(MouseProfileTest, SetDpiStagesWritesSevenKeysAndKeepsLongerArrays) {
    TempFolder dir;
    Loaded<CMouseProfiledata> p(dir, "{\"DPIStages\":{\"StageActive\":2,\"StageDPIs\":[{},{},{\"StageDPIX\":9}]}}");
    p.SetDPIStages({Stage(800, 255), Stage(1600, 0)});
    const Json::Value dpi = p.Saved()["DPIStages"];
    EXPECT_EQ(2, dpi["StageActive"].asInt());
    ASSERT_EQ(3u, dpi["StageDPIs"].size());
    EXPECT_EQ(7u, dpi["StageDPIs"][0u].size());
    EXPECT_EQ(800, dpi["StageDPIs"][0u]["StageDPIX"].asInt());
    EXPECT_EQ(255, dpi["StageDPIs"][0u]["StageColorR"].asInt());
    EXPECT_EQ(9, dpi["StageDPIs"][2u]["StageDPIX"].asInt());
}

TEST(MouseProfileTest, SystemStagesWithReportRate) {
    TempFolder dir;
    Loaded<CMouseProfiledata> p(dir, "{}");
    p.SetSystemStages(500 | 10u << 16, 1 | 0u << 16, 3 | 3u << 16);
    const Json::Value saved = p.Saved();
    EXPECT_EQ(500, saved["SystemStages"]["DoubleClickTime"].asInt());
    EXPECT_EQ(10, saved["SystemStages"]["MouseSpeed"].asInt());
    EXPECT_EQ(3, saved["SystemStages"]["WheelScorlllinse"].asInt());
    EXPECT_EQ(5u, saved["SystemStages"].size());
    ASSERT_TRUE(saved["ReportStages"].isObject());
    EXPECT_EQ(3, saved["ReportStages"]["StageActive"].asInt());
    EXPECT_EQ((std::array<uint32_t, 3>{500 | 10u << 16, 1, 3 | 3u << 16}), p.GetSystemStages());

    Loaded<CMouseProfiledata> noReport(dir, "{\"SystemStages\":{\"WheelScorlllinse\":4}}");
    EXPECT_EQ((std::array<uint32_t, 3>{0, 0, 4}), noReport.GetSystemStages());
    Loaded<CMouseProfiledata> none(dir, "{\"ReportStages\":{\"StageActive\":2}}");
    EXPECT_EQ((std::array<uint32_t, 3>{0, 0, 0}), none.GetSystemStages());
}

TEST(MouseProfileTest, CorrectInfoWithNonAsciiName) {
    TempFolder dir;
    Loaded<CMouseProfiledata> p(dir,
        "{\"CorrectInfo\":[{\"CorrectPixThresh\":5,\"CorrectMinSq\":300,\"CorrectSelect\":1,"
        "\"CorrectName\":\"\xE6\xA0\xA1\xE5\x87\x86 Gl\xC3\xA4tten\"},{\"CorrectName\":7}]}");
    const std::vector<CorrectInfo> list = p.GetCorrectInfo();
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(5, list[0].CorrectPixThresh);
    EXPECT_EQ(300 & 0xFF, list[0].CorrectMinSq);
    EXPECT_EQ(1, list[0].CorrectSelect);
    EXPECT_EQ(CDuiString(L"\u6821\u51c6 Gl\u00e4tten"), list[0].CorrectName);
    EXPECT_EQ(CDuiString(L"7"), list[1].CorrectName);

    Loaded<CMouseProfiledata> none(dir, "{\"CorrectInfo\":{\"a\":1}}");
    EXPECT_TRUE(none.GetCorrectInfo().empty());
}

// ---- headset ----------------------------------------------------------------------------

TEST(HeadsetProfileTest, SystemSetStagesRoundTrip) {
    TempFolder dir;
    Loaded<CHs4170Profiledata> p(dir, "{}");
    const HeadsetAudioSettings zero = p.GetSystemSetStages();
    EXPECT_EQ(0, zero.EqType);
    EXPECT_EQ(0, zero.MicMoniterValue);
    p.SetCustomEQNames({L"a", L"b", L"c", L"d", L"e"});
    p.SetSystemSetStages(1, 2, 13, 4, 1, 60, 0, -5);
    Loaded<CHs4170Profiledata> again(dir, Json::FastWriter().write(p.Saved()));
    const HeadsetAudioSettings s = again.GetSystemSetStages();
    EXPECT_EQ(1, s.MagicEnable);
    EXPECT_EQ(13, s.EqType);
    EXPECT_EQ(4, s.CustomEqSeletIndex);
    EXPECT_EQ(60, s.MicInValue);
    EXPECT_EQ(-5, s.MicMoniterValue);
    EXPECT_EQ(8u, again.Current()["SystemSetStages"].size());
}

TEST(HeadsetProfileTest, EqSlotsOfTheTypes) {
    struct Case { int type; int slot; };
    const Case cases[] = {{0, 1}, {1, 1}, {5, 5}, {12, 12}, {14, 1}, {-3, 1}};
    const std::vector<int> bands{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const Case& c : cases) {
        TempFolder dir;
        Loaded<CHs4170Profiledata> p(dir, "{}");
        p.SetEQHzValues(c.type, bands);
        const Json::Value info = p.Current()["EQHzValueInfo"];
        ASSERT_EQ((Json::ArrayIndex)c.slot + 1, info.size()) << c.type;
        EXPECT_EQ(10u, info[(Json::ArrayIndex)c.slot].size());
        EXPECT_EQ(10, info[(Json::ArrayIndex)c.slot][9u]["value"].asInt());
        EXPECT_EQ(bands, p.GetEQHzValues(c.type)) << c.type;
    }
    TempFolder dir;
    Loaded<CHs4170Profiledata> custom(dir, "{}");
    custom.SetEQHzValues(13, bands);
    EXPECT_FALSE(custom.Current().isMember("EQHzValueInfo"));
    EXPECT_TRUE(custom.GetEQHzValues(13).empty());
    EXPECT_FALSE(custom.Current().isMember("EQHzValueInfo"));
}

TEST(HeadsetProfileTest, GetEqOnMissingPresetWritesFirstBandOnly) {
    TempFolder dir;
    Loaded<CHs4170Profiledata> p(dir, "{}");
    EXPECT_EQ(std::vector<int>(10, 0), p.GetEQHzValues(5));
    const Json::Value info = p.Saved()["EQHzValueInfo"];
    ASSERT_EQ(6u, info.size());
    for (Json::ArrayIndex i = 0; i < 5; ++i)
        EXPECT_TRUE(info[i].isNull()) << i;
    ASSERT_EQ(10u, info[5u].size());
    EXPECT_TRUE(info[5u][0u]["value"].isInt());
    EXPECT_EQ(0, info[5u][0u]["value"].asInt());
    for (Json::ArrayIndex b = 1; b < 10; ++b) {
        EXPECT_TRUE(info[5u][b].isObject());
        EXPECT_TRUE(info[5u][b].isMember("value"));
        EXPECT_TRUE(info[5u][b]["value"].isNull());
    }
}

TEST(HeadsetProfileTest, CustomEqValuesExtendTheArray) {
    TempFolder dir;
    Loaded<CHs4170Profiledata> p(dir, "{\"CustomEQHzValueInfo\":[[{\"value\":-4}]]}");
    EXPECT_EQ(-4, p.GetCustomEQHzValues(0)[0]);
    EXPECT_EQ(std::vector<int>(10, 0), p.GetCustomEQHzValues(2));
    const Json::Value info = p.Current()["CustomEQHzValueInfo"];
    ASSERT_EQ(3u, info.size());
    EXPECT_TRUE(info[1u].isNull());
    EXPECT_EQ(10u, info[2u].size());

    p.SetCustomEQHzValues(1, {5, 5, 5}); // a short list: never read past it
    const std::vector<int> back = p.GetCustomEQHzValues(1);
    EXPECT_EQ((std::vector<int>{5, 5, 5, 0, 0, 0, 0, 0, 0, 0}), back);
    EXPECT_EQ(std::vector<int>(10, 0), p.GetCustomEQHzValues(-1));
    p.SetCustomEQHzValues(-1, {1});
    EXPECT_EQ(3u, p.Current()["CustomEQHzValueInfo"].size());

    // Band objects of the wrong type read as 0.
    Loaded<CHs4170Profiledata> odd(dir, "{\"CustomEQHzValueInfo\":[\"x\", [3, {\"value\":\"7\"}]]}");
    EXPECT_EQ(std::vector<int>(10, 0), odd.GetCustomEQHzValues(0));
    EXPECT_EQ(std::vector<int>(10, 0), odd.GetCustomEQHzValues(1));
}

TEST(HeadsetProfileTest, CustomEqNamesRoundTrip) {
    TempFolder dir;
    Loaded<CHs4170Profiledata> p(dir, "{}");
    EXPECT_TRUE(p.GetCustomEQNames().empty());
    const std::vector<CDuiString> names{L"Bass", L"\u4f4e\u97f3 \u00fcber"};
    p.SetCustomEQNames(names);
    Loaded<CHs4170Profiledata> again(dir, Json::FastWriter().write(p.Saved()));
    EXPECT_EQ(names, again.GetCustomEQNames());

    again.SetCustomEQNames({});
    const Json::Value saved = again.Saved();
    EXPECT_TRUE(saved.isMember("CustomEQNameInfo"));
    EXPECT_TRUE(saved["CustomEQNameInfo"].isNull());
    EXPECT_TRUE(again.GetCustomEQNames().empty());
}
