/*
 * Declares a value-type wide string that owns its text in a single std::wstring and converts
 * implicitly to and from wchar_t pointers, so it can be passed where plain text is expected. Null
 * pointers are taken as empty text and character access is range-checked. Short members are
 * defined here; searching, editing and formatting are in CString.cpp.
 */
#pragma once
// A small wide string in the shape of the class library's CString: the operations the
// program uses, over std::wstring.
#include <windows.h>
#include <string>

class CString {
public:
    CString() = default;
    CString(const wchar_t* s) : m_s(s ? s : L"") {}
    // Copies exactly n characters without looking for a terminator, so s must have that many
    // readable; a negative n gives an empty string.
    CString(const wchar_t* s, int n) : m_s(s ? std::wstring(s, n < 0 ? 0 : n) : std::wstring()) {}
    CString(const std::wstring& s) : m_s(s) {}
    CString(wchar_t c, int n = 1) : m_s(n > 0 ? n : 0, c) {}

    int GetLength() const { return (int)m_s.size(); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // The pointer belongs to this string and holds only until the string is changed or destroyed,
    // so don't keep one taken from a temporary.
    operator const wchar_t*() const { return m_s.c_str(); }
    const wchar_t* GetString() const { return m_s.c_str(); }
    // Any index outside the text reads as the terminator, so a loop that stops at L'\0' ends
    // properly at GetLength().
    wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[i] : L'\0'; }
    // Writes outside the text are ignored; SetAt never lengthens the string.
    void SetAt(int i, wchar_t c) { if (i >= 0 && i < GetLength()) m_s[i] = c; }
    wchar_t operator[](int i) const { return GetAt(i); }

    // A writable buffer of at least minLength characters; ReleaseBuffer takes the text
    // back up to its terminator (or exactly newLength characters).
    wchar_t* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);
    // Sets the length exactly, cutting longer text, whereas GetBuffer only grows it.
    wchar_t* GetBufferSetLength(int length);

    void Format(const wchar_t* fmt, ...);
    void AppendFormat(const wchar_t* fmt, ...);

    CString& operator=(const wchar_t* s) { m_s = s ? s : L""; return *this; }
    CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
    CString& operator+=(const wchar_t* s) { if (s) m_s += s; return *this; }
    CString& operator+=(wchar_t c) { m_s += c; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_s + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_s); }
    friend CString operator+(const CString& a, wchar_t c) { return CString(a.m_s + c); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // Compares text, not addresses, and a null pointer equals an empty string.
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_s == (b ? b : L""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    // Orders by character code and so by case: "B" comes before "a". CompareNoCase ignores case.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;
    int Find(const wchar_t* s, int start = 0) const;
    int Find(wchar_t c, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first, int count = -1) const;
    int Replace(const wchar_t* from, const wchar_t* to);
    int Replace(wchar_t from, wchar_t to);
    int Remove(wchar_t c);
    // Like Insert, returns the length after the change, not the number of characters affected.
    int Delete(int index, int count = 1);
    int Insert(int index, const wchar_t* s);
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& MakeUpper();
    CString& MakeLower();

    const std::wstring& str() const { return m_s; }

private:
    std::wstring m_s;
};
