#pragma once
// A keyboard page whose effect and device state the keyboard tests can read and set.
#include <cstring>
#include "PagesTestSupport.h"
#include "TarnockKeyboardDevice.h"

namespace kbtest {

// A random source the tests control: returns the values in turn, then 0.
struct ScriptedRandom {
    static std::vector<int> values;
    static size_t next;
    static int Next() { return next < values.size() ? values[next++] : 0; }
    static void Set(std::vector<int> v) { values = std::move(v); next = 0; }
};

class TestKeyboard : public CTarnockKeyboardDevice {
public:
    TestKeyboard() {
        SetClock(pagetest::FakeClock::Ticks, pagetest::FakeClock::Sleep);
        SetRandomSource(ScriptedRandom::Next);
        SetKeyCount(KB_KEYS);
        SetLedCount(KB_KEYS);
    }
    using CTarnockKeyboardDevice::m_audioLightInfo;
    using CTarnockKeyboardDevice::m_audioPhase;
    using CTarnockKeyboardDevice::m_audioBands;
    using CTarnockKeyboardDevice::m_defaultLightValues;
    using CTarnockKeyboardDevice::m_deviceInfo;
    using CTarnockKeyboardDevice::m_effectPhase;
    using CTarnockKeyboardDevice::m_keyColourIndexes;
    using CTarnockKeyboardDevice::m_keyLevels;
    using CTarnockKeyboardDevice::m_keyList;
    using CTarnockKeyboardDevice::m_keyToSlot;
    using CTarnockKeyboardDevice::m_keyToLed;
    using CTarnockKeyboardDevice::m_lightInfo;
    using CTarnockKeyboardDevice::m_macroNames;
    using CTarnockKeyboardDevice::m_userLightNames;
    using CTarnockKeyboardDevice::m_defaultLightVisible;
    using CTarnockKeyboardDevice::m_mirror;
    using CTarnockKeyboardDevice::m_ripplePlanes;
    using CTarnockKeyboardDevice::m_stepCounter;
    using CTarnockKeyboardDevice::m_syncColour;
    using CTarnockKeyboardDevice::m_system;
    using CTarnockKeyboardDevice::m_twinklePhases;
    using CTarnockKeyboardDevice::m_ledLayout;
    using CTarnockKeyboardDevice::m_deviceKeyMap;
    LedColour Led(int i) const { return m_ledColours[i]; }
    void SetLight(BYTE mode, BYTE brightness, BYTE direction, BYTE multi, BYTE r = 0, BYTE g = 0, BYTE b = 0) {
        LightInfo info{};
        info.mode = mode;
        info.brightness = brightness;
        info.direction = direction;
        info.multiColor = multi;
        info.red = r;
        info.green = g;
        info.blue = b;
        m_lightInfo = info;
        m_mirror.mode = mode;
    }
    // Every LED to one marker colour, so a test can see which keys a step touched.
    void Mark(BYTE r, BYTE g, BYTE b, BYTE level) {
        for (auto& c : m_ledColours) c = LedColour{r, g, b, level};
    }
};

inline bool SameLed(const LedColour& c, const RgbTriple& rgb, int level) {
    return c.red == rgb[0] && c.green == rgb[1] && c.blue == rgb[2] && c.level == level;
}

// The matrix cell (column, row) of a key position, the first one when it has several.
inline bool CellOf(int key, int& column, int& row) {
    for (int c = 0; c < KB_COLUMNS; ++c)
        for (int r = 0; r < KB_ROWS; ++r)
            if (KeyMatrixTable[c][r] == key) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

} // namespace kbtest
