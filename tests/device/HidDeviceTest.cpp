/*
 * Checks a HID device wrapper on a simulated system: listing paths, opening, timed transfers,
 * closing during a read, and unpacking reports into item tables. The HidDeviceTest cases run on
 * the simulator that SimTest installs: they add devices, queue reports or inject faults, then
 * check results and handle counts. The UnpackTest cases need no device and give UnpackReport
 * hand-built items, with fake parser functions placed in a copy of the API table. The last case
 * joins both, opening a simulated path while fake capabilities decide which items are built. A
 * replaced table is passed by address, so it has to be swapped out before it goes out of scope.
 */
#include "TestSupport.h"
#include "DeviceIds.h"
#include "HidDevice.h"
#include <thread>

namespace {

class HidDeviceTest : public SimTest {};

// The index appears twice, in hex as the product id and in decimal further on: 10 gives pid_000a
// and 0010. Paths therefore differ for each index, and a test can pick one out by its pid text.
std::wstring ForeignPath(int i) {
    wchar_t buf[128];
    swprintf(buf, 128, L"\\\\?\\hid#vid_1234&pid_%04x#6&abc&0&%04d#{4d1e55b2-f16f-11cf-88cb-001111000030}", i, i);
    return buf;
}

// Uses up the enumeration: a second call without a new BeginEnumeration gives an empty vector. The
// texts are copied, so they don't depend on the device's own list.
std::vector<std::wstring> ListPaths(HidDevice& d) {
    std::vector<std::wstring> out;
    while (const wchar_t* p = d.NextDevicePath()) out.push_back(p);
    return out;
}

TEST_F(HidDeviceTest, EnumerationListsEveryPathOnceInMemberOrder) {
    HidDevice d;
    EXPECT_TRUE(d.BeginEnumeration());
    EXPECT_EQ(d.NextDevicePath(), nullptr); // nothing present: empty list, null at once
    int added = 0;
    // Interfaces pile up across the rounds because added is not reset: the rounds add 8, 1, 7, 1
    // and 16. Totals of 8 and 16 are each followed by one more, which tests the list at those
    // sizes and just past them.
    for (int total : {8, 9, 16, 17, 33}) {
        SCOPED_TRACE(total);
        for (; added < total; ++added) SimAddForeignInterface(ForeignPath(added), 0x1234, added, 1, 2);
        ASSERT_TRUE(d.BeginEnumeration());
        std::vector<std::wstring> paths = ListPaths(d);
        ASSERT_EQ((int)paths.size(), total);
        for (int i = 0; i < total; ++i) EXPECT_EQ(paths[i], ForeignPath(i));
        // A finished list keeps answering null and does not start over.
        EXPECT_EQ(d.NextDevicePath(), nullptr);
    }
    d.FreePathList();
    EXPECT_EQ(d.GetPathCount(), 0u);
}

TEST_F(HidDeviceTest, FailedDetailQueryOfOneInterfaceSkipsOnlyThatOne) {
    for (int i = 0; i < 5; ++i) SimAddForeignInterface(ForeignPath(i), 0x1234, i, 1, 2);
    // The text occurs only in ForeignPath(2). Paths 3 and 4 must still be listed, so the loop has
    // to go on after the failed query.
    SimSetDetailQueryFailure(L"pid_0002");
    HidDevice d;
    ASSERT_TRUE(d.BeginEnumeration());
    std::vector<std::wstring> paths = ListPaths(d);
    EXPECT_EQ(paths, (std::vector<std::wstring>{ForeignPath(0), ForeignPath(1), ForeignPath(3), ForeignPath(4)}));
}

TEST_F(HidDeviceTest, EnumerationFailureLeavesTheListEmpty) {
    SimAddForeignInterface(ForeignPath(0), 0x1234, 0, 1, 2);
    HidDevice d;
    // The first enumeration succeeds so that the list holds a path; the failing one must then drop
    // it instead of leaving the old entry readable.
    ASSERT_TRUE(d.BeginEnumeration());
    SimSetEnumerationFails(true);
    EXPECT_FALSE(d.BeginEnumeration());
    EXPECT_EQ(d.NextDevicePath(), nullptr);
}

TEST_F(HidDeviceTest, OpenReadsIdentityAndBuildsItemTables) {
    Keyboard().PlugCable();
    HidDevice d;
    ASSERT_TRUE(d.Open(Keyboard().VendorPath().c_str(), HID_OPEN_READ_WRITE));
    EXPECT_EQ(d.GetAttributes().VendorID, QUELLON_VENDOR_ID);
    EXPECT_EQ(d.GetAttributes().ProductID, QUELLON_KEYBOARD_PID);
    EXPECT_EQ(d.GetCaps().UsagePage, 0xFF1C);
    EXPECT_EQ(d.GetCaps().Usage, 0x92);
    EXPECT_EQ(d.GetInterfaceNumber(), 1u);
    EXPECT_EQ(d.GetCollectionNumber(), 4u);
    EXPECT_EQ(d.GetReportLength(HidP_Input), 64u);
    ASSERT_EQ(d.GetReportItemCount(HidP_Input), 1u);
    EXPECT_FALSE(d.GetReportItems(HidP_Input)[0].isButtonData);
    // The same id, 4, is the first byte of the packet in the write test below.
    EXPECT_EQ(d.GetReportItems(HidP_Input)[0].reportId, 4u);
    EXPECT_EQ(d.GetReportItems(HidP_Input)[0].status, HID_PARSER_SUCCESS);

    HidDevice c;
    ASSERT_TRUE(c.Open(Keyboard().ConsumerPath().c_str(), HID_OPEN_READ_WRITE));
    ASSERT_EQ(c.GetReportItemCount(HidP_Input), 1u);
    // A reference into the device's own table, so it must not be used after the Close below, when
    // GetReportItems gives null.
    const HidReportItem& item = c.GetReportItems(HidP_Input)[0];
    EXPECT_TRUE(item.isButtonData);
    EXPECT_EQ(item.usagePage, 0x0C);
    EXPECT_EQ(item.button.usageMin, 1u);
    EXPECT_EQ(item.button.usageMax, 0x1FFFu);
    EXPECT_EQ(item.button.maxUsageLength, 1u);
    EXPECT_EQ(c.GetCollectionNumber(), 3u);

    c.Close();
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.GetReportItems(HidP_Input), nullptr);
    EXPECT_TRUE(c.Reopen()); // path and flags stay for a reopen
}

