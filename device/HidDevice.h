#pragma once
// Access record for one HID interface: enumeration of the present interface paths, open with the
// access asked for, the report description with an item table per report type, and overlapped
// reads and writes that end on completion, on a time-out or when another thread closes the record.
#include "HidApi.h"
#include "CCriticalSection.h"
#include <string>
#include <vector>

// One button capability or one value usage of a report type, as UnpackReport fills it.
struct HidReportItem {
    BOOLEAN isButtonData;
    UCHAR reserved;
    USAGE usagePage;
    ULONG status;   // status of the last HID parser call on this item
    ULONG reportId; // only the low byte is compared
    BOOLEAN isDataSet;
    union {
        struct {
            ULONG usageMin;
            ULONG usageMax;
            ULONG maxUsageLength;
            PUSAGE usages; // maxUsageLength entries; 0 ends the list when it is not full
        } button;
        struct {
            USAGE usage;
            USHORT reserved;
            ULONG value;
            LONG scaledValue;
        } value;
    };
};

constexpr ULONG HID_PARSER_SUCCESS = 0x110000;
constexpr int HID_PATH_CAPACITY = 260;

// How an interface record is opened: the access asked for, overlapped transfers, and whether
// other handles may write to the interface meanwhile.
struct HidOpenOptions {
    BOOL read;
    BOOL write;
    BOOL overlapped;
    BOOL exclusive;
};
// Reads and writes with time-outs, shared with the other handles on the interface.
constexpr HidOpenOptions HID_OPEN_READ_WRITE = {TRUE, TRUE, TRUE, FALSE};
// Read access only, enough to look at an interface's identity and report description.
constexpr HidOpenOptions HID_OPEN_READ_ONLY = {TRUE, FALSE, TRUE, FALSE};

class HidDevice {
public:
    HidDevice();
    ~HidDevice();
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // Path list of the present HID interfaces.
    BOOL EnumeratePaths();
    BOOL BeginEnumeration();
    const wchar_t* NextDevicePath();
    void FreePathList();

    BOOL Open(const wchar_t* path, const HidOpenOptions& options);
    BOOL Reopen();
    BOOL ReadCaps();
    void FreeReportTables();
    // Cancels a read or write in progress on another thread and waits until that call has
    // returned before anything it uses is released. Harmless on a closed record.
    void Close();

    // One overlapped transfer; TRUE when it completed. The time-out may be INFINITE.
    BOOL ReadWithTimeout(void* buffer, DWORD length, DWORD* bytesRead, DWORD timeoutMs);
    BOOL WriteWithTimeout(const void* buffer, DWORD length, DWORD* bytesWritten, DWORD timeoutMs);

    bool IsOpen() const { return m_handle != nullptr; }
    HANDLE GetHandle() const { return m_handle; }
    const wchar_t* GetPath() const { return m_path; }
    // The open flags of the last Open.
    BOOL HasReadAccess() const { return m_read; }
    BOOL HasWriteAccess() const { return m_write; }
    BOOL IsOverlapped() const { return m_overlapped; }
    BOOL IsExclusive() const { return m_exclusive; }
    const HIDD_ATTRIBUTES& GetAttributes() const { return m_attributes; }
    const HIDP_CAPS& GetCaps() const { return m_caps; }
    PHIDP_PREPARSED_DATA GetPreparsedData() const { return m_preparsedData; }
    ULONG GetInterfaceNumber() const { return m_interfaceNumber; }
    ULONG GetCollectionNumber() const { return m_collectionNumber; }
    UINT GetPathCount() const { return (UINT)m_pathList.size(); }

    // Per report type (HidP_Input, HidP_Output, HidP_Feature): buffer, its length, item table.
    BYTE* GetReportBuffer(HIDP_REPORT_TYPE type) const;
    ULONG GetReportLength(HIDP_REPORT_TYPE type) const;
    HidReportItem* GetReportItems(HIDP_REPORT_TYPE type) const;
    ULONG GetReportItemCount(HIDP_REPORT_TYPE type) const;

    // The input report buffer and its length, for the input threads.
    BYTE* GetInputReportBuffer() const { return GetReportBuffer(HidP_Input); }
    ULONG GetInputReportLength() const { return GetReportLength(HidP_Input); }

private:
    // One report type's buffer and item table; a button item's usage list lives in usageLists.
    // Every vector holds at least one entry, so that an open record never hands out null.
    struct ReportTables {
        std::vector<BYTE> buffer;
        ULONG length = 0;
        std::vector<HidReportItem> items;
        ULONG itemCount = 0;
        std::vector<std::vector<USAGE>> usageLists;
        std::vector<HIDP_BUTTON_CAPS> buttonCaps;
        std::vector<HIDP_VALUE_CAPS> valueCaps;
    };
    friend BOOL UnpackReport(HidDevice& device, const BYTE* report, USHORT length);

    BOOL Transfer(bool isRead, void* buffer, DWORD length, DWORD* transferred, DWORD timeoutMs);
    void CloseLocked();
    void SetHandle(HANDLE handle);
    void SetClosing(bool closing);
    bool TransferInProgress();
    void ReleaseAll();
    ReportTables* TablesOf(HIDP_REPORT_TYPE type) const;

    // Path list.
    std::vector<std::wstring> m_pathList;
    UINT m_pathCursor;
    // Open flags.
    BOOL m_read;
    BOOL m_write;
    BOOL m_overlapped;
    BOOL m_exclusive;
    HANDLE m_handle;
    wchar_t m_path[HID_PATH_CAPACITY];
    PHIDP_PREPARSED_DATA m_preparsedData;
    HIDP_CAPS m_caps;
    HIDD_ATTRIBUTES m_attributes;
    ReportTables m_tables[3]; // input, output, feature
    ULONG m_interfaceNumber;
    ULONG m_collectionNumber;
    HANDLE m_readEvent;
    HANDLE m_writeEvent;
    HANDLE m_cancelEvent;
    volatile BOOL m_reading;
    volatile BOOL m_writing;

    // Serialises open, reopen and close against each other.
    CCriticalSection m_lifeLock;
    // Guards the handle, the two transfer flags, the closing flag and unpacking into the tables.
    CCriticalSection m_stateLock;
    bool m_closing;
    // The table that opened the handle; every call on the handle goes to it, so that the
    // handle is also closed by the side (real or simulated) that gave it out.
    const HidApiTable* m_api;
};

// Fills the items of the report's ID (its first byte) from the report; FALSE only when a value
// cannot be read.
BOOL UnpackReport(const BYTE* report, USHORT length, HIDP_REPORT_TYPE type, HidReportItem* items, ULONG itemCount,
                  PHIDP_PREPARSED_DATA preparsedData);
// The same over the record's own input items and report description; FALSE at once when the
// record is closed or being closed, so that a close never frees the tables under it.
BOOL UnpackReport(HidDevice& device, const BYTE* report, USHORT length);
