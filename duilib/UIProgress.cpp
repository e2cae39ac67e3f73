/*
 * Implements a progress bar and, on top of it, a slider that lets the user change the same value.
 * Both turn the value into pixels by its share of the range, horizontally from the left and
 * vertically from the bottom; the slider also does the reverse for the mouse. The setters keep the
 * minimum at or below the maximum and the value between them, and the drawing relies on that.
 * Setting a value only repaints: notifications come from the slider's mouse and wheel handling.
 */
#include "UIProgress.h"
#include "UIManager.h"
#include "UIRender.h"
#include <cwchar>

namespace DuiLib {

// ---- CProgressUI -----------------------------------------------------------------------------

CProgressUI::CProgressUI() {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

// Answers for its own name and leaves others, null included, to the base class.
LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_PROGRESS) == 0) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

int CProgressUI::Clamp(int v) const {
    if (v > m_nMax) v = m_nMax;
    if (v < m_nMin) v = m_nMin;
    return v;
}

void CProgressUI::SetHorizontal(bool bHorizontal) {
    if (m_bHorizontal == bHorizontal) return;
    m_bHorizontal = bHorizontal;
    Invalidate();
}

void CProgressUI::SetStretchForeImage(bool bStretch) {
    m_bStretchForeImage = bStretch;
    Invalidate();
}

// A minimum above the maximum pulls the maximum up with it: with 0 to 100, a minimum of 150 makes
// both ends, and the value, 150.
void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    if (m_nMax < m_nMin) m_nMax = m_nMin;
    m_nValue = Clamp(m_nValue);
    Invalidate();
}

// The mirror case: a maximum below the minimum pulls the minimum down.
void CProgressUI::SetMaxValue(int nMax) {
    m_nMax = nMax;
    if (m_nMin > m_nMax) m_nMin = m_nMax;
    m_nValue = Clamp(m_nValue);
    Invalidate();
}

void CProgressUI::SetValue(int nValue) {
    // Clamping before the comparison means that pushing further past an end causes no repaint.
    nValue = Clamp(nValue);
    if (nValue == m_nValue) return;
    m_nValue = nValue;
    Invalidate();
}

// The filled part is the value's share of the length: 25 in a range of 0 to 100 fills 50 of 200
// pixels. The arithmetic is 64-bit because the span of two ints, and its product with the length,
// can exceed an int.
RECT CProgressUI::GetFillRect() const {
    RECT rc = m_rcItem;
    long long span = (long long)m_nMax - m_nMin;
    long long done = (long long)m_nValue - m_nMin;
    // An empty range would divide by zero; it gives a rectangle of no size, which the paint
    // methods skip.
    if (span <= 0) {
        if (m_bHorizontal) rc.right = rc.left;
        else rc.top = rc.bottom;
        return rc;
    }
    if (m_bHorizontal) rc.right = rc.left + (LONG)((rc.right - rc.left) * done / span);
    else rc.top = rc.bottom - (LONG)((rc.bottom - rc.top) * done / span);
    return rc;
}

void CProgressUI::PaintForeColor(HDC hDC) {
    // Colour 0 means that no fill colour is drawn.
    if (m_dwForeColor == 0) return;
    RECT rc = GetFillRect();
    if (rc.right > rc.left && rc.bottom > rc.top) CRenderEngine::DrawColor(hDC, rc, m_dwForeColor);
}

// The part of the control an image is drawn into, as a "dest" modifier: image descriptions are
// in 96-DPI units (the renderer scales them), while the fill and thumb rectangles are pixels.
static CDuiString DestModify(CPaintManagerUI* pm, const RECT& item, const RECT& rc) {
    // The rectangle becomes relative to the control: a thumb at 70 to 90 in a control starting at
    // 20 gives 50 to 70.
    RECT d = {rc.left - item.left, rc.top - item.top, rc.right - item.left, rc.bottom - item.top};
    if (pm) d = pm->GetDPIObj()->ScaleBack(d);
    CDuiString modify;
    modify.Format(L"dest='%d,%d,%d,%d'", d.left, d.top, d.right, d.bottom);
    return modify;
}

