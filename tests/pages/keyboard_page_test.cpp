// The keyboard page built from its skin: key buttons and their descriptions, the system options.
#include "DeviceKeyButtonUI.h"
#include "KeyTables.h"
#include "keyboard_test_support.h"

using namespace kbtest;
using namespace DuiLib;

namespace {
// Pairs a current function chosen by the test with the defaults that KeyPositionFunctionTable
// holds for the same position, so passing the table's own values gives an unchanged key and other
// values a reassigned one. The key indexes the table unchecked and must be a valid position.
KeyListEntry Entry(int key, BYTE code, BYTE p1, BYTE p2) {
    KeyListEntry e{};
    e.current = KeyFunction{(uint16_t)key, code, p1, p2, 0};
    e.defaults = KeyFunction{(uint16_t)key, (uint8_t)KeyPositionFunctionTable[key][0],
                             (uint8_t)KeyPositionFunctionTable[key][1], (uint8_t)KeyPositionFunctionTable[key][2], 0};
    return e;
}
} // namespace

// Fixture that builds the page from the skin XML, so the control names and key buttons the tests
// look up must exist in that skin.
class KeyboardPageTest : public testing::Test {
protected:
    void SetUp() override {
        // The builder creates custom controls by class name, so both classes have to be registered
        // before Create parses the XML.
        CControlFactory::GetInstance()->RegistControl(L"CDeviceKeyButtonUI", CDeviceKeyButtonUI::CreateControl);
        CControlFactory::GetInstance()->RegistControl(L"CTarnockKeyboardDevice", CTarnockKeyboardDevice::CreateControl);
        // The resource path is static state of the paint manager, shared with other tests; it is
        // saved here and put back in TearDown.
        m_oldResources = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"skin\\");
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"XML\\DeviceXml\\keyboarddevice.xml");
        ASSERT_NE(nullptr, root);
        // GetInterface returns an untyped pointer, so the cast relies on the root answering to
        // this name with a CTarnockKeyboardDevice. The unique_ptr then owns the root and its child
        // controls.
        page.reset(static_cast<CTarnockKeyboardDevice*>(root->GetInterface(L"TarnockKeyboardDevice")));
        ASSERT_NE(nullptr, page);
        // Path and counts go in before InitPage, which finds the buttons by them; with an empty
        // path the vectors would end up empty.
        page->SetPageXml(L"XML\\DeviceXml\\keyboarddevice.xml");
        page->SetKeyCount(KB_KEYS);
        page->SetLedCount(KB_KEYS);
        page->InitPage();
    }
    void TearDown() override {
        page.reset();
        CPaintManagerUI::SetResourcePath(m_oldResources);
    }
    // Unchecked cast: the index must be inside the vector and the skin must have given that
    // position a button.
    CDeviceKeyButtonUI* Key(int i) { return static_cast<CDeviceKeyButtonUI*>(page->KeyButtons()[i]); }
    // Gives nullptr for a missing name or a control that is no option. The tests dereference the
    // result directly, so they may pass just names the skin defines.
    COptionUI* Option(LPCTSTR name) {
        CControlUI* c = page->FindSubControl(name);
        return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
    }
    std::unique_ptr<CTarnockKeyboardDevice> page;
    CDuiString m_oldResources;
};

TEST_F(KeyboardPageTest, SkinGivesEveryKeyPositionItsKeyAndLightButton) {
    for (int i : {0, 51, 169}) {
        ASSERT_NE(nullptr, page->KeyButtons()[i]) << i;
        EXPECT_EQ(CDuiString(L"key_") + std::to_wstring(i).c_str(), page->KeyButtons()[i]->GetName());
        ASSERT_NE(nullptr, page->LightButtons()[i]) << i;
        auto* light = static_cast<CDeviceKeyButtonUI*>(page->LightButtons()[i]);
        EXPECT_EQ(0xFFFFFFu, light->GetLightColor());
        EXPECT_EQ(255, light->GetLightLevel());
    }
    EXPECT_NE(nullptr, page->GetKeyLightLayout());
}