TEST_F(HidDeviceTest, OpenAsksForTheAccessAndSharingGiven) {
    Keyboard().PlugCable();
    std::wstring path = Keyboard().VendorPath();
    // The first four fields are the options in the order Open takes them; the last three are what
    // the simulator must have logged. Exclusive removes only FILE_SHARE_WRITE, and an open with
    // neither read nor write asks for access 0 and still succeeds.
    struct Case {
        BOOL read, write, overlapped, exclusive;
        DWORD access, share, flags;
    } cases[] = {
        {TRUE, TRUE, TRUE, FALSE, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_FLAG_OVERLAPPED},
        {TRUE, FALSE, TRUE, FALSE, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_FLAG_OVERLAPPED},
        {TRUE, TRUE, FALSE, TRUE, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0},
        {FALSE, FALSE, FALSE, FALSE, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a log size of 1 proves that Open made a single attempt with
        // exactly these rights.
        SimClearOpenLog();
        HidDevice d;
        EXPECT_TRUE(d.Open(path.c_str(), {c.read, c.write, c.overlapped, c.exclusive}));
        auto log = SimOpenLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].access, c.access);
        EXPECT_EQ(log[0].share, c.share);
        EXPECT_EQ(log[0].flags, c.flags);
    }
    // An exclusive open lets others read but not write.
    HidDevice exclusive, reader, writer;
    // Sharing is checked in both directions: the reader gets in because it asks only for reading,
    // which this handle shares, while the writer asks for access it does not share.
    ASSERT_TRUE(exclusive.Open(path.c_str(), {TRUE, TRUE, TRUE, TRUE}));
    EXPECT_TRUE(reader.Open(path.c_str(), HID_OPEN_READ_ONLY));
    EXPECT_FALSE(writer.Open(path.c_str(), HID_OPEN_READ_WRITE));
    EXPECT_FALSE(writer.IsOpen());
}

