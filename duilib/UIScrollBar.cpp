/*
 * Turns a range and a position into button and thumb rectangles, and turns mouse input back into a
 * position. SetScrollRange and SetScrollPos clamp the values and rebuild the geometry through
 * SetPos, without telling the owner. The mouse paths in DoEvent therefore follow SetScrollPos with
 * ApplyToOwner, which makes the container lay out its children again and sends the scroll
 * notification. Wheel input and events not handled here go on to the owner.
 */
#include "UIScrollBar.h"
#include "UIContainer.h"
#include "UIManager.h"
#include "UIRender.h"
#include <algorithm>
#include <cwchar>

namespace DuiLib {

CScrollBarUI::CScrollBarUI() = default;

LPCTSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

LPVOID CScrollBarUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_SCROLLBAR) == 0) return static_cast<CScrollBarUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Changes the flag directly, without the base method, and requests no repaint or layout itself. A
// hidden bar also gives up its focus flag.
void CScrollBarUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    m_bVisible = bVisible;
    if (m_bFocused) m_bFocused = false;
}

void CScrollBarUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Clearing the state also drops UISTATE_CAPTURED, so disabling the bar in the middle of a drag
    // ends that drag.
    if (!IsEnabled()) m_uThumbState = 0;
}

void CScrollBarUI::SetHorizontal(bool bHorizontal) { m_bHorizontal = bHorizontal; }

void CScrollBarUI::SetScrollRange(int nRange) {
    // A negative range becomes 0, which keeps the bounds in SetScrollPos valid. The position is
    // pulled back when the range shrinks: at position 80, a new range of 50 leaves 50.
    m_nRange = std::max(0, nRange);
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    SetPos(m_rcItem, false);
}

void CScrollBarUI::SetScrollPos(int nPos) {
    nPos = std::clamp(nPos, 0, m_nRange);
    // An unchanged position ends here, before any geometry work or repaint. The owner is not
    // informed in either case; code that wants its children moved must call ApplyToOwner
    // afterwards.
    if (nPos == m_nScrollPos) return;
    m_nScrollPos = nPos;
    SetPos(m_rcItem, false);
    Invalidate();
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    int btn = m_bShowButtons ? Scale(m_nBarSize) : 0;
    if (!m_bHorizontal) {
        m_rcButton1 = {rc.left, rc.top, rc.right, rc.top + btn};
        m_rcButton2 = {rc.left, rc.bottom - btn, rc.right, rc.bottom};
        // RECT fields are LONG, so the explicit int lets std::max take both arguments. A bar
        // shorter than its two buttons gets a track of 0, not a negative one.
        int track = std::max<int>(0, rc.bottom - rc.top - 2 * btn);
        int visible = track;  // the page shown equals the track length in pixels
        // The thumb's share of the track equals the visible share of the content, with a floor of
        // Scale(12) so it stays easy to grab. With a track of 200 and a range of 200, it is 200 *
        // 200 / 400 = 100. The long long product avoids int overflow on large ranges.
        int thumb = m_nRange > 0 ? std::max(Scale(12), (int)((long long)track * visible / (visible + m_nRange))) : track;
        // On a very short track the minimum size could exceed the track itself, which would make
        // track - thumb negative below.
        thumb = std::min(thumb, track);
        // The position maps onto the free part of the track. With track 200, thumb 100 and range
        // 200, position 50 puts the thumb 100 * 50 / 200 = 25 pixels below the first button.
        int top = rc.top + btn + (m_nRange > 0 ? (int)((long long)(track - thumb) * m_nScrollPos / m_nRange) : 0);
        m_rcThumb = {rc.left, top, rc.right, top + thumb};
    } else {
        m_rcButton1 = {rc.left, rc.top, rc.left + btn, rc.bottom};
        m_rcButton2 = {rc.right - btn, rc.top, rc.right, rc.bottom};
        int track = std::max<int>(0, rc.right - rc.left - 2 * btn);
        int thumb = m_nRange > 0 ? std::max(Scale(12), (int)((long long)track * track / (track + m_nRange))) : track;
        thumb = std::min(thumb, track);
        int left = rc.left + btn + (m_nRange > 0 ? (int)((long long)(track - thumb) * m_nScrollPos / m_nRange) : 0);
        m_rcThumb = {left, rc.top, left + thumb, rc.bottom};
    }
}

