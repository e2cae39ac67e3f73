/*
 * Keeps the working list in step with the HID interfaces that are plugged in. Each pass enumerates
 * device paths only while some row is free, filters them by the four numbers found in the path,
 * opens the rest to read usage page and usage, and claims a row on a six-value match. It then
 * probes the paths of the present rows and frees those that no longer open. Rows are written under
 * the optional lock, and the window messages follow once it is released.
 */
#include "DeviceScanThread.h"
#include "DebugOutput.h"
#include "DeviceTables.h"
#include "HidApi.h"
#include "HidDevice.h"

namespace {

// A removal has to clear both fields; with either one left, the row could not be claimed again.
bool IsFree(const HidDeviceId& row) { return row.present == 0 && row.devicePath.IsEmpty(); }

bool SameSix(const HidDeviceId& a, const HidDeviceId& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.collectionNumber == b.collectionNumber &&
           a.interfaceNumber == b.interfaceNumber && a.usagePage == b.usagePage && a.usage == b.usage;
}

// Compares only what the device path yields, since usage page and usage are read after the device
// is opened.
bool SameFour(const HidDeviceId& a, const HidDeviceId& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.interfaceNumber == b.interfaceNumber &&
           a.collectionNumber == b.collectionNumber;
}

// The scan thread's one record for the whole run of the program.
HidDevice& ScanRecord() {
    static HidDevice record;
    return record;
}

// Holds the parameter's row lock, when it has one, for the life of the object.
class RowWrite {
public:
    explicit RowWrite(CRITICAL_SECTION* lock) : m_lock(lock) {
        if (m_lock) EnterCriticalSection(m_lock);
    }
    ~RowWrite() {
        if (m_lock) LeaveCriticalSection(m_lock);
    }
    // A copied guard would leave the critical section a second time.
    RowWrite(const RowWrite&) = delete;
    RowWrite& operator=(const RowWrite&) = delete;

private:
    CRITICAL_SECTION* m_lock;
};

} // namespace

std::vector<HidDeviceId> CopyHidInterfaceTable() {
    return std::vector<HidDeviceId>(HidInterfaceTable, HidInterfaceTable + HID_INTERFACE_TABLE_COUNT);
}

bool AllDevicesPresent(const std::vector<HidDeviceId>& workingList) {
    for (const HidDeviceId& row : workingList)
        if (IsFree(row)) return false;
    return true;
}

// A path whose row is already taken fails here, so a connected device is not reopened on every
// pass, and a second device with the same numbers waits until the row is freed.
bool IsSupportedDevice(const std::vector<HidDeviceId>& workingList, const HidDeviceId& candidate) {
    bool inTable = false;
    for (int i = 0; i < HID_INTERFACE_TABLE_COUNT && !inTable; ++i) inTable = SameFour(HidInterfaceTable[i], candidate);
    if (!inTable) return false;
    for (const HidDeviceId& row : workingList)
        if (SameFour(row, candidate) && IsFree(row)) return true;
    return false;
}

// Takes type and sub from the table, then the first free matching row. On failure row stays
// unchanged, though candidate may already have received its type and sub.
bool ClaimDeviceRow(std::vector<HidDeviceId>& workingList, HidDeviceId& candidate, int& row) {
    int tableRow = -1;
    for (int i = 0; i < HID_INTERFACE_TABLE_COUNT; ++i) {
        if (SameSix(HidInterfaceTable[i], candidate)) {
            tableRow = i;
            break;
        }
    }
    if (tableRow < 0) return false;
    candidate.deviceType = HidInterfaceTable[tableRow].deviceType;
    candidate.sub = HidInterfaceTable[tableRow].sub;
    for (size_t i = 0; i < workingList.size(); ++i) {
        HidDeviceId& r = workingList[i];
        if (SameSix(r, candidate) && IsFree(r)) {
            r.present = 1;
            r.devicePath = candidate.devicePath;
            row = (int)i;
            return true;
        }
    }
    return false;
}

DWORD WINAPI DeviceScanThreadProc(LPVOID param) {
    auto* p = static_cast<DeviceScanParam*>(param);
    if (!p || !p->workingList) return 0;
    std::vector<HidDeviceId>& list = *p->workingList;
    // A stop still signalled from an earlier run would otherwise end the loop at its first wait.
    ResetEvent(p->stopEvent);
    bool firstPass = true;
    HidDevice& record = ScanRecord();
    for (;;) {
        // Any result but a timeout ends the thread, so a failed wait does too.
        if (WaitForSingleObject(p->stopEvent, 1) != WAIT_TIMEOUT) {
            DebugOutput(L"抓取设备线程设定退出");
            return 0;
        }
        if (!AllDevicesPresent(list)) {
            if (!record.BeginEnumeration()) return 0;
            while (const wchar_t* path = record.NextDevicePath()) {
                HidDeviceId candidate;
                candidate.vendorId = ParseHidPathVid(path);
                candidate.productId = ParseHidPathPid(path);
                candidate.collectionNumber = ParseHidPathCollection(path);
                candidate.interfaceNumber = ParseHidPathInterface(path);
                candidate.devicePath = path;
                if (IsSupportedDevice(list, candidate) && record.Open(path, HID_OPEN_READ_ONLY)) {
                    candidate.vendorId = record.GetAttributes().VendorID;
                    candidate.productId = record.GetAttributes().ProductID;
                    candidate.usagePage = record.GetCaps().UsagePage;
                    candidate.usage = record.GetCaps().Usage;
                    int row = -1;
                    bool claimed;
                    {
                        RowWrite write(p->rowLock);
                        claimed = ClaimDeviceRow(list, candidate, row);
                    }
                    // SendMessageW returns only when the main window has handled the message; with
                    // the lock still held, a handler on the window's thread that takes it would
                    // deadlock with this one.
                    if (claimed) SendMessageW(p->mainWindow, WM_DEVICE_ARRIVED, (WPARAM)row, 0);
                    record.Close();
                }
            }
            if (firstPass) {
                firstPass = false;
                // The arrivals of the first pass were sent synchronously, so they have been
                // handled before this posted message is.
                PostMessageW(p->mainWindow, p->productMessage, 0, 0);
            }
            record.FreePathList();
        }
        const HidApiTable& api = HidApi();
        for (size_t i = 0; i < list.size(); ++i) {
            HidDeviceId& row = list[i];
            if (!row.present) continue;
            // Access 0 requests neither reading nor writing, so this open only tests whether the
            // path still leads to a device.
            HANDLE h = api.CreateFileW(row.devicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
            if (h == INVALID_HANDLE_VALUE || h == nullptr) {
                {
                    RowWrite write(p->rowLock);
                    row.present = 0;
                    row.devicePath.Empty();
                }
                SendMessageW(p->mainWindow, WM_DEVICE_REMOVED, (WPARAM)i, 0);
            } else {
                api.CloseHandle(h);
            }
        }
        // The pause also watches the stop event, so a stop is seen at once.
        WaitForSingleObject(p->stopEvent, 100);
    }
}
