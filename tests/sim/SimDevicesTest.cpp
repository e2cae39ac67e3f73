// The simulated devices answer what the pages expect of the real ones.
#include <gtest/gtest.h>
#include <set>
#include "DeviceIds.h"
#include "DeviceTables.h"
#include "HidCommandChannel.h"
#include "SimHid.h"

namespace {

// The simulated devices are reached through SimGetDevice and outlive a single test, so both ends
// of each test reset them. Plugs, memory, faults and counters then cannot leak into the next one.
class SimDevicesTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        SimInstall();
    }
    void TearDown() override {
        SimReset();
        SimUninstall();
    }
    // Plugs the device and opens a channel on its vendor interface.
    void Attach(SimKind kind, SimLink link = SimLink::Cable) {
        SimDevice& d = SimGetDevice(kind);
        if (link == SimLink::Cable) d.PlugCable();
        else d.PlugReceiver();
        // A failed assertion here returns only from Attach(); the calling test goes on with a
        // channel that is not open.
        ASSERT_TRUE(m_channel.OpenInterface(d.VendorPath(link).c_str(), link == SimLink::Receiver));
    }
    CHidCommandChannel m_channel;
};

const SimKind kAllKinds[] = {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset};

TEST_F(SimDevicesTest, DeviceInformationOfEachKind) {
    struct Expect {
        SimKind kind;
        BYTE ledEntries, macroUnits;
    } cases[] = {{SimKind::Keyboard, 170, 32}, {SimKind::Mouse, 11, 16}, {SimKind::MousePad, 15, 0}, {SimKind::Headset, 13, 0}};
    for (const Expect& c : cases) {
        SCOPED_TRACE((int)c.kind);
        // Unplugs the kind of the previous round, so each device is examined alone and through a
        // channel of its own.
        SimReset();
        CHidCommandChannel channel;
        SimGetDevice(c.kind).PlugCable();
        ASSERT_TRUE(channel.OpenInterface(SimGetDevice(c.kind).VendorPath().c_str(), FALSE));
        BYTE info[34] = {};
        ASSERT_EQ(channel.BeginConfig(), 1);
        ASSERT_EQ(channel.ReadDeviceInfo(info), 1);
        EXPECT_EQ(info[5], c.ledEntries);
        EXPECT_EQ(info[6], c.macroUnits);
        // Each LED entry takes three bytes: 170 entries make 510 for the keyboard, 11 make 33 for
        // the mouse. ReadLedLayout is given no length, so the limit is set before it.
        EXPECT_EQ(channel.SetMaxLength(info[5] * 3), 1);
        std::vector<BYTE> layout(512), keyMap(512);
        EXPECT_EQ(channel.ReadLedLayout(layout.data()), 1);
        EXPECT_EQ(channel.ReadKeyMap(keyMap.data()), 1);
        // Every LED has its own frame slot.
        std::set<BYTE> slots(keyMap.begin(), keyMap.begin() + info[5]);
        // A set drops duplicates, so two LEDs sharing a slot would make it smaller than the number
        // of entries.
        EXPECT_EQ(slots.size(), (size_t)info[5]);
        // The last element of the ordered set is the highest slot. Slots must stay within 0 to
        // 169, since a frame of 510 bytes has room for 170 colours of three bytes.
        EXPECT_LT(*slots.rbegin(), 170);
        EXPECT_EQ(channel.EndConfig(), 1);
    }
}

