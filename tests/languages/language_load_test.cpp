// The shipped language files read through the UI library the way the program reads them:
// the list from DefaultData\Language.config, each file by its name below the skin folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <json/json.h>
#include <set>
#include <string>
#include "JsonFile.h"
#include "StringHelpers.h"
#include "UIManager.h"
#include "UIResourceManager.h"

using DuiLib::CDuiString;
using DuiLib::CPaintManagerUI;
using DuiLib::CResourceManager;

namespace {

CDuiString ProgramFolder() { return CPaintManagerUI::GetInstancePath(); }

struct Language {
    std::wstring name, file, textKey;
};

std::vector<Language> ShippedLanguages() {
    std::vector<Language> list;
    Json::Value config = CJsonFile::ReadJsonFile(ProgramFolder() + L"DefaultData\\Language.config");
    for (const Json::Value& e : config["Language"])
        list.push_back({Utf8ToDuiString(e["Language_name"].asString()).GetData(),
                        Utf8ToDuiString(e["Language_file"].asString()).GetData(),
                        Utf8ToDuiString(e["Language_text"].asString()).GetData()});
    return list;
}

class ShippedLanguageFiles : public ::testing::Test {
protected:
    void SetUp() override { CPaintManagerUI::SetResourcePath(ProgramFolder() + L"skin\\"); }
    void TearDown() override { CResourceManager::GetInstance()->Release(); }
    CResourceManager* res = CResourceManager::GetInstance();
};

TEST_F(ShippedLanguageFiles, EveryListedFileLoadsWithTheSameKeys) {
    const std::vector<Language> list = ShippedLanguages();
    ASSERT_GE(list.size(), 16u);
    int count = -1;
    for (const Language& l : list) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(res->LoadLanguage(l.file.c_str()));
        if (count < 0) count = res->GetTextCount();
        EXPECT_GT(res->GetTextCount(), 400);
        EXPECT_EQ(res->GetTextCount(), count);
        // Keys holding the characters XML escapes, and the chooser's names of every language.
        for (LPCTSTR key : {L"keyboard_key_<", L"keyboard_key_'", L"keyboard_key_Num Enter"})
            EXPECT_NE(res->GetText(key), nullptr) << key;
        for (const Language& other : list) EXPECT_NE(res->GetText(other.textKey.c_str()), nullptr);
    }
}

TEST_F(ShippedLanguageFiles, TextsArriveAsTheirCharactersNotAsBytes) {
    // Each language shows under its own name in every language; non-Latin names come through
    // the UTF-8 file as the right UTF-16 characters.
    for (const Language& l : ShippedLanguages()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(res->LoadLanguage(l.file.c_str()));
        EXPECT_STREQ(res->GetText(L"Language_text_cn"), L"\u7b80\u4f53\u4e2d\u6587");   // 简体中文
        EXPECT_STREQ(res->GetText(L"Language_text_th"), L"\u0e44\u0e17\u0e22");          // ไทย
        EXPECT_STREQ(res->GetText(L"Language_text_cs"), L"\u010ce\u0161tina");           // Čeština
    }
}

TEST_F(ShippedLanguageFiles, TheMacroOverflowTextFormatsItsCount) {
    // The shell uses this text as the format of a notice with the overflow count as its one
    // argument.
    for (const Language& l : ShippedLanguages()) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(res->LoadLanguage(l.file.c_str()));
        LPCTSTR format = res->GetText(L"message_text_16");
        ASSERT_NE(format, nullptr);
        CDuiString shown;
        shown.Format(format, 4711);
        EXPECT_GE(shown.Find(L"4711"), 0) << shown.GetData();
        EXPECT_LT(shown.Find(L'%'), 0) << shown.GetData();
    }
}

TEST_F(ShippedLanguageFiles, TheStartUpFileIsSimplifiedChinese) {
    // The main window loads "lan_cn.xml" before it applies the stored language; it must be the
    // file of the first entry, the one a missing or unknown stored language falls back to.
    const std::vector<Language> list = ShippedLanguages();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].file, L"lan_cn.xml");
    ASSERT_TRUE(res->LoadLanguage(L"lan_cn.xml"));
    EXPECT_STREQ(res->GetText(L"message_cancel"), L"\u53d6\u6d88");  // 取消
}

} // namespace
