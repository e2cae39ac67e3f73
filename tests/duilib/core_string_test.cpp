// CDuiString: the operations the program relies on.
#include <gtest/gtest.h>
#include "UIString.h"

using DuiLib::CDuiString;

TEST(DuiString, FormatsTheConversionsInUse) {
    // Each got is a copy of an already formatted string, so the table is built after the Format
    // calls. f stays out of it and is checked by length.
    struct Case { CDuiString got; const wchar_t* want; };
    CDuiString a, b, c, d, e, f, g;
    a.Format(L"%s%d", L"light_", 7);
    b.Format(L"file='%s' source='%d,%d,%d,%d'", L"k.png", 0, 1, 2, 3);
    // %04x pads with zeros and writes lower-case digits: 0x1A becomes 001a.
    c.Format(L"V%04x", 0x1Au);
    d.Format(L"%02d_%03d_%ld", 5, 7, 123456789L);
    e.Format(L"(%d)%s", -3, L" copy");
    std::wstring longText(5000, L'x');
    f.Format(L"%s!", longText.c_str());  // no length cap
    g.Format(L"R %d", 0);
    Case cases[] = {{a, L"light_7"}, {b, L"file='k.png' source='0,1,2,3'"}, {c, L"V001a"},
                    {d, L"05_007_123456789"}, {e, L"(-3) copy"}, {g, L"R 0"}};
    for (auto& cs : cases) EXPECT_EQ(std::wstring(cs.want), cs.got.str());
    EXPECT_EQ(5001, f.GetLength());
}

TEST(DuiString, SearchCompareAndSlices) {
    CDuiString s = L"DPI_enable_check_3";
    // The last underscore is at index 16, so adding 1 gives 17, the start of the trailing number
    // that Mid cuts out.
    EXPECT_EQ(17, s.ReverseFind(L'_') + 1);
    EXPECT_EQ(L"3", s.Mid(s.ReverseFind(L'_') + 1).str());
    EXPECT_EQ(L"DPI", s.Left(3).str());
    EXPECT_EQ(L"3", s.Right(1).str());
    EXPECT_EQ(4, s.Find(L"enable"));
    EXPECT_EQ(-1, s.Find(L"zzz"));
    EXPECT_EQ(-1, s.Find(L'Q'));
    EXPECT_EQ(0, CDuiString(L"OptionUI").CompareNoCase(L"optionui"));
    EXPECT_NE(0, CDuiString(L"OptionUI").Compare(L"optionui"));
    EXPECT_TRUE(CDuiString(L"a") + L"b" + CDuiString(L"c") == L"abc");
    CDuiString t = L"a-b-c";
    // Replace returns how many matches it replaced: both dashes, so 2.
    EXPECT_EQ(2, t.Replace(L"-", L"+"));
    t.MakeUpper();
    EXPECT_EQ(L"A+B+C", t.str());
    // s has 18 characters. Positions past its end are allowed: Mid gives an empty string and GetAt
    // the terminator.
    EXPECT_EQ(L"", s.Mid(100).str());
    EXPECT_EQ(L'\0', s.GetAt(1000));
    CDuiString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(L"", (const wchar_t*)empty);
}

#include "UIManager.h"

TEST(DuiRecords, DeletePtrFreesOnlyLiveLibraryRecords) {
    struct Cmd : DuiLib::TPtrRecord {
        std::wstring name = L"item";
    };
    auto* cmd = new Cmd;
    // The conversion goes through TPtrRecord first because a void* keeps no type, and a base part
    // need not share the address of the whole object.
    void* asPosted = static_cast<DuiLib::TPtrRecord*>(cmd);
    EXPECT_TRUE(DuiLib::CPaintManagerUI::IsLivePtr(asPosted));
    DuiLib::CPaintManagerUI::DeletePtr(asPosted);
    // asPosted dangles from here on, so it may be passed on as an address but not dereferenced.
    EXPECT_FALSE(DuiLib::CPaintManagerUI::IsLivePtr(asPosted));
    DuiLib::CPaintManagerUI::DeletePtr(asPosted);  // a second free is ignored
    int local = 0;
    DuiLib::CPaintManagerUI::DeletePtr(&local);    // so is a pointer that never was a record
    DuiLib::CPaintManagerUI::DeletePtr(nullptr);
}
