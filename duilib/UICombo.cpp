/*
 * Runs a combo box whose items are children of the box but are drawn and picked in a separate
 * pop-up window. Opening records the index, height and offset of each visible item; a pick closes
 * the pop-up and then selects the item in the box. The box owns the pop-up, creates a new one for
 * each opening, and keeps the selected index in step when items are added, removed or moved.
 * Hidden items get no row, so a row number in the pop-up is not an item index and is translated
 * before it reaches the box.
 */
#include "UICombo.h"
#include <algorithm>
#include <cwchar>
#include "UIManager.h"
#include "UIRender.h"

namespace DuiLib {

namespace {
const wchar_t kComboWndClass[] = L"DuiComboWnd";
IListItemUI* AsItem(CControlUI* c) {
    return c ? static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM)) : nullptr;
}
}

// ---- CComboUI ----------------------------------------------------------------------------------

CComboUI::CComboUI() {
    m_ListInfo.dwBkColor = 0xFFFFFFFF;
}

CComboUI::~CComboUI() {
    delete m_pWindow;
    m_pWindow = nullptr;
}

LPCTSTR CComboUI::GetClass() const { return L"ComboUI"; }
LPVOID CComboUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_COMBO) == 0) return static_cast<CComboUI*>(this);
    if (wcscmp(n, DUI_CTR_ILISTOWNER) == 0) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(n);
}
UINT CComboUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_TABSTOP : 0; }

// List items carry their own index, so they are renumbered from the first place that changed.
// Inserting at 2 into five items renumbers 2 to 5. Other children are passed over but still take
// up an index.
void CComboUI::Reindex(int from) {
    for (int i = std::max(0, from); i < (int)m_items.size(); ++i) {
        IListItemUI* item = AsItem(m_items[i]);
        if (item) item->SetIndex(i);
    }
}

bool CComboUI::Add(CControlUI* p) { return AddAt(p, GetCount()); }

bool CComboUI::AddAt(CControlUI* p, int iIndex) {
    if (!p) return false;
    // An index out of range means append here, while the base class would refuse it, so the
    // correction has to come before the base call.
    if (iIndex < 0 || iIndex > GetCount()) iIndex = GetCount();
    if (!CContainerUI::AddAt(p, iIndex)) return false;
    IListItemUI* item = AsItem(p);
    if (item) {
        item->SetOwner(this);
        // An item taken over from another list may still be marked selected.
        item->Select(false);
    }
    Reindex(iIndex);
    // The selected item moved one place on if the new one went in at or before it: with 2
    // selected, inserting at 1 makes it 3, and inserting at 4 changes nothing.
    if (m_iCurSel >= iIndex) ++m_iCurSel;
    // An index the skin asked for earlier is used up here, only while nothing is selected, and
    // without an event.
    if (m_iCurSel < 0 && m_iInitSel == iIndex) {
        m_iInitSel = -1;
        SelectItem(iIndex, false, false);
    }
    return true;
}

bool CComboUI::Remove(CControlUI* p, bool bDoNotDestroy) {
    int i = GetItemIndex(p);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    // The pop-up holds item indexes that the removal would make stale, so it has to be closed
    // first.
    CloseDropDown();
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    Reindex(iIndex);
    if (iIndex < m_iCurSel) {
        --m_iCurSel;
    } else if (iIndex == m_iCurSel) {
        // The selection moves to a neighbour by itself and says so: handlers that follow the
        // combo's selection (the profile list) must see the item that is now shown.
        m_iCurSel = -1;
        int count = GetCount();
        if (count > 0) {
            // count is already the new number of items. With items 0 to 3, removing a selected 1
            // selects the new 1, and removing a selected 3 selects 2. The event carries the new
            // index and the removed one, so the two can be equal.
            int next = iIndex < count ? iIndex : count - 1;
            IListItemUI* item = AsItem(GetItemAt(next));
            if (item) item->Select(true);
            m_iCurSel = next;
            Invalidate();
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, next, iIndex);
        } else {
            Invalidate();
        }
    }
    return true;
}

void CComboUI::RemoveAll() {
    CloseDropDown();
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    Invalidate();
}

bool CComboUI::SetItemIndex(CControlUI* p, int iNewIndex) {
    // Remembered as a pointer, because moving one item can shift another. With B selected in A, B,
    // C, moving A to 2 gives B, C, A and the selected index goes from 1 to 0.
    CControlUI* selected = GetItemAt(m_iCurSel);
    if (!CContainerUI::SetItemIndex(p, iNewIndex)) return false;
    Reindex(0);
    m_iCurSel = selected ? GetItemIndex(selected) : -1;
    return true;
}

