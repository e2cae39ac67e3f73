/*
 * Holds the working base of a device page: it ties skin buttons to key and LED numbers, sets up
 * the page's panels, builds the profile paths and ends the page's threads. The key and LED counts
 * have to be set before InitPage, because a button whose number lies beyond the vectors is passed
 * over. The LED vectors are shared with the light thread and change size under m_effectLock. Work
 * from other threads reaches the controls through PostToUi, which drops it once the page is gone.
 * The last functions turn an identity type into an interface slot and thread procedure.
 */
#include "TarnockUSBDevice.h"
#include <shlobj.h>
#include <cstring>
#include "BasicProfiledata.h"
#include "DebugOutput.h"
#include "DeviceKeyButtonUI.h"
#include "DeviceProfileUI.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "MacroControlUI.h"
#include "DeviceOptionUI.h"
#include "MpDevicePowerUI.h"
#include "StringHelpers.h"
#include "UiThreadDispatch.h"
#include "UserFolders.h"

using namespace DuiLib;

namespace {
// The tick count wraps to 0 after about 49.7 days; the light thread subtracts two DWORDs, so its
// difference stays right across the wrap.
DWORD SystemTicks() { return ::GetTickCount(); }
void SystemSleep(DWORD ms) { ::Sleep(ms); }
} // namespace

// The wake event is auto-reset and starts clear: one wait of the light thread uses up one signal.
// If it cannot be created, m_lightWake stays null and the thread waits on its stop event alone,
// looking again every 50 ms.
CTarnockUSBDevice::CTarnockUSBDevice()
    : m_frameSender([this](DWORD ms) { SleepMs(ms); },
                    [this](CLightFrameSender::Frame& frame) {
                        // The thread's own frames go only while a tab drives the page and its
                        // device is there; a frame handed over is always sent.
                        if (!m_optionControl || !m_commandChannel.m_isOpen) return false;
                        // Taken before the colours are gathered, so a serial that moves on while
                        // the frame is being built does not end up in this frame.
                        frame.serial = m_commandChannel.CommandSerial();
                        return MakeLightFrame(frame);
                    }),
      m_tickSource(SystemTicks), m_sleep(SystemSleep), m_alive(std::make_shared<int>(0)),
      m_lightWake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    UiDispatchInit();
}

// The order matters: first the threads, then the handles and lists they use. Each thread is waited
// for until it has returned, so this can block for longer than the timeouts given.
CTarnockUSBDevice::~CTarnockUSBDevice() {
    // The frame thread sends through this page's channel: it ends before anything goes.
    m_frameSender.Stop();
    // The pages stop their threads before this runs; a thread still running here would step a
    // page that is half gone, so whatever is left is stopped first.
    StopPageThread(m_syncThreads[SYNC_WIRED], 500, [this] { SyncDevice(SYNC_WIRED).Close(); });
    StopPageThread(m_syncThreads[SYNC_RECEIVER], 500, [this] { SyncDevice(SYNC_RECEIVER).Close(); });
    // No cancel function is needed: the light thread looks at the stop event in each of its waits,
    // so it ends after the pass it is in.
    StopPageThread(m_lightThread, 1000);
    // Only now, since the light thread waits on this handle while it is idle.
    if (m_lightWake) CloseHandle(m_lightWake);
    // From here on, work still queued by PostToUi finds its weak pointer expired and does not run.
    m_alive.reset();
    // A page that listens to its window's notifications (the keyboard's) must not be called
    // once it is gone.
    if (m_pManager) m_pManager->RemoveNotifier(this);
    // The button lists hold plain pointers; clearing them forgets the controls and does not delete
    // them.
    m_keyButtons.clear();
    m_lightButtons.clear();
    m_ledColours.clear();
    m_keyEffects.clear();
    m_lightRecords.clear();
}

CControlUI* CTarnockUSBDevice::CreateControl() { return new CTarnockUSBDevice; }

LPCTSTR CTarnockUSBDevice::GetClass() const { return L"TarnockUSBDevice"; }

LPVOID CTarnockUSBDevice::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

// Passes on a message only when looking up the sender's name below this page gives the sender
// itself. A control of another page, or a second control with the same name that the lookup does
// not reach, is ignored.
void CTarnockUSBDevice::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    CControlUI* found = m_pManager ? m_pManager->FindSubControlByName(this, name) : FindSubControl(name);
    if (found != msg.pSender) return;
    DebugOutput(L"测试成功   、n");
    NotifyPump(msg);
}

