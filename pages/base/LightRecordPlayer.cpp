// The light-record player (user light effects, step by step) and the per-key effect layer.
#include <cstring>
#include "TarnockUSBDevice.h"

namespace {
// The smallest of the three limits, so an index below it is valid in both the records and the LED
// colours, and stays under MAX_PAGE_KEYS.
int LayerCount(const std::vector<KeyLightEffect>& records, size_t leds) {
    size_t n = records.size() < leds ? records.size() : leds;
    return (int)(n < (size_t)MAX_PAGE_KEYS ? n : MAX_PAGE_KEYS);
}
} // namespace

// One call is one pass: it copies the current record under the lock, lets the record's mode decide
// whether a step is due, draws that step, and moves to the next record once the time is up. The
// phase is not reset between records, so a new record goes on from where the last one left it,
// within its own mode's range.
void CTarnockUSBDevice::PlayRededOzuzav() {
    {
        CSingleLock lock(&m_lightRecordLock, TRUE);
        // The smaller of the stored count and the real size, so an index below it can't run past
        // the vector.
        const int count = m_recordCount < (int)m_lightRecords.size() ? m_recordCount : (int)m_lightRecords.size();
        if (m_recordIndex >= count || m_recordIndex < 0) m_recordIndex = 0;
        if (count <= 0) {
            // Unlocked first, so that the record lock is not held while EffectOff runs.
            lock.Unlock();
            EffectOff();
            return;
        }
        // Working on a copy lets ReplaceLightRecords swap the list while this step is being drawn.
        m_playerRecord = m_lightRecords[m_recordIndex];
    }
    const DWORD now = Now();
    // The first pass starts the clock, so the first record gets its full time.
    if (!m_playerStarted) {
        m_playerStarted = true;
        m_playerLastStep = now;
    }
    const LightInfo record = m_playerRecord.light;
    const int speed = BoundSpeed(record.speed);
    ++m_playerPasses;
    switch (record.mode) {
    case 0:
        // The speed row is a number of passes per step: with a row value of 3, the phase would
        // move on every third call and the calls between would leave the LEDs as they are.
        if (m_playerPasses >= MouseEffectSpeedRow[speed]) {
            m_playerPhase = m_playerPhase + 1 >= 128 ? 0 : m_playerPhase + 1;
            m_playerPasses = 0;
            RecordBreathingStep(record, (BYTE)m_playerPhase);
        }
        break;
    case 1:
        if (m_playerPasses >= MouseEffectSpeedRow[speed]) {
            // The phase runs 0 to 8 here, but the static step ignores it; the count only decides
            // when the colour is written again.
            m_playerPhase = m_playerPhase + 1 >= 9 ? 0 : m_playerPhase + 1;
            m_playerPasses = 0;
            RecordStaticStep(record, (BYTE)m_playerPhase);
        }
        break;
    case 2:
        // Unlike in the other modes, the phase moves on every pass and the step is always called,
        // because RecordFlashStep times the flashes by the clock and uses the phase only to choose
        // a colour.
        m_playerPhase = m_playerPhase + 1 >= 128 ? 0 : m_playerPhase + 1;
        if (m_playerPasses >= MouseEffectSpeedRow[speed]) m_playerPasses = 0;
        RecordFlashStep(record, (BYTE)m_playerPhase);
        break;
    case 4:
        if (m_playerPasses >= MouseEffectSpeedRow[speed]) {
            // Wave and colour cycle run through 192 phases, the length of the colour wheel, where
            // breathing wraps at 128.
            m_playerPhase = m_playerPhase + 1 >= 192 ? 0 : m_playerPhase + 1;
            m_playerPasses = 0;
            RecordWaveStep(record, (BYTE)m_playerPhase);
        }
        break;
    case 5:
        if (m_playerPasses >= ColourCycleSpeedRow[speed]) {
            m_playerPhase = m_playerPhase + 1 >= 192 ? 0 : m_playerPhase + 1;
            m_playerPasses = 0;
            RecordColourCycleStep(record, (BYTE)m_playerPhase);
        }
        break;
    default:
        break; // no step: the LEDs keep their colours while the record's time runs
    }
    // A mode without a step has no other place that takes the pass count back to 0.
    if (m_playerPasses == 255) m_playerPasses = 0;
    // Strictly greater: a record with time 1000 gives way when 1001 units of Now() have passed,
    // and not before.
    if ((long long)(now - m_playerLastStep) > (long long)m_playerRecord.time) {
        {
            CSingleLock lock(&m_lightRecordLock, TRUE);
            // Counted again because the list may have been replaced since the lock was released
            // above. With three records index 2 goes to 3 and wraps to 0; a single record simply
            // repeats.
            const int count = m_recordCount < (int)m_lightRecords.size() ? m_recordCount : (int)m_lightRecords.size();
            ++m_recordIndex;
            if (m_recordIndex >= count) m_recordIndex = 0;
        }
        m_playerLastStep = now;
    }
}

