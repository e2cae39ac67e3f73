#pragma once
// CControlUI: the base of every element of a window's control tree.
#include "UIDefine.h"
#include <functional>

namespace DuiLib {

class CControlUI;
// FindControl visitor: returns the control when it matches, else null.
typedef CControlUI* (CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();

    // ---- identity -------------------------------------------------------------------------
    virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(LPCTSTR pstrName);
    virtual LPCTSTR GetClass() const;
    virtual LPVOID GetInterface(LPCTSTR pstrName);
    virtual UINT GetControlFlags() const;
    virtual CPaintManagerUI* GetManager() const { return m_pManager; }
    // Attaches the control (and, for containers, its children) to a paint manager. bInit
    // calls DoInit; it runs on every such attach, not only the first.
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const { return m_pParent; }
    virtual void Init();
    virtual void DoInit() {}
    // The virtual window notifications of this control go to; inherited from the nearest
    // ancestor that names one.
    void SetVirtualWnd(LPCTSTR pstrValue);
    CDuiString GetVirtualWnd() const;

    // ---- content ----------------------------------------------------------------------------
    // In language-key mode a text equal to a language key shows translated and reads back
    // translated; other texts stay literal.
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    CDuiString GetRawText() const { return m_sText; }
    void SetTextKeyMode(bool bKey) { m_bTextKey = bKey; Invalidate(); }
    bool IsTextKeyMode() const { return m_bTextKey; }
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText);
    void SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
    int GetToolTipWidth() const { return m_nTooltipWidth; }
    // A title and text shown instead of the tooltip when the text is not empty; both literal.
    void SetUserToolTitle(LPCTSTR pstrTitle) { m_sUserToolTitle = pstrTitle ? pstrTitle : L""; }
    void SetUserToolText(LPCTSTR pstrText) { m_sUserToolText = pstrText ? pstrText : L""; }
    CDuiString GetUserToolTitle() const { return m_sUserToolTitle; }
    CDuiString GetUserToolText() const { return m_sUserToolText; }
    virtual CDuiString GetUserData() const { return m_sUserData; }
    virtual void SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText ? pstrText : L""; }
    virtual UINT_PTR GetTag() const { return m_pTag; }
    virtual void SetTag(UINT_PTR pTag) { m_pTag = pTag; }
    virtual TCHAR GetShortcut() const { return m_chShortcut; }
    virtual void SetShortcut(TCHAR ch) { m_chShortcut = ch; }
    virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
    virtual void SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
    // Cursor shown over the control: a system cursor id (IDC_ARROW, IDC_HAND...); 0 = default.
    void SetCursor(WORD wCursor) { m_wCursor = wCursor; }
    void SetCursor(LPCTSTR idc) { m_wCursor = (WORD)(ULONG_PTR)idc; }  // IDC_HAND and kin
    WORD GetCursor() const { return m_wCursor; }

    // ---- look --------------------------------------------------------------------------------
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD dwBackColor);
    DWORD GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(DWORD dwBackColor);
    CDuiString GetBkImage() const { return m_sBkImage; }
    void SetBkImage(LPCTSTR pStrImage);
    CDuiString GetForeImage() const { return m_sForeImage; }
    void SetForeImage(LPCTSTR pStrImage);
    DWORD GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(DWORD dw);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD dwBorderColor);
    DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(DWORD dwBorderColor);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int nSize);
    void SetBorderSize(RECT rc);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE cxyRound);
    // Colour adjustment for images drawn with hsl='true' (identity unless a window sets one).
    virtual DWORD GetAdjustColor(DWORD dwColor) { return dwColor; }
    // Draws an image description; false when nothing could be drawn.
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);

    // ---- geometry ------------------------------------------------------------------------------
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual RECT GetRelativePos() const;
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
    virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    // Padding and fixed/min/max sizes are kept in 96-DPI units as set; layouts scale them.
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT rcPadding);
    virtual SIZE GetFixedXY() const { return m_cXY; }  // float position (left, top)
    virtual void SetFixedXY(SIZE szXY);
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const { return m_cxyMin.cx; }
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const { return m_cxyMax.cx; }
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const { return m_cxyMin.cy; }
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const { return m_cxyMax.cy; }
    virtual void SetMaxHeight(int cy);
    // Size wanted in real pixels; 0 in a dimension = stretch.
    virtual SIZE EstimateSize(SIZE szAvailable);
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool bFloat = true);
    // Real pixels for a 96-DPI length, through the manager's DPI (1:1 without a manager).
    int Scale(int v) const;
    RECT Scale(RECT rc) const;

    // ---- state ---------------------------------------------------------------------------------
    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    bool IsOwnVisible() const { return m_bVisible; }
    virtual void SetVisible(bool bVisible = true);
    // Pushed down by an ancestor that hides or shows.
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool bEnable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool bEnable = true) { m_bKeyboardEnabled = bEnable; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    // Called by the manager when the focus moves; does not notify.
    void SetFocusedFlag(bool b) { m_bFocused = b; }

    // ---- tree walk --------------------------------------------------------------------------
    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);
    // Depth-first pre-order search of the descendants (not the control itself) by name.
    virtual CControlUI* FindSubControl(LPCTSTR pstrName);

    // ---- painting and layout --------------------------------------------------------------
    virtual void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    virtual void NeedUpdate();
    virtual void NeedParentUpdate();
    virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintForeColor(HDC hDC);
    virtual void PaintForeImage(HDC hDC);
    virtual void PaintBorder(HDC hDC);

    // ---- behaviour ---------------------------------------------------------------------------
    // Visible and enabled by default.
    virtual bool Activate();
    virtual void Event(TEventUI& event);  // filters by the event listener, then DoEvent
    virtual void DoEvent(TEventUI& event);
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    // "name1=\"v1\" name2=\"v2\"" (the body of a <Style>/<Default>).
    CControlUI* ApplyAttributeList(LPCTSTR pstrList);

    // Optional observer of every event, before DoEvent; returning false swallows the event.
    std::function<bool(TEventUI&)> OnEvent;

