#include "SetWnd.h"

#include <shlobj.h>
#include <process.h>

#include "DebugOutput.h"
#include "JsonFile.h"
#include "ShellMessages.h"
#include "StringHelpers.h"
#include "UpdateInfoListItemUI.h"
#include "UserFolders.h"

using namespace DuiLib;

namespace {

// Creates the folder when it is missing; the path ends with a backslash.
CDuiString EnsureFolder(CDuiString folder) {
    if (::GetFileAttributesW(folder.GetData()) == INVALID_FILE_ATTRIBUTES) ::CreateDirectoryW(folder.GetData(), nullptr);
    return folder + L"\\";
}

}  // namespace

UpdateCheckParam::~UpdateCheckParam() {
    if (stopEvent) ::CloseHandle(stopEvent);
}

CDuiString FormatCheckDate(const SYSTEMTIME& t) {
    CDuiString date;
    date.Format(L"%d-%d-%d", (int)t.wYear, (int)t.wMonth, (int)t.wDay);
    return date;
}

DUI_BEGIN_MESSAGE_MAP(CSetWnd, WindowImplBase)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CSetWnd::OnClick)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CSetWnd::OnItemSelect)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CSetWnd::OnSelectChanged)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, CSetWnd::OnWindowInit)
DUI_END_MESSAGE_MAP()

CSetWnd::CSetWnd() = default;

CSetWnd::~CSetWnd() {
    StopThreads();
    m_rows.clear();
    m_updates.clear();
}

void CSetWnd::OnFinalMessage(HWND) {}

CDuiString CSetWnd::GetDefaultDataDir() { return CPaintManagerUI::GetInstancePath() + L"DefaultData\\"; }

CDuiString CSetWnd::GetUserDataDir() {
    return EnsureFolder(LocalAppDataFolder() + L"\\" + PRODUCT_NAME);
}

CDuiString CSetWnd::GetUpdateDataDir() {
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = ::GetTempPathW(MAX_PATH, temp);
    if (n == 0 || n > MAX_PATH) temp[0] = 0;
    return EnsureFolder(CDuiString(temp) + L"UpdateData");
}

void CSetWnd::InitWindow() {
    m_title.Find(m_pm);
    m_laterBtn = m_pm.FindControl(L"laterbtn");
    CControlUI* list = m_pm.FindControl(L"device_update_list_info");
    m_updateList = list ? static_cast<CListUI*>(list->GetInterface(DUI_CTR_LIST)) : nullptr;
    CControlUI* combo = m_pm.FindControl(L"Language_combox_info");
    m_languageCombo = combo ? static_cast<CComboUI*>(combo->GetInterface(DUI_CTR_COMBO)) : nullptr;
    // The window's size is given at 96 DPI; its content is laid out at the paint manager's DPI.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_pm.ScaleValue(SETWND_WIDTH), m_pm.ScaleValue(SETWND_HEIGHT),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSetWnd::SetDPI(int dpi) {
    if (!dialogs::IsSupportedDpi(dpi)) {
        DebugOutput(L"SET_WND DPI SET ERROR");
        dpi = 96;
    }
    if (dpi == m_dpi) return;
    m_dpi = dpi;
    m_pm.SetDPI(dpi);
}

