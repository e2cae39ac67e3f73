// The base effects, the colour frame and the per-key level operations.
#include "PagesTestSupport.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include "DeviceOptionUI.h"
#include "LightFrameSender.h"

using namespace pagetest;

// Checks the base effects from their tables up to the frames that reach the device. The effect
// tests give the page a light setting and a phase or a clock time, run one effect step and read
// the LEDs back. The frame tests then send the page's LED colours to a simulated mouse and read
// its memory or its request log. Without a tab a frame is sent inside the call, while with a tab
// it leaves from a thread, so those tests wait for a result instead of reading it at once. Clock
// time and pauses go through the shared FakeClock, which has to be reset before an effect test.
TEST(EffectTables, CurvesAndWheelHaveTheirShape) {
    EXPECT_EQ(0, BreathingCurveTable[0]);
    EXPECT_EQ(255, BreathingCurveTable[63]);
    EXPECT_EQ(255, BreathingCurveTable[64]);
    EXPECT_EQ(0, BreathingCurveTable[127]);
    // The curve is a mirror around its middle: k = 0 compares the two peaks at 63 and 64, k = 63
    // the two ends at 0 and 127.
    for (int k = 0; k < 64; ++k) ASSERT_EQ(BreathingCurveTable[63 - k], BreathingCurveTable[64 + k]) << k;
    EXPECT_EQ((RgbTriple{255, 1, 0}), ColourWheelTable[0]);
    EXPECT_EQ((RgbTriple{248, 255, 0}), ColourWheelTable[32]);
    EXPECT_EQ((RgbTriple{0, 0, 255}), ColourWheelTable[127]);
    EXPECT_EQ((RgbTriple{255, 0, 0}), ColourWheelTable[191]);
    // The last 64 entries repeat the start of the wheel, so a colour index of 192 or more still
    // reads a valid colour.
    for (int i = 192; i < 256; ++i) ASSERT_EQ(ColourWheelTable[i - 192], ColourWheelTable[i]) << i;
    EXPECT_EQ(22, WaveCurveTable[0]);
    EXPECT_EQ(255, WaveCurveTable[47]);
    EXPECT_EQ(255, WaveCurveTable[48]);
    EXPECT_EQ(22, WaveCurveTable[95]);
}

TEST(StepPhase, WrapsForwardToZeroAndBackwardBelowTheLimit) {
    struct Case { BYTE forward, limit, phase, step, expected; };
    // Forward, a step that reaches or passes the limit lands on 0 and drops the remainder: 180 +
    // 16 = 196 with limit 192 gives 0, not 4. Backward, anything outside the range becomes limit -
    // 1, be it a step below 0 (0 gives 191) or a phase that was too high before (200 - 1 = 199
    // with limit 128 gives 127).
    const Case cases[] = {
        {0, 192, 0, 1, 191}, {1, 128, 127, 1, 0}, {1, 128, 5, 1, 6}, {0, 128, 5, 1, 4},
        {1, 192, 180, 16, 0}, {0, 128, 200, 1, 127}, {1, 4, 3, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CTarnockUSBDevice::StepPhase(c.forward, c.limit, c.phase, c.step))
            << int(c.forward) << " " << int(c.limit) << " " << int(c.phase);
}

class EffectTest : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::Reset();
        // With three LEDs, -1 and 3 are the nearest indexes outside the vector.
        page.SetLedCount(3);
    }
    // Compares colour and level separately, because the effects leave the colour unscaled and put
    // the brightness in the level.
    void ExpectAll(int r, int g, int b, int level) {
        for (int i = 0; i < page.GetLedCount(); ++i)
            EXPECT_TRUE(SameLed(page.Led(i), r, g, b, level))
                << i << ": " << int(page.Led(i).red) << "," << int(page.Led(i).green) << "," << int(page.Led(i).blue)
                << " @" << int(page.Led(i).level);
    }
    TestPage page;
};

