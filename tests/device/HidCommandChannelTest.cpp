/*
 * Drives the HID command channel against a simulated keyboard and checks the packets it sends, the
 * results it returns and its timing. A command is cut into chunks that fit a packet, each sent as
 * a request and matched with an answer. The chunk size depends on the link, cable or 2.4 GHz
 * receiver. Results are 1 for success, 0 for no usable answer and negative numbers for specific
 * failures. Light frames use the same interface from another thread and give way to commands, so
 * several tests check that the two do not mix.
 */
#include "TestSupport.h"
#include "HidCommandChannel.h"
#include <atomic>
#include <functional>
#include <thread>

namespace {

// The header fields of one request that show how a transfer was cut: byte count and start address.
struct Chunk {
    int length, address;
    bool operator==(const Chunk& o) const { return length == o.length && address == o.address; }
};
// Lets googletest print a readable list such as (56@0) when two chunk vectors differ.
std::ostream& operator<<(std::ostream& os, const Chunk& c) { return os << "(" << c.length << "@" << c.address << ")"; }

class ChannelTest : public SimTest {
protected:
    // Opens the keyboard's channel over its cable or its receiver.
    void Attach(SimLink link) {
        if (link == SimLink::Cable) Keyboard().PlugCable();
        else Keyboard().PlugReceiver();
        ASSERT_TRUE(m_channel.OpenInterface(Keyboard().VendorPath(link).c_str(), link == SimLink::Receiver));
        // After this, Requests() holds only what the test itself sends.
        Keyboard().ClearPacketLog();
    }
    // In a request, byte 3 is the command, byte 4 the length, and bytes 5 and 6 the address, low
    // byte first: 504 is 0x01F8 and travels as F8 01.
    std::vector<Chunk> Chunks(BYTE command) {
        std::vector<Chunk> out;
        for (const auto& r : Keyboard().Requests())
            if (r[3] == command) out.push_back({r[4], r[5] | (r[6] << 8)});
        return out;
    }
    CHidCommandChannel m_channel;
};

TEST_F(ChannelTest, BeginIsOneBarePacketWithItsChecksum) {
    Attach(SimLink::Cable);
    EXPECT_EQ(m_channel.BeginConfig(), 1);
    auto requests = Keyboard().Requests();
    ASSERT_EQ(requests.size(), 1u);
    std::vector<BYTE> expected(64, 0);
    expected[0] = 4;
    // The checksum's low byte. The only nonzero byte after the checksum is the command 1, so the
    // sum is 1, and the leading 4 is not counted.
    expected[1] = 1;
    expected[3] = 1;
    EXPECT_EQ(requests[0], expected);
    EXPECT_EQ(Keyboard().BeginCount(), 1);
    EXPECT_EQ(m_channel.EndConfig(), 1);
    EXPECT_EQ(m_channel.EnterSoftwareLighting(), 1);
    EXPECT_EQ(Keyboard().EndCount(), 1);
    EXPECT_TRUE(Keyboard().SoftwareLighting());
}

// Runs each command on its own channel and compares the chunks the keyboard received. Most
// transfers use 56 bytes over the cable and 24 over the receiver, but shoot data keeps 56 on the
// receiver too.
TEST_F(ChannelTest, CommandsAreCutIntoChunksByLinkMode) {
    struct Case {
        const char* name;
        SimLink link;
        BYTE command;
        std::function<int(CHidCommandChannel&)> run;
        std::vector<Chunk> chunks;
    };
    // Static, so the capture-free lambdas in the table can use both buffers.
    static BYTE data[600];
    static BYTE out[600];
    for (int i = 0; i < 600; ++i) data[i] = (BYTE)(i * 7 + 1);
    std::vector<Chunk> keyTable;
    // Nine full chunks cover 9 * 56 = 504 bytes, and the last 6 of the 510 follow at address 504.
    for (int a = 0; a < 504; a += 56) keyTable.push_back({56, a});
    keyTable.push_back({6, 504});
    // Totals behind some lists: device info is 34 bytes, 24 + 10 over the receiver. The key map
    // comes to 170, 3 * 56 + 2. Key colours start at 3 * 36 = 108, so the second chunk is at 108 +
    // 56 = 164.
    const Case cases[] = {
        {"device info wired", SimLink::Cable, 0x03, [](CHidCommandChannel& c) { return c.ReadDeviceInfo(out); }, {{34, 0}}},
        {"device info 2.4G", SimLink::Receiver, 0x03, [](CHidCommandChannel& c) { return c.ReadDeviceInfo(out); },
         {{24, 0}, {10, 24}}},
        {"key table 510", SimLink::Cable, 0x09,
         [](CHidCommandChannel& c) { return c.SetMaxLength(510), c.WriteKeyTable(data, 0); }, keyTable},
        {"shoot data 2.4G", SimLink::Receiver, 0x17, [](CHidCommandChannel& c) { return c.WriteShootData(data, 120); },
         {{56, 0}, {56, 56}, {8, 112}}},
        {"key map 510", SimLink::Cable, 0x1B, [](CHidCommandChannel& c) { return c.SetMaxLength(510), c.ReadKeyMap(out); },
         {{56, 0}, {56, 56}, {56, 112}, {2, 168}}},
        {"led layout 2.4G", SimLink::Receiver, 0x07,
         [](CHidCommandChannel& c) { return c.SetMaxLength(60), c.ReadLedLayout(out); }, {{24, 0}, {24, 24}, {12, 48}}},
        {"key colours", SimLink::Cable, 0x0B, [](CHidCommandChannel& c) { return c.WriteKeyColours(data, 60, 3, 36); },
         {{56, 108}, {4, 164}}},
        {"write block 2.4G", SimLink::Receiver, 0x06, [](CHidCommandChannel& c) { return c.WriteBlock(data, 60, 100); },
         {{24, 100}, {24, 124}, {12, 148}}},
        {"read block", SimLink::Cable, 0x05, [](CHidCommandChannel& c) { return c.ReadBlock(out, 71, 256); },
         {{56, 256}, {15, 312}}},
        {"macro data", SimLink::Cable, 0x15, [](CHidCommandChannel& c) { return c.WriteMacroData(data, 68); },
         {{56, 0}, {12, 56}}},
        {"status", SimLink::Receiver, 0x1A, [](CHidCommandChannel& c) { return c.ReadStatus(out, 6, 0); }, {{6, 0}}},
        {"light frame", SimLink::Cable, 0x12, [](CHidCommandChannel& c) { return c.StreamLightFrame(data, 510); },
         keyTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimReset();
        // A new channel per case, because some cases change the maximum length and that setting
        // must not carry over.
        CHidCommandChannel channel;
        if (c.link == SimLink::Cable) Keyboard().PlugCable();
        else Keyboard().PlugReceiver();
        ASSERT_TRUE(channel.OpenInterface(Keyboard().VendorPath(c.link).c_str(), c.link == SimLink::Receiver));
        EXPECT_EQ(c.run(channel), 1);
        std::vector<Chunk> got;
        for (const auto& r : Keyboard().Requests())
            if (r[3] == c.command) got.push_back({r[4], r[5] | (r[6] << 8)});
        EXPECT_EQ(got, c.chunks);
        // Checked on every request, not just those of the tested command: low byte in byte 1, high
        // byte in byte 2.
        for (const auto& r : Keyboard().Requests()) EXPECT_EQ(HidPacketSum(r.data()), r[1] | (r[2] << 8));
    }
}

TEST_F(ChannelTest, WrittenDataReachesTheDeviceAndReadsComeBack) {
    Attach(SimLink::Receiver);
    BYTE info[34] = {};
    ASSERT_EQ(m_channel.ReadDeviceInfo(info), 1);
    EXPECT_EQ(std::vector<BYTE>(info, info + 34), Keyboard().Memory(SimArea::DeviceInfo));
    EXPECT_EQ(info[5], 170);

    // 71 bytes over the receiver make three chunks, 24 + 24 + 23, so both joining and the short
    // end are exercised.
    std::vector<BYTE> block(71);
    for (size_t i = 0; i < block.size(); ++i) block[i] = (BYTE)(200 - i);
    ASSERT_EQ(m_channel.WriteBlock(block.data(), 71, 300), 1);
    std::vector<BYTE> back(71, 0);
    ASSERT_EQ(m_channel.ReadBlock(back.data(), 71, 300), 1);
    EXPECT_EQ(back, block);
    // Looking into the device's memory catches an address error made alike in writing and reading,
    // which the round trip above would hide.
    auto settings = Keyboard().Memory(SimArea::Settings);
    EXPECT_EQ(std::vector<BYTE>(settings.begin() + 300, settings.begin() + 371), block);

    BYTE status[6] = {};
    ASSERT_EQ(m_channel.ReadStatus(status, 6, 0), 1);
    EXPECT_EQ(status[0], 100);
}

TEST_F(ChannelTest, ShortLastChunkStillCarriesThePreviousChunksBytes) {
    Attach(SimLink::Cable);
    std::vector<BYTE> data(60);
    for (int i = 0; i < 60; ++i) data[i] = (BYTE)(i + 1);
    ASSERT_EQ(m_channel.WriteMacroData(data.data(), 60), 1);
    auto r = Keyboard().Requests();
    ASSERT_EQ(r.size(), 2u);
    // 60 bytes go out as 56 + 4. Data begins at byte 8 of a packet, so the last four values, 57 to
    // 60, fill bytes 8 to 11 of the second one.
    EXPECT_EQ(r[1][8], 57);
    EXPECT_EQ(r[1][11], 60);
    EXPECT_EQ(r[1][12], 5); // byte 4 of the first chunk, left in the packet
    EXPECT_EQ(r[1][63], 56);
    EXPECT_EQ(HidPacketSum(r[1].data()), r[1][1] | (r[1][2] << 8));
}

TEST_F(ChannelTest, AnswerStatusAndCommandByteDecideTheResult) {
    struct Case {
        const char* name;
        SimFault fault;
        int count;
        int result;
        bool copied;
    } cases[] = {
        {"status 0xFE", SimFault::StatusFE, 1, -103, false},
        {"status 0xFF", SimFault::StatusFF, 1, -102, false},
        {"an answer with another command byte, then none", SimFault::WrongCommand, 1, 0, false},
    };
    Attach(SimLink::Cable);
    // The cases share one channel, so a failed exchange must also leave it fit for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard().InjectFault(c.fault, c.count);
        BYTE buffer[8];
        // The fill pattern shows that a failed read leaves the caller's buffer untouched.
        memset(buffer, 0xCC, sizeof(buffer));
        EXPECT_EQ(m_channel.ReadBlock(buffer, 8, 0), c.result);
        EXPECT_EQ(buffer[0], 0xCC);
    }
}

// A late answer to an earlier request waits in the interface's buffer: the next exchange reads
// past it to its own answer. Two answers to other commands in a row are no answer at all.
TEST_F(ChannelTest, AnswersToOtherCommandsArePassedOver) {
    Attach(SimLink::Cable);
    Keyboard().SetAnswerDelay(2300); // later than both reads of the exchange
    BYTE buffer[4];
    memset(buffer, 0xCC, sizeof(buffer));
    EXPECT_EQ(m_channel.ReadBlock(buffer, 4, 0), 0);
    Keyboard().SetAnswerDelay(0);
    // The exchange gave up after about 2000 ms and the answer comes at 2300. After 600 ms more it
    // is waiting in the buffer, ahead of the next command's own answer.
    Sleep(600);
    EXPECT_EQ(m_channel.BeginConfig(), 1);

    Keyboard().SetAnswerDelay(2300);
    EXPECT_EQ(m_channel.BeginConfig(), 0);
    Keyboard().SetAnswerDelay(0);
    Sleep(600);
    // Now the late begin answer uses up the first read and the injected wrong one the second, so
    // no read is left for a proper answer.
    Keyboard().InjectFault(SimFault::WrongCommand, 1, 0x05, 0x06);
    EXPECT_EQ(m_channel.ReadBlock(buffer, 4, 0), 0);
    EXPECT_EQ(buffer[0], 0xCC);
}

TEST_F(ChannelTest, NoAnswerWriteTimeoutAndNotOpen) {
    Attach(SimLink::Cable);
    Keyboard().InjectFault(SimFault::DropAnswer);
    DWORD start = GetTickCount();
    EXPECT_EQ(m_channel.BeginConfig(), 0); // two reads of 1000 ms
    // The bound below is 1900 and not 2000 to allow for the coarse steps of GetTickCount.
    EXPECT_GE(Elapsed(start), 1900u);

    Keyboard().InjectFault(SimFault::StallWrite);
    Keyboard().ClearPacketLog();
    start = GetTickCount();
    EXPECT_EQ(m_channel.BeginConfig(), -1);
    EXPECT_GE(Elapsed(start), 900u);
    EXPECT_LT(Elapsed(start), 1900u); // nothing read after a failed write

    m_channel.CloseInterfaces();
    Keyboard().ClearPacketLog();
    BYTE buf[34];
    EXPECT_EQ(m_channel.ReadDeviceInfo(buf), 0);
    EXPECT_EQ(m_channel.StreamLightFrame(buf, 30), 0);
    EXPECT_TRUE(m_channel.QueryOnline()); // wired: online without asking
    // In mode 2 the online state has to be asked from the receiver, and with the interfaces closed
    // nobody can answer.
    m_channel.SetLinkMode(2);
    EXPECT_FALSE(m_channel.QueryOnline());
    EXPECT_EQ(m_channel.StreamLightFrame(buf, 30), 1); // 2.4 GHz chunks count as sent
    EXPECT_TRUE(Keyboard().Requests().empty());
}

TEST_F(ChannelTest, ReceiverAnswersForAnOfflineDevice) {
    Attach(SimLink::Receiver);
    EXPECT_TRUE(m_channel.QueryOnline());
    Keyboard().SetOnline(false);
    DWORD start = GetTickCount();
    // -101 is the receiver's own reply that the device is offline, distinct from the 0 of a silent
    // device.
    EXPECT_EQ(m_channel.BeginConfig(), -101);
    EXPECT_LT(Elapsed(start), 800u); // after one read, not two time-outs
    EXPECT_FALSE(m_channel.QueryOnline());
    BYTE info[34];
    memset(info, 0xCC, sizeof(info));
    EXPECT_EQ(m_channel.ReadDeviceInfo(info), -101);
    EXPECT_EQ(info[0], 0xCC);
    Keyboard().SetOnline(true);
    EXPECT_TRUE(m_channel.QueryOnline());
    // Status faults make the online answer count as offline.
    Keyboard().InjectFault(SimFault::StatusFE, 1, 0xAA);
    EXPECT_FALSE(m_channel.QueryOnline());
}

TEST_F(ChannelTest, MultiChunkReadStopsAtTheFailingChunk) {
    Attach(SimLink::Cable);
    std::vector<BYTE> buffer(100, 0xCC);
    // 4040 + 56 = 4096, so the first chunk just fits and the second, 44 bytes at 4096, is refused.
    Keyboard().SetMemory(SimArea::Settings, 4040, std::vector<BYTE>(56, 0x11));
    EXPECT_EQ(m_channel.ReadBlock(buffer.data(), 100, 4040), -102); // the second chunk lies beyond the memory
    // A failed read can leave part of the buffer filled: chunks that succeeded before the failure
    // are already copied. Callers must go by the result.
    EXPECT_EQ(buffer[55], 0x11);
    EXPECT_EQ(buffer[56], 0xCC);
    // The failing chunk is sent once and not repeated.
    EXPECT_EQ(Chunks(0x05).size(), 2u);
}

TEST_F(ChannelTest, SettingsGuards) {
    EXPECT_EQ(m_channel.m_chunkSize, 24);
    EXPECT_EQ(m_channel.SetMaxLength(513), 0);
    // A refused length leaves the earlier limit in force.
    EXPECT_EQ(m_channel.m_maxDataLength, 512);
    EXPECT_EQ(m_channel.SetMaxLength(512), 1);
    EXPECT_EQ(m_channel.SetMaxLength(510), 1);
    EXPECT_EQ(m_channel.m_maxDataLength, 510);
    // Only mode 2 selects the receiver's small chunks. The other values tried here behave as
    // cable.
    for (int mode : {0, 1, 3}) {
        m_channel.SetLinkMode(mode);
        EXPECT_FALSE(m_channel.m_is24G);
        EXPECT_EQ(m_channel.m_chunkSize, 56);
    }
    m_channel.SetLinkMode(2);
    EXPECT_TRUE(m_channel.m_is24G);
    EXPECT_EQ(m_channel.m_chunkSize, 24);
    // Opened first, so that -201 comes from the argument and not from a closed interface, and a
    // packet sent by mistake would be logged.
    Attach(SimLink::Cable);
    BYTE table[512] = {};
    EXPECT_EQ(m_channel.WriteKeyTable(table, 1), -201);
    EXPECT_TRUE(Keyboard().Requests().empty());
}

// The delayed answer keeps the other thread's command running for 300 ms, and the wait on m_busy
// makes sure the frame arrives in the middle of it.
TEST_F(ChannelTest, LightFrameIsDroppedWhileATransactionRuns) {
    Attach(SimLink::Cable);
    DebugCapture capture;
    Keyboard().SetAnswerDelay(300);
    std::thread other([&] { m_channel.BeginConfig(); });
    while (!m_channel.m_busy) Sleep(1);
    BYTE frame[100] = {};
    // A dropped frame still returns 1, so the sender cannot tell it from a sent one.
    EXPECT_EQ(m_channel.StreamLightFrame(frame, 100), 1);
    other.join();
    EXPECT_TRUE(Chunks(0x12).empty());
    int dropped = 0;
    for (const auto& l : capture.Lines()) dropped += l == AsCaptured(L"放弃灯光数据");
    // 100 bytes are two chunks, 56 + 44, and each is dropped with its own line.
    EXPECT_EQ(dropped, 2);
    Keyboard().SetAnswerDelay(0);
    EXPECT_EQ(m_channel.StreamLightFrame(frame, 100), 1);
    EXPECT_EQ(Chunks(0x12).size(), 2u);
}

// Frames from a sender thread and commands from the UI thread share the interface: each
// reader must get the answer to its own request, or a command reads a frame's answer and the
// frame waits out its time-out for an answer that is gone.
TEST_F(ChannelTest, FramesAndCommandsRacingEachGetTheirOwnAnswers) {
    Attach(SimLink::Cable);
    std::vector<BYTE> settings(448);
    // Blocks one step apart differ at every position, by 56 * 13 = 728, or 216 modulo 256. An
    // answer meant for another address would therefore fail the comparison.
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = (BYTE)(i * 13 + 5);
    Keyboard().SetMemory(SimArea::Settings, 0, settings);
    // A short delay leaves a gap between request and answer in which the other thread can try to
    // get in.
    Keyboard().SetAnswerDelay(1);
    std::atomic<bool> stop{false};
    // The frame thread only counts failures, and the test thread judges them after the join.
    std::atomic<int> framesFailed{0};
    std::thread frames([&] {
        BYTE frame[510];
        for (int i = 0; i < 510; ++i) frame[i] = (BYTE)i;
        while (!stop)
            if (m_channel.StreamLightFrame(frame, 510) != 1) ++framesFailed;
    });
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        // Cycles through the eight 56 byte blocks of the 448 bytes, so two reads in a row never
        // expect the same data.
        const int address = (i % 8) * 56;
        BYTE block[56];
        memset(block, 0xCC, sizeof(block));
        ASSERT_EQ(m_channel.ReadBlock(block, 56, address), 1);
        EXPECT_EQ(std::vector<BYTE>(block, block + 56),
                  std::vector<BYTE>(settings.begin() + address, settings.begin() + address + 56));
    }
    stop = true;
    frames.join();
    Keyboard().SetAnswerDelay(0);
    EXPECT_EQ(framesFailed, 0);
    EXPECT_FALSE(Chunks(0x12).empty()); // the frames did run beside the commands
}

