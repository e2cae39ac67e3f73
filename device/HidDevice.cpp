#include "HidDevice.h"
#include "HidDeviceId.h"
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

constexpr UINT kInitialPathCapacity = 8;

HIDP_REPORT_TYPE ReportTypeAt(int i) { return i == 0 ? HidP_Input : (i == 1 ? HidP_Output : HidP_Feature); }

} // namespace

HidDevice::HidDevice()
    : m_pathList(nullptr), m_pathCount(0), m_pathCursor(0), m_read(FALSE), m_write(FALSE), m_overlapped(FALSE),
      m_exclusive(FALSE), m_handle(nullptr), m_preparsedData(nullptr), m_interfaceNumber(0), m_collectionNumber(0),
      m_reading(FALSE), m_writing(FALSE), m_closing(false), m_api(&HidApi()) {
    m_path[0] = L'\0';
    memset(&m_caps, 0, sizeof(m_caps));
    memset(&m_attributes, 0, sizeof(m_attributes));
    m_readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_writeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_cancelEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    InitializeCriticalSection(&m_lifeLock);
    InitializeCriticalSection(&m_stateLock);
}

HidDevice::~HidDevice() {
    Close();
    FreePathList();
    if (m_readEvent) CloseHandle(m_readEvent);
    if (m_writeEvent) CloseHandle(m_writeEvent);
    if (m_cancelEvent) CloseHandle(m_cancelEvent);
    DeleteCriticalSection(&m_stateLock);
    DeleteCriticalSection(&m_lifeLock);
}

int HidDevice::TypeIndex(HIDP_REPORT_TYPE type) {
    switch (type) {
    case HidP_Input: return 0;
    case HidP_Output: return 1;
    case HidP_Feature: return 2;
    default: return -1;
    }
}

BYTE* HidDevice::GetReportBuffer(HIDP_REPORT_TYPE type) const {
    int i = TypeIndex(type);
    return i < 0 ? nullptr : m_tables[i].buffer;
}

ULONG HidDevice::GetReportLength(HIDP_REPORT_TYPE type) const {
    int i = TypeIndex(type);
    return i < 0 ? 0 : m_tables[i].length;
}

HidReportItem* HidDevice::GetReportItems(HIDP_REPORT_TYPE type) const {
    int i = TypeIndex(type);
    return i < 0 ? nullptr : m_tables[i].items;
}

ULONG HidDevice::GetReportItemCount(HIDP_REPORT_TYPE type) const {
    int i = TypeIndex(type);
    return i < 0 ? 0 : m_tables[i].itemCount;
}

// ---- enumeration ------------------------------------------------------------------------

BOOL HidDevice::EnumeratePaths() {
    const HidApiTable& api = HidApi();
    GUID hidGuid;
    api.HidD_GetHidGuid(&hidGuid);
    FreePathList();

    HDEVINFO set = api.SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE || set == nullptr) return FALSE;

    UINT capacity = 0;
    wchar_t** list = nullptr;
    UINT count = 0;
    bool failed = false;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA data;
        memset(&data, 0, sizeof(data));
        data.cbSize = sizeof(data);
        if (!api.SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
            continue; // this member cannot be listed; the others still can
        }
        DWORD required = 0;
        api.SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        auto* detail = (PSP_DEVICE_INTERFACE_DETAIL_DATA_W)calloc(1, required);
        if (!detail) {
            failed = true;
            break;
        }
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        // A detail query that fails for one interface (it may just have gone away) skips that
        // interface only; the rest of the enumeration goes on.
        if (!api.SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr)) {
            free(detail);
            continue;
        }
        size_t maxChars = (required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
        size_t len = wcsnlen(detail->DevicePath, maxChars);
        if (count == capacity) {
            UINT newCapacity = capacity ? capacity * 2 : kInitialPathCapacity;
            auto** grown = (wchar_t**)realloc(list, newCapacity * sizeof(wchar_t*));
            if (!grown) {
                free(detail);
                failed = true;
                break;
            }
            for (UINT i = capacity; i < newCapacity; ++i) grown[i] = nullptr;
            list = grown;
            capacity = newCapacity;
        }
        auto* path = (wchar_t*)malloc((len + 1) * sizeof(wchar_t));
        if (!path) {
            free(detail);
            failed = true;
            break;
        }
        memcpy(path, detail->DevicePath, len * sizeof(wchar_t));
        path[len] = L'\0';
        list[count++] = path;
        free(detail);
    }
    api.SetupDiDestroyDeviceInfoList(set);
    if (failed) {
        for (UINT i = 0; i < count; ++i) free(list[i]);
        free(list);
        return FALSE;
    }
    m_pathList = list;
    m_pathCount = count;
    return TRUE;
}

