// Skin XML: builder, factory, callback, includes, styles, defaults, fonts; lookups on subtrees.
#include <gtest/gtest.h>
#include <fstream>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {
// Test control that keeps the value of one attribute for itself, so a test can see that the
// builder handed it to a class that came from a registered factory.
class CFancyThingUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override { return L"FancyThing"; }
    CDuiString seen;
    void SetAttribute(LPCTSTR n, LPCTSTR v) override {
        // "sparkle" stops here and never reaches the label; every other name, known or not, is
        // forwarded so that name, text and the like still work.
        if (wcscmp(n, L"sparkle") == 0) seen = v;
        else CLabelUI::SetAttribute(n, v);
    }
};

// The result ends in a backslash, so callers append file names directly. CreateDirectoryW fails on
// a folder that already exists, and its result is ignored, so a folder from an earlier run is
// simply reused.
std::wstring TempSkinFolder() {
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + L"duilib_builder_test\\";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    ::CreateDirectoryW((dir + L"XML").c_str(), nullptr);
    return dir;
}

// CREATE_ALWAYS empties an existing file, so nothing from an earlier run survives. Exactly
// strlen(text) bytes are written, without the terminator. The Win32 call needs its :: because this
// helper has the same name and would hide it.
void WriteFile(const std::wstring& path, const char* text) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, text, (DWORD)strlen(text), &n, nullptr);
    ::CloseHandle(h);
}
} // namespace

TEST(DuiBuilder, FactoryMatchesTagNamesWithAndWithoutPrefixAndSuffix) {
    // The factory is a process-wide singleton, so this registration outlives the test. The next
    // test registers the same name again and so does not depend on this one having run.
    CControlFactory::GetInstance()->RegistControl(L"CFancyThingUI", []() -> CControlUI* { return new CFancyThingUI; });
    // One registration under the full class name has to answer all four spellings: bare, with the
    // C, with both C and UI, and in lower case.
    for (const wchar_t* tag : {L"FancyThing", L"CFancyThing", L"CFancyThingUI", L"fancything"}) {
        CControlUI* p = CControlFactory::GetInstance()->CreateControl(tag);
        ASSERT_NE(nullptr, p) << tag;
        EXPECT_STREQ(L"FancyThing", p->GetClass());
        // The control was never added to a container, so the test has to free it.
        delete p;
    }
    EXPECT_EQ(nullptr, CControlFactory::GetInstance()->CreateControl(L"NoSuchThing"));
    CControlUI* opt = CControlFactory::GetInstance()->CreateControl(L"Option");
    ASSERT_NE(nullptr, opt);
    // GetClass need not equal the tag: the built-in control reports the UI suffix, while the test
    // class above reports its name without it.
    EXPECT_STREQ(L"OptionUI", opt->GetClass());
    delete opt;
}

TEST(DuiBuilder, BuildsFromTextWithCallbackFactoryAndUnknownTagsSkipped) {
    CControlFactory::GetInstance()->RegistControl(L"CFancyThingUI", []() -> CControlUI* { return new CFancyThingUI; });
    CPaintManagerUI pm;
    struct Cb : IDialogBuilderCallback {
        int asked = 0;
        CControlUI* CreateControl(LPCTSTR tag) override {
            ++asked;
            // Returning null declines the tag, which then goes to the factory; that is how
            // FancyThing gets built although this callback knows only Mine.
            return wcscmp(tag, L"Mine") == 0 ? new CButtonUI : nullptr;
        }
    } cb;
    CDialogBuilder b;
    CControlUI* root = b.Create(L"<VerticalLayout name='root' virtualwnd='page'>"
                                L"<Mine name='m' text='hi'/><FancyThing name='f' sparkle='lots' unknownattr='x'/>"
                                L"<Bogus name='skipped'><Label name='inside_bogus'/></Bogus>"
                                L"<HorizontalLayout><Label name='deep'/></HorizontalLayout></VerticalLayout>",
                                nullptr, &cb, &pm);
    ASSERT_NE(nullptr, root);
    // VerticalLayout, Mine, FancyThing, Bogus, HorizontalLayout and the deep Label make six. The
    // Label inside Bogus is not offered, because an unknown tag is dropped with its whole subtree.
    EXPECT_EQ(6, cb.asked);  // every element is offered to the callback first
    EXPECT_EQ(&pm, root->GetManager());
    auto* m = pm.FindSubControlByName(root, L"M");  // names compare without case
    ASSERT_NE(nullptr, m);
    EXPECT_STREQ(L"ButtonUI", m->GetClass());
    EXPECT_EQ(&pm, m->GetManager());
    // The downcast relies on the registration at the top of this test, which makes this tag a
    // CFancyThingUI.
    auto* f = static_cast<CFancyThingUI*>(pm.FindSubControlByName(root, L"f"));
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(L"lots", f->seen.str());
    EXPECT_EQ(nullptr, pm.FindSubControlByName(root, L"skipped"));
    EXPECT_EQ(nullptr, pm.FindSubControlByName(root, L"inside_bogus"));
    CControlUI* deep = pm.FindSubControlByName(root, L"deep");
    ASSERT_NE(nullptr, deep);
    // Only the root sets virtualwnd; this label sits two levels below it, with a layout in between
    // that sets nothing.
    EXPECT_EQ(L"page", deep->GetVirtualWnd().str());  // inherited
    // Not attached to any window: lookups still work, hidden ones included.
    deep->SetVisible(false);
    EXPECT_EQ(deep, pm.FindSubControlByName(root, L"deep"));
    EXPECT_EQ(nullptr, pm.FindSubControlByName(root, L"root"));  // descendants only
    // The tree was never attached to a window, so the test owns the root and frees it while pm
    // still exists.
    delete root;

    // A missing file and malformed XML both give null, and the same builder can be used again
    // after a successful build.
    EXPECT_EQ(nullptr, b.Create(L"no_such_file.xml", nullptr, nullptr, &pm));
    EXPECT_EQ(nullptr, b.Create(L"<Window><broken", nullptr, nullptr, &pm));
}

