/*
 * Turns image files, colours, lines and text into pixels on a GDI device context, keeping the
 * alpha byte right so that layered windows can show the result. Images are decoded by GDI+, copied
 * into premultiplied 32-bit DIBs, and later fetched through CPaintManagerUI by the draw calls,
 * which clip the source, tint it if asked and end in AlphaBlend. Solid fills, gradients, frames
 * and straight lines all end in one helper that stretches a single pixel. The shared state is the
 * GDI+ token and that pixel's memory DC; code that needs GDI+ starts it on demand.
 */
#include "UIRender.h"
#include "UIManager.h"
#include "UIControl.h"
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>
#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

namespace {
// Non-zero while GDI+ is running, so it doubles as the "already started" flag.
ULONG_PTR g_gdiplusToken = 0;

// These take colours as 0xAARRGGBB. A GDI COLORREF has red in the low byte instead, which is why
// text colours are rebuilt with RGB() before they reach GDI.
inline BYTE A(DWORD c) { return (BYTE)(c >> 24); }
inline BYTE R(DWORD c) { return (BYTE)(c >> 16); }
inline BYTE G(DWORD c) { return (BYTE)(c >> 8); }
inline BYTE B(DWORD c) { return (BYTE)c; }

// One premultiplied pixel stretched with AlphaBlend: the only GDI fill that also writes the
// alpha byte, which layered windows need.
void FillAlpha(HDC hDC, const RECT& rc, DWORD color) {
    // Fully transparent colours and empty or inverted rectangles end here, so callers may pass
    // computed strips without checking them.
    if (A(color) == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
    // One source pixel kept for the process (painting happens on the UI thread only).
    static HDC s_mem = nullptr;
    static BYTE* s_bits = nullptr;
    // The statics are set only once both the DC and the bitmap exist. After a failure they stay
    // null and the next call tries again. The DC and its bitmap are then kept selected together
    // and not released here.
    if (!s_mem) {
        HDC mem = ::CreateCompatibleDC(nullptr);
        BYTE* bits = nullptr;
        HBITMAP bmp = CRenderEngine::CreateARGB32Bitmap(nullptr, 1, 1, &bits);
        if (!mem || !bmp) {
            if (mem) ::DeleteDC(mem);
            if (bmp) ::DeleteObject(bmp);
            return;
        }
        ::SelectObject(mem, bmp);
        s_mem = mem;
        s_bits = bits;
    }
    ::GdiFlush();  // the previous blend has read the pixel
    BYTE a = A(color);
    // The DIB stores blue, green, red, alpha. AlphaBlend expects the colours already multiplied by
    // alpha: 0x80FF0000 has a = 128, so red becomes 255 * 128 / 255 = 128 and the pixel is 0, 0,
    // 128, 128.
    s_bits[0] = (BYTE)(B(color) * a / 255);
    s_bits[1] = (BYTE)(G(color) * a / 255);
    s_bits[2] = (BYTE)(R(color) * a / 255);
    s_bits[3] = a;
    // Constant alpha 255 leaves the pixel's own alpha in charge, so a translucent colour is
    // blended over what is there and an opaque one replaces it.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, s_mem, 0, 0, 1, 1, bf);
}

// Pixels of the 32-bit DIB selected into hDC, or null when it is not one.
bool GetDibOf(HDC hDC, DIBSECTION& ds) {
    HGDIOBJ h = ::GetCurrentObject(hDC, OBJ_BITMAP);
    if (!h) return false;
    // GetObject fills a whole DIBSECTION only for bitmaps made as DIB sections; for a
    // device-dependent bitmap it returns the smaller BITMAP size, and the test fails.
    if (::GetObjectW(h, sizeof(ds), &ds) != sizeof(ds)) return false;
    return ds.dsBm.bmBits != nullptr && ds.dsBm.bmBitsPixel == 32;
}
} // namespace

void CRenderEngine::StartGdiplus() {
    if (g_gdiplusToken) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
}

// Clears the token, so a later StartGdiplus starts GDI+ anew. GDI+ objects must be destroyed
// before this runs.
void CRenderEngine::ShutdownGdiplus() {
    if (!g_gdiplusToken) return;
    Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}

// The caller owns the returned bitmap. The pixel pointer belongs to it and dies with DeleteObject.
// Rows of 32-bit pixels need no padding, so a row is exactly cx * 4 bytes, which the pixel loops
// in this code rely on.
HBITMAP CRenderEngine::CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** ppBits) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = cx * cy * 4;
    void* bits = nullptr;
    HBITMAP h = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Written on failure too; bits is then still null.
    if (ppBits) *ppBits = static_cast<BYTE*>(bits);
    return h;
}