// Focus is taken even when the selection stays the same. Otherwise the old item is unmarked first,
// so a bad index ends with nothing selected and false, while a negative one clears the selection
// and returns true. Neither of these raises the event, whatever bTriggerEvent says.
bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (bTakeFocus) SetFocus();
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    if (IListItemUI* prev = AsItem(GetItemAt(m_iCurSel))) prev->Select(false);
    m_iCurSel = -1;
    Invalidate();
    if (iIndex < 0) return true;
    IListItemUI* item = AsItem(GetItemAt(iIndex));
    if (!item) return false;
    item->Select(true);
    // Stored before the event goes out, so a handler that asks for the selection or the text gets
    // the new item.
    m_iCurSel = iIndex;
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
    return true;
}

CDuiString CComboUI::GetText() const {
    CControlUI* c = GetItemAt(m_iCurSel);
    return c ? c->GetText() : CDuiString();
}

// An open list counts as success and sends no second event. A failed Open, for example with no
// visible items, takes m_pWindow back so that IsDropped stays correct.
bool CComboUI::Activate() {
    if (!CContainerUI::Activate()) return false;
    if (m_pWindow) return true;
    m_pWindow = new CComboWnd(this);
    if (!m_pWindow->Open()) {
        delete m_pWindow;
        m_pWindow = nullptr;
        return false;
    }
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
    Invalidate();
    return true;
}

void CComboUI::CloseDropDown() {
    if (!m_pWindow) return;
    CComboWnd* w = m_pWindow;
    // Cleared before the delete: destroying a window sends messages, and a nested call to this
    // method must find nothing left to delete.
    m_pWindow = nullptr;
    delete w;
    m_dwCloseTick = GetTickCount();
    Invalidate();
}

// Deletes the pop-up before it returns, even when one of the pop-up's own methods made the call.
// Such a caller must not touch its members afterwards.
void CComboUI::OnDropDownClosed() {
    // The window is gone (it closed itself); free the object later, outside its own message.
    CloseDropDown();
}

// IsVisible is asked after the base call, because a box told to show can still be hidden by
// something above it.
void CComboUI::SetVisible(bool bVisible) {
    CContainerUI::SetVisible(bVisible);
    if (!IsVisible()) CloseDropDown();
}

void CComboUI::SetInternVisible(bool bVisible) {
    CContainerUI::SetInternVisible(bVisible);
    if (!IsVisible()) CloseDropDown();
}

void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        CloseDropDown();
        m_uButtonState = 0;
    }
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The items live in the drop-down, not inside the box: only the box itself is placed.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

// As in SetPos, the items stay where they are: their coordinates belong to the pop-up, not to the
// box's window.
void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) { CControlUI::Move(szOffset, bNeedInvalidate); }

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // The mouse never reaches the items through the box.
    if (uFlags & UIFIND_HITTEST) return CControlUI::FindControl(Proc, pData, uFlags);
    return CContainerUI::FindControl(Proc, pData, uFlags);
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::DoEvent(TEventUI& event) {
    if (PassMouseOn(this, event, [&] { CContainerUI::DoEvent(event); })) return;
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        Invalidate();
        break;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            // The tick difference is unsigned, so it survives the wrap of the counter. Closed at
            // 1000 and pressed at 1100 gives 100, and the list stays shut; a press at 1200 gives
            // 200 and opens it.
            if (m_pWindow) CloseDropDown();
            // A click on the box that just closed the drop-down (by taking the activation
            // from it) must not open it again.
            else if (GetTickCount() - m_dwCloseTick > 150) Activate();
            SetStateBits(this, m_uButtonState, UISTATE_PUSHED | UISTATE_CAPTURED, true);
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) SetStateBits(this, m_uButtonState, UISTATE_PUSHED | UISTATE_CAPTURED, false);
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_KEYDOWN:
        if (IsEnabled() && (event.chKey == VK_F4 || event.chKey == VK_RETURN || event.chKey == VK_SPACE)) {
            Activate();
            return;
        }
        break;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHover(this, m_uButtonState, event);
        return;
    case UIEVENT_SCROLLWHEEL:
        // The wheel scrolls the page around the combo; it does not change the selection.
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    if (SetListInfoAttribute(m_ListInfo, n, v)) {
        Invalidate();
        return;
    }
    if (wcscmp(n, L"textpadding") == 0) SetTextPadding(ParseRect(v));
    else if (wcscmp(n, L"normalimage") == 0) SetNormalImage(v);
    else if (wcscmp(n, L"hotimage") == 0) SetHotImage(v);
    else if (wcscmp(n, L"pushedimage") == 0) SetPushedImage(v);
    else if (wcscmp(n, L"focusedimage") == 0) SetFocusedImage(v);
    else if (wcscmp(n, L"disabledimage") == 0) SetDisabledImage(v);
    else if (wcscmp(n, L"dropbox") == 0 || wcscmp(n, L"dropboxsize") == 0) SetDropBoxSize(ParseSize(v));
    else if (wcscmp(n, L"textcolor") == 0) m_ListInfo.dwTextColor = ParseColor(v);
    else if (wcscmp(n, L"font") == 0) m_ListInfo.nFont = _wtoi(v);
    else if (wcscmp(n, L"selectedid") == 0 || wcscmp(n, L"cursel") == 0) {
        // The skin names the selection before it lists the items.
        m_iInitSel = _wtoi(v);
        // If the items are already there the choice is made now; otherwise AddAt can make it when
        // that index is filled. -1 passes this test too and clears the selection.
        if (m_iInitSel < GetCount()) SelectItem(m_iInitSel, false, false);
    }
    else CContainerUI::SetAttribute(n, v);
}