TEST_F(SimDevicesTest, MouseReportsItsDpiRangeAndEveryButtonSlot) {
    Attach(SimKind::Mouse);
    DeviceInfoRecord record = {};
    ASSERT_EQ(m_channel.ReadDeviceInfo(record.bytes), 1);
    EXPECT_EQ(record.ModelWord(), QUELLON_MOUSE_MODEL_WORD);
    EXPECT_EQ(record.DpiStep(), 50);
    EXPECT_EQ(record.DpiSliderMax(), 520);
    EXPECT_EQ(record.MinimumDpi(), 100);
    EXPECT_EQ(record.MacroUnits(), 16);
    // The record and this pointer look at the same bytes; info[5] is the LED count that
    // LedEntries() is used for above.
    const BYTE* info = record.bytes;
    m_channel.SetMaxLength(record.LedEntries() * 3);
    BYTE layout[512] = {};
    ASSERT_EQ(m_channel.ReadLedLayout(layout), 1);
    const BYTE buttons[11][3] = {{0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0}, {0x10, 0x10, 0},
                                 {0x10, 0x08, 0}, {0x13, 0x01, 0}, {0x13, 0x02, 0}, {0x13, 0x03, 0},
                                 {0xA0, 0x1B, 0}, {0x16, 0x90, 1}, {0x14, 0x78, 2}};
    std::set<int> found;
    for (const auto& b : buttons)
        for (int s = 0; s < info[5]; ++s)
            if (memcmp(layout + s * 3, b, 3) == 0) found.insert(s);
    // The set holds slot numbers, not functions. The mouse has 11 LED entries, so 11 matches mean
    // that no slot holds anything outside the table.
    EXPECT_EQ(found.size(), 11u);
    // The settings block of onboard profile 2 sits at 256: five enabled DPI stages.
    BYTE block[71] = {};
    ASSERT_EQ(m_channel.ReadBlock(block, 71, 256), 1);
    EXPECT_EQ(block[12], 1);
    // Stages lie nine bytes apart from byte 14 on, so the five enable flags are at 14, 23, 32, 41
    // and 50.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(block[14 + 9 * i], 1);
    // The first stage's value is stored low byte first, as a number of steps above the minimum:
    // 100 + 14 * 50 = 800.
    EXPECT_EQ(block[14 + 2] | (block[14 + 3] << 8), 14); // 800 DPI
}

TEST_F(SimDevicesTest, KeyboardLayoutCoversItsKeysOnce) {
    Attach(SimKind::Keyboard);
    m_channel.SetMaxLength(510);
    BYTE layout[512] = {};
    ASSERT_EQ(m_channel.ReadLedLayout(layout), 1);
    std::set<std::vector<BYTE>> functions;
    int unassigned = 0;
    for (int led = 0; led < 170; ++led) {
        std::vector<BYTE> f(layout + led * 3, layout + led * 3 + 3);
        // This triple marks an LED without a function. It may occur many times, so it is counted
        // apart and kept out of the duplicate check.
        if (f == std::vector<BYTE>{0x20, 0, 0}) ++unassigned;
        else EXPECT_TRUE(functions.insert(f).second) << "LED " << led;
    }
    // Each LED either counts as unassigned or adds one function to the set, so any duplicate would
    // break this sum.
    EXPECT_EQ(unassigned, 170 - (int)functions.size());
    EXPECT_TRUE(functions.count({0x20, 0, 41}));   // Escape
    EXPECT_TRUE(functions.count({0xD0, 162, 5}));
    EXPECT_TRUE(functions.count({0xA0, 27, 0}));
    EXPECT_TRUE(functions.count({0x20, 128, 0}));
}

