// Every file of the shipped template folder, read through the classes that read it.
#include <gtest/gtest.h>
#include <set>
#include "Hs4170Profiledata.h"
#include "JsonAccess.h"
#include "JsonFile.h"
#include "KeyboardProfiledata.h"
#include "MouseProfiledata.h"
#include "profile_test_support.h"

using DuiLib::CDuiString;
using namespace testsupport;

namespace {

CDuiString Template(const wchar_t* name)
{
    return CDuiString(ExeFolder() + L"DefaultData\\" + name);
}

// Loads a kind's template the way a page does on first start: the user's file does not
// exist yet, so the template's entry is copied into it.
template <class Profile>
void LoadFresh(Profile& p, const TempFolder& dir, const wchar_t* templateName)
{
    const CDuiString user = dir.File(L"2024_03_07_09_05_03_042.Json");
    p.SetDefaultProfilePath(Template(templateName));
    p.SetProfilePath(user);
    p.SetProfileIndex(0);
    ASSERT_TRUE(p.LoadProfile(user).isObject()) << "template " << CDuiString(templateName).str().size();
    ASSERT_TRUE(CJsonFile::ReadJsonFile(user)["Device"][0].isObject());
}

void ExpectPlainLedList(const std::vector<LightInfo>& leds, size_t count)
{
    ASSERT_EQ(count, leds.size());
    for (const LightInfo& led : leds) {
        EXPECT_EQ(1, led.present);
        EXPECT_GT(led.mode, 4) << "a template LED carries no per-key effect";
    }
}

} // namespace

TEST(TemplateTest, KeyboardProfile) {
    TempFolder dir;
    CKeyboardProfiledata p;
    LoadFresh(p, dir, L"keyboard.Json");
    ExpectPlainLedList(p.GetLightList(), 170);
    EXPECT_LT(p.GetLightInfo().mode, 31);
    const std::vector<KeyListEntry> keys = p.GetKeyList();
    ASSERT_EQ(170u, keys.size());
    struct Key { int position; uint8_t code, p1, p2; };
    const Key spots[] = {{0, 0x20, 0, 41}, {16, 0xA0, 27, 0}, {18, 0x20, 0, 0}, {84, 0x20, 2, 0},
                         {110, 0xA0, 1, 0}, {124, 0xD0, 162, 5}, {125, 0x20, 128, 0}, {169, 0x20, 0, 0}};
    for (const Key& k : spots) {
        const KeyListEntry& e = keys[(size_t)k.position];
        EXPECT_EQ(k.code, e.defaults.code) << k.position;
        EXPECT_EQ(k.p1, e.defaults.param1) << k.position;
        EXPECT_EQ(k.p2, e.defaults.param2) << k.position;
        EXPECT_TRUE(e.current.SameFunction(e.defaults)) << k.position;
    }
    const std::array<uint32_t, 3> system = p.GetSystemStages();
    EXPECT_NE(0u, system[0] & 0xFFFF) << "a repeat rate";
    EXPECT_LE(system[1] >> 16, 4u) << "a polling-rate choice 0..4";
    const int group = p.GetCustomLightModeGroupIndex();
    EXPECT_EQ(0, group);
    for (int g = 0; g < 3; ++g) {
        const std::vector<KeyColour> colours = p.GetLightColorInfo(g, 170);
        ASSERT_EQ(170u, colours.size());
        EXPECT_EQ(255, colours[169].alpha) << "group " << g << " is complete in the template";
    }
}

TEST(TemplateTest, MouseProfile) {
    TempFolder dir;
    CMouseProfiledata p;
    LoadFresh(p, dir, L"mouse.Json");
    ExpectPlainLedList(p.GetLightList(), 15);
    EXPECT_LT(p.GetLightInfo().mode, 10);
    const std::vector<KeyListEntry> keys = p.GetKeyList();
    ASSERT_EQ(11u, keys.size());
    EXPECT_EQ(0x10, keys[0].defaults.code);
    EXPECT_EQ(0x01, keys[0].defaults.param1);
    EXPECT_EQ(0x14, keys[10].defaults.code);
    EXPECT_EQ(0x78, keys[10].defaults.param1);
    EXPECT_EQ(0x02, keys[10].defaults.param2);
    const std::vector<DPIStage> stages = p.GetDPIStages();
    ASSERT_EQ(5u, stages.size());
    EXPECT_GE(p.GetStageActive(), 0);
    EXPECT_LT(p.GetStageActive(), 5);
    for (const DPIStage& s : stages)
        EXPECT_GT(s.StageDPIX, 0);
    const std::array<uint32_t, 3> system = p.GetSystemStages();
    EXPECT_NE(0u, system[0] & 0xFFFF) << "a double-click time";
    EXPECT_LE(system[2] >> 16, 4u) << "a report-rate choice 0..4";
    const std::vector<CorrectInfo> presets = p.GetCorrectInfo();
    ASSERT_FALSE(presets.empty());
    int selected = 0;
    for (const CorrectInfo& c : presets) {
        selected += c.CorrectSelect ? 1 : 0;
        EXPECT_FALSE(c.CorrectName.IsEmpty());
    }
    EXPECT_EQ(1, selected);
}

