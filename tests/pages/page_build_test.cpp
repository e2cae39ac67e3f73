// The keyboard, mouse and mouse-pad pages built from their own skins in a real window, with the
// program's panel classes and the panels' sub-skins, on the template folder the program ships:
// what each page's build sets up in the panels it owns.
#include <functional>
#include "../duilib/DuiTestWindow.h"
#include "DeviceKeyButtonUI.h"
#include "DeviceOptionUI.h"
#include "DeviceProfileUI.h"
#include "JsonFile.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "MacroControlUI.h"
#include "SelectPanelUI.h"
#include "StringHelpers.h"
#include "ShootControlUI.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMousePadDevice.h"
#include "mouse_test_support.h"

using namespace DuiLib;

namespace {

// The sub-skins the page skins name by tag, as the program's main window builds them.
const std::pair<const wchar_t*, const wchar_t*> kSubSkins[] = {
    {L"DeviceProfileUI", L"XML\\CustomControlXML\\DeviceProfile.xml"},
    {L"LightSetControlUI", L"XML\\CustomControlXML\\LightControl.xml"},
    {L"KeySetControlUI", L"XML\\CustomControlXML\\KeySetControl.xml"},
    {L"MacroSetControlUI", L"XML\\CustomControlXML\\MacroControl.xml"},
    {L"ShootKeySetControlUI", L"XML\\CustomControlXML\\ShootControl.xml"},
};

// A real window with an empty root layout, into which Mount puts one page at a time. The skin
// builder asks createControl about tags it has no class for, and the sub-skin listed for that tag
// is then built in place.
class PageWindow : public duitest::TestWindow {
public:
    PageWindow() : duitest::TestWindow(L"<Window size=\"1400,900\"><VerticalLayout /></Window>") {
        createControl = [this](LPCTSTR tag) -> CControlUI* {
            for (const auto& [name, skin] : kSubSkins) {
                if (_wcsicmp(tag, name) != 0) continue;
                CDialogBuilder builder;
                // Built without a callback, so tags inside a sub-skin are not looked up in
                // kSubSkins in turn.
                return builder.Create(skin, nullptr, nullptr, &PM(), nullptr);
            }
            return nullptr;
        };
        Open(1400, 900);
    }
    ~PageWindow() { Destroy(); }
    // The page skin's tree in the window; the page is its root.
    CControlUI* Mount(LPCTSTR skin) {
        auto* host = static_cast<CContainerUI*>(PM().GetRoot());
        // Drops the page mounted before, so pointers into it, including those an earlier Build
        // returned, must not be used after this.
        host->RemoveAll();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(skin, nullptr, this, &PM(), host);
        if (root) host->Add(root);
        return root;
    }
};

// Must run before a skin is mounted, because the skins name these classes and the builder creates
// them through this factory. The factory is shared by the whole process.
void RegisterProgramClasses() {
    CControlFactory* f = CControlFactory::GetInstance();
    f->RegistControl(L"CDeviceKeyButtonUI", &CDeviceKeyButtonUI::CreateControl);
    f->RegistControl(L"CSelectPanelUI", &CSelectPanelUI::CreateControl);
    f->RegistControl(L"CTarnockKeyboardDevice", &CTarnockKeyboardDevice::CreateControl);
    f->RegistControl(L"CTarnockMouseDevice", &CTarnockMouseDevice::CreateControl);
    f->RegistControl(L"CTarnockMousePadDevice", &CTarnockMousePadDevice::CreateControl);
    f->RegistControl(L"CDeviceProfileUI", &CDeviceProfileUI::CreateControl);
    f->RegistControl(L"CLightControlUI", &CLightControlUI::CreateControl);
    f->RegistControl(L"CMacroControlUI", &CMacroControlUI::CreateControl);
    f->RegistControl(L"CKeySetControlUI", &CKeySetControlUI::CreateControl);
    f->RegistControl(L"CShootControlUI", &CShootControlUI::CreateControl);
}

// One page and the settings it is given before its build. The kind is also the page's index in the
// template file's DefaultLightName, and hasKeyPanels says whether the skin is expected to hold the
// macro and key panels.
struct PageCase {
    const char* name;
    const wchar_t* skin;
    const wchar_t* folder;
    int kind;
    int keys, leds;
    bool hasKeyPanels;
};

// Sets up everything a page reads before the window exists: control classes, resource path and
// user folder. A test then calls Build for a finished page. TearDown goes the other way and
// destroys the window, and with it the page, while LOCALAPPDATA still points to the test's folder.
class PageBuildTest : public pagetest::SimPageTest {
protected:
    void SetUp() override {
        SimPageTest::SetUp();
        RegisterProgramClasses();
        // The resource path is static and outlives the test, so it is saved here and put back in
        // TearDown.
        m_oldResources = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"skin\\");
        folder = std::make_unique<mousetest::UserFolder>();
        window = std::make_unique<PageWindow>();
    }
    void TearDown() override {
        window.reset();
        folder.reset();
        CPaintManagerUI::SetResourcePath(m_oldResources);
        SimPageTest::TearDown();
    }
    // The user's files of a page that has been used: two profiles (the second selected) and
    // two macros.
    void WriteUserFiles(const wchar_t* device) {
        Json::Value list;
        for (int i = 0; i < 2; ++i) {
            list["profilelist"][i]["profilename"] = i ? "second" : "first";
            list["profilelist"][i]["profileUUID"] = i ? "2024_01_02_00_00_00_000" : "2024_01_01_00_00_00_000";
            list["profilelist"][i]["profileislink"] = 0;
            list["profilelist"][i]["profilelinkmame"] = "";
        }
        // Selects the second profile, so a page that merely took the first one would be noticed.
        list["profileselect"] = 1;
        folder->Write(device, L"ProfileList.ini", list);
        Json::Value macros;
        macros["MacroInfo"][0]["MacroName"] = "fire";
        macros["MacroInfo"][0]["Guid"] = "g0";
        macros["MacroInfo"][1]["MacroName"] = "reload";
        macros["MacroInfo"][1]["Guid"] = "g1";
        folder->Write(device, L"macro.config", macros);
    }
    // Returns the page ready for use, or null if the skin's root is not a device page. The user
    // files are written first because the build reads them. This replaces ProfileList.ini and
    // macro.config of that device, while files a test wrote under other names, such as
    // vorma_light.config, stay. The setters come before InitPage, which works from their values.
    CTarnockUSBDevice* Build(const PageCase& c) {
        WriteUserFiles(c.folder);
        CControlUI* root = window->Mount(c.skin);
        auto* page = dynamic_cast<CTarnockUSBDevice*>(root);
        if (!page) return nullptr;
        page->SetPageXml(c.skin);
        page->SetMainWindow(window->GetHWND());
        page->SetDeviceFolder(c.folder);
        page->SetDeviceKindIndex(c.kind);
        page->SetLightConfigName(L"vorma_light");
        // A placeholder that the build has to replace with the selected profile's UUID.
        page->SetProfileName(L"before");
        page->SetKeyCount(c.keys);
        page->SetLedCount(c.leds);
        page->InitPage();
        // Gives the controls their positions, which tests comparing GetPos rely on.
        window->Layout();
        return page;
    }
    template <class T>
    T* Panel(CTarnockUSBDevice* page, LPCTSTR name) {
        // Gives null both for a missing name and for a control of another class, so one null check
        // in the test covers both.
        return dynamic_cast<T*>(window->PM().FindSubControlByName(page, name));
    }
    std::unique_ptr<mousetest::UserFolder> folder;
    std::unique_ptr<PageWindow> window;
    CDuiString m_oldResources;
};