namespace {
// Copies the pixels out, so the result does not depend on src, which the caller still has to
// delete. A null or failed src gives null, which lets the loaders pass on whatever GDI+ returned.
TImageInfo* FromGdiplusBitmap(Gdiplus::Bitmap* src, DWORD mask) {
    if (!src || src->GetLastStatus() != Gdiplus::Ok) return nullptr;
    int w = (int)src->GetWidth(), h = (int)src->GetHeight();
    if (w <= 0 || h <= 0) return nullptr;
    Gdiplus::BitmapData data;
    Gdiplus::Rect r(0, 0, w, h);
    // GDI+ converts to straight (not premultiplied) 32-bit ARGB here, whatever the file's own
    // format, so the loop below handles one layout only.
    if (src->LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return nullptr;
    BYTE* bits = nullptr;
    HBITMAP hBmp = CRenderEngine::CreateARGB32Bitmap(nullptr, w, h, &bits);
    if (!hBmp) {
        src->UnlockBits(&data);
        return nullptr;
    }
    bool alpha = false;
    for (int y = 0; y < h; ++y) {
        // The source row is found through Stride, which GDI+ chooses; the target row is always w *
        // 4 bytes.
        const BYTE* s = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
        BYTE* d = bits + y * w * 4;
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            BYTE b = s[0], g = s[1], rr = s[2], a = s[3];
            // The colour key is compared before premultiplying and without alpha. With mask
            // 0xFFFF00FF, a pixel of red 255, green 0, blue 255 gets a = 0, and the lines below
            // then turn its colours to 0 as well. Mask 0 means no key, so keying out black needs
            // the alpha bits set: 0xFF000000.
            if (mask && (DWORD)((rr << 16) | (g << 8) | b) == (mask & 0x00FFFFFF)) a = 0;
            // One pixel that is not opaque, keyed ones included, marks the whole image as having
            // alpha.
            if (a < 255) alpha = true;
            // Premultiplied, as AlphaBlend wants it.
            d[0] = (BYTE)(b * a / 255);
            d[1] = (BYTE)(g * a / 255);
            d[2] = (BYTE)(rr * a / 255);
            d[3] = a;
        }
    }
    src->UnlockBits(&data);
    auto* info = new TImageInfo;
    info->hBitmap = hBmp;
    info->pBits = bits;
    info->nX = w;
    info->nY = h;
    info->bAlpha = alpha;
    info->dwMask = mask;
    return info;
}
} // namespace

// The type argument is ignored. The caller owns the result and releases it with FreeImage.
TImageInfo* CRenderEngine::LoadImage(LPCTSTR pstrPath, LPCTSTR, DWORD mask) {
    if (!pstrPath || !*pstrPath) return nullptr;
    StartGdiplus();
    if (::GetFileAttributesW(pstrPath) == INVALID_FILE_ATTRIBUTES) return nullptr;
    Gdiplus::Bitmap* bmp = Gdiplus::Bitmap::FromFile(pstrPath);
    TImageInfo* info = FromGdiplusBitmap(bmp, mask);
    // GDI+ keeps the file open as long as the Bitmap lives; deleting it releases the file, and the
    // decoded pixels are already in our own DIB.
    delete bmp;
    return info;
}

TImageInfo* CRenderEngine::LoadImageFromMemory(const BYTE* pData, DWORD dwSize, DWORD mask) {
    if (!pData || !dwSize) return nullptr;
    StartGdiplus();
    // CreateStreamOnHGlobal needs movable memory, hence a copy of the data; pData is no longer
    // needed once this returns.
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, dwSize);
    if (!hMem) return nullptr;
    memcpy(::GlobalLock(hMem), pData, dwSize);
    ::GlobalUnlock(hMem);
    IStream* stream = nullptr;
    // TRUE hands hMem to the stream, which frees it on its last Release. Only when no stream was
    // made must it be freed by hand.
    if (::CreateStreamOnHGlobal(hMem, TRUE, &stream) != S_OK) {
        ::GlobalFree(hMem);
        return nullptr;
    }
    Gdiplus::Bitmap* bmp = Gdiplus::Bitmap::FromStream(stream);
    TImageInfo* info = FromGdiplusBitmap(bmp, mask);
    // The Bitmap may read from the stream for as long as it lives, so it goes first and the stream
    // after it.
    delete bmp;
    stream->Release();
    return info;
}

