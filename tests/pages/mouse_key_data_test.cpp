// The mouse page's key table, macro data and recoil data against the simulated mouse.
#include "mouse_test_support.h"

using namespace mousetest;

namespace {
// Reads the 16-bit word at offset at, low byte first: the bytes 0x2C, 0x01 give 300.
unsigned Word(const std::vector<BYTE>& m, size_t at) { return m[at] | m[at + 1] << 8; }

// Builds a list entry for one button: code, p1 and p2 are its current function, dcode, dp1 and dp2
// the default it can fall back to. Both halves carry the same key number.
KeyListEntry Entry(int key, BYTE code, BYTE p1, BYTE p2, BYTE dcode, BYTE dp1, BYTE dp2) {
    return KeyListEntry{{(uint16_t)key, code, p1, p2, 0}, {(uint16_t)key, dcode, dp1, dp2, 0}};
}

// The buttons' own default functions, as the template profile has them.
std::vector<KeyListEntry> DefaultKeys() {
    std::vector<KeyListEntry> keys;
    for (int j = 0; j < 11; ++j) {
        const BYTE* f = MouseButtonSlotTable[j];
        keys.push_back(Entry(j, f[0], f[1], f[2], f[0], f[1], f[2]));
    }
    return keys;
}
} // namespace

// Starts each test with a wired mouse whose layout has been read, because ButtonSlot depends on
// it, and with the eleven buttons on their default functions. The tests then replace single
// entries of m_keyList.
class MouseKeyDataTest : public MousePageTest {
protected:
    void SetUp() override {
        MousePageTest::SetUp();
        OpenWired(*page);
        page->ReadDeviceLayout();
        page->m_keyList = DefaultKeys();
    }
    std::vector<BYTE> KeyTableSlot(int slot) {
        const std::vector<BYTE> t = Mouse().Memory(SimArea::KeyTable);
        return {t[slot * 3], t[slot * 3 + 1], t[slot * 3 + 2]};
    }
};

TEST_F(MouseKeyDataTest, TwoButtonsOnOneMacroShareTheDevicesFirstMacro) {
    // Nine macros of one event each, so that number 7 exists. Both buttons refer to it, with
    // different codes, and the list of assigned macros names it once. In the key table the number
    // is replaced by the macro's place in that list: 7 becomes 0, while the code and the second
    // parameter go out unchanged.
    WriteMacros(*folder, L"mouse", std::vector<int>(9, 1));
    page->m_keyList[2].current = {2, 0x70, 7, 0, 0};
    page->m_keyList[5].current = {5, 0x71, 7, 3, 0};
    EXPECT_EQ(std::vector<int>{7}, page->GetAssignedMacros());
    EXPECT_EQ(1, page->WriteCurrentKeyAssignments(0));
    EXPECT_EQ((std::vector<BYTE>{0x70, 0, 0}), KeyTableSlot(page->ButtonSlot(2)));
    EXPECT_EQ((std::vector<BYTE>{0x71, 0, 3}), KeyTableSlot(page->ButtonSlot(5)));
    // The page's own list keeps the profile's macro numbers.
    EXPECT_EQ(7, page->m_keyList[2].current.param1);
}

TEST_F(MouseKeyDataTest, MacrosAreNumberedInButtonOrder) {
    WriteMacros(*folder, L"mouse", {1, 1, 1, 1, 1});
    page->m_keyList[0].current = {0, 0x70, 4, 0, 0};
    page->m_keyList[1].current = {1, 0x70, 2, 0, 0};
    // The order is that of the buttons, not of the macro numbers: button 0 uses macro 4, which
    // becomes the device's macro 0, and button 1 uses macro 2, which becomes 1. WriteMacros must
    // be given the same order for the indexes to match.
    EXPECT_EQ((std::vector<int>{4, 2}), page->GetAssignedMacros());
    page->WriteCurrentKeyAssignments(0);
    EXPECT_EQ(0, KeyTableSlot(page->ButtonSlot(0))[1]);
    EXPECT_EQ(1, KeyTableSlot(page->ButtonSlot(1))[1]);
}