// Disabled wins over pushed or open, then comes hot, then focused. A state without its own image
// uses the normal one, and if there is none or drawing fails, the plain box is painted.
void CComboUI::PaintStatusImage(HDC hDC) {
    const CDuiString* image = &m_sNormalImage;
    if (!IsEnabled()) image = &m_sDisabledImage;
    else if ((m_uButtonState & UISTATE_PUSHED) || m_pWindow) image = &m_sPushedImage;
    else if (m_uButtonState & UISTATE_HOT) image = &m_sHotImage;
    else if (IsFocused()) image = &m_sFocusedImage;
    if (image->IsEmpty()) image = &m_sNormalImage;
    if (!image->IsEmpty() && DrawImage(hDC, *image)) return;
    // No images in the skin: a plain box with a drop arrow.
    if (m_dwBorderColor == 0) CRenderEngine::DrawRect(hDC, m_rcItem, 1, 0xFF8C8C8C);
    DWORD c = IsEnabled() ? m_ListInfo.dwTextColor : m_ListInfo.dwDisabledTextColor;
    // At 96 DPI r is 4, so the arrow's upper edge runs from cx - 4 to cx + 4 at cy - 2 and its tip
    // is at cy + 3. It lies 15 to 7 pixels from the right edge, inside the default text padding of
    // 20.
    int cx = m_rcItem.right - Scale(11), cy = (m_rcItem.top + m_rcItem.bottom) / 2, r = Scale(4);
    POINT tri[3] = {{cx - r, cy - r / 2}, {cx + r, cy - r / 2}, {cx, cy + r / 2 + 1}};
    HBRUSH brush = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    HGDIOBJ oldBrush = SelectObject(hDC, brush);
    HGDIOBJ oldPen = SelectObject(hDC, GetStockObject(NULL_PEN));
    Polygon(hDC, tri, 3);
    // The old objects go back first, because a brush still selected into a device context must not
    // be deleted.
    SelectObject(hDC, oldPen);
    SelectObject(hDC, oldBrush);
    DeleteObject(brush);
}

void CComboUI::PaintText(HDC hDC) {
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    RECT rc = m_rcItem;
    RECT pad = Scale(m_rcTextPadding);
    rc.left += pad.left;
    rc.top += pad.top;
    rc.right -= pad.right;
    rc.bottom -= pad.bottom;
    UINT style = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (m_ListInfo.uTextStyle & (DT_CENTER | DT_RIGHT));
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, IsEnabled() ? m_ListInfo.dwTextColor : m_ListInfo.dwDisabledTextColor,
                            m_ListInfo.nFont, style);
}

// ---- CComboWnd -------------------------------------------------------------------------------

CComboWnd::CComboWnd(CComboUI* pOwner) : m_pOwner(pOwner) {}

CComboWnd::~CComboWnd() { Close(); }

