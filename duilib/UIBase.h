#pragma once
// CWindowWnd: a real Win32 window owned by a C++ object. CNotifyPump: routes notifications
// through static message maps and to virtual windows.
#include "UIDefine.h"
#include <map>
#include <string>

namespace DuiLib {

// ---- notify pump and message maps ------------------------------------------------------------
class CNotifyPump;
typedef void (CNotifyPump::*DUI_PMSG)(TNotifyUI& msg);

enum DuiSig {
    DuiSig_end = 0,
    DuiSig_vn = 1,  // void (TNotifyUI&)
};

struct DUI_MSGMAP_ENTRY {
    LPCTSTR sMsgType;   // notification type, compared exactly
    LPCTSTR sCtrlName;  // control name, compared without case; empty = any control
    UINT nSig;
    DUI_PMSG pfn;
};

struct DUI_MSGMAP {
    const DUI_MSGMAP* (*pfnGetBaseMap)();
    const DUI_MSGMAP_ENTRY* lpEntries;
};

#define DUI_DECLARE_MESSAGE_MAP()                                  \
private:                                                           \
    static const ::DuiLib::DUI_MSGMAP_ENTRY _messageEntries[];    \
                                                                   \
protected:                                                         \
    static const ::DuiLib::DUI_MSGMAP messageMap;                 \
    static const ::DuiLib::DUI_MSGMAP* _GetBaseMessageMap();      \
    const ::DuiLib::DUI_MSGMAP* GetMessageMap() const override;   \
                                                                   \
public:                                                            \
    static const ::DuiLib::DUI_MSGMAP* GetThisMessageMap() { return &messageMap; }

// A class's rows, chained to baseClass's table.
#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const ::DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap() { return baseClass::GetThisMessageMap(); } \
    const ::DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; }       \
    const ::DuiLib::DUI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap, &theClass::_messageEntries[0]}; \
    const ::DuiLib::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define DUI_END_MESSAGE_MAP() {nullptr, nullptr, ::DuiLib::DuiSig_end, nullptr} };

#define DUI_ON_MSGTYPE(msgtype, memberFxn) \
    {msgtype, L"", ::DuiLib::DuiSig_vn, static_cast<::DuiLib::DUI_PMSG>(&memberFxn)},
#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn) \
    {msgtype, ctrname, ::DuiLib::DuiSig_vn, static_cast<::DuiLib::DUI_PMSG>(&memberFxn)},
#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)
#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn) \
    DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, ctrname, memberFxn)
#define DUI_ON_KILLFOCUS_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_KILLFOCUS, ctrname, memberFxn)
#define DUI_ON_ITEMSELECT_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_ITEMSELECT, ctrname, memberFxn)

class CNotifyPump {
public:
    CNotifyPump() = default;
    virtual ~CNotifyPump() = default;
    // Notifications whose sVirtualWnd names this pump go to it instead of the map.
    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    CNotifyPump* GetVirtualWnd(LPCTSTR strName) const;
    // Routes by the message's virtual window, else through this object's map chain: the first
    // row (derived class first) whose type and control name match runs. Returns true when a
    // row ran.
    bool NotifyPump(TNotifyUI& msg);
    bool LoopDispatch(TNotifyUI& msg);

    static const DUI_MSGMAP* GetThisMessageMap() { return &messageMap; }

protected:
    virtual const DUI_MSGMAP* GetMessageMap() const { return &messageMap; }
    static const DUI_MSGMAP messageMap;
    static const DUI_MSGMAP_ENTRY _messageEntries[];

private:
    struct NoCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, CNotifyPump*, NoCaseLess> m_VirtualWndMap;
};

// ---- window -------------------------------------------------------------------------------------
class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
    // A popup frame with the styles the skin-built windows use.
    HWND CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle = 0, DWORD dwExStyle = 0);
    HWND Subclass(HWND hWnd);
    void Unsubclass();
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Disables the owner and runs a nested message loop until this window is destroyed;
    // returns the value given to Close. A WM_QUIT ends the loop and is posted again.
    UINT ShowModal();
    // Posts WM_CLOSE carrying nRet.
    void Close(UINT nRet = 0);
    // Centres over a visible owner, else on the work area of the window's monitor.
    void CenterWindow();
    // Big and small icon from the module's icon resource.
    void SetIcon(UINT nRes);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    void ResizeClient(int cx = -1, int cy = -1);
    bool IsModal() const { return m_pModalResult != nullptr; }

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // After WM_NCDESTROY; a window object that owns itself deletes itself here.
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    WNDPROC m_OldWndProc = ::DefWindowProcW;
    bool m_bSubclassed = false;
    UINT* m_pModalResult = nullptr;
};

} // namespace DuiLib
