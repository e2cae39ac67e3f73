// The mouse-pad page.
#include "TarnockMousePadDevice.h"
#include <cstring>
#include "StringHelpers.h"
#include "LightControlUI.h"

using namespace DuiLib;

// Runs the mouse-pad page: it takes the buttons from the skin, loads the profile, exchanges one
// light settings record with the pad and computes the wave and chase effects. The record m_record
// links these parts: ApplyProfile fills it from the profile, ReadLightSettings fills it from the
// pad, WriteLightSettings sends it and the chases take their mode from it. On connection the
// device information is read first, then the profile is loaded and shown, and the light thread
// starts last. The light, frame and sync threads work with this object, so the destructor stops
// them before its members go.
CTarnockMousePadDevice::CTarnockMousePadDevice() {
    m_deviceType = DEVICE_TYPE_MOUSEPAD;
    m_pageProfile = &m_profile;
    m_recordCount = 0;
    // The chase effects light only the LEDs whose column mark is set: the first mark starts
    // them, as on the mouse (set again whenever the light mode changes).
    ClearLevels();
    m_columnMarks[0] = 1;
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
}

CTarnockMousePadDevice::~CTarnockMousePadDevice() {
    StopFrameThread(); // it makes frames from this page's members
    StopLightThread();
    StopSyncThread();
}

CControlUI* CTarnockMousePadDevice::CreateControl() { return new CTarnockMousePadDevice; }

LPCTSTR CTarnockMousePadDevice::GetClass() const { return L"TarnockMousePadDevice"; }

void CTarnockMousePadDevice::InitPage() { BuildPage(); }

// If the picture's buttons cannot be taken, the method returns before the profile bar and light
// panel are set up.
void CTarnockMousePadDevice::BuildPage() {
    if (m_pageXml.IsEmpty()) {
        // Without a skin the base empties the counts and the button and colour vectors.
        CTarnockUSBDevice::InitPage();
        return;
    }
    CControlUI* picture = FindSubControl(L"mousepad_device_key_light");
    if (!TakeKeyButtons(picture, KEY_BUTTON | LIGHT_BUTTON, LIGHT_BUTTON)) return;
    if (!m_keyLightLayout) m_keyLightLayout = picture;
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
    SetUpProfileBar(m_deviceType);
    SetUpLightPanel(m_deviceType);
}

// ---- profile ----------------------------------------------------------------------------------

int CTarnockMousePadDevice::LoadProfile() {
    SetProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath());
    ApplyProfile();
    return 1;
}

// Saving follows ApplyProfile, so the page already works with the default values when they are
// stored and shown.
void CTarnockMousePadDevice::LoadDefaultProfile() {
    m_profile.LoadProfile(GetDefaultProfilePath());
    ApplyProfile();
    SaveProfile();
    RefreshControls();
}

int CTarnockMousePadDevice::ApplyProfile() {
    m_lightInfo = m_profile.GetLightInfo();
    // Read before TakeLightOf overwrites the record. The comparison is with the record's mode,
    // which may have come from the last profile or from a read of the pad.
    const BYTE oldMode = m_record.light.mode;
    m_record.light.TakeLightOf(m_lightInfo);
    if (m_record.light.mode != oldMode) {
        // The lock covers the levels and marks together, so a step running under it cannot see one
        // reset without the other. If the mode is unchanged, the running effect keeps its state.
        CSingleLock lock(&m_effectLock, TRUE);
        ClearLevels();
        m_columnMarks[0] = 1;
    }
    ReplaceKeyEffects(m_profile.GetLightList());
    // Loaded before GetLEDEffectList on the next line, so the records belong to the light
    // configuration of this profile.
    m_profile.LoadLightEffectIndex(m_profile.GetLightConfigPath());
    ReplaceLightRecords(m_profile.GetLEDEffectList());
    return 1;
}

void CTarnockMousePadDevice::LoadNameLists() {
    const CDuiString userDir = GetUserDataDir();
    LoadPageNameLists({m_macroNames, m_defaultLightNames, m_defaultLightVisible, m_defaultLightValues, m_areaLightNames,
                       m_userLightNames},
                      m_deviceKindIndex, CJsonFile::ReadJsonFile(userDir + L"vorma_macro.config"), GetDefaultDataDir(), userDir);
}

void CTarnockMousePadDevice::RefreshControls() {
    LoadNameLists();
    if (m_lightControl) m_lightControl->SetLightInfo(m_lightInfo);
}

// ---- device -----------------------------------------------------------------------------------

void CTarnockMousePadDevice::OnDeviceConnected() {
    ReadDeviceInfo();
    LoadProfile();
    RefreshControls();
    StartLightThread(MousePadLightThreadProc);
}

// After a failed read, profile holds the number already in the record, so the window is still told
// a meaningful one. SendMessageW returns after the window has handled the message.
void CTarnockMousePadDevice::ReloadDeviceSettings() {
    int profile = 0;
    ReadLightSettings(profile, 0);
    if (m_mainWindow) SendMessageW(m_mainWindow, WM_DEVICE_PROFILE_INDEX, (WPARAM)profile, 0);
}

void CTarnockMousePadDevice::PollDeviceStatus() { ReadPowerStatus(false); }

