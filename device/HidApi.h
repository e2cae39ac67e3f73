#pragma once
// The HID seam: every SetupAPI, HID class API and file I/O call that the device layer (and the
// pages' input threads and LED reports) makes goes through one table of function pointers.
// The default table holds the real Win32 functions, so the shipped program talks to real
// hardware; the simulator (sim/) installs a table of its own that routes every call to
// simulated devices.
#include <windows.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

struct HidApiTable {
    // HID class API
    void(WINAPI* HidD_GetHidGuid)(LPGUID hidGuid);
    BOOLEAN(WINAPI* HidD_GetPreparsedData)(HANDLE device, PHIDP_PREPARSED_DATA* data);
    BOOLEAN(WINAPI* HidD_FreePreparsedData)(PHIDP_PREPARSED_DATA data);
    BOOLEAN(WINAPI* HidD_GetAttributes)(HANDLE device, PHIDD_ATTRIBUTES attributes);
    BOOLEAN(WINAPI* HidD_SetOutputReport)(HANDLE device, PVOID report, ULONG length);
    NTSTATUS(WINAPI* HidP_GetCaps)(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps);
    NTSTATUS(WINAPI* HidP_GetSpecificButtonCaps)(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT link,
                                                 USAGE usage, PHIDP_BUTTON_CAPS caps, PUSHORT length,
                                                 PHIDP_PREPARSED_DATA data);
    NTSTATUS(WINAPI* HidP_GetSpecificValueCaps)(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT link,
                                                USAGE usage, PHIDP_VALUE_CAPS caps, PUSHORT length,
                                                PHIDP_PREPARSED_DATA data);
    ULONG(WINAPI* HidP_MaxUsageListLength)(HIDP_REPORT_TYPE type, USAGE usagePage, PHIDP_PREPARSED_DATA data);
    NTSTATUS(WINAPI* HidP_GetUsages)(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT link, PUSAGE usages,
                                     PULONG length, PHIDP_PREPARSED_DATA data, PCHAR report, ULONG reportLength);
    NTSTATUS(WINAPI* HidP_GetUsageValue)(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT link, USAGE usage,
                                         PULONG value, PHIDP_PREPARSED_DATA data, PCHAR report, ULONG reportLength);
    NTSTATUS(WINAPI* HidP_GetScaledUsageValue)(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT link, USAGE usage,
                                               PLONG value, PHIDP_PREPARSED_DATA data, PCHAR report,
                                               ULONG reportLength);
    // SetupAPI device-interface enumeration
    HDEVINFO(WINAPI* SetupDiGetClassDevsW)(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
    BOOL(WINAPI* SetupDiEnumDeviceInterfaces)(HDEVINFO set, PSP_DEVINFO_DATA info, const GUID* guid, DWORD index,
                                              PSP_DEVICE_INTERFACE_DATA data);
    BOOL(WINAPI* SetupDiGetDeviceInterfaceDetailW)(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                                   PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size,
                                                   PDWORD required, PSP_DEVINFO_DATA info);
    BOOL(WINAPI* SetupDiDestroyDeviceInfoList)(HDEVINFO set);
    // File I/O on interface handles
    HANDLE(WINAPI* CreateFileW)(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile);
    BOOL(WINAPI* ReadFile)(HANDLE file, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED overlapped);
    BOOL(WINAPI* WriteFile)(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD written, LPOVERLAPPED overlapped);
    BOOL(WINAPI* GetOverlappedResult)(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);
    BOOL(WINAPI* CancelIo)(HANDLE file);
    BOOL(WINAPI* CloseHandle)(HANDLE file);
};

// The table in use. Callers take it afresh for each call, so a switch takes effect at once.
const HidApiTable& HidApi();
// The table of real Win32 functions.
const HidApiTable& RealHidApi();
// Installs another table (the simulator's); null goes back to the real functions. The table must
// outlive its use. Switch before any interface is opened: handles of one table mean nothing to
// the other.
void SetHidApi(const HidApiTable* table);
