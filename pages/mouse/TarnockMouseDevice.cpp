// The mouse page: construction, building from the skin, the profile and its name lists.
#include "TarnockMouseDevice.h"
#include <cstdlib>
#include <cstring>
#include "DeviceIds.h"
#include "StringHelpers.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "ShootControlUI.h"

using namespace DuiLib;

// Builds the mouse page from its skin, fills it from a profile and reacts to the device's
// connection and reports. Profile values are copied from m_profile into page members, which the
// controls, the light thread and the device exchange then work with. On connection the device
// layout is read first, then the profile is loaded and shown, and the light thread starts last.
// ApplyProfile swaps effect state under m_effectLock and light records under m_lightRecordLock,
// because threads use them while the page runs. Reports from the second interfaces arrive in
// OnSyncUsage, which starts a pulse or follows a profile switch.
const BYTE MouseButtonSlotTable[MOUSE_BUTTON_COUNT][3] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x10, 0x00}, {0x10, 0x08, 0x00},
    {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00}, {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
};

CTarnockMouseDevice::CTarnockMouseDevice() : m_coarseModelWord(QUELLON_MOUSE_COARSE_MODEL_WORD) {
    m_deviceType = DEVICE_TYPE_MOUSE;
    // The pointer stays valid for the page's whole life because m_profile is a member of the same
    // object.
    m_pageProfile = &m_profile;
    m_recordCount = 0;
    ClearLevels();
    m_columnMarks[0] = 1;
    // A negative index makes SendLightFrame leave the logo button alone until SetLogoLedIndex
    // gives it an LED.
    m_logoLedIndex = -1;
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath());
}

CTarnockMouseDevice::~CTarnockMouseDevice() {
    StopFrameThread(); // it makes frames from this page's members
    m_mouseLightButtons.clear();
    // The threads have to end inside this destructor: the members of this class are destroyed
    // right after its body, before the base destructor runs. The numbers 2 and 6 below are the two
    // identity types of kMouseSync.
    StopLightThread();
    StopSyncThread(2);
    StopSyncThread(6);
}

CControlUI* CTarnockMouseDevice::CreateControl() { return new CTarnockMouseDevice; }

int CTarnockMouseDevice::DefaultRandom() { return rand(); }

void CTarnockMouseDevice::InitPage() { BuildPage(); }

// Collects the buttons from the settings container's SelectPanel children, then sets up the
// profile bar, light panel, key panels and recoil panel. If the container or a matching panel is
// absent, it returns before that setup, so the panel pointers stay as they were.
void CTarnockMouseDevice::BuildPage() {
    if (m_pageXml.IsEmpty()) {
        // Without a skin the base empties the counts and the button and colour vectors.
        CTarnockUSBDevice::InitPage();
        return;
    }
    CControlUI* settings = FindSubControl(L"mouse_device_seting_layout");
    // GetInterface returns an untyped pointer, so the cast must name exactly the interface that
    // was asked for.
    auto* tabs = settings ? static_cast<IContainerUI*>(settings->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    if (!tabs) return;
    for (int p = 0; p < tabs->GetCount(); ++p) {
        CControlUI* panel = tabs->GetItemAt(p);
        if (!panel || _wcsicmp(panel->GetClass(), L"SelectPanel") != 0) continue;
        ForEachKeyButton(panel, [this, panel](CControlUI* button) {
            // One button can play several parts: its name makes it a key and light button, its
            // user data can add it as a light button, and the tooltip "logo" marks the logo light.
            TakeButtonByText(button, button->GetName(), KEY_BUTTON | LIGHT_BUTTON);
            TakeMouseLightButton(button, panel);
            TakeButtonByText(button, button->GetUserData(), LIGHT_BUTTON);
            if (button->GetToolTip().CompareNoCase(L"logo") == 0) m_logoButton = button;
        });
        if (!m_keyLightLayout) m_keyLightLayout = panel;
    }
    if (!m_keyLightLayout) return;

    SetUpProfileBar(DEVICE_TYPE_MOUSE);
    SetUpLightPanel(DEVICE_TYPE_MOUSE);
    const KeyPanels panels = SetUpKeyPanels(DEVICE_TYPE_MOUSE);
    m_macroControl = panels.macros;
    m_keySetControl = panels.keys;
    // The cast gives null when the control is absent or of another class, and the recoil setup is
    // then skipped.
    m_shootControl = dynamic_cast<CShootControlUI*>(FindPageChild(L"ShootControlItem"));
    if (m_shootControl) {
        m_shootControl->SetShootDataDir(GetUserDataDir());
        m_shootControl->SetDefaultShootDataDir(GetDefaultDataDir());
        m_shootControl->InitControls();
        m_shootControl->SelectGun(0);
        m_shootControl->SelectBullet(0);
    }
    ShowMouseOptionPage(0);
}

// A "light_0_N" button is one of the mouse's own light buttons (shown lit white); one beyond
// their count is added.
void CTarnockMouseDevice::TakeMouseLightButton(CControlUI* button, CControlUI* panel) {
    CDuiString prefix;
    int index = 0;
    if (!SplitNameIndex(button->GetName(), prefix, index) || index < 0 || prefix.CompareNoCase(L"light_0_") != 0) return;
    // The position in this vector is the LED index that SendLightFrame uses. Appending puts N at
    // position N only if the names arrive in rising order from 0: with one button stored,
    // "light_0_3" would land at position 1.
    if (index < (int)m_mouseLightButtons.size()) m_mouseLightButtons[index] = button;
    else m_mouseLightButtons.push_back(button);
    ShowLightOnButton(button, 0xFFFFFF, 255);
    if (!m_mouseLightPanel) m_mouseLightPanel = panel;
}

// ---- profile ----------------------------------------------------------------------------------

void CTarnockMouseDevice::SetFunctionSwitch(int type) {
    CTarnockUSBDevice::SetFunctionSwitch(type);
    // The label is searched for until it is found once, then the stored pointer is reused.
    if (!m_tipLabel) m_tipLabel = FindSubControl(L"device_tishi_info");
    if (m_tipLabel) m_tipLabel->SetVisible(false);
}

// The paths are set first because the load takes its path from the profile object. The result is 1
// whatever the load returned.
int CTarnockMouseDevice::LoadProfile() {
    SetProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath());
    m_keyList = m_profile.GetKeyList();
    ApplyProfile();
    m_dpiStages = m_profile.GetDPIStages();
    TakeSystemStages(m_profile.GetSystemStages());
    return 1;
}

