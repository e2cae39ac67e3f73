#pragma once
// WindowImplBase: a window whose content is built from a skin file and driven by its own
// paint manager. Derived windows name their skin and class, and handle notifications.
#include "UIBase.h"
#include "UIManager.h"
#include "UIDlgBuilder.h"
#include "UIResourceManager.h"

namespace DuiLib {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText,
                       public IToolTipCallBack {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    CPaintManagerUI* GetPaintManager() { return &m_pm; }
    // What the builder made of the skin (null when the skin was missing or broken).
    CControlUI* GetRoot() const { return m_pm.GetRoot(); }

    virtual void InitWindow() {}
    void OnFinalMessage(HWND hWnd) override;
    // Base: dispatch through the message maps (and virtual windows).
    void Notify(TNotifyUI& msg) override;
    // Base: nothing. Windows handle their title buttons here.
    virtual void OnClick(TNotifyUI& msg);

protected:
    // Resource name (res.xml), file below the resource path, or XML text.
    virtual CDuiString GetSkinFile() = 0;
    LPCTSTR GetWindowClassName() const override = 0;
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    virtual CDuiString GetSkinFolder() { return CDuiString(); }
    CControlUI* CreateControl(LPCTSTR pstrClass) override { (void)pstrClass; return nullptr; }
    // Text for a language key before the language file is asked (base: none).
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override { (void)lpstrId; (void)lpstrType; return nullptr; }
    // Enter/Escape seen by the pre-message filter; base: no action (FALSE).
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam) { (void)wParam; return FALSE; }
    // Pre-translate filter for key messages of this window.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    CPaintManagerUI m_pm;

    DUI_DECLARE_MESSAGE_MAP()
};

// Stub for windows that would host a browser: no browser control exists in this library.
class CWebBrowserEventHandler {
public:
    virtual ~CWebBrowserEventHandler() = default;
    virtual HRESULT GetHostInfo(void* pInfo) { (void)pInfo; return S_OK; }
    virtual HRESULT ShowContextMenu(DWORD, POINT*, void*, void*) { return E_NOTIMPL; }
    virtual HRESULT TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
};

} // namespace DuiLib
