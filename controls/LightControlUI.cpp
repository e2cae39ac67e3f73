/*
 * Fills a lighting panel from stored settings, reads the user's choices back, and decides which
 * control groups are usable for a device type and mode. SetLightInfo writes the values and then
 * has ShowModeLayouts pick the rule table for m_deviceType; RowFor finds the mode's row and
 * ApplyRow turns its flags into enabled states. Most controls are found by name on first use and
 * then cached in members. The audio-reactive setting has its own copy in m_audio, which
 * SetAudioLightInfo fills and GetAudioLightInfo updates, so the first should run before the
 * second.
 */
#include "LightControlUI.h"
#include "ArgbColour.h"
#include <algorithm>
#include <initializer_list>
#include "DebugOutput.h"

using namespace DuiLib;

namespace {

// One row of a layout rule: the modes it covers and, per group, enabled or not.
enum Group { kSevenColor, kColour, kPalette, kBrightness, kSpeed, kDirection, kColourArea, kGroupCount };
// Indexed by Group, and the flag strings below use the same positions, so a new group must be
// added at the same place in the enum, here and in the strings.
const wchar_t* const kGroupNames[kGroupCount] = {
    L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout", L"deng_light_layout",
    L"deng_speed_layout", L"deng_fx_layout",    L"light_color_layout",
};

// What a row does besides enabling its groups.
enum Extra {
    kNone,
    kSame,            // offers the same-mode button (while several devices are shown)
    kTextsClockwise,  // direction texts
    kTextsUpDown,
    kTextsInsideOut,
    kCustomSub,       // mode 17: the custom sub-mode list instead of the speed
    kCustomLayout,    // mode 20: the custom layout instead of the speed
    kAudioSub,        // mode 29: the audio sub-mode list and the second colour page
};

// The mode list is only a view of its values, so copying a Row does not copy them; the tables are
// therefore handed around by reference.
struct Row {
    std::initializer_list<int> modes;
    // For example, "0001100" enables brightness and speed and disables the other five groups,
    // while the six flags of a mouse row say nothing about the colour area.
    const char* groups;  // one '1' or '0' per group, in Group order; shorter rows leave the rest
    Extra extra;
    Extra extra2 = kNone;
};

// An empty mode list marks the row for every mode no other row names.
const Row kKeyboardRows[] = {
    {{1, 2}, "1111111", kNone},
    {{3, 24}, "1111111", kTextsClockwise},
    {{4}, "0001100", kSame},
    {{5, 23}, "1111101", kSame},
    {{6}, "1111001", kSame},
    {{7, 8, 9, 10, 13, 14, 15, 16, 22, 25}, "1111101", kNone},
    {{11, 26}, "0001100", kNone},
    {{12, 21}, "1111111", kTextsUpDown},
    {{17}, "0001100", kCustomSub},
    {{18}, "0001010", kTextsInsideOut},
    {{20}, "0111001", kCustomLayout},
    {{27}, "0001101", kNone},
    {{28}, "0000001", kSame},
    {{29}, "1111011", kAudioSub},
    {{30}, "0001000", kNone},
    {{}, "0000001", kNone},
};

const Row kMouseRows[] = {
    {{0, 5}, "111111", kNone},
    {{1}, "000110", kSame},
    {{2, 4, 6}, "111110", kSame},
    {{3}, "011100", kSame},
    {{7, 8}, "000110", kNone},
    {{9}, "000000", kSame},
    {{}, "000000", kNone},
};

// Mode numbers differ in meaning from the mouse table: mode 6 disables the listed groups here but
// enables five of them there.
const Row kPadRows[] = {
    {{0}, "111111", kNone},
    {{1}, "000110", kSame},
    {{2, 4}, "111110", kSame},
    {{3}, "011100", kSame},
    {{5, 6, 7}, "000000", kNone},
    {{8}, "000000", kSame},
    {{}, "000000", kNone},
};

// The hub leaves the direction group and the same-mode button as they are.
const Row kHubRows[] = {
    {{0, 2, 3}, "11111", kNone},
    {{1}, "01110", kNone},
    {{4}, "00011", kNone},
    {{}, "00000", kNone},
};

template <size_t N>
const Row& RowFor(const Row (&rows)[N], int mode) {
    // The first row naming the mode wins, so a mode listed twice would follow the earlier row.
    for (const Row& r : rows)
        for (int m : r.modes)
            if (m == mode) return r;
    // The catch-all row must stay last, since it is reached by position and not by its empty list.
    // Keyboard mode 19 ends up here, as does -1 from a mode combo with nothing selected.
    return rows[N - 1];
}

} // namespace

