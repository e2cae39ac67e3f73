#pragma once
// The main window's messages: the ones registered by name (shared with other programs) and the
// private numbers that the program's own threads, pages and windows send it.
#include <windows.h>

// Registered once by the program entry before the main window exists; read-only afterwards.
struct ShellMessageIds {
    UINT WM_INSTANCE_MSG = 0;              // "Quellon-RGB": second start, first scan pass
    UINT WM_FORWARD_MSG = 0;               // from another program, passed on to the settings window
    UINT WM_LIGHT_CONTROL_NOTICE_MSG = 0;  // broadcast: whether we control the lighting
    UINT WM_LIGHT_CONTROL_MSG = 0;         // from another program: hand the lighting over / take it
    UINT WM_WORKTOOL_QUERY_MSG = 0;        // the "WorkTool" window asks for the device kinds
    UINT WM_REDEDOZUZAV_CMD_MSG = 0;       // our commands to the companion's window
};

const ShellMessageIds& ShellMessages();

// Registers the product-name message; false when the system gave no registered number.
bool RegisterInstanceMessage();
// Registers the five GUID-named messages, in their fixed order.
void RegisterGuidMessages();

constexpr const wchar_t* PRODUCT_NAME = L"Quellon-RGB";

// Private message numbers (fixed, not registered).
// 0x0401 is the tray icon's callback (UIMSG_TRAYICON), 0x0479 the menu command (UIMSG_MENUCLICK).
constexpr UINT WM_KEY_CAPTURE = 0x041E;            // wParam 1: key field focused, 0: left
constexpr UINT WM_SHOW_SETTING_PROGRESS = 0x0C00;
#ifndef WM_LANGUAGE_CHANGED
constexpr UINT WM_LANGUAGE_CHANGED = 0x0C11;       // wParam: the new language index
#endif
constexpr UINT WM_OPEN_SETTINGS = 0x0C15;
constexpr UINT WM_CLEAR_SETTINGS_MARK = 0x0C16;
// WM_DEVICE_ARRIVED / WM_DEVICE_REMOVED come with the scan thread, WM_DEVICE_STATUS,
// WM_DEVICE_PROFILE_INDEX and WM_DEVICE_LINK_STATE with the pages.
