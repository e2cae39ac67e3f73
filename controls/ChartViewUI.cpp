/*
 * Collects named values and draws them either as pie slices with a legend or as pillars with
 * captions. Attributes set the view, images and text options; AddItem appends data and requests a
 * repaint. DoPaint then lets the base class paint first and hands over to the painter for the
 * current view. Both painters work out the whole layout from m_rcItem and m_items on each call,
 * and an item's position in the list fixes its colour.
 */
#include "ChartViewUI.h"
#include <algorithm>
#include <cwchar>
#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

namespace {
// Slice colours, taken in turn.
const DWORD kPalette[18] = {
    0xFF4F81BD, 0xFFC0504D, 0xFF9BBB59, 0xFF8064A2, 0xFF4BACC6, 0xFFF79646, 0xFF2C4D75, 0xFF772C2A, 0xFF5F7530,
    0xFF4D3B62, 0xFF276A7C, 0xFFB65708, 0xFF729ACA, 0xFFCD7371, 0xFFAFC97A, 0xFF9983B5, 0xFF6FBDD1, 0xFFF9AB6B,
};
constexpr int kPieTextBand = 100;
constexpr int kHistogramTextBand = 25;
} // namespace

CChartViewUI::~CChartViewUI() = default;

CControlUI* CChartViewUI::CreateControl() { return new CChartViewUI; }

void CChartViewUI::AddItem(LPCTSTR name, double value) {
    // A null name is stored as an empty string, so the painters can use the name unchecked.
    m_items.push_back(Item{name ? name : L"", value});
    Invalidate();
}

void CChartViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The base class sees every attribute first, including those handled below. The comparisons
    // are case-sensitive, and an unrecognised view value leaves the current view as it was.
    CControlUI::SetAttribute(pstrName, pstrValue);
    if (wcscmp(pstrName, L"view") == 0) {
        if (wcscmp(pstrValue, L"pie") == 0) m_nView = kPie;
        else if (wcscmp(pstrValue, L"histpgram") == 0) m_nView = kHistogram;
    } else if (wcscmp(pstrName, L"shadowimage") == 0) m_sShadowImage = pstrValue;
    else if (wcscmp(pstrName, L"shadowimageheight") == 0) m_nShadowImageHeight = _wtoi(pstrValue);
    else if (wcscmp(pstrName, L"pillarimage") == 0) m_sPillarImage = pstrValue;
    else if (wcscmp(pstrName, L"pillarimagewidth") == 0) m_nPillarImageWidth = _wtoi(pstrValue);
    else if (wcscmp(pstrName, L"showhtml") == 0) m_bShowHtml = wcscmp(pstrValue, L"true") == 0;
    else if (wcscmp(pstrName, L"showtext") == 0) m_bShowText = wcscmp(pstrValue, L"true") == 0;
    else if (wcscmp(pstrName, L"font") == 0) m_nFont = _wtoi(pstrValue);
}

bool CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    CControlUI::DoPaint(hDC, rcPaint, pStopControl);
    if (m_nView == kPie) DoPaintPie(hDC, rcPaint);
    else if (m_nView == kHistogram) DoPaintHistogram(hDC, rcPaint);
    return true;
}

