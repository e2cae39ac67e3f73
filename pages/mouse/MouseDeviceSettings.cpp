// The mouse's device information, LED layout and settings block.
#include <cstring>
#include "TarnockMouseDevice.h"

// Moves the mouse's layout and settings between the command channel, the profile and the page. The
// layout read fetches the device information first, because the transfer length, the
// button-to-slot map and the slider ranges come from it. The settings read finds the current
// profile, loads its record and hands the lighting and active stage to m_profile. The light
// settings write goes the other way: it builds a new record from m_profile, so values must be
// stored there before it runs.
void CTarnockMouseDevice::ReadDeviceLayout(int /*unused*/) {
    CHidCommandChannel& ch = m_commandChannel;
    if (!ch.m_isOpen) return;
    if (!LinkUp()) return;
    ch.BeginConfig();
    if (ch.ReadDeviceInfo(m_deviceInfo) != HID_RESULT_OK) return;
    const DeviceInfoRecord& info = *reinterpret_cast<const DeviceInfoRecord*>(m_deviceInfo);
    if (!ch.SetMaxLength(info.LedEntries() * 3)) return;
    BYTE layout[HID_MAX_DATA_LENGTH] = {};
    if (ch.ReadLedLayout(layout) != HID_RESULT_OK) return;
    memcpy(m_ledLayout, layout, sizeof(m_ledLayout));
    ch.EndConfig();
    BuildKeyLedMap();
    SetDpiControlRanges(info.DpiSliderMax(), info.DpiSliderMax() * info.DpiStep());
}

int CTarnockMouseDevice::ReadDeviceSettings(int& onboardProfile, int /*unused*/) {
    MouseSettingsRecord block{};
    CHidCommandChannel& ch = m_commandChannel;
    ch.m_sameMode = FALSE;
    if (!ch.m_isOpen) return 0;
    if (!LinkUp()) return 0;
    BYTE current = 0;
    // The byte at offset 0 is the current profile, and its record starts at that number times the
    // stride, so profile 2 starts two strides in. onboardProfile changes only after both reads
    // succeed.
    if (ch.ReadBlock(&current, 1, 0) != HID_RESULT_OK) return 0;
    if (ch.ReadBlock(block.Bytes(), MOUSE_SETTINGS_READ_SIZE, current * MOUSE_SETTINGS_STRIDE) != HID_RESULT_OK) return 0;
    m_onboardProfile = current;
    block.light.profile = current;
    onboardProfile = current;
    // The page's copy keeps the mode's position but the device's speed byte.
    block.light.mode = (BYTE)LightModeOfCode(m_defaultLightValues, block.light.mode);
    block.unused9 = 0;
    m_settingsBlock = block;

    const LightSettingsHead& light = block.light;
    m_mouseLight.mode = light.mode;
    m_mouseLight.brightness = light.brightness;
    m_mouseLight.speed = SpeedIndexOfDeviceByte(light.speed);
    m_mouseLight.multiColor = light.multiColor;
    m_mouseLight.red = light.red;
    m_mouseLight.green = light.green;
    m_mouseLight.blue = light.blue;
    m_lightInfo.mode = m_mouseLight.mode;
    m_lightInfo.brightness = m_mouseLight.brightness;
    m_lightInfo.speed = m_mouseLight.speed;
    m_lightInfo.multiColor = m_mouseLight.multiColor;
    m_lightInfo.red = m_mouseLight.red;
    m_lightInfo.green = m_mouseLight.green;
    m_lightInfo.blue = m_mouseLight.blue;

    m_profile.SetStageActive(block.stageActive);
    m_profile.SetLightInfo(m_lightInfo);
    // Saved last, so that the stored profile includes the stage and light just set.
    m_profile.SaveProfile();
    return 1;
}

int CTarnockMouseDevice::WriteLightSettings(int profile, int firstByte, int byte59, int screenWidth, int screenHeight) {
    MouseSettingsRecord block{};
    const LightInfo light = m_profile.GetLightInfo();
    const std::vector<DPIStage> stages = m_profile.GetDPIStages();
    const std::array<uint32_t, 3> system = m_profile.GetSystemStages();

    block.light = LightSettingsHead::OfLight((BYTE)firstByte, light);
    // The profile holds a mode position and a speed index; the device wants its own code and speed
    // byte.
    block.light.mode = DeviceModeCode(m_defaultLightValues, light.mode, MOUSE_MODE_COUNT);
    block.light.speed = DeviceSpeedByte(light.speed);
    // The polling rate is the high half of the third word: 0x00020003 gives 2.
    block.pollingRate = (BYTE)(system[2] >> 16);
    block.stageActive = (BYTE)m_profile.GetStageActive();
    // Stages the profile does not have stay zero from the initialiser.
    for (int i = 0; i < MOUSE_DPI_STAGE_COUNT && i < (int)stages.size(); ++i) block.stages[i] = stages[i];
    block.callerFlag = (BYTE)byte59;
    // Low byte first: 1920 is 0x0780 and is stored as 0x80, 0x07.
    block.screenWidth[0] = (BYTE)screenWidth;
    block.screenWidth[1] = (BYTE)(screenWidth >> 8);
    block.screenHeight[0] = (BYTE)screenHeight;
    block.screenHeight[1] = (BYTE)(screenHeight >> 8);
    for (const CorrectInfo& c : m_profile.GetCorrectInfo()) {
        // The first selected entry wins; with none selected both fields stay zero.
        if (c.CorrectSelect) {
            block.correctMinSq = c.CorrectMinSq;
            block.correctPixThresh = c.CorrectPixThresh;
            break;
        }
    }

    CHidCommandChannel& ch = m_commandChannel;
    if (ch.m_isOpen) {
        if (!LinkUp()) return 0;
        ch.BeginConfig();
    }
    if (ch.m_is24G && (!ch.m_isOpen || !ch.QueryOnline())) return 0;
    const int written = ch.WriteBlock(block.Bytes(), MOUSE_SETTINGS_WRITE_SIZE, profile * MOUSE_SETTINGS_STRIDE);
    if (ch.m_is24G && (!ch.m_isOpen || !ch.QueryOnline())) return 0;
    ch.EndConfig();
    return written;
}
