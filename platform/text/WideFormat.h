#pragma once
// printf-style formatting into a wide string, shared by the string classes of the class
// library and of the UI library.
#include <cstdarg>
#include <cstddef>
#include <cwchar>
#include <string>
#include <vector>

// The formatted text, grown until it fits; empty for a null format or when the text would need
// a buffer of more than maxChars characters.
inline std::wstring FormatWideV(const wchar_t* fmt, va_list args, size_t maxChars) {
    if (!fmt) return {};
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int n = _vsnwprintf(buf.data(), buf.size(), fmt, copy);
        va_end(copy);
        if (n >= 0 && (size_t)n < buf.size()) return std::wstring(buf.data(), n);
        if (buf.size() > maxChars) return {};
        buf.resize(n >= 0 ? (size_t)n + 1 : buf.size() * 2);
    }
}