// The curve scales the brightness and leaves the colour alone: a curve value of 128 with a level
// of 200 gives 128 * 200 / 256 = 100. A multi-colour record breathes in the wheel's first colour.
void CTarnockUSBDevice::RecordBreathingStep(LightInfo record, BYTE phase) {
    const RgbTriple fixed = {record.red, record.green, record.blue};
    const RgbTriple& c = record.multiColor ? ColourWheelTable[0] : fixed;
    FillAll(c[0], c[1], c[2], (BYTE)(BreathingCurveTable[phase & 127] * BrightnessLevel(record.brightness) / 256));
}

void CTarnockUSBDevice::RecordStaticStep(LightInfo record, BYTE /*phase*/) {
    FillAll(record.red, record.green, record.blue, BrightnessLevel(record.brightness));
}

void CTarnockUSBDevice::RecordFlashStep(LightInfo record, BYTE phase) {
    const DWORD now = Now();
    if (now - m_playerFlashTick >= FlashPeriodMs(m_lightInfo.speed)) {
        m_playerFlashLit = m_playerFlashLit ? 0 : 1;
        m_playerFlashTick = now;
        // The wheel position is taken only at a toggle, so the colour holds for the whole lit
        // period although the phase moves on every pass. Phase 100 gives position 114.
        int index = phase + 14;
        m_playerFlashColour = (BYTE)(index >= 192 ? 0 : index);
    }
    if (!m_playerFlashLit) {
        FillAll(0, 0, 0, 0);
        return;
    }
    const RgbTriple fixed = {record.red, record.green, record.blue};
    const RgbTriple& c = record.multiColor ? ColourWheelTable[m_playerFlashColour] : fixed;
    FillAll(c[0], c[1], c[2], BrightnessLevel(record.brightness));
}

// The phase sets where the first LED starts, and each further LED lies 12 positions on. A colour
// wave therefore repeats after 16 LEDs (192 / 12) and a single-colour one after 8 (96 / 12).
void CTarnockUSBDevice::RecordWaveStep(LightInfo record, BYTE phase) {
    int p;
    if (record.direction == 0) {
        p = phase + 1;
        if (p >= 192) p = 0;
    } else {
        // The other direction counts down: phase 5 starts at 187. Phase 0 would give 192, one past
        // the wheel's last position, so it starts at 191.
        p = 192 - phase;
        if (p >= 192) p = 191;
    }
    const BYTE level = BrightnessLevel(record.brightness);
    const int n = EffectLedCount();
    for (int i = 0; i < n; ++i) {
        if (record.multiColor) {
            const RgbTriple& c = ColourWheelTable[p % 192];
            m_ledColours[i] = LedColour{c[0], c[1], c[2], level};
            p += 12;
            if (p >= 192) p -= 192;
        } else {
            // The step comes before the lookup here, so a start of 187 becomes 199 for the first
            // LED, and two subtractions of 96 bring it to 7.
            p += 12;
            // A start position far up the wheel leaves the first LED past the curve's end;
            // it wraps round the curve like the others.
            while (p >= 96) p -= 96;
            m_ledColours[i] = LedColour{record.red, record.green, record.blue, (BYTE)(level * WaveCurveTable[p] / 256)};
        }
    }
}

