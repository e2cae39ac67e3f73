/*
 * Paints a field of hue against saturation with a brightness bar, and lets the user pick a colour
 * by dragging in either. The colour is held twice, as packed ARGB and as whole-number hue,
 * saturation and brightness, and the two are updated together. A press stores the zone it hit in
 * m_nDrag, PickAt turns pointer positions into HSB and then ARGB, and painting maps HSB back to
 * marker positions. SetSelectColor converts the other way and sends no notification; a drag sends
 * at most one, on release.
 */
#include "UIColorPalette.h"
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>
#include "UIManager.h"
#include "UIRender.h"

namespace DuiLib {

CColorPaletteUI::CColorPaletteUI() { ARGBToHSB(m_dwSelectColor, m_nCurH, m_nCurS, m_nCurB); }
CColorPaletteUI::~CColorPaletteUI() = default;

LPCTSTR CColorPaletteUI::GetClass() const { return L"ColorPaletteUI"; }
LPVOID CColorPaletteUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_COLORPALETTE) == 0) return static_cast<CColorPaletteUI*>(this);
    return CControlUI::GetInterface(n);
}

DWORD CColorPaletteUI::HSBToARGB(int h, int s, int b) {
    // Wraps any hue into 0 to 359, negative ones included: -30 becomes 330.
    h = ((h % 360) + 360) % 360;
    double S = std::clamp(s, 0, 100) / 100.0, V = std::clamp(b, 0, 100) / 100.0;
    // C is the gap between the largest and smallest channel, X places the middle one, and m lifts
    // all three to the smallest value. Hue 90 at full saturation and brightness gives C = 1, X =
    // 0.5, m = 0, so the result is 0xFF80FF00.
    double C = V * S, X = C * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = V - C;
    double r = 0, g = 0, bl = 0;
    switch (h / 60) {
    case 0: r = C; g = X; break;
    case 1: r = X; g = C; break;
    case 2: g = C; bl = X; break;
    case 3: g = X; bl = C; break;
    case 4: r = X; bl = C; break;
    default: r = C; bl = X; break;
    }
    auto to8 = [m](double v) { return (DWORD)std::lround((v + m) * 255.0); };
    return 0xFF000000 | to8(r) << 16 | to8(g) << 8 | to8(bl);
}

void CColorPaletteUI::ARGBToHSB(DWORD argb, int& h, int& s, int& b) {
    double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, bl = (argb & 0xFF) / 255.0;
    double mx = std::max({r, g, bl}), mn = std::min({r, g, bl}), d = mx - mn;
    double H = 0;
    // Greys have no spread between channels, so they skip the division and keep hue 0.
    if (d > 0) {
        if (mx == r) H = 60 * std::fmod((g - bl) / d, 6);
        else if (mx == g) H = 60 * ((bl - r) / d + 2);
        else H = 60 * ((r - g) / d + 4);
    }
    // fmod keeps the sign, so reds leaning to blue come out negative: 0xFFFF0080 gives about -30,
    // which becomes 330.
    if (H < 0) H += 360;
    // The remainder catches hues such as 359.6 that round up to 360.
    h = (int)std::lround(H) % 360;
    s = mx > 0 ? (int)std::lround(d / mx * 100) : 0;
    b = (int)std::lround(mx * 100);
}

void CColorPaletteUI::SetSelectColor(DWORD dwColor) {
    // Alpha is forced to opaque. The given RGB is kept exactly, not rebuilt from the rounded HSB
    // values.
    m_dwSelectColor = dwColor | 0xFF000000;
    ARGBToHSB(m_dwSelectColor, m_nCurH, m_nCurS, m_nCurB);
    Invalidate();
}

RECT CColorPaletteUI::GetBarRect() const {
    RECT rc = m_rcItem;
    rc.top = rc.bottom - Scale(m_nBarHeight);
    return rc;
}

