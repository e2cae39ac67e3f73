#pragma once
// Language texts that carry a number. A translation is data, not code: it is never handed to a
// printf-style function. The one integer conversion a text is expected to hold is replaced here;
// a text with no conversion, more than one, or any other kind is shown exactly as it is.
#include "UIString.h"

// The text with its single integer conversion ("%d", "%i" or "%u", with optional flags, width
// and an "l"/"h" length, e.g. "%3d", "%-02ld") replaced by value, and each "%%" by "%". Any other
// text comes back unchanged.
DuiLib::CDuiString FormatIntegerText(const DuiLib::CDuiString& text, long long value);
