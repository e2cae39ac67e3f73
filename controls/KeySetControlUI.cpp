/*
 * Translates between a key's stored assignment, which is a function code with two parameter bytes,
 * and the panel of combos, edits and options where the user changes it. InitControls looks up the
 * controls and has to run before the other methods can reach them. ShowKeyAssignment keeps the
 * entry and lets ShowFunction open the matching page and fill it; BuildKeyAssignment goes the
 * other way and reads the chosen page into m_entry.current. The two switches mirror each other, so
 * a change to the encoding in one needs the same change in the other.
 */
#include "KeySetControlUI.h"
#include <cwchar>
#include "KeySetTables.h"
#include "KeyTables.h"

using namespace DuiLib;

namespace {

// Function ids: the user data of the function combo's items and the page index of the
// function tab layout.
enum FunctionId {
    kIdDefault = 0,
    kIdMouseButton = 1,
    kIdSwing = 2,
    kIdWheel = 3,
    kIdDpi = 4,
    kIdRapidFire = 5,
    kIdKeyboard = 6,
    kIdMedia = 7,
    kIdSystem = 8,
    kIdMacro = 9,
    kIdGunKey = 10,
    kIdComboKey = 11,
};

// Index in the macro mode combo that stands for a set number of cycles. It is stored as code 0x71
// with the count in param2; the other modes are stored as 0x70 with the mode itself in param2.
constexpr int kMacroModeRepeat = 4;

// Delay in the high nibble, speed in the low one.
uint8_t PackDelaySpeed(int delay, int speed) { return (uint8_t)(((delay << 4) & 0xF0) | (speed & 0x0F)); }

// T must be the class that the interface name stands for: GetInterface returns an untyped pointer
// and the cast checks nothing. A missing child gives null.
template <class T>
T* As(CControlUI* c, LPCTSTR iface) {
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
}

void CopyFunction(KeyFunction& to, const KeyFunction* row) {
    // Without a row the target keeps its function. The copy takes the code and the two parameters
    // only, so the key id and the spare byte are not overwritten by table values.
    if (!row) return;
    to.code = row->code;
    to.param1 = row->param1;
    to.param2 = row->param2;
}

} // namespace

CKeySetControlUI::~CKeySetControlUI() = default;

CControlUI* CKeySetControlUI::CreateControl() { return new CKeySetControlUI; }