TEST_F(EffectTest, BreathingTurnsThroughTheCurveAndMovesTheColourOncePerTurn) {
    // The second argument picks the level (0 to 4 give 30, 80, 135, 195 and 255), the fourth is
    // the direction with 1 for forward, and the fifth is the colourful flag.
    page.SetLight(2, 4, 0, 1, 0, 10, 20, 30);
    page.m_effectPhase = 63;
    page.EffectBreathing();
    EXPECT_EQ(64, page.m_effectPhase);
    // The phase moves first and the curve is read afterwards: entry 64 is 255, and 255 * 255 / 256
    // = 254, so breathing peaks one below the full level.
    ExpectAll(10, 20, 30, 255 * 255 / 256);

    page.m_effectPhase = 127;
    page.m_colourIndex = 0;
    page.EffectBreathing();
    EXPECT_EQ(0, page.m_effectPhase);
    // The index moves by 16 at the turn even though the colourful flag is off and the fixed colour
    // is painted.
    EXPECT_EQ(16, page.m_colourIndex);
    ExpectAll(10, 20, 30, 0);

    // Backward from 0 goes to 127 and leaves the colour where it is.
    page.SetLight(2, 4, 0, 0, 0, 10, 20, 30);
    page.m_effectPhase = 0;
    page.EffectBreathing();
    EXPECT_EQ(127, page.m_effectPhase);
    EXPECT_EQ(16, page.m_colourIndex);

    // The colour index reaches 192 once (wheel entry 192 is entry 0) and then returns to 0.
    page.SetLight(2, 0, 0, 1, 1, 0, 0, 0);
    // 176 is one step of 16 short of 192, so the first turn shows the index at 192 and the second
    // shows it back at 0.
    page.m_colourIndex = 176;
    page.m_effectPhase = 127;
    page.EffectBreathing();
    EXPECT_EQ(192, page.m_colourIndex);
    page.m_effectPhase = 127;
    page.EffectBreathing();
    EXPECT_EQ(0, page.m_colourIndex);
    page.EffectBreathing(); // phase 1, colourful: wheel entry 0 at curve[1] * 30 / 256
    // 1 * 30 / 256 is 0 in whole numbers: the LED is dark, yet its colour is still written.
    ExpectAll(255, 1, 0, 1 * 30 / 256);
}

TEST_F(EffectTest, FourColourBreathingCyclesItsFourColours) {
    page.SetLight(7, 4, 0, 1, 1, 1, 2, 3);
    std::vector<int> seen;
    page.m_colourIndex = 0;
    for (int turn = 0; turn < 5; ++turn) {
        // Setting the last phase by hand makes the next step a turn, without running through the
        // 128 phases.
        page.m_effectPhase = 127;
        page.EffectBreathingFourColours();
        seen.push_back(page.m_colourIndex);
        // This second step goes to phase 1, which is no turn: it keeps the index and paints the
        // new colour at a level that follows from curve entry 1.
        page.EffectBreathingFourColours();
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 1}), seen);
    // The fifth turn left index 1, which is green. The colour 1, 2, 3 from the light setting is
    // not used.
    ExpectAll(0, 255, 0, BreathingCurveTable[1] * 255 / 256);
}

TEST_F(EffectTest, StaticAndOffIgnoreTheColourfulFlag) {
    page.SetLight(3, 1, 0, 1, 1, 200, 100, 50);
    page.EffectStatic();
    // Level setting 1 means 80, and the set colour is painted although the colourful flag is 1.
    ExpectAll(200, 100, 50, 80);
    page.EffectOff();
    ExpectAll(0, 0, 0, 0);
}

TEST_F(EffectTest, SpectrumRunsTheWheelBothWays) {
    page.SetLight(1, 2, 0, 0, 0, 0, 0, 0);
    page.m_effectPhase = 0;
    page.EffectSpectrum();
    // One step back from 0 wraps to 191, the last entry before the wheel repeats, and the forward
    // step below returns from there to 0.
    EXPECT_EQ(191, page.m_effectPhase);
    ExpectAll(255, 0, 0, 135);
    page.SetLight(1, 2, 0, 1, 0, 0, 0, 0);
    page.EffectSpectrum();
    EXPECT_EQ(0, page.m_effectPhase);
    ExpectAll(255, 1, 0, 135);
}