// Tests pick a page by position here: 0 is the keyboard and 1 the mouse.
const PageCase kPages[] = {
    {"keyboard", L"XML\\DeviceXml\\keyboarddevice.xml", L"keyboard", 0, 170, 170, true},
    {"mouse", L"XML\\DeviceXml\\mousedevice.xml", L"mouse", 1, 11, 15, true},
    {"mouse pad", L"XML\\DeviceXml\\mousepaddevice.xml", L"MousePad", 2, 0, 15, false},
};

} // namespace

TEST_F(PageBuildTest, EachPageSetsUpTheProfileBarLightingPanelAndKeyPanelsOfItsSkin) {
    // The expected mode names come from the shipped file itself, so editing the template does not
    // break the test.
    const Json::Value templates = CJsonFile::ReadJsonFile(CPaintManagerUI::GetInstancePath() + L"DefaultData\\default_light.json");
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        CTarnockUSBDevice* page = Build(c);
        ASSERT_NE(nullptr, page);

        // The profile bar: the user's list, and the page names the selected profile.
        auto* bar = Panel<CDeviceProfileUI>(page, L"DeviceProfileItem");
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(1, bar->GetSelectedProfileIndex());
        // Build set the name to "before"; the UUID of entry 1 shows that the selection in
        // ProfileList.ini reached the page.
        EXPECT_EQ(CDuiString(L"2024_01_02_00_00_00_000"), page->GetProfileName());

        // The lighting panel: the device's modes from the shipped template, in order.
        auto* light = page->GetLightControl();
        ASSERT_NE(nullptr, light);
        auto* modes = static_cast<CComboUI*>(window->PM().FindSubControlByName(light, L"light_combo_modeSelect"));
        ASSERT_NE(nullptr, modes);
        const Json::Value& expected = templates["DefaultLightName"][c.kind];
        // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ((int)expected.size(), modes->GetCount());
        for (int i = 0; i < modes->GetCount(); ++i) {
            EXPECT_EQ(Utf8ToDuiString(expected[i]["LightName"].asString()), modes->GetItemAt(i)->GetText()) << i;
        }

        auto* macros = Panel<CMacroControlUI>(page, L"MacroControlItem");
        auto* keys = Panel<CKeySetControlUI>(page, L"KeySetControlItem");
        // The mouse pad's skin has no macro panel, and the checks below don't apply to it.
        if (!c.hasKeyPanels) {
            EXPECT_EQ(nullptr, macros);
            continue;
        }
        // The macro panel lists the user's macros; the key panel offers them by name.
        ASSERT_NE(nullptr, macros);
        ASSERT_NE(nullptr, keys);
        EXPECT_EQ((std::vector<CDuiString>{L"fire", L"reload"}), macros->GetMacroNames());
        EXPECT_EQ(2, keys->GetMacroCount());
    }
}

