// The key-assignment panel's commands: the selected key's function applied to the page, written
// to the device with the macros it plays, and filled from a key pressed on the computer.
#include <cstring>
#include "DeviceProfileUI.h"
#include "KeyScanCodes.h"
#include "KeySetControlUI.h"
#include "KeyTables.h"
#include "MainWnd.h"
#include "MessageText.h"
#include "MsgWnd.h"
#include "PageControls.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"

using namespace DuiLib;

namespace {
// The function id of the keyboard-key function in "keyset_function_combo".
constexpr int FUNCTION_ID_KEYBOARD_KEY = 6;
// The macro mode whose repeat count the user types.
constexpr int MACRO_MODE_COUNTED = 4;
constexpr uint8_t FUNCTION_CODE_KEYBOARD = 0x20;
constexpr int MSGBOX_CONFIRM_ONLY = 0;
} // namespace

CTarnockUSBDevice* CMainWnd::GetKeyAssignmentPage() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return nullptr;
    const int type = page->GetDeviceType();
    return type == DEVICE_TYPE_KEYBOARD || type == DEVICE_TYPE_MOUSE ? page : nullptr;
}

CKeySetControlUI* CMainWnd::GetKeySetPanel(CTarnockUSBDevice* page) {
    return page ? FindControlOfType<CKeySetControlUI>(page) : nullptr;
}

void CMainWnd::OnKeyFunctionSelect() {
    CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage());
    if (!panel) return;
    const int id = panel->GetFunctionIdAt(panel->GetFunction());
    panel->ShowFunctionPage(id);
    if (id == FUNCTION_ID_KEYBOARD_KEY) {
        panel->SetKeyboardText(L"");
        panel->SelectComboCheck(-1);
    }
}

void CMainWnd::OnMacroModeSelect() {
    if (CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage()))
        panel->ShowMacroCycleLayout(panel->GetMacroMode() == MACRO_MODE_COUNTED);
}

void CMainWnd::ApplyKeySetting() {
    CTarnockUSBDevice* page = GetKeyAssignmentPage();
    if (CKeySetControlUI* panel = GetKeySetPanel(page)) {
        const KeyListEntry entry = panel->BuildKeyAssignment();
        if (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) {
            auto* kb = static_cast<CTarnockKeyboardDevice*>(page);
            uint32_t words[3];
            memcpy(words, &entry, sizeof(words));
            kb->SetKeyAssignment(words[0], words[1], words[2]);
            kb->ShowKeyAssignments();
        } else {
            auto* mouse = static_cast<CTarnockMouseDevice*>(page);
            std::vector<KeyListEntry> keys = mouse->GetKeyAssignments();
            const int selected = mouse->GetSelectedKey();
            if (selected >= 0 && selected < (int)keys.size()) {
                keys[selected] = entry;
                mouse->SetKeyAssignments(keys);
            }
            mouse->ShowKeyAssignments();
        }
    }
    EnableDeviceUi(false, false);
}

void CMainWnd::KeyDefault() {
    if (CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage())) panel->ShowDefaultFunction();
    EnableDeviceUi(false, false);
}

void CMainWnd::KeyCancel() {
    if (CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage())) panel->ShowCurrentFunction();
    EnableDeviceUi(false, true);
}

bool CMainWnd::KeySaveToProfile() {
    CTarnockUSBDevice* page = GetKeyAssignmentPage();
    if (!page) {
        EnableDeviceUi(false, true);
        return true;
    }
    const int macros = page->WriteMacros(page->GetAssignedMacros());
    if (macros > 0) {
        // The macros do not fit the device: the number is how many steps too many. The text is
        // a translation, so it is filled as data, never used as a format.
        const CDuiString text = FormatIntegerText(TranslateKey(L"message_text_16"), macros);
        ShowMsgBox(m_hWnd, L"", text, m_dpi, false, MSGBOX_CONFIRM_ONLY);
        return false;
    }
    // Keys that play macros the device did not get are not written as if it had them; the
    // profile keeps the user's assignments, and the change stays pending (buttons on) until a
    // write succeeds.
    bool written = macros == 0;
    if (written) written = page->WriteCurrentKeyAssignments(0) == 1;
    if (!written) ShowMsgBox(m_hWnd, L"", L"message_text_7", m_dpi, true, MSGBOX_CONFIRM_ONLY);
    page->SaveProfile();
    if (written) EnableDeviceUi(false, true);
    return written;
}

void CMainWnd::OnKeyComboCheck(int n) {
    if (CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage())) panel->SelectComboCheck(n);
    ApplyKeySetting();
}

void CMainWnd::EnableDeviceUi(bool all, bool enabled) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (all) {
        if (CControlUI* list = m_pm.FindControl(L"device_select_layout")) list->SetEnabled(enabled);
        if (CDeviceProfileUI* bar = page ? FindControlOfType<CDeviceProfileUI>(page) : nullptr) bar->SetEnabled(enabled);
    }
    if (CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage())) panel->EnableSaveButtons(!enabled);
    m_deviceUiEnabled = enabled ? 1 : 0;
}

void CMainWnd::OnHookSingleKey(WPARAM, LPARAM lParam) {
    // The dispatcher has checked that the report is our own hook's.
    const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (!record) return;
    const int row = FindKeyScanRow(record->scanCode, record->flags);
    if (row < 0) return;
    if (CKeySetControlUI* panel = GetKeySetPanel(GetKeyAssignmentPage())) {
        if (row >= KeyScanFirstOrdinaryRow) {
            if (panel->GetComboCheck() < 0) panel->SelectComboCheck(0);
            panel->SetKeyboardText(KeyNameTable[row]);
        } else {
            panel->SelectComboCheck(ComboCheckOfModifierRow(row));
            panel->SetKeyboardText(L"");
        }
        KeyFunction function = panel->GetCurrentFunction();
        function.code = FUNCTION_CODE_KEYBOARD;
        function.param1 = KeyboardKeyTable[row].param1;
        function.param2 = KeyboardKeyTable[row].param2;
        panel->SetCurrentFunction(function);
    }
    ApplyKeySetting();
}