TEST_F(KeyboardPageTest, SkinWithoutTheKeyLayoutBuildsNoButtons) {
    CTarnockKeyboardDevice bare;
    bare.SetPageXml(L"x.xml");
    bare.SetKeyCount(KB_KEYS);
    bare.SetLedCount(KB_KEYS);
    // The one child is a key button and not the layout, so InitPage has a control to search but no
    // layout to find.
    bare.Add(new CDeviceKeyButtonUI);
    bare.InitPage();
    EXPECT_EQ(nullptr, bare.GetKeyLightLayout());
    for (auto* b : bare.KeyButtons()) EXPECT_EQ(nullptr, b);
    // An empty skin path empties the vectors.
    CTarnockKeyboardDevice none;
    none.SetKeyCount(KB_KEYS);
    none.SetLedCount(KB_KEYS);
    // The counts were set to KB_KEYS just before, so the zero below shows that BuildPage cleared
    // them and is no leftover initial value.
    none.BuildPage();
    EXPECT_EQ(0, none.GetLedCount());
    EXPECT_TRUE(none.LedColours().empty());
}

TEST_F(KeyboardPageTest, DescriptionsFollowTheFunctionTables) {
    // Without a language file a text id reads back as itself.
    struct Case { BYTE code, p1, p2; const wchar_t* text; };
    // Both parameters take part in the choice. For code 0x20, p1 = 1 alone gives the modifier's
    // name, p2 = 4 adds the key's name after a plus sign, and two zeros give the close text.
    const Case cases[] = {
        {0x20, 0x01, 0x00, L"keyboard_key_LCtrl"},
        {0x20, 0x01, 0x04, L"keyboard_key_LCtrl+keyboard_key_A"},
        {0x20, 0x00, 0x00, L"close_text"},
        {0x00, 0x00, 0x29, L"keyboard_key_Esc"},
        {0x11, 0x00, 0x85, L"mouse_key_right_Swing"},
        {0x11, 0x00, 0x05, L"mouse_key_left_Swing"},
        {0x30, 0xE9, 0x00, L"media_vol_add"},
        {0x30, 0x83, 0x01, L"media_text"},
        {0x05, 0x00, 0x00, L"关闭"},
        {0xD0, 0xA2, 0x03, L"keyboard_key_M3"},
        {0x72, 0x02, 0x00, L"关闭"},
        {0xA0, 0x02, 0x00, L"mouse_key_smart_key"},
        {0xA0, 0x1B, 0x00, L"keyboard_key_GM"},
        {0x22, 0x00, 0x01, L"custem_copy"},
        {0x40, 0x02, 0x00, L"system_sleep"},
        {0x13, 0x03, 0x00, L"mouse_key_DPI_loop"},
        {0x16, 0x44, 0x55, L"mouse_key_DPI_shift"},
        {0x23, 0x00, 0x00, L"show_window"},
    };
    for (const Case& c : cases) {
        CDuiString text;
        EXPECT_TRUE(page->DescribeAssignment(KeyFunction{0, c.code, c.p1, c.p2, 0}, text)) << int(c.code);
        EXPECT_EQ(CDuiString(c.text), text) << int(c.code) << " " << int(c.p1) << " " << int(c.p2);
    }
    // A known code is not enough: 0x30 and 0x23 have texts above, yet fail here with other
    // parameters. The text is nullptr because just the return value is checked.
    for (const Case& c : {Case{0x15, 0, 0, nullptr}, Case{0x30, 0x01, 0x00, nullptr}, Case{0x23, 0x01, 0, nullptr},
                          Case{0x70, 0, 0, nullptr}}) {
        CDuiString text;
        EXPECT_FALSE(page->DescribeAssignment(KeyFunction{0, c.code, c.p1, c.p2, 0}, text)) << int(c.code);
    }
}

