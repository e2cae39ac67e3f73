// The keyboard, mouse and mouse-pad pages built from their own skins in a real window, with the
// program's panel classes and the panels' sub-skins, on the template folder the program ships:
// what each page's build sets up in the panels it owns.
#include <functional>
#include "../duilib/DuiTestWindow.h"
#include "DeviceKeyButtonUI.h"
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

class PageWindow : public duitest::TestWindow {
public:
    PageWindow() : duitest::TestWindow(L"<Window size=\"1400,900\"><VerticalLayout /></Window>") {
        createControl = [this](LPCTSTR tag) -> CControlUI* {
            for (const auto& [name, skin] : kSubSkins) {
                if (_wcsicmp(tag, name) != 0) continue;
                CDialogBuilder builder;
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
        host->RemoveAll();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(skin, nullptr, this, &PM(), host);
        if (root) host->Add(root);
        return root;
    }
};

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

struct PageCase {
    const char* name;
    const wchar_t* skin;
    const wchar_t* folder;
    int kind;
    int keys, leds;
    bool hasKeyPanels;
};

class PageBuildTest : public pagetest::SimPageTest {
protected:
    void SetUp() override {
        SimPageTest::SetUp();
        RegisterProgramClasses();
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
        list["profileselect"] = 1;
        folder->Write(device, L"ProfileList.ini", list);
        Json::Value macros;
        macros["MacroInfo"][0]["MacroName"] = "fire";
        macros["MacroInfo"][0]["Guid"] = "g0";
        macros["MacroInfo"][1]["MacroName"] = "reload";
        macros["MacroInfo"][1]["Guid"] = "g1";
        folder->Write(device, L"macro.config", macros);
    }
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
        page->SetProfileName(L"before");
        page->SetKeyCount(c.keys);
        page->SetLedCount(c.leds);
        page->InitPage();
        window->Layout();
        return page;
    }
    template <class T>
    T* Panel(CTarnockUSBDevice* page, LPCTSTR name) {
        return dynamic_cast<T*>(window->PM().FindSubControlByName(page, name));
    }
    std::unique_ptr<mousetest::UserFolder> folder;
    std::unique_ptr<PageWindow> window;
    CDuiString m_oldResources;
};

const PageCase kPages[] = {
    {"keyboard", L"XML\\DeviceXml\\keyboarddevice.xml", L"keyboard", 0, 170, 170, true},
    {"mouse", L"XML\\DeviceXml\\mousedevice.xml", L"mouse", 1, 11, 15, true},
    {"mouse pad", L"XML\\DeviceXml\\mousepaddevice.xml", L"MousePad", 2, 0, 15, false},
};

} // namespace

TEST_F(PageBuildTest, EachPageSetsUpTheProfileBarLightingPanelAndKeyPanelsOfItsSkin) {
    const Json::Value templates = CJsonFile::ReadJsonFile(CPaintManagerUI::GetInstancePath() + L"DefaultData\\default_light.json");
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        CTarnockUSBDevice* page = Build(c);
        ASSERT_NE(nullptr, page);

        // The profile bar: the user's list, and the page names the selected profile.
        auto* bar = Panel<CDeviceProfileUI>(page, L"DeviceProfileItem");
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(1, bar->GetSelectedProfileIndex());
        EXPECT_EQ(CDuiString(L"2024_01_02_00_00_00_000"), page->GetProfileName());

        // The lighting panel: the device's modes from the shipped template, in order.
        auto* light = page->GetLightControl();
        ASSERT_NE(nullptr, light);
        auto* modes = static_cast<CComboUI*>(window->PM().FindSubControlByName(light, L"light_combo_modeSelect"));
        ASSERT_NE(nullptr, modes);
        const Json::Value& expected = templates["DefaultLightName"][c.kind];
        ASSERT_EQ((int)expected.size(), modes->GetCount());
        for (int i = 0; i < modes->GetCount(); ++i) {
            EXPECT_EQ(Utf8ToDuiString(expected[i]["LightName"].asString()), modes->GetItemAt(i)->GetText()) << i;
        }

        auto* macros = Panel<CMacroControlUI>(page, L"MacroControlItem");
        auto* keys = Panel<CKeySetControlUI>(page, L"KeySetControlItem");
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
        ASSERT_FALSE(shipped.isNull());
        EXPECT_EQ(shipped, folder->Read(L"mouse", file.c_str()));
    }
}
