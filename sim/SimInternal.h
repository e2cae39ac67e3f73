#pragma once
// Shared by the simulator's bus (handles, table functions) and its device models.
#include "SimHid.h"
#include "HidApi.h"
#include <deque>
#include <map>
#include <memory>

// Report description of one simulated interface: what HidP_GetCaps and the capability queries
// answer, with where each field sits in its report.
struct SimReportDesc {
    HIDP_CAPS caps{};
    struct Button {
        HIDP_BUTTON_CAPS caps;
        int byteOffset; // first byte of the array in the report
        int count;      // array elements
        int bitSize;    // 8 or 16
    };
    struct Value {
        HIDP_VALUE_CAPS caps;
        int byteOffset;
    };
    std::vector<Button> buttons[3];
    std::vector<Value> values[3];
};

struct SimPreparsed {
    DWORD magic;
    SimReportDesc desc;
};
constexpr DWORD SIM_PREPARSED_MAGIC = 0x51505044;

enum class SimIfaceKind { Vendor, Consumer, Headset, Foreign, System };

struct SimInterface {
    std::wstring path;
    USHORT vid = 0, pid = 0, version = 0x0105;
    SimIfaceKind kind = SimIfaceKind::Foreign;
    SimDeviceState* owner = nullptr;
    SimLink link = SimLink::Cable;
    bool present = false;
    SimReportDesc desc;
};

struct SimPendingOp {
    OVERLAPPED* ov;
    BYTE* buffer;
    DWORD length;
    DWORD threadId;
    bool isRead;
};

struct SimHandle {
    SimInterface* iface = nullptr;
    DWORD access = 0, share = 0, flags = 0;
    bool dead = false; // the device went away; the handle stays until closed
    std::deque<std::vector<BYTE>> queue;
    std::vector<SimPendingOp> pending;
};

// Everything below is called with the bus lock held.
CRITICAL_SECTION& SimLock();
SimInterface* SimNewInterface();
void SimSetPresent(SimInterface* iface, bool present);
// Hands an input report to every open reading handle of the interface, now or after a delay.
void SimDeliver(SimInterface* iface, const std::vector<BYTE>& report, DWORD delayMs);
SimReportDesc SimVendorDesc();
SimReportDesc SimConsumerDesc();
SimReportDesc SimHeadsetDesc();
SimReportDesc SimPlainDesc(USHORT usagePage, USHORT usage);

struct SimFaultEntry {
    SimFault fault;
    int count;
    BYTE command;
    BYTE value;
};

class SimDeviceState {
public:
    explicit SimDeviceState(SimKind kind);
    void Defaults();
    void SetCable(bool plugged);
    void SetReceiver(bool plugged);
    // A request written to one of the device's vendor interfaces. Returns false when the write
    // is to stall; otherwise the request was taken and its answer (if any) delivered.
    bool TakeRequest(SimInterface* iface, const BYTE* request);
    bool TakeOutputReport(SimInterface* iface, const BYTE* report, ULONG length);
    std::vector<BYTE>& Area(SimArea area);
    size_t MacroCapacity() const { return (size_t)info[6] * 128; }

    SimKind kind;
    bool cable = false, receiver = false, online = true;
    SimInterface* cableVendor = nullptr;
    SimInterface* cableConsumer = nullptr;
    SimInterface* rxVendor = nullptr;
    SimInterface* rxConsumer = nullptr;
    std::vector<SimInterface*> cableSystem; // the standard keyboard / mouse collections
    std::vector<SimInterface*> rxSystem;

    std::vector<BYTE> info, ledLayout, keyMap, settings, keyTable, macro, recoil, keyColours, lightFrame, status;
    BYTE headsetLevels[2][6][7] = {};
    std::vector<SimFaultEntry> faults;
    DWORD answerDelay = 0;
    std::vector<SimPacket> log;
    unsigned long long logged = 0; // packets ever logged (the log keeps only the latest)
    int beginCount = 0, endCount = 0;
    bool softwareLighting = false, inConfig = false;

    static constexpr size_t kLogLimit = 20000;

private:
    void Log(SimPacket packet);
    std::vector<BYTE> Answer(const BYTE* request, SimLink link, bool& drop);
    bool TakeFault(SimFault fault, BYTE command, BYTE* value = nullptr);
};

SimDeviceState& SimState(SimKind kind);
void SimResetDevices();
