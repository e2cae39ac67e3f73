#pragma once
// Simulated Quellon-RGB devices behind the HID seam. SimInstall routes every call of the device
// layer's HID table to this simulator: SetupAPI enumeration of the plugged devices' interface
// paths, attributes, capabilities, preparsed data that the simulator's HidP_* functions
// understand, and overlapped ReadFile / WriteFile that complete through the caller's own event
// objects, so waits, time-outs and CancelIo behave as with real devices.
//
// Each device (keyboard, mouse, mouse pad, headset) answers the 64-byte command protocol from its
// own memory; the keyboard and the mouse can be reached over their cable and through their
// 2.4 GHz receiver (each with its own USB identity). Tests plug and unplug devices, inject
// faults, queue input reports and read back everything that was written.
#include <windows.h>
#include <string>
#include <vector>

enum class SimKind { Keyboard, Mouse, MousePad, Headset };
enum class SimLink { Cable, Receiver };

// Memory areas of a simulated device, as the commands reach them.
enum class SimArea {
    DeviceInfo, // 34 bytes, command 0x03
    LedLayout,  // 512 bytes, command 0x07
    KeyMap,     // 512 bytes, command 0x1B
    Settings,   // 4096 bytes, commands 0x05 / 0x06
    KeyTable,   // 512 bytes, command 0x09
    Macro,      // device information byte 6 x 128 bytes, command 0x15
    Recoil,     // 4096 bytes, command 0x17
    KeyColours, // 8192 bytes, command 0x0B
    LightFrame, // 512 bytes, command 0x12
    Status,     // 56 bytes (the 6-byte status record first), command 0x1A
};

// Faults a device shows on its next answers.
enum class SimFault {
    DropAnswer,    // the command is carried out but its answer never comes
    StatusFF,      // the answer's status byte is 0xFF
    StatusFE,      // the answer's status byte is 0xFE
    WrongCommand,  // the answer carries another command byte (the fault's value)
    StallWrite,    // the request's write never completes (until cancelled)
};

struct SimPacket {
    enum Direction { ToDevice, FromDevice, OutputReport } direction;
    SimLink link;
    std::vector<BYTE> bytes;
};

class SimDeviceState;

class SimDevice {
public:
    explicit SimDevice(SimDeviceState* state) : m_state(state) {}
    SimKind Kind() const;

    // Connections. The mouse pad and the headset have a cable only.
    void PlugCable(bool plugged = true);
    void PlugReceiver(bool plugged = true);
    bool IsCablePlugged() const;
    bool IsReceiverPlugged() const;
    // Whether the device answers through its receiver (switched on and in range).
    void SetOnline(bool online);

    // The next `count` answers (to `command` only, 0 for any) show the fault. For WrongCommand,
    // value is the command byte the answer carries.
    void InjectFault(SimFault fault, int count = 1, BYTE command = 0, BYTE value = 0x55);
    void ClearFaults();
    // Every answer arrives this much later than its request, and an output report returns
    // this much later.
    void SetAnswerDelay(DWORD ms);

    // An input report on the consumer interface of the link (the headset's single interface).
    void QueueConsumerReport(USHORT usage, SimLink link = SimLink::Cable);
    // Any report on that interface, as given (padded with zeros to the report length).
    void QueueRawReport(const std::vector<BYTE>& report, SimLink link = SimLink::Cable);

    std::vector<BYTE> Memory(SimArea area) const;
    void SetMemory(SimArea area, size_t offset, const std::vector<BYTE>& bytes);
    // The headset's LED levels: bank 0 (0x22) or 1 (0x44), register 0xAA..0xAF, 7 levels.
    std::vector<BYTE> HeadsetLevels(int bank, BYTE reg) const;
    int BeginCount() const;
    int EndCount() const;
    bool SoftwareLighting() const;

    // The latest packets (at most 20000; older ones are dropped in halves).
    std::vector<SimPacket> PacketLog() const;
    // Only the requests that reached the device, in order.
    std::vector<std::vector<BYTE>> Requests() const;
    void ClearPacketLog();

    // Device paths of the vendor and consumer interfaces of a link (empty when not plugged).
    std::wstring VendorPath(SimLink link = SimLink::Cable) const;
    std::wstring ConsumerPath(SimLink link = SimLink::Cable) const;

private:
    SimDeviceState* m_state;
};

// The four simulated devices; they exist for the whole run, plugged or not.
SimDevice& SimGetDevice(SimKind kind);

// Routes the device layer's HID calls to the simulator (nothing plugged yet) / back to Win32.
void SimInstall();
void SimUninstall();
// Installs the simulator with the default set plugged: keyboard, mouse, mouse pad and headset,
// each over its cable. This is what the program uses when QUELLON_SIMULATE=1.
void SimInstallDefault();
// The devices seen and driven from another process (a test that starts the program): when
// the environment variable kSimStateFolderVariable names a folder, SimInstallDefault starts a
// thread that keeps that folder's state.txt and packets-<device>.txt up to date and carries out
// the command files a test drops there (the format is in sim/README.md). The program's
// behaviour does not depend on it.
inline constexpr wchar_t kSimStateFolderVariable[] = L"QUELLON_SIM_STATE";
void SimStartStateFolder(const std::wstring& folder);
void SimStartStateFolderFromEnvironment();
// Unplugs everything, restores every device's memory, clears faults, logs and test settings.
void SimReset();

// ---- for tests of enumeration and opening -------------------------------------------------
// Another HID interface, present until SimReset.
void SimAddForeignInterface(const std::wstring& path, USHORT vid, USHORT pid, USHORT usagePage, USHORT usage);
// SetupDiGetClassDevsW fails while set.
void SimSetEnumerationFails(bool fails);
// The interface detail query fails for every path that contains this text (empty: none).
void SimSetDetailQueryFailure(const std::wstring& pathPart);
// CreateFileW on this path fails with the error (0 clears); with access, only the opens that
// ask for all of those rights fail (GENERIC_WRITE: the scan thread still sees the device).
void SimSetOpenFailure(const std::wstring& path, DWORD error, DWORD access = 0);

struct SimOpenRecord {
    std::wstring path;
    DWORD access, share, flags;
    bool succeeded;
};
std::vector<SimOpenRecord> SimOpenLog();
void SimClearOpenLog();
// How often a handle was closed while a transfer on it was still pending.
int SimHandlesClosedWithPendingIo();
// Handles of the simulator that are open now.
int SimOpenHandleCount();
