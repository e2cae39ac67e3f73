// Devices in the main window: arrival and removal of the scan thread's rows, the attach and
// detach of each kind of page, the switch between a device's cable and its 2.4 GHz receiver, the
// second interfaces, and the online reports of the device tabs.
#include <algorithm>
#include "DebugOutput.h"
#include "DeviceOptionUI.h"
#include "DeviceTables.h"
#include "MainWnd.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {

// How the online wait after a switch to the receiver asks: at most this many queries, this far
// apart.
constexpr int kOnlineQueries = 26;
constexpr DWORD kOnlineQueryPauseMs = 50;

bool SameDevice(const HidDeviceId& a, const HidDeviceId& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.deviceType == b.deviceType;
}

// What differs between the four kinds of page in attach and detach.
struct KindRule {
    USHORT wiredType;
    USHORT receiverType;     // 0: the kind has no receiver and no partner rows
    const wchar_t* lostText; // written when the device goes; null for none
};
constexpr KindRule kMouseRule{DEVICE_TYPE_MOUSE, DEVICE_TYPE_MOUSE_24G, L"鼠标设备丢失"};
constexpr KindRule kKeyboardRule{DEVICE_TYPE_KEYBOARD, DEVICE_TYPE_KEYBOARD_24G, L"键盘设备丢失"};
constexpr KindRule kMousePadRule{DEVICE_TYPE_MOUSEPAD, 0, nullptr};
constexpr KindRule kHeadsetRule{DEVICE_TYPE_HEADSET, 0, nullptr};

// The second-interface operations of each page class.
void OpenSync(CTarnockMouseDevice* page, const wchar_t* path, int type) { page->OpenSyncInterface(path, type); }
void ReopenSync(CTarnockMouseDevice* page, const wchar_t* path, int type) { page->ReopenSyncInterface(path, type); }
void CloseSync(CTarnockMouseDevice* page, int type) { page->CloseSyncInterface(type); }

void OpenSync(CTarnockKeyboardDevice* page, const wchar_t* path, int type) { page->OpenSyncInterface(path, type); }
void ReopenSync(CTarnockKeyboardDevice* page, const wchar_t* path, int type) { page->ReopenSyncInterface(path, type); }
void CloseSync(CTarnockKeyboardDevice* page, int type) { page->CloseSyncInterface(type); }

void OpenSync(CTarnockMousePadDevice* page, const wchar_t* path, int) { page->OpenSyncInterface(path); }
void CloseSync(CTarnockMousePadDevice* page, int) { page->CloseSyncInterface(); }
void OpenSync(CTarnockHS4170Device* page, const wchar_t* path, int) { page->OpenSyncInterface(path); }
void CloseSync(CTarnockHS4170Device* page, int) { page->CloseSyncInterface(); }

template <typename Page> Page* FindPage(const std::vector<Page*>& list, const HidDeviceId& identity) {
    for (Page* page : list)
        if (page && page->GetDeviceId() == identity) return page;
    return nullptr;
}

// The channel's records are closed under its I/O lock, so no exchange is half way through one.
void CloseChannel(CHidCommandChannel& channel, bool bothRecords) {
    CSingleLock io(&channel.m_ioLock, TRUE);
    channel.m_isOpen = FALSE;
    channel.m_wiredDevice.Close();
    if (bothRecords) channel.m_wirelessDevice.Close();
}

} // namespace

// ---- the scan thread's table -------------------------------------------------------------------

HidDeviceId CMainWnd::InterfaceRow(int row) {
    CSingleLock lock(&m_interfaceRowLock, TRUE);
    if (row < 0 || row >= (int)m_hidIdentityList.size()) return HidDeviceId();
    return m_hidIdentityList[row];
}

int CMainWnd::InterfaceRowCount() {
    CSingleLock lock(&m_interfaceRowLock, TRUE);
    return (int)m_hidIdentityList.size();
}

// ---- arrival and removal --------------------------------------------------------------------------

