#pragma once
// A circular progress indicator: a disc in the background colour, a pie in the foreground
// colour from the bottom, clockwise, for the value's share of the range, and a white centre.
#include "UIlib.h"

namespace DuiLib {

class CCircleProgressUI : public CProgressUI {
public:
    CCircleProgressUI() = default;
    ~CCircleProgressUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void PaintBkColor(HDC hDC) override;
    void PaintForeColor(HDC hDC) override;
    void PaintForeImage(HDC) override {}

    // The pie's sweep in degrees for the current value (0 when the range is empty).
    int GetSweepAngle() const;
};

} // namespace DuiLib
