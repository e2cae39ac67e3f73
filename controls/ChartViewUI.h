/*
 * Holds the items and display settings that the painters read. DoPaint picks one of the two
 * virtual painters by m_nView, so a subclass can replace either drawing without touching the
 * selection.
 */
#pragma once
// A chart view that paints its items as a pie or as a histogram of pillars.
#include "UIlib.h"
#include <vector>

namespace DuiLib {

class CChartViewUI : public CControlUI {
public:
    struct Item {
        CDuiString name;
        double value;
    };
    enum View { kPie = 0, kHistogram = 1 };

    CChartViewUI() = default;
    ~CChartViewUI() override;
    static CControlUI* CreateControl();

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;
    virtual void DoPaintPie(HDC hDC, const RECT& rcPaint);
    virtual void DoPaintHistogram(HDC hDC, const RECT& rcPaint);

    void AddItem(LPCTSTR name, double value);
    // Refers to the live list, so a later AddItem may reallocate it and invalidate references or
    // iterators to its elements.
    const std::vector<Item>& GetItems() const { return m_items; }
    int GetView() const { return m_nView; }
    CDuiString GetShadowImage() const { return m_sShadowImage; }
    int GetShadowImageHeight() const { return m_nShadowImageHeight; }
    CDuiString GetPillarImage() const { return m_sPillarImage; }
    int GetPillarImageWidth() const { return m_nPillarImageWidth; }
    bool IsShowHtml() const { return m_bShowHtml; }
    bool IsShowText() const { return m_bShowText; }
    int GetFont() const { return m_nFont; }

protected:
    std::vector<Item> m_items;
    int m_nView = kPie;
    // Emptied by the histogram painter when the image fails to draw, so the getter may return an
    // empty string after an image was set.
    CDuiString m_sShadowImage;
    int m_nShadowImageHeight = 0;
    CDuiString m_sPillarImage;
    // Zero or less means no fixed width: a pillar then takes half its slot.
    int m_nPillarImageWidth = 0;
    bool m_bShowHtml = false;
    bool m_bShowText = true;
    int m_nFont = -1;
};

} // namespace DuiLib