bool CMainWnd::HasOptionForDevice(int row) {
    HidDeviceId id = InterfaceRow(row);
    HidDeviceId identity = id;
    const bool receiverType = id.deviceType == DEVICE_TYPE_MOUSE_24G || id.deviceType == DEVICE_TYPE_KEYBOARD_24G;
    if (id.sub == HID_SUB_VENDOR && receiverType && id.pairFlag) {
        HidDeviceId partner = InterfaceRow(id.pairRow);
        if (partner.pairRow == row) identity = partner;
    }
    if (id.sub == HID_SUB_CONSUMER) {
        for (int i = 0, n = InterfaceRowCount(); i < n; ++i) {
            HidDeviceId candidate = InterfaceRow(i);
            if (candidate.sub != HID_SUB_VENDOR || !SameDevice(candidate, id)) continue;
            identity = candidate;
            if ((candidate.deviceType == DEVICE_TYPE_MOUSE_24G || candidate.deviceType == DEVICE_TYPE_KEYBOARD_24G) &&
                candidate.pairFlag)
                identity = InterfaceRow(candidate.pairRow);
            break;
        }
    }
    for (int i = 0, n = DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = DeviceTab(i);
        if (tab && tab->GetDevice() && tab->GetDevice()->GetDeviceId() == identity) return true;
    }
    return false;
}

LRESULT CMainWnd::OnDeviceArrived(WPARAM wParam, LPARAM) {
    if (wParam >= (WPARAM)InterfaceRowCount()) return 0;
    const int row = (int)wParam;
    if (m_rowsAttached.size() < (size_t)InterfaceRowCount()) m_rowsAttached.resize(InterfaceRowCount(), false);
    m_rowsAttached[row] = true;
    HidDeviceId id = InterfaceRow(row);
    const int vendorRow = FindHidInterfaceRow(id.vendorId, id.productId, id.deviceType, HID_SUB_VENDOR);
    auto create = [&](auto creator) {
        if (!HasOptionForDevice(row) && vendorRow >= 0) (this->*creator)(InterfaceRow(vendorRow), HID_SUB_VENDOR);
    };
    switch (id.deviceType) {
    case DEVICE_TYPE_KEYBOARD:
    case DEVICE_TYPE_KEYBOARD_24G:
        DebugOutput(L"添加一个键盘设备");
        create(&CMainWnd::CreateKeyboardPage);
        AttachKeyboard(row);
        break;
    case DEVICE_TYPE_MOUSE:
    case DEVICE_TYPE_MOUSE_24G:
        DebugOutput(L"添加一个鼠标设备");
        create(&CMainWnd::CreateMousePage);
        AttachMouse(row);
        break;
    case DEVICE_TYPE_MOUSEPAD:
        DebugOutput(L"添加一个鼠标垫设备");
        create(&CMainWnd::CreateMousePadPage);
        AttachMousePad(row);
        break;
    case DEVICE_TYPE_HEADSET:
        create(&CMainWnd::CreateHeadsetPage);
        AttachHeadset(row);
        break;
    default: break;
    }
    if (!m_reconciling) ShowAndActivate(1);
    return 0;
}

LRESULT CMainWnd::OnDeviceRemoved(WPARAM wParam, LPARAM) {
    if (wParam >= (WPARAM)InterfaceRowCount()) return 0;
    const int row = (int)wParam;
    if (row < (int)m_rowsAttached.size()) m_rowsAttached[row] = false;
    switch (InterfaceRow(row).deviceType) {
    case DEVICE_TYPE_KEYBOARD:
    case DEVICE_TYPE_KEYBOARD_24G:
        DebugOutput(L"删除一个键盘设备");
        DetachKeyboard(row);
        break;
    case DEVICE_TYPE_MOUSE:
    case DEVICE_TYPE_MOUSE_24G:
        DebugOutput(L"删除一个鼠标设备");
        DetachMouse(row);
        break;
    case DEVICE_TYPE_MOUSEPAD:
        DebugOutput(L"删除一个鼠标垫设备");
        DetachMousePad(row);
        break;
    case DEVICE_TYPE_HEADSET: DetachHeadset(row); break;
    default: break;
    }
    return 0;
}

// ---- attach and detach ------------------------------------------------------------------------------