TEST_F(KeyboardPageTest, KeyButtonsShowNameAssignmentAndMark) {
    std::vector<KeyListEntry> keys(KB_KEYS);
    for (int i = 0; i < KB_KEYS; ++i) keys[i] = Entry(i, KeyPositionFunctionTable[i][0], KeyPositionFunctionTable[i][1],
                                                       KeyPositionFunctionTable[i][2]);
    keys[1] = Entry(1, 0x30, 0xE9, 0x00);        // F1 sends volume up
    keys[2] = Entry(2, 0x70, 0, 0);              // a macro that does not exist: no text
    page->SetKeyAssignments(keys);
    // A marker text, so that a button left alone can be told from one whose text was cleared.
    Key(2)->SetUserToolText(L"before");
    page->ShowKeyAssignments();
    EXPECT_EQ(CDuiString(L"keyboard_key_Esc"), Key(0)->GetUserToolTitle());
    // The tool text is the key's name, the id Key_Set and the assignment's description run
    // together, each id reading back as itself.
    EXPECT_EQ(CDuiString(L"keyboard_key_EscKey_Setkeyboard_key_Esc"), Key(0)->GetUserToolText());
    EXPECT_EQ(1, Key(0)->GetKeySetState());
    EXPECT_EQ(CDuiString(L"keyboard_key_F1Key_Setmedia_vol_add"), Key(1)->GetUserToolText());
    // The mark is 1 for key 0, which still has its default, and 0 for the reassigned key 1.
    EXPECT_EQ(0, Key(1)->GetKeySetState());
    EXPECT_EQ(CDuiString(L"before"), Key(2)->GetUserToolText());
    EXPECT_EQ(1, Key(2)->GetKeySetState());
    // Indexes beyond the buttons are skipped.
    page->SetKeyButtonText(500, L"x");
    page->SetKeyButtonText(-1, L"x");
}

TEST_F(KeyboardPageTest, StoringTheSelectedKeysAssignment) {
    std::vector<KeyListEntry> keys(KB_KEYS);
    for (int i = 0; i < KB_KEYS; ++i) keys[i] = Entry(i, 0x20, 0, 4);
    page->SetKeyAssignments(keys);
    page->SelectKey(5);
    KeyListEntry e = Entry(5, 0x30, 0xE2, 0);
    uint32_t w[3];
    // The entry travels as three 32-bit words, its first 12 bytes, so the memory layout of
    // KeyListEntry is part of the contract with SetKeyAssignment.
    memcpy(w, &e, sizeof(w));
    page->SetKeyAssignment(w[0], w[1], w[2]);
    EXPECT_TRUE(page->GetKeyAssignments()[5].current.SameFunction(e.current));
    // The page's list and the profile's list must both take the change, or they would disagree
    // about key 5.
    EXPECT_EQ(0x30, page->Profile().GetKeyList()[5].current.code);
    // No key selected: nothing is stored.
    page->SelectKey(-1);
    // Had the zeros been stored at key 5, its code would read 0 and no longer 0x30.
    page->SetKeyAssignment(0, 0, 0);
    EXPECT_EQ(0x30, page->GetKeyAssignments()[5].current.code);
}

TEST_F(KeyboardPageTest, OptionGroupsSelectOneAndBoundTheIndex) {
    struct Case { int index, selected; };
    // Valid indexes are 0 to 3; 5 and -1 fall back to option 0. Each follows a different
    // selection, so the fallback has to move the selection and clear the old one.
    for (const Case c : {Case{2, 2}, Case{5, 0}, Case{-1, 0}, Case{3, 3}}) {
        page->SetPollingRateOption(c.index);
        for (int k = 0; k < 4; ++k) {
            CDuiString name;
            name.Format(L"polling_rate_option_%d", k);
            EXPECT_EQ(k == c.selected, Option(name)->IsSelected()) << c.index << " " << k;
        }
    }
    page->SetRepeatDelay(2);
    EXPECT_TRUE(Option(L"repeat_delay_check_2")->IsSelected());
    EXPECT_FALSE(Option(L"repeat_delay_check_0")->IsSelected());
    EXPECT_EQ(CDuiString(L"Repeat_Delay_Time750ms"), page->FindSubControl(L"repeat_delay_time_label1")->GetText());
    page->SetRepeatDelay(9);
    // 9 is out of range and shows 250 ms, where index 2 showed 750 ms.
    EXPECT_EQ(CDuiString(L"Repeat_Delay_Time250ms"), page->FindSubControl(L"repeat_delay_time_label1")->GetText());
}

