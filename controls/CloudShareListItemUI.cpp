/*
 * Handles pointer enter, pointer leave and context menu events itself and leaves other events to
 * the list container. The button state handed to RowHover on enter and leave later decides whether
 * the row is framed.
 */
#include "CloudShareListItemUI.h"
#include "RowHover.h"

using namespace DuiLib;

CCloudShareListItemUI::~CCloudShareListItemUI() = default;

CControlUI* CCloudShareListItemUI::CreateControl() { return new CCloudShareListItemUI; }

LPCTSTR CCloudShareListItemUI::GetClass() const { return L"CloudShareListItemUI"; }

bool CCloudShareListItemUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CCloudShareListItemUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        RowHover(this, m_uButtonState, event.Type == UIEVENT_MOUSEENTER);
        return;
    case UIEVENT_CONTEXTMENU:
        // The event ends here even when no notification is sent, so the base class does not
        // receive it.
        if (IsContextMenuUsed() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    default:
        CListContainerElementUI::DoEvent(event);
    }
}

void CCloudShareListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    // A selected row gets no hover frame, and without an owner there are no list settings to take
    // the colour from.
    if (IsSelected() || !(m_uButtonState & UISTATE_HOT) || !m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    if (info && !info->sHotImage.IsEmpty()) CRenderEngine::DrawRect(hDC, rcItem, 1, info->dwHotBorderColor);
}
