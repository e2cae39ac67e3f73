// Clicks, hovering, selections, values and focus: the skin's notifications turned into commands.
#include <process.h>
#include <array>
#include "MainWnd.h"
#include "RegisteredMessages.h"
#include "SkinFrame.h"
#include "StringHelpers.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"

using namespace DuiLib;

namespace {
// Title buttons as the window caches them at creation.
enum TitleButton { TITLE_CLOSE = 0, TITLE_MAX = 1, TITLE_RESTORE = 2, TITLE_MIN = 3, TITLE_SKIN = 4, TITLE_SET = 8 };

// How long the profile combo must stay quiet before the switch happens. OnItemSelect sets the same
// timer id on each selection, which restarts the wait instead of adding a second timer.
constexpr UINT PROFILE_SWITCH_DEBOUNCE_MS = 400;
// The range the "vorma_DPI_edit_" family accepts.
constexpr int VORMA_DPI_MIN = 200;
// CommitVormaDpiEdit clamps to both ends, so 100 becomes 200 and 9000 becomes 6500. The
// "DPI_edit_" fields do not use these limits; they are cut to the maximum of their own slider.
constexpr int VORMA_DPI_MAX = 6500;

using Command = void (*)(CMainWnd&);
using IndexedCommand = void (*)(CMainWnd&, int);

// One table row for a control known by its full name. The name is a bare pointer, not a copy, so
// it has to outlive the table, as string literals do.
struct NamedCommand {
    const wchar_t* name;
    // A plain function pointer, so a lambda in a row cannot capture anything; the window reaches
    // it as the argument.
    Command run;
    // Left out of a row, this means the match ignores case.
    bool exactCase = false;
};
// One row for a numbered family of controls. The prefix includes its last underscore, because it
// is compared with the whole prefix that SplitNameIndex returns.
struct PrefixCommand {
    const wchar_t* prefix;
    // RunPrefixed hands the index over without a range check, so a row that uses it as a subscript
    // has to test it itself.
    IndexedCommand run;
};

// With exactCase the string's own comparison is used and case counts; otherwise "CloseBtn" and
// "closebtn" are the same control.
bool NameIs(const CDuiString& name, const wchar_t* wanted, bool exactCase = false) {
    return exactCase ? name == wanted : name.CompareNoCase(wanted) == 0;
}

// The first row whose name matches runs; true when one did.
template <size_t N> bool RunNamed(CMainWnd& wnd, const CDuiString& name, const NamedCommand (&rows)[N]) {
    // Order matters if a name is ever listed twice: the search stops at the first match and a
    // later row with that name is not reached.
    for (const NamedCommand& row : rows)
        if (NameIs(name, row.name, row.exactCase)) {
            row.run(wnd);
            return true;
        }
    return false;
}

// The first row whose prefix matches the split name runs with its index.
template <size_t N> bool RunPrefixed(CMainWnd& wnd, const CDuiString& name, const PrefixCommand (&rows)[N]) {
    CDuiString prefix;
    int n = 0;
    // A name without a usable index belongs to no family, so the caller learns that nothing ran
    // and can go on to its full names.
    if (!SplitNameIndex(name, prefix, n)) return false;
    // The whole prefix must be equal, not just its end. "DPI_color_option_2" therefore does not
    // land on the "color_option_" row, although that text is part of it.
    for (const PrefixCommand& row : rows)
        if (prefix.CompareNoCase(row.prefix) == 0) {
            row.run(wnd, n);
            return true;
        }
    return false;
}

// The size N is deduced from the array, so a name added to a list is searched without changing a
// count. Case is ignored here.
template <size_t N> bool NameIn(const CDuiString& name, const wchar_t* const (&names)[N]) {
    for (const wchar_t* n : names)
        if (NameIs(name, n)) return true;
    return false;
}

// The device type is tested before the cast because static_cast checks nothing at run time. A null
// page or a page of another kind gives null.
CTarnockKeyboardDevice* AsKeyboard(CTarnockUSBDevice* page) {
    return page && page->GetDeviceType() == DEVICE_TYPE_KEYBOARD ? static_cast<CTarnockKeyboardDevice*>(page) : nullptr;
}
CTarnockMouseDevice* AsMouse(CTarnockUSBDevice* page) {
    return page && page->GetDeviceType() == DEVICE_TYPE_MOUSE ? static_cast<CTarnockMouseDevice*>(page) : nullptr;
}
// The rows meant for the mouse page need no type test of their own (their controls are only on
// that page), but a page of another kind is never taken for one.
CTarnockMouseDevice* MousePageOf(CMainWnd& wnd) { return AsMouse(wnd.GetCurrentDevicePage()); }
// Null when there is no current page or when it is not a keyboard, so callers test the result
// before using it.
CTarnockKeyboardDevice* KeyboardPageOf(CMainWnd& wnd) { return AsKeyboard(wnd.GetCurrentDevicePage()); }

// The page must not be null and must already hold its new values. Rows that change only a system
// setting mostly call SaveProfile alone, without the write that follows it here.
void SaveAndWrite(CTarnockUSBDevice* page) {
    page->SaveProfile();
    page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
}

// One 16-bit half of a 32-bit system value.
uint32_t WithHalf(uint32_t word, bool high, int value) {
    // Only the low 16 bits survive, so a negative or larger value cannot spill into the other
    // half: -1 becomes 0xFFFF.
    const uint32_t half = (uint32_t)value & 0xFFFF;
    // With the word 0x00050003 and the value 2, the high half gives 0x00020003 and the low half
    // gives 0x00050002.
    return high ? (word & 0x0000FFFFu) | half << 16 : (word & 0xFFFF0000u) | half;
}

// System value `integer` (1..3) with one half replaced.
template <typename Page> void SetSystemHalf(Page* page, int integer, bool high, int value) {
    // Halves as high/low. Mouse: 1 pointer speed/double click, 2 scroll by pages/pointer
    // precision, 3 polling rate/scroll lines. Keyboard: 1 repeat delay/repeat rate, 2 polling
    // rate/6flag, 3 winlock/wflag. Two settings share a word, so it is read first and only one
    // half is replaced.
    std::array<uint32_t, 3> words = page->GetSystemStages();
    // The parameter counts from 1 and the array from 0. Nothing checks the range, so a value
    // outside 1..3 would index outside the array.
    words[integer - 1] = WithHalf(words[integer - 1], high, value);
    // The array is a local copy, and the change reaches the page only here. Saving is left to the
    // caller.
    page->SetSystemStages(words[0], words[1], words[2]);
}

// The mouse's scroll values: ScorllPage (integer 2, high) and WheelScorlllinse (integer 3, low).
void StoreScrollSettings(CTarnockMouseDevice* mouse, int byPages, int lines) {
    // The page gets both scroll values first; the same two then go into the system words, so the
    // page and its stored words agree.
    mouse->SetScrollSettings(byPages, lines);
    std::array<uint32_t, 3> words = mouse->GetSystemStages();
    // The low half, pointer precision, stays as it was.
    words[1] = WithHalf(words[1], true, byPages);
    // The high half, the polling rate, stays as it was.
    words[2] = WithHalf(words[2], false, lines);
    mouse->SetSystemStages(words[0], words[1], words[2]);
    mouse->SaveProfile();
}

// A copy of the stage list with at least n+1 stages.
std::vector<DPIStage> StagesWith(CTarnockMouseDevice* mouse, int n) {
    std::vector<DPIStage> stages = mouse->GetDpiStages();
    // Index n needs n+1 entries. With three stages and n = 4, two value-initialised stages are
    // appended; a longer list is never shortened. A negative n adds nothing, and callers must
    // refuse it before indexing.
    if ((int)stages.size() < n + 1) stages.resize(n + 1, DPIStage{});
    return stages;
}

// Stage n's X value (the slider's position), given back to the page, saved and written.
void StoreStageDpi(CTarnockMouseDevice* mouse, int n, int value) {
    // Also used with the value just read from the same slider, so a released slider and a typed
    // DPI take the same path into the profile.
    mouse->SetDpiSliderValue(n, value);
    // A negative index cannot address a stage, so the list, the profile and the device are left
    // alone.
    if (n < 0) return;
    std::vector<DPIStage> stages = StagesWith(mouse, n);
    // The field has 16 bits, so the value must already lie within 0..65535. The other members of
    // the stage are kept.
    stages[n].StageDPIX = (uint16_t)value;
    mouse->SetDpiStages(stages);
    SaveAndWrite(mouse);
}

// A decimal number typed by the user: false for a text that holds no number at all.
bool ReadTypedNumber(const CDuiString& text, long long& value) {
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit: " 800dpi" gives 800.
    const wchar_t* p = text.GetData();
    while (*p == L' ' || *p == L'\t') ++p;
    bool negative = false;
    // The comparison also steps past the sign, so the digit test below looks at the character
    // after it.
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    // A lone sign or an empty text fails here too. The output is left untouched on failure, and
    // CommitVormaDpiEdit relies on that to keep its preset value.
    if (*p < L'0' || *p > L'9') return false;
    long long v = 0;
    // Digits are still consumed but no longer added once the value reaches 1000000000, so a long
    // text cannot overflow: "12345678901234" stops at 1234567890. Callers therefore see a large
    // number, not an exact one.
    for (; *p >= L'0' && *p <= L'9'; ++p)
        if (v < 1000000000LL) v = v * 10 + (*p - L'0');
    value = negative ? -v : v;
    return true;
}

// The control is asked for its slider interface instead of being cast by its name, so a control of
// another class that carries the name gives null.
CSliderUI* AsSlider(CControlUI* c) { return c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr; }

// ---- click ---------------------------------------------------------------------------------
const PrefixCommand kClickPrefixes[] = {
    {L"key_", [](CMainWnd& w, int n) { w.OnKeyClick(n); }},
    {L"color_option_", [](CMainWnd& w, int n) { w.OnColorOption(n); }},
    {L"audiocolor_option_", [](CMainWnd& w, int n) { w.OnAudioColorOption(n); }},
    {L"windowdeviceset_",
     [](CMainWnd&, int n) {
         // Nobody waits for this short thread, so its handle is let go at once.
         HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, &CMainWnd::OpenControlPanelThread, (void*)(INT_PTR)n, 0, nullptr);
         // _beginthreadex returns 0 on failure, hence the test. Closing the handle does not stop
         // the thread.
         if (thread) ::CloseHandle(thread);
     }},
    {L"DPI_color_option_", [](CMainWnd& w, int n) { w.ShowColorDialog(n); }},
};

