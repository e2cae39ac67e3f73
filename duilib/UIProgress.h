#pragma once
// CProgressUI: a bar filled from min to value. CSliderUI: a progress bar with a thumb the
// user drags; values set from code never notify.
#include "UILabel.h"

namespace DuiLib {

#define DUI_CTR_PROGRESS L"Progress"
#define DUI_CTR_SLIDER L"Slider"

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);
    bool IsStretchForeImage() const { return m_bStretchForeImage; }
    void SetStretchForeImage(bool bStretch = true);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int nMin);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int nMax);
    int GetValue() const { return m_nValue; }
    // Clamped into [min, max].
    virtual void SetValue(int nValue);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintForeColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

protected:
    int Clamp(int v) const;
    // The filled part of the bar, in window pixels.
    RECT GetFillRect() const;

    bool m_bHorizontal = true;
    bool m_bStretchForeImage = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
};

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetEnabled(bool bEnable = true) override;
    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step > 0 ? step : 1; }
    // Thumb size in 96-DPI units.
    void SetThumbSize(SIZE szXY) { m_szThumb = szXY; Invalidate(); }
    SIZE GetThumbSize() const { return m_szThumb; }
    RECT GetThumbRect() const;
    CDuiString GetThumbImage() const { return m_sThumbImage; }
    void SetThumbImage(LPCTSTR pStrImage);
    CDuiString GetThumbHotImage() const { return m_sThumbHotImage; }
    void SetThumbHotImage(LPCTSTR pStrImage);
    CDuiString GetThumbPushedImage() const { return m_sThumbPushedImage; }
    void SetThumbPushedImage(LPCTSTR pStrImage);
    UINT GetButtonState() const { return m_uButtonState; }
    // The value a point of the track stands for.
    int ValueFromPoint(POINT pt) const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    SIZE m_szThumb = {10, 10};
    UINT m_uButtonState = 0;
    int m_nStep = 1;
    int m_nValueAtPress = 0;
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sThumbPushedImage;
};

} // namespace DuiLib