bool CComboWnd::Open() {
    CPaintManagerUI* pm = m_pOwner->GetManager();
    if (!pm || !pm->GetPaintWindow()) return false;
    m_rows.clear();
    m_tops.clear();
    m_heights.clear();
    m_total = 0;
    RECT rcOwner = m_pOwner->GetPos();
    SIZE avail = {rcOwner.right - rcOwner.left, 0};
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* c = m_pOwner->GetItemAt(i);
        if (!c->IsVisible()) continue;
        // An item without a height of its own gets 24 units. Rows of 20 and 24 pixels have tops 0
        // and 20 and a total of 44.
        int h = c->EstimateSize(avail).cy;
        if (h <= 0) h = pm->ScaleValue(24);
        m_rows.push_back(i);
        m_tops.push_back(m_total);
        m_heights.push_back(h);
        m_total += h;
    }
    if (m_rows.empty()) return false;
    SIZE box = m_pOwner->GetDropBoxSize();
    int width = box.cx > 0 ? pm->ScaleValue(box.cx) : rcOwner.right - rcOwner.left;
    // Two more pixels for the frame line above and below the rows. The drop box height is only an
    // upper limit, so a short list gets a short window.
    int height = m_total + 2;
    if (box.cy > 0) height = std::min(height, pm->ScaleValue(box.cy));
    POINT pt = {rcOwner.left, rcOwner.bottom};
    ClientToScreen(pm->GetPaintWindow(), &pt);
    MONITORINFO mi = {sizeof(mi)};
    if (GetMonitorInfoW(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) {
        if (pt.y + height > mi.rcWork.bottom) {
            // No room below: open above the box.
            POINT top = {rcOwner.left, rcOwner.top};
            ClientToScreen(pm->GetPaintWindow(), &top);
            pt.y = top.y - height;
        }
        if (pt.x + width > mi.rcWork.right) pt.x = mi.rcWork.right - width;
        if (pt.x < mi.rcWork.left) pt.x = mi.rcWork.left;
    }
    if (!CreatePopup(kComboWndClass, WS_EX_TOOLWINDOW, RECT{pt.x, pt.y, pt.x + width, pt.y + height}, pm->GetPaintWindow()))
        return false;
    // The window must exist, since scrolling needs its client size, but it is not shown yet, so it
    // first appears already scrolled. A selected item that is hidden has no row, and m_hot stays
    // -1.
    int sel = m_pOwner->GetCurSel();
    for (int r = 0; r < (int)m_rows.size(); ++r)
        if (m_rows[r] == sel) {
            m_hot = r;
            EnsureRowVisible(r);
        }
    ShowWindow(m_hWnd, SW_SHOW);
    SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    return true;
}

void CComboWnd::Close() { DestroyPopup(); }

// Adds the one-pixel frame and takes off the scroll position: a row at 40 with a scroll of 30
// starts at 11. The result may lie outside the window; a bad row gives an empty rectangle.
RECT CComboWnd::GetRowRect(int row) const {
    RECT rc = {0, 0, 0, 0};
    if (row < 0 || row >= (int)m_rows.size() || !m_hWnd) return rc;
    RECT client;
    GetClientRect(m_hWnd, &client);
    rc.left = 1;
    rc.right = client.right - 1;
    rc.top = 1 + m_tops[row] - m_scroll;
    rc.bottom = rc.top + m_heights[row];
    return rc;
}

int CComboWnd::HitTest(POINT pt) const {
    for (int r = 0; r < (int)m_rows.size(); ++r) {
        RECT rc = GetRowRect(r);
        if (PtInRect(&rc, pt)) return r;
    }
    return -1;
}

void CComboWnd::ScrollBy(int dy) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    // With 100 pixels of rows and a client height of 62 the furthest position is 40. A list that
    // fits gets 0 and cannot scroll.
    int maxScroll = std::max(0, m_total + 2 - (int)client.bottom);
    int s = std::min(std::max(0, m_scroll + dy), maxScroll);
    if (s == m_scroll) return;
    m_scroll = s;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Scrolls no further than needed. With a view of 60, scroll 0 and a row from 80 to 100, it scrolls
// by 40 and the row ends at the bottom edge.
void CComboWnd::EnsureRowVisible(int row) {
    if (row < 0 || row >= (int)m_rows.size()) return;
    RECT client;
    GetClientRect(m_hWnd, &client);
    int view = client.bottom - 2;
    if (m_tops[row] < m_scroll) ScrollBy(m_tops[row] - m_scroll);
    else if (m_tops[row] + m_heights[row] > m_scroll + view) ScrollBy(m_tops[row] + m_heights[row] - m_scroll - view);
}