void CScrollBarUI::ApplyToOwner() {
    if (!m_pOwner) return;
    // The owner lays its children out from this bar's position.
    m_pOwner->SetPos(m_pOwner->GetPos(), false);
    m_pOwner->Invalidate();
    if (m_pManager) m_pManager->SendNotify(m_pOwner, DUI_MSGTYPE_SCROLL);
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick pair can arrive as a double click, so it is treated as another
    // press and fast clicking keeps scrolling.
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled()) return;
        // Together with m_ptLastMouse this is the fixed starting point of a drag; neither is
        // updated while the mouse moves.
        m_nLastScrollPos = m_nScrollPos;
        if (::PtInRect(&m_rcThumb, event.ptMouse)) {
            m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
            m_ptLastMouse = event.ptMouse;
        } else if (m_bShowButtons && ::PtInRect(&m_rcButton1, event.ptMouse)) {
            SetScrollPos(m_nScrollPos - Scale(m_nLineSize));
            ApplyToOwner();
        } else if (m_bShowButtons && ::PtInRect(&m_rcButton2, event.ptMouse)) {
            SetScrollPos(m_nScrollPos + Scale(m_nLineSize));
            ApplyToOwner();
        } else {
            // Track click: one page towards the point.
            int page = m_bHorizontal ? (m_rcItem.right - m_rcItem.left) : (m_rcItem.bottom - m_rcItem.top);
            // Anything before the thumb pages back and anything after it pages forward. The page
            // is the full bar length, and SetScrollPos clamps the result to the range.
            bool before = m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
            SetScrollPos(m_nScrollPos + (before ? -page : page));
            ApplyToOwner();
        }
        return;
    }
    case UIEVENT_BUTTONUP:
        m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uThumbState & UISTATE_CAPTURED) {
            int track, thumb, delta;
            if (!m_bHorizontal) {
                track = m_rcItem.bottom - m_rcItem.top - 2 * (m_bShowButtons ? Scale(m_nBarSize) : 0);
                thumb = m_rcThumb.bottom - m_rcThumb.top;
                delta = event.ptMouse.y - m_ptLastMouse.y;
            } else {
                track = m_rcItem.right - m_rcItem.left - 2 * (m_bShowButtons ? Scale(m_nBarSize) : 0);
                thumb = m_rcThumb.right - m_rcThumb.left;
                delta = event.ptMouse.x - m_ptLastMouse.x;
            }
            // When the thumb fills the track there is no free space, and the 1 prevents a division
            // by zero.
            int free = std::max(1, track - thumb);
            // Reverses the mapping in SetPos: with 100 free pixels and a range of 200, a drag of
            // 25 pixels moves the position by 50. Working from the position at the press, not the
            // previous move, keeps rounding errors from adding up.
            SetScrollPos(m_nLastScrollPos + (int)((long long)delta * m_nRange / free));
            ApplyToOwner();
        }
        return;
    case UIEVENT_MOUSEENTER:
        m_uThumbState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uThumbState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_SCROLLWHEEL:
        if (m_pOwner) m_pOwner->DoEvent(event);
        return;
    default:
        break;
    }
    if (m_pOwner) m_pOwner->DoEvent(event);
}

// The order of attributes matters. "value" is clamped to the range known at that moment, so with
// the default range of 100, value 150 becomes 100 even if a later "range" allows more. Likewise
// "height" sets the bar size only once "hor" has made the bar horizontal.
void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    if (n == L"thumbcolor") SetThumbColor(ParseColor(pstrValue));
    else if (n == L"thumbhotcolor") SetThumbHotColor(ParseColor(pstrValue));
    else if (n == L"railcolor") SetRailColor(ParseColor(pstrValue));
    else if (n == L"thumbimage" || n == L"thumbnormalimage") SetThumbImage(pstrValue);
    else if (n == L"thumbhotimage") SetThumbHotImage(pstrValue);
    else if (n == L"railimage" || n == L"bknormalimage") SetRailImage(pstrValue);
    else if (n == L"linesize") SetLineSize(_wtoi(pstrValue));
    else if (n == L"range") SetScrollRange(_wtoi(pstrValue));
    else if (n == L"value") SetScrollPos(_wtoi(pstrValue));
    else if (n == L"hor") SetHorizontal(ParseBool(pstrValue));
    else if (n == L"showbutton1" || n == L"showbuttons") SetShowButtons(ParseBool(pstrValue));
    else if (n == L"width" && !m_bHorizontal) SetBarSize(_wtoi(pstrValue));
    else if (n == L"height" && m_bHorizontal) SetBarSize(_wtoi(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (pStopControl == this) return false;
    // Nothing to draw is still reported as true; false is returned only when this bar is the stop
    // control.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    PaintBkColor(hDC);
    // A rail image takes the place of the rail colour, and a colour of 0 draws no rail.
    if (!m_sRailImage.IsEmpty()) DrawImage(hDC, m_sRailImage);
    else if (m_dwRailColor) CRenderEngine::DrawColor(hDC, m_rcItem, m_dwRailColor);
    // A captured thumb counts as hot, so it keeps its look when the pointer slips off the bar
    // during a drag.
    bool hot = (m_uThumbState & (UISTATE_HOT | UISTATE_CAPTURED)) != 0;
    const CDuiString& img = (hot && !m_sThumbHotImage.IsEmpty()) ? m_sThumbHotImage : m_sThumbImage;
    if (!img.IsEmpty()) {
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, m_rcPaint, img);
    } else {
        RECT r = m_rcThumb;
        // Negative amounts shrink the rectangle across the bar only. At a scale of 1, a 12 pixel
        // wide vertical thumb is drawn 8 pixels wide, while m_rcThumb keeps its full width for hit
        // tests.
        InflateRect(&r, m_bHorizontal ? 0 : -Scale(2), m_bHorizontal ? -Scale(2) : 0);
        CRenderEngine::DrawColor(hDC, r, hot ? m_dwThumbHotColor : m_dwThumbColor);
    }
    PaintBorder(hDC);
    return true;
}

} // namespace DuiLib
