/*
 * Gives the program's secondary windows their common behaviour and implements the about box on top
 * of it. InitWindow must run Find before clicks arrive, because Click compares the sender with the
 * stored pointers. A minimise, maximise or restore click is sent as a system command to the same
 * window, so it comes back through OnSysCommand into SysCommand, where the base class carries it
 * out and the buttons are then switched. The helpers for DPI, language and translated text work
 * only on the paint manager passed to them.
 */
#include "AboutWnd.h"

using namespace DuiLib;

namespace dialogs {

void TitleButtons::Find(CPaintManagerUI& pm) {
    close = pm.FindControl(L"closebtn");
    max = pm.FindControl(L"maxbtn");
    restore = pm.FindControl(L"restorebtn");
    min = pm.FindControl(L"minbtn");
    menu = pm.FindControl(L"menubtn");
}

bool TitleButtons::Click(CWindowWnd& wnd, CControlUI* sender) const {
    // A button the skin lacks is stored as null, so a null sender would match it and run its
    // command; it is turned away first.
    if (!sender) return false;
    if (sender == close) {
        wnd.Close(0);
    } else if (sender == min) {
        wnd.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (sender == max) {
        wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (sender == restore) {
        wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (sender != menu) {
        return false;
    }
    return true;
}

void TitleButtons::FollowZoom(bool wasZoomed, bool isZoomed) const {
    // With the state unchanged, for example after a move command, both buttons keep the visibility
    // they have.
    if (wasZoomed == isZoomed) return;
    if (max) max->SetVisible(!isZoomed);
    if (restore) restore->SetVisible(isZoomed);
}

LRESULT SysCommand(CWindowWnd& wnd, const TitleButtons& title, WPARAM wParam, bool& bHandled,
                   const std::function<LRESULT()>& base) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: 0xF063 & 0xFFF0 is 0xF060, which is SC_CLOSE.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        wnd.Close(0);
        bHandled = true;
        return 0;
    }
    bool wasZoomed = ::IsZoomed(wnd.GetHWND()) != FALSE;
    LRESULT r = base();
    title.FollowZoom(wasZoomed, ::IsZoomed(wnd.GetHWND()) != FALSE);
    return r;
}

bool IsSupportedDpi(int dpi) {
    return dpi == 48 || dpi == 72 || dpi == 96 || dpi == 120 || dpi == 144 || dpi == 168 || dpi == 192;
}

void RelayoutForLanguage(CPaintManagerUI& pm) {
    ::InvalidateRect(pm.GetPaintWindow(), nullptr, TRUE);
    if (CControlUI* root = pm.GetRoot()) root->NeedUpdate();
    pm.NeedUpdate();
}

void ApplyDpiChange(CPaintManagerUI& pm, WPARAM wParam, LPARAM lParam) {
    // Windows reports the same DPI for both axes in the two words of wParam, so the low word is
    // enough.
    pm.SetDPI(LOWORD(wParam));
    pm.ResetDPIAssets();
    if (const RECT* rc = reinterpret_cast<const RECT*>(lParam))
        ::SetWindowPos(pm.GetPaintWindow(), nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    if (CControlUI* root = pm.GetRoot()) root->NeedUpdate();
}

CDuiString TranslateThrough(CPaintManagerUI& pm, LPCTSTR label, LPCTSTR key) {
    CControlUI* probe = pm.FindControl(label);
    if (!probe) return key;
    // The label translates the key when its text is read back. It keeps the key afterwards, so
    // each call simply overwrites the last one; without the label the caller gets the bare key.
    probe->SetText(key);
    return probe->GetText();
}

}  // namespace dialogs

DUI_BEGIN_MESSAGE_MAP(CAboutWnd, WindowImplBase)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CAboutWnd::OnClick)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CAboutWnd::OnItemSelect)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CAboutWnd::OnSelectChanged)
DUI_END_MESSAGE_MAP()

void CAboutWnd::OnFinalMessage(HWND hWnd) { WindowImplBase::OnFinalMessage(hWnd); }

void CAboutWnd::InitWindow() { m_title.Find(m_pm); }

void CAboutWnd::OnClick(TNotifyUI& msg) {
    // "homepage_btn" and every other control: no action.
    m_title.Click(*this, msg.pSender);
}

void CAboutWnd::OnSelectChanged(TNotifyUI&) {}
void CAboutWnd::OnItemSelect(TNotifyUI&) {}

void CAboutWnd::SetVersion(LPCTSTR version) {
    CControlUI* label = m_pm.FindControl(L"software_ver_label");
    if (!label) return;
    CDuiString text = dialogs::TranslateThrough(m_pm, L"text_test", L"software_rev_text");
    // A null version leaves just the translated prefix on the label.
    text += version ? version : L"";
    label->SetText(text);
}

LRESULT CAboutWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    return dialogs::SysCommand(*this, m_title, wParam, bHandled,
                               [&] { return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled); });
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, bool& bHandled) {
    if (uMsg == WM_LANGUAGE_CHANGED) dialogs::RelayoutForLanguage(m_pm);
    // Left unhandled, so the message still goes on to its usual processing after the relayout.
    bHandled = false;
    return 0;
}
