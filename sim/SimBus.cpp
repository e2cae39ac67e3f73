// The simulator's side of the HID seam: interface list, handles, overlapped transfers and the
// table of functions that replaces the Win32 ones.
#include "SimInternal.h"
#include "DeviceIds.h"
#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

// A transfer's state lives in the caller's OVERLAPPED::Internal: this value while it runs, 0 on
// success, one of the next two on failure. SimGetOverlappedResult reads it from there.
constexpr ULONG_PTR kStatusPending = 0x00000103;
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;
constexpr ULONG_PTR kStatusDeviceNotConnected = 0xC000009D;
constexpr size_t kInputBuffers = 32; // reports a handle keeps while nobody reads
// Marks a live SimDevInfo, so that AsSet can turn down other values.
constexpr DWORD kDevInfoMagic = 0x53444953;

// The simulator's whole shared state, guarded by lock. A critical section may be entered again by
// the thread that already holds it.
struct Bus {
    Bus() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::vector<std::unique_ptr<SimInterface>> interfaces; // never freed: handles point at them
    // A map keeps its elements in place, so a SimHandle pointer holds while other handles are
    // opened or closed.
    std::map<HANDLE, SimHandle> handles;
    uintptr_t nextHandle = 1;
    bool enumerationFails = false;
    // Part of a path, matched without regard to case; empty means that no detail query is made to
    // fail.
    std::wstring detailFailure;
    struct OpenFailure {
        DWORD error;
        DWORD access; // the failure hits only opens asking for all of these rights (0: every open)
    };
    // Keyed by the lower-case path, so both setting and looking up must go through Lower.
    std::map<std::wstring, OpenFailure> openFailures;
    std::vector<SimOpenRecord> openLog;
    // Counts handles, not transfers: one closed with three pending transfers adds 1.
    int closedWithPending = 0;
    // Delayed deliveries.
    struct Scheduled {
        // A GetTickCount time, which wraps around, so it is compared by signed difference and not
        // with "<".
        DWORD due;
        SimInterface* iface;
        std::vector<BYTE> report;
    };
    std::vector<Scheduled> scheduled;
    HANDLE schedulerWake = nullptr;
    HANDLE schedulerThread = nullptr;
};

Bus& TheBus() {
    static Bus* bus = new Bus(); // lives to the end of the process, past every static record
    return *bus;
}

// Scope guard for the bus lock, so the many early returns below need no unlock of their own.
struct Locked {
    Locked() { EnterCriticalSection(&TheBus().lock); }
    ~Locked() { LeaveCriticalSection(&TheBus().lock); }
};

std::wstring Lower(const std::wstring& s) {
    std::wstring r(s);
    for (auto& c : r) c = (wchar_t)towlower(c);
    return r;
}

// Call with the lock held; the pointer is good until the handle is closed.
SimHandle* FindHandle(HANDLE h) {
    auto it = TheBus().handles.find(h);
    return it == TheBus().handles.end() ? nullptr : &it->second;
}

// Ends a transfer. The count is stored before the status, because a status other than pending
// tells the reader that the count is final. The event comes last, so a woken waiter finds both.
void Complete(SimPendingOp& op, ULONG_PTR status, DWORD count) {
    op.ov->InternalHigh = count;
    op.ov->Internal = status;
    if (op.ov->hEvent) SetEvent(op.ov->hEvent);
}

// A report longer than the reader's buffer is cut to fit, and the byte count tells the reader how
// much arrived.
void CompleteRead(SimPendingOp& op, const std::vector<BYTE>& report) {
    DWORD n = (DWORD)std::min<size_t>(report.size(), op.length);
    memcpy(op.buffer, report.data(), n);
    Complete(op, 0, n);
}

// Gives the report to each live handle opened for reading on this interface, so two readers both
// see it. A waiting read takes it at once; otherwise it is queued for that handle's next read.
// Call with the lock held.
void DeliverNow(SimInterface* iface, const std::vector<BYTE>& report) {
    if (!iface->present) return;
    for (auto& [h, handle] : TheBus().handles) {
        if (handle.iface != iface || handle.dead || !(handle.access & GENERIC_READ)) continue;
        // Stalled writes share the pending list, so the oldest read need not be at the front.
        auto it = std::find_if(handle.pending.begin(), handle.pending.end(), [](const SimPendingOp& op) { return op.isRead; });
        if (it != handle.pending.end()) {
            CompleteRead(*it, report);
            handle.pending.erase(it);
        } else {
            handle.queue.push_back(report);
            // The 33rd unread report pushes out the oldest, so a slow reader finds the latest 32.
            if (handle.queue.size() > kInputBuffers) handle.queue.pop_front();
        }
    }
}

