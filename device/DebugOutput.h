#pragma once
// The program's diagnostics: texts for the debugger output, never for the user.
#include <windows.h>

void DebugOutput(const wchar_t* text);
// printf-style form of the same.
void DebugOutputFormat(const wchar_t* fmt, ...);
