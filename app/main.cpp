// Program entry of the configurator.
//
// Until the main window is built from the skin, the entry shows a plain window that lists the
// supported devices the scan thread finds. With QUELLON_SIMULATE=1 in the environment (or the
// argument --simulate) the device layer talks to the simulated devices instead of the system's
// HID stack.
#include <windows.h>
#include <cwchar>
#include <string>
#include <vector>
#include "DebugOutput.h"
#include "DeviceScanThread.h"
#include "SimHid.h"

namespace {
std::vector<HidDeviceId> g_workingList;

bool SimulationRequested(const wchar_t* cmdLine) {
    wchar_t value[16] = L"";
    DWORD n = GetEnvironmentVariableW(L"QUELLON_SIMULATE", value, 16);
    if (n > 0 && n < 16 && wcscmp(value, L"0") != 0) return true;
    return cmdLine && wcsstr(cmdLine, L"--simulate") != nullptr;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DEVICE_ARRIVED:
    case WM_DEVICE_REMOVED:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        std::wstring text = L"Quellon-RGB\n\n";
        for (const auto& row : g_workingList) {
            if (!row.present) continue;
            wchar_t line[64];
            swprintf(line, 64, L"type %u  %04X:%04X  sub %u\n", row.deviceType, row.vendorId, row.productId, row.sub);
            text += line;
        }
        rc.top += 40;
        DrawTextW(dc, text.c_str(), -1, &rc, DT_CENTER | DT_TOP);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int show) {
    if (SimulationRequested(cmdLine)) {
        SimInstallDefault();
        DebugOutput(L"simulated devices\n");
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"QuellonRGBMain";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Quellon-RGB", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 1000, 640, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show);

    g_workingList = CopyHidInterfaceTable();
    DeviceScanParam scan;
    scan.mainWindow = hwnd;
    scan.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    scan.workingList = &g_workingList;
    HANDLE thread = CreateThread(nullptr, 0, DeviceScanThreadProc, &scan, 0, nullptr);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The scan thread may be inside SendMessageW to our window: keep pumping while it ends.
    SetEvent(scan.stopEvent);
    while (thread && MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    if (thread) CloseHandle(thread);
    CloseHandle(scan.stopEvent);
    return (int)msg.wParam;
}
