/*
 * Fills the four global device tables from constant value lists before the program's entry and
 * offers two lookups by vendor, product, type and sub. The local lists hold the values that differ
 * between rows, and the builders add those that are the same for a whole table. Interface rows
 * refer to their pairs by index, so their order is part of the data.
 */
#include "DeviceTables.h"
#include "DeviceIds.h"

HidDeviceId HidInterfaceTable[HID_INTERFACE_TABLE_COUNT];
DeviceOptionRow DeviceOptionTable[DEVICE_OPTION_TABLE_COUNT];
DeviceSkinRow DeviceSkinTable[DEVICE_SKIN_TABLE_COUNT];
ProductIdentityRow ProductIdentityTable[PRODUCT_IDENTITY_TABLE_COUNT];

namespace {

struct InterfaceRowValues {
    USHORT vid, pid, iface, collection, type, sub, usagePage, usage, pairFlag, pairRow;
};

constexpr USHORT V = QUELLON_VENDOR_ID;
constexpr USHORT VI = QUELLON_VENDOR_INTERFACE;
constexpr USHORT VC = QUELLON_VENDOR_COLLECTION;
constexpr USHORT CC = QUELLON_CONSUMER_COLLECTION;
constexpr USHORT VP = QUELLON_VENDOR_USAGE_PAGE;
constexpr USHORT VU = QUELLON_VENDOR_USAGE;
constexpr USHORT CP = QUELLON_CONSUMER_USAGE_PAGE;
constexpr USHORT CU = QUELLON_CONSUMER_USAGE;

// The last two values are the pair flag and the index of the pair row. Wired and receiver rows
// point at each other: keyboard 0 and 2, 1 and 3; mouse 4 and 6, 5 and 7. Inserting or moving a
// row means renumbering these indexes.
const InterfaceRowValues kInterfaceRows[HID_INTERFACE_TABLE_COUNT] = {
    {V, QUELLON_KEYBOARD_PID, VI, VC, DEVICE_TYPE_KEYBOARD, HID_SUB_VENDOR, VP, VU, 1, 2},
    {V, QUELLON_KEYBOARD_PID, VI, CC, DEVICE_TYPE_KEYBOARD, HID_SUB_CONSUMER, CP, CU, 1, 3},
    {V, QUELLON_KEYBOARD_RECEIVER_PID, VI, VC, DEVICE_TYPE_KEYBOARD_24G, HID_SUB_VENDOR, VP, VU, 1, 0},
    {V, QUELLON_KEYBOARD_RECEIVER_PID, VI, CC, DEVICE_TYPE_KEYBOARD_24G, HID_SUB_CONSUMER, CP, CU, 1, 1},
    {V, QUELLON_MOUSE_PID, VI, VC, DEVICE_TYPE_MOUSE, HID_SUB_VENDOR, VP, VU, 1, 6},
    {V, QUELLON_MOUSE_PID, VI, CC, DEVICE_TYPE_MOUSE, HID_SUB_CONSUMER, CP, CU, 1, 7},
    {V, QUELLON_MOUSE_RECEIVER_PID, VI, VC, DEVICE_TYPE_MOUSE_24G, HID_SUB_VENDOR, VP, VU, 1, 4},
    {V, QUELLON_MOUSE_RECEIVER_PID, VI, CC, DEVICE_TYPE_MOUSE_24G, HID_SUB_CONSUMER, CP, CU, 1, 5},
    {V, QUELLON_MOUSEPAD_PID, VI, VC, DEVICE_TYPE_MOUSEPAD, HID_SUB_VENDOR, VP, VU, 0, 0},
    {V, QUELLON_MOUSEPAD_PID, VI, CC, DEVICE_TYPE_MOUSEPAD, HID_SUB_CONSUMER, CP, CU, 0, 0},
    {QUELLON_HEADSET_VENDOR_ID, QUELLON_HEADSET_PID, QUELLON_HEADSET_INTERFACE, 0, DEVICE_TYPE_HEADSET,
     HID_SUB_VENDOR, CP, CU, 0, 0},
};

// Runs the four builders before the program's entry.
struct TablesBuilder {
    // Objects in one source file are constructed in order of definition, so the tables above exist
    // before they are filled. Static objects in other source files have no such guarantee and must
    // not read the tables in their constructors.
    TablesBuilder() {
        InitHidInterfaceTable();
        InitDeviceOptionTable();
        InitDeviceSkinTable();
        InitProductIdentityTable();
    }
} g_tablesBuilder;

} // namespace

void InitHidInterfaceTable() {
    for (int i = 0; i < HID_INTERFACE_TABLE_COUNT; ++i) {
        const InterfaceRowValues& s = kInterfaceRows[i];
        HidDeviceId& row = HidInterfaceTable[i];
        row.vendorId = s.vid;
        row.productId = s.pid;
        row.interfaceNumber = s.iface;
        row.collectionNumber = s.collection;
        row.deviceType = s.type;
        row.sub = s.sub;
        // A zero flag and an empty path are what the scan thread takes as a free row, so lists
        // copied from this table start with every row claimable.
        row.present = 0;
        row.usagePage = s.usagePage;
        row.usage = s.usage;
        row.pairFlag = s.pairFlag;
        row.pairRow = s.pairRow;
        row.devicePath.Empty();
    }
}

