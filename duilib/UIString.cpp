/*
 * Implements the searching, slicing, replacing and formatting of the string class on top of
 * std::wstring. Positions and counts outside the text are clamped or answered with -1 or an empty
 * result, and null text mostly counts as empty.
 */
#include "UIString.h"
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>
#include "WideFormat.h"

namespace DuiLib {

namespace {
// Texts that would need a larger buffer format to nothing.
constexpr size_t kMaxFormatChars = (1u << 26) - 1;
}

CDuiString::CDuiString(const wchar_t* s, int count) { Assign(s, count); }
CDuiString::CDuiString(wchar_t c) : m_s(1, c) {}

void CDuiString::Assign(const wchar_t* s, int count) {
    if (!s) { m_s.clear(); return; }
    // A negative count takes everything up to the terminator. Otherwise count is an upper limit,
    // and wcsnlen stops at an earlier terminator: L"ab" with count 5 gives two characters.
    if (count < 0) m_s = s;
    else m_s.assign(s, wcsnlen(s, (size_t)count));
}

int CDuiString::Compare(const wchar_t* s) const { return wcscmp(m_s.c_str(), s ? s : L""); }
int CDuiString::CompareNoCase(const wchar_t* s) const { return _wcsicmp(m_s.c_str(), s ? s : L""); }

int CDuiString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(c, start);
    return p == std::wstring::npos ? -1 : (int)p;
}
int CDuiString::Find(const wchar_t* s, int start) const {
    // A start equal to the length is accepted, so an empty search text is found there, while other
    // searches give -1.
    if (!s || start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(s, start);
    return p == std::wstring::npos ? -1 : (int)p;
}
int CDuiString::ReverseFind(wchar_t c) const {
    size_t p = m_s.rfind(c);
    return p == std::wstring::npos ? -1 : (int)p;
}
CDuiString CDuiString::Left(int n) const {
    if (n <= 0) return {};
    return CDuiString(m_s.substr(0, (size_t)n));
}
CDuiString CDuiString::Mid(int pos, int n) const {
    // A negative position becomes 0 without shortening n: Mid(-2, 3) of "abcdef" is "abc".
    if (pos < 0) pos = 0;
    if (pos >= GetLength()) return {};
    if (n < 0) return CDuiString(m_s.substr(pos));
    return CDuiString(m_s.substr(pos, (size_t)n));
}
CDuiString CDuiString::Right(int n) const {
    if (n <= 0) return {};
    if (n >= GetLength()) return *this;
    return CDuiString(m_s.substr(m_s.size() - n));
}
void CDuiString::MakeUpper() { for (auto& c : m_s) c = towupper(c); }
void CDuiString::MakeLower() { for (auto& c : m_s) c = towlower(c); }
int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    // Copies are taken first because from or to may point into this very string, which the loop
    // modifies.
    std::wstring f(from), t(to ? to : L"");
    int n = 0;
    // The search resumes after the inserted text, so replacing "a" with "aa" ends: "aaa" becomes
    // six letters and the result is 3.
    for (size_t p = 0; (p = m_s.find(f, p)) != std::wstring::npos; p += t.size(), ++n) m_s.replace(p, f.size(), t);
    return n;
}
int CDuiString::Format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The text is formatted before m_s is assigned, so an argument may point to this string's
    // current content.
    m_s = FormatWideV(fmt, args, kMaxFormatChars);
    va_end(args);
    return GetLength();
}
int CDuiString::SmallFormat(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    m_s = FormatWideV(fmt, args, kMaxFormatChars);
    va_end(args);
    return GetLength();
}

} // namespace DuiLib
