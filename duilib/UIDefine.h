#pragma once
// Shared records, flags and interfaces of the UI library.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include "UIString.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

// ---- event kinds handed to CControlUI::DoEvent ---------------------------------------------
// The key kinds lie between UIEVENT__KEYBEGIN and UIEVENT__KEYEND, the mouse kinds between
// UIEVENT__MOUSEBEGIN and UIEVENT__MOUSEEND, so a control can test a whole range at once.
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN = 2,
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT__KEYEND = 7,
    UIEVENT__MOUSEBEGIN = 8,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_RBUTTONUP = 16,
    UIEVENT_DBLCLICK = 17,
    UIEVENT_CONTEXTMENU = 18,
    UIEVENT_SCROLLWHEEL = 19,
    UIEVENT__MOUSEEND = 20,
    UIEVENT_KILLFOCUS = 21,
    UIEVENT_SETFOCUS = 22,
    UIEVENT_WINDOWSIZE = 23,
    UIEVENT_SETCURSOR = 24,
    UIEVENT_MENU = 25,
    UIEVENT_COMMAND = 26,
    UIEVENT_TIMER = 27,
    UIEVENT__LAST = 28,
};
static_assert(UIEVENT_TIMER == 27, "program code tests the timer kind by its number");

// ---- control flags (GetControlFlags) ---------------------------------------------------------
constexpr UINT UIFLAG_TABSTOP = 0x00000001;
constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
constexpr UINT UIFLAG_WANTRETURN = 0x00000004;

// ---- FindControl flags -------------------------------------------------------------------------
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;
constexpr UINT UIFIND_UPDATETEST = 0x00000008;
constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// ---- control state bits (buttons, options, list rows, separators) -----------------------------
constexpr UINT UISTATE_FOCUSED = 0x00000001;
constexpr UINT UISTATE_SELECTED = 0x00000002;
constexpr UINT UISTATE_DISABLED = 0x00000004;
constexpr UINT UISTATE_HOT = 0x00000008;
constexpr UINT UISTATE_PUSHED = 0x00000010;
constexpr UINT UISTATE_READONLY = 0x00000020;
constexpr UINT UISTATE_CAPTURED = 0x00000040;

// ---- notification types ------------------------------------------------------------------------
#define DUI_MSGTYPE_WINDOWINIT L"windowinit"
#define DUI_MSGTYPE_WINDOWSIZE L"windowsize"
#define DUI_MSGTYPE_CLICK L"click"
#define DUI_MSGTYPE_SELECTCHANGED L"selectchanged"
#define DUI_MSGTYPE_CHECKCLICK L"checkclick"
#define DUI_MSGTYPE_ITEMSELECT L"itemselect"
#define DUI_MSGTYPE_ITEMACTIVATE L"itemactivate"
#define DUI_MSGTYPE_ITEMCLICK L"itemclick"
#define DUI_MSGTYPE_VALUECHANGED L"valuechanged"
#define DUI_MSGTYPE_MOVEVALUECHANGED L"movevaluechanged"
#define DUI_MSGTYPE_COLORCHANGED L"colorchanged"
#define DUI_MSGTYPE_SETFOCUS L"setfocus"
#define DUI_MSGTYPE_KILLFOCUS L"killfocus"
#define DUI_MSGTYPE_TEXTCHANGED L"textchanged"
#define DUI_MSGTYPE_RETURN L"return"
#define DUI_MSGTYPE_TIMER L"timer"
#define DUI_MSGTYPE_MENU L"menu"
#define DUI_MSGTYPE_DBCLICK L"dbclick"
#define DUI_MSGTYPE_SCROLL L"scroll"
#define DUI_MSGTYPE_DROPDOWN L"dropdown"
#define DUI_MSGTYPE_TABSELECT L"tabselect"
#define DUI_MSGTYPE_SHOWACTIVEX L"showactivex"