TEST_F(SimDevicesTest, SettingsRecordsRoundTripOnEveryDevice) {
    for (SimKind kind : kAllKinds) {
        SCOPED_TRACE((int)kind);
        SimReset();
        CHidCommandChannel channel;
        SimGetDevice(kind).PlugCable();
        ASSERT_TRUE(channel.OpenInterface(SimGetDevice(kind).VendorPath().c_str(), FALSE));
        BYTE record[21];
        // The pattern depends on the kind, so a record belonging to another device would not
        // compare equal.
        for (int i = 0; i < 21; ++i) record[i] = (BYTE)(i * 3 + (int)kind);
        // The first byte is the profile number, which is read back on its own below.
        record[0] = 2;
        ASSERT_EQ(channel.BeginConfig(), 1);
        ASSERT_EQ(channel.WriteBlock(record, 21, 0), 1);
        ASSERT_EQ(channel.EndConfig(), 1);
        // Starts at a value that was not written, so a read that reports success without filling
        // it is noticed.
        BYTE profile = 9;
        ASSERT_EQ(channel.ReadBlock(&profile, 1, 0), 1);
        EXPECT_EQ(profile, 2);
        BYTE back[27] = {};
        ASSERT_EQ(channel.ReadBlock(back, 27, 0), 1);
        // The read asks for 27 bytes, but only the first 21 were written, so only those are
        // compared.
        EXPECT_EQ(memcmp(back, record, 21), 0);
        // Exactly one, because the reset at the top of the round cleared the count and the reads
        // after EndConfig add none.
        EXPECT_EQ(SimGetDevice(kind).EndCount(), 1);
    }
}

TEST_F(SimDevicesTest, KeyTableMacroAndRecoilAreaKeepWhatIsWritten) {
    Attach(SimKind::Mouse, SimLink::Receiver);
    std::vector<BYTE> table(33);
    // The values 1 to 33 are all different and none is zero, so a lost, shifted or repeated piece
    // would show.
    for (size_t i = 0; i < table.size(); ++i) table[i] = (BYTE)(i + 1);
    m_channel.SetMaxLength(33);
    ASSERT_EQ(m_channel.WriteKeyTable(table.data(), 0), 1);
    auto kt = SimGetDevice(SimKind::Mouse).Memory(SimArea::KeyTable);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), kt.begin()));

    std::vector<BYTE> recoil(832, 0x5A);
    ASSERT_EQ(m_channel.WriteShootData(recoil.data(), 832), 1);
    // Looking at the last of the 832 bytes shows that the whole transfer arrived, not just its
    // first packets.
    EXPECT_EQ(SimGetDevice(SimKind::Mouse).Memory(SimArea::Recoil)[831], 0x5A);

    std::vector<BYTE> macro(2048, 0x33);
    // 2048 bytes fill the macro memory to its end; a single byte more is refused with -102.
    ASSERT_EQ(m_channel.WriteMacroData(macro.data(), 2048), 1);
    std::vector<BYTE> tooMuch(2049, 0x44);
    EXPECT_EQ(m_channel.WriteMacroData(tooMuch.data(), 2049), -102); // beyond the macro memory
}

TEST_F(SimDevicesTest, ColoursFramesAndStatusOfTheKeyboard) {
    Attach(SimKind::Keyboard);
    BYTE colours[36];
    for (int i = 0; i < 36; ++i) colours[i] = (BYTE)(0x80 + i);
    ASSERT_EQ(m_channel.WriteKeyColours(colours, 36, 3, 36), 1);
    auto kc = SimGetDevice(SimKind::Keyboard).Memory(SimArea::KeyColours);
    // The block index counts in units of the block size: index 3 with 36 bytes starts at 3 * 36 =
    // 108 and ends at 143.
    EXPECT_EQ(kc[108], 0x80);
    EXPECT_EQ(kc[143], 0x80 + 35);
    std::vector<BYTE> frame(510, 7);
    ASSERT_EQ(m_channel.StreamLightFrame(frame.data(), 510), 1);
    EXPECT_EQ(SimGetDevice(SimKind::Keyboard).Memory(SimArea::LightFrame)[509], 7);
    // Byte 3 is set to 9 on purpose. The answer gives 0 there, so the device fills that byte from
    // the link in use and not from this memory.
    SimGetDevice(SimKind::Keyboard).SetMemory(SimArea::Status, 0, {40, 1, 0, 9, 3, 0});
    BYTE status[6] = {};
    ASSERT_EQ(m_channel.ReadStatus(status, 6, 0), 1);
    EXPECT_EQ(status[0], 40);
    EXPECT_EQ(status[1], 1);
    EXPECT_EQ(status[3], 0); // over the cable
    EXPECT_EQ(status[4], 3);
}

