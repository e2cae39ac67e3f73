// Device sets in the main window: for one device its power panel, its tab and its page, built
// from their skins, configured from the two device tables, linked together and added to the
// window's three containers; and the removal of a set.
#include <algorithm>
#include <memory>
#include "DeviceOptionUI.h"
#include "DeviceTables.h"
#include "MainWnd.h"
#include "MpDevicePowerUI.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {

constexpr const wchar_t* kTabStrip = L"device_select_layout";
constexpr const wchar_t* kPageSwitch = L"device_switch";
constexpr const wchar_t* kPowerSwitch = L"device_power_switch";

// The mouse's tab is built before its page; every other kind builds its page first.
enum class BuildOrder { TabThenPage, PageThenTab };

// What differs between device kinds when a set is built. lookupType and the two IDs pick the table
// row, while the device's own HidDeviceId travels separately, so a receiver can be set up from the
// wired mouse's row and still keep its own identity.
struct SetSpec {
    int lookupType;      // device type by which the option row is found
    int vendorId;
    int productId;
    BuildOrder order;
    bool storeOptionRow; // the headset page keeps -1: it never reports a link change
};

// Null stands for both a missing control and one that is not a container, so callers test a single
// pointer. GetInterface returns an untyped pointer already adjusted to the requested class, which
// makes the static_cast valid.
CContainerUI* Container(CPaintManagerUI& pm, const wchar_t* name) {
    CControlUI* c = pm.FindControl(name);
    return c ? static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
}

// A tab or a power panel loads its own content in its constructor: one that got none had no
// skin to build from.
template <typename Control> std::unique_ptr<Control> BuildSelfLoading() {
    auto control = std::make_unique<Control>();
    if (control->GetCount() == 0) control.reset();
    return control;
}

// Returns null when the skin yields no root or a root of another class. The page is still outside
// any container here, so the unique_ptr owns it until BuildDeviceSet passes it on.
template <typename Page>
std::unique_ptr<Page> BuildPage(CMainWnd& wnd, const DeviceSkinRow& skin) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skin.pageSkin, nullptr, &wnd, wnd.GetPaintManager(), nullptr);
    Page* page = root ? dynamic_cast<Page*>(root) : nullptr;
    if (!page) delete root; // a skin whose root is not this kind's page is no page skin
    return std::unique_ptr<Page>(page);
}

