#pragma once
// CDPI: the DPI a paint manager lays its window out for. Skin geometry is written for
// 96 DPI; every length the library takes from a skin or a setter goes through Scale().
#include <windows.h>

namespace DuiLib {

class CDPI {
public:
    enum { kBaseDPI = 96, kMinDPI = 48, kMaxDPI = 192, kStepDPI = 24 };

    CDPI() = default;
    explicit CDPI(int dpi) { SetDPI(dpi); }

    int GetDPI() const { return m_dpi; }
    // Percent of the 96-DPI layout (100 at 96, 150 at 144).
    int GetScale() const { return m_dpi * 100 / kBaseDPI; }
    // Takes a DPI the windows accept: 48 to 192 in steps of 24. Anything else is rounded to
    // the nearest accepted value, so a monitor of 120 DPI still gets a consistent layout.
    // Returns true when the value changed.
    bool SetDPI(int dpi);
    static int Normalize(int dpi);

    // 96-DPI units -> pixels of this DPI, and back.
    int Scale(int v) const { return m_dpi == kBaseDPI ? v : MulDiv(v, m_dpi, kBaseDPI); }
    int ScaleBack(int v) const { return m_dpi == kBaseDPI ? v : MulDiv(v, kBaseDPI, m_dpi); }
    RECT Scale(RECT rc) const;
    void Scale(RECT* rc) const { if (rc) *rc = Scale(*rc); }
    void Scale(SIZE* sz) const;
    void Scale(POINT* pt) const;
    RECT ScaleBack(RECT rc) const;
    // Lengths scaled from one DPI to another (a window's current size on a DPI switch).
    static int Rescale(int v, int fromDpi, int toDpi) { return fromDpi == toDpi || fromDpi <= 0 ? v : MulDiv(v, toDpi, fromDpi); }

    // The DPI of a monitor (GetDpiForMonitor where the system has it, else the screen's
    // LOGPIXELSX) and of the primary monitor.
    static int GetDPIOfMonitor(HMONITOR monitor);
    static int GetMainMonitorDPI();
    // Declares the process per-monitor DPI aware where the system supports it, so that the
    // windows get WM_DPICHANGED and scale themselves. Returns false when not supported.
    static bool SetProcessDPIAware();

private:
    int m_dpi = kBaseDPI;
};

} // namespace DuiLib
