// The keyboard's light modes as steps over the LED colour vector (one entry per key position):
// waves, colour cycles, twinkles, sparkle, runner, scan trail, preset, custom and companion
// colours, with the set-ups that run when the mode changes and the light thread's mode table.
#include <cstdlib>
#include <cstring>
#include "LightControlUI.h"
#include "TarnockKeyboardDevice.h"

namespace {
int SystemRandom() { return rand(); }
} // namespace

// Null puts rand back, so m_random is never null after this call.
void CTarnockKeyboardDevice::SetRandomSource(int (*source)()) { m_random = source ? source : SystemRandom; }

BYTE CTarnockKeyboardDevice::Brightness() const { return BrightnessLevel(m_lightInfo.brightness); }

// Out-of-range keys are dropped here, and the wave effects rely on it: they pass matrix entries
// straight in, and the no-key value 170 simply paints nothing. Colour and level are stored apart;
// they are multiplied only when a frame is built.
void CTarnockKeyboardDevice::PaintKey(int key, const RgbTriple& colour, BYTE level) {
    if (key < 0 || key >= KB_KEYS || key >= (int)m_ledColours.size()) return;
    m_ledColours[key] = LedColour{colour[0], colour[1], colour[2], level};
}

// Turns a key's stored state into its LED colour. Its level is scaled by the overall brightness,
// so brightness 200 and level 128 give 100. The colour index counts only with multiColor set. The
// range test comes first because both arrays are read before PaintKey can check.
void CTarnockKeyboardDevice::RenderKey(int key) {
    if (key < 0 || key >= KB_KEYS) return;
    const RgbTriple colour = m_lightInfo.multiColor ? ColourWheelTable[m_keyColourIndexes[key]] : FixedColour();
    PaintKey(key, colour, (BYTE)((Brightness() * m_keyLevels[key]) >> 8));
}

void CTarnockKeyboardDevice::StepEffectPosition(BYTE limit) {
    // Callers still apply a modulo or a range test to the phase, since the limit differs between
    // effects and between multicolour and single colour, and an earlier value may lie beyond the
    // new one.
    m_effectPhase = StepPhase(m_lightInfo.direction, limit, m_effectPhase, 1);
}

// A membership test, not an index search: the key comes back unchanged if the sweep order contains
// it, otherwise 170. The ring effects use it to drop filler entries and keys outside the layout.
int CTarnockKeyboardDevice::FindLayoutKey(int key) {
    for (int i = 0; i < KB_LAYOUT_KEYS; ++i)
        if (KeySweepOrderTable[i] == key) return key;
    return KB_NO_KEY;
}

// ---- reset and set-ups ---------------------------------------------------------------------------

void CTarnockKeyboardDevice::ResetKeyEffects() {
    // Callers hold m_effectLock, since the light thread steps the same arrays. The LED colours are
    // not cleared here, so the last picture stays until something repaints it.
    m_effectPhase = 0;
    m_stepCounter = 0;
    memset(m_keyLevels, 0, sizeof(m_keyLevels));
    memset(m_keyColourIndexes, 0, sizeof(m_keyColourIndexes));
    memset(m_ripplePlanes, 0, sizeof(m_ripplePlanes));
    ResetAudioState();
}

// Prepares the shared phase, level and colour-index arrays for a new mode. The reset has to come
// first, because the Init methods write into arrays that it clears.
void CTarnockKeyboardDevice::SetUpLightMode(int mode) {
    if (mode == 20) {
        // The custom colours are written to the keyboard: no device exchange under the lock.
        {
            CSingleLock lock(&m_effectLock, TRUE);
            ResetKeyEffects();
        }
        // Takes the lock itself while it copies the colours and releases it before it writes to
        // the keyboard.
        LoadCustomLights();
        CSingleLock lock(&m_effectLock, TRUE);
        InitColourCycle();
        return;
    }
    CSingleLock lock(&m_effectLock, TRUE);
    ResetKeyEffects();
    switch (mode) {
    case 13: InitCentreRipple(); break;
    case 15: InitTwinkleLevels(); break;
    case 16: InitEdgeRipple(); break;
    case 22: InitTwinklePhases(); break;
    default: InitColourCycle(); break; // 11 and every other mode
    }
}