// Works in two phases: lookups and construction, which may fail and return null, then linking,
// which has no early return. A failed build therefore leaves containers and lists as they were.
// The returned page belongs to the page switch, so callers must not delete it.
template <typename Page>
Page* BuildDeviceSet(CMainWnd& wnd, const HidDeviceId& row, int sub, const SetSpec& spec, std::vector<Page*>& list,
                     void (*configureKind)(Page*, const DeviceSkinRow&)) {
    const int optionRow = FindDeviceOptionRow(spec.vendorId, spec.productId, spec.lookupType, sub);
    // One index reads both tables, so it must fit the shorter one: with 10 option rows and 9 skin
    // rows, index 9 is refused although an option row exists for it.
    if (optionRow < 0 || optionRow >= DEVICE_OPTION_TABLE_COUNT || optionRow >= DEVICE_SKIN_TABLE_COUNT) return nullptr;
    const DeviceOptionRow& option = DeviceOptionTable[optionRow];
    const DeviceSkinRow& skin = DeviceSkinTable[optionRow];
    CPaintManagerUI& pm = *wnd.GetPaintManager();
    CContainerUI* strip = Container(pm, kTabStrip);
    CContainerUI* pages = Container(pm, kPageSwitch);
    CContainerUI* powers = Container(pm, option.powerTabLayout);
    if (!strip || !pages || !powers) return nullptr;

    // Whatever is built before a later step fails is freed here: nothing reaches a container.
    std::unique_ptr<CMpDevicePowerUI> panel = BuildSelfLoading<CMpDevicePowerUI>();
    if (!panel) return nullptr;
    std::unique_ptr<CDeviceOptionUI> tab;
    std::unique_ptr<Page> page;
    if (spec.order == BuildOrder::TabThenPage) {
        if (!(tab = BuildSelfLoading<CDeviceOptionUI>())) return nullptr;
        if (!(page = BuildPage<Page>(wnd, skin))) return nullptr;
    } else {
        if (!(page = BuildPage<Page>(wnd, skin))) return nullptr;
        if (!(tab = BuildSelfLoading<CDeviceOptionUI>())) return nullptr;
    }

    CMpDevicePowerUI* power = panel.release();
    // The container takes ownership here; the raw pointer is kept for the links below. Appending
    // also fixes the panel's index, which SetPowerTab is given further down.
    powers->Add(power);
    power->SetDeviceType(spec.lookupType, sub);

    Page* p = page.get();
    p->SetManager(&pm, nullptr, false);
    p->SetPageXml(skin.pageSkin);
    p->SetMainWindow(wnd.GetHWND());
    p->SetKeyCount(skin.keyCount);
    p->SetLedCount(skin.ledCount);
    if (spec.storeOptionRow) p->SetOptionRow(optionRow);
    p->SetHasPowerStatus(skin.powerStatus);
    if (configureKind) configureKind(p, skin);
    p->SetProfileName(L"");
    p->SetDeviceFolder(option.folderName);
    p->SetPowerControl(power);
    // This is the caller's row, not the IDs used for the lookup: RemoveDeviceSet compares against
    // it to find the page again.
    p->SetDeviceId(row);
    p->SetDeviceKindIndex(option.kindIndex);
    p->SetLightConfigName(skin.lightListName);
    p->InitPage();

    pages->Add(page.release());
    {
        // Page and panel enter their lists under one lock, so a thread holding it cannot see one
        // without the other. InitPage has already run, so the page is not published half set up.
        CSingleLock lock(&wnd.PageListLock(), TRUE);
        list.push_back(p);
        wnd.PageLists().powerPanels.push_back(power);
    }

    CDeviceOptionUI* t = tab.release();
    strip->Add(t);
    t->ShowSynchroOption(false);
    t->SetGroup(option.optionGroup);
    // The page was appended last, so its index is the count minus one: with three pages already
    // there the count is now 4 and the tab binds to index 3. RemoveDeviceOption adjusts these
    // stored indexes when an earlier set goes.
    t->BindTab(kPageSwitch, pages->GetCount() - 1);
    t->SetPowerTab(option.powerTabLayout, powers->GetCount() - 1);
    t->SetDeviceType(option.deviceType, option.sub);
    t->SetVisible(false);
    t->SetNameText(option.folderName);
    t->SetDevice(p);
    t->SetKeyLightLayout(p->GetKeyLightLayout());
    return p;
}

void ConfigureMouse(CTarnockMouseDevice* page, const DeviceSkinRow& skin) { page->SetLogoLedIndex(skin.logoLed); }

// Closes the device, takes the page and its panel out of the shared lists, and only then has the
// controls removed. A row that matches no page changes nothing.
template <typename Page>
void RemoveDeviceSet(CMainWnd& wnd, std::vector<Page*>& list, const HidDeviceId& row) {
    if (list.empty()) return;
    auto it = std::find_if(list.begin(), list.end(), [&](Page* p) { return p && p->GetDeviceId() == row; });
    if (it == list.end()) return;
    Page* page = *it;
    CDeviceOptionUI* tab = page->GetOptionControl();
    const int powerIndex = tab ? tab->GetPowerTabIndex() : -1;
    const int boundIndex = tab ? tab->GetBindTabIndex() : -1;
    CHidCommandChannel& channel = page->CommandChannel();
    {
        // Waits for whoever holds the channel's I/O lock, then marks the channel closed before
        // closing its handles. The lock must end with this block: it belongs to the page, which is
        // about to go, and it is not held together with the page list lock below.
        CSingleLock io(&channel.m_ioLock, TRUE);
        channel.m_isOpen = FALSE;
        channel.m_wiredDevice.Close();
        channel.m_wirelessDevice.Close();
    }
    // Out of the lists before the containers free the page: the lighting-sync thread walks them.
    {
        CSingleLock lock(&wnd.PageListLock(), TRUE);
        list.erase(it);
        wnd.ForgetGameEventPage(page);
        auto& panels = wnd.PageLists().powerPanels;
        panels.erase(std::remove(panels.begin(), panels.end(), page->GetPowerControl()), panels.end());
    }
    wnd.RemoveDeviceOption(powerIndex, boundIndex);
}

} // namespace