TEST_F(HidDeviceTest, FailedOpenLeavesTheRecordClosed) {
    HidDevice d;
    EXPECT_FALSE(d.Open(L"\\\\?\\hid#vid_3c2a&pid_1001&mi_01&col04#gone", HID_OPEN_READ_WRITE));
    EXPECT_FALSE(d.IsOpen());
    // 300 characters is longer than MAX_PATH (260); such a path must be refused, and neither
    // failed open may leave a handle behind.
    std::wstring tooLong(300, L'x');
    EXPECT_FALSE(d.Open(tooLong.c_str(), HID_OPEN_READ_WRITE));
    EXPECT_EQ(SimOpenHandleCount(), 0);
}

TEST_F(HidDeviceTest, ReadTimesOutAndTheNextReadWorks) {
    Keyboard().PlugCable();
    HidDevice d;
    ASSERT_TRUE(d.Open(Keyboard().ConsumerPath().c_str(), HID_OPEN_READ_WRITE));
    // A value the read can't produce here, so the later 0 shows that a timed-out read sets the
    // count itself.
    DWORD n = 99;
    DWORD start = GetTickCount();
    EXPECT_FALSE(d.ReadWithTimeout(d.GetInputReportBuffer(), d.GetInputReportLength(), &n, 1000));
    DWORD took = Elapsed(start);
    // The lower bound is below 1000 because GetTickCount advances in steps of several
    // milliseconds.
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 2000u);
    EXPECT_EQ(n, 0u);
    // Queued only after the time-out: a first read left pending could take this report from the
    // second. Usage 0x0401 travels low byte first behind the report id, so three bytes arrive,
    // with 0x01 at index 1 and 0x04 at index 2.
    Keyboard().QueueConsumerReport(0x0401);
    EXPECT_TRUE(d.ReadWithTimeout(d.GetInputReportBuffer(), d.GetInputReportLength(), &n, 1000));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(d.GetInputReportBuffer()[1], 0x01);
    EXPECT_EQ(d.GetInputReportBuffer()[2], 0x04);
}

TEST_F(HidDeviceTest, WriteThatNeverCompletesIsCancelledAfterItsTimeout) {
    Keyboard().PlugCable();
    HidDevice d;
    ASSERT_TRUE(d.Open(Keyboard().VendorPath().c_str(), HID_OPEN_READ_WRITE));
    // The fault isn't cleared before the second write, which must succeed, so it holds up one
    // write only.
    Keyboard().InjectFault(SimFault::StallWrite);
    BYTE packet[64] = {4, 1, 0, 1};
    DWORD n = 7;
    DWORD start = GetTickCount();
    EXPECT_FALSE(d.WriteWithTimeout(packet, 64, &n, 300));
    EXPECT_GE(Elapsed(start), 250u);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(d.WriteWithTimeout(packet, 64, &n, 300));
    EXPECT_EQ(n, 64u);
}

// Closing from another thread ends a read that waits without a time-out, and the transfer is
// cancelled and collected before the handle is closed and the tables freed.
TEST_F(HidDeviceTest, CloseFromAnotherThreadEndsAnInfiniteRead) {
    Keyboard().PlugCable();
    HidDevice d;
    ASSERT_TRUE(d.Open(Keyboard().ConsumerPath().c_str(), HID_OPEN_READ_WRITE));
    BOOL result = TRUE;
    DWORD returnedAt = 0;
    // Don't put an ASSERT between here and the join: it would return from the test with the thread
    // still joinable, and the std::thread destructor would end the process. The variables the
    // thread writes are read only after the join, so they need no lock.
    std::thread reader([&] {
        DWORD n = 0;
        result = d.ReadWithTimeout(d.GetInputReportBuffer(), d.GetInputReportLength(), &n, INFINITE);
        returnedAt = GetTickCount();
    });
    // Gives the reader time to be waiting inside the read before Close is called.
    Sleep(200);
    DWORD start = GetTickCount();
    d.Close();
    DWORD closedAt = GetTickCount();
    reader.join();
    EXPECT_FALSE(result);
    EXPECT_LT(closedAt - start, 800u);
    // The signed difference stays right when the tick count wraps: a return at 0xFFFFFFFE and a
    // close at 5 give -7.
    EXPECT_LE((LONG)(returnedAt - closedAt), 0) << "Close returned before the read had given up";
    EXPECT_EQ(SimHandlesClosedWithPendingIo(), 0);
    EXPECT_EQ(SimOpenHandleCount(), 0);
    // The record can be opened again and reads normally.
    ASSERT_TRUE(d.Reopen());
    Keyboard().QueueConsumerReport(0x0404);
    DWORD n = 0;
    EXPECT_TRUE(d.ReadWithTimeout(d.GetInputReportBuffer(), d.GetInputReportLength(), &n, 1000));
}

