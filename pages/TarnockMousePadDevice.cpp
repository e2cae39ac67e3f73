// The mouse-pad page.
#include "TarnockMousePadDevice.h"
#include <cstring>
#include "StringHelpers.h"
#include "LightControlUI.h"

using namespace DuiLib;

// Each row's two LED numbers add up to 15, so the rows run from the outermost pair to the middle
// one. Row i is lit by key level i in ChaseStep.
const int MousePadLedPairTable[7][2] = {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}};

CTarnockMousePadDevice::CTarnockMousePadDevice() {
    m_deviceType = DEVICE_TYPE_MOUSEPAD;
    m_recordCount = 0;
    m_chaseCounter = 0;
    // The chase effects light only the LEDs whose column mark is set: the first mark starts
    // them, as on the mouse (set again whenever the light mode changes).
    ClearLevels();
    m_columnMarks[0] = 1;
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
}

// Both threads are stopped here, while this class's members still exist: the light thread gets its
// mode and speed from m_record through virtual calls.
CTarnockMousePadDevice::~CTarnockMousePadDevice() {
    StopLightThread();
    StopSyncThread();
}

CControlUI* CTarnockMousePadDevice::CreateControl() { return new CTarnockMousePadDevice; }

LPCTSTR CTarnockMousePadDevice::GetClass() const { return L"TarnockMousePadDevice"; }

void CTarnockMousePadDevice::InitPage() { BuildPage(); }

// Finds the skin's key and light buttons inside the picture control and files them by number, then
// sets up the profile bar and the light panel. Without the picture it returns before any of that.
void CTarnockMousePadDevice::BuildPage() {
    if (m_pageXml.IsEmpty()) {
        // Without a skin the base empties the counts and the button and colour vectors.
        CTarnockUSBDevice::InitPage();
        return;
    }
    CControlUI* picture = FindSubControl(L"mousepad_device_key_light");
    auto* buttons = picture ? static_cast<IContainerUI*>(picture->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    if (!buttons) return;
    for (int i = 0; i < buttons->GetCount(); ++i) {
        CControlUI* b = buttons->GetItemAt(i);
        // The class comparison ignores case; other controls in the picture are passed over.
        if (!b || _wcsicmp(b->GetClass(), L"DeviceKeyButton") != 0) continue;
        CDuiString prefix;
        int index = 0;
        // The number after the prefix is the slot. A number beyond the vector is ignored, so the
        // vectors must have their size before this loop runs.
        if (SplitNameIndex(b->GetName(), prefix, index) && index >= 0) {
            if (prefix.CompareNoCase(L"key_") == 0 && index < (int)m_keyButtons.size()) {
                m_keyButtons[index] = b;
            } else if (prefix.CompareNoCase(L"light_") == 0 && index < (int)m_lightButtons.size()) {
                m_lightButtons[index] = b;
                ShowLightOnButton(b, 0xFFFFFF, 255);
            }
        }
        // A button can serve as key and light at once: name key_3 with user data light_5 fills key
        // slot 3 and light slot 5. Both outputs are reset so that nothing from the name carries
        // over.
        prefix.Empty();
        index = 0;
        if (SplitNameIndex(b->GetUserData(), prefix, index) && prefix.CompareNoCase(L"light_") == 0 && index >= 0 &&
            index < (int)m_lightButtons.size()) {
            m_lightButtons[index] = b;
            ShowLightOnButton(b, 0xFFFFFF, 255);
        }
    }
    if (!m_keyLightLayout) m_keyLightLayout = picture;
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
    SetUpProfileBar(m_deviceType);
    SetUpLightPanel(m_deviceType);
}

// ---- profile ----------------------------------------------------------------------------------

void CTarnockMousePadDevice::SetProfilePaths() {
    const CDuiString dir = GetUserDataDir();
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
    // The name is joined straight onto the directory, so the directory has to end in its
    // separator.
    m_profile.SetProfilePath(dir + m_profileName + L".Json");
    m_profile.SetLightConfigPath(dir + m_lightConfigName + L".config");
}

CDuiString CTarnockMousePadDevice::GetProfilePath() { return m_profile.GetProfilePath(); }

void CTarnockMousePadDevice::SaveProfile() { m_profile.SaveProfile(); }

void CTarnockMousePadDevice::SetDeviceKindIndex(int kind) {
    CTarnockUSBDevice::SetDeviceKindIndex(kind);
    m_profile.SetProfileIndex(0);
}

// The base goes first, because the profile receives m_lightInfo as the base left it, not the
// argument.
void CTarnockMousePadDevice::SetLightSettings(LightInfo info) {
    CTarnockUSBDevice::SetLightSettings(info);
    m_profile.SetLightInfo(m_lightInfo);
}

// The paths must be set before the load, which asks the profile for its path. Returns 1 whatever
// the load gave.
int CTarnockMousePadDevice::LoadProfile() {
    SetProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath());
    ApplyProfile();
    return 1;
}

