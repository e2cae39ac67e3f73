// The audio-reactive light mode (29): the latest band values of the companion program turned
// into bars, rows, rings or ripples in one of seven styles, and the companion's colour (30).
#include <climits>
#include <cstring>
#include "TarnockKeyboardDevice.h"

namespace {
// The bar height of a band value: 600 - v x 600 / 2000 (a larger value, a longer bar). The
// values come from another program: the product is taken wide so no value can overflow it.
int BandHeight(int v) {
    // A value of 0 gives 600, 1000 gives 300 and 2000 gives 0; larger values go negative, 2400
    // giving -120.
    const long long h = 600 - (long long)v * 600 / 2000;
    // The limits are INT_MAX / 64 and INT_MIN / 64 because callers add 100 and multiply by up to
    // 23, which still fits an int.
    if (h > INT_MAX / 64) return INT_MAX / 64;
    if (h < INT_MIN / 64) return INT_MIN / 64;
    return (int)h;
}
int ClampedHeight(int v) {
    const int h = BandHeight(v);
    // A negative height is replaced by 500, so a value of 2500, whose height is -150, counts as a
    // short bar.
    return h < 0 ? 500 : h;
}
// Sum of count bands from first, divided by 3.
int GroupValue(const int bands[25], int first, int count) {
    // The sum is wide because several large int values together would overflow. The divisor is 3
    // for each group size: seven bands of 300 give 2100 / 3 = 700. The caller keeps first + count
    // within 25.
    long long sum = 0;
    for (int i = first; i < first + count; ++i) sum += bands[i];
    sum /= 3;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return (int)sum;
}
} // namespace

int& CTarnockKeyboardDevice::AudioRippleAccumulator() {
    // The total is static, so all keyboard objects share it, and ResetAudioState does not clear
    // it.
    static int total = 0;
    return total;
}

void CTarnockKeyboardDevice::ResetAudioState() {
    memset(m_audioBands, 0, sizeof(m_audioBands));
    // A peak of 1 marks a column as busy: EffectAudioBarsRandom starts no bar there until the
    // bottom key's level is below 10.
    for (int& peak : m_audioPeaks) peak = 1;
}

void CTarnockKeyboardDevice::TakeBands(int out[25]) {
    // Taking the bands also clears them, so one delivery drives one step. If nothing new has
    // arrived by the next step, the bands are 0, which is the greatest height and the shortest
    // bar, and the keys fade out.
    memcpy(out, m_audioBands, sizeof(m_audioBands));
    memset(m_audioBands, 0, sizeof(m_audioBands));
}

RgbTriple CTarnockKeyboardDevice::AudioLitColour(BYTE c) const {
    // With sevenColor set, c picks the wheel entry, and callers keep it below 192; otherwise c has
    // no effect.
    if (m_audioLightInfo.sevenColor) return ColourWheelTable[c];
    return {m_audioLightInfo.fgRed, m_audioLightInfo.fgGreen, m_audioLightInfo.fgBlue};
}

RgbTriple CTarnockKeyboardDevice::AudioBackground() const {
    return {m_audioLightInfo.bkRed, m_audioLightInfo.bkGreen, m_audioLightInfo.bkBlue};
}

// A key fades unless its hold neighbour is a key whose level is at least holdLevel.
void CTarnockKeyboardDevice::AudioFadeHeld(int key, int holdKey, int holdLevel) {
    // Both -1 and a matrix entry of KB_KEYS or more mean that there is no neighbour, and then the
    // key fades.
    if (holdKey >= 0 && holdKey < KB_KEYS && m_keyLevels[holdKey] >= holdLevel) return;
    FadeLevel(key, 29);
}

// A lit key goes to full level in the lit colour; an unlit one keeps fading in it while its
// level is 10 or more, and shows the background below that.
void CTarnockKeyboardDevice::AudioShow(int key, bool lit, const RgbTriple& colour) {
    if (lit) {
        m_keyLevels[key] = 255;
        PaintKey(key, colour, (BYTE)((Brightness() * 255) >> 8));
    } else if (m_keyLevels[key] >= 10) {
        // The level scales the brightness: brightness 200 at level 128 gives 25600 >> 8 = 100. The
        // background below is painted at the full brightness, without the level.
        PaintKey(key, colour, (BYTE)((Brightness() * m_keyLevels[key]) >> 8));
    } else {
        PaintKey(key, AudioBackground(), Brightness());
    }
}