TEST_F(HidDeviceTest, ReadOfAnUnpluggedDeviceFails) {
    Keyboard().PlugCable();
    HidDevice d;
    ASSERT_TRUE(d.Open(Keyboard().ConsumerPath().c_str(), HID_OPEN_READ_WRITE));
    // Starts as TRUE so that the FALSE checked below can only come from the read.
    BOOL result = TRUE;
    std::thread reader([&] {
        DWORD n = 0;
        result = d.ReadWithTimeout(d.GetInputReportBuffer(), d.GetInputReportLength(), &n, INFINITE);
    });
    Sleep(100);
    // With an infinite time-out and no report queued, pulling the cable is what has to end the
    // read.
    Keyboard().PlugCable(false);
    reader.join();
    EXPECT_FALSE(result);
}

TEST_F(HidDeviceTest, UnpackReportGivesTheConsumerUsage) {
    Mouse().PlugCable();
    HidDevice d;
    ASSERT_TRUE(d.Open(Mouse().ConsumerPath().c_str(), HID_OPEN_READ_WRITE));
    // The three usages all lie within the 1 to 0x1FFF range seen in the keyboard's consumer table.
    // Each round must overwrite the usage left by the one before.
    for (USHORT usage : {0x0401, 0x1123, 0x0403}) {
        Mouse().QueueConsumerReport(usage);
        DWORD n = 0;
        ASSERT_TRUE(d.ReadWithTimeout(d.GetInputReportBuffer(), d.GetInputReportLength(), &n, 1000));
        ASSERT_TRUE(UnpackReport(d, d.GetInputReportBuffer(), (USHORT)n));
        const HidReportItem& item = d.GetReportItems(HidP_Input)[0];
        EXPECT_TRUE(item.isDataSet);
        EXPECT_EQ(item.button.usages[0], usage);
    }
    // Closing removes the item tables, so even a report of the usual three-byte form has to be
    // refused.
    d.Close();
    BYTE report[3] = {3, 1, 4};
    EXPECT_FALSE(UnpackReport(d, report, 3));
}

// ---- UnpackReport over hand-made item tables and a parser that answers what the case needs --

struct FakeParser {
    // The parser functions carry no context argument, so the fakes take their answers from static
    // members. SetUp does not reset this list; each test sets it.
    static inline std::vector<USAGE> usages;
    static inline NTSTATUS valueStatus = HIDP_STATUS_SUCCESS;
    static inline int valueCalls = 0;
    // As in the real call, length holds the capacity on entry and the number of usages on return.
    static NTSTATUS WINAPI GetUsages(HIDP_REPORT_TYPE, USAGE, USHORT, PUSAGE list, PULONG length,
                                     PHIDP_PREPARSED_DATA, PCHAR, ULONG) {
        if (usages.size() > *length) return HIDP_STATUS_BUFFER_TOO_SMALL;
        for (size_t i = 0; i < usages.size(); ++i) list[i] = usages[i];
        *length = (ULONG)usages.size();
        return HIDP_STATUS_SUCCESS;
    }
    static NTSTATUS WINAPI GetValue(HIDP_REPORT_TYPE, USAGE, USHORT, USAGE usage, PULONG value, PHIDP_PREPARSED_DATA,
                                    PCHAR, ULONG) {
        ++valueCalls;
        *value = usage * 10u;
        // Only usage 0x32 can be made to fail. The value is written even then, as ten times the
        // usage: 0x31 gives 490.
        return usage == 0x32 ? valueStatus : HIDP_STATUS_SUCCESS;
    }
    static NTSTATUS WINAPI GetScaled(HIDP_REPORT_TYPE, USAGE, USHORT, USAGE usage, PLONG value, PHIDP_PREPARSED_DATA,
                                     PCHAR, ULONG) {
        *value = -(LONG)usage;
        // Reports failure although a value was written, to show that UnpackReport keeps the scaled
        // value and carries on.
        return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    }
};