// Turns a member function into a plain function at compile time, so that a table row can point to
// it.
template <void (CMainWnd::*Handler)()> void Call(CMainWnd& w) { (w.*Handler)(); }
// The same with a fixed argument: CallWith<&CMainWnd::SetFunctionTab, 3> calls SetFunctionTab(3).
template <void (CMainWnd::*Handler)(int), int Arg> void CallWith(CMainWnd& w) { (w.*Handler)(Arg); }
// A move of the insert marker is saved with the macro at once.
template <void (CMainWnd::*Move)(int), int Arg> void MoveAndSave(CMainWnd& w) {
    (w.*Move)(Arg);
    w.OnMacroSave();
}

// Searched after the title buttons and the numbered families. Rows that end in true match only in
// exactly this case.
const NamedCommand kClickNames[] = {
    {L"default_btn", &Call<&CMainWnd::OnDefaultButton>},
    {L"reset_repeat_btn",
     [](CMainWnd& w) {
         if (CTarnockKeyboardDevice* kb = KeyboardPageOf(w)) kb->ClearRepeatInput();
     }},
    {L"device_add_btn", &Call<&CMainWnd::AddProfile>},
    {L"device_sub_btn", &Call<&CMainWnd::DeleteProfile>},
    {L"device_export_btn", &Call<&CMainWnd::ExportProfile>},
    {L"device_import_btn", &Call<&CMainWnd::ImportProfile>},
    {L"device_copy_btn", &Call<&CMainWnd::CopyProfile>},
    {L"device_reset_btn", &Call<&CMainWnd::ResetProfile>},
    {L"device_profile_edit_save_btn", &Call<&CMainWnd::CommitProfileName>},
    {L"key_butt_keysave", &Call<&CMainWnd::ApplyKeySetting>},
    {L"key_butt_keydefalut", &Call<&CMainWnd::KeyDefault>},
    {L"key_butt_keycancel", &Call<&CMainWnd::KeyCancel>},
    {L"key_butt_prosave", [](CMainWnd& w) { w.KeySaveToProfile(); }},
    {L"macro_btn_starredio", &Call<&CMainWnd::OnMacroStartRecord>},
    {L"macro_btn_stopredio", &Call<&CMainWnd::OnMacroStopRecord>},
    {L"macro_btn_name_add", &Call<&CMainWnd::OnMacroAdd>},
    {L"macro_btn_name_sub", &Call<&CMainWnd::OnMacroRemove>},
    {L"macro_btn_name_edit", &Call<&CMainWnd::OnMacroRename>},
    {L"macro_btn_save", &Call<&CMainWnd::OnMacroSave>},
    {L"macro_btn_cancel", &Call<&CMainWnd::OnMacroCancel>},
    {L"macro_btn_export", &Call<&CMainWnd::OnMacroExport>},
    {L"macro_btn_import", &Call<&CMainWnd::OnMacroImport>},
    {L"macro_btn_up", &Call<&CMainWnd::OnMacroActionUp>},
    {L"macro_btn_down", &Call<&CMainWnd::OnMacroActionDown>},
    {L"macro_btn_uptop", &Call<&CMainWnd::OnMacroActionToTop>},
    {L"macro_btn_downbottom", &Call<&CMainWnd::OnMacroActionToBottom>},
    {L"macro_btn_delete", &Call<&CMainWnd::OnMacroActionDelete>},
    {L"macro_btn_deleteall", &Call<&CMainWnd::OnMacroActionDeleteAll>},
    {L"shootdate_save_btn", &Call<&CMainWnd::OnShootSave>},
    {L"shootdate_reset_btn", &Call<&CMainWnd::OnShootReset>},
    {L"shootdate_import_btn", &Call<&CMainWnd::OnShootImport>},
    {L"shootdate_export_btn", &Call<&CMainWnd::OnShootExport>},
    {L"bullet_selected_prev", &CallWith<&CMainWnd::OnBulletPrevNext, 0>},
    {L"bullet_selected_next", &CallWith<&CMainWnd::OnBulletPrevNext, 1>},
    {L"custom_bright_color_btn", &CallWith<&CMainWnd::OnCustomColorButton, 1>},
    {L"custom_off_color_btn", &CallWith<&CMainWnd::OnCustomColorButton, 0>},
    {L"deng_same_mode", &Call<&CMainWnd::OnSameModeClick>},
    {L"hs_EQ_btn_save", &Call<&CMainWnd::OnEqSave>},
    {L"hs_EQ_btn_delete", &Call<&CMainWnd::OnEqDelete>},
    {L"profile_fun_spread_btn", &Call<&CMainWnd::OnProfileMenuToggle>, true},
    {L"macro_inset_moveleftkey_btn", &MoveAndSave<&CMainWnd::MoveMacroInsertX, 1>, true},
    {L"macro_inset_moverightkey_btn", &MoveAndSave<&CMainWnd::MoveMacroInsertX, 0>, true},
    {L"macro_inset_moveupkey_btn", &MoveAndSave<&CMainWnd::MoveMacroInsertY, 1>, true},
    {L"macro_inset_movedownkey_btn", &MoveAndSave<&CMainWnd::MoveMacroInsertY, 0>, true},
    {L"device_select_prev", &Call<&CMainWnd::SelectPrevDevice>},
    {L"device_select_next", &Call<&CMainWnd::SelectNextDevice>},
    {L"Close_bkColor_btn", &Call<&CMainWnd::ClearAudioBackgroundColor>},
    {L"music_setting_btn", &Call<&CMainWnd::ShowMusicWnd>},
};