CLightControlUI::~CLightControlUI() = default;

CControlUI* CLightControlUI::CreateControl() { return new CLightControlUI; }

// Red has to land in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, because GetAudioLightInfo
// takes a button colour apart in that order.
DWORD CLightControlUI::MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
    return OpaqueArgb(red, green, blue);
}

// ---- lookups ------------------------------------------------------------------------------------

CControlUI* CLightControlUI::Find(LPCTSTR name) {
    // The search covers this panel's own subtree, so an equal name elsewhere in the window is not
    // picked up. Before the panel is attached to a paint manager the result is null.
    return m_pManager ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

// Only a successful lookup is kept; a null slot is tried again on the next call, so a control
// added later is still found. GetInterface gives null for a control of another class, which then
// counts as absent. With a null iface the pointer passes through void*, so T must then be
// CControlUI itself. A filled slot is never refreshed, so the control must not be destroyed while
// the panel still uses it.
template <class T>
T* CLightControlUI::Cached(T*& slot, LPCTSTR name, LPCTSTR iface) {
    if (!slot) {
        if (CControlUI* c = Find(name)) slot = static_cast<T*>(iface ? c->GetInterface(iface) : c);
    }
    return slot;
}

CComboUI* CLightControlUI::Combo(CComboUI*& slot, LPCTSTR name) { return Cached(slot, name, DUI_CTR_COMBO); }
COptionUI* CLightControlUI::Option(COptionUI*& slot, LPCTSTR name) { return Cached(slot, name, DUI_CTR_OPTION); }
CControlUI* CLightControlUI::Control(CControlUI*& slot, LPCTSTR name) { return Cached(slot, name, nullptr); }
CComboUI* CLightControlUI::ModeCombo() { return Combo(m_modeCombo, L"light_combo_modeSelect"); }
CSliderUI* CLightControlUI::BrightnessSlider() { return Cached(m_lightSlider, L"deng_light_slider", DUI_CTR_SLIDER); }
CSliderUI* CLightControlUI::SpeedSlider() { return Cached(m_speedSlider, L"deng_speed_slider", DUI_CTR_SLIDER); }
CColorPaletteUI* CLightControlUI::Palette() { return Cached(m_palette, L"deng_Color_Pallet", DUI_CTR_COLORPALETTE); }

// The slot remembers just the last swatch asked for; its name is compared so that going from
// "color_option_2" to "color_option_3" triggers a new lookup. An absent swatch gives 0, which
// differs from opaque black, 0xFF000000.
DWORD CLightControlUI::SwatchColor(CControlUI*& slot, LPCTSTR prefix, int n) {
    CDuiString name;
    name.Format(L"%s%d", prefix, n);
    if (!slot || name != slot->GetName()) slot = Find(name);
    return slot ? slot->GetBkColor() : 0;
}

// ---- mode list and single values -------------------------------------------------------------

void CLightControlUI::SetModeList(const std::vector<CDuiString>& names, const std::vector<int>& visible,
                                  int maxBrightness, int maxSpeed) {
    // Call this before loading values: clearing the combo drops its selection, and a DuiLib slider
    // limits a value to its current maximum. Without the combo, the slider limits are left alone
    // too.
    CComboUI* combo = ModeCombo();
    if (!combo) return;
    combo->RemoveAll();
    for (size_t i = 0; i < names.size(); ++i) {
        auto* item = new CListLabelElementUI;
        item->SetFixedHeight(30);
        item->SetText(names[i]);
        item->SetUserData(names[i]);
        item->SetTextKeyMode(true);
        // A name without a flag counts as shown.
        item->SetVisible(i >= visible.size() || visible[i] != 0);
        // Hidden entries are added as well, so an item's index stays equal to the mode number:
        // with mode 3 hidden, mode 4 is still item 4. The combo takes over the new item.
        combo->Add(item);
    }
    CSliderUI* light = BrightnessSlider();
    if (!light) return;
    light->SetMaxValue(maxBrightness);
    CSliderUI* speed = SpeedSlider();
    if (!speed) return;
    speed->SetMaxValue(maxSpeed);
}

// The layout rules need just the number, so they are applied even when the skin has no mode combo.
void CLightControlUI::SetMode(int mode) {
    if (CComboUI* combo = ModeCombo()) combo->SelectItem1(mode, false, false);
    ShowModeLayouts(m_deviceType, mode);
}

int CLightControlUI::GetModeCount() {
    CComboUI* combo = ModeCombo();
    return combo ? combo->GetCount() : 0;
}

// Gives -1 when the combo is absent or nothing is selected; the layout rules treat that as a mode
// no row names.
int CLightControlUI::GetMode() {
    CComboUI* combo = ModeCombo();
    return combo ? combo->GetCurSel() : -1;
}

// SetLightInfo does not touch this list; it sends the setting's customMode to SetZZCCMode instead.
void CLightControlUI::SetCustomMode(int mode) {
    if (CComboUI* c = Combo(m_customCombo, L"light_combo_custommodeSelect")) c->SelectItem1(mode, false, false);
}

int CLightControlUI::GetCustomMode() {
    CComboUI* c = Combo(m_customCombo, L"light_combo_custommodeSelect");
    return c ? c->GetCurSel() : -1;
}

void CLightControlUI::SetZZCCMode(int mode) {
    if (CComboUI* c = Combo(m_zzccCombo, L"light_combo_ZZCCmodeSelect")) c->SelectItem1(mode, false, false);
}

int CLightControlUI::GetZZCCMode() {
    CComboUI* c = Combo(m_zzccCombo, L"light_combo_ZZCCmodeSelect");
    return c ? c->GetCurSel() : -1;
}

void CLightControlUI::SetBrightness(int value) {
    if (CSliderUI* s = BrightnessSlider()) s->SetValue(value);
}

// An absent slider also reads as 0, so the result alone does not tell it from the lowest setting.
int CLightControlUI::GetBrightness() {
    CSliderUI* s = BrightnessSlider();
    return s ? s->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int value) {
    if (CSliderUI* s = SpeedSlider()) s->SetValue(value);
}

int CLightControlUI::GetSpeed() {
    CSliderUI* s = SpeedSlider();
    return s ? s->GetValue() : 0;
}

void CLightControlUI::SetRedText(LPCTSTR text) {
    if (CControlUI* c = Control(m_editR, L"deng_edit_R")) c->SetText(text);
}
CDuiString CLightControlUI::GetRedText() {
    CControlUI* c = Control(m_editR, L"deng_edit_R");
    return c ? c->GetText() : CDuiString();
}
void CLightControlUI::SetGreenText(LPCTSTR text) {
    if (CControlUI* c = Control(m_editG, L"deng_edit_G")) c->SetText(text);
}
CDuiString CLightControlUI::GetGreenText() {
    CControlUI* c = Control(m_editG, L"deng_edit_G");
    return c ? c->GetText() : CDuiString();
}
void CLightControlUI::SetBlueText(LPCTSTR text) {
    if (CControlUI* c = Control(m_editB, L"deng_edit_B")) c->SetText(text);
}
CDuiString CLightControlUI::GetBlueText() {
    CControlUI* c = Control(m_editB, L"deng_edit_B");
    return c ? c->GetText() : CDuiString();
}

// The button's colour follows the palette, but the three edits do not; a caller that changes the
// colour must write their text itself.
void CLightControlUI::SetPaletteColor(DWORD argb) {
    CColorPaletteUI* p = Palette();
    if (!p) return;
    p->SetSelectColor(argb);
    SetColorButton(argb);
}

// Falls back to opaque black, so the caller still gets a usable colour when there is no palette.
DWORD CLightControlUI::GetPaletteColor() {
    CColorPaletteUI* p = Palette();
    return p ? p->GetSelectColor() : 0xFF000000;
}

void CLightControlUI::SetColorButton(DWORD argb) {
    if (CControlUI* b = Control(m_colorButton, L"deng_colordp_btn")) b->SetBkColor(argb);
}

DWORD CLightControlUI::GetPresetColor(int n) { return SwatchColor(m_presetSwatch, L"color_option_", n); }

// The second argument suppresses the selection notification, so loading a stored value is not
// taken for a click.
void CLightControlUI::SetSevenColor(bool on) {
    if (COptionUI* o = Option(m_sevenColor, L"deng_7color_check")) o->Selected(on, false);
}

bool CLightControlUI::GetSevenColor() {
    COptionUI* o = Option(m_sevenColor, L"deng_7color_check");
    return o && o->IsSelected();
}

// Zero selects the right option and any other value the left one. Both are written so that exactly
// one ends up selected, and if either is absent neither is changed.
void CLightControlUI::SetDirection(int direction) {
    COptionUI* left = Option(m_dirLeft, L"deng_FXL_check");
    COptionUI* right = Option(m_dirRight, L"deng_FXR_check");
    if (!left || !right) return;
    left->Selected(direction != 0, false);
    right->Selected(direction == 0, false);
}

// Values are written for disabled groups too, so a colour the present mode does not use is still
// in its controls when another mode enables them.
void CLightControlUI::SetLightInfo(LightInfo info) {
    SetMode(info.mode);
    SetBrightness(info.brightness);
    SetSpeed(info.speed);
    CDuiString text;
    text.Format(L"%d", info.red);
    SetRedText(text);
    text.Format(L"%d", info.green);
    SetGreenText(text);
    text.Format(L"%d", info.blue);
    SetBlueText(text);
    const DWORD c = MakeColor(info.red, info.green, info.blue);
    SetPaletteColor(c);
    // SetPaletteColor returns early when there is no palette, so the button gets its colour here
    // in any case.
    SetColorButton(c);
    SetSevenColor(info.multiColor != 0);
    SetZZCCMode(info.customMode);
    SetDirection(info.direction);
    // SetMode has already applied the rules; running them again gives the same result, since they
    // depend only on device type, mode and m_multiDevice.
    ShowModeLayouts(m_deviceType, info.mode);
}

// The rules run again because the same-mode button depends on this flag. For device type 5 they do
// not touch that button, so its visibility stays as it was.
void CLightControlUI::SetMultiDevice(bool multi) {
    m_multiDevice = multi ? 1 : 0;
    ShowModeLayouts(m_deviceType, GetMode());
}

// Both conditions must hold: a row marked kSame still leaves the button hidden while m_multiDevice
// is 0.
void CLightControlUI::ShowSameModeOption(bool show) {
    if (CControlUI* b = Control(m_sameMode, L"deng_same_mode")) b->SetVisible(show && m_multiDevice != 0);
}

// ---- layout rules ---------------------------------------------------------------------------------

void CLightControlUI::EnableGroup(LPCTSTR name, bool on) {
    if (CControlUI* c = Find(name)) c->SetEnabled(on);
}

void CLightControlUI::ShowGroup(LPCTSTR name, bool show) {
    if (CControlUI* c = Find(name)) c->SetVisible(show);
}

void CLightControlUI::SetGroupText(LPCTSTR name, LPCTSTR text) {
    if (CControlUI* c = Find(name)) c->SetText(text);
}

// Page numbers start at 0. A control of this name that is not a tab layout is ignored, because
// GetInterface then gives null.
void CLightControlUI::SelectTabPage(LPCTSTR name, int page) {
    if (CControlUI* c = Find(name))
        if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT))) tab->SelectItem(page);
}