TEST_F(EffectTest, FlashTogglesOncePerPeriodAndRepaintsBetween) {
    page.SetLight(4, 3, 4, 1, 0, 9, 8, 7);
    FakeClock::now = 5000;
    page.EffectFlash(); // 5000 ms since the start: first toggle, lit
    EXPECT_EQ(1, page.m_flashState);
    EXPECT_EQ(16, page.m_effectPhase);
    ExpectAll(9, 8, 7, 195);
    // One millisecond short of the 1400 ms period: the state stays lit and the LEDs are painted
    // again as they were. The next millisecond completes the period and toggles.
    FakeClock::now += 1399;
    page.EffectFlash();
    EXPECT_EQ(1, page.m_flashState);
    ExpectAll(9, 8, 7, 195);
    FakeClock::now += 1;
    page.EffectFlash();
    EXPECT_EQ(0, page.m_flashState);
    ExpectAll(0, 0, 0, 0);

    // Colourful: the lit colour is the wheel entry of the phase, which wraps at 192.
    page.SetLight(4, 4, 4, 1, 1, 0, 0, 0);
    page.m_effectPhase = 176;
    FakeClock::now += 1400;
    page.EffectFlash();
    EXPECT_EQ(0, page.m_effectPhase);
    ExpectAll(255, 1, 0, 255);
}

TEST_F(EffectTest, FourColourFlashStepsThroughTheFourColours) {
    page.SetLight(8, 4, 4, 1, 0, 0, 0, 0);
    std::vector<int> lit;
    for (int i = 0; i < 8; ++i) {
        // A whole period passes before each call, so each call toggles and the eight calls are lit
        // and dark in turn.
        FakeClock::now += 1400;
        page.EffectFlashFourColours();
        if (page.m_flashState) lit.push_back(page.m_effectPhase);
    }
    // The phase moves by one at dark toggles too, modulo 4. Lighting happens at toggles 1, 3, 5
    // and 7, so the phases seen are 1, 3, 1 and 3.
    EXPECT_EQ((std::vector<int>{1, 3, 1, 3}), lit);
    ExpectAll(0, 0, 0, 0);
    FakeClock::now += 1400;
    page.EffectFlashFourColours();
    // The ninth toggle is lit again with phase 1, the green entry.
    ExpectAll(0, 255, 0, 255);
}

TEST_F(EffectTest, LedWordsOutsideTheVectorAreIgnored) {
    // The word holds level, blue, green and red from the top byte down: 0x80 is the level, 0x32
    // blue, 0x64 green and 0x96 red.
    page.SetLedColour(1, 0x80326496);
    EXPECT_TRUE(SameLed(page.Led(1), 0x96, 0x64, 0x32, 0x80));
    EXPECT_EQ(0x80326496u, page.GetLedColour(1));
    page.SetLedColour(-1, 0xFFFFFFFF);
    page.SetLedColour(3, 0xFFFFFFFF);
    EXPECT_EQ(0u, page.GetLedColour(-1));
    EXPECT_EQ(0u, page.GetLedColour(3));
    // The neighbours of the LED that was set are still 0, so the two writes outside the vector did
    // not land on them.
    EXPECT_EQ(0u, page.GetLedColour(0));
    EXPECT_EQ(0u, page.GetLedColour(2));
}

TEST_F(EffectTest, SettingTheSameLedCountStillClearsColoursAndRecords) {
    page.SetLedColour(0, 0xFFFFFFFF);
    page.ReplaceKeyEffects({Record(1, 4, 0, 0, 1, 2, 3), Record(2, 4, 0, 0, 1, 2, 3)});
    page.SetLedCount(3);
    EXPECT_EQ(0u, page.GetLedColour(0));
    for (const auto& e : page.m_keyEffects) EXPECT_EQ(0, e.mode + e.red + e.present);
    // A new count resizes colours, light buttons and key records together, so one LED index fits
    // the three of them.
    page.SetLedCount(5);
    EXPECT_EQ(5u, page.LedColours().size());
    EXPECT_EQ(5u, page.LightButtons().size());
    EXPECT_EQ(5u, page.m_keyEffects.size());
}

