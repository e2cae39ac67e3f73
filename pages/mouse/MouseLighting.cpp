// The mouse's own lighting effects, its pulse report and its frame on the page's buttons.
#include <cstring>
#include "TarnockMouseDevice.h"

using namespace DuiLib;

// Computes the mouse's wave, group chase and pulse into m_ledColours and shows the finished
// colours on the page's buttons. The wave and the chase treat the LEDs as seven groups that light
// together, while the pulse keeps a state, a level and a colour index per LED. A report from the
// mouse starts pulses by writing that state, and later calls of EffectPulse step it. Two threads
// share the state, so the report handler changes it under m_effectLock, and SendLightFrame holds
// the same lock just long enough to copy the colours.
const int MouseLedGroupTable[7][3] = {
    {0, 13, -1}, {1, 12, -1}, {2, 11, -1}, {3, 10, -1}, {4, 9, -1}, {5, 8, -1}, {6, 14, 7},
};

namespace {
// LEDs an effect may touch: the colour vector's, within the per-LED state arrays.
inline bool EffectLed(int led, int count) { return led >= 0 && led < count && led < MAX_PAGE_KEYS; }
} // namespace

void CTarnockMouseDevice::EffectBreathingFourColours() { CTarnockUSBDevice::EffectBreathingFourColours(); }
void CTarnockMouseDevice::EffectFlashFourColours() { CTarnockUSBDevice::EffectFlashFourColours(); }

// Neighbouring groups sit 7 table places apart, so a change of m_effectPhase shifts the whole
// pattern across the groups. With multiColor the colour varies at fixed brightness; otherwise the
// colour is fixed and the level follows a 96-step curve.
void CTarnockMouseDevice::EffectWave() {
    const int count = EffectLedCount();
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    if (m_lightInfo.multiColor) {
        m_effectPhase = StepPhase(m_lightInfo.direction, 192, m_effectPhase, 1);
        int c = m_effectPhase + 1;
        if (c >= 192) c -= 192;
        for (const auto& group : MouseLedGroupTable) {
            const RgbTriple& w = ColourWheelTable[c];
            for (int led : group)
                if (EffectLed(led, count)) m_ledColours[led] = LedColour{w[0], w[1], w[2], bright};
            // One subtraction is enough because c is below 192 before the step: 190 becomes 197
            // and then 5.
            c += 7;
            if (c >= 192) c -= 192;
        }
    } else {
        m_effectPhase = StepPhase(m_lightInfo.direction, 96, m_effectPhase, 1);
        int c = m_effectPhase + 1;
        if (c >= 96) c -= 96;
        for (const auto& group : MouseLedGroupTable) {
            // The product is scaled back to a byte: brightness 255 with curve value 128 gives
            // 32640 >> 8 = 127.
            const BYTE level = (BYTE)((bright * WaveCurveTable[c]) >> 8);
            for (int led : group)
                if (EffectLed(led, count))
                    m_ledColours[led] = LedColour{m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue, level};
            c += 7;
            if (c >= 96) c -= 96;
        }
    }
}

