/*
 * Builds a device's status panel from an XML layout and redraws it from raw status bytes. The
 * owner sets the device type first, because UpdatePowerStatus uses it to decide whether the
 * receiver logo and the phone image are touched. Child controls are looked up by name on first use
 * and their pointers kept, so they must live as long as the panel does.
 */
#include "MpDevicePowerUI.h"
#include <cstring>
#include "HidDeviceId.h"

using namespace DuiLib;

namespace {
// The level bar: the library's progress control when it is built in, its value set through it.
void SetBarValue(CControlUI* bar, int value) {
    // Without a progress interface the bar is left as it is.
    if (auto* progress = static_cast<CProgressUI*>(bar->GetInterface(L"Progress"))) progress->SetValue(value);
}
} // namespace

CMpDevicePowerUI::CMpDevicePowerUI() {
    CDialogBuilder builder;
    // When the layout can't be built the panel stays empty, and the later lookups by name have no
    // children to find.
    if (CControlUI* content = builder.Create(L"XML\\CustomControlXML\\MpDevicePower.xml")) Add(content);
}

CMpDevicePowerUI::~CMpDevicePowerUI() = default;

CControlUI* CMpDevicePowerUI::CreateControl() { return new CMpDevicePowerUI; }

LPCTSTR CMpDevicePowerUI::GetClass() const { return L"MpDevicePower"; }

LPVOID CMpDevicePowerUI::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

void CMpDevicePowerUI::DoEvent(TEventUI& event) { CHorizontalLayoutUI::DoEvent(event); }

bool CMpDevicePowerUI::Activate() {
    if (!CHorizontalLayoutUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CMpDevicePowerUI::SetDeviceType(int type, int sub) {
    m_deviceType = type;
    m_sub = sub;
}

// Only a control that was found is remembered; a missing one is looked up again on the next call.
CControlUI* CMpDevicePowerUI::Sub(CControlUI*& cache, LPCTSTR name) {
    if (!cache) cache = FindSubControl(name);
    return cache;
}

void CMpDevicePowerUI::ShowPowerLayout(bool shown) {
    if (CControlUI* layout = Sub(m_powerLayout, L"device_power_Layout")) layout->SetVisible(shown);
}

void CMpDevicePowerUI::UpdatePowerStatus(const BYTE* record, int length) {
    BYTE status[64] = {};
    // Bytes past 64 are cut off. A null or empty record leaves all zeros, which shows as 0% in
    // charge state 0.
    if (record && length > 0) memcpy(status, record, length >= 64 ? 64 : length);

    CControlUI* value = Sub(m_powerValue, L"device_power_value");
    CControlUI* logo = Sub(m_receiverLogo, L"device_wuxian_logo");
    CControlUI* bar = Sub(m_powerProgress, L"device_Power_progress");
    CControlUI* image = Sub(m_powerStatus, L"device_power_status");
    CControlUI* phone = Sub(m_phoneType, L"device_phone_type");
    // All five controls are needed, whatever the device type; with one missing nothing is updated.
    if (!value || !logo || !bar || !image || !phone) return;

    // The bar gets the part that is used up: a level of 30 sets it to 70, while the text shows
    // 30%.
    SetBarValue(bar, 100 - status[0]);
    CDuiString text;
    text.Format(L"%d%s", status[0], L"%");
    value->SetText(text);

    const bool overReceiver = status[3] != 0;
    if (m_deviceType == DEVICE_TYPE_MOUSE) logo->SetVisible(overReceiver);

    switch (status[1]) {
    case 0:
        bar->SetVisible(true);
        image->SetBkImage(L"file='power/powered.png'");
        break;
    case 1:
        // Charging over the receiver is the one state that hides the bar, so each of the other
        // known states has to show it again.
        if (overReceiver) {
            bar->SetVisible(false);
            image->SetBkImage(L"file='power/wuxian_powering.png'");
        } else {
            bar->SetVisible(true);
            image->SetBkImage(L"file='power/powering.png'");
        }
        break;
    case 2:
        bar->SetVisible(true);
        image->SetBkImage(L"file='power/power.png'");
        break;
    // An unknown state keeps the image and the bar's visibility from the last update.
    default:
        break;
    }

    if (m_deviceType == DEVICE_TYPE_MOUSEPAD) {
        // A record shorter than six bytes reads as 0 here and shows no phone.
        switch (status[5]) {
        case 1:
            phone->SetToolTip(L"Phone_type_iphone");
            phone->SetBkImage(L"file='power/Phone_type_iphone.png'");
            break;
        case 2:
            phone->SetToolTip(L"Phone_type_samsung");
            phone->SetBkImage(L"file='power/Phone_type_samsung.png'");
            break;
        case 3:
            phone->SetToolTip(L"Phone_type_other");
            phone->SetBkImage(L"file='power/Phone_type_other.png'");
            break;
        default:
            phone->SetToolTip(L"Phone_type_no_device");
            phone->SetBkImage(L"file='power/Phone_type_no_device.png'");
            break;
        }
    }
}
