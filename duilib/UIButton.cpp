/*
 * Mouse and keyboard events are turned into bits in m_uButtonState, and the paint methods read
 * those bits to choose colours and images. A completed click or a key press ends in the virtual
 * Activate, where each derived class calls its base first and adds its own step only if that
 * succeeded. One click on an ungrouped check box therefore raises click, then selectchanged, then
 * checkclick. Grouped options find each other through a list the manager keeps under the group
 * name, so a change of manager or group has to move the registration too.
 */
#include "UIButton.h"
#include "UIContainer.h"
#include "UIManager.h"
#include "UIRender.h"
#include <cwchar>

namespace DuiLib {

// ==== CButtonUI ====================================================================================
CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

// Each class answers to its own name and passes other names to its base, so an option also answers
// to DUI_CTR_BUTTON. The cast to the exact class matters because callers cast the untyped pointer
// straight back to that class.
LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_BUTTON) == 0) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// The tab stop depends on keyboard use alone, while the cursor flag goes away when the button is
// disabled.
UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return true;
}

// Clearing the bits also drops a press in progress: without UISTATE_CAPTURED the later button-up
// does nothing, so a button disabled while held down raises no click.
void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (PassMouseOn(this, event, [&] { CLabelUI::DoEvent(event); })) return;
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        Invalidate();
        return;
    // Keys that do not activate the button leave the switch and go on to the hover and label
    // handling below.
    case UIEVENT_KEYDOWN:
        if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    // A double click arms the button like a plain press, so the second press of a quick pair also
    // counts. UISTATE_CAPTURED records that the press began here; UISTATE_PUSHED is only the
    // pressed look.
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled())
            SetStateBits(this, m_uButtonState, UISTATE_PUSHED | UISTATE_CAPTURED, true);
        return;
    case UIEVENT_MOUSEMOVE:
        // During a press the pushed look follows the pointer: it lifts when the pointer leaves the
        // button and returns when it comes back. UISTATE_CAPTURED stays set throughout.
        if (m_uButtonState & UISTATE_CAPTURED)
            SetStateBits(this, m_uButtonState, UISTATE_PUSHED, ::PtInRect(&m_rcItem, event.ptMouse) != FALSE);
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // Both bits go before Activate runs, so code reached from the click finds the button
            // released. Letting go outside the button cancels the click.
            SetStateBits(this, m_uButtonState, UISTATE_PUSHED | UISTATE_CAPTURED, false);
            if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
        }
        return;
    default:
        break;
    }
    if (TrackHover(this, m_uButtonState, event)) return;
    CLabelUI::DoEvent(event);
}

// In these setters null is stored as an empty string, which the paint methods treat as no image
// for that state.
void CButtonUI::SetNormalImage(LPCTSTR s) { m_sNormalImage = s ? s : L""; Invalidate(); }
void CButtonUI::SetHotImage(LPCTSTR s) { m_sHotImage = s ? s : L""; Invalidate(); }
void CButtonUI::SetPushedImage(LPCTSTR s) { m_sPushedImage = s ? s : L""; Invalidate(); }
void CButtonUI::SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s ? s : L""; Invalidate(); }
void CButtonUI::SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s ? s : L""; Invalidate(); }
void CButtonUI::SetHotForeImage(LPCTSTR s) { m_sHotForeImage = s ? s : L""; Invalidate(); }

SIZE CButtonUI::EstimateSize(SIZE szAvailable) { return CLabelUI::EstimateSize(szAvailable); }

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    LPCTSTR v = pstrValue;
    if (n == L"normalimage") SetNormalImage(v);
    else if (n == L"hotimage") SetHotImage(v);
    else if (n == L"pushedimage") SetPushedImage(v);
    else if (n == L"focusedimage") SetFocusedImage(v);
    else if (n == L"disabledimage") SetDisabledImage(v);
    else if (n == L"hotforeimage") SetHotForeImage(v);
    else if (n == L"pushedforeimage") { m_sPushedForeImage = v; Invalidate(); }
    else if (n == L"hotbkcolor") SetHotBkColor(ParseColor(v));
    else if (n == L"pushedbkcolor") SetPushedBkColor(ParseColor(v));
    else if (n == L"hottextcolor") SetHotTextColor(ParseColor(v));
    else if (n == L"pushedtextcolor") SetPushedTextColor(ParseColor(v));
    else if (n == L"focusedtextcolor") SetFocusedTextColor(ParseColor(v));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

