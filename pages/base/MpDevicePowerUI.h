#pragma once
// CMpDevicePowerUI: the small status panel of a device in the main window's power tab layout:
// battery level as a number and a bar, the charge state as an image, the receiver logo of a
// mouse and the phone on a mouse pad's charger. It reads nothing from the device itself.
#include "UIlib.h"

// The 6-byte device status (command 0x1A at address 0).
#pragma pack(push, 1)
struct PowerStatusReport {
    BYTE level;       // battery level in percent
    BYTE chargeState; // 0 powered, 1 charging, 2 on battery
    BYTE unused;
    BYTE connection;  // set by the page: 1 over the 2.4 GHz receiver, else 0
    BYTE statusByte;  // passed on with WM_DEVICE_STATUS
    BYTE phoneType;   // 1 iPhone, 2 Samsung, 3 other, anything else none
};
#pragma pack(pop)
static_assert(sizeof(PowerStatusReport) == 6, "the status record is 6 bytes");

class CMpDevicePowerUI : public DuiLib::CHorizontalLayoutUI {
public:
    CMpDevicePowerUI();
    ~CMpDevicePowerUI() override;
    static DuiLib::CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(DuiLib::TEventUI& event) override;
    // Raises "selectchanged" from this panel when the layout's own activation succeeds.
    bool Activate() override;

    void SetDeviceType(int type, int sub);
    int GetDeviceType() const { return m_deviceType; }
    int GetDeviceSubType() const { return m_sub; }
    // Shows or hides "device_power_Layout" (nothing when it is missing).
    void ShowPowerLayout(bool shown);
    // Shows a status record of length bytes (a shorter one is completed with zeros).
    void UpdatePowerStatus(const BYTE* record, int length);

private:
    DuiLib::CControlUI* Sub(DuiLib::CControlUI*& cache, LPCTSTR name);

    DuiLib::CControlUI* m_powerLayout = nullptr;
    DuiLib::CControlUI* m_powerValue = nullptr;
    DuiLib::CControlUI* m_receiverLogo = nullptr;
    DuiLib::CControlUI* m_powerStatus = nullptr;
    DuiLib::CControlUI* m_powerProgress = nullptr;
    DuiLib::CControlUI* m_phoneType = nullptr;
    int m_deviceType = 0;
    int m_sub = 0;
};
