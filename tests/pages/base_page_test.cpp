// The page base class: building its buttons, its accessors, the function tabs, the user data
// folder and the notification filter.
#include "PagesTestSupport.h"
#include "DeviceKeyButtonUI.h"
#include "LightControlUI.h"
#include "MpDevicePowerUI.h"

using namespace pagetest;
using namespace DuiLib;

namespace {

// Stand-ins with the class names the page looks for (the real controls live in the program's
// control library).
class FakeSelectPanel : public CHorizontalLayoutUI {
public:
    // The page recognises its panel by this class name, so a plain layout that returns the string
    // is enough.
    LPCTSTR GetClass() const override { return L"SelectPanel"; }
};
// A button carries two indexes: its name gives the key and its user data gives the LED. The
// container it is added to takes it over and deletes it.
CDeviceKeyButtonUI* KeyButton(LPCTSTR name, LPCTSTR userData) {
    auto* b = new CDeviceKeyButtonUI;
    b->SetName(name);
    b->SetUserData(userData);
    return b;
}

TEST(BasePage, InitPageWithoutSkinHasNoButtons) {
    TestPage page;
    // Both counts start above zero, so the zeros below show that InitPage emptied the vectors
    // rather than that they were never filled.
    page.SetKeyCount(5);
    page.SetLedCount(4);
    page.InitPage();
    EXPECT_EQ(0, page.GetKeyCount());
    EXPECT_EQ(0, page.GetLedCount());
    EXPECT_TRUE(page.KeyButtons().empty());
    EXPECT_TRUE(page.LightButtons().empty());
    EXPECT_TRUE(page.LedColours().empty());
}

TEST(BasePage, InitPageCollectsKeyAndLightButtonsByTheirIndexes) {
    TestPage page;
    page.SetPageXml(L"page.xml");
    page.SetKeyCount(3);
    page.SetLedCount(2);
    page.Add(new CControlUI);                      // not a selection panel
    auto* panel = new FakeSelectPanel;
    page.Add(panel);
    page.Add(new FakeSelectPanel);                 // only the first one counts
    auto* k0 = KeyButton(L"KEY_0", L"light_1");
    // Key 2 belongs to LED 0 and key 0 to LED 1, so a mix-up of the two indexes would show. The
    // upper and lower case names show that case does not matter.
    auto* k2 = KeyButton(L"key_2", L"LIGHT_0");
    auto* beyond = KeyButton(L"key_3", L"light_2"); // beyond both vectors
    auto* other = new CControlUI;
    other->SetName(L"key_1");                      // not a key button
    panel->Add(k0);
    panel->Add(k2);
    panel->Add(beyond);
    panel->Add(other);
    page.InitPage();
    EXPECT_EQ(panel, page.GetKeyLightLayout());
    // Slot 1 stays null, because the control named key_1 is of another class. Code that walks the
    // key buttons has to expect such gaps.
    EXPECT_EQ((std::vector<CControlUI*>{k0, nullptr, k2}), page.KeyButtons());
    EXPECT_EQ((std::vector<CControlUI*>{k2, k0}), page.LightButtons());
    // Light buttons start lit white at full level; the others are left as they are.
    EXPECT_TRUE(k0->IsLightShown());
    EXPECT_EQ(0xFFFFFFu, k0->GetLightColor());
    EXPECT_EQ(255, k0->GetLightLevel());
    // Its LED index 2 lies outside the two LEDs, so it is not set up as a light button.
    EXPECT_FALSE(beyond->IsLightShown());

    // The frame shows every visible light button in its LED's colour, blue in the middle byte.
    page.SetLedColour(0, 0x80102030); // red 0x30, green 0x20, blue 0x10, level 0x80
    page.SetLedColour(1, 0xFF0000FF);
    // Hidden before the frame, so that its white from InitPage can prove it was passed over.
    k0->SetVisible(false);
    page.SendLightFrame();
    EXPECT_EQ(LedButtonColourWord(0x30, 0x20, 0x10), k2->GetLightColor());
    // The literal pins the byte order green, blue, red from the top down, so the helper used in
    // the line above cannot hide a change of order.
    EXPECT_EQ(0x201030u, k2->GetLightColor());
    EXPECT_EQ(0x80, k2->GetLightLevel());
    EXPECT_EQ(0xFFFFFFu, k0->GetLightColor()); // hidden: not repainted
}

TEST(BasePage, AccessorsKeepTheirRules) {
    TestPage page;
    // The pause flag follows only on a page with power status.
    page.SetStatusPaused(1);
    EXPECT_EQ(0, page.IsStatusPaused());
    page.SetHasPowerStatus(1);
    // The call made while the page had no power status left the flag at 0, so it has to be set
    // once more.
    page.SetStatusPaused(1);
    EXPECT_EQ(1, page.IsStatusPaused());

    HidDeviceId id;
    id.deviceType = 2;
    id.sub = 255;
    id.productId = 0x2001;
    page.SetDeviceId(id);
    EXPECT_EQ(2, page.GetDeviceType());
    EXPECT_EQ(255, page.GetSubType());
    EXPECT_EQ(0x2001, page.GetDeviceId().productId);

    // These are the values of a fresh page: no option row yet, and the other three at 1.
    EXPECT_EQ(-1, page.GetOptionRow());
    EXPECT_EQ(1, page.IsSoftwareLighting());
    EXPECT_EQ(1, page.IsWindowActive());
    EXPECT_EQ(1, page.GetFunctionSwitch());
    page.SetDeviceFolder(L"MousePad");
    EXPECT_EQ(CPaintManagerUI::GetInstancePath() + L"DefaultData\\MousePad.Json", page.GetDefaultProfilePath());
}

TEST(BasePage, PowerPanelLearnsThePowerStatusFlag) {
    TestPage page;
    CMpDevicePowerUI panel;
    auto* layout = new CControlUI;
    layout->SetName(L"device_power_Layout");
    panel.Add(layout);
    // Attaching the panel already passes on the page's current flag, here 0, which hides the
    // layout. A later change of the flag reaches the panel as well.
    page.SetPowerControl(&panel);
    EXPECT_FALSE(layout->IsVisible());
    page.SetHasPowerStatus(1);
    EXPECT_TRUE(layout->IsVisible());
    EXPECT_EQ(&panel, page.GetPowerControl());
    // The panel was declared after the page and is destroyed first, so the page must drop its
    // pointer before that.
    page.SetPowerControl(nullptr);
}

TEST(BasePage, FunctionTabsFollowTheType) {
    struct Case { int type, deviceType, outer, inner; };
    // An inner value of -1 means that the inner tab is left alone. Type 4 depends on the device:
    // types 1 and 2 get outer page 3, types 3 and 7 get outer page 0 with inner page 2. The
    // unknown types 0 and 99 fall back to the first page of both.
    const Case cases[] = {
        {1, 2, 0, 0}, {2, 2, 0, 1}, {3, 2, 1, -1}, {4, 1, 3, -1}, {4, 2, 3, -1}, {4, 3, 0, 2},
        {4, 7, 0, 2}, {5, 2, 2, -1}, {6, 2, 0, 1}, {7, 2, 0, 2}, {8, 2, 1, -1}, {0, 2, 0, 0}, {99, 2, 0, 0},
    };
    for (const auto& c : cases) {
        TestPage page;
        page.SetDeviceType(c.deviceType, 0);
        auto* outer = new CTabLayoutUI;
        outer->SetName(L"device_function_switch");
        auto* inner = new CTabLayoutUI;
        inner->SetName(L"device_key_function_switch");
        for (int i = 0; i < 4; ++i) outer->Add(new CControlUI);
        for (int i = 0; i < 3; ++i) inner->Add(new CControlUI);
        // Inner page 1 is the starting point that the -1 cases must still show afterwards.
        inner->SelectItem(1);
        // The inner tab goes in as the fifth page of the outer one, so outer indexes 0 to 3 are
        // the plain controls.
        outer->Add(inner);
        page.Add(outer);
        outer->SelectItem(2);
        page.SetFunctionSwitch(c.type);
        EXPECT_EQ(c.type, page.GetFunctionSwitch());
        EXPECT_EQ(c.outer, outer->GetCurSel()) << c.type << "/" << c.deviceType;
        EXPECT_EQ(c.inner < 0 ? 1 : c.inner, inner->GetCurSel()) << c.type << "/" << c.deviceType;
    }
    // Without both tab layouts only the type is stored.
    TestPage bare;
    bare.SetFunctionSwitch(5);
    EXPECT_EQ(5, bare.GetFunctionSwitch());
}

TEST(BasePage, UserDataFolderIsCreatedUnderLocalAppData) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs that run at the same time out of each other's folders.
    std::wstring root = std::wstring(temp) + L"pages_userdir_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root.c_str(), nullptr);
    wchar_t old[32768] = {};
    // Notes whether the variable was set at all, because restoring it has to tell a value from an
    // absent variable.
    const bool had = GetEnvironmentVariableW(L"LOCALAPPDATA", old, 32768) > 0;
    SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
    TestPage page;
    page.SetDeviceFolder(L"keyboard");
    CDuiString dir = page.GetUserDataDir();
    EXPECT_EQ(CDuiString((root + L"\\Quellon-RGB\\keyboard\\").c_str()), dir);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir));
    // A null value deletes the variable, which restores an environment that did not have it.
    SetEnvironmentVariableW(L"LOCALAPPDATA", had ? old : nullptr);
    // RemoveDirectoryW takes empty folders only, so the innermost one goes first.
    RemoveDirectoryW((root + L"\\Quellon-RGB\\keyboard").c_str());
    RemoveDirectoryW((root + L"\\Quellon-RGB").c_str());
    RemoveDirectoryW(root.c_str());
}

