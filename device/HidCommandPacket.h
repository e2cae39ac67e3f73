#pragma once
// The 64-byte report of the device protocol, request and answer alike, with its command codes
// and the result codes of the command channel.
#include <windows.h>

constexpr int HID_PACKET_SIZE = 64;
constexpr int HID_PACKET_DATA_SIZE = 56;
constexpr int HID_CHUNK_WIRED = 56;
constexpr int HID_CHUNK_24G = 24;

#pragma pack(push, 1)
struct HidCommandPacket {
    BYTE reportId;    // 4
    BYTE checksum[2]; // sum of bytes 3..63, low byte first
    BYTE command;
    BYTE length;      // data bytes in this packet
    BYTE address[2];  // offset of this chunk, low byte first
    BYTE status;      // 0 in requests; 0xFF / 0xFE mark a failed command in answers
    BYTE data[HID_PACKET_DATA_SIZE];

    void SetAddress(int offset) {
        address[0] = (BYTE)(offset & 0xFF);
        address[1] = (BYTE)((offset >> 8) & 0xFF);
    }
    BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
    const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }
};
#pragma pack(pop)
static_assert(sizeof(HidCommandPacket) == HID_PACKET_SIZE, "the command report is 64 bytes");

// The answer's status byte when the device refused the command.
constexpr BYTE HID_STATUS_FAILED_FF = 0xFF;
constexpr BYTE HID_STATUS_FAILED_FE = 0xFE;
// The first data byte of the receiver's answer to HID_CMD_ONLINE when its device answers.
constexpr BYTE HID_ONLINE_ANSWER = 0xFF;

// How the channel reaches its device: the wired interface, or the 2.4 GHz receiver.
constexpr int HID_LINK_WIRED = 1;
constexpr int HID_LINK_24G = 2;

// Time-outs of one write or one read: the receiver relays over the air and answers later.
constexpr DWORD HID_WIRED_TIMEOUT_MS = 1000;
constexpr DWORD HID_24G_TIMEOUT_MS = 5000;
// The device takes this long after a configuration's last write before it takes its end.
constexpr DWORD HID_END_CONFIG_DELAY_MS = 10;

enum HidCommand : BYTE {
    HID_CMD_BEGIN_CONFIG = 0x01,
    HID_CMD_END_CONFIG = 0x02,
    HID_CMD_DEVICE_INFO = 0x03,
    HID_CMD_READ_BLOCK = 0x05,
    HID_CMD_WRITE_BLOCK = 0x06,
    HID_CMD_LED_LAYOUT = 0x07,
    HID_CMD_KEY_TABLE = 0x09,
    HID_CMD_KEY_COLOURS = 0x0B,
    HID_CMD_LIGHT_FRAME = 0x12,
    HID_CMD_MACRO_DATA = 0x15,
    HID_CMD_SHOOT_DATA = 0x17,
    HID_CMD_STATUS = 0x1A,
    HID_CMD_KEY_MAP = 0x1B,
    HID_CMD_SOFTWARE_LIGHTING = 0x1C,
    HID_CMD_ONLINE = 0xAA,
};

// Result codes of the channel's operations.
constexpr int HID_RESULT_OK = 1;
constexpr int HID_RESULT_NO_ANSWER = 0;     // not open, or no answer within the time-out
constexpr int HID_RESULT_WRITE_FAILED = -1; // the request was not written within the time-out
constexpr int HID_RESULT_OFFLINE = -101;    // over 2.4 GHz the receiver answered 0xAA
constexpr int HID_RESULT_STATUS_FF = -102;
constexpr int HID_RESULT_STATUS_FE = -103;
constexpr int HID_RESULT_BAD_BANK = -201;

constexpr int DEVICE_INFO_SIZE = 34;
constexpr int HID_MAX_DATA_LENGTH = 512;

// The device information read at connect with command 0x03. The pages use the bytes below;
// the others are the device's own.
struct DeviceInfoRecord {
    BYTE bytes[DEVICE_INFO_SIZE];
    // Entries of the LED layout (key slots), three bytes each.
    BYTE LedEntries() const { return bytes[5]; }
    // Size of the macro memory in units of 128 bytes.
    BYTE MacroUnits() const { return bytes[6]; }
    // The mouse's model identity word, DPI per slider step, slider maximum and minimum DPI.
    WORD ModelWord() const { return (WORD)(bytes[9] | (bytes[10] << 8)); }
    BYTE DpiStep() const { return bytes[11]; }
    WORD DpiSliderMax() const { return (WORD)(bytes[12] | (bytes[13] << 8)); }
    WORD MinimumDpi() const { return (WORD)(bytes[14] | (bytes[15] << 8)); }
};
static_assert(sizeof(DeviceInfoRecord) == DEVICE_INFO_SIZE, "the device information is 34 bytes");

// Sum of bytes 3 to 63 as unsigned bytes.
inline WORD HidPacketSum(const BYTE* packet) {
    unsigned sum = 0;
    for (int i = 3; i < HID_PACKET_SIZE; ++i) sum += packet[i];
    return (WORD)(sum & 0xFFFF);
}

// Writes the sum into bytes 1 and 2.
inline void HidPacketSetChecksum(BYTE* packet) {
    WORD sum = HidPacketSum(packet);
    packet[1] = (BYTE)(sum & 0xFF);
    packet[2] = (BYTE)(sum >> 8);
}
