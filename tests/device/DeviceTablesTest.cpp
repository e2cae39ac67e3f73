/*
 * Checks the parsing of HID device paths, the comparison and copying of device ids, and the
 * constant tables of supported devices. The parsers are fed literal paths, while the table tests
 * check that rows refer to each other consistently and that lookups return the expected row
 * number, or -1 when nothing matches. Tests elsewhere use these row numbers directly, so
 * reordering a table affects them too.
 */
#include <gtest/gtest.h>
#include "DeviceIds.h"
#include "DeviceTables.h"

namespace {

struct PathCase {
    const wchar_t* path;
    USHORT vid, pid, iface, collection;
};

// The digits after a marker are read as hexadecimal, so col0A is collection 10. A marker that is
// absent gives 0, as in the path without mi_ and col.
TEST(HidPathParsing, ReadsMarkersInAnyCase) {
    const PathCase cases[] = {
        {L"\\\\?\\hid#vid_3c2a&pid_1001&mi_01&col04#7&1&0&0003#{x}", 0x3C2A, 0x1001, 1, 4},
        {L"\\\\?\\HID#VID_3C2A&PID_1001&MI_01&COL02#7&1&0&0001#{x}", 0x3C2A, 0x1001, 1, 2},
        {L"\\\\?\\hid#vid_3c2a&pid_1001&mi_00#7&1&0&0000#{x}", 0x3C2A, 0x1001, 0, 0},
        {L"\\\\?\\hid#vid_3c2a&pid_1001#7&1&0&0000#{x}", 0x3C2A, 0x1001, 0, 0},
        {L"\\\\?\\hid#vid_3c2a&pid_1001&mi_01&col0A#7&1&0&0009#{x}", 0x3C2A, 0x1001, 1, 10},
        {L"\\\\?\\hid#vid_3c2a&pid_1001&mi_01&col0a#7&1&0&0009#{x}", 0x3C2A, 0x1001, 1, 10},
        {L"\\\\?\\hid#vid_&pid_zz&mi_&col", 0, 0, 0, 0},      // markers without digits
        {L"\\\\?\\hid#vid_123456&pid_1", 0x3456, 1, 0, 0},     // low 16 bits only
        {L"", 0, 0, 0, 0},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path);
        EXPECT_EQ(ParseHidPathVid(c.path), c.vid);
        EXPECT_EQ(ParseHidPathPid(c.path), c.pid);
        EXPECT_EQ(ParseHidPathInterface(c.path), c.iface);
        EXPECT_EQ(ParseHidPathCollection(c.path), c.collection);
    }
    EXPECT_EQ(ParseHidPathVid(nullptr), 0);
}

TEST(HidDeviceIdTest, EqualityIgnoresPresencePairingAndPath) {
    HidDeviceId a = HidInterfaceTable[0];
    HidDeviceId b = a;
    b.present = 1;
    b.pairFlag = 0;
    b.pairRow = 9;
    b.devicePath = L"\\\\?\\hid#other";
    EXPECT_TRUE(a == b);
    // The list can be deduced only if all entries have one type, so these eight members must share
    // theirs.
    const auto fields = {&HidDeviceId::vendorId,  &HidDeviceId::productId, &HidDeviceId::interfaceNumber,
                         &HidDeviceId::collectionNumber, &HidDeviceId::deviceType, &HidDeviceId::sub,
                         &HidDeviceId::usagePage, &HidDeviceId::usage};
    for (auto field : fields) {
        // Starting from a fresh copy leaves exactly one field different, so an equality that
        // forgot that field would fail on its own round.
        HidDeviceId c = a;
        c.*field += 1;
        EXPECT_FALSE(a == c);
    }
}

// Covers assignment and copy construction separately, since a hand-written version of either could
// drop a field the other keeps. Equality ignores presence, pairing and path, so those are checked
// one by one.
TEST(HidDeviceIdTest, CopyTakesEveryFieldAndThePath) {
    HidDeviceId a = HidInterfaceTable[3];
    a.present = 1;
    a.devicePath = L"p";
    HidDeviceId b;
    b = a;
    EXPECT_EQ(b.present, 1);
    EXPECT_EQ(b.pairFlag, 1);
    // Row 3 is the keyboard's receiver row and names row 1, the matching cable row, as its
    // partner.
    EXPECT_EQ(b.pairRow, 1);
    EXPECT_EQ(b.devicePath, L"p");
    HidDeviceId c(a);
    EXPECT_TRUE(c == a);
    EXPECT_EQ(c.devicePath, L"p");
}