// Takes the same copies as LoadProfile but from the default file, then saves them and refreshes
// the controls, so the working values are replaced at once.
void CTarnockMouseDevice::LoadDefaultProfile() {
    m_profile.LoadProfile(GetDefaultProfilePath());
    m_keyList = m_profile.GetKeyList();
    ApplyProfile();
    m_dpiStages = m_profile.GetDPIStages();
    TakeSystemStages(m_profile.GetSystemStages());
    SaveProfile();
    RefreshControls();
}

int CTarnockMouseDevice::ApplyProfile() {
    m_lightInfo = m_profile.GetLightInfo();
    // The old mode must be read before the next line overwrites it. Effect state is reset just on
    // a mode change, so a new colour or brightness lets the running effect carry on.
    const BYTE oldMode = m_mouseLight.mode;
    m_mouseLight.mode = m_lightInfo.mode;
    m_mouseLight.brightness = m_lightInfo.brightness;
    m_mouseLight.speed = m_lightInfo.speed;
    m_mouseLight.multiColor = m_lightInfo.multiColor;
    m_mouseLight.red = m_lightInfo.red;
    m_mouseLight.green = m_lightInfo.green;
    m_mouseLight.blue = m_lightInfo.blue;
    {
        CSingleLock lock(&m_effectLock, TRUE);
        if (m_mouseLight.mode != oldMode) {
            ClearLevels();
            m_columnMarks[0] = 1;
        }
        m_keyEffects = m_profile.GetLightList();
        RenderBreathingKeys(m_keyEffects, 1);
        RenderFlashKeys(m_keyEffects, 1);
        RenderColourCycleKeys(m_keyEffects, 1);
    }
    // The index is loaded before GetLEDEffectList below, so the list is taken from the light
    // configuration of this profile.
    m_profile.LoadLightEffectIndex(m_profile.GetLightConfigPath());
    {
        CSingleLock lock(&m_lightRecordLock, TRUE);
        m_lightRecords = m_profile.GetLEDEffectList();
        m_recordCount = (int)m_lightRecords.size();
        // Playback restarts at the first record, since the old index could lie beyond the end of a
        // shorter new list.
        m_recordIndex = 0;
    }
    return 1;
}

void CTarnockMouseDevice::LoadNameLists() {
    const CDuiString userDir = GetUserDataDir();
    LoadPageNameLists({m_macroNames, m_defaultLightNames, m_defaultLightVisible, m_defaultLightValues, m_areaLightNames,
                       m_userLightNames},
                      m_deviceKindIndex, ReadMacroConfig(userDir), GetDefaultDataDir(), userDir);
}

