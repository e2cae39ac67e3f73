#pragma once
// The settings records the pages read from and write to the devices' settings blocks. Every
// kind's record starts with the same nine bytes of light settings; the pages keep them in a
// working form that differs from the device's form in two bytes:
// - byte 1, the light mode: on the device the mode's code, in the page the mode's position in the
//   page's mode list (the "value"s of "default_light.json");
// - byte 3, the speed: the devices count it from the fast end (4 - speed index).
// Each kind's record below has its own named fields; the conversions of those two bytes are
// the functions here, so that no page decodes them by hand.
#include <windows.h>
#include <vector>
#include "ProfileTypes.h"

#pragma pack(push, 1)
struct LightSettingsHead {
    BYTE profile;    // the onboard profile number (a write's lead byte)
    BYTE mode;
    BYTE brightness; // brightness index 0..4
    BYTE speed;
    BYTE direction;
    BYTE multiColor; // colourful flag
    BYTE red;
    BYTE green;
    BYTE blue;

    // The lead byte and every light setting of the profile, in the working form.
    static LightSettingsHead OfLight(BYTE lead, const LightInfo& light) {
        LightSettingsHead head{};
        head.profile = lead;
        head.TakeLightOf(light);
        head.direction = light.direction;
        return head;
    }
    // The profile's light settings but its direction (the pad and the headset keep the
    // device's direction as read).
    void TakeLightOf(const LightInfo& light) {
        mode = light.mode;
        brightness = light.brightness;
        speed = light.speed;
        multiColor = light.multiColor;
        red = light.red;
        green = light.green;
        blue = light.blue;
    }
};
static_assert(sizeof(LightSettingsHead) == 9, "the light settings are the first 9 bytes of a record");

// The mouse pad's and the headset's record: the light settings and 12 bytes the program never
// sets (kept as read).
struct LightOnlySettingsRecord {
    LightSettingsHead light;
    BYTE kept[12];

    BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
    const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }
};
static_assert(sizeof(LightOnlySettingsRecord) == 21, "the pad's and the headset's record is 21 bytes");
#pragma pack(pop)

using HeadsetSettingsRecord = LightOnlySettingsRecord;
using MousePadSettingsRecord = LightOnlySettingsRecord;

// A mode-count bound that lets every mode of a byte go with its code.
constexpr int LIGHT_MODES_UNBOUNDED = 256;

// The devices keep the speed reversed (4 fastest .. 0 slowest). A byte above 4 from a device
// would give a speed index the tables have no row for, and it would be saved into the
// profile: it counts as 4.
inline BYTE SpeedIndexOfDeviceByte(BYTE deviceSpeed) { return (BYTE)(4 - (deviceSpeed > 4 ? 4 : deviceSpeed)); }
inline BYTE DeviceSpeedByte(BYTE speedIndex) { return (BYTE)(4 - speedIndex); }

// The position in the mode list of the first entry holding a code read from the device; a code
// that no entry holds is taken as the mode itself.
int LightModeOfCode(const std::vector<int>& modeCodes, BYTE code);
// The device's code of a mode: a mode outside 0 .. modeCount - 1 goes as mode 0, and a mode the
// list has no entry for goes as its own number.
BYTE DeviceModeCode(const std::vector<int>& modeCodes, int mode, int modeCount);

// The pad's and the headset's record between the two forms: the device form of a working
// record (for a write; modes at or above modeCount go as mode 0), and a record just read
// brought to the working form.
LightOnlySettingsRecord DeviceFormOf(const LightOnlySettingsRecord& working, const std::vector<int>& modeCodes,
                                     int modeCount);
void TakeWorkingForm(LightOnlySettingsRecord& read, const std::vector<int>& modeCodes);