// With bDelete false only the bitmap goes and the struct stays with the caller. Its handle and
// pixel pointer are cleared, so a second call does not delete the bitmap twice.
void CRenderEngine::FreeImage(TImageInfo* p, bool bDelete) {
    if (!p) return;
    if (p->hBitmap) ::DeleteObject(p->hBitmap);
    p->hBitmap = nullptr;
    p->pBits = nullptr;
    if (bDelete) delete p;
}

// Draws up to nine pieces. With corners of 10, a 30x30 source drawn into 100x40 keeps four 10x10
// corners, and its 10x10 centre covers 80x20. The bool for alpha is ignored: the bitmap must be
// premultiplied 32-bit, since per-pixel alpha is always used. uFade scales that alpha further.
void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool, BYTE uFade, bool hole, bool xtiled, bool ytiled) {
    if (!hDC || !hBitmap || uFade == 0) return;
    HDC mem = ::CreateCompatibleDC(hDC);
    HGDIOBJ old = ::SelectObject(mem, hBitmap);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, uFade, AC_SRC_ALPHA};
    RECT rcTemp;
    auto blit = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
        RECT d = {dx, dy, dx + dw, dy + dh};
        // rcPaint only decides whether a piece is skipped. A piece that touches it is drawn whole,
        // and the clip region of the DC does the cutting.
        if (!::IntersectRect(&rcTemp, &d, &rcPaint)) return;
        ::AlphaBlend(hDC, dx, dy, dw, dh, mem, sx, sy, sw, sh, bf);
    };
    // Repeats the source along the tiled axes and stretches it along the others. The size check
    // must come before the loops: a source width of 0 would make the step 0 and the loop endless.
    auto tile = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
        if (!xtiled && !ytiled) { blit(dx, dy, dw, dh, sx, sy, sw, sh); return; }
        int stepX = xtiled ? sw : dw, stepY = ytiled ? sh : dh;
        for (int y = 0; y < dh; y += stepY) {
            for (int x = 0; x < dw; x += stepX) {
                // The last tile is cut, not squeezed: a 10 pixel source over 25 pixels gives tiles
                // of 10, 10 and 5, and the last one reads just 5 source pixels.
                int w = std::min(stepX, dw - x), h = std::min(stepY, dh - y);
                int srcW = xtiled ? w : sw, srcH = ytiled ? h : sh;
                blit(dx + x, dy + y, w, h, sx, sy, srcW, srcH);
            }
        }
    };
    const RECT& s = rcBmpPart;
    const RECT& c = rcCorners;
    int dw = rc.right - rc.left, dh = rc.bottom - rc.top;
    int sw = s.right - s.left, sh = s.bottom - s.top;
    // Centre.
    if (!hole) {
        tile(rc.left + c.left, rc.top + c.top, dw - c.left - c.right, dh - c.top - c.bottom, s.left + c.left,
             s.top + c.top, sw - c.left - c.right, sh - c.top - c.bottom);
    }
    // Without corners the centre piece has already covered the whole target.
    if (c.left || c.top || c.right || c.bottom) {
        // Corners unscaled.
        blit(rc.left, rc.top, c.left, c.top, s.left, s.top, c.left, c.top);
        blit(rc.right - c.right, rc.top, c.right, c.top, s.right - c.right, s.top, c.right, c.top);
        blit(rc.left, rc.bottom - c.bottom, c.left, c.bottom, s.left, s.bottom - c.bottom, c.left, c.bottom);
        blit(rc.right - c.right, rc.bottom - c.bottom, c.right, c.bottom, s.right - c.right, s.bottom - c.bottom,
             c.right, c.bottom);
        // Edges stretched along their length.
        blit(rc.left + c.left, rc.top, dw - c.left - c.right, c.top, s.left + c.left, s.top, sw - c.left - c.right, c.top);
        blit(rc.left + c.left, rc.bottom - c.bottom, dw - c.left - c.right, c.bottom, s.left + c.left, s.bottom - c.bottom,
             sw - c.left - c.right, c.bottom);
        blit(rc.left, rc.top + c.top, c.left, dh - c.top - c.bottom, s.left, s.top + c.top, c.left, sh - c.top - c.bottom);
        blit(rc.right - c.right, rc.top + c.top, c.right, dh - c.top - c.bottom, s.right - c.right, s.top + c.top,
             c.right, sh - c.top - c.bottom);
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

// The packed order is red, blue, green from the low byte up, neither ARGB nor COLORREF. For
// 0x00FF8040 at level 128: red 64 becomes 32, blue 128 becomes 64, green 255 becomes 128, and the
// result is 0xFF208040.
DWORD CRenderEngine::TintFromPacked(DWORD dwColor, int nLevel) {
    int level = std::clamp(nLevel, 0, 255);
    int r = (int)(dwColor & 0xFF), b = (int)((dwColor >> 8) & 0xFF), g = (int)((dwColor >> 16) & 0xFF);
    r = r * level / 255;
    g = g * level / 255;
    b = b * level / 255;
    return 0xFF000000 | (r << 16) | (g << 8) | b;
}

namespace {
// Shared end of the image calls. True means the image could be drawn, even if nothing had to be
// painted; false means no image or an empty source part. The image stays with the manager and is
// not freed here.
bool DrawResolved(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info,
                  bool bTint, DWORD tint) {
    if (info.sImageName.IsEmpty() || !pManager) return false;
    const TImageInfo* img = pManager->GetImageEx(info.sImageName, info.sResType, info.dwMask, info.bHSL);
    if (!img || !img->hBitmap) return false;
    RECT rcDest = rcItem;
    const RECT& d = info.rcDest;
    // An all-zero rcDest means the whole item. Otherwise it is scaled by the manager and taken
    // relative to the item's corner: unscaled 4,4,20,20 in an item at 100,50 lands on 104,54 to
    // 120,70. Right and bottom are then held inside the item.
    if (d.left || d.top || d.right || d.bottom) {
        RECT sd = pManager->ScaleRect(d);
        rcDest = {rcItem.left + sd.left, rcItem.top + sd.top, rcItem.left + sd.right, rcItem.top + sd.bottom};
        if (rcDest.right > rcItem.right) rcDest.right = rcItem.right;
        if (rcDest.bottom > rcItem.bottom) rcDest.bottom = rcItem.bottom;
    }
    RECT tmp;
    if (!::IntersectRect(&tmp, &rcDest, &rcItem)) return true;  // nothing visible, but drawable
    if (!::IntersectRect(&tmp, &rcDest, &rcPaint)) return true;
    RECT src = info.rcSource;
    if (!src.left && !src.top && !src.right && !src.bottom) src = {0, 0, img->nX, img->nY};
    // Right and bottom are limited first because left and top are clamped against them. A source
    // of 0,0,50,50 on a 32x32 image becomes 0,0,32,32.
    src.right = std::min<LONG>(src.right, img->nX);
    src.bottom = std::min<LONG>(src.bottom, img->nY);
    src.left = std::clamp<LONG>(src.left, 0, src.right);
    src.top = std::clamp<LONG>(src.top, 0, src.bottom);
    if (src.right <= src.left || src.bottom <= src.top) return false;
    if (!bTint) {
        CRenderEngine::DrawImage(hDC, img->hBitmap, rcDest, rcPaint, src, info.rcCorner, img->bAlpha, info.uFade,
                                 info.bHole, info.bTiledX, info.bTiledY);
        return true;
    }
    // Tinted copy of the source part: every (premultiplied) channel times the tint's channel.
    int w = src.right - src.left, h = src.bottom - src.top;
    BYTE* bits = nullptr;
    HBITMAP hTint = CRenderEngine::CreateARGB32Bitmap(hDC, w, h, &bits);
    if (!hTint) return false;
    int tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    for (int y = 0; y < h; ++y) {
        // Rows of the full image are nX pixels wide, while the copy holds only the source part.
        const BYTE* s = img->pBits + ((src.top + y) * img->nX + src.left) * 4;
        BYTE* o = bits + y * w * 4;
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            // Alpha is kept and the factors are at most 1, so no colour can exceed its alpha and
            // the pixel stays validly premultiplied. A value of 200 under a tint channel of 128
            // becomes 100.
            o[0] = (BYTE)(s[0] * tb / 255);
            o[1] = (BYTE)(s[1] * tg / 255);
            o[2] = (BYTE)(s[2] * tr / 255);
            o[3] = s[3];
        }
    }
    // The copy starts at the source part's corner, so its own source rectangle begins at 0,0. It
    // lives for this one draw, so tinted images are recomputed on each paint.
    RECT whole = {0, 0, w, h};
    CRenderEngine::DrawImage(hDC, hTint, rcDest, rcPaint, whole, info.rcCorner, true, info.uFade, info.bHole,
                             info.bTiledX, info.bTiledY);
    ::DeleteObject(hTint);
    return true;
}
} // namespace

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo* pDrawInfo, HINSTANCE) {
    if (!pDrawInfo) return false;
    return DrawResolved(hDC, pManager, rcItem, rcPaint, *pDrawInfo, false, 0);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE instance) {
    return DrawImageString(hDC, pManager, rcItem, rcPaint, pStrImage, pStrModify, instance, 0, 0, false);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE, DWORD dwColor, int nLevel,
                                    bool bTint) {
    if (!hDC || !pManager || !pStrImage || !*pStrImage) return false;
    const TDrawInfo* info = pManager->GetDrawInfo(pStrImage, pStrModify);
    if (!info) return false;
    // The tint is worked out only when asked for; otherwise colour and level have no effect.
    return DrawResolved(hDC, pManager, rcItem, rcPaint, *info, bTint, bTint ? TintFromPacked(dwColor, nLevel) : 0);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) { FillAlpha(hDC, rc, color); }

