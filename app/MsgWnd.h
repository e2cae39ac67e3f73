#pragma once
// The program's own modal message box, built from the skin resource "XML_MSG".
#include <windows.h>
#include "UIlib.h"

class CMsgWnd : public DuiLib::WindowImplBase {
public:
    CMsgWnd() = default;
    ~CMsgWnd() override = default;

    LPCTSTR GetWindowClassName() const override { return L"MsgWnd"; }
    // The object belongs to its window: it goes when the window goes.
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;

    void SetTitle(LPCTSTR title);
    void SetMsg(LPCTSTR text, bool textIsKey);
    // 48..192 in steps of 24; anything else is reported and taken as 96. Applies to every
    // window of the program.
    void SetDPI(int dpi);
    int GetDPI() const { return m_dpi; }
    // 0: confirm only; 1: confirm and cancel; other values keep the skin's buttons.
    void SetButtonMode(int mode);

protected:
    DuiLib::CDuiString GetSkinFile() override { return L"XML_MSG"; }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    DuiLib::CControlUI* m_pCloseBtn = nullptr;
    int m_dpi = 96;

    DUI_DECLARE_MESSAGE_MAP()
};

// Shows a modal message box over owner: 1 when the user confirmed, 0 otherwise. text is a
// language key when textIsKey is set, else shown as given. Empty title or text keep the skin's.
int ShowMsgBox(HWND owner, LPCTSTR title, LPCTSTR text, int dpi, bool textIsKey, int buttonMode);