TEST_F(EffectTest, EffectsCoverAtMost256LedsAndEnd) {
    // A page with more LEDs than a byte can count: the effects stop at 256 instead of looping.
    page.SetLedCount(300);
    page.SetLight(3, 4, 0, 0, 0, 1, 2, 3);
    page.EffectStatic();
    // 255 is the last index an effect paints. LED 256 keeps the zeros it got from the resize.
    EXPECT_TRUE(SameLed(page.Led(255), 1, 2, 3, 255));
    EXPECT_TRUE(SameLed(page.Led(256), 0, 0, 0, 0));
}

TEST(FadeLevel, StepsDependOnLevelAndMode) {
    TestPage page;
    // Puts a start level at position 5 and notes the level after each fade. Each run overwrites
    // the start, so the runs can share one page.
    auto run = [&page](int mode, BYTE start, int steps) {
        std::vector<int> out;
        page.KeyLevels()[5] = start;
        for (int i = 0; i < steps; ++i) {
            page.FadeLevel(5, mode);
            out.push_back(page.KeyLevels()[5]);
        }
        return out;
    };
    // The step shrinks with the level: 40 down to 95, then 30 twice, 15, 8 and finally 1 at a
    // time.
    EXPECT_EQ((std::vector<int>{215, 175, 135, 95, 65, 35, 20, 12, 11, 10}), run(0, 255, 10));
    EXPECT_EQ((std::vector<int>{15, 14, 13}), run(29, 20, 3));
    // Mode 29 takes other steps from the same start: 45 three times, then 35, 25 and 10.
    EXPECT_EQ((std::vector<int>{210, 165, 120, 85, 60, 50, 40, 30}), run(29, 255, 8));
    EXPECT_EQ((std::vector<int>{90, 60, 50, 40, 30, 22}), run(7, 130, 6));
    // The level stops at 0. A further step must not wrap the byte round to 255.
    EXPECT_EQ((std::vector<int>{0, 0}), run(0, 1, 2));
    // Positions outside the key levels are left alone.
    page.FadeLevel(-1, 0);
    page.FadeLevel(170, 0);
}

TEST(ColumnMarks, RotateLightAndClear) {
    TestPage page;
    // The pointer leads into the page's own marks, so what a rotation does can be read through it
    // without asking again.
    BYTE* marks = page.ColumnMarks();
    marks[0] = 1;
    page.RotateColumnMarks(1);
    EXPECT_EQ(0, marks[0]);
    EXPECT_EQ(1, marks[1]);
    // Clears the marks along with the levels; otherwise the mark left in column 1 would take part
    // in the next rotation.
    page.ClearLevels();
    marks[0] = 1;
    page.RotateColumnMarks(0);
    EXPECT_EQ(0, marks[0]);
    // There are 23 columns, so one step back from column 0 ends in column 22.
    EXPECT_EQ(1, marks[22]);
    marks[22] = 0;
    marks[3] = 1;
    marks[8] = 1;
    marks[9] = 1;
    page.LightMarkedLeds();
    EXPECT_EQ(255, page.KeyLevels()[3]);
    EXPECT_EQ(255, page.KeyLevels()[8]);
    // Marks 3 and 8 light the key level of the same number, but mark 9 does not light position 9.
    EXPECT_EQ(0, page.KeyLevels()[9]);
    page.ClearLevels();
    EXPECT_EQ(0, page.KeyLevels()[3]);
    EXPECT_EQ(0, marks[8]);
}

// ---- the colour frame ------------------------------------------------------------------------

class FrameTest : public SimPageTest {
protected:
    void Attach(SimLink link) {
        auto& mouse = Sim(SimKind::Mouse);
        if (link == SimLink::Cable) mouse.PlugCable();
        else mouse.PlugReceiver();
        ASSERT_TRUE(page.CommandChannel().OpenInterface(mouse.VendorPath(link).c_str(), link == SimLink::Receiver));
        // Drops the packets sent while opening, so that request counts start from the test's own
        // actions.
        mouse.ClearPacketLog();
    }
    std::vector<BYTE> Frame() { return Sim(SimKind::Mouse).Memory(SimArea::LightFrame); }
    // Counts requests, not frames: byte 3 of a request is its command, and a large frame can take
    // several requests.
    int FrameRequests() {
        int n = 0;
        for (const auto& r : Sim(SimKind::Mouse).Requests())
            if (r[3] == HID_CMD_LIGHT_FRAME) ++n;
        return n;
    }
    TestPage page;
};