void CChartViewUI::DoPaintPie(HDC hDC, const RECT& rcPaint) {
    if (m_items.empty()) return;
    double sum = 0;
    for (const auto& it : m_items) sum += it.value;
    // The sum is the divisor for every slice, so a total of zero must stop here.
    if (sum <= 0) return;
    const int textBand = m_bShowText ? kPieTextBand : 0;
    const int width = m_rcItem.right - m_rcItem.left, height = m_rcItem.bottom - m_rcItem.top;
    // The pie is a square that leaves 5 pixels at the left and room for the legend. A 300 x 200
    // control with text gives min(190, 190) = 190.
    const int side = std::min(width - textBand - 10, height - 10);
    if (side <= 0) return;
    const int left = m_rcItem.left + 5, top = m_rcItem.top + (height - side) / 2;

    CRenderEngine::StartGdiplus();
    Gdiplus::Graphics g(hDC);
    RECT clip;
    ::IntersectRect(&clip, &rcPaint, &m_rcItem);
    // Limits the slices to the part being repainted that also lies inside the control.
    g.SetClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    float start = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Each slice starts where the previous one ended. Values 1 and 3 give sweeps of 90 and 270
        // degrees.
        float sweep = (float)(m_items[i].value / sum * 360.0);
        Gdiplus::SolidBrush brush{Gdiplus::Color(kPalette[i % 18])};
        g.FillPie(&brush, left, top, side, side, start, sweep);
        start += sweep;
    }
    g.ResetClip();
    if (!m_bShowText) return;
    // Legend: a swatch and the name of each item to the right of the pie.
    const int lineHeight = 18;
    int y = m_rcItem.top + 5;
    const int x = left + side + 10;
    // Only rows that fit completely are listed: a height of 200 holds 10 rows of 18 pixels, and
    // later items have a slice but no legend entry.
    for (size_t i = 0; i < m_items.size() && y + lineHeight <= m_rcItem.bottom; ++i, y += lineHeight) {
        RECT swatch = {x, y + 4, x + 10, y + 14};
        CRenderEngine::DrawColor(hDC, swatch, kPalette[i % 18]);
        RECT rcText = {x + 14, y, m_rcItem.right, y + lineHeight};
        CRenderEngine::DrawText(hDC, m_pManager, rcText, m_items[i].name, 0xFF000000, m_nFont,
                                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    }
}

void CChartViewUI::DoPaintHistogram(HDC hDC, const RECT& rcPaint) {
    const int textBand = m_bShowText ? kHistogramTextBand : 0;
    // Drawn before the check for items, so the shadow strip appears even in an empty chart and
    // lies behind the pillars.
    if (!m_sShadowImage.IsEmpty()) {
        RECT rcShadow = {m_rcItem.left, m_rcItem.bottom - textBand - m_nShadowImageHeight, m_rcItem.right,
                         m_rcItem.bottom - textBand};
        // An image that cannot be drawn is not tried again on every paint.
        if (!CRenderEngine::DrawImageString(hDC, m_pManager, rcShadow, rcPaint, m_sShadowImage)) m_sShadowImage.Empty();
    }
    if (m_items.empty()) return;
    double largest = 0;
    for (const auto& it : m_items) largest = std::max(largest, it.value);
    if (largest <= 0) return;
    const int count = (int)m_items.size();
    const int width = m_rcItem.right - m_rcItem.left;
    // Integer division leaves spare pixels at the right: width 300 with 7 items gives slots of 42
    // and 6 pixels unused.
    const int slot = width / count;
    const int pillarWidth = m_nPillarImageWidth > 0 ? std::min(m_nPillarImageWidth, slot) : slot / 2;
    const int areaTop = m_rcItem.top + 5, areaBottom = m_rcItem.bottom - textBand;
    for (int i = 0; i < count; ++i) {
        const int cx = m_rcItem.left + slot * i + slot / 2;
        // The largest value fills the area and the others scale to it. With height 200 and text
        // shown, the area is 170 pixels, so half the largest value gives 85.
        const int h = (int)((areaBottom - areaTop) * (m_items[i].value / largest));
        // Adding the full width to the left edge keeps odd widths exact: centre 21 and width 21
        // give 11 to 32.
        RECT rcPillar = {cx - pillarWidth / 2, areaBottom - h, cx - pillarWidth / 2 + pillarWidth, areaBottom};
        if (h > 0) {
            // The palette colour stands in when no pillar image is set or when drawing it fails.
            if (m_sPillarImage.IsEmpty() ||
                !CRenderEngine::DrawImageString(hDC, m_pManager, rcPillar, rcPaint, m_sPillarImage))
                CRenderEngine::DrawColor(hDC, rcPillar, kPalette[i % 18]);
        }
        if (m_bShowText) {
            RECT rcText = {m_rcItem.left + slot * i, areaBottom, m_rcItem.left + slot * (i + 1), m_rcItem.bottom};
            CRenderEngine::DrawText(hDC, m_pManager, rcText, m_items[i].name, 0xFF000000, m_nFont,
                                    DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        }
    }
}

} // namespace DuiLib