void CTarnockKeyboardDevice::InitColourCycle() {
    // Spreads the starting colours 33 entries apart on the 192-entry wheel: key 0 starts at 33,
    // key 1 at 66 and key 5 at 198 - 192 = 6. The product is formed as an int, so only the
    // remainder has to fit in a byte. All results are multiples of 3, which EffectScanTrail
    // depends on.
    for (int i = 0; i < KB_KEYS; ++i) m_keyColourIndexes[i] = (BYTE)(33 * (i + 1) % 192);
}

// Gives each key a starting phase along the diagonals, 35 lower per entry and 8 lower per column,
// so the twinkle does not start in step. Column 0 gets 157, 122, 87, 52, 17, 175 and 140.
void CTarnockKeyboardDevice::InitTwinklePhases() {
    for (int c = 0; c < KB_COLUMNS; ++c) {
        BYTE a = (BYTE)(192 - 8 * c);
        for (int j = 0; j < 7; ++j) {
            a = (BYTE)(a - 35);
            // A subtraction below zero wraps to a high byte, which this folds back: 17 - 35
            // becomes 238 and then 175. The result can be 192 itself (34 - 35 gives 255, then
            // 192); EffectTwinkle adds one and wraps before it indexes the curve.
            if (a >= 192) a = (BYTE)(192 - (255 - a));
            const BYTE k = KeyDiagonalTable[c][j];
            if (k < KB_KEYS) {
                m_twinklePhases[k] = a;
                m_keyColourIndexes[k] = (BYTE)(7 * c);
            }
        }
    }
}

void CTarnockKeyboardDevice::InitTwinkleLevels() {
    for (int c = 0; c < KB_COLUMNS; ++c)
        for (int j = 0; j < 7; ++j) {
            const BYTE k = KeyDiagonalTable[c][j];
            // Entry 6 reads the next column's first start byte (the table is one run).
            const int at = 6 * c + j;
            // In the last column entry 6 would be 6 * 22 + 6 = 138, one past the table's end, and
            // the size test drops it.
            if (k < KB_KEYS && at < (int)sizeof(TwinkleStartTable)) {
                // In this mode m_keyLevels holds a phase on the twinkle curve, not a brightness;
                // EffectTwinkleFast steps it.
                m_keyLevels[k] = TwinkleStartTable[at];
                m_keyColourIndexes[k] = (BYTE)(7 * c);
            }
        }
}

// ---- waves ---------------------------------------------------------------------------------------

void CTarnockKeyboardDevice::EffectColumnWave() {
    // The phase sets the entry for column 0 and each column takes one 7 further on. At phase 40
    // column 0 uses 41 and column 22 uses (41 + 154) % 192 = 3. In multicolour the wave moves
    // through the colours at constant brightness; otherwise the colour is fixed and the brightness
    // curve moves.
    if (m_lightInfo.multiColor) {
        StepEffectPosition(192);
        int b = (m_effectPhase + 1) % 192;
        for (int c = 0; c < KB_COLUMNS; ++c) {
            for (int r = 0; r < KB_ROWS; ++r) PaintKey(KeyMatrixTable[c][r], ColourWheelTable[b], Brightness());
            b = (b + 7) % 192;
        }
    } else {
        StepEffectPosition(96);
        int w = (m_effectPhase + 1) % 96;
        for (int c = 0; c < KB_COLUMNS; ++c) {
            for (int r = 0; r < KB_ROWS; ++r) PaintKey(KeyMatrixTable[c][r], FixedColour(), CurveLevel(WaveCurveTable[w]));
            w = (w + 7) % 96;
        }
    }
}

