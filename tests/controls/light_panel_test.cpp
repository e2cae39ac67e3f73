// The lighting panel built from its skin file in a real window: a light setting into the
// controls and back without notifications, the layout rules per device type and mode, the
// audio-reactive setting, user input reaching the window, and missing controls.
#include <gtest/gtest.h>
#include <stdexcept>
#include "ControlsTestSupport.h"
#include "LightControlUI.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {

// The window holds two panels: one filled from the skin file, and one named "bare" with no
// controls inside, which the last test uses.
class LightPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::RegisterControls();
        w = std::make_unique<TestWindow>(L"<Window><HorizontalLayout>"
                                         L"<LightControl name='LightControlItem'><Include source='XML/CustomControlXML/LightControl.xml'/></LightControl>"
                                         L"<LightControl name='bare' width='10'/>"
                                         L"</HorizontalLayout></Window>");
        ASSERT_TRUE(w->Open(700, 560));
        panel = w->Find<CLightControlUI>(L"LightControlItem");
        ASSERT_TRUE(panel);
        std::vector<CDuiString> names;
        std::vector<int> shown;
        // A mode's row is its number, so all 32 must be added, the hidden one included. Mode 19 is
        // the only one marked as not shown.
        for (int i = 0; i < 32; ++i) {
            CDuiString n;
            n.Format(L"light_mode_%d", i);
            names.push_back(n);
            shown.push_back(i == 19 ? 0 : 1);
        }
        // The last two arguments are the slider maxima, first brightness and then speed.
        panel->SetModeList(names, shown, 4, 4);
        // The sub-mode lists come filled from their owners; a few rows do here.
        for (LPCTSTR combo : {L"light_combo_ZZCCmodeSelect", L"light_combo_custommodeSelect",
                              L"light_combo_audiomodeSelect"}) {
            // Five rows make indexes 0 to 4 selectable, enough for the sub-modes up to 3 that the
            // tests set. The text does not matter.
            auto* c = static_cast<CComboUI*>(w->Find(combo));
            for (int i = 0; i < 5; ++i) {
                // A new row for each turn, as the combo takes ownership of what is added to it.
                auto* item = new CListLabelElementUI;
                item->SetText(L"x");
                c->Add(item);
            }
        }
        w->Layout();
        // Filling the lists and the first layout are not part of any test, so their notifications
        // are dropped.
        w->notes.clear();
    }
    // Also runs when SetUp failed, possibly before the window was made, so w may be null.
    void TearDown() override {
        if (w) w->Destroy();
    }
    // What the window heard besides painting and focus traffic.
    std::vector<std::wstring> ValueNotes() const {
        return w->Types({L"itemselect", L"selectchanged", L"valuechanged", L"movevaluechanged", L"colorchanged",
                         L"click", L"textchanged"});
    }
    bool Enabled(LPCTSTR name) { return w->Find(name)->IsEnabled(); }
    // Asks for the control's own visibility, so a control still counts as visible when a parent is
    // hidden.
    bool Visible(LPCTSTR name) { return w->Find(name)->IsOwnVisible(); }
    // Enabled flags of seven-colour, colour, palette, brightness, speed, direction, colour area.
    std::string Groups() {
        // One digit per group in the order above: "0001100" means that brightness and speed are
        // enabled and the other five are not.
        std::string s;
        for (LPCTSTR n : {L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout", L"deng_light_layout",
                          L"deng_speed_layout", L"deng_fx_layout", L"light_color_layout"})
            s += Enabled(n) ? '1' : '0';
        return s;
    }

    std::unique_ptr<TestWindow> w;
    // Belongs to the window's control tree and is valid until the window is destroyed.
    CLightControlUI* panel = nullptr;
    ctltest::SkinFolder skin;
};