// A page with a message map, to see what its notification filter lets through.
class NotifiedPage : public TestPage {
public:
    int clicks = 0;
    void OnClick(TNotifyUI&) { ++clicks; }
    DUI_DECLARE_MESSAGE_MAP()
};
// The map handles clicks alone and names CNotifyPump as its base, so the counter shows just what
// passed the filter.
DUI_BEGIN_MESSAGE_MAP(NotifiedPage, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, NotifiedPage::OnClick)
DUI_END_MESSAGE_MAP()

TEST(BasePage, NotificationsPassOnlyFromTheControlTheirNameFindsFirst) {
    NotifiedPage page;
    auto* first = new CControlUI;
    first->SetName(L"twin");
    auto* second = new CControlUI;
    second->SetName(L"twin");
    auto* single = new CControlUI;
    single->SetName(L"single");
    page.Add(first);
    page.Add(second);
    page.Add(single);
    CControlUI outside;
    outside.SetName(L"elsewhere");
    TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    // One message is sent four times with a different sender. The second twin is dropped because
    // looking up its name finds the first, and the outside control because the page does not
    // contain its name.
    for (CControlUI* sender : {first, second, single, &outside}) {
        msg.pSender = sender;
        page.Notify(msg);
    }
    EXPECT_EQ(2, page.clicks); // the first twin and the single one
}