// Paints nSteps solid strips, the first in dwFirst and the last in dwSecond; with a single step
// only dwFirst shows.
void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps) {
    nSteps = std::max(1, nSteps);
    int len = bVertical ? rc.bottom - rc.top : rc.right - rc.left;
    if (len <= 0) return;
    // More strips than pixels would leave some of them empty.
    nSteps = std::min(nSteps, len);
    for (int i = 0; i < nSteps; ++i) {
        // Mixes one 8-bit channel, alpha included. Dividing by nSteps - 1 makes the last strip
        // reach the second colour exactly.
        auto mix = [&](int shift) {
            int a = (dwFirst >> shift) & 0xFF, b = (dwSecond >> shift) & 0xFF;
            return (DWORD)((a + (b - a) * i / std::max(1, nSteps - 1)) & 0xFF) << shift;
        };
        DWORD c = mix(24) | mix(16) | mix(8) | mix(0);
        RECT r = rc;
        if (bVertical) {
            // Both edges come from the same formula, so one strip ends where the next begins,
            // without gaps or overlap, and the last ends at len. With 100 pixels and 64 steps the
            // first strips are 0 to 1 and 1 to 3.
            r.top = rc.top + len * i / nSteps;
            r.bottom = rc.top + len * (i + 1) / nSteps;
        } else {
            r.left = rc.left + len * i / nSteps;
            r.right = rc.left + len * (i + 1) / nSteps;
        }
        FillAlpha(hDC, r, c);
    }
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int) {
    // Axis-aligned lines as fills (they keep the alpha byte right); others through GDI+.
    if (rc.top == rc.bottom) {
        // The end points may come in either order. The thickness grows downwards, or to the right
        // for vertical lines: a line at y = 20 with nSize 2 fills rows 20 and 21. The style
        // argument is ignored.
        FillAlpha(hDC, RECT{std::min(rc.left, rc.right), rc.top, std::max(rc.left, rc.right), rc.top + nSize}, dwPenColor);
    } else if (rc.left == rc.right) {
        FillAlpha(hDC, RECT{rc.left, std::min(rc.top, rc.bottom), rc.left + nSize, std::max(rc.top, rc.bottom)}, dwPenColor);
    } else {
        StartGdiplus();
        Gdiplus::Graphics g(hDC);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen pen(Gdiplus::Color(dwPenColor), (Gdiplus::REAL)nSize);
        g.DrawLine(&pen, (int)rc.left, (int)rc.top, (int)rc.right, (int)rc.bottom);
    }
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int) {
    if (nSize <= 0 || A(dwPenColor) == 0) return;
    FillAlpha(hDC, RECT{rc.left, rc.top, rc.right, rc.top + nSize}, dwPenColor);
    FillAlpha(hDC, RECT{rc.left, rc.bottom - nSize, rc.right, rc.bottom}, dwPenColor);
    // The side strips leave out the rows of the top and bottom strips; otherwise a translucent
    // colour would be blended twice in the corners.
    FillAlpha(hDC, RECT{rc.left, rc.top + nSize, rc.left + nSize, rc.bottom - nSize}, dwPenColor);
    FillAlpha(hDC, RECT{rc.right - nSize, rc.top + nSize, rc.right, rc.bottom - nSize}, dwPenColor);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor, int) {
    if (nSize <= 0 || A(dwPenColor) == 0) return;
    StartGdiplus();
    Gdiplus::Graphics g(hDC);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(Gdiplus::Color(dwPenColor), (Gdiplus::REAL)nSize);
    Gdiplus::GraphicsPath path;
    // A GDI+ pen is centred on its path, so the path is moved in by half the pen width. With nSize
    // 2 in a box from 0 to 100 it runs from 1 to 99 and the stroke fills 0 to 100.
    float x = rc.left + nSize / 2.0f, y = rc.top + nSize / 2.0f;
    float w = rc.right - rc.left - nSize, h = rc.bottom - rc.top - nSize;
    // width and height are the full axes of the corner ellipse, so the corner radius is half of
    // them. At least 1 keeps the arcs from being empty.
    float ew = std::max(1, width), eh = std::max(1, height);
    // The arcs go clockwise from the top left. GDI+ joins each to the one before with a straight
    // line, and CloseFigure adds the left side.
    path.AddArc(x, y, ew, eh, 180, 90);
    path.AddArc(x + w - ew, y, ew, eh, 270, 90);
    path.AddArc(x + w - ew, y + h - eh, ew, eh, 0, 90);
    path.AddArc(x, y + h - eh, ew, eh, 90, 90);
    path.CloseFigure();
    g.DrawPath(&pen, &path);
}

