/*
 * Builds a device's tab from a skin file and runs the timers behind its page. Setters and
 * selection calls look up the inner options by name and do nothing to an option that is not found.
 * Timer events enter through DoEvent and are sorted by id in OnTimer. StartPolling arms the
 * connect timer; once that tick gets past its 2.4 GHz check, it arms the frame timer and, where
 * they apply, the status and link timers. The page set by SetDevice may be null, so ticks test it
 * before any device work.
 */
#include "DeviceOptionUI.h"
#include "DebugOutput.h"
#include "TarnockUSBDevice.h"

using namespace DuiLib;

namespace {
constexpr const wchar_t* kIconFolder = L"common/device_ico/";
} // namespace

CDeviceOptionUI::CDeviceOptionUI() {
    // The same four paths that SetDeviceType builds for a type it does not list, so ApplyIconPair
    // has valid pictures before a type is set.
    m_icons[0] = L"common/device_ico/unknow_device_synchro_selected.png";
    m_icons[1] = L"common/device_ico/unknow_device_synchro_normal.png";
    m_icons[2] = L"common/device_ico/unknow_device_selected.png";
    m_icons[3] = L"common/device_ico/unknow_device_normal.png";
    CDialogBuilder builder;
    // If the skin cannot be built, the tab stays without children and the lookups below return
    // null, which their callers accept.
    if (CControlUI* content = builder.Create(L"XML\\CustomControlXML\\DeviceOption.xml")) {
        Add(content);
        // The skin sizes the tab: a tab without a width of its own would share the whole strip.
        if (content->GetFixedWidth() > 0) SetFixedWidth(content->GetFixedWidth());
    }
}

CDeviceOptionUI::~CDeviceOptionUI() {
    // KillTimer without an id drops every timer of this control; one left running would tick into
    // a destroyed object.
    if (m_pManager) m_pManager->KillTimer(this);
    m_device = nullptr; // the page belongs to the control tree, not to its tab
}

CControlUI* CDeviceOptionUI::CreateControl() { return new CDeviceOptionUI; }

LPCTSTR CDeviceOptionUI::GetClass() const { return L"DeviceOption"; }

LPVOID CDeviceOptionUI::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

bool CDeviceOptionUI::Activate() {
    // When the layout refuses the activation, listeners must not be told of a selection change.
    if (!CHorizontalLayoutUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER) OnTimer((UINT)event.wParam);
    CHorizontalLayoutUI::DoEvent(event);
}

// ---- sub-controls --------------------------------------------------------------------------

COptionUI* CDeviceOptionUI::DeviceOption() {
    // A found pointer is cached, but a miss is not, so the search is repeated until the control
    // exists. The cached child must stay in the tab as long as the tab is used.
    if (!m_deviceOption) {
        CControlUI* c = FindSubControl(L"device_select");
        // GetInterface yields null for a control that has this name but is not an option, so the
        // cast sees only a real option or null.
        m_deviceOption = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
    }
    return m_deviceOption;
}

COptionUI* CDeviceOptionUI::SynchroOption() {
    if (!m_synchroOption) {
        CControlUI* c = FindSubControl(L"synchro_device_select");
        m_synchroOption = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
    }
    return m_synchroOption;
}

CControlUI* CDeviceOptionUI::NameLabel() {
    if (!m_nameLabel) m_nameLabel = FindSubControl(L"device_select_name");
    return m_nameLabel;
}

// ---- device and binding ----------------------------------------------------------------------

void CDeviceOptionUI::SetDevice(CTarnockUSBDevice* page) {
    // The link goes both ways: the page is handed its tab as well. Null detaches the tab, and
    // later ticks skip the device work.
    m_device = page;
    if (page) page->SetOptionControl(this);
}

