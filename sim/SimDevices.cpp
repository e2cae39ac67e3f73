// The simulated devices: their interfaces, memory and the device side of the command protocol.
#include "SimInternal.h"
#include "DeviceIds.h"
#include "HidCommandPacket.h"
#include "HidDeviceId.h"
#include <algorithm>
#include <cstring>

namespace {

// Closes the string MakePath builds, so the paths have the shape Windows gives a HID device
// interface.
constexpr wchar_t kHidClass[] = L"{4d1e55b2-f16f-11cf-88cb-001111000030}";

// A collection of 0 means the interface has no separate collections, so the "col" part is left out
// and the last instance number stays 0000. The serial keeps paths of different interfaces apart:
// serial 20 gives 1a2b0014, and collection 2 ends its instance part in 0001.
std::wstring MakePath(USHORT vid, USHORT pid, int iface, int collection, int serial) {
    wchar_t buf[200];
    if (collection)
        swprintf(buf, 200, L"\\\\?\\hid#vid_%04x&pid_%04x&mi_%02x&col%02x#8&%x&0&%04x#%ls", vid, pid, iface, collection,
                 0x1a2b0000 + serial, collection - 1, kHidClass);
    else
        swprintf(buf, 200, L"\\\\?\\hid#vid_%04x&pid_%04x&mi_%02x#8&%x&0&0000#%ls", vid, pid, iface, 0x1a2b0000 + serial,
                 kHidClass);
    return buf;
}

// Describes a run of `count` byte-wide fields that share one usage, so a single entry with a count
// of 63 covers the data of a 64-byte report after its ID.
HIDP_VALUE_CAPS VendorValue(BYTE reportId, USAGE usage, USHORT count) {
    HIDP_VALUE_CAPS v;
    memset(&v, 0, sizeof(v));
    v.UsagePage = QUELLON_VENDOR_USAGE_PAGE;
    v.ReportID = reportId;
    v.BitField = 0x02; // data, variable, absolute
    v.IsAbsolute = TRUE;
    v.BitSize = 8;
    v.ReportCount = count;
    v.LogicalMin = 0;
    v.LogicalMax = 255;
    v.NotRange.Usage = usage;
    return v;
}

// The field is an array: its 16 bits hold the number of the pressed usage itself, not one bit per
// usage. It starts after the report ID, so the report takes 1 + 2 = 3 bytes, the input length
// SimConsumerDesc declares.
SimReportDesc::Button ConsumerButton() {
    SimReportDesc::Button b;
    memset(&b.caps, 0, sizeof(b.caps));
    b.caps.UsagePage = QUELLON_CONSUMER_USAGE_PAGE;
    b.caps.ReportID = QUELLON_CONSUMER_REPORT_ID;
    b.caps.BitField = 0x00; // data, array
    b.caps.IsRange = TRUE;
    b.caps.IsAbsolute = TRUE;
    b.caps.Range.UsageMin = 0x0001;
    b.caps.Range.UsageMax = 0x1FFF;
    b.byteOffset = 1;
    b.count = 1;
    b.bitSize = 16;
    return b;
}

// Index 0 holds input, 1 output and 2 feature entries. It must run after the last push_back,
// because the counts in the capabilities are a snapshot of the list sizes and do not follow later
// additions.
void Count(SimReportDesc& d) {
    d.caps.NumberLinkCollectionNodes = 1;
    d.caps.NumberInputButtonCaps = (USHORT)d.buttons[0].size();
    d.caps.NumberOutputButtonCaps = (USHORT)d.buttons[1].size();
    d.caps.NumberFeatureButtonCaps = (USHORT)d.buttons[2].size();
    d.caps.NumberInputValueCaps = (USHORT)d.values[0].size();
    d.caps.NumberOutputValueCaps = (USHORT)d.values[1].size();
    d.caps.NumberFeatureValueCaps = (USHORT)d.values[2].size();
}

// The keyboard's firmware layout: the default key function of each of its 170 positions.
void KeyboardPositionFunction(int pos, BYTE out[3]) {
    // The number in a table's name is the first position it covers. The range tests below are the
    // only bounds check, so a table and its range must change together: r40 has 20 entries for
    // positions 40 to 59, and position 42 reads r40[2], giving {0x20, 0, 43}.
    static const BYTE r0[] = {41, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72};
    static const BYTE r21[] = {53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 73, 74, 75, 83, 84};
    static const BYTE r40[] = {85, 86, 43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78, 95};
    static const BYTE r60[] = {96, 97, 50, 57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 40, 92, 93, 94, 138};
    static const BYTE r80[] = {139, 144, 145, 136};
    static const BYTE r85[] = {29, 27, 6, 25, 5, 17, 16, 54, 55, 56};
    static const BYTE r96[] = {82, 89, 90, 91, 135, 137, 100, 133};
    static const BYTE r113[] = {80, 81, 79, 98, 99, 88, 87};
    // Positions that match no branch, such as 18 to 20, 104 and 126 upwards, keep these values and
    // come out as {0x20, 0, 0}.
    BYTE code = 0x20, p1 = 0, p2 = 0;
    if (pos <= 15) p2 = r0[pos];
    else if (pos == 16) code = 0xA0, p1 = 27;
    else if (pos == 17) code = 0xA0, p1 = 36;
    else if (pos >= 21 && pos <= 39) p2 = r21[pos - 21];
    else if (pos >= 40 && pos <= 59) p2 = r40[pos - 40];
    else if (pos >= 60 && pos <= 79) p2 = r60[pos - 60];
    else if (pos >= 80 && pos <= 83) p2 = r80[pos - 80];
    else if (pos == 84) p1 = 2;
    else if (pos >= 85 && pos <= 94) p2 = r85[pos - 85];
    else if (pos == 95) p1 = 32;
    else if (pos >= 96 && pos <= 103) p2 = r96[pos - 96];
    else if (pos == 105) p1 = 1;
    else if (pos == 106) p1 = 8;
    else if (pos == 107) p1 = 4;
    else if (pos == 108) p2 = 44;
    else if (pos == 109) p1 = 64;
    else if (pos == 110) code = 0xA0, p1 = 1;
    else if (pos == 111) p2 = 101;
    else if (pos == 112) p1 = 16;
    else if (pos >= 113 && pos <= 119) p2 = r113[pos - 113];
    else if (pos >= 120 && pos <= 124) code = 0xD0, p1 = 162, p2 = (BYTE)(pos - 119);
    else if (pos == 125) p1 = 128;
    out[0] = code;
    out[1] = p1;
    out[2] = p2;
}

// The mouse's buttons in its firmware's slot order (its side buttons come swapped).
const BYTE kMouseSlots[11][3] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00},
    {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00}, {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
};