// ApplyProfile has to come before RefreshControls, which shows the m_lightInfo that it fills.
void CTarnockMousePadDevice::LoadDefaultProfile() {
    m_profile.LoadProfile(GetDefaultProfilePath());
    ApplyProfile();
    SaveProfile();
    RefreshControls();
}

// Copies the profile's light settings to m_lightInfo, which the effects use, and to m_record,
// which the light thread reads and WriteLightSettings sends. Mode and speed are kept in the record
// as indexes, not as device codes.
int CTarnockMousePadDevice::ApplyProfile() {
    m_lightInfo = m_profile.GetLightInfo();
    const BYTE oldMode = m_record[1];
    m_record[1] = m_lightInfo.mode;
    m_record[2] = m_lightInfo.brightness;
    m_record[3] = m_lightInfo.speed;
    m_record[5] = m_lightInfo.multiColor;
    m_record[6] = m_lightInfo.red;
    m_record[7] = m_lightInfo.green;
    m_record[8] = m_lightInfo.blue;
    // The chase starts over only on a real mode change, so applying the same mode again leaves it
    // running. The lock keeps the light thread from seeing levels cleared but no mark set.
    if (m_record[1] != oldMode) {
        CSingleLock lock(&m_effectLock, TRUE);
        ClearLevels();
        m_columnMarks[0] = 1;
    }
    ReplaceKeyEffects(m_profile.GetLightList());
    // The light config is loaded first, since the LED effect list is fetched from the profile
    // right after it.
    m_profile.LoadLightEffectIndex(m_profile.GetLightConfigPath());
    ReplaceLightRecords(m_profile.GetLEDEffectList());
    return 1;
}

void CTarnockMousePadDevice::LoadNameLists() {
    const CDuiString userDir = GetUserDataDir();
    // The lists handed over include m_defaultLightValues, by which ReadLightSettings and
    // WriteLightSettings translate the mode.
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
    // Started last, so that the thread finds the record and the light settings already filled from
    // the profile.
    StartLightThread(MousePadLightThreadProc);
}

// The main window is told a profile number even when the read fails: ReadLightSettings then gives
// back the number already in the record.
void CTarnockMousePadDevice::ReloadDeviceSettings() {
    int profile = 0;
    ReadLightSettings(profile, 0);
    if (m_mainWindow) SendMessageW(m_mainWindow, WM_DEVICE_PROFILE_INDEX, (WPARAM)profile, 0);
}

void CTarnockMousePadDevice::PollDeviceStatus() { ReadPowerStatus(false); }

void CTarnockMousePadDevice::ReadDeviceInfo() {
    if (!m_commandChannel.m_isOpen) return;
    m_commandChannel.BeginConfig();
    m_commandChannel.ReadDeviceInfo(m_deviceInfo);
    m_commandChannel.EndConfig();
}

// Reads the current profile number at address 0, then that profile's record: profile 2 starts at 2
// x 25 = 50. Returns 0 when either read fails and 1 when the record was taken over.
int CTarnockMousePadDevice::ReadLightSettings(int& profileIndex, int /*unused*/) {
    m_commandChannel.m_sameMode = FALSE;
    BYTE p = m_record[0];
    BYTE read[MOUSEPAD_READ_SIZE] = {};
    // A read that did not come back whole leaves the profile's values as they are: a zeroed
    // record would show and save as the pad's settings.
    if (!m_commandChannel.m_isOpen || m_commandChannel.ReadBlock(&p, 1, 0) != HID_RESULT_OK ||
        m_commandChannel.ReadBlock(read, MOUSEPAD_READ_SIZE, p * MOUSEPAD_READ_STRIDE) != HID_RESULT_OK) {
        profileIndex = m_record[0];
        return 0;
    }
    // Only the first 21 of the 27 bytes read are kept; byte 0 is then replaced by the profile
    // number.
    memcpy(m_record, read, MOUSEPAD_RECORD_SIZE);
    m_record[0] = p;
    profileIndex = p;
    // Device mode code to list index, the reverse of WriteLightSettings. The loop must stop at the
    // first match, or the new index could itself match a later entry.
    for (size_t i = 0; i < m_defaultLightValues.size(); ++i) {
        if (m_defaultLightValues[i] == m_record[1]) {
            m_record[1] = (BYTE)i;
            break;
        }
    }
    m_record[3] = SpeedIndexOfDeviceByte(m_record[3]);
    return 1;
}

