/*
 * Turns an image description into a draw record and paints it inside a control. Draw takes the
 * manager's cached record for the description, works out the destination from it, and then picks
 * one of three records to paint: the cached one, one parsed here, or a copy with a plain name.
 * Parse reads the description first and the modifier second, so the modifier's values win.
 */
#include "HandImage.h"
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <shlwapi.h>

namespace DuiLib {
namespace HandImage {
namespace {

// The terminating zero is not a blank, so the loops that skip blanks stop at the end of the
// string.
bool IsBlank(wchar_t c) { return c != 0 && c <= 32; }

// Four decimal numbers, each followed by one separator character of any kind.
RECT ReadRect(const std::wstring& v) {
    // Numbers that are missing stay 0: "5,6" gives 5,6,0,0. A place without digits also counts as
    // 0, so "5,,7" gives 5,0,7,0.
    LONG out[4] = {0, 0, 0, 0};
    const wchar_t* p = v.c_str();
    for (int i = 0; i < 4 && *p; ++i) {
        wchar_t* end = nullptr;
        out[i] = wcstol(p, &end, 10);
        p = end;
        if (*p) ++p;
    }
    return RECT{out[0], out[1], out[2], out[3]};
}

bool ReadBool(const std::wstring& v) { return _wcsicmp(v.c_str(), L"true") == 0; }

// Reads key='value' pairs and stops at the first text that does not fit the pattern, keeping the
// pairs applied up to then. Keys are case-sensitive, and unknown ones are skipped.
void ApplyPairs(LPCTSTR s, TDrawInfo& info) {
    if (!s) return;
    const wchar_t* p = s;
    for (;;) {
        while (IsBlank(*p)) ++p;
        std::wstring key;
        while (*p && *p != L'=' && !IsBlank(*p)) key += *p++;
        while (IsBlank(*p)) ++p;
        if (*p != L'=') return;
        ++p;
        while (IsBlank(*p)) ++p;
        if (*p != L'\'') return;
        ++p;
        std::wstring value;
        while (*p && *p != L'\'') value += *p++;
        if (*p != L'\'') return;
        ++p;
        // An empty value changes nothing, so what the record held before stays.
        if (!value.empty()) {
            if (key == L"file" || key == L"res") info.sImageName = value.c_str();
            else if (key == L"restype") info.sResType = value.c_str();
            else if (key == L"dest") info.rcDest = ReadRect(value);
            else if (key == L"source") info.rcSource = ReadRect(value);
            else if (key == L"corner") info.rcCorner = ReadRect(value);
            else if (key == L"mask") {
                const wchar_t* m = value.c_str();
                if (*m == L'#') ++m;
                info.dwMask = (DWORD)wcstoul(m, nullptr, 16);
            } else if (key == L"fade") info.uFade = (BYTE)_wtoi(value.c_str());
            else if (key == L"hole") info.bHole = ReadBool(value);
            else if (key == L"xtiled") info.bTiledX = ReadBool(value);
            else if (key == L"ytiled") info.bTiledY = ReadBool(value);
            else if (key == L"hsl") info.bHSL = ReadBool(value);
        }
        // A blank must follow the closing quote before another pair is read; the end of the string
        // ends the parse here as well.
        if (!IsBlank(*p)) return;
    }
}

bool FileInResources(const CDuiString& name) {
    // A name with a colon, such as one with a drive letter, is not looked up below the resource
    // folder and counts as not found.
    if (name.IsEmpty() || name.Find(L':') >= 0) return false;
    CDuiString path = CPaintManagerUI::GetResourcePath() + name;
    path.Replace(L"/", L"\\");
    return ::PathFileExistsW(path) != FALSE;
}

void DrawRecord(HDC hDC, CPaintManagerUI* pm, const RECT& rcItem, const RECT& rcPaint, const RECT& rcDest,
                const TDrawInfo& info) {
    if (info.sImageName.IsEmpty()) return;
    const TImageInfo* image = pm->GetImageEx(info.sImageName, info.sResType.IsEmpty() ? nullptr : info.sResType.GetData(),
                                             info.dwMask, false, nullptr);
    if (!image || !image->hBitmap) return;
    RECT rcSource = info.rcSource;
    // An all-zero source means the whole image. The limits below keep the right and bottom edges
    // within the bitmap.
    if (rcSource.left == 0 && rcSource.top == 0 && rcSource.right == 0 && rcSource.bottom == 0)
        rcSource = RECT{0, 0, image->nX, image->nY};
    rcSource.right = std::min<LONG>(rcSource.right, image->nX);
    rcSource.bottom = std::min<LONG>(rcSource.bottom, image->nY);
    RECT rcTemp;
    // Only the two tests matter, rcTemp is not used: nothing is drawn when the destination misses
    // the control or the area being repainted.
    if (!::IntersectRect(&rcTemp, &rcDest, &rcItem) || !::IntersectRect(&rcTemp, &rcDest, &rcPaint)) return;
    // On a layered window the image is drawn with alpha whatever its own flag says.
    CRenderEngine::DrawImage(hDC, image->hBitmap, rcDest, rcPaint, rcSource, info.rcCorner,
                             pm->IsLayered() ? true : image->bAlpha, info.uFade, info.bHole, info.bTiledX,
                             info.bTiledY);
}

} // namespace

void Parse(LPCTSTR pStrImage, LPCTSTR pStrModify, TDrawInfo& info) {
    info.Clear();
    info.sDrawString = pStrImage ? pStrImage : L"";
    // A plain file name holds no pairs, so ApplyPairs leaves this value alone and the whole
    // description serves as the image name.
    info.sImageName = info.sDrawString;
    ApplyPairs(pStrImage, info);
    ApplyPairs(pStrModify, info);
}

RECT Destination(const RECT& rcItem, const TDrawInfo& info) {
    RECT rc = rcItem;
    const RECT& d = info.rcDest;
    // The record's dest is relative to the control's top-left corner, and all zeros mean the whole
    // control. With the item at 100,50,200,90 and a dest of 10,5,300,20 the result is
    // 110,55,200,70: the right edge is cut at the item, the bottom edge is 50 + 20.
    if (d.left || d.top || d.right || d.bottom) {
        rc.left = rcItem.left + d.left;
        rc.top = rcItem.top + d.top;
        rc.right = std::min<LONG>(rcItem.right, rcItem.left + d.right);
        rc.bottom = std::min<LONG>(rcItem.bottom, rcItem.top + d.bottom);
    }
    return rc;
}

void Draw(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint, LPCTSTR pStrImage,
          Fallback fallback, LPCTSTR pStrPlainName) {
    if (!pManager || !hDC || !pStrImage || !*pStrImage) return;
    const TDrawInfo* cached = pManager->GetDrawInfo(pStrImage, nullptr);
    if (!cached) return;
    // The cached record gives the destination in all three cases, even when another record is
    // drawn.
    RECT rcDest = Destination(rcItem, *cached);
    if (FileInResources(cached->sImageName)) {
        DrawRecord(hDC, pManager, rcItem, rcPaint, rcDest, *cached);
    } else if (fallback == Fallback::ParseDescription) {
        TDrawInfo parsed;
        Parse(pStrImage, nullptr, parsed);
        DrawRecord(hDC, pManager, rcItem, rcPaint, rcDest, parsed);
    } else {
        // Works on a copy because the cached record belongs to the manager and must keep its own
        // image name.
        TDrawInfo plain = *cached;
        plain.sImageName = pStrPlainName ? pStrPlainName : L"";
        DrawRecord(hDC, pManager, rcItem, rcPaint, rcDest, plain);
    }
}

} // namespace HandImage
} // namespace DuiLib
