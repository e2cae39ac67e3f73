// The key-assignment panel built from its skin file in a real window: key assignments into
// the controls and back without notifications, records built from what the user set, the
// macro list, the keyboard page's hidden functions and user input reaching the window.
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "KeySetControlUI.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {

// Fills the record by position, in the order key, code, param1, param2, spare. Key 7 and spare
// 0x5A are deliberately not zero, so a build that dropped or cleared them would show in the
// comparisons.
KeyFunction KF(uint8_t code, uint8_t p1, uint8_t p2, uint16_t key = 7) { return KeyFunction{key, code, p1, p2, 0x5A}; }

// Formats the code and both parameters as two-digit hex, so a failed comparison shows the bytes:
// code 0x11 with 0x39 and 0x85 gives "11 39 85". The key and spare bytes are left out, so tests
// that care about them compare them separately.
std::string Text(const KeyFunction& f) {
    char buf[32];
    snprintf(buf, sizeof buf, "%02X %02X %02X", f.code, f.param1, f.param2);
    return buf;
}

// Each test gets its own window and panel. The skin member is constructed before SetUp runs, so it
// already exists when the window markup includes the skin file.
class KeySetPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::RegisterControls();
        // These two names are what the tests later read back as "A" and "C"; they are added before
        // the panel exists.
        CResourceManager::GetInstance()->AddText(L"keyboard_key_A", L"A");
        CResourceManager::GetInstance()->AddText(L"keyboard_key_C", L"C");
        w = std::make_unique<TestWindow>(L"<Window><HorizontalLayout>"
                                         L"<KeySetControl name='KeySetControlItem'><Include source='XML/CustomControlXML/KeySetControl.xml'/></KeySetControl>"
                                         L"</HorizontalLayout></Window>");
        // A fatal assertion here ends SetUp and keeps the test body from running, so the tests can
        // use w and panel without checking them.
        ASSERT_TRUE(w->Open(700, 300));
        panel = w->Find<CKeySetControlUI>(L"KeySetControlItem");
        ASSERT_TRUE(panel);
        // The page's order of calls.
        panel->InitControls();
        // Type 2 leaves the DPI function visible in the list, while type 1 hides it; the keyboard
        // test switches over from this state.
        panel->SetDeviceType(2);
        panel->ShowKeySetLayout(false);
        panel->SetMainWindow(w->GetHWND());
        // Macros are addressed by row, so these are 0, 1 and 2, and index 3 is the first one that
        // names no macro.
        panel->SetMacroList({L"macro one", L"macro two", L"macro three"});
        w->Layout();
        // Whatever the setup and the first layout reported is dropped, so a later check for no
        // notifications covers the test's own calls.
        w->notes.clear();
    }
    // Runs after a failed SetUp too, hence the check: w is still null if setup stopped before the
    // window was made.
    void TearDown() override {
        if (w) w->Destroy();
    }
    // Returns the recorded notifications of these types in the order they arrived, each as type
    // and control name, such as "click:key_butt_keysave". Other types are ignored, so painting or
    // focus cannot break an expectation of silence.
    std::vector<std::wstring> ValueNotes() const {
        return w->Types({L"itemselect", L"selectchanged", L"valuechanged", L"click", L"textchanged"});
    }
    // Turns the selected row of the function list into its function id, since rows and ids are
    // separate numbers. A hidden layout gives -1 before the row is looked at, because the list may
    // still hold an earlier choice.
    int ShownId() {
        if (!w->Find(L"keyset_layout")->IsOwnVisible()) return -1;
        return panel->GetFunctionIdAt(panel->GetFunction());
    }
    // Takes a function id, not a row, and lets the panel find the row. An id that no row has
    // becomes -1, which clears the choice.
    void Choose(int functionId) { panel->SelectFunction(panel->FindFunctionItem(functionId)); }
    // The name must exist in the skin, as the found control is used directly.
    void SetText(LPCTSTR name, LPCTSTR text) { w->Find(name)->SetText(text); }

    std::unique_ptr<TestWindow> w;
    // Points into the window's control tree and is not owned here; it must not be used once the
    // window is destroyed.
    CKeySetControlUI* panel = nullptr;
    ctltest::SkinFolder skin;
};

} // namespace

