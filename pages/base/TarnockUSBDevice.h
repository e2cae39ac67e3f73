#pragma once
// CTarnockUSBDevice: the base class of every device page (keyboard, mouse, mouse pad,
// headset). The main window and the device tab talk to a page only through its accessors and
// its virtual operations. The base also holds what the software lighting engine of all pages
// shares: the LED colour vector, the working light settings, the effect state, the light
// records and per-key effect records with their locks, the page threads and the name lists of
// the lighting panel.
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include "UIlib.h"
#include "Afx.h"
#include "EffectTables.h"
#include "HidCommandChannel.h"
#include "HidDeviceId.h"
#include "LightFrameSender.h"
#include "JsonFile.h"
#include "LightSettingsRecord.h"
#include "ProfileTypes.h"

class CBasicProfiledata;
class CDeviceOptionUI;
class CMpDevicePowerUI;
class CLightControlUI;
class CDeviceProfileUI;
class CMacroControlUI;
class CKeySetControlUI;
class CTarnockUSBDevice;

// A per-key effect record: one "LightList" element of the profile in LightInfo layout (byte 0
// kind: 0 breathing, 1 static, 2 flash, 3 colour cycle, 4 off; byte 10 present flag).
using KeyLightEffect = LightInfo;

// One LED of the LED colour vector. As a 32-bit word: red bits 0-7, green 8-15, blue 16-23,
// level 24-31.
struct LedColour {
    BYTE red;
    BYTE green;
    BYTE blue;
    BYTE level;
};
static_assert(sizeof(LedColour) == 4, "an LED entry is 4 bytes");

// The pairs of LED numbers that the group chase of the mouse pad and the headset lights together.
extern const BYTE ChaseLedPairTable[7][2];

// Start parameter of every page thread.
struct DeviceThreadParam {
    CTarnockUSBDevice* page;
    HANDLE stopEvent; // manual reset
};

// One page thread: its handle, its stop event and its start parameter (all null while none runs).
struct PageThreadSlot {
    HANDLE thread = nullptr;
    HANDLE stopEvent = nullptr;
    DeviceThreadParam* param = nullptr;
};

// The KeyboardKeyTable row with this whole function (code, p1, p2), or -1.
int FindKeyboardKeyRow(BYTE code, BYTE p1, BYTE p2);

// The colour word of the on-screen LED and key buttons: red bits 0-7, blue 8-15, green 16-23.
inline DWORD LedButtonColourWord(BYTE red, BYTE green, BYTE blue) {
    return (DWORD)red | (DWORD)blue << 8 | (DWORD)green << 16;
}

// What a page's light thread runs: per light mode its effect (null: the light-record player)
// and the ticks between two steps per speed index; how it counts ticks; what follows a pass.
typedef void (CTarnockUSBDevice::*PageEffect)();
struct LightModeRow {
    PageEffect effect;
    BYTE speed[5];
};
// A speed row has 15 entries: the five of speed index 0-4, then ten zeros, so a speed index of
// 5 to 14 (only a hand-edited profile holds one) steps on every pass. An index outside the
// row counts as the nearest of 0 and 4.
inline BYTE SpeedRowEntry(const LightModeRow& row, int speedIndex) {
    if (speedIndex >= 5 && speedIndex <= 14) return 0;
    return row.speed[BoundSpeed(speedIndex)];
}
enum class LightTickSource {
    SystemTicks, // one count whenever the tick count advanced by more than 1 ms
    LoopPasses,  // a 1 ms sleep and one count per pass
};
struct LightThreadSpec {
    const LightModeRow* rows;
    int rowCount;            // modes at or above it play the light records
    LightTickSource ticks;
    bool keyEffectsAfterPass; // run the per-key effect layer after every pass
    const wchar_t* exitText;
};
// The light thread's own counters; they start again at 0 on every start of the thread.
struct LightLoopState {
    DWORD count = 0;
    DWORD lastTick = 0;
};