LightInfo Light(uint8_t mode, uint8_t bright, uint8_t speed, uint8_t dir, uint8_t multi, uint8_t r, uint8_t g,
                uint8_t b, uint8_t custom) {
    // Starts from zero so that fields not set below have a known value.
    LightInfo li = {};
    li.mode = mode, li.brightness = bright, li.speed = speed, li.direction = dir, li.multiColor = multi;
    li.red = r, li.green = g, li.blue = b, li.customMode = custom;
    return li;
}

} // namespace

// Two settings follow each other on one panel, and the second differs in each checked value, so a
// control that kept its old state is noticed.
TEST_F(LightPanelTest, ALightSettingGoesIntoTheControlsAndComesBackWithoutNotifications) {
    panel->SetDeviceType(1);
    panel->SetLightInfo(Light(1, 3, 2, 1, 1, 255, 0, 128, 2));
    EXPECT_EQ(1, panel->GetMode());
    EXPECT_EQ(3, panel->GetBrightness());
    EXPECT_EQ(2, panel->GetSpeed());
    EXPECT_EQ(L"255", panel->GetRedText().str());
    EXPECT_EQ(L"0", panel->GetGreenText().str());
    EXPECT_EQ(L"128", panel->GetBlueText().str());
    // The palette colour is opaque ARGB: red 255, green 0 and blue 128 become 0xFFFF0080. The
    // colour button must carry the same value.
    EXPECT_EQ(0xFFFF0080u, panel->GetPaletteColor());
    EXPECT_EQ(0xFFFF0080u, w->Find(L"deng_colordp_btn")->GetBkColor());
    EXPECT_TRUE(panel->GetSevenColor());
    // The custom mode of the setting also selects the row of this list, even though mode 1 does
    // not show it.
    EXPECT_EQ(2, panel->GetZZCCMode());
    // Direction 1 selects the left option and 0 the right one, and the other option must be
    // cleared.
    EXPECT_TRUE(static_cast<COptionUI*>(w->Find(L"deng_FXL_check"))->IsSelected());
    EXPECT_FALSE(static_cast<COptionUI*>(w->Find(L"deng_FXR_check"))->IsSelected());

    // A second setting replaces every value.
    panel->SetLightInfo(Light(7, 0, 4, 0, 0, 1, 2, 3, 0));
    EXPECT_EQ(7, panel->GetMode());
    EXPECT_EQ(0, panel->GetBrightness());
    EXPECT_EQ(4, panel->GetSpeed());
    EXPECT_FALSE(panel->GetSevenColor());
    EXPECT_EQ(0xFF010203u, panel->GetPaletteColor());
    EXPECT_FALSE(static_cast<COptionUI*>(w->Find(L"deng_FXL_check"))->IsSelected());
    EXPECT_TRUE(static_cast<COptionUI*>(w->Find(L"deng_FXR_check"))->IsSelected());
    EXPECT_EQ(0, panel->GetZZCCMode());
    panel->SetCustomMode(3);
    // This sub-mode has its own list, separate from the one read by GetZZCCMode.
    EXPECT_EQ(3, panel->GetCustomMode());
    EXPECT_EQ(0xFF0000FFu, panel->GetPresetColor(2));
    // An index without a preset gives 0, which no opaque colour can be: even black has 0xFF in its
    // top byte.
    EXPECT_EQ(0u, panel->GetPresetColor(99));
    w->Layout();
    EXPECT_TRUE(ValueNotes().empty());

    // On screen: the colour button shows the colour.
    panel->SetLightInfo(Light(1, 3, 2, 1, 1, 255, 0, 128, 2));
    w->Layout();
    // Taken after the layout, since the position decides which pixel is read next.
    const RECT& rc = w->Find(L"deng_colordp_btn")->GetPos();
    // A screen pixel has no alpha, so 0xFFFF0080 is expected as 0xFF0080. The centre is read to
    // stay clear of the button's edge.
    EXPECT_EQ(0xFF0080u, duitest::ScreenPixel(w->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    ctltest::SaveScreenshot(w->GetHWND(), L"light_panel.bmp");
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(LightPanelTest, HiddenModesKeepTheirIndexAndTheSlidersTakeTheMaxima) {
    auto* combo = static_cast<CComboUI*>(w->Find(L"light_combo_modeSelect"));
    // The hidden mode still takes up a row. Leaving it out would shift modes 20 to 31 by one and
    // break the rule that row and mode number are equal.
    ASSERT_EQ(32, combo->GetCount());
    EXPECT_FALSE(combo->GetItemAt(19)->IsOwnVisible());
    EXPECT_TRUE(combo->GetItemAt(18)->IsOwnVisible());
    // The name passed in is kept as the row's user data, so it can be read back whatever text the
    // row displays.
    EXPECT_EQ(L"light_mode_5", combo->GetItemAt(5)->GetUserData().str());
    // Being hidden keeps a mode out of the user's reach, not the program's: a setting that holds
    // mode 19 can still be shown.
    panel->SetMode(19);
    EXPECT_EQ(19, panel->GetMode());
    EXPECT_EQ(4, static_cast<CSliderUI*>(w->Find(L"deng_light_slider"))->GetMaxValue());
    panel->SetBrightness(9);  // the slider keeps to its range
    EXPECT_EQ(4, panel->GetBrightness());
    // A fresh list replaces the old one.
    panel->SetModeList({L"a", L"b"}, {1, 1}, 2, 3);
    EXPECT_EQ(2, combo->GetCount());
    // Replacing the list also clears the selection, so a mode has to be set again afterwards.
    EXPECT_EQ(-1, panel->GetMode());
    // The maxima follow the new list: the fourth argument, 3, is now the speed limit.
    EXPECT_EQ(3, static_cast<CSliderUI*>(w->Find(L"deng_speed_slider"))->GetMaxValue());
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(LightPanelTest, KeyboardLayoutRulesFollowTheMode) {
    struct Case {
        int mode;
        // The seven flags in the order Groups gives them.
        const char* groups;
        bool speedShown, customShown, zzccShown, audioShown;
        // Page of the colour tab: 1 in the audio mode 29, 0 in the other modes listed.
        int colourPage;
        // The text key, not the translated text. The left option is relabelled to suit the effect,
        // for example clockwise for mode 3.
        const wchar_t* leftText;
    };
    // The order matters, because the panel is not reset between rows. Mode 20 leaves brightness as
    // it was, so its fourth digit is 1 only because mode 18 before it enabled brightness. Mode 1
    // then follows to show that the hidden speed group and the custom layout are restored. Mode 17
    // hides speed as well, yet leaves it enabled.
    const Case cases[] = {
        {1, "1111111", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {3, "1111111", true, false, false, false, 0, L"light_set_clockwise_text"},
        {4, "0001100", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {6, "1111001", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {12, "1111111", true, false, false, false, 0, L"light_set_up_to_down_text"},
        {17, "0001100", false, false, true, false, 0, L"light_set_right_to_left_text"},
        {18, "0001010", true, false, false, false, 0, L"light_set_inside_to_outside_text"},
        {20, "0111001", false, true, false, false, 0, L"light_set_right_to_left_text"},  // brightness stays
        {1, "1111111", true, false, false, false, 0, L"light_set_right_to_left_text"},  // undoes 20
        {28, "0000001", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {29, "1111011", false, false, false, true, 1, L"light_set_right_to_left_text"},
        {30, "0001000", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {19, "0000001", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {0, "0000001", true, false, false, false, 0, L"light_set_right_to_left_text"},
        {31, "0000001", true, false, false, false, 0, L"light_set_right_to_left_text"},
    };
    panel->SetDeviceType(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        panel->SetLightInfo(Light((uint8_t)c.mode, 1, 1, 0, 0, 0, 0, 0, 0));
        EXPECT_EQ(c.groups, Groups());
        // The outer layout stays enabled in each of these modes; the rules work on the groups
        // inside it.
        EXPECT_TRUE(Enabled(L"lighteffect_layout"));
        EXPECT_EQ(c.speedShown, Visible(L"deng_speed_layout"));
        EXPECT_EQ(c.customShown, Visible(L"lightcustom_layout"));
        EXPECT_EQ(c.zzccShown, Visible(L"light_combo_ZZCCmodeSelectLayout"));
        EXPECT_EQ(c.audioShown, Visible(L"light_combo_AudiomodeSelectLayout"));
        EXPECT_EQ(c.colourPage, static_cast<CTabLayoutUI*>(w->Find(L"light_color_tablayout"))->GetCurSel());
        // Reads the raw text, so the result does not depend on which language texts are loaded.
        EXPECT_EQ(c.leftText, w->Find(L"deng_FXL_check")->GetRawText().str());
    }
    EXPECT_TRUE(ValueNotes().empty());
}

// The same mode number follows different rules on different device types, so each case sets type,
// mode and multi-device state together.
TEST_F(LightPanelTest, SameModeButtonShowsOnlyForItsModesWhileSeveralDevicesAreShown) {
    struct Case {
        int type, mode;
        bool multi;
        // The colour area, the seventh flag, is not compared in this test.
        const char* groups;  // the first six groups
        bool same;
    };
    // The first two cases differ just in the multi flag: the groups stay "111110" and the button
    // alone changes. Type 2 shows it for modes 2, 3 and 9 but not for 0 and 10, so being in the
    // multi-device state is not enough by itself.
    const Case cases[] = {
        {2, 2, true, "111110", true},   {2, 2, false, "111110", false}, {2, 0, true, "111111", false},
        {2, 3, true, "011100", true},   {2, 9, true, "000000", true},   {2, 10, true, "000000", false},
        {3, 8, true, "000000", true},   {3, 5, true, "000000", false},  {7, 1, true, "000110", true},
        {4, 0, true, "111111", false},  {1, 4, true, "000110", true},   {1, 1, true, "111111", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode << " multi " << c.multi);
        panel->SetDeviceType(c.type);
        panel->SetMode(c.mode);
        // Set last, so the button is judged with the type and mode already in place.
        panel->SetMultiDevice(c.multi);
        EXPECT_EQ(c.groups, Groups().substr(0, 6));
        EXPECT_EQ(c.same, Visible(L"deng_same_mode"));
    }
    // Leaving the multi-device state hides it at once; a hub never touches it.
    panel->SetDeviceType(2);
    panel->SetMode(2);
    panel->SetMultiDevice(true);
    // Makes sure the button is really showing; otherwise the check that it gets hidden would pass
    // without proving anything.
    ASSERT_TRUE(Visible(L"deng_same_mode"));
    panel->SetMultiDevice(false);
    EXPECT_FALSE(Visible(L"deng_same_mode"));
    panel->SetMultiDevice(true);
    // The button is visible at this point, left over from type 2. With type 5, neither the mode
    // change nor leaving the multi-device state hides it.
    panel->SetDeviceType(5);
    panel->SetMode(1);
    panel->SetMultiDevice(false);
    EXPECT_TRUE(Visible(L"deng_same_mode"));
    // Compares five flags and leaves out direction as well as the colour area.
    EXPECT_EQ("01110", Groups().substr(0, 5));
    panel->SetMode(4);
    EXPECT_EQ("00011", Groups().substr(0, 5));
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(LightPanelTest, AudioSettingShowsTheEditedColourAndReadsBack) {
    // By position: mode 2, background 10, 20, 30, foreground 200, 100, 50, seven-colour on, and
    // type 1 for foreground.
    AudioLightInfo in = {2, 10, 20, 30, 200, 100, 50, 1, 1};
    panel->SetAudioLightInfo(in);
    auto* bk = static_cast<COptionUI*>(w->Find(L"audio_BkColor_check"));
    auto* fg = static_cast<COptionUI*>(w->Find(L"audio_FgColor_check"));
    auto* seven = static_cast<COptionUI*>(w->Find(L"deng_7audiocolor_check"));
    EXPECT_FALSE(bk->IsSelected());
    EXPECT_TRUE(fg->IsSelected());
    EXPECT_TRUE(seven->IsEnabled());
    EXPECT_TRUE(seven->IsSelected());
    // Edits 0, 1 and 2 are red, green and blue of the colour being edited, here the foreground.
    // There is no edit 3, so it gives an empty text.
    EXPECT_EQ(L"200", panel->GetAudioEditText(0).str());
    EXPECT_EQ(L"100", panel->GetAudioEditText(1).str());
    EXPECT_EQ(L"50", panel->GetAudioEditText(2).str());
    EXPECT_TRUE(panel->GetAudioEditText(3).IsEmpty());
    // 200, 100 and 50 are 0xC8, 0x64 and 0x32, made opaque by the leading 0xFF.
    EXPECT_EQ(0xFFC86432u, panel->GetAudioPaletteColor());
    EXPECT_EQ(0xFFC86432u, w->Find(L"deng_audiocolordp_btn")->GetBkColor());
    EXPECT_TRUE(Enabled(L"light_audiocolor_layout"));
    EXPECT_EQ(0xFF00FF00u, panel->GetLightAudioColor(1));
    EXPECT_EQ(0u, panel->GetLightAudioColor(7));

    // The user's colour goes into the edited (foreground) colour.
    w->Find(L"deng_audiocolordp_btn")->SetBkColor(0xFF0A0B0C);
    // The new colour comes from the button's background, not from the edits, which were never
    // changed. It replaces the foreground because that is the edited type; the background keeps
    // its red of 10.
    AudioLightInfo out = panel->GetAudioLightInfo(true);
    EXPECT_EQ(2, out.audioMode);
    EXPECT_EQ(1, out.colorType);
    EXPECT_EQ(1, out.sevenColor);
    EXPECT_EQ(0x0A, out.fgRed);
    EXPECT_EQ(0x0B, out.fgGreen);
    EXPECT_EQ(0x0C, out.fgBlue);
    EXPECT_EQ(10, out.bkRed);

    // Background type: the seven-colour option is off limits, mode 3 disables the colours.
    panel->SetAudioLightInfo(AudioLightInfo{3, 10, 20, 30, 200, 100, 50, 1, 0});
    EXPECT_TRUE(bk->IsSelected());
    EXPECT_FALSE(fg->IsSelected());
    // The option is disabled although the setting passes seven-colour as 1: the type decides
    // whether it can be used.
    EXPECT_FALSE(seven->IsEnabled());
    // With type 0 the same edits show the background, so red now reads 10 instead of 200.
    EXPECT_EQ(L"10", panel->GetAudioEditText(0).str());
    EXPECT_FALSE(Enabled(L"light_audiocolor_layout"));
    EXPECT_FALSE(Enabled(L"audiocolorpallet_layout"));
    out = panel->GetAudioLightInfo(false);
    EXPECT_EQ(3, out.audioMode);
    EXPECT_EQ(0, out.colorType);

    // Which colour the options stand for, from the stored type and both options.
    struct Case {
        uint8_t stored;
        bool bkSel, fgSel;
        uint8_t type;
    };
    // The option that differs from the stored type wins. With type 1 stored, a selected background
    // option gives 0 even if foreground is selected too; with 0 stored, a selected foreground
    // option gives 1. With neither selected, the stored 1 stays.
    const Case cases[] = {{1, true, true, 0}, {1, false, false, 1}, {0, true, true, 1},
                          {0, true, false, 0}, {0, false, true, 1}, {1, true, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << (int)c.stored << " bk " << c.bkSel << " fg " << c.fgSel);
        // Puts the stored type in place first; the options are then changed behind the panel's
        // back.
        panel->SetAudioLightInfo(AudioLightInfo{1, 0, 0, 0, 0, 0, 0, 0, c.stored});
        bk->SetGroup(nullptr);  // both may be selected at once here
        fg->SetGroup(nullptr);
        // The second argument keeps the change silent, so the final check still holds.
        bk->Selected(c.bkSel, false);
        fg->Selected(c.fgSel, false);
        EXPECT_EQ(c.type, panel->GetAudioLightInfo(false).colorType);
        // Back in one group, so selecting one option clears the other again when the next case is
        // shown.
        bk->SetGroup(L"audio_color_type");
        fg->SetGroup(L"audio_color_type");
    }
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(LightPanelTest, UserInputReachesTheWindowAndReadsBackThroughThePanel) {
    panel->SetDeviceType(2);
    // Starts with everything off or at zero, so each of the three inputs below makes a real change
    // and is reported.
    panel->SetLightInfo(Light(0, 0, 0, 0, 0, 0, 0, 0, 0));
    w->Layout();
    w->ClickControl(L"deng_7color_check");
    w->ClickControl(L"deng_FXL_check");
    const RECT& rc = w->Find(L"deng_light_slider")->GetPos();
    // Two pixels inside the right edge, which is still on the slider and far enough along to give
    // its maximum of 4.
    w->Click(rc.right - 2, (rc.top + rc.bottom) / 2);
    EXPECT_TRUE(panel->GetSevenColor());
    EXPECT_EQ(4, panel->GetBrightness());
    // Click notifications are left out on purpose, so the list holds one entry for each changed
    // control, in the order of the input.
    auto seen = w->Types({L"selectchanged", L"valuechanged"});
    EXPECT_EQ((std::vector<std::wstring>{L"selectchanged:deng_7color_check", L"selectchanged:deng_FXL_check",
                                         L"valuechanged:deng_light_slider"}),
              seen);
}

// Two kinds of behaviour are fixed here: the ordinary calls do nothing or answer a default when
// controls are missing, while the audio calls throw.
TEST_F(LightPanelTest, APanelWithoutItsControlsAnswersDefaultsAndTheAudioCallsRaise) {
    auto* bare = w->Find<CLightControlUI>(L"bare");
    ASSERT_TRUE(bare);
    bare->SetDeviceType(1);
    bare->SetModeList({L"a"}, {1}, 4, 4);
    // Mode 20 is used because it switches several layouts, so many of the missing controls are
    // asked for.
    bare->SetLightInfo(Light(20, 1, 1, 1, 1, 1, 1, 1, 1));
    bare->SetMultiDevice(true);
    // Lists answer -1 for no selection, while the sliders answer 0, which is also a valid
    // position.
    EXPECT_EQ(-1, bare->GetMode());
    EXPECT_EQ(-1, bare->GetCustomMode());
    EXPECT_EQ(-1, bare->GetZZCCMode());
    EXPECT_EQ(0, bare->GetBrightness());
    EXPECT_EQ(0, bare->GetSpeed());
    EXPECT_TRUE(bare->GetRedText().IsEmpty());
    // Both palettes fall back to opaque black, unlike the preset colours below, which give 0 when
    // there is no control to read.
    EXPECT_EQ(0xFF000000u, bare->GetPaletteColor());
    EXPECT_EQ(0xFF000000u, bare->GetAudioPaletteColor());
    EXPECT_EQ(0u, bare->GetPresetColor(0));
    EXPECT_EQ(0u, bare->GetLightAudioColor(0));
    EXPECT_FALSE(bare->GetSevenColor());
    // Runs the call and returns the exception's text, or "no exception" if it came back normally.
    // An exception that is not a runtime_error is not caught here and fails the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // The messages are compared in full, including the space at the start of this one.
    EXPECT_EQ(" SetAudioLightInfo control is NULL", message([&] { bare->SetAudioLightInfo(AudioLightInfo{}); }));
    EXPECT_EQ("GetAudioLightInfo control is NULL", message([&] { bare->GetAudioLightInfo(true); }));
    EXPECT_EQ("GetLightAudioColor control is NULL", message([&] { bare->GetAudioEditText(0); }));
}
