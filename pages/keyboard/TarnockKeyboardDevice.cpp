// The keyboard page: construction, page build, name lists, profile load, apply, refresh and
// save, the connect step and the profile switch made on the keyboard.
#include "TarnockKeyboardDevice.h"
#include <cstring>
#include "DebugOutput.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "PageNameLists.h"
#include "StringHelpers.h"

using namespace DuiLib;

namespace {
// The six system settings from their three packed words (the first of each pair low).
KeyboardSystemSettings UnpackSystemStages(uint32_t a, uint32_t b, uint32_t c) {
    // The cast to uint16_t keeps the low half: a = 0x00020005 gives Repeat 5 and RepeatDelay 2.
    // GetSystemStages packs the same order back, so both must change together.
    return KeyboardSystemSettings{(uint16_t)a, (uint16_t)(a >> 16), (uint16_t)b,
                                  (uint16_t)(b >> 16), (uint16_t)c, (uint16_t)(c >> 16)};
}
} // namespace

CTarnockKeyboardDevice::CTarnockKeyboardDevice() : m_profileData(std::make_unique<CKeyboardProfiledata>()) {
    m_deviceType = DEVICE_TYPE_KEYBOARD;
    // A plain pointer to the object m_profileData owns; replacing that object later would leave
    // this one dangling.
    m_pageProfile = m_profileData.get();
    // 255 marks a key without an LED or slot, the same value SlotOfKey returns for a key out of
    // range.
    memset(m_keyToLed, 255, sizeof(m_keyToLed));
    memset(m_keyToSlot, 255, sizeof(m_keyToSlot));
    // NextRandom calls through m_random without a null check, so a source must be in place before
    // any effect runs.
    SetRandomSource(nullptr);
}

CTarnockKeyboardDevice::~CTarnockKeyboardDevice() {
    // The threads step and read this page: they end before any of it goes.
    StopFrameThread();
    StopLightThread();
    StopSyncThread(1);
    StopSyncThread(9);
    m_keyList.clear();
}

CControlUI* CTarnockKeyboardDevice::CreateControl() { return new CTarnockKeyboardDevice; }

LPCTSTR CTarnockKeyboardDevice::GetClass() const { return L"TarnockKeyboardDevice"; }

// Answers to the same name as GetClass; other names, and null, go on to the base class.
LPVOID CTarnockKeyboardDevice::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"TarnockKeyboardDevice") == 0) return this;
    return CTarnockUSBDevice::GetInterface(pstrName);
}

namespace {
// Ties identity types 1 and 9 to their thread procedures. The five wrappers below differ only in
// the base helper they pass this to.
const CTarnockUSBDevice::SyncIdentities kKeyboardSync = {1, 9, KeyboardInterface1SyncThreadProc,
                                                         KeyboardInterface9SyncThreadProc};
} // namespace

void CTarnockKeyboardDevice::OpenSyncInterface(const wchar_t* path, int identityType) {
    OpenSyncInterfaceOf(kKeyboardSync, path, identityType);
}
void CTarnockKeyboardDevice::CloseSyncInterface(int identityType) { CloseSyncInterfaceOf(kKeyboardSync, identityType); }
void CTarnockKeyboardDevice::ReopenSyncInterface(const wchar_t* path, int identityType) {
    ReopenSyncInterfaceOf(kKeyboardSync, path, identityType);
}
void CTarnockKeyboardDevice::StartSyncThread(int identityType) { StartSyncThreadOf(kKeyboardSync, identityType); }
void CTarnockKeyboardDevice::StopSyncThread(int identityType) { StopSyncThreadOf(kKeyboardSync, identityType); }

