/*
 * Lists the HID interfaces present, opens one by path, and moves reports through it with
 * time-outs. Opening also reads the device's capabilities into per-type tables of report items,
 * which UnpackReport later fills from a raw report. The life lock serialises opening and closing,
 * while the state lock guards the handle, the closing flag and the two in-progress flags. A
 * transfer marks itself under the state lock and then runs without it; closing raises its flag,
 * signals the cancel event until the transfers have ended, and only then frees the tables and the
 * handle. Each record keeps the call table it was opened with, so its handle goes back to the same
 * functions.
 */
#include "HidDevice.h"
#include "HidDeviceId.h"
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// The order input, output, feature is shared with TablesOf and with the three arrays in ReadCaps;
// change them together.
HIDP_REPORT_TYPE ReportTypeAt(int i) { return i == 0 ? HidP_Input : (i == 1 ? HidP_Output : HidP_Feature); }

} // namespace

HidDevice::HidDevice()
    : m_pathCursor(0), m_read(FALSE), m_write(FALSE), m_overlapped(FALSE),
      m_exclusive(FALSE), m_handle(nullptr), m_preparsedData(nullptr), m_interfaceNumber(0), m_collectionNumber(0),
      m_reading(FALSE), m_writing(FALSE), m_closing(false), m_api(&HidApi()) {
    m_path[0] = L'\0';
    memset(&m_caps, 0, sizeof(m_caps));
    memset(&m_attributes, 0, sizeof(m_attributes));
    // The events are auto-reset, so a wait that ends on one clears it. Reads and writes have
    // separate completion events because one of each may be pending at the same time.
    m_readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_writeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_cancelEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

HidDevice::~HidDevice() {
    // Closing comes before the events are destroyed, as it signals the cancel event and a pending
    // transfer waits on these handles.
    Close();
    FreePathList();
    if (m_readEvent) CloseHandle(m_readEvent);
    if (m_writeEvent) CloseHandle(m_writeEvent);
    if (m_cancelEvent) CloseHandle(m_cancelEvent);
}

// The tables of a report type, or null for a type that has none; a closed record has empty ones.
HidDevice::ReportTables* HidDevice::TablesOf(HIDP_REPORT_TYPE type) const {
    switch (type) {
    case HidP_Input: return const_cast<ReportTables*>(&m_tables[0]);
    case HidP_Output: return const_cast<ReportTables*>(&m_tables[1]);
    case HidP_Feature: return const_cast<ReportTables*>(&m_tables[2]);
    default: return nullptr;
    }
}

// The pointer belongs to the record's tables and is invalid after the next close or reopen, as is
// the one from GetReportItems.
BYTE* HidDevice::GetReportBuffer(HIDP_REPORT_TYPE type) const {
    ReportTables* t = TablesOf(type);
    return t && !t->buffer.empty() ? t->buffer.data() : nullptr;
}

ULONG HidDevice::GetReportLength(HIDP_REPORT_TYPE type) const {
    ReportTables* t = TablesOf(type);
    // An open record has at least one buffer byte even for a type without reports, so the length
    // comes from its own field, which is 0 there.
    return t && !t->buffer.empty() ? t->length : 0;
}

// A type without items still yields a pointer to one blank entry; go by GetReportItemCount, not by
// the pointer.
HidReportItem* HidDevice::GetReportItems(HIDP_REPORT_TYPE type) const {
    ReportTables* t = TablesOf(type);
    return t && !t->items.empty() ? t->items.data() : nullptr;
}

ULONG HidDevice::GetReportItemCount(HIDP_REPORT_TYPE type) const {
    ReportTables* t = TablesOf(type);
    return t ? t->itemCount : 0;
}

// ---- enumeration ------------------------------------------------------------------------

BOOL HidDevice::EnumeratePaths() {
    // Enumeration needs no open device, so it uses the table installed now rather than the one
    // this record was opened with.
    const HidApiTable& api = HidApi();
    GUID hidGuid;
    api.HidD_GetHidGuid(&hidGuid);
    // The old list goes first, so a failed enumeration leaves an empty list instead of outdated
    // paths.
    FreePathList();

    HDEVINFO set = api.SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE || set == nullptr) return FALSE;

    std::vector<std::wstring> list;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data;
        memset(&data, 0, sizeof(data));
        data.cbSize = sizeof(data);
        if (!api.SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
            continue; // this member cannot be listed; the others still can
        }
        DWORD required = 0;
        // This call passes no buffer and is expected to fail; it is made only for the required
        // size.
        api.SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        // DWORD elements keep the detail record aligned.
        std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
        // The storage was rounded up to whole DWORDs: 205 required bytes give (205 + 3) / 4 = 52
        // elements, or 208 bytes.
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
        // SetupAPI expects the size of the fixed structure here, not the size of the whole buffer.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        // A detail query that fails for one interface (it may just have gone away) skips that
        // interface only; the rest of the enumeration goes on.
        if (!api.SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr)) continue;
        // The scan for the terminator is limited to the characters that fit in the returned size.
        size_t maxChars = (required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
        list.emplace_back(detail->DevicePath, wcsnlen(detail->DevicePath, maxChars));
    }
    api.SetupDiDestroyDeviceInfoList(set);
    m_pathList = std::move(list);
    return TRUE;
}