// ---- list selection --------------------------------------------------------------------------
const NamedCommand kItemSelectNames[] = {
    {L"light_combo_modeSelect", &Call<&CMainWnd::OnLightModeSelect>},
    {L"light_combo_custommodeSelect", &Call<&CMainWnd::OnCustomLightModeSelect>},
    {L"keyset_function_combo", &Call<&CMainWnd::OnKeyFunctionSelect>},
    {L"keyset_macro_over_combo", &Call<&CMainWnd::OnMacroModeSelect>},
    {L"macro_name_list", &Call<&CMainWnd::OnMacroSelect>},
    {L"custom_eq_name_combo", &Call<&CMainWnd::OnCustomEqSelect>},
    {L"light_combo_ZZCCmodeSelect", &Call<&CMainWnd::OnZZCCModeSelect>},
    {L"light_combo_audiomodeSelect", &Call<&CMainWnd::ApplyAudioLight>},
};

// The key-assignment panel's lists: any selection in them is applied to the selected key.
const wchar_t* const kKeySetLists[] = {
    L"keyset_function_combo",   L"keyset_mousekey_combo", L"keyset_mouseswing_combo", L"keyset_mousewheel_combo",
    L"keyset_mousedpi_combo",   L"keyset_media_combo",    L"keyset_system_combo",     L"keyset_macro_combo",
    L"keyset_macro_over_combo", L"keyset_gunkey_combo",   L"keyset_combokey_combo",
};

