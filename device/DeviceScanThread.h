#pragma once
// The device scan thread: polls the present HID interfaces every 100 ms, binds each newly
// arrived supported interface to its row of the main window's working list and reports arrivals
// and removals to the main window with synchronous window messages.
#include <vector>
#include "HidDeviceId.h"

// wParam = row index in the working list, lParam = 0. Sent with SendMessageW.
constexpr UINT WM_DEVICE_ARRIVED = 0x0C12;
constexpr UINT WM_DEVICE_REMOVED = 0x0C13;

// The thread's start parameter, filled by the main window before it starts the thread.
struct DeviceScanParam {
    HWND mainWindow = nullptr;   // receives the two messages and the product message
    HANDLE stopEvent = nullptr;  // manual-reset; the thread resets it at start
    UINT productMessage = 0;     // the message registered under the product name, posted once
    std::vector<HidDeviceId>* workingList = nullptr; // the main window's copy of HidInterfaceTable
    // Held while the thread writes a row (never while it sends), so that the main window can
    // copy a row whole at any time; none: the rows are written without it.
    CRITICAL_SECTION* rowLock = nullptr;
};

// The thread function (param: DeviceScanParam*); ends with exit code 0.
DWORD WINAPI DeviceScanThreadProc(LPVOID param);

// A fresh working list: a copy of every row of HidInterfaceTable, in table order.
std::vector<HidDeviceId> CopyHidInterfaceTable();

// The main window's tests over its working list (CMainWnd's members of the same names forward
// here). A row is free when its present flag is 0 and its path is empty.
bool AllDevicesPresent(const std::vector<HidDeviceId>& workingList);
bool IsSupportedDevice(const std::vector<HidDeviceId>& workingList, const HidDeviceId& candidate);
bool ClaimDeviceRow(std::vector<HidDeviceId>& workingList, HidDeviceId& candidate, int& row);
