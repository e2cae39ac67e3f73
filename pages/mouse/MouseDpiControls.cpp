// The mouse page's DPI stages, system values and option pages.
#include <cstdlib>
#include "MacroEvent.h"
#include "TarnockMouseDevice.h"
#include "UIEdit.h"
#include "UIProgress.h"

using namespace DuiLib;

namespace {
// Connects the mouse page's controls with the profile and the device's DPI scale. Controls are
// looked up by name, numbered ones through a prefix and an index, and a missing control makes a
// getter return 0 and a setter skip it. Sliders work in positions and edit fields in DPI, and the
// two conversion methods translate using the minimum and step in m_deviceInfo, so that must be
// read first. The active stage lives in m_profile, and the slider display takes its highlighting
// from there.
constexpr int kCoarseFrom = 48;     // slider position above which the coarse model steps 200 DPI
constexpr int kCoarseStep = 200;
constexpr int kCoarseDpiFrom = 5000;

// GetInterface yields null for a control of another type, so callers need a single null test for
// both a missing and an unsuitable control.
COptionUI* AsOption(CControlUI* c) { return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr; }
CSliderUI* AsSlider(CControlUI* c) { return c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr; }
CEditUI* AsEdit(CControlUI* c) { return c ? static_cast<CEditUI*>(c->GetInterface(DUI_CTR_EDIT)) : nullptr; }
} // namespace

// Prefix L"DPI_slider_" with index 2 looks up "DPI_slider_2".
CControlUI* CTarnockMouseDevice::Find(LPCTSTR prefix, int index) {
    CDuiString name;
    name.Format(L"%s%d", prefix, index);
    return FindSubControl(name);
}

CControlUI* CTarnockMouseDevice::FindCached(CControlUI*& cache, LPCTSTR name) {
    // Only a found control is remembered; a failed lookup is tried again on the next call. The
    // cached pointer is not checked again, so the control must outlive the cache.
    if (!cache) cache = FindSubControl(name);
    return cache;
}

void CTarnockMouseDevice::ShowSelected(CControlUI* control, bool selected) {
    // The false asks the option not to raise its selection event, so showing a state is not taken
    // for a click by the user.
    if (COptionUI* option = AsOption(control)) option->Selected(selected, false);
}

bool CTarnockMouseDevice::IsCoarseStepModel() const {
    return reinterpret_cast<const DeviceInfoRecord*>(m_deviceInfo)->ModelWord() == m_coarseModelWord;
}

int CTarnockMouseDevice::DpiOfPosition(int p) const {
    const DeviceInfoRecord& info = *reinterpret_cast<const DeviceInfoRecord*>(m_deviceInfo);
    const int minimum = info.MinimumDpi(), step = info.DpiStep();
    // Position 48 gives the same DPI by either formula, so the scale has no jump there. With a
    // minimum of 200 and a step of 100, position 50 gives 200 + 4800 + 400 = 5400.
    if (IsCoarseStepModel() && p > kCoarseFrom) return minimum + kCoarseFrom * step + (p - kCoarseFrom) * kCoarseStep;
    return minimum + p * step;
}

int CTarnockMouseDevice::PositionOfDpi(int d) const {
    const DeviceInfoRecord& info = *reinterpret_cast<const DeviceInfoRecord*>(m_deviceInfo);
    const int minimum = info.MinimumDpi(), step = info.DpiStep();
    // A DPI below the minimum counts as the minimum, which keeps the position from going negative.
    if (d < minimum) d = minimum;
    if (IsCoarseStepModel() && d > kCoarseDpiFrom) return (d - minimum - kCoarseDpiFrom) / kCoarseStep + kCoarseFrom;
    // Before the device information has been read there is no step: every DPI is position 0.
    if (step == 0) return 0;
    // The division rounds down to a whole step: with a minimum of 200 and a step of 100, 850 DPI
    // gives position 6, which is 800 DPI.
    return (d - minimum) / step;
}

void CTarnockMouseDevice::SelectDpiStage(int stage) {
    m_profile.SetStageActive(stage);
    // Visits all the stages, so the previous choice is cleared as the new one is set. A stage
    // outside the range leaves none selected.
    for (int k = 0; k < MOUSE_DPI_STAGE_COUNT; ++k) ShowSelected(Find(L"DPI_select_check_", k), k == stage);
}

void CTarnockMouseDevice::SetDpiStages(std::vector<DPIStage> stages) {
    // The page's copy and the profile's stages are replaced together, so that both hold the same
    // list.
    m_dpiStages = stages;
    m_profile.SetDPIStages(m_dpiStages);
}

