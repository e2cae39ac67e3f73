// The main window's messages, timers and notifications, and the game-event lighting.
#include <algorithm>
#include <cstring>
#include "DebugOutput.h"
#include "DeviceOptionUI.h"
#include "DeviceScanThread.h"
#include "LightControlUI.h"
#include "MainWnd.h"
#include "RegisteredMessages.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"
#include "UIMenu.h"

using namespace DuiLib;

namespace {
// Cleared while the system sleeps: the window then ignores everything but the power messages.
volatile BYTE g_systemAwake = 1;

constexpr size_t kSpectrumBytes = sizeof(int) * 500;
constexpr size_t kSyncColourBytes = sizeof(int) * 6;
constexpr ULONG_PTR kCopyDataSpectrum = 1;
constexpr ULONG_PTR kCopyDataSyncColour = 2;

// Modes a game event may set: the first of them is 0, and the previous-mode rule counts up to 20.
bool IsSettableMode(CTarnockUSBDevice* page, LPARAM mode) {
    if (mode < 0 || mode > 255) return false;
    CLightControlUI* panel = page->GetLightControl();
    int count = panel ? panel->GetModeCount() : 0;
    return count <= 0 || mode < count;
}
}

bool CMainWnd::IsSystemAwake() const { return g_systemAwake != 0; }

template <typename F> void CMainWnd::ForEachLightingPage(F f) {
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) f(page);
    for (CTarnockMouseDevice* page : m_pages.mice) f(page);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) f(page);
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    bHandled = false;
    const ShellMessageIds& shell = ShellMessages();

    // Rows that let the message go on to the later rows.
    switch (uMsg) {
    case WM_ACTIVATE: {
        WORD state = LOWORD(wParam);
        if (state == WA_ACTIVE || state == WA_CLICKACTIVE) m_active = m_activeOrHovered = 1;
        else if (state == WA_INACTIVE) {
            m_active = m_activeOrHovered = 0;
            // The key field's capture ends with the window's activation: another program must
            // get its keys. A recording keeps the keyboard until it is stopped.
            if (!m_macroRecording) EndKeyCapture();
        }
        SetWindowActive(m_activeOrHovered);
        break;
    }
    case WM_SHOWWINDOW:
        // A hidden window keeps no capture: the hook gives the keyboard back.
        if (!wParam) StopInputHook();
        break;
    case WM_MOUSELEAVE:
        DebugOutput(L"鼠标移出");
        if (!m_active) {
            m_activeOrHovered = 0;
            SetWindowActive(0);
        }
        break;
    case WM_MOUSEHOVER:
        DebugOutput(L"鼠标移入");
        if (!m_active) {
            m_activeOrHovered = 1;
            SetWindowActive(1);
        }
        break;
    default: break;
    }

    if (uMsg == shell.WM_INSTANCE_MSG && uMsg != 0) {
        DebugOutputFormat(L"软件标示 %d，%xd%xd", (int)uMsg, (unsigned)wParam, (unsigned)lParam);
        ShowAndActivate(1);
    }
    if (uMsg == shell.WM_FORWARD_MSG && uMsg != 0 && m_setWnd && ::IsWindow(m_setWnd))
        ::PostMessageW(m_setWnd, uMsg, wParam, lParam);
    if (uMsg == shell.WM_LIGHT_CONTROL_MSG && uMsg != 0) OnLightControlMessage(wParam, lParam);
    if (uMsg == shell.WM_WORKTOOL_QUERY_MSG && uMsg != 0) AnswerWorkTool(wParam, lParam);
    if (uMsg == WM_DESTROY) {
        DebugOutput(L"退出测试");
        // A game event's temporary mode must not outlive the program on the device or in the
        // profile: the user's mode comes back before the threads stop.
        if (m_gameEventPage) {
            ::KillTimer(m_hWnd, MAIN_TIMER_GAME_RESTORE);
            RestoreLightAfterGameEvent();
        }
        StopWorkerThreads();
        PostQuitMessage(0);
        bHandled = true;
        return 0;
    }
    if (uMsg == WM_POWERBROADCAST) OnPowerBroadcast(wParam);
    if (!g_systemAwake) {
        if (uMsg == WM_DEVICE_ARRIVED || uMsg == WM_DEVICE_REMOVED) NoteDeviceChangeWhileAsleep(wParam);
        return 0;
    }

    const RegisteredMessageIds& hook = RegisteredMessages();
    if (uMsg >= 0xC000) {
        // Hook messages carry a pointer: only our own hook's reports are read.
        struct HookRow {
            UINT message;
            void (CMainWnd::*handler)(WPARAM, LPARAM);
        };
        const HookRow hookRows[] = {
            {hook.WM_HOOK_KEY_SINGLEKEY_MSG, &CMainWnd::OnHookSingleKey},
            {hook.WM_HOOK_KEY_KBMACRO_MSG, &CMainWnd::OnHookKbMacro},
            {hook.WM_HOOK_KEY_KBMACROLATER_MSG, &CMainWnd::OnHookKbMacroLater},
            {hook.WM_HOOK_KEY_KBMACROPREVIOUS_MSG, &CMainWnd::OnHookKbMacroPrevious},
            {hook.WM_HOOK_KEY_KBMACROSINGLE_MSG, &CMainWnd::OnHookKbMacroSingle},
            {hook.WM_HOOK_KEY_MSMACRO_MSG, &CMainWnd::OnHookMsMacro},
            {hook.WM_HOOK_KEY_MSMACROLATER_MSG, &CMainWnd::OnHookMsMacroLater},
            {hook.WM_HOOK_KEY_MSMACROPREVIOUS_MSG, &CMainWnd::OnHookMsMacroPrevious},
            {hook.WM_HOOK_KEY_MSMACROSINGLE_MSG, &CMainWnd::OnHookMsMacroSingle},
        };
        for (const HookRow& row : hookRows) {
            if (row.message == 0 || uMsg != row.message) continue;
            if (uMsg == hook.WM_HOOK_KEY_MSMACRO_MSG) DebugOutput(L"WM_HOOK_KEY_MSMACRO");
            if (IsOwnHookMessage(uMsg, lParam)) (this->*row.handler)(wParam, lParam);
            return 0;
        }
        if (uMsg == hook.Game_Start || uMsg == hook.Game_End || uMsg == hook.Game_Kill || uMsg == hook.Game_Death) {
            OnGameEvent(wParam, lParam);
            return 0;
        }
    }

    switch (uMsg) {
    case WM_COPYDATA:
        OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 0;
    case WM_DISPLAYCHANGE:
        DebugOutput(L"显示器分辨率发生变化");
        OnDisplayChange();
        return 0;
    case WM_TIMER: return OnTimer(uMsg, wParam, lParam, bHandled);
    case WM_DPICHANGED: OnDpiChanged(wParam, lParam); return 0;
    case UIMSG_TRAYICON:
        if (lParam == WM_LBUTTONUP) OnTrayLeftClick();
        else if (lParam == WM_RBUTTONUP) ::SetTimer(m_hWnd, MAIN_TIMER_TRAY_MENU, 10, nullptr);
        return 0;
    case WM_KEY_CAPTURE:
        if (wParam == 0) m_hook.StopHook();
        else if (wParam == 1) m_hook.StartHook(HOOK_MODE_SINGLEKEY, m_hWnd, true, true);
        return 0;
    case UIMSG_MENUCLICK:
        OnMenuCommandMessage(wParam);
        bHandled = true;
        return 0;
    case WM_SHOW_SETTING_PROGRESS:
        if (CControlUI* progress = m_pm.FindControl(L"setting_progress")) progress->SetVisible(true);
        return 0;
    case WM_LANGUAGE_CHANGED:
        SetLanguage((int)wParam);
        for (CTarnockMouseDevice* page : m_pages.mice) page->ShowKeyAssignments();
        for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->ShowKeyAssignments();
        return 0;
    case WM_DEVICE_ARRIVED: return OnDeviceArrived(wParam, lParam);
    case WM_DEVICE_REMOVED: return OnDeviceRemoved(wParam, lParam);
    case WM_OPEN_SETTINGS: ShowSetWnd(1); return 0;
    case WM_CLEAR_SETTINGS_MARK:
        if (CButtonUI* set = static_cast<CButtonUI*>(m_pm.FindControl(L"setbtn"))) set->SetForeImage(L"");
        return 0;
    case WM_DEVICE_LINK_STATE: return On24GPairing(wParam, lParam);
    default: return 0;
    }
}