void CDeviceOptionUI::SetDeviceType(int type, int sub) {
    // Stored before anything can return, so the getters report the new type and sub-type even when
    // the look does not change.
    m_deviceType = type;
    m_sub = sub;
    COptionUI* option = DeviceOption();
    if (!option) return;
    const wchar_t* prefix = L"unknow_";
    const wchar_t* nameKey = L"unknow_device_name_text";
    switch (type) {
    case 1:
        prefix = L"kb_";
        nameKey = L"kb_device_name_text";
        break;
    case 2:
        prefix = L"ms_";
        nameKey = L"ms_device_name_text";
        break;
    case 3:
        if (sub == 0) {
            prefix = L"hard_mp_";
            nameKey = L"hard_mp_device_name_text";
        } else if (sub == 1) {
            prefix = L"soft_mp_";
            nameKey = L"soft_mp_device_name_text";
        } else {
            return; // a mouse pad of another kind keeps the look it has
        }
        break;
    case 4:
    case 7:
        prefix = L"hd_";
        nameKey = L"hd_device_name_text";
        break;
    case 5:
        prefix = L"hub_";
        nameKey = L"hub_device_name_text";
        break;
    default:
        break;
    }
    // Type 5, for example, gives "common/device_ico/hub_device_normal.png" as m_icons[3].
    CDuiString base = CDuiString(kIconFolder) + prefix;
    m_icons[0] = base + L"device_synchro_selected.png";
    m_icons[1] = base + L"device_synchro_normal.png";
    m_icons[2] = base + L"device_selected.png";
    m_icons[3] = base + L"device_normal.png";
    // The plain pair is put on whatever the synchronised state is; SelectSynchro or
    // ShowSynchroOption must run afterwards to bring the other pair back.
    option->SetNormalImage(m_icons[3]);
    option->SetDisabledImage(m_icons[3]);
    option->SetSelectedImage(m_icons[2]);
    option->SetToolTip(nameKey);
}

void CDeviceOptionUI::SetNameText(LPCTSTR text) {
    if (CControlUI* label = NameLabel()) label->SetText(text);
}

void CDeviceOptionUI::SetGroup(LPCTSTR group) {
    if (COptionUI* option = DeviceOption()) option->SetGroup(group);
}

void CDeviceOptionUI::BindTab(LPCTSTR layoutName, int index) {
    if (COptionUI* option = DeviceOption()) {
        option->SetBindTabLayoutName(layoutName);
        option->SetBindTabLayoutIndex(index);
    }
}

int CDeviceOptionUI::GetBindTabIndex() {
    COptionUI* option = DeviceOption();
    return option ? option->GetBindTabLayoutIndex() : -1;
}

CDuiString CDeviceOptionUI::GetBindTabLayoutName() {
    COptionUI* option = DeviceOption();
    return option ? option->GetBindTabLayoutName() : CDuiString();
}

void CDeviceOptionUI::SetPowerTab(LPCTSTR layoutName, int index) {
    if (!layoutName) return;
    m_powerTabName = layoutName;
    // A negative index replaces the name only: after index 2, a call with -1 still leaves 2.
    if (index >= 0) m_powerTabIndex = index;
}

void CDeviceOptionUI::SetVisible(bool shown) {
    // Kept apart from the layout's own visibility because the connect and link ticks compare it
    // with the device's reachability.
    m_shown = shown;
    CHorizontalLayoutUI::SetVisible(shown);
}

// ---- selection ---------------------------------------------------------------------------------

void CDeviceOptionUI::SelectDevice(bool selected) {
    if (COptionUI* option = DeviceOption()) option->Selected(selected, true);
}

bool CDeviceOptionUI::IsDeviceSelected() {
    COptionUI* option = DeviceOption();
    return option && option->IsSelected();
}

void CDeviceOptionUI::ApplyIconPair(bool synchro) {
    COptionUI* option = DeviceOption();
    if (!option) return;
    option->SetNormalImage(synchro ? m_icons[1] : m_icons[3]);
    option->SetSelectedImage(synchro ? m_icons[0] : m_icons[2]);
}

void CDeviceOptionUI::ShowSynchroOption(bool shown) {
    COptionUI* synchro = SynchroOption();
    if (synchro) synchro->SetVisible(shown);
    // The icons follow the option's selection, not its visibility. Without the option the plain
    // pair is used.
    ApplyIconPair(synchro && synchro->IsSelected());
}

void CDeviceOptionUI::SelectSynchro(bool selected) {
    if (COptionUI* synchro = SynchroOption()) synchro->Selected(selected, true);
    // Uses the argument rather than the option's state, so the icons change even if the skin has
    // no synchro option.
    ApplyIconPair(selected);
}

bool CDeviceOptionUI::IsSynchroSelected() {
    COptionUI* synchro = SynchroOption();
    return synchro && synchro->IsSelected();
}

// ---- polling ---------------------------------------------------------------------------------------

void CDeviceOptionUI::Arm(UINT id, UINT ms) {
    // Does nothing until the tab belongs to a paint manager, so polling has to be started after
    // the tab is added to the window.
    if (m_pManager) m_pManager->SetTimer(this, id, ms);
}

void CDeviceOptionUI::Kill(UINT id) {
    if (m_pManager) m_pManager->KillTimer(this, id);
}

bool CDeviceOptionUI::ChannelOpen() const { return m_device && m_device->CommandChannel().m_isOpen; }