class UnpackTest : public testing::Test {
protected:
    void SetUp() override {
        // A copy of the current table, so only the three replaced entries differ. It is a member
        // because it has to outlive its use by SetHidApi, until TearDown takes it out again.
        m_table = HidApi();
        m_table.HidP_GetUsages = FakeParser::GetUsages;
        m_table.HidP_GetUsageValue = FakeParser::GetValue;
        m_table.HidP_GetScaledUsageValue = FakeParser::GetScaled;
        SetHidApi(&m_table);
        FakeParser::valueStatus = HIDP_STATUS_SUCCESS;
        FakeParser::valueCalls = 0;
        // Leaves isButtonData and isDataSet FALSE, so items 1 to 3 are value items without data.
        memset(m_items, 0, sizeof(m_items));
        m_items[0].isButtonData = TRUE;
        m_items[0].reportId = 2;
        m_items[0].button.usageMin = 0x01;
        m_items[0].button.usageMax = 0x08;
        m_items[0].button.maxUsageLength = 4;
        // The array has four entries, matching maxUsageLength; the usages are written straight
        // into it.
        m_items[0].button.usages = m_usages;
        // Items 1, 2 and 3 get usages 0x31, 0x32 and 0x33, which puts the one that can fail in the
        // middle.
        for (int i = 1; i < 4; ++i) {
            m_items[i].reportId = 2;
            m_items[i].value.usage = (USAGE)(0x31 + i - 1);
        }
    }
    void TearDown() override { SetHidApi(nullptr); }
    HidApiTable m_table;
    HidReportItem m_items[4];
    USAGE m_usages[4] = {};
};

TEST_F(UnpackTest, ButtonUsagesOutsideTheRangeAreRemoved) {
    // 0x0A is above usageMax 0x08. The rest must close up to 3, 5, and a 0 then ends the list.
    FakeParser::usages = {0x03, 0x0A, 0x05};
    BYTE report[8] = {2};
    EXPECT_TRUE(UnpackReport(report, 8, HidP_Input, m_items, 4, nullptr));
    EXPECT_EQ(m_usages[0], 0x03);
    EXPECT_EQ(m_usages[1], 0x05);
    EXPECT_EQ(m_usages[2], 0);
    EXPECT_TRUE(m_items[0].isDataSet);
    EXPECT_EQ(m_items[1].value.value, 0x31u * 10);
    EXPECT_EQ(m_items[1].value.scaledValue, -0x31);
    EXPECT_TRUE(m_items[3].isDataSet); // a failed scaled value is no error
}

TEST_F(UnpackTest, ReportOfAnotherIdChangesNothing) {
    FakeParser::usages = {0x03};
    // The items all have report id 2. A report with id 9 counts as success, but no value is asked
    // for and no item is marked.
    BYTE report[8] = {9};
    EXPECT_TRUE(UnpackReport(report, 8, HidP_Input, m_items, 4, nullptr));
    for (const HidReportItem& item : m_items) EXPECT_FALSE(item.isDataSet);
    EXPECT_EQ(FakeParser::valueCalls, 0);
}

