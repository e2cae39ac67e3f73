// The keyboard's key assignments shown on its key buttons: a readable description of each
// key's current function in the current language as the button's tooltip, and a mark on each
// key that no longer does its own function; selecting a key for editing and storing edits.
#include "DeviceKeyButtonUI.h"
#include "KeySetControlUI.h"
#include "KeyTables.h"
#include "TarnockKeyboardDevice.h"

using namespace DuiLib;

void CTarnockKeyboardDevice::ShowKeyAssignments() {
    const std::vector<KeyListEntry> keys = m_keyList;
    for (int i = 0; i < (int)keys.size(); ++i) {
        CDuiString text;
        if (DescribeAssignment(keys[i].current, text)) SetKeyButtonText(i, text);
    }
    ShowRepeatDelayTime(m_system.RepeatDelay);
    ShowRepeatInputPrompt();
}

void CTarnockKeyboardDevice::SetKeyButtonText(int index, const CDuiString& description) {
    if (index < 0 || index >= (int)m_keyButtons.size() || !m_keyButtons[index]) return;
    CControlUI* button = m_keyButtons[index];
    CDuiString ownName;
    if (index < KB_KEYS) {
        const int* own = KeyPositionFunctionTable[index];
        const int row = FindKeyboardKeyRow((BYTE)own[0], (BYTE)own[1], (BYTE)own[2]);
        if (row >= 0) ownName = Translate(KeyNameTable[row]);
    }
    button->SetUserToolTitle(ownName);
    if (wcscmp(button->GetClass(), L"DeviceKeyButton") == 0)
        static_cast<CDeviceKeyButtonUI*>(button)->SetStateIfChanged(ownName.CompareNoCase(description) == 0 ? 1 : 0);
    button->SetUserToolText(ownName + Translate(L"Key_Set") + description);
}

void CTarnockKeyboardDevice::SelectKey(int index) { SelectKeyIn(m_keyList, index); }

void CTarnockKeyboardDevice::SetKeyAssignments(const std::vector<KeyListEntry>& keys) {
    m_keyList = keys;
    m_profileData->SetKeyList(m_keyList);
}

void CTarnockKeyboardDevice::SetKeyAssignment(uint32_t word0, uint32_t word1, uint32_t word2) {
    if (m_selectedKey < 0 || m_selectedKey >= (int)m_keyList.size()) return;
    m_keyList[m_selectedKey] = KeyEntryOfWords(word0, word1, word2);
    m_profileData->SetKeyList(m_keyList);
}
