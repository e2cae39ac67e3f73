// Devices in the main window: arrival and removal, the pages and their tabs, the 2.4 GHz switch.
#include "MainWnd.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

LRESULT CMainWnd::OnDeviceArrived(WPARAM, LPARAM) { return 0; }
LRESULT CMainWnd::OnDeviceRemoved(WPARAM, LPARAM) { return 0; }
LRESULT CMainWnd::On24GPairing(WPARAM, LPARAM) { return 0; }
CTarnockKeyboardDevice* CMainWnd::CreateKeyboardPage(const HidDeviceId&, int) { return nullptr; }
CTarnockMouseDevice* CMainWnd::CreateMousePage(const HidDeviceId&, int) { return nullptr; }
CTarnockMousePadDevice* CMainWnd::CreateMousePadPage(const HidDeviceId&, int) { return nullptr; }
CTarnockHS4170Device* CMainWnd::CreateHeadsetPage(const HidDeviceId&, int) { return nullptr; }
int CMainWnd::FindFirstConnectedOption() { return -1; }
CTarnockUSBDevice* CMainWnd::GetCurrentDevicePage() { return nullptr; }
void CMainWnd::OnDeviceSelected() {}
void CMainWnd::SelectPrevDevice() {}
void CMainWnd::SelectNextDevice() {}

void CMainWnd::SetWindowActive(int flag) {
    for (CTarnockMouseDevice* page : m_pages.mice) page->SetWindowActive(flag);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) page->SetWindowActive(flag);
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->SetWindowActive(flag);
}

void CMainWnd::SetSoftwareLighting(int flag) {
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->SetSoftwareLighting(flag);
    for (CTarnockMouseDevice* page : m_pages.mice) page->SetSoftwareLighting(flag);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) page->SetSoftwareLighting(flag);
}

void CMainWnd::CloseChildWindows() {
    for (HWND* dialog : {&m_setWnd, &m_aboutWnd, &m_paletteWnd, &m_audioLightWnd}) {
        if (*dialog && ::IsWindow(*dialog)) ::SendMessageW(*dialog, WM_CLOSE, 0, 0);
        *dialog = nullptr;
    }
}

LRESULT CMainWnd::OnMouseMove(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}
