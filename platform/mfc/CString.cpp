/*
 * Implements the string operations over one std::wstring, m_s. Positions and lengths are int as in
 * the class library, so each search turns npos into -1 and the slicing methods bring odd arguments
 * into range before calling the standard string, which would throw on a bad position. Direct
 * writing goes through GetBuffer and ends with ReleaseBuffer, which sets the length again.
 */
#include "CString.h"
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>
#include "WideFormat.h"

namespace {
// Texts that would need a larger buffer format to nothing.
constexpr size_t kMaxFormatChars = 1u << 24;
}

// Growing fills with terminators and raises the length at once: GetBuffer(260) on "abc" makes
// GetLength 260 until ReleaseBuffer cuts the text at its first terminator.
wchar_t* CString::GetBuffer(int minLength) {
    size_t len = m_s.size();
    if (minLength > (int)len) m_s.resize(minLength);
    // Keep room for the terminator that callers write.
    m_s.reserve(m_s.size() + 1);
    (void)len;
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        size_t n = wcsnlen(m_s.c_str(), m_s.size());
        m_s.resize(n);
    } else if ((size_t)newLength <= m_s.size()) {
        // A length beyond the buffer is ignored rather than grown.
        m_s.resize(newLength);
    }
}

wchar_t* CString::GetBufferSetLength(int length) {
    m_s.resize(length < 0 ? 0 : length);
    return m_s.data();
}

void CString::Format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The result is complete before m_s is assigned, so an argument may point at this string's own
    // text.
    m_s = FormatWideV(fmt, args, kMaxFormatChars);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    m_s += FormatWideV(fmt, args, kMaxFormatChars);
    va_end(args);
}

int CString::Compare(const wchar_t* s) const { return wcscmp(m_s.c_str(), s ? s : L""); }
int CString::CompareNoCase(const wchar_t* s) const { return _wcsicmp(m_s.c_str(), s ? s : L""); }

int CString::Find(const wchar_t* s, int start) const {
    // A start equal to the length is valid and simply finds no non-empty text.
    if (!s || start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(s, start);
    return p == std::wstring::npos ? -1 : (int)p;
}
int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t p = m_s.find(c, start);
    return p == std::wstring::npos ? -1 : (int)p;
}
int CString::ReverseFind(wchar_t c) const {
    size_t p = m_s.rfind(c);
    return p == std::wstring::npos ? -1 : (int)p;
}
CString CString::Left(int n) const {
    if (n <= 0) return CString();
    return CString(m_s.substr(0, n));
}
CString CString::Right(int n) const {
    if (n <= 0) return CString();
    if (n >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - n));
}
// A negative first counts as 0 without shortening count: Mid(-2, 3) of "abcde" is "abc". A
// negative count takes the rest.
CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (first >= GetLength()) return CString();
    if (count < 0) return CString(m_s.substr(first));
    return CString(m_s.substr(first, count));
}
int CString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from || !*from) return 0;
    std::wstring f(from), t(to ? to : L"");
    int n = 0;
    size_t p = 0;
    while ((p = m_s.find(f, p)) != std::wstring::npos) {
        m_s.replace(p, f.size(), t);
        // Resumes behind the inserted text, so replacing "a" with "aa" ends: "aba" becomes "aabaa"
        // and 2 is returned.
        p += t.size();
        ++n;
    }
    return n;
}
int CString::Replace(wchar_t from, wchar_t to) {
    int n = 0;
    for (auto& c : m_s) if (c == from) { c = to; ++n; }
    return n;
}
int CString::Remove(wchar_t c) {
    size_t before = m_s.size();
    std::erase(m_s, c);
    return (int)(before - m_s.size());
}
int CString::Delete(int index, int count) {
    // erase clips a count that runs past the end.
    if (index >= 0 && index < GetLength() && count > 0) m_s.erase(index, count);
    return GetLength();
}
int CString::Insert(int index, const wchar_t* s) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (s) m_s.insert(index, s);
    return GetLength();
}
CString& CString::TrimLeft() {
    // Counts the leading spaces first, so the text is moved only once.
    size_t i = 0;
    while (i < m_s.size() && iswspace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}
CString& CString::TrimRight() {
    while (!m_s.empty() && iswspace(m_s.back())) m_s.pop_back();
    return *this;
}
CString& CString::Trim() { TrimRight(); return TrimLeft(); }
CString& CString::MakeUpper() { for (auto& c : m_s) c = towupper(c); return *this; }
CString& CString::MakeLower() { for (auto& c : m_s) c = towlower(c); return *this; }
