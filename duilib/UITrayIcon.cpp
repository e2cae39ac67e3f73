/*
 * Keeps the window, icon, tip and callback message of one notification icon and passes them to the
 * shell through Notify. Because these values survive hiding, SetShowIcon and Readd can add the
 * same icon again without new arguments.
 */
#include "UITrayIcon.h"
#include <cwchar>

namespace DuiLib {

bool CTrayIcon::Notify(DWORD action, UINT flags) {
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    // The window and the id together identify the icon to the shell; the flags say which of the
    // other fields count.
    nid.hWnd = m_hwnd;
    nid.uID = m_id;
    nid.uFlags = flags;
    nid.uCallbackMessage = m_message;
    nid.hIcon = m_icon;
    // The structure starts zeroed, so copying one character less than the field holds leaves a
    // terminator even for a long tip.
    wcsncpy(nid.szTip, m_tip.GetData(), _countof(nid.szTip) - 1);
    return Shell_NotifyIconW(action, &nid) != FALSE;
}

bool CTrayIcon::CreateTrayIcon(HWND hWnd, UINT uIconIDResource, LPCTSTR lpszToolTipText, UINT uMessage) {
    // Must run before m_hwnd is overwritten, since removal needs the old window.
    DeleteTrayIcon();
    if (!hWnd || !IsWindow(hWnd)) return false;
    m_hwnd = hWnd;
    m_message = uMessage;
    m_tip = lpszToolTipText ? lpszToolTipText : L"";
    m_icon = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(uIconIDResource), IMAGE_ICON,
                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    if (!m_icon) m_icon = LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
    m_added = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_shown = m_added;
    return m_added;
}

void CTrayIcon::DeleteTrayIcon() {
    // The shell call comes before m_hwnd is cleared. Without a window, Readd and SetShowIcon then
    // do nothing until the next CreateTrayIcon.
    if (m_added) Notify(NIM_DELETE, 0);
    m_added = false;
    m_shown = false;
    m_hwnd = nullptr;
}

bool CTrayIcon::SetTooltipText(LPCTSTR lpszToolTipText) {
    // Stored even while no icon is present, so a later Readd uses the new tip; the result is then
    // false.
    m_tip = lpszToolTipText ? lpszToolTipText : L"";
    return m_added && Notify(NIM_MODIFY, NIF_TIP);
}

bool CTrayIcon::SetIcon(HICON hIcon) {
    // The handle is used again by Readd, so it must stay valid.
    m_icon = hIcon;
    return m_added && Notify(NIM_MODIFY, NIF_ICON);
}

bool CTrayIcon::SetIcon(UINT uIconIDResource) {
    HICON icon = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(uIconIDResource), IMAGE_ICON,
                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    return icon && SetIcon(icon);
}

bool CTrayIcon::Readd() {
    if (!m_hwnd) return false;
    m_added = Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_shown = m_added;
    return m_added;
}

void CTrayIcon::SetShowIcon(bool show) {
    if (show == m_shown || !m_hwnd) return;
    if (show) Readd();
    else if (m_added) {
        Notify(NIM_DELETE, 0);
        m_added = false;
        m_shown = false;
    }
}

} // namespace DuiLib