// The same scheme as EffectColumnWave turned by 90 degrees. With only six rows the steps are
// larger: the bottom row is 120 entries ahead of the top on the wheel, or 55 of 96 on the
// brightness curve.
void CTarnockKeyboardDevice::EffectRowWave() {
    if (m_lightInfo.multiColor) {
        StepEffectPosition(192);
        int b = (m_effectPhase + 1) % 192;
        for (int r = 0; r < KB_ROWS; ++r) {
            for (int c = 0; c < KB_COLUMNS; ++c) PaintKey(KeyMatrixTable[c][r], ColourWheelTable[b], Brightness());
            b = (b + 24) % 192;
        }
    } else {
        StepEffectPosition(96);
        int w = (m_effectPhase + 1) % 96;
        for (int r = 0; r < KB_ROWS; ++r) {
            for (int c = 0; c < KB_COLUMNS; ++c) PaintKey(KeyMatrixTable[c][r], FixedColour(), CurveLevel(WaveCurveTable[w]));
            w = (w + 11) % 96;
        }
    }
}

// The small steps keep the board almost uniform: 22 columns span only 44 of the 192 colours. In
// single colour w stays below 96, so only the first half of TwinkleCurveTable is used.
void CTarnockKeyboardDevice::EffectColumnFlow() {
    if (m_lightInfo.multiColor) {
        StepEffectPosition(192);
        int b = m_effectPhase % 192;
        for (int c = 0; c < KB_COLUMNS; ++c) {
            for (int r = 0; r < KB_ROWS; ++r) PaintKey(KeyMatrixTable[c][r], ColourWheelTable[b], Brightness());
            b = (b + 2) % 192;
        }
    } else {
        StepEffectPosition(96);
        int w = m_effectPhase % 96;
        for (int c = 0; c < KB_COLUMNS; ++c) {
            for (int r = 0; r < KB_ROWS; ++r) PaintKey(KeyMatrixTable[c][r], FixedColour(), CurveLevel(TwinkleCurveTable[w]));
            w = (w + 1) % 96;
        }
    }
}

void CTarnockKeyboardDevice::EffectSweepWave() {
    if (m_lightInfo.multiColor) {
        StepEffectPosition(192);
        int b = m_effectPhase % 192;
        for (int i = 0; i < KB_LAYOUT_KEYS; ++i) {
            // Gaps are skipped before the colour advances, so neighbouring real keys always differ
            // by one step of 5.
            if (KeySweepOrderTable[i] == KB_NO_KEY) continue;
            PaintKey(KeySweepOrderTable[i], ColourWheelTable[b], Brightness());
            b = (b + 5) % 192;
        }
    } else {
        StepEffectPosition(96);
        int w = m_effectPhase % 96;
        for (int i = 0; i < KB_LAYOUT_KEYS; ++i) {
            if (KeySweepOrderTable[i] == KB_NO_KEY) continue;
            PaintKey(KeySweepOrderTable[i], FixedColour(), CurveLevel(WaveCurveTable[w]));
            w = (w + 5) % 96;
        }
    }
}

// Colours each ring 7 wheel entries beyond the one before. The step comes before the painting, so
// ring 0 shows phase + 7 and ring 11 phase + 84. The multiColor setting is not consulted.
void CTarnockKeyboardDevice::EffectRingWave() {
    StepEffectPosition(192);
    int b = m_effectPhase % 192;
    for (int r = 0; r < 12; ++r) {
        b = (b + 7) % 192;
        for (int e = 0; e < 12; ++e) {
            const int k = FindLayoutKey(KeyRingTable[r][e]);
            if (k != KB_NO_KEY) PaintKey(k, ColourWheelTable[b], Brightness());
        }
    }
}

// ---- whole-board modes ------------------------------------------------------------------------------

void CTarnockKeyboardDevice::EffectBreathing() {
    // Cycles through 0-127. Testing with >= also brings a larger phase back to 0 before it can
    // index the breathing curve.
    m_effectPhase = m_effectPhase >= 127 ? 0 : (BYTE)(m_effectPhase + 1);
    const BYTE level = CurveLevel(BreathingCurveTable[m_effectPhase]);
    for (int c = 0; c < KB_COLUMNS; ++c) {
        // Multicolour gives each column a fixed colour, up to entry 154 for column 22; only the
        // shared level breathes.
        const RgbTriple colour = m_lightInfo.multiColor ? ColourWheelTable[7 * c] : FixedColour();
        for (int r = 0; r < KB_ROWS; ++r) PaintKey(KeyMatrixTable[c][r], colour, level);
    }
}