// All LEDs share one colour. The phase indexes the wheel directly, so it must stay below 192, as
// the player's wrap for this mode ensures.
void CTarnockUSBDevice::RecordColourCycleStep(LightInfo record, BYTE phase) {
    const RgbTriple& c = ColourWheelTable[phase];
    FillAll(c[0], c[1], c[2], BrightnessLevel(record.brightness));
}

// ---- per-key layers -----------------------------------------------------------------------------

void CTarnockUSBDevice::RenderBreathingKeys(const std::vector<KeyLightEffect>& records, int reset) {
    // A reset clears the state of every key, then goes on to draw the first step in the same call.
    if (reset) {
        memset(m_breathPhase, 0, sizeof(m_breathPhase));
        memset(m_breathColour, 0, sizeof(m_breathColour));
    }
    const int n = LayerCount(records, m_ledColours.size());
    for (int i = 0; i < n; ++i) {
        const KeyLightEffect& r = records[i];
        if (r.mode != 0 || !r.present) continue;
        // Speed sets the stride along the 128-step curve: speed 0 moves 4 a pass and takes 32
        // passes for a breath, speed 4 moves 8 and takes 16.
        m_breathPhase[i] = (BYTE)(m_breathPhase[i] + r.speed + 4);
        if (m_breathPhase[i] >= 128) {
            m_breathPhase[i] = 0;
            ++m_breathColour[i];
            if (m_breathColour[i] > 192) m_breathColour[i] = 191;
        }
        const RgbTriple fixed = {r.red, r.green, r.blue};
        const RgbTriple& c = r.multiColor ? ColourWheelTable[m_breathColour[i]] : fixed;
        m_ledColours[i] = LedColour{c[0], c[1], c[2], (BYTE)(BreathingCurveTable[m_breathPhase[i]] * BrightnessLevel(r.brightness) / 256)};
    }
}

// Static keys keep no state between passes, so there is nothing to reset.
void CTarnockUSBDevice::RenderStaticKeys(const std::vector<KeyLightEffect>& records, int /*reset*/) {
    const int n = LayerCount(records, m_ledColours.size());
    for (int i = 0; i < n; ++i) {
        const KeyLightEffect& r = records[i];
        if (r.mode == 1) m_ledColours[i] = LedColour{r.red, r.green, r.blue, BrightnessLevel(r.brightness)};
    }
}

void CTarnockUSBDevice::RenderColourCycleKeys(const std::vector<KeyLightEffect>& records, int reset) {
    const int n = LayerCount(records, m_ledColours.size());
    if (reset) {
        for (int i = 0; i < n; ++i) {
            if (!records[i].present) continue;
            m_cycleColour[i] = 0;
            m_cyclePasses[i] = 0;
            // The limit is looked up only on a reset; later passes use the stored one, so a
            // changed speed has to come in through ReplaceKeyEffects.
            m_cycleLimit[i] = MouseEffectSpeedRow[BoundSpeed(records[i].speed)];
        }
    }
    for (int i = 0; i < n; ++i) {
        const KeyLightEffect& r = records[i];
        if (r.mode != 3 || !r.present) continue;
        if (++m_cyclePasses[i] >= m_cycleLimit[i]) {
            m_cyclePasses[i] = 0;
            ++m_cycleColour[i];
            if (m_cycleColour[i] > 191) m_cycleColour[i] = 0;
        }
        const RgbTriple& c = ColourWheelTable[m_cycleColour[i]];
        m_ledColours[i] = LedColour{c[0], c[1], c[2], BrightnessLevel(r.brightness)};
    }
}