void CMainWnd::OnLightControlMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam != 1) return;
    CControlUI* status = m_pm.FindControl(L"control_light_status");
    if (lParam == 0) {
        m_lightingOwnership = 0;
        if (status) status->SetText(L"不控制灯光");
    } else if (lParam == 1) {
        m_lightingOwnership = 1;
        if (status) status->SetText(L"控制灯光");
    }
    SetSoftwareLighting(m_lightingOwnership);
}

void CMainWnd::OnPowerBroadcast(WPARAM wParam) {
    if (wParam == PBT_APMRESUMEAUTOMATIC) {
        g_systemAwake = 1;
        ForEachLightingPage([this](CTarnockUSBDevice* page) { page->SetSoftwareLighting(m_lightingOwnership); });
        ReconcileDevicesAfterResume();
    } else if (wParam == PBT_APMSUSPEND) {
        g_systemAwake = 0;
        ForEachLightingPage([](CTarnockUSBDevice* page) { page->SetSoftwareLighting(0); });
    }
}

void CMainWnd::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    // Only the companion we linked may hand us records; anyone else's are dropped unread.
    if (!data || !m_companionWnd || sender != m_companionWnd || !::IsWindow(m_companionWnd)) return;
    if (data->cbData == 0 || !data->lpData) return;
    if (data->dwData == kCopyDataSpectrum) {
        // A shorter record fills the start of the buffer; the other bins keep their last values.
        memcpy(m_spectrum, data->lpData, std::min<size_t>(data->cbData, kSpectrumBytes));
        AnalyzeAudioSpectrum();
    } else if (data->dwData == kCopyDataSyncColour) {
        memcpy(m_syncColour, data->lpData, std::min<size_t>(data->cbData, kSyncColourBytes));
        ForwardSyncColour();
    }
}