// A click beside the rows arrives as -1 and is ignored, and a disabled item leaves the list open.
void CComboWnd::Pick(int row) {
    if (row < 0 || row >= (int)m_rows.size()) return;
    CControlUI* c = m_pOwner->GetItemAt(m_rows[row]);
    if (!c || !c->IsEnabled()) return;
    CComboUI* owner = m_pOwner;
    int index = m_rows[row];
    owner->OnDropDownClosed();  // deletes this object: no member access below
    owner->SelectItem(index, false, true);
}

void CComboWnd::Paint(HDC mem, const RECT& client) {
    CPaintManagerUI* pm = m_pOwner->GetManager();
    TListInfoUI* info = m_pOwner->GetListInfo();
    CRenderEngine::DrawColor(mem, client, info->dwBkColor ? info->dwBkColor : 0xFFFFFFFF);
    for (int r = 0; r < (int)m_rows.size(); ++r) {
        RECT rc = GetRowRect(r);
        if (rc.bottom <= 0 || rc.top >= client.bottom) continue;
        CControlUI* c = m_pOwner->GetItemAt(m_rows[r]);
        IListItemUI* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM));
        bool selected = m_rows[r] == m_pOwner->GetCurSel();
        UINT state = r == m_hot ? UISTATE_HOT : 0;
        // The hot row is not marked selected as well; the text colour below follows the same
        // order, with disabled ahead of both.
        DrawListItemBk(mem, c, pm, info, rc, selected && r != m_hot, state, m_rows[r]);
        if (c->GetInterface(DUI_CTR_LISTCONTAINERELEMENT)) {
            // A row made of controls paints itself, laid out in this window's coordinates.
            c->SetPos(rc, false);
            c->DoPaint(mem, rc);
        } else if (item) {
            DWORD color = !c->IsEnabled() ? info->dwDisabledTextColor
                          : r == m_hot    ? info->dwHotTextColor
                          : selected      ? info->dwSelectedTextColor
                                          : info->dwTextColor;
            RECT rcText = rc;
            RECT pad = pm->ScaleRect(info->rcTextPadding);
            rcText.left += pad.left;
            rcText.right -= pad.right;
            CDuiString text = c->GetText();
            CRenderEngine::DrawText(mem, pm, rcText, text, color, info->nFont,
                                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (info->uTextStyle & (DT_CENTER | DT_RIGHT)));
        }
    }
    if (m_total + 2 > client.bottom) {
        // Where the view is in the list: a thin thumb at the right edge.
        int h = std::max(8, (int)(client.bottom * (long long)client.bottom / (m_total + 2)));
        // Maps the scroll range to the thumb's travel. With a client height of 100 and 400 of
        // content, h is 25 and the range 300, so at scroll 300 the thumb runs from 75 to 100.
        int y = (int)((client.bottom - h) * (long long)m_scroll / std::max(1, m_total + 2 - (int)client.bottom));
        RECT rcThumb = {client.right - pm->ScaleValue(5), y, client.right - 1, y + h};
        CRenderEngine::DrawColor(mem, rcThumb, 0xC0808080);
    }
    CRenderEngine::DrawRect(mem, client, 1, 0xFF8C8C8C);
}

LRESULT CComboWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE:
        // Posted instead of closing here, because closing deletes this object while the activation
        // change is still in progress.
        if (LOWORD(wp) == WA_INACTIVE) PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_KILLFOCUS:
        if ((HWND)wp != m_hWnd) PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        m_pOwner->OnDropDownClosed();
        return 0;
    case WM_MOUSEMOVE: {
        POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
        int r = HitTest(pt);
        if (r != m_hot && r >= 0) {
            m_hot = r;
            InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
        Pick(HitTest(pt));
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int rowh = m_heights.empty() ? 20 : m_heights[0];
        ScrollBy(GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -rowh : rowh);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wp) {
        case VK_UP:
        case VK_DOWN: {
            int n = (int)m_rows.size();
            // Without a hot row either key starts at the first one; otherwise the row stops at
            // both ends. There is at least one row, or Open would have failed.
            int r = m_hot < 0 ? 0 : m_hot + (wp == VK_DOWN ? 1 : -1);
            m_hot = std::min(std::max(r, 0), n - 1);
            EnsureRowVisible(m_hot);
            InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        case VK_RETURN:
            Pick(m_hot);
            return 0;
        case VK_ESCAPE:
        case VK_F4:
            m_pOwner->OnDropDownClosed();
            return 0;
        }
        break;
    }
    return CPopupWnd::HandleMessage(msg, wp, lp);
}

} // namespace DuiLib