// A null argument puts the system function back, so both pointers can be called without a check.
void CTarnockUSBDevice::SetClock(DWORD (*tickSource)(), void (*sleep)(DWORD)) {
    m_tickSource = tickSource ? tickSource : SystemTicks;
    m_sleep = sleep ? sleep : SystemSleep;
}

// ---- accessors ----------------------------------------------------------------------------------

void CTarnockUSBDevice::SetKeyCount(int n) {
    if (n < 0) n = 0;
    if (n != m_keyCount) {
        m_keyCount = n;
        // Buttons already taken keep their places; added places are null until InitPage fills
        // them, so readers have to expect null.
        m_keyButtons.resize(n, nullptr);
    }
}

void CTarnockUSBDevice::SetLedCount(int n) {
    if (n < 0) n = 0;
    // The light thread and the lighting sync walk the vectors; they are never resized under them.
    CSingleLock lock(&m_effectLock, TRUE);
    // Only a changed count resizes the vectors, but the effects and colours below are zeroed on
    // every call. Setting the same count again therefore darkens the colours and keeps the
    // buttons.
    if (n != m_ledCount) {
        m_ledCount = n;
        m_lightButtons.resize(n, nullptr);
        m_ledColours.resize(n);
        m_keyEffects.resize(n);
    }
    for (auto& e : m_keyEffects) memset(&e, 0, sizeof(e));
    for (auto& c : m_ledColours) c = LedColour{0, 0, 0, 0};
}

void CTarnockUSBDevice::SetDeviceId(const HidDeviceId& id) {
    m_deviceId = id;
    m_deviceType = id.deviceType;
    m_subType = id.sub;
}

void CTarnockUSBDevice::SetSoftwareLighting(int on) {
    m_softwareLighting = on;
    // Signalled after the flag is stored: a thread woken earlier could still read the old value
    // and go back to waiting. The event stays set until a wait takes it, so a signal given while
    // the thread is busy is not lost.
    if (on && m_lightWake) SetEvent(m_lightWake);
    if (on && m_deviceType == DEVICE_TYPE_KEYBOARD) m_commandChannel.EnterSoftwareLighting();
}

// This and SetHasPowerStatus may be called in either order; whichever comes second brings the
// panel in line with the flag.
void CTarnockUSBDevice::SetPowerControl(CMpDevicePowerUI* panel) {
    m_powerControl = panel;
    if (panel) panel->ShowPowerLayout(m_hasPowerStatus != 0);
}

void CTarnockUSBDevice::SetHasPowerStatus(int on) {
    m_hasPowerStatus = on;
    if (m_powerControl) m_powerControl->ShowPowerLayout(on != 0);
}

void CTarnockUSBDevice::SetStatusPaused(int on) {
    // Ignored while the page has no power status, so SetHasPowerStatus has to come before a pause.
    if (m_hasPowerStatus) m_statusPaused = on;
}

CDuiString CTarnockUSBDevice::GetDefaultDataDir() const {
    return CPaintManagerUI::GetInstancePath() + L"DefaultData\\";
}

CDuiString CTarnockUSBDevice::GetDefaultProfilePath() const { return GetDefaultDataDir() + m_deviceFolder + L".Json"; }

// Creates the folders level by level, because CreateDirectoryW makes only the last part of a path.
// A failure is not reported: the path comes back all the same, ending in a backslash so that a
// file name can be appended directly.
CDuiString CTarnockUSBDevice::GetUserDataDir() const {
    CDuiString path = LocalAppDataFolder();
    CreateDirectoryW(path, nullptr);
    path += L"\\Quellon-RGB";
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(path, nullptr);
    path += L"\\";
    path += m_deviceFolder;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(path, nullptr);
    path += L"\\";
    return path;
}

// ---- profile ---------------------------------------------------------------------------------------

void CTarnockUSBDevice::SetProfilePaths() {
    if (!m_pageProfile) return;
    // The template depends on the device folder, which is set after construction.
    m_pageProfile->SetDefaultProfilePath(GetDefaultProfilePath());
    SetUserProfilePaths();
}