TEST_F(SimDevicesTest, ReceiverReportsTheConnectionAndWhetherTheDeviceAnswers) {
    Attach(SimKind::Mouse, SimLink::Receiver);
    BYTE status[6] = {};
    ASSERT_EQ(m_channel.ReadStatus(status, 6, 0), 1);
    // 85 is what the mouse reports after a reset; this test sets no status of its own.
    EXPECT_EQ(status[0], 85);
    EXPECT_EQ(status[3], 1);
    EXPECT_TRUE(m_channel.QueryOnline());
    // The receiver stays plugged and the channel open; only the device behind it stops answering.
    // QueryOnline tells that as false, while a read gives the error -101.
    SimGetDevice(SimKind::Mouse).SetOnline(false);
    EXPECT_FALSE(m_channel.QueryOnline());
    EXPECT_EQ(m_channel.ReadStatus(status, 6, 0), -101);
    for (const SimPacket& p : SimGetDevice(SimKind::Mouse).PacketLog()) {
        EXPECT_EQ(p.link, SimLink::Receiver);
        // Bytes 1 and 2 of each logged packet hold its checksum, low byte first.
        EXPECT_EQ(HidPacketSum(p.bytes.data()), p.bytes[1] | (p.bytes[2] << 8));
    }
}

TEST_F(SimDevicesTest, BadChecksumOrUnknownCommandIsRefused) {
    Attach(SimKind::MousePad);
    BYTE packet[64] = {4, 0, 0, HID_CMD_BEGIN_CONFIG}; // checksum left 0
    BYTE answer[64] = {};
    // Transact returns 1 because the exchange itself worked. The refusal is in the answer, as 0xFF
    // in byte 7, so a caller has to look at both.
    ASSERT_EQ(m_channel.Transact(packet, 64, answer, 64, nullptr), 1);
    EXPECT_EQ(answer[7], 0xFF);
    BYTE unknown[64] = {4, 0, 0, 0x42};
    // With a correct checksum, the unknown command 0x42 is the only reason left for the refusal.
    HidPacketSetChecksum(unknown);
    ASSERT_EQ(m_channel.Transact(unknown, 64, answer, 64, nullptr), 1);
    EXPECT_EQ(answer[7], 0xFF);
    // The first packet carried the begin command, but a refused command must not count as carried
    // out.
    EXPECT_EQ(SimGetDevice(SimKind::MousePad).BeginCount(), 0);
}

TEST_F(SimDevicesTest, FaultsHitOnlyTheirCommandAndCount) {
    Attach(SimKind::Keyboard);
    SimDevice& kb = SimGetDevice(SimKind::Keyboard);
    // Armed for two end commands only: BeginConfig passes without using up the count, two
    // EndConfig calls fail with -103, and the third works again.
    kb.InjectFault(SimFault::StatusFE, 2, HID_CMD_END_CONFIG);
    EXPECT_EQ(m_channel.BeginConfig(), 1);
    EXPECT_EQ(m_channel.EndConfig(), -103);
    EXPECT_EQ(m_channel.EndConfig(), -103);
    EXPECT_EQ(m_channel.EndConfig(), 1);
}