// Build writes no recoil files, so the ones found in the user folder afterwards must have come
// from the page's build.
TEST_F(PageBuildTest, TheMouseRecoilEditorStartsOnTheShippedGunsAtGunZeroBulletZero) {
    CTarnockUSBDevice* page = Build(kPages[1]);
    ASSERT_NE(nullptr, page);
    auto* shoot = Panel<CShootControlUI>(page, L"ShootControlItem");
    ASSERT_NE(nullptr, shoot);
    EXPECT_EQ(0, shoot->GetGunIndex());
    EXPECT_EQ(0, shoot->GetBulletIndex());
    // A user without recoil files gets the four shipped guns.
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const std::wstring file = L"ShootData_" + std::to_wstring(g) + L".Shoot";
        const Json::Value shipped =
            CJsonFile::ReadJsonFile(CPaintManagerUI::GetInstancePath() + L"DefaultData\\" + file.c_str());
        // Without this, a file unreadable on both sides would compare as null with null and pass.
        ASSERT_FALSE(shipped.isNull());
        EXPECT_EQ(shipped, folder->Read(L"mouse", file.c_str()));
    }
}

namespace {
// The entry for a key with the given current function. The default is the same for every key, so
// only the current function can account for differing texts.
KeyListEntry Assigned(int key, BYTE code, BYTE p1, BYTE p2) {
    KeyListEntry e{};
    e.current = KeyFunction{(uint16_t)key, code, p1, p2, 0};
    e.defaults = KeyFunction{(uint16_t)key, 0x10, 0x01, 0, 0};
    return e;
}
} // namespace

