// Ripples over the key matrix: four bit planes (one byte a column, bit r for row r) that move
// their bits one step a call, each in its own diagonal direction; keys under set bits light up
// at full level and then fade.
#include <cstring>
#include "TarnockKeyboardDevice.h"

namespace {
// TriggerRipple seeds all four planes at once, so one key press sends a front in each direction.
constexpr BYTE kAllPlanes = 4;
} // namespace

// Finds the key's first matrix cell and sets its row bit by OR, so ripples already running go on.
// A type other than 1, or a key with no cell, changes nothing.
void CTarnockKeyboardDevice::TriggerRipple(int key, int type) {
    if (type != 1 || key < 0 || key >= KB_KEYS) return;
    for (int c = 0; c < KB_COLUMNS; ++c)
        for (int r = 0; r < KB_ROWS; ++r)
            if (KeyMatrixTable[c][r] == key) {
                for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][c] |= (BYTE)(1u << r);
                return;
            }
}

// Each bit moves to two cells, one row on and one column on, which makes the front a diagonal
// line. In plane 0, 0x08 in column 5 becomes 0x04 in column 5 and 0x08 in column 4. Bits pushed
// past either end of the byte or the outer columns are lost.
void CTarnockKeyboardDevice::SpreadRipple() {
    BYTE o[4][KB_COLUMNS];
    // The copy is needed because column c reads column c - 1, which the loop has already
    // overwritten.
    memcpy(o, m_ripplePlanes, sizeof(o));
    for (int c = 0; c < KB_COLUMNS; ++c) {
        const BYTE right0 = c + 1 < KB_COLUMNS ? o[0][c + 1] : 0;
        const BYTE left1 = c > 0 ? o[1][c - 1] : 0;
        const BYTE left2 = c > 0 ? o[2][c - 1] : 0;
        const BYTE right3 = c + 1 < KB_COLUMNS ? o[3][c + 1] : 0;
        m_ripplePlanes[0][c] = (BYTE)((o[0][c] >> 1) | right0);
        m_ripplePlanes[1][c] = (BYTE)((o[1][c] >> 1) | left1);
        m_ripplePlanes[2][c] = (BYTE)((o[2][c] << 1) | left2);
        m_ripplePlanes[3][c] = (BYTE)((o[3][c] << 1) | right3);
    }
}

// Keeps rows as they are: plane 1 moves one column right and plane 3 one column left, so a key in
// column 5 next lights columns 6 and 4.
void CTarnockKeyboardDevice::SpreadRippleSideways() {
    memset(m_ripplePlanes[0], 0, KB_COLUMNS);
    memset(m_ripplePlanes[2], 0, KB_COLUMNS);
    memmove(m_ripplePlanes[1] + 1, m_ripplePlanes[1], KB_COLUMNS - 1);
    // The vacated edge column must be cleared, or its old bits would be fed in again on each call.
    m_ripplePlanes[1][0] = 0;
    memmove(m_ripplePlanes[3], m_ripplePlanes[3] + 1, KB_COLUMNS - 1);
    m_ripplePlanes[3][KB_COLUMNS - 1] = 0;
}

void CTarnockKeyboardDevice::LightRippleKeys() {
    for (int c = 0; c < KB_COLUMNS; ++c) {
        const BYTE bits = m_ripplePlanes[0][c] | m_ripplePlanes[1][c] | m_ripplePlanes[2][c] | m_ripplePlanes[3][c];
        for (int r = 0; r < KB_ROWS; ++r) {
            const BYTE k = KeyMatrixTable[c][r];
            // Matrix cells without a key hold a value of KB_KEYS or more, which must not index the
            // arrays.
            if (!(bits & (1u << r)) || k >= KB_KEYS) continue;
            m_keyLevels[k] = 255;
            if (m_lightInfo.multiColor) {
                StepEffectPosition(192);
                m_keyColourIndexes[k] = m_effectPhase;
            }
        }
    }
}

void CTarnockKeyboardDevice::InitCentreRipple() {
    for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][9] |= 0x40;
}

void CTarnockKeyboardDevice::InitEdgeRipple() {
    for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][1] |= 0x01;
}

// Lighting comes before spreading so that the pressed key itself lights up first.
void CTarnockKeyboardDevice::EffectReactiveRipple() {
    LightRippleKeys();
    SpreadRipple();
    for (int i = 0; i < 126; ++i) {
        FadeLevel(i, 8);
        // Past the end the colour index restarts at 0 and drops the remainder: 184 goes to 191,
        // 185 and 190 both go to 0.
        const int next = m_keyColourIndexes[i] + 7;
        m_keyColourIndexes[i] = (BYTE)(next >= 192 ? 0 : next);
        RenderKey(i);
    }
}