// Measures or paints, depending on DT_CALCRECT. Text always gets DT_NOPREFIX on the GDI paths, so
// an ampersand shows as itself. Plain windows use GDI, which takes only the RGB part of the
// colour; a layered window painting into a 32-bit DIB takes the GDI+ path, where translucent text
// is possible.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle) {
    if (!hDC || !pstrText || !*pstrText) return;
    HFONT hFont = pManager ? pManager->GetFont(iFont) : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ oldFont = ::SelectObject(hDC, hFont);
    if (uStyle & DT_CALCRECT) {
        ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
        ::SelectObject(hDC, oldFont);
        return;
    }
    // For text, alpha 0 counts as opaque: 0x00FF0000 is drawn as 0xFFFF0000.
    if (A(dwTextColor) == 0) dwTextColor |= 0xFF000000;
    DIBSECTION ds;
    if (pManager && pManager->IsLayered() && GetDibOf(hDC, ds)) {
        // GDI text leaves the alpha byte 0 (transparent in a layered window): GDI+ writes it.
        StartGdiplus();
        int stride = ds.dsBm.bmWidthBytes;
        // Wraps the DIB's own memory without copying, so the drawing lands directly in the buffer.
        // The rows are taken as top-down, the layout CreateARGB32Bitmap makes.
        Gdiplus::Bitmap bmp(ds.dsBm.bmWidth, std::abs(ds.dsBm.bmHeight), stride, PixelFormat32bppPARGB,
                            static_cast<BYTE*>(ds.dsBm.bmBits));
        Gdiplus::Graphics g(&bmp);
        // A Graphics made from the bitmap knows nothing of the clipping set on hDC, so the
        // bounding box of that clip is carried over.
        RECT clip;
        ::GetClipBox(hDC, &clip);
        g.SetClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
        // Greyscale smoothing, because ClearType works per colour channel and cannot be expressed
        // in one alpha byte.
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        Gdiplus::Font font(hDC, hFont);
        Gdiplus::StringFormat fmt;
        // When both flags are set, DT_CENTER wins over DT_RIGHT, and below DT_VCENTER over
        // DT_BOTTOM.
        fmt.SetAlignment((uStyle & DT_CENTER) ? Gdiplus::StringAlignmentCenter
                         : (uStyle & DT_RIGHT) ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentNear);
        fmt.SetLineAlignment((uStyle & DT_VCENTER) ? Gdiplus::StringAlignmentCenter
                             : (uStyle & DT_BOTTOM) ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentNear);
        INT flags = 0;
        if (uStyle & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
        fmt.SetFormatFlags(flags);
        if (uStyle & DT_END_ELLIPSIS) fmt.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        Gdiplus::SolidBrush brush{Gdiplus::Color(dwTextColor)};
        Gdiplus::RectF r((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)(rc.right - rc.left),
                         (Gdiplus::REAL)(rc.bottom - rc.top));
        g.DrawString(pstrText, -1, &font, r, &fmt, &brush);
    } else {
        ::SetBkMode(hDC, TRANSPARENT);
        ::SetTextColor(hDC, RGB(R(dwTextColor), G(dwTextColor), B(dwTextColor)));
        ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
    }
    ::SelectObject(hDC, oldFont);
}

