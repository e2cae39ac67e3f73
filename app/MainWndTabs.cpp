// The device tab strip: showing, hiding and selecting tabs, the current page, and the flags the
// main window hands to every page.
#include "DeviceOptionUI.h"
#include "LightControlUI.h"
#include "MainWnd.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {
constexpr const wchar_t* kTabStrip = L"device_select_layout";
constexpr const wchar_t* kPageSwitch = L"device_switch";
constexpr const wchar_t* kPowerSwitch = L"device_power_switch";
constexpr const wchar_t* kNoDevice = L"No_device_Link";

// GetInterface decides whether the found control really is a tab layout, so a control of another
// class gives null instead of a wrong cast. A null or empty name gives null too.
CTabLayoutUI* TabLayout(CPaintManagerUI& pm, LPCTSTR name) {
    CControlUI* c = name && *name ? pm.FindControl(name) : nullptr;
    return c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
}

// Brings the tab's power panel to the front, or hides the power layout for a tab without one.
// False when the tab names no power layout that exists.
bool ShowPowerPanel(CPaintManagerUI& pm, CDeviceOptionUI* tab) {
    CDuiString name = tab->GetPowerTabName();
    CControlUI* control = name.IsEmpty() ? nullptr : pm.FindControl(name);
    if (!control) return false;
    // A negative index means the tab has no panel of its own. Hiding the layout still counts as
    // success, so ShowDeviceOption goes on to mark the tab selected.
    if (tab->GetPowerTabIndex() < 0) {
        control->SetVisible(false);
        return true;
    }
    control->SetVisible(true);
    // The control may be something other than a tab layout. It is then just made visible, and the
    // result is still true.
    if (CTabLayoutUI* layout = TabLayout(pm, name)) layout->SelectItem(tab->GetPowerTabIndex());
    return true;
}
} // namespace

int CMainWnd::DeviceTabCount() {
    CControlUI* c = m_pm.FindControl(kTabStrip);
    auto* strip = c ? static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    return strip ? strip->GetCount() : 0;
}

// Null for a negative index, for one past the end, and for an item in the strip that is not a
// DeviceOption. The class name is checked because the cast below has no check of its own, so loops
// over the strip must expect null entries.
CDeviceOptionUI* CMainWnd::DeviceTab(int index) {
    CControlUI* c = m_pm.FindControl(kTabStrip);
    auto* strip = c ? static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    CControlUI* item = strip && index >= 0 ? strip->GetItemAt(index) : nullptr;
    if (!item || _wcsicmp(item->GetClass(), L"DeviceOption") != 0) return nullptr;
    return static_cast<CDeviceOptionUI*>(item);
}

// Shows or hides one tab, selects it on request, and then rebuilds whatever depends on the number
// of shown tabs. An index without a tab skips the first part but still runs the recount.
void CMainWnd::ShowDeviceOption(int index, bool shown, bool select) {
    if (CDeviceOptionUI* tab = DeviceTab(index)) {
        tab->SetVisible(shown);
        if (select) {
            CDuiString bound = tab->GetBindTabLayoutName();
            const int boundIndex = tab->GetBindTabIndex();
            if (bound.IsEmpty() || boundIndex < 0) return;
            CTabLayoutUI* pages = TabLayout(m_pm, bound);
            if (!pages) return;
            // The page and the power panel are switched before the tab is marked selected, so a
            // tab that names no page or power layout is not marked as the current one.
            pages->SelectItem(boundIndex);
            if (!ShowPowerPanel(m_pm, tab)) return;
        }
        // Reached with select false as well, which takes the selection away from the tab.
        // HideDeviceOption relies on this for the tab that goes.
        tab->SelectDevice(select);
    }
    // Both counts are taken afresh from the strip rather than kept up to date, so they also hold
    // when a tab was hidden by something other than this method.
    int shownCount = 0;
    int synchroCount = 0;
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* t = DeviceTab(i);
        if (!t || !t->IsShown()) continue;
        ++shownCount;
        if (t->IsSynchroSelected()) ++synchroCount;
    }
    if (CControlUI* none = m_pm.FindControl(kNoDevice)) {
        none->SetVisible(shownCount == 0);
        if (shownCount == 0) {
            // The power panels stay for the pages that are kept, but no battery level shows
            // while no device does; selecting a tab shows its panel again.
            if (CTabLayoutUI* powers = TabLayout(m_pm, kPowerSwitch)) {
                powers->SelectItem(0);
                powers->SetVisible(false);
            }
            // With no device shown the page switch goes back to its first page, matching the power
            // switch above.
            if (CTabLayoutUI* pages = TabLayout(m_pm, kPageSwitch)) pages->SelectItem(0);
        }
    }
    // Going from two shown tabs to one passes false here, which also clears m_sameMode on the
    // pages.
    SetMultiDevice(shownCount >= 2);
    // Synchronising needs at least two shown tabs that take part. With one left, the mark is
    // cleared on each tab of the strip, hidden ones included.
    if (synchroCount < 2) {
        for (int i = 0, n = DeviceTabCount(); i < n; ++i)
            if (CDeviceOptionUI* t = DeviceTab(i)) t->SelectSynchro(false);
    }
}