// Here m_keyLevels is indexed by group, 0 to 6, whereas EffectPulse indexes it by LED. The levels
// therefore have to be cleared when the mode changes.
void CTarnockMouseDevice::EffectGroupChase() {
    const int count = EffectLedCount();
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    const BYTE direction = m_lightInfo.direction;
    m_effectPhase = StepPhase(direction, 192, m_effectPhase, 1);
    LightMarkedLeds();
    RotateColumnMarks(direction);
    const int leading = direction ? 0 : 6;
    for (int g = 0; g < 7; ++g) {
        FadeLevel(g, m_mouseLight.mode);
        RgbTriple colour = {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
        if (m_lightInfo.multiColor) {
            // The phase advances 12 places per group and wraps as a byte before the remainder is
            // taken: 250 + 12 becomes 6, while 185 + 12 = 197 gives entry 5.
            m_effectPhase = (BYTE)(m_effectPhase + 12);
            const int c = m_effectPhase % 192;
            const int first = MouseLedGroupTable[g][0];
            // While the leading group is still lit, a group keeps the colour held by its first
            // LED, so the colour does not jump in the middle of a fade. A new wheel colour is
            // taken once that level is 0.
            if (m_keyLevels[leading] > 0 && EffectLed(first, count)) {
                const LedColour& kept = m_ledColours[first];
                colour = {kept.red, kept.green, kept.blue};
            } else {
                colour = ColourWheelTable[c];
            }
        }
        const BYTE level = (BYTE)((bright * m_keyLevels[g]) >> 8);
        for (int led : MouseLedGroupTable[g])
            if (EffectLed(led, count)) m_ledColours[led] = LedColour{colour[0], colour[1], colour[2], level};
    }
}

void CTarnockMouseDevice::EffectPulse() {
    const int count = EffectLedCount();
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    for (int i = 0; EffectLed(i, count); ++i) {
        BYTE& level = m_keyLevels[i];
        if (m_pulseState[i] == 1) {
            // Levels above 240 go straight to 255, since adding 15 would overflow the byte. A
            // trigger already sets 255, so a pulse started with state 1 stays full for one call
            // and then needs 17 more to reach 0.
            level = level > 255 - 15 ? 255 : (BYTE)(level + 15);
            if (level == 255) m_pulseState[i] = 2;
        } else if (m_pulseState[i] == 2) {
            level = level < 15 ? 0 : (BYTE)(level - 15);
        }
        RgbTriple colour = {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
        if (m_lightInfo.multiColor) colour = ColourWheelTable[m_keyColourIndexes[i]];
        m_ledColours[i] = LedColour{colour[0], colour[1], colour[2], (BYTE)((bright * level) >> 8)};
    }
}

void CTarnockMouseDevice::OnPulseReport(int /*key*/, int /*state*/) {
    // Runs on the second-interface thread: the light thread steps the same state under this lock.
    CSingleLock lock(&m_effectLock, TRUE);
    const int count = EffectLedCount();
    for (int i = 0; i < count; ++i) TriggerPulseIfActive(i, 1);
}

void CTarnockMouseDevice::TriggerPulseIfActive(int led, int state) {
    if (m_lightInfo.mode == 6) TriggerLedPulse(led, state);
}

void CTarnockMouseDevice::TriggerLedPulse(int led, int state) {
    if (led < 0 || led >= MAX_PAGE_KEYS) return;
    m_pulseState[led] = (BYTE)state;
    m_keyLevels[led] = 255;
    // The unsigned conversion keeps the index within 0 to 191 even for a negative random value: -1
    // gives 63.
    m_keyColourIndexes[led] = (BYTE)((unsigned)m_random() % 192u);
}

void CTarnockMouseDevice::SendLightFrame() {
    LedColour leds[256];
    int count;
    {
        // The colours are copied so that the button calls below run without the lock and do not
        // hold up the light thread. With a count of 0 nothing is copied and both button steps are
        // skipped.
        CSingleLock lock(&m_effectLock, TRUE);
        count = EffectLedCount();
        if (count > 0) memcpy(leds, m_ledColours.data(), count * sizeof(LedColour));
    }
    for (int i = 0; i < (int)m_mouseLightButtons.size() && i < count; ++i) {
        CControlUI* button = m_mouseLightButtons[i];
        if (button && button->IsVisible())
            ShowLightOnButton(button, LedButtonColourWord(leds[i].red, leds[i].green, leds[i].blue), leds[i].level);
    }
    if (m_logoButton && m_logoButton->IsVisible() && m_logoLedIndex >= 0 && m_logoLedIndex < count) {
        const LedColour& c = leds[m_logoLedIndex];
        ShowLightOnButton(m_logoButton, LedButtonColourWord(c.red, c.green, c.blue), c.level);
    }
    CTarnockUSBDevice::SendLightFrame();
}
