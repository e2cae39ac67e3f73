/*
 * Turns monitor DPI values into the few steps that layouts use, scales rectangles, sizes and
 * points by the current step, and asks Windows for a monitor's DPI. SetDPI stores the normalized
 * value that the Scale and ScaleBack overloads then work from. GetDPIOfMonitor returns the
 * system's figure as it is, so it still has to pass through SetDPI or Normalize.
 */
#include "UIDPI.h"

namespace DuiLib {

int CDPI::Normalize(int dpi) {
    if (dpi < kMinDPI) return kMinDPI;
    if (dpi > kMaxDPI) return kMaxDPI;
    // Adding half a step before the integer division rounds to the nearest multiple: 110 gives 122
    // / 24 = 5, so 120, while 107 gives 119 / 24 = 4, so 96.
    return (dpi + kStepDPI / 2) / kStepDPI * kStepDPI;
}

bool CDPI::SetDPI(int dpi) {
    int d = Normalize(dpi);
    // Compares after rounding, so going from 120 to 125 reports no change.
    if (d == m_dpi) return false;
    m_dpi = d;
    return true;
}

RECT CDPI::Scale(RECT rc) const {
    return RECT{Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)};
}

RECT CDPI::ScaleBack(RECT rc) const {
    return RECT{ScaleBack(rc.left), ScaleBack(rc.top), ScaleBack(rc.right), ScaleBack(rc.bottom)};
}

void CDPI::Scale(SIZE* sz) const {
    if (!sz) return;
    sz->cx = Scale(sz->cx);
    sz->cy = Scale(sz->cy);
}

void CDPI::Scale(POINT* pt) const {
    if (!pt) return;
    pt->x = Scale(pt->x);
    pt->y = Scale(pt->y);
}

int CDPI::GetDPIOfMonitor(HMONITOR monitor) {
    // shcore's GetDpiForMonitor exists from Windows 8.1 on; look it up so the program still
    // starts on Windows 7.
    typedef HRESULT(WINAPI * GetDpiForMonitorFn)(HMONITOR, int, UINT*, UINT*);
    // Looked up once; the library stays loaded, which keeps the pointer valid.
    static GetDpiForMonitorFn fn = [] {
        HMODULE h = LoadLibraryW(L"shcore.dll");
        return h ? (GetDpiForMonitorFn)(void*)GetProcAddress(h, "GetDpiForMonitor") : nullptr;
    }();
    if (fn && monitor) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(fn(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && x > 0) return (int)x;
    }
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : kBaseDPI;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : kBaseDPI;
}

int CDPI::GetMainMonitorDPI() {
    POINT pt = {0, 0};
    return GetDPIOfMonitor(MonitorFromPoint(pt, MONITOR_DEFAULTTOPRIMARY));
}

bool CDPI::SetProcessDPIAware() {
    typedef HRESULT(WINAPI * SetAwarenessFn)(int);
    HMODULE h = LoadLibraryW(L"shcore.dll");
    SetAwarenessFn fn = h ? (SetAwarenessFn)(void*)GetProcAddress(h, "SetProcessDpiAwareness") : nullptr;
    if (fn) return SUCCEEDED(fn(2 /* PROCESS_PER_MONITOR_DPI_AWARE */));
    return ::SetProcessDPIAware() != FALSE;
}

} // namespace DuiLib
