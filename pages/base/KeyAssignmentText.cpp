// A key's current function as the readable text the key pages show for it: the shared
// description of the keyboard and mouse pages, with the two codes where they differ.
#include "KeyTables.h"
#include "TarnockUSBDevice.h"

using namespace DuiLib;

namespace {
// The bytes are compared with a key's function; textId is an id for Translate, not text to
// display.
struct FunctionName {
    BYTE code, p1, p2;
    const wchar_t* textId;
};
// The functions of the other kinds that a keyboard key can be given, by the text that names
// them (the key-assignment panel offers the same rows).
const FunctionName kMouseButtons[] = {{0x10, 0x01, 0, L"mouse_key_left"},   {0x10, 0x04, 0, L"mouse_key_middle"},
                                      {0x10, 0x02, 0, L"mouse_key_right"},  {0x10, 0x10, 0, L"mouse_key_forward"},
                                      {0x10, 0x08, 0, L"mouse_key_back"}};
const FunctionName kDpiFunctions[] = {
    {0x13, 1, 0, L"mouse_key_DPI_add"}, {0x13, 2, 0, L"mouse_key_DPI_sub"}, {0x13, 3, 0, L"mouse_key_DPI_loop"}};
const FunctionName kMediaKeys[] = {
    {0x30, 0x83, 0x01, L"media_text"},   {0x30, 0xCD, 0x00, L"media_play"},    {0x30, 0xB7, 0x00, L"media_stop"},
    {0x30, 0xB6, 0x00, L"media_prev"},   {0x30, 0xB5, 0x00, L"media_next"},    {0x30, 0xEA, 0x00, L"media_vol_sub"},
    {0x30, 0xE9, 0x00, L"media_vol_add"}, {0x30, 0xE2, 0x00, L"media_mute"},   {0x30, 0x23, 0x02, L"web_text"},
    {0x30, 0x27, 0x02, L"web_refresh"},  {0x30, 0x26, 0x02, L"wed_stop"},      {0x30, 0x24, 0x02, L"wed_back"},
    {0x30, 0x25, 0x02, L"wed_forward"},  {0x30, 0x2A, 0x02, L"wed_favorite"},  {0x30, 0x21, 0x02, L"web_search"},
    {0x30, 0x94, 0x01, L"media_mypc"},   {0x30, 0x92, 0x01, L"media_calc"},    {0x30, 0x8A, 0x01, L"media_mail"}};
const FunctionName kSystemKeys[] = {
    {0x40, 0x01, 0, L"system_power"}, {0x40, 0x02, 0, L"system_sleep"}, {0x40, 0x04, 0, L"system_wake_up"}};
// All rows share p1 = 0, so a search by p1 alone would always end at the first one; p2 tells them
// apart.
const FunctionName kEditShortcuts[] = {
    {0x22, 0, 0, L"custem_cut"},        {0x22, 0, 1, L"custem_copy"}, {0x22, 0, 2, L"custem_paste"},
    {0x22, 0, 3, L"custem_undo"},       {0x22, 0, 4, L"custem_select_all"}, {0x22, 0, 5, L"custem_find"},
    {0x22, 0, 6, L"custem_new"},        {0x22, 0, 7, L"custem_save"}, {0x22, 0, 8, L"custem_open"}};

// Indexed by param1, which the caller must bound to 0-3.
const wchar_t* const kRecoilKeyNames[4] = {L"gun_1_txt", L"gun_2_txt", L"gun_3_txt", L"gun_4_txt"};

template <size_t N>
const wchar_t* FindByP1(const FunctionName (&table)[N], BYTE p1) {
    // The row's code is not compared: the caller has already chosen the table by code. The first
    // match wins.
    for (const auto& row : table)
        if (row.p1 == p1) return row.textId;
    return nullptr;
}
template <size_t N>
const wchar_t* FindByParams(const FunctionName (&table)[N], BYTE p1, BYTE p2) {
    for (const auto& row : table)
        if (row.p1 == p1 && row.p2 == p2) return row.textId;
    return nullptr;
}
} // namespace

// All three bytes must match. The row number also indexes KeyNameTable, so the two tables must
// keep the same order.
int FindKeyboardKeyRow(BYTE code, BYTE p1, BYTE p2) {
    for (int i = 0; i < KeyboardKeyTableCount; ++i) {
        const KeyboardKeyRow& r = KeyboardKeyTable[i];
        if (r.code == code && r.param1 == p1 && r.param2 == p2) return i;
    }
    return -1;
}

