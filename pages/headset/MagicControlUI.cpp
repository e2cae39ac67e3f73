// The headset's magic panel.
#include "MagicControlUI.h"

using namespace DuiLib;

// Shows the magic switch and its four options and reads the switch back, finding each control by
// its name in the skin. The page pushes stored settings in through SetMagicEnable and
// SetMagicType, and a control that is not found is passed over.
CMagicControlUI::CMagicControlUI() = default;

CControlUI* CMagicControlUI::CreateControl() { return new CMagicControlUI; }

LPVOID CMagicControlUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"MagicControl") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

COptionUI* CMagicControlUI::TypeOption(int n) {
    CDuiString name;
    name.Format(L"%s%d", L"magic_option_", n);
    // The name changes with n, so the lookup runs on each call; m_lastOption holds the latest
    // result and is null after a miss.
    m_lastOption = FindSubControl(name.GetData());
    return m_lastOption ? static_cast<COptionUI*>(m_lastOption->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

void CMagicControlUI::EnableOptionLayout(bool enable) {
    if (!m_optionLayout) m_optionLayout = FindSubControl(L"magic_option_layout");
    if (m_optionLayout) m_optionLayout->SetEnabled(enable);
}

void CMagicControlUI::SetMagicEnable(bool on) {
    if (!m_enableOption) m_enableOption = FindSubControl(L"magic_enable_option");
    auto* o = m_enableOption ? static_cast<COptionUI*>(m_enableOption->GetInterface(DUI_CTR_OPTION)) : nullptr;
    if (!o) return;
    o->Selected(on, false);
    EnableOptionLayout(on);
}

bool CMagicControlUI::IsMagicEnable() {
    if (!m_enableOption) m_enableOption = FindSubControl(L"magic_enable_option");
    auto* o = m_enableOption ? static_cast<COptionUI*>(m_enableOption->GetInterface(DUI_CTR_OPTION)) : nullptr;
    return o && o->IsSelected();
}

void CMagicControlUI::SetMagicType(int type) {
    // All four are cleared first, so 0 or a value out of range leaves none selected: 7 clears
    // them, is stored as 0 and selects nothing.
    for (int n = 1; n <= 4; ++n)
        if (COptionUI* o = TypeOption(n)) o->Selected(false, false);
    if (type < 0 || type > 4) type = 0;
    m_magicType = type;
    if (type >= 1)
        if (COptionUI* o = TypeOption(type)) o->Selected(true, false);
}