// Sent (SendMessageW) to the main window after each status read: wParam byte 4 of the status.
constexpr UINT WM_DEVICE_STATUS = 0x0D01;
// Sent (SendMessageW) to the main window after a re-read: wParam the current profile index.
constexpr UINT WM_DEVICE_PROFILE_INDEX = 0x0D00;

// Identity types that select one of the keyboard's or the mouse's two second interfaces.
constexpr int SYNC_WIRED = 0;
constexpr int SYNC_RECEIVER = 1;

class CTarnockUSBDevice : public DuiLib::CHorizontalLayoutUI, public DuiLib::CNotifyPump, public DuiLib::INotifyUI {
public:
    CTarnockUSBDevice();
    ~CTarnockUSBDevice() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // Forwards a notification to the pump only when its sender is the control that its name
    // finds first under this page.
    void Notify(DuiLib::TNotifyUI& msg) override;

    static DuiLib::CControlUI* CreateControl();

    // ---- accessors ------------------------------------------------------------------------
    void SetPageXml(LPCTSTR path) { m_pageXml = path ? path : L""; }
    DuiLib::CDuiString GetPageXml() const { return m_pageXml; }
    void SetMainWindow(HWND hwnd) { m_mainWindow = hwnd; }
    HWND GetMainWindow() const { return m_mainWindow; }
    void SetProfileName(LPCTSTR name) { m_profileName = name ? name : L""; }
    DuiLib::CDuiString GetProfileName() const { return m_profileName; }
    void SetLightConfigName(const DuiLib::CDuiString& name) { m_lightConfigName = name; }
    DuiLib::CDuiString GetLightConfigName() const { return m_lightConfigName; }
    void SetDeviceFolder(const DuiLib::CDuiString& name) { m_deviceFolder = name; }
    DuiLib::CDuiString GetDeviceFolder() const { return m_deviceFolder; }
    void SetKeyCount(int n);
    int GetKeyCount() const { return m_keyCount; }
    void SetLedCount(int n);
    int GetLedCount() const { return m_ledCount; }
    void SetOptionRow(int row) { m_optionRow = row; }
    int GetOptionRow() const { return m_optionRow; }
    int GetSelectedKey() const { return m_selectedKey; }
    void SetDeviceId(const HidDeviceId& id);
    HidDeviceId GetDeviceId() const { return m_deviceId; }
    void SetDeviceType(int type, int sub) { m_deviceType = type; m_subType = sub; }
    int GetDeviceType() const { return m_deviceType; }
    void SetSubType(int sub) { m_subType = sub; }
    int GetSubType() const { return m_subType; }
    DuiLib::CControlUI* GetKeyLightLayout() const { return m_keyLightLayout; }
    void SetSoftwareLighting(int on);
    int IsSoftwareLighting() const { return m_softwareLighting; }
    void SetWindowActive(int on) { m_windowActive = on; }
    int IsWindowActive() const { return m_windowActive; }
    // Repaints the light buttons whose colour changed since the last repaint (the device tab's
    // frame timer calls it while the page is on screen): an unchanged picture is not painted.
    void RepaintChangedLights();
    void SetOptionControl(CDeviceOptionUI* tab) { m_optionControl = tab; }
    CDeviceOptionUI* GetOptionControl() const { return m_optionControl; }
    void SetPowerControl(CMpDevicePowerUI* panel);
    CMpDevicePowerUI* GetPowerControl() const { return m_powerControl; }
    CLightControlUI* GetLightControl() const { return m_lightControl; }
    void SetHasPowerStatus(int on);
    int HasPowerStatus() const { return m_hasPowerStatus; }
    void SetStatusPaused(int on);
    int IsStatusPaused() const { return m_statusPaused; }
    DuiLib::CDuiString GetDefaultDataDir() const;
    DuiLib::CDuiString GetDefaultProfilePath() const;
    // The user's local application-data folder + "Quellon-RGB\" + the device folder + "\",
    // each folder created when missing.
    DuiLib::CDuiString GetUserDataDir() const;
    // Steps a byte phase within limit: forward phase + step (0 once not below limit);
    // backward phase - step (limit - step once not below limit).
    static BYTE StepPhase(BYTE forward, BYTE limit, BYTE phase, BYTE step);

