#pragma once
// One macro step (MacroEvent): a key or mouse button going down or up, or a pointer move, with
// its delay. Its JSON form is an object {"Action", "Button", "Type", "Delay"} in macro files
// (".mac") and recoil files (".Shoot"); its device form is 4 bytes:
//   0, 1  delay, low byte first
//   2     Type (low 8 bits), bit 7 set when "Action" is "down"
//   3     Button (low 8 bits)
#include <cstdint>
#include <string>
#include <json/json.h>
#include "UIString.h"

// Step kinds ("Type") and the way a step goes ("Action").
enum MacroEventType : int {
    MACRO_TYPE_MOUSE_BUTTON = 1,
    MACRO_TYPE_MOVE_X = 4,    // down: to the left, up: to the right; Button is the distance
    MACRO_TYPE_MOVE_Y = 5,    // down: upwards, up: downwards
    MACRO_TYPE_MODIFIER = 9,  // Button is the modifier bit
    MACRO_TYPE_KEY = 10,      // Button is the key's HID usage
};
constexpr uint8_t kMacroDownBit = 0x80;

// The largest delay a step can carry, in milliseconds.
constexpr uint32_t kMacroMaxDelay = 65535;

// A signed decimal number at the start of the text: leading blanks, an optional sign, then
// digits up to the first other character; 0 without digits. Values beyond the range of int
// stop at INT_MAX / INT_MIN.
int ParseDecimalInt(const char* text);
int ParseDecimalInt(const wchar_t* text);

// True only when "Action" is exactly "down"; anything else (other case, missing, not a
// string) is up.
bool MacroEventIsDown(const Json::Value& event);
// "Button" and "Type" as integers; 0 when missing or not a number.
int MacroEventButton(const Json::Value& event);
int MacroEventType(const Json::Value& event);
// "Delay" read as decimal text (a JSON number gives its own digits), as ParseDecimalInt.
int MacroEventDelay(const Json::Value& event);
// The delay as the editor shows it: the parsed value taken as unsigned, 65535 for 65535 or
// more (so every negative text shows 65535).
uint32_t MacroDelayShown(int delay);

// A new step: "Action" "down"/"up", "Button", "Type" and "Delay" as decimal text (the form the
// macro editor writes).
Json::Value MakeMacroEvent(bool down, int button, int type, uint32_t delay);

// The device form. The delay sent is the one the editor shows (MacroDelayShown), so a step
// never waits on the device for some other time than the user sees. Always returns true.
bool DecodeMacroEvent(Json::Value event, uint8_t out[4]);

// Copies a file for import and export (macro and recoil files) as text, one character at a
// time, both files open for others to read and write meanwhile. The destination is created or
// emptied first; a source that cannot be opened leaves an empty destination; nothing is
// reported. A source and destination that name the same file are left alone: emptying the
// destination would have emptied the source. With keepWithoutSource, a destination is also
// left alone when the source cannot be opened (a reset or import must not empty the user's
// file because the file to copy is gone).
void CopyFileText(const DuiLib::CDuiString& source, const DuiLib::CDuiString& destination,
                  bool keepWithoutSource = false);
