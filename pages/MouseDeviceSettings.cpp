// The mouse's device information, LED layout and settings block.
#include <cstring>
#include "TarnockMouseDevice.h"

// Reads the device record first, because it gives both the LED count that sizes the layout read
// and the DPI range for the controls. Needs an open channel and a live link; a failed read returns
// before the key map and the DPI controls are touched.
void CTarnockMouseDevice::ReadDeviceLayout(int /*unused*/) {
    CHidCommandChannel& ch = m_commandChannel;
    if (!ch.m_isOpen) return;
    if (!LinkUp()) return;
    ch.BeginConfig();
    if (ch.ReadDeviceInfo(m_deviceInfo) != HID_RESULT_OK) return;
    const DeviceInfoRecord& info = *reinterpret_cast<const DeviceInfoRecord*>(m_deviceInfo);
    // Three bytes per LED entry: a record with 20 entries asks for 60.
    if (!ch.SetMaxLength(info.LedEntries() * 3)) return;
    // Read into a local buffer so that a failed read leaves m_ledLayout as it was.
    BYTE layout[HID_MAX_DATA_LENGTH] = {};
    if (ch.ReadLedLayout(layout) != HID_RESULT_OK) return;
    memcpy(m_ledLayout, layout, sizeof(m_ledLayout));
    ch.EndConfig();
    BuildKeyLedMap();
    SetDpiControlRanges(info.DpiSliderMax(), info.DpiSliderMax() * info.DpiStep());
}

// Takes the current profile number from address 0, then that profile's block, and carries its
// light values into the page and the saved profile. Returns 0 on failure, with onboardProfile
// untouched.
int CTarnockMouseDevice::ReadDeviceSettings(int& onboardProfile, int /*unused*/) {
    BYTE block[MOUSE_SETTINGS_READ_SIZE] = {};
    CHidCommandChannel& ch = m_commandChannel;
    ch.m_sameMode = FALSE;
    if (!ch.m_isOpen) return 0;
    if (!LinkUp()) return 0;
    BYTE current = 0;
    if (ch.ReadBlock(&current, 1, 0) != HID_RESULT_OK) return 0;
    if (ch.ReadBlock(block, MOUSE_SETTINGS_READ_SIZE, current * MOUSE_SETTINGS_STRIDE) != HID_RESULT_OK) return 0;
    m_onboardProfile = current;
    block[0] = current;
    onboardProfile = current;
    // Turns the device's mode code into its index: with values {3, 0, 7}, code 3 becomes 0.
    // Without the break that new 0 would match the second entry and become 1. An unlisted code
    // stays as read.
    for (size_t i = 0; i < m_defaultLightValues.size(); ++i) {
        if (m_defaultLightValues[i] == block[1]) {
            block[1] = (BYTE)i;
            break;
        }
    }
    block[9] = 0;
    // The kept block has the mode as an index but the speed still as the device's byte.
    memcpy(m_settingsBlock, block, sizeof(m_settingsBlock));

    m_mouseLight.mode = block[1];
    m_mouseLight.brightness = block[2];
    m_mouseLight.speed = SpeedIndexOfDeviceByte(block[3]);
    m_mouseLight.multiColor = block[5];
    m_mouseLight.red = block[6];
    m_mouseLight.green = block[7];
    m_mouseLight.blue = block[8];
    m_lightInfo.mode = m_mouseLight.mode;
    m_lightInfo.brightness = m_mouseLight.brightness;
    m_lightInfo.speed = m_mouseLight.speed;
    m_lightInfo.multiColor = m_mouseLight.multiColor;
    m_lightInfo.red = m_mouseLight.red;
    m_lightInfo.green = m_mouseLight.green;
    m_lightInfo.blue = m_mouseLight.blue;

    m_profile.SetStageActive(block[12]);
    m_profile.SetLightInfo(m_lightInfo);
    m_profile.SaveProfile();
    return 1;
}

int CTarnockMouseDevice::WriteLightSettings(int profile, int firstByte, int byte59, int screenWidth, int screenHeight) {
    BYTE block[MOUSE_SETTINGS_WRITE_SIZE] = {};
    const LightInfo light = m_profile.GetLightInfo();
    const std::vector<DPIStage> stages = m_profile.GetDPIStages();
    const std::array<uint32_t, 3> system = m_profile.GetSystemStages();

    block[0] = (BYTE)firstByte;
    // Mode index to the device's mode code; an index the device has no code for (ten modes)
    // counts as mode 0, and where the template lists no code the index goes as it is.
    const int mode = light.mode >= 10 ? 0 : light.mode;
    block[1] = mode < (int)m_defaultLightValues.size() ? (BYTE)m_defaultLightValues[mode] : (BYTE)mode;
    block[2] = light.brightness;
    // The device counts speed the other way round: index 1 goes out as 3.
    block[3] = (BYTE)(4 - light.speed);
    block[4] = light.direction;
    block[5] = light.multiColor;
    block[6] = light.red;
    block[7] = light.green;
    block[8] = light.blue;
    block[11] = (BYTE)(system[2] >> 16);
    block[12] = (BYTE)m_profile.GetStageActive();
    // Stages lie nine bytes apart, so stage 2 starts at byte 32; absent stages stay zero.
    for (int i = 0; i < MOUSE_DPI_STAGE_COUNT && i < (int)stages.size(); ++i)
        memcpy(&block[14 + 9 * i], &stages[i], sizeof(DPIStage));
    block[59] = (BYTE)byte59;
    // Low byte first: a width of 1920 (0x0780) goes out as 0x80, 0x07.
    block[60] = (BYTE)screenWidth;
    block[61] = (BYTE)(screenWidth >> 8);
    block[62] = (BYTE)screenHeight;
    block[63] = (BYTE)(screenHeight >> 8);
    // The first selected entry wins; with none selected both bytes stay zero.
    for (const CorrectInfo& c : m_profile.GetCorrectInfo()) {
        if (c.CorrectSelect) {
            block[64] = c.CorrectMinSq;
            block[65] = c.CorrectPixThresh;
            break;
        }
    }

    CHidCommandChannel& ch = m_commandChannel;
    if (ch.m_isOpen) {
        if (!LinkUp()) return 0;
        ch.BeginConfig();
    }
    if (ch.m_is24G && (!ch.m_isOpen || !ch.QueryOnline())) return 0;
    const int written = ch.WriteBlock(block, MOUSE_SETTINGS_WRITE_SIZE, profile * MOUSE_SETTINGS_STRIDE);
    // Asked again after the write: if the mouse has dropped off the receiver meanwhile, the write
    // counts as failed.
    if (ch.m_is24G && (!ch.m_isOpen || !ch.QueryOnline())) return 0;
    ch.EndConfig();
    return written;
}
