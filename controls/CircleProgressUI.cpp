#include "CircleProgressUI.h"
#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

CCircleProgressUI::~CCircleProgressUI() = default;

CControlUI* CCircleProgressUI::CreateControl() { return new CCircleProgressUI; }

LPCTSTR CCircleProgressUI::GetClass() const { return L"CircleProgress"; }

int CCircleProgressUI::GetSweepAngle() const {
    // An empty range would divide by zero: nothing is swept.
    if (m_nMax == m_nMin) return 0;
    // The value itself over the range's width, in single precision, as the indicator has
    // always shown it (a minimum other than 0 is not subtracted).
    return (int)((float)m_nValue / (float)(m_nMax - m_nMin) * 360.0f);
}

void CCircleProgressUI::PaintBkColor(HDC hDC) {
    if (!hDC) return;
    CRenderEngine::StartGdiplus();
    Gdiplus::Graphics g(hDC);
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_dwBackColor)};
    g.FillPie(&brush, Gdiplus::Rect(m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left,
                                    m_rcItem.bottom - m_rcItem.top),
              0.0f, 360.0f);
}

void CCircleProgressUI::PaintForeColor(HDC hDC) {
    if (!hDC) return;
    CRenderEngine::StartGdiplus();
    Gdiplus::Graphics g(hDC);
    const int cx = m_rcItem.right - m_rcItem.left, cy = m_rcItem.bottom - m_rcItem.top;
    Gdiplus::SolidBrush fore{Gdiplus::Color(m_dwForeColor)};
    g.FillPie(&fore, Gdiplus::Rect(m_rcItem.left, m_rcItem.top, cx, cy), 90.0f, (Gdiplus::REAL)GetSweepAngle());
    Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
    g.FillPie(&white, Gdiplus::Rect(m_rcItem.left + 10, m_rcItem.top + 10, cx - 20, cy - 20), 0.0f, 360.0f);
}

} // namespace DuiLib