namespace {

// The identity of the page a vendor row belongs to: a receiver row's partner (the wired row),
// else the row itself.
template <typename Wnd> HidDeviceId PageIdentity(Wnd& wnd, const HidDeviceId& id, const KindRule& rule) {
    if (rule.receiverType && id.deviceType == rule.receiverType && id.pairFlag) return wnd.InterfaceRow(id.pairRow);
    return id;
}

template <typename Page>
void AttachRow(CMainWnd& wnd, std::vector<Page*>& list, int row, const KindRule& rule) {
    HidDeviceId id = wnd.InterfaceRow(row);
    if (id.sub == HID_SUB_CONSUMER) {
        wnd.AttachSyncInterface(row, id.deviceType);
        return;
    }
    if (id.sub != HID_SUB_VENDOR) return;
    if (rule.receiverType && wnd.IsPartnerPresent(row)) {
        // The other connection holds the page: the cable takes it over, a receiver waits.
        if (id.deviceType == rule.wiredType) wnd.Update24GMode(row);
        return;
    }
    HidDeviceId identity = PageIdentity(wnd, id, rule);
    Page* page = FindPage(list, identity);
    if (!page) return;
    CHidCommandChannel& channel = page->CommandChannel();
    if (channel.m_isOpen) return;
    const bool receiver = rule.receiverType && id.deviceType == rule.receiverType;
    bool opened;
    {
        CSingleLock io(&channel.m_ioLock, TRUE);
        HidDevice& device = receiver ? channel.m_wirelessDevice : channel.m_wiredDevice;
        opened = device.Open(id.devicePath, HID_OPEN_READ_WRITE) != FALSE;
        if (opened) {
            channel.m_isOpen = TRUE;
            if (rule.receiverType) channel.SetLinkMode(receiver ? HID_LINK_24G : HID_LINK_WIRED);
            page->SetDeviceId(identity);
        }
    }
    // A device that would not open shows no tab and is not polled: its tab would stand for a
    // device that no command reaches.
    if (!opened) return;
    bool first = true;
    int index = -1;
    for (int i = 0, n = wnd.DeviceTabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = wnd.DeviceTab(i);
        if (!tab) continue;
        if (tab->IsShown()) first = false;
        if (tab->GetDevice() == page) index = i;
    }
    if (index < 0) return;
    // A device behind its receiver is shown once its tab has found it online.
    if (!receiver) wnd.ShowDeviceOption(index, true, first);
    wnd.DeviceTab(index)->StartPolling();
}

template <typename Page>
void DetachRow(CMainWnd& wnd, std::vector<Page*>& list, int row, const KindRule& rule) {
    HidDeviceId id = wnd.InterfaceRow(row);
    if (id.sub == HID_SUB_CONSUMER) {
        wnd.DetachSyncInterface(row, id.deviceType);
        return;
    }
    if (id.sub != HID_SUB_VENDOR) return;
    if (rule.lostText) DebugOutput(rule.lostText);
    if (rule.receiverType && wnd.IsPartnerPresent(row)) {
        // The cable went while the receiver stays: the page moves over. A receiver that goes
        // while the cable stays changes nothing.
        if (id.deviceType == rule.wiredType) wnd.Update24GMode(row);
        return;
    }
    if (list.empty()) return;
    Page* page = FindPage(list, PageIdentity(wnd, id, rule));
    if (!page) return;
    CDeviceOptionUI* tab = page->GetOptionControl();
    const int boundIndex = tab ? tab->GetBindTabIndex() : -1;
    CloseChannel(page->CommandChannel(), rule.receiverType != 0);
    wnd.HideDeviceOption(boundIndex);
}

} // namespace

void CMainWnd::AttachMouse(int row) { AttachRow(*this, m_pages.mice, row, kMouseRule); }
void CMainWnd::AttachKeyboard(int row) { AttachRow(*this, m_pages.keyboards, row, kKeyboardRule); }
void CMainWnd::AttachMousePad(int row) { AttachRow(*this, m_pages.mousePads, row, kMousePadRule); }
void CMainWnd::AttachHeadset(int row) { AttachRow(*this, m_pages.headsets, row, kHeadsetRule); }
void CMainWnd::DetachMouse(int row) { DetachRow(*this, m_pages.mice, row, kMouseRule); }
void CMainWnd::DetachKeyboard(int row) { DetachRow(*this, m_pages.keyboards, row, kKeyboardRule); }
void CMainWnd::DetachMousePad(int row) { DetachRow(*this, m_pages.mousePads, row, kMousePadRule); }
void CMainWnd::DetachHeadset(int row) { DetachRow(*this, m_pages.headsets, row, kHeadsetRule); }

// ---- cable and receiver -------------------------------------------------------------------------------

bool CMainWnd::IsPartnerPresent(int row) {
    HidDeviceId id = InterfaceRow(row);
    if (!id.pairFlag) return false;
    HidDeviceId partner = InterfaceRow(id.pairRow);
    return partner.pairRow == row && partner.present && !partner.devicePath.IsEmpty();
}

