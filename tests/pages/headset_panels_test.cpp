// The headset's voice and magic panels: option selection by type, the switches, and what the
// panels answer for controls their skin lacks.
#include <gtest/gtest.h>
#include "MagicControlUI.h"
#include "Voice4170ControlUI.h"

using namespace DuiLib;

namespace {
// The parent owns the new option and deletes it, so the returned pointer is good only as long as
// the parent lives.
COptionUI* AddOption(CContainerUI* parent, const CDuiString& name) {
    auto* o = new COptionUI;
    o->SetName(name.GetData());
    parent->Add(o);
    return o;
}
// Builds a control name: the prefix "magic_option_" and 3 give "magic_option_3".
CDuiString Numbered(const wchar_t* prefix, int n) {
    CDuiString s;
    s.Format(L"%s%d", prefix, n);
    return s;
}
} // namespace

// Builds the voice panel's controls by hand instead of from a skin. No set-up step follows, so the
// panel must find them by name when a setter is called.
class VoicePanelTest : public testing::Test {
protected:
    void SetUp() override {
        // Options are numbered from 1 as in their names, so eq[0] stays null and is not to be
        // used.
        for (int n = 1; n <= 13; ++n) eq[n] = AddOption(&panel, Numbered(L"4170_eq_option_", n));
        custom = new CHorizontalLayoutUI;
        custom->SetName(L"custom_eq_option_layout");
        panel.Add(custom);
        micIn = AddOption(&panel, L"4170_MicIn_option");
        monitor = AddOption(&panel, L"4170_MicMoniter_option");
    }
    // Lists every selected option, so a test also notices one that should have been switched off.
    std::vector<int> Selected() {
        std::vector<int> out;
        for (int n = 1; n <= 13; ++n)
            if (eq[n]->IsSelected()) out.push_back(n);
        return out;
    }
    CVoice4170ControlUI panel;
    COptionUI* eq[14] = {};
    CHorizontalLayoutUI* custom = nullptr;
    COptionUI* micIn = nullptr;
    COptionUI* monitor = nullptr;
};

TEST_F(VoicePanelTest, SelectEqTypeSelectsOneOptionOrNone) {
    struct Case { int type; std::vector<int> selected; int stored; };
    // The order matters: 13 after 5 shows that the old option is cleared, and 0 then has something
    // to clear. Types outside 1 to 13, such as 14 and -2, select nothing and are stored as 0. The
    // last case shows that a valid type still works after them.
    const Case cases[] = {{5, {5}, 5}, {13, {13}, 13}, {0, {}, 0}, {14, {}, 0}, {-2, {}, 0}, {1, {1}, 1}};
    for (const auto& c : cases) {
        panel.SelectEqType(c.type);
        EXPECT_EQ(c.selected, Selected()) << c.type;
        EXPECT_EQ(c.stored, panel.GetEqType()) << c.type;
    }
}

TEST_F(VoicePanelTest, SwitchesAndTheCustomGroupFollowTheirSetters) {
    panel.SetMicInSelect(true);
    panel.SetMicMonitorSelect(false);
    EXPECT_TRUE(micIn->IsSelected());
    EXPECT_FALSE(monitor->IsSelected());
    // Switched off again after being on, since an option that was never selected would prove
    // nothing.
    panel.SetMicInSelect(false);
    EXPECT_FALSE(micIn->IsSelected());
    panel.EnableCustomEqLayout(false);
    EXPECT_FALSE(custom->IsEnabled());
    panel.EnableCustomEqLayout(true);
    EXPECT_TRUE(custom->IsEnabled());
}

TEST(VoicePanelMissing, ControlsTheSkinLacksAreSkipped) {
    // The panel has no children at all. The setters must do nothing, while the getters answer -1
    // for a value or selection, 0 for the count and an empty text for a name.
    CVoice4170ControlUI panel;
    // The type is remembered although there is no option to select, as the last check shows.
    panel.SelectEqType(3);
    panel.SetEqBandValue(2, 7);
    panel.SetMicInValue(40);
    panel.AddCustomEqName(L"mine");
    panel.SelectCustomEqName(0);
    panel.RemoveCustomEqName(0);
    panel.RemoveAllCustomEqNames();
    EXPECT_EQ(-1, panel.GetEqBandValue(2));
    EXPECT_EQ(-1, panel.GetMicInValue());
    EXPECT_EQ(-1, panel.GetMicMonitorValue());
    EXPECT_EQ(-1, panel.GetCustomEqSelect());
    EXPECT_EQ(0, panel.GetCustomEqCount());
    // Filled beforehand, so that an empty text proves the call cleared it.
    CDuiString text = L"x";
    panel.GetCustomEqName(text);
    EXPECT_TRUE(text.IsEmpty());
    text = L"x";
    panel.GetCustomEqItemText(0, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(3, panel.GetEqType());
}

// The switch is a child of the panel and the four effects are children of the layout. Disabling
// the layout therefore leaves the switch usable.
class MagicPanelTest : public testing::Test {
protected:
    void SetUp() override {
        enable = AddOption(&panel, L"magic_enable_option");
        layout = new CHorizontalLayoutUI;
        layout->SetName(L"magic_option_layout");
        panel.Add(layout);
        for (int n = 1; n <= 4; ++n) option[n] = AddOption(layout, Numbered(L"magic_option_", n));
    }
    CMagicControlUI panel;
    COptionUI* enable = nullptr;
    CHorizontalLayoutUI* layout = nullptr;
    COptionUI* option[5] = {};
};

TEST_F(MagicPanelTest, SetMagicTypeSelectsOneVoiceEffectOrNone) {
    panel.SetMagicType(4);
    EXPECT_TRUE(option[4]->IsSelected());
    EXPECT_EQ(4, panel.GetMagicType());
    panel.SetMagicType(2);
    EXPECT_FALSE(option[4]->IsSelected());
    EXPECT_TRUE(option[2]->IsSelected());
    // One past the last effect. It clears the selection left by 2 and is stored as 0, not as 5.
    panel.SetMagicType(5);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(option[n]->IsSelected()) << n;
    EXPECT_EQ(0, panel.GetMagicType());
}

TEST_F(MagicPanelTest, TheSwitchEnablesTheVoiceEffects) {
    // Switched on first, so that the switch and the layout both have a state to leave when it is
    // switched off below.
    panel.SetMagicEnable(true);
    EXPECT_TRUE(panel.IsMagicEnable());
    EXPECT_TRUE(layout->IsEnabled());
    panel.SetMagicEnable(false);
    EXPECT_FALSE(enable->IsSelected());
    EXPECT_FALSE(layout->IsEnabled());
}

TEST(MagicPanelMissing, WithoutTheSwitchNothingChanges) {
    // This panel has the effect layout but no "magic_enable_option", so the layout could be
    // reached and must still not be touched.
    CMagicControlUI panel;
    auto* layout = new CHorizontalLayoutUI;
    layout->SetName(L"magic_option_layout");
    panel.Add(layout);
    panel.SetMagicEnable(false);
    EXPECT_TRUE(layout->IsEnabled()); // no switch: the options are left as they are
    EXPECT_FALSE(panel.IsMagicEnable());
}