void CMainWnd::OnMenuCommandMessage(WPARAM wParam) {
    auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
    // The record may come from anywhere (the number is an ordinary message): only a record the
    // library handed out and still holds is read and freed.
    if (!cmd || !CPaintManagerUI::IsLivePtr(cmd)) return;
    CDuiString name = cmd->szName;
    CDuiString userData = cmd->szUserData;
    CDuiString text = cmd->szText;
    CPaintManagerUI::DeletePtr(cmd);
    if (name.CompareNoCase(L"exit") == 0) {
        CloseChildWindows();
        Close(0);
        return;
    }
    OnMenuCommand(name);
}

void CMainWnd::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    m_pm.SetDPI(LOWORD(wParam));
    m_pm.ResetDPIAssets();
    if (const RECT* r = reinterpret_cast<const RECT*>(lParam))
        ::SetWindowPos(m_hWnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    DebugOutput(L"界面 DPI 发生变化");
}

LRESULT CMainWnd::OnTimer(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
    bHandled = false;
    switch (wParam) {
    case MAIN_TIMER_STARTUP_LAYOUT:
        ::KillTimer(m_hWnd, MAIN_TIMER_STARTUP_LAYOUT);
        ApplyDpiLayout();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        LinkRededOzuzav();
        break;
    case MAIN_TIMER_TRAY_MENU:
        ::KillTimer(m_hWnd, MAIN_TIMER_TRAY_MENU);
        ShowTrayMenu();
        break;
    case MAIN_TIMER_PROFILE_SWITCH:
        ::KillTimer(m_hWnd, MAIN_TIMER_PROFILE_SWITCH);
        SwitchProfile();
        break;
    case MAIN_TIMER_GAME_RESTORE:
        ::KillTimer(m_hWnd, MAIN_TIMER_GAME_RESTORE);
        RestoreLightAfterGameEvent();
        break;
    default: break;
    }
    return 0;
}

void CMainWnd::ApplyGameLight(CTarnockUSBDevice* page, int mode, bool recordPrevious, bool save) {
    page->CommandChannel().m_sameMode = 0;
    if (CLightControlUI* panel = page->GetLightControl()) panel->SetMode(mode);
    LightInfo info = page->GetLightSettings();
    if (recordPrevious) info.oldMode = (info.mode == 0 || info.mode > 20) ? 1 : info.mode;
    info.mode = (BYTE)mode;
    page->SetLightSettings(info);
    if (save) page->SaveProfile();
    page->ApplyProfile();
    page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
}

void CMainWnd::OnGameEvent(WPARAM wParam, LPARAM lParam) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (page && wParam <= 2 && IsSettableMode(page, lParam)) {
        // The temporary mode is shown and written to the device but not saved: the profile keeps
        // the user's mode, whatever happens before the restore.
        ApplyGameLight(page, (int)lParam, wParam == 0, false);
        m_gameEventPage = page;
    }
    ::SetTimer(m_hWnd, MAIN_TIMER_GAME_RESTORE, GAME_RESTORE_DELAY_MS, nullptr);
}

void CMainWnd::RestoreLightAfterGameEvent() {
    // The user's mode goes back to the page that shows the game's, even when another page has
    // been selected since: that one never left its user's mode. With no game mode showing
    // there is nothing to undo.
    CTarnockUSBDevice* page = m_gameEventPage;
    m_gameEventPage = nullptr;
    if (!page) return;
    LightInfo info = page->GetLightSettings();
    ApplyGameLight(page, info.oldMode, false, true);
}

void CMainWnd::Notify(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    CDuiString name = sender ? sender->GetName() : CDuiString();
    if (msg.sType.CompareNoCase(L"timer") != 0) {
        DebugOutput(msg.sType.GetData());
        DebugOutput(name.GetData());
    }
    const CDuiString& type = msg.sType;
    if (type == L"windowinit") OnWindowInit();
    else if (type == L"windowsize") OnWindowSize(sender);
    else if (type == L"colorchanged") OnColorChanged(sender);
    else if (type == L"click") OnClick(msg);
    else if (type == L"msleave") OnMouseLeave(sender);
    else if (type == L"msenter") OnMouseEnter(sender);
    else if (type == L"selectchanged") OnSelectChanged(sender);
    else if (type == L"valuechanged") OnValueChanged(sender);
    else if (type == L"movevaluechanged") OnMoveValueChanged(sender);
    else if (type == L"itemselect") OnItemSelect(sender);
    else if (type == L"itemclick" || type == L"textchanged") OnItemClick(sender);
    else if (type == L"click_wpremove" || type == L"click_wpedit") return;
    else if (type == L"killfocus") OnKillFocus(sender);
    else if (type == L"click_select_end") OnSelectEnd(msg);
    WindowImplBase::Notify(msg);
}