void CTarnockKeyboardDevice::EffectReactive() {
    LightRippleKeys();
    SpreadRippleSideways();
    for (int i = 0; i < 126; ++i) {
        FadeLevel(i, 9);
        RenderKey(i);
    }
}

void CTarnockKeyboardDevice::EffectCentreRipple() {
    // Column 9 drives the loop. A front seeded in row 6 is alone in row 0 after six spreads;
    // seeding all planes there sends it back down to row 6.
    const BYTE x = m_ripplePlanes[0][9] | m_ripplePlanes[1][9] | m_ripplePlanes[2][9] | m_ripplePlanes[3][9];
    if (x == 1)
        for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][9] |= 0x01;
    if (x == 64)
        for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][9] |= 0x40;
    // Once running, the ripple spreads on every second call, while keys fade on each call.
    if (m_stepCounter > 1) {
        m_stepCounter = 0;
        LightRippleKeys();
        SpreadRipple();
    }
    ++m_stepCounter;
    for (int i = 0; i < KB_KEYS; ++i) {
        FadeLevel(i, 13);
        RenderKey(i);
    }
}

// Seeds alternate between two corners: from column 1, row 0, the front needs 21 steps across and 6
// down to stand alone in row 6 of column 22.
void CTarnockKeyboardDevice::EffectEdgeRipple() {
    const BYTE first = m_ripplePlanes[0][1] | m_ripplePlanes[1][1] | m_ripplePlanes[2][1] | m_ripplePlanes[3][1];
    if (first == 1)
        for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][1] |= 0x01;
    const BYTE last = m_ripplePlanes[0][22] | m_ripplePlanes[1][22] | m_ripplePlanes[2][22] | m_ripplePlanes[3][22];
    if (last == 64)
        for (int p = 0; p < kAllPlanes; ++p) m_ripplePlanes[p][22] |= 0x40;
    LightRippleKeys();
    SpreadRipple();
    for (int i = 0; i < KB_LAYOUT_KEYS; ++i) {
        const BYTE k = KeySweepOrderTable[i];
        if (k == KB_NO_KEY) continue;
        FadeLevel(k, 16);
        RenderKey(k);
    }
}

void CTarnockKeyboardDevice::EffectScriptedRipple() {
    auto light = [this](BYTE k) {
        if (k >= KB_KEYS) return;
        m_keyLevels[k] = 255;
        if (m_lightInfo.multiColor) m_keyColourIndexes[k] = (BYTE)(NextRandom() % 192);
    };
    switch (m_stepCounter) {
    case 0:
        if (m_effectPhase < 20)
            for (int e = 0; e < 6; ++e) light(ScriptedRippleFrameTable[m_effectPhase][e]);
        ++m_effectPhase;
        if (m_effectPhase > 19) {
            m_effectPhase = 0;
            m_stepCounter = 1;
        }
        break;
    case 1:
        if (m_effectPhase <= 30) {
            // Phases 0 to 30 walk the 16 pairs once and then the first 15 again.
            const BYTE* pair = ScriptedRipplePairTable[m_effectPhase % 16];
            light(pair[0]);
            light(pair[1]);
            ++m_effectPhase;
        } else if (m_keyLevels[72] == 0) {
            m_stepCounter = 2;
            m_effectPhase = 0;
        }
        break;
    case 2:
        TriggerRipple(52, 1);
        m_stepCounter = 3;
        break;
    case 3:
        LightRippleKeys();
        SpreadRipple();
        // The ripple from key 52 spreads until it lights key 124; the next stage waits for that
        // key to go dark.
        if (m_keyLevels[124] != 0) m_stepCounter = 4;
        break;
    case 4:
        if (m_keyLevels[124] == 0) {
            m_stepCounter = 0;
            // LightRippleKeys also uses m_effectPhase as its colour position, so it must be 0
            // again before it counts frames.
            m_effectPhase = 0;
        }
        break;
    default:
        // A counter another mode left behind starts the sequence again.
        m_stepCounter = 0;
        m_effectPhase = 0;
        break;
    }
    for (int i = 0; i < KB_KEYS; ++i) {
        FadeLevel(i, 14);
        RenderKey(i);
    }
}