// ---- interface names for GetInterface ----------------------------------------------------------
#define DUI_CTR_CONTROL L"Control"
#define DUI_CTR_CONTAINER L"Container"
#define DUI_CTR_ICONTAINER L"IContainer"
#define DUI_CTR_VERTICALLAYOUT L"VerticalLayout"
#define DUI_CTR_HORIZONTALLAYOUT L"HorizontalLayout"
#define DUI_CTR_TABLAYOUT L"TabLayout"
#define DUI_CTR_LABEL L"Label"
#define DUI_CTR_TEXT L"Text"
#define DUI_CTR_BUTTON L"Button"
#define DUI_CTR_OPTION L"Option"
#define DUI_CTR_CHECKBOX L"CheckBox"
#define DUI_CTR_SCROLLBAR L"ScrollBar"

// The window message the paint manager posts to itself to deliver queued notifications and
// to free controls whose deletion was deferred. Private to the library.
constexpr UINT WM_DUI_APP = WM_APP + 0x3A1;
// Win32 timer ids the paint manager uses on its window; control timers map into this range
// so that window code which handles its own WM_TIMER ids never collides with them.
constexpr UINT_PTR UITIMER_ID_BASE = 0x10000;

// ---- records -------------------------------------------------------------------------------------
struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    TCHAR chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TFontInfo {
    HFONT hFont = nullptr;
    CDuiString sFontName;
    int iSize = 0;  // in 96-DPI pixels
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    TEXTMETRICW tm = {};
};

struct TImageInfo {
    HBITMAP hBitmap = nullptr;
    LPBYTE pBits = nullptr;  // premultiplied BGRA, top-down, nX * nY pixels
    int nX = 0;
    int nY = 0;
    bool bAlpha = false;
    bool bUseHSL = false;
    CDuiString sResType;
    DWORD dwMask = 0;
};

struct TDrawInfo {
    CDuiString sDrawString;
    CDuiString sImageName;
    CDuiString sResType;
    RECT rcDest = {0, 0, 0, 0};
    RECT rcSource = {0, 0, 0, 0};
    RECT rcCorner = {0, 0, 0, 0};
    DWORD dwMask = 0;
    BYTE uFade = 255;
    bool bHole = false;
    bool bTiledX = false;
    bool bTiledY = false;
    bool bHSL = false;
    void Clear() { *this = TDrawInfo(); }
    // Fills the record from an image description string (see README).
    void Parse(LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);
};

// Base of records the library allocates and hands to the program (a menu command, for one);
// the program frees them with CPaintManagerUI::DeletePtr, which expects this base's address.
// Every live record is known, so a pointer that arrives in a window message can be checked
// (IsLive) before it is used: another process may post the same message number.
struct TPtrRecord {
    TPtrRecord();
    TPtrRecord(const TPtrRecord&);
    TPtrRecord& operator=(const TPtrRecord&) = default;
    virtual ~TPtrRecord();
    static bool IsLive(const void* p);
};

// ---- interfaces ----------------------------------------------------------------------------------
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Message filters see a window's messages before its paint manager does; returning a result
// with bHandled set stops the message there.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() = default;
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

// Lets the builder create controls for tags it does not know.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

// Hook called when a tooltip is about to show (kept for windows that want to adjust it).
class IToolTipCallBack {
public:
    virtual ~IToolTipCallBack() = default;
    virtual void OnToolTipShow(CControlUI* /*pControl*/, CDuiString& /*sTitle*/, CDuiString& /*sText*/) {}
};

// ---- small helpers ---------------------------------------------------------------------------------
// "#FF00FF00", "0xFF00FF00" or "FF00FF00" → 0xFF00FF00; six digits get an opaque alpha.
DWORD ParseColor(LPCTSTR s);
// "l,t,r,b" with one separator (comma or blank) between numbers; missing numbers are 0.
RECT ParseRect(LPCTSTR s);
SIZE ParseSize(LPCTSTR s);
bool ParseBool(LPCTSTR s);
inline bool IsRectEmptyOrInvalid(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

} // namespace DuiLib