BOOL HidDevice::BeginEnumeration() {
    m_pathCursor = 0;
    return EnumeratePaths();
}

// Walks the list made by BeginEnumeration and returns null at its end. The string belongs to the
// list, so copy it if it must outlive the next enumeration or FreePathList.
const wchar_t* HidDevice::NextDevicePath() {
    if (m_pathCursor >= m_pathList.size()) return nullptr;
    return m_pathList[m_pathCursor++].c_str();
}

void HidDevice::FreePathList() {
    m_pathList.clear();
    m_pathCursor = 0;
}

// ---- open and close -----------------------------------------------------------------------

BOOL HidDevice::Open(const wchar_t* path, const HidOpenOptions& options) {
    // Reopen and CloseLocked run with this lock held, and Reopen takes it again on the same
    // thread, so the lock has to be re-entrant.
    CSingleLock life(&m_lifeLock, TRUE);
    m_read = options.read;
    m_write = options.write;
    m_overlapped = options.overlapped;
    m_exclusive = options.exclusive;
    BOOL ok = FALSE;
    size_t len = path ? wcslen(path) : 0;
    if (len < HID_PATH_CAPACITY) {
        // The copy includes the terminator, which fits because len is below the capacity.
        if (path) memcpy(m_path, path, (len + 1) * sizeof(wchar_t));
        else m_path[0] = L'\0';
        ok = Reopen();
    } else {
        // A path that does not fit the path buffer is refused rather than cut short.
        CloseLocked();
        m_path[0] = L'\0';
    }
    return ok;
}

// Opens the stored path again with the stored options, so it can follow a Close without repeating
// them. The record ends up either open with its capabilities read or without a handle.
BOOL HidDevice::Reopen() {
    CSingleLock life(&m_lifeLock, TRUE);
    CloseLocked();
    // Taken only after the old handle was closed, because ReleaseAll has to return it through the
    // table it came from.
    m_api = &HidApi();
    const HidApiTable& api = *m_api;
    DWORD access = (m_read ? GENERIC_READ : 0) | (m_write ? GENERIC_WRITE : 0);
    // Even in exclusive mode others may still open the device for reading; only their write access
    // is refused.
    DWORD share = m_exclusive ? FILE_SHARE_READ : (FILE_SHARE_READ | FILE_SHARE_WRITE);
    HANDLE h = api.CreateFileW(m_path, access, share, nullptr, OPEN_EXISTING, m_overlapped ? FILE_FLAG_OVERLAPPED : 0,
                               nullptr);
    BOOL ok = FALSE;
    if (h != INVALID_HANDLE_VALUE && h != nullptr) {
        SetHandle(h);
        ok = ReadCaps();
        if (!ok) {
            // The record gives up the handle before it is closed, so no new transfer can pick up a
            // dead one.
            SetHandle(nullptr);
            api.CloseHandle(h);
        }
    }
    return ok;
}