CControlUI* CKeySetControlUI::FindChild(LPCTSTR name) {
    return m_pManager ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

// Call this when the skin's children exist and the manager is set. A name that is not found leaves
// a null pointer, which the accessors below accept and treat as an absent control.
void CKeySetControlUI::InitControls() {
    m_keysetLayout = FindChild(L"keyset_layout");
    m_functionCombo = As<CComboUI>(FindChild(L"keyset_function_combo"), DUI_CTR_COMBO);
    m_defaultButton = FindChild(L"key_butt_keydefalut");
    m_saveButton = FindChild(L"key_butt_keysave");
    m_cancelButton = FindChild(L"key_butt_keycancel");
    m_profileSaveButton = FindChild(L"key_butt_prosave");
    m_functionTab = As<CTabLayoutUI>(FindChild(L"function_switch_tablayout"), DUI_CTR_TABLAYOUT);
    m_mouseKeyCombo = As<CComboUI>(FindChild(L"keyset_mousekey_combo"), DUI_CTR_COMBO);
    m_swingCombo = As<CComboUI>(FindChild(L"keyset_mouseswing_combo"), DUI_CTR_COMBO);
    m_swingCountEdit = FindChild(L"keyset_mouseswing_num_edit");
    m_swingDelayEdit = FindChild(L"keyset_mouseswing_delay_edit");
    m_swingSpeedEdit = FindChild(L"keyset_mouseswing_speed_edit");
    m_wheelCombo = As<CComboUI>(FindChild(L"keyset_mousewheel_combo"), DUI_CTR_COMBO);
    m_wheelCountEdit = FindChild(L"keyset_mousewheel_num_edit");
    m_wheelDelayEdit = FindChild(L"keyset_mousewheel_delay_edit");
    m_wheelSpeedEdit = FindChild(L"keyset_mousewheel_speed_edit");
    m_dpiCombo = As<CComboUI>(FindChild(L"keyset_mousedpi_combo"), DUI_CTR_COMBO);
    m_fireIntervalEdit = FindChild(L"keyset_mousefire_interval_edit");
    m_fireCountEdit = FindChild(L"keyset_mousefire_num_edit");
    m_keyboardEdit = FindChild(L"keyset_keyboard_text_edit");
    m_mediaCombo = As<CComboUI>(FindChild(L"keyset_media_combo"), DUI_CTR_COMBO);
    m_systemCombo = As<CComboUI>(FindChild(L"keyset_system_combo"), DUI_CTR_COMBO);
    m_macroCombo = As<CComboUI>(FindChild(L"keyset_macro_combo"), DUI_CTR_COMBO);
    m_macroModeCombo = As<CComboUI>(FindChild(L"keyset_macro_over_combo"), DUI_CTR_COMBO);
    m_macroCycleLayout = FindChild(L"keyset_macro_cycle_layout");
    m_macroCycleEdit = FindChild(L"keyset_macro_cycle_edit");
    m_gunKeyCombo = As<CComboUI>(FindChild(L"keyset_gunkey_combo"), DUI_CTR_COMBO);
    m_comboKeyCombo = As<CComboUI>(FindChild(L"keyset_combokey_combo"), DUI_CTR_COMBO);
}

// ---- small accessors ------------------------------------------------------------------------------

void CKeySetControlUI::Select(CComboUI* combo, int index) {
    if (combo) combo->SelectItem1(index, false, false);
}

// Gives -1 for a missing combo, the same value as for a combo with nothing selected, so callers
// need only one test.
int CKeySetControlUI::Selected(CComboUI* combo) { return combo ? combo->GetCurSel() : -1; }

void CKeySetControlUI::SetTextOf(CControlUI* c, LPCTSTR text) {
    if (c) c->SetText(text ? text : L"");
}

CDuiString CKeySetControlUI::TextOf(CControlUI* c) { return c ? c->GetText() : CDuiString(); }

// Leading blanks and a sign accepted, reading stops at the first other character, 0 without
// digits.
int CKeySetControlUI::EditValue(CControlUI* c) { return c ? (int)wcstol(c->GetText(), nullptr, 10) : 0; }

void CKeySetControlUI::ShowNumber(CControlUI* edit, int value) {
    CDuiString s;
    s.Format(L"%d", value);
    SetTextOf(edit, s);
}

// ---- set-up ------------------------------------------------------------------------------------------

void CKeySetControlUI::SetDeviceType(int type) {
    m_deviceType = type;
    if (type != 1 || !m_functionCombo) return;
    // A keyboard has no DPI stages and no recoil patterns; the items stay, hidden.
    for (int i = 0; i < m_functionCombo->GetCount(); ++i) {
        // Hiding keeps the item indexes as they were, and FindFunctionItem still finds a hidden
        // item.
        int id = GetFunctionIdAt(i);
        if (id == kIdDpi || id == kIdGunKey) m_functionCombo->GetItemAt(i)->SetVisible(false);
    }
}

void CKeySetControlUI::SetMacroList(const std::vector<CDuiString>& names) {
    // Appends to what the combo already holds. An item's position is the macro number that
    // BuildKeyAssignment stores in param1, so the order of the names matters.
    for (const auto& n : names) AddMacroItem(n);
    Select(m_macroCombo, -1);
}

void CKeySetControlUI::AddMacroItem(LPCTSTR name) {
    if (!m_macroCombo) return;
    auto* item = new CListLabelElementUI;
    item->SetFixedHeight(30);
    // Macro names are the user's own words, not language keys.
    item->SetTextKeyMode(false);
    item->SetText(name);
    m_macroCombo->Add(item);
}

void CKeySetControlUI::RemoveMacroItem(int index) {
    if (index == -1 || !m_macroCombo) return;
    // The items after it move up one place, which also changes the macro number that would be
    // stored for them.
    m_macroCombo->RemoveAt(index);
}

void CKeySetControlUI::RenameMacroItem(int index, LPCTSTR name) {
    if (index == -1 || !name || !*name || !m_macroCombo) return;
    if (CControlUI* item = m_macroCombo->GetItemAt(index)) item->SetText(name);
}

// ---- function list and pages ---------------------------------------------------------------------

void CKeySetControlUI::ShowKeySetLayout(bool show) {
    if (m_keysetLayout) m_keysetLayout->SetVisible(show);
}

void CKeySetControlUI::SelectFunction(int index) { Select(m_functionCombo, index); }

int CKeySetControlUI::GetFunction() { return Selected(m_functionCombo); }

void CKeySetControlUI::ShowFunctionPage(int functionId) {
    if (m_functionTab) m_functionTab->SelectItem(functionId);
}

// Gives -1 both for a missing item and for one without user data. BuildKeyAssignment reads the
// user data itself instead, because there an empty text has to count as 0, the default function.
int CKeySetControlUI::GetFunctionIdAt(int index) {
    CControlUI* item = m_functionCombo ? m_functionCombo->GetItemAt(index) : nullptr;
    if (!item) return -1;
    CDuiString data = item->GetUserData();
    return data.IsEmpty() ? -1 : (int)wcstol(data, nullptr, 10);
}

// Turns a function id into its place in the list, which need not be the same number. The first
// match wins, and -1 means the list does not offer the function.
int CKeySetControlUI::FindFunctionItem(int functionId) {
    if (!m_functionCombo) return -1;
    for (int i = 0; i < m_functionCombo->GetCount(); ++i)
        if (GetFunctionIdAt(i) == functionId) return i;
    return -1;
}

void CKeySetControlUI::EnableSaveButtons(bool enable) {
    for (CControlUI* b : {m_saveButton, m_cancelButton, m_profileSaveButton})
        if (b) b->SetEnabled(enable);
}

COptionUI* CKeySetControlUI::ComboCheck(int n) {
    CDuiString name;
    name.Format(L"key_ComBox_check_%d", n);
    return As<COptionUI>(FindChild(name), DUI_CTR_OPTION);
}

void CKeySetControlUI::SelectComboCheck(int n) {
    // All five options are cleared first, so at most one is selected afterwards. An n outside 0 to
    // 4, such as -1, leaves none selected.
    for (int i = 0; i < 5; ++i)
        if (COptionUI* o = ComboCheck(i)) o->Selected(false, false);
    if (n >= 0 && n < 5)
        if (COptionUI* o = ComboCheck(n)) o->Selected(true, false);
}

// Returns the first selected option, or -1 when none is selected or the options do not exist.
int CKeySetControlUI::GetComboCheck() {
    for (int i = 0; i < 5; ++i)
        if (COptionUI* o = ComboCheck(i); o && o->IsSelected()) return i;
    return -1;
}

void CKeySetControlUI::SetKeyboardText(LPCTSTR languageKey) {
    CDuiString text = languageKey ? languageKey : L"";
    // The text makes a round trip through the text_test control, so the edit receives whatever
    // that control's GetText returns for the language key. Without that control the key itself is
    // shown.
    if (CControlUI* probe = FindChild(L"text_test")) {
        probe->SetText(text);
        text = probe->GetText();
    }
    SetTextOf(m_keyboardEdit, text);
}

// ---- records in and out ------------------------------------------------------------------------

void CKeySetControlUI::ShowKeyAssignment(KeyListEntry entry) {
    // The whole entry is kept, not just the current function: ShowFunction compares with its
    // defaults, and BuildKeyAssignment needs its key id and spare byte.
    m_entry = entry;
    ShowFunction(m_entry.current);
}

// This changes the panel only. The current function stays as it was until BuildKeyAssignment reads
// the panel back.
void CKeySetControlUI::ShowDefaultFunction() { ShowFunction(m_entry.defaults); }

void CKeySetControlUI::ShowCurrentFunction() { ShowFunction(m_entry.current); }

void CKeySetControlUI::SetCurrentFunction(KeyFunction function) { m_entry.current = function; }

KeyListEntry CKeySetControlUI::BuildKeyAssignment() {
    const int item = GetFunction();
    // Starts from the current function, so a page on which nothing is chosen keeps the earlier
    // values instead of producing blank ones.
    KeyFunction f = m_entry.current;
    if (item >= 0) {
        // An item without user data stands for the default assignment.
        CControlUI* it = m_functionCombo->GetItemAt(item);
        const int id = it ? (int)wcstol(it->GetUserData(), nullptr, 10) : -1;
        switch (id) {
        case kIdDefault: f = m_entry.defaults; break;
        case kIdMouseButton: CopyFunction(f, MouseButtonTable.Row(GetMouseKey())); break;
        case kIdSwing: {
            f.code = 0x11;
            // Each value keeps only its low four bits: a delay of 3 and a speed of 5 give 0x35,
            // while a delay of 17 would be stored as 1.
            f.param1 = PackDelaySpeed(EditValue(m_swingDelayEdit), EditValue(m_swingSpeedEdit));
            const int count = EditValue(m_swingCountEdit);
            const int dir = GetMouseSwing();
            // The top bit is the direction and the low seven bits are the count: 5 becomes 0x85
            // for direction 1 and 0x05 for direction 0. With no direction chosen, param2 keeps its
            // earlier value.
            if (dir == 1) f.param2 = (uint8_t)((count & 0xFF) | 0x80);
            else if (dir == 0) f.param2 = (uint8_t)(count & 0x7F);
            break;
        }
        case kIdWheel: {
            f.code = 0x12;
            f.param1 = PackDelaySpeed(EditValue(m_wheelDelayEdit), EditValue(m_wheelSpeedEdit));
            const int count = EditValue(m_wheelCountEdit);
            const int dir = GetMouseWheel();
            // Unlike the swing, direction 1 is stored as a negative number in two's complement: a
            // count of 3 gives 0x80 - 3 = 0x7D, and with the top bit set 0xFD, which is -3 as a
            // signed byte.
            if (dir == 1) f.param2 = (uint8_t)(((0x80 - count) & 0xFF) | 0x80);
            else if (dir == 0) f.param2 = (uint8_t)(count & 0x7F);
            break;
        }
        case kIdDpi: CopyFunction(f, DpiKeyTable.Row(GetMouseDpi())); break;
        case kIdRapidFire:
            f.code = 0x14;
            f.param1 = (uint8_t)EditValue(m_fireIntervalEdit);
            f.param2 = (uint8_t)EditValue(m_fireCountEdit);
            break;
        case kIdKeyboard: {
            // Options 1 to 4 become one modifier bit each, so option 3 gives 1 << 2 = 4. Option 0
            // and no option at all both mean no modifier.
            const int n = GetComboCheck();
            f.code = 0x20;
            f.param1 = n <= 0 ? 0 : (uint8_t)(1 << (n - 1));
            // The key's code is not worked out from the shown text. It stays what m_entry.current
            // holds, so a newly pressed key has to be stored there, for example with
            // SetCurrentFunction, before this runs. An empty text clears it.
            if (GetKeyboardText().IsEmpty()) f.param2 = 0;
            break;
        }
        case kIdMedia: CopyFunction(f, MediaKeyTable.Row(GetMediaKey())); break;
        case kIdSystem: CopyFunction(f, SystemKeyTable.Row(GetSystemKey())); break;
        case kIdComboKey: CopyFunction(f, ComboKeyTable.Row(GetComboKey())); break;
        case kIdMacro: {
            const int m = GetMacro();
            // With no macro to refer to, the earlier function is kept.
            if (m == -1 || GetMacroCount() == 0) break;
            f.param1 = (uint8_t)m;
            const int mode = GetMacroMode();
            // Param2 changes its meaning with the code: a cycle count for 0x71, the mode's index
            // for 0x70.
            if (mode == kMacroModeRepeat) {
                f.code = 0x71;
                f.param2 = (uint8_t)EditValue(m_macroCycleEdit);
            } else {
                f.code = 0x70;
                f.param2 = (uint8_t)mode;
            }
            break;
        }
        case kIdGunKey:
            f.code = 0x72;
            f.param1 = (uint8_t)GetGunKey();
            f.param2 = 0;
            break;
        default: f = m_entry.defaults; break;
        }
        // The key itself and the spare byte stay this key's whatever the function.
        f.keyId = m_entry.current.keyId;
        f.spare = m_entry.current.spare;
    }
    // The result is also stored, so a later ShowCurrentFunction shows what was built here. With no
    // function selected the entry comes back unchanged.
    m_entry.current = f;
    return m_entry;
}

void CKeySetControlUI::ShowFunction(KeyFunction function) {
    // An assignment equal to the key's default opens the default page, whatever its real code is.
    // The parameters are still taken from the function itself.
    const uint8_t code = function.SameFunction(m_entry.defaults) ? 0 : function.code;
    const uint8_t p1 = function.param1, p2 = function.param2;
    int id = -1;
    switch (code) {
    case 0x00: id = kIdDefault; break;
    case 0x10:
        id = kIdMouseButton;
        if (int row = MouseButtonTable.Find(p1, p2); row >= 0) SelectMouseKey(row);
        break;
    case 0x11:
        id = kIdSwing;
        ShowNumber(m_swingDelayEdit, p1 >> 4);
        ShowNumber(m_swingSpeedEdit, p1 & 0x0F);
        // Undoes the packing in BuildKeyAssignment: 0x85 shows a count of 5 with direction 1, and
        // 0x05 the same count with direction 0.
        ShowNumber(m_swingCountEdit, (p2 & 0x80) ? (p2 & 0x7F) : p2);
        SelectMouseSwing((p2 & 0x80) ? 1 : 0);
        break;
    case 0x12:
        id = kIdWheel;
        ShowNumber(m_wheelDelayEdit, p1 >> 4);
        ShowNumber(m_wheelSpeedEdit, p1 & 0x0F);
        // Turns the negative form back into a count: 0xFD has the low bits 0x7D, and 0x80 - 0x7D =
        // 3.
        ShowNumber(m_wheelCountEdit, (p2 & 0x80) ? 0x80 - (p2 & 0x7F) : p2);
        SelectMouseWheel((p2 & 0x80) ? 1 : 0);
        break;
    case 0x13:
        id = kIdDpi;
        if (int row = DpiKeyTable.Find(p1, p2); row >= 0) SelectMouseDpi(row);
        break;
    case 0x14:
        id = kIdRapidFire;
        ShowNumber(m_fireIntervalEdit, p1);
        ShowNumber(m_fireCountEdit, p2);
        break;
    case 0x20:
        // Code 0x20 covers three cases told apart by param1: 0 is a key alone, 1 to 0x80 a key
        // with a modifier, and anything higher a row of the combo-key table, which has its own
        // page.
        if (p1 == 0) {
            id = kIdKeyboard;
            int row = -1;
            // KeyboardKeyTable and KeyNameTable run in parallel: the row found in the first is the
            // index of the name in the second, so both must keep the same order.
            for (int i = 0; i < KeyboardKeyTableCount && row < 0; ++i)
                if (KeyboardKeyTable[i].param1 == 0 && KeyboardKeyTable[i].param2 == p2) row = i;
            if (row >= 0) {
                SelectComboCheck(0);
                SetKeyboardText(KeyNameTable[row]);
            } else {
                // A key this panel cannot name: shown and kept as no key at all.
                SelectComboCheck(-1);
                SetKeyboardText(L"");
                m_entry.current = function;
                m_entry.current.param1 = 0;
                m_entry.current.param2 = 0;
            }
        } else if (p1 <= 0x80) {
            id = kIdKeyboard;
            // The first eight table rows are searched for the single modifier bit. The formula
            // then folds the row to an option: row 0 gives 1, row 3 gives 4, row 4 gives 5 % 5 + 5
            // / 5 = 1 and row 7 gives 3 + 1 = 4. If no row matches, option 0 is selected.
            int modifier = -1;
            for (int i = 0; i < 8 && modifier < 0; ++i)
                if (KeyboardKeyTable[i].code == 0x20 && KeyboardKeyTable[i].param2 == 0 &&
                    KeyboardKeyTable[i].param1 == p1)
                    modifier = i;
            // Left and right Ctrl, Shift, Alt and Windows share the options 1 to 4.
            SelectComboCheck(modifier < 0 ? 0 : (modifier + 1) % 5 + (modifier + 1) / 5);
            // Starts behind the eight modifier rows, so only the names of ordinary keys can be
            // shown here.
            for (int i = 8; i < KeyboardKeyTableCount; ++i)
                if (KeyboardKeyTable[i].code == 0x20 && KeyboardKeyTable[i].param1 == 0 &&
                    KeyboardKeyTable[i].param2 == p2) {
                    SetKeyboardText(KeyNameTable[i]);
                    break;
                }
        } else {
            id = kIdComboKey;
            if (int row = ComboKeyTable.Find(p1, p2); row >= 0) SelectComboKey(row);
        }
        break;
    case 0x30:
        id = kIdMedia;
        if (int row = MediaKeyTable.Find(p1, p2); row >= 0) SelectMediaKey(row);
        break;
    case 0x40:
        id = kIdSystem;
        if (int row = SystemKeyTable.Find(p1, p2); row >= 0) SelectSystemKey(row);
        break;
    case 0x70:
        id = kIdMacro;
        // The stored number may lie beyond the macros now in the list. The page still opens, but
        // with neither a macro nor a mode selected.
        if (p1 >= GetMacroCount()) {
            SelectMacro(-1);
            SelectMacroMode(-1);
        } else {
            SelectMacro(p1);
            SelectMacroMode(p2);
        }
        // The cycle count belongs to code 0x71 alone, so its edit is hidden for the other modes.
        ShowMacroCycleLayout(false);
        break;
    case 0x71:
        id = kIdMacro;
        if (p1 >= GetMacroCount()) {
            SelectMacro(-1);
            SelectMacroMode(-1);
            ShowMacroCycleLayout(false);
        } else {
            SelectMacro(p1);
            ShowMacroCycleLayout(true);
        }
        ShowNumber(m_macroCycleEdit, p2);
        SelectMacroMode(kMacroModeRepeat);
        break;
    case 0x72:
        id = kIdGunKey;
        SelectGunKey(p1);
        break;
    // Opens the combo-key page without selecting a row in it.
    case 0xB0: id = kIdComboKey; break;
    default: break;
    }
    const int item = id >= 0 ? FindFunctionItem(id) : -1;
    // An unknown code, whose id is still -1, and a function without an item in the list end the
    // same way: the whole panel is hidden, so it does not show the page of some other function.
    if (item < 0) {
        ShowKeySetLayout(false);
        return;
    }
    ShowKeySetLayout(true);
    SelectFunction(item);
    ShowFunctionPage(id);
}
