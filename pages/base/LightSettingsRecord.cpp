// The working and the device form of the settings records' light settings.
#include "LightSettingsRecord.h"

int LightModeOfCode(const std::vector<int>& modeCodes, BYTE code) {
    for (size_t i = 0; i < modeCodes.size(); ++i)
        if (modeCodes[i] == code) return (int)i;
    return code;
}

BYTE DeviceModeCode(const std::vector<int>& modeCodes, int mode, int modeCount) {
    // The fallback mode is still translated: with codes {5, 7} and a count of 2, mode 3 goes out
    // as code 5.
    if (mode < 0 || mode >= modeCount) mode = 0;
    return mode < (int)modeCodes.size() ? (BYTE)modeCodes[mode] : (BYTE)mode;
}

LightOnlySettingsRecord DeviceFormOf(const LightOnlySettingsRecord& working, const std::vector<int>& modeCodes,
                                     int modeCount) {
    // The copy carries the other light bytes and the 12 kept bytes over unchanged.
    LightOnlySettingsRecord device = working;
    device.light.mode = DeviceModeCode(modeCodes, working.light.mode, modeCount);
    device.light.speed = DeviceSpeedByte(working.light.speed);
    return device;
}

// Converts in place, so call it once per record read: a second call would turn speed index 1 back
// into 3.
void TakeWorkingForm(LightOnlySettingsRecord& read, const std::vector<int>& modeCodes) {
    read.light.mode = (BYTE)LightModeOfCode(modeCodes, read.light.mode);
    read.light.speed = SpeedIndexOfDeviceByte(read.light.speed);
}
