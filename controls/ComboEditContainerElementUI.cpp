/*
 * Fills a list or combo row from a skin file and makes it act as a selectable item. DoInit builds
 * the content and caches three children by name; Notify turns selections, and a Return in the
 * delay edit, into the flag that IsChanged reports. DoEvent sends selection requests to the owning
 * list when there is one and otherwise selects the row directly. Events it has no case for go to
 * that owner too, or to the base control without one.
 */
#include "ComboEditContainerElementUI.h"
#include "RowHover.h"
#include <cwchar>

namespace DuiLib {

CComboEditContainerElementUI::~CComboEditContainerElementUI() {
    // The children go before the row: the cached pointers must not outlive them.
    m_pText1 = m_pText2 = m_pDelayEdit = nullptr;
    RemoveAll();
}

CControlUI* CComboEditContainerElementUI::CreateControl() { return new CComboEditContainerElementUI; }

LPCTSTR CComboEditContainerElementUI::GetClass() const { return L"ComboEditContainerElement"; }

LPVOID CComboEditContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"ComboEditContainerElement") == 0) return this;
    return CListContainerElementUI::GetInterface(pstrName);
}

void CComboEditContainerElementUI::DoInit() {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"XML\\CustomControlXML\\ComboEditElementItem.xml", nullptr, nullptr, m_pManager);
    // The cached pointers are cleared before RemoveAll takes the old children away, so none is
    // left pointing at a removed control. If the skin could not be built, root is null and the row
    // ends up empty with null pointers.
    m_pText1 = m_pText2 = m_pDelayEdit = nullptr;
    RemoveAll();
    if (root) Add(root);
    // The search runs below this row, so it has to come after Add. Without a manager the three
    // pointers stay null.
    if (m_pManager) {
        m_pText1 = m_pManager->FindSubControlByName(this, L"text1");
        m_pText2 = m_pManager->FindSubControlByName(this, L"text2");
        m_pDelayEdit = m_pManager->FindSubControlByName(this, L"delay_edit");
    }
}

void CComboEditContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (wcscmp(pstrName, L"normalimage") == 0 || wcscmp(pstrName, L"hotimage") == 0 ||
        wcscmp(pstrName, L"selectedimage") == 0)
        return;
    // Goes straight to CContainerUI, past the list element's own attribute handling.
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CComboEditContainerElementUI::Notify(TNotifyUI& msg) {
    // A selection change counts whoever sent it, a Return only when it comes from the delay edit.
    // Nothing in this class sets the flag back to 0.
    if (msg.sType == L"selectchanged" || (msg.sType == L"return" && msg.pSender == m_pDelayEdit)) m_bChanged = 1;
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event) {
    const bool mouseEvent = event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_RETURN) {
            if (IsEnabled()) {
                Activate();
                Invalidate();
                if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
            }
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            // Ctrl toggles the row, a plain click selects it. With an owner the request goes to
            // the list by row index instead of changing the row directly.
            if (event.wKeyState & MK_CONTROL) {
                if (m_pOwner) {
                    if (IsSelected()) m_pOwner->UnSelectItem(m_iIndex);
                    else m_pOwner->SelectMultiItem(m_iIndex, true);
                } else {
                    Select(!IsSelected());
                }
            } else if (m_pOwner) {
                m_pOwner->SelectItem(m_iIndex, true);
            } else {
                Select(true);
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (IsEnabled() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        RowHover(this, m_uButtonState, event.Type == UIEVENT_MOUSEENTER);
        return;
    case UIEVENT_TIMER:
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    default:
        break;
    }
    if (m_pOwner) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

} // namespace DuiLib
