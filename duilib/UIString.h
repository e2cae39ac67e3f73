/*
 * Wraps std::wstring in a value type that converts to and from plain wide pointers. Copies are
 * independent, null pointers are taken as empty text, and indexed access is bounds-checked. Most
 * operations go straight to the one wrapped string, which str() also exposes.
 */
#pragma once
// CDuiString: the library's wide string value type.
#include <windows.h>
#include <string>

namespace DuiLib {

class CDuiString {
public:
    CDuiString() = default;
    CDuiString(const wchar_t* s, int count = -1);
    CDuiString(wchar_t c);
    CDuiString(const std::wstring& s) : m_s(s) {}
    CDuiString(const CDuiString&) = default;
    CDuiString(CDuiString&&) noexcept = default;
    CDuiString& operator=(const CDuiString&) = default;
    CDuiString& operator=(CDuiString&&) noexcept = default;
    CDuiString& operator=(const wchar_t* s) { m_s = s ? s : L""; return *this; }
    CDuiString& operator=(wchar_t c) { m_s.assign(1, c); return *this; }

    // The pointer is never null, but it is valid only until the string changes or is destroyed.
    // Variadic calls do not apply this conversion, so pass GetData() to Format and similar
    // functions.
    operator const wchar_t*() const { return m_s.c_str(); }
    const wchar_t* GetData() const { return m_s.c_str(); }
    int GetLength() const { return (int)m_s.size(); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // An index outside the text yields the null character, so a scan may look one past the end
    // without its own check.
    wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[i] : L'\0'; }
    void SetAt(int i, wchar_t c) { if (i >= 0 && i < GetLength()) m_s[i] = c; }
    void Append(const wchar_t* s) { if (s) m_s += s; }
    void Assign(const wchar_t* s, int count = -1);

    CDuiString& operator+=(const CDuiString& o) { m_s += o.m_s; return *this; }
    CDuiString& operator+=(const wchar_t* s) { if (s) m_s += s; return *this; }
    CDuiString& operator+=(wchar_t c) { m_s += c; return *this; }
    CDuiString operator+(const CDuiString& o) const { return CDuiString(m_s + o.m_s); }
    CDuiString operator+(const wchar_t* s) const { return CDuiString(m_s + (s ? s : L"")); }
    CDuiString operator+(wchar_t c) const { return CDuiString(m_s + c); }
    // Lets a literal or plain pointer stand on the left side of +.
    friend CDuiString operator+(const wchar_t* a, const CDuiString& b) { return CDuiString((a ? a : L"") + b.m_s); }

    bool operator==(const CDuiString& o) const { return m_s == o.m_s; }
    // Compares the characters, not the addresses, and a null pointer equals an empty string.
    bool operator==(const wchar_t* s) const { return m_s == (s ? s : L""); }
    bool operator!=(const CDuiString& o) const { return m_s != o.m_s; }
    bool operator!=(const wchar_t* s) const { return !(*this == s); }
    // Orders by character code and is case-sensitive, which suits keys in ordered containers.
    bool operator<(const CDuiString& o) const { return m_s < o.m_s; }

    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;
    // -1 when not found.
    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* s, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    CDuiString Left(int n) const;
    CDuiString Mid(int pos, int n = -1) const;
    CDuiString Right(int n) const;
    void MakeUpper();
    void MakeLower();
    int Replace(const wchar_t* from, const wchar_t* to);

    // printf-style, without a length cap. Returns the new length.
    int Format(const wchar_t* fmt, ...);
    int SmallFormat(const wchar_t* fmt, ...);

    const std::wstring& str() const { return m_s; }
    // Gives direct write access; changes made through it can invalidate pointers obtained from
    // GetData.
    std::wstring& str() { return m_s; }

private:
    // May contain null characters, for example after construction from L'\0', which has length 1.
    // Compare stops at such a character, while == between two strings looks at the full length.
    std::wstring m_s;
};

} // namespace DuiLib
