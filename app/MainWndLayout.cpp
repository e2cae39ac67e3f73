// The DPI layout (96 or 144 by the size of the monitor) and the two data folders.
#include <shlobj.h>
#include <shlwapi.h>
#include "MainWnd.h"

using namespace DuiLib;

namespace {
constexpr int kBaseWidth = 1000;
constexpr int kBaseHeight = 640;
}

// 144 on a monitor wider than 1500 and higher than 960 pixels, else 96.
int ChooseLayoutDpi(int monitorWidth, int monitorHeight) {
    return monitorWidth > 1500 && monitorHeight > 960 ? 144 : 96;
}

void CMainWnd::ApplyDpiLayout() {
    bool visible = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd);
    if (!visible) ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    MONITORINFO info{sizeof(info)};
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
    m_dpi = ChooseLayoutDpi(info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top);
    CPaintManagerUI::SetAllDPI(96);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kBaseWidth, kBaseHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CPaintManagerUI::SetAllDPI(m_dpi);
    CenterWindow();
    ::ShowWindow(m_hWnd, visible ? SW_SHOW : SW_HIDE);
}

void CMainWnd::OnDisplayChange() {
    m_pendingLayout = 1;
    ApplyDpiLayout();
}

CDuiString CMainWnd::GetDefaultDataDir() { return CPaintManagerUI::GetInstancePath() + L"DefaultData" + L"\\"; }

CDuiString CMainWnd::LocalAppDataFolder(bool createMissing) {
    // The environment first, as the pages and the other windows read it, so that a test or a
    // portable set-up can point it elsewhere; else the shell's folder.
    wchar_t path[520] = {};
    DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", path, 520);
    if (n == 0 || n >= 520) {
        path[0] = 0;
        SHGetSpecialFolderPathW(nullptr, path, CSIDL_LOCAL_APPDATA, createMissing ? TRUE : FALSE);
    }
    return path;
}

CDuiString CMainWnd::GetUserDataDir() {
    CDuiString dir = LocalAppDataFolder(true);
    dir += L"\\";
    dir += PRODUCT_NAME;
    if (!PathFileExistsW(dir.GetData())) CreateDirectoryW(dir.GetData(), nullptr);
    dir += L"\\";
    return dir;
}