void CProgressUI::PaintForeImage(HDC hDC) {
    if (m_sForeImage.IsEmpty()) return;
    RECT rc = GetFillRect();
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    DrawImage(hDC, m_sForeImage, DestModify(m_pManager, m_rcItem, rc));
}

// Attributes act in the order they arrive, so a value is clamped to the range in force at that
// moment: 150 given while the maximum is 100 becomes 100 and stays so if the maximum is later
// raised to 200.
void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (wcscmp(pstrName, L"hor") == 0) SetHorizontal(ParseBool(pstrValue));
    else if (wcscmp(pstrName, L"isstretchfore") == 0) SetStretchForeImage(ParseBool(pstrValue));
    else if (wcscmp(pstrName, L"min") == 0) SetMinValue(_wtoi(pstrValue));
    else if (wcscmp(pstrName, L"max") == 0) SetMaxValue(_wtoi(pstrValue));
    else if (wcscmp(pstrName, L"value") == 0) SetValue(_wtoi(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

// ---- CSliderUI -------------------------------------------------------------------------------

CSliderUI::CSliderUI() {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
}

LPCTSTR CSliderUI::GetClass() const { return L"SliderUI"; }

LPVOID CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_SLIDER) == 0) return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CSliderUI::SetEnabled(bool bEnable) {
    CProgressUI::SetEnabled(bEnable);
    // Disabling during a drag ends it: without the captured bit, later moves do not change the
    // value and the release sends nothing.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CSliderUI::SetThumbImage(LPCTSTR p) { m_sThumbImage = p ? p : L""; Invalidate(); }
void CSliderUI::SetThumbHotImage(LPCTSTR p) { m_sThumbHotImage = p ? p : L""; Invalidate(); }
void CSliderUI::SetThumbPushedImage(LPCTSTR p) { m_sThumbPushedImage = p ? p : L""; Invalidate(); }

// The thumb travels over the length less its own size, so it stays inside at both ends. With a
// width of 200 and a thumb of 20 the track is 180, and 25 of 0 to 100 puts the thumb 45 pixels
// from the left. An empty range rests it at the minimum end.
RECT CSliderUI::GetThumbRect() const {
    int cx = Scale(m_szThumb.cx), cy = Scale(m_szThumb.cy);
    long long span = (long long)m_nMax - m_nMin;
    long long done = (long long)m_nValue - m_nMin;
    RECT rc;
    if (m_bHorizontal) {
        int track = (m_rcItem.right - m_rcItem.left) - cx;
        int left = m_rcItem.left + (span > 0 ? (int)(track * done / span) : 0);
        int top = (m_rcItem.top + m_rcItem.bottom - cy) / 2;
        rc = RECT{left, top, left + cx, top + cy};
    } else {
        int track = (m_rcItem.bottom - m_rcItem.top) - cy;
        int top = m_rcItem.bottom - cy - (span > 0 ? (int)(track * done / span) : 0);
        int left = (m_rcItem.left + m_rcItem.right - cx) / 2;
        rc = RECT{left, top, left + cx, top + cy};
    }
    return rc;
}

// The inverse of GetThumbRect, treating the point as the thumb's centre. With the control at 0, a
// width of 200, a thumb of 20 and a range of 0 to 100, x = 55 gives position 45 and (45 * 100 +
// 90) / 180 = 25. Points beyond the track give the nearest end; a track with no length gives the
// minimum.
int CSliderUI::ValueFromPoint(POINT pt) const {
    long long span = (long long)m_nMax - m_nMin;
    if (span <= 0) return m_nMin;
    int cx = Scale(m_szThumb.cx), cy = Scale(m_szThumb.cy);
    long long track, pos;
    if (m_bHorizontal) {
        track = (m_rcItem.right - m_rcItem.left) - cx;
        pos = pt.x - m_rcItem.left - cx / 2;
    } else {
        track = (m_rcItem.bottom - m_rcItem.top) - cy;
        pos = m_rcItem.bottom - pt.y - cy / 2;
    }
    if (track <= 0) return m_nMin;
    if (pos <= 0) return m_nMin;
    if (pos >= track) return m_nMax;
    // Round to the nearest step of the range.
    long long v = m_nMin + (pos * span + track / 2) / track;
    return Clamp((int)v);
}

// A press captures, moves while captured change the value and announce each change, and the
// release announces the final result once.
void CSliderUI::DoEvent(TEventUI& event) {
    if (PassMouseOn(this, event, [&] { CProgressUI::DoEvent(event); })) return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // Windows sends a double-click in place of the second press, so it has to start a drag as
    // well.
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            // Taken before the jump below, so a plain click on the track also counts as a change
            // at the release.
            m_nValueAtPress = m_nValue;
            RECT thumb = GetThumbRect();
            // A press on the track jumps the thumb there; the drag goes on from that point.
            if (!PtInRect(&thumb, event.ptMouse)) SetValue(ValueFromPoint(event.ptMouse));
            SetStateBits(this, m_uButtonState, UISTATE_CAPTURED | UISTATE_PUSHED, true);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            int v = ValueFromPoint(event.ptMouse);
            if (v != m_nValue) {
                SetValue(v);
                if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MOVEVALUECHANGED);
            }
        } else {
            RECT thumb = GetThumbRect();
            SetStateBits(this, m_uButtonState, UISTATE_HOT, PtInRect(&thumb, event.ptMouse) != FALSE);
        }
        return;
    case UIEVENT_BUTTONUP:
        // A release without a captured press is ignored, and a drag that returns to its starting
        // value sends no final notification.
        if (m_uButtonState & UISTATE_CAPTURED) {
            SetStateBits(this, m_uButtonState, UISTATE_CAPTURED | UISTATE_PUSHED, false);
            if (m_nValue != m_nValueAtPress && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    // The wheel has no release to wait for, so each step that changes the value is announced at
    // once. At an end of the range the clamp leaves the value alone and nothing is sent.
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            int old = m_nValue;
            // Wheel up raises the value (the paint manager gives the direction as SB_LINEUP/DOWN).
            SetValue(m_nValue + (LOWORD(event.wParam) == SB_LINEUP ? m_nStep : -m_nStep));
            if (m_nValue != old && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEENTER:
        return;
    case UIEVENT_MOUSELEAVE:
        // The thumb alone lights up (on moves over it): entering the track does not.
        SetStateBits(this, m_uButtonState, UISTATE_HOT, false);
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_HAND));
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (wcscmp(pstrName, L"thumbimage") == 0) SetThumbImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbhotimage") == 0) SetThumbHotImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbpushedimage") == 0) SetThumbPushedImage(pstrValue);
    else if (wcscmp(pstrName, L"thumbsize") == 0) SetThumbSize(ParseSize(pstrValue));
    else if (wcscmp(pstrName, L"step") == 0) SetChangeStep(_wtoi(pstrValue));
    else CProgressUI::SetAttribute(pstrName, pstrValue);
}

// Draws the thumb over what the base class paints. The pushed image goes before the hot one, and a
// state without an image of its own falls back to the normal one.
void CSliderUI::PaintStatusImage(HDC hDC) {
    CProgressUI::PaintStatusImage(hDC);
    RECT thumb = GetThumbRect();
    const CDuiString modify = DestModify(m_pManager, m_rcItem, thumb);
    const CDuiString* image = &m_sThumbImage;
    if ((m_uButtonState & UISTATE_CAPTURED) && !m_sThumbPushedImage.IsEmpty()) image = &m_sThumbPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()) image = &m_sThumbHotImage;
    // A failed draw also falls through to the plain knob.
    if (!image->IsEmpty() && DrawImage(hDC, *image, modify)) return;
    // No thumb image: a plain knob so the slider stays usable with a colour-only skin.
    DWORD color = (m_uButtonState & UISTATE_CAPTURED) ? 0xFF0A84D8 : (m_uButtonState & UISTATE_HOT) ? 0xFF3AA0F0 : 0xFFE0E0E0;
    CRenderEngine::DrawColor(hDC, thumb, color);
}

} // namespace DuiLib