void CTarnockKeyboardDevice::EffectAudio() {
    // The ripple style reads no bands in its step, because OnAudioSpectrum has already used them;
    // the other styles take them here. An unknown style leaves the keys as they are.
    switch (m_audioLightInfo.audioMode) {
    case 0: EffectAudioBars(); break;
    case 1: EffectAudioBarsWide(); break;
    case 2: EffectAudioRipple(); break;
    case 3: EffectAudioPulse(); break;
    case 4: EffectAudioBarsRandom(); break;
    case 5: EffectAudioRows(); break;
    case 6: EffectAudioRowsAlt(); break;
    default: break;
    }
}

void CTarnockKeyboardDevice::EffectAudioBars() {
    int bands[25];
    TakeBands(bands);
    StepEffectPosition(192);
    int c = m_effectPhase;
    for (int x = 0; x < KB_COLUMNS; ++x) {
        // Rows from n down are lit. A value of 1000 gives (300 + 100) x 6 / 600 = 4, so rows 4 and
        // 5 light; 0 gives 7, which is past the last row. The unclamped height lets 2400 reach n =
        // 0 and fill the column.
        const int n = (BandHeight(bands[x]) + 100) * 6 / 600;
        c += 10;
        if (c >= 192) c -= 192;
        for (int y = 0; y < KB_ROWS; ++y) {
            const BYTE k = KeyMatrixTable[x][y];
            if (k >= KB_KEYS) continue;
            // The key above holds this one, so a falling bar goes dark from its top downwards.
            // Rows run from the top, so the level tested is already this step's.
            AudioFadeHeld(k, y > 0 ? KeyMatrixTable[x][y - 1] : -1, 10);
            AudioShow(k, y >= n, AudioLitColour((BYTE)c));
        }
    }
}

void CTarnockKeyboardDevice::EffectAudioRows() {
    int bands[25];
    TakeBands(bands);
    // The sizes add up to 24, so the six groups cover bands 0 to 23.
    static const int sizes[6] = {2, 3, 3, 4, 5, 7};
    int g[6];
    for (int i = 0, first = 0; i < 6; first += sizes[i], ++i) g[i] = GroupValue(bands, first, sizes[i]);
    StepEffectPosition(192);
    m_audioPhase = StepPhase(m_lightInfo.direction, 8, m_audioPhase, 1);
    for (int y = 0; y < KB_ROWS; ++y) {
        // The bottom row shows the first group. A group value of 1000 gives 23 - 400 x 23 / 600 =
        // 8, so columns 0 to 8 light; 0 gives -3 and none lights.
        const int n = 23 - (ClampedHeight(g[5 - y]) + 100) * 23 / 600;
        int c = m_effectPhase;
        for (int x = 0; x < KB_COLUMNS; ++x) {
            c = (c + 3) % 192;
            const BYTE k = KeyMatrixTable[x][y];
            if (k >= KB_KEYS) continue;
            AudioFadeHeld(k, x + 1 < 22 ? KeyMatrixTable[x + 1][y] : -1, 10);
            AudioShow(k, x <= n, AudioLitColour((BYTE)c));
        }
    }
}

void CTarnockKeyboardDevice::EffectAudioBarsWide() {
    int bands[25];
    TakeBands(bands);
    StepEffectPosition(192);
    m_audioPhase = StepPhase(m_lightInfo.direction, 25, m_audioPhase, 1);
    int o = m_audioPhase % 25;
    for (int y = 0; y < KB_ROWS; ++y) {
        // The left half's band moves on by 3 for each row from a start that shifts with the phase:
        // phase 0 gives bands 3, 6, 9 and so on. The right half uses the fixed odd bands 1, 3, 5
        // and on.
        o = (o + 3) % 25;
        const int nL = (ClampedHeight(bands[o]) + 100) * 12 / 600;
        const int nR = (ClampedHeight(bands[1 + 2 * y]) + 100) * 12 / 600;
        int c = m_effectPhase;
        for (int x = 0; x < KB_COLUMNS; ++x) {
            c = (c + 7) % 192;
            const BYTE k = KeyMatrixTable[x][y];
            if (k >= KB_KEYS) continue;
            // The two halves grow outwards from the middle. With 2000 on both sides nL and nR are
            // 2, which lights columns 2 to 8 and 9 to 19. Each key is held by its outer neighbour,
            // so the outer ends go dark first.
            if (x <= 8) {
                AudioFadeHeld(k, x > 0 ? KeyMatrixTable[x - 1][y] : -1, 10);
                AudioShow(k, x >= nL, AudioLitColour((BYTE)c));
            } else {
                AudioFadeHeld(k, x + 1 < 22 ? KeyMatrixTable[x + 1][y] : -1, 10);
                AudioShow(k, x - 9 <= 12 - nR, AudioLitColour((BYTE)c));
            }
        }
    }
}

