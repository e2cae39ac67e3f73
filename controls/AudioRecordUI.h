#pragma once
// A waveform view: one black line per sample, every second pixel, on white; full scale 8192.
#include "UIlib.h"

namespace DuiLib {

class CAudioRecordUI : public CLabelUI {
public:
    static constexpr int kSampleCount = 500;
    static constexpr int kFullScale = 8192;

    CAudioRecordUI();
    ~CAudioRecordUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void PaintBkColor(HDC hDC) override;
    void PaintForeImage(HDC) override {}

    // Sample i of the view; indexes outside 0-499 are ignored (0 when read).
    void SetSample(int index, int value);
    int GetSample(int index) const;

protected:
    int m_samples[kSampleCount];
};

} // namespace DuiLib