// False also means that there is no page, which is why the link tick tests m_device separately.
bool CDeviceOptionUI::ChannelIs24G() const { return m_device && m_device->CommandChannel().m_is24G; }

void CDeviceOptionUI::StartPolling() { Arm(DEVICE_TIMER_CONNECT, 500); }

void CDeviceOptionUI::StartLinkCheck(UINT delayMs) {
    // With the channel closed nothing is armed, so the chain of link checks ends there until it is
    // started again.
    if (ChannelOpen()) Arm(DEVICE_TIMER_LINK, delayMs);
}

void CDeviceOptionUI::Report(LPARAM reachable) {
    if (m_device && m_device->GetMainWindow())
        SendMessageW(m_device->GetMainWindow(), WM_DEVICE_ONLINE, (WPARAM)m_device->GetOptionRow(), reachable);
}

void CDeviceOptionUI::OnTimer(UINT id) {
    switch (id) {
    case DEVICE_TIMER_FRAME:
        // The frame goes out even when another tab is selected; selection and an active window
        // decide only on the repaint.
        if (m_device) m_device->SendLightFrame();
        // Only the lights that changed are painted again: a still picture costs nothing.
        if (m_keyLightLayout && IsDeviceSelected() && m_device && m_device->IsWindowActive())
            m_device->RepaintChangedLights();
        // Arming the timer that fired again restarts its delay from now, as killing it first and
        // arming a new one would, with one call to the window system in place of two (this tick
        // comes 200 times a second from each tab).
        if (ChannelOpen()) Arm(DEVICE_TIMER_FRAME, ChannelIs24G() ? 500 : 5);
        else Kill(DEVICE_TIMER_FRAME);
        break;
    case DEVICE_TIMER_CONNECT:
        Kill(DEVICE_TIMER_CONNECT);
        if (m_device) {
            // An open 2.4 GHz channel does not prove that the device itself answers, so it is
            // asked first. Other connections go straight to OnDeviceConnected.
            if (ChannelIs24G() && ChannelOpen()) {
                if (!m_device->IsDeviceOnline()) {
                    // SetVisible(false) clears m_shown, so retries stay silent: with ticks at 0.5,
                    // 3.5 and 6.5 seconds, only the first sends the message.
                    if (m_shown) {
                        SetVisible(false);
                        Report(0);
                    }
                    Arm(DEVICE_TIMER_CONNECT, 3000);
                    // Leaves before the frame, status and link timers are armed; only the retry in
                    // 3 seconds is pending.
                    return;
                }
                Report(1);
            }
            m_device->OnDeviceConnected();
        }
        // Armed without a channel test because the frame tick kills its own timer when it finds
        // the channel closed. A 2.4 GHz device slows to 500 ms after this first tick.
        Arm(DEVICE_TIMER_FRAME, 5);
        if (m_device && m_device->HasPowerStatus() && ChannelOpen()) Arm(DEVICE_TIMER_STATUS, 50);
        if (ChannelIs24G()) StartLinkCheck(2000);
        break;
    case DEVICE_TIMER_REREAD:
        Kill(DEVICE_TIMER_REREAD);
        if (m_device) m_device->ReloadDeviceSettings();
        break;
    case DEVICE_TIMER_1003:
        if (m_device) m_device->OnTimer1003();
        break;
    case DEVICE_TIMER_1004:
        if (m_device) m_device->OnTimer1004();
        break;
    case DEVICE_TIMER_STATUS:
        Kill(DEVICE_TIMER_STATUS);
        if (m_device) {
            m_device->PollDeviceStatus();
            // The poll repeats every 5 seconds and ends once the page no longer has a power
            // status.
            if (m_device->HasPowerStatus()) Arm(DEVICE_TIMER_STATUS, 5000);
        }
        break;
    case DEVICE_TIMER_LINK:
        Kill(DEVICE_TIMER_LINK);
        if (m_device && ChannelIs24G()) {
            const bool online = m_device->IsDeviceOnline() != 0;
            // Only a mismatch between reachability and m_shown is reported. This tick does not
            // change m_shown itself, so the same report is sent at each check until SetVisible is
            // called.
            if (online && !m_shown) {
                Report(1);
                if (m_device->HasPowerStatus()) m_device->PollDeviceStatus();
                DebugOutput(L"2.4gcesvdfherhue  12312423 123342341");
            } else if (!online && m_shown) {
                Report(0);
                DebugOutput(L"2.4gcesvdfherhue");
            }
        }
        if (m_device && !ChannelIs24G() && ChannelOpen()) DebugOutput(L"2.4gcesvdfherhue  12312423");
        if (ChannelIs24G()) StartLinkCheck(3000);
        break;
    default:
        break;
    }
}