// Three layout bytes for each LED make 510, which just fits the 512-byte LedLayout area, and the
// value also has to fit the single information byte that reports it.
constexpr int kKeyboardLeds = 170;

// Writes at + 1 to at + 8 and leaves the byte at `at` itself alone. There is no bounds check, so
// the caller must leave room for nine bytes.
void PutLightRecord(std::vector<BYTE>& mem, size_t at, BYTE mode, BYTE r, BYTE g, BYTE b) {
    mem[at + 1] = mode; // device mode code
    mem[at + 2] = 4;    // brightness index
    mem[at + 3] = 2;    // 4 - speed index
    mem[at + 4] = 0;    // direction
    mem[at + 5] = 1;    // colourful
    mem[at + 6] = r;
    mem[at + 7] = g;
    mem[at + 8] = b;
}

// Brings a report to exactly the given length: a short one gets zeros at the end, a long one is
// cut. The result has at least one byte even for length 0, so there is room for a report ID.
std::vector<BYTE> Padded(const std::vector<BYTE>& report, USHORT length) {
    std::vector<BYTE> r(report);
    r.resize(std::max<size_t>(length, 1), 0);
    return r;
}

} // namespace

namespace {

SimReportDesc Collection(USHORT usagePage, USHORT usage, USHORT inputLength, USHORT outputLength) {
    SimReportDesc d;
    d.caps.UsagePage = usagePage;
    d.caps.Usage = usage;
    d.caps.InputReportByteLength = inputLength;
    d.caps.OutputReportByteLength = outputLength;
    return d;
}

} // namespace

// One ID byte and 63 data bytes in each direction make up the 64-byte command packet; usage 0x01
// marks the input side and 0x02 the output side.
SimReportDesc SimVendorDesc() {
    SimReportDesc d = Collection(QUELLON_VENDOR_USAGE_PAGE, QUELLON_VENDOR_USAGE, HID_PACKET_SIZE, HID_PACKET_SIZE);
    d.values[0].push_back({VendorValue(QUELLON_COMMAND_REPORT_ID, 0x01, 63), 1});
    d.values[1].push_back({VendorValue(QUELLON_COMMAND_REPORT_ID, 0x02, 63), 1});
    Count(d);
    return d;
}