TEST_F(UnpackTest, UnreadableValueStopsTheUnpacking) {
    FakeParser::usages = {};
    // Items are handled in order: 0x31 is read, 0x32 fails and keeps the status, and 0x33 is never
    // reached.
    FakeParser::valueStatus = HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
    BYTE report[8] = {2};
    EXPECT_FALSE(UnpackReport(report, 8, HidP_Input, m_items, 4, nullptr));
    EXPECT_TRUE(m_items[1].isDataSet);
    EXPECT_FALSE(m_items[2].isDataSet);
    EXPECT_EQ(m_items[2].status, (ULONG)HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
    EXPECT_FALSE(m_items[3].isDataSet);
    EXPECT_EQ(m_usages[0], 0); // no usages: the list is ended at once
}

// ---- item tables built from capabilities -------------------------------------------------------

struct FakeCaps {
    static NTSTATUS WINAPI GetCaps(PHIDP_PREPARSED_DATA, PHIDP_CAPS caps) {
        // The zeroed counts for output and feature reports announce no items of those types.
        memset(caps, 0, sizeof(*caps));
        caps->InputReportByteLength = 9;
        caps->NumberInputButtonCaps = 1;
        caps->NumberInputValueCaps = 3;
        return HIDP_STATUS_SUCCESS;
    }
    static NTSTATUS WINAPI ButtonCaps(HIDP_REPORT_TYPE type, USAGE, USHORT, USAGE, PHIDP_BUTTON_CAPS caps, PUSHORT len,
                                      PHIDP_PREPARSED_DATA) {
        if (type != HidP_Input) return (*len = 0), HIDP_STATUS_USAGE_NOT_FOUND;
        memset(caps, 0, sizeof(*caps));
        caps[0].UsagePage = 9;
        caps[0].ReportID = 1;
        // IsRange stays FALSE, so only this one usage is valid and the item must use it as both
        // ends, 7 to 7.
        caps[0].NotRange.Usage = 0x07; // not a range
        *len = 1;
        return HIDP_STATUS_SUCCESS;
    }
    static NTSTATUS WINAPI ValueCaps(HIDP_REPORT_TYPE type, USAGE, USHORT, USAGE, PHIDP_VALUE_CAPS caps, PUSHORT len,
                                     PHIDP_PREPARSED_DATA) {
        if (type != HidP_Input) return (*len = 0), HIDP_STATUS_USAGE_NOT_FOUND;
        // Clears three entries, so the caller's array must have the room that GetCaps announced.
        memset(caps, 0, 3 * sizeof(*caps));
        caps[0].UsagePage = 1;
        caps[0].ReportID = 1;
        caps[0].IsRange = TRUE;
        caps[0].Range.UsageMin = 0x30;
        caps[0].Range.UsageMax = 0x33;
        caps[1].UsagePage = 1;
        caps[1].ReportID = 1;
        caps[1].NotRange.Usage = 0x38;
        caps[2].UsagePage = 1;
        caps[2].ReportID = 1;
        caps[2].IsRange = TRUE;
        // Minimum above maximum: 0x3F - 0x40 + 1 is 0, so this entry must add no item.
        caps[2].Range.UsageMin = 0x40; // an empty range
        caps[2].Range.UsageMax = 0x3F;
        *len = 3;
        return HIDP_STATUS_SUCCESS;
    }
    static ULONG WINAPI MaxUsages(HIDP_REPORT_TYPE, USAGE, PHIDP_PREPARSED_DATA) { return 3; }
};

TEST_F(HidDeviceTest, ItemTableHoldsButtonsThenOneItemPerValueUsage) {
    // Only makes the path openable; the items come from the fake capabilities.
    SimAddForeignInterface(ForeignPath(1), 0x1234, 1, 1, 4);
    HidApiTable table = HidApi();
    table.HidP_GetCaps = FakeCaps::GetCaps;
    table.HidP_GetSpecificButtonCaps = FakeCaps::ButtonCaps;
    table.HidP_GetSpecificValueCaps = FakeCaps::ValueCaps;
    table.HidP_MaxUsageListLength = FakeCaps::MaxUsages;
    SetHidApi(&table);
    HidDevice d;
    ASSERT_TRUE(d.Open(ForeignPath(1).c_str(), HID_OPEN_READ_ONLY));
    // One button item, four for 0x30 to 0x33, one for 0x38 and none for the empty range make six.
    ASSERT_EQ(d.GetReportItemCount(HidP_Input), 6u);
    const HidReportItem* items = d.GetReportItems(HidP_Input);
    EXPECT_TRUE(items[0].isButtonData);
    EXPECT_EQ(items[0].button.usageMin, 7u);
    EXPECT_EQ(items[0].button.usageMax, 7u);
    EXPECT_EQ(items[0].button.maxUsageLength, 3u);
    const USAGE expected[] = {0x30, 0x31, 0x32, 0x33, 0x38};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(items[1 + i].isButtonData);
        EXPECT_EQ(items[1 + i].value.usage, expected[i]);
    }
    EXPECT_EQ(d.GetReportItemCount(HidP_Output), 0u);
    d.Close();
    // Reinstalls the simulator before the local table goes out of scope.
    SimInstall();
}

} // namespace