// Fetches the preparsed data and capabilities, then builds for each report type one item per
// button capability and one per single value usage. If one of the three basic queries fails, the
// record keeps neither tables nor preparsed data.
BOOL HidDevice::ReadCaps() {
    if (m_handle == nullptr || m_handle == INVALID_HANDLE_VALUE) return FALSE;
    const HidApiTable& api = *m_api;
    FreeReportTables();
    if (m_preparsedData) {
        api.HidD_FreePreparsedData(m_preparsedData);
        m_preparsedData = nullptr;
    }
    PHIDP_PREPARSED_DATA pp = nullptr;
    if (!api.HidD_GetPreparsedData(m_handle, &pp)) return FALSE;
    HIDD_ATTRIBUTES attributes;
    memset(&attributes, 0, sizeof(attributes));
    attributes.Size = sizeof(attributes);
    HIDP_CAPS caps;
    memset(&caps, 0, sizeof(caps));
    if (!api.HidD_GetAttributes(m_handle, &attributes) || api.HidP_GetCaps(pp, &caps) != HIDP_STATUS_SUCCESS) {
        api.HidD_FreePreparsedData(pp);
        return FALSE;
    }
    // Only now does the record own the preparsed data; until here each failure path frees it
    // itself.
    m_preparsedData = pp;
    m_attributes = attributes;
    m_caps = caps;

    const USHORT lengths[3] = {caps.InputReportByteLength, caps.OutputReportByteLength, caps.FeatureReportByteLength};
    const USHORT buttonCounts[3] = {caps.NumberInputButtonCaps, caps.NumberOutputButtonCaps,
                                    caps.NumberFeatureButtonCaps};
    const USHORT valueCounts[3] = {caps.NumberInputValueCaps, caps.NumberOutputValueCaps, caps.NumberFeatureValueCaps};
    for (int t = 0; t < 3; ++t) {
        HIDP_REPORT_TYPE type = ReportTypeAt(t);
        ReportTables& tables = m_tables[t];
        tables.length = lengths[t];
        // At least one element is allocated for each table, so an empty buffer marks a closed
        // record and data() gives a usable pointer.
        tables.buffer.assign(lengths[t] ? lengths[t] : 1, 0);
        tables.buttonCaps.assign(buttonCounts[t] ? buttonCounts[t] : 1, HIDP_BUTTON_CAPS{});
        tables.valueCaps.assign(valueCounts[t] ? valueCounts[t] : 1, HIDP_VALUE_CAPS{});
        USHORT buttons = buttonCounts[t];
        // Zero for usage page, link collection and usage means no filter, so all capabilities of
        // the type are returned.
        if (buttons && api.HidP_GetSpecificButtonCaps(type, 0, 0, 0, tables.buttonCaps.data(), &buttons, pp) !=
                           HIDP_STATUS_SUCCESS)
            buttons = 0;
        // The call writes back its own count, which is capped to the entries allocated above.
        if (buttons > buttonCounts[t]) buttons = buttonCounts[t];
        USHORT values = valueCounts[t];
        if (values && api.HidP_GetSpecificValueCaps(type, 0, 0, 0, tables.valueCaps.data(), &values, pp) !=
                          HIDP_STATUS_SUCCESS)
            values = 0;
        if (values > valueCounts[t]) values = valueCounts[t];

        ULONG valueItems = 0;
        for (USHORT v = 0; v < values; ++v) {
            const HIDP_VALUE_CAPS& vc = tables.valueCaps[v];
            if (vc.IsRange) {
                // A range is inclusive: usages 0x30 to 0x32 make 0x32 - 0x30 + 1 = 3 items. A
                // reversed range adds none, where the unsigned subtraction would have wrapped.
                if (vc.Range.UsageMin <= vc.Range.UsageMax) valueItems += (ULONG)vc.Range.UsageMax - vc.Range.UsageMin + 1;
            } else {
                valueItems += 1;
            }
        }
        ULONG count = buttons + valueItems;
        tables.items.assign(count ? count : 1, HidReportItem{});
        // All lists are created before any item points into one, so the outer vector does not move
        // them afterwards.
        tables.usageLists.assign(buttons, {});
        ULONG n = 0;
        for (USHORT b = 0; b < buttons; ++b) {
            const HIDP_BUTTON_CAPS& bc = tables.buttonCaps[b];
            HidReportItem& item = tables.items[n++];
            item.isButtonData = TRUE;
            item.status = HID_PARSER_SUCCESS;
            item.usagePage = bc.UsagePage;
            item.reportId = bc.ReportID;
            item.button.usageMin = bc.IsRange ? bc.Range.UsageMin : bc.NotRange.Usage;
            // A single usage is stored as a range of one, so unpacking needs only one comparison
            // for both forms.
            item.button.usageMax = bc.IsRange ? bc.Range.UsageMax : item.button.usageMin;
            item.button.maxUsageLength = api.HidP_MaxUsageListLength(type, bc.UsagePage, pp);
            std::vector<USAGE>& usages = tables.usageLists[b];
            usages.assign(item.button.maxUsageLength ? item.button.maxUsageLength : 1, 0);
            item.button.usages = usages.data();
        }
        for (USHORT v = 0; v < values; ++v) {
            const HIDP_VALUE_CAPS& vc = tables.valueCaps[v];
            USHORT first = vc.IsRange ? vc.Range.UsageMin : vc.NotRange.Usage;
            USHORT last = vc.IsRange ? vc.Range.UsageMax : vc.NotRange.Usage;
            // The counter is wider than a usage, so a range that ends at 0xFFFF still ends the
            // loop; as a 16-bit value it would wrap to 0.
            for (ULONG u = first; u <= last && n < count; ++u) {
                HidReportItem& item = tables.items[n++];
                item.isButtonData = FALSE;
                item.status = HID_PARSER_SUCCESS;
                item.usagePage = vc.UsagePage;
                item.reportId = vc.ReportID;
                item.value.usage = (USAGE)u;
            }
        }
        tables.itemCount = n;
    }
    m_interfaceNumber = ParseHidPathInterface(m_path);
    m_collectionNumber = ParseHidPathCollection(m_path);
    return TRUE;
}