void CTarnockMousePadDevice::ReadDeviceInfo() {
    // With a closed channel m_deviceInfo keeps its earlier contents.
    if (!m_commandChannel.m_isOpen) return;
    m_commandChannel.BeginConfig();
    m_commandChannel.ReadDeviceInfo(m_deviceInfo);
    m_commandChannel.EndConfig();
}

// Reads one byte at address 0 for the active profile number, then that profile's block: number 2
// starts at twice MOUSEPAD_READ_STRIDE. Returns 1 when both reads succeed and 0 otherwise;
// profileIndex is set in both cases.
int CTarnockMousePadDevice::ReadLightSettings(int& profileIndex, int /*unused*/) {
    m_commandChannel.m_sameMode = FALSE;
    // Starts from the stored number but stays a local, so a failure of the second read cannot
    // leave the record with a new number and old settings.
    BYTE p = m_record.light.profile;
    BYTE read[MOUSEPAD_READ_SIZE] = {};
    // A read that did not come back whole leaves the profile's values as they are: a zeroed
    // record would show and save as the pad's settings.
    if (!m_commandChannel.m_isOpen || m_commandChannel.ReadBlock(&p, 1, 0) != HID_RESULT_OK ||
        m_commandChannel.ReadBlock(read, MOUSEPAD_READ_SIZE, p * MOUSEPAD_READ_STRIDE) != HID_RESULT_OK) {
        profileIndex = m_record.light.profile;
        return 0;
    }
    // Copies just the record's own size out of the block that was read. The profile number inside
    // it is then replaced by the one the pad reported at address 0.
    memcpy(m_record.Bytes(), read, MOUSEPAD_RECORD_SIZE);
    m_record.light.profile = p;
    profileIndex = p;
    // The block arrives in the device's form. It is converted here because the page and its
    // effects use the working form; WriteLightSettings does the reverse.
    TakeWorkingForm(m_record, m_defaultLightValues);
    return 1;
}

// Converts into a separate record, so m_record keeps its working form after the write. Of the
// arguments just the slot matters: it selects the address.
int CTarnockMousePadDevice::WriteLightSettings(int slot, int, int, int, int) {
    // The pad has codes for nine modes: the others go as mode 0.
    const MousePadSettingsRecord out = DeviceFormOf(m_record, m_defaultLightValues, MOUSEPAD_MODE_COUNT);
    if (m_commandChannel.m_isOpen) m_commandChannel.BeginConfig();
    // The result is held in a variable so that EndConfig runs before the method returns it.
    const int written = m_commandChannel.WriteBlock(out.Bytes(), MOUSEPAD_RECORD_SIZE, slot * MOUSEPAD_WRITE_STRIDE);
    m_commandChannel.EndConfig();
    return written;
}

// ---- effects ----------------------------------------------------------------------------------

void CTarnockMousePadDevice::EffectWave() {
    const int count = EffectLedCount();
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    if (m_lightInfo.multiColor) {
        m_effectPhase = StepPhase(m_lightInfo.direction, 192, m_effectPhase, 1);
        int pos = m_effectPhase + 1;
        for (int i = 0; i < count; ++i) {
            // Tested at the top of the loop, this covers the starting value as well as the steps:
            // phase 191 gives 192, which becomes 0.
            if (pos >= 192) pos -= 192;
            const RgbTriple& w = ColourWheelTable[pos];
            m_ledColours[i] = LedColour{w[0], w[1], w[2], bright};
            pos += 7;
        }
    } else {
        m_effectPhase = StepPhase(m_lightInfo.direction, 96, m_effectPhase, 1);
        // The remainder brings the start below 96, so one subtraction per LED is enough
        // afterwards: 95 + 7 = 102 becomes 6.
        int pos = (m_effectPhase + 1) % 96;
        for (int i = 0; i < count; ++i) {
            m_ledColours[i] = LedColour{m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue,
                                        (BYTE)(bright * WaveCurveTable[pos] / 256)};
            pos += 7;
            if (pos >= 96) pos -= 96;
        }
    }
}

// The pad fades its chases by the mode of its settings record.
void CTarnockMousePadDevice::EffectGroupChase() { ChaseStep(ChaseShape::LedPairs, m_record.light.mode); }
// Shares ChaseStep with EffectGroupChase and differs just in the shape passed, so a change to the
// step affects both effects.
void CTarnockMousePadDevice::EffectLedChase() { ChaseStep(ChaseShape::EachLed, m_record.light.mode); }

// ---- second interface ---------------------------------------------------------------------------

void CTarnockMousePadDevice::OpenSyncInterface(const wchar_t* path) {
    OpenSyncInterfaceOnce(SYNC_WIRED, path, MousePadSyncThreadProc);
}

void CTarnockMousePadDevice::CloseSyncInterface() { CloseSyncInterfaceAt(SYNC_WIRED, 1000); }

void CTarnockMousePadDevice::StartSyncThread() { StartSyncThreadAt(SYNC_WIRED, MousePadSyncThreadProc); }

void CTarnockMousePadDevice::StopSyncThread() { StopSyncThreadAt(SYNC_WIRED, 1000); }
