// The page threads: the light thread (the page's effect clock) and the second-interface
// threads that wait for the device's input reports.
#include <process.h>
#include "DebugOutput.h"
#include "TarnockUSBDevice.h"

// ---- starting and stopping -------------------------------------------------------------------

void StartPageThread(PageThreadSlot& slot, CTarnockUSBDevice* page, unsigned(__stdcall* proc)(void*)) {
    if (!slot.param) slot.param = new DeviceThreadParam{};
    slot.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    slot.param->page = page;
    slot.param->stopEvent = slot.stopEvent;
    if (!slot.stopEvent) return; // no event, no thread: the page simply has none running
    uintptr_t h = _beginthreadex(nullptr, 0, proc, slot.param, 0, nullptr);
    slot.thread = reinterpret_cast<HANDLE>(h);
}

void StopPageThread(PageThreadSlot& slot, DWORD waitMs, const std::function<void()>& cancel) {
    if (!slot.stopEvent) return;
    SetEvent(slot.stopEvent);
    if (slot.thread) {
        DWORD result = WaitForSingleObject(slot.thread, waitMs);
        switch (result) {
        case WAIT_OBJECT_0:
            DebugOutput(L"线程退出：：对象处于激发状态\n");
            break;
        case WAIT_ABANDONED:
            DebugOutput(L"线程退出：：对象处于激发状态，但其中有未释放的Mutex 对象\n");
            break;
        case WAIT_TIMEOUT:
            DebugOutput(L"线程退出：：对象处于非激发状态，超时\n");
            // The thread is never killed (it may hold a lock or be inside a transfer): what it
            // is blocked in is cancelled and it is waited for until it has returned.
            if (cancel) cancel();
            WaitForSingleObject(slot.thread, INFINITE);
            break;
        default:
            DebugOutput(L"线程退出：：错误\n");
            // The thread may still run, reading its parameter and waiting on its stop event:
            // they are freed only once it is seen to have ended. When even that cannot be seen,
            // they are left to it (a few bytes) rather than freed under it.
            if (cancel) cancel();
            if (WaitForSingleObject(slot.thread, INFINITE) != WAIT_OBJECT_0) {
                slot.thread = nullptr;
                slot.stopEvent = nullptr;
                slot.param = nullptr;
                return;
            }
            break;
        }
        CloseHandle(slot.thread);
        slot.thread = nullptr;
    }
    CloseHandle(slot.stopEvent);
    slot.stopEvent = nullptr;
    delete slot.param;
    slot.param = nullptr;
}

// ---- light thread ------------------------------------------------------------------------------

namespace {
// How often an idle light thread looks whether the common effect has ended.
constexpr DWORD kIdleLookMs = 50;
} // namespace

void CTarnockUSBDevice::StartLightThread(unsigned(__stdcall* proc)(void*)) {
    StopLightThread();
    StartPageThread(m_lightThread, this, proc);
}

void CTarnockUSBDevice::StopLightThread() { StopPageThread(m_lightThread, 1000); }

// The stop event is created clear and is not reset here: a stop given before the new thread
// first ran would be wiped out and the thread would never end.
void CTarnockUSBDevice::RunLightThread(HANDLE stopEvent, const LightThreadSpec& spec) {
    LightLoopState state;
    state.lastTick = Now();
    for (;;) {
        if (WaitForSingleObject(stopEvent, 1) == WAIT_OBJECT_0) {
            DebugOutput(spec.exitText);
            return;
        }
        if (!m_commandChannel.m_isOpen) {
            // Idle while the device is away; the stop event still ends the wait at once.
            if (WaitForSingleObject(stopEvent, 100) == WAIT_OBJECT_0) {
                DebugOutput(spec.exitText);
                return;
            }
            continue;
        }
        if (m_commandChannel.m_sameMode || !m_softwareLighting) {
            // Nothing of the page's effects is shown or sent (the common effect runs, or the
            // device lights itself): wait, rather than pass every 1 ms, until the program's
            // lighting comes back (it sets the wake event; the common effect's end is looked
            // for every kIdleLookMs). The effect goes on from where it stood.
            const HANDLE waits[2] = {stopEvent, m_lightWake};
            if (WaitForMultipleObjects(m_lightWake ? 2 : 1, waits, FALSE, kIdleLookMs) == WAIT_OBJECT_0) {
                DebugOutput(spec.exitText);
                return;
            }
            continue;
        }
        LightThreadPass(state, spec);
    }
}

