#pragma once
// CTarnockMouseDevice: the page of the mouse. Besides the base page's lighting it keeps the
// mouse's key assignments, five DPI stages with their colours, its system values (double-click
// time, pointer speed and precision, scrolling, polling rate) and the recoil patterns, and it
// exchanges them with the mouse: the settings block per onboard profile, the key table, the
// macro data and the recoil data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "MouseProfiledata.h"
#include "PageNameLists.h"
#include "TarnockUSBDevice.h"

// The copy of the working light settings that the mouse's light thread reads.
struct MouseLightRecord {
    BYTE mode;
    BYTE brightness;
    BYTE speed;
    BYTE multiColor;
    BYTE red;
    BYTE green;
    BYTE blue;
};

// The mouse's six system values, in the order of the three words they travel in.
struct MouseSystemStages {
    uint16_t DoubleClickTime;
    uint16_t MouseSpeed;
    uint16_t PointerPrecision;
    uint16_t ScorllPage;
    uint16_t WheelScorlllinse;
    uint16_t PollingRate; // "ReportStages"."StageActive"
};

constexpr int MOUSE_BUTTON_COUNT = 11;
constexpr int MOUSE_DPI_STAGE_COUNT = 5;
// The modes the mouse has a code for.
constexpr int MOUSE_MODE_COUNT = 10;

// The mouse's settings block of one onboard profile. The page reads it whole and writes it up
// to the correction values; its light settings are in the device form (LightSettingsRecord.h).
#pragma pack(push, 1)
struct MouseSettingsRecord {
    LightSettingsHead light;
    BYTE unused9;      // written 0, and cleared in the page's copy of a read
    BYTE unused10;
    BYTE pollingRate;  // the low byte of the profile's "ReportStages"."StageActive"
    BYTE stageActive;  // the active DPI stage
    BYTE unused13;
    DPIStage stages[MOUSE_DPI_STAGE_COUNT];
    BYTE callerFlag;   // the writer's argument (1 from every caller)
    BYTE screenWidth[2];  // low byte first
    BYTE screenHeight[2];
    BYTE correctMinSq;    // of the selected sensor correction preset
    BYTE correctPixThresh;
    BYTE unwritten[5];    // read, never written

    BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
    const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }
};
#pragma pack(pop)
static_assert(sizeof(MouseSettingsRecord) == 71, "the mouse's settings block is 71 bytes");
// Sizes of the settings block: read whole, written up to the correction values.
constexpr int MOUSE_SETTINGS_READ_SIZE = sizeof(MouseSettingsRecord);
constexpr int MOUSE_SETTINGS_WRITE_SIZE = offsetof(MouseSettingsRecord, unwritten);
constexpr int MOUSE_SETTINGS_STRIDE = 128;
// The map value of a button that has no slot in the device's LED layout.
constexpr int MOUSE_NO_SLOT = 170;
// The recoil record goes to addresses from 0 in 16-bit words, and its own lengths and offsets are
// 16-bit words: it must fit in 0xFFFF bytes.
constexpr size_t MOUSE_RECOIL_AREA_SIZE = 0xFFFF;

// The default function of each of the page's 11 buttons; it finds the button's slot.
extern const BYTE MouseButtonSlotTable[MOUSE_BUTTON_COUNT][3];
// The seven LED groups the wave and the group chase light together (-1 = none).
extern const int MouseLedGroupTable[7][3];

class CShootControlUI;

class CTarnockMouseDevice : public CTarnockUSBDevice {
public:
    CTarnockMouseDevice();
    ~CTarnockMouseDevice() override;
    static DuiLib::CControlUI* CreateControl();

    // ---- page operations --------------------------------------------------------------------
    void InitPage() override;
    void BuildPage() override;
    int ApplyProfile() override;
    void EffectBreathingFourColours() override;
    void EffectFlashFourColours() override;
    void SendLightFrame() override;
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
    int WriteLightSettings(int profile, int firstByte, int byte59, int screenWidth, int screenHeight) override;
    void LoadNameLists() override;
    void SetFunctionSwitch(int type) override;
    void EffectWave() override;
    void EffectGroupChase() override;
    void EffectPulse() override;
    int GetThreadLightMode() override { return m_mouseLight.mode; }
    int GetThreadSpeedIndex() override { return m_mouseLight.speed; }

    // ---- device exchange --------------------------------------------------------------------
    void ReadDeviceLayout(int unused = 0);
    int ReadDeviceSettings(int& onboardProfile, int unused = 10);
    void BuildKeyLedMap();
    // The slot of button j in the device's LED layout, MOUSE_NO_SLOT when it has none.
    int ButtonSlot(int button) const;
    void WriteShootData();

    // ---- key assignments and their display: each button's tooltip and one row of the page's
    // list "device_setkeyinfo_list" per button, the logo light's tooltip --------------------
    void SetKeyAssignments(const std::vector<KeyListEntry>& list);
    std::vector<KeyListEntry> GetKeyAssignments() const { return m_keyList; }
    // Stores the entry (three words, as the key-assignment panel hands it) at the selected key.
    void SetKeyAssignment(uint32_t word0, uint32_t word1, uint32_t word2);
    void SelectKey(int index) override;
    void ShowKeyAssignments();
    void SetKeyListItemText(int index, const DuiLib::CDuiString& description);
    void SetLightListItemText();

