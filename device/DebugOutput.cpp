/*
 * Sends plain or formatted text to the debugger output.
 */
#include "DebugOutput.h"
#include <cstdarg>
#include <cwchar>

void DebugOutput(const wchar_t* text) {
    OutputDebugStringW(text ? text : L"");
}

void DebugOutputFormat(const wchar_t* fmt, ...) {
    if (!fmt) return;
    wchar_t buf[2048];
    va_list args;
    va_start(args, fmt);
    int n = _vsnwprintf(buf, sizeof(buf) / sizeof(buf[0]) - 1, fmt, args);
    va_end(args);
    // A text of 2047 characters or more comes back without a terminator, so the last element is
    // set by hand.
    buf[sizeof(buf) / sizeof(buf[0]) - 1] = L'\0';
    if (n < 0) buf[sizeof(buf) / sizeof(buf[0]) - 1] = L'\0';
    OutputDebugStringW(buf);
}
