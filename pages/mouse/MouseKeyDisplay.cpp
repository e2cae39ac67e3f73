// The mouse's key assignments shown on its buttons and in the page's assignment list: each
// button's tooltip names the button and its current function, one list row per button shows
// the same, and the logo light's tooltip names the current light mode; selecting a key for
// editing and storing one edited key.
#include "TarnockMouseDevice.h"

using namespace DuiLib;

namespace {
// The names of the mouse's buttons, by button index.
const wchar_t* const kMouseButtonNames[MOUSE_BUTTON_COUNT] = {
    L"mouse_key_left",     L"mouse_key_right",    L"mouse_key_middle", L"mouse_key_forward",
    L"mouse_key_back",     L"mouse_key_DPI_add",  L"mouse_key_DPI_sub", L"mouse_key_DPI_loop",
    L"keyboard_key_GM",    L"mouse_key_M8_key",   L"mouse_key_fire_key"};
const int kRowHeight = 25;
const int kTitleWidth = 200;
const int kTextWidth = 180;
const DWORD kTitleColour = 0xFFFFFFFF;
const DWORD kTextColour = 0xFF0099FF;

CListUI* AsList(CControlUI* c) { return c ? static_cast<CListUI*>(c->GetInterface(DUI_CTR_LIST)) : nullptr; }

CListContainerElementUI* NewRow() {
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(kRowHeight);
    auto* title = new CLabelUI;
    title->SetFixedWidth(kTitleWidth);
    title->SetTextColor(kTitleColour);
    auto* text = new CLabelUI;
    text->SetFixedWidth(kTextWidth);
    text->SetTextColor(kTextColour);
    text->SetTextStyle(text->GetTextStyle() | DT_END_ELLIPSIS);
    for (CLabelUI* label : {title, text}) {
        label->SetTextKeyMode(false); // the texts are translated already
        row->Add(label);
    }
    row->SetVisible(false);
    row->SetEnabled(false);
    return row;
}
} // namespace

void CTarnockMouseDevice::ShowKeyAssignments() {
    CListUI* list = AsList(FindPageChild(L"device_setkeyinfo_list"));
    if (list) list->RemoveAll();
    const std::vector<KeyListEntry> keys = m_keyList;
    for (int i = 0; i < (int)keys.size(); ++i) {
        CDuiString text;
        if (DescribeAssignment(keys[i].current, text)) SetKeyListItemText(i, text);
    }
    SetLightListItemText();
    if (list) {
        list->SetVisible(true);
        list->Invalidate();
    }
}

void CTarnockMouseDevice::SetKeyListItemText(int index, const CDuiString& description) {
    if (index < 0 || index >= (int)m_keyButtons.size() || !m_keyButtons[index]) return;
    CControlUI* button = m_keyButtons[index];
    button->SetUserToolTitle(index < MOUSE_BUTTON_COUNT ? Translate(kMouseButtonNames[index]) : CDuiString());
    button->SetUserToolText(description);
    CListUI* list = AsList(FindPageChild(L"device_setkeyinfo_list"));
    if (!list) return;
    while (list->GetCount() < index + 1) list->Add(NewRow());
    auto* row = static_cast<CContainerUI*>(list->GetItemAt(index)->GetInterface(DUI_CTR_CONTAINER));
    if (!row || row->GetCount() < 2) return;
    row->GetItemAt(0)->SetText(button->GetUserToolTitle());
    row->GetItemAt(1)->SetText(button->GetUserToolText());
    row->SetVisible(button->IsVisible());
}

void CTarnockMouseDevice::SetLightListItemText() {
    if (!m_logoButton) return;
    m_logoButton->SetUserToolTitle(L"Logo");
    CDuiString text = Translate(L"Light_Set") + L"\n" + Translate(L"Overall_Light_Set");
    // Modes below 10 are the built-in ones; from 10 on the user's own light effects.
    const int mode = m_mouseLight.mode;
    if (mode < 10) {
        if (mode < (int)m_defaultLightNames.size()) text += Translate(m_defaultLightNames[mode]);
    } else if (mode - 10 < (int)m_userLightNames.size()) {
        text += m_userLightNames[mode - 10];
    }
    m_logoButton->SetUserToolText(text);
}

void CTarnockMouseDevice::SelectKey(int index) { SelectKeyIn(m_keyList, index); }

void CTarnockMouseDevice::SetKeyAssignment(uint32_t word0, uint32_t word1, uint32_t word2) {
    if (m_selectedKey < 0 || m_selectedKey >= (int)m_keyList.size()) return;
    m_keyList[m_selectedKey] = KeyEntryOfWords(word0, word1, word2);
    m_profile.SetKeyList(m_keyList);
}