void CTarnockUSBDevice::LightThreadPass(LightLoopState& state, const LightThreadSpec& spec) {
    if (m_commandChannel.m_sameMode || !m_commandChannel.m_isOpen) return;
    if (spec.ticks == LightTickSource::SystemTicks) {
        const DWORD now = Now();
        if (now - state.lastTick > 1) {
            ++state.count;
            state.lastTick = now;
        }
    } else {
        SleepMs(1);
        ++state.count;
    }
    const int mode = GetThreadLightMode();
    const int speed = GetThreadSpeedIndex();
    // The step and the per-key layers are one update of the LED colours.
    CSingleLock lock(&m_effectLock, TRUE);
    if (mode >= 0 && mode < spec.rowCount && spec.rows[mode].effect) {
        if (state.count >= SpeedRowEntry(spec.rows[mode], speed)) {
            state.count = 0;
            (this->*spec.rows[mode].effect)();
        }
    } else {
        PlayRededOzuzav();
    }
    if (spec.keyEffectsAfterPass) RenderKeyEffects();
}

namespace {
#define ROW(fn) {static_cast<PageEffect>(&CTarnockUSBDevice::fn), {28, 23, 18, 13, 7}}
const LightModeRow kMouseModes[] = {
    ROW(EffectWave),  ROW(EffectSpectrum),  ROW(EffectBreathing),  ROW(EffectStatic),
    ROW(EffectFlash), ROW(EffectGroupChase), ROW(EffectPulse),     ROW(EffectBreathingFourColours),
    ROW(EffectFlashFourColours), ROW(EffectOff),
};
const LightModeRow kMousePadModes[] = {
    ROW(EffectWave), ROW(EffectSpectrum), ROW(EffectBreathing), ROW(EffectStatic), ROW(EffectFlash),
    {nullptr, {28, 23, 18, 13, 7}}, // 5: the light records
    ROW(EffectLedChase), ROW(EffectGroupChase), ROW(EffectOff),
};
#undef ROW
} // namespace

const LightThreadSpec MouseLightThreadSpec = {kMouseModes, 10, LightTickSource::SystemTicks, false, L"MS灯光线程设定退出"};
const LightThreadSpec MousePadLightThreadSpec = {kMousePadModes, 9, LightTickSource::LoopPasses, true,
                                                 L"MS灯光线程设定退出"};

unsigned __stdcall MouseLightThreadProc(void* param) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    p->page->RunLightThread(p->stopEvent, MouseLightThreadSpec);
    return 0;
}

unsigned __stdcall MousePadLightThreadProc(void* param) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    p->page->RunLightThread(p->stopEvent, MousePadLightThreadSpec);
    return 0;
}

// ---- second interfaces ---------------------------------------------------------------------------

HidDevice& CTarnockUSBDevice::SyncDevice(int which) {
    return which == SYNC_RECEIVER ? m_syncChannel.m_wirelessDevice : m_syncChannel.m_wiredDevice;
}

volatile BOOL& CTarnockUSBDevice::SyncOpenFlag(int which) {
    return which == SYNC_RECEIVER ? m_syncChannel.m_is24G : m_syncChannel.m_isOpen;
}

CCriticalSection& CTarnockUSBDevice::SyncLock(int which) {
    return which == SYNC_RECEIVER ? m_syncChannel.m_transactionLock : m_syncChannel.m_ioLock;
}

bool CTarnockUSBDevice::IsSyncInterfaceOpen(int which) const {
    return (which == SYNC_RECEIVER ? m_syncChannel.m_is24G : m_syncChannel.m_isOpen) != FALSE;
}

void CTarnockUSBDevice::StartSyncThreadAt(int which, unsigned(__stdcall* proc)(void*)) {
    StartPageThread(SyncSlot(which), this, proc);
}

void CTarnockUSBDevice::StopSyncThreadAt(int which, DWORD stopWaitMs) {
    // A thread blocked in its read does not see the stop event; closing the record cancels
    // the read (the close that follows a stop finds it closed already).
    StopPageThread(SyncSlot(which), stopWaitMs, [this, which] {
        CSingleLock lock(&SyncLock(which), TRUE);
        SyncOpenFlag(which) = FALSE;
        SyncDevice(which).Close();
    });
}