DWORD CTarnockMouseDevice::GetDpiColour(int i) {
    CControlUI* c = Find(L"DPI_color_option_", i);
    // 0 stands for a missing control as well as for a colour value of 0.
    return c ? c->GetBkColor() : 0;
}

void CTarnockMouseDevice::SetDpiColour(int i, DWORD colour) {
    if (CControlUI* c = Find(L"DPI_color_option_", i)) c->SetBkColor(colour);
}

void CTarnockMouseDevice::SetDpiStageEnabled(int i, int enabled) {
    CControlUI* layout = Find(L"DPI_layout_", i);
    if (!layout) return;
    layout->SetEnabled(enabled != 0);
    CControlUI* check = Find(L"DPI_enable_check_", i);
    if (!check) return;
    ShowSelected(check, enabled != 0);
    // Only switching a stage off can bring the number of enabled stages down to one, so the count
    // below is needed just for that case.
    if (enabled) return;
    COptionUI* last = nullptr;
    int selected = 0;
    for (int k = 0; k < MOUSE_DPI_STAGE_COUNT; ++k) {
        COptionUI* o = AsOption(Find(L"DPI_enable_check_", k));
        if (o && o->IsSelected()) {
            ++selected;
            last = o;
        }
    }
    // Locks the check of the one stage left, so the user cannot switch off the last. With a count
    // of 0, last is null and is not touched.
    if (selected == 1) last->SetEnabled(false);
}

int CTarnockMouseDevice::IsDpiStageEnabled(int i) {
    COptionUI* o = AsOption(Find(L"DPI_enable_check_", i));
    return o && o->IsSelected() ? 1 : 0;
}

void CTarnockMouseDevice::SetSystemStages(uint32_t a, uint32_t b, uint32_t c) {
    TakeSystemStages({a, b, c});
    // The profile gets the packed words as they came, while m_systemStages holds them split into
    // fields.
    m_profile.SetSystemStages(a, b, c);
}

void CTarnockMouseDevice::TakeSystemStages(const std::array<uint32_t, 3>& words) {
    const uint32_t a = words[0], b = words[1], c = words[2];
    // Each word carries two 16-bit values, the first in the low half: 0x000A01F4 gives a
    // DoubleClickTime of 500 and a MouseSpeed of 10. GetSystemStages packs in the same order, so
    // change both together.
    m_systemStages.DoubleClickTime = (uint16_t)a;
    m_systemStages.MouseSpeed = (uint16_t)(a >> 16);
    m_systemStages.PointerPrecision = (uint16_t)b;
    m_systemStages.ScorllPage = (uint16_t)(b >> 16);
    m_systemStages.WheelScorlllinse = (uint16_t)c;
    m_systemStages.PollingRate = (uint16_t)(c >> 16);
}

std::array<uint32_t, 3> CTarnockMouseDevice::GetSystemStages() const {
    const MouseSystemStages& s = m_systemStages;
    // The casts come before the shifts because a uint16_t would be promoted to a signed int, which
    // a large value shifted by 16 could overflow.
    return {(uint32_t)s.DoubleClickTime | (uint32_t)s.MouseSpeed << 16,
            (uint32_t)s.PointerPrecision | (uint32_t)s.ScorllPage << 16,
            (uint32_t)s.WheelScorlllinse | (uint32_t)s.PollingRate << 16};
}

void CTarnockMouseDevice::SetPollingRateOption(int index) {
    // An index outside 0 to 4 shows the first option, so one is still chosen.
    if (index < 0 || index > 4) index = 0;
    for (int k = 0; k < 5; ++k) ShowSelected(Find(L"polling_rate_option_", k), k == index);
}

int CTarnockMouseDevice::GetPointerPrecision() {
    COptionUI* o = AsOption(FindCached(m_pointerPrecisionCheck, L"pointer_precision_check"));
    return o && o->IsSelected() ? 1 : 0;
}

int CTarnockMouseDevice::GetScrollsPage() {
    COptionUI* o = AsOption(FindCached(m_scrollsPageCheck, L"scrolls_page_check"));
    return o && o->IsSelected() ? 1 : 0;
}