void CTarnockKeyboardDevice::EffectStatic() {
    if (m_lightInfo.multiColor) {
        for (int r = 0; r < 12; ++r)
            for (int e = 0; e < 12; ++e) {
                const int k = FindLayoutKey(KeyRingTable[r][e]);
                // The entry falls by 12 per ring, from 138 for ring 0 to 6 for ring 11. A
                // thirteenth ring would make it negative.
                if (k != KB_NO_KEY) PaintKey(k, ColourWheelTable[138 - 12 * r], Brightness());
            }
        return;
    }
    for (auto& led : m_ledColours) led = LedColour{m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue, Brightness()};
}

void CTarnockKeyboardDevice::EffectSpectrum() { CTarnockUSBDevice::EffectSpectrum(); }

void CTarnockKeyboardDevice::EffectFlash() { CTarnockUSBDevice::EffectFlash(); }

void CTarnockKeyboardDevice::EffectColourCycle() {
    for (int i = 0; i < KB_KEYS; ++i) {
        // All keys advance together and wrap from 191 to 0, so the spacing set by InitColourCycle
        // is kept.
        m_keyColourIndexes[i] = m_keyColourIndexes[i] >= 191 ? 0 : (BYTE)(m_keyColourIndexes[i] + 1);
        PaintKey(i, ColourWheelTable[m_keyColourIndexes[i]], Brightness());
    }
}

void CTarnockKeyboardDevice::EffectPresetColour() {
    BYTE entry;
    switch (m_lightInfo.customMode) {
    case 1: entry = 25; break;
    case 2: entry = 70; break;
    case 3: entry = 95; break;
    // Anything but 1, 2 or 3, including 0, takes this entry, so no stored value can index outside
    // the wheel.
    default: entry = 174; break;
    }
    m_effectPhase = entry;
    const RgbTriple& c = ColourWheelTable[entry];
    for (auto& led : m_ledColours) led = LedColour{c[0], c[1], c[2], Brightness()};
}

void CTarnockKeyboardDevice::EffectSyncColour() {
    const BYTE r = (BYTE)m_syncColour[0], g = (BYTE)m_syncColour[1], b = (BYTE)m_syncColour[2];
    for (auto& led : m_ledColours) led = LedColour{r, g, b, Brightness()};
}

// ---- per-key modes ---------------------------------------------------------------------------------

void CTarnockKeyboardDevice::EffectTwinkle() {
    // Each key runs through the curve on its own phase and draws a new random colour only when the
    // phase wraps, so the colour holds for a whole cycle of 192 steps.
    for (int i = 0; i < KB_LAYOUT_KEYS; ++i) {
        const BYTE k = KeySweepOrderTable[i];
        if (k == KB_NO_KEY) continue;
        BYTE& phase = m_twinklePhases[k];
        phase = (BYTE)(phase + 1);
        if (phase >= 192) {
            phase = 0;
            m_keyColourIndexes[k] = (BYTE)(NextRandom() % 192);
        }
        const RgbTriple colour = m_lightInfo.multiColor ? ColourWheelTable[m_keyColourIndexes[k]] : FixedColour();
        PaintKey(k, colour, CurveLevel(TwinkleCurveTable[phase]));
    }
}

void CTarnockKeyboardDevice::EffectTwinkleFast() {
    for (int i = 0; i < KB_LAYOUT_KEYS; ++i) {
        const BYTE k = KeySweepOrderTable[i];
        if (k == KB_NO_KEY) continue;
        // The phase lives in m_keyLevels here, as InitTwinkleLevels left it. Being a reference, it
        // is stepped in place, and two entries at a time make a cycle of 96 steps.
        BYTE& phase = m_keyLevels[k];
        phase = (BYTE)(phase + 2);
        if (phase >= 192) {
            phase = 0;
            m_keyColourIndexes[k] = (BYTE)(NextRandom() % 192);
        }
        const RgbTriple colour = m_lightInfo.multiColor ? ColourWheelTable[m_keyColourIndexes[k]] : FixedColour();
        PaintKey(k, colour, CurveLevel(TwinkleCurveTable[phase]));
    }
}