// Pushed beats hot, and hot beats focused. A colour of 0 means unset and lets the next state try:
// with both bits set, a pushed colour of 0 and a hot colour of 0xFFFF0000, the text is painted in
// 0xFFFF0000.
DWORD CButtonUI::GetPaintTextColor() const {
    if (IsEnabled()) {
        if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) return m_dwPushedTextColor;
        if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) return m_dwHotTextColor;
        if (m_bFocused && m_dwFocusedTextColor) return m_dwFocusedTextColor;
    }
    return CLabelUI::GetPaintTextColor();
}

// A state colour replaces the label's background instead of being drawn over it; 0 again means
// unset.
void CButtonUI::PaintBkColor(HDC hDC) {
    if (IsEnabled()) {
        if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) {
            CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwPushedBkColor));
            return;
        }
        if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) {
            CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwHotBkColor));
            return;
        }
    }
    CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    // Only one state is chosen. Pushed borrows the hot image when it has none of its own, but a
    // hot button without a hot image does not try the focused one. If the chosen image is empty or
    // fails to draw, the normal image is used.
    const CDuiString* img = nullptr;
    if (!IsEnabled()) img = &m_sDisabledImage;
    else if (m_uButtonState & UISTATE_PUSHED) img = m_sPushedImage.IsEmpty() ? &m_sHotImage : &m_sPushedImage;
    else if (m_uButtonState & UISTATE_HOT) img = &m_sHotImage;
    else if (m_bFocused) img = &m_sFocusedImage;
    if (img && !img->IsEmpty() && DrawImage(hDC, *img)) return;
    if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

// There is no enabled test here; SetEnabled clears the pushed and hot bits when the button becomes
// disabled.
void CButtonUI::PaintForeImage(HDC hDC) {
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedForeImage.IsEmpty() && DrawImage(hDC, m_sPushedForeImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotForeImage.IsEmpty() && DrawImage(hDC, m_sHotForeImage)) return;
    CLabelUI::PaintForeImage(hDC);
}

// ==== COptionUI ====================================================================================
LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_OPTION) == 0) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    CPaintManagerUI* old = m_pManager;
    // The option leaves the old manager's group before the base call, while the old pointer is
    // still at hand, and joins through m_pManager as it stands afterwards.
    if (old && old != pManager && !m_sGroupName.IsEmpty()) old->RemoveOptionGroup(m_sGroupName, this);
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    CDuiString g = pStrGroupName ? pStrGroupName : L"";
    if (g == m_sGroupName) return;
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = g;
    if (m_pManager && !m_sGroupName.IsEmpty()) m_pManager->AddOptionGroup(m_sGroupName, this);
    // Passing the current state takes the unchanged path in Selected. If this option is selected,
    // it clears any selected member of the group it just joined, so the newcomer wins, and no
    // selectchanged is sent.
    Selected(m_bSelected, false);
}

void COptionUI::SelectBoundTab() {
    if (m_sBindTabLayoutName.IsEmpty()) return;
    // The tab may live in the same not-yet-attached subtree as the option.
    CControlUI* top = this;
    while (top->GetParent()) top = top->GetParent();
    CControlUI* pTab = nullptr;
    // The option's own tree is searched first, its topmost control included, and the manager is
    // asked only if that finds nothing.
    if (_wcsicmp(top->GetName(), m_sBindTabLayoutName) == 0) pTab = top;
    else pTab = top->FindSubControl(m_sBindTabLayoutName);
    if (!pTab && m_pManager) pTab = m_pManager->FindControl(m_sBindTabLayoutName);
    if (!pTab) return;
    // A control that has the right name but is not a tab layout yields null here and is ignored.
    auto* tab = static_cast<CTabLayoutUI*>(pTab->GetInterface(DUI_CTR_TABLAYOUT));
    if (tab) tab->SelectItem(m_iBindTabIndex);
}

// The group list lives in the manager, so an option without one clears nobody.
void COptionUI::ClearGroupMates() {
    if (!m_pManager || m_sGroupName.IsEmpty()) return;
    auto* group = m_pManager->GetOptionGroup(m_sGroupName);
    if (!group) return;
    // Copy: a mate's override may change the group while we walk it. Mates change silently.
    std::vector<CControlUI*> mates = *group;
    for (CControlUI* c : mates) {
        auto* o = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION));
        // Deselecting a mate cannot recurse, because Selected calls this method only for an option
        // that is selected.
        if (o && o != this && o->IsSelected()) o->Selected(false, false);
    }
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    // An unchanged state sends no notification and does not switch the tab page.
    if (m_bSelected == bSelected) {
        // Re-applying the state keeps the group consistent (a second selected member is cleared).
        if (m_bSelected) ClearGroupMates();
        return;
    }
    m_bSelected = bSelected;
    if (m_bSelected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;
    // Mates are cleared and the bound page is switched before the notification, so its receiver
    // finds the group already settled.
    if (m_bSelected) {
        ClearGroupMates();
        SelectBoundTab();
    }
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, m_bSelected ? 1 : 0, 0);
    Invalidate();
}