// Translates a copy, so that m_record keeps the indexes the light thread reads. The slot alone
// sets the address; byte 0 still carries the record's own profile number.
int CTarnockMousePadDevice::WriteLightSettings(int slot, int, int, int, int) {
    BYTE out[MOUSEPAD_RECORD_SIZE];
    memcpy(out, m_record, sizeof(out));
    // Modes the pad has no code for go as mode 0; where the template lists no code at all the
    // mode index goes as it is.
    const int mode = m_record[1] >= 9 ? 0 : m_record[1];
    out[1] = mode < (int)m_defaultLightValues.size() ? (BYTE)m_defaultLightValues[mode] : (BYTE)mode;
    // Speed index 1 goes out as 3, index 4 as 0.
    out[3] = (BYTE)(4 - m_record[3]);
    if (m_commandChannel.m_isOpen) m_commandChannel.BeginConfig();
    const int written = m_commandChannel.WriteBlock(out, MOUSEPAD_RECORD_SIZE, slot * MOUSEPAD_WRITE_STRIDE);
    m_commandChannel.EndConfig();
    return written;
}

// ---- effects ----------------------------------------------------------------------------------

void CTarnockMousePadDevice::EffectBreathing() { CTarnockUSBDevice::EffectBreathing(); }
void CTarnockMousePadDevice::EffectStatic() { CTarnockUSBDevice::EffectStatic(); }
void CTarnockMousePadDevice::EffectSpectrum() { CTarnockUSBDevice::EffectSpectrum(); }
void CTarnockMousePadDevice::EffectFlash() { CTarnockUSBDevice::EffectFlash(); }
void CTarnockMousePadDevice::SendLightFrame() { CTarnockUSBDevice::SendLightFrame(); }

// Mark i lights LED i, so marks beyond the last LED light nothing. Levels are only raised here;
// FadeLevel brings them down.
void CTarnockMousePadDevice::LightMarkedLeds() {
    const int n = EffectLedCount() < COLUMN_MARK_COUNT ? EffectLedCount() : COLUMN_MARK_COUNT;
    for (int i = 0; i < n; ++i)
        if (m_columnMarks[i]) m_keyLevels[i] = 255;
}

// The mark pushed off one end comes back at the other, so none is lost. With count 8 and only mark
// 0 set, a non-zero direction moves it to mark 1 and zero moves it to mark 7; marks from 8 on stay
// put.
void CTarnockMousePadDevice::RotateMarkRange(int count, int direction) {
    if (count > COLUMN_MARK_COUNT) count = COLUMN_MARK_COUNT;
    if (count < 2) return;
    if (direction) {
        const BYTE last = m_columnMarks[count - 1];
        memmove(m_columnMarks + 1, m_columnMarks, count - 1);
        m_columnMarks[0] = last;
    } else {
        const BYTE first = m_columnMarks[0];
        memmove(m_columnMarks, m_columnMarks + 1, count - 1);
        m_columnMarks[count - 1] = first;
    }
}