void CTarnockMouseDevice::ShowMouseOptionPage(int page) {
    CControlUI* c = FindSubControl(L"mouse_device_seting_layout");
    auto* tabs = c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
    if (!tabs) return;
    // Corrected before the option's name is built below, so the tab and the selected option agree.
    if (page < 0 || page >= tabs->GetCount()) page = 0;
    tabs->SelectItem(page);
    CControlUI* bar = FindSubControl(L"mouse_option_layout");
    auto* options = bar ? static_cast<IContainerUI*>(bar->GetInterface(DUI_CTR_ICONTAINER)) : nullptr;
    if (!options) return;
    CDuiString wanted;
    wanted.Format(L"mouse_device_seting_option_%d", page);
    for (int i = 0; i < options->GetCount(); ++i) {
        CControlUI* child = options->GetItemAt(i);
        // The bar may hold other kinds of children; only options take part in the selection.
        if (!child || wcscmp(child->GetClass(), L"OptionUI") != 0) continue;
        ShowSelected(child, child->GetName().CompareNoCase(wanted) == 0);
    }
}

void CTarnockMouseDevice::SetDpiControlRanges(int sliderMax, int editMax) {
    for (int i = 0; i < MOUSE_DPI_STAGE_COUNT; ++i) {
        // The slider's range is in positions and the edit field's is in DPI, hence the two
        // maximums.
        if (CSliderUI* s = AsSlider(Find(L"DPI_slider_", i))) {
            s->SetMinValue(0);
            s->SetMaxValue(sliderMax);
        }
        if (CEditUI* e = AsEdit(Find(L"DPI_edit_", i))) {
            e->SetMinValue(0);
            e->SetMaxValue(editMax);
        }
    }
}

void CTarnockMouseDevice::SetDpiSliderValue(int i, int position) {
    CSliderUI* slider = AsSlider(Find(L"DPI_slider_", i));
    if (!slider) return;
    slider->SetValue(position);
    CEditUI* edit = AsEdit(Find(L"DPI_edit_", i));
    if (!edit) return;
    // Read from the profile, so a new active stage must be stored there before the sliders are
    // refreshed.
    const bool active = i == m_profile.GetStageActive();
    const wchar_t* thumb = active ? L"Control/SliderBar1_Thumb.png" : L"Control/SliderBar2_Thumb.png";
    slider->SetForeImage(L"Control/SliderBar_BK1.png");
    slider->SetThumbImage(thumb);
    slider->SetThumbHotImage(thumb);
    slider->SetThumbPushedImage(thumb);
    // The active stage cannot be switched off, so its check is disabled; the checks of other
    // stages are enabled again.
    if (CControlUI* check = Find(L"DPI_enable_check_", i)) check->SetEnabled(!active);
    ShowSelected(Find(L"DPI_select_check_", i), active);
    CDuiString text;
    // The field shows DPI, not the position: with a minimum of 200 and a step of 100, position 6
    // shows 800.
    text.Format(L"%d", DpiOfPosition(position));
    edit->SetText(text);
}

int CTarnockMouseDevice::GetDpiSliderValue(int i) {
    CSliderUI* s = AsSlider(Find(L"DPI_slider_", i));
    return s ? s->GetValue() : 0;
}

int CTarnockMouseDevice::GetDpiEditValue(int i) {
    CEditUI* e = AsEdit(Find(L"DPI_edit_", i));
    if (!e) return 0;
    CDuiString text = e->GetText();
    // Returns a slider position, not the DPI typed. An empty field is parsed as 0 and then raised
    // to the minimum DPI.
    return PositionOfDpi(ParseDecimalInt(text.IsEmpty() ? L"0" : text.GetData()));
}

int CTarnockMouseDevice::GetPointerSpeed() {
    CSliderUI* s = AsSlider(FindCached(m_pointerSpeedSlider, L"pointer_speed_slider"));
    return s ? s->GetValue() : 0;
}

void CTarnockMouseDevice::SetScrollSettings(int byPages, int lines) {
    COptionUI* o = AsOption(FindCached(m_scrollsPageCheck, L"scrolls_page_check"));
    CSliderUI* s = AsSlider(FindCached(m_scrollSpeedSlider, L"scroll_speed_slider"));
    // Both controls are needed; if either is missing, neither is changed.
    if (!o || !s) return;
    o->Selected(byPages != 0, false);
    s->SetValue(lines);
}

int CTarnockMouseDevice::GetScrollSpeed() {
    CSliderUI* s = AsSlider(FindCached(m_scrollSpeedSlider, L"scroll_speed_slider"));
    return s ? s->GetValue() : 0;
}

int CTarnockMouseDevice::GetDoubleClickSpeed() {
    CSliderUI* s = AsSlider(FindCached(m_doubleClickSlider, L"double_click_slider"));
    return s ? s->GetValue() : 0;
}

int CTarnockMouseDevice::GetDoubleClickMax() {
    CSliderUI* s = AsSlider(FindCached(m_doubleClickSlider, L"double_click_slider"));
    // A missing slider gives 0, so test the result before dividing by it.
    return s ? s->GetMaxValue() : 0;
}
