// The headset's lighting: its own effects (wave, the two chases), the LED frame sender with its
// 17-byte output reports, and its light and input threads.
#include <cstring>
#include "HidApi.h"
#include "TarnockHS4170Device.h"

namespace {
constexpr BYTE kBankA = 0x22;
constexpr BYTE kBankB = 0x44;
// Registers of LEDs 0..6 and 7..12, per colour (red, green, blue).
constexpr BYTE kLowRegister[3] = {0xAA, 0xAB, 0xAC};
constexpr BYTE kHighRegister[3] = {0xAD, 0xAE, 0xAF};
constexpr BYTE kLevelLimit = 247;

BYTE ScaledLevel(BYTE channel, BYTE level) {
    const int v = (channel * level) >> 8;
    return (BYTE)(v > kLevelLimit ? kLevelLimit : v);
}
} // namespace

void BuildHeadsetLedFrame(const BYTE red[16], const BYTE green[16], const BYTE blue[16],
                          BYTE reports[12][HEADSET_LED_REPORT_SIZE]) {
    const BYTE* colours[3] = {red, green, blue};
    int n = 0;
    for (int c = 0; c < 3; ++c) {
        for (BYTE bank : {kBankA, kBankB}) {
            for (int half = 0; half < 2; ++half) {
                BYTE* r = reports[n++];
                memset(r, 0, HEADSET_LED_REPORT_SIZE);
                r[0] = 0xFF;
                r[1] = bank;
                r[2] = half ? kHighRegister[c] : kLowRegister[c];
                if (!half) {
                    memcpy(r + 3, colours[c], 7); // LEDs 0..6
                } else {
                    memcpy(r + 3, colours[c] + 7, 6); // LEDs 7..12
                    r[9] = colours[c][6];             // and LED 6 again, as in the report before
                }
            }
        }
    }
}

// ---- effects ----------------------------------------------------------------------------------

void CTarnockHS4170Device::EffectWave() {
    const LightInfo& s = m_lightInfo;
    const BYTE level = BrightnessLevel(s.brightness);
    const int n = EffectLedCount();
    if (s.multiColor) {
        m_effectPhase = StepPhase(s.direction, 192, m_effectPhase, 1);
        int c = m_effectPhase + 1;
        for (int i = 0; i < n; ++i) {
            const RgbTriple& w = ColourWheelTable[c];
            m_ledColours[i] = LedColour{w[0], w[1], w[2], level};
            c += 16;
            if (c >= 192) c -= 192;
        }
    } else {
        m_effectPhase = StepPhase(s.direction, 96, m_effectPhase, 3);
        int w = m_effectPhase;
        for (int i = 0; i < n; ++i) {
            m_ledColours[i] = LedColour{s.red, s.green, s.blue, (BYTE)((level * WaveCurveTable[w % 96]) >> 8)};
            w += 10;
            if (w >= 96) w -= 96;
        }
    }
}

// The headset fades its chases by the light settings' mode.
void CTarnockHS4170Device::EffectGroupChase() { ChaseStep(ChaseShape::LedPairs, m_lightInfo.mode); }
void CTarnockHS4170Device::EffectLedChase() { ChaseStep(ChaseShape::EachLed, m_lightInfo.mode); }

// ---- frame ------------------------------------------------------------------------------------

void CTarnockHS4170Device::SendLightFrame() {
    if (!IsSoftwareLighting()) return;
    {
        CSingleLock lock(&m_effectLock, TRUE);
        for (int i = 0; i < (int)m_ledColours.size(); ++i) {
            const LedColour& c = m_ledColours[i];
            if (i < (int)m_lightButtons.size() && m_lightButtons[i] && m_lightButtons[i]->IsVisible())
                ShowLightOnButton(m_lightButtons[i], LedButtonColourWord(c.red, c.green, c.blue), c.level);
        }
    }
    CLightFrameSender::Frame frame;
    if (MakeLightFrame(frame)) SendFrame(frame.bytes, frame.count, std::move(frame.send));
}