// Multicolour moves the colour wheel along the LEDs at even brightness; otherwise one colour is
// kept and the brightness curve moves along them. Neighbouring LEDs are seven table places apart
// in both cases.
void CTarnockMousePadDevice::EffectWave() {
    const int count = EffectLedCount();
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    if (m_lightInfo.multiColor) {
        m_effectPhase = StepPhase(m_lightInfo.direction, 192, m_effectPhase, 1);
        int pos = m_effectPhase + 1;
        for (int i = 0; i < count; ++i) {
            // The start can already be 192 (phase 191 plus 1), so the wrap comes before the table
            // is read.
            if (pos >= 192) pos -= 192;
            const RgbTriple& w = ColourWheelTable[pos];
            m_ledColours[i] = LedColour{w[0], w[1], w[2], bright};
            pos += 7;
        }
    } else {
        m_effectPhase = StepPhase(m_lightInfo.direction, 96, m_effectPhase, 1);
        int pos = (m_effectPhase + 1) % 96;
        for (int i = 0; i < count; ++i) {
            // The colour is stored whole and the wave goes into the level: brightness 200 at a
            // curve value of 128 gives 100.
            m_ledColours[i] = LedColour{m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue,
                                        (BYTE)(bright * WaveCurveTable[pos] / 256)};
            pos += 7;
            if (pos >= 96) pos -= 96;
        }
    }
}

void CTarnockMousePadDevice::EffectGroupChase() { ChaseStep(true); }
void CTarnockMousePadDevice::EffectLedChase() { ChaseStep(false); }

// Each call fades every step's level and repaints its LEDs; on every second call the marked levels
// are first set back to 255 and the marks move on one place. With groups a step is a pair of LEDs,
// otherwise a single LED.
void CTarnockMousePadDevice::ChaseStep(bool groups) {
    const int count = EffectLedCount() < MAX_PAGE_KEYS ? EffectLedCount() : MAX_PAGE_KEYS;
    const BYTE direction = m_lightInfo.direction;
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    m_effectPhase = StepPhase(direction, 192, m_effectPhase, 1);
    // From a counter of 0 the first relighting comes on the third call, then on the fifth, the
    // seventh and so on.
    if (m_chaseCounter >= 2) {
        m_chaseCounter = 0;
        LightMarkedLeds();
        // The two chases pass the direction in opposite senses. Eight marks turn over seven pairs,
        // so for one beat in eight a single mark lights no pair.
        if (groups) RotateMarkRange(8, direction == 0);
        else RotateMarkRange(COLUMN_MARK_COUNT, direction != 0);
    }
    ++m_chaseCounter;
    const int steps = groups ? 7 : count;
    for (int i = 0; i < steps; ++i) {
        const int first = groups ? MousePadLedPairTable[i][0] : i;
        const int second = groups ? MousePadLedPairTable[i][1] : -1;
        // The fade follows the relighting in the same call, so a level just set to 255 is painted
        // as 215 in modes other than 29.
        FadeLevel(i, m_record[1]);
        RgbTriple colour = {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
        if (m_lightInfo.multiColor) {
            // The phase also moves 12 places per step, which spreads the colours along the chase.
            // A phase of 190 becomes 202 and reads place 10; as a byte it is at most 255, so one
            // subtraction is enough.
            m_effectPhase = (BYTE)(m_effectPhase + 12);
            int pos = m_effectPhase;
            if (pos >= 192) pos -= 192;
            const bool leadLit = direction ? m_keyLevels[0] != 0 : (count > 0 && m_keyLevels[count - 1] != 0);
            if (leadLit && first < count) {
                // Colours are stored unscaled, so the kept one can be reused at a new level. Both
                // LEDs of a pair take the first one's colour.
                const LedColour& kept = m_ledColours[first];
                colour = {kept.red, kept.green, kept.blue};
            } else {
                colour = ColourWheelTable[pos];
            }
        }
        const BYTE level = (BYTE)(bright * m_keyLevels[i] / 256);
        // For a single LED the second number is -1 and drops out here, as does a number beyond the
        // LED count.
        for (int led : {first, second})
            if (led >= 0 && led < count) m_ledColours[led] = LedColour{colour[0], colour[1], colour[2], level};
    }
}

// ---- second interface ---------------------------------------------------------------------------

void CTarnockMousePadDevice::OpenSyncInterface(const wchar_t* path) {
    OpenSyncInterfaceOnce(SYNC_WIRED, path, MousePadSyncThreadProc);
}

void CTarnockMousePadDevice::CloseSyncInterface() { CloseSyncInterfaceAt(SYNC_WIRED, 1000); }

void CTarnockMousePadDevice::StartSyncThread() { StartSyncThreadAt(SYNC_WIRED, MousePadSyncThreadProc); }

void CTarnockMousePadDevice::StopSyncThread() { StopSyncThreadAt(SYNC_WIRED, 1000); }
