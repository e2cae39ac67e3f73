#pragma once
// CColorPaletteUI: a colour field (hue across, saturation down, at the current brightness)
// above a brightness bar. The user picks by clicking or dragging in either; the pick raises
// "colorchanged" when the button is released on a new colour. Colours are ARGB.
#include "UIControl.h"

namespace DuiLib {

#define DUI_CTR_COLORPALETTE L"ColorPalette"

class CColorPaletteUI : public CControlUI {
public:
    CColorPaletteUI();
    ~CColorPaletteUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // Sets the colour shown as selected; raises no notification. GetSelectColor returns
    // exactly the colour set (alpha forced to 0xFF).
    void SetSelectColor(DWORD dwColor);
    DWORD GetSelectColor() const { return m_dwSelectColor; }

    // Heights in 96-DPI units: the field (0 = what the bar leaves) and the brightness bar.
    void SetPalletHeight(int nHeight) { m_nPalletHeight = nHeight; Invalidate(); }
    int GetPalletHeight() const { return m_nPalletHeight; }
    void SetBarHeight(int nHeight) { m_nBarHeight = nHeight; Invalidate(); }
    int GetBarHeight() const { return m_nBarHeight; }
    void SetThumbImage(LPCTSTR pszImage) { m_sThumbImage = pszImage ? pszImage : L""; Invalidate(); }
    CDuiString GetThumbImage() const { return m_sThumbImage; }

    // Hue 0-359, saturation and brightness 0-100 of the current pick.
    int GetHue() const { return m_nCurH; }
    int GetSaturation() const { return m_nCurS; }
    int GetBrightness() const { return m_nCurB; }
    RECT GetPalletRect() const;
    RECT GetBarRect() const;

    static DWORD HSBToARGB(int h, int s, int b);
    static void ARGBToHSB(DWORD argb, int& h, int& s, int& b);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkImage(HDC hDC) override;

protected:
    void PickAt(POINT pt);
    void Render(HDC hDC, const RECT& rc, bool bar);

    DWORD m_dwSelectColor = 0xFFFF0000;
    DWORD m_dwColorAtPress = 0;
    int m_nCurH = 0, m_nCurS = 100, m_nCurB = 100;
    int m_nPalletHeight = 0;
    int m_nBarHeight = 12;
    int m_nDrag = 0;  // 1 field, 2 bar
    CDuiString m_sThumbImage;
};

} // namespace DuiLib
