/*
 * Runs the press, drag and release cycle of a button that paints a hand image above its status
 * image. The pushed and captured bits in m_uButtonState carry the state between events: a press
 * sets both, moves adjust the pushed one, and the release clears them. The two free functions hold
 * the enter, leave and drag handling and work on the state passed in, so another button class can
 * call them.
 */
#include "HandImgButtonUI.h"
#include "HandImage.h"

namespace DuiLib {

void HandButtonEnterLeave(CControlUI* pControl, UINT& uButtonState, TEventUI& event) {
    // A disabled control keeps its hot bit as it is and sends no notification.
    if (!pControl->IsEnabled()) return;
    const bool enter = event.Type == UIEVENT_MOUSEENTER;
    if (enter) uButtonState |= UISTATE_HOT;
    else uButtonState &= ~UISTATE_HOT;
    if (CPaintManagerUI* pm = pControl->GetManager()) pm->SendNotify(pControl, enter ? L"msenter" : L"msleave");
    pControl->Invalidate();
}

void HandButtonFollowPointer(const RECT& rcItem, UINT& uButtonState, POINT pt) {
    // Without a press that began on the button, moving over it does not make it look pushed.
    if (!(uButtonState & UISTATE_CAPTURED)) return;
    if (::PtInRect(&rcItem, pt)) uButtonState |= UISTATE_PUSHED;
    else uButtonState &= ~UISTATE_PUSHED;
}

CHandImgButtonUI::~CHandImgButtonUI() = default;

CControlUI* CHandImgButtonUI::CreateControl() { return new CHandImgButtonUI; }

LPCTSTR CHandImgButtonUI::GetClass() const { return L"HandImgButton"; }

void CHandImgButtonUI::SetHandImage(LPCTSTR pStrImage) {
    m_sHandImage = pStrImage ? pStrImage : L"";
    Invalidate();
}

void CHandImgButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // Attribute names are compared without regard to case.
    if (_wcsicmp(pstrName, L"handimage") == 0) SetHandImage(pstrValue);
    else if (_wcsicmp(pstrName, L"deletenormalimage") == 0) m_sDeleteNormalImage = pstrValue;
    else if (_wcsicmp(pstrName, L"deletehotimage") == 0) m_sDeleteHotImage = pstrValue;
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        // Only a release that follows a press on this button counts. It activates the button if
        // the pointer is still inside; released outside, the press is dropped without activation.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        HandButtonFollowPointer(m_rcItem, m_uButtonState, event.ptMouse);
        Invalidate();
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        HandButtonEnterLeave(this, m_uButtonState, event);
        // Enter and leave go on to the base class as well, unlike the button and move events
        // above, which end here.
        break;
    default:
        break;
    }
    CButtonUI::DoEvent(event);
}

void CHandImgButtonUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    HandImage::Draw(hDC, m_pManager, m_rcItem, m_rcPaint, m_sHandImage, HandImage::Fallback::ParseDescription);
}

} // namespace DuiLib