void CTarnockKeyboardDevice::EffectRandomSparkle() {
    for (int n = 0; n < 6; ++n) {
        // The random number picks among the first 104 entries of the permutation, which in turn
        // index the sweep order. Picks may repeat a key or hit a gap, so a step lights at most six
        // keys.
        const BYTE k = KeySweepOrderTable[RandomKeyOrderTable[NextRandom() % 104]];
        if (k == KB_NO_KEY) continue;
        m_keyColourIndexes[k] = (BYTE)(NextRandom() % 192);
        m_keyLevels[k] = 255;
    }
    // All keys are faded and redrawn on each step, not just the new ones; this is what lets
    // earlier sparkles die away.
    for (int i = 0; i < KB_KEYS; ++i) {
        FadeLevel(i, 10);
        RenderKey(i);
    }
}

void CTarnockKeyboardDevice::EffectKeyRunner() {
    // One lap takes 171 steps in either direction. Forward, phases 0-169 each light a key and
    // phase 170 only returns to 0; backward, the lap starts again at 170.
    if (m_lightInfo.direction) {
        if (m_effectPhase > 169) {
            m_effectPhase = 0;
        } else {
            const BYTE k = KeyRunnerOrderTable[m_effectPhase];
            if (k < KB_KEYS) m_keyLevels[k] = 254;
            ++m_effectPhase;
        }
    } else {
        if (m_effectPhase == 0) {
            m_effectPhase = 170;
        } else {
            // Position 170 (and any position a former mode left beyond it) lights nothing.
            if (m_effectPhase < KB_KEYS) {
                const BYTE k = KeyRunnerOrderTable[m_effectPhase];
                if (k < KB_KEYS) m_keyLevels[k] = 254;
            }
            --m_effectPhase;
        }
    }
    for (int i = 0; i < KB_LAYOUT_KEYS; ++i) {
        const BYTE k = KeySweepOrderTable[i];
        if (k == KB_NO_KEY) continue;
        // Each step fades the whole layout, including the key just lit, so the runner draws a tail
        // behind it.
        FadeLevel(k, 21);
        RenderKey(k);
    }
}

void CTarnockKeyboardDevice::EffectScanTrail() {
    StepEffectPosition(52);
    // Guards the 52-frame table; a phase outside it lights no new keys, but the trail still fades.
    if (m_effectPhase < 52)
        for (int e = 0; e < 12; ++e) {
            const BYTE k = ScanTrailFrameTable[m_effectPhase][e];
            if (k >= KB_KEYS) continue;
            m_keyLevels[k] = 255;
            m_keyColourIndexes[k] = 0;
        }
    for (int i = 0; i < KB_KEYS; ++i) {
        // Levels of 5 or less go straight to 0 instead of wrapping below it. A key lit at 255 is
        // dark after 51 steps.
        if (m_keyLevels[i]) m_keyLevels[i] = m_keyLevels[i] > 5 ? (BYTE)(m_keyLevels[i] - 5) : 0;
        // The index climbs by 3 and stops at exactly 255. That works because the starting values,
        // 0 and those of InitColourCycle, are multiples of 3; from 1 it would pass 255 and wrap
        // round.
        if (m_keyColourIndexes[i] != 255) m_keyColourIndexes[i] = (BYTE)(m_keyColourIndexes[i] + 3);
        // In multicolour the trail shows as a change of colour at constant brightness, so the
        // level matters only for the fixed colour.
        if (m_lightInfo.multiColor)
            PaintKey(i, ColourWheelTable[m_keyColourIndexes[i]], Brightness());
        else
            PaintKey(i, FixedColour(), CurveLevel(m_keyLevels[i]));
    }
}

// Draws the stored levels and colour indexes without changing them. After set-up the levels are 0,
// so the board stays dark until other code raises them.
void CTarnockKeyboardDevice::EffectKeyFade() {
    for (int i = 0; i < KB_KEYS; ++i) RenderKey(i);
}