// The panel's number edits: leaving one applies its value to the selected key.
const wchar_t* const kKeySetEdits[] = {
    L"keyset_mouseswing_num_edit",     L"keyset_mouseswing_delay_edit", L"keyset_mouseswing_speed_edit",
    L"keyset_mousewheel_num_edit",     L"keyset_mousewheel_delay_edit", L"keyset_mousewheel_speed_edit",
    L"keyset_mousefire_interval_edit", L"keyset_mousefire_num_edit",    L"keyset_macro_cycle_edit",
};

// ---- option selection ------------------------------------------------------------------------
const PrefixCommand kSelectPrefixes[] = {
    {L"DPI_enable_check_",
     [](CMainWnd& w, int n) {
         CTarnockMouseDevice* mouse = MousePageOf(w);
         // The index becomes a subscript below, so a negative one is refused before anything
         // changes.
         if (!mouse || n < 0) return;
         // The new state is read from the page; the notification itself supplies only the stage
         // number.
         const int enabled = mouse->IsDpiStageEnabled(n);
         mouse->SetDpiStageEnabled(n, enabled);
         std::vector<DPIStage> stages = StagesWith(mouse, n);
         stages[n].StageActive = (uint8_t)enabled;
         mouse->SetDpiStages(stages);
         SaveAndWrite(mouse);
     }},
    {L"DPI_select_check_",
     [](CMainWnd& w, int n) {
         CTarnockMouseDevice* mouse = MousePageOf(w);
         if (!mouse) return;
         mouse->SelectDpiStage(n);
         // Asking for index 4 guarantees five entries, which the loop below needs for its
         // subscripts 0 to 4.
         std::vector<DPIStage> stages = StagesWith(mouse, 4);
         // Selecting one stage stores the slider values of all five, so the profile and the page
         // show the same DPIs afterwards.
         for (int i = 0; i < 5; ++i) {
             const int v = mouse->GetDpiSliderValue(i);
             mouse->SetDpiSliderValue(i, v);
             stages[i].StageDPIX = (uint16_t)v;
         }
         mouse->SetDpiStages(stages);
         SaveAndWrite(mouse);
     }},
    {L"polling_rate_option_",
     [](CMainWnd& w, int n) {
         CTarnockUSBDevice* page = w.GetCurrentDevicePage();
         // Both kinds of page have this option but keep it in different words: the mouse in the
         // high half of 3, the keyboard in the high half of 2. The page's type decides; any other
         // page is left alone.
         if (CTarnockMouseDevice* mouse = AsMouse(page)) {
             mouse->SetPollingRateOption(n);
             SetSystemHalf(mouse, 3, true, n);
             SaveAndWrite(mouse);
         } else if (CTarnockKeyboardDevice* kb = AsKeyboard(page)) {
             kb->SetPollingRateOption(n);
             SetSystemHalf(kb, 2, true, n);
             SaveAndWrite(kb);
         }
     }},
    {L"repeat_delay_check_",
     [](CMainWnd& w, int n) {
         CTarnockKeyboardDevice* kb = KeyboardPageOf(w);
         if (!kb) return;
         kb->SetRepeatDelay(n);
         SetSystemHalf(kb, 1, true, n);
         kb->SaveProfile();
     }},
    {L"mouse_device_seting_option_", [](CMainWnd& w, int n) { w.OnMouseSettingOption(n); }},
    {L"shoot_gun_op_", [](CMainWnd& w, int n) { w.OnShootGunSelect(n); }},
    {L"bullet_op_", [](CMainWnd& w, int n) { w.OnBulletSelect(n); }},
    {L"magic_option_", [](CMainWnd& w, int n) { w.OnMagicOption(n); }},
    {L"4170_eq_option_", [](CMainWnd& w, int n) { w.OnEqOption(n); }},
    {L"key_ComBox_check_", [](CMainWnd& w, int n) { w.OnKeyComboCheck(n); }},
};

