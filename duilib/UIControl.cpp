/*
 * Keeps the position, look, state and texts of one element in a control tree, and paints it
 * through CRenderEngine. Setters that change the look end in Invalidate, which clips the control's
 * rectangle against its ancestors before handing it to the manager; those that change the size go
 * through NeedParentUpdate, so that the parent lays out again. SetPos stores the result of a
 * layout and clears the pending-update flag. Events enter at Event, pass the optional observer and
 * reach DoEvent, which handles a few types and sends the rest up the parent chain. Skin attributes
 * arrive as strings and end in the same setters.
 */
#include "UIControl.h"
#include "UIManager.h"
#include "UIRender.h"
#include <cwchar>

namespace DuiLib {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // The control can outlive its manager, so the stored pointer is checked with IsLive before it
    // is dereferenced.
    if (m_pManager && CPaintManagerUI::IsLive(m_pManager)) m_pManager->ReapObjects(this);
}

void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName ? pstrName : L""; }

LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_CONTROL) == 0) return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

// Both pointers are stored before Init runs, so DoInit can already use the manager and the parent.
// A control attached without a parent, such as a root, is not initialised here, even when bInit is
// true.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pParent) Init();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) { m_sVirtualWnd = pstrValue ? pstrValue : L""; }

CDuiString CControlUI::GetVirtualWnd() const {
    // The name is looked up at each call and not cached, so moving the control or renaming an
    // ancestor's window takes effect at once. The control's own name wins; without a name on the
    // whole chain the result is empty.
    for (const CControlUI* p = this; p; p = p->m_pParent)
        if (!p->m_sVirtualWnd.IsEmpty()) return p->m_sVirtualWnd;
    return CDuiString();
}

CDuiString CControlUI::GetText() const {
    if (m_bTextKey && !m_sText.IsEmpty()) return CPaintManagerUI::TranslateText(m_sText);
    return m_sText;
}

// The comparison uses the raw text, not the translated one that GetText may return. Setting an
// equal text costs no repaint, and null counts as empty.
void CControlUI::SetText(LPCTSTR pstrText) {
    CDuiString s = pstrText ? pstrText : L"";
    if (s == m_sText) return;
    m_sText = s;
    Invalidate();
}

CDuiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(LPCTSTR pstrText) {
    CDuiString s = pstrText ? pstrText : L"";
    // Attribute values mark a line break as <n>: "Save<n>Ctrl+S" is stored as two lines.
    s.Replace(L"<n>", L"\n");
    m_sToolTip = s;
}

void CControlUI::SetBkColor(DWORD dw) { if (m_dwBackColor != dw) { m_dwBackColor = dw; Invalidate(); } }
void CControlUI::SetBkColor2(DWORD dw) { if (m_dwBackColor2 != dw) { m_dwBackColor2 = dw; Invalidate(); } }
void CControlUI::SetBkImage(LPCTSTR s) { m_sBkImage = s ? s : L""; Invalidate(); }
void CControlUI::SetForeImage(LPCTSTR s) { m_sForeImage = s ? s : L""; Invalidate(); }
void CControlUI::SetForeColor(DWORD dw) { m_dwForeColor = dw; Invalidate(); }
void CControlUI::SetBorderColor(DWORD dw) { m_dwBorderColor = dw; Invalidate(); }
void CControlUI::SetFocusBorderColor(DWORD dw) { m_dwFocusBorderColor = dw; Invalidate(); }
// The uniform and the per-edge border exclude each other: each overload resets the other's field,
// so the last call decides which form PaintBorder draws. Negative widths become 0.
void CControlUI::SetBorderSize(int n) { m_nBorderSize = n < 0 ? 0 : n; m_rcBorderSize = {0, 0, 0, 0}; Invalidate(); }
void CControlUI::SetBorderSize(RECT rc) { m_rcBorderSize = rc; m_nBorderSize = 0; Invalidate(); }
void CControlUI::SetBorderRound(SIZE cxy) { m_cxyBorderRound = cxy; Invalidate(); }

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

// Shifts the window rectangle by the parent's top left corner. An item at 30,40,130,90 in a parent
// starting at 10,10 gives 20,30,120,80. Without a parent the rectangle is returned unchanged.
RECT CControlUI::GetRelativePos() const {
    RECT rc = m_rcItem;
    if (m_pParent) {
        const RECT& rp = m_pParent->GetPos();
        OffsetRect(&rc, -rp.left, -rp.top);
    }
    return rc;
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // An inverted rectangle collapses to zero size at its left or top edge: left 50 with right 30
    // gives right 50. Width and height therefore cannot be negative after this call.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    // Invalidated once with the old rectangle and once with the new one; without the first call
    // the area the control leaves would keep its old pixels.
    if (bNeedInvalidate) Invalidate();
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    if (bNeedInvalidate) Invalidate();
}