void CTarnockKeyboardDevice::EffectAudioRowsAlt() {
    int bands[25];
    TakeBands(bands);
    static const int sizes[6] = {2, 2, 3, 4, 5, 5};
    int g[6];
    for (int i = 0, first = 0; i < 6; first += sizes[i], ++i) g[i] = GroupValue(bands, first, sizes[i]);
    StepEffectPosition(192);
    m_audioPhase = StepPhase(m_lightInfo.direction, 25, m_audioPhase, 1);
    for (int y = 0; y < KB_ROWS; ++y) {
        // Odd rows grow from the left and even rows from the right. A group value of 1000 gives n
        // = 300 x 23 / 600 = 11: odd rows light columns 0 to 12, even rows light from column 11
        // on.
        const int n = ClampedHeight(g[y]) * 23 / 600;
        int c = m_effectPhase;
        for (int x = 0; x < KB_COLUMNS; ++x) {
            const BYTE k = KeyMatrixTable[x][y];
            if (k >= KB_KEYS) continue;
            bool lit;
            if (y & 1) {
                AudioFadeHeld(k, x <= 20 ? KeyMatrixTable[x + 1][y] : -1, 10);
                lit = x <= 23 - n;
            } else {
                AudioFadeHeld(k, x >= 2 ? KeyMatrixTable[x - 1][y] : -1, 10);
                lit = x >= n;
            }
            // The rainbow moves on each time a key takes its colour.
            const bool takesColour = lit || m_keyLevels[k] >= 10;
            // The level is tested after the fade, as AudioShow will test it, so both agree on
            // which keys take the colour. Background keys do not use up a rainbow step.
            if (takesColour && m_audioLightInfo.sevenColor) c = (c + 2) % 192;
            AudioShow(k, lit, AudioLitColour((BYTE)c));
        }
    }
}

void CTarnockKeyboardDevice::EffectAudioBarsRandom() {
    int bands[25];
    TakeBands(bands);
    StepEffectPosition(192);
    const int o = m_audioPhase;
    for (int x = 0; x < KB_COLUMNS; ++x) {
        // The phase shifts the bands across the columns: at phase 0, column 0 shows band 1 and
        // column 24 would show band 0.
        const int n = (BandHeight(bands[(o + 1 + x) % 25]) + 100) * 6 / 600;
        for (int y = 0; y < KB_ROWS; ++y) {
            const BYTE k = KeyMatrixTable[x][y];
            if (k >= KB_KEYS) continue;
            const BYTE bottom = KeyMatrixTable[x][KB_ROWS - 1];
            // While a bar is being lit its bottom key is still dark, so this clears the flag again
            // for each row and the whole bar starts in one step. Once the bottom key is at 255 the
            // flag stays set, and no new bar starts until that key has faded below 10.
            if (m_audioPeaks[x] && bottom < KB_KEYS && m_keyLevels[bottom] < 10) m_audioPeaks[x] = 0;
            AudioFadeHeld(k, y > 0 ? KeyMatrixTable[x][y - 1] : -1, 5);
            if (m_keyLevels[k] >= 10) {
                const RgbTriple colour = m_audioLightInfo.sevenColor
                                             ? ColourWheelTable[m_keyColourIndexes[k]]
                                             : RgbTriple{m_audioLightInfo.fgRed, m_audioLightInfo.fgGreen, m_audioLightInfo.fgBlue};
                PaintKey(k, colour, (BYTE)((Brightness() * m_keyLevels[k]) >> 8));
            } else {
                PaintKey(k, AudioBackground(), Brightness());
            }
            if (y >= n && !m_audioPeaks[x]) {
                // The key was painted before its level is raised, so the new bar is seen from the
                // next step on.
                m_keyLevels[k] = 255;
                m_audioPeaks[x] = 1;
            }
        }
    }
}