// Asks the control for its option interface instead of casting it directly, so a control of
// another kind gives null just like a missing one.
COptionUI* CTarnockKeyboardDevice::FindOption(LPCTSTR name) {
    CControlUI* c = FindPageChild(name);
    return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

// ---- page build ------------------------------------------------------------------------------------

void CTarnockKeyboardDevice::InitPage() {
    if (m_pManager) m_pManager->AddNotifier(this);
    BuildPage();
}

void CTarnockKeyboardDevice::BuildPage() {
    // The qualified call to the base InitPage is not virtual; a virtual one would come back here
    // through this class's InitPage.
    if (m_pageXml.IsEmpty()) {
        // Without a skin the base empties the counts and the button and colour vectors.
        CTarnockUSBDevice::InitPage();
        return;
    }
    CControlUI* layoutControl = FindPageChild(L"keyboard_device_key_light");
    if (!layoutControl) return;
    TakeKeyButtons(layoutControl, KEY_BUTTON | LIGHT_BUTTON, 0);
    if (!m_keyLightLayout) m_keyLightLayout = layoutControl;
    SetUpProfileBar(DEVICE_TYPE_KEYBOARD);
    SetUpLightPanel(m_deviceType);
    const KeyPanels panels = SetUpKeyPanels(DEVICE_TYPE_KEYBOARD);
    m_macroControl = panels.macros;
    m_keySetControl = panels.keys;
}

// ---- name lists ----------------------------------------------------------------------------------

void CTarnockKeyboardDevice::LoadNameLists() {
    const CDuiString userDir = GetUserDataDir();
    // The leading :: is needed because the member ReadMacroConfig hides the free function of that
    // name.
    LoadPageNameLists({m_macroNames, m_defaultLightNames, m_defaultLightVisible, m_defaultLightValues, m_areaLightNames,
                       m_userLightNames},
                      m_deviceKindIndex, ::ReadMacroConfig(userDir), GetDefaultDataDir(), userDir);
}

// ---- profile ---------------------------------------------------------------------------------------

// The keyboard gives its profile data the template path when it loads a profile, not here.
void CTarnockKeyboardDevice::SetProfilePaths() { SetUserProfilePaths(); }

// Loading must come first, since the key list, ApplyProfile and the system settings all read from
// m_profileData. The controls are not touched; callers use RefreshControls for that.
void CTarnockKeyboardDevice::TakeProfileFrom(const CDuiString& path) {
    m_profileData->LoadProfile(path);
    m_keyList = m_profileData->GetKeyList();
    ApplyProfile();
    const std::array<uint32_t, 3> stages = m_profileData->GetSystemStages();
    m_system = UnpackSystemStages(stages[0], stages[1], stages[2]);
}

int CTarnockKeyboardDevice::LoadProfile() {
    SetProfilePaths();
    // The template depends on the device folder, which is set after construction.
    m_profileData->SetDefaultProfilePath(GetDefaultProfilePath());
    TakeProfileFrom(m_profileData->GetProfilePath());
    return 1;
}

// Loads the template over the current state, then saves it under the user's paths, so the user's
// earlier settings are replaced.
void CTarnockKeyboardDevice::LoadDefaultProfile() {
    const CDuiString path = GetDefaultProfilePath();
    m_profileData->SetDefaultProfilePath(path);
    TakeProfileFrom(path);
    // The template now stands in the user's profile file.
    SetProfilePaths();
    SaveProfile();
    RefreshControls();
}

int CTarnockKeyboardDevice::ApplyProfile() {
    // Taken before the mirror is overwritten, or the mode comparison below would never see a
    // change.
    const BYTE previousMode = m_mirror.mode;
    m_lightInfo = m_profileData->GetLightInfo();
    m_audioLightInfo = m_profileData->GetAudioLightInfo();
    m_mirror.mode = m_lightInfo.mode;
    m_mirror.brightness = m_lightInfo.brightness;
    m_mirror.speed = m_lightInfo.speed;
    m_mirror.multiColor = m_lightInfo.multiColor;
    m_mirror.red = m_lightInfo.red;
    m_mirror.green = m_lightInfo.green;
    m_mirror.blue = m_lightInfo.blue;
    // Set-up runs only when the mode changes, so applying a profile with the same mode does not
    // reset the running effect through it.
    if (m_lightInfo.mode != previousMode) SetUpLightMode(m_lightInfo.mode);
    {
        // Held to the end of the block, so the key effects, colour indexes and phase change
        // together for code that takes the same lock.
        CSingleLock lock(&m_effectLock, TRUE);
        ReplaceKeyEffects(m_profileData->GetLightList());
        if (m_lightInfo.mode == 24) memset(m_keyColourIndexes, 0, sizeof(m_keyColourIndexes));
        m_effectPhase = 0;
    }
    m_profileData->LoadLightEffectIndex(m_profileData->GetLightConfigPath());
    ReplaceLightRecords(m_profileData->GetLEDEffectList());
    return 1;
}

void CTarnockKeyboardDevice::RefreshControls() {
    LoadNameLists();
    ShowKeyAssignments();
    if (m_lightControl) {
        m_lightControl->SetLightInfo(m_lightInfo);
        m_lightControl->SetAudioLightInfo(m_audioLightInfo);
    }
    // The stored flags are numbers; anything but 0 shows as selected.
    SetWinLockOption(m_system.WinFlag != 0);
    SetWFlagOption(m_system.WFlag != 0);
    Set6FlagOption(m_system.Key6Flag != 0);
    SetRepeatRate(m_system.Repeat);
    SetRepeatDelay(m_system.RepeatDelay);
    ClearRepeatInput();
    ShowRepeatInputPrompt();
    SetPollingRateOption(m_system.PollingRate);
}

// Puts keys back to their default when their macro index no longer exists. With three macros,
// param1 of 2 stays and 3 is reset.
void CTarnockKeyboardDevice::PruneMacroAssignments() {
    LoadNameLists();
    const size_t n = m_macroNames.size();
    bool changed = false;
    for (KeyListEntry& e : m_keyList) {
        if ((e.current.code == 0x70 || e.current.code == 0x71) && e.current.param1 >= n) {
            // The defaults carry their own keyId, so the current one is saved and restored around
            // the copy.
            const uint16_t id = e.current.keyId;
            e.current = e.defaults;
            e.current.keyId = id;
            changed = true;
        }
    }
    // The list is assigned to itself here; what matters is that the profile data receives the
    // changed entries.
    if (changed) SetKeyAssignments(m_keyList);
    LoadNameLists();
    if (changed) ShowKeyAssignments();
}

void CTarnockKeyboardDevice::SetAudioLightSettings(AudioLightInfo info) {
    CTarnockUSBDevice::SetAudioLightSettings(info);
    // Panel and profile are given m_audioLightInfo rather than the argument, so both match what
    // the base call left in the member.
    if (m_lightControl) m_lightControl->SetAudioLightInfo(m_audioLightInfo);
    m_profileData->SetAudioLightInfo(m_audioLightInfo);
}

AudioLightInfo CTarnockKeyboardDevice::GetAudioLightSettings(bool takeShownColour) {
    m_audioLightInfo = CTarnockUSBDevice::GetAudioLightSettings(takeShownColour);
    // The panel's values replace the base result when there is a panel, and the member keeps
    // whatever is returned.
    if (m_lightControl) m_audioLightInfo = m_lightControl->GetAudioLightInfo(takeShownColour);
    return m_audioLightInfo;
}

void CTarnockKeyboardDevice::SetFunctionSwitch(int type) {
    CTarnockUSBDevice::SetFunctionSwitch(type);
    // The vector can be empty when the page has no skin, so the size is checked before button 110
    // is used. Types other than 1 and 2 leave the button as it is.
    CControlUI* fn = m_keyButtons.size() > 110 ? m_keyButtons[110] : nullptr;
    if (!fn) return;
    if (type == 1) fn->SetEnabled(true);
    else if (type == 2) fn->SetEnabled(false);
}

void CTarnockKeyboardDevice::SetSystemStages(uint32_t a, uint32_t b, uint32_t c) {
    m_system = UnpackSystemStages(a, b, c);
    m_profileData->SetSystemStages(a, b, c);
}

// The inverse of UnpackSystemStages: Repeat 5 and RepeatDelay 2 give 0x00020005. The casts come
// before the shifts so that the high half is moved as an unsigned value.
std::array<uint32_t, 3> CTarnockKeyboardDevice::GetSystemStages() const {
    return {(uint32_t)m_system.Repeat | (uint32_t)m_system.RepeatDelay << 16,
            (uint32_t)m_system.Key6Flag | (uint32_t)m_system.PollingRate << 16,
            (uint32_t)m_system.WFlag | (uint32_t)m_system.WinFlag << 16};
}

// ---- connect step and device events ----------------------------------------------------------------

void CTarnockKeyboardDevice::OnDeviceConnected() {
    ReadDeviceLayout();
    LoadProfile();
    RefreshControls();
    StartLightThread();
}

void CTarnockKeyboardDevice::ReloadDeviceSettings() {
    int profile = 0;
    // The profile number is read into a local that is not used further here.
    ReadDeviceSettings(profile);
    RefreshControls();
}

void CTarnockKeyboardDevice::OnSyncUsage(int /*which*/, USHORT usage) {
    // 0x0401 itself is ignored; 0x0402 and above are passed on as profile switches.
    if (usage > 0x0401) OnDeviceProfileSwitch(usage);
}

void CTarnockKeyboardDevice::OnDeviceProfileSwitch(USHORT usage) {
    // Works on int copies and stores them only when the usage is accepted, so a rejected one
    // leaves both members unchanged.
    int profile = m_mirror.profile;
    int high = m_onboardProfileHigh;
    if (!ApplyProfileSwitchUsage(usage, profile, &high)) return;
    m_mirror.profile = (BYTE)profile;
    m_onboardProfileHigh = (BYTE)high;
}
