#pragma once
// CRichEditUI: a multi-line text box the user types into, with a prompt text shown while it
// is empty.
#include "UIEdit.h"

namespace DuiLib {

#define DUI_CTR_RICHEDIT L"RichEdit"

class CRichEditUI : public CEditUI {
public:
    CRichEditUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // The prompt (literal) and its colour.
    void SetTipValue(LPCTSTR pStrTipValue);
    CDuiString GetTipValue() const { return m_sTipValue; }
    void SetTipValueColor(DWORD dwColor) { m_dwTipValueColor = dwColor; Invalidate(); }
    DWORD GetTipValueColor() const { return m_dwTipValueColor; }
    bool IsWantReturn() const { return m_bWantReturn; }
    void SetWantReturn(bool b) { m_bWantReturn = b; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    DWORD GetNativeStyle() const override;

    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C5;
    bool m_bWantReturn = true;
};

} // namespace DuiLib
