#pragma once
// CDeviceOptionUI: a device's tab in the main window's device bar. It shows the device's icon
// and name, carries the option that selects the device's page and the option that takes the
// device into synchronised lighting, and owns the timers that drive the page's periodic
// device work on the UI thread.
#include "UIlib.h"

class CTarnockUSBDevice;

// Sent (SendMessageW) to the page's main window: wParam the page's device-option row, lParam 1
// when the 2.4 GHz device became reachable, 0 when it became unreachable.
constexpr UINT WM_DEVICE_ONLINE = 0x0D03;
constexpr UINT WM_DEVICE_LINK_STATE = WM_DEVICE_ONLINE;

// Timers of the tab (one-shot: each handler kills its timer first and re-arms it to repeat; the
// frame timer is armed again without the kill, which restarts its delay just the same).
constexpr UINT DEVICE_TIMER_FRAME = 1000;
constexpr UINT DEVICE_TIMER_CONNECT = 1001;
constexpr UINT DEVICE_TIMER_REREAD = 1002;
constexpr UINT DEVICE_TIMER_1003 = 1003;
constexpr UINT DEVICE_TIMER_1004 = 1004;
constexpr UINT DEVICE_TIMER_STATUS = 1005;
constexpr UINT DEVICE_TIMER_LINK = 1007;

class CDeviceOptionUI : public DuiLib::CHorizontalLayoutUI {
public:
    CDeviceOptionUI();
    ~CDeviceOptionUI() override;
    static DuiLib::CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // Raises "selectchanged" from this tab when the layout's own activation succeeds.
    bool Activate() override;
    // Timer events go to OnTimer, then every event to the layout.
    void DoEvent(DuiLib::TEventUI& event) override;
    void OnTimer(UINT id);

    // Device and binding.
    void SetDevice(CTarnockUSBDevice* page);
    CTarnockUSBDevice* GetDevice() const { return m_device; }
    void SetKeyLightLayout(DuiLib::CControlUI* layout) { m_keyLightLayout = layout; }
    DuiLib::CControlUI* GetKeyLightLayout() const { return m_keyLightLayout; }
    void SetDeviceType(int type, int sub);
    int GetDeviceType() const { return m_deviceType; }
    int GetDeviceSubType() const { return m_sub; }
    void SetNameText(LPCTSTR text);
    void SetGroup(LPCTSTR group);
    void BindTab(LPCTSTR layoutName, int index);
    // -1 / an empty name when "device_select" is missing.
    int GetBindTabIndex();
    DuiLib::CDuiString GetBindTabLayoutName();
    void SetPowerTab(LPCTSTR layoutName, int index);
    int GetPowerTabIndex() const { return m_powerTabIndex; }
    DuiLib::CDuiString GetPowerTabName() const { return m_powerTabName; }
    void SetVisible(bool shown = true) override;
    bool IsShown() const { return m_shown; }

    // Selection.
    void SelectDevice(bool selected);
    bool IsDeviceSelected();
    void ShowSynchroOption(bool shown);
    void SelectSynchro(bool selected);
    bool IsSynchroSelected();

    // Polling.
    void StartPolling();
    void StartLinkCheck(UINT delayMs);

    // The icon paths in use: synchronised selected, synchronised normal, selected, normal.
    DuiLib::CDuiString GetIcon(int which) const { return m_icons[which & 3]; }

private:
    DuiLib::COptionUI* DeviceOption();
    DuiLib::COptionUI* SynchroOption();
    DuiLib::CControlUI* NameLabel();
    void ApplyIconPair(bool synchro);
    void Report(LPARAM reachable);
    void Arm(UINT id, UINT ms);
    void Kill(UINT id);
    bool ChannelOpen() const;
    bool ChannelIs24G() const;

    DuiLib::CControlUI* m_keyLightLayout = nullptr;
    CTarnockUSBDevice* m_device = nullptr;
    DuiLib::COptionUI* m_synchroOption = nullptr;
    DuiLib::COptionUI* m_deviceOption = nullptr;
    DuiLib::CControlUI* m_nameLabel = nullptr;
    int m_deviceType = 0;
    int m_sub = 0;
    DuiLib::CDuiString m_icons[4];
    DuiLib::CDuiString m_powerTabName;
    int m_powerTabIndex = -1;
    bool m_shown = true;
};