TEST(DuiBuilder, IncludesStylesDefaultsAndFontsFromFiles) {
    std::wstring dir = TempSkinFolder();
    WriteFile(dir + L"XML\\part.xml", "<HorizontalLayout name='part'><Label name='part_label' style='big'/></HorizontalLayout>");
    // Fonts, defaults and the style stand before the controls that use them. Each Default or Style
    // value is itself an attribute list, with double quotes inside the single-quoted XML
    // attribute.
    WriteFile(dir + L"main.xml",
              "<?xml version='1.0' encoding='utf-8'?>\n"
              "<Window size='300,200' caption='0,0,0,30' sizebox='4,4,4,4' mininfo='200,100'>"
              "<Font id='0' name='Tahoma' size='20' bold='true'/>"
              "<Font id='1' name='Tahoma' size='9' default='true'/>"
              "<Default name='Button' value='textcolor=\"#FF112233\" height=\"25\"'/>"
              "<Style name='big' value='font=\"0\" textcolor=\"#FFABCDEF\"'/>"
              "<VerticalLayout name='root'><Button name='b'/><Button name='b2' height='40'/>"
              "<Include source='XML/part.xml'/><Include source='XML/part.xml'/></VerticalLayout></Window>");
    // The resource path is static and shared by all managers, so it is saved here and put back at
    // the end.
    CDuiString oldPath = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(dir.c_str());
    {
        // The inner scope ends the window's life before the old resource path returns.
        TestWindow w(L"main.xml");
        ASSERT_TRUE(w.Open(300, 200));
        auto* b = w.Find<CButtonUI>(L"b");
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(0xFF112233u, b->GetTextColor());  // default attributes of the tag
        EXPECT_EQ(25, b->GetFixedHeight());
        // The Button default sets 25 first, then the element's own height='40' overwrites it.
        EXPECT_EQ(40, w.Find(L"b2")->GetFixedHeight());  // own attributes come after the defaults
        auto* root = w.Find<CContainerUI>(L"root");
        // Two buttons plus one HorizontalLayout from each include make four; the Include elements
        // add no control of their own.
        EXPECT_EQ(4, root->GetCount());  // two includes
        // The name exists twice because the part is included twice. Both copies carry the same
        // style, so it does not matter which one is found.
        auto* pl = w.Find<CLabelUI>(L"part_label");
        ASSERT_NE(nullptr, pl);
        EXPECT_EQ(0, pl->GetFont());
        EXPECT_EQ(0xFFABCDEFu, pl->GetTextColor());
        // Styles apply from code too.
        b->SetAttribute(L"style", L"big");
        // The style replaces the 0xFF112233 that the button took from its tag's default.
        EXPECT_EQ(0xFFABCDEFu, b->GetTextColor());
        const TFontInfo* f0 = w.PM().GetFontInfo(0);
        ASSERT_NE(nullptr, f0);
        EXPECT_EQ(20, f0->iSize);
        EXPECT_TRUE(f0->bBold);
        EXPECT_EQ(9, w.PM().GetDefaultFontInfo()->iSize);
        EXPECT_EQ(9, w.PM().GetFontInfo(77)->iSize) << "unknown ids fall back to the default";
        RECT cap = w.PM().GetCaptionRect();
        // The caption is given as left, top, right, bottom, so '0,0,0,30' puts 30 in bottom.
        EXPECT_EQ(30, cap.bottom);
        EXPECT_EQ(200, w.PM().GetMinInfo().cx);
        EXPECT_EQ(300, w.PM().GetInitSize().cx);
        w.Destroy();
    }
    CPaintManagerUI::SetResourcePath(oldPath);
}

TEST(DuiBuilder, CallbackMayBuildSubSkinsMidParse) {
    CPaintManagerUI pm;
    struct Cb : IDialogBuilderCallback {
        CPaintManagerUI* pm;
        CControlUI* CreateControl(LPCTSTR tag) override {
            if (wcscmp(tag, L"Panel") != 0) return nullptr;
            CDialogBuilder inner;  // another builder while the outer one parses
            // The inner root stands in for the Panel element: the outer builder then gives it the
            // name 'panel', which is why panel_label's parent is the control found under that
            // name.
            return inner.Create(L"<HorizontalLayout><Label name='panel_label'/></HorizontalLayout>", nullptr, nullptr, pm);
        }
    } cb;
    // Must be set before Create, since the callback passes this pointer to the inner builder
    // during the parse.
    cb.pm = &pm;
    CDialogBuilder b;
    CControlUI* root = b.Create(L"<VerticalLayout><Panel name='panel'/><Label name='after'/></VerticalLayout>", nullptr, &cb, &pm);
    ASSERT_NE(nullptr, root);
    CControlUI* panel = pm.FindSubControlByName(root, L"panel");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel, pm.FindSubControlByName(root, L"panel_label")->GetParent());
    // The sibling behind Panel is still built, so the nested parse left the outer one's position
    // intact.
    EXPECT_NE(nullptr, pm.FindSubControlByName(root, L"after"));
    delete root;
}