BOOL HidDevice::BeginEnumeration() {
    m_pathCursor = 0;
    return EnumeratePaths();
}

const wchar_t* HidDevice::NextDevicePath() {
    if (!m_pathList || m_pathCursor >= m_pathCount) return nullptr;
    return m_pathList[m_pathCursor++];
}

void HidDevice::FreePathList() {
    if (m_pathList) {
        for (UINT i = 0; i < m_pathCount; ++i) free(m_pathList[i]);
        free(m_pathList);
    }
    m_pathList = nullptr;
    m_pathCount = 0;
    m_pathCursor = 0;
}

// ---- open and close -----------------------------------------------------------------------

BOOL HidDevice::Open(const wchar_t* path, BOOL read, BOOL write, BOOL overlapped, BOOL exclusive) {
    EnterCriticalSection(&m_lifeLock);
    m_read = read;
    m_write = write;
    m_overlapped = overlapped;
    m_exclusive = exclusive;
    BOOL ok = FALSE;
    size_t len = path ? wcslen(path) : 0;
    if (len < HID_PATH_CAPACITY) {
        if (path) memcpy(m_path, path, (len + 1) * sizeof(wchar_t));
        else m_path[0] = L'\0';
        ok = Reopen();
    } else {
        // A path that does not fit the path buffer is refused rather than cut short.
        CloseLocked();
        m_path[0] = L'\0';
    }
    LeaveCriticalSection(&m_lifeLock);
    return ok;
}

