/*
 * Lets a test choose a light, run the headset's effects with no real waiting, and read the LED
 * colours and effect state they leave.
 */
#pragma once
// Shared by the headset tests: a headset page with its state in reach, on the fake clock.
#include "PagesTestSupport.h"
#include "TarnockHS4170Device.h"

namespace headsettest {

class TestHeadset : public CTarnockHS4170Device {
public:
    TestHeadset() {
        SetClock(pagetest::FakeClock::Ticks, pagetest::FakeClock::Sleep);
        SetLedCount(HEADSET_LED_COUNT);
    }
    using CTarnockHS4170Device::m_chaseCounter;
    using CTarnockHS4170Device::m_defaultLightValues;
    using CTarnockHS4170Device::m_effectPhase;
    using CTarnockHS4170Device::m_keyLevels;
    using CTarnockHS4170Device::m_columnMarks;
    using CTarnockHS4170Device::m_lightButtons;
    // Returns a copy, so later effect steps don't change it; i is not checked here.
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
        // The qualified name runs the base page's version, even if the headset class declares its
        // own.
        CTarnockUSBDevice::SetLightSettings(info);
    }
};

} // namespace headsettest