// Needed again whenever the profile name or the light config name changes, since the profile
// object holds finished paths. Building them also creates the user folder.
void CTarnockUSBDevice::SetUserProfilePaths() {
    if (!m_pageProfile) return;
    const CDuiString dir = GetUserDataDir();
    m_pageProfile->SetProfilePath(dir + m_profileName + L".Json");
    m_pageProfile->SetLightConfigPath(dir + m_lightConfigName + L".config");
}

CDuiString CTarnockUSBDevice::GetProfilePath() { return m_pageProfile ? m_pageProfile->GetProfilePath() : CDuiString(); }

void CTarnockUSBDevice::SaveProfile() {
    if (m_pageProfile) m_pageProfile->SaveProfile();
}

void CTarnockUSBDevice::SetDeviceKindIndex(int index) {
    m_deviceKindIndex = index;
    if (m_pageProfile) m_pageProfile->SetProfileIndex(0);
}

void CTarnockUSBDevice::SetLightSettings(LightInfo info) {
    m_lightInfo = info;
    if (m_pageProfile) m_pageProfile->SetLightInfo(m_lightInfo);
}

// Moves a phase round the range 0 to limit - 1. With limit 10 and step 3, forward from 8 gives 11,
// which becomes 0; backward from 2 wraps the byte to 255, which is not below 10, so the result is
// 7. The single comparison catches both ends as long as limit + step is at most 256 and step is no
// larger than limit.
BYTE CTarnockUSBDevice::StepPhase(BYTE forward, BYTE limit, BYTE phase, BYTE step) {
    if (forward) {
        BYTE next = (BYTE)(phase + step);
        return next < limit ? next : 0;
    }
    BYTE next = (BYTE)(phase - step);
    return next < limit ? next : (BYTE)(limit - step);
}

// ---- page building ---------------------------------------------------------------------------------

void CTarnockUSBDevice::InitPage() {
    if (m_pageXml.IsEmpty()) {
        // Without a skin the page has no buttons and no LEDs; the light thread may be walking
        // the colours.
        SetKeyCount(0);
        // Takes and releases m_effectLock itself; the lock below is a separate one for the
        // clearing.
        SetLedCount(0);
        CSingleLock lock(&m_effectLock, TRUE);
        m_ledColours.clear();
        m_lightButtons.clear();
        m_keyButtons.clear();
        return;
    }
    // Only direct children are searched and the first SelectPanel wins. Without one, the button
    // lists stay as they were.
    m_keyLightLayout = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (child && _wcsicmp(child->GetClass(), L"SelectPanel") == 0) {
            m_keyLightLayout = child;
            break;
        }
    }
    if (!m_keyLightLayout) return;
    TakeKeyButtons(m_keyLightLayout, KEY_BUTTON, LIGHT_BUTTON);
}

// One button can stand for a key and an LED at once: with the roles InitPage passes, the name
// "key_5" and the user data "light_7" put the same control in m_keyButtons[5] and
// m_lightButtons[7]. False means the container is null or cannot hold controls.
bool CTarnockUSBDevice::TakeKeyButtons(CControlUI* container, unsigned nameRoles, unsigned userDataRoles) {
    return ForEachKeyButton(container, [this, nameRoles, userDataRoles](CControlUI* button) {
        TakeButtonByText(button, button->GetName(), nameRoles);
        if (userDataRoles) TakeButtonByText(button, button->GetUserData(), userDataRoles);
    });
}

