#pragma once
// The records that profiles store and the pages, panels and device writes work with. They are
// plain byte records: pages hand them to panels and to device writes as they stand.
#include <cstdint>
#include "UIString.h"

// One light setting, 14 bytes.
struct LightInfo {
    uint8_t mode;         // 0 light mode: the position of the mode in the page's mode list
    uint8_t brightness;   // 1 brightness index
    uint8_t speed;        // 2 speed index
    uint8_t direction;    // 3
    uint8_t multiColor;   // 4 colourful (seven-colour) flag
    uint8_t red;          // 5
    uint8_t green;        // 6
    uint8_t blue;         // 7
    uint8_t reserved8;    // 8, 9: held in no file
    uint8_t reserved9;
    uint8_t present;      // 10 1 for a "LightList" element that is present, 0 for a null one
    uint8_t customMode;   // 11 custom (ZZCC) mode
    uint8_t customGroup;  // 12 custom group
    uint8_t oldMode;      // 13 previous light mode
};
static_assert(sizeof(LightInfo) == 14, "LightInfo is a 14-byte record");

// The audio-reactive light setting, 9 bytes.
struct AudioLightInfo {
    uint8_t audioMode;      // 0
    uint8_t bkRed;          // 1-3 background colour
    uint8_t bkGreen;
    uint8_t bkBlue;
    uint8_t fgRed;          // 4-6 foreground colour
    uint8_t fgGreen;
    uint8_t fgBlue;
    uint8_t sevenColor;     // 7 seven-colour flag
    uint8_t colorType;      // 8 colour being edited: 0 background, 1 foreground
};
static_assert(sizeof(AudioLightInfo) == 9, "AudioLightInfo is a 9-byte record");

// One step of a light-effect file.
struct LEDEffect {
    LightInfo light;   // bytes 0-7 from the file, the rest zero
    int32_t time;      // "Time"
    int32_t cycle;     // "Cyle"
};

// One key's assignment, six bytes.
struct KeyFunction {
    uint16_t keyId;    // the key's index in the page's key list
    uint8_t code;      // function code
    uint8_t param1;
    uint8_t param2;
    uint8_t spare;

    // The same function: code and both parameters equal (the key id is not compared).
    bool SameFunction(const KeyFunction& other) const
    {
        return code == other.code && param1 == other.param1 && param2 == other.param2;
    }
    // The file form: code x 65536 + param1 x 256 + param2.
    uint32_t Packed() const { return (uint32_t)code << 16 | (uint32_t)param1 << 8 | param2; }
    static KeyFunction FromPacked(uint16_t keyId, uint32_t packed)
    {
        return KeyFunction{keyId, (uint8_t)(packed >> 16), (uint8_t)(packed >> 8), (uint8_t)packed, 0};
    }
};
static_assert(sizeof(KeyFunction) == 6, "KeyFunction is a 6-byte record");

// A key position's current and default assignment, 12 bytes.
struct KeyListEntry {
    KeyFunction current;
    KeyFunction defaults;
};
static_assert(sizeof(KeyListEntry) == 12, "KeyListEntry is a 12-byte record");

// One key's colour in a custom per-key layout (the LED colour vector's entry: red, green,
// blue, level).
struct KeyColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};
static_assert(sizeof(KeyColour) == 4, "KeyColour is a 4-byte record");

// One DPI stage of the mouse, 9 bytes without gaps, 16-bit fields little-endian.
#pragma pack(push, 1)
struct DPIStage {
    uint8_t StageActive;   // the stage is in use
    uint8_t StageXY;       // separate X and Y values
    uint16_t StageDPIX;
    uint16_t StageDPIY;
    uint8_t StageColorR;
    uint8_t StageColorG;
    uint8_t StageColorB;
};
#pragma pack(pop)
static_assert(sizeof(DPIStage) == 9, "DPIStage is a 9-byte record");

// One sensor correction preset of the mouse.
struct CorrectInfo {
    uint8_t CorrectPixThresh = 0;
    uint8_t CorrectMinSq = 0;
    uint8_t CorrectSelect = 0;   // non-zero for the selected preset
    DuiLib::CDuiString CorrectName;
};

// The headset's eight audio settings ("SystemSetStages").
struct HeadsetAudioSettings {
    int32_t MagicEnable;         // voice effect on
    int32_t MagicType;           // voice effect chosen
    int32_t EqType;              // 0 none, 1-12 presets, 13 custom
    int32_t CustomEqSeletIndex;  // the custom equaliser chosen
    int32_t MicInSelect;
    int32_t MicInValue;
    int32_t MicMoniterSelect;
    int32_t MicMoniterValue;
};
static_assert(sizeof(HeadsetAudioSettings) == 32, "HeadsetAudioSettings is eight 32-bit ints");