CTarnockMouseDevice* CMainWnd::CreateMousePage(const HidDeviceId& row, int sub) {
    // A receiver row stands for the wired mouse: its partner row gives the IDs.
    SetSpec spec{DEVICE_TYPE_MOUSE, row.vendorId, row.productId, BuildOrder::TabThenPage, true};
    // Three cases: a paired receiver looks up as a mouse with its partner's IDs, an unpaired
    // receiver as a mouse with its own IDs, and a row of another type with its own type and IDs.
    if (row.deviceType == DEVICE_TYPE_MOUSE_24G && row.pairFlag) {
        HidDeviceId wired = InterfaceRow(row.pairRow);
        spec.vendorId = wired.vendorId;
        spec.productId = wired.productId;
    } else if (row.deviceType != DEVICE_TYPE_MOUSE_24G) {
        spec.lookupType = row.deviceType;
    }
    return BuildDeviceSet<CTarnockMouseDevice>(*this, row, sub, spec, m_pages.mice, &ConfigureMouse);
}

CTarnockKeyboardDevice* CMainWnd::CreateKeyboardPage(const HidDeviceId& row, int sub) {
    SetSpec spec{row.deviceType, row.vendorId, row.productId, BuildOrder::PageThenTab, true};
    return BuildDeviceSet<CTarnockKeyboardDevice>(*this, row, sub, spec, m_pages.keyboards, nullptr);
}

CTarnockMousePadDevice* CMainWnd::CreateMousePadPage(const HidDeviceId& row, int sub) {
    SetSpec spec{row.deviceType, row.vendorId, row.productId, BuildOrder::PageThenTab, true};
    return BuildDeviceSet<CTarnockMousePadDevice>(*this, row, sub, spec, m_pages.mousePads, nullptr);
}

CTarnockHS4170Device* CMainWnd::CreateHeadsetPage(const HidDeviceId& row, int sub) {
    SetSpec spec{row.deviceType, row.vendorId, row.productId, BuildOrder::PageThenTab, false};
    return BuildDeviceSet<CTarnockHS4170Device>(*this, row, sub, spec, m_pages.headsets, nullptr);
}

void CMainWnd::RemoveMousePage(const HidDeviceId& row, int) { RemoveDeviceSet(*this, m_pages.mice, row); }
void CMainWnd::RemoveKeyboardPage(const HidDeviceId& row, int) { RemoveDeviceSet(*this, m_pages.keyboards, row); }
void CMainWnd::RemoveMousePadPage(const HidDeviceId& row, int) { RemoveDeviceSet(*this, m_pages.mousePads, row); }
void CMainWnd::RemoveHeadsetPage(const HidDeviceId& row, int) { RemoveDeviceSet(*this, m_pages.headsets, row); }

// Removes one tab, its page and its power panel, and shifts the indexes stored in the remaining
// tabs. boundIndex is used for both the strip and the page switch, so tabs and pages must stand in
// the same order.
void CMainWnd::RemoveDeviceOption(int powerIndex, int boundIndex) {
    CContainerUI* strip = Container(m_pm, kTabStrip);
    CContainerUI* pages = Container(m_pm, kPageSwitch);
    CContainerUI* powers = Container(m_pm, kPowerSwitch);
    const int tabCount = strip ? strip->GetCount() : 0;
    const int powerCount = powers ? powers->GetCount() : 0;
    if (boundIndex >= 0 && boundIndex < tabCount) {
        HideDeviceOption(boundIndex);
        for (int i = 0; i < tabCount; ++i) {
            CDeviceOptionUI* tab = DeviceTab(i);
            if (!tab) continue;
            const int q = tab->GetPowerTabIndex();
            // Indexes behind the removed ones move down by one. Removing power panel 1 and page 2
            // out of four each turns a tab's power index 2 into 1 and its page index 3 into 2,
            // while lower indexes stay. This runs before the RemoveAt calls, while the counts
            // still cover the last old index.
            if (q >= 0 && powerIndex < q && q < powerCount) tab->SetPowerTab(tab->GetPowerTabName(), q - 1);
            const int c = tab->GetBindTabIndex();
            if (c >= 0 && boundIndex < c && c < tabCount) tab->BindTab(tab->GetBindTabLayoutName(), c - 1);
        }
    }
    if (powers && powerIndex >= 0 && powerIndex < powers->GetCount()) powers->RemoveAt(powerIndex);
    if (strip && boundIndex >= 0 && boundIndex < strip->GetCount()) {
        if (pages) pages->RemoveAt(boundIndex);
        strip->RemoveAt(boundIndex);
    }
}