TEST(SupportedDeviceTables, InterfaceRowsPointAtTheirPartners) {
    for (int i = 0; i < HID_INTERFACE_TABLE_COUNT; ++i) {
        const HidDeviceId& row = HidInterfaceTable[i];
        EXPECT_EQ(row.present, 0);
        EXPECT_TRUE(row.devicePath.IsEmpty());
        if (row.pairFlag) {
            const HidDeviceId& partner = HidInterfaceTable[row.pairRow];
            // Pairing must be mutual: row 3 names row 1, so row 1 has to name row 3. Partners are
            // the same sub-interface of a device under two product ids.
            EXPECT_EQ(partner.pairRow, i);
            EXPECT_EQ(partner.sub, row.sub);
            EXPECT_NE(partner.productId, row.productId);
        }
        // Row 10, the headset, is outside these rules. In the others, sub 0 means collection 4 on
        // the vendor-defined page 0xFF1C, and any other sub means collection 3 on page 0x000C, the
        // HID consumer page.
        if (i < 10) {
            EXPECT_EQ(row.vendorId, QUELLON_VENDOR_ID);
            EXPECT_EQ(row.interfaceNumber, 1);
            EXPECT_EQ(row.collectionNumber, row.sub == 0 ? 4 : 3);
            EXPECT_EQ(row.usagePage, row.sub == 0 ? 0xFF1C : 0x000C);
        }
    }
    // Indexed by table row, so it needs an entry for every row, otherwise the loop reads past its
    // end.
    const USHORT types[] = {1, 1, 9, 9, 2, 2, 6, 6, 3, 3, 7};
    for (int i = 0; i < HID_INTERFACE_TABLE_COUNT; ++i) EXPECT_EQ(HidInterfaceTable[i].deviceType, types[i]);
}

TEST(SupportedDeviceTables, Lookups) {
    EXPECT_EQ(FindHidInterfaceRow(QUELLON_VENDOR_ID, QUELLON_KEYBOARD_RECEIVER_PID, 9, 255), 3);
    EXPECT_EQ(FindHidInterfaceRow(QUELLON_VENDOR_ID, QUELLON_MOUSE_PID, 2, 0), 4);
    // Vendor and product exist in the table but type 8 does not go with them: all four values have
    // to match.
    EXPECT_EQ(FindHidInterfaceRow(QUELLON_VENDOR_ID, QUELLON_KEYBOARD_PID, 8, 0), -1);
    EXPECT_EQ(FindDeviceOptionRow(QUELLON_HEADSET_VENDOR_ID, QUELLON_HEADSET_PID, 7, 0), 3);
    EXPECT_EQ(FindDeviceOptionRow(QUELLON_VENDOR_ID, QUELLON_KEYBOARD_PID, 1, 0), 1);
    // Sub 255 finds rows in the interface table, but the option table has no such row for the
    // keyboard.
    EXPECT_EQ(FindDeviceOptionRow(QUELLON_VENDOR_ID, QUELLON_KEYBOARD_PID, 1, 255), -1);
}

TEST(SupportedDeviceTables, OptionSkinAndProductRows) {
    const wchar_t* folders[] = {L"mouse", L"keyboard", L"MousePad", L"HD"};
    const int kinds[] = {1, 0, 2, 3};
    const int leds[] = {15, 170, 15, 13};
    // The option and skin tables run in parallel, so index i must mean the same device in both.
    for (int i = 0; i < DEVICE_OPTION_TABLE_COUNT; ++i) {
        EXPECT_EQ(DeviceOptionTable[i].folderName, folders[i]);
        EXPECT_EQ(DeviceOptionTable[i].kindIndex, kinds[i]);
        EXPECT_EQ(DeviceOptionTable[i].optionSkin, L"XML\\CustomControlXML\\DeviceOption.xml");
        EXPECT_EQ(DeviceSkinTable[i].ledCount, leds[i]);
        EXPECT_EQ(DeviceSkinTable[i].lightListName, L"vorma_light");
    }
    EXPECT_EQ(DeviceSkinTable[0].powerStatus, 1);
    EXPECT_EQ(DeviceSkinTable[3].pageSkin, L"XML\\DeviceXml\\hs4170device.xml");
    ProductIdentityRow copy = ProductIdentityTable[3];
    EXPECT_EQ(copy.kind, 0);
    EXPECT_EQ(copy.displayName, L"AP");
    EXPECT_EQ(copy.versionText, L"1.0.0.0");
    EXPECT_EQ(ProductIdentityTable[1].displayName, L"Quellon-RGB");
}

} // namespace