// All records go through one panel without a reset between them, so a value left over from the
// previous record would also show up as a wrong build.
TEST_F(KeySetPanelTest, AssignmentsShowTheirFunctionAndBuildBack) {
    // A record equal to this default shows function 0 rather than its own button function 1, while
    // 10 02 00 does show function 1.
    const KeyFunction def = KF(0x10, 0x01, 0);  // left button by default
    struct Case {
        const char* what;
        KeyFunction shown;
        int id;              // function shown, -1 for a hidden panel
        const char* built;   // what BuildKeyAssignment gives without any change by the user
    };
    // Swing 39 85 is delay 3 and speed 9 in the two halves of param1, then 0x80 for right plus a
    // count of 5. Wheel counts are signed bytes: down 5 is 0xFB, down 128 is 0x80. A right-hand
    // modifier comes back as its left-hand bit, so 0x40 becomes 0x04. Two modifiers fit no single
    // option and become 0, as does the key 0xF0.
    const Case cases[] = {
        {"the default itself", def, 0, "10 01 00"},
        {"right button", KF(0x10, 0x02, 0), 1, "10 02 00"},
        {"swing right 5, delay 3 speed 9", KF(0x11, 0x39, 0x85), 2, "11 39 85"},
        {"wheel down 5", KF(0x12, 0x39, 0xFB), 3, "12 39 FB"},
        {"wheel down 128", KF(0x12, 0x00, 0x80), 3, "12 00 80"},
        {"wheel up 4", KF(0x12, 0x21, 0x04), 3, "12 21 04"},
        {"DPI cycle", KF(0x13, 3, 0), 4, "13 03 00"},
        {"rapid fire", KF(0x14, 20, 3), 5, "14 14 03"},
        {"key A", KF(0x20, 0, 0x04), 6, "20 00 04"},
        {"right Alt + A: the Alt option", KF(0x20, 0x40, 0x04), 6, "20 04 04"},
        {"two modifiers: no modifier option", KF(0x20, 0x03, 0x04), 6, "20 00 04"},
        {"Ctrl+C from the list shows as a key", KF(0x20, 0x01, 0x06), 6, "20 01 06"},
        {"a usage no key has", KF(0x20, 0, 0xF0), 6, "20 00 00"},
        {"volume up", KF(0x30, 0xE9, 0x00), 7, "30 E9 00"},
        {"sleep", KF(0x40, 0x02, 0), 8, "40 02 00"},
        {"macro 1, mode 2", KF(0x70, 1, 2), 9, "70 01 02"},
        {"macro 0 repeated 7 times", KF(0x71, 0, 7), 9, "71 00 07"},
        {"recoil pattern 2", KF(0x72, 2, 0), 10, "72 02 00"},
        {"combination key", KF(0xB0, 1, 2), 11, nullptr},
        {"code 0xA0", KF(0xA0, 0x01, 0), -1, "A0 01 00"},
        {"code 0xD0", KF(0xD0, 0xA2, 1), -1, "D0 A2 01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel->ShowKeyAssignment(KeyListEntry{c.shown, def});
        EXPECT_EQ(c.id, ShownId());
        if (c.id >= 0) {
            // The tab pages are in function id order, so the page index must equal the id. A
            // hidden panel is skipped, as its page is of no interest.
            EXPECT_EQ(c.id, static_cast<CTabLayoutUI*>(w->Find(L"function_switch_tablayout"))->GetCurSel());
        }
        if (c.id == 11) {
            // The combination page builds from its list, which nothing selected: the default's
            // function code is not kept, the list's first row is not chosen either.
            continue;
        }
        KeyListEntry built = panel->BuildKeyAssignment();
        if (c.id < 0) {
            // A hidden panel's function combo still holds the last choice; what it builds is
            // that function, so only the key and spare bytes are checked here.
            EXPECT_EQ(7, built.current.keyId);
            continue;
        }
        EXPECT_EQ(c.built, Text(built.current));
        EXPECT_EQ(7, built.current.keyId);
        EXPECT_EQ(0x5A, built.current.spare);
        EXPECT_EQ(Text(def), Text(built.defaults));
        // After a build, the panel's current function equals the built record, not the one passed
        // in: for right Alt + A it reads 20 04 04, although 20 40 04 was shown.
        EXPECT_EQ(c.built, Text(panel->GetCurrentFunction()));
    }
    // The layout comes before the check so that notifications raised while laying out are counted
    // too.
    w->Layout();
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(KeySetPanelTest, ShownRecordsFillTheirFunctionPage) {
    const KeyFunction def = KF(0x10, 0x01, 0);
    panel->ShowKeyAssignment(KeyListEntry{KF(0x12, 0x39, 0xFB), def});
    // The count is shown without its sign: 0xFB is -5, so the edit reads 5 and the direction moves
    // into the wheel list, where row 1 is down.
    EXPECT_EQ(L"5", panel->GetWheelCountText().str());
    EXPECT_EQ(L"3", panel->GetWheelDelayText().str());
    EXPECT_EQ(L"9", panel->GetWheelSpeedText().str());
    EXPECT_EQ(1, panel->GetMouseWheel());
    panel->ShowKeyAssignment(KeyListEntry{KF(0x11, 0x39, 0x85), def});
    EXPECT_EQ(L"5", panel->GetSwingCountText().str());
    // Bit 0x80 of param2 selects row 1, right; the remaining bits, 5, are the count.
    EXPECT_EQ(1, panel->GetMouseSwing());
    panel->ShowKeyAssignment(KeyListEntry{KF(0x20, 0x40, 0x04), def});
    // Option n stands for modifier bit n-1: Ctrl 0x01 is 1, Shift 0x02 is 2, Alt 0x04 is 3 and
    // 0x08 is 4. Right Alt, 0x40, is folded onto 0x04 and so selects 3.
    EXPECT_EQ(3, panel->GetComboCheck());
    EXPECT_EQ(L"A", panel->GetKeyboardText().str());
    panel->ShowKeyAssignment(KeyListEntry{KF(0x20, 0x01, 0x06), def});
    EXPECT_EQ(1, panel->GetComboCheck());
    EXPECT_EQ(L"C", panel->GetKeyboardText().str());
    panel->ShowKeyAssignment(KeyListEntry{KF(0x20, 0x10, 0x00), def});  // right Ctrl alone
    EXPECT_EQ(1, panel->GetComboCheck());
    EXPECT_EQ(L"C", panel->GetKeyboardText().str());  // the name is left as it was
    panel->ShowKeyAssignment(KeyListEntry{KF(0x71, 1, 9), def});
    EXPECT_EQ(1, panel->GetMacro());
    // Code 0x71 is shown as mode row 4 and its param2 is the repeat count, here 9. With code 0x70,
    // param2 is the mode itself and the count layout stays hidden.
    EXPECT_EQ(4, panel->GetMacroMode());
    EXPECT_EQ(L"9", panel->GetMacroCycleText().str());
    EXPECT_TRUE(w->Find(L"keyset_macro_cycle_layout")->IsOwnVisible());
    // A macro record whose index is the number of macros shows no macro.
    panel->ShowKeyAssignment(KeyListEntry{KF(0x70, 3, 1), def});
    EXPECT_EQ(9, ShownId());
    EXPECT_EQ(-1, panel->GetMacro());
    EXPECT_EQ(-1, panel->GetMacroMode());
    EXPECT_FALSE(w->Find(L"keyset_macro_cycle_layout")->IsOwnVisible());
    EXPECT_EQ("70 03 01", Text(panel->BuildKeyAssignment().current));  // nothing chosen: kept
    // Default and cancel buttons show the stored records again.
    panel->ShowKeyAssignment(KeyListEntry{KF(0x30, 0xE9, 0x00), def});
    // Both calls work from the records given to ShowKeyAssignment, so switching to the default
    // does not lose the current one: function 0 appears first, then function 7 again.
    panel->ShowDefaultFunction();
    EXPECT_EQ(0, ShownId());
    panel->ShowCurrentFunction();
    EXPECT_EQ(7, ShownId());
    EXPECT_EQ(6, panel->GetMediaKey());
    w->Layout();
    // The picture is only written out for a person to look at; no assertion compares it.
    ctltest::SaveScreenshot(w->GetHWND(), L"keyset_panel.bmp");
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(KeySetPanelTest, RecordsAreBuiltFromWhatTheUserSet) {
    const KeyFunction def = KF(0x10, 0x01, 0);
    // Differs from the default, so the result tells two outcomes apart: 20 00 2C means the stored
    // record was kept, 10 01 00 means the default was built.
    const KeyFunction stored = KF(0x20, 0x00, 0x2C);  // the captured key: Space
    struct Case {
        const char* what;
        int id;
        // Control name and the text to put into it, applied after the function has been chosen.
        std::vector<std::pair<const wchar_t*, const wchar_t*>> texts;
        // Control name and the row to select; -1 leaves the list without a choice.
        std::vector<std::pair<const wchar_t*, int>> picks;
        // Modifier option from 1 to 4, or -1 for none.
        int check;
        const char* built;
    };
    // Delay 17 is 0x11 and keeps its low half, 1; " +9x" reads as 9, giving 0x19. Text without a
    // number counts as 0. Wheel down 0 becomes 0x80, the same byte as down 128, and up 200 (0xC8)
    // loses its top bit and gives 0x48. Interval 300 is 0x12C, cut to 0x2C, and -1 becomes 0xFF. A
    // key name that is not empty leaves the captured key code 0x2C in place; the name itself is
    // not turned into a code.
    const Case cases[] = {
        {"swing right 5", 2, {{L"keyset_mouseswing_num_edit", L"5"}, {L"keyset_mouseswing_delay_edit", L"3"},
                              {L"keyset_mouseswing_speed_edit", L"9"}}, {{L"keyset_mouseswing_combo", 1}}, -1, "11 39 85"},
        {"a delay of 17 keeps its low bits", 2, {{L"keyset_mouseswing_num_edit", L"5"}, {L"keyset_mouseswing_delay_edit", L"17"},
                              {L"keyset_mouseswing_speed_edit", L" +9x"}}, {{L"keyset_mouseswing_combo", 0}}, -1, "11 19 05"},
        {"swing with no direction keeps param2", 2, {{L"keyset_mouseswing_num_edit", L"5"}, {L"keyset_mouseswing_delay_edit", L"0"},
                              {L"keyset_mouseswing_speed_edit", L"0"}}, {{L"keyset_mouseswing_combo", -1}},
         -1, "11 00 2C"},
        {"wheel down 5", 3, {{L"keyset_mousewheel_num_edit", L"5"}, {L"keyset_mousewheel_delay_edit", L"3"},
                             {L"keyset_mousewheel_speed_edit", L"9"}}, {{L"keyset_mousewheel_combo", 1}}, -1, "12 39 FB"},
        {"wheel down 0", 3, {{L"keyset_mousewheel_num_edit", L"0"}, {L"keyset_mousewheel_delay_edit", L""},
                             {L"keyset_mousewheel_speed_edit", L"abc"}}, {{L"keyset_mousewheel_combo", 1}}, -1, "12 00 80"},
        {"wheel up 200", 3, {{L"keyset_mousewheel_num_edit", L"200"}, {L"keyset_mousewheel_delay_edit", L"1"}},
         {{L"keyset_mousewheel_combo", 0}}, -1, "12 10 48"},
        {"rapid fire is cut to bytes", 5, {{L"keyset_mousefire_interval_edit", L"300"}, {L"keyset_mousefire_num_edit", L"-1"}},
         {}, -1, "14 2C FF"},
        {"Alt with the captured key", 6, {{L"keyset_keyboard_text_edit", L"Space"}}, {}, 3, "20 04 2C"},
        {"no option", 6, {{L"keyset_keyboard_text_edit", L"Space"}}, {}, -1, "20 00 2C"},
        {"an empty key name clears the key", 6, {{L"keyset_keyboard_text_edit", L""}}, {}, 4, "20 08 00"},
        {"middle button", 1, {}, {{L"keyset_mousekey_combo", 1}}, -1, "10 04 00"},
        {"no button chosen keeps the record", 1, {}, {{L"keyset_mousekey_combo", -1}}, -1, "20 00 2C"},
        {"DPI down", 4, {}, {{L"keyset_mousedpi_combo", 1}}, -1, "13 02 00"},
        {"browser back", 7, {}, {{L"keyset_media_combo", 11}}, -1, "30 24 02"},
        {"wake up", 8, {}, {{L"keyset_system_combo", 2}}, -1, "40 04 00"},
        {"Ctrl+V", 11, {}, {{L"keyset_combokey_combo", 6}}, -1, "20 01 19"},
        {"macro 2 repeated", 9, {{L"keyset_macro_cycle_edit", L"12"}}, {{L"keyset_macro_combo", 2}, {L"keyset_macro_over_combo", 4}},
         -1, "71 02 0C"},
        {"macro 0 mode 3", 9, {}, {{L"keyset_macro_combo", 0}, {L"keyset_macro_over_combo", 3}}, -1, "70 00 03"},
        {"no macro chosen keeps the record", 9, {}, {{L"keyset_macro_combo", -1}}, -1, "20 00 2C"},
        {"recoil pattern 4", 10, {}, {{L"keyset_gunkey_combo", 4}}, -1, "72 04 00"},
        {"default", 0, {}, {}, -1, "10 01 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the same record, because the previous build replaced the panel's
        // current one.
        panel->ShowKeyAssignment(KeyListEntry{stored, def});
        Choose(c.id);
        for (auto& t : c.texts) SetText(t.first, t.second);
        // The last argument suppresses the itemselect notification, which the final check of this
        // test depends on.
        for (auto& p : c.picks) static_cast<CComboUI*>(w->Find(p.first))->SelectItem(p.second, false, false);
        // Called for each case, even with -1, so an option chosen by the previous case cannot leak
        // into this one.
        panel->SelectComboCheck(c.check);
        KeyListEntry e = panel->BuildKeyAssignment();
        EXPECT_EQ(c.built, Text(e.current));
        EXPECT_EQ(7, e.current.keyId);
        EXPECT_EQ(Text(def), Text(e.defaults));
    }

    // Without macros the macro function keeps the stored record.
    for (int i = panel->GetMacroCount() - 1; i >= 0; --i) panel->RemoveMacroItem(i);
    panel->ShowKeyAssignment(KeyListEntry{stored, def});
    Choose(9);
    // Choosing a mode is not enough: without a macro to go with it, nothing is written to the
    // record.
    panel->SelectMacroMode(1);
    EXPECT_EQ("20 00 2C", Text(panel->BuildKeyAssignment().current));

    // A chosen item without a function id builds the default record.
    auto* combo = static_cast<CComboUI*>(w->Find(L"keyset_function_combo"));
    // The combo owns the row once it is added, so it is not deleted here. It carries text but no
    // function id.
    auto* bare = new CListLabelElementUI;
    bare->SetText(L"no id");
    combo->Add(bare);
    EXPECT_EQ(-1, panel->GetFunctionIdAt(combo->GetCount() - 1));
    // A row past the end answers -1 just like the row without an id, so callers cannot tell the
    // two apart.
    EXPECT_EQ(-1, panel->GetFunctionIdAt(99));
    panel->SetCurrentFunction(stored);
    panel->SelectFunction(combo->GetCount() - 1);
    EXPECT_EQ("10 01 00", Text(panel->BuildKeyAssignment().current));
    // Nothing chosen at all: the record stays.
    panel->SetCurrentFunction(stored);
    // The build above left 10 01 00 as the current record, so the stored one had to be put back
    // first; otherwise this check could not show that it is kept.
    panel->SelectFunction(-1);
    EXPECT_EQ("20 00 2C", Text(panel->BuildKeyAssignment().current));
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(KeySetPanelTest, KeyboardHidesDpiAndRecoilFunctionsWhichAreStillFound) {
    auto* combo = static_cast<CComboUI*>(w->Find(L"keyset_function_combo"));
    EXPECT_TRUE(combo->GetItemAt(panel->FindFunctionItem(4))->IsOwnVisible());
    panel->SetDeviceType(1);
    // Function ids run from 0 to 11, and hiding must not remove a row: each id is still found, and
    // just 4 and 10 lose their visibility.
    for (int id = 0; id < 12; ++id) {
        int item = panel->FindFunctionItem(id);
        ASSERT_GE(item, 0) << id;
        EXPECT_EQ(id != 4 && id != 10, combo->GetItemAt(item)->IsOwnVisible()) << id;
    }
    // A key may already hold a DPI function on a keyboard, so its record must still open page 4
    // although the list does not offer it.
    panel->ShowKeyAssignment(KeyListEntry{KF(0x13, 1, 0), KF(0x20, 0, 4)});
    EXPECT_EQ(4, ShownId());
    EXPECT_EQ(-1, panel->FindFunctionItem(12));
}

TEST_F(KeySetPanelTest, MacroListOptionsAndButtons) {
    auto* macros = static_cast<CComboUI*>(w->Find(L"keyset_macro_combo"));
    ASSERT_EQ(3, panel->GetMacroCount());
    EXPECT_EQ(-1, panel->GetMacro());
    // Gives the list a selection first, so the -1 below proves that adding macros clears it.
    panel->SelectMacro(1);
    panel->SetMacroList({L"keyboard_key_A"});  // appended; names stay literal; no selection
    EXPECT_EQ(4, panel->GetMacroCount());
    EXPECT_EQ(-1, panel->GetMacro());
    EXPECT_EQ(L"keyboard_key_A", macros->GetItemAt(3)->GetText().str());
    panel->RenameMacroItem(0, L"first");
    // An empty name is ignored and row 1 keeps "macro two"; rows -1 and 40 do not exist and are
    // ignored as well.
    panel->RenameMacroItem(1, L"");
    panel->RenameMacroItem(-1, L"nothing");
    panel->RenameMacroItem(40, L"nothing");
    EXPECT_EQ(L"first", macros->GetItemAt(0)->GetText().str());
    EXPECT_EQ(L"macro two", macros->GetItemAt(1)->GetText().str());
    panel->RemoveMacroItem(-1);
    panel->RemoveMacroItem(40);
    EXPECT_EQ(4, panel->GetMacroCount());
    // The later macros move up by one, so "macro three" is now row 1. Macro indexes held elsewhere
    // are not valid after a removal.
    panel->RemoveMacroItem(1);
    EXPECT_EQ(3, panel->GetMacroCount());
    EXPECT_EQ(L"macro three", macros->GetItemAt(1)->GetText().str());

    panel->SelectComboCheck(2);
    EXPECT_EQ(2, panel->GetComboCheck());
    panel->SelectComboCheck(-1);
    EXPECT_EQ(-1, panel->GetComboCheck());
    // There is no option 7, so the selection stays empty and nothing is raised.
    panel->SelectComboCheck(7);
    EXPECT_EQ(-1, panel->GetComboCheck());

    panel->EnableSaveButtons(false);
    for (LPCTSTR b : {L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave"}) EXPECT_FALSE(w->Find(b)->IsEnabled());
    // The default button is not one of the save buttons and stays usable while they are disabled.
    EXPECT_TRUE(w->Find(L"key_butt_keydefalut")->IsEnabled());
    panel->EnableSaveButtons(true);
    EXPECT_TRUE(w->Find(L"key_butt_keysave")->IsEnabled());
    // Unlike a macro name, the key name is looked up among the texts, so this shows "A".
    panel->SetKeyboardText(L"keyboard_key_A");
    EXPECT_EQ(L"A", panel->GetKeyboardText().str());
    panel->SetKeyboardText(L"");
    EXPECT_TRUE(panel->GetKeyboardText().IsEmpty());
    EXPECT_EQ(w->GetHWND(), panel->GetMainWindow());
    EXPECT_TRUE(ValueNotes().empty());
}

TEST_F(KeySetPanelTest, UserClicksReachTheWindowAndReadBackThroughThePanel) {
    panel->ShowKeyAssignment(KeyListEntry{KF(0x20, 0, 0x04), KF(0x10, 1, 0)});
    // Clicks are aimed at a control's position, so the page has to be laid out after it changes
    // and before the first click.
    w->Layout();
    w->ClickControl(L"key_ComBox_check_2");
    w->ClickControl(L"key_butt_keysave");
    EXPECT_EQ(2, panel->GetComboCheck());
    // An option reports its click before its selection change; the save button reports just the
    // click. The panel shows the record silently, so nothing else may appear here.
    EXPECT_EQ((std::vector<std::wstring>{L"click:key_ComBox_check_2", L"selectchanged:key_ComBox_check_2",
                                         L"click:key_butt_keysave"}),
              ValueNotes());
    EXPECT_EQ("20 02 04", Text(panel->BuildKeyAssignment().current));  // Shift + A
}