// A keyboard flag option: the option's state into one half of a system value, saved and written.
template <bool (CTarnockKeyboardDevice::*Get)(), int Integer, bool High> void StoreKeyboardFlag(CMainWnd& w) {
    // The getter and the place of the flag are template arguments, so each option gets its own
    // plain function for the table.
    if (CTarnockKeyboardDevice* kb = KeyboardPageOf(w)) {
        // The flag is stored as 1 or 0 in its 16-bit half; the flag or rate in the other half is
        // kept.
        SetSystemHalf(kb, Integer, High, (kb->*Get)() ? 1 : 0);
        SaveAndWrite(kb);
    }
}

// Searched before kSelectCommandNames, so these settings are stored before any capture is ended.
const NamedCommand kSelectSystemNames[] = {
    {L"pointer_precision_check",
     [](CMainWnd& w) {
         if (CTarnockMouseDevice* mouse = MousePageOf(w)) {
             SetSystemHalf(mouse, 2, false, mouse->GetPointerPrecision());
             mouse->SaveProfile();
         }
     }},
    {L"scrolls_page_check",
     [](CMainWnd& w) {
         if (CTarnockMouseDevice* mouse = MousePageOf(w))
             StoreScrollSettings(mouse, mouse->GetScrollsPage() ? 1 : 0, mouse->GetScrollSpeed());
     }},
    {L"winlockflag_option", &StoreKeyboardFlag<&CTarnockKeyboardDevice::GetWinLockOption, 3, true>},
    {L"wflag_option", &StoreKeyboardFlag<&CTarnockKeyboardDevice::GetWFlagOption, 3, false>},
    {L"6flag_option", &StoreKeyboardFlag<&CTarnockKeyboardDevice::Get6FlagOption, 2, false>},
};