SIZE CSetWnd::GetWindowSize() const {
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CSetWnd::SetOwner(HWND owner, int languageIndex) {
    m_owner = owner;
    m_languageIndex = languageIndex;
}

void CSetWnd::SetDeviceList(const UpdateIdentityList& rows) { m_rows = rows; }

void CSetWnd::OnWindowInit(TNotifyUI&) {
    LoadLanguages();
    for (auto& param : m_params) {
        param = std::make_shared<UpdateCheckParam>();
        param->window = m_hWnd;
        param->stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ReadLastCheck();
    StartCheckThread();
}

void CSetWnd::LoadLanguages() {
    if (!m_languageCombo) return;
    Json::Value config = CJsonFile::ReadJsonFile(GetDefaultDataDir() + L"Language.config");
    if (!config.isObject() || !config["Language"].isArray()) return;
    for (const Json::Value& entry : config["Language"]) {
        const Json::Value& text = entry.isObject() ? entry["Language_text"] : Json::Value::nullSingleton();
        auto* item = new CListLabelElementUI();
        item->SetText(text.isString() ? Utf8ToDuiString(text.asString()).GetData() : L"");
        m_languageCombo->Add(item);
    }
    m_languageCombo->SelectItem(m_languageIndex, true, false);
}

void CSetWnd::ReadLastCheck() {
    // A file that holds no date says that no check has answered yet; the date of today is
    // recorded only once a check got an answer from the service.
    Json::Value document = CJsonFile::ReadJsonFile(GetUpdateTimeFile());
    const Json::Value* value = nullptr;
    if (document.isObject() && document["updatelasttime"].isObject()) value = &document["updatelasttime"]["value"];
    m_lastCheck = value && value->isString() ? Utf8ToDuiString(value->asString()) : CDuiString();
}

void CSetWnd::RecordCheckDate() {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    m_checkedToday = FormatCheckDate(now);
    Json::Value root(Json::objectValue);
    root["updatelasttime"]["value"] = WideToUtf8(m_checkedToday.GetData());
    CJsonFile::WriteJsonFile(GetUpdateTimeFile(), root);  // a failed write is not reported
}

void CSetWnd::StartCheckThread() {
    std::shared_ptr<UpdateCheckParam>& param = m_params[0];
    if (!param || !param->stopEvent || m_threads[0]) return;
    param->rows = m_rows;
    auto* held = new std::shared_ptr<UpdateCheckParam>(param);
    uintptr_t thread = _beginthreadex(nullptr, 0, &CSetWnd::UpdateCheckThread, held, 0, nullptr);
    if (!thread) {
        delete held;
        return;
    }
    m_threads[0] = reinterpret_cast<HANDLE>(thread);
}

void CSetWnd::StopThreads() {
    for (auto& param : m_params)
        if (param && param->stopEvent) ::SetEvent(param->stopEvent);
    for (HANDLE& thread : m_threads) {
        if (!thread) continue;
        // The thread hands its work over with SendMessage: keep taking those while waiting, so
        // that it can reach its stop event instead of waiting for this thread forever.
        const DWORD start = ::GetTickCount();
        DWORD r;
        for (;;) {
            DWORD spent = ::GetTickCount() - start;
            DWORD left = spent >= SETWND_STOP_WAIT_MS ? 0 : SETWND_STOP_WAIT_MS - spent;
            r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
            if (r != WAIT_OBJECT_0 + 1) break;
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        if (r == WAIT_OBJECT_0) DebugOutput(L"所有对象处于激发状态\n");
        else if (r == WAIT_ABANDONED_0) DebugOutput(L"所有对象处于激发状态，但其中有未释放的Mutex 对象\n");
        else if (r == WAIT_TIMEOUT) DebugOutput(L"所有对象处于非激发状态，超时\n");
        else DebugOutput(L"错误\n");
        // A thread still waiting for the service is not terminated: it holds its own share of
        // the parameters, hands nothing over once stopped and ends when its request does.
        ::CloseHandle(thread);
        thread = nullptr;
    }
    for (auto& param : m_params) param.reset();
}

void CSetWnd::ShowUpdateButton(bool shown) {
    if (CControlUI* button = m_pm.FindControl(L"update_fw_and_ap")) {
        button->SetEnabled(shown);
        button->SetVisible(shown);
    }
}

void CSetWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    if ((sender == m_title.close && m_title.close) || (sender == m_laterBtn && m_laterBtn)) {
        StopThreads();
        Close(0);
        return;
    }
    if (m_title.Click(*this, sender)) return;
    CDuiString name = sender->GetName();
    if (name.CompareNoCase(L"set_in_update_wnd_btn") == 0) {
        if (CControlUI* hint = m_pm.FindControl(L"update_tishi_layout")) hint->SetVisible(false);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_pm.ScaleValue(SETWND_WIDTH), m_pm.ScaleValue(SETWND_HEIGHT),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (name.CompareNoCase(L"update_fw_and_ap") == 0) {
        if (auto* tabs = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"get_update_tab_layout"))) tabs->SelectItem(1);
    } else if (name.CompareNoCase(L"update_OK_btn") == 0) {
        QueueCheckedUpdates();
        if (CControlUI* button = m_pm.FindControl(L"update_fw_and_ap")) button->SetEnabled(false);
        if (auto* tabs = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"get_update_tab_layout"))) tabs->SelectItem(0);
    }
    // "homepage_btn", "menubtn" and everything else: no action.
}

void CSetWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName().CompareNoCase(L"check_name_select") != 0) return;
    bool anyChecked = false;
    for (int i = 0; m_updateList && i < m_updateList->GetCount(); ++i)
        if (CUpdateInfoListItemUI* row = GetUpdateRow(i)) anyChecked = anyChecked || row->IsChecked();
    ShowUpdateButton(anyChecked);
}

void CSetWnd::OnItemSelect(TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender != m_languageCombo) return;
    int index = m_languageCombo->GetCurSel();
    if (!m_owner) return;
    m_languageIndex = index;
    ::SendMessageW(m_owner, WM_LANGUAGE_CHANGED, (WPARAM)index, 0);
}

LRESULT CSetWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if ((wParam & 0xFFF0) == SC_CLOSE) StopThreads();
    // A system close ends this window only; a quit message would end the program's main loop too.
    return dialogs::SysCommand(*this, m_title, wParam, bHandled,
                               [&] { return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled); });
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    bHandled = false;
    const UINT forward = ShellMessages().WM_FORWARD_MSG;
    if (forward != 0 && uMsg == forward) {
        OnUpdateProgress((int)wParam, (int)lParam);
        return 0;
    }
    switch (uMsg) {
    case WM_CLOSE:
        if (IsTransferActive()) {
            bHandled = true;
            return 0;
        }
        StopThreads();
        return 0;
    case WM_DPICHANGED: dialogs::ApplyDpiChange(m_pm, wParam, lParam); return 0;
    case WM_LANGUAGE_CHANGED:
        if (m_status == kStatusUpToDate) SetUpdateStatus(kStatusUpToDate);
        dialogs::RelayoutForLanguage(m_pm);
        return 0;
    default: break;
    }
    if (uMsg == WM_UPDATE_CHECK_STEP) {
        bHandled = true;
        return OnCheckStep(lParam);
    }
    return 0;
}

int OpenSetWnd(HWND owner, int dpi, int languageIndex, const UpdateIdentityList& rows, int centred, HWND& handle) {
    if (handle && ::IsWindow(handle)) return 0;  // at most one settings window
    auto wnd = std::make_unique<CSetWnd>();
    if (!wnd->Create(owner, L"SetWnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, SETWND_WIDTH,
                     SETWND_HEIGHT))
        return -1;
    HWND hwnd = wnd->GetHWND();
    handle = hwnd;
    wnd->SetDPI(dpi);
    SIZE size = wnd->GetWindowSize();
    wnd->SetOwner(owner, languageIndex);
    UpdateIdentityList present;
    for (const ProductIdentityRow& row : rows)
        if (row.version != 0) present.push_back(row);
    wnd->SetDeviceList(present);
    if (centred || !owner) {
        wnd->CenterWindow();
    } else {
        RECT main = {};
        ::GetWindowRect(owner, &main);
        int x = main.right - size.cx - ::MulDiv(30, wnd->GetDPI(), 96);
        int y = main.top + ::MulDiv(60, wnd->GetDPI(), 96);
        ::SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UINT result = wnd->ShowModal();
    handle = nullptr;
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    return (int)result;
}