RECT CColorPaletteUI::GetPalletRect() const {
    RECT rc = m_rcItem;
    int gap = Scale(4);
    // A positive height is fixed but cut off at the control's bottom edge; otherwise the field
    // fills the space down to the gap above the bar.
    if (m_nPalletHeight > 0) rc.bottom = std::min<LONG>(rc.bottom, rc.top + Scale(m_nPalletHeight));
    else rc.bottom = GetBarRect().top - gap;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CColorPaletteUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CColorPaletteUI::PickAt(POINT pt) {
    if (m_nDrag == 1) {
        RECT rc = GetPalletRect();
        // Using the size less one lets the last pixel reach the end of the scale, and the minimum
        // of 1 prevents division by zero. Clamping below holds the edge value while the pointer is
        // outside.
        int w = std::max<int>(1, rc.right - rc.left - 1), h = std::max<int>(1, rc.bottom - rc.top - 1);
        int x = std::clamp<int>(pt.x - rc.left, 0, w), y = std::clamp<int>(pt.y - rc.top, 0, h);
        // Hue stops at 359 because 360 would wrap to 0 and throw the marker to the left edge.
        m_nCurH = std::min(359, x * 360 / w);
        m_nCurS = 100 - y * 100 / h;
    } else if (m_nDrag == 2) {
        RECT rc = GetBarRect();
        int w = std::max<int>(1, rc.right - rc.left - 1);
        int x = std::clamp<int>(pt.x - rc.left, 0, w);
        // Hue and saturation are left alone, so dragging down to black and back restores the same
        // colour.
        m_nCurB = x * 100 / w;
    }
    m_dwSelectColor = HSBToARGB(m_nCurH, m_nCurS, m_nCurB);
    Invalidate();
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            RECT pal = GetPalletRect(), bar = GetBarRect();
            m_dwColorAtPress = m_dwSelectColor;
            if (PtInRect(&pal, event.ptMouse)) m_nDrag = 1;
            else if (PtInRect(&bar, event.ptMouse)) m_nDrag = 2;
            // A press outside both zones leaves m_nDrag at 0, and later moves are then ignored.
            if (m_nDrag) PickAt(event.ptMouse);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_nDrag) PickAt(event.ptMouse);
        return;
    case UIEVENT_BUTTONUP:
        if (m_nDrag) {
            PickAt(event.ptMouse);
            m_nDrag = 0;
            // The comparison is on the final colour, so dragging back to the start sends nothing,
            // nor does moving through hues at brightness 0, where every result is black.
            if (m_dwSelectColor != m_dwColorAtPress && m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED);
        }
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    if (wcscmp(n, L"palletheight") == 0) SetPalletHeight(_wtoi(v));
    else if (wcscmp(n, L"barheight") == 0) SetBarHeight(_wtoi(v));
    else if (wcscmp(n, L"thumbimage") == 0) SetThumbImage(v);
    else if (wcscmp(n, L"selectcolor") == 0) SetSelectColor(ParseColor(v));
    else CControlUI::SetAttribute(n, v);
}

void CColorPaletteUI::Render(HDC hDC, const RECT& rc, bool bar) {
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    BYTE* bits = nullptr;
    HBITMAP bmp = CRenderEngine::CreateARGB32Bitmap(hDC, w, h, &bits);
    if (!bmp || !bits) return;
    DWORD* px = (DWORD*)bits;
    if (bar) {
        // All rows of the bar are alike, so the conversion runs once per column and the row is
        // copied down.
        std::vector<DWORD> row(w);
        for (int x = 0; x < w; ++x) row[x] = HSBToARGB(m_nCurH, m_nCurS, w > 1 ? x * 100 / (w - 1) : 100);
        for (int y = 0; y < h; ++y) std::copy(row.begin(), row.end(), px + (size_t)y * w);
    } else {
        for (int y = 0; y < h; ++y) {
            // Saturation falls from 100 in the top row to 0 in the bottom one: with h = 101, row
            // 25 gets 75.
            int s = h > 1 ? 100 - y * 100 / (h - 1) : 100;
            for (int x = 0; x < w; ++x) px[(size_t)y * w + x] = HSBToARGB(w > 1 ? x * 359 / (w - 1) : 0, s, m_nCurB);
        }
    }
    HDC mem = CreateCompatibleDC(hDC);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(hDC, rc.left, rc.top, w, h, mem, 0, 0, SRCCOPY);
    // GDI cannot delete a bitmap that is still selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
}

void CColorPaletteUI::PaintBkImage(HDC hDC) {
    CControlUI::PaintBkImage(hDC);
    RECT pal = GetPalletRect(), bar = GetBarRect();
    Render(hDC, pal, false);
    Render(hDC, bar, true);
    // Markers: a ring at the pick in the field, a bar across the brightness scale.
    int pw = std::max<int>(1, pal.right - pal.left - 1), ph = std::max<int>(1, pal.bottom - pal.top - 1);
    // The reverse of the mapping in PickAt: in a field 360 pixels wide, pw is 359 and hue 180
    // lands 180 pixels from the left.
    POINT c = {pal.left + m_nCurH * pw / 359, pal.top + (100 - m_nCurS) * ph / 100};
    int r = Scale(5);
    RECT ring = {c.x - r, c.y - r, c.x + r, c.y + r};
    if (!m_sThumbImage.IsEmpty()) {
        CDuiString modify;
        // The dest rectangle is given relative to the control, so its origin is subtracted from
        // the ring's coordinates.
        modify.Format(L"dest='%d,%d,%d,%d'", ring.left - m_rcItem.left, ring.top - m_rcItem.top,
                      ring.right - m_rcItem.left, ring.bottom - m_rcItem.top);
        DrawImage(hDC, m_sThumbImage, modify);
    } else {
        // A white ring around a black one stays visible on both light and dark colours.
        CRenderEngine::DrawRect(hDC, ring, 1, 0xFFFFFFFF);
        RECT inner = {ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
        CRenderEngine::DrawRect(hDC, inner, 1, 0xFF000000);
    }
    int bw = std::max<int>(1, bar.right - bar.left - 1);
    int bx = bar.left + m_nCurB * bw / 100;
    RECT mark = {bx - Scale(2), bar.top - Scale(2), bx + Scale(2), bar.bottom + Scale(2)};
    CRenderEngine::DrawRect(hDC, mark, 1, 0xFFFFFFFF);
}

} // namespace DuiLib