// A frame made before a command began is not sent after it: the command's sequence (begin,
// writes, end) stays free of frames, as when the frames and the commands share one thread.
TEST_F(ChannelTest, AFrameMadeBeforeACommandIsDroppedAfterIt) {
    Attach(SimLink::Cable);
    BYTE frame[100] = {};
    // BeginConfig moves the serial on, so a frame carrying this older value is recognised as
    // outdated.
    const LONG madeAt = m_channel.CommandSerial();
    ASSERT_EQ(m_channel.BeginConfig(), 1);
    EXPECT_EQ(m_channel.StreamLightFrame(frame, 100, madeAt), 1);
    EXPECT_TRUE(Chunks(0x12).empty());
    // With the current serial the same frame is sent in full, so the drop above was due to the
    // serial alone.
    EXPECT_EQ(m_channel.StreamLightFrame(frame, 100, m_channel.CommandSerial()), 1);
    EXPECT_EQ(Chunks(0x12).size(), 2u);
}

TEST_F(ChannelTest, LightFrameOverTheReceiverIsNotSent) {
    Attach(SimLink::Receiver);
    BYTE frame[100] = {};
    // Success is reported although nothing is sent, so a frame sender needs no special case for
    // the receiver.
    EXPECT_EQ(m_channel.StreamLightFrame(frame, 100), 1);
    EXPECT_TRUE(Keyboard().Requests().empty());
}

TEST_F(ChannelTest, FullExchangesAreWrittenToTheDebugOutput) {
    Attach(SimLink::Cable);
    DebugCapture capture;
    ASSERT_EQ(m_channel.BeginConfig(), 1);
    auto lines = capture.Lines();
    // One exchange writes six lines: a heading and two lines of 32 bytes for the request, then the
    // same for the answer.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], AsCaptured(L"命令"));
    EXPECT_EQ(lines[1], L"04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                        L"00 00 00 00  00 00 00 00");
    EXPECT_EQ(lines[2], L"00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                        L"00 00 00 00  00 00 00 00");
    EXPECT_EQ(lines[3], AsCaptured(L"返回"));
    // Twelve characters cover the first four bytes, up to the command that the answer repeats.
    EXPECT_EQ(lines[4].substr(0, 12), L"04 01 00 01 ");
    // Light frames write nothing.
    BYTE frame[10] = {};
    ASSERT_EQ(m_channel.StreamLightFrame(frame, 10), 1);
    EXPECT_EQ(capture.Lines().size(), 6u);
}

} // namespace