void CTarnockKeyboardDevice::EffectAudioPulse() {
    int bands[25];
    TakeBands(bands);
    long long sum = 0;
    for (int v : bands) sum += ClampedHeight(v);
    // Silence gives an average height of 600 and s = 20, so no ring is lit; bands of 1000 give s =
    // 10 and light rings 0 to 9. The same s is the colour step, so louder sound turns the colours
    // more slowly.
    const int s = (int)(sum / 25 * 20 / 600);
    m_effectPhase = StepPhase(m_lightInfo.direction, 192, m_effectPhase, (BYTE)s);
    int c = m_effectPhase % 192;
    for (int r = 0; r < 12; ++r) {
        c = (c + 9) % 192;
        for (int e = 0; e < 12; ++e) {
            const int k = FindLayoutKey(KeyRingTable[r][e]);
            // The vector's size is checked as well, because it is indexed directly here.
            if (k == KB_NO_KEY || k >= (int)m_ledColours.size()) continue;
            if (r < 20 - s) {
                m_keyLevels[k] = 255;
                const RgbTriple& colour = ColourWheelTable[c];
                m_ledColours[k].red = colour[0];
                m_ledColours[k].green = colour[1];
                m_ledColours[k].blue = colour[2];
            } else {
                // Only the level fades; the key keeps the colour it was last lit with.
                FadeLevel(k, 0);
            }
            m_ledColours[k].level = (BYTE)((Brightness() * m_keyLevels[k]) >> 8);
        }
    }
}

void CTarnockKeyboardDevice::EffectAudioRipple() {
    LightRippleKeys();
    SpreadRipple();
    for (int i = 0; i < KB_KEYS; ++i) {
        FadeLevel(i, 29);
        const int next = m_keyColourIndexes[i] + 9;
        // An index that passes the end restarts at 0 and drops the remainder: 186 + 9 = 195
        // becomes 0.
        m_keyColourIndexes[i] = (BYTE)(next >= 192 ? 0 : next);
        if (m_keyLevels[i] > 9)
            PaintKey(i, AudioLitColour(m_keyColourIndexes[i]), (BYTE)((Brightness() * m_keyLevels[i]) >> 8));
        else
            PaintKey(i, AudioBackground(), Brightness());
    }
}

// ---- the companion's data -------------------------------------------------------------------------

void CTarnockKeyboardDevice::OnAudioSpectrum(const int* values, int count) {
    if (!values || count <= 0) return;
    // Values beyond 25 are dropped; a shorter delivery leaves the remaining bands as they were.
    const int n = count < 25 ? count : 25;
    CSingleLock lock(&m_effectLock, TRUE);
    memcpy(m_audioBands, values, n * sizeof(int));
    // The ripple style uses the bands as they arrive, so each delivery counts towards a ripple;
    // the other styles leave them for their next light step.
    if (m_mirror.mode != 29 || m_audioLightInfo.audioMode != 2) return;
    int bands[25];
    TakeBands(bands);
    long long sum = 0;
    for (int v : bands) sum += ClampedHeight(v);
    const long long a = sum / 25;
    // The louder the sound, the more is added: an average height of 600 adds 0, and 300 adds 25 -
    // 12 = 13. At 13 a time the total passes 70 on the sixth delivery, and the excess is dropped
    // with the reset.
    const int b = (int)(25 - a * 25 / 600);
    int& total = AudioRippleAccumulator();
    total += b;
    if (total > 70) {
        total = 0;
        TriggerRipple(51, 1);
    }
}

void CTarnockKeyboardDevice::SetSyncColour(const int* values, int count) {
    if (!values || count <= 0) return;
    // At most six values are taken, and a shorter delivery changes only the first ones.
    const int n = count < 6 ? count : 6;
    CSingleLock lock(&m_effectLock, TRUE);
    memcpy(m_syncColour, values, n * sizeof(int));
}