void CMainWnd::Update24GMode(int row, int) {
    HidDeviceId id = InterfaceRow(row);
    if (!id.pairFlag) return;
    HidDeviceId partner = InterfaceRow(id.pairRow);
    CTarnockUSBDevice* page = nullptr;
    CDeviceOptionUI* tab = nullptr;
    for (int i = 0, n = DeviceTabCount(); i < n && !page; ++i) {
        CDeviceOptionUI* t = DeviceTab(i);
        CTarnockUSBDevice* p = t ? t->GetDevice() : nullptr;
        if (p && (p->GetDeviceId() == id || p->GetDeviceId() == partner)) {
            page = p;
            tab = t;
        }
    }
    if (!page) return;
    CHidCommandChannel& channel = page->CommandChannel();
    const bool toWired = channel.m_is24G != FALSE;
    const CDuiString path = toWired ? id.devicePath : partner.devicePath;
    bool opened;
    {
        CSingleLock io(&channel.m_ioLock, TRUE);
        channel.m_isOpen = FALSE;
        // The connection that is left is closed too: its handle would otherwise stay open, dead
        // once its device has gone, until the program ends.
        channel.m_wiredDevice.Close();
        channel.m_wirelessDevice.Close();
        HidDevice& device = toWired ? channel.m_wiredDevice : channel.m_wirelessDevice;
        opened = device.Open(path, HID_OPEN_READ_WRITE) != FALSE;
    }
    if (!opened) return;
    channel.m_isOpen = TRUE;
    if (!toWired) {
        channel.SetLinkMode(HID_LINK_24G);
        if (page->HasPowerStatus()) {
            for (int query = 1; query <= kOnlineQueries; ++query) {
                const CHidCommandChannel::OnlineAnswer answer = channel.QueryOnlineAnswer();
                if (answer == CHidCommandChannel::OnlineAnswer::Online) break;
                Sleep(kOnlineQueryPauseMs);
                if (query < kOnlineQueries) DebugOutput(L"获取2.4G模式失败");
                // A receiver that does not answer at all would hold the window for every
                // query's full time-out: the online timer keeps looking instead.
                if (answer == CHidCommandChannel::OnlineAnswer::NoAnswer) break;
            }
            DebugOutput(L"获取2");
            page->PollDeviceStatus();
        }
        if (tab) tab->StartLinkCheck(2000);
    } else {
        channel.SetLinkMode(HID_LINK_WIRED);
        if (tab) tab->StartPolling();
        // Sent from inside the scan thread's report: marked as the window's own.
        m_sendingLinkState = true;
        ::SendMessageW(m_hWnd, WM_DEVICE_LINK_STATE, (WPARAM)page->GetOptionRow(), 1);
        m_sendingLinkState = false;
        if (page->HasPowerStatus()) page->PollDeviceStatus();
    }
}

// ---- second interfaces --------------------------------------------------------------------------------

namespace {

template <typename Page> void AttachWiredSync(std::vector<Page*>& list, CMainWnd& wnd, const HidDeviceId& id) {
    for (Page* page : list) {
        HidDeviceId identity = page->GetDeviceId();
        if (!page->IsSyncInterfaceOpen(SYNC_WIRED)) {
            if (SameDevice(id, identity)) OpenSync(page, id.devicePath, id.deviceType);
        } else if (identity.pairFlag && SameDevice(id, wnd.InterfaceRow(identity.pairRow))) {
            ReopenSync(page, id.devicePath, id.deviceType);
        }
    }
}

template <typename Page>
void ForReceiverSync(std::vector<Page*>& list, CMainWnd& wnd, const HidDeviceId& id, bool open) {
    const HidDeviceId compared = id.pairFlag ? wnd.InterfaceRow(id.pairRow) : id;
    for (Page* page : list) {
        if (page->IsSyncInterfaceOpen(SYNC_RECEIVER) == open) continue;
        if (!SameDevice(compared, page->GetDeviceId())) continue;
        if (open) OpenSync(page, id.devicePath, id.deviceType);
        else CloseSync(page, id.deviceType);
    }
}

template <typename Page> void DetachWiredSync(std::vector<Page*>& list, const HidDeviceId& id) {
    for (Page* page : list)
        if (page->IsSyncInterfaceOpen(SYNC_WIRED) && SameDevice(id, page->GetDeviceId())) CloseSync(page, id.deviceType);
}

template <typename Page> void ForSingleSync(std::vector<Page*>& list, const HidDeviceId& id, bool open) {
    for (Page* page : list) {
        if (page->IsSyncInterfaceOpen(SYNC_WIRED) == open || !SameDevice(id, page->GetDeviceId())) continue;
        if (open) OpenSync(page, id.devicePath, id.deviceType);
        else CloseSync(page, id.deviceType);
        return;
    }
}

} // namespace