    CHidCommandChannel& CommandChannel() { return m_commandChannel; }
    CHidCommandChannel& SyncChannel() { return m_syncChannel; }
    const BYTE* GetDeviceInfo() const { return m_deviceInfo; }

    // ---- virtual operations, in the order of their table slots ----------------------------
    virtual void InitPage();
    virtual int ApplyProfile() { return 0; }
    virtual void EffectBreathing();
    virtual void EffectBreathingFourColours();
    virtual void EffectStatic();
    virtual void EffectSpectrum();
    virtual void EffectFlash();
    virtual void EffectFlashFourColours();
    virtual void EffectOff();
    virtual void SendLightFrame();
    virtual void SetLedColour(int led, DWORD colour);
    virtual DWORD GetLedColour(int led);
    virtual void OnDeviceConnected() {}
    virtual void ReloadDeviceSettings() {}
    virtual void OnTimer1003() {}
    virtual void OnTimer1004() {}
    virtual void PollDeviceStatus() {}
    virtual int IsDeviceOnline() { return 1; }
    virtual int LoadProfile() { return 0; }
    virtual void RefreshControls() {}
    virtual void PruneMacroAssignments() {}
    virtual void LoadDefaultProfile() {}
    virtual std::vector<int> GetAssignedMacros() { return {}; }
    virtual int WriteKeyAssignments(int /*bank*/, const std::vector<KeyListEntry>& /*keys*/) { return 0; }
    virtual int WriteCurrentKeyAssignments(int /*bank*/) { return 0; }
    virtual int WriteMacros(std::vector<int> /*macros*/) { return 0; }
    virtual int WriteLightSettings(int /*slot*/, int /*profileByte*/, int /*flag*/, int /*screenWidth*/,
                                   int /*screenHeight*/) { return 0; }
    virtual void LoadNameLists() {}
    virtual void SetKeyLedMap(const std::map<int, int>& map) { m_keyLedMap = map; }
    virtual void FadeLevel(int led, int mode);
    virtual void LightMarkedLeds();
    virtual void RotateColumnMarks(int direction);
    virtual void ClearLevels();
    // Rotates the first count column marks (at most 23) by one place, towards higher numbers
    // when direction is non-zero.
    void RotateMarkRange(int count, int direction);
    // The mouse pad's and the headset's chases (light modes "LED chase" and "group chase"): every
    // second step the LEDs whose column mark is set light up and the marks move on; each LED, or
    // each pair of ChaseLedPairTable, fades by the rules of fadeMode and shows the fixed colour,
    // or (colourful) the next wheel colour, keeping its own while the chase's head is lit.
    enum class ChaseShape { EachLed, LedPairs };
    void ChaseStep(ChaseShape shape, int fadeMode);
    virtual void SetFunctionSwitch(int type);
    virtual int GetFunctionSwitch() { return m_functionType; }
    // The profile operations work on the page's profile data (see m_pageProfile); a page
    // without one keeps only its own settings.
    // The template path, then the user's profile ("<profile name>.Json") and light-effect file
    // ("<light config name>.config") in the user data folder.
    virtual void SetProfilePaths();
    virtual DuiLib::CDuiString GetProfilePath();
    virtual void SaveProfile();
    // The kind's profiles start again at index 0.
    virtual void SetDeviceKindIndex(int index);
    virtual int GetDeviceKindIndex() { return m_deviceKindIndex; }
    // The light settings become the working ones and the profile's.
    virtual void SetLightSettings(LightInfo info);
    virtual void SetAudioLightSettings(AudioLightInfo info);
    virtual AudioLightInfo GetAudioLightSettings(bool takeShownColour);
    virtual void SelectKey(int index) { m_selectedKey = index; }
    // The readable description of a key's current function (code, p1, p2) in the current
    // language, as the keyboard and mouse pages show it; false when it has no text. The two
    // differ in 0x72 (the mouse's recoil keys) and 0xD0 (the keyboard's M keys).
    bool DescribeAssignment(const KeyFunction& function, DuiLib::CDuiString& text);
    // A text id in the current language: through the page skin's hidden label "text_test"
    // (the id itself when the skin has none).
    DuiLib::CDuiString Translate(LPCTSTR textId);
    virtual void OnAudioSpectrum(const int* /*values*/, int /*count*/) {}
    virtual void SetSyncColour(const int* /*values*/, int /*count*/) {}
    virtual void BuildPage() {}
    virtual LightInfo GetLightSettings() { return m_lightInfo; }
    // Slots the pages fill with their own effects (keyboard: ResetKeyEffects, LightRippleKeys,
    // SpreadRipple; the mouse pad and the headset run EffectLedChase in the third).
    virtual void EffectWave() {}
    virtual void EffectGroupChase() {}
    virtual void EffectPulse() {}
    virtual void EffectLedChase() {}