TEST_F(FrameTest, ColoursAreScaledByTheirLevel) {
    Attach(SimLink::Cable);
    page.SetLedCount(2);
    page.SetLedColour(0, 0x80326496);          // (150, 100, 50) level 128
    page.SetLedColour(1, 0xFF3264C8);          // (200, 100, 50) level 255
    page.SendLightFrame();
    auto frame = Frame();
    // Each colour byte is value * level >> 8: 150 * 128 >> 8 = 75, while at full level 200 * 255
    // >> 8 = 199, one less than the colour.
    EXPECT_EQ((std::vector<BYTE>{75, 50, 25, 199, 99, 49}), std::vector<BYTE>(frame.begin(), frame.begin() + 6));
    EXPECT_EQ(0u, FakeClock::slept);
}

TEST_F(FrameTest, NothingWithoutSoftwareLightingNothingSentOver24G) {
    Attach(SimLink::Cable);
    page.SetLedCount(2);
    page.SetSoftwareLighting(0);
    page.SendLightFrame();
    EXPECT_EQ(0, FrameRequests());

    page.CommandChannel().CloseInterfaces();
    // The mouse is online here, so a missing frame is due to the 2.4 GHz link and not to a device
    // out of reach.
    Sim(SimKind::Mouse).SetOnline(true);
    Attach(SimLink::Receiver);
    page.SetSoftwareLighting(1);
    page.SendLightFrame();
    EXPECT_EQ(0, FrameRequests());
    // A frame that is left out on purpose is no failure and costs no pause.
    EXPECT_EQ(0u, FakeClock::slept);
}

TEST_F(FrameTest, AFailedFrameWaits200Ms) {
    page.SetLedCount(2); // channel closed: the stream fails
    page.SendLightFrame();
    EXPECT_EQ(200u, FakeClock::slept);
}

namespace {
// Atomic because the page's thread writes these values while the test thread polls them.
std::atomic<DWORD> g_pausedThread{0};
std::atomic<DWORD> g_pausedMs{0};
void RecordPause(DWORD ms) {
    // The time is stored before the thread id. The test waits for the id and then reads the time,
    // which must be there by then.
    g_pausedMs = ms;
    g_pausedThread = GetCurrentThreadId();
}
// Polls with the real Sleep, for about ten seconds at most, because real threads need real time.
// The condition is called many times and must not change what it checks.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) Sleep(10);
    return done();
}
} // namespace

// Driven by a device tab's 5 ms timer, the page sends its frames from a thread of its own: the
// device's time and the 200 ms pause after a frame it did not take are not the UI thread's.
TEST_F(FrameTest, ATabsFramesGoThroughThePagesOwnThread) {
    Attach(SimLink::Cable);
    CDeviceOptionUI tab;
    page.SetOptionControl(&tab);
    page.SetClock(FakeClock::Ticks, RecordPause);
    g_pausedThread = 0;
    page.SetLedCount(2);
    page.SetLedColour(0, 0xFF0A0B0C);
    page.SendLightFrame();
    // Red comes first and blue third: 12 * 255 >> 8 = 11 and 10 * 255 >> 8 = 9.
    EXPECT_TRUE(WaitFor([&] { return Frame()[0] == (0x0C * 255) >> 8 && Frame()[2] == (0x0A * 255) >> 8; }));

    // With the channel closed the next frame fails, which brings on the pause that RecordPause
    // notes.
    page.CommandChannel().CloseInterfaces();
    page.SendLightFrame();
    ASSERT_TRUE(WaitFor([] { return g_pausedThread != 0; }));
    EXPECT_NE(g_pausedThread, GetCurrentThreadId());
    EXPECT_EQ(g_pausedMs, 200u);
    // The tab is a local and ends before the page, a fixture member, so the page has to let go of
    // it first.
    page.SetOptionControl(nullptr);
}