// An output length of 0 declares that this collection takes no output reports; it only sends the
// 3-byte key reports.
SimReportDesc SimConsumerDesc() {
    SimReportDesc d = Collection(QUELLON_CONSUMER_USAGE_PAGE, QUELLON_CONSUMER_USAGE, 3, 0);
    d.buttons[0].push_back(ConsumerButton());
    Count(d);
    return d;
}

// The headset has a single interface, so key reports, command packets and LED reports share one
// collection and are told apart by report ID. The LED report has 16 data bytes, 17 with its ID,
// which is the minimum TakeOutputReport accepts.
SimReportDesc SimHeadsetDesc() {
    SimReportDesc d = Collection(QUELLON_CONSUMER_USAGE_PAGE, QUELLON_CONSUMER_USAGE, HID_PACKET_SIZE, HID_PACKET_SIZE);
    d.buttons[0].push_back(ConsumerButton());
    d.values[0].push_back({VendorValue(QUELLON_COMMAND_REPORT_ID, 0x01, 63), 1});
    d.values[1].push_back({VendorValue(QUELLON_COMMAND_REPORT_ID, 0x02, 63), 1});
    d.values[1].push_back({VendorValue(QUELLON_HEADSET_LED_REPORT_ID, 0x03, 16), 1});
    Count(d);
    return d;
}

SimReportDesc SimPlainDesc(USHORT usagePage, USHORT usage) {
    SimReportDesc d = Collection(usagePage, usage, 8, 0);
    Count(d);
    return d;
}

// ---- a device ------------------------------------------------------------------------------

SimDeviceState::SimDeviceState(SimKind k) : kind(k) {
    USHORT vid = QUELLON_VENDOR_ID, pid = 0, rxPid = 0;
    // Each device gets a block of 16 serials and the interfaces below use offsets 0 to 7, so no
    // two paths collide. The mouse starts at 16, which makes its cable vendor interface number 20.
    int serial = (int)k * 16;
    switch (k) {
    case SimKind::Keyboard: pid = QUELLON_KEYBOARD_PID, rxPid = QUELLON_KEYBOARD_RECEIVER_PID; break;
    case SimKind::Mouse: pid = QUELLON_MOUSE_PID, rxPid = QUELLON_MOUSE_RECEIVER_PID; break;
    case SimKind::MousePad: pid = QUELLON_MOUSEPAD_PID; break;
    case SimKind::Headset: vid = QUELLON_HEADSET_VENDOR_ID, pid = QUELLON_HEADSET_PID; break;
    }
    // Creates one interface and ties it to this device. The link stored here is what later tells
    // Answer whether a request came by cable or through the receiver, so it must match the product
    // ID passed in.
    auto make = [&](USHORT p, int iface, int col, SimIfaceKind ik, SimLink link, SimReportDesc desc, int n) {
        SimInterface* i = SimNewInterface();
        i->path = MakePath(vid, p, iface, col, serial + n);
        i->vid = vid;
        i->pid = p;
        i->kind = ik;
        i->owner = this;
        i->link = link;
        i->desc = desc;
        return i;
    };
    if (k == SimKind::Headset) {
        cableVendor = make(pid, QUELLON_HEADSET_INTERFACE, 0, SimIfaceKind::Headset, SimLink::Cable, SimHeadsetDesc(), 0);
    } else {
        // The standard collections come first, as the system lists them; the program never opens them.
        bool keyboard = k == SimKind::Keyboard;
        // On the generic desktop page, usage 6 is a keyboard and 2 a mouse. The mouse pad also
        // takes the second value, since only the keyboard is singled out.
        cableSystem.push_back(make(pid, 0, 0, SimIfaceKind::System, SimLink::Cable, SimPlainDesc(1, keyboard ? 6 : 2), 1));
        cableSystem.push_back(make(pid, 1, 1, SimIfaceKind::System, SimLink::Cable, SimPlainDesc(1, 0x80), 2));
        cableConsumer = make(pid, QUELLON_VENDOR_INTERFACE, QUELLON_CONSUMER_COLLECTION, SimIfaceKind::Consumer,
                             SimLink::Cable, SimConsumerDesc(), 3);
        cableVendor = make(pid, QUELLON_VENDOR_INTERFACE, QUELLON_VENDOR_COLLECTION, SimIfaceKind::Vendor,
                           SimLink::Cable, SimVendorDesc(), 4);
        // The mouse pad has no receiver ID and skips this block; SetReceiver recognises such a
        // device by its missing rxVendor.
        if (rxPid) {
            rxSystem.push_back(make(rxPid, 0, 0, SimIfaceKind::System, SimLink::Receiver, SimPlainDesc(1, keyboard ? 6 : 2), 5));
            rxConsumer = make(rxPid, QUELLON_VENDOR_INTERFACE, QUELLON_CONSUMER_COLLECTION, SimIfaceKind::Consumer,
                              SimLink::Receiver, SimConsumerDesc(), 6);
            rxVendor = make(rxPid, QUELLON_VENDOR_INTERFACE, QUELLON_VENDOR_COLLECTION, SimIfaceKind::Vendor,
                            SimLink::Receiver, SimVendorDesc(), 7);
        }
    }
    Defaults();
}

