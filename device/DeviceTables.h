#pragma once
// The static tables of the supported device family, built once before the program's entry runs.
#include "HidDeviceId.h"

// The HID interfaces the program looks for, in row order (keyboard wired vendor / consumer,
// keyboard receiver vendor / consumer, the same for the mouse, the mouse pad's two, the headset).
constexpr int HID_INTERFACE_TABLE_COUNT = 11;
extern HidDeviceId HidInterfaceTable[HID_INTERFACE_TABLE_COUNT];

// Per kind of device: its device tab option, folder and the identity its page is created for.
struct DeviceOptionRow {
    DuiLib::CDuiString optionSkin;     // skin file of the device tab option
    DuiLib::CDuiString optionGroup;    // group that makes the device tab options exclusive
    DuiLib::CDuiString powerTabLayout; // tab layout that holds the power panels
    DuiLib::CDuiString folderName;     // device folder, template profile name and tab name text
    int kindIndex = 0;                 // entry in the default light file and the light config
    int vendorId = 0;
    int productId = 0;
    int deviceType = 0;
    int sub = 0;
};
constexpr int DEVICE_OPTION_TABLE_COUNT = 4;
extern DeviceOptionRow DeviceOptionTable[DEVICE_OPTION_TABLE_COUNT];

// Per kind of device, in the order of the device-option table: what its page is built with.
struct DeviceSkinRow {
    int ledCount = 0;
    int keyCount = 0;
    int powerStatus = 0; // 1: the device reports battery and charge state and its tab polls it
    int logoLed = -1;    // LED shown by the page's logo light button; -1 for none
    DuiLib::CDuiString pageSkin;
    DuiLib::CDuiString lightListName; // base name of the user light list file
};
constexpr int DEVICE_SKIN_TABLE_COUNT = 4;
extern DeviceSkinRow DeviceSkinTable[DEVICE_SKIN_TABLE_COUNT];

// Maker, model and version texts per product, read by the settings window's update check.
struct ProductIdentityRow {
    int kind = 0;    // non-zero for a device (its version is a release number), 0 for the program
    int flag = 0;
    int version = 0; // 0 in the table: not present
    DuiLib::CDuiString company;
    DuiLib::CDuiString modelCode;
    DuiLib::CDuiString typeCode;
    DuiLib::CDuiString displayName;
    DuiLib::CDuiString versionText;
};
constexpr int PRODUCT_IDENTITY_TABLE_COUNT = 4;
extern ProductIdentityRow ProductIdentityTable[PRODUCT_IDENTITY_TABLE_COUNT];

// Builders of the tables; they run before the program's entry (and again is harmless).
void InitHidInterfaceTable();
void InitDeviceOptionTable();
void InitDeviceSkinTable();
void InitProductIdentityTable();

// Index of the first row with these four values, or -1.
int FindDeviceOptionRow(int vendorId, int productId, int deviceType, int sub);
int FindHidInterfaceRow(int vendorId, int productId, int deviceType, int sub);