void HidDevice::FreeReportTables() {
    for (ReportTables& t : m_tables) t = ReportTables();
}

void HidDevice::Close() {
    CSingleLock life(&m_lifeLock, TRUE);
    CloseLocked();
}

// The handle changes under the state lock because Transfer and UnpackReport read it there together
// with the closing flag.
void HidDevice::SetHandle(HANDLE handle) {
    CSingleLock state(&m_stateLock, TRUE);
    m_handle = handle;
}

void HidDevice::SetClosing(bool closing) {
    CSingleLock state(&m_stateLock, TRUE);
    m_closing = closing;
}

bool HidDevice::TransferInProgress() {
    CSingleLock state(&m_stateLock, TRUE);
    return m_reading || m_writing;
}

// Waits for a transfer in progress on another thread to give up before freeing what it uses:
// the pending transfer writes into a buffer and waits on a handle that must stay valid until
// it has been cancelled and its completion collected.
void HidDevice::CloseLocked() {
    SetClosing(true);
    while (TransferInProgress()) {
        // Signalled again on every round, because an auto-reset event wakes just one waiter and
        // both a read and a write may have to end.
        SetEvent(m_cancelEvent);
        Sleep(1);
    }
    // A signal that no transfer consumed would cancel the first transfer after the next open.
    ResetEvent(m_cancelEvent);
    ReleaseAll();
    SetClosing(false);
}

// Expects that no transfer is running, which CloseLocked ensures. The handle is taken out under
// the state lock and closed after it is released.
void HidDevice::ReleaseAll() {
    const HidApiTable& api = *m_api;
    FreeReportTables();
    if (m_preparsedData) {
        api.HidD_FreePreparsedData(m_preparsedData);
        m_preparsedData = nullptr;
    }
    HANDLE h;
    {
        CSingleLock state(&m_stateLock, TRUE);
        h = m_handle;
        m_handle = nullptr;
    }
    if (h) api.CloseHandle(h);
}

// ---- transfers ---------------------------------------------------------------------------

BOOL HidDevice::Transfer(bool isRead, void* buffer, DWORD length, DWORD* transferred, DWORD timeoutMs) {
    if (transferred) *transferred = 0;
    volatile BOOL& flag = isRead ? m_reading : m_writing;
    HANDLE h;
    {
        CSingleLock state(&m_stateLock, TRUE);
        h = m_handle;
        // Checking the closing flag and setting the in-progress flag under one lock leaves no gap:
        // either the close sees this transfer and waits for it, or the transfer sees the close and
        // refuses. A second read during a read, or write during a write, is refused as well.
        if (!h || m_closing || flag) return FALSE;
        flag = TRUE;
    }

    const HidApiTable& api = *m_api;
    HANDLE completion = isRead ? m_readEvent : m_writeEvent;
    OVERLAPPED ov;
    memset(&ov, 0, sizeof(ov));
    ov.hEvent = completion;
    DWORD count = 0;
    BOOL result = FALSE;
    BOOL started = isRead ? api.ReadFile(h, buffer, length, nullptr, &ov) : api.WriteFile(h, buffer, length, nullptr, &ov);
    // An overlapped call may finish at once or report that it is pending; both are collected
    // through the completion event. Any other error fails without a wait.
    if (started || GetLastError() == ERROR_IO_PENDING) {
        // The cancel event stands first because the lowest signalled index is reported, so a
        // cancel wins over a completion that arrives together with it.
        HANDLE waits[2] = {m_cancelEvent, completion};
        DWORD w = WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
        if (w == WAIT_OBJECT_0 + 1) {
            result = api.GetOverlappedResult(h, &ov, &count, TRUE);
            if (!result) count = 0;
        } else {
            // Reached on cancel, time-out or a failed wait. CancelIo stops only requests issued by
            // the calling thread, so a transfer that another thread has pending on this handle
            // goes on.
            api.CancelIo(h);
            DWORD done = 0;
            // Waits until the request has really ended, as the system may write to the buffer and
            // to the OVERLAPPED on this stack until then. Bytes that still came through are
            // counted, but the result stays FALSE.
            if (api.GetOverlappedResult(h, &ov, &done, TRUE)) count = done;
            result = FALSE;
        }
    }
    if (transferred) *transferred = count;
    // The flag is cleared last, after the final use of the handle, since CloseLocked takes it as
    // leave to free everything.
    CSingleLock state(&m_stateLock, TRUE);
    flag = FALSE;
    return result;
}

