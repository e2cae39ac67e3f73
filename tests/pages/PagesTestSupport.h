#pragma once
// Shared by the page tests: a page with its effect state in reach, a fake clock, the simulator
// installed around a test and a window that records the messages a page sends.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "SimHid.h"
#include "TarnockUSBDevice.h"

namespace pagetest {

// The clock the effects read and the sleeps they take, under the test's control.
struct FakeClock {
    static DWORD now;
    static DWORD slept;
    static DWORD Ticks() { return now; }
    static void Sleep(DWORD ms) { slept += ms; }
    static void Reset() { now = 1000000; slept = 0; }
};

// A page whose effect state the tests can read and set.
class TestPage : public CTarnockUSBDevice {
public:
    TestPage() { SetClock(FakeClock::Ticks, FakeClock::Sleep); }
    using CTarnockUSBDevice::m_colourIndex;
    using CTarnockUSBDevice::m_effectPhase;
    using CTarnockUSBDevice::m_flashState;
    using CTarnockUSBDevice::m_recordIndex;
    using CTarnockUSBDevice::m_recordCount;
    using CTarnockUSBDevice::m_lightRecords;
    using CTarnockUSBDevice::m_keyEffects;
    using CTarnockUSBDevice::m_playerPhase;
    using CTarnockUSBDevice::m_deviceType;
    LedColour Led(int i) const { return m_ledColours[i]; }
    void SetLight(BYTE mode, BYTE brightness, BYTE speed, BYTE direction, BYTE multi, BYTE r, BYTE g, BYTE b) {
        LightInfo info{};
        info.mode = mode;
        info.brightness = brightness;
        info.speed = speed;
        info.direction = direction;
        info.multiColor = multi;
        info.red = r;
        info.green = g;
        info.blue = b;
        SetLightSettings(info);
    }
    // Counts of the slot effects the light thread calls.
    int waves = 0, chases = 0, pulses = 0, ledChases = 0, plays = 0, keyLayers = 0;
    void EffectWave() override { ++waves; }
    void EffectGroupChase() override { ++chases; }
    void EffectPulse() override { ++pulses; }
    void EffectLedChase() override { ++ledChases; }
    void PlayRededOzuzav() override {
        ++plays;
        if (playForReal) CTarnockUSBDevice::PlayRededOzuzav();
    }
    void RenderKeyEffects() override {
        ++keyLayers;
        CTarnockUSBDevice::RenderKeyEffects();
    }
    bool playForReal = true;
};

inline bool SameLed(const LedColour& c, int r, int g, int b, int level) {
    return c.red == r && c.green == g && c.blue == b && c.level == level;
}

inline LightInfo Record(BYTE kind, BYTE brightness, BYTE speed, BYTE multi, BYTE r, BYTE g, BYTE b, BYTE present = 1) {
    LightInfo info{};
    info.mode = kind;
    info.brightness = brightness;
    info.speed = speed;
    info.multiColor = multi;
    info.red = r;
    info.green = g;
    info.blue = b;
    info.present = present;
    return info;
}

class SimPageTest : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::Reset();
        SimReset();
        SimInstall();
    }
    void TearDown() override {
        SimReset();
        SimUninstall();
    }
    SimDevice& Sim(SimKind kind) { return SimGetDevice(kind); }
};

// A window that keeps every message sent to it.
class MessageSink {
public:
    MessageSink();
    ~MessageSink();
    HWND hwnd() const { return m_hwnd; }
    struct Msg {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Msg> Received(UINT msg) const;
    void Clear() { m_messages.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hwnd = nullptr;
    std::vector<Msg> m_messages;
};

// Runs the messages waiting on this thread for ms milliseconds (at least one pass).
void Pump(DWORD ms = 0);

} // namespace pagetest