TEST_F(FrameTest, MoreLedsThanAFrameHoldsStopAt170) {
    Attach(SimLink::Cable);
    page.SetLedCount(200);
    for (int i = 0; i < 200; ++i) page.SetLedColour(i, 0xFF0A0B0C);
    page.SendLightFrame();
    int bytes = 0;
    for (const auto& r : Sim(SimKind::Mouse).Requests())
        if (r[3] == HID_CMD_LIGHT_FRAME) bytes += r[4];
    // 170 LEDs of three bytes each make 510. The 30 LEDs beyond them are left out.
    EXPECT_EQ(510, bytes);
    auto frame = Frame();
    // Byte 509 is the blue of LED 169, since 169 * 3 + 2 = 509.
    EXPECT_EQ((0x0A * 255) >> 8, frame[509]);
}

// Between the tab timer's frames the page's thread makes the frames itself, from the colours
// as they are then: the device follows a change with no further tick of the timer.
TEST_F(FrameTest, ATabsThreadFollowsTheColoursBetweenTheTimersFrames) {
    Attach(SimLink::Cable);
    CDeviceOptionUI tab;
    page.SetOptionControl(&tab);
    page.SetLedCount(2);
    page.SetLedColour(0, 0xFF0A0B0C);
    page.SendLightFrame();
    EXPECT_TRUE(WaitFor([&] { return Frame()[0] == (0x0C * 255) >> 8; }));

    page.SetLedColour(1, 0x80405060);
    EXPECT_TRUE(WaitFor([&] {
        const auto f = Frame();
        // LED 1 takes bytes 3 to 5, and level 0x80 halves its colour: red 96 gives 48, green 80
        // gives 40 and blue 64 gives 32.
        return f[3] == (0x60 * 0x80) >> 8 && f[4] == (0x50 * 0x80) >> 8 && f[5] == (0x40 * 0x80) >> 8;
    }));
    EXPECT_EQ((0x0C * 255) >> 8, Frame()[0]);
    page.SetOptionControl(nullptr);
}

// The frame thread on its own: what the UI hands over reaches the device while the thread
// streams the frames it makes, and when the thread has just gone quiet for want of any (over
// many rounds, so that a frame handed over as it goes quiet is among them).
TEST(FrameSenderTest, AFrameHandedOverIsSentWhileStreamingAndAsTheThreadGoesQuiet) {
    std::mutex lock;
    std::vector<BYTE> sent;
    std::atomic<bool> making{true};
    std::atomic<int> refused{0};
    const CLightFrameSender::Send send = [&](const BYTE* bytes, int, LONG) {
        // The list grows on the sender's thread and is searched on the test's thread, so both take
        // the lock.
        std::lock_guard<std::mutex> g(lock);
        sent.push_back(bytes[0]);
        return 1;
    };
    // Makes the thread's own frames, one byte of value 1 each. Returning false means there is
    // nothing to stream, and the count of refusals shows the test that the thread has asked.
    CLightFrameSender sender(nullptr, [&](CLightFrameSender::Frame& frame) {
        if (!making) {
            ++refused;
            return false;
        }
        frame.bytes[0] = 1;
        frame.count = 1;
        frame.serial = 0;
        frame.send = send;
        return true;
    });
    auto wasSent = [&](BYTE value) {
        return WaitFor([&] {
            std::lock_guard<std::mutex> g(lock);
            return std::find(sent.begin(), sent.end(), value) != sent.end();
        });
    };
    auto post = [&](BYTE value) { sender.Post(&value, 1, 0, send); };

    // Posted values start at 2 and differ from each other, so a value in the list tells which
    // frame it came from and cannot be one of the thread's own.
    post(2);
    ASSERT_TRUE(wasSent(2));
    ASSERT_TRUE(wasSent(1)); // the thread's own frames: it streams
    for (BYTE value = 10; value < 20; ++value) {
        post(value);
        ASSERT_TRUE(wasSent(value)) << (int)value;
    }
    making = false;
    for (BYTE value = 30; value < 60; ++value) {
        // After each frame handed over, the next tick finds nothing to make and the thread goes
        // quiet; the next round hands its frame over as it does, or after.
        const int before = refused;
        post(value);
        ASSERT_TRUE(wasSent(value)) << (int)value;
        // A refusal newer than the post shows that the thread has asked for a frame again and
        // found none, so the next round posts close to the moment it goes quiet.
        ASSERT_TRUE(WaitFor([&] { return refused > before; })) << (int)value;
    }
    // Stops the sender while the lock, the list and the lambdas it uses still exist.
    sender.Stop();
}