TEST(TemplateTest, MousePadProfile) {
    TempFolder dir;
    CBasicProfiledata p;
    LoadFresh(p, dir, L"MousePad.Json");
    ExpectPlainLedList(p.GetLightList(), 15);
    EXPECT_LT(p.GetLightInfo().mode, 9);
    EXPECT_TRUE(p.GetKeyList().empty());
}

TEST(TemplateTest, HeadsetProfileHoldsTheTwelvePresets) {
    TempFolder dir;
    CHs4170Profiledata p;
    LoadFresh(p, dir, L"HD.Json");
    ExpectPlainLedList(p.GetLightList(), 13);
    const std::vector<std::vector<int>> presets = {
        {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},      {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
        {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
        {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},     {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
        {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},     {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
        {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},     {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
    };
    for (int t = 1; t <= 12; ++t)
        EXPECT_EQ(presets[(size_t)t - 1], p.GetEQHzValues(t)) << "preset " << t;
    const HeadsetAudioSettings audio = p.GetSystemSetStages();
    EXPECT_GE(audio.EqType, 0);
    EXPECT_LE(audio.EqType, 12);
    EXPECT_TRUE(p.GetCustomEQNames().empty());
    EXPECT_EQ(std::vector<int>(10, 0), p.GetCustomEQHzValues(0));
}

TEST(TemplateTest, DefaultLightModeLists) {
    const Json::Value lights = CJsonFile::ReadJsonFile(Template(L"default_light.json"));
    const Json::Value& lists = JsonChild(lights, "DefaultLightName");
    ASSERT_TRUE(lists.isArray());
    const Json::ArrayIndex counts[] = {31, 10, 9, 9}; // keyboard, mouse, mouse pad, headset
    for (Json::ArrayIndex kind = 0; kind < 4; ++kind) {
        const Json::Value& modes = JsonItem(lists, kind);
        ASSERT_EQ(counts[kind], modes.size()) << kind;
        std::set<int64_t> codes;
        for (Json::ArrayIndex m = 0; m < modes.size(); ++m) {
            EXPECT_TRUE(JsonChild(modes[m], "LightName").isString());
            EXPECT_TRUE(JsonChild(modes[m], "visible").isBool());
            ASSERT_TRUE(JsonChild(modes[m], "value").isInt());
            // A read-back code finds its mode: codes are unique up to the keyboard's streamed modes.
            if (!(kind == 0 && m == 30)) {
                EXPECT_TRUE(codes.insert(JsonInt(modes[m]["value"])).second) << kind << " " << m;
            }
        }
        EXPECT_TRUE(JsonItem(JsonChild(lights, "AreaLightName"), kind).isArray());
    }
    EXPECT_EQ(254, lists[0u][29u]["value"].asInt());
    EXPECT_EQ(254, lists[0u][30u]["value"].asInt());
}

TEST(TemplateTest, LightConfigHasAListPerKind) {
    CBasicProfiledata p;
    const Json::Value index = p.LoadLightEffectIndex(Template(L"vorma_light.config"));
    const Json::Value& lists = JsonChild(index, "LightInfo");
    ASSERT_TRUE(lists.isArray());
    ASSERT_EQ(4u, lists.size());
    for (const Json::Value& l : lists)
        EXPECT_TRUE(l.isArray());
    EXPECT_TRUE(p.GetLEDEffectList().empty());
}

TEST(TemplateTest, RecoilTemplatesHoldThirtyBulletsOfSixEvents) {
    for (int gun = 0; gun < 4; ++gun) {
        wchar_t name[32];
        swprintf(name, 32, L"ShootData_%d.Shoot", gun);
        const Json::Value doc = CJsonFile::ReadJsonFile(Template(name));
        const Json::Value& events = JsonChild(doc, "Events");
        ASSERT_EQ(180u, events.size()) << gun;
        for (Json::ArrayIndex b = 0; b < 30; ++b) {
            const Json::Value& click = events[6 * b];
            EXPECT_EQ("down", JsonText(JsonChild(click, "Action")));
            EXPECT_EQ(1, JsonInt(JsonChild(click, "Type")));
            EXPECT_EQ(1, JsonInt(JsonChild(click, "Button")));
            EXPECT_EQ(4, JsonInt(JsonChild(events[6 * b + 2], "Type")));
            const Json::Value& vertical = events[6 * b + 3];
            EXPECT_EQ(5, JsonInt(JsonChild(vertical, "Type")));
            EXPECT_TRUE(JsonChild(vertical, "Delay").isInt()) << "recoil delays are integers";
            EXPECT_GT(JsonInt(JsonChild(vertical, "Delay")), 0);
            const std::string dir = JsonText(JsonChild(vertical, "Action"));
            EXPECT_TRUE(dir == "down" || dir == "up");
        }
    }
}