void CTarnockUSBDevice::OpenSyncInterfaceAt(int which, const wchar_t* path, unsigned(__stdcall* proc)(void*)) {
    {
        CSingleLock lock(&SyncLock(which), TRUE);
        SyncDevice(which).Close();
        if (path && SyncDevice(which).Open(path, HID_OPEN_READ_WRITE)) SyncOpenFlag(which) = TRUE;
    }
    StartSyncThreadAt(which, proc);
}

void CTarnockUSBDevice::OpenSyncInterfaceOnce(int which, const wchar_t* path, unsigned(__stdcall* proc)(void*)) {
    if (SyncOpenFlag(which)) return;
    {
        CSingleLock lock(&SyncLock(which), TRUE);
        if (path && SyncDevice(which).Open(path, HID_OPEN_READ_WRITE)) SyncOpenFlag(which) = TRUE;
    }
    StartSyncThreadAt(which, proc);
}

void CTarnockUSBDevice::CloseSyncInterfaceAt(int which, DWORD stopWaitMs) {
    if (!SyncOpenFlag(which)) return;
    StopSyncThreadAt(which, stopWaitMs);
    CSingleLock lock(&SyncLock(which), TRUE);
    SyncOpenFlag(which) = FALSE;
    SyncDevice(which).Close();
}

void CTarnockUSBDevice::RunSyncThread(int which, HANDLE stopEvent, const wchar_t* exitText, UINT rereadDelayMs) {
    // As in the light thread, the stop event is not reset here.
    HidDevice& device = SyncDevice(which);
    for (;;) {
        if (WaitForSingleObject(stopEvent, 1) == WAIT_OBJECT_0) {
            DebugOutput(exitText);
            return;
        }
        if (!SyncOpenFlag(which)) continue;
        BYTE* buffer = device.GetInputReportBuffer();
        const ULONG length = device.GetInputReportLength();
        if (!buffer || length == 0) continue;
        DWORD got = 0;
        if (!device.ReadWithTimeout(buffer, length, &got, INFINITE)) continue;
        if (!UnpackReport(device, buffer, (USHORT)(got < length ? got : length))) continue;
        // The usage: the first of the first item's usage list (a report without one is ignored).
        HidReportItem* items = device.GetReportItems(HidP_Input);
        if (!items || device.GetReportItemCount(HidP_Input) == 0 || !items[0].isButtonData ||
            !items[0].button.usages || items[0].button.maxUsageLength == 0)
            continue;
        const USHORT usage = items[0].button.usages[0];
        DebugOutput(L"接收到自动添加设备的同步信息要求  TEST");
        if (usage == 0x0401) {
            DebugOutput(L"接收到自动添加设备的同步信息要求");
            RequestSettingsReread(rereadDelayMs);
        } else {
            OnSyncUsage(which, usage);
        }
    }
}

bool CTarnockUSBDevice::ApplyProfileSwitchUsage(USHORT usage, int& profileIndex, int* dpiStage) {
    if (!m_commandChannel.m_isOpen) return false;
    const BYTE high = (BYTE)(usage >> 8);
    const BYTE low = (BYTE)usage;
    if (high != 0x10 && high != 0x11) return false;
    profileIndex = low & 0x0F;
    if (high == 0x11 && dpiStage) *dpiStage = low >> 4;
    PostToUi([this] { RefreshControls(); });
    return true;
}

// ---- the thread procedures of the second interfaces ------------------------------------------------

namespace {
unsigned RunSync(void* param, int which, const wchar_t* exitText, UINT delay) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    p->page->RunSyncThread(which, p->stopEvent, exitText, delay);
    return 0;
}
} // namespace

unsigned __stdcall KeyboardInterface1SyncThreadProc(void* param) {
    return RunSync(param, SYNC_WIRED, L"MS 设备同步线程设定退出", 50);
}
unsigned __stdcall KeyboardInterface9SyncThreadProc(void* param) {
    return RunSync(param, SYNC_RECEIVER, L"MS 设备同步线程设定退出", 50);
}
unsigned __stdcall MouseInterface2SyncThreadProc(void* param) {
    return RunSync(param, SYNC_WIRED, L"MS 设备同步线程设定退出", 50);
}
unsigned __stdcall MouseInterface6SyncThreadProc(void* param) {
    return RunSync(param, SYNC_RECEIVER, L"MS 设备同步线程设定退出", 50);
}
unsigned __stdcall MousePadSyncThreadProc(void* param) {
    return RunSync(param, SYNC_WIRED, L"MS设备同步线程设定退出", 500);
}
