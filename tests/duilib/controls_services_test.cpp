// Menus, language resources, the DPI object, the tray icon, and a painted window of every
// control kind (the X screen's picture of it is saved as controls_screenshot.png beside the
// tests).
#include <fstream>
#include <windows.h>
#include "XDisplay.h"
#include "controls_fixture.h"

using namespace DuiLib;
using namespace controls_test;

namespace {

// Binary mode writes the bytes as they are, so the UTF-8 text and its line ends reach the parser
// unchanged. The temporary path ends in a backslash, so the name can be appended directly, and an
// older file of that name is replaced. The stream closes on return, before anyone reads the file.
std::wstring TempFile(const wchar_t* name, const std::string& utf8) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + name;
    std::ofstream f(path.c_str(), std::ios::binary);
    f << utf8;
    return path;
}

// Where the screenshots for people go: beside the tests.
std::wstring BesideTests(const wchar_t* name) { return CPaintManagerUI::GetInstancePath().GetData() + std::wstring(name); }

// ---- menus -----------------------------------------------------------------------------------

const char kMenuXml[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<Menu width=\"150\" itemheight=\"26\">"
    "<MenuElement name=\"about_menu\" text=\"about_key\" userdata=\"u1\"/>"
    "<MenuElement line=\"true\"/>"
    "<MenuElement name=\"hidden\" text=\"x\" visible=\"false\"/>"
    "<MenuElement name=\"record\" text=\"record\">"
    "<MenuElement name=\"redio_later_record_time\" text=\"later\"/>"
    "</MenuElement>"
    "<MenuElement name=\"topmost\" text=\"topmost\" checkable=\"true\"/>"
    "<MenuElement name=\"off\" text=\"off\" enabled=\"false\"/>"
    "</Menu>";

// The menu leaves the hidden element out, so the item indexes used in these tests are 0
// "about_menu", 1 the separator, 2 "record" with its submenu, 3 "topmost" and 4 "off".
class MenuTest : public WindowTest {
protected:
    void SetUp() override {
        Open(L"<VerticalLayout bkcolor=\"#FFFFFFFF\"/>");
        path = TempFile(L"controls_menu.xml", kMenuXml);
        // The resource manager is one object for the whole process, so the text added here has to
        // be taken out again in TearDown.
        CResourceManager::GetInstance()->AddText(L"about_key", L"About");
    }
    void TearDown() override {
        CResourceManager::GetInstance()->ResetText();
        WindowTest::TearDown();
    }
    POINT ItemCenter(CMenuWnd& m, int i) { return Center(m.GetItemRect(i)); }
    // Works on a menu or a submenu, since each has a window of its own. The item is chosen on the
    // release, and pumping afterwards lets the posted command reach TestWnd, which records it in
    // menuPicks.
    void ClickItem(CMenuWnd& m, int i) {
        POINT p = ItemCenter(m, i);
        SendMessageW(m.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        SendMessageW(m.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        Pump(30);
    }
    std::wstring path;
};

TEST_F(MenuTest, ChoosingAnItemPostsTheCommandRecordAndCloses) {
    CMenuWnd menu;
    ASSERT_TRUE(menu.Init(nullptr, path.c_str(), POINT{100, 100}, &wnd->pm()));
    ASSERT_TRUE(menu.IsOpen());
    // Six elements stand at the top level and one is hidden. The separator counts as an item, the
    // entry inside "record" does not.
    EXPECT_EQ(menu.GetItemCount(), 5);  // the hidden item is left out
    RECT rc;
    GetWindowRect(menu.GetHWND(), &rc);
    EXPECT_EQ(rc.left, 100);  // left and top on the point
    EXPECT_EQ(rc.top, 100);

    // The two items that do nothing are tried first, because a working one would close the menu.
    ClickItem(menu, 4);  // disabled: nothing
    ClickItem(menu, 1);  // separator: nothing
    EXPECT_TRUE(menu.IsOpen());
    ClickItem(menu, 0);
    EXPECT_FALSE(menu.IsOpen());
    // A single record also shows that the disabled item and the separator posted nothing.
    ASSERT_EQ(wnd->menuPicks.size(), 1u);
    EXPECT_EQ(wnd->menuPicks[0].name, L"about_menu");
    EXPECT_EQ(wnd->menuPicks[0].userdata, L"u1");
    EXPECT_EQ(wnd->menuPicks[0].text, L"About");  // the key, translated
    EXPECT_FALSE(wnd->menuPicks[0].checked);
}

TEST_F(MenuTest, AlignmentPutsTheNamedEdgesOnThePoint) {
    struct Case {
        DWORD align;
        bool right, bottom;
    };
    // Each row pairs an alignment value with the edges that must lie on the point: 12 puts the
    // right and top edges at 400, 18 the left and bottom ones.
    for (Case c : {Case{6, false, false}, Case{12, true, false}, Case{18, false, true}, Case{24, true, true}}) {
        // A new menu for each round; its destructor closes the window before the next one opens.
        CMenuWnd menu;
        ASSERT_TRUE(menu.Init(nullptr, path.c_str(), POINT{400, 400}, &wnd->pm(), nullptr, c.align));
        RECT rc;
        GetWindowRect(menu.GetHWND(), &rc);
        EXPECT_EQ(c.right ? rc.right : rc.left, 400) << c.align;
        EXPECT_EQ(c.bottom ? rc.bottom : rc.top, 400) << c.align;
    }
}

TEST_F(MenuTest, SubMenusCheckStatesAndClosingFromOutside) {
    MenuCheckInfo checks;
    // The map is keyed by item name and works both ways: it gives the check state when the menu
    // opens and receives the new state when the item is chosen. It must therefore live as long as
    // the menu is open.
    checks[L"topmost"] = true;
    CMenuWnd menu;
    ASSERT_TRUE(menu.Init(nullptr, path.c_str(), POINT{50, 50}, &wnd->pm(), &checks));
    EXPECT_TRUE(menu.GetItem(3)->bChecked);  // from the map

    POINT p = ItemCenter(menu, 2);
    // Hovering is enough to open the submenu, and it is open when the message returns, so nothing
    // is pumped here.
    SendMessageW(menu.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    CMenuWnd* sub = menu.GetSubMenu();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->IsOpen());
    // The picture is taken only where an X display can be reached; the rest of the test runs
    // without it.
    if (xdisplay::Available()) {
        EXPECT_TRUE(xdisplay::WaitUntilOnScreen(menu.GetHWND()) && xdisplay::WaitUntilOnScreen(sub->GetHWND()));
        RECT both, top = xdisplay::WindowRect(menu.GetHWND()), low = xdisplay::WindowRect(sub->GetHWND());
        // One image has to cover both menus, so the rectangle that encloses the two windows is
        // saved.
        UnionRect(&both, &top, &low);
        EXPECT_TRUE(xdisplay::SaveImage(both, BesideTests(L"controls_menu_screenshot.png")));
    }
    ClickItem(*sub, 0);
    EXPECT_FALSE(menu.IsOpen());  // every level closes
    ASSERT_EQ(wnd->menuPicks.size(), 1u);
    EXPECT_EQ(wnd->menuPicks[0].name, L"redio_later_record_time");

    // The same object can be opened again after it has closed.
    ASSERT_TRUE(menu.Init(nullptr, path.c_str(), POINT{50, 50}, &wnd->pm(), &checks));
    ClickItem(menu, 3);
    ASSERT_EQ(wnd->menuPicks.size(), 2u);
    // The record carries the state after the click: "topmost" opened as checked, so choosing it
    // reports false, and the map holds false too.
    EXPECT_FALSE(wnd->menuPicks[1].checked);  // toggled off
    EXPECT_FALSE(checks[L"topmost"]);

    // Activating another window closes the menu; DestroyMenu closes every menu.
    ASSERT_TRUE(menu.Init(nullptr, path.c_str(), POINT{50, 50}, &wnd->pm(), &checks));
    // Activation goes to the owner window here, the same way a click outside the menu would move
    // it.
    SetActiveWindow(wnd->GetHWND());
    Pump(50);
    EXPECT_FALSE(menu.IsOpen());
    CMenuWnd other;
    ASSERT_TRUE(menu.Init(nullptr, path.c_str(), POINT{50, 50}, &wnd->pm()));
    ASSERT_TRUE(other.Init(nullptr, path.c_str(), POINT{250, 50}, &wnd->pm()));
    // Counts the open menus of all CMenuWnd objects, which is why DestroyMenu needs no object to
    // work on.
    EXPECT_EQ(CMenuWnd::GetOpenMenuCount(), 2);
    CMenuWnd::DestroyMenu();
    EXPECT_EQ(CMenuWnd::GetOpenMenuCount(), 0);
    // Still the two picks from before: closing a menu from outside posts no command.
    EXPECT_TRUE(wnd->menuPicks.size() == 2u);
}

TEST_F(MenuTest, DeletingTheObjectClosesItsMenuAndBadFilesOpenNothing) {
    auto* menu = new CMenuWnd;
    ASSERT_TRUE(menu->Init(nullptr, path.c_str(), POINT{50, 50}, &wnd->pm()));
    // The handle is copied first, as it is all that can be asked about once the object is deleted.
    HWND h = menu->GetHWND();
    delete menu;
    EXPECT_FALSE(IsWindow(h));
    CMenuWnd bad;
    // A skin that cannot be loaded makes Init return false and leaves the object closed.
    EXPECT_FALSE(bad.Init(nullptr, L"no_such_menu.xml", POINT{0, 0}, &wnd->pm()));
    EXPECT_FALSE(bad.IsOpen());
}

// ---- languages -------------------------------------------------------------------------------

class LanguageTest : public WindowTest {
protected:
    void TearDown() override {
        // The manager outlives the test, so a query object or texts left in it would change what
        // later tests read.
        CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
        CResourceManager::GetInstance()->ResetText();
        WindowTest::TearDown();
    }
};

struct FixedQuery : IQueryControlText {
    // Answers for the key "hello" alone and returns null for other ids.
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override { return wcscmp(id, L"hello") == 0 ? L"from window" : nullptr; }
};

TEST_F(LanguageTest, KeysShowTranslatedAndFollowALanguageSwitch) {
    // Covers the ways a text can be given: as the value attribute, as the element's content, and
    // as content with a line break that must be kept.
    std::wstring en = TempFile(L"controls_lan_en.xml",
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?><Language name=\"English\">"
                               "<Text id=\"hello\" value=\"Hello\"/><Text id=\"item_key\">Item</Text>"
                               "<Text id=\"multi\">line one\nline two</Text></Language>");
    // The escapes are UTF-8 bytes. The value of "hello" decodes to U+4F60 U+597D, the two
    // characters the label must show after the switch.
    std::wstring cn = TempFile(L"controls_lan_cn.xml",
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?><Language name=\"\xE4\xB8\xAD\xE6\x96\x87\">"
                               "<Text id=\"hello\" value=\"\xE4\xBD\xA0\xE5\xA5\xBD\"/></Language>");
    auto* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(en.c_str()));
    EXPECT_EQ(rm->GetTextCount(), 3);
    EXPECT_STREQ(rm->GetText(L"multi"), L"line one\nline two");

    Open(L"<VerticalLayout><Label name=\"text_test\" text=\"hello\" visible=\"false\"/>"
         L"<Edit name=\"edit\" text=\"hello\" height=\"24\"/>"
         L"<Combo name=\"combo\" height=\"24\"><ListLabelElement name=\"item\" text=\"item_key\"/></Combo></VerticalLayout>");
    // The label is invisible but still translates its text, so it can serve as a probe for what a
    // key currently yields.
    auto* probe = Find(L"text_test");
    EXPECT_EQ(probe->GetText(), CDuiString(L"Hello"));
    EXPECT_EQ(Find(L"edit")->GetText(), CDuiString(L"hello"));  // edits are literal
    EXPECT_EQ(Find(L"item")->GetText(), CDuiString(L"Item"));
    // A string that is no key is shown as it is. The key is put back afterwards because the steps
    // below follow it through the switch.
    probe->SetText(L"not a key");
    EXPECT_EQ(probe->GetText(), CDuiString(L"not a key"));
    probe->SetText(L"hello");

    // The name set here is the one GetLanguage returns later, although the file loaded next gives
    // a different name for itself.
    rm->SetLanguage(L"Chinese");
    ASSERT_TRUE(rm->LoadLanguage(cn.c_str()));
    rm->ReloadText();
    EXPECT_STREQ(rm->GetLanguage(), L"Chinese");
    EXPECT_EQ(probe->GetText(), CDuiString(L"\x4F60\x597D"));
    // Loading a language replaces the earlier texts. The English "Item" is gone, and the key
    // stands in for it.
    EXPECT_EQ(Find(L"item")->GetText(), CDuiString(L"item_key"));  // not in this language

    FixedQuery q;
    // The query object takes effect without ReloadText and comes before the loaded texts: the
    // label now shows "from window" in place of the Chinese text.
    rm->SetTextQueryInterface(&q);
    EXPECT_EQ(probe->GetText(), CDuiString(L"from window"));

    // A missing file leaves no texts: keys show as themselves.
    rm->SetTextQueryInterface(nullptr);
    EXPECT_FALSE(rm->LoadLanguage(L"no_such_language.xml"));
    EXPECT_EQ(probe->GetText(), CDuiString(L"hello"));
}

TEST(ResourceMapTest, NamesMapToSkinFiles) {
    std::wstring res = TempFile(L"controls_res.xml",
                                "<Res><Xml name=\"XML_MAIN\" file=\"main.xml\"/><Image name=\"logo\" file=\"a\\logo.png\"/>"
                                "<Xml name=\"broken\"/></Res>");
    auto* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadResource(res.c_str()));
    // The file says "XML_MAIN"; the lookup ignores case.
    EXPECT_STREQ(rm->GetXmlPath(L"xml_main"), L"main.xml");
    EXPECT_STREQ(rm->GetImagePath(L"logo"), L"a\\logo.png");
    // An entry without a file attribute is not an error for the load, but its name finds nothing.
    EXPECT_EQ(rm->GetXmlPath(L"broken"), nullptr);
    // This differs from LoadLanguage, where a failed load drops the texts that were there.
    EXPECT_FALSE(rm->LoadResource(L"missing_res.xml"));
    EXPECT_STREQ(rm->GetXmlPath(L"XML_MAIN"), L"main.xml");  // a failed load keeps the map
}

// ---- DPI and tray icon -----------------------------------------------------------------------

TEST(DpiTest, ScalesAndAcceptsTheSteps) {
    CDPI dpi;
    EXPECT_EQ(dpi.GetDPI(), 96);
    EXPECT_EQ(dpi.Scale(1000), 1000);
    EXPECT_TRUE(dpi.SetDPI(144));
    // Lengths grow by the DPI over 96: 1000 * 144 / 96 = 1500, and ScaleBack reverses it. GetScale
    // gives the same ratio in percent.
    EXPECT_EQ(dpi.Scale(1000), 1500);
    EXPECT_EQ(dpi.Scale(640), 960);
    EXPECT_EQ(dpi.ScaleBack(1500), 1000);
    EXPECT_EQ(dpi.GetScale(), 150);
    // Every edge is scaled for itself, so 10 becomes 15 and 40 becomes 60.
    RECT rc = dpi.Scale(RECT{10, 20, 30, 40});
    EXPECT_EQ(rc.left, 15);
    EXPECT_EQ(rc.bottom, 60);
    // Setting the DPI it already has returns false, so the result tells the caller whether
    // anything changed.
    EXPECT_FALSE(dpi.SetDPI(144));
    struct Case {
        int in, out;
    };
    // Values are held between 48 and 192 and go to the nearest step: 130 is 10 away from 120 and
    // 14 from 144, so it becomes 120, while 133 is 11 away from 144 and goes up.
    for (Case c : {Case{20, 48}, Case{500, 192}, Case{120, 120}, Case{130, 120}, Case{133, 144}, Case{192, 192}})
        EXPECT_EQ(CDPI::Normalize(c.in), c.out) << c.in;
}

TEST_F(WindowTest, SliderThumbFollowsTheWindowDpi) {
    Open(L"<VerticalLayout><Slider name=\"s\" width=\"200\" height=\"20\" thumbsize=\"10,20\"/><Control/></VerticalLayout>");
    auto* s = Find<CSliderUI>(L"s");
    RECT t = s->GetThumbRect();
    EXPECT_EQ(t.right - t.left, 10);
    wnd->pm().SetDPI(144);
    // The thumb and the slider are read after a fresh layout at the new DPI: 10 * 1.5 = 15 and 200
    // * 1.5 = 300.
    wnd->pm().UpdateNow();
    t = s->GetThumbRect();
    EXPECT_EQ(t.right - t.left, 15);
    EXPECT_EQ(s->GetPos().right - s->GetPos().left, 300);
}

TEST_F(WindowTest, TrayIconComesAndGoes) {
    Open(L"<VerticalLayout/>");
    CTrayIcon tray;
    EXPECT_EQ(tray.GetMessage(), 1025u);
    // On a desktop without a notification area the test is skipped rather than failed; TearDown
    // still runs.
    if (!tray.CreateTrayIcon(wnd->GetHWND(), 107, L"Quellon-RGB")) GTEST_SKIP() << "no notification area here";
    EXPECT_TRUE(tray.IsVisible());
    EXPECT_EQ(tray.GetTooltipText(), CDuiString(L"Quellon-RGB"));
    tray.DeleteTrayIcon();
    EXPECT_FALSE(tray.IsVisible());
    tray.DeleteTrayIcon();  // twice is harmless
}

// ---- one window of every control kind, painted and saved ----------------------------------------

TEST_F(WindowTest, EveryControlKindPaints) {
    // The first combo entry uses this key as its text, so the selected entry must show
    // "Breathing".
    CResourceManager::GetInstance()->AddText(L"demo_mode", L"Breathing");
    Open(L"<VerticalLayout bkcolor=\"#FF202830\" inset=\"12,12,12,12\" childpadding=\"8\">"
         L"<Edit name=\"edit\" text=\"Edit 123\" height=\"26\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF000000\" bordersize=\"1\" bordercolor=\"#FF0078D7\"/>"
         L"<RichEdit name=\"rich\" height=\"40\" bkcolor=\"#FFFFFFFF\" tipvalue=\"Prompt of an empty rich edit\" tipvaluecolor=\"#FF909090\"/>"
         L"<Combo name=\"combo\" height=\"26\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF000000\" cursel=\"0\">"
         L"<ListLabelElement text=\"demo_mode\"/><ListLabelElement text=\"Static\"/></Combo>"
         L"<Progress name=\"progress\" height=\"12\" min=\"0\" max=\"100\" value=\"50\" bkcolor=\"#FF404040\" forecolor=\"#FF00C000\"/>"
         L"<Slider name=\"slider\" height=\"20\" min=\"0\" max=\"100\" value=\"30\" bkcolor=\"#FF404040\" forecolor=\"#FF0078D7\" thumbsize=\"10,20\"/>"
         L"<HorizontalLayout height=\"110\" childpadding=\"8\">"
         L"<List name=\"list\" bkcolor=\"#FFFFFFFF\" itemselectedbkcolor=\"#FF99CCFF\" vscrollbar=\"true\">"
         L"<ListHeader height=\"22\" bkcolor=\"#FFDDDDDD\"><ListHeaderItem text=\"Name\" width=\"90\"/><ListHeaderItem text=\"Value\" width=\"80\"/></ListHeader>"
         L"<ListTextElement name=\"t0\" height=\"22\"/><ListTextElement name=\"t1\" height=\"22\"/>"
         L"<ListContainerElement height=\"24\"><Label text=\"container row\" textcolor=\"#FF000000\"/></ListContainerElement>"
         L"</List>"
         L"<ColorPalette name=\"pal\" width=\"180\" barheight=\"12\"/>"
         L"</HorizontalLayout>"
         L"</VerticalLayout>", 420, 330);
    auto* list = Find<CListUI>(L"list");
    // The skin gives the text rows a name and a height; their column texts come from code.
    static_cast<CListTextElementUI*>(Find(L"t0"))->SetText(0, L"Macro one");
    static_cast<CListTextElementUI*>(Find(L"t0"))->SetText(1, L"30 ms");
    static_cast<CListTextElementUI*>(Find(L"t1"))->SetText(0, L"Macro two");
    // Row 1 is "t1", whose background colour is sampled below.
    list->SelectItem(1, false, false);
    Find<CColorPaletteUI>(L"pal")->SetSelectColor(0xFFFF8000);
    EXPECT_EQ(Find(L"combo")->GetText(), CDuiString(L"Breathing"));
    // The window has to be painted before its pixels are copied.
    wnd->pm().UpdateNow();

    RECT rcClient;
    GetClientRect(wnd->GetHWND(), &rcClient);
    HDC wdc = GetDC(wnd->GetHWND());
    HDC mem = CreateCompatibleDC(wdc);
    // Made from the window's DC and not from the memory DC, which starts with a monochrome bitmap
    // and would yield one without colour.
    HBITMAP bmp = CreateCompatibleBitmap(wdc, rcClient.right, rcClient.bottom);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, rcClient.right, rcClient.bottom, wdc, 0, 0, SRCCOPY);

    auto pixel = [&](POINT p) { COLORREF c = GetPixel(mem, p.x, p.y); return RGB(GetRValue(c), GetGValue(c), GetBValue(c)); };
    RECT pr = Find(L"progress")->GetPos();
    int y = (pr.top + pr.bottom) / 2;
    // With the value 50 of 100 the fill ends in the middle, so the samples at a quarter and at
    // three quarters stay well away from the border between the two colours.
    EXPECT_EQ(pixel(POINT{pr.left + (pr.right - pr.left) / 4, y}), RGB(0, 0xC0, 0));         // filled half
    EXPECT_EQ(pixel(POINT{pr.left + (pr.right - pr.left) * 3 / 4, y}), RGB(0x40, 0x40, 0x40));  // empty half
    RECT sel = list->GetItemAt(1)->GetPos();
    // "t1" has text in its first column alone, so this spot near the right edge shows plain row
    // background.
    EXPECT_EQ(pixel(POINT{sel.right - 30, sel.top + 2}), RGB(0x99, 0xCC, 0xFF));  // the selected row
    RECT pal = Find<CColorPaletteUI>(L"pal")->GetPalletRect();
    // One pixel in from the corner the colour is close to pure red but not exactly that, so the
    // channels are checked against bounds.
    COLORREF red = pixel(POINT{pal.left + 1, pal.top + 1});  // hue 0, full saturation
    EXPECT_GT(GetRValue(red), 200);
    EXPECT_LT(GetGValue(red), 40);

    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
    // first.
    SelectObject(mem, old);
    if (xdisplay::Available()) {
        // The picture is meant for people to look at; the pixel checks above do not depend on it.
        EXPECT_TRUE(xdisplay::SaveClientImage(wnd->GetHWND(), BesideTests(L"controls_screenshot.png")));
    }
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(wnd->GetHWND(), wdc);
    // The plain WindowTest does not reset the texts in its TearDown, so the test takes its key out
    // itself.
    CResourceManager::GetInstance()->ResetText();
}

} // namespace
