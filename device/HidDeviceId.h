#pragma once
// The identity of one HID interface, as the supported-device table and the scan thread use it,
// and the parsers that read an identity from a device path.
#include <windows.h>
#include "UIString.h"

// Device type codes.
enum DeviceType : unsigned short {
    DEVICE_TYPE_KEYBOARD = 1,
    DEVICE_TYPE_MOUSE = 2,
    DEVICE_TYPE_MOUSEPAD = 3,
    DEVICE_TYPE_HEADSET_ICON = 4, // known to the device tab's icons only
    DEVICE_TYPE_HUB = 5,          // known to the device tab's icons only
    DEVICE_TYPE_MOUSE_24G = 6,
    DEVICE_TYPE_HEADSET = 7,
    DEVICE_TYPE_KEYBOARD_24G = 9,
};

// Sub-type of an interface row.
constexpr unsigned short HID_SUB_VENDOR = 0;
constexpr unsigned short HID_SUB_CONSUMER = 255;

class HidDeviceId {
public:
    HidDeviceId();
    HidDeviceId(const HidDeviceId& other);
    HidDeviceId& operator=(const HidDeviceId& other);
    ~HidDeviceId();

    // Copies all eleven numbers and the path.
    void Copy(const HidDeviceId& other);
    // Compares the identity proper: IDs, interface, collection, type, sub, usage page and usage.
    // The present flag, the pair fields and the path take no part.
    bool operator==(const HidDeviceId& other) const;
    bool operator!=(const HidDeviceId& other) const { return !(*this == other); }

    USHORT vendorId;
    USHORT productId;
    USHORT interfaceNumber;
    USHORT collectionNumber;
    USHORT deviceType;
    USHORT sub;
    USHORT present;
    USHORT usagePage;
    USHORT usage;
    USHORT pairFlag;
    USHORT pairRow;
    DuiLib::CDuiString devicePath;
};

// The hexadecimal numbers after "vid_", "pid_", "&mi_" and "&col" in a device path, the marker
// found without regard to case; 0 when the marker or its digits are missing.
USHORT ParseHidPathVid(const wchar_t* path);
USHORT ParseHidPathPid(const wchar_t* path);
USHORT ParseHidPathInterface(const wchar_t* path);
USHORT ParseHidPathCollection(const wchar_t* path);
