// A profile edited by hand or damaged may hold any JSON type where a member belongs. Every
// getter and setter of every profile kind must get through such a file without ending the
// program.
#include <gtest/gtest.h>
#include "Hs4170Profiledata.h"
#include "KeyboardProfiledata.h"
#include "MouseProfiledata.h"
#include "profile_test_support.h"

using DuiLib::CDuiString;
using namespace testsupport;

namespace {

const char* const kOddValues[] = {"5", "-1", "1e300", "\"text\"", "true", "[]", "[1,\"a\",null]", "{}",
                                  "{\"0\":{\"value\":1}}", "[[[]]]", "[{\"Name\":[]},{\"value\":{}}]"};

const char* const kMembers[] = {"LightInfo", "AudioLightInfo", "LightList", "KeyList", "SystemStages",
                                "CustomLightMode", "DPIStages", "ReportStages", "CorrectInfo", "SystemSetStages",
                                "EQHzValueInfo", "CustomEQNameInfo", "CustomEQHzValueInfo"};

void Exercise(CKeyboardProfiledata& k, CMouseProfiledata& m, CHs4170Profiledata& h)
{
    for (CBasicProfiledata* p : {static_cast<CBasicProfiledata*>(&k), static_cast<CBasicProfiledata*>(&m),
                                 static_cast<CBasicProfiledata*>(&h)}) {
        p->GetLightInfo();
        p->GetAudioLightInfo();
        p->GetLightList();
        p->GetKeyList();
        p->GetLEDEffectList();
    }
    k.GetSystemStages();
    k.GetLightColorInfo(1, 4);
    k.GetCustomLightModeGroupIndex();
    m.GetDPIStages();
    m.GetSystemStages();
    m.GetCorrectInfo();
    h.GetSystemSetStages();
    h.GetEQHzValues(3);
    h.GetCustomEQNames();
    h.GetCustomEQHzValues(1);

    // The setters write over whatever stood there.
    k.SetLightInfo(LightInfo{});
    k.SetAudioLightInfo(AudioLightInfo{});
    k.SetKeyList({KeyListEntry{}, KeyListEntry{}});
    k.SetSystemStages(1, 2, 3);
    k.SetLightColorInfo({KeyColour{1, 2, 3, 4}}, 1);
    k.SetCustomLightModeGroupIndex(1);
    m.SetDPIStages({DPIStage{}});
    m.SetStageActive(1);
    m.SetSystemStages(1, 2, 3);
    h.SetSystemSetStages(1, 2, 3, 4, 5, 6, 7, 8);
    h.SetEQHzValues(3, std::vector<int>(10, 1));
    h.SetCustomEQNames({L"a"});
    h.SetCustomEQHzValues(1, std::vector<int>(10, 1));
    EXPECT_EQ(0, k.SaveProfile());
    EXPECT_EQ(0, m.SaveProfile());
    EXPECT_EQ(0, h.SaveProfile());
}

} // namespace

TEST(ProfileMismatchTest, AnyMemberOfAnyTypeNeverEndsTheProgram) {
    TempFolder dir;
    const CDuiString path = dir.File(L"p.Json");
    std::vector<std::string> entries;
    for (const char* odd : kOddValues) {
        entries.push_back(odd); // the whole profile of the wrong type
        for (const char* member : kMembers)
            entries.push_back(std::string("{\"") + member + "\":" + odd + "}");
    }
    // Wrong types one level further in.
    entries.push_back("{\"CustomLightMode\":{\"LightColorInfo\":{\"a\":1},\"CustomLightModeGroupIndex\":[]}}");
    entries.push_back("{\"DPIStages\":{\"StageActive\":{},\"StageDPIs\":{\"a\":1}}}");
    entries.push_back("{\"EQHzValueInfo\":[1,2,3,{\"a\":1}],\"CustomEQHzValueInfo\":[[1,[],\"x\"]]}");
    entries.push_back("{\"LightInfo\":{\"SelectItem\":[],\"MultiColor\":{}},\"KeyList\":[{\"Assignment\":[]}]}");

    for (const std::string& entry : entries) {
        for (const char* root : {"{\"Device\":[%s]}", "{\"Device\":{\"0\":%s}}", "[%s]"}) {
            char text[512];
            snprintf(text, sizeof(text), root, entry.c_str());
            CKeyboardProfiledata k;
            CMouseProfiledata m;
            CHs4170Profiledata h;
            for (CBasicProfiledata* p : {static_cast<CBasicProfiledata*>(&k), static_cast<CBasicProfiledata*>(&m),
                                         static_cast<CBasicProfiledata*>(&h)}) {
                ASSERT_TRUE(WriteBytes(path.str(), text));
                p->SetDefaultProfilePath(path); // a damaged template as well
                p->SetProfilePath(path);
                p->SetLightConfigPath(path);
                EXPECT_NO_THROW({
                    p->LoadProfile(path);
                    p->LoadLightEffectIndex(path);
                }) << text;
            }
            EXPECT_NO_THROW(Exercise(k, m, h)) << text;
        }
    }
}
