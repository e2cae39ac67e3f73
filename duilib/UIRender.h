#pragma once
// CRenderEngine: the drawing primitives the controls paint with (GDI, and GDI+ for decoding
// images). All colours are ARGB 0xAARRGGBB; alpha 0 draws nothing.
#include "UIDefine.h"

namespace DuiLib {

class CPaintManagerUI;

class CRenderEngine {
public:
    // Starts GDI+ once per process (image decoding); safe to call again.
    static void StartGdiplus();
    static void ShutdownGdiplus();

    // Decodes an image file (PNG, BMP, JPEG, GIF...) into a top-down premultiplied 32-bit DIB.
    // mask: a colour (0xFFRRGGBB, alpha set) made fully transparent. Null when unreadable.
    static TImageInfo* LoadImage(LPCTSTR pstrPath, LPCTSTR type = nullptr, DWORD mask = 0);
    static TImageInfo* LoadImageFromMemory(const BYTE* pData, DWORD dwSize, DWORD mask = 0);
    static void FreeImage(TImageInfo* pImage, bool bDelete = true);
    // A 32-bit top-down DIB section; *ppBits receives its pixels.
    static HBITMAP CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** ppBits);

    // rcBmpPart: source rectangle in the bitmap; rcCorners: 9-grid corner sizes (the corners
    // are copied unscaled, edges and centre stretched or tiled); hole: the centre is skipped.
    static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                          const RECT& rcCorners, bool bAlpha, BYTE uFade = 255, bool hole = false,
                          bool xtiled = false, bool ytiled = false);
    // Draws an image description string (a plain file name or key='value' pairs) inside rcItem.
    // pStrModify's pairs override those of pStrImage. False when nothing could be drawn.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr, HINSTANCE instance = nullptr);
    // Tinting form. bTint true: the image is drawn with every pixel's colour multiplied by the
    // tint, where the tint is dwColor (packed red in bits 0-7, blue 8-15, green 16-23) scaled by
    // nLevel/255; the image's alpha is kept. bTint false: an ordinary draw (colour, level ignored).
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE instance, DWORD dwColor,
                                int nLevel, bool bTint);
    static bool DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              const TDrawInfo* pDrawInfo, HINSTANCE instance = nullptr);
    // The tint (0xFFRRGGBB) that DrawImageString applies for a packed colour and level.
    static DWORD TintFromPacked(DWORD dwColor, int nLevel);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps = 64);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
    // Frame of nSize pixels drawn inside rc.
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                              int nStyle = PS_SOLID);
    // Text in the font with that id (-1 default) and DT_* style; DT_CALCRECT measures into rc.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle);
    // Paints a control (and its children) into a new 32-bit bitmap of rc's size.
    static HBITMAP GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc, DWORD dwFilterColor = 0);

    // HSL helpers used for hsl='true' images.
    static void RGBtoHSL(DWORD ARGB, float* H, float* S, float* L);
    static void HSLtoRGB(DWORD* ARGB, float H, float S, float L);
};

} // namespace DuiLib