    // The status read that feeds the power panel: with the command channel open (and, when
    // pausable, neither paused nor a 2.4 GHz device offline) reads the 6-byte status; on
    // success sets byte 3 from the link mode, shows it on the power panel and sends byte 4 to
    // the main window with WM_DEVICE_STATUS. Returns whether a status was read.
    bool ReadPowerStatus(bool pausable);

    // ---- light records and per-key effect layer --------------------------------------------
    // One pass of the light-record player.
    virtual void PlayRededOzuzav();
    void RecordBreathingStep(LightInfo record, BYTE phase);
    void RecordStaticStep(LightInfo record, BYTE phase);
    void RecordFlashStep(LightInfo record, BYTE phase);
    void RecordWaveStep(LightInfo record, BYTE phase);
    void RecordColourCycleStep(LightInfo record, BYTE phase);
    void RenderBreathingKeys(const std::vector<KeyLightEffect>& records, int reset);
    void RenderStaticKeys(const std::vector<KeyLightEffect>& records, int reset);
    void RenderFlashKeys(const std::vector<KeyLightEffect>& records, int reset);
    void RenderColourCycleKeys(const std::vector<KeyLightEffect>& records, int reset);
    void RenderOffKeys(const std::vector<KeyLightEffect>& records, int reset);
    // All five layers under the effect lock: breathing, static, colour cycle, flash, off.
    virtual void RenderKeyEffects();
    // Replaces both lists the way ApplyProfile does: the records (index 0, count = size) under
    // the light-record lock, the per-key records (one per LED) under the effect lock, and
    // restarts the breathing, flash and colour-cycle layers.
    void ReplaceLightRecords(const std::vector<LEDEffect>& records);
    void ReplaceKeyEffects(const std::vector<KeyLightEffect>& records);

    // ---- page threads -----------------------------------------------------------------------
    // Starts the light thread on the procedure (stopping a running one first) / stops it.
    void StartLightThread(unsigned(__stdcall* proc)(void*));
    void StopLightThread();
    bool IsLightThreadRunning() const { return m_lightThread.thread != nullptr; }
    HANDLE LightThreadHandle() const { return m_lightThread.thread; }
    // The light thread's loop (until the stop event is set) and one pass of it.
    void RunLightThread(HANDLE stopEvent, const LightThreadSpec& spec);
    void LightThreadPass(LightLoopState& state, const LightThreadSpec& spec);
    // The light mode and speed index the light thread reads on every pass.
    virtual int GetThreadLightMode() { return m_lightInfo.mode; }
    virtual int GetThreadSpeedIndex() { return m_lightInfo.speed; }