// Searched last, after OnSelectChanged has ended the captures. A new function tab needs a row here
// and its name in kFunctionTabs, or the hook would stay active when the user changes to it.
const NamedCommand kSelectCommandNames[] = {
    {L"device_select", &Call<&CMainWnd::OnDeviceSelected>},
    {L"deng_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 1>},
    {L"key_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 2>},
    {L"macro_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 3>},
    {L"system_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 4>},
    {L"cursor_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 5>},
    {L"4170_voice_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 6>},
    {L"magic_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 7>},
    {L"Virtual7.1_Op_tab", &CallWith<&CMainWnd::SetFunctionTab, 8>},
    {L"deng_FXL_check", &CallWith<&CMainWnd::OnDirectionCheck, 1>},
    {L"deng_FXR_check", &CallWith<&CMainWnd::OnDirectionCheck, 0>},
    {L"deng_7color_check", &Call<&CMainWnd::OnSevenColorCheck>},
    {L"bullet_x_check", &Call<&CMainWnd::OnBulletXCheck>},
    {L"bullet_y_check", &Call<&CMainWnd::OnBulletYCheck>},
    {L"magic_enable_option", &Call<&CMainWnd::OnMagicEnableOption>},
    {L"4170_MicIn_option", &Call<&CMainWnd::OnMicInOption>},
    {L"4170_MicMoniter_option", &Call<&CMainWnd::OnMicMonitorOption>},
    {L"deng_7audiocolor_check", &Call<&CMainWnd::ApplyAudioLight>},
    {L"audio_BkColor_check", &Call<&CMainWnd::OnAudioColorTargetCheck>},
    {L"audio_FgColor_check", &Call<&CMainWnd::OnAudioColorTargetCheck>},
};

// Switching the page's function tab takes any capture along with it: the hook must not keep the
// keyboard for a field or an editor the user has left. A key change waiting to be written stays.
const wchar_t* const kFunctionTabs[] = {
    L"deng_Op_tab",  L"key_Op_tab",   L"macro_Op_tab",      L"system_Op_tab",
    L"cursor_Op_tab", L"4170_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab",
};

// ---- slider values -----------------------------------------------------------------------------
const PrefixCommand kValuePrefixes[] = {
    {L"DPI_slider_",
     [](CMainWnd& w, int n) {
         // This is the storing half of the DPI slider. While the thumb still moves,
         // OnMoveValueChanged only updates the page.
         if (CTarnockMouseDevice* mouse = MousePageOf(w)) StoreStageDpi(mouse, n, mouse->GetDpiSliderValue(n));
     }},
    {L"4170_eq_hz_slider_", [](CMainWnd& w, int n) { w.OnEqSlider(n); }},
};

// The companion's light sliders: the value goes to the companion and to the label beside them.
template <WPARAM Command> void SendCompanionLight(CMainWnd& w, CControlUI* sender, const wchar_t* label, const wchar_t* format) {
    CSliderUI* slider = AsSlider(sender);
    // A sender that is no slider counts as 0, and that 0 is still sent.
    const int v = slider ? slider->GetValue() : 0;
    w.SendRededOzuzavCommand(Command, v);
    // The label is optional: without it the command has already gone out. With the format "R %d"
    // the value 128 is shown as "R 128".
    if (CControlUI* text = w.GetPaintManager()->FindControl(label)) {
        CDuiString shown;
        shown.Format(format, v);
        text->SetText(shown);
    }
}

// Unlike NamedCommand, the handler also gets the sender, because SendCompanionLight reads the
// value from the slider itself.
struct ValueRow {
    const wchar_t* name;
    void (*run)(CMainWnd&, CControlUI*);
};
const ValueRow kValueNames[] = {
    {L"pointer_speed_slider",
     [](CMainWnd& w, CControlUI*) {
         if (CTarnockMouseDevice* mouse = MousePageOf(w)) {
             SetSystemHalf(mouse, 1, true, mouse->GetPointerSpeed());
             mouse->SaveProfile();
         }
     }},
    {L"scroll_speed_slider",
     [](CMainWnd& w, CControlUI*) {
         // Moving the speed slider clears scrolling by pages.
         if (CTarnockMouseDevice* mouse = MousePageOf(w)) StoreScrollSettings(mouse, 0, mouse->GetScrollSpeed());
     }},
    {L"double_click_slider",
     [](CMainWnd& w, CControlUI*) {
         if (CTarnockMouseDevice* mouse = MousePageOf(w)) {
             SetSystemHalf(mouse, 1, false, mouse->GetDoubleClickSpeed());
             mouse->SaveProfile();
         }
     }},
    {L"repeat_rate_slider",
     [](CMainWnd& w, CControlUI*) {
         if (CTarnockKeyboardDevice* kb = KeyboardPageOf(w)) {
             SetSystemHalf(kb, 1, false, kb->GetRepeatRate());
             kb->SaveProfile();
         }
     }},
    {L"deng_light_slider", [](CMainWnd& w, CControlUI*) { w.OnBrightnessChanged(); }},
    {L"deng_speed_slider", [](CMainWnd& w, CControlUI*) { w.OnSpeedChanged(); }},
    {L"4170_MicIn_slider", [](CMainWnd& w, CControlUI*) { w.OnMicInSlider(); }},
    {L"4170_MicMoniter_slider", [](CMainWnd& w, CControlUI*) { w.OnMicMonitorSlider(); }},
    {L"R_light_slider", [](CMainWnd& w, CControlUI* s) { SendCompanionLight<6>(w, s, L"R_light_label", L"R %d"); }},
    {L"G_light_slider", [](CMainWnd& w, CControlUI* s) { SendCompanionLight<7>(w, s, L"G_light_label", L"G %d"); }},
    {L"B_light_slider", [](CMainWnd& w, CControlUI* s) { SendCompanionLight<8>(w, s, L"B_light_label", L"B %d"); }},
};
} // namespace

// ---- click ---------------------------------------------------------------------------------------

void CMainWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    // The name is kept as a string of its own, so the table searches at the end do not have to ask
    // the control again.
    const CDuiString name = sender->GetName();

    // Stays true for the names handled right here, which then skip the title button test. They
    // still pass through the tables, but no row there carries these names.
    bool byName = true;
    if (NameIs(name, L"closebtn")) {
        // The close button only hides the window: the program lives on in the tray.
        CloseChildWindows();
        ::ShowWindow(m_hWnd, SW_HIDE);
        // This path returns at once, so neither the title buttons nor the tables see the click.
        PauseStatusReads(1);
        return;
    } else if (NameIs(name, L"nodevice_ok_btn")) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    } else if (NameIs(name, L"control_light_status")) {
        ToggleLightingOwnership(sender);
    } else {
        byName = false;
    }

    if (!byName) {
        // Title buttons are recognised by their cached pointers, not by name. Minimise, maximise
        // and restore go through WM_SYSCOMMAND, so the window handles them as it would the system
        // menu's commands.
        const std::pair<int, WPARAM> windowCommands[] = {
            {TITLE_MIN, SC_MINIMIZE}, {TITLE_MAX, SC_MAXIMIZE}, {TITLE_RESTORE, SC_RESTORE}};
        for (const auto& [button, command] : windowCommands)
            if (m_titleButtons[button] && sender == m_titleButtons[button]) {
                ::SendMessageW(m_hWnd, WM_SYSCOMMAND, command, 0);
                // A window command is complete in itself, so the tables are skipped.
                return;
            }
        // A button missing from the skin has a null slot and is passed over. This method keeps no
        // pointer to the new frame and does not delete it.
        if (m_titleButtons[TITLE_SKIN] && sender == m_titleButtons[TITLE_SKIN]) new CSkinFrame(m_hWnd, sender);
        else if (m_titleButtons[TITLE_SET] && sender == m_titleButtons[TITLE_SET]) ShowSetWnd(0);
    }

    // No full name of the second table splits into a prefix of the first, so at most one runs.
    RunPrefixed(*this, name, kClickPrefixes);
    RunNamed(*this, name, kClickNames);
}

void CMainWnd::ToggleLightingOwnership(CControlUI* status) {
    // Flips between 1 and 0. The broadcast, the label and SetSoftwareLighting below all use the
    // new value.
    m_lightingOwnership = m_lightingOwnership ? 0 : 1;
    // The id is 0 when the message is not registered; then only the broadcast is skipped, and the
    // state still changes.
    if (const UINT notice = ShellMessages().WM_LIGHT_CONTROL_NOTICE_MSG) {
        // Limits the broadcast to applications. BSF_POSTMESSAGE posts it, so a program that hangs
        // cannot hold up this window.
        DWORD recipients = BSM_APPLICATIONS;
        ::BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, notice, 1, m_lightingOwnership);
    }
    if (status) status->SetText(m_lightingOwnership ? L"控制灯光" : L"不控制灯光");
    SetSoftwareLighting(m_lightingOwnership);
}

// Hovering is recognised ("vormams_key_" buttons of the mouse picture) but changes nothing.
void CMainWnd::OnMouseLeave(CControlUI*) {}
void CMainWnd::OnMouseEnter(CControlUI*) {}

void CMainWnd::OnItemSelect(CControlUI* sender) {
    if (!sender) return;
    const CDuiString name = sender->GetName();
    if (NameIs(name, L"device_profile_combo")) {
        // A quick run of selections switches once, to the last one.
        ::SetTimer(m_hWnd, MAIN_TIMER_PROFILE_SWITCH, PROFILE_SWITCH_DEBOUNCE_MS, nullptr);
    } else {
        // Rows run before ApplyKeySetting below. The function and macro mode lists are in both
        // tables, so their own handlers finish before the key is written.
        RunNamed(*this, name, kItemSelectNames);
    }
    // Tested for any sender, apart from the table search: most of these lists have no row of their
    // own and do nothing but apply the setting.
    if (NameIn(name, kKeySetLists)) ApplyKeySetting();
}

void CMainWnd::OnItemClick(CControlUI*) {}

void CMainWnd::OnItemActivate(TNotifyUI& msg) {
    if (msg.pSender && NameIs(msg.pSender->GetName(), L"macro_action")) ShowMacroActionMenu(msg.pSender);
}

// ---- selections, values, layout -----------------------------------------------------------------

void CMainWnd::OnSelectChanged(CControlUI* sender) {
    if (!sender) return;
    const CDuiString name = sender->GetName();
    // The order is fixed: settings are stored first, then captures end, then the command runs. A
    // device or tab change thus starts with the keyboard hook and any macro recording already
    // stopped.
    RunPrefixed(*this, name, kSelectPrefixes);
    RunNamed(*this, name, kSelectSystemNames);
    // Another device needs more than another tab: EndInputCapture also enables the device controls
    // again if a key change had them disabled.
    if (NameIs(name, L"device_select")) EndInputCapture();
    else if (NameIn(name, kFunctionTabs)) StopInputHook();
    RunNamed(*this, name, kSelectCommandNames);
}

void CMainWnd::OnMouseSettingOption(int n) {
    if (CTarnockMouseDevice* mouse = MousePageOf(*this)) mouse->ShowMouseOptionPage(n);
}

void CMainWnd::OnValueChanged(CControlUI* sender) {
    if (!sender) return;
    const CDuiString name = sender->GetName();
    // A numbered slider is finished here; the full names below are searched only when no family
    // matched.
    if (RunPrefixed(*this, name, kValuePrefixes)) return;
    // RunNamed cannot be used because these rows take the sender as well.
    for (const ValueRow& row : kValueNames)
        if (NameIs(name, row.name)) {
            row.run(*this, sender);
            return;
        }
}

void CMainWnd::OnMoveValueChanged(CControlUI* sender) {
    CDuiString prefix;
    int n = 0;
    if (!sender || !SplitNameIndex(sender->GetName(), prefix, n)) return;
    // The edit mirrors the thumb during the drag. Nothing is written or saved on this path.
    if (prefix.CompareNoCase(L"vorma_DPI_slider_") == 0) {
        CDuiString editName;
        editName.Format(L"vorma_DPI_edit_%d", n);
        CControlUI* edit = m_pm.FindControl(editName);
        // Both controls must exist; if the skin lacks the edit or the sender is no slider, the
        // text stays as it is.
        if (CSliderUI* slider = AsSlider(sender); edit && slider) {
            CDuiString text;
            text.Format(L"%d", slider->GetValue());
            edit->SetText(text);
        }
    } else if (prefix.CompareNoCase(L"DPI_slider_") == 0) {
        // The DPI edit follows the thumb; nothing is stored before the slider is let go.
        if (CTarnockMouseDevice* mouse = MousePageOf(*this)) mouse->SetDpiSliderValue(n, mouse->GetDpiSliderValue(n));
    }
}

void CMainWnd::OnColorChanged(CControlUI* sender) {
    if (!sender) return;
    if (NameIs(sender->GetName(), L"deng_Color_Pallet")) OnPaletteColor();
    else if (NameIs(sender->GetName(), L"deng_audioColor_Pallet")) OnAudioPaletteColor();
}

void CMainWnd::OnWindowSize(CControlUI* sender) {
    // Other controls report their size too, and the root does so often, so the layout is applied
    // only when one is pending.
    if (!sender || !NameIs(sender->GetName(), L"root") || !m_pendingLayout) return;
    // Cleared before the call: if applying the layout makes the root report its size again, that
    // notice finds nothing pending and does not start it a second time.
    m_pendingLayout = 0;
    ApplyDpiLayout();
}

void CMainWnd::OnSelectEnd(TNotifyUI& msg) {
    CControlUI* panel = msg.pSender;
    if (!panel) return;
    if (NameIs(panel->GetName(), L"device_key_light")) EvaluateKeyLightSelection(panel);
    else if (NameIs(panel->GetName(), L"mouse_device_key_light")) ApplyMouseLightSelection(panel);
}

// ---- focus ----------------------------------------------------------------------------------------

void CMainWnd::OnSetFocus(TNotifyUI& msg) {
    // Gaining the focus starts the capture with 1, and EndKeyCapture ends it with 0. SendMessage
    // waits, so the capture has been handled when this returns.
    if (msg.pSender && NameIs(msg.pSender->GetName(), L"keyset_keyboard_text_edit"))
        ::SendMessageW(m_hWnd, WM_KEY_CAPTURE, 1, 0);
}

void CMainWnd::OnKillFocus(CControlUI* sender) {
    if (!sender) return;
    const CDuiString name = sender->GetName();
    CDuiString prefix;
    int n = 0;
    // A numbered edit is committed here. Comparing whole prefixes keeps "vorma_DPI_edit_" apart
    // from "DPI_edit_", although the second is the end of the first.
    if (SplitNameIndex(name, prefix, n)) {
        if (prefix.CompareNoCase(L"vorma_DPI_edit_") == 0) CommitVormaDpiEdit(sender, n);
        else if (prefix.CompareNoCase(L"DPI_edit_") == 0) CommitDpiEdit(sender, n);
    }

    // The three audio colour edits share one handler and differ by the argument 0, 1 or 2 for R, G
    // and B; the three bullet fields share one without an argument.
    const NamedCommand focusNames[] = {
        {L"deng_edit_R", &Call<&CMainWnd::OnRedEdit>},
        {L"deng_edit_G", &Call<&CMainWnd::OnGreenEdit>},
        {L"deng_edit_B", &Call<&CMainWnd::OnBlueEdit>},
        {L"deng_audioedit_R", &CallWith<&CMainWnd::OnAudioColorEdit, 0>},
        {L"deng_audioedit_G", &CallWith<&CMainWnd::OnAudioColorEdit, 1>},
        {L"deng_audioedit_B", &CallWith<&CMainWnd::OnAudioColorEdit, 2>},
        {L"keyset_keyboard_text_edit", &Call<&CMainWnd::EndKeyCapture>},
        {L"bullet_x_eidt", &Call<&CMainWnd::OnBulletEdit>},
        {L"bullet_y_eidt", &Call<&CMainWnd::OnBulletEdit>},
        {L"bullet_delay_eidt", &Call<&CMainWnd::OnBulletEdit>},
        // A delay typed in the macro editor is kept with the macro.
        {L"macro_delay", &Call<&CMainWnd::OnMacroSave>},
    };
    RunNamed(*this, name, focusNames);
    // No name is in both this list and the table above, so leaving a field triggers one of the two
    // at most.
    if (NameIn(name, kKeySetEdits)) ApplyKeySetting();
}

void CMainWnd::CommitVormaDpiEdit(CControlUI* edit, int n) {
    // A text that is no number is refused: the edit shows the lowest DPI, as for a value below it.
    long long typed = VORMA_DPI_MIN;
    // The result can be ignored because a failed read leaves the preset minimum in place.
    ReadTypedNumber(edit->GetText(), typed);
    // Clamped while still a long long, so the cast to int cannot cut off digits: "-5" gives 200,
    // "800dpi" 800 and "99999999999" 6500.
    const int dpi = (int)(typed < VORMA_DPI_MIN ? VORMA_DPI_MIN : typed > VORMA_DPI_MAX ? VORMA_DPI_MAX : typed);
    CDuiString text;
    text.Format(L"%d", dpi);
    // Written back even when the number was fine, so blanks or trailing letters disappear from the
    // field.
    edit->SetText(text);
    CDuiString sliderName;
    sliderName.Format(L"vorma_DPI_slider_%d", n);
    // Keeps the slider with the same index in step. Without such a slider only the edit is
    // corrected.
    if (CSliderUI* slider = AsSlider(m_pm.FindControl(sliderName))) slider->SetValue(dpi);
}

void CMainWnd::CommitDpiEdit(CControlUI* edit, int n) {
    CTarnockMouseDevice* mouse = MousePageOf(*this);
    if (!mouse) return;
    long long typed = 0;
    const CDuiString text = edit->GetText();
    int position = 0;
    // The parsed number itself is not used; the call only tells digits from letters. An empty text
    // takes the same branch as a number, and the page supplies the value for both.
    if (text.IsEmpty() || ReadTypedNumber(text, typed)) {
        position = mouse->GetDpiEditValue(n);
        // Above the slider's range (the device's highest DPI) the value is cut to its maximum.
        CDuiString sliderName;
        // This slider is looked up through the device page, not through the window's paint manager
        // as for the "vorma_" family. If it is not found, the value is not cut.
        sliderName.Format(L"DPI_slider_%d", n);
        if (CSliderUI* slider = AsSlider(mouse->FindSubControl(sliderName)); slider && position > slider->GetMaxValue())
            position = slider->GetMaxValue();
    } else {
        // Letters are refused: the stage keeps the DPI its slider shows.
        position = mouse->GetDpiSliderValue(n);
    }
    // Stores in either case, so a refused text is also replaced by the DPI that counts.
    StoreStageDpi(mouse, n, position);
}

void CMainWnd::EndKeyCapture() {
    // A living window ends the capture through the same message that began it. Once the window is
    // gone nobody would handle the message, so the hook is stopped directly and does not outlive
    // it.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::SendMessageW(m_hWnd, WM_KEY_CAPTURE, 0, 0);
    else m_hook.StopHook();
}

void CMainWnd::StopInputHook() {
    EndKeyCapture();
    // A running recording also depends on captured input, so it is ended properly through its own
    // stop handler; without one, the handler is not called.
    if (m_macroRecording) OnMacroStopRecord();
}

void CMainWnd::EndInputCapture() {
    // The hook and the recording end first, before the controls are enabled again below.
    StopInputHook();
    // A key change still waiting ends with its device: the page keeps it, unwritten.
    if (!m_deviceUiEnabled) EnableDeviceUi(true, true);
}