BOOL HidDevice::ReadWithTimeout(void* buffer, DWORD length, DWORD* bytesRead, DWORD timeoutMs) {
    return Transfer(true, buffer, length, bytesRead, timeoutMs);
}

BOOL HidDevice::WriteWithTimeout(const void* buffer, DWORD length, DWORD* bytesWritten, DWORD timeoutMs) {
    return Transfer(false, const_cast<void*>(buffer), length, bytesWritten, timeoutMs);
}

// ---- unpacking ---------------------------------------------------------------------------

namespace {

// Goes through the items and updates those that belong to this report; the others keep their
// earlier values. An empty report or a missing item table counts as success with nothing to do.
BOOL UnpackWith(const HidApiTable& api, const BYTE* report, USHORT length, HIDP_REPORT_TYPE type, HidReportItem* items,
                ULONG itemCount, PHIDP_PREPARSED_DATA preparsedData) {
    if (!report || length == 0 || !items) return TRUE;
    BYTE reportId = report[0];
    PCHAR raw = (PCHAR)report;
    for (ULONG i = 0; i < itemCount; ++i) {
        HidReportItem& item = items[i];
        // The first byte of a report is its ID, and items of other IDs have no data in it.
        if ((BYTE)(item.reportId & 0xFF) != reportId) continue;
        if (item.isButtonData) {
            ULONG n = item.button.maxUsageLength;
            item.status = api.HidP_GetUsages(type, item.usagePage, 0, item.button.usages, &n, preparsedData, raw, length);
            if (item.status != HID_PARSER_SUCCESS) n = 0; // nothing trustworthy was written
            if (n > item.button.maxUsageLength) n = item.button.maxUsageLength;
            ULONG kept = 0;
            for (ULONG k = 0; k < n; ++k) {
                USAGE u = item.button.usages[k];
                // The query covers the whole usage page, so usages outside this item's range are
                // squeezed out in place: with range 4 to 0x65, the list 4, 0xE1, 5 becomes 4, 5.
                if (u >= item.button.usageMin && u <= item.button.usageMax) item.button.usages[kept++] = u;
            }
            // A 0 ends a list that is not full; a full one has no terminator, so readers must also
            // stop at maxUsageLength.
            if (kept < item.button.maxUsageLength) item.button.usages[kept] = 0;
        } else {
            ULONG value = 0;
            item.status = api.HidP_GetUsageValue(type, item.usagePage, 0, item.value.usage, &value, preparsedData, raw,
                                                 length);
            // A failed value ends the unpacking, so the items after it are not updated.
            if (item.status != HID_PARSER_SUCCESS) return FALSE;
            item.value.value = value;
            LONG scaled = 0;
            // A failure here is not fatal: the raw value stands, the scaled one is whatever the
            // call left, and the status records the error.
            item.status = api.HidP_GetScaledUsageValue(type, item.usagePage, 0, item.value.usage, &scaled,
                                                       preparsedData, raw, length);
            item.value.scaledValue = scaled;
        }
        item.isDataSet = TRUE;
    }
    return TRUE;
}

} // namespace

// For items and preparsed data held by the caller; it uses the installed call table, so the
// preparsed data must come from that same table.
BOOL UnpackReport(const BYTE* report, USHORT length, HIDP_REPORT_TYPE type, HidReportItem* items, ULONG itemCount,
                  PHIDP_PREPARSED_DATA preparsedData) {
    return UnpackWith(HidApi(), report, length, type, items, itemCount, preparsedData);
}

BOOL UnpackReport(HidDevice& device, const BYTE* report, USHORT length) {
    // Held for the whole unpacking: a close must take this lock to raise its flag, so it waits
    // here before it frees the tables, and later calls see the flag and return FALSE.
    CSingleLock state(&device.m_stateLock, TRUE);
    if (!device.m_handle || device.m_closing) return FALSE;
    HidDevice::ReportTables& in = device.m_tables[0];
    return UnpackWith(*device.m_api, report, length, HidP_Input, in.items.empty() ? nullptr : in.items.data(),
                      in.itemCount, device.m_preparsedData);
}