// Shifts the rectangle without touching m_bUpdateNeeded, so a pending layout stays pending, unlike
// in SetPos.
void CControlUI::Move(SIZE sz, bool bNeedInvalidate) {
    if (bNeedInvalidate) Invalidate();
    OffsetRect(&m_rcItem, sz.cx, sz.cy);
    if (bNeedInvalidate) Invalidate();
}

void CControlUI::SetPadding(RECT rc) { m_rcPadding = rc; NeedParentUpdate(); }
void CControlUI::SetFixedXY(SIZE sz) { m_cXY = sz; NeedParentUpdate(); }
// In this and the following size setters a negative value is ignored and the previous one stays.
// Minimum and maximum are not checked against each other here.
void CControlUI::SetFixedWidth(int cx) { if (cx >= 0) { m_cxyFixed.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetFixedHeight(int cy) { if (cy >= 0) { m_cxyFixed.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetMinWidth(int cx) { if (cx >= 0) { m_cxyMin.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetMaxWidth(int cx) { if (cx >= 0) { m_cxyMax.cx = cx; NeedParentUpdate(); } }
void CControlUI::SetMinHeight(int cy) { if (cy >= 0) { m_cxyMin.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetMaxHeight(int cy) { if (cy >= 0) { m_cxyMax.cy = cy; NeedParentUpdate(); } }
void CControlUI::SetFloat(bool b) { m_bFloat = b; NeedParentUpdate(); }

int CControlUI::Scale(int v) const { return m_pManager ? m_pManager->ScaleValue(v) : v; }
RECT CControlUI::Scale(RECT rc) const { return m_pManager ? m_pManager->ScaleRect(rc) : rc; }

// Ignores the available size and reports only the fixed size, scaled to real pixels.
SIZE CControlUI::EstimateSize(SIZE) { return SIZE{Scale(m_cxyFixed.cx), Scale(m_cxyFixed.cy)}; }

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // The effective visibility also depends on the flag pushed down by ancestors. Under a hidden
    // ancestor, changing the own flag alters nothing on screen, so the before and after values are
    // compared and no layout is requested.
    bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    // A hidden control must not keep the keyboard focus.
    if (m_bFocused && !bVisible && m_pManager) m_pManager->SetFocus(nullptr);
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

// Leaves m_bVisible alone, so the control's own setting survives while an ancestor is hidden and
// applies again afterwards. No layout is requested here.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_bFocused && m_pManager) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    Invalidate();
}

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

// Each flag adds a filter, and Proc is asked only when all requested filters pass. With
// UIFIND_HITTEST, pData must point to a POINT, since it is dereferenced before Proc sees it.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        if (!m_bMouseEnabled) return nullptr;
        POINT pt = *static_cast<LPPOINT>(pData);
        // PtInRect excludes the right and bottom edges, so adjoining controls never both claim a
        // point on their shared border, and an empty rectangle matches nothing.
        if (!::PtInRect(&m_rcItem, pt)) return nullptr;
    }
    if ((uFlags & UIFIND_UPDATETEST) != 0 && !m_bUpdateNeeded) return nullptr;
    return Proc(this, pData);
}

// A plain control has no children to search.
CControlUI* CControlUI::FindSubControl(LPCTSTR) { return nullptr; }

void CControlUI::Invalidate() {
    if (!m_pManager || !IsVisible()) return;
    RECT invalidateRc = m_rcItem;
    // Each ancestor cuts the rectangle down further. An item of 0,0,100,50 in a parent of
    // 0,0,80,40 leaves 0,0,80,40; once nothing is left, there is nothing to repaint.
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        RECT rcParent = p->GetPos();
        RECT tmp = invalidateRc;
        if (!::IntersectRect(&invalidateRc, &tmp, &rcParent)) return;
    }
    m_pManager->Invalidate(invalidateRc);
}

void CControlUI::NeedUpdate() {
    // A hidden control is not marked, so its m_bUpdateNeeded flag keeps its former value.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

// A changed size or visibility can shift siblings, so the parent is marked instead of this
// control. Without a parent the control marks itself. The manager is told in either case, even if
// NeedUpdate returned early because its target is hidden.
void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_pManager) m_pManager->NeedUpdate();
}

// Returns false only when pStopControl is reached, before anything of it is drawn. A control
// outside the dirty area returns true, so "nothing to draw" is not mistaken for "stop".
bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (pStopControl == this) return false;
    // m_rcPaint receives the visible part of the dirty area and is read by the paint steps below,
    // so they rely on this call having come first.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    PaintContent(hDC);
    PaintBorder(hDC);
    return true;
}

void CControlUI::PaintContent(HDC hDC) {
    // The order is the stacking order: each step draws over the earlier ones, which puts the text
    // above the foreground colour and image.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintForeColor(hDC);
    PaintForeImage(hDC);
    PaintText(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0) {
        // The gradient gets the full item rectangle, not the clipped one; otherwise a partial
        // repaint would spread the colours over a smaller area and not match its surroundings.
        CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 16);
    } else {
        CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwBackColor));
    }
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty()) return;
    DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintForeColor(HDC hDC) {
    if (m_dwForeColor) CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(m_dwForeColor));
}