// A page whose lighting panel lacks its audio controls keeps its audio record and goes on.
class PanelPage : public TestPage {
public:
    // The panel pointer belongs to the base class and is reachable from a derived class, so this
    // sets it without building a whole skin.
    void UsePanel(CLightControlUI* panel) { m_lightControl = panel; }
};

TEST(BasePage, AudioLightRecordSurvivesAPanelWithoutItsControls) {
    PanelPage page;
    // The first value is the audio mode and the seventh is the foreground blue, the two fields
    // read back below.
    AudioLightInfo info{3, 1, 2, 3, 4, 5, 6, 1, 0};
    page.SetAudioLightSettings(info); // no panel: stored only
    EXPECT_EQ(3, page.GetAudioLightSettings(false).audioMode);
    CLightControlUI panel;
    page.UsePanel(&panel);
    info.audioMode = 5;
    page.SetAudioLightSettings(info);
    // The bare panel has no controls to take values from, so the stored record must come back:
    // mode 5 and blue 6.
    AudioLightInfo back = page.GetAudioLightSettings(true);
    EXPECT_EQ(5, back.audioMode);
    EXPECT_EQ(6, back.fgBlue);
}

class SoftwareLightingTest : public SimPageTest {};

TEST_F(SoftwareLightingTest, OnlyAKeyboardPageIsSwitchedToSoftwareLighting) {
    for (SimLink link : {SimLink::Cable, SimLink::Receiver}) {
        // Each round starts from a fresh simulator, so software lighting switched on over the
        // cable cannot pass for a success over the receiver.
        SimReset();
        auto& kb = Sim(SimKind::Keyboard);
        if (link == SimLink::Cable) kb.PlugCable();
        else kb.PlugReceiver();
        kb.SetOnline(true);
        TestPage page;
        page.SetDeviceType(1, 0);
        ASSERT_TRUE(page.CommandChannel().OpenInterface(kb.VendorPath(link).c_str(), link == SimLink::Receiver));
        page.SetSoftwareLighting(1);
        EXPECT_TRUE(kb.SoftwareLighting());
    }
    SimReset();
    auto& kb = Sim(SimKind::Keyboard);
    kb.PlugCable();
    TestPage mousePage;
    mousePage.SetDeviceType(2, 0);
    // The mouse page is connected to the keyboard, which would accept the command. Its device type
    // alone holds the command back.
    ASSERT_TRUE(mousePage.CommandChannel().OpenInterface(kb.VendorPath().c_str(), FALSE));
    // Removes the packets sent while opening, so that an empty log speaks for the next call.
    kb.ClearPacketLog();
    mousePage.SetSoftwareLighting(1);
    EXPECT_TRUE(kb.Requests().empty());
}

} // namespace