void CLightControlUI::ShowModeLayouts(int deviceType, int mode) {
    // Types 3, 4 and 7 share one rule set. For a type not listed nothing runs, so the panel keeps
    // the state the previous device left.
    switch (deviceType) {
    case 1: KeyboardLayouts(mode); break;
    case 2: MouseLayouts(mode); break;
    case 3:
    case 4:
    case 7: PadLayouts(mode); break;
    case 5: HubLayouts(mode); break;
    default: break;
    }
}

namespace {
// Applies a row's enable flags to the groups it covers, "lighteffect_layout" always on.
template <class F>
void ApplyRow(const Row& row, F enable) {
    enable(L"lighteffect_layout", true);
    // The end of the string stops the loop: a hub row such as "00011" reaches groups 0 to 4 and
    // leaves direction and colour area untouched. The kGroupCount bound keeps the name lookup
    // inside its array.
    for (int g = 0; g < kGroupCount && row.groups[g]; ++g) enable(kGroupNames[g], row.groups[g] == '1');
}
} // namespace

void CLightControlUI::KeyboardLayouts(int mode) {
    // Puts back whatever an earlier mode's extras changed, before the row is applied. Without
    // this, going from mode 17 to mode 1 would leave the speed group hidden and the sub-mode list
    // showing.
    ShowGroup(L"lightcustom_layout", false);
    ShowSameModeOption(false);
    EnableGroup(L"deng_fx_layout", true);
    ShowGroup(L"deng_speed_layout", true);
    ShowGroup(L"light_combo_ZZCCmodeSelectLayout", false);
    EnableGroup(L"light_color_layout", true);
    SetGroupText(L"deng_FXL_check", L"light_set_right_to_left_text");
    SetGroupText(L"deng_FXR_check", L"light_set_left_to_right_text");
    ShowGroup(L"light_combo_AudiomodeSelectLayout", false);
    SelectTabPage(L"light_color_tablayout", 0);

    // The row must come after the defaults above, since its flags and extras override them.
    const Row& row = RowFor(kKeyboardRows, mode);
    ApplyRow(row, [this](LPCTSTR n, bool on) { EnableGroup(n, on); });
    for (Extra e : {row.extra, row.extra2}) {
        switch (e) {
        case kSame: ShowSameModeOption(true); break;
        case kTextsClockwise:
            // Only the captions change. SetDirection still selects the FXL option for a nonzero
            // value, so in modes 3 and 24 nonzero reads as clockwise, and in modes 12 and 21 as up
            // to down.
            SetGroupText(L"deng_FXL_check", L"light_set_clockwise_text");
            SetGroupText(L"deng_FXR_check", L"light_set_anticlockwise_text");
            break;
        case kTextsUpDown:
            SetGroupText(L"deng_FXL_check", L"light_set_up_to_down_text");
            SetGroupText(L"deng_FXR_check", L"light_set_down_to_up_text");
            break;
        case kTextsInsideOut:
            SetGroupText(L"deng_FXL_check", L"light_set_inside_to_outside_text");
            SetGroupText(L"deng_FXR_check", L"light_set_outside_to_inside_text");
            break;
        case kCustomSub:
            // Visibility is separate from enabling: the row for mode 17 enables the speed group,
            // yet it stays out of sight while its place is taken by the sub-mode list.
            ShowGroup(L"deng_speed_layout", false);
            ShowGroup(L"light_combo_ZZCCmodeSelectLayout", true);
            break;
        case kCustomLayout:
            ShowGroup(L"lightcustom_layout", true);
            ShowGroup(L"deng_speed_layout", false);
            break;
        case kAudioSub:
            ShowGroup(L"deng_speed_layout", false);
            ShowGroup(L"light_combo_AudiomodeSelectLayout", true);
            // Page 1 stays selected until the next keyboard layout pass, which goes back to page 0
            // before looking at its row.
            SelectTabPage(L"light_color_tablayout", 1);
            break;
        case kNone: break;
        }
    }
}

