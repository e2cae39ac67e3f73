#pragma once
// The arithmetic of the audio-light handlers, apart from the page and its panel: how a chosen
// colour or a typed channel changes the page's audio-light record, and how the audio styles are
// read from and written to the "AudioLightInfo" member of "AudioFile.json".
#include <windows.h>
#include <json/json.h>
#include "AudioStyleInfo.h"
#include "ProfileTypes.h"

// The colour 0xRRGGBB into the colour being edited (foreground when the record's colour-target
// flag is set, else background). clearSevenColour: a foreground change also clears the
// seven-colour flag (a preset swatch does, the palette does not).
AudioLightInfo ReplaceAudioColour(AudioLightInfo info, DWORD rgb, bool clearSevenColour);

// A typed channel value (0 red, 1 green, 2 blue) into the colour being edited: decimal, above
// 255 taken as 255, empty or negative as 0. A foreground change clears the seven-colour flag;
// other channels change nothing.
AudioLightInfo ReplaceAudioChannel(AudioLightInfo info, int channel, const wchar_t* text);

// The styles from an "AudioLightInfo" object; members missing or of another type give 0 or an
// empty name, and a current group outside 0..3 is brought into that range.
AudioStyleInfo AudioStyleFromJson(const Json::Value& audioLightInfo);
Json::Value AudioStyleToJson(const AudioStyleInfo& info);