// Delivers the scheduled reports that are due and then sleeps until the next one, or without limit
// when none is left. It runs to the end of the process.
DWORD WINAPI SchedulerProc(LPVOID) {
    for (;;) {
        DWORD wait = INFINITE;
        {
            Locked l;
            Bus& bus = TheBus();
            DWORD now = GetTickCount();
            for (size_t i = 0; i < bus.scheduled.size();) {
                // The signed difference survives the tick counter's wrap: due 5 with now
                // 0xFFFFFFFB gives 10, still 10 ms ahead.
                if ((LONG)(bus.scheduled[i].due - now) <= 0) {
                    // Copied out first, because the erase destroys the entry. The index then stays
                    // put, as the next entry has moved into this place.
                    Bus::Scheduled s = bus.scheduled[i];
                    bus.scheduled.erase(bus.scheduled.begin() + i);
                    DeliverNow(s.iface, s.report);
                } else {
                    wait = std::min<DWORD>(wait, bus.scheduled[i].due - now);
                    ++i;
                }
            }
        }
        // Waits without the lock, so others can go on using the bus. A wake-up set just before
        // this call is kept by the event, so a delivery added in between is not slept through.
        WaitForSingleObject(TheBus().schedulerWake, wait);
    }
}

// ---- the table ---------------------------------------------------------------------------

