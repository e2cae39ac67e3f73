/*
 * Reads macro steps kept as JSON, builds new ones and packs them into the four bytes a device
 * takes; it also copies macro files as text. The delay goes from JSON text through the decimal
 * parser and then a clamp, and the packing uses the clamped value. The step functions keep no
 * state, so their order of calls is free. The copy first makes sure that source and destination
 * are different files.
 */
#include "MacroEvent.h"
#include <windows.h>
#include <climits>
#include <cstdio>
#include <share.h>
#include "JsonAccess.h"

namespace {

template <class Char>
int ParseDecimal(const Char* text) {
    if (!text) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // The cap is one above INT_MAX so that "-2147483648" still reaches INT_MIN exactly.
        // Capping inside the loop also keeps the next multiplication by ten far from overflowing
        // 64 bits, however many digits follow.
        if (value > (int64_t)INT_MAX + 1) value = (int64_t)INT_MAX + 1;  // saturate, keep reading
    }
    if (negative) return value > INT_MAX ? INT_MIN : -(int)value;
    return value > INT_MAX ? INT_MAX : (int)value;
}

}  // namespace

int ParseDecimalInt(const char* text) { return ParseDecimal(text); }
int ParseDecimalInt(const wchar_t* text) { return ParseDecimal(text); }

bool MacroEventIsDown(const Json::Value& event) {
    const Json::Value& action = JsonChild(event, "Action");
    return action.isString() && action.asString() == "down";
}

int MacroEventButton(const Json::Value& event) { return (int)JsonInt(JsonChild(event, "Button")); }
int MacroEventType(const Json::Value& event) { return (int)JsonInt(JsonChild(event, "Type")); }
int MacroEventDelay(const Json::Value& event) { return ParseDecimalInt(JsonText(JsonChild(event, "Delay")).c_str()); }

uint32_t MacroDelayShown(int delay) {
    // The cast turns -1 into 4294967295, so a single upper comparison covers negative and
    // oversized delays.
    uint32_t d = (uint32_t)delay;
    return d >= kMacroMaxDelay ? kMacroMaxDelay : d;
}

Json::Value MakeMacroEvent(bool down, int button, int type, uint32_t delay) {
    Json::Value event(Json::objectValue);
    event["Action"] = down ? "down" : "up";
    event["Button"] = button;
    event["Delay"] = std::to_string(delay);
    event["Type"] = type;
    return event;
}

bool DecodeMacroEvent(Json::Value event, uint8_t out[4]) {
    const bool down = MacroEventIsDown(event);
    const uint32_t delay = MacroDelayShown(MacroEventDelay(event));
    // A delay of 300 is 0x012C and gives the bytes 0x2C, 0x01; a key press of type 10 gives 0x8A
    // in the third byte.
    out[0] = (uint8_t)(delay & 0xFF);
    out[1] = (uint8_t)((delay >> 8) & 0xFF);
    out[2] = (uint8_t)((MacroEventType(event) & 0xFF) | (down ? kMacroDownBit : 0));
    out[3] = (uint8_t)(MacroEventButton(event) & 0xFF);
    return true;
}

namespace {

bool SameFile(const DuiLib::CDuiString& a, const DuiLib::CDuiString& b) {
    HANDLE ha = CreateFileW(a.GetData(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (ha == INVALID_HANDLE_VALUE) return false;
    HANDLE hb = CreateFileW(b.GetData(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    bool same = false;
    if (hb != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION ia{}, ib{};
        // Volume serial plus file index identify the file itself, so two spellings of a path or
        // two hard links to one file still match.
        same = GetFileInformationByHandle(ha, &ia) && GetFileInformationByHandle(hb, &ib) &&
               ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
        CloseHandle(hb);
    }
    CloseHandle(ha);
    // The name comparison covers a destination that could not be opened, or identities that could
    // not be read.
    if (!same) {
        wchar_t fa[MAX_PATH * 2], fb[MAX_PATH * 2];
        if (GetFullPathNameW(a.GetData(), MAX_PATH * 2, fa, nullptr) && GetFullPathNameW(b.GetData(), MAX_PATH * 2, fb, nullptr))
            same = lstrcmpiW(fa, fb) == 0;
    }
    return same;
}

}  // namespace

void CopyFileText(const DuiLib::CDuiString& source, const DuiLib::CDuiString& destination, bool keepWithoutSource) {
    if (SameFile(source, destination)) return;
    FILE* in = _wfsopen(source.GetData(), L"rt", _SH_DENYNO);
    // This return must come before the destination is opened, because mode "wt" empties it at
    // once.
    if (!in && keepWithoutSource) return;
    FILE* out = _wfsopen(destination.GetData(), L"wt", _SH_DENYNO);
    if (in && out) {
        for (int c = fgetc(in); c != EOF; c = fgetc(in)) fputc(c, out);
    }
    if (in) fclose(in);
    if (out) fclose(out);
}