// For a grouped option that is already selected, Selected(true) changes nothing, so clicking it
// again raises click but no selectchanged.
bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.IsEmpty()) Selected(true);
    else Selected(!m_bSelected);
    return true;
}

// This calls CControlUI directly because CButtonUI::SetEnabled would zero every bit.
// UISTATE_SELECTED must survive to stay in step with m_bSelected.
void COptionUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState &= UISTATE_SELECTED;
}

void COptionUI::SetSelectedImage(LPCTSTR s) { m_sSelectedImage = s ? s : L""; Invalidate(); }
void COptionUI::SetSelectedHotImage(LPCTSTR s) { m_sSelectedHotImage = s ? s : L""; Invalidate(); }
void COptionUI::SetSelectedPushedImage(LPCTSTR s) { m_sSelectedPushedImage = s ? s : L""; Invalidate(); }
void COptionUI::SetSelectedDisabledImage(LPCTSTR s) { m_sSelectedDisabledImage = s ? s : L""; Invalidate(); }
void COptionUI::SetSelectedTextColor(DWORD dw) { m_dwSelectedTextColor = dw; Invalidate(); }
void COptionUI::SetSelectedBkColor(DWORD dw) { m_dwSelectedBkColor = dw; Invalidate(); }

SIZE COptionUI::EstimateSize(SIZE szAvailable) { return CButtonUI::EstimateSize(szAvailable); }

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    LPCTSTR v = pstrValue;
    // The selected attribute is applied without a selectchanged. For the tab index, _wtoi returns
    // 0 for text that is not a number, which means page 0.
    if (n == L"group") SetGroup(v);
    else if (n == L"selected") Selected(ParseBool(v), false);
    else if (n == L"selectedimage") SetSelectedImage(v);
    else if (n == L"selectedhotimage") SetSelectedHotImage(v);
    else if (n == L"selectedpushedimage") SetSelectedPushedImage(v);
    else if (n == L"selecteddisabledimage") SetSelectedDisabledImage(v);
    else if (n == L"selectedforeimage") { m_sSelectedForeImage = v; Invalidate(); }
    else if (n == L"selectedbkcolor") SetSelectedBkColor(ParseColor(v));
    else if (n == L"selectedtextcolor") SetSelectedTextColor(ParseColor(v));
    else if (n == L"bindtablayoutname" || n == L"bindtabname") SetBindTabLayoutName(v);
    else if (n == L"bindtabindex" || n == L"bindtablayoutindex") SetBindTabLayoutIndex(_wtoi(v));
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

// The selected colour outranks pushed, hot and focused, but a disabled option falls back to the
// inherited choice.
DWORD COptionUI::GetPaintTextColor() const {
    if (m_bSelected && IsEnabled() && m_dwSelectedTextColor) return m_dwSelectedTextColor;
    return CButtonUI::GetPaintTextColor();
}

void COptionUI::PaintBkColor(HDC hDC) {
    // Unlike the text colour, the selected background also applies while the option is disabled.
    if (m_bSelected && m_dwSelectedBkColor) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwSelectedBkColor));
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

// A selected option tries the image for its current state, then the plain selected image, then the
// ordinary button images. Selected and hot with no selected hot image, for example, shows
// m_sSelectedImage.
void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        const CDuiString* img = nullptr;
        if (!IsEnabled()) img = &m_sSelectedDisabledImage;
        else if (m_uButtonState & UISTATE_PUSHED) img = &m_sSelectedPushedImage;
        else if (m_uButtonState & UISTATE_HOT) img = &m_sSelectedHotImage;
        if (img && !img->IsEmpty() && DrawImage(hDC, *img)) goto fore;
        if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) goto fore;
    }
    CButtonUI::PaintStatusImage(hDC);
fore:
    // The selected foreground goes on top whichever image was drawn, which is why the jumps above
    // land here instead of returning.
    if (m_bSelected && !m_sSelectedForeImage.IsEmpty()) DrawImage(hDC, m_sSelectedForeImage);
}

// ==== CCheckBoxUI ==================================================================================
LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_CHECKBOX) == 0) return static_cast<CCheckBoxUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

// IsSelected is read after the toggle, so checkclick carries the new state. SetCheck goes directly
// to Selected and so never raises checkclick.
bool CCheckBoxUI::Activate() {
    if (!COptionUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CHECKCLICK, IsSelected() ? 1 : 0, 0);
    return true;
}

} // namespace DuiLib