void InitDeviceOptionTable() {
    struct RowValues {
        const wchar_t* folder;
        int kind, vid, pid, type;
    };
    // The receivers have no row here. The kind is not the row index: the mouse is row 0 with kind
    // 1, the keyboard row 1 with kind 0.
    const RowValues values[DEVICE_OPTION_TABLE_COUNT] = {
        {L"mouse", 1, QUELLON_VENDOR_ID, QUELLON_MOUSE_PID, DEVICE_TYPE_MOUSE},
        {L"keyboard", 0, QUELLON_VENDOR_ID, QUELLON_KEYBOARD_PID, DEVICE_TYPE_KEYBOARD},
        {L"MousePad", 2, QUELLON_VENDOR_ID, QUELLON_MOUSEPAD_PID, DEVICE_TYPE_MOUSEPAD},
        {L"HD", 3, QUELLON_HEADSET_VENDOR_ID, QUELLON_HEADSET_PID, DEVICE_TYPE_HEADSET},
    };
    for (int i = 0; i < DEVICE_OPTION_TABLE_COUNT; ++i) {
        DeviceOptionRow& row = DeviceOptionTable[i];
        row.optionSkin = L"XML\\CustomControlXML\\DeviceOption.xml";
        row.optionGroup = L"tab_header_device";
        row.powerTabLayout = L"device_power_switch";
        row.folderName = values[i].folder;
        row.kindIndex = values[i].kind;
        row.vendorId = values[i].vid;
        row.productId = values[i].pid;
        row.deviceType = values[i].type;
        row.sub = HID_SUB_VENDOR;
    }
}

void InitDeviceSkinTable() {
    struct RowValues {
        int leds, keys, power;
        const wchar_t* skin;
    };
    // These values name no vendor or product; they stand in the same order as those of
    // DeviceOptionTable: mouse, keyboard, mouse pad, headset.
    const RowValues values[DEVICE_SKIN_TABLE_COUNT] = {
        {15, 11, 1, L"XML\\DeviceXml\\mousedevice.xml"},
        {170, 170, 0, L"XML\\DeviceXml\\keyboarddevice.xml"},
        {15, 0, 0, L"XML\\DeviceXml\\mousepaddevice.xml"},
        {13, 0, 0, L"XML\\DeviceXml\\hs4170device.xml"},
    };
    for (int i = 0; i < DEVICE_SKIN_TABLE_COUNT; ++i) {
        DeviceSkinRow& row = DeviceSkinTable[i];
        row.ledCount = values[i].leds;
        row.keyCount = values[i].keys;
        row.powerStatus = values[i].power;
        row.logoLed = -1;
        row.pageSkin = values[i].skin;
        row.lightListName = L"vorma_light";
    }
}

void InitProductIdentityTable() {
    struct RowValues {
        int kind;
        const wchar_t *model, *type, *name, *versionText;
    };
    // The kind here differs from the one in DeviceOptionTable: mouse and keyboard both have 1, so
    // the model code tells them apart.
    const RowValues values[PRODUCT_IDENTITY_TABLE_COUNT] = {
        {1, QUELLON_MOUSE_MODEL_CODE, L"MS", L"MS", L""},
        {1, QUELLON_KEYBOARD_MODEL_CODE, L"KB", L"Quellon-RGB", L""},
        {2, QUELLON_MOUSEPAD_MODEL_CODE, QUELLON_MOUSEPAD_PRODUCT_CODE, QUELLON_MOUSEPAD_PRODUCT_CODE, L""},
        {0, L"ALL", QUELLON_APP_PRODUCT_CODE, L"AP", L"1.0.0.0"},
    };
    for (int i = 0; i < PRODUCT_IDENTITY_TABLE_COUNT; ++i) {
        ProductIdentityRow& row = ProductIdentityTable[i];
        row.kind = values[i].kind;
        row.flag = 1;
        row.version = 0;
        row.company = QUELLON_MAKER_NAME;
        row.modelCode = values[i].model;
        row.typeCode = values[i].type;
        row.displayName = values[i].name;
        row.versionText = values[i].versionText;
    }
}

// All four values must match: 0x3C2A and 0x2001 with the mouse type and vendor sub give row 0,
// while the receiver's 0x2002 gives -1.
int FindDeviceOptionRow(int vendorId, int productId, int deviceType, int sub) {
    for (int i = 0; i < DEVICE_OPTION_TABLE_COUNT; ++i) {
        const DeviceOptionRow& r = DeviceOptionTable[i];
        if (r.vendorId == vendorId && r.productId == productId && r.deviceType == deviceType && r.sub == sub)
            return i;
    }
    return -1;
}

// The mouse pad's vendor interface gives 8 and its consumer interface 9. A list from
// CopyHidInterfaceTable has the same order, so the index fits it too.
int FindHidInterfaceRow(int vendorId, int productId, int deviceType, int sub) {
    for (int i = 0; i < HID_INTERFACE_TABLE_COUNT; ++i) {
        const HidDeviceId& r = HidInterfaceTable[i];
        if (r.vendorId == vendorId && r.productId == productId && r.deviceType == deviceType && r.sub == sub)
            return i;
    }
    return -1;
}