// ---- custom per-key colours (mode 20) ---------------------------------------------------------------

void CTarnockKeyboardDevice::EffectCustomStatic() {
    const int n = (int)m_ledColours.size() < 126 ? (int)m_ledColours.size() : 126;
    // Only the level is touched, so the colours from LoadCustomLights stay while a brightness
    // change shows at the next step.
    for (int i = 0; i < n; ++i) m_ledColours[i].level = Brightness();
}

// -1 means there is no panel; FillCustomLights and PaintKeyColour then store nothing.
int CTarnockKeyboardDevice::PanelCustomGroup() {
    if (m_lightControl) return m_lightControl->GetCustomMode();
    return -1;
}

// Copies the colours under the lock and saves after releasing it, so that the light thread does
// not wait for the save. The level is stored as the fourth component, which LoadCustomLights reads
// back as alpha.
void CTarnockKeyboardDevice::StoreCustomLayout(int group) {
    std::vector<KeyColour> colours;
    {
        CSingleLock lock(&m_effectLock, TRUE);
        for (const LedColour& c : m_ledColours) colours.push_back(KeyColour{c.red, c.green, c.blue, c.level});
    }
    m_profileData->SetLightColorInfo(colours, group);
    SaveProfile();
}

// Keeps panel and profile on the same group. The colours themselves change only when
// LoadCustomLights next reads the group from the profile.
void CTarnockKeyboardDevice::SetCustomLightIndex(int group) {
    if (m_lightControl) m_lightControl->SetCustomMode(group);
    m_profileData->SetCustomLightModeGroupIndex(group);
}

void CTarnockKeyboardDevice::LoadCustomLights() {
    const int group = m_profileData->GetCustomLightModeGroupIndex();
    {
        CSingleLock lock(&m_effectLock, TRUE);
        const std::vector<KeyColour> colours = m_profileData->GetLightColorInfo(group, (int)m_ledColours.size());
        // Stops at the shorter of the two lists; LEDs without a stored colour keep the one they
        // have.
        for (size_t i = 0; i < m_ledColours.size() && i < colours.size(); ++i)
            m_ledColours[i] = LedColour{colours[i].red, colours[i].green, colours[i].blue, colours[i].alpha};
    }
    if (m_lightControl) m_lightControl->SetCustomMode(group);
    WriteCustomKeyColours();
}

// Switching off writes black over the LED colours and, if a group is selected, over that group's
// stored colours too. The levels are left alone.
void CTarnockKeyboardDevice::FillCustomLights(bool on) {
    {
        CSingleLock lock(&m_effectLock, TRUE);
        const int n = (int)m_ledColours.size() < 126 ? (int)m_ledColours.size() : 126;
        for (int i = 0; i < n; ++i) {
            m_ledColours[i].red = on ? m_lightInfo.red : 0;
            m_ledColours[i].green = on ? m_lightInfo.green : 0;
            m_ledColours[i].blue = on ? m_lightInfo.blue : 0;
        }
    }
    WriteCustomKeyColours();
    // Stored only as the group the lighting panel has selected.
    const int group = PanelCustomGroup();
    if (group != -1) StoreCustomLayout(group);
}

void CTarnockKeyboardDevice::PaintKeyColour(int key) {
    if (m_lightInfo.mode != 20) return;
    {
        CSingleLock lock(&m_effectLock, TRUE);
        if (key < 0 || key >= (int)m_ledColours.size()) return;
        m_ledColours[key].red = m_lightInfo.red;
        m_ledColours[key].green = m_lightInfo.green;
        m_ledColours[key].blue = m_lightInfo.blue;
    }
    // Without a group selected in the lighting panel the key changes on screen only.
    const int group = PanelCustomGroup();
    if (group == -1) return;
    StoreCustomLayout(group);
    BYTE frame[LIGHT_FRAME_SIZE];
    // Passes false, so the colours go out as chosen, without the level applied.
    BuildCustomColourFrame(frame, false);
    if (!m_commandChannel.m_is24G) {
        int count = DeviceLedCount() * 3;
        if (count > LIGHT_FRAME_SIZE) count = LIGHT_FRAME_SIZE;
        m_commandChannel.WriteKeyColours(frame, count, m_lightInfo.customGroup, 512);
    }
}