    // Second interfaces. Wired (SYNC_WIRED) is the second channel's wired record with its open
    // flag and I/O lock, the receiver (SYNC_RECEIVER) its 2.4 GHz record with its link-mode flag
    // as the open flag and its transaction lock.
    // open: closes the record, opens the path (read, write, overlapped, shared), sets the open
    // flag on success, then starts the thread (also after a failed open, which idles).
    void OpenSyncInterfaceAt(int which, const wchar_t* path, unsigned(__stdcall* proc)(void*));
    // Only when not open: opens without closing first and starts the thread.
    void OpenSyncInterfaceOnce(int which, const wchar_t* path, unsigned(__stdcall* proc)(void*));
    // Only when open: stops the thread, then clears the open flag and closes the record.
    void CloseSyncInterfaceAt(int which, DWORD stopWaitMs);
    void StartSyncThreadAt(int which, unsigned(__stdcall* proc)(void*));
    void StopSyncThreadAt(int which, DWORD stopWaitMs);
    bool IsSyncInterfaceOpen(int which) const;
    // The keyboard's and the mouse's two second interfaces, chosen by the identity type of the
    // interface (the wired and the receiver type of the page's kind); any other type is left
    // alone by every operation.
    struct SyncIdentities {
        int wiredType;
        int receiverType;
        unsigned(__stdcall* wiredProc)(void*);
        unsigned(__stdcall* receiverProc)(void*);
    };
    void OpenSyncInterfaceOf(const SyncIdentities& ids, const wchar_t* path, int identityType);
    void CloseSyncInterfaceOf(const SyncIdentities& ids, int identityType);
    void ReopenSyncInterfaceOf(const SyncIdentities& ids, const wchar_t* path, int identityType);
    void StartSyncThreadOf(const SyncIdentities& ids, int identityType);
    void StopSyncThreadOf(const SyncIdentities& ids, int identityType);
    bool IsSyncThreadRunning(int which) const { return m_syncThreads[which & 1].thread != nullptr; }
    // The sync thread's loop: reads input reports of the interface and acts on the usage
    // (rereadDelayMs for 0x0401; the pages' OnSyncUsage for the others).
    void RunSyncThread(int which, HANDLE stopEvent, const wchar_t* exitText, UINT rereadDelayMs);
    // What a usage other than 0x0401 does on the interface; the base does nothing.
    virtual void OnSyncUsage(int /*which*/, USHORT /*usage*/) {}
    // The keyboard's and the mouse's profile switch made on the device: with the command
    // channel open and high byte 0x10 or 0x11 the onboard profile index becomes the low
    // nibble (0x11: the high nibble goes to dpiStage when given), then the controls are
    // refreshed on the UI thread. Returns whether the usage switched the profile.
    bool ApplyProfileSwitchUsage(USHORT usage, int& profileIndex, int* dpiStage);
    // Asks the UI thread to arm the device tab's re-read timer 1002 after ms.
    void RequestSettingsReread(UINT ms);
    // Runs work on the UI thread later, unless the page is destroyed first.
    void PostToUi(std::function<void()> work);

    // ---- test seams ----------------------------------------------------------------------
    // The tick count the effects and the player read, and the sleeps of the frame sender and
    // the mouse pad's loop; the system's by default.
    void SetClock(DWORD (*tickSource)(), void (*sleep)(DWORD));