protected:
    // The control's own paint steps, background to text (DoPaint adds the border).
    void PaintContent(HDC hDC);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sVirtualWnd;
    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sUserToolTitle;
    CDuiString m_sUserToolText;
    CDuiString m_sUserData;
    UINT_PTR m_pTag = 0;
    TCHAR m_chShortcut = 0;
    bool m_bTextKey = false;
    bool m_bMenuUsed = false;
    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bSetPos = false;  // guards SetPos against re-entry through NeedUpdate
    int m_nTooltipWidth = 300;
    WORD m_wCursor = 0;

    RECT m_rcItem = {0, 0, 0, 0};
    RECT m_rcPadding = {0, 0, 0, 0};
    RECT m_rcPaint = {0, 0, 0, 0};
    SIZE m_cXY = {0, 0};
    SIZE m_cxyFixed = {0, 0};
    SIZE m_cxyMin = {0, 0};
    SIZE m_cxyMax = {9999, 9999};

    DWORD m_dwBackColor = 0;
    DWORD m_dwBackColor2 = 0;
    DWORD m_dwForeColor = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    RECT m_rcBorderSize = {0, 0, 0, 0};
    SIZE m_cxyBorderRound = {0, 0};
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;
};

// The mouse state of the controls that keep one (UISTATE_HOT, UISTATE_PUSHED, UISTATE_CAPTURED
// in their m_uButtonState). SetStateBits sets or clears bits and repaints the control when that
// changed anything. TrackHover takes mouse enter and leave: hot on entering an enabled control,
// not hot on leaving; it returns whether the event was one of the two.
void SetStateBits(CControlUI* pControl, UINT& uState, UINT uBits, bool bOn);
bool TrackHover(CControlUI* pControl, UINT& uState, const TEventUI& event);

// A control that takes no mouse input (mouse="false") hands mouse events on: to its parent, or
// to its base class's handling (base) when it has none. True when the event was handed on.
template <class Base>
bool PassMouseOn(CControlUI* pControl, TEventUI& event, Base&& base) {
    if (pControl->IsMouseEnabled() || event.Type <= UIEVENT__MOUSEBEGIN || event.Type >= UIEVENT__MOUSEEND) return false;
    if (CControlUI* parent = pControl->GetParent()) parent->DoEvent(event);
    else base();
    return true;
}

} // namespace DuiLib
