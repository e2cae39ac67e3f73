/*
 * Turns mouse events into a rectangle selection over the panel's key buttons. The base layout
 * handles each event first; then a press records the start point, moves stretch the rectangle, and
 * the release updates the marks and sends the notification. The pressed and dragging flags carry
 * the state between events, so a release without a move changes no marks.
 */
#include "SelectPanelUI.h"
#include "DeviceKeyButtonUI.h"
#include <algorithm>
#include <cwchar>

namespace DuiLib {

CSelectPanelUI::~CSelectPanelUI() = default;

CControlUI* CSelectPanelUI::CreateControl() { return new CSelectPanelUI; }

LPCTSTR CSelectPanelUI::GetClass() const { return L"SelectPanel"; }

bool CSelectPanelUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    return CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CSelectPanelUI::DoEvent(TEventUI& event) {
    // The separator drag of the base layout ends in its own handling of the release, so
    // whether it held the mouse is read before the base runs.
    const bool sepCaptured = (m_uButtonState & UISTATE_CAPTURED) != 0;
    CVerticalLayoutUI::DoEvent(event);

    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            m_nPressed = 1;
            m_ptStart = event.ptMouse;
        }
        break;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_ptCurrent = event.ptMouse;
            Invalidate();
        }
        if (m_nPressed) m_bDragging = 1;
        if (m_bDragging) {
            m_ptCurrent = event.ptMouse;
            // Ordering the corners keeps the rectangle valid for a drag in any direction: from
            // (50,40) to (20,90) it becomes left 20, top 40, right 50, bottom 90.
            m_rcSelect.left = std::min(m_ptStart.x, m_ptCurrent.x);
            m_rcSelect.top = std::min(m_ptStart.y, m_ptCurrent.y);
            m_rcSelect.right = std::max(m_ptStart.x, m_ptCurrent.x);
            m_rcSelect.bottom = std::max(m_ptStart.y, m_ptCurrent.y);
            Invalidate();
        }
        break;
    case UIEVENT_BUTTONUP:
        if (sepCaptured) {
            // A separator drag selects nothing.
            m_uButtonState &= ~UISTATE_CAPTURED;
            m_nPressed = 0;
            // With the drag flag cleared, the selection block below skips this release.
            m_bDragging = 0;
            m_ptStart = m_ptCurrent;
        }
        m_nPressed = 0;
        if (m_bDragging) {
            m_bDragging = 0;
            m_ptStart = m_ptCurrent;
            for (int i = 0; i < GetCount(); ++i) {
                CControlUI* child = GetItemAt(i);
                // Only direct children are examined, and the class name test is what makes the
                // cast below valid.
                if (!child || wcscmp(child->GetClass(), L"DeviceKeyButton") != 0) continue;
                RECT rcChild = child->GetPos();
                RECT rcHit;
                bool hit = ::IntersectRect(&rcHit, &rcChild, &m_rcSelect) != FALSE;
                // Keys outside the rectangle are unmarked, so each drag replaces the previous
                // selection; a rectangle without width or height meets no key.
                static_cast<CDeviceKeyButtonUI*>(child)->SetMarked(hit ? 1 : 0);
            }
            Invalidate();
            if (m_pManager) m_pManager->SendNotify(this, L"click_select_end");
        }
        break;
    default:
        break;
    }
}

} // namespace DuiLib