void CControlUI::PaintForeImage(HDC hDC) {
    if (!m_sForeImage.IsEmpty()) DrawImage(hDC, m_sForeImage);
}

void CControlUI::PaintBorder(HDC hDC) {
    // The focus colour applies only when it is set; a focused control without one keeps the normal
    // border colour. If the chosen colour is 0, no border is drawn.
    DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (color == 0) return;
    if (m_nBorderSize > 0) {
        int n = Scale(m_nBorderSize);
        if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
            CRenderEngine::DrawRoundRect(hDC, m_rcItem, Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy), n,
                                         GetAdjustColor(color));
        else
            CRenderEngine::DrawRect(hDC, m_rcItem, n, GetAdjustColor(color));
        return;
    }
    // Per-edge borders are filled strips inside the item. With an item of 10,10,110,60 and a
    // scaled left width of 2, the left strip is 10,10,12,60. Edges of width 0 are skipped.
    RECT b = Scale(m_rcBorderSize);
    RECT r = m_rcItem;
    if (b.left > 0) CRenderEngine::DrawColor(hDC, RECT{r.left, r.top, r.left + b.left, r.bottom}, color);
    if (b.top > 0) CRenderEngine::DrawColor(hDC, RECT{r.left, r.top, r.right, r.top + b.top}, color);
    if (b.right > 0) CRenderEngine::DrawColor(hDC, RECT{r.right - b.right, r.top, r.right, r.bottom}, color);
    if (b.bottom > 0) CRenderEngine::DrawColor(hDC, RECT{r.left, r.bottom - b.bottom, r.right, r.bottom}, color);
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::Event(TEventUI& event) {
    if (OnEvent && !OnEvent(event)) return;
    DoEvent(event);
}

// Cases that return consume the event; those that break pass it to the parent. A context menu
// request thus climbs until a control with menus enabled and a manager reports it.
void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, m_wCursor ? MAKEINTRESOURCEW(m_wCursor) : IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_TIMER:
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    // Calls the parent's DoEvent, not Event, so the parent's OnEvent observer does not see events
    // bubbling up from children.
    if (m_pParent) m_pParent->DoEvent(event);
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    // name="value" pairs; a quote inside a value is written as &quot; by the XML itself.
    if (!pstrList) return this;
    const wchar_t* p = pstrList;
    CDuiString name, value;
    while (*p) {
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
        if (!*p) break;
        // For width="80" name='ok' the first round applies width as 80, the second name as ok.
        // Pairs are applied as they are read, so a malformed pair ends the loop but leaves the
        // earlier ones in effect.
        const wchar_t* n = p;
        while (*p && *p != L'=' && *p != L' ') ++p;
        name.Assign(n, (int)(p - n));
        while (*p == L' ') ++p;
        if (*p != L'=') break;
        ++p;
        while (*p == L' ') ++p;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside. If the closing quote is absent, the value runs to the end of the string and is
        // still applied.
        wchar_t q = *p;
        if (q != L'"' && q != L'\'') break;
        ++p;
        const wchar_t* v = p;
        while (*p && *p != q) ++p;
        value.Assign(v, (int)(p - v));
        if (*p) ++p;
        SetAttribute(name, value);
    }
    return this;
}