TEST_F(SimDevicesTest, HeadsetTakesLedReportsAndCommandsOnItsOneInterface) {
    Attach(SimKind::Headset);
    SimDevice& hs = SimGetDevice(SimKind::Headset);
    // Three header bytes are followed by seven levels, 1 to 6 and 247, which HeadsetLevels gives
    // back in the same order.
    BYTE report[17] = {0xFF, 0x44, 0xAD, 1, 2, 3, 4, 5, 6, 247};
    ASSERT_TRUE(HidApi().HidD_SetOutputReport(m_channel.m_wiredDevice.GetHandle(), report, 17));
    EXPECT_EQ(hs.HeadsetLevels(1, 0xAD), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 247}));
    // The other group must stay at zero, so the report reached only the one it was meant for.
    EXPECT_TRUE(hs.HeadsetLevels(0, 0xAD) == std::vector<BYTE>(7, 0));
    BYTE wrong[17] = {0x04, 0x22, 0xAA};
    EXPECT_FALSE(HidApi().HidD_SetOutputReport(m_channel.m_wiredDevice.GetHandle(), wrong, 17));

    // A second record on the same interface (the page's input thread) sees the consumer report;
    // the command channel's record sees it too and passes it over for its own answer.
    HidDevice input;
    // Opened before the report is queued, so that this record receives it alongside the channel's.
    ASSERT_TRUE(input.Open(hs.ConsumerPath().c_str(), HID_OPEN_READ_WRITE));
    hs.QueueConsumerReport(0x0401);
    BYTE block[27] = {};
    EXPECT_EQ(m_channel.ReadBlock(block, 27, 25), 1);
    DWORD n = 0;
    ASSERT_TRUE(input.ReadWithTimeout(input.GetInputReportBuffer(), input.GetInputReportLength(), &n, 1000));
    // Unpacking fills the report items from the raw buffer, so it has to come before they are
    // read.
    ASSERT_TRUE(UnpackReport(input, input.GetInputReportBuffer(), (USHORT)n));
    EXPECT_EQ(input.GetReportItems(HidP_Input)[0].button.usages[0], 0x0401);
}

TEST_F(SimDevicesTest, ConsumerReportsArriveOnTheLinkTheyAreSentOn) {
    SimDevice& kb = SimGetDevice(SimKind::Keyboard);
    kb.PlugCable();
    kb.PlugReceiver();
    HidDevice wired, receiver;
    ASSERT_TRUE(wired.Open(kb.ConsumerPath(SimLink::Cable).c_str(), HID_OPEN_READ_WRITE));
    ASSERT_TRUE(receiver.Open(kb.ConsumerPath(SimLink::Receiver).c_str(), HID_OPEN_READ_WRITE));
    kb.QueueConsumerReport(0x1003, SimLink::Receiver);
    DWORD n = 0;
    // The wired record is read first and must time out while the report waits on the other link,
    // which shows that it was not sent to both.
    EXPECT_FALSE(wired.ReadWithTimeout(wired.GetInputReportBuffer(), wired.GetInputReportLength(), &n, 200));
    ASSERT_TRUE(receiver.ReadWithTimeout(receiver.GetInputReportBuffer(), receiver.GetInputReportLength(), &n, 200));
    ASSERT_TRUE(UnpackReport(receiver, receiver.GetInputReportBuffer(), (USHORT)n));
    EXPECT_EQ(receiver.GetReportItems(HidP_Input)[0].button.usages[0], 0x1003);
}

TEST_F(SimDevicesTest, DefaultSetPlugsEveryDeviceOverItsCable) {
    SimInstallDefault();
    for (SimKind kind : kAllKinds) {
        EXPECT_TRUE(SimGetDevice(kind).IsCablePlugged());
        EXPECT_FALSE(SimGetDevice(kind).IsReceiverPlugged());
    }
    // Their paths carry the identities of the supported-device table.
    for (int row : {0, 1, 4, 5, 8, 9, 10}) {
        const HidDeviceId& id = HidInterfaceTable[row];
        bool found = false;
        // A new record for each row starts the enumeration from the beginning; a null path ends
        // it.
        HidDevice d;
        ASSERT_TRUE(d.BeginEnumeration());
        while (const wchar_t* p = d.NextDevicePath())
            found |= ParseHidPathVid(p) == id.vendorId && ParseHidPathPid(p) == id.productId &&
                     ParseHidPathInterface(p) == id.interfaceNumber && ParseHidPathCollection(p) == id.collectionNumber;
        EXPECT_TRUE(found) << row;
    }
}

} // namespace