// Serves both the constructor and SimResetDevices, so it must set again whatever a test can alter.
// The interfaces and the cable and receiver flags are not touched; SimResetDevices unplugs those
// itself. The area sizes set here are the limits Answer enforces on addresses.
void SimDeviceState::Defaults() {
    info.assign(DEVICE_INFO_SIZE, 0);
    ledLayout.assign(512, 0);
    keyMap.assign(512, 0);
    settings.assign(4096, 0);
    keyTable.assign(512, 0);
    // Sized for the largest value information byte 6 can hold, 255 blocks of 128 bytes. What a
    // write may reach is the smaller MacroCapacity, for example 32 x 128 = 4096 bytes on the
    // keyboard.
    macro.assign(255 * 128, 0);
    recoil.assign(4096, 0);
    keyColours.assign(8192, 0);
    lightFrame.assign(512, 0);
    status.assign(HID_PACKET_DATA_SIZE, 0);
    memset(headsetLevels, 0, sizeof(headsetLevels));
    faults.clear();
    answerDelay = 0;
    log.clear();
    beginCount = endCount = 0;
    softwareLighting = inConfig = false;
    online = true;

    info[1] = 0x05; // firmware 1.05
    info[2] = 0x01;
    info[3] = 5;    // onboard profiles
    switch (kind) {
    case SimKind::Keyboard: {
        info[0] = DEVICE_TYPE_KEYBOARD;
        info[5] = kKeyboardLeds;
        info[6] = 32; // 4 KiB of macro memory
        // The LEDs run in the order of the key matrix, not of the program's key positions, and
        // the frame slots in the order of the LED chain.
        for (int led = 0; led < kKeyboardLeds; ++led) {
            // Since 7 and 170 share no factor, each position occurs exactly once across the LEDs.
            // LED 1 gets position 7, and LED 25 gets 175 % 170 = 5, so a program that takes the
            // LED number for the position shows up at once.
            KeyboardPositionFunction((led * 7) % kKeyboardLeds, &ledLayout[led * 3]);
            // The factor 3 also shares none with 170, so no two LEDs get the same frame slot; LED
            // 57 wraps round to slot 171 % 170 = 1.
            keyMap[led] = (BYTE)((led * 3) % kKeyboardLeds);
        }
        // The keyboard's profiles lie 25 bytes apart, so their light records start at 0, 25, 50,
        // 75 and 100.
        for (int p = 0; p < 5; ++p) PutLightRecord(settings, p * 25, 1, 255, 0, 0);
        settings[0] = 0;
        status[0] = 100;
        break;
    }
    case SimKind::Mouse: {
        info[0] = DEVICE_TYPE_MOUSE;
        info[5] = 11;
        info[6] = 16; // 2 KiB of macro memory
        info[9] = QUELLON_MOUSE_MODEL_WORD & 0xFF;
        info[10] = QUELLON_MOUSE_MODEL_WORD >> 8;
        // A slider position converts to DPI as base plus position times step. The maximum of 520
        // gives 100 + 520 x 50 = 26100 DPI; it and the base are stored low byte first.
        info[11] = 50;       // DPI per slider step
        info[12] = 520 & 0xFF; // slider maximum
        info[13] = 520 >> 8;
        info[14] = 100;      // DPI at slider position 0
        info[15] = 0;
        for (int s = 0; s < 11; ++s) memcpy(&ledLayout[s * 3], kMouseSlots[s], 3);
        for (int s = 0; s < 11; ++s) keyMap[s] = (BYTE)s;
        // These are slider positions, not DPI: with the step and base set above, 14 means 100 + 14
        // x 50 = 800. A change to either information value changes what the stages mean.
        const USHORT stages[5] = {14, 30, 62, 126, 254}; // 800, 1600, 3200, 6400, 12800 DPI
        const BYTE colours[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
        for (int p = 0; p < 5; ++p) {
            // Mouse profiles are 128 bytes apart, unlike the keyboard's 25. Within one, the light
            // record takes offsets 1 to 8 and the five 9-byte stages take 14 to 58; stage 0 of
            // profile 1 therefore starts at 142.
            size_t at = p * 128;
            PutLightRecord(settings, at, 0, 0, 255, 255);
            settings[at + 11] = 3; // polling-rate index
            settings[at + 12] = 1; // active DPI stage
            for (int i = 0; i < 5; ++i) {
                BYTE* st = &settings[at + 14 + 9 * i];
                st[0] = 1;
                st[1] = 0;
                // The position is stored twice, low byte first, with the same value in both
                // places; 254 becomes 0xFE, 0x00.
                st[2] = stages[i] & 0xFF, st[3] = stages[i] >> 8;
                st[4] = stages[i] & 0xFF, st[5] = stages[i] >> 8;
                memcpy(st + 6, colours[i], 3);
            }
        }
        settings[0] = 0;
        status[0] = 85;
        status[1] = 2;
        break;
    }
    case SimKind::MousePad:
    case SimKind::Headset: {
        bool pad = kind == SimKind::MousePad;
        info[0] = pad ? DEVICE_TYPE_MOUSEPAD : DEVICE_TYPE_HEADSET;
        info[5] = pad ? 15 : 13;
        for (int led = 0; led < info[5]; ++led) keyMap[led] = (BYTE)led;
        for (int p = 0; p < 5; ++p) PutLightRecord(settings, p * 25, 0, 0, 255, 255);
        // The records are laid out at a stride of 25 and again at 64. The two sets coincide only
        // at profile 0, where their contents are equal, so neither loop damages what the other
        // wrote.
        for (int p = 0; p < 5; ++p) PutLightRecord(settings, p * 64, 0, 0, 255, 255);
        settings[0] = 0;
        status[0] = 100;
        break;
    }
    }
}

// The null checks are needed because the headset has only cableVendor; its system list is empty
// and it has no separate consumer interface.
void SimDeviceState::SetCable(bool plugged) {
    cable = plugged;
    for (SimInterface* i : cableSystem) SimSetPresent(i, plugged);
    if (cableConsumer) SimSetPresent(cableConsumer, plugged);
    if (cableVendor) SimSetPresent(cableVendor, plugged);
}

// For a device without a receiver the call returns before the flag changes, so IsReceiverPlugged
// does not report a receiver that cannot exist.
void SimDeviceState::SetReceiver(bool plugged) {
    if (!rxVendor) return;
    receiver = plugged;
    for (SimInterface* i : rxSystem) SimSetPresent(i, plugged);
    SimSetPresent(rxConsumer, plugged);
    SimSetPresent(rxVendor, plugged);
}

// Hands out the live memory, not a copy, so a caller can write through it and should hold the lock
// while using it.
std::vector<BYTE>& SimDeviceState::Area(SimArea area) {
    switch (area) {
    case SimArea::DeviceInfo: return info;
    case SimArea::LedLayout: return ledLayout;
    case SimArea::KeyMap: return keyMap;
    case SimArea::Settings: return settings;
    case SimArea::KeyTable: return keyTable;
    case SimArea::Macro: return macro;
    case SimArea::Recoil: return recoil;
    case SimArea::KeyColours: return keyColours;
    case SimArea::LightFrame: return lightFrame;
    case SimArea::Status: return status;
    }
    return info;
}

// The oldest matching entry is used first, and an entry with command 0 matches any command. With
// StatusFF queued twice for 0x05, a 0x06 request passes it by and the next two 0x05 requests use
// it up. Returning straight after the erase keeps the shifted indexes from being used.
bool SimDeviceState::TakeFault(SimFault fault, BYTE command, BYTE* value) {
    for (size_t i = 0; i < faults.size(); ++i) {
        SimFaultEntry& f = faults[i];
        if (f.fault != fault || (f.command && f.command != command)) continue;
        if (value) *value = f.value;
        if (--f.count <= 0) faults.erase(faults.begin() + i);
        return true;
    }
    return false;
}

namespace {

// A transfer is done whole or not at all. In a 34-byte area, address 30 with length 4 ends at 34
// and succeeds, while length 5 yields status 0xFF and copies nothing. The room in `out` is the
// caller's duty.
BYTE ReadArea(const std::vector<BYTE>& mem, size_t limit, int address, int length, BYTE* out) {
    if ((size_t)address + length > std::min(limit, mem.size())) return 0xFF;
    memcpy(out, mem.data() + address, length);
    return 0;
}

// Follows the same rule as ReadArea. The separate limit matters for macros, whose vector is larger
// than the capacity the device reports.
BYTE WriteArea(std::vector<BYTE>& mem, size_t limit, int address, int length, const BYTE* in) {
    if ((size_t)address + length > std::min(limit, mem.size())) return 0xFF;
    memcpy(mem.data() + address, in, length);
    return 0;
}

} // namespace

// In a packet, byte 0 is the report ID, 1 and 2 the checksum, 3 the command, 4 the data length, 5
// and 6 the address, 7 the status, and data starts at 8. Two-byte values are low byte first: 0x80,
// 0x02 is address 640. `drop` is only ever set to true, so the caller must start it at false.
std::vector<BYTE> SimDeviceState::Answer(const BYTE* req, SimLink link, bool& drop) {
    BYTE cmd = req[3];
    int len = req[4];
    int address = req[5] | (req[6] << 8);
    BYTE ans[HID_PACKET_SIZE] = {};
    ans[0] = QUELLON_COMMAND_REPORT_ID;
    ans[3] = cmd;
    ans[4] = req[4];
    ans[5] = req[5];
    ans[6] = req[6];
    BYTE st = 0;
    if (link == SimLink::Receiver && !online) {
        // The receiver answers for a device it cannot reach.
        memset(ans + 3, 0, HID_PACKET_SIZE - 3);
        // The answer names the online command whatever was asked, and its first data byte stays 0,
        // where a reachable device puts 0xFF.
        ans[3] = HID_CMD_ONLINE;
    } else if (req[0] != QUELLON_COMMAND_REPORT_ID || len > HID_PACKET_DATA_SIZE ||
               HidPacketSum(req) != (WORD)(req[1] | (req[2] << 8))) {
        // The command is not carried out, so memory and counters stay as they were. The length
        // test also protects the copies below, because the answer has just 56 bytes of room after
        // its header.
        st = 0xFF;
    } else {
        const BYTE* data = req + 8;
        BYTE* out = ans + 8;
        switch (cmd) {
        // The flag and counter record the bracket for tests; none of the write commands below
        // requires it to be open.
        case HID_CMD_BEGIN_CONFIG: inConfig = true, ++beginCount; break;
        case HID_CMD_END_CONFIG: inConfig = false, ++endCount; break;
        case HID_CMD_SOFTWARE_LIGHTING: softwareLighting = true; break;
        case HID_CMD_DEVICE_INFO: st = ReadArea(info, info.size(), address, len, out); break;
        case HID_CMD_LED_LAYOUT: st = ReadArea(ledLayout, ledLayout.size(), address, len, out); break;
        case HID_CMD_KEY_MAP: st = ReadArea(keyMap, keyMap.size(), address, len, out); break;
        case HID_CMD_READ_BLOCK: st = ReadArea(settings, settings.size(), address, len, out); break;
        case HID_CMD_WRITE_BLOCK: st = WriteArea(settings, settings.size(), address, len, data); break;
        case HID_CMD_KEY_TABLE: st = WriteArea(keyTable, keyTable.size(), address, len, data); break;
        case HID_CMD_MACRO_DATA: st = WriteArea(macro, MacroCapacity(), address, len, data); break;
        case HID_CMD_SHOOT_DATA: st = WriteArea(recoil, recoil.size(), address, len, data); break;
        case HID_CMD_KEY_COLOURS: st = WriteArea(keyColours, keyColours.size(), address, len, data); break;
        case HID_CMD_LIGHT_FRAME: st = WriteArea(lightFrame, lightFrame.size(), address, len, data); break;
        case HID_CMD_STATUS:
            st = ReadArea(status, status.size(), address, len, out);
            // Byte 3 depends on the link, so it is patched into the answer and not kept in the
            // status memory. The test finds it in partial reads too: address 2 with length 4
            // covers bytes 2 to 5, and byte 3 lands in out[1].
            if (st == 0 && address <= 3 && address + len > 3) out[3 - address] = link == SimLink::Receiver ? 1 : 0;
            break;
        case HID_CMD_ONLINE: out[0] = 0xFF; break;
        default: st = 0xFF; break;
        }
    }
    ans[7] = st;
    // Faults apply after the command has run, so its effects on memory remain. Each kind is tried
    // separately and several can hit one answer; if both status faults are due, 0xFE wins because
    // it is written last.
    BYTE value = 0;
    if (TakeFault(SimFault::DropAnswer, cmd)) drop = true;
    if (TakeFault(SimFault::StatusFF, cmd)) ans[7] = 0xFF;
    if (TakeFault(SimFault::StatusFE, cmd)) ans[7] = 0xFE;
    if (TakeFault(SimFault::WrongCommand, cmd, &value)) ans[3] = value;
    // Must stay the last change to the packet, so that even an answer altered by a fault carries a
    // matching checksum.
    HidPacketSetChecksum(ans);
    return std::vector<BYTE>(ans, ans + HID_PACKET_SIZE);
}

void SimDeviceState::Log(SimPacket packet) {
    // A program that streams frames for hours must not grow without bound: keep the latest.
    if (log.size() >= kLogLimit) log.erase(log.begin(), log.begin() + kLogLimit / 2);
    log.push_back(std::move(packet));
    // Keeps counting when old entries are trimmed, so it can exceed the size of the log.
    ++logged;
}

// The stall is checked first, so a stalled request changes no memory and does not appear in the
// log. A dropped answer differs: its request is logged and carried out, and only the reply is
// missing. The log shows an answer at once, even if answerDelay holds back its delivery.
bool SimDeviceState::TakeRequest(SimInterface* iface, const BYTE* request) {
    if (TakeFault(SimFault::StallWrite, request[3])) return false;
    Log({SimPacket::ToDevice, iface->link, std::vector<BYTE>(request, request + HID_PACKET_SIZE)});
    bool drop = false;
    std::vector<BYTE> answer = Answer(request, iface->link, drop);
    if (!drop) {
        Log({SimPacket::FromDevice, iface->link, answer});
        SimDeliver(iface, Padded(answer, iface->desc.caps.InputReportByteLength), answerDelay);
    }
    return true;
}

// Accepts only the headset's LED report; a refused one is neither stored nor logged. Bytes 1 and 2
// choose bank and register: 0x44, 0xAC is bank 1, register 2. Seven levels from byte 3 on are
// kept, while the log takes the first 17 bytes.
bool SimDeviceState::TakeOutputReport(SimInterface* iface, const BYTE* report, ULONG length) {
    if (kind != SimKind::Headset || length < 17 || report[0] != QUELLON_HEADSET_LED_REPORT_ID) return false;
    int bank = report[1] == 0x22 ? 0 : report[1] == 0x44 ? 1 : -1;
    int reg = report[2] - 0xAA;
    if (bank < 0 || reg < 0 || reg > 5) return false;
    memcpy(headsetLevels[bank][reg], report + 3, 7);
    Log({SimPacket::OutputReport, iface->link, std::vector<BYTE>(report, report + 17)});
    return true;
}

// ---- the four devices and their control --------------------------------------------------------

namespace {

SimDeviceState* g_states[4] = {};
SimDevice* g_devices[4] = {};

// Holds the simulator lock for a scope, so early returns release it too. A Windows critical
// section can be entered again by the thread that owns it, so nested use does not deadlock.
struct Locked {
    Locked() { EnterCriticalSection(&SimLock()); }
    ~Locked() { LeaveCriticalSection(&SimLock()); }
};

} // namespace

// Creates the state and its public wrapper together under the lock on first use, so two threads
// cannot build the same device twice.
SimDeviceState& SimState(SimKind kind) {
    Locked l;
    int i = (int)kind;
    if (!g_states[i]) {
        g_states[i] = new SimDeviceState(kind);
        g_devices[i] = new SimDevice(g_states[i]);
    }
    return *g_states[i];
}

SimDevice& SimGetDevice(SimKind kind) {
    SimState(kind);
    return *g_devices[(int)kind];
}

// Goes through SimState, so it also creates devices not used yet. The objects are reused, which
// keeps references from SimGetDevice valid across a reset.
void SimResetDevices() {
    for (int i = 0; i < 4; ++i) {
        SimDeviceState& s = SimState((SimKind)i);
        s.SetCable(false);
        s.SetReceiver(false);
        s.Defaults();
    }
}

SimKind SimDevice::Kind() const { return m_state->kind; }

void SimDevice::PlugCable(bool plugged) {
    Locked l;
    m_state->SetCable(plugged);
}

void SimDevice::PlugReceiver(bool plugged) {
    Locked l;
    m_state->SetReceiver(plugged);
}

bool SimDevice::IsCablePlugged() const {
    Locked l;
    return m_state->cable;
}

bool SimDevice::IsReceiverPlugged() const {
    Locked l;
    return m_state->receiver;
}

// Matters only for requests that come through the receiver; the cable goes on answering.
void SimDevice::SetOnline(bool online) {
    Locked l;
    m_state->online = online;
}

// Entries add up in the order they are injected, and a count of zero or less adds nothing.
void SimDevice::InjectFault(SimFault fault, int count, BYTE command, BYTE value) {
    Locked l;
    if (count > 0) m_state->faults.push_back({fault, count, command, value});
}

void SimDevice::ClearFaults() {
    Locked l;
    m_state->faults.clear();
}

void SimDevice::SetAnswerDelay(DWORD ms) {
    Locked l;
    m_state->answerDelay = ms;
}

// Sends the usage low byte first, so 0x00E9 becomes 0xE9, 0x00 after the report ID.
void SimDevice::QueueConsumerReport(USHORT usage, SimLink link) {
    QueueRawReport({QUELLON_CONSUMER_REPORT_ID, (BYTE)(usage & 0xFF), (BYTE)(usage >> 8)}, link);
}

void SimDevice::QueueRawReport(const std::vector<BYTE>& report, SimLink link) {
    Locked l;
    // The headset ignores the link, having one interface for everything. A mouse pad asked for its
    // receiver has none, and the report is dropped silently.
    SimInterface* iface = m_state->kind == SimKind::Headset ? m_state->cableVendor
                          : link == SimLink::Cable           ? m_state->cableConsumer
                                                             : m_state->rxConsumer;
    if (!iface) return;
    std::vector<BYTE> r(report.begin(), report.begin() + std::min<size_t>(report.size(), iface->desc.caps.InputReportByteLength));
    SimDeliver(iface, Padded(r, iface->desc.caps.InputReportByteLength), 0);
}

// Returns a copy of the whole area; for macros that includes the part beyond the device's
// capacity.
std::vector<BYTE> SimDevice::Memory(SimArea area) const {
    Locked l;
    return m_state->Area(area);
}

// Bypasses the command protocol and its log. Bytes past the end are ignored: four bytes at offset
// 510 of a 512-byte area change two.
void SimDevice::SetMemory(SimArea area, size_t offset, const std::vector<BYTE>& bytes) {
    Locked l;
    std::vector<BYTE>& mem = m_state->Area(area);
    for (size_t i = 0; i < bytes.size() && offset + i < mem.size(); ++i) mem[offset + i] = bytes[i];
}

std::vector<BYTE> SimDevice::HeadsetLevels(int bank, BYTE reg) const {
    Locked l;
    if (bank < 0 || bank > 1 || reg < 0xAA || reg > 0xAF) return {};
    const BYTE* p = m_state->headsetLevels[bank][reg - 0xAA];
    return std::vector<BYTE>(p, p + 7);
}

int SimDevice::BeginCount() const {
    Locked l;
    return m_state->beginCount;
}

int SimDevice::EndCount() const {
    Locked l;
    return m_state->endCount;
}

bool SimDevice::SoftwareLighting() const {
    Locked l;
    return m_state->softwareLighting;
}

std::vector<SimPacket> SimDevice::PacketLog() const {
    Locked l;
    return m_state->log;
}

// Built from the trimmed log, so after a long run the earliest requests are gone.
std::vector<std::vector<BYTE>> SimDevice::Requests() const {
    Locked l;
    std::vector<std::vector<BYTE>> out;
    for (const SimPacket& p : m_state->log)
        if (p.direction == SimPacket::ToDevice) out.push_back(p.bytes);
    return out;
}

void SimDevice::ClearPacketLog() {
    Locked l;
    m_state->log.clear();
}

std::wstring SimDevice::VendorPath(SimLink link) const {
    Locked l;
    SimInterface* i = link == SimLink::Cable ? m_state->cableVendor : m_state->rxVendor;
    return i && i->present ? i->path : std::wstring();
}

// For the headset this gives its single interface whichever link is asked for, whereas VendorPath
// returns an empty path for its receiver.
std::wstring SimDevice::ConsumerPath(SimLink link) const {
    Locked l;
    SimInterface* i = m_state->kind == SimKind::Headset ? m_state->cableVendor
                      : link == SimLink::Cable           ? m_state->cableConsumer
                                                         : m_state->rxConsumer;
    return i && i->present ? i->path : std::wstring();
}
