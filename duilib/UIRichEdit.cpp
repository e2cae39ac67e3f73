/*
 * Extends the single-edit control to multi-line text by supplying its own native window style, and
 * paints a wrapped prompt while the box is empty and no native edit window exists.
 */
#include "UIRichEdit.h"
#include <cwchar>
#include "UIManager.h"
#include "UIRender.h"

namespace DuiLib {

CRichEditUI::CRichEditUI() {
    m_uTextStyle = DT_LEFT | DT_TOP | DT_WORDBREAK;
    m_uMaxChar = 30000;
}

LPCTSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }
LPVOID CRichEditUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_RICHEDIT) == 0) return static_cast<CRichEditUI*>(this);
    return CEditUI::GetInterface(n);
}

void CRichEditUI::SetTipValue(LPCTSTR pStrTipValue) {
    m_sTipValue = pStrTipValue ? pStrTipValue : L"";
    Invalidate();
}

// Builds the whole style without asking CEditUI. ES_AUTOHSCROLL is left out, so long lines wrap
// instead of scrolling sideways.
DWORD CRichEditUI::GetNativeStyle() const {
    DWORD style = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    if (m_bWantReturn) style |= ES_WANTRETURN;
    if (m_bNumberOnly) style |= ES_NUMBER;
    if (m_bReadOnly) style |= ES_READONLY;
    return style;
}

void CRichEditUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    if (wcscmp(n, L"tipvalue") == 0) SetTipValue(v);
    else if (wcscmp(n, L"tipvaluecolor") == 0) SetTipValueColor(ParseColor(v));
    else if (wcscmp(n, L"wantreturn") == 0) SetWantReturn(ParseBool(v));
    else CEditUI::SetAttribute(n, v);
}

void CRichEditUI::PaintText(HDC hDC) {
    // An open native edit (m_hEdit) rules out the prompt, as does any text; both cases go to the
    // base painting.
    if (!m_hEdit && m_sText.IsEmpty() && !m_sTipValue.IsEmpty() && m_pManager) {
        RECT rc = GetTextRect();
        // DT_NOPREFIX keeps an ampersand in the prompt as a plain character.
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sTipValue, m_dwTipValueColor, m_iFont,
                                DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        return;
    }
    CEditUI::PaintText(hDC);
}

} // namespace DuiLib
