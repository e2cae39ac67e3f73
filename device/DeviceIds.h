#pragma once
// The identities of the device family, kept in one place: the supported-device tables and the
// simulated devices both take their numbers from here.

// USB vendor IDs: the device maker's (keyboard, mouse, mouse pad and their receivers) and the
// headset's audio chip maker's.
constexpr unsigned short QUELLON_VENDOR_ID = 0x3C2A;
constexpr unsigned short QUELLON_HEADSET_VENDOR_ID = 0x3C2B;

// USB product IDs; the 2.4 GHz receiver of a device has a product ID of its own.
constexpr unsigned short QUELLON_KEYBOARD_PID = 0x1001;
constexpr unsigned short QUELLON_KEYBOARD_RECEIVER_PID = 0x1002;
constexpr unsigned short QUELLON_MOUSE_PID = 0x2001;
constexpr unsigned short QUELLON_MOUSE_RECEIVER_PID = 0x2002;
constexpr unsigned short QUELLON_MOUSEPAD_PID = 0x3001;
constexpr unsigned short QUELLON_HEADSET_PID = 0x4001;

// HID identity of the two collections that the keyboard, mouse and mouse pad expose on
// interface 1, and of the headset's single interface.
constexpr unsigned short QUELLON_VENDOR_INTERFACE = 1;
constexpr unsigned short QUELLON_VENDOR_COLLECTION = 4;
constexpr unsigned short QUELLON_CONSUMER_COLLECTION = 3;
constexpr unsigned short QUELLON_VENDOR_USAGE_PAGE = 0xFF1C;
constexpr unsigned short QUELLON_VENDOR_USAGE = 0x92;
constexpr unsigned short QUELLON_CONSUMER_USAGE_PAGE = 0x000C;
constexpr unsigned short QUELLON_CONSUMER_USAGE = 0x01;
constexpr unsigned short QUELLON_HEADSET_INTERFACE = 3;

// Report IDs: the 64-byte command reports, the consumer collection's input reports and the
// headset's 17-byte LED output reports.
constexpr unsigned char QUELLON_COMMAND_REPORT_ID = 4;
constexpr unsigned char QUELLON_CONSUMER_REPORT_ID = 3;
constexpr unsigned char QUELLON_HEADSET_LED_REPORT_ID = 0xFF;

// Maker's codes of the product identity table.
#define QUELLON_MAKER_NAME L"VORMA"
#define QUELLON_MOUSE_MODEL_CODE L"QM-711"
#define QUELLON_KEYBOARD_MODEL_CODE L"QK-170"
#define QUELLON_MOUSEPAD_MODEL_CODE L"QP-015"
#define QUELLON_MOUSEPAD_PRODUCT_CODE L"MP"
#define QUELLON_APP_PRODUCT_CODE L"QRGB"

// Model identity words (bytes 9-10 of the mouse's device information). The simulated mouse
// reports the standard model; the coarse-step model takes 200 DPI steps above slider position 48.
constexpr unsigned short QUELLON_MOUSE_MODEL_WORD = 0x0711;
constexpr unsigned short QUELLON_MOUSE_COARSE_MODEL_WORD = 0x0712;