void CTarnockMouseDevice::RefreshControls() {
    LoadNameLists();
    ShowKeyAssignments();
    if (m_lightControl) m_lightControl->SetLightInfo(m_lightInfo);
    // Both limits count: a profile with three stages updates the controls 0 to 2 and leaves the
    // other two as they are.
    for (int i = 0; i < MOUSE_DPI_STAGE_COUNT && i < (int)m_dpiStages.size(); ++i) {
        const DPIStage& s = m_dpiStages[i];
        SetDpiStageEnabled(i, s.StageActive);
        SetDpiSliderValue(i, s.StageDPIX);
        SetDpiColour(i, CLightControlUI::MakeColor(s.StageColorR, s.StageColorG, s.StageColorB));
    }
    SetPollingRateOption(m_systemStages.PollingRate);
}

// Keeps the page's list and the profile's list equal; nothing is saved to disk by this method
// itself.
void CTarnockMouseDevice::SetKeyAssignments(const std::vector<KeyListEntry>& list) {
    m_keyList = list;
    m_profile.SetKeyList(m_keyList);
}

void CTarnockMouseDevice::PruneMacroAssignments() {
    LoadNameLists();
    const size_t n = m_macroNames.size();
    bool changed = false;
    for (KeyListEntry& e : m_keyList) {
        // For these two codes param1 is an index into m_macroNames, which was reloaded above. With
        // 3 names, 0 to 2 stay and 3 falls back to the key's default; with no names, every such
        // key does.
        if ((e.current.code == 0x70 || e.current.code == 0x71) && e.current.param1 >= n) {
            e.current.code = e.defaults.code;
            e.current.param1 = e.defaults.param1;
            e.current.param2 = e.defaults.param2;
            changed = true;
        }
    }
    if (!changed) return;
    // A copy is passed because SetKeyAssignments assigns its argument to m_keyList, which would
    // otherwise be assigned to itself.
    SetKeyAssignments(std::vector<KeyListEntry>(m_keyList));
    ShowKeyAssignments();
}

// ---- connect, re-read and status --------------------------------------------------------------

void CTarnockMouseDevice::OnDeviceConnected() {
    ReadDeviceLayout(0);
    LoadProfile();
    RefreshControls();
    // Started last, so the thread finds the loaded light settings from its first step.
    StartLightThread(MouseLightThreadProc);
}

void CTarnockMouseDevice::ReloadDeviceSettings() {
    int profile = 0;
    ReadDeviceSettings(profile, 10);
    RefreshControls();
}

// The keyboard's poll: paused while the window is hidden, and over 2.4 GHz only while online.
void CTarnockMouseDevice::PollDeviceStatus() { ReadPowerStatus(true); }

int CTarnockMouseDevice::IsDeviceOnline() {
    // The order of the tests keeps QueryOnline from being called on a closed or wired channel. A
    // wired mouse therefore gives 0 here, unlike LinkUp, which is true for it.
    return m_commandChannel.m_isOpen && m_commandChannel.m_is24G && m_commandChannel.QueryOnline() ? 1 : 0;
}

// ---- second interfaces --------------------------------------------------------------------------

namespace {
// Pairs each identity type with its thread procedure; the five interface methods below pass this
// one table to the base.
const CTarnockUSBDevice::SyncIdentities kMouseSync = {2, 6, MouseInterface2SyncThreadProc, MouseInterface6SyncThreadProc};
} // namespace

void CTarnockMouseDevice::OpenSyncInterface(const wchar_t* path, int identityType) {
    OpenSyncInterfaceOf(kMouseSync, path, identityType);
}
void CTarnockMouseDevice::CloseSyncInterface(int identityType) { CloseSyncInterfaceOf(kMouseSync, identityType); }
void CTarnockMouseDevice::ReopenSyncInterface(const wchar_t* path, int identityType) {
    ReopenSyncInterfaceOf(kMouseSync, path, identityType);
}
void CTarnockMouseDevice::StartSyncThread(int identityType) { StartSyncThreadOf(kMouseSync, identityType); }
void CTarnockMouseDevice::StopSyncThread(int identityType) { StopSyncThreadOf(kMouseSync, identityType); }

// On the wired interface 0x0403 starts a pulse; other usages above 0x0401 go to the profile
// switch, including 0x0403 from the receiver. Usages up to 0x0401 are ignored.
void CTarnockMouseDevice::OnSyncUsage(int which, USHORT usage) {
    if (which == SYNC_WIRED && usage == 0x0403) {
        OnPulseReport(0, 1);
        return;
    }
    if (usage > 0x0401) OnDeviceProfileSwitch(usage);
}

void CTarnockMouseDevice::OnDeviceProfileSwitch(USHORT usage) {
    // Works on int copies, so a usage that ApplyProfileSwitchUsage rejects leaves the stored
    // profile and DPI stage unchanged.
    int profile = m_onboardProfile;
    int stage = m_settingsBlock.stageActive;
    if (!ApplyProfileSwitchUsage(usage, profile, &stage)) return;
    m_onboardProfile = (BYTE)profile;
    m_settingsBlock.stageActive = (BYTE)stage;
}