// The mouse's buttons and its assignment list show each current function by name, in the
// skin's language (without a language file a text id reads as itself).
TEST_F(PageBuildTest, TheMouseShowsEachAssignmentOnItsButtonAndInItsList) {
    auto* mouse = dynamic_cast<CTarnockMouseDevice*>(Build(kPages[1]));
    ASSERT_NE(nullptr, mouse);
    // Row i is assigned to key i. For code 0x70, p1 is a zero-based macro index: 1 shows "reload",
    // the second macro Build wrote, and 2 is past the end and leaves no text. Code 0x72 also
    // counts from zero, so 2 reads gun_3_txt.
    struct Row {
        BYTE code, p1, p2;
        const wchar_t* title;
        const wchar_t* text; // null: no text, an empty hidden row
    } rows[] = {
        {0x10, 0x01, 0x00, L"mouse_key_left", L"mouse_key_left"},
        {0x11, 0x00, 0x85, L"mouse_key_right", L"mouse_key_right_Swing"},
        {0x15, 0x00, 0x00, L"mouse_key_middle", nullptr},
        {0x72, 0x02, 0x00, L"mouse_key_forward", L"gun_3_txt"},
        {0xD0, 0xA2, 0x03, L"mouse_key_back", L"关闭"}, // the keyboard's M3 is no mouse function
        {0x70, 0x01, 0x00, L"mouse_key_DPI_add", L"reload"},
        {0x30, 0xE9, 0x00, L"mouse_key_DPI_sub", L"media_vol_add"},
        {0x05, 0x00, 0x00, L"mouse_key_DPI_loop", L"关闭"},
        {0x70, 0x02, 0x00, L"keyboard_key_GM", nullptr}, // a macro that is not there
        {0x20, 0x01, 0x04, L"mouse_key_M8_key", L"keyboard_key_LCtrl+keyboard_key_A"},
    };
    std::vector<KeyListEntry> keys;
    for (int i = 0; i < (int)std::size(rows); ++i) keys.push_back(Assigned(i, rows[i].code, rows[i].p1, rows[i].p2));
    // Assignments and macro names are both in place before the display is refreshed, since the
    // 0x70 rows take their text from the macro list.
    mouse->SetKeyAssignments(keys);
    mouse->LoadNameLists();
    mouse->ShowKeyAssignments();

    auto* list = static_cast<CListUI*>(window->PM().FindSubControlByName(mouse, L"device_setkeyinfo_list"));
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->IsVisible());
    // Rows without a text stay in the list, only hidden, so item i still belongs to key i.
    ASSERT_EQ(10, list->GetCount()); // up to the last button with a text
    for (int i = 0; i < (int)std::size(rows); ++i) {
        SCOPED_TRACE(i);
        CControlUI* button = mouse->KeyButtons()[i];
        ASSERT_NE(nullptr, button);
        // GetInterface returns an untyped pointer, null for a control that is not a container, so
        // the cast holds only for the container interface asked for.
        auto* row = static_cast<CContainerUI*>(list->GetItemAt(i)->GetInterface(DUI_CTR_CONTAINER));
        ASSERT_NE(nullptr, row);
        // Cell 0 holds the button's title and cell 1 the name of its current function.
        ASSERT_EQ(2, row->GetCount());
        if (!rows[i].text) {
            EXPECT_FALSE(row->IsVisible());
            EXPECT_TRUE(row->GetItemAt(1)->GetText().IsEmpty());
            continue;
        }
        EXPECT_EQ(CDuiString(rows[i].title), button->GetUserToolTitle());
        EXPECT_EQ(CDuiString(rows[i].text), button->GetUserToolText());
        EXPECT_EQ(CDuiString(rows[i].title), row->GetItemAt(0)->GetText());
        EXPECT_EQ(CDuiString(rows[i].text), row->GetItemAt(1)->GetText());
        // The style is a set of flags, so one bit is tested; it makes a name too long for its cell
        // end in an ellipsis.
        EXPECT_NE(0u, static_cast<CLabelUI*>(row->GetItemAt(1))->GetTextStyle() & DT_END_ELLIPSIS);
    }

    // The list is rebuilt whole: fewer assignments, fewer rows.
    mouse->SetKeyAssignments({Assigned(0, 0x13, 0x03, 0)});
    mouse->ShowKeyAssignments();
    ASSERT_EQ(1, list->GetCount());
    EXPECT_EQ(CDuiString(L"mouse_key_DPI_loop"), mouse->KeyButtons()[0]->GetUserToolText());
}