    // ---- DPI stages and system values -------------------------------------------------------
    void SelectDpiStage(int stage);
    std::vector<DPIStage> GetDpiStages() const { return m_dpiStages; }
    void SetDpiStages(std::vector<DPIStage> stages);
    DWORD GetDpiColour(int i);
    void SetDpiColour(int i, DWORD colour);
    void SetDpiStageEnabled(int i, int enabled);
    int IsDpiStageEnabled(int i);
    void SetDpiSliderValue(int i, int position);
    int GetDpiSliderValue(int i);
    int GetDpiEditValue(int i);
    // The DPI shown for a slider position and the slider position of a typed DPI.
    int DpiOfPosition(int position) const;
    int PositionOfDpi(int dpi) const;
    void SetSystemStages(uint32_t a, uint32_t b, uint32_t c);
    std::array<uint32_t, 3> GetSystemStages() const;
    void SetPollingRateOption(int index);
    int GetPointerSpeed();
    int GetPointerPrecision();
    void SetScrollSettings(int byPages, int lines);
    int GetScrollsPage();
    int GetScrollSpeed();
    int GetDoubleClickSpeed();
    int GetDoubleClickMax();
    void ShowMouseOptionPage(int page);
    // Ranges of the five DPI sliders (0 to sliderMax) and edits (0 to editMax).
    void SetDpiControlRanges(int sliderMax, int editMax);

    // ---- lighting -----------------------------------------------------------------------------
    void OnPulseReport(int key, int state);
    void TriggerPulseIfActive(int led, int state);
    void TriggerLedPulse(int led, int state);
    void SetLogoLedIndex(int index) { m_logoLedIndex = index; }
    int GetLogoLedIndex() const { return m_logoLedIndex; }

    // ---- second interfaces (identity type 2 wired, 6 receiver) --------------------------------
    void OpenSyncInterface(const wchar_t* path, int identityType);
    void CloseSyncInterface(int identityType);
    void ReopenSyncInterface(const wchar_t* path, int identityType);
    void StartSyncThread(int identityType);
    void StopSyncThread(int identityType);
    void OnSyncUsage(int which, USHORT usage) override;
    void OnDeviceProfileSwitch(USHORT usage);

    // ---- state --------------------------------------------------------------------------------
    int GetOnboardProfile() const { return m_onboardProfile; }
    const MouseLightRecord& GetMouseLight() const { return m_mouseLight; }
    const BYTE* GetSettingsBlock() const { return m_settingsBlock.Bytes(); }
    const BYTE* GetLedLayout() const { return m_ledLayout; }
    CMouseProfiledata& ProfileData() { return m_profile; }
    const std::vector<DuiLib::CControlUI*>& MouseLightButtons() const { return m_mouseLightButtons; }
    DuiLib::CControlUI* GetLogoButton() const { return m_logoButton; }
    DuiLib::CControlUI* GetMouseLightPanel() const { return m_mouseLightPanel; }
    // The identity word of the model whose DPI slider takes 200-DPI steps above position 48.
    void SetCoarseStepModelWord(WORD word) { m_coarseModelWord = word; }
    // The random source of the pulse colours; rand by default.
    void SetRandomSource(int (*random)()) { m_random = random ? random : DefaultRandom; }

protected:
    static int DefaultRandom();
    bool IsCoarseStepModel() const;
    // The page's copy of the system values, from the three words (the profile is not written).
    void TakeSystemStages(const std::array<uint32_t, 3>& words);
    // Over 2.4 GHz: whether the device answers; wired always true.
    bool LinkUp() { return !m_commandChannel.m_is24G || m_commandChannel.QueryOnline(); }
    // The data of the macro and recoil commands from the event lists of its entries.
    static std::vector<BYTE> BuildEntryData(const std::vector<Json::Value>& eventLists);
    static int EventCount(const Json::Value& file);
    DuiLib::CControlUI* Find(LPCTSTR prefix, int index);
    DuiLib::CControlUI* FindCached(DuiLib::CControlUI*& cache, LPCTSTR name);
    void ShowSelected(DuiLib::CControlUI* option, bool selected);
    void ShowMouseLightOnButtons();
    void TakeMouseLightButton(DuiLib::CControlUI* button, DuiLib::CControlUI* panel);

    BYTE m_onboardProfile = 0;
    MouseLightRecord m_mouseLight{};
    MouseSettingsRecord m_settingsBlock{};
    std::vector<KeyListEntry> m_keyList;
    std::vector<DPIStage> m_dpiStages;
    MouseSystemStages m_systemStages{};
    CMouseProfiledata m_profile;
    // The device's LED layout: one default function (3 bytes) per key slot.
    BYTE m_ledLayout[HID_MAX_DATA_LENGTH] = {};
    // Panels of the page (null until found).
    CMacroControlUI* m_macroControl = nullptr;
    DuiLib::CControlUI* m_tipLabel = nullptr;
    CShootControlUI* m_shootControl = nullptr;
    BYTE m_pulseState[MAX_PAGE_KEYS] = {};
    int m_logoLedIndex = -1;
    std::vector<DuiLib::CControlUI*> m_mouseLightButtons;
    DuiLib::CControlUI* m_logoButton = nullptr;
    DuiLib::CControlUI* m_mouseLightPanel = nullptr;
    // Controls looked up once.
    DuiLib::CControlUI* m_pointerSpeedSlider = nullptr;
    DuiLib::CControlUI* m_pointerPrecisionCheck = nullptr;
    DuiLib::CControlUI* m_scrollsPageCheck = nullptr;
    DuiLib::CControlUI* m_scrollSpeedSlider = nullptr;
    DuiLib::CControlUI* m_doubleClickSlider = nullptr;
    HidDeviceId m_spareId;
    WORD m_coarseModelWord;
    int (*m_random)() = DefaultRandom;
};
