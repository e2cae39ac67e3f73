#pragma once
// String helpers for the places where UI text (wide strings) meets JSON text (UTF-8 byte
// strings), where a control name carries a row index, and a few byte utilities. None of them
// keeps state.
#include <windows.h>
#include <cstdint>
#include <string>
#include "UIString.h"
#include "Afx.h"

// Splits a control name such as "key_12" at its last underscore: prefix "key_", index 12.
// The index is the rest read as a signed decimal number (0 when it holds no digits). Returns
// false and leaves both outputs untouched when the name has no underscore.
bool SplitNameIndex(const DuiLib::CDuiString& name, DuiLib::CDuiString& prefix, int& index);

// UTF-8 byte text to wide text.
DuiLib::CDuiString Utf8ToDuiString(const std::string& utf8);
CString Utf8ToCString(const char* utf8);

// Wide text to UTF-8 bytes (empty for null).
std::string WideToUtf8(const wchar_t* text);

// Eight upper-case hexadecimal digits, most significant first.
std::string ToHex8(uint32_t value);

// A new zero-terminated copy in the system's ANSI code page; null for null. The caller
// releases it with free().
char* WideToAnsiAlloc(const wchar_t* text);

// Removes every occurrence of c from the zero-terminated text, in place.
void RemoveChar(char* text, char c);

// A new zero-terminated copy in the system's OEM code page. The caller releases it with free().
char* CStringToOemAlloc(const CString& text);

// True when the text is empty or holds only white space.
bool IsBlank(const DuiLib::CDuiString& text);

// Steps a byte position around a cycle of count places. Forward: value + step, and 0 once that
// reaches count. Backward: value - step, and count - step once that is count or more (which
// includes going below 0).
uint8_t CycleByteIndex(bool forward, uint8_t count, uint8_t value, uint8_t step);

// Sets count bytes of the buffer to 0.
void ZeroBuffer(void* buffer, unsigned count);