bool CTarnockHS4170Device::MakeLightFrame(CLightFrameSender::Frame& frame) {
    if (!IsSoftwareLighting()) return false;
    BYTE red[16] = {}, green[16] = {}, blue[16] = {};
    {
        CSingleLock lock(&m_effectLock, TRUE);
        const int n = (int)m_ledColours.size() < 16 ? (int)m_ledColours.size() : 16; // no room beyond LED 12
        for (int i = 0; i < n; ++i) {
            const LedColour& c = m_ledColours[i];
            red[i] = ScaledLevel(c.red, c.level);
            green[i] = ScaledLevel(c.green, c.level);
            blue[i] = ScaledLevel(c.blue, c.level);
        }
    }
    BYTE reports[12][HEADSET_LED_REPORT_SIZE];
    static_assert(sizeof(reports) <= CLightFrameSender::kCapacity, "the twelve reports fit the sender");
    BuildHeadsetLedFrame(red, green, blue, reports);
    if (!m_commandChannel.m_wiredDevice.GetHandle()) return false; // no headset attached
    memcpy(frame.bytes, reports, sizeof(reports));
    frame.count = (int)sizeof(reports);
    frame.send = [this](const BYTE* bytes, int count, LONG) {
        // Failures are not looked at: the next frame sends everything again.
        // On the frame thread the headset may be taken away meanwhile: a closed channel ends the frame.
        const HANDLE device = m_commandChannel.m_wiredDevice.GetHandle();
        for (int at = 0; device && m_commandChannel.m_isOpen && at + HEADSET_LED_REPORT_SIZE <= count;
             at += HEADSET_LED_REPORT_SIZE)
            HidApi().HidD_SetOutputReport(device, const_cast<BYTE*>(bytes + at), HEADSET_LED_REPORT_SIZE);
        return 1;
    };
    return true;
}

// ---- threads --------------------------------------------------------------------------------------

unsigned __stdcall HeadsetLightThreadProc(void* param) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    // The headset's modes are the mouse pad's: wave, spectrum, breathing, static, flash, the
    // light records (5 and above 8), LED chase, group chase, off.
    p->page->RunLightThread(p->stopEvent, MousePadLightThreadSpec);
    return 0;
}

unsigned __stdcall HeadsetSyncThreadProc(void* param) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    p->page->RunSyncThread(SYNC_WIRED, p->stopEvent, L"MS设备同步线程设定退出", 500);
    return 0;
}

void CTarnockHS4170Device::OnSyncUsage(int /*which*/, USHORT usage) {
    // 0x0404 is only counted; its meaning on the headset is not known.
    if (usage == 0x0404 && ++m_usage0404Count >= 4) m_usage0404Count = 0;
}

void CTarnockHS4170Device::StartLightThread() { CTarnockUSBDevice::StartLightThread(HeadsetLightThreadProc); }

// The thread loops reset their stop event when they start, so a stop that comes before the new
// thread has run is lost; when the bounded wait runs out, the stop is given again.
void CTarnockHS4170Device::StopLightThread() {
    StopPageThread(m_lightThread, 1000, [this] { SetEvent(m_lightThread.stopEvent); });
}

void CTarnockHS4170Device::StartSyncThread() {
    StopSyncThread();
    StartSyncThreadAt(SYNC_WIRED, HeadsetSyncThreadProc);
}

void CTarnockHS4170Device::StopSyncThread() {
    PageThreadSlot& slot = SyncSlot(SYNC_WIRED);
    // A thread blocked in its read does not see its stop event: closing the record ends the
    // read; and a stop lost to the thread's own reset at its start is given again.
    StopPageThread(slot, 1000, [this, &slot] {
        SetEvent(slot.stopEvent);
        CSingleLock lock(&SyncLock(SYNC_WIRED), TRUE);
        SyncOpenFlag(SYNC_WIRED) = FALSE;
        SyncDevice(SYNC_WIRED).Close();
    });
}

void CTarnockHS4170Device::OpenSyncInterface(const DuiLib::CDuiString& path) {
    if (IsSyncInterfaceOpen(SYNC_WIRED)) return;
    // A thread left idling by an earlier failed open is stopped before the new one starts.
    StopSyncThread();
    OpenSyncInterfaceOnce(SYNC_WIRED, path.GetData(), HeadsetSyncThreadProc);
}

void CTarnockHS4170Device::CloseSyncInterface() {
    if (!IsSyncInterfaceOpen(SYNC_WIRED)) return;
    StopSyncThread();
    CSingleLock lock(&SyncLock(SYNC_WIRED), TRUE);
    SyncOpenFlag(SYNC_WIRED) = FALSE;
    SyncDevice(SYNC_WIRED).Close();
}
