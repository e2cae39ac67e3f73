// Clicks, hovering, selections, values and focus: the skin's notifications turned into commands.
#include "MainWnd.h"
#include "SkinFrame.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"

using namespace DuiLib;

void CMainWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    CDuiString name = sender->GetName();
    if (name == L"closebtn") {
        // The close button only hides the window: the program lives on in the tray.
        CloseChildWindows();
        ::ShowWindow(m_hWnd, SW_HIDE);
        for (CTarnockMouseDevice* page : m_pages.mice) page->SetStatusPaused(1);
        for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->SetStatusPaused(1);
    } else if (name == L"minbtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"skinbtn") {
        new CSkinFrame(m_hWnd, sender);
    }
}

void CMainWnd::OnMouseLeave(CControlUI*) {}
void CMainWnd::OnMouseEnter(CControlUI*) {}
void CMainWnd::OnItemSelect(CControlUI*) {}
void CMainWnd::OnItemClick(CControlUI*) {}
void CMainWnd::OnItemActivate(TNotifyUI& msg) { ShowMacroActionMenu(msg.pSender); }
void CMainWnd::OnWindowSize(CControlUI*) {}
void CMainWnd::OnColorChanged(CControlUI*) {}
void CMainWnd::OnSelectChanged(CControlUI*) {}
void CMainWnd::OnValueChanged(CControlUI*) {}
void CMainWnd::OnMoveValueChanged(CControlUI*) {}
void CMainWnd::OnSelectEnd(TNotifyUI&) {}
void CMainWnd::OnKillFocus(CControlUI*) {}
void CMainWnd::OnSetFocus(TNotifyUI&) {}
