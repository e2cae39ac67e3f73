#pragma once
// CTarnockKeyboardDevice: the keyboard's page. It owns the keyboard profile, the key list, the
// settings mirror and the system settings, reads and writes the keyboard (layout, settings
// record, key table, macros, status, custom colours, light frames) and animates the keyboard's
// light modes on the page's LED colour vector, one entry per key position (0-169).
#include <array>
#include <memory>
#include <vector>
#include "KeyboardEffectTables.h"
#include "KeyboardProfiledata.h"
#include "TarnockUSBDevice.h"

// The keyboard's settings as last read from it or applied from the profile. The light thread
// reads the mode and the speed index from here.
struct KeyboardSettingsMirror {
    BYTE profile;     // onboard profile number
    BYTE mode;        // light mode (position in the mode list)
    BYTE brightness;
    BYTE speed;
    BYTE direction;
    BYTE multiColor;
    BYTE red;
    BYTE green;
    BYTE blue;
    BYTE customMode;  // ZZCC mode
    BYTE customGroup;
};

// The six system settings, in the order of "SystemStages".
struct KeyboardSystemSettings {
    uint16_t Repeat;
    uint16_t RepeatDelay;
    uint16_t Key6Flag;
    uint16_t PollingRate;
    uint16_t WFlag;
    uint16_t WinFlag;
};

// A 27-byte record at a 25-byte stride is what the keyboard's firmware reads and writes (records
// overlap by two bytes); keep it so, and keep every write addressing onboard profile 0.
#pragma pack(push, 1)
struct KeyboardSettingsRecord {
    LightSettingsHead light;
    BYTE unused9[9];  // written 0
    BYTE customMode;  // custom (ZZCC) mode
    BYTE wFlag;
    BYTE key6Flag;
    BYTE winFlag;
    BYTE pollingRate; // written, not read back
    BYTE unused23[3]; // written 0
    BYTE customGroup; // read back into the settings mirror only

    BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
    const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }
};
#pragma pack(pop)
constexpr int KB_SETTINGS_RECORD_SIZE = sizeof(KeyboardSettingsRecord);
static_assert(KB_SETTINGS_RECORD_SIZE == 27, "the keyboard's settings record is 27 bytes");
constexpr int KB_SETTINGS_STRIDE = 25;
// The modes the keyboard has a code for (29 and 30, the streamed modes, share code 254).
constexpr int KB_MODE_COUNT = 31;
constexpr BYTE KB_STREAMED_MODE_CODE = 254;
constexpr int KB_MACRO_HEADER_SIZE = 16;

class CKeySetControlUI;

class CTarnockKeyboardDevice : public CTarnockUSBDevice {
public:
    CTarnockKeyboardDevice();
    ~CTarnockKeyboardDevice() override;
    static DuiLib::CControlUI* CreateControl();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // ---- page interface --------------------------------------------------------------------
    void InitPage() override;
    int ApplyProfile() override;
    void EffectBreathing() override;
    void EffectStatic() override;
    void EffectSpectrum() override;
    void EffectFlash() override;
    void SendLightFrame() override;
    bool MakeLightFrame(CLightFrameSender::Frame& frame) override;
    void OnDeviceConnected() override;
    void ReloadDeviceSettings() override;
    void PollDeviceStatus() override;
    int IsDeviceOnline() override;
    int LoadProfile() override;
    void RefreshControls() override;
    void PruneMacroAssignments() override;
    void LoadDefaultProfile() override;
    std::vector<int> GetAssignedMacros() override;
    int WriteKeyAssignments(int bank, const std::vector<KeyListEntry>& keys) override;
    int WriteCurrentKeyAssignments(int bank) override;
    int WriteMacros(std::vector<int> macros) override;
    int WriteLightSettings(int profile, int leadByte, int flag, int screenWidth, int screenHeight) override;
    void LoadNameLists() override;
    void SetFunctionSwitch(int type) override;
    void SetProfilePaths() override;
    void SetAudioLightSettings(AudioLightInfo info) override;
    AudioLightInfo GetAudioLightSettings(bool takeShownColour) override;
    void SelectKey(int index) override;
    void OnAudioSpectrum(const int* values, int count) override;
    void SetSyncColour(const int* values, int count) override;
    void BuildPage() override;
    int GetThreadLightMode() override { return m_mirror.mode; }
    int GetThreadSpeedIndex() override { return m_mirror.speed; }
    void OnSyncUsage(int which, USHORT usage) override;

