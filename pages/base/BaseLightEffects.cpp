// The base effects of every page, the colour frame and the per-key level operations.
#include <cstring>
#include "TarnockUSBDevice.h"

// Stores the colour at full strength with the level beside it; MakeLightFrame multiplies the two
// later. Takes no lock itself, unlike SetLedColour.
void CTarnockUSBDevice::FillAll(BYTE red, BYTE green, BYTE blue, BYTE level) {
    const int n = EffectLedCount();
    for (int i = 0; i < n; ++i) m_ledColours[i] = LedColour{red, green, blue, level};
}

// The whole page breathes together over a cycle of 128 phases. The multicolour index moves on only
// when the phase comes to 0, so one breath keeps one colour.
void CTarnockUSBDevice::EffectBreathing() {
    m_effectPhase = StepPhase(m_lightInfo.direction, 128, m_effectPhase, 1);
    if (m_effectPhase == 0) {
        m_colourIndex = (BYTE)(m_colourIndex + 16);
        if (m_colourIndex > 192) m_colourIndex = 0;
    }
    const RgbTriple fixed = {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
    const RgbTriple& c = m_lightInfo.multiColor ? ColourWheelTable[m_colourIndex] : fixed;
    // A curve value of 128 at brightness 200 gives level 100. The mask keeps the index within 0 to
    // 127, so a phase of 130 reads entry 2.
    FillAll(c[0], c[1], c[2], (BYTE)(BreathingCurveTable[m_effectPhase & 127] * BrightnessLevel(m_lightInfo.brightness) / 256));
}

// Breathes through the four fixed colours; the user's own colour and the multicolour switch are
// not looked at.
void CTarnockUSBDevice::EffectBreathingFourColours() {
    m_effectPhase = StepPhase(m_lightInfo.direction, 128, m_effectPhase, 1);
    if (m_effectPhase == 0) {
        m_colourIndex = (BYTE)(m_colourIndex + 1);
        if (m_colourIndex >= 4) m_colourIndex = 0;
    }
    // m_colourIndex is shared with EffectBreathing and can arrive here well above 3; the mask
    // keeps the lookup inside the four entries until the next breath resets it.
    const RgbTriple& c = FourColourTable[m_colourIndex & 3];
    FillAll(c[0], c[1], c[2], (BYTE)(BreathingCurveTable[m_effectPhase & 127] * BrightnessLevel(m_lightInfo.brightness) / 256));
}

void CTarnockUSBDevice::EffectStatic() {
    FillAll(m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue, BrightnessLevel(m_lightInfo.brightness));
}

// All LEDs show the same wheel colour, which moves on with each call whether or not multicolour is
// set.
void CTarnockUSBDevice::EffectSpectrum() {
    m_effectPhase = StepPhase(m_lightInfo.direction, 192, m_effectPhase, 1);
    const RgbTriple& c = ColourWheelTable[m_effectPhase];
    FillAll(c[0], c[1], c[2], BrightnessLevel(m_lightInfo.brightness));
}

// Timed by the clock and not by the number of calls: the state flips once the period for the speed
// has passed, and calls in between repaint the same state.
void CTarnockUSBDevice::EffectFlash() {
    const DWORD now = Now();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 32.
    if (now - m_lastFlashTick >= FlashPeriodMs(m_lightInfo.speed)) {
        m_flashState = m_flashState ? 0 : 1;
        m_lastFlashTick = now;
        m_effectPhase = (BYTE)(m_effectPhase + 16);
        if (m_effectPhase >= 192) m_effectPhase = 0;
    }
    if (!m_flashState) {
        FillAll(0, 0, 0, 0);
        return;
    }
    const RgbTriple fixed = {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
    const RgbTriple& c = m_lightInfo.multiColor ? ColourWheelTable[m_effectPhase] : fixed;
    FillAll(c[0], c[1], c[2], BrightnessLevel(m_lightInfo.brightness));
}

void CTarnockUSBDevice::EffectFlashFourColours() {
    const DWORD now = Now();
    if (now - m_lastFlashTick >= FlashPeriodMs(m_lightInfo.speed)) {
        m_flashState = m_flashState ? 0 : 1;
        m_lastFlashTick = now;
        m_effectPhase = (BYTE)(m_effectPhase + 1);
        if (m_effectPhase >= 4) m_effectPhase = 0;
    }
    if (!m_flashState) {
        FillAll(0, 0, 0, 0);
        return;
    }
    const RgbTriple& c = FourColourTable[m_effectPhase & 3];
    FillAll(c[0], c[1], c[2], BrightnessLevel(m_lightInfo.brightness));
}

void CTarnockUSBDevice::EffectOff() { FillAll(0, 0, 0, 0); }

// Red is in the lowest byte, then green, blue and the level on top: 0x80FF0000 is full blue at
// level 128. A number outside the LEDs is ignored.
void CTarnockUSBDevice::SetLedColour(int led, DWORD colour) {
    CSingleLock lock(&m_effectLock, TRUE);
    if (led < 0 || led >= (int)m_ledColours.size()) return;
    m_ledColours[led] = LedColour{(BYTE)colour, (BYTE)(colour >> 8), (BYTE)(colour >> 16), (BYTE)(colour >> 24)};
}

// Packs in the order SetLedColour unpacks. A number outside the LEDs gives 0, the same value as
// black at level 0.
DWORD CTarnockUSBDevice::GetLedColour(int led) {
    CSingleLock lock(&m_effectLock, TRUE);
    if (led < 0 || led >= (int)m_ledColours.size()) return 0;
    const LedColour& c = m_ledColours[led];
    return (DWORD)c.red | (DWORD)c.green << 8 | (DWORD)c.blue << 16 | (DWORD)c.level << 24;
}

// Paints the current colours on the page's buttons and then sends them to the device. Does nothing
// while software lighting is off.
void CTarnockUSBDevice::SendLightFrame() {
    if (!m_softwareLighting) return;
    // A copy taken under the effect lock: the light thread may be writing the next step.
    LedColour leds[256];
    int count;
    {
        CSingleLock lock(&m_effectLock, TRUE);
        count = EffectLedCount();
        if (count > 0) memcpy(leds, m_ledColours.data(), count * sizeof(LedColour));
    }
    for (int i = 0; i < count; ++i) {
        const LedColour& c = leds[i];
        if (i < (int)m_lightButtons.size() && m_lightButtons[i] && m_lightButtons[i]->IsVisible())
            ShowLightOnButton(m_lightButtons[i], LedButtonColourWord(c.red, c.green, c.blue), c.level);
    }
    CLightFrameSender::Frame frame;
    // When no frame can be made, as over the 2.4 GHz receiver, only the buttons on screen have
    // been updated.
    if (MakeLightFrame(frame)) SendFrame(frame.bytes, frame.count, std::move(frame.send));
}

bool CTarnockUSBDevice::MakeLightFrame(CLightFrameSender::Frame& frame) {
    if (!m_softwareLighting || m_commandChannel.m_is24G) return false;
    static_assert(LIGHT_FRAME_SIZE <= CLightFrameSender::kCapacity, "a frame fits the sender");
    memset(frame.bytes, 0, LIGHT_FRAME_SIZE);
    {
        CSingleLock lock(&m_effectLock, TRUE);
        // LED 170 and beyond have no room in the frame.
        const int count = EffectLedCount() < MAX_FRAME_LEDS ? EffectLedCount() : MAX_FRAME_LEDS;
        for (int i = 0; i < count; ++i) {
            const LedColour& c = m_ledColours[i];
            // Scales the colour by its level, with the shift dividing by 256: 200 at level 128
            // gives 100, and 255 at level 255 gives 254.
            frame.bytes[3 * i] = (BYTE)((c.red * c.level) >> 8);
            frame.bytes[3 * i + 1] = (BYTE)((c.green * c.level) >> 8);
            frame.bytes[3 * i + 2] = (BYTE)((c.blue * c.level) >> 8);
        }
    }
    // The length comes from m_ledCount, not from the number of LEDs painted: 15 LEDs give 45
    // bytes. Bytes with no colour of their own stay zero from the memset.
    const int leds = m_ledCount < MAX_FRAME_LEDS ? (m_ledCount < 0 ? 0 : m_ledCount) : MAX_FRAME_LEDS;
    frame.count = 3 * leds;
    frame.send = ChannelFrameSend();
    return true;
}

// The function holds a pointer to this page, so the page must outlive any frame still waiting to
// be sent with it.
CLightFrameSender::Send CTarnockUSBDevice::ChannelFrameSend() {
    return [this](const BYTE* b, int n, LONG serial) { return m_commandChannel.StreamLightFrame(b, n, serial); };
}

void CTarnockUSBDevice::SendFrame(const BYTE* bytes, int count) { SendFrame(bytes, count, ChannelFrameSend()); }

void CTarnockUSBDevice::SendFrame(const BYTE* bytes, int count, CLightFrameSender::Send send) {
    // Taken when the frame is handed over, so a frame that waits in the sender still carries the
    // command serial of that moment.
    const LONG serial = m_commandChannel.CommandSerial();
    if (m_optionControl) {
        m_frameSender.Post(bytes, count, serial, std::move(send));
        return;
    }
    // Without the option control the frame goes out on the calling thread, which pauses after a
    // failure before it can try the next one.
    if (send(bytes, count, serial) != HID_RESULT_OK) SleepMs(CLightFrameSender::kPauseAfterFailureMs);
}

// Takes big steps off bright levels and small ones off dim levels, so the tail fades out slowly.
// In modes other than 0 and 29, 255 goes 215, 175, 135, 95, 65, 35, 25, 17, 9 and then down by 1
// to 0.
void CTarnockUSBDevice::FadeLevel(int led, int mode) {
    if (led < 0 || led >= MAX_PAGE_KEYS) return;
    BYTE& l = m_keyLevels[led];
    int step = 0;
    if (mode == 0) {
        step = l >= 128 ? 40 : l >= 64 ? 30 : l >= 32 ? 15 : l > 16 ? 8 : l > 0 ? 1 : 0;
    } else if (mode == 29) {
        step = l >= 144 ? 45 : l >= 128 ? 40 : l >= 112 ? 35 : l >= 96 ? 30 : l >= 80 ? 25 : l >= 64 ? 20
             : l >= 32 ? 10 : l > 16 ? 5 : l > 0 ? 1 : 0;
    } else {
        step = l >= 128 ? 40 : l >= 64 ? 30 : l >= 32 ? 10 : l > 16 ? 8 : l > 0 ? 1 : 0;
    }
    l = (BYTE)(l > step ? l - step : 0);
}

void CTarnockUSBDevice::LightMarkedLeds() {
    for (int i = 0; i < 9; ++i)
        if (m_columnMarks[i]) m_keyLevels[i] = 255;
}

void CTarnockUSBDevice::RotateColumnMarks(int direction) { RotateMarkRange(COLUMN_MARK_COUNT, direction); }

// Clears the marks too, so a chase stays dark afterwards until some mark is set again: rotating
// empty marks lights nothing.
void CTarnockUSBDevice::ClearLevels() {
    memset(m_keyLevels, 0, sizeof(m_keyLevels));
    memset(m_columnMarks, 0, sizeof(m_columnMarks));
}

// The end mark is saved before the move overwrites it and is put back at the other end. Marks from
// count on are not moved, and a count below 2 changes nothing.
void CTarnockUSBDevice::RotateMarkRange(int count, int direction) {
    if (count > COLUMN_MARK_COUNT) count = COLUMN_MARK_COUNT;
    if (count < 2) return;
    if (direction) {
        BYTE last = m_columnMarks[count - 1];
        memmove(m_columnMarks + 1, m_columnMarks, count - 1);
        m_columnMarks[0] = last;
    } else {
        BYTE first = m_columnMarks[0];
        memmove(m_columnMarks, m_columnMarks + 1, count - 1);
        m_columnMarks[count - 1] = first;
    }
}

// ---- the mouse pad's and the headset's chases ----------------------------------------------------------

const BYTE ChaseLedPairTable[7][2] = {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}};

void CTarnockUSBDevice::LightMarkedChaseLeds() {
    const int n = EffectLedCount() < COLUMN_MARK_COUNT ? EffectLedCount() : COLUMN_MARK_COUNT;
    for (int i = 0; i < n; ++i)
        if (m_columnMarks[i]) m_keyLevels[i] = 255;
}

// Shared chase step for LED pairs or single LEDs, with the caller choosing the fade through
// fadeMode. The order is relight the marked levels, rotate the marks, fade, paint, so a new mark
// position shows at the next relighting.
void CTarnockUSBDevice::ChaseStep(ChaseShape shape, int fadeMode) {
    const bool pairs = shape == ChaseShape::LedPairs;
    const int count = EffectLedCount() < MAX_PAGE_KEYS ? EffectLedCount() : MAX_PAGE_KEYS;
    const BYTE direction = m_lightInfo.direction;
    const BYTE bright = BrightnessLevel(m_lightInfo.brightness);
    m_effectPhase = StepPhase(direction, 192, m_effectPhase, 1);
    // Relights on every second call; the calls between only fade.
    if (m_chaseCounter >= 2) {
        m_chaseCounter = 0;
        LightMarkedChaseLeds();
        if (pairs) RotateMarkRange(8, direction == 0);
        else RotateMarkRange(COLUMN_MARK_COUNT, direction != 0);
    }
    ++m_chaseCounter;
    const int steps = pairs ? 7 : count;
    for (int i = 0; i < steps; ++i) {
        const int first = pairs ? ChaseLedPairTable[i][0] : i;
        const int second = pairs ? ChaseLedPairTable[i][1] : -1;
        FadeLevel(i, fadeMode);
        RgbTriple colour = {m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
        if (m_lightInfo.multiColor) {
            // The byte can wrap, as 250 plus 12 becomes 6, and the subtraction below brings 192 to
            // 255 back to 0 to 63, so the wheel index stays under 192.
            m_effectPhase = (BYTE)(m_effectPhase + 12);
            int pos = m_effectPhase;
            if (pos >= 192) pos -= 192;
            // The colour follows the chase while its head is lit: the LED keeps what it shows.
            const bool headLit = direction ? m_keyLevels[0] != 0 : (count > 0 && m_keyLevels[count - 1] != 0);
            if (headLit && first < count) {
                const LedColour& kept = m_ledColours[first];
                colour = {kept.red, kept.green, kept.blue};
            } else {
                colour = ColourWheelTable[pos];
            }
        }
        // A level of 215 at brightness 200 paints as 167.
        const BYTE level = (BYTE)(bright * m_keyLevels[i] / 256);
        for (int led : {first, second})
            if (led >= 0 && led < count) m_ledColours[led] = LedColour{colour[0], colour[1], colour[2], level};
    }
}