TEST_F(KeyboardPageTest, FlagOptionsReadBackAndMissingOnesAreFalse) {
    page->SetWinLockOption(true);
    // The false value sits between two true ones, so a setter that reached a neighbouring option
    // would show up.
    page->SetWFlagOption(false);
    page->Set6FlagOption(true);
    EXPECT_TRUE(page->GetWinLockOption());
    EXPECT_FALSE(page->GetWFlagOption());
    EXPECT_TRUE(page->Get6FlagOption());
    CTarnockKeyboardDevice bare;
    bare.SetWinLockOption(true);
    // Without the skin's options the true set above has nowhere to stay, so the getter reads
    // false.
    EXPECT_FALSE(bare.GetWinLockOption());
    EXPECT_FALSE(bare.Get6FlagOption());
}

TEST_F(KeyboardPageTest, FnKeyIsOnlyForLighting) {
    page->SetFunctionSwitch(2);
    EXPECT_FALSE(page->KeyButtons()[110]->IsEnabled());
    page->SetFunctionSwitch(3);
    EXPECT_FALSE(page->KeyButtons()[110]->IsEnabled());
    page->SetFunctionSwitch(1);
    // Enabling comes after two disabling calls, which proves that switch 1 turns the button on
    // again.
    EXPECT_TRUE(page->KeyButtons()[110]->IsEnabled());
}

TEST_F(KeyboardPageTest, ProfileSwitchOnTheKeyboardTakesTheOnboardNumber) {
    page->CommandChannel().m_isOpen = TRUE;
    // The lowest hex digit is the profile: 0x1003 gives 3 and 0x1125 gives 5. 0x1207 is ignored,
    // although its digit would give 7.
    page->OnDeviceProfileSwitch(0x1003);
    EXPECT_EQ(3, page->Mirror().profile);
    page->OnDeviceProfileSwitch(0x1125);
    EXPECT_EQ(5, page->Mirror().profile);
    page->OnDeviceProfileSwitch(0x1207); // another usage: nothing
    EXPECT_EQ(5, page->Mirror().profile);
    // With the channel closed even a number of the accepted form is dropped; 0x1001 would
    // otherwise set profile 1.
    page->CommandChannel().m_isOpen = FALSE;
    page->OnDeviceProfileSwitch(0x1001);
    EXPECT_EQ(5, page->Mirror().profile);
}

TEST_F(KeyboardPageTest, FrameSenderShowsTheColoursOnTheLightButtonsInEveryMode) {
    LightInfo light{};
    light.mode = 6;
    page->SetLightSettings(light);
    page->LedColours()[5] = LedColour{0x11, 0x22, 0x33, 0x80};
    page->SendLightFrame();
    auto* button = static_cast<CDeviceKeyButtonUI*>(page->LightButtons()[5]);
    // The button packs the channels as first, third, second from the low byte up: 0x11, 0x33, 0x22
    // make 0x223311. Three different bytes make a swap visible.
    EXPECT_EQ(0x11u | 0x33u << 8 | 0x22u << 16, button->GetLightColor());
    EXPECT_EQ(0x80, button->GetLightLevel());
    // With the program's lighting off nothing is refreshed.
    page->SetSoftwareLighting(0);
    // The level drops from 0x80 to 1 in the vector, so a refresh would change what the button
    // reports.
    page->LedColours()[5] = LedColour{1, 1, 1, 1};
    page->SendLightFrame();
    EXPECT_EQ(0x80, button->GetLightLevel());
}