TEST_F(MouseKeyDataTest, AKeyOnAMissingMacroIsWrittenWithItsDefault) {
    // Two macros mean the numbers 0 and 1, so button 3's macro 5 does not exist. Its default goes
    // into the table, but the page's own list is not altered by the write.
    WriteMacros(*folder, L"mouse", {1, 1});
    page->m_keyList[3].current = {3, 0x70, 5, 0, 0};
    EXPECT_TRUE(page->GetAssignedMacros().empty());
    page->WriteCurrentKeyAssignments(0);
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x10, 0x00}), KeyTableSlot(page->ButtonSlot(3)));
    EXPECT_EQ(0x70, page->m_keyList[3].current.code);
}

TEST_F(MouseKeyDataTest, SlotsWithoutAButtonKeepTheLayoutAndTheTableIsTheLayoutsSize) {
    // A device with a twelfth slot that no button of the page uses.
    Mouse().SetMemory(SimArea::DeviceInfo, 5, {12});
    // Slot 11 starts at 11 * 3 = 33. No button maps to it, so its three bytes must pass from the
    // layout into the key table as they are. Both areas are set before the layout is read again.
    Mouse().SetMemory(SimArea::LedLayout, 33, {0x55, 0x66, 0x77});
    page->ReadDeviceLayout();
    Mouse().ClearPacketLog();
    page->m_keyList[0].current = {0, 0x10, 0x02, 0, 0};
    EXPECT_EQ(1, page->WriteCurrentKeyAssignments(0));
    EXPECT_EQ((std::vector<BYTE>{0x55, 0x66, 0x77}), KeyTableSlot(11));
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x02, 0x00}), KeyTableSlot(0));
    // Byte 3 of a request is its command and byte 4 its number of data bytes. Added up over the
    // 0x09 requests they must give 12 slots * 3 = 36, however the table is split into packets.
    int bytes = 0;
    for (const auto& r : Mouse().Requests())
        if (r[3] == 0x09) bytes += r[4];
    EXPECT_EQ(36, bytes);
}

TEST_F(MouseKeyDataTest, KeyTableIsNotWrittenWithoutAReachableDevice) {
    // SetUp has already read a valid count of 11. Changing the device's memory afterwards still
    // stops the write, so it asks the device again and does not rely on the earlier read.
    Mouse().SetMemory(SimArea::DeviceInfo, 5, {171});
    EXPECT_EQ(0, page->WriteCurrentKeyAssignments(0)); // more slots than a layout holds
    EXPECT_EQ(0, CountRequests(0x09));
    TestMouse closed;
    Configure(closed);
    EXPECT_EQ(0, closed.WriteCurrentKeyAssignments(0));
}

TEST_F(MouseKeyDataTest, MacroDataHoldsEachAssignedMacroOnce) {
    WriteMacros(*folder, L"mouse", {10, 0, 5});
    EXPECT_EQ(0, page->WriteMacros({0, 1, 2}));
    const std::vector<BYTE> m = Mouse().Memory(SimArea::Macro);
    EXPECT_EQ(0xAA, m[0]);
    EXPECT_EQ(0x55, m[1]);
    // The header takes 16 bytes and the three offsets 6, so macro 0 starts at 22. A macro is 4
    // bytes, beginning with its event count, plus 4 for each event: 22 + 4 + 40 = 66, 66 + 4 = 70,
    // and 70 + 4 + 20 = 94, the total length.
    EXPECT_EQ(94u, Word(m, 2));
    EXPECT_EQ(3u, Word(m, 4));
    EXPECT_EQ(22u, Word(m, 16));
    EXPECT_EQ(66u, Word(m, 18));
    EXPECT_EQ(70u, Word(m, 20));
    EXPECT_EQ(10u, Word(m, 22));
    EXPECT_EQ(0u, Word(m, 66));
    EXPECT_EQ(5u, Word(m, 70));
    // First event of the first macro: delay 10, a key press of usage 4.
    EXPECT_EQ((std::vector<BYTE>{10, 0, 10 | 0x80, 4}), std::vector<BYTE>(m.begin() + 26, m.begin() + 30));
}