bool CTarnockUSBDevice::ForEachKeyButton(CControlUI* container, const std::function<void(CControlUI*)>& take) {
    auto* items = container ? static_cast<IContainerUI*>(container->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    if (!items) return false;
    for (int i = 0; i < items->GetCount(); ++i) {
        CControlUI* child = items->GetItemAt(i);
        if (child && _wcsicmp(child->GetClass(), L"DeviceKeyButton") == 0) take(child);
    }
    return true;
}

// Text that does not split into prefix and number, has another prefix or has a number out of range
// is skipped without notice. If two buttons carry the same number, the later one replaces the
// earlier.
void CTarnockUSBDevice::TakeButtonByText(CControlUI* button, const CDuiString& text, unsigned roles) {
    CDuiString prefix;
    int index = 0;
    if (!SplitNameIndex(text, prefix, index) || index < 0) return;
    if ((roles & KEY_BUTTON) && prefix.CompareNoCase(L"key_") == 0) {
        if (index < (int)m_keyButtons.size()) m_keyButtons[index] = button;
    } else if ((roles & LIGHT_BUTTON) && prefix.CompareNoCase(L"light_") == 0) {
        if (index < (int)m_lightButtons.size()) {
            m_lightButtons[index] = button;
            // A newly taken LED button shows full white until its first real colour arrives.
            ShowLightOnButton(button, 0xFFFFFF, 255);
        }
    }
}

// Changes the button's state but does not paint: its rectangle is added to m_changedLights, and
// RepaintChangedLights has to follow once the whole batch is done. An unchanged light returns
// early and adds nothing to the area.
void CTarnockUSBDevice::ShowLightOnButton(CControlUI* button, DWORD colourWord, BYTE level) {
    if (!button || wcscmp(button->GetClass(), L"DeviceKeyButton") != 0) return;
    auto* key = static_cast<CDeviceKeyButtonUI*>(button);
    if (key->IsLightShown() && key->GetLightColor() == colourWord && key->GetLightLevel() == level) return;
    key->SetLightState(colourWord, level, true);
    const RECT pos = key->GetPos();
    if (IsRectEmpty(&pos)) return; // not laid out yet: its first paint shows the light
    // The area is the rectangle around all changed buttons: (0,0,10,10) and (50,0,60,10) become
    // (0,0,60,10).
    if (IsRectEmpty(&m_changedLights)) m_changedLights = pos;
    else UnionRect(&m_changedLights, &m_changedLights, &pos);
}

void CTarnockUSBDevice::RepaintChangedLights() {
    if (IsRectEmpty(&m_changedLights)) return;
    // One area for all: a paint covers the rectangle around its update region anyway, and
    // each invalidation is a round trip to the window system.
    if (m_pManager) m_pManager->Invalidate(m_changedLights);
    SetRectEmpty(&m_changedLights);
}

// Searches below this page only, so an equal name elsewhere in the window is not found. The second
// form serves a page that has no paint manager yet.
CControlUI* CTarnockUSBDevice::FindPageChild(LPCTSTR name) {
    return m_pManager ? m_pManager->FindSubControlByName(this, name) : FindSubControl(name);
}

void CTarnockUSBDevice::SetUpProfileBar(int deviceType) {
    m_profileControl = dynamic_cast<CDeviceProfileUI*>(FindPageChild(L"DeviceProfileItem"));
    if (!m_profileControl) return;
    // Type and paths are given before the list is loaded, and the current id is asked for only
    // afterwards. An empty id leaves the page's profile name unchanged.
    m_profileControl->SetDeviceType(deviceType);
    m_profileControl->SetProfilePaths(GetUserDataDir(), GetDefaultProfilePath());
    m_profileControl->LoadProfileList();
    m_profileControl->SelectFunctionTab(1);
    const CDuiString id = m_profileControl->GetCurrentProfileId();
    if (!id.IsEmpty()) SetProfileName(id.GetData());
}

bool CTarnockUSBDevice::SetUpLightPanel(int deviceType) {
    m_lightControl = dynamic_cast<CLightControlUI*>(FindPageChild(L"LightControlItem"));
    if (!m_lightControl) return false;
    m_lightControl->SetDeviceType(deviceType);
    // Has to run before SetModeList, which is handed the names and visible flags this call loads.
    LoadNameLists();
    m_lightControl->SetModeList(m_defaultLightNames, m_defaultLightVisible, 4, 4);
    return true;
}

// Either panel may be null in the result, when the skin has no such item or it is of another
// class; callers have to check both. The macro list is loaded first because the key panel is given
// its names.
CTarnockUSBDevice::KeyPanels CTarnockUSBDevice::SetUpKeyPanels(int deviceType) {
    KeyPanels panels{dynamic_cast<CMacroControlUI*>(FindPageChild(L"MacroControlItem")),
                     dynamic_cast<CKeySetControlUI*>(FindPageChild(L"KeySetControlItem"))};
    if (panels.macros) {
        panels.macros->SetMacroDir(GetUserDataDir());
        panels.macros->LoadMacroList();
    }
    if (panels.keys) {
        panels.keys->InitControls();
        panels.keys->SetDeviceType(deviceType);
        panels.keys->ShowKeySetLayout(false);
        panels.keys->SetMainWindow(m_mainWindow);
        if (panels.macros) panels.keys->SetMacroList(panels.macros->GetMacroNames());
    }
    return panels;
}

void CTarnockUSBDevice::SelectKeyIn(const std::vector<KeyListEntry>& keys, int index) {
    // The qualified call runs this class's own SelectKey, so an override may call SelectKeyIn
    // without being entered again.
    CTarnockUSBDevice::SelectKey(index);
    if (!m_keySetControl) return;
    m_keySetControl->ShowKeySetLayout(true);
    // With an index outside the list the layout is still shown, but no new assignment is put into
    // it.
    if (index >= 0 && index < (int)keys.size()) m_keySetControl->ShowKeyAssignment(keys[index]);
}

KeyListEntry CTarnockUSBDevice::KeyEntryOfWords(uint32_t word0, uint32_t word1, uint32_t word2) {
    static_assert(sizeof(KeyListEntry) == 12, "an entry is three words");
    const uint32_t words[3] = {word0, word1, word2};
    KeyListEntry entry;
    // Copies the bytes as they lie in memory, without casting between unrelated types. On
    // little-endian Windows a word 0x04030201 fills the entry's bytes with 01 02 03 04. The assert
    // above stops the build if the entry's size changes.
    memcpy(&entry, words, sizeof(entry));
    return entry;
}

// Maps a function type to an outer tab and, where the outer tab is 0, an inner one. Type 6 selects
// outer 0 and inner 1; type 5 selects outer 2 and leaves the inner tab alone. An unknown type acts
// like 1. The tab controls are looked up once and kept; one not found is looked for again at the
// next call.
void CTarnockUSBDevice::SetFunctionSwitch(int type) {
    m_functionType = type;
    if (!m_functionSwitch) {
        CControlUI* c = FindSubControl(L"device_function_switch");
        m_functionSwitch = c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
    }
    if (!m_keyFunctionSwitch) {
        CControlUI* c = FindSubControl(L"device_key_function_switch");
        m_keyFunctionSwitch = c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
    }
    if (!m_functionSwitch || !m_keyFunctionSwitch) return;
    int outer = 0, inner = 0;
    bool innerToo = true;
    switch (type) {
    case 1: break;
    case 2:
    case 6: inner = 1; break;
    case 3:
    case 8: outer = 1; innerToo = false; break;
    case 4:
        // Type 4 has its own outer tab for keyboards and mice; for other devices it shows the same
        // tabs as type 7.
        if (m_deviceType == DEVICE_TYPE_KEYBOARD || m_deviceType == DEVICE_TYPE_MOUSE) {
            outer = 3;
            innerToo = false;
        } else {
            inner = 2;
        }
        break;
    case 5: outer = 2; innerToo = false; break;
    case 7: inner = 2; break;
    default: break;
    }
    m_functionSwitch->SelectItem(outer);
    if (innerToo) m_keyFunctionSwitch->SelectItem(inner);
}

// ---- audio light ---------------------------------------------------------------------------------

void CTarnockUSBDevice::SetAudioLightSettings(AudioLightInfo info) {
    m_audioLightInfo = info;
    if (!m_lightControl) return;
    // The panel throws when its skin lacks an audio control; the record is kept all the same
    // and a panel without those controls must not take the program down.
    try {
        m_lightControl->SetAudioLightInfo(info);
    } catch (const std::exception&) {
        DebugOutput(L" SetAudioLightInfo control is NULL");
    }
}

AudioLightInfo CTarnockUSBDevice::GetAudioLightSettings(bool takeShownColour) {
    if (!m_lightControl) return m_audioLightInfo;
    try {
        // If the panel throws, the assignment does not take place and the last known record is
        // returned.
        m_audioLightInfo = m_lightControl->GetAudioLightInfo(takeShownColour);
    } catch (const std::exception&) {
        DebugOutput(L"GetAudioLightInfo control is NULL");
    }
    return m_audioLightInfo;
}

// ---- UI thread hand-over ----------------------------------------------------------------------------

void CTarnockUSBDevice::PostToUi(std::function<void()> work) {
    // The queued work holds only a weak pointer, so it does not keep the page's token alive. The
    // check protects work that captures the page as long as the page is destroyed on the UI
    // thread, where it cannot go between the check and the call.
    std::weak_ptr<int> alive = m_alive;
    UiDispatchPost([alive, work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void CTarnockUSBDevice::RequestSettingsReread(UINT ms) {
    PostToUi([this, ms] {
        // Read when the work runs, not when it is posted: the sync thread asks for this, and the
        // tab may have changed or gone by then.
        CDeviceOptionUI* tab = m_optionControl;
        if (tab && tab->GetManager()) tab->GetManager()->SetTimer(tab, DEVICE_TIMER_REREAD, ms);
    });
}

// ---- status ---------------------------------------------------------------------------------------

bool CTarnockUSBDevice::ReadPowerStatus(bool pausable) {
    if (!m_commandChannel.m_isOpen) return false;
    // Applies to pausable reads only; other callers get a reading attempt even while status is
    // paused or the device behind the receiver is offline.
    if (pausable && (m_statusPaused || (m_commandChannel.m_is24G && !IsDeviceOnline()))) return false;
    BYTE status[sizeof(PowerStatusReport)] = {};
    if (m_commandChannel.ReadStatus(status, sizeof(status), 0) != HID_RESULT_OK) return false;
    // Overwrites byte 3 of the reply with the kind of link in use, so the panel gets it from the
    // channel: 1 through the receiver, 0 by cable.
    status[3] = m_commandChannel.m_is24G ? 1 : 0;
    if (m_powerControl) m_powerControl->UpdatePowerStatus(status, sizeof(status));
    // SendMessageW returns only after the window has handled the message, so the caller must not
    // hold a lock that the handler needs.
    if (m_mainWindow) SendMessageW(m_mainWindow, WM_DEVICE_STATUS, status[4], 0);
    return true;
}

// ---- the keyboard's and the mouse's second interfaces by identity type ------------------------

namespace {
// The interface slot and thread procedure of an identity type; -1 for a type of no interface.
int SyncSlotOf(const CTarnockUSBDevice::SyncIdentities& ids, int identityType, unsigned(__stdcall** proc)(void*)) {
    // The wired type is tested first and wins if both types are equal. For an unknown type proc is
    // left as the caller set it, and the callers below then do nothing.
    if (identityType == ids.wiredType) {
        *proc = ids.wiredProc;
        return SYNC_WIRED;
    }
    if (identityType == ids.receiverType) {
        *proc = ids.receiverProc;
        return SYNC_RECEIVER;
    }
    return -1;
}
// The stop wait of the keyboard's and the mouse's sync threads.
constexpr DWORD kSyncStopWaitMs = 500;
} // namespace

void CTarnockUSBDevice::OpenSyncInterfaceOf(const SyncIdentities& ids, const wchar_t* path, int identityType) {
    unsigned(__stdcall* proc)(void*) = nullptr;
    const int which = SyncSlotOf(ids, identityType, &proc);
    // The thread is started even if the path cannot be opened; it then idles until the slot's open
    // flag is set.
    if (which >= 0) OpenSyncInterfaceAt(which, path, proc);
}

void CTarnockUSBDevice::CloseSyncInterfaceOf(const SyncIdentities& ids, int identityType) {
    unsigned(__stdcall* proc)(void*) = nullptr;
    const int which = SyncSlotOf(ids, identityType, &proc);
    if (which >= 0) CloseSyncInterfaceAt(which, kSyncStopWaitMs);
}

void CTarnockUSBDevice::ReopenSyncInterfaceOf(const SyncIdentities& ids, const wchar_t* path, int identityType) {
    // Closing comes first because opening puts a new thread into the slot without stopping one
    // itself.
    CloseSyncInterfaceOf(ids, identityType);
    OpenSyncInterfaceOf(ids, path, identityType);
}

void CTarnockUSBDevice::StartSyncThreadOf(const SyncIdentities& ids, int identityType) {
    unsigned(__stdcall* proc)(void*) = nullptr;
    const int which = SyncSlotOf(ids, identityType, &proc);
    if (which >= 0) StartSyncThreadAt(which, proc);
}

void CTarnockUSBDevice::StopSyncThreadOf(const SyncIdentities& ids, int identityType) {
    unsigned(__stdcall* proc)(void*) = nullptr;
    const int which = SyncSlotOf(ids, identityType, &proc);
    // A thread that has not ended after 500 ms, usually because it is blocked in its read, is
    // released by closing the interface, which also clears the open flag. After such a stop
    // StartSyncThreadOf alone gives a thread that only idles; the interface has to be opened
    // again.
    if (which >= 0) StopSyncThreadAt(which, kSyncStopWaitMs);
}
