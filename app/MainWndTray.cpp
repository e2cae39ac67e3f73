// The tray icon's menu, its placement beside the task bar, the macro editor's action menu and
// the commands of both menus.
#include "MainWnd.h"
#include "MacroControlUI.h"
#include "PageControls.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TrayMenuPlacement.h"

using namespace DuiLib;

void GetTaskbarAlignment(POINT& point, DWORD& alignment) {
    // If the task bar is not found the rectangle stays all zero. That matches none of the cases in
    // PlaceBesideTaskbar, so point and alignment keep the caller's values.
    RECT bar{};
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"")) GetWindowRect(taskbar, &bar);
    PlaceBesideTaskbar(bar, point, alignment);
}

// Tells the docked edge from the bar's corner and shape, and moves one coordinate while the other
// stays at the cursor. A bar of (0, 0, 1920, 40) is at the top and gives y = 41; (0, 0, 60, 1080)
// is at the left and gives x = 61; (0, 1040, 1920, 1080) is at the bottom and gives y = 1020;
// (1860, 0, 1920, 1080) is at the right and gives x = 1859.
void PlaceBesideTaskbar(const RECT& bar, POINT& point, DWORD& alignment) {
    int width = bar.right - bar.left;
    int height = bar.bottom - bar.top;
    if (bar.left == 0 && bar.top == 0 && height < width) {
        point.y = height + 1;
        alignment = eMenuAlignment_Top | eMenuAlignment_Right;
    } else if (bar.left == 0 && bar.top == 0 && height > width) {
        point.x = width + 1;
        alignment = eMenuAlignment_Left | eMenuAlignment_Bottom;
    } else if (bar.left == 0 && bar.top > 0) {
        point.y = bar.top - 20;
        alignment = eMenuAlignment_Right | eMenuAlignment_Bottom;
    } else if (bar.left > 0 && bar.top == 0) {
        point.x = bar.left - 1;
        alignment = eMenuAlignment_Right | eMenuAlignment_Bottom;
    }
}

void CMainWnd::ShowTrayMenu() {
    delete m_trayMenu;
    m_trayMenu = new CMenuWnd();
    POINT point{};
    GetCursorPos(&point);
    // The cursor position and this alignment must be set before the call below, which replaces at
    // most one coordinate and leaves both alone when no edge matches.
    DWORD alignment = eMenuAlignment_Left | eMenuAlignment_Top;
    GetTaskbarAlignment(point, alignment);
    m_trayMenu->Init(nullptr, L"menu.xml", point, &m_pm, nullptr, alignment);
}

// The control only decides whether the menu opens; its place comes from the cursor.
void CMainWnd::ShowMacroActionMenu(CControlUI* control) {
    if (!control || control->GetName().CompareNoCase(L"macro_action") != 0) return;
    delete m_macroActionMenu;
    m_macroActionMenu = new CMenuWnd();
    POINT point{};
    GetCursorPos(&point);
    m_macroActionMenu->Init(nullptr, L"XML\\Menus\\macro_action_menu.xml", point, &m_pm, nullptr,
                            eMenuAlignment_Left | eMenuAlignment_Top);
}