// The same-mode button is hidden first and shown again only for a kSame row, so it cannot linger
// from the previous mode.
void CLightControlUI::MouseLayouts(int mode) {
    ShowSameModeOption(false);
    EnableGroup(L"deng_fx_layout", true);
    const Row& row = RowFor(kMouseRows, mode);
    ApplyRow(row, [this](LPCTSTR n, bool on) { EnableGroup(n, on); });
    // kSame is the one extra acted on for a mouse; any other value in a mouse row would have no
    // effect.
    if (row.extra == kSame) ShowSameModeOption(true);
}

// Works like MouseLayouts but with the pad table, and here too kSame is the only extra that
// counts.
void CLightControlUI::PadLayouts(int mode) {
    ShowSameModeOption(false);
    EnableGroup(L"deng_fx_layout", true);
    const Row& row = RowFor(kPadRows, mode);
    ApplyRow(row, [this](LPCTSTR n, bool on) { EnableGroup(n, on); });
    if (row.extra == kSame) ShowSameModeOption(true);
}

void CLightControlUI::HubLayouts(int mode) {
    // Only the flags of the row are used; an extra in a hub row would be ignored.
    ApplyRow(RowFor(kHubRows, mode), [this](LPCTSTR n, bool on) { EnableGroup(n, on); });
}