TEST_F(MouseKeyDataTest, TooMuchMacroDataIsRefusedBeforeAnythingIsSent) {
    WriteMacros(*folder, L"mouse", {29});
    Mouse().SetMemory(SimArea::DeviceInfo, 6, {1}); // 128 bytes
    Mouse().ClearPacketLog();
    // 16 + 6 + 4 x 29 = 138 bytes: 10 beyond, two and a half events, reported as 3.
    EXPECT_EQ(3, page->WriteMacros({0}));
    EXPECT_EQ(0, CountRequests(0x15));
    EXPECT_EQ(0, CountRequests(0x01));
    // Two macros need 2 * 6 = 12 bytes besides the header, and 140 is 12 beyond the 128 available.
    // The reported number is the excess divided by 4, rounded down, plus 1: 10 gives 3 above and
    // 12 gives 4 here.
    WriteMacros(*folder, L"mouse", {28, 0});
    EXPECT_EQ(4, page->WriteMacros({0, 1})); // 16 + 12 + 112 = 140 bytes
}

// The result of WriteMacros counts events that do not fit. A 0 therefore does not prove that
// something was sent, which is why the requests are counted as well.
TEST_F(MouseKeyDataTest, NothingToWriteIsNotAnError) {
    EXPECT_EQ(0, page->WriteMacros({0})); // no "macro.config"
    WriteMacros(*folder, L"mouse", {3});
    EXPECT_EQ(0, page->WriteMacros({}));
    EXPECT_EQ(0, CountRequests(0x15));
}

TEST_F(MouseKeyDataTest, RecoilDataHoldsTheFourGunsInOrder) {
    const int counts[4] = {180, 0, 6, 12};
    for (int g = 0; g < 4; ++g)
        folder->Write(L"mouse", (L"ShootData_" + std::to_wstring(g) + L".Shoot").c_str(), EventFile(counts[g]));
    page->WriteShootData();
    const std::vector<BYTE> m = Mouse().Memory(SimArea::Recoil);
    // Four offsets after the 16-byte header put the first gun at 24. Each gun takes 4 bytes plus 4
    // for each event: 24 + 4 + 720 = 748, then 752, then 752 + 4 + 24 = 780, and the end at 780 +
    // 4 + 48 = 832.
    EXPECT_EQ(832u, Word(m, 2));
    EXPECT_EQ(4u, Word(m, 4));
    EXPECT_EQ(24u, Word(m, 16));
    EXPECT_EQ(748u, Word(m, 18));
    EXPECT_EQ(752u, Word(m, 20));
    EXPECT_EQ(780u, Word(m, 22));
    EXPECT_EQ(180u, Word(m, 24));
    EXPECT_EQ(12u, Word(m, 780));
}

// The record's lengths and offsets are 16-bit words: a record longer than they reach (here
// 40 + 4 x 16 380 bytes) would go out with wrapped lengths, so nothing is sent at all.
TEST_F(MouseKeyDataTest, ARecoilRecordTooLongForItsWordsIsRefused) {
    struct Case {
        int events;
        bool sent;
    } cases[] = {{16373, true}, {16374, false}};
    // One gun has events and the other three are empty, so the record is 40 + 4 * events bytes
    // long. 16373 events make 65532, which fits a 16-bit word; one more makes 65536, which does
    // not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        folder->Write(L"mouse", L"ShootData_1.Shoot", EventFile(c.events));
        Mouse().ClearPacketLog();
        page->WriteShootData();
        EXPECT_EQ(c.sent, CountRequests(0x17) > 0);
    }
}

TEST_F(MouseKeyDataTest, MissingRecoilFilesAreEmptyEntries) {
    page->WriteShootData();
    const std::vector<BYTE> m = Mouse().Memory(SimArea::Recoil);
    // An entry without events still takes 4 bytes, so the offsets rise by 4 from 24 and the record
    // ends at 40.
    EXPECT_EQ(40u, Word(m, 2));
    EXPECT_EQ((std::vector<unsigned>{24, 28, 32, 36}), (std::vector<unsigned>{Word(m, 16), Word(m, 18), Word(m, 20), Word(m, 22)}));
}

TEST_F(MouseKeyDataTest, OfflineReceiverGetsNoMacroData) {
    // A page of its own is needed because SetUp has already connected the fixture's page by cable.
    // The log is cleared after the receiver goes offline, so traffic from opening it is not
    // counted.
    TestMouse wireless;
    Configure(wireless);
    OpenReceiver(wireless);
    WriteMacros(*folder, L"mouse", {2});
    Mouse().SetOnline(false);
    Mouse().ClearPacketLog();
    EXPECT_EQ(0, wireless.WriteMacros({0}));
    EXPECT_EQ(0, CountRequests(0x15));
    wireless.WriteShootData();
    EXPECT_EQ(0, CountRequests(0x17));
}