BOOL HidDevice::Reopen() {
    EnterCriticalSection(&m_lifeLock);
    CloseLocked();
    m_api = &HidApi();
    const HidApiTable& api = *m_api;
    DWORD access = (m_read ? GENERIC_READ : 0) | (m_write ? GENERIC_WRITE : 0);
    DWORD share = m_exclusive ? FILE_SHARE_READ : (FILE_SHARE_READ | FILE_SHARE_WRITE);
    HANDLE h = api.CreateFileW(m_path, access, share, nullptr, OPEN_EXISTING, m_overlapped ? FILE_FLAG_OVERLAPPED : 0,
                               nullptr);
    BOOL ok = FALSE;
    if (h != INVALID_HANDLE_VALUE && h != nullptr) {
        EnterCriticalSection(&m_stateLock);
        m_handle = h;
        LeaveCriticalSection(&m_stateLock);
        ok = ReadCaps();
        if (!ok) {
            EnterCriticalSection(&m_stateLock);
            m_handle = nullptr;
            LeaveCriticalSection(&m_stateLock);
            api.CloseHandle(h);
        }
    }
    LeaveCriticalSection(&m_lifeLock);
    return ok;
}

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
    m_preparsedData = pp;
    m_attributes = attributes;
    m_caps = caps;

    const USHORT lengths[3] = {caps.InputReportByteLength, caps.OutputReportByteLength, caps.FeatureReportByteLength};
    const USHORT buttonCounts[3] = {caps.NumberInputButtonCaps, caps.NumberOutputButtonCaps,
                                    caps.NumberFeatureButtonCaps};
    const USHORT valueCounts[3] = {caps.NumberInputValueCaps, caps.NumberOutputValueCaps, caps.NumberFeatureValueCaps};
    bool ok = true;
    for (int t = 0; t < 3 && ok; ++t) {
        HIDP_REPORT_TYPE type = ReportTypeAt(t);
        ReportTables& tables = m_tables[t];
        tables.length = lengths[t];
        tables.buffer = new (std::nothrow) BYTE[lengths[t] ? lengths[t] : 1]();
        tables.buttonCaps = new (std::nothrow) HIDP_BUTTON_CAPS[buttonCounts[t] ? buttonCounts[t] : 1]();
        tables.valueCaps = new (std::nothrow) HIDP_VALUE_CAPS[valueCounts[t] ? valueCounts[t] : 1]();
        if (!tables.buffer || !tables.buttonCaps || !tables.valueCaps) {
            ok = false;
            break;
        }
        USHORT buttons = buttonCounts[t];
        if (buttons && api.HidP_GetSpecificButtonCaps(type, 0, 0, 0, tables.buttonCaps, &buttons, pp) !=
                           HIDP_STATUS_SUCCESS)
            buttons = 0;
        if (buttons > buttonCounts[t]) buttons = buttonCounts[t];
        USHORT values = valueCounts[t];
        if (values &&
            api.HidP_GetSpecificValueCaps(type, 0, 0, 0, tables.valueCaps, &values, pp) != HIDP_STATUS_SUCCESS)
            values = 0;
        if (values > valueCounts[t]) values = valueCounts[t];

        ULONG valueItems = 0;
        for (USHORT v = 0; v < values; ++v) {
            const HIDP_VALUE_CAPS& vc = tables.valueCaps[v];
            if (vc.IsRange) {
                if (vc.Range.UsageMin <= vc.Range.UsageMax) valueItems += (ULONG)vc.Range.UsageMax - vc.Range.UsageMin + 1;
            } else {
                valueItems += 1;
            }
        }
        ULONG count = buttons + valueItems;
        tables.items = new (std::nothrow) HidReportItem[count ? count : 1]();
        if (!tables.items) {
            ok = false;
            break;
        }
        ULONG n = 0;
        for (USHORT b = 0; b < buttons; ++b) {
            const HIDP_BUTTON_CAPS& bc = tables.buttonCaps[b];
            HidReportItem& item = tables.items[n];
            item.isButtonData = TRUE;
            item.status = HID_PARSER_SUCCESS;
            item.usagePage = bc.UsagePage;
            item.reportId = bc.ReportID;
            item.button.usageMin = bc.IsRange ? bc.Range.UsageMin : bc.NotRange.Usage;
            item.button.usageMax = bc.IsRange ? bc.Range.UsageMax : item.button.usageMin;
            item.button.maxUsageLength = api.HidP_MaxUsageListLength(type, bc.UsagePage, pp);
            item.button.usages = new (std::nothrow) USAGE[item.button.maxUsageLength ? item.button.maxUsageLength : 1]();
            ++n; // counted before the check so that a failure frees what was allocated
            if (!item.button.usages) {
                ok = false;
                break;
            }
        }
        tables.itemCount = n;
        for (USHORT v = 0; ok && v < values; ++v) {
            const HIDP_VALUE_CAPS& vc = tables.valueCaps[v];
            USHORT first = vc.IsRange ? vc.Range.UsageMin : vc.NotRange.Usage;
            USHORT last = vc.IsRange ? vc.Range.UsageMax : vc.NotRange.Usage;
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
    if (!ok) {
        FreeReportTables();
        api.HidD_FreePreparsedData(m_preparsedData);
        m_preparsedData = nullptr;
        return FALSE;
    }
    m_interfaceNumber = ParseHidPathInterface(m_path);
    m_collectionNumber = ParseHidPathCollection(m_path);
    return TRUE;
}

void HidDevice::FreeReportTables() {
    for (ReportTables& t : m_tables) {
        delete[] t.buffer;
        if (t.items) {
            for (ULONG i = 0; i < t.itemCount; ++i)
                if (t.items[i].isButtonData) delete[] t.items[i].button.usages;
            delete[] t.items;
        }
        delete[] t.buttonCaps;
        delete[] t.valueCaps;
        t = ReportTables();
    }
}

void HidDevice::Close() {
    EnterCriticalSection(&m_lifeLock);
    CloseLocked();
    LeaveCriticalSection(&m_lifeLock);
}

// Waits for a transfer in progress on another thread to give up before freeing what it uses:
// the pending transfer writes into a buffer and waits on a handle that must stay valid until
// it has been cancelled and its completion collected.
void HidDevice::CloseLocked() {
    EnterCriticalSection(&m_stateLock);
    m_closing = true;
    LeaveCriticalSection(&m_stateLock);
    for (;;) {
        EnterCriticalSection(&m_stateLock);
        bool busy = m_reading || m_writing;
        LeaveCriticalSection(&m_stateLock);
        if (!busy) break;
        SetEvent(m_cancelEvent);
        Sleep(1);
    }
    ResetEvent(m_cancelEvent);
    ReleaseAll();
    EnterCriticalSection(&m_stateLock);
    m_closing = false;
    LeaveCriticalSection(&m_stateLock);
}

void HidDevice::ReleaseAll() {
    const HidApiTable& api = *m_api;
    FreeReportTables();
    if (m_preparsedData) {
        api.HidD_FreePreparsedData(m_preparsedData);
        m_preparsedData = nullptr;
    }
    EnterCriticalSection(&m_stateLock);
    HANDLE h = m_handle;
    m_handle = nullptr;
    LeaveCriticalSection(&m_stateLock);
    if (h) api.CloseHandle(h);
}

// ---- transfers ---------------------------------------------------------------------------

BOOL HidDevice::Transfer(bool isRead, void* buffer, DWORD length, DWORD* transferred, DWORD timeoutMs) {
    if (transferred) *transferred = 0;
    volatile BOOL& flag = isRead ? m_reading : m_writing;
    EnterCriticalSection(&m_stateLock);
    HANDLE h = m_handle;
    if (!h || m_closing || flag) {
        LeaveCriticalSection(&m_stateLock);
        return FALSE;
    }
    flag = TRUE;
    LeaveCriticalSection(&m_stateLock);

    const HidApiTable& api = *m_api;
    HANDLE completion = isRead ? m_readEvent : m_writeEvent;
    OVERLAPPED ov;
    memset(&ov, 0, sizeof(ov));
    ov.hEvent = completion;
    DWORD count = 0;
    BOOL result = FALSE;
    BOOL started = isRead ? api.ReadFile(h, buffer, length, nullptr, &ov) : api.WriteFile(h, buffer, length, nullptr, &ov);
    if (started || GetLastError() == ERROR_IO_PENDING) {
        HANDLE waits[2] = {m_cancelEvent, completion};
        DWORD w = WaitForMultipleObjects(2, waits, FALSE, timeoutMs);
        if (w == WAIT_OBJECT_0 + 1) {
            result = api.GetOverlappedResult(h, &ov, &count, TRUE);
            if (!result) count = 0;
        } else {
            api.CancelIo(h);
            DWORD done = 0;
            if (api.GetOverlappedResult(h, &ov, &done, TRUE)) count = done;
            result = FALSE;
        }
    }
    if (transferred) *transferred = count;
    EnterCriticalSection(&m_stateLock);
    flag = FALSE;
    LeaveCriticalSection(&m_stateLock);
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

BOOL UnpackWith(const HidApiTable& api, const BYTE* report, USHORT length, HIDP_REPORT_TYPE type, HidReportItem* items,
                ULONG itemCount, PHIDP_PREPARSED_DATA preparsedData) {
    if (!report || length == 0 || !items) return TRUE;
    BYTE reportId = report[0];
    PCHAR raw = (PCHAR)report;
    for (ULONG i = 0; i < itemCount; ++i) {
        HidReportItem& item = items[i];
        if ((BYTE)(item.reportId & 0xFF) != reportId) continue;
        if (item.isButtonData) {
            ULONG n = item.button.maxUsageLength;
            item.status = api.HidP_GetUsages(type, item.usagePage, 0, item.button.usages, &n, preparsedData, raw, length);
            if (item.status != HID_PARSER_SUCCESS) n = 0; // nothing trustworthy was written
            if (n > item.button.maxUsageLength) n = item.button.maxUsageLength;
            ULONG kept = 0;
            for (ULONG k = 0; k < n; ++k) {
                USAGE u = item.button.usages[k];
                if (u >= item.button.usageMin && u <= item.button.usageMax) item.button.usages[kept++] = u;
            }
            if (kept < item.button.maxUsageLength) item.button.usages[kept] = 0;
        } else {
            ULONG value = 0;
            item.status = api.HidP_GetUsageValue(type, item.usagePage, 0, item.value.usage, &value, preparsedData, raw,
                                                 length);
            if (item.status != HID_PARSER_SUCCESS) return FALSE;
            item.value.value = value;
            LONG scaled = 0;
            item.status = api.HidP_GetScaledUsageValue(type, item.usagePage, 0, item.value.usage, &scaled,
                                                       preparsedData, raw, length);
            item.value.scaledValue = scaled;
        }
        item.isDataSet = TRUE;
    }
    return TRUE;
}

} // namespace

BOOL UnpackReport(const BYTE* report, USHORT length, HIDP_REPORT_TYPE type, HidReportItem* items, ULONG itemCount,
                  PHIDP_PREPARSED_DATA preparsedData) {
    return UnpackWith(HidApi(), report, length, type, items, itemCount, preparsedData);
}

BOOL UnpackReport(HidDevice& device, const BYTE* report, USHORT length) {
    EnterCriticalSection(&device.m_stateLock);
    BOOL ok = FALSE;
    if (device.m_handle && !device.m_closing) {
        const HidDevice::ReportTables& in = device.m_tables[0];
        ok = UnpackWith(*device.m_api, report, length, HidP_Input, in.items, in.itemCount, device.m_preparsedData);
    }
    LeaveCriticalSection(&device.m_stateLock);
    return ok;
}
