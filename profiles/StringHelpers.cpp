/*
 * Converts text between wide strings and the UTF-8, ANSI and OEM code pages, and does small jobs
 * on names and byte positions. Each conversion asks Windows for the size first and then fills a
 * buffer of that size. Results come back by value, except that the two Alloc functions hand the
 * caller a calloc block to free.
 */
#include "StringHelpers.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>

bool SplitNameIndex(const DuiLib::CDuiString& name, DuiLib::CDuiString& prefix, int& index)
{
    const int pos = name.ReverseFind(L'_');
    if (pos < 0)
        return false;
    prefix = name.Left(pos + 1);
    // Read like atoi: leading blanks and a sign, digits up to the first other character.
    const long value = wcstol(name.GetData() + pos + 1, nullptr, 10);
    // Keeps the cast in range where long is wider than int.
    index = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : (int)value;
    return true;
}

CString Utf8ToCString(const char* utf8)
{
    if (!utf8)
        return CString();
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (needed <= 0)
        return CString();
    // The source length of -1 makes needed include the terminator, so c_str() below ends at the
    // text's own end.
    std::wstring buffer((size_t)needed, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer.data(), needed);
    return CString(buffer.c_str());
}

DuiLib::CDuiString Utf8ToDuiString(const std::string& utf8)
{
    return DuiLib::CDuiString(Utf8ToCString(utf8.c_str()).GetString());
}

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return std::string();
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return std::string();
    std::string buffer((size_t)needed, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer.data(), needed, nullptr, nullptr);
    // Drops the terminator from the size: "ab" needs 3 bytes and ends as 2.
    buffer.resize((size_t)needed - 1);
    return buffer;
}

std::string ToHex8(uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) {
        out[(size_t)i] = digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

char* WideToAnsiAlloc(const wchar_t* text)
{
    if (!text)
        return nullptr;
    const int length = (int)wcslen(text);
    // Windows rejects a zero length, so empty text skips the call. The length leaves out the
    // terminator, which the two extra zeroed bytes supply.
    const int needed = length ? WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
    char* out = (char*)calloc((size_t)(needed > 0 ? needed : 0) + 2, 1);
    if (out && needed > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, out, needed, nullptr, nullptr);
    return out;
}

void RemoveChar(char* text, char c)
{
    if (!text)
        return;
    // out never overtakes in, so no unread character is overwritten.
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != c)
            *out++ = *in;
    *out = '\0';
}

char* CStringToOemAlloc(const CString& text)
{
    const int needed = WideCharToMultiByte(CP_OEMCP, 0, text.GetString(), -1, nullptr, 0, nullptr, nullptr);
    // Here needed includes the terminator; a failed conversion yields an empty string.
    char* out = (char*)calloc((size_t)(needed > 0 ? needed : 1), 1);
    if (out && needed > 0)
        WideCharToMultiByte(CP_OEMCP, 0, text.GetString(), -1, out, needed, nullptr, nullptr);
    return out;
}

bool IsBlank(const DuiLib::CDuiString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!iswspace((wint_t)text.GetAt(i)))
            return false;
    return true;
}

uint8_t CycleByteIndex(bool forward, uint8_t count, uint8_t value, uint8_t step)
{
    if (forward) {
        const uint8_t next = (uint8_t)(value + step);
        return next >= count ? 0 : next;
    }
    // Going below 0 wraps to a high byte: count 6, value 0, step 1 gives 255, hence 5.
    const uint8_t next = (uint8_t)(value - step);
    return next >= count ? (uint8_t)(count - step) : next;
}

void ZeroBuffer(void* buffer, unsigned count)
{
    if (buffer && count)
        memset(buffer, 0, count);
}