const GUID kHidGuid = {0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

void WINAPI SimHidD_GetHidGuid(LPGUID guid) {
    if (guid) *guid = kHidGuid;
}

BOOLEAN WINAPI SimHidD_GetPreparsedData(HANDLE h, PHIDP_PREPARSED_DATA* data) {
    Locked l;
    SimHandle* handle = FindHandle(h);
    if (!handle || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (handle->dead) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    // The caller owns this block and gives it back through SimHidD_FreePreparsedData.
    auto* pp = new SimPreparsed{SIM_PREPARSED_MAGIC, handle->iface->desc};
    *data = (PHIDP_PREPARSED_DATA)pp;
    return TRUE;
}

// Null for a null pointer or a block without the tag; the parser functions turn that into an error
// status or a count of 0.
SimPreparsed* AsSim(PHIDP_PREPARSED_DATA data) {
    auto* pp = (SimPreparsed*)data;
    return pp && pp->magic == SIM_PREPARSED_MAGIC ? pp : nullptr;
}

BOOLEAN WINAPI SimHidD_FreePreparsedData(PHIDP_PREPARSED_DATA data) {
    SimPreparsed* pp = AsSim(data);
    if (!pp) return FALSE;
    pp->magic = 0;
    delete pp;
    return TRUE;
}

// Reads the ids from the interface record, which stays after an unplug, so a dead handle still
// answers.
BOOLEAN WINAPI SimHidD_GetAttributes(HANDLE h, PHIDD_ATTRIBUTES attributes) {
    Locked l;
    SimHandle* handle = FindHandle(h);
    if (!handle || !attributes) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    attributes->VendorID = handle->iface->vid;
    attributes->ProductID = handle->iface->pid;
    attributes->VersionNumber = handle->iface->version;
    return TRUE;
}

// The device model takes the report under the lock, but its answer delay is slept after the lock
// is released. Sleeping inside would hold up other transfers and the scheduler for that time.
BOOLEAN WINAPI SimHidD_SetOutputReport(HANDLE h, PVOID report, ULONG length) {
    DWORD delay = 0;
    {
        Locked l;
        SimHandle* handle = FindHandle(h);
        if (!handle) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (handle->dead) {
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
        }
        SimInterface* iface = handle->iface;
        // A missing owner, a null report and a report the device model refuses all look the same
        // to the caller.
        if (!iface->owner || !report || !iface->owner->TakeOutputReport(iface, (const BYTE*)report, length)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        delay = iface->owner->answerDelay;
    }
    // The report goes as a control transfer, which returns once the device has taken it.
    if (delay) Sleep(delay);
    return TRUE;
}

// Index into the per-type lists of a report description: 0 input, 1 output, 2 feature, -1 for
// anything else.
int TypeIndex(HIDP_REPORT_TYPE type) { return type == HidP_Input ? 0 : type == HidP_Output ? 1 : type == HidP_Feature ? 2 : -1; }

// Expects an index already checked by TypeIndex, since anything but 0 or 1 yields the feature
// length.
USHORT ReportLength(const SimReportDesc& d, int t) {
    return t == 0 ? d.caps.InputReportByteLength : t == 1 ? d.caps.OutputReportByteLength : d.caps.FeatureReportByteLength;
}

NTSTATUS WINAPI SimHidP_GetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) {
    SimPreparsed* pp = AsSim(data);
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    *caps = pp->desc.caps;
    return HIDP_STATUS_SUCCESS;
}

// The parser's answer to a capability query: the matching capabilities, as many as fit.
template <typename Entry, typename Caps, typename Match>
NTSTATUS CopyCaps(const std::vector<Entry>& entries, Caps* caps, PUSHORT length, Match match) {
    // n goes on counting past the room in the caller's array. With three matches and room for two,
    // two are copied, the length becomes 2 and the status is HIDP_STATUS_BUFFER_TOO_SMALL.
    USHORT n = 0, room = *length;
    for (const auto& e : entries) {
        if (!match(e.caps)) continue;
        if (n < room) caps[n] = e.caps;
        ++n;
    }
    *length = std::min(n, room);
    if (n == 0) return HIDP_STATUS_USAGE_NOT_FOUND;
    return n > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

// Checks the preparsed data and the report type (and, when given, the report's length).
NTSTATUS CheckParse(PHIDP_PREPARSED_DATA data, HIDP_REPORT_TYPE type, SimPreparsed*& pp, int& t,
                    const ULONG* reportLength = nullptr) {
    // Both outputs are set before the checks, so after a failure pp may be null and t may be -1;
    // callers use them on success alone.
    pp = AsSim(data);
    t = TypeIndex(type);
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (t < 0) return HIDP_STATUS_INVALID_REPORT_TYPE;
    // The length must match exactly; a longer buffer is refused too.
    if (reportLength && *reportLength != ReportLength(pp->desc, t)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    return HIDP_STATUS_SUCCESS;
}

// A page or usage of 0 matches anything, and the link collection is ignored. A button capability
// covers a range of usages, so the asked usage may lie anywhere in it, both ends included.
NTSTATUS WINAPI SimHidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE page, USHORT, USAGE usage,
                                              PHIDP_BUTTON_CAPS caps, PUSHORT length, PHIDP_PREPARSED_DATA data) {
    SimPreparsed* pp;
    int t;
    NTSTATUS status = CheckParse(data, type, pp, t);
    if (status != HIDP_STATUS_SUCCESS) return status;
    return CopyCaps(pp->desc.buttons[t], caps, length, [&](const HIDP_BUTTON_CAPS& c) {
        return (!page || c.UsagePage == page) && (!usage || (usage >= c.Range.UsageMin && usage <= c.Range.UsageMax));
    });
}

// Works like the button query, except that a value capability stands for a single usage and must
// equal the one asked for.
NTSTATUS WINAPI SimHidP_GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE page, USHORT, USAGE usage,
                                             PHIDP_VALUE_CAPS caps, PUSHORT length, PHIDP_PREPARSED_DATA data) {
    SimPreparsed* pp;
    int t;
    NTSTATUS status = CheckParse(data, type, pp, t);
    if (status != HIDP_STATUS_SUCCESS) return status;
    return CopyCaps(pp->desc.values[t], caps, length, [&](const HIDP_VALUE_CAPS& c) {
        return (!page || c.UsagePage == page) && (!usage || usage == c.NotRange.Usage);
    });
}

// An upper bound for SimHidP_GetUsages: it adds up the slots of the matching button arrays,
// whether or not they are filled, over all report ids. Page 0 takes in every page.
ULONG WINAPI SimHidP_MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE page, PHIDP_PREPARSED_DATA data) {
    SimPreparsed* pp = AsSim(data);
    int t = TypeIndex(type);
    if (!pp || t < 0) return 0;
    ULONG n = 0;
    for (const auto& b : pp->desc.buttons[t])
        if (!page || b.caps.UsagePage == page) n += b.count;
    return n;
}

// Lists the pressed buttons in a report. Buttons are stored as arrays of slots, each holding the
// usage number of one pressed button or 0. The list follows slot order and may hold a usage twice
// if two slots carry it.
NTSTATUS WINAPI SimHidP_GetUsages(HIDP_REPORT_TYPE type, USAGE page, USHORT, PUSAGE usages, PULONG length,
                                  PHIDP_PREPARSED_DATA data, PCHAR report, ULONG reportLength) {
    SimPreparsed* pp;
    int t;
    NTSTATUS check = CheckParse(data, type, pp, t, &reportLength);
    if (check != HIDP_STATUS_SUCCESS) return check;
    const BYTE* r = (const BYTE*)report;
    bool anyCap = false;
    std::vector<USAGE> found;
    for (const auto& b : pp->desc.buttons[t]) {
        // The first byte of a report is its id, and an array counts only in reports with its own
        // id.
        if (b.caps.UsagePage != page || b.caps.ReportID != r[0]) continue;
        anyCap = true;
        for (int i = 0; i < b.count; ++i) {
            // With byteOffset 1 and 16-bit slots, slot 2 starts at byte 1 + 2 * 2 = 5 and takes
            // bytes 5 and 6. A slot that would run past the report ends the array.
            int at = b.byteOffset + i * (b.bitSize / 8);
            if (at + b.bitSize / 8 > (int)reportLength) break;
            // Two-byte slots are little-endian: bytes 0x34, 0x12 give 0x1234.
            USHORT v = b.bitSize == 16 ? (USHORT)(r[at] | (r[at + 1] << 8)) : r[at];
            if (v && v >= b.caps.Range.UsageMin && v <= b.caps.Range.UsageMax) found.push_back(v);
        }
    }
    // Tells a report that cannot carry this page from one with nothing pressed, which succeeds
    // with a length of 0.
    if (!anyCap) return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
    // Nothing is copied when the list is too small; length then says how many entries are needed.
    if (found.size() > *length) {
        *length = (ULONG)found.size();
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    }
    for (size_t i = 0; i < found.size(); ++i) usages[i] = found[i];
    *length = (ULONG)found.size();
    return HIDP_STATUS_SUCCESS;
}

// Finds the single value field for a page and usage in a report with the given id. When it returns
// null, status holds the reason.
const SimReportDesc::Value* FindValue(SimPreparsed* pp, int t, USAGE page, USAGE usage, BYTE reportId, NTSTATUS& status) {
    status = HIDP_STATUS_USAGE_NOT_FOUND;
    for (const auto& v : pp->desc.values[t]) {
        if (v.caps.UsagePage != page || v.caps.NotRange.Usage != usage) continue;
        // The same usage may occur under several report ids, so a mismatch is noted and the search
        // goes on; a later match overwrites the status.
        if (v.caps.ReportID != reportId) {
            status = HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
            continue;
        }
        // A field with several counts is an array, which has no single value to return.
        if (v.caps.ReportCount > 1) {
            status = HIDP_STATUS_NOT_VALUE_ARRAY;
            return nullptr;
        }
        status = HIDP_STATUS_SUCCESS;
        return &v;
    }
    return nullptr;
}

NTSTATUS WINAPI SimHidP_GetUsageValue(HIDP_REPORT_TYPE type, USAGE page, USHORT, USAGE usage, PULONG value,
                                      PHIDP_PREPARSED_DATA data, PCHAR report, ULONG reportLength) {
    SimPreparsed* pp;
    int t;
    NTSTATUS status = CheckParse(data, type, pp, t, &reportLength);
    if (status != HIDP_STATUS_SUCCESS) return status;
    const BYTE* r = (const BYTE*)report;
    const SimReportDesc::Value* v = FindValue(pp, t, page, usage, r[0], status);
    if (!v) return status;
    ULONG x = 0;
    int bytes = v->caps.BitSize / 8;
    // Builds the number from little-endian bytes: 0x10, 0x27 gives 0x2710, or 10000. Bytes beyond
    // the end of the report count as 0.
    for (int i = 0; i < bytes && v->byteOffset + i < (int)reportLength; ++i) x |= (ULONG)r[v->byteOffset + i] << (8 * i);
    *value = x;
    return HIDP_STATUS_SUCCESS;
}

// The raw number is stored although the status is not success, so a caller that accepts
// HIDP_STATUS_BAD_LOG_PHY_VALUES can use it.
NTSTATUS WINAPI SimHidP_GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE page, USHORT link, USAGE usage, PLONG value,
                                            PHIDP_PREPARSED_DATA data, PCHAR report, ULONG reportLength) {
    ULONG raw = 0;
    NTSTATUS status = SimHidP_GetUsageValue(type, page, link, usage, &raw, data, report, reportLength);
    if (status != HIDP_STATUS_SUCCESS) return status;
    *value = (LONG)raw;
    // Our vendor values carry no physical range, as on the real devices.
    return HIDP_STATUS_BAD_LOG_PHY_VALUES;
}

