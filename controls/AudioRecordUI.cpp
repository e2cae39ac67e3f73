/*
 * Keeps a fixed array of samples that callers fill by index, and paints it as bars rising from the
 * bottom edge whenever the background is drawn.
 */
#include "AudioRecordUI.h"
#include <algorithm>

namespace DuiLib {

CAudioRecordUI::CAudioRecordUI() {
    for (int i = 0; i < kSampleCount; ++i) m_samples[i] = i < 256 ? i : 0;
}

CAudioRecordUI::~CAudioRecordUI() = default;

CControlUI* CAudioRecordUI::CreateControl() { return new CAudioRecordUI; }

LPCTSTR CAudioRecordUI::GetClass() const { return L"AudioRecord"; }

void CAudioRecordUI::SetSample(int index, int value) {
    if (index >= 0 && index < kSampleCount) m_samples[index] = value;
}

int CAudioRecordUI::GetSample(int index) const { return index >= 0 && index < kSampleCount ? m_samples[index] : 0; }

void CAudioRecordUI::PaintBkColor(HDC hDC) {
    CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(0xFFFFFFFF));
    const int width = m_rcItem.right - m_rcItem.left;
    const int height = m_rcItem.bottom - m_rcItem.top;
    const DWORD black = GetAdjustColor(0xFF000000);
    for (int i = 0; i < kSampleCount && 2 * i < width; ++i) {
        // Integer scaling: at height 100 a sample of 4096 gives 100 - 50 = 50, so the bar fills
        // the lower half.
        int a = height - m_samples[i] * height / kFullScale;
        RECT rc = {m_rcItem.left + 2 * i, m_rcItem.top + a, m_rcItem.left + 2 * i + 1, m_rcItem.bottom - 1};
        // A sample beyond full scale would reach above the control: keep the line inside it.
        rc.top = std::max(rc.top, m_rcItem.top);
        // For a zero or negative sample the top lies at or below the control's bottom edge, past
        // the bar's end, so nothing is drawn.
        if (rc.top < rc.bottom) CRenderEngine::DrawColor(hDC, rc, black);
    }
}

} // namespace DuiLib