// ---- audio-reactive setting -------------------------------------------------------------------

void CLightControlUI::SetAudioLightInfo(AudioLightInfo info) {
    // The whole setting is kept because the panel shows one colour at a time; GetAudioLightInfo
    // later returns the colour that is not on display from this copy.
    m_audio = info;
    CComboUI* combo = Combo(m_audioCombo, L"light_combo_audiomodeSelect");
    if (!combo) throw std::runtime_error(" SetAudioLightInfo control is NULL");
    combo->SelectItem1(info.audioMode, false, false);

    COptionUI* seven = Option(m_audioSevenColor, L"deng_7audiocolor_check");
    CControlUI* editR = Control(m_audioEditR, L"deng_audioedit_R");
    CControlUI* editG = Control(m_audioEditG, L"deng_audioedit_G");
    CControlUI* editB = Control(m_audioEditB, L"deng_audioedit_B");
    COptionUI* bk = Option(m_audioBkCheck, L"audio_BkColor_check");
    COptionUI* fg = Option(m_audioFgCheck, L"audio_FgColor_check");
    CColorPaletteUI* palette = nullptr;
    if (CControlUI* c = Find(L"deng_audioColor_Pallet"))
        palette = static_cast<CColorPaletteUI*>(c->GetInterface(DUI_CTR_COLORPALETTE));
    CControlUI* colourLayout = Find(L"light_audiocolor_layout");
    CControlUI* paletteLayout = Find(L"audiocolorpallet_layout");
    CControlUI* button = Control(m_audioColorButton, L"deng_audiocolordp_btn");
    // The mode combo and this button are required and their absence throws; the other controls are
    // optional and are tested one by one below.
    if (!button) throw std::runtime_error(" SetAudioLightInfo control is NULL");

    uint8_t r, g, b;
    // Type 1 shows the foreground colour and any other value the background colour. The
    // seven-colour option is enabled only for the foreground.
    if (info.colorType == 1) {
        r = info.fgRed, g = info.fgGreen, b = info.fgBlue;
        if (bk) bk->Selected(false, false);
        if (fg) fg->Selected(true, false);
        if (seven) {
            seven->SetEnabled(true);
            seven->Selected(info.sevenColor != 0, false);
        }
    } else {
        r = info.bkRed, g = info.bkGreen, b = info.bkBlue;
        if (bk) bk->Selected(true, false);
        if (fg) fg->Selected(false, false);
        if (seven) seven->SetEnabled(false);
    }
    CDuiString text;
    text.Format(L"%d", r);
    if (editR) editR->SetText(text);
    text.Format(L"%d", g);
    if (editG) editG->SetText(text);
    text.Format(L"%d", b);
    if (editB) editB->SetText(text);
    // The edits, palette and button are filled from the same three components, so they agree after
    // loading.
    const DWORD c = MakeColor(r, g, b);
    if (palette) palette->SetSelectColor(c);
    button->SetBkColor(c);
    // Audio mode 3 disables the colour groups, though their values have been filled in all the
    // same.
    const bool groupsOn = info.audioMode != 3;
    if (colourLayout) colourLayout->SetEnabled(groupsOn);
    if (paletteLayout) paletteLayout->SetEnabled(groupsOn);
}

