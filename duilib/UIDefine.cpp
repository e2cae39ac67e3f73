/*
 * Parses the text values of a skin (colours, rectangles, sizes, booleans, image descriptions) and
 * keeps the set of live TPtrRecord addresses. TDrawInfo::Parse resets the record, then sends the
 * image string and the modifier through ApplyPairs, which takes one pair at a time from NextPair.
 * Bad input raises no error: fields that could not be read keep their defaults.
 */
#include "UIDefine.h"
#include <cwchar>
#include <cwctype>
#include <set>

namespace DuiLib {

DWORD ParseColor(LPCTSTR s) {
    if (!s) return 0;
    while (*s == L' ') ++s;
    if (*s == L'#') ++s;
    if (s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) s += 2;
    const wchar_t* start = s;
    DWORD v = 0;
    int digits = 0;
    for (; iswxdigit(*s); ++s, ++digits) {
        wchar_t c = *s;
        v = v * 16 + (DWORD)(c <= L'9' ? c - L'0' : (towlower(c) - L'a' + 10));
    }
    (void)start;
    // Only exactly six digits count as having no alpha: "FF0000" becomes 0xFFFF0000, but
    // "00FF0000" keeps its alpha of 0.
    if (digits == 6) v |= 0xFF000000;
    return v;
}

RECT ParseRect(LPCTSTR s) {
    RECT rc = {0, 0, 0, 0};
    if (!s) return rc;
    LONG* v[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
    wchar_t* end = nullptr;
    for (int i = 0; i < 4 && *s; ++i) {
        *v[i] = (LONG)wcstol(s, &end, 10);
        // No number here ends the parse: "5,,7" gives 5,0,0,0 because only one comma is skipped.
        if (end == s) break;
        s = end;
        if (*s == L',' || *s == L' ') ++s;  // one separator between numbers
    }
    return rc;
}

SIZE ParseSize(LPCTSTR s) {
    RECT rc = ParseRect(s);
    return SIZE{rc.left, rc.top};
}

namespace {
// A function-local static exists before its first use, even if a global in another source file
// creates the first record.
std::set<const void*>& LiveRecords() {
    static std::set<const void*> live;
    return live;
}
} // namespace

TPtrRecord::TPtrRecord() { LiveRecords().insert(this); }
// A copy lives at its own address and must register itself, or IsLive would not know it.
TPtrRecord::TPtrRecord(const TPtrRecord&) { LiveRecords().insert(this); }
TPtrRecord::~TPtrRecord() { LiveRecords().erase(this); }
// Compares the address only and never reads through p, so a stale pointer can be passed.
bool TPtrRecord::IsLive(const void* p) { return p && LiveRecords().count(p) != 0; }

bool ParseBool(LPCTSTR s) { return s && (_wcsicmp(s, L"true") == 0 || wcscmp(s, L"1") == 0); }

namespace {
// Reads the next key='value' (or key="value") pair; false at the end.
bool NextPair(LPCTSTR& p, CDuiString& key, CDuiString& value) {
    while (*p && (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')) ++p;
    if (!*p) return false;
    const wchar_t* k = p;
    while (*p && *p != L'=' && *p != L' ') ++p;
    key.Assign(k, (int)(p - k));
    while (*p == L' ') ++p;
    // A key without '=' comes back with an empty value, and parsing goes on behind it.
    if (*p != L'=') { value.Empty(); return true; }
    ++p;
    while (*p == L' ') ++p;
    wchar_t quote = (*p == L'\'' || *p == L'"') ? *p++ : 0;
    const wchar_t* v = p;
    if (quote) {
        while (*p && *p != quote) ++p;
        value.Assign(v, (int)(p - v));
        // A missing closing quote lets the value run to the end of the string.
        if (*p) ++p;
    } else {
        while (*p && *p != L' ') ++p;
        value.Assign(v, (int)(p - v));
    }
    return true;
}

void ApplyPairs(TDrawInfo& info, LPCTSTR s) {
    if (!s || !*s) return;
    // A plain name (no '=') is the file itself.
    if (!wcschr(s, L'=')) {
        info.sImageName = s;
        return;
    }
    LPCTSTR p = s;
    CDuiString key, value;
    while (NextPair(p, key, value)) {
        if (key == L"file" || key == L"res") info.sImageName = value;
        else if (key == L"restype") info.sResType = value;
        else if (key == L"dest") info.rcDest = ParseRect(value);
        else if (key == L"source") info.rcSource = ParseRect(value);
        else if (key == L"corner") info.rcCorner = ParseRect(value);
        else if (key == L"mask") info.dwMask = ParseColor(value);
        else if (key == L"fade") {
            long f = wcstol(value, nullptr, 10);
            // Clamped before the cast, since 300 would otherwise wrap to 44.
            info.uFade = (BYTE)(f < 0 ? 0 : f > 255 ? 255 : f);
        } else if (key == L"hole") info.bHole = ParseBool(value);
        else if (key == L"xtiled") info.bTiledX = ParseBool(value);
        else if (key == L"ytiled") info.bTiledY = ParseBool(value);
        else if (key == L"hsl") info.bHSL = ParseBool(value);
    }
}
} // namespace

void TDrawInfo::Parse(LPCTSTR pStrImage, LPCTSTR pStrModify) {
    Clear();
    sDrawString = pStrImage ? pStrImage : L"";
    if (pStrModify) sDrawString += pStrModify;
    ApplyPairs(*this, pStrImage);
    // Applied second, so the modifier's values replace those of the image string.
    ApplyPairs(*this, pStrModify);
}

} // namespace DuiLib