namespace {
// A recording with the recorded times, unless the page's macro editor asks for a fixed time.
int RecordTimeMode(CTarnockUSBDevice* page) {
    int type = page->GetDeviceType();
    CMacroControlUI* editor = nullptr;
    if (type == DEVICE_TYPE_KEYBOARD || type == DEVICE_TYPE_MOUSE) editor = FindControlOfType<CMacroControlUI>(page);
    return editor && editor->IsFixedTimeChecked() ? 2 : 1;
}

// One row serves three commands. A click has no function of its own: it runs insertDown and then
// insertUp.
struct InsertPair {
    const wchar_t* down;
    const wchar_t* up;
    const wchar_t* click;
    void (CMainWnd::*insertDown)();
    void (CMainWnd::*insertUp)();
};
const InsertPair kInsertPairs[] = {
    {L"left_down", L"left_up", L"left_click", &CMainWnd::InsertLeftDown, &CMainWnd::InsertLeftUp},
    {L"middle_down", L"middle_up", L"middle_click", &CMainWnd::InsertMiddleDown, &CMainWnd::InsertMiddleUp},
    {L"right_down", L"right_up", L"right_click", &CMainWnd::InsertRightDown, &CMainWnd::InsertRightUp},
    {L"forward_down", L"forward_up", L"forward_click", &CMainWnd::InsertForwardDown, &CMainWnd::InsertForwardUp},
    {L"back_down", L"back_up", L"back_click", &CMainWnd::InsertBackDown, &CMainWnd::InsertBackUp},
};

struct RecordRow {
    const wchar_t* name;
    int timeMode;  // 0: as the page's macro editor says
    int hookMode;
};
const RecordRow kRecordRows[] = {
    {L"redio_previous_record_time", 0, HOOK_MODE_KBMACROPREVIOUS},
    {L"redio_previous_constant_time", 2, HOOK_MODE_KBMACROPREVIOUS},
    {L"redio_previous_ignore_time", 3, HOOK_MODE_KBMACROPREVIOUS},
    {L"redio_later_record_time", 0, HOOK_MODE_KBMACROLATER},
    {L"redio_later_constant_time", 2, HOOK_MODE_KBMACROLATER},
    {L"redio_later_ignore_time", 3, HOOK_MODE_KBMACROLATER},
    {L"macro_action_edit", 3, HOOK_MODE_KBMACROSINGLE},
};
}

// Looks the name up in the record rows, then the insert pairs, then the two window commands,
// ignoring case. The first match ends the search, and an unknown name does nothing.
void CMainWnd::OnMenuCommand(const CDuiString& name) {
    for (const RecordRow& row : kRecordRows) {
        if (name.CompareNoCase(row.name) != 0) continue;
        if (row.timeMode == 0) {
            CTarnockUSBDevice* page = GetCurrentDevicePage();
            // Rows with time mode 0 need a page whose editor can be asked. Rows with a mode of
            // their own start without this check.
            if (!page) return;
            StartMacroRecord(RecordTimeMode(page), row.hookMode);
        } else {
            StartMacroRecord(row.timeMode, row.hookMode);
        }
        return;
    }
    for (const InsertPair& pair : kInsertPairs) {
        if (name.CompareNoCase(pair.down) == 0) {
            (this->*pair.insertDown)();
        } else if (name.CompareNoCase(pair.up) == 0) {
            (this->*pair.insertUp)();
        } else if (name.CompareNoCase(pair.click) == 0) {
            (this->*pair.insertDown)();
            (this->*pair.insertUp)();
        } else {
            continue;
        }
        // Saved once after the whole command, so both halves of a click go into the same save.
        OnMacroSave();
        return;
    }
    if (name.CompareNoCase(L"about_menu") == 0) ShowAboutWnd();
    else if (name.CompareNoCase(L"setwnd_menu") == 0) ShowSetWnd(1);
}

void CMainWnd::PauseStatusReads(int paused) {
    for (CTarnockMouseDevice* page : m_pages.mice) page->SetStatusPaused(paused);
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) page->SetStatusPaused(paused);
}

void CMainWnd::OnTrayLeftClick() {
    if (CControlUI* none = m_pm.FindControl(L"No_device_Link")) none->SetVisible(FindFirstConnectedOption() < 0);
    // A minimised window still counts as visible for IsWindowVisible. The IsIconic test makes a
    // click restore it instead of hiding it.
    bool visible = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd);
    CloseChildWindows();
    ::ShowWindow(m_hWnd, visible ? SW_HIDE : SW_SHOW);
    if (visible) {
        // Status reads of mice and keyboards rest while the window is hidden, and resume at the
        // end of the other branch, once it is back.
        PauseStatusReads(1);
        return;
    }
    ApplyDpiLayout();
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The window is topmost just for this moment. That lifts it above the others, and dropping the
    // flag afterwards keeps it from staying there.
    Sleep(10);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    PauseStatusReads(0);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
}
