// The headset's voice panel.
#include "Voice4170ControlUI.h"
#include "UICombo.h"
#include "UIEdit.h"
#include "UIList.h"
#include "UIProgress.h"

using namespace DuiLib;

namespace {
// Finds the voice panel's controls by name in the skin, then sets or reads them. Each lookup goes
// through Find, which keeps a found control in a member and tries again on the next call after a
// miss. Equaliser options are numbered from 1 and band sliders from 0. The preset options and the
// custom list are separate choices: the page sets the option with SelectEqType and the list entry
// with SelectCustomEqName.
CDuiString NumberedName(const wchar_t* prefix, int n) {
    CDuiString name;
    name.Format(L"%s%d", prefix, n);
    return name;
}
} // namespace

CVoice4170ControlUI::CVoice4170ControlUI() = default;

CControlUI* CVoice4170ControlUI::CreateControl() { return new CVoice4170ControlUI; }

LPVOID CVoice4170ControlUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"Voice4170Control") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

// The cache is passed by reference, so a hit is stored in the caller's member. Nothing clears it
// later: a control that was found has to live as long as the panel uses it.
CControlUI* CVoice4170ControlUI::Find(CControlUI*& cache, const wchar_t* name) {
    if (!cache) cache = FindSubControl(name);
    return cache;
}

COptionUI* CVoice4170ControlUI::Option(const wchar_t* /*prefix*/, int n) {
    // The array has 14 slots so that n indexes it directly, and slot 0 stays empty. The range is
    // checked before the slot is touched.
    if (n < 1 || n > 13) return nullptr;
    CControlUI* c = Find(m_eqOptions[n], NumberedName(L"4170_eq_option_", n).GetData());
    return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

CControlUI* CVoice4170ControlUI::Slider(const wchar_t* name, CControlUI*& cache) { return Find(cache, name); }

void CVoice4170ControlUI::EnableCustomEqLayout(bool enable) {
    if (CControlUI* c = Find(m_customLayout, L"custom_eq_option_layout")) c->SetEnabled(enable);
}

void CVoice4170ControlUI::SelectEqType(int type) {
    // Clearing all options first makes the result independent of the earlier choice: type 20
    // clears them, is stored as 0 and selects nothing.
    for (int n = 1; n <= 13; ++n)
        if (COptionUI* o = Option(L"4170_eq_option_", n)) o->Selected(false, false);
    if (type < 0 || type > 13) type = 0;
    m_eqType = type;
    if (type >= 1)
        if (COptionUI* o = Option(L"4170_eq_option_", type)) o->Selected(true, false);
}

void CVoice4170ControlUI::SetMicInSelect(bool on) {
    CControlUI* c = Find(m_micInOption, L"4170_MicIn_option");
    if (auto* o = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr) o->Selected(on, false);
}

void CVoice4170ControlUI::SetMicMonitorSelect(bool on) {
    CControlUI* c = Find(m_monitorOption, L"4170_MicMoniter_option");
    if (auto* o = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr) o->Selected(on, false);
}

namespace {
// GetInterface gives null for a control of another class, so a wrongly typed control in the skin
// is treated like a missing one.
CProgressUI* AsProgress(CControlUI* c) { return c ? static_cast<CProgressUI*>(c->GetInterface(DUI_CTR_PROGRESS)) : nullptr; }
CComboUI* AsCombo(CControlUI* c) { return c ? static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO)) : nullptr; }
} // namespace

void CVoice4170ControlUI::SetEqBandValue(int band, int value) {
    // The check protects m_bandSliders, whose ten slots take bands 0 to 9.
    if (band < 0 || band >= 10) return;
    if (CProgressUI* p = AsProgress(Slider(NumberedName(L"4170_eq_hz_slider_", band).GetData(), m_bandSliders[band])))
        p->SetValue(value);
}

int CVoice4170ControlUI::GetEqBandValue(int band) {
    if (band < 0 || band >= 10) return -1;
    CProgressUI* p = AsProgress(Slider(NumberedName(L"4170_eq_hz_slider_", band).GetData(), m_bandSliders[band]));
    return p ? p->GetValue() : -1;
}

void CVoice4170ControlUI::SetMicInValue(int value) {
    if (CProgressUI* p = AsProgress(Slider(L"4170_MicIn_slider", m_micInSlider))) p->SetValue(value);
}

int CVoice4170ControlUI::GetMicInValue() {
    CProgressUI* p = AsProgress(Slider(L"4170_MicIn_slider", m_micInSlider));
    return p ? p->GetValue() : -1;
}

void CVoice4170ControlUI::SetMicMonitorValue(int value) {
    if (CProgressUI* p = AsProgress(Slider(L"4170_MicMoniter_slider", m_monitorSlider))) p->SetValue(value);
}

int CVoice4170ControlUI::GetMicMonitorValue() {
    CProgressUI* p = AsProgress(Slider(L"4170_MicMoniter_slider", m_monitorSlider));
    return p ? p->GetValue() : -1;
}

void CVoice4170ControlUI::SetCustomEqName(const CDuiString& name) {
    if (CControlUI* e = Find(m_nameEdit, L"custom_eq_name_edit")) e->SetText(name.GetData());
}

void CVoice4170ControlUI::GetCustomEqName(CDuiString& name) {
    CControlUI* e = Find(m_nameEdit, L"custom_eq_name_edit");
    name = e ? e->GetText() : CDuiString();
}

void CVoice4170ControlUI::AddCustomEqName(const CDuiString& name) {
    CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"));
    if (!combo) return;
    auto* item = new CListLabelElementUI;
    item->SetFixedHeight(30);
    item->SetTextKeyMode(false);
    item->SetText(name.GetData());
    item->SetUserData(name.GetData());
    // Once added, the item belongs to the combo; when the combo refuses it, it still belongs to
    // this method and is deleted here.
    if (!combo->Add(item)) delete item;
}

int CVoice4170ControlUI::GetCustomEqSelect() {
    CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"));
    return combo ? combo->GetCurSel() : -1;
}

int CVoice4170ControlUI::GetCustomEqCount() {
    CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"));
    return combo ? combo->GetCount() : 0;
}

void CVoice4170ControlUI::SelectCustomEqName(int index) {
    if (CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"))) combo->SelectItem(index, false, false);
    // The edit is emptied even when the combo is missing.
    SetCustomEqName(CDuiString());
}

void CVoice4170ControlUI::RemoveCustomEqName(int index) {
    CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"));
    // Removing an item moves the later ones up: with three names, removing index 1 makes the
    // former index 2 the new 1. Indexes held by the caller have to be adjusted.
    if (combo && index >= 0 && index < combo->GetCount()) combo->RemoveAt(index);
}

void CVoice4170ControlUI::RemoveAllCustomEqNames() {
    if (CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"))) combo->RemoveAll();
}

void CVoice4170ControlUI::GetCustomEqItemText(int index, CDuiString& text) {
    // The text is emptied first, so each early return gives an empty text and not the caller's old
    // one.
    text.Empty();
    CComboUI* combo = AsCombo(Find(m_nameCombo, L"custom_eq_name_combo"));
    if (!combo || index < 0 || index >= combo->GetCount()) return;
    if (CControlUI* item = combo->GetItemAt(index)) text = item->GetText();
}
