#pragma once
// CTrayIcon: one icon in the notification area. Mouse actions on it come to the owner
// window as the callback message, lParam = the mouse message (WM_LBUTTONUP, WM_RBUTTONUP...).
#include <windows.h>
#include <shellapi.h>
#include "UIString.h"

namespace DuiLib {

// The callback message the tray icon uses unless told otherwise.
constexpr UINT UIMSG_TRAYICON = WM_USER + 1;

class CTrayIcon {
public:
    CTrayIcon() = default;
    ~CTrayIcon() { DeleteTrayIcon(); }
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Adds the icon (icon resource of the program module) with a tip. Creating it again
    // replaces the previous icon. Returns false when the shell refuses it.
    bool CreateTrayIcon(HWND hWnd, UINT uIconIDResource, LPCTSTR lpszToolTipText = nullptr,
                        UINT uMessage = UIMSG_TRAYICON);
    void DeleteTrayIcon();
    bool SetTooltipText(LPCTSTR lpszToolTipText);
    CDuiString GetTooltipText() const { return m_tip; }
    bool SetIcon(HICON hIcon);
    bool SetIcon(UINT uIconIDResource);
    HICON GetIcon() const { return m_icon; }
    // After Explorer restarts ("TaskbarCreated") the icon must be added again.
    bool Readd();
    void SetShowIcon(bool show);
    bool IsVisible() const { return m_shown; }
    UINT GetMessage() const { return m_message; }
    UINT GetID() const { return m_id; }
    HWND GetHWND() const { return m_hwnd; }

private:
    bool Notify(DWORD action, UINT flags);

    HWND m_hwnd = nullptr;
    UINT m_id = 1;
    UINT m_message = UIMSG_TRAYICON;
    HICON m_icon = nullptr;
    CDuiString m_tip;
    bool m_added = false;
    bool m_shown = false;
};

} // namespace DuiLib
