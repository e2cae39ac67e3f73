// The update identity list of the main window: the product identity rows with the installed
// versions of the connected devices and of the application.
#include "UpdateListIdentity.h"

#include "DeviceOptionUI.h"
#include "DeviceTables.h"
#include "MainWnd.h"
#include "TarnockUSBDevice.h"

using namespace DuiLib;

int UpdateIdentityRowOfDeviceType(int deviceType) {
    switch (deviceType) {
    case 2:
    case 6: return 0;  // mouse, wired or through its receiver
    case 1:
    case 9: return 1;  // keyboard
    case 3: return 2;  // mouse pad
    default: return -1;
    }
}

std::vector<int> ReleaseNumbersByKind(CContainerUI* tabStrip) {
    // One slot per table row except one, indexed by the number UpdateIdentityRowOfDeviceType
    // returns.
    std::vector<int> releases(PRODUCT_IDENTITY_TABLE_COUNT - 1, 0);
    // A device may itself report version 0, so a separate flag, not the number, tells whether a
    // row has been filled.
    std::vector<bool> taken(releases.size(), false);
    for (int i = 0; tabStrip && i < tabStrip->GetCount(); ++i) {
        auto* tab = dynamic_cast<CDeviceOptionUI*>(tabStrip->GetItemAt(i));
        CTarnockUSBDevice* page = tab ? tab->GetDevice() : nullptr;
        if (!page) continue;
        int row = UpdateIdentityRowOfDeviceType(page->GetDeviceType());
        // Skips types without a row and rows already filled: with tabs of types 2 and 6, both map
        // to row 0 and the first open one keeps it.
        if (row < 0 || row >= (int)releases.size() || taken[row]) continue;
        CHidCommandChannel& channel = page->CommandChannel();
        // A tab with a closed channel leaves its row unclaimed, so a later tab of the same kind
        // can still fill it.
        if (!channel.m_isOpen) continue;
        const HidDevice& device = channel.m_is24G ? channel.m_wirelessDevice : channel.m_wiredDevice;
        if (!device.IsOpen()) continue;
        releases[row] = device.GetAttributes().VersionNumber;
        taken[row] = true;
    }
    return releases;
}

void CMainWnd::BuildUpdateIdentityList() {
    CControlUI* strip = m_pm.FindControl(L"device_select_layout");
    // Without the strip, tabs is null, the loop in ReleaseNumbersByKind does not run and the
    // device rows get release 0; the list is still built.
    CContainerUI* tabs = strip ? static_cast<CContainerUI*>(strip->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    m_updateIdentityList = MakeUpdateIdentityList(ProductIdentityTable, PRODUCT_IDENTITY_TABLE_COUNT,
                                                  ReleaseNumbersByKind(tabs), GetInstalledVersion());
}