void CTarnockUSBDevice::RenderFlashKeys(const std::vector<KeyLightEffect>& records, int reset) {
    const int n = LayerCount(records, m_ledColours.size());
    if (reset) {
        for (int i = 0; i < n; ++i) {
            // With the tick at 0 the period normally counts as over in this same call, so the keys
            // turn lit at once and those with equal periods flash together.
            m_flashTick[i] = 0;
            m_flashColour[i] = 0;
            m_flashLit[i] = 0;
            m_flashPeriod[i] = FlashPeriodMs(records[i].speed);
        }
    }
    const DWORD now = Now();
    for (int i = 0; i < n; ++i) {
        const KeyLightEffect& r = records[i];
        // The flash clock runs for every record, whatever its mode; the mode is checked only
        // before drawing. The colour moves at both toggles, so the lit colours lie 28 apart: 14,
        // 42, 70 and so on until the wrap.
        if (now - m_flashTick[i] >= m_flashPeriod[i]) {
            m_flashLit[i] = m_flashLit[i] ? 0 : 1;
            m_flashTick[i] = now;
            m_flashColour[i] = (BYTE)(m_flashColour[i] + 14);
            if (m_flashColour[i] > 191) m_flashColour[i] = 0;
        }
        if (r.mode != 2) continue;
        if (!m_flashLit[i]) {
            m_ledColours[i] = LedColour{0, 0, 0, 0};
            continue;
        }
        const RgbTriple fixed = {r.red, r.green, r.blue};
        const RgbTriple& c = r.multiColor ? ColourWheelTable[m_flashColour[i]] : fixed;
        m_ledColours[i] = LedColour{c[0], c[1], c[2], BrightnessLevel(r.brightness)};
    }
}

void CTarnockUSBDevice::RenderOffKeys(const std::vector<KeyLightEffect>& records, int /*reset*/) {
    const int n = LayerCount(records, m_ledColours.size());
    for (int i = 0; i < n; ++i)
        if (records[i].mode == 4) m_ledColours[i] = LedColour{0, 0, 0, 0};
}

// A record has one mode, so each key is drawn by at most one of these calls and their order does
// not matter. Breathing and colour cycle advance once per call, so their pace follows how often
// this runs; flashing follows the clock.
void CTarnockUSBDevice::RenderKeyEffects() {
    CSingleLock lock(&m_effectLock, TRUE);
    RenderBreathingKeys(m_keyEffects, 0);
    RenderStaticKeys(m_keyEffects, 0);
    RenderColourCycleKeys(m_keyEffects, 0);
    RenderFlashKeys(m_keyEffects, 0);
    RenderOffKeys(m_keyEffects, 0);
}

// List, index and count change under the lock the player takes, so it never sees a new list with
// an old count.
void CTarnockUSBDevice::ReplaceLightRecords(const std::vector<LEDEffect>& records) {
    CSingleLock lock(&m_lightRecordLock, TRUE);
    m_lightRecords = records;
    m_recordIndex = 0;
    m_recordCount = (int)records.size();
}

// The render methods take no lock themselves; their callers hold m_effectLock.
void CTarnockUSBDevice::ReplaceKeyEffects(const std::vector<KeyLightEffect>& records) {
    CSingleLock lock(&m_effectLock, TRUE);
    // One record per LED: missing ones are empty, extra ones are dropped.
    m_keyEffects.assign(m_ledColours.size(), KeyLightEffect{});
    for (size_t i = 0; i < records.size() && i < m_keyEffects.size(); ++i) m_keyEffects[i] = records[i];
    // These three effects keep state per key, which must start afresh for the new records. Static
    // and off keys have none and are first drawn by the next RenderKeyEffects.
    RenderBreathingKeys(m_keyEffects, 1);
    RenderFlashKeys(m_keyEffects, 1);
    RenderColourCycleKeys(m_keyEffects, 1);
}
