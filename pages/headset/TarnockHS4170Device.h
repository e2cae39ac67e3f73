#pragma once
// CTarnockHS4170Device: the headset's page. The headset is always lit by the program: the light
// thread steps the effects into the LED colour vector and the frame sender writes it to the
// headset as twelve 17-byte LED output reports. Its audio settings go to the headset's USB audio
// chip through the chip's configuration library (HeadsetConfLib.h), not through HID.
#include <vector>
#include "TarnockUSBDevice.h"
#include "Hs4170Profiledata.h"

class CVoice4170ControlUI;
class CMagicControlUI;

// WM_DEVICE_PROFILE_INDEX and WM_DEVICE_STATUS (page base) go to the main window as the mouse pad sends them.
#include "PageNameLists.h"

// The headset's settings record of one onboard profile is a HeadsetSettingsRecord
// (LightSettingsRecord.h): its direction and its last 12 bytes are kept as read.
// Read at p x 25 and written at p x 64 on purpose: that is how the headset's firmware lays out
// and takes its records, and every write goes to onboard profile 0 (the page passes slot 0).
constexpr int HEADSET_RECORD_READ_SIZE = 27;
constexpr int HEADSET_RECORD_READ_STRIDE = 25;
constexpr int HEADSET_RECORD_WRITE_STRIDE = 64;

// One LED output report: report ID 0xFF, bank, register, seven levels, seven zero bytes.
constexpr int HEADSET_LED_REPORT_SIZE = 17;
constexpr int HEADSET_LED_COUNT = 13;
// The twelve reports of one frame from the per-LED levels (red, green, blue; LEDs 0..12).
void BuildHeadsetLedFrame(const BYTE red[16], const BYTE green[16], const BYTE blue[16],
                          BYTE reports[12][HEADSET_LED_REPORT_SIZE]);

unsigned __stdcall HeadsetLightThreadProc(void* param);
unsigned __stdcall HeadsetSyncThreadProc(void* param);

class CTarnockHS4170Device : public CTarnockUSBDevice {
public:
    CTarnockHS4170Device();
    ~CTarnockHS4170Device() override;
    static DuiLib::CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    // ---- page (base slots) ---------------------------------------------------------------
    void InitPage() override;
    int ApplyProfile() override;
    void SendLightFrame() override;
    bool MakeLightFrame(CLightFrameSender::Frame& frame) override;
    void OnDeviceConnected() override;
    void ReloadDeviceSettings() override;
    void PollDeviceStatus() override;
    int LoadProfile() override;
    void RefreshControls() override;
    void LoadDefaultProfile() override;
    // p: the onboard profile (the shell passes 0); the other arguments are not used.
    int WriteLightSettings(int p, int profileByte = 0, int flag = 0, int screenWidth = 0,
                           int screenHeight = 0) override;
    void LoadNameLists() override;
    void BuildPage() override;
    void EffectWave() override;
    void EffectGroupChase() override;
    void EffectLedChase() override;

    // ---- device -----------------------------------------------------------------------------
    // Reads the current onboard profile's record; p := the profile number. Returns 1.
    int ReadLightSettings(int& p);
    void ReadDeviceStatus();
    void StartLightThread();
    void StopLightThread();
    void OpenSyncInterface(const DuiLib::CDuiString& path);
    void CloseSyncInterface();
    void StartSyncThread();
    void StopSyncThread();

    // ---- audio chip ---------------------------------------------------------------------------
    void InitAudioChip();
    void ReadAudioSettings();
    void InitAudioProperties();
    void OnEqPresetSelected(int n);
    void OnEqBandChanged(int band);
    void OnCustomEqSelected();
    // -1 refused (no name and nothing selected, or the list is full), 0 the name exists, 1 saved.
    int OnCustomEqSaveClicked();
    void OnCustomEqDeleteClicked();
    void OnMicInVolumeChanged();
    void OnMicInClicked();
    void OnMicMonitorVolumeChanged();
    void OnMicMonitorClicked();
    void OnMagicVoiceEnableClicked();
    void OnMagicVoiceSelected(int n);

    // ---- state the shell and the tests read ------------------------------------------------------
    const HeadsetSettingsRecord& SettingsRecord() const { return m_settingsRecord; }
    HeadsetSettingsRecord& MutableSettingsRecord() { return m_settingsRecord; }
    const HeadsetAudioSettings& AudioSettings() const { return m_audioSettings; }
    const std::vector<int>& BandValues() const { return m_bandValues; }
    const std::vector<DuiLib::CDuiString>& CustomEqNames() const { return m_customEqNames; }
    const std::vector<int>& LightModeValues() const { return m_defaultLightValues; }
    CHs4170Profiledata& ProfileData() { return m_profileData; }
    CVoice4170ControlUI* VoicePanel() const { return m_voicePanel; }
    CMagicControlUI* MagicPanel() const { return m_magicPanel; }
    int UsageCount0404() const { return m_usage0404Count; }

    // The light thread's mode and speed come from the settings record.
    int GetThreadLightMode() override { return m_settingsRecord.light.mode; }
    int GetThreadSpeedIndex() override { return m_settingsRecord.light.speed; }
    void OnSyncUsage(int which, USHORT usage) override;

    // Message boxes of the audio chip's set-up; tests replace it (null: the system's).
    static void SetMessageBoxHook(int (*hook)(const wchar_t* text));

protected:
    // The sliders' band values, or the stored ones where a slider is missing.
    std::vector<int> SliderBandValues();
    void ShowBandValues();
    void StoreAudioSettings();
    // The volume slider's value to the chip / the mute switched over, for the microphone or
    // the monitoring.
    void ChangeVolume(bool monitor);
    void ToggleMute(bool monitor);
    // The audio settings, band values and custom equaliser names of the loaded profile.
    void TakeAudioSettings();

    CHs4170Profiledata m_profileData;
    CVoice4170ControlUI* m_voicePanel = nullptr;
    CMagicControlUI* m_magicPanel = nullptr;
    HeadsetAudioSettings m_audioSettings{};
    HeadsetSettingsRecord m_settingsRecord{};
    // Device notifications (before Windows Vista only).
    BOOL m_notifyPending = FALSE;
    HDEVNOTIFY m_deviceNotify = nullptr;
    BYTE m_notifyBlock[80] = {};
    int m_monitorMute = 0;
    int m_micMute = 0;
    // The audio property calls' buffers: value to set, auxiliary of a set, value read,
    // auxiliary of a read, value of the playback properties' initialisation.
    BYTE* m_setValue = nullptr;
    BYTE* m_setAux = nullptr;
    BYTE* m_getValue = nullptr;
    BYTE* m_getAux = nullptr;
    BYTE* m_initValue = nullptr;
    std::vector<int> m_bandValues;
    std::vector<DuiLib::CDuiString> m_customEqNames;
    int m_usage0404Count = 0;
};
