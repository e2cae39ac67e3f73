/*
 * Gives the identity of a HID interface its copying and comparison, and reads the numbers of such
 * an identity out of a device path. Copy construction and assignment both go through one member
 * that copies each field. The four path parsers differ only in the marker they hand to a shared
 * helper.
 */
#include "HidDeviceId.h"
#include <cwchar>
#include <cwctype>
#include <string>

HidDeviceId::HidDeviceId()
    : vendorId(0), productId(0), interfaceNumber(0), collectionNumber(0), deviceType(0), sub(0), present(0),
      usagePage(0), usage(0), pairFlag(0), pairRow(0) {}

HidDeviceId::HidDeviceId(const HidDeviceId& other) : HidDeviceId() { Copy(other); }

HidDeviceId& HidDeviceId::operator=(const HidDeviceId& other) {
    if (this != &other) Copy(other);
    return *this;
}

HidDeviceId::~HidDeviceId() { devicePath.Empty(); }

void HidDeviceId::Copy(const HidDeviceId& other) {
    vendorId = other.vendorId;
    productId = other.productId;
    interfaceNumber = other.interfaceNumber;
    collectionNumber = other.collectionNumber;
    deviceType = other.deviceType;
    sub = other.sub;
    present = other.present;
    usagePage = other.usagePage;
    usage = other.usage;
    pairFlag = other.pairFlag;
    pairRow = other.pairRow;
    devicePath = other.devicePath;
}

bool HidDeviceId::operator==(const HidDeviceId& other) const {
    return vendorId == other.vendorId && productId == other.productId && interfaceNumber == other.interfaceNumber &&
           collectionNumber == other.collectionNumber && deviceType == other.deviceType && sub == other.sub &&
           usagePage == other.usagePage && usage == other.usage;
}

namespace {

// Finds the marker without regard to case and reads the hexadecimal number right after it the
// way "%x" reads it.
USHORT ParseHexAfter(const wchar_t* path, const wchar_t* marker) {
    if (!path) return 0;
    // The search runs on a lowered copy while the number is read from the original path. The
    // offset fits both because lowering replaces each character in place. For "VID_12AB&PID_0034"
    // and "vid_", reading starts at offset 4, stops at the ampersand and gives 0x12AB.
    std::wstring lower(path);
    for (auto& c : lower) c = (wchar_t)towlower(c);
    size_t at = lower.find(marker);
    if (at == std::wstring::npos) return 0;
    unsigned int value = 0;
    if (swscanf(path + at + wcslen(marker), L"%x", &value) != 1) return 0;
    // Only the low 16 bits are kept, so the digits 12345 come back as 0x2345.
    return (USHORT)(value & 0xFFFF);
}

} // namespace

USHORT ParseHidPathVid(const wchar_t* path) { return ParseHexAfter(path, L"vid_"); }
USHORT ParseHidPathPid(const wchar_t* path) { return ParseHexAfter(path, L"pid_"); }
USHORT ParseHidPathInterface(const wchar_t* path) { return ParseHexAfter(path, L"&mi_"); }
USHORT ParseHidPathCollection(const wchar_t* path) { return ParseHexAfter(path, L"&col"); }