    // ---- light thread and second interfaces ----------------------------------------------------
    void StartLightThread();
    void StopLightThread();
    // Interface 1 (wired) or 9 (receiver).
    // The keyboard's two second interfaces: identity type 1 (wired) and 9 (receiver).
    void OpenSyncInterface(const wchar_t* path, int identityType);
    void CloseSyncInterface(int identityType);
    void ReopenSyncInterface(const wchar_t* path, int identityType);
    void StartSyncThread(int identityType);
    void StopSyncThread(int identityType);
    void OnDeviceProfileSwitch(USHORT usage);

    // ---- effects ------------------------------------------------------------------------------
    void ResetKeyEffects();
    void LightRippleKeys();
    void SpreadRipple();
    void SpreadRippleSideways();
    void EffectColumnWave();
    void EffectRowWave();
    void EffectSweepWave();
    void EffectKeyRunner();
    void InitTwinklePhases();
    void EffectTwinkle();
    void EffectRandomSparkle();
    void InitTwinkleLevels();
    void EffectTwinkleFast();
    void SetCustomLightIndex(int group);
    void LoadCustomLights();
    void FillCustomLights(bool on);
    void EffectCustomStatic();
    static int FindLayoutKey(int key);
    void EffectRingWave();
    void EffectColumnFlow();
    void InitEdgeRipple();
    void EffectEdgeRipple();
    void EffectPresetColour();
    void ResetAudioState();
    void EffectAudio();
    void EffectAudioBars();
    void EffectAudioBarsWide();
    void EffectAudioRipple();
    void EffectAudioPulse();
    void EffectAudioBarsRandom();
    void EffectAudioRows();
    void EffectAudioRowsAlt();
    void EffectSyncColour();
    void TriggerRipple(int key, int type);
    void EffectReactiveRipple();
    void EffectScanTrail();
    void EffectKeyFade();
    void InitColourCycle();
    void EffectColourCycle();
    void InitCentreRipple();
    void EffectCentreRipple();
    void EffectScriptedRipple();
    void EffectReactive();
    void PaintKeyColour(int key);
    // The set-up of a light mode after a change to it: ResetKeyEffects, then the mode's own.
    void SetUpLightMode(int mode);

    // ---- device reads and writes -------------------------------------------------------------
    void ReadDeviceLayout();
    void BuildKeyLedMap();
    int ReadDeviceSettings(int& profile);
    void ReadDeviceStatus();
    int WriteCustomKeyColours();

    // ---- key assignments --------------------------------------------------------------------------
    void ShowKeyAssignments();
    void SetKeyButtonText(int index, const DuiLib::CDuiString& description);
    std::vector<KeyListEntry> GetKeyAssignments() const { return m_keyList; }
    void SetKeyAssignments(const std::vector<KeyListEntry>& keys);
    void SetKeyAssignment(uint32_t word0, uint32_t word1, uint32_t word2);

    // ---- system options -------------------------------------------------------------------------
    void SetSystemStages(uint32_t a, uint32_t b, uint32_t c);
    std::array<uint32_t, 3> GetSystemStages() const;
    void SetPollingRateOption(int index);
    void SetWinLockOption(bool selected);
    bool GetWinLockOption();
    void SetWFlagOption(bool selected);
    bool GetWFlagOption();
    void Set6FlagOption(bool selected);
    bool Get6FlagOption();
    void SetRepeatRate(int value);
    int GetRepeatRate();
    void SetRepeatDelay(int index);
    void ShowRepeatDelayTime(int index);
    void ClearRepeatInput();
    void ShowRepeatInputPrompt();

