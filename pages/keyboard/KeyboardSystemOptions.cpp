// The keyboard's system options on the page: polling rate, Windows-key lock, the two key
// flags, repeat rate and delay, and the box in which the user tries the repeat. Setting a
// control never raises a notification, so the main window's handlers do not run again for it.
#include "TarnockKeyboardDevice.h"

using namespace DuiLib;

namespace {
// An index out of range becomes 0 and is not clamped to the nearest end: 4 gives 0, not 3.
int BoundOptionIndex(int index) { return index < 0 || index > 3 ? 0 : index; }
} // namespace

// Sets all four options explicitly, so exactly one index is selected; an option missing from the
// page is skipped.
void CTarnockKeyboardDevice::SetPollingRateOption(int index) {
    index = BoundOptionIndex(index);
    for (int k = 0; k < 4; ++k) {
        CDuiString name;
        name.Format(L"%s%d", L"polling_rate_option_", k);
        if (COptionUI* option = FindOption(name)) option->Selected(k == index, false);
    }
}

// A cached option: looked up again while it has not been found.
#define KB_CACHED_OPTION(member, name) (member ? member : (member = FindOption(name)))

// These setters and getters share one cached pointer per option. A failed lookup leaves it null,
// so the next call searches again.
void CTarnockKeyboardDevice::SetWinLockOption(bool selected) {
    if (COptionUI* o = KB_CACHED_OPTION(m_winLockOption, L"winlockflag_option")) o->Selected(selected, false);
}
bool CTarnockKeyboardDevice::GetWinLockOption() {
    COptionUI* o = KB_CACHED_OPTION(m_winLockOption, L"winlockflag_option");
    // A missing option reads as not selected, so the caller cannot tell the two apart.
    return o && o->IsSelected();
}
void CTarnockKeyboardDevice::SetWFlagOption(bool selected) {
    if (COptionUI* o = KB_CACHED_OPTION(m_wFlagOption, L"wflag_option")) o->Selected(selected, false);
}
bool CTarnockKeyboardDevice::GetWFlagOption() {
    COptionUI* o = KB_CACHED_OPTION(m_wFlagOption, L"wflag_option");
    return o && o->IsSelected();
}
void CTarnockKeyboardDevice::Set6FlagOption(bool selected) {
    if (COptionUI* o = KB_CACHED_OPTION(m_6FlagOption, L"6flag_option")) o->Selected(selected, false);
}
bool CTarnockKeyboardDevice::Get6FlagOption() {
    COptionUI* o = KB_CACHED_OPTION(m_6FlagOption, L"6flag_option");
    return o && o->IsSelected();
}
#undef KB_CACHED_OPTION

void CTarnockKeyboardDevice::SetRepeatRate(int value) {
    if (!m_repeatRateSlider) m_repeatRateSlider = FindPageChild(L"repeat_rate_slider");
    // The cache holds a plain CControlUI, so the cast checks the type at each use; a control of
    // another type is left alone.
    if (auto* slider = dynamic_cast<CProgressUI*>(m_repeatRateSlider)) slider->SetValue(value);
}

int CTarnockKeyboardDevice::GetRepeatRate() {
    if (!m_repeatRateSlider) m_repeatRateSlider = FindPageChild(L"repeat_rate_slider");
    if (auto* slider = dynamic_cast<CProgressUI*>(m_repeatRateSlider)) return slider->GetValue();
    // Without a slider the result is 0, the same as a slider standing at 0.
    return 0;
}

void CTarnockKeyboardDevice::SetRepeatDelay(int index) {
    index = BoundOptionIndex(index);
    for (int k = 0; k < 4; ++k) {
        CDuiString name;
        name.Format(L"%s%d", L"repeat_delay_check_", k);
        if (COptionUI* option = FindOption(name)) option->Selected(k == index, false);
    }
    // The label is updated here because the options are set without a notification that could do
    // it.
    ShowRepeatDelayTime(index);
}

void CTarnockKeyboardDevice::ShowRepeatDelayTime(int index) {
    index = BoundOptionIndex(index);
    if (!m_repeatDelayLabel) m_repeatDelayLabel = FindPageChild(L"repeat_delay_time_label1");
    if (!m_repeatDelayLabel) return;
    CDuiString number;
    // Steps of 250 ms starting at 250: index 0 shows 250, index 1 shows 500 and index 3 shows
    // 1000.
    number.Format(L"%d", index * 250 + 250);
    m_repeatDelayLabel->SetText(Translate(L"Repeat_Delay_Time") + number + L"ms");
}

// Empties only the typed text; the prompt is set separately by ShowRepeatInputPrompt.
void CTarnockKeyboardDevice::ClearRepeatInput() {
    if (!m_repeatInputEdit) m_repeatInputEdit = FindPageChild(L"repeat_input_richedit");
    if (m_repeatInputEdit) m_repeatInputEdit->SetText(L"");
}

// Translates the prompt on each call, so ShowKeyAssignments and RefreshControls can call it again
// to bring it to the current language. The cast is needed because SetTipValue belongs to the rich
// edit, not to CControlUI.
void CTarnockKeyboardDevice::ShowRepeatInputPrompt() {
    if (!m_repeatInputEdit) m_repeatInputEdit = FindPageChild(L"repeat_input_richedit");
    if (auto* edit = dynamic_cast<CRichEditUI*>(m_repeatInputEdit)) edit->SetTipValue(Translate(L"Repeat_input_text"));
}
