#include "MsgWnd.h"
#include "AboutWnd.h"
#include "DebugOutput.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CMsgWnd, WindowImplBase)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CMsgWnd::OnClick)
DUI_END_MESSAGE_MAP()

void CMsgWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CMsgWnd::InitWindow() { m_pCloseBtn = m_pm.FindControl(L"closebtn"); }

void CMsgWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    if (msg.pSender == m_pCloseBtn) {
        Close(0);
        return;
    }
    CDuiString name = msg.pSender->GetName();
    if (_wcsicmp(name.GetData(), L"confirm_btn") == 0) Close(1);
    else if (_wcsicmp(name.GetData(), L"cancel_btn") == 0) Close(0);
}

void CMsgWnd::SetTitle(LPCTSTR title) {
    if (!title || !*title) return;
    if (CControlUI* label = m_pm.FindControl(L"MessageTitle")) label->SetText(title);
}

void CMsgWnd::SetMsg(LPCTSTR text, bool textIsKey) {
    if (!text || !*text) return;
    if (CControlUI* label = m_pm.FindControl(L"MessageText")) {
        label->SetTextKeyMode(textIsKey);
        label->SetText(text);
    }
}

void CMsgWnd::SetDPI(int dpi) {
    if (dpi == m_dpi) return;
    if (!dialogs::IsSupportedDpi(dpi)) {
        DebugOutput(L"MSG_WND DPI SET ERROR");
        dpi = 96;
    }
    m_dpi = dpi;
    CPaintManagerUI::SetAllDPI(dpi);
}

void CMsgWnd::SetButtonMode(int mode) {
    CControlUI* confirm = m_pm.FindControl(L"confirm_btn");
    CControlUI* cancel = m_pm.FindControl(L"cancel_btn");
    if (mode == 0) {
        if (confirm) confirm->SetVisible(true);
        if (cancel) cancel->SetVisible(false);
    } else if (mode == 1) {
        if (confirm) confirm->SetVisible(true);
        if (cancel) cancel->SetVisible(true);
    }
}

LRESULT CMsgWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // The default handling has run once the base returns, and a system close has destroyed the
    // window and deleted this object with it: the command counts as handled, so that nothing
    // after this call touches the object again.
    LRESULT r = WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    bHandled = true;
    return r;
}

LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_DPICHANGED) dialogs::ApplyDpiChange(m_pm, wParam, lParam);
    bHandled = false;
    return 0;
}

int ShowMsgBox(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, bool textIsKey, int buttonMode) {
    CMsgWnd* wnd = new CMsgWnd();
    // Without a window the object is never handed to a final message; it is left as it is
    // rather than risk freeing it twice.
    if (!wnd->Create(owner, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) return 0;
    wnd->SetTitle(title);
    wnd->SetMsg(text, textIsKey);
    wnd->SetDPI(dpi);
    wnd->SetButtonMode(buttonMode);
    wnd->CenterWindow();
    return static_cast<int>(wnd->ShowModal());
}