    // ---- state shared with the pages and the lighting sync ------------------------------------
    std::vector<LedColour>& LedColours() { return m_ledColours; }
    std::vector<DuiLib::CControlUI*>& KeyButtons() { return m_keyButtons; }
    std::vector<DuiLib::CControlUI*>& LightButtons() { return m_lightButtons; }
    LightInfo& WorkingLight() { return m_lightInfo; }
    CCriticalSection& EffectLock() { return m_effectLock; }
    CCriticalSection& LightRecordLock() { return m_lightRecordLock; }
    BYTE* KeyLevels() { return m_keyLevels; }
    BYTE* ColumnMarks() { return m_columnMarks; }

protected:
    // The chases light the marked LEDs among the first 23 LEDs.
    void LightMarkedChaseLeds();
    DWORD Now() const { return m_tickSource(); }
    void SleepMs(DWORD ms) const { m_sleep(ms); }
    // Sends one light frame: through the page's frame thread once a device tab drives the page,
    // else at once, waiting 200 ms when the device did not take it. send: what a frame is on the
    // wire (the channel's light frame for every page but the headset).
    void SendFrame(const BYTE* bytes, int count, CLightFrameSender::Send send);
    void SendFrame(const BYTE* bytes, int count);
    // The frame of the page's current colours as the device takes it, with how it goes on the
    // wire; false when the page sends none now. It reads only the colours (under the effect
    // lock) and the page's settings: the frame thread makes its frames with it between the
    // device tab's timer ticks. Its serial is left to the caller.
    virtual bool MakeLightFrame(CLightFrameSender::Frame& frame);
    // The channel's light frame.
    CLightFrameSender::Send ChannelFrameSend();
    // Ends the frame thread; a page's destructor calls it before any of the page's own members
    // go, as the thread makes frames from them.
    void StopFrameThread() { m_frameSender.Stop(); }
    // Every LED the effects cover (a byte counter in the device's firmware reaches 256 at most).
    int EffectLedCount() const { return m_ledColours.size() > 256 ? 256 : (int)m_ledColours.size(); }
    void FillAll(BYTE red, BYTE green, BYTE blue, BYTE level);
    // Shows one LED on its on-screen light button; a button whose light changes is kept for the
    // next RepaintChangedLights.
    void ShowLightOnButton(DuiLib::CControlUI* button, DWORD colourWord, BYTE level);
    // The key and light buttons of a page's picture: every "DeviceKeyButton" directly in the
    // container is handed to take; false when the control is no container.
    bool ForEachKeyButton(DuiLib::CControlUI* container, const std::function<void(DuiLib::CControlUI*)>& take);
    // What a button's name or user data may make of it: "key_N" key button N, "light_N" light
    // button N (shown lit white), N within the page's counts.
    enum ButtonRoles : unsigned { KEY_BUTTON = 1, LIGHT_BUTTON = 2 };
    void TakeButtonByText(DuiLib::CControlUI* button, const DuiLib::CDuiString& text, unsigned roles);
    // Every key button of the container taken by its name and by its user data (0: not looked
    // at); false when the control is no container.
    bool TakeKeyButtons(DuiLib::CControlUI* container, unsigned nameRoles, unsigned userDataRoles);

    // ---- the page build's panel set-up, shared by the pages -----------------------------------
    // A control of the page's own tree by name (through the paint manager once the page has one).
    DuiLib::CControlUI* FindPageChild(LPCTSTR name);
    // The profile bar ("DeviceProfileItem"): the device type, the user data folder and the
    // template profile, its list loaded, function tab 1; the page's profile name becomes its
    // current profile id (a bar that names none, one without its combo, leaves the name as it
    // is). Kept in m_profileControl; null when the skin has no bar.
    void SetUpProfileBar(int deviceType);
    // The lighting panel ("LightControlItem"): the device type, the name lists loaded, the mode
    // list with the brightness and speed maxima 4 and 4. Kept in m_lightControl; false when the
    // skin has no panel.
    bool SetUpLightPanel(int deviceType);
    // The macro panel ("MacroControlItem": the user data folder, its list loaded) and the
    // key-assignment panel ("KeySetControlItem": its controls, the device type, its layout
    // hidden, the main window, and the macro panel's names when there is a macro panel). Either
    // is null when the skin has none.
    struct KeyPanels {
        CMacroControlUI* macros;
        CKeySetControlUI* keys;
    };
    KeyPanels SetUpKeyPanels(int deviceType);
    // Records the key as selected and, with a key-assignment panel, shows the panel and the
    // key's entry of keys in it (a key outside keys only shows the panel).
    void SelectKeyIn(const std::vector<KeyListEntry>& keys, int index);
    // A key-assignment entry handed over as three 32-bit words (its 12 bytes, little-endian).
    static KeyListEntry KeyEntryOfWords(uint32_t word0, uint32_t word1, uint32_t word2);
    CKeySetControlUI* m_keySetControl = nullptr;
    // The user's profile and light-effect file paths of SetProfilePaths, without the template.
    void SetUserProfilePaths();
    // The profile data the page keeps (a member of the page, set by its constructor).
    CBasicProfiledata* m_pageProfile = nullptr;
    PageThreadSlot& SyncSlot(int which) { return m_syncThreads[which & 1]; }
    HidDevice& SyncDevice(int which);
    volatile BOOL& SyncOpenFlag(int which);
    CCriticalSection& SyncLock(int which);

