/*
 * Declares a control that holds a scroll position between 0 and its range, and draws a thumb for
 * it. The setters for range and position refresh the stored rectangles, which painting and hit
 * testing both read. Mouse input changes the position and then drives the owning container, which
 * the bar knows through a plain pointer.
 */
#pragma once
// CScrollBarUI: the scroll bar a container shows when its children need more room.
#include "UIControl.h"

namespace DuiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    CContainerUI* GetOwner() const { return m_pOwner; }
    // The pointer is only stored, so the owner must outlive its use here or be reset to null; the
    // code accepts null.
    void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    // Left empty so that a focus request to the bar has no effect.
    void SetFocus() override {}

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);
    int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int nRange);
    int GetScrollPos() const { return m_nScrollPos; }
    void SetScrollPos(int nPos);
    int GetLineSize() const { return m_nLineSize; }
    // Zero or a negative size falls back to 8, so the arrow buttons cannot stand still or run
    // backwards.
    void SetLineSize(int nSize) { m_nLineSize = nSize > 0 ? nSize : 8; }
    // Width of a vertical bar (height of a horizontal one), 96-DPI units.
    int GetBarSize() const { return m_nBarSize; }
    // Only stores the value; the button rectangles follow at the next SetPos. The same holds for
    // SetShowButtons.
    void SetBarSize(int n) { m_nBarSize = n; }
    bool GetShowButtons() const { return m_bShowButtons; }
    void SetShowButtons(bool b) { m_bShowButtons = b; }

    void SetThumbColor(DWORD dw) { m_dwThumbColor = dw; Invalidate(); }
    void SetThumbHotColor(DWORD dw) { m_dwThumbHotColor = dw; Invalidate(); }
    void SetRailColor(DWORD dw) { m_dwRailColor = dw; Invalidate(); }
    void SetThumbImage(LPCTSTR s) { m_sThumbImage = s ? s : L""; Invalidate(); }
    void SetThumbHotImage(LPCTSTR s) { m_sThumbHotImage = s ? s : L""; Invalidate(); }
    void SetRailImage(LPCTSTR s) { m_sRailImage = s ? s : L""; Invalidate(); }
    const RECT& GetThumbRect() const { return m_rcThumb; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;

protected:
    void ApplyToOwner();

    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    bool m_bShowButtons = false;
    // The largest position, meaning the content beyond the visible part and not its full length:
    // 500 pixels of content in a 200 pixel view need a range of 300.
    int m_nRange = 100;
    int m_nScrollPos = 0;
    int m_nLineSize = 8;
    int m_nBarSize = 12;
    RECT m_rcButton1 = {0, 0, 0, 0};
    RECT m_rcButton2 = {0, 0, 0, 0};
    RECT m_rcThumb = {0, 0, 0, 0};
    // A set of UISTATE_ bits: hot while the pointer is over the bar, captured and pushed during a
    // thumb drag.
    UINT m_uThumbState = 0;
    POINT m_ptLastMouse = {0, 0};
    int m_nLastScrollPos = 0;
    DWORD m_dwThumbColor = 0xFFB0B0B0;
    DWORD m_dwThumbHotColor = 0xFF909090;
    DWORD m_dwRailColor = 0x20000000;
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sRailImage;
};

} // namespace DuiLib