namespace {
WORD CursorFromName(LPCTSTR v) {
    struct { LPCTSTR name; LPCTSTR id; } table[] = {
        {L"arrow", IDC_ARROW}, {L"ibeam", IDC_IBEAM}, {L"wait", IDC_WAIT}, {L"cross", IDC_CROSS},
        {L"uparrow", IDC_UPARROW}, {L"size", IDC_SIZE}, {L"icon", IDC_ICON}, {L"sizenwse", IDC_SIZENWSE},
        {L"sizenesw", IDC_SIZENESW}, {L"sizewe", IDC_SIZEWE}, {L"sizens", IDC_SIZENS}, {L"sizeall", IDC_SIZEALL},
        {L"no", IDC_NO}, {L"hand", IDC_HAND},
    };
    // IDC_ constants are small ids stored in pointers, so the cast to WORD recovers the id. Names
    // match regardless of case.
    for (auto& t : table)
        if (_wcsicmp(v, t.name) == 0) return (WORD)(ULONG_PTR)t.id;
    // Anything else is read as a decimal id. Text that is no number gives 0, which DoEvent shows
    // as the arrow.
    return (WORD)wcstoul(v, nullptr, 10);
}
} // namespace

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    LPCTSTR v = pstrValue;
    if (n == L"pos") {
        // A rectangle of 10,20,110,50 sets the position to 10,20, the width to 100 and the height
        // to 30. An extent of zero or less leaves that fixed size as it was.
        RECT rc = ParseRect(v);
        SIZE szXY = {rc.left, rc.top};
        SetFixedXY(szXY);
        if (rc.right - rc.left > 0) SetFixedWidth(rc.right - rc.left);
        if (rc.bottom - rc.top > 0) SetFixedHeight(rc.bottom - rc.top);
    } else if (n == L"float") SetFloat(ParseBool(v));
    else if (n == L"padding") SetPadding(ParseRect(v));
    else if (n == L"width") SetFixedWidth(_wtoi(v));
    else if (n == L"height") SetFixedHeight(_wtoi(v));
    else if (n == L"minwidth") SetMinWidth(_wtoi(v));
    else if (n == L"minheight") SetMinHeight(_wtoi(v));
    else if (n == L"maxwidth") SetMaxWidth(_wtoi(v));
    else if (n == L"maxheight") SetMaxHeight(_wtoi(v));
    else if (n == L"bkcolor" || n == L"bkcolor1") SetBkColor(ParseColor(v));
    else if (n == L"bkcolor2") SetBkColor2(ParseColor(v));
    else if (n == L"bordercolor") SetBorderColor(ParseColor(v));
    else if (n == L"focusbordercolor") SetFocusBorderColor(ParseColor(v));
    else if (n == L"forecolor") SetForeColor(ParseColor(v));
    else if (n == L"bordersize") {
        // A comma selects the per-edge overload; a single number sets the uniform border.
        if (wcschr(v, L',')) SetBorderSize(ParseRect(v));
        else SetBorderSize(_wtoi(v));
    } else if (n == L"borderround") SetBorderRound(ParseSize(v));
    else if (n == L"bkimage") SetBkImage(v);
    else if (n == L"foreimage") SetForeImage(v);
    else if (n == L"name") SetName(v);
    else if (n == L"text") SetText(v);
    else if (n == L"textkey") SetTextKeyMode(ParseBool(v));
    else if (n == L"tooltip") SetToolTip(v);
    else if (n == L"tooltipwidth") SetToolTipWidth(_wtoi(v));
    else if (n == L"usertooltitle") SetUserToolTitle(v);
    else if (n == L"usertooltext") SetUserToolText(v);
    else if (n == L"userdata") SetUserData(v);
    else if (n == L"tag") SetTag((UINT_PTR)wcstoull(v, nullptr, 10));
    else if (n == L"enabled") SetEnabled(ParseBool(v));
    else if (n == L"mouse") SetMouseEnabled(ParseBool(v));
    else if (n == L"keyboard") SetKeyboardEnabled(ParseBool(v));
    else if (n == L"visible") SetVisible(ParseBool(v));
    else if (n == L"shortcut") SetShortcut(v[0]);
    else if (n == L"menu") SetContextMenuUsed(ParseBool(v));
    else if (n == L"virtualwnd") SetVirtualWnd(v);
    else if (n == L"cursor") SetCursor(CursorFromName(v));
    else if (n == L"style") {
        // Styles are looked up in the manager, so one set before the control is attached has no
        // effect. The style's attributes are applied on the spot: attributes that come later
        // override them.
        if (m_pManager) {
            LPCTSTR style = m_pManager->GetStyle(v);
            if (style) ApplyAttributeList(style);
        }
    }
    // Unknown names are ignored: skins may carry attributes for other kinds of control.
}

void SetStateBits(CControlUI* pControl, UINT& uState, UINT uBits, bool bOn) {
    // With uState 5 and uBits 4, switching off leaves 1; switching on leaves 5, and the unchanged
    // state returns without a repaint.
    UINT next = bOn ? (uState | uBits) : (uState & ~uBits);
    if (next == uState) return;
    uState = next;
    pControl->Invalidate();
}

bool TrackHover(CControlUI* pControl, UINT& uState, const TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEENTER) {
        // Entering a disabled control leaves the state alone but still counts as handled.
        if (pControl->IsEnabled()) SetStateBits(pControl, uState, UISTATE_HOT, true);
        return true;
    }
    if (event.Type == UIEVENT_MOUSELEAVE) {
        // Cleared without asking IsEnabled, because the control may have been disabled while it
        // was hot.
        SetStateBits(pControl, uState, UISTATE_HOT, false);
        return true;
    }
    return false;
}

} // namespace DuiLib