    // ---- state for the main window and tests -------------------------------------------------
    const KeyboardSettingsMirror& Mirror() const { return m_mirror; }
    const KeyboardSystemSettings& SystemSettings() const { return m_system; }
    CKeyboardProfiledata& Profile() { return *m_profileData; }
    const BYTE* KeyToLed() const { return m_keyToLed; }
    const BYTE* KeyToSlot() const { return m_keyToSlot; }
    const BYTE* LastDeviceRecord() const { return m_lastDeviceRecord.Bytes(); }
    // The random source of the sparkle, the twinkles and the scripted ripple (rand by default).
    void SetRandomSource(int (*source)());
    // The running total of the audio ripple, one for the whole program.
    static int& AudioRippleAccumulator();

protected:
    // Rendering terms shared by the steps.
    BYTE Brightness() const;
    BYTE CurveLevel(int value) const { return (BYTE)((Brightness() * value) >> 8); }
    RgbTriple FixedColour() const { return {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue}; }
    void PaintKey(int key, const RgbTriple& colour, BYTE level);
    // Wheel colour at the key's colour index (colourful) or the fixed colour, at level B x key
    // level >> 8.
    void RenderKey(int key);
    void StepEffectPosition(BYTE limit);
    int NextRandom() { return m_random(); }
    // Audio helpers.
    void TakeBands(int out[25]);
    RgbTriple AudioLitColour(BYTE c) const;
    RgbTriple AudioBackground() const;
    void AudioFadeHeld(int key, int holdKey, int holdLevel);
    void AudioShow(int key, bool lit, const RgbTriple& colour);
    // The key map (170 entries) of a given index; 255 when out of range.
    int SlotOfKey(int key) const { return key >= 0 && key < KB_KEYS ? m_keyToSlot[key] : 255; }
    // The frame of the custom colours: per key position its colour (scaled by level when asked)
    // at its slot, for the slots that fit the 512-byte buffer.
    void BuildCustomColourFrame(BYTE frame[LIGHT_FRAME_SIZE], bool scaleByLevel);
    int DeviceLedCount() const { return m_deviceInfo[5]; }
    // The custom group the lighting panel has selected; -1 without one (or without the panel).
    int PanelCustomGroup();
    // Stores the LED colour vector as the profile's custom layout of the group and saves it.
    void StoreCustomLayout(int group);
    Json::Value ReadMacroConfig();
    // Loads the profile file at path and takes its key list, light and system settings.
    void TakeProfileFrom(const DuiLib::CDuiString& path);
    // The settings record's device mode code of a light mode.
    BYTE DeviceModeCode(int mode) const;
    // Looks an option up below the page.
    DuiLib::COptionUI* FindOption(LPCTSTR name);

    // Device data.
    BYTE m_ledLayout[HID_MAX_DATA_LENGTH] = {};
    BYTE m_deviceKeyMap[HID_MAX_DATA_LENGTH] = {};
    KeyboardSettingsMirror m_mirror{};
    BYTE m_onboardProfileHigh = 0;
    KeyboardSettingsRecord m_lastDeviceRecord{};
    BYTE m_keyToLed[KB_KEYS];
    BYTE m_keyToSlot[KB_KEYS];
    // Profile and key list.
    std::vector<KeyListEntry> m_keyList;
    KeyboardSystemSettings m_system{};
    std::unique_ptr<CKeyboardProfiledata> m_profileData;
    bool m_profilePathsGiven = false;
    // Cached controls.
    CMacroControlUI* m_macroControl = nullptr;
    DuiLib::COptionUI* m_winLockOption = nullptr;
    DuiLib::COptionUI* m_wFlagOption = nullptr;
    DuiLib::COptionUI* m_6FlagOption = nullptr;
    DuiLib::CControlUI* m_repeatRateSlider = nullptr;
    DuiLib::CControlUI* m_repeatDelayLabel = nullptr;
    DuiLib::CControlUI* m_repeatInputEdit = nullptr;
    // Effect state of the keyboard's own modes.
    BYTE m_stepCounter = 0;
    BYTE m_ripplePlanes[4][KB_COLUMNS] = {};
    BYTE m_twinklePhases[KB_KEYS] = {};
    int (*m_random)() = nullptr;
};

unsigned __stdcall KeyboardLightThreadProc(void* param);
extern const LightThreadSpec KeyboardLightThreadSpec;