TEST_F(PageBuildTest, TheMouseLogoTooltipNamesTheCurrentLightMode) {
    Json::Value user;
    // Index 1 is the mouse's kind. The file has to be there before Build, which leaves it alone.
    user["LightInfo"][1][0]["LightName"] = "mine";
    user["LightInfo"][1][1]["LightName"] = "yours";
    folder->Write(L"mouse", L"vorma_light.config", user);
    auto* mouse = dynamic_cast<CTarnockMouseDevice*>(Build(kPages[1]));
    ASSERT_NE(nullptr, mouse);
    ASSERT_NE(nullptr, mouse->GetLogoButton());
    const Json::Value templates = CJsonFile::ReadJsonFile(CPaintManagerUI::GetInstancePath() + L"DefaultData\\default_light.json");
    // Mode 2 takes its name from the template. Mode 11 takes the user's record 1, "yours", so
    // record 0 stands at mode 10. Mode 12 would be record 2, which does not exist, and nothing is
    // appended.
    struct Case {
        BYTE mode;
        CDuiString ending;
    } cases[] = {{2, Utf8ToDuiString(templates["DefaultLightName"][1][2]["LightName"].asString())},
                 {11, L"yours"},
                 {12, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LightInfo light{};
        light.mode = c.mode;
        mouse->ProfileData().SetLightInfo(light);
        // Carries the changed light info from the profile to the page before the tooltip is made.
        mouse->ApplyProfile();
        mouse->SetLightListItemText();
        EXPECT_EQ(CDuiString(L"Logo"), mouse->GetLogoButton()->GetUserToolTitle());
        EXPECT_EQ(CDuiString(L"Light_Set\nOverall_Light_Set") + c.ending, mouse->GetLogoButton()->GetUserToolText());
    }
}

TEST_F(PageBuildTest, TheMouseSelectsAKeyInItsPanelAndStoresItsEditedAssignment) {
    auto* mouse = dynamic_cast<CTarnockMouseDevice*>(Build(kPages[1]));
    ASSERT_NE(nullptr, mouse);
    mouse->LoadProfile();
    auto* keys = Panel<CKeySetControlUI>(mouse, L"KeySetControlItem");
    ASSERT_NE(nullptr, keys);
    mouse->SelectKey(4);
    EXPECT_EQ(4, mouse->GetSelectedKey());
    // The key panel must take over the function of the key just selected.
    EXPECT_TRUE(mouse->GetKeyAssignments()[4].current.SameFunction(keys->GetCurrentFunction()));

    const KeyListEntry edited = Assigned(4, 0x13, 0x02, 0);
    uint32_t words[3];
    // SetKeyAssignment takes the entry as three 32-bit words, so its 12 bytes are copied as they
    // lie in memory. The order and size of the fields in KeyListEntry are therefore part of this
    // call.
    memcpy(words, &edited, sizeof(words));
    mouse->SetKeyAssignment(words[0], words[1], words[2]);
    EXPECT_TRUE(mouse->GetKeyAssignments()[4].current.SameFunction(edited.current));
    // The edit has to reach the profile's key list as well as the page's own, or the two would
    // disagree about key 4.
    EXPECT_TRUE(mouse->ProfileData().GetKeyList()[4].current.SameFunction(edited.current));
    // The neighbouring key still has its default, so the edit touched key 4 and not the one before
    // it.
    EXPECT_TRUE(mouse->GetKeyAssignments()[3].current.SameFunction(mouse->GetKeyAssignments()[3].defaults));
}

// The first function tab hides the mouse page's tip; the mouse's picture and its buttons stay
// where the user saw them, rather than the page moving under the pointer.
TEST_F(PageBuildTest, TheMousePageStaysPutWhenAFunctionTabHidesItsTip) {
    auto* mouse = dynamic_cast<CTarnockMouseDevice*>(Build(kPages[1]));
    ASSERT_NE(nullptr, mouse);
    CControlUI* picture = window->PM().FindSubControlByName(mouse, L"mouse_device_key_light");
    CControlUI* tip = window->PM().FindSubControlByName(mouse, L"device_tishi_info");
    ASSERT_NE(nullptr, picture);
    ASSERT_NE(nullptr, tip);
    // Taken after Build's layout and before any tab is chosen, while the tip has not yet been
    // hidden by a switch.
    const RECT before = picture->GetPos();
    // The first switch hides the tip and the other two must keep it hidden, so the picture is
    // compared with the same starting position each time.
    for (int type : {1, 0, 2}) {
        mouse->SetFunctionSwitch(type);
        // Hiding a control moves its neighbours only at the next layout; without this the
        // comparison would pass whatever the skin does.
        window->Layout();
        EXPECT_FALSE(tip->IsVisible());
        const RECT after = picture->GetPos();
        EXPECT_TRUE(EqualRect(&before, &after)) << "function " << type << ": the picture moved from " << before.top << " to " << after.top;
    }
}

// The frame timer paints again only the lights whose colour changed: a still picture is not
// painted at all, and one changed LED repaints its own button.
TEST_F(PageBuildTest, OnlyTheLightsThatChangedArePaintedAgain) {
    CTarnockUSBDevice* page = Build(kPages[0]);
    ASSERT_NE(nullptr, page);
    const HWND hwnd = window->GetHWND();
    // The page's tab, selected, drives it as in the main window.
    CDeviceOptionUI tab;
    tab.SetDevice(page);
    tab.SetKeyLightLayout(page->GetKeyLightLayout());
    tab.SelectDevice(true);
    ASSERT_TRUE(tab.IsDeviceSelected());
    // Calls the frame timer's handler directly, so that each refresh happens at a known point in
    // the test.
    auto Refresh = [&] { tab.OnTimer(DEVICE_TIMER_FRAME); };
    Refresh(); // the skin's white gives way to the (dark) colours
    duitest::TestWindow::Pump();
    // Clears whatever is still marked for painting, so that an update region found later comes
    // from the refresh under test.
    ValidateRect(hwnd, nullptr);
    RECT dirty{};
    Refresh();
    // GetUpdateRect returns zero when nothing is waiting to be painted.
    EXPECT_FALSE(GetUpdateRect(hwnd, &dirty, FALSE)) << "the same colours again";

    CControlUI* light = page->LightButtons()[5];
    ASSERT_NE(nullptr, light);
    page->SetLedColour(5, 0xFF102030);
    Refresh();
    ASSERT_TRUE(GetUpdateRect(hwnd, &dirty, FALSE));
    const RECT pos = light->GetPos();
    // Equality, not mere overlap: a larger rectangle would mean that more than this one button was
    // invalidated.
    EXPECT_TRUE(EqualRect(&pos, &dirty)) << dirty.left << "," << dirty.top << " " << dirty.right << "," << dirty.bottom;
    auto* button = static_cast<CDeviceKeyButtonUI*>(light);
    // The bytes 10, 20, 30 of the LED colour 0xFF102030 arrive in the button as 0x201030, with the
    // first two exchanged.
    EXPECT_EQ(0x30u | 0x10u << 8 | 0x20u << 16, button->GetLightColor());
    // The tab is a local and is destroyed when the test ends, while the page lives until TearDown,
    // so the page must not go on pointing to it.
    page->SetOptionControl(nullptr);
}