void CMainWnd::AttachSyncInterface(int row, int deviceType) {
    HidDeviceId id = InterfaceRow(row);
    switch (deviceType) {
    case DEVICE_TYPE_KEYBOARD: AttachWiredSync(m_pages.keyboards, *this, id); break;
    case DEVICE_TYPE_MOUSE: AttachWiredSync(m_pages.mice, *this, id); break;
    case DEVICE_TYPE_KEYBOARD_24G: ForReceiverSync(m_pages.keyboards, *this, id, true); break;
    case DEVICE_TYPE_MOUSE_24G: ForReceiverSync(m_pages.mice, *this, id, true); break;
    case DEVICE_TYPE_MOUSEPAD: ForSingleSync(m_pages.mousePads, id, true); break;
    case DEVICE_TYPE_HEADSET: ForSingleSync(m_pages.headsets, id, true); break;
    default: break;
    }
}

void CMainWnd::DetachSyncInterface(int row, int deviceType) {
    HidDeviceId id = InterfaceRow(row);
    switch (deviceType) {
    case DEVICE_TYPE_KEYBOARD: DetachWiredSync(m_pages.keyboards, id); break;
    case DEVICE_TYPE_MOUSE: DetachWiredSync(m_pages.mice, id); break;
    case DEVICE_TYPE_KEYBOARD_24G: ForReceiverSync(m_pages.keyboards, *this, id, false); break;
    case DEVICE_TYPE_MOUSE_24G: ForReceiverSync(m_pages.mice, *this, id, false); break;
    case DEVICE_TYPE_MOUSEPAD: ForSingleSync(m_pages.mousePads, id, false); break;
    case DEVICE_TYPE_HEADSET: ForSingleSync(m_pages.headsets, id, false); break;
    default: break;
    }
}

// ---- online reports ------------------------------------------------------------------------------------

LRESULT CMainWnd::On24GPairing(WPARAM wParam, LPARAM lParam) {
    // The device tabs and the switch above send this on the window's own thread; a report from
    // another thread or process, for a tab that does not exist, or one that the tab's channel
    // could not have made (online needs an open channel, offline a receiver link) is dropped.
    if (::InSendMessage() && !m_sendingLinkState) return 0;
    if (wParam >= (WPARAM)DeviceTabCount()) return 0;
    const int index = (int)wParam;
    CDeviceOptionUI* tab = DeviceTab(index);
    CTarnockUSBDevice* page = tab ? tab->GetDevice() : nullptr;
    if (!page) return 0;
    const CHidCommandChannel& channel = page->CommandChannel();
    if (lParam == 0) {
        if (!channel.m_is24G) return 0;
        HideDeviceOption(index);
        DebugOutput(L"2.4gcesvdfherhue 1");
    } else if (lParam == 1) {
        if (!channel.m_isOpen) return 0;
        int first = -1;
        int count = 0;
        const bool anyShown = FindFirstConnectedOption(first, count);
        if (!tab->IsShown()) ShowDeviceOption(index, true, !anyShown);
    }
    return 0;
}

// ---- sleep and resume ---------------------------------------------------------------------------------

void CMainWnd::NoteDeviceChangeWhileAsleep(WPARAM row) {
    const int count = InterfaceRowCount();
    if (row >= (WPARAM)count) return;
    if (m_rowsChangedAsleep.size() < (size_t)count) m_rowsChangedAsleep.resize(count, false);
    m_rowsChangedAsleep[row] = true;
}

void CMainWnd::ReconcileDevicesAfterResume() {
    // While the system slept the scan thread went on, but its reports were not taken in: a
    // device pulled (and perhaps plugged again) then would keep a dead handle that every later
    // arrival takes for an open channel. Each row it reported is taken out if the pages had it,
    // and taken in again if it is present now.
    std::vector<bool> changed;
    changed.swap(m_rowsChangedAsleep);
    m_reconciling = true;
    for (size_t row = 0; row < changed.size(); ++row)
        if (changed[row] && row < m_rowsAttached.size() && m_rowsAttached[row]) OnDeviceRemoved(row, 0);
    for (size_t row = 0; row < changed.size(); ++row)
        if (changed[row] && InterfaceRow((int)row).present) OnDeviceArrived(row, 0);
    m_reconciling = false;
}