// Hides a tab and, if it was the selected one, passes the selection to the shown tab with the
// lowest index. With tabs 0, 1 and 2 shown and 1 selected, hiding 1 selects 0. If no other tab is
// shown, replacement stays -1 and nothing is selected.
void CMainWnd::HideDeviceOption(int index) {
    if (index < 0 || index >= DeviceTabCount()) return;
    CDeviceOptionUI* tab = DeviceTab(index);
    if (!tab) return;
    int replacement = -1;
    // A tab that its own online check hid is still the selected one: its going hands the
    // selection on like any other, or no page would be current while other devices are shown.
    if (tab->IsDeviceSelected()) {
        CloseChildWindows();
        // Key capture and a recording end with the device they were for; the device UI that
        // a pending key change or the recording had locked comes back.
        EndInputCapture();
        if (!IsDeviceUiEnabled()) EnableDeviceUi(true, true);
        for (int i = 0, n = DeviceTabCount(); i < n && replacement < 0; ++i) {
            CDeviceOptionUI* other = DeviceTab(i);
            if (i != index && other && other->IsShown()) replacement = i;
        }
    }
    // The old tab goes first and the replacement is selected second. In the other order two tabs
    // would be selected for a while, and the searches for the selected tab stop at the first one
    // they meet.
    ShowDeviceOption(index, false, false);
    if (replacement >= 0) ShowDeviceOption(replacement, true, true);
}

// Copies the selected tab's index, type and subtype into the window's members and shows its power
// panel. With no tab selected the members keep their former values.
void CMainWnd::OnDeviceSelected() {
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = DeviceTab(i);
        if (!tab || !tab->IsDeviceSelected()) continue;
        m_selectedOptionIndex = i;
        m_selectedOptionType = tab->GetDeviceType();
        m_selectedOptionSub = tab->GetDeviceSubType();
        ShowPowerPanel(m_pm, tab);
        return;
    }
}

// Walks up to the selected tab, remembering the last shown one before it. With tab 0 shown, 1
// hidden and 2 selected it goes to 0. It does not wrap round: from the first shown tab nothing
// happens.
void CMainWnd::SelectPrevDevice() {
    int remembered = -1;
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = DeviceTab(i);
        if (!tab) continue;
        if (tab->IsDeviceSelected()) {
            if (remembered >= 0) ShowDeviceOption(remembered, true, true);
            return;
        }
        if (tab->IsShown()) remembered = i;
    }
}

// The counterpart of SelectPrevDevice: once the selected tab has been passed, the next shown one
// is taken. With no selected tab, or none shown after it, nothing changes.
void CMainWnd::SelectNextDevice() {
    bool passed = false;
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = DeviceTab(i);
        if (!tab) continue;
        if (!passed) {
            passed = tab->IsDeviceSelected();
            continue;
        }
        if (tab->IsShown()) {
            ShowDeviceOption(i, true, true);
            return;
        }
    }
}

// Asks for shown as well as selected, because a tab hidden by its own online check can still be
// marked selected. Null means there is no current page, and callers must check for it.
CTarnockUSBDevice* CMainWnd::GetCurrentDevicePage() {
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = DeviceTab(i);
        if (tab && tab->IsShown() && tab->IsDeviceSelected()) return tab->GetDevice();
    }
    return nullptr;
}

// count is written in any case, but first is set only when a shown tab exists, so the caller must
// not read it after a false result.
bool CMainWnd::FindFirstConnectedOption(int& first, int& count) {
    count = 0;
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = DeviceTab(i);
        if (!tab || !tab->IsShown()) continue;
        if (count == 0) first = i;
        ++count;
    }
    return count > 0;
}

int CMainWnd::FindFirstConnectedOption() {
    int first = -1;
    int count = 0;
    return FindFirstConnectedOption(first, count) ? first : -1;
}

void CMainWnd::SetMultiDevice(bool multi) {
    // True leaves m_sameMode as it is; only false resets it. The light control is optional, and a
    // page without one still gets the reset.
    auto apply = [multi](CTarnockUSBDevice* page) {
        if (CLightControlUI* panel = page->GetLightControl()) panel->SetMultiDevice(multi);
        if (!multi) page->CommandChannel().m_sameMode = FALSE;
    };
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) apply(page);
    for (CTarnockMouseDevice* page : m_pages.mice) apply(page);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) apply(page);
    for (CTarnockHS4170Device* page : m_pages.headsets) apply(page);
}

void CMainWnd::SetWindowActive(int flag) {
    for (CTarnockMouseDevice* page : m_pages.mice) page->SetWindowActive(flag);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) page->SetWindowActive(flag);
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->SetWindowActive(flag);
}

void CMainWnd::SetSoftwareLighting(int flag) {
    for (CTarnockMouseDevice* page : m_pages.mice) page->SetSoftwareLighting(flag);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) page->SetSoftwareLighting(flag);
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->SetSoftwareLighting(flag);
}

void CMainWnd::CloseChildWindows() {
    // The loop runs over the addresses of the members so that it can clear the handles themselves.
    // SendMessageW returns after the dialog has processed WM_CLOSE, and IsWindow skips handles
    // whose window is already gone.
    for (HWND* dialog : {&m_setWnd, &m_aboutWnd, &m_paletteWnd, &m_audioLightWnd}) {
        if (*dialog && ::IsWindow(*dialog)) ::SendMessageW(*dialog, WM_CLOSE, 0, 0);
        *dialog = nullptr;
    }
}

LRESULT CMainWnd::OnMouseMove(UINT, WPARAM, LPARAM, bool& bHandled) {
    // Leaves the message unhandled so that the default processing still sees it.
    bHandled = false;
    return 0;
}