CDuiString CTarnockUSBDevice::Translate(LPCTSTR textId) {
    // The translation is obtained by writing the id into the page's "text_test" control and
    // reading its text back, which overwrites what that control held. Without the control the id
    // itself is returned.
    CControlUI* probe = FindPageChild(L"text_test");
    if (!probe) return textId;
    probe->SetText(textId);
    return probe->GetText();
}

// On true, text holds the description; on false it is left as it was, so the caller must test the
// result. Most cases only choose an id, which is translated at the end, while others fill text and
// return directly.
bool CTarnockUSBDevice::DescribeAssignment(const KeyFunction& f, CDuiString& text) {
    const wchar_t* id = nullptr;
    switch (f.code) {
    case 0x10: id = FindByP1(kMouseButtons, f.param1); break;
    // Only the top bit of param2 gives the direction: 0xFF reads as right, 0x01 as left.
    case 0x11: id = (f.param2 & 0x80) ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing"; break;
    case 0x12: id = (f.param2 & 0x80) ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing"; break;
    case 0x13: id = FindByP1(kDpiFunctions, f.param1); break;
    case 0x14: id = L"mouse_key_fire_key"; break;
    case 0x16: id = L"mouse_key_DPI_shift"; break;
    case 0x00:
    case 0x20: {
        // Looks for one key with both parameters, whatever code its row has. It runs before the
        // zero test, so a table row with two zeros would win over "close_text".
        for (int i = 0; i < KeyboardKeyTableCount; ++i)
            if (KeyboardKeyTable[i].param1 == f.param1 && KeyboardKeyTable[i].param2 == f.param2) {
                text = Translate(KeyNameTable[i]);
                return true;
            }
        if (f.param1 == 0 && f.param2 == 0) {
            id = L"close_text";
            break;
        }
        // No single row fits, so the name is put together from several keys, in table order rather
        // than in the order of the parameters.
        CDuiString joined;
        for (int i = 0; i < KeyboardKeyTableCount; ++i) {
            const KeyboardKeyRow& r = KeyboardKeyTable[i];
            // A row takes part if its code is equal and at least one parameter matches. Two such
            // rows give their two names with a "+" between them.
            if (r.code != f.code || (r.param1 != f.param1 && r.param2 != f.param2)) continue;
            if (!joined.IsEmpty()) joined += L"+";
            joined += Translate(KeyNameTable[i]);
        }
        if (joined.IsEmpty()) return false;
        text = joined;
        return true;
    }
    case 0x22: id = FindByParams(kEditShortcuts, f.param1, f.param2); break;
    case 0x23: id = f.param1 == 0 && f.param2 == 0 ? L"show_window" : nullptr; break;
    case 0x30: id = FindByParams(kMediaKeys, f.param1, f.param2); break;
    case 0x40: id = FindByParams(kSystemKeys, f.param1, f.param2); break;
    case 0x70:
    case 0x71:
        // param1 is an index into the page's macro names: with three names, 0 to 2 are valid and 3
        // returns false. The name is shown as stored, without translation.
        if (f.param1 >= m_macroNames.size()) return false;
        text = m_macroNames[f.param1];
        return true;
    case 0x72:
        // The mouse's recoil keys name their gun; the keyboard has none.
        if (m_deviceType != DEVICE_TYPE_MOUSE) {
            text = L"关闭";
            return true;
        }
        id = f.param1 < 4 ? kRecoilKeyNames[f.param1] : nullptr;
        break;
    case 0xD0:
        // The keyboard's M1 to M5; the mouse has no such keys.
        if (m_deviceType == DEVICE_TYPE_MOUSE) {
            text = L"关闭";
            return true;
        }
        [[fallthrough]];
    case 0xA0: {
        // Code 0xD0 also arrives here by fallthrough, so the code is tested again; otherwise its
        // param1 values 0x02 and 0x00 would get these texts.
        if (f.code == 0xA0 && f.param1 == 0x02) id = L"mouse_key_smart_key";
        else if (f.code == 0xA0 && f.param1 == 0x00) id = L"close_text";
        else {
            const int row = FindKeyboardKeyRow(f.code, f.param1, f.param2);
            id = row >= 0 ? KeyNameTable[row] : nullptr;
        }
        break;
    }
    // These codes get no text here and report false, unlike unlisted codes, which get a fixed text
    // and true.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0: return false;
    default:
        text = L"关闭";
        return true;
    }
    // Reached with null when a table search found no row or param1 was out of range.
    if (!id) return false;
    text = Translate(id);
    return true;
}