// The list behind an HDEVINFO. The paths are fixed when it is made, so indexes keep their meaning
// while devices come and go.
struct SimDevInfo {
    DWORD magic;
    std::vector<std::wstring> paths;
};

// The filters are ignored: each interface now present is listed, whatever class or flags were
// asked for.
HDEVINFO WINAPI SimSetupDiGetClassDevsW(const GUID*, PCWSTR, HWND, DWORD) {
    Locked l;
    Bus& bus = TheBus();
    if (bus.enumerationFails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    auto* set = new SimDevInfo{kDevInfoMagic, {}};
    for (auto& iface : bus.interfaces)
        if (iface->present) set->paths.push_back(iface->path);
    return (HDEVINFO)set;
}

SimDevInfo* AsSet(HDEVINFO set) {
    auto* s = (SimDevInfo*)set;
    return s && set != INVALID_HANDLE_VALUE && s->magic == kDevInfoMagic ? s : nullptr;
}

// Callers count index up from 0 until ERROR_NO_MORE_ITEMS. As with the real call, cbSize must be
// filled in beforehand.
BOOL WINAPI SimSetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID*, DWORD index,
                                           PSP_DEVICE_INTERFACE_DATA data) {
    SimDevInfo* s = AsSet(set);
    if (!s || !data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (index >= s->paths.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->InterfaceClassGuid = kHidGuid;
    data->Flags = SPINT_ACTIVE;
    // Carries the index over to SimSetupDiGetDeviceInterfaceDetailW, which looks the path up by
    // it.
    data->Reserved = index;
    return TRUE;
}

// Meant to be called twice: with no detail buffer, to learn the size through required, and then
// with a buffer of that size. The first call fails with ERROR_INSUFFICIENT_BUFFER by design.
BOOL WINAPI SimSetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                                PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                                PSP_DEVINFO_DATA) {
    SimDevInfo* s = AsSet(set);
    if (!s || !data || data->Reserved >= s->paths.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::wstring& path = s->paths[data->Reserved];
    {
        Locked l;
        const std::wstring& part = TheBus().detailFailure;
        // The empty check must stay, because an empty part is found in every path and would fail
        // each query.
        if (!part.empty() && Lower(path).find(Lower(part)) != std::wstring::npos) {
            SetLastError(ERROR_NO_SUCH_DEVINST);
            return FALSE;
        }
    }
    // Bytes, not characters: a path of 10 characters takes 22 bytes with its terminator, after the
    // 4-byte cbSize.
    DWORD need = (DWORD)(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(wchar_t));
    if (required) *required = need;
    if (!detail) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // cbSize is the size of the fixed structure, while the size argument is that of the whole
    // buffer.
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    if (size < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

BOOL WINAPI SimSetupDiDestroyDeviceInfoList(HDEVINFO set) {
    SimDevInfo* s = AsSet(set);
    if (!s) return FALSE;
    s->magic = 0;
    delete s;
    return TRUE;
}

// Presence checks open every bound path ten times a second; keep the latest opens only.
void LogOpen(const SimOpenRecord& rec) {
    auto& log = TheBus().openLog;
    constexpr size_t kLimit = 20000;
    // Drops the oldest 10000 records in one go, so the costly shift of the vector happens once in
    // 10000 opens and not at each one.
    if (log.size() >= kLimit) log.erase(log.begin(), log.begin() + kLimit / 2);
    log.push_back(rec);
}

// Sharing is checked both ways: the new access against what the earlier open shares, then the
// earlier access against what the new one shares. If the first open shares reading alone, a second
// open for writing conflicts even when it shares everything itself.
bool Conflicts(const SimHandle& e, DWORD access, DWORD share) {
    if ((access & GENERIC_READ) && !(e.share & FILE_SHARE_READ)) return true;
    if ((access & GENERIC_WRITE) && !(e.share & FILE_SHARE_WRITE)) return true;
    if ((e.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
    if ((e.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
    return false;
}

// Checks in a fixed order: no such device, a failure set by SimSetOpenFailure, a system
// collection, then sharing. The first that applies gives the error, and each attempt is logged
// whether it succeeds or not.
HANDLE WINAPI SimCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD, DWORD flags, HANDLE) {
    Locked l;
    Bus& bus = TheBus();
    std::wstring p = path ? path : L"";
    SimOpenRecord rec{p, access, share, flags, false};
    DWORD error = 0;
    SimInterface* iface = nullptr;
    for (auto& i : bus.interfaces)
        if (i->present && Lower(i->path) == Lower(p)) iface = i.get();
    auto failure = bus.openFailures.find(Lower(p));
    if (!iface) {
        error = ERROR_FILE_NOT_FOUND;
    } else if (failure != bus.openFailures.end() && (access & failure->second.access) == failure->second.access) {
        error = failure->second.error;
    } else if (iface->kind == SimIfaceKind::System && (access & (GENERIC_READ | GENERIC_WRITE))) {
        error = ERROR_ACCESS_DENIED; // the system holds keyboard and mouse collections for itself
    } else {
        // Dead handles are passed over, so a device plugged in again can be opened while old
        // handles to it are still around.
        for (auto& [h, e] : bus.handles)
            if (e.iface == iface && !e.dead && Conflicts(e, access, share)) error = ERROR_SHARING_VIOLATION;
    }
    if (error) {
        LogOpen(rec);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // The counter only goes up, so a closed handle's value is not handed to a later open. The
    // first is 0x7E000004, the next 0x7E000008.
    HANDLE h = (HANDLE)(uintptr_t)(0x7E000000 + 4 * bus.nextHandle++);
    SimHandle& handle = bus.handles[h];
    handle.iface = iface;
    handle.access = access;
    handle.share = share;
    handle.flags = flags;
    rec.succeeded = true;
    LogOpen(rec);
    return h;
}

// Common start of reads and writes. It returns TRUE only for a read served from the queue.
// Otherwise it returns FALSE with ERROR_IO_PENDING, even for a write that is already complete, and
// the caller collects the result through SimGetOverlappedResult.
BOOL StartTransfer(HANDLE h, LPVOID buffer, DWORD length, LPOVERLAPPED ov, bool isRead) {
    Locked l;
    SimHandle* handle = FindHandle(h);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (handle->dead) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    if (!(handle->access & (isRead ? GENERIC_READ : GENERIC_WRITE))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!ov || !(handle->flags & FILE_FLAG_OVERLAPPED)) {
        SetLastError(ERROR_INVALID_PARAMETER); // the simulator only does overlapped transfers
        return FALSE;
    }
    const HIDP_CAPS& caps = handle->iface->desc.caps;
    // A read buffer may be larger than the input report, but a write must be exactly one output
    // report. A report length of 0 means that the interface has no reports in that direction.
    if (isRead ? length < caps.InputReportByteLength || caps.InputReportByteLength == 0
               : length != caps.OutputReportByteLength || caps.OutputReportByteLength == 0) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // Must come before the transfer can complete; a signal left from an earlier transfer would end
    // the caller's wait too soon.
    if (ov->hEvent) ResetEvent(ov->hEvent);
    ov->Internal = kStatusPending;
    ov->InternalHigh = 0;
    SimPendingOp op{ov, (BYTE*)buffer, length, GetCurrentThreadId(), isRead};
    if (isRead) {
        // Queued reports and waiting reads never exist together on a handle: a report is queued
        // when no read waits, and a read waits when the queue is empty. So reports are read in the
        // order they came.
        if (!handle->queue.empty()) {
            std::vector<BYTE> report = handle->queue.front();
            handle->queue.pop_front();
            CompleteRead(op, report);
            return TRUE;
        }
        // The buffer and the OVERLAPPED must live until the read ends, because a later delivery
        // writes through both.
        handle->pending.push_back(op);
    } else {
        SimInterface* iface = handle->iface;
        // The device model works on a copy, which leaves the caller's buffer untouched.
        std::vector<BYTE> request((BYTE*)buffer, (BYTE*)buffer + length);
        if (iface->owner && !iface->owner->TakeRequest(iface, request.data())) {
            handle->pending.push_back(op); // the write stalls until cancelled
        } else {
            Complete(op, 0, length);
        }
    }
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

// The direct byte count is ignored, so it has to be fetched with SimGetOverlappedResult.
BOOL WINAPI SimReadFile(HANDLE h, LPVOID buffer, DWORD length, LPDWORD, LPOVERLAPPED ov) {
    return StartTransfer(h, buffer, length, ov, true);
}

BOOL WINAPI SimWriteFile(HANDLE h, LPCVOID buffer, DWORD length, LPDWORD, LPOVERLAPPED ov) {
    return StartTransfer(h, const_cast<LPVOID>(buffer), length, ov, false);
}

// Each round takes the lock, looks at the status and lets go before waiting; holding the lock
// would keep the transfer from ever completing. The handle is looked up anew each time, so closing
// it elsewhere ends the wait with ERROR_INVALID_HANDLE.
BOOL WINAPI SimGetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait) {
    for (;;) {
        ULONG_PTR status;
        {
            Locked l;
            if (!FindHandle(h) || !ov) {
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            status = ov->Internal;
            if (status != kStatusPending) {
                if (transferred) *transferred = (DWORD)ov->InternalHigh;
                if (status == 0) return TRUE;
                SetLastError(status == kStatusCancelled ? ERROR_OPERATION_ABORTED : ERROR_DEVICE_NOT_CONNECTED);
                return FALSE;
            }
        }
        if (!wait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        // The limit of 50 ms has the status looked at again even if something else consumed the
        // event's signal.
        WaitForSingleObject(ov->hEvent, 50);
    }
}

// Like the real CancelIo, this ends only transfers started by the calling thread, stalled writes
// included. Those of other threads stay pending.
BOOL WINAPI SimCancelIo(HANDLE h) {
    Locked l;
    SimHandle* handle = FindHandle(h);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD self = GetCurrentThreadId();
    for (size_t i = 0; i < handle->pending.size();) {
        if (handle->pending[i].threadId == self) {
            Complete(handle->pending[i], kStatusCancelled, 0);
            handle->pending.erase(handle->pending.begin() + i);
        } else {
            ++i;
        }
    }
    return TRUE;
}

BOOL WINAPI SimCloseHandle(HANDLE h) {
    Locked l;
    Bus& bus = TheBus();
    auto it = bus.handles.find(h);
    if (it == bus.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!it->second.pending.empty()) {
        ++bus.closedWithPending;
        // Ends the transfers before their records vanish with the handle, so that threads waiting
        // on the events wake up.
        for (auto& op : it->second.pending) Complete(op, kStatusCancelled, 0);
    }
    bus.handles.erase(it);
    return TRUE;
}

// The entries are matched by position, so their order must follow the members of HidApiTable.
const HidApiTable kSimTable = {
    SimHidD_GetHidGuid,
    SimHidD_GetPreparsedData,
    SimHidD_FreePreparsedData,
    SimHidD_GetAttributes,
    SimHidD_SetOutputReport,
    SimHidP_GetCaps,
    SimHidP_GetSpecificButtonCaps,
    SimHidP_GetSpecificValueCaps,
    SimHidP_MaxUsageListLength,
    SimHidP_GetUsages,
    SimHidP_GetUsageValue,
    SimHidP_GetScaledUsageValue,
    SimSetupDiGetClassDevsW,
    SimSetupDiEnumDeviceInterfaces,
    SimSetupDiGetDeviceInterfaceDetailW,
    SimSetupDiDestroyDeviceInfoList,
    SimCreateFileW,
    SimReadFile,
    SimWriteFile,
    SimGetOverlappedResult,
    SimCancelIo,
    SimCloseHandle,
};

} // namespace

// ---- shared with the device models ---------------------------------------------------------

CRITICAL_SECTION& SimLock() { return TheBus().lock; }

// Takes no lock itself; the caller holds it. The pointer stays good as the list grows, because the
// list moves only the owning pointers.
SimInterface* SimNewInterface() {
    TheBus().interfaces.push_back(std::make_unique<SimInterface>());
    return TheBus().interfaces.back().get();
}

// Call with the lock held. Setting the same state again does nothing. Plugging in again does not
// revive dead handles; the device has to be opened anew.
void SimSetPresent(SimInterface* iface, bool present) {
    if (iface->present == present) return;
    iface->present = present;
    if (present) return;
    // Handles to an interface that went away stay open but fail every transfer.
    for (auto& [h, handle] : TheBus().handles) {
        if (handle.iface != iface) continue;
        handle.dead = true;
        handle.queue.clear();
        for (auto& op : handle.pending) Complete(op, kStatusDeviceNotConnected, 0);
        handle.pending.clear();
    }
}

// Call with the lock held. Without a delay the report has reached the readers before this returns;
// with one, the scheduler thread delivers it later.
void SimDeliver(SimInterface* iface, const std::vector<BYTE>& report, DWORD delayMs) {
    if (delayMs == 0) {
        DeliverNow(iface, report);
        return;
    }
    Bus& bus = TheBus();
    bus.scheduled.push_back({GetTickCount() + delayMs, iface, report});
    // The thread starts with the first delayed report and is kept for later ones. The event must
    // exist before the thread, which waits on it.
    if (!bus.schedulerThread) {
        bus.schedulerWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        bus.schedulerThread = CreateThread(nullptr, 0, SchedulerProc, nullptr, 0, nullptr);
    }
    // Makes the scheduler work out its wait again, as this report may be due before the one it
    // sleeps for.
    SetEvent(bus.schedulerWake);
}

// ---- control API -----------------------------------------------------------------------------

void SimInstall() {
    {
        Locked l;
        for (SimKind k : {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset}) SimState(k);
    }
    SetHidApi(&kSimTable);
}

void SimUninstall() { SetHidApi(nullptr); }

void SimInstallDefault() {
    SimInstall();
    for (SimKind k : {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset})
        SimGetDevice(k).PlugCable(true);
    SimStartStateFolderFromEnvironment();
}

// Brings the bus back to its starting state between runs. Handles still open are not closed and go
// on counting in SimOpenHandleCount.
void SimReset() {
    Locked l;
    Bus& bus = TheBus();
    SimResetDevices();
    // Foreign interfaces are marked absent instead of deleted, since open handles may still point
    // at them.
    for (auto& iface : bus.interfaces)
        if (iface->kind == SimIfaceKind::Foreign) SimSetPresent(iface.get(), false);
    // Otherwise a report delayed in the last run could arrive in the next.
    bus.scheduled.clear();
    bus.enumerationFails = false;
    bus.detailFailure.clear();
    bus.openFailures.clear();
    bus.openLog.clear();
    bus.closedWithPending = 0;
}

// Adding the same path twice makes two interfaces, and SimCreateFileW then opens the one added
// last.
void SimAddForeignInterface(const std::wstring& path, USHORT vid, USHORT pid, USHORT usagePage, USHORT usage) {
    Locked l;
    SimInterface* iface = SimNewInterface();
    iface->path = path;
    iface->vid = vid;
    iface->pid = pid;
    iface->kind = SimIfaceKind::Foreign;
    iface->desc = SimPlainDesc(usagePage, usage);
    SimSetPresent(iface, true);
}

void SimSetEnumerationFails(bool fails) {
    Locked l;
    TheBus().enumerationFails = fails;
}

// Takes any part of a path; an empty one ends the failure.
void SimSetDetailQueryFailure(const std::wstring& pathPart) {
    Locked l;
    TheBus().detailFailure = pathPart;
}

// An error of 0 removes the failure for this path, and a second call replaces the first. With
// access GENERIC_WRITE, an open for reading alone still succeeds.
void SimSetOpenFailure(const std::wstring& path, DWORD error, DWORD access) {
    Locked l;
    if (error) TheBus().openFailures[Lower(path)] = {error, access};
    else TheBus().openFailures.erase(Lower(path));
}

// Returns a copy made under the lock, so the caller can walk through it while other threads open
// devices.
std::vector<SimOpenRecord> SimOpenLog() {
    Locked l;
    return TheBus().openLog;
}

void SimClearOpenLog() {
    Locked l;
    TheBus().openLog.clear();
}

// Counted since the last SimReset.
int SimHandlesClosedWithPendingIo() {
    Locked l;
    return TheBus().closedWithPending;
}

// Includes dead handles, which count until they are closed.
int SimOpenHandleCount() {
    Locked l;
    return (int)TheBus().handles.size();
}