AudioLightInfo CLightControlUI::GetAudioLightInfo(bool takeColour) {
    CComboUI* combo = Combo(m_audioCombo, L"light_combo_audiomodeSelect");
    CControlUI* button = combo ? Control(m_audioColorButton, L"deng_audiocolordp_btn") : nullptr;
    COptionUI* seven = button ? Option(m_audioSevenColor, L"deng_7audiocolor_check") : nullptr;
    COptionUI* bk = seven ? Option(m_audioBkCheck, L"audio_BkColor_check") : nullptr;
    COptionUI* fg = bk ? Option(m_audioFgCheck, L"audio_FgColor_check") : nullptr;
    // Each lookup above runs only if the one before it succeeded, so a null in any of the five
    // ends up in fg and this one test covers them.
    if (!fg) throw std::runtime_error("GetAudioLightInfo control is NULL");

    m_audio.audioMode = (uint8_t)combo->GetCurSel();
    m_audio.sevenColor = seven->IsSelected() ? 1 : 0;
    // Both options may be selected just after a click, and the previous type tells which one is
    // new. With foreground stored, both selected means background was just chosen; with background
    // stored, both selected means foreground. With neither selected the result is foreground.
    const bool background = bk->IsSelected() && (m_audio.colorType == 1 || !fg->IsSelected());
    m_audio.colorType = background ? 0 : 1;
    // The button's colour goes to the type just worked out: 0xFF102030 is stored as red 0x10,
    // green 0x20 and blue 0x30. Pass false when only the type was switched, as the button may
    // still show the other type's colour and would overwrite the stored one.
    if (takeColour) {
        const DWORD c = button->GetBkColor();
        const uint8_t r = (uint8_t)(c >> 16), g = (uint8_t)(c >> 8), b = (uint8_t)c;
        if (m_audio.colorType == 1) m_audio.fgRed = r, m_audio.fgGreen = g, m_audio.fgBlue = b;
        else m_audio.bkRed = r, m_audio.bkGreen = g, m_audio.bkBlue = b;
    }
    m_audio.audioMode = (uint8_t)combo->GetCurSel();
    return m_audio;
}