// Empty or null text measures 0 by 0, so it gives no line height either. Without a DC a temporary
// one is made and deleted again.
SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle) {
    SIZE sz = {0, 0};
    if (!pstrText || !*pstrText) return sz;
    bool own = false;
    if (!hDC) { hDC = ::CreateCompatibleDC(nullptr); own = true; }
    RECT rc = {0, 0, 9999, 9999};
    // Only the size counts, so the alignment flags are dropped. Colour 0 is never used, since
    // DrawText returns after measuring. The 9999 pixel box means wrapping text breaks only at its
    // own line breaks or beyond that width.
    DrawText(hDC, pManager, rc, pstrText, 0, iFont, (uStyle & ~(DT_VCENTER | DT_BOTTOM | DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    if (own) ::DeleteDC(hDC);
    sz.cx = rc.right - rc.left;
    sz.cy = rc.bottom - rc.top;
    return sz;
}

// rc is in the control's coordinates. The window origin is moved to its corner, so for rc 100,50
// to 300,90 the bitmap is 200x40 and the point 100,50 lands on pixel 0,0. The caller owns the
// returned bitmap.
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc, DWORD dwFilterColor) {
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0 || !pControl) return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BYTE* bits = nullptr;
    HBITMAP bmp = CreateARGB32Bitmap(screen, cx, cy, &bits);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::SetWindowOrgEx(mem, rc.left, rc.top, nullptr);
    // The filter colour goes under the control, not over it. With 0 the new DIB keeps its zeroed,
    // fully transparent pixels.
    if (dwFilterColor) DrawColor(mem, rc, dwFilterColor);
    pControl->DoPaint(mem, rc, nullptr);
    (void)pManager;
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return bmp;
}

// H comes out in degrees from 0 to 360, S and L from 0 to 1; alpha is ignored. Greys have no hue
// and give H and S 0. 0xFFFF8000 gives H of about 30, S 1 and L 0.5.
void CRenderEngine::RGBtoHSL(DWORD ARGB, float* H, float* S, float* L) {
    float r = R(ARGB) / 255.0f, g = G(ARGB) / 255.0f, b = B(ARGB) / 255.0f;
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float l = (mx + mn) / 2, h = 0, s = 0;
    if (mx != mn) {
        float d = mx - mn;
        s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
        // Adding 6 keeps the hue positive when red is largest and blue exceeds green: red 255,
        // green 0, blue 128 gives about 330 degrees instead of -30.
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h *= 60;
    }
    *H = h;
    *S = s;
    *L = l;
}

// Keeps the alpha already in *ARGB, so the caller must set it beforehand. S and L must lie in 0 to
// 1, because a larger channel would spill into its neighbour's bits.
void CRenderEngine::HSLtoRGB(DWORD* ARGB, float H, float S, float L) {
    auto hue = [](float p, float q, float t) {
        // One correction is enough for H from 0 to 360, as the callers below shift the hue by a
        // third of a turn at most.
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0f / 6) return p + (q - p) * 6 * t;
        if (t < 0.5f) return q;
        if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
        return p;
    };
    float r, g, b;
    if (S == 0) r = g = b = L;
    else {
        // q and p are the highest and lowest channel values. H 120, S 1, L 0.5 gives q = 1 and p =
        // 0, and green, sampled at a third of a turn, takes q: pure green.
        float q = L < 0.5f ? L * (1 + S) : L + S - L * S, p = 2 * L - q, h = H / 360.0f;
        r = hue(p, q, h + 1.0f / 3);
        g = hue(p, q, h);
        b = hue(p, q, h - 1.0f / 3);
    }
    *ARGB = (*ARGB & 0xFF000000) | ((DWORD)(r * 255 + 0.5f) << 16) | ((DWORD)(g * 255 + 0.5f) << 8) | (DWORD)(b * 255 + 0.5f);
}

} // namespace DuiLib
