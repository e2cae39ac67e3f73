/*
 * Measures and paints text from one set of fields: style flags, font index, colours and padding,
 * filled by setters or by SetAttribute. EstimateSize turns them into the size asked of the parent
 * and PaintText draws with the same font and padding, so a change to one must be matched in the
 * other. Padding is stored unscaled and scaled at the point of use. The wrapping variant differs
 * only in its starting style, which switches on the height calculation.
 */
#include "UILabel.h"
#include "UIManager.h"
#include "UIRender.h"
#include <algorithm>
#include <cwchar>

namespace DuiLib {

CLabelUI::CLabelUI() { m_bTextKey = true; }

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_LABEL) == 0) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
void CLabelUI::SetTextColor(DWORD dw) { m_dwTextColor = dw; Invalidate(); }
void CLabelUI::SetDisabledTextColor(DWORD dw) { m_dwDisabledTextColor = dw; Invalidate(); }
void CLabelUI::SetFont(int index) { m_iFont = index; NeedParentUpdate(); Invalidate(); }
void CLabelUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }

void CLabelUI::SetText(LPCTSTR pstrText) {
    CControlUI::SetText(pstrText);
    // With a width taken from the text, a new text can change the layout, so the parent has to
    // measure again.
    if (m_bAutoCalcWidth) NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    if (m_bAutoCalcWidth && m_pManager) {
        RECT pad = Scale(m_rcTextPadding);
        // Measured without DT_WORDBREAK, so the width is that of the unwrapped text. It replaces a
        // fixed width set on the control.
        SIZE t = CRenderEngine::GetTextSize(m_pManager->GetPaintDC(), m_pManager, GetText(), m_iFont,
                                            m_uTextStyle & ~DT_WORDBREAK);
        sz.cx = t.cx + pad.left + pad.right;
    }
    // A stretching width is only known here inside a vertical layout (it is the whole width).
    bool widthKnown = sz.cx > 0 || (m_pParent && m_pParent->GetInterface(DUI_CTR_VERTICALLAYOUT));
    if (sz.cy == 0 && widthKnown && m_pManager && (m_uTextStyle & DT_SINGLELINE) == 0 && (m_uTextStyle & DT_WORDBREAK) != 0) {
        // A wrapping text asks for the height its lines need in the width it is given.
        RECT pad = Scale(m_rcTextPadding);
        // Example: width 200 with 10 of padding on both sides wraps at 180. The lower limit of 1
        // keeps the rectangle valid when the padding is wider than the control.
        RECT rc = {0, 0, std::max<LONG>(1, (sz.cx ? sz.cx : szAvailable.cx) - pad.left - pad.right), 9999};
        CDuiString text = GetText();
        if (!text.IsEmpty()) {
            // DT_CALCRECT only measures and moves rc.bottom to the end of the last line, so the
            // colour 0 is never seen. An empty text skips this and leaves the height at 0.
            CRenderEngine::DrawText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, m_iFont,
                                    DT_CALCRECT | (m_uTextStyle & ~(DT_VCENTER | DT_BOTTOM)));
            sz.cy = rc.bottom - rc.top + pad.top + pad.bottom;
        }
    }
    return sz;
}

void CLabelUI::DoEvent(TEventUI& event) {
    // Focus changes end here: they only set the flag and do not reach CControlUI::DoEvent.
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        return;
    }
    CControlUI::DoEvent(event);
}

// A colour of 0 means "not set" and falls through to the manager's default, or to a built-in
// colour while the control has no manager.
DWORD CLabelUI::GetPaintTextColor() const {
    if (!IsEnabled()) {
        if (m_dwDisabledTextColor) return m_dwDisabledTextColor;
        return m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
    }
    if (m_dwTextColor) return m_dwTextColor;
    return m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000;
}

void CLabelUI::PaintText(HDC hDC) {
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    RECT pad = Scale(m_rcTextPadding);
    RECT rc = m_rcItem;
    rc.left += pad.left;
    rc.right -= pad.right;
    rc.top += pad.top;
    rc.bottom -= pad.bottom;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetPaintTextColor(), m_iFont, m_uTextStyle);
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    LPCTSTR v = pstrValue;
    if (n == L"align") {
        // The horizontal part is reset by any value, so "bottom" alone also aligns left. The
        // vertical part changes only when named. DT_LEFT and DT_TOP are zero, so clearing the
        // other bits is what selects them.
        m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcsstr(v, L"center")) m_uTextStyle |= DT_CENTER;
        else if (wcsstr(v, L"right")) m_uTextStyle |= DT_RIGHT;
        else m_uTextStyle |= DT_LEFT;
        if (wcsstr(v, L"top")) { m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM); m_uTextStyle |= DT_TOP; }
        if (wcsstr(v, L"bottom")) { m_uTextStyle &= ~(DT_VCENTER | DT_TOP); m_uTextStyle |= DT_BOTTOM; }
        Invalidate();
    } else if (n == L"valign") {
        m_uTextStyle &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
        if (wcsstr(v, L"top")) m_uTextStyle |= DT_TOP;
        else if (wcsstr(v, L"bottom")) m_uTextStyle |= DT_BOTTOM;
        else m_uTextStyle |= DT_VCENTER;
        Invalidate();
    } else if (n == L"endellipsis") {
        if (ParseBool(v)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (n == L"wordbreak" || n == L"multiline") {
        // The two flags are switched as a pair because EstimateSize computes a height only when
        // DT_WORDBREAK is set and DT_SINGLELINE is not.
        if (ParseBool(v)) { m_uTextStyle &= ~DT_SINGLELINE; m_uTextStyle |= DT_WORDBREAK; }
        else { m_uTextStyle |= DT_SINGLELINE; m_uTextStyle &= ~DT_WORDBREAK; }
    } else if (n == L"font") SetFont(_wtoi(v));
    else if (n == L"textcolor") SetTextColor(ParseColor(v));
    else if (n == L"disabledtextcolor") SetDisabledTextColor(ParseColor(v));
    else if (n == L"textpadding") SetTextPadding(ParseRect(v));
    else if (n == L"showhtml") SetShowHtml(ParseBool(v));
    else if (n == L"autocalcwidth") SetAutoCalcWidth(ParseBool(v));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

// Replaces the label's style as a whole, which also drops DT_VCENTER: the text starts at the top.
CTextUI::CTextUI() { m_uTextStyle = DT_WORDBREAK; }
LPCTSTR CTextUI::GetClass() const { return L"TextUI"; }
LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_TEXT) == 0) return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

} // namespace DuiLib
