/*
 * Runs the dialog that edits the names and colours of four groups. OnWindowInit loads m_info into
 * the controls, and from then on the handlers write each change straight back into m_info, before
 * any button is pressed. Closing passes on 1 for the OK button and 0 for the close button. The tab
 * and slider pointers are valid only after FindControls, so the methods that use them call it
 * first.
 */
#include "MusicWnd.h"
#include <stdexcept>
#include "DebugOutput.h"

using namespace DuiLib;

namespace {
constexpr const wchar_t* kTabNames[4] = {L"audio_select_tab1", L"audio_select_tab2", L"audio_select_tab3",
                                         L"audio_select_tab4"};
constexpr const wchar_t* kNameEdits[4] = {L"audio_edit_name1", L"audio_edit_name2", L"audio_edit_name3",
                                          L"audio_edit_name4"};
constexpr const wchar_t* kSliderNames[3] = {L"audio_r_slider", L"audio_g_slider", L"audio_b_slider"};
constexpr const wchar_t* kDefaultNames[4] = {L"第一组", L"第二组", L"第三组", L"第四组"};
constexpr int kColourMax = 9;
constexpr UINT_PTR kInitTimer = 1;

// Gives -1 for a null control or a name not in the list. The handlers use this to ignore
// notifications from other controls.
int IndexOfName(const wchar_t* const* names, int count, CControlUI* control) {
    if (!control) return -1;
    for (int i = 0; i < count; ++i)
        if (_wcsicmp(control->GetName().GetData(), names[i]) == 0) return i;
    return -1;
}
}  // namespace

DUI_BEGIN_MESSAGE_MAP(MusicWnd, WindowImplBase)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MusicWnd::OnClick)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MusicWnd::OnItemSelect)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MusicWnd::OnSelectChanged)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, MusicWnd::OnWindowInit)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_VALUECHANGED, MusicWnd::OnValueChanged)
DUI_END_MESSAGE_MAP()

const wchar_t* MusicWnd::DefaultGroupName(int group) { return group >= 0 && group < 4 ? kDefaultNames[group] : L""; }

void MusicWnd::InitWindow() {
    m_title.Find(m_pm);
    m_found = false;  // a new window of the same object has new controls
}

// Looks the tabs and sliders up once per window. After a normal return none of the pointers is
// null, so callers use them unchecked. If one is missing it throws and m_found stays false, so the
// next call searches again.
void MusicWnd::FindControls() {
    if (m_found) return;
    for (int i = 0; i < 4; ++i) {
        CControlUI* c = m_pm.FindControl(kTabNames[i]);
        m_tabs[i] = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        CControlUI* c = m_pm.FindControl(kSliderNames[i]);
        m_sliders[i] = c ? static_cast<CSliderUI*>(c->GetInterface(DUI_CTR_SLIDER)) : nullptr;
    }
    m_found = true;
    for (COptionUI* tab : m_tabs)
        if (!tab) m_found = false;
    for (CSliderUI* slider : m_sliders)
        if (!slider) m_found = false;
    if (!m_found) throw std::runtime_error("GetAudioLightInfo control is NULL");
}

// Reads the tabs themselves, not m_info.currentGroup, and falls back to the first group when none
// is selected.
int MusicWnd::GetSelectedGroup() {
    FindControls();
    for (int i = 0; i < 4; ++i)
        if (m_tabs[i]->IsSelected()) return i;
    return 0;
}

void MusicWnd::ShowGroupColor(int group) {
    FindControls();
    if (group < 0 || group > 3) return;
    for (int c = 0; c < 3; ++c) m_sliders[c]->SetValue(m_info.colours[group][c]);
}

void MusicWnd::OnWindowInit(TNotifyUI&) {
    FindControls();
    for (CSliderUI* slider : m_sliders) {
        // The range is set before the colours are loaded, so that each value is placed on the
        // scale of 0 to 9.
        slider->SetMinValue(0);
        slider->SetMaxValue(kColourMax);
    }
    int group = m_info.currentGroup;
    if (group >= 0 && group < 4) {
        // The second argument keeps the selection from being announced, so the sliders are filled
        // by the explicit call below. A stored group outside 0 to 3 leaves tabs and sliders as
        // they are.
        m_tabs[group]->Selected(true, false);
        ShowGroupColor(group);
    }
    // The name edits are not among the controls FindControls insists on; a missing one is skipped.
    for (int i = 0; i < 4; ++i)
        if (CControlUI* edit = m_pm.FindControl(kNameEdits[i])) edit->SetText(m_info.names[i].c_str());
}

void MusicWnd::Notify(TNotifyUI& msg) {
    // Loss of focus is not in the message map, so it is picked out here before the base class
    // dispatches the rest.
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS) OnNameEditKillFocus(msg.pSender);
    WindowImplBase::Notify(msg);
}

void MusicWnd::OnNameEditKillFocus(CControlUI* control) {
    int group = IndexOfName(kNameEdits, 4, control);
    if (group < 0) return;
    CDuiString text = control->GetText();
    // A group never gets an empty name from here: the default goes into both the edit and m_info.
    // Clearing the second edit brings back kDefaultNames[1].
    if (text.IsEmpty()) {
        text = kDefaultNames[group];
        control->SetText(text);
    }
    m_info.names[group] = text.GetData();
}

void MusicWnd::OnSelectChanged(TNotifyUI& msg) {
    int group = IndexOfName(kTabNames, 4, msg.pSender);
    if (group < 0) return;
    // The sliders are shared by the four groups, so a change of tab must reload them with the
    // colours of the new one.
    m_info.currentGroup = (BYTE)group;
    ShowGroupColor(group);
}

void MusicWnd::OnItemSelect(TNotifyUI&) {}

void MusicWnd::OnValueChanged(TNotifyUI& msg) {
    int channel = IndexOfName(kSliderNames, 3, msg.pSender);
    if (channel < 0) return;
    CSliderUI* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface(DUI_CTR_SLIDER));
    if (!slider) return;
    // Group and channel pick the cell: with the second tab selected, moving the green slider to 7
    // stores 7 in colours[1][1]. The slider's range keeps the value within a BYTE.
    m_info.colours[GetSelectedGroup()][channel] = (BYTE)slider->GetValue();
}

void MusicWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    if (sender == m_title.close) Close(0);
    else if (_wcsicmp(sender->GetName().GetData(), L"okbtn") == 0) Close(1);
}

void MusicWnd::SetDPI(int dpi) {
    if (dpi == m_dpi) return;
    // An unsupported value is reported and replaced by 96, and m_dpi keeps the replacement rather
    // than the value asked for.
    if (!dialogs::IsSupportedDpi(dpi)) {
        DebugOutput(L"SET_WND DPI SET ERROR");
        dpi = 96;
    }
    m_dpi = dpi;
    m_pm.SetDPI(dpi);
}

LRESULT MusicWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // A system close (Alt+F4) ends this window with 0; a quit message would end the program.
    return dialogs::SysCommand(*this, m_title, wParam, bHandled,
                               [&] { return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled); });
}

LRESULT MusicWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_DPICHANGED) dialogs::ApplyDpiChange(m_pm, wParam, lParam);
    else if (uMsg == WM_TIMER && wParam == kInitTimer) ::KillTimer(m_hWnd, kInitTimer);
    else if (uMsg == WM_LANGUAGE_CHANGED) dialogs::RelayoutForLanguage(m_pm);
    // These messages are acted on but left unhandled, so that later processing still gets them.
    bHandled = false;
    return 0;
}
