/*
 * Puts a number into a language text by scanning the text itself. FormatIntegerText copies plain
 * characters and, at a percent sign, has ParseSpec read the specification into a Spec, which
 * Render turns into padded digits. The output is built on the side, so a refused specification can
 * still return the original text whole.
 */
#include "MessageText.h"
#include <cwchar>
#include <string>

using namespace DuiLib;

namespace {
// One conversion specification starting at text[at] == '%': its end (one past the conversion
// character) and whether it is an integer conversion we can fill.
struct Spec {
    size_t end = 0;
    bool integer = false;
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    wchar_t conversion = 0;
};

// Expects a fresh Spec, since flags and width are only added to. False means the caller must give
// up on the text.
bool ParseSpec(const std::wstring& text, size_t at, Spec& spec) {
    size_t i = at + 1;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'-') spec.leftAlign = true;
        else if (c == L'0') spec.zeroPad = true;
        else if (c == L'+') spec.plus = true;
        else if (c == L' ') spec.space = true;
        else break;
    }
    // A width beyond a line of text is not a translation: refuse it.
    int digits = 0;
    for (; i < text.size() && iswdigit(text[i]); ++i) {
        if (++digits > 2) return false;
        spec.width = spec.width * 10 + (text[i] - L'0');
    }
    int lengthChars = 0;
    for (; i < text.size() && (text[i] == L'l' || text[i] == L'h'); ++i)
        if (++lengthChars > 2) return false;
    // The text ended inside the specification, as with a lone percent sign at the end of "50%".
    if (i >= text.size()) return false;
    spec.conversion = text[i];
    spec.integer = spec.conversion == L'd' || spec.conversion == L'i' || spec.conversion == L'u';
    spec.end = i + 1;
    return true;
}

std::wstring Render(const Spec& spec, long long value) {
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest long long,
    // which has no positive counterpart.
    std::wstring digits = std::to_wstring(value < 0 ? -(unsigned long long)value : (unsigned long long)value);
    std::wstring sign = value < 0 ? L"-" : spec.plus ? L"+" : spec.space ? L" " : L"";
    size_t length = sign.size() + digits.size();
    size_t pad = spec.width > (int)length ? spec.width - length : 0;
    // Left alignment is tested first and so wins over zero padding, as in printf. For "%05d" and
    // -42 the length is 3 and the pad 2, and the zeros go after the sign: "-0042".
    if (spec.leftAlign) return sign + digits + std::wstring(pad, L' ');
    if (spec.zeroPad) return sign + std::wstring(pad, L'0') + digits;
    return std::wstring(pad, L' ') + sign + digits;
}
} // namespace

CDuiString FormatIntegerText(const CDuiString& text, long long value) {
    const std::wstring source = text.GetData();
    std::wstring out;
    int conversions = 0;
    for (size_t i = 0; i < source.size();) {
        if (source[i] != L'%') {
            out += source[i++];
            continue;
        }
        if (i + 1 < source.size() && source[i + 1] == L'%') {
            out += L'%';
            i += 2;
            continue;
        }
        Spec spec;
        // The counter rises only for a valid integer conversion; a second one discards what was
        // built so far.
        if (!ParseSpec(source, i, spec) || !spec.integer || ++conversions > 1) return text;
        out += Render(spec, value);
        i = spec.end;
    }
    return conversions == 1 ? CDuiString(out.c_str()) : text;
}