// ---- the light thread ------------------------------------------------------------------------------

namespace {
// Pairs an effect with the five speed entries for the given mode. Nothing checks that number
// against the row's place in the array, so the two must be kept equal by hand. The cast lets
// keyboard methods share the common effect type, so the table may be used only with a
// CTarnockKeyboardDevice object.
#define KB_ROW(fn, mode)                                                                                     \
    {static_cast<PageEffect>(&CTarnockKeyboardDevice::fn),                                                    \
     {KeyboardEffectSpeedTable[mode][0], KeyboardEffectSpeedTable[mode][1], KeyboardEffectSpeedTable[mode][2], \
      KeyboardEffectSpeedTable[mode][3], KeyboardEffectSpeedTable[mode][4]}}
// A row without an effect function; code that uses the table must test for null before calling.
#define KB_RECORDS {nullptr, {0, 0, 0, 0, 0}}
// Indexed by mode number, so a row's position is its meaning: inserting or removing one shifts
// each mode after it. Modes 7 and 25 share one effect and differ only in their speed entries.
const LightModeRow kKeyboardModes[31] = {
    KB_RECORDS,                         // 0
    KB_ROW(EffectColumnWave, 1),        KB_ROW(EffectColumnFlow, 2),     KB_ROW(EffectSweepWave, 3),
    KB_ROW(EffectSpectrum, 4),          KB_ROW(EffectBreathing, 5),      KB_ROW(EffectStatic, 6),
    KB_ROW(EffectKeyFade, 7),           KB_ROW(EffectReactiveRipple, 8), KB_ROW(EffectReactive, 9),
    KB_ROW(EffectRandomSparkle, 10),    KB_ROW(EffectColourCycle, 11),   KB_ROW(EffectRowWave, 12),
    KB_ROW(EffectCentreRipple, 13),     KB_ROW(EffectScriptedRipple, 14), KB_ROW(EffectTwinkleFast, 15),
    KB_ROW(EffectEdgeRipple, 16),       KB_ROW(EffectPresetColour, 17),  KB_ROW(EffectRingWave, 18),
    KB_RECORDS,                         // 19
    KB_ROW(EffectCustomStatic, 20),     KB_ROW(EffectKeyRunner, 21),     KB_ROW(EffectTwinkle, 22),
    KB_ROW(EffectFlash, 23),            KB_ROW(EffectScanTrail, 24),     KB_ROW(EffectKeyFade, 25),
    KB_ROW(EffectBreathingFourColours, 26), KB_ROW(EffectFlashFourColours, 27), KB_ROW(EffectOff, 28),
    KB_ROW(EffectAudio, 29),
    // The companion's colour follows it closely: every second tick at the slowest speed, every
    // pass at the others.
    {static_cast<PageEffect>(&CTarnockKeyboardDevice::EffectSyncColour), {2, 0, 0, 0, 0}},
};
#undef KB_ROW
#undef KB_RECORDS
} // namespace

// The 31 repeats the length of kKeyboardModes and has to change with it.
const LightThreadSpec KeyboardLightThreadSpec = {kKeyboardModes, 31, LightTickSource::SystemTicks, true,
                                                 L"KB灯光线程设定退出"};

// Has the signature _beginthreadex expects. param must point to a DeviceThreadParam, and its page
// must outlive the thread, which ends when RunLightThread returns.
unsigned __stdcall KeyboardLightThreadProc(void* param) {
    auto* p = static_cast<DeviceThreadParam*>(param);
    p->page->RunLightThread(p->stopEvent, KeyboardLightThreadSpec);
    return 0;
}

// The base class name is required: this method hides the base version that takes the thread
// procedure.
void CTarnockKeyboardDevice::StartLightThread() { CTarnockUSBDevice::StartLightThread(KeyboardLightThreadProc); }

// Without the base class name this would call itself without end.
void CTarnockKeyboardDevice::StopLightThread() { CTarnockUSBDevice::StopLightThread(); }