    // Identity.
    HidDeviceId m_deviceId;
    int m_deviceType = 0;
    int m_subType = 0;
    int m_deviceKindIndex = 0;
    int m_optionRow = -1;
    // Channels: the command channel (every command, settings read, write and frame) and the
    // second-interface channel (only its records, read by the sync threads).
    CHidCommandChannel m_commandChannel;
    CHidCommandChannel m_syncChannel;
    // Sends the frames of a page that has a device tab (whose timer makes them) off the UI thread.
    CLightFrameSender m_frameSender;
    BYTE m_deviceInfo[DEVICE_INFO_SIZE] = {};
    // Controls of the page's own tree (not owned).
    CLightControlUI* m_lightControl = nullptr;
    CDeviceProfileUI* m_profileControl = nullptr;
    DuiLib::CControlUI* m_keyLightLayout = nullptr;
    CDeviceOptionUI* m_optionControl = nullptr;
    CMpDevicePowerUI* m_powerControl = nullptr;
    DuiLib::CTabLayoutUI* m_functionSwitch = nullptr;
    DuiLib::CTabLayoutUI* m_keyFunctionSwitch = nullptr;
    // Strings.
    DuiLib::CDuiString m_pageXml;
    DuiLib::CDuiString m_profileName;
    DuiLib::CDuiString m_lightConfigName;
    DuiLib::CDuiString m_deviceFolder;
    HWND m_mainWindow = nullptr;
    // Counts.
    int m_keyCount = 0;
    int m_ledCount = 0;
    int m_selectedKey = -1;
    int m_functionType = 1;
    // Buttons, LED colours and key maps.
    std::vector<DuiLib::CControlUI*> m_keyButtons;
    std::vector<DuiLib::CControlUI*> m_lightButtons;
    std::vector<LedColour> m_ledColours;
    std::map<int, int> m_keyPositionToLed;
    std::map<int, int> m_keyPositionToLedCode;
    std::map<int, int> m_keyLedMap;
    // Light settings.
    LightInfo m_lightInfo{};
    AudioLightInfo m_audioLightInfo{};
    // Effect state.
    BYTE m_effectPhase = 0;
    BYTE m_colourIndex = 0;
    BYTE m_audioPhase = 0;
    BYTE m_flashState = 0;
    DWORD m_lastFlashTick = 0;
    BYTE m_chaseCounter = 0;
    BYTE m_keyLevels[MAX_PAGE_KEYS] = {};
    BYTE m_keyColourIndexes[MAX_PAGE_KEYS] = {};
    BYTE m_columnMarks[COLUMN_MARK_COUNT] = {};
    // Light records and per-key effect records.
    std::vector<LEDEffect> m_lightRecords;
    int m_recordIndex = 0;
    int m_recordCount = 0;
    std::vector<KeyLightEffect> m_keyEffects;
    CCriticalSection m_lightRecordLock;
    CCriticalSection m_effectLock;
    // Name lists of the lighting panel.
    std::vector<DuiLib::CDuiString> m_areaLightNames;
    std::vector<DuiLib::CDuiString> m_defaultLightNames;
    std::vector<int> m_defaultLightVisible;
    std::vector<DuiLib::CDuiString> m_userLightNames;
    std::vector<DuiLib::CDuiString> m_macroNames;
    std::vector<int> m_defaultLightValues;
    // Flags.
    volatile int m_softwareLighting = 1;
    volatile int m_windowActive = 1;
    int m_hasPowerStatus = 0;
    int m_statusPaused = 0;
    // Keyboard effects' state kept here.
    int m_audioBands[25] = {};
    int m_audioLevels[25] = {};
    int m_audioPeaks[25] = {};
    int m_audioHolds[25] = {};
    int m_syncColour[6] = {};
    CJsonFile m_jsonFile;