DWORD CLightControlUI::GetLightAudioColor(int n) {
    CDuiString name;
    name.Format(L"audiocolor_option_%d", n);
    DebugOutput(name);
    DebugOutput(L"GetLightAudioColor");
    // The audio swatches have their own slot, so reading them does not displace the cached preset
    // swatch.
    return SwatchColor(m_audioSwatch, L"audiocolor_option_", n);
}

// The palette is looked up on each call instead of being cached, and opaque black stands in when
// it is absent.
DWORD CLightControlUI::GetAudioPaletteColor() {
    CControlUI* c = Find(L"deng_audioColor_Pallet");
    auto* p = c ? static_cast<CColorPaletteUI*>(c->GetInterface(DUI_CTR_COLORPALETTE)) : nullptr;
    return p ? p->GetSelectColor() : 0xFF000000;
}

// Index 0 is red, 1 green and 2 blue; any other index gives an empty string. All three edits must
// exist even though one is read, otherwise the call throws.
CDuiString CLightControlUI::GetAudioEditText(int i) {
    CControlUI* r = Control(m_audioEditR, L"deng_audioedit_R");
    CControlUI* g = Control(m_audioEditG, L"deng_audioedit_G");
    CControlUI* b = Control(m_audioEditB, L"deng_audioedit_B");
    if (!r || !g || !b) throw std::runtime_error("GetLightAudioColor control is NULL");
    switch (i) {
    case 0: return r->GetText();
    case 1: return g->GetText();
    case 2: return b->GetText();
    default: return CDuiString();
    }
}