    // Player state.
    bool m_playerStarted = false;
    DWORD m_playerLastStep = 0;
    LEDEffect m_playerRecord{};
    int m_playerPasses = 0;
    int m_playerPhase = 0;
    BYTE m_playerFlashLit = 0;
    BYTE m_playerFlashColour = 0;
    DWORD m_playerFlashTick = 0;
    // Per-key layer state.
    BYTE m_breathPhase[MAX_PAGE_KEYS] = {};
    BYTE m_breathColour[MAX_PAGE_KEYS] = {};
    BYTE m_flashLit[MAX_PAGE_KEYS] = {};
    BYTE m_flashColour[MAX_PAGE_KEYS] = {};
    DWORD m_flashTick[MAX_PAGE_KEYS] = {};
    DWORD m_flashPeriod[MAX_PAGE_KEYS] = {};
    BYTE m_cycleColour[MAX_PAGE_KEYS] = {};
    int m_cyclePasses[MAX_PAGE_KEYS] = {};
    int m_cycleLimit[MAX_PAGE_KEYS] = {};

    // Threads.
    PageThreadSlot m_lightThread;
    PageThreadSlot m_syncThreads[2];

private:
    DWORD (*m_tickSource)() = nullptr;
    void (*m_sleep)(DWORD) = nullptr;
    // Expires with the page: work posted to the UI thread checks it before it runs.
    std::shared_ptr<int> m_alive;
    // The area of the light buttons changed since the last repaint (UI thread only).
    RECT m_changedLights{};
    // Wakes a light thread that waits while nothing of its effects is shown or sent.
    HANDLE m_lightWake = nullptr;
};

// Starts a page thread on the slot with the C run-time thread start / stops it: signals the
// stop event, waits up to waitMs and writes the debug text of the result; a thread that has
// not ended by then is never killed: cancel (when given) ends what it blocks in, and the wait
// goes on until the thread has returned.
void StartPageThread(PageThreadSlot& slot, CTarnockUSBDevice* page, unsigned(__stdcall* proc)(void*));
void StopPageThread(PageThreadSlot& slot, DWORD waitMs, const std::function<void()>& cancel = {});

// The light threads of the mouse and the mouse pad, with their mode tables.
extern const LightThreadSpec MouseLightThreadSpec;
extern const LightThreadSpec MousePadLightThreadSpec;
unsigned __stdcall MouseLightThreadProc(void* param);
unsigned __stdcall MousePadLightThreadProc(void* param);

// The second-interface threads: keyboard type 1 / 9, mouse type 2 / 6 (re-read after 50 ms)
// and the mouse pad's one (after 500 ms).
unsigned __stdcall KeyboardInterface1SyncThreadProc(void* param);
unsigned __stdcall KeyboardInterface9SyncThreadProc(void* param);
unsigned __stdcall MouseInterface2SyncThreadProc(void* param);
unsigned __stdcall MouseInterface6SyncThreadProc(void* param);
unsigned __stdcall MousePadSyncThreadProc(void* param);

