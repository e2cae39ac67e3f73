/*
 * Builds a list from a vertical container with two children, a header and a scrolling body; row
 * calls are passed to the body, so indices count rows and not the header. Rows read their look and
 * columns from the owner's shared TListInfoUI, and turn mouse and key events into calls on that
 * owner. Selection is held twice, as a flag in the row and as m_iCurSel and m_aSelItems in the
 * list, so changes should go through the list's select methods. Adding or removing a row must
 * renumber the rows after it and shift the kept indices. Column positions come from the header's
 * layout and are refreshed after it.
 */
#include "UIList.h"
#include <algorithm>
#include <cwchar>
#include "UIManager.h"
#include "UIRender.h"
#include "UIScrollBar.h"

namespace DuiLib {

// ---- shared row look ---------------------------------------------------------------------------

bool SetListInfoAttribute(TListInfoUI& info, LPCTSTR n, LPCTSTR v) {
    // The result tells whether the name was one of the shared row settings. CListUI::SetAttribute
    // relies on false to pass other names on to its own attributes.
    if (wcscmp(n, L"itemfont") == 0) info.nFont = _wtoi(v);
    else if (wcscmp(n, L"itemalign") == 0) {
        info.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcsstr(v, L"center")) info.uTextStyle |= DT_CENTER;
        else if (wcsstr(v, L"right")) info.uTextStyle |= DT_RIGHT;
        else info.uTextStyle |= DT_LEFT;
    } else if (wcscmp(n, L"itemendellipsis") == 0) {
        if (ParseBool(v)) info.uTextStyle |= DT_END_ELLIPSIS;
        else info.uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (wcscmp(n, L"itemtextpadding") == 0) info.rcTextPadding = ParseRect(v);
    else if (wcscmp(n, L"itemtextcolor") == 0) info.dwTextColor = ParseColor(v);
    else if (wcscmp(n, L"itembkcolor") == 0) info.dwBkColor = ParseColor(v);
    else if (wcscmp(n, L"itembkimage") == 0) info.sBkImage = v;
    else if (wcscmp(n, L"itemaltbk") == 0) info.bAlternateBk = ParseBool(v);
    else if (wcscmp(n, L"itemselectedtextcolor") == 0) info.dwSelectedTextColor = ParseColor(v);
    else if (wcscmp(n, L"itemselectedbkcolor") == 0) info.dwSelectedBkColor = ParseColor(v);
    else if (wcscmp(n, L"itemselectedimage") == 0) info.sSelectedImage = v;
    else if (wcscmp(n, L"itemhottextcolor") == 0) info.dwHotTextColor = ParseColor(v);
    else if (wcscmp(n, L"itemhotbkcolor") == 0) info.dwHotBkColor = ParseColor(v);
    else if (wcscmp(n, L"itemhotimage") == 0) info.sHotImage = v;
    else if (wcscmp(n, L"itemhotbordercolor") == 0) info.dwHotBorderColor = ParseColor(v);
    else if (wcscmp(n, L"itemdisabledtextcolor") == 0) info.dwDisabledTextColor = ParseColor(v);
    else if (wcscmp(n, L"itemdisabledbkcolor") == 0) info.dwDisabledBkColor = ParseColor(v);
    else if (wcscmp(n, L"itemdisabledimage") == 0) info.sDisabledImage = v;
    else if (wcscmp(n, L"itemlinecolor") == 0) info.dwLineColor = ParseColor(v);
    else if (wcscmp(n, L"itemshowrowline") == 0) info.bShowRowLine = ParseBool(v);
    else if (wcscmp(n, L"itemshowcolumnline") == 0) info.bShowColumnLine = ParseBool(v);
    else if (wcscmp(n, L"itemheight") == 0) info.nItemHeight = _wtoi(v);
    else return false;
    return true;
}

void DrawListItemBk(HDC hDC, CControlUI* pItem, CPaintManagerUI* pManager, TListInfoUI* pInfo, const RECT& rcItem,
                    bool bSelected, UINT uButtonState, int iIndex) {
    if (!pInfo) return;
    DWORD color = 0;
    const CDuiString* image = nullptr;
    // The first matching state wins: disabled, selected, hot, then normal. A selected row under
    // the mouse therefore keeps its selected look.
    if (!pItem->IsEnabled()) {
        color = pInfo->dwDisabledBkColor;
        image = &pInfo->sDisabledImage;
    } else if (bSelected) {
        color = pInfo->dwSelectedBkColor;
        image = &pInfo->sSelectedImage;
    } else if (uButtonState & UISTATE_HOT) {
        color = pInfo->dwHotBkColor;
        image = &pInfo->sHotImage;
    } else {
        color = pInfo->dwBkColor;
        image = &pInfo->sBkImage;
        // Every other row a shade darker when alternate backgrounds are on.
        if (pInfo->bAlternateBk && (iIndex % 2) == 1 && color) {
            // Alpha is kept and the channels are cut to 15/16, rounded down: 0xFFF0F0F0 becomes
            // 0xFFE1E1E1, as 240 * 15 / 16 = 225.
            BYTE a = color >> 24, r = ((color >> 16) & 0xFF) * 15 / 16, g = ((color >> 8) & 0xFF) * 15 / 16,
                 b = (color & 0xFF) * 15 / 16;
            color = (DWORD)a << 24 | (DWORD)r << 16 | (DWORD)g << 8 | b;
        }
    }
    if (color) CRenderEngine::DrawColor(hDC, rcItem, color);
    // Drawn after the colour, so a transparent part of the image shows the fill beneath it.
    if (image && !image->IsEmpty()) CRenderEngine::DrawImageString(hDC, pManager, rcItem, rcItem, *image);
    if (pInfo->bShowRowLine && pInfo->dwLineColor) {
        // The bottom of a RECT lies just outside it, so the line goes one pixel higher to stay
        // within this row.
        RECT rcLine = {rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom - 1};
        CRenderEngine::DrawLine(hDC, rcLine, 1, pInfo->dwLineColor);
    }
}

namespace {
// Tests the states in the same order as DrawListItemBk, so that text and background colours belong
// to the same state. The info pointer must not be null; callers check it first.
DWORD ItemTextColor(CControlUI* pItem, TListInfoUI* info, bool selected, UINT state) {
    if (!pItem->IsEnabled()) return info->dwDisabledTextColor;
    if (selected) return info->dwSelectedTextColor;
    if (state & UISTATE_HOT) return info->dwHotTextColor;
    return info->dwTextColor;
}
// Both bounds are markers and not events, hence the strict comparisons.
bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }

// Row event handling shared by the element kinds. Returns true when handled.
template <class Row>
bool RowEvent(Row* row, TEventUI& event, UINT& state) {
    // A template because the two row kinds have different base classes but offer the same methods.
    // False hands the event back to the caller, which sends it to the owner or to the row's base
    // class.
    IListOwnerUI* owner = row->GetOwner();
    CPaintManagerUI* pm = row->GetManager();
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        // A disabled row still swallows the event, so the list does not react to it either.
        if (row->IsEnabled()) {
            row->Activate();
            row->Invalidate();
        }
        return true;
    case UIEVENT_KEYDOWN:
        // Only Return is used here. Arrow and paging keys give false and so reach CListUI::DoEvent
        // through the owner.
        if (row->IsEnabled() && event.chKey == VK_RETURN) {
            row->Activate();
            row->Invalidate();
            return true;
        }
        return false;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
        if (row->IsEnabled() && owner) {
            // Ctrl toggles a row only in a multi-select list: with row 2 selected, Ctrl+click on 5
            // gives {2, 5}, and Ctrl+click on 2 then leaves {5}. Otherwise the click selects this
            // row alone. The right button does the same, so a row is already selected when its
            // button is released.
            if ((event.wKeyState & MK_CONTROL) && owner->IsMultiSelect()) {
                if (row->IsSelected()) owner->UnSelectItem(row->GetIndex());
                else owner->SelectMultiItem(row->GetIndex(), true);
            } else {
                owner->SelectItem(row->GetIndex(), true);
            }
            row->Invalidate();
        }
        return true;
    case UIEVENT_BUTTONUP:
        // Sent on release, after the button press has updated the selection.
        if (row->IsEnabled() && pm) pm->SendNotify(row, DUI_MSGTYPE_ITEMCLICK);
        return true;
    case UIEVENT_MOUSEMOVE:
        return true;
    case UIEVENT_MOUSEENTER:
        if (row->IsEnabled()) {
            state |= UISTATE_HOT;
            row->Invalidate();
        }
        return true;
    case UIEVENT_MOUSELEAVE:
        // Does not ask whether the row is enabled: one disabled while hot must still lose the hot
        // state when the mouse leaves.
        if (state & UISTATE_HOT) {
            state &= ~UISTATE_HOT;
            row->Invalidate();
        }
        return true;
    default:
        return false;
    }
}
// Events a row does not use itself travel to its list (wheel, arrow keys...).
bool GoesToOwner(int type) {
    // The types listed concern the row itself, such as its own timer and focus, and are left to
    // its base class.
    return type != UIEVENT_TIMER && type != UIEVENT_SETFOCUS && type != UIEVENT_KILLFOCUS &&
           type != UIEVENT_SETCURSOR && type != UIEVENT_CONTEXTMENU;
}
}

// ---- CListElementUI ----------------------------------------------------------------------------

CListElementUI::CListElementUI() = default;
LPCTSTR CListElementUI::GetClass() const { return L"ListElementUI"; }
LPVOID CListElementUI::GetInterface(LPCTSTR n) {
    // The result is a void pointer, so it must be cast back to exactly the type named here. The
    // cast to IListItemUI matters because that part of the object can have a different address.
    // The name must not be null.
    if (wcscmp(n, DUI_CTR_LISTITEM) == 0) return static_cast<IListItemUI*>(this);
    if (wcscmp(n, DUI_CTR_LISTELEMENT) == 0) return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(n);
}
UINT CListElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

void CListElementUI::SetOwner(CControlUI* pOwner) {
    // The owner is looked up by interface. A control that does not provide it leaves the row
    // without an owner, and such a row draws no list background or text.
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(DUI_CTR_ILISTOWNER)) : nullptr;
}

void CListElementUI::Invalidate() { CControlUI::Invalidate(); }

// Changes this row's flag alone and repaints; the list's own indices are kept by CListUI, which
// calls this. True also when the state was already right, without a repaint.
bool CListElementUI::Select(bool bSelect) {
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

bool CListElementUI::SelectMulti(bool bSelect) { return Select(bSelect); }

bool CListElementUI::Activate() {
    // The base class can refuse; then no notification is sent.
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListElementUI::DoEvent(TEventUI& event) {
    // A row with the mouse switched off acts as if it were part of the list: mouse events skip
    // RowEvent, so it is neither selected nor made hot by them.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    if (RowEvent(this, event, m_uButtonState)) return;
    if (m_pOwner && GoesToOwner(event.Type)) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    if (wcscmp(n, L"selected") == 0) Select(ParseBool(v));
    else CControlUI::SetAttribute(n, v);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    DrawListItemBk(hDC, this, m_pManager, m_pOwner ? m_pOwner->GetListInfo() : nullptr, rcItem, m_bSelected,
                   m_uButtonState, m_iIndex);
}

// ---- CListLabelElementUI -------------------------------------------------------------------------

CListLabelElementUI::CListLabelElementUI() { m_bTextKey = true; }
LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }
LPVOID CListLabelElementUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LISTLABELELEMENT) == 0) return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(n);
}

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
    // The height comes from the first source that has one: the row's own fixed height, the list's
    // "itemheight", the font height plus a scaled 8, or 20 when no font can be found. A font 16
    // high at a scale of 1 gives 24.
    if (m_cxyFixed.cy > 0) return SIZE{Scale(m_cxyFixed.cx), Scale(m_cxyFixed.cy)};
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    if (info && info->nItemHeight > 0) return SIZE{Scale(m_cxyFixed.cx), Scale(info->nItemHeight)};
    int cy = 20;
    if (m_pManager) {
        const TFontInfo* f = m_pManager->GetFontInfo(info ? info->nFont : -1);
        if (f) cy = f->tm.tmHeight + Scale(8);
    }
    (void)szAvailable;
    return SIZE{Scale(m_cxyFixed.cx), cy};
}

bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* /*pStopControl*/) {
    RECT rcTemp;
    if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    // The state background comes first, so a background colour or image set on the row itself
    // covers the selected and hot look. The border is drawn last, over the text.
    DrawItemBk(hDC, m_rcItem);
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    DrawItemText(hDC, m_rcItem);
    PaintBorder(hDC);
    return true;
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    // Font, colour and padding come from the list, so a row without an owner has nothing to draw
    // its text with.
    if (!info) return;
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    RECT rc = rcItem;
    RECT pad = Scale(info->rcTextPadding);
    rc.left += pad.left;
    rc.right -= pad.right;
    rc.top += pad.top;
    rc.bottom -= pad.bottom;
    // DT_SINGLELINE is added whatever the list's style says, so row text does not wrap.
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, ItemTextColor(this, info, m_bSelected, m_uButtonState),
                            info->nFont, DT_SINGLELINE | info->uTextStyle);
}

// ---- CListTextElementUI --------------------------------------------------------------------------

CListTextElementUI::CListTextElementUI() { m_bTextKey = false; }
LPCTSTR CListTextElementUI::GetClass() const { return L"ListTextElementUI"; }
LPVOID CListTextElementUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LISTTEXTELEMENT) == 0) return static_cast<CListTextElementUI*>(this);
    return CListLabelElementUI::GetInterface(n);
}

CDuiString CListTextElementUI::GetText(int iIndex) const {
    // A column that was never filled reads as an empty text, not as an error.
    if (iIndex < 0 || iIndex >= (int)m_aTexts.size()) return CDuiString();
    return m_aTexts[iIndex];
}

void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
    if (iIndex < 0 || iIndex >= UILIST_MAX_COLUMNS) return;
    // Grows to the column asked for and leaves skipped ones empty: setting column 3 of an empty
    // row makes four entries. The limit above keeps the row within the number of columns the list
    // supports.
    if ((int)m_aTexts.size() <= iIndex) m_aTexts.resize(iIndex + 1);
    m_aTexts[iIndex] = pstrText ? pstrText : L"";
    // Column 0 is also the row's text, so combos and lookups by text see it.
    if (iIndex == 0) CListLabelElementUI::SetText(pstrText);
    Invalidate();
}

// The counterpart of setting column 0: both ways keep m_aTexts[0] and the row's own text the same.
void CListTextElementUI::SetText(LPCTSTR pstrText) {
    if (m_aTexts.empty()) m_aTexts.resize(1);
    m_aTexts[0] = pstrText ? pstrText : L"";
    CListLabelElementUI::SetText(pstrText);
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    if (!info) return;
    DWORD color = ItemTextColor(this, info, m_bSelected, m_uButtonState);
    RECT pad = Scale(info->rcTextPadding);
    // A list without header items is treated as one column that spans the whole row.
    int columns = info->nColumns > 0 ? info->nColumns : 1;
    // Stops at the shorter of the two: texts beyond the last column stay hidden, and columns
    // without a text are left blank.
    for (int i = 0; i < columns && i < (int)m_aTexts.size(); ++i) {
        RECT rc = rcItem;
        if (info->nColumns > 0) {
            // Only the horizontal limits are taken from the column. Its top and bottom belong to
            // the header, while the row supplies its own.
            rc.left = info->rcColumn[i].left;
            rc.right = info->rcColumn[i].right;
        }
        rc.left += pad.left;
        rc.right -= pad.right;
        rc.top += pad.top;
        rc.bottom -= pad.bottom;
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_aTexts[i], color, info->nFont, DT_SINGLELINE | info->uTextStyle);
    }
}

// ---- CListContainerElementUI ---------------------------------------------------------------------

CListContainerElementUI::CListContainerElementUI() = default;
LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }
LPVOID CListContainerElementUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LISTITEM) == 0) return static_cast<IListItemUI*>(this);
    if (wcscmp(n, DUI_CTR_LISTCONTAINERELEMENT) == 0) return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(n);
}
UINT CListContainerElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(DUI_CTR_ILISTOWNER)) : nullptr;
}

void CListContainerElementUI::Invalidate() { CHorizontalLayoutUI::Invalidate(); }

bool CListContainerElementUI::Select(bool bSelect) {
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

bool CListContainerElementUI::SelectMulti(bool bSelect) { return Select(bSelect); }

bool CListContainerElementUI::Activate() {
    if (!CHorizontalLayoutUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CHorizontalLayoutUI::DoEvent(event);
        return;
    }
    // The row gets the event first, then the owner. The layout base class handles what is left,
    // and also what would go to the owner when there is none.
    if (RowEvent(this, event, m_uButtonState)) return;
    if (m_pOwner && GoesToOwner(event.Type)) m_pOwner->DoEvent(event);
    else CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    if (wcscmp(n, L"selected") == 0) Select(ParseBool(v));
    else CHorizontalLayoutUI::SetAttribute(n, v);
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    // Must come before the layout paints, because that call draws the child controls, which have
    // to appear on top of the row's background.
    DrawItemBk(hDC, m_rcItem);
    return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

// The child controls show this row's content, so there is no row text to draw.
void CListContainerElementUI::DrawItemText(HDC, const RECT&) {}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    DrawListItemBk(hDC, this, m_pManager, m_pOwner ? m_pOwner->GetListInfo() : nullptr, rcItem, m_bSelected,
                   m_uButtonState, m_iIndex);
}

// ---- header and body -------------------------------------------------------------------------

CListHeaderItemUI::CListHeaderItemUI() { m_uTextStyle = DT_VCENTER | DT_CENTER | DT_SINGLELINE; }
LPCTSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }
LPVOID CListHeaderItemUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LISTHEADERITEM) == 0) return static_cast<CListHeaderItemUI*>(this);
    return CLabelUI::GetInterface(n);
}

// Hidden until it gets an item, so a list without columns shows no empty strip above its rows.
CListHeaderUI::CListHeaderUI() { SetVisible(false); }

bool CListHeaderUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CHorizontalLayoutUI::AddAt(pControl, iIndex)) return false;
    // The skin's choice wins: columns added after the header was hidden do not bring it back.
    if (!m_bHiddenBySkin && !IsOwnVisible()) SetVisible(true);
    return true;
}

void CListHeaderUI::SetHiddenBySkin(bool bHidden) {
    m_bHiddenBySkin = bHidden;
    // Ending the hidden state shows the header only if it has items; otherwise AddAt shows it when
    // the first one arrives.
    SetVisible(!bHidden && GetCount() > 0);
}
LPCTSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }
LPVOID CListHeaderUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LISTHEADER) == 0) return static_cast<CListHeaderUI*>(this);
    return CHorizontalLayoutUI::GetInterface(n);
}
SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CHorizontalLayoutUI::EstimateSize(szAvailable);
    if (sz.cy == 0) {
        // Without a fixed height the header is as tall as its tallest item.
        int cy = 0;
        for (CControlUI* item : m_items) cy = std::max<int>(cy, item->EstimateSize(szAvailable).cy);
        // With no item that has a height, a scaled 24 keeps a visible header from collapsing.
        sz.cy = cy > 0 ? cy : Scale(24);
    }
    return sz;
}

LPCTSTR CListBodyUI::GetClass() const { return L"ListBodyUI"; }
LPVOID CListBodyUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LISTBODY) == 0) return static_cast<CListBodyUI*>(this);
    return CVerticalLayoutUI::GetInterface(n);
}
void CListBodyUI::DoEvent(TEventUI& event) {
    // Keys and the wheel over the body's empty part behave as over a row.
    if (m_pOwner && (event.Type == UIEVENT_KEYDOWN || event.Type == UIEVENT_SCROLLWHEEL)) {
        m_pOwner->DoEvent(event);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

// ---- CListUI ---------------------------------------------------------------------------------

CListUI::CListUI() {
    m_pHeader = new CListHeaderUI;
    m_pList = new CListBodyUI(this);
    // Qualified calls: this class's own Add/AddAt put rows into the body.
    CVerticalLayoutUI::AddAt(m_pHeader, 0);
    // The order matters: the header is child 0, the slot that Add overwrites when a skin brings
    // its own header, and the body lies below it.
    CVerticalLayoutUI::AddAt(m_pList, 1);
}

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }
LPVOID CListUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_LIST) == 0) return static_cast<CListUI*>(this);
    // Both names give the IListOwnerUI part, the type to which the rows' SetOwner casts the
    // result.
    if (wcscmp(n, DUI_CTR_ILIST) == 0 || wcscmp(n, DUI_CTR_ILISTOWNER) == 0) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(n);
}
UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

CControlUI* CListUI::GetItemAt(int i) const { return m_pList->GetItemAt(i); }
int CListUI::GetItemIndex(CControlUI* p) const { return m_pList->GetItemIndex(p); }
int CListUI::GetCount() const { return m_pList->GetCount(); }

// Rows keep their own index and use it for clicks and alternate colours, so this must run after
// any insertion, move or removal. Controls that are not list items are skipped but still take up
// an index.
void CListUI::Reindex(int from) {
    for (int i = std::max(0, from); i < m_pList->GetCount(); ++i) {
        IListItemUI* item = static_cast<IListItemUI*>(m_pList->GetItemAt(i)->GetInterface(DUI_CTR_LISTITEM));
        if (item) item->SetIndex(i);
    }
}

bool CListUI::SetItemIndex(CControlUI* p, int iNewIndex) {
    int old = m_pList->GetItemIndex(p);
    if (old < 0 || !m_pList->SetItemIndex(p, iNewIndex)) return false;
    // A move shifts the rows between the old and the new place, in either direction, so numbering
    // restarts at 0.
    Reindex(0);
    m_iCurSel = -1;
    for (int i = 0; i < GetCount(); ++i) {
        IListItemUI* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface(DUI_CTR_LISTITEM));
        if (item && item->IsSelected()) m_iCurSel = i;
    }
    return true;
}

bool CListUI::Add(CControlUI* p) {
    if (!p) return false;
    if (p->GetInterface(DUI_CTR_LISTHEADER)) {
        // A <ListHeader> of the skin takes the place of the list's own (empty) header.
        CListHeaderUI* h = static_cast<CListHeaderUI*>(p->GetInterface(DUI_CTR_LISTHEADER));
        // Adding the present header to itself would never end: the loop below takes an item out
        // and puts the same item back.
        if (h == m_pHeader) return false;
        while (m_pHeader->GetCount() > 0) {
            CControlUI* item = m_pHeader->GetItemAt(0);
            // Passing true detaches the item without destroying it, so that the new header can
            // take it over. Moved items follow those the new header already has.
            m_pHeader->RemoveAt(0, true);
            h->Add(item);
        }
        // Swapped in place: the container's own Remove would look in the body.
        CListHeaderUI* old = m_pHeader;
        // Has to happen while the old header still exists; it is deleted only after the new one is
        // in place.
        if (m_pManager) m_pManager->ReapObjects(old);
        // Slot 0 is the header's place from the constructor. It and m_pHeader must change
        // together, or the layout and the column code would use different headers.
        m_items[0] = h;
        m_pHeader = h;
        // The list's "header" attribute may have been applied before this header arrived, so its
        // effect is carried over.
        if (old->IsHiddenBySkin()) h->SetHiddenBySkin(true);
        if (m_pManager) m_pManager->InitControls(h, this);
        else h->SetManager(nullptr, this, false);
        delete old;
        NeedUpdate();
        return true;
    }
    // Header items may be added straight to the list; they become columns, not rows.
    if (p->GetInterface(DUI_CTR_LISTHEADERITEM)) return m_pHeader->Add(p);
    return AddAt(p, GetCount());
}

bool CListUI::AddAt(CControlUI* p, int iIndex) {
    if (!p) return false;
    if (p->GetInterface(DUI_CTR_LISTHEADER) || p->GetInterface(DUI_CTR_LISTHEADERITEM)) return Add(p);
    // An index out of range means "append" rather than failure.
    if (iIndex < 0 || iIndex > GetCount()) iIndex = GetCount();
    if (!m_pList->AddAt(p, iIndex)) return false;
    IListItemUI* item = static_cast<IListItemUI*>(p->GetInterface(DUI_CTR_LISTITEM));
    if (item) item->SetOwner(this);
    Reindex(iIndex);
    // Kept indices move along with their rows: with row 2 current, an insertion at 1 makes it 3,
    // while one at 3 leaves it at 2. The value -1 is below any valid position and so stays.
    if (m_iCurSel >= iIndex) ++m_iCurSel;
    for (int& s : m_aSelItems)
        if (s >= iIndex) ++s;
    return true;
}

bool CListUI::Remove(CControlUI* p, bool bDoNotDestroy) {
    if (p && p->GetInterface(DUI_CTR_LISTHEADERITEM)) return m_pHeader->Remove(p, bDoNotDestroy);
    int i = m_pList->GetItemIndex(p);
    if (i < 0) return false;
    return RemoveAt(i, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (!m_pList->RemoveAt(iIndex, bDoNotDestroy)) return false;
    Reindex(iIndex);
    // Removing the current row leaves none current; a later one moves down by one. With {1, 3, 4}
    // selected and 4 current, removing row 3 gives {1, 3} with 3 current. No selection
    // notification is sent.
    if (m_iCurSel == iIndex) m_iCurSel = -1;
    else if (m_iCurSel > iIndex) --m_iCurSel;
    std::vector<int> sel;
    for (int s : m_aSelItems)
        if (s != iIndex) sel.push_back(s > iIndex ? s - 1 : s);
    m_aSelItems = sel;
    return true;
}

void CListUI::RemoveAll() {
    // The indices are dropped before the rows, so none of them points at a row that is being
    // removed.
    m_iCurSel = -1;
    m_aSelItems.clear();
    m_pList->RemoveAll();
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    // Choosing the only selected row again just moves the focus and sends no notification. With
    // several rows selected this shortcut is not taken, so a plain click on the current one
    // narrows the selection to it.
    if (iIndex == m_iCurSel && iIndex >= 0 && m_aSelItems.size() <= 1) {
        if (bTakeFocus) {
            CControlUI* c = GetItemAt(iIndex);
            if (c) c->SetFocus();
        }
        return true;
    }
    // Saved first, because UnSelectAllItems resets m_iCurSel and the notification needs the
    // previous index.
    int old = m_iCurSel;
    UnSelectAllItems();
    // A negative index is the way to clear the selection; it succeeds without a notification.
    if (iIndex < 0) return true;
    CControlUI* c = GetItemAt(iIndex);
    IListItemUI* item = c ? static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM)) : nullptr;
    if (!item) return false;
    item->Select(true);
    m_iCurSel = iIndex;
    m_aSelItems.push_back(iIndex);
    EnsureVisible(iIndex);
    if (bTakeFocus) c->SetFocus();
    // Sent last, so a handler finds the flag, the indices and the scroll position up to date.
    // Going from row 2 to row 5 passes 5 and 2; the second value is -1 if nothing was current.
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
    return true;
}

bool CListUI::SelectItemActivate(int iIndex) { return SelectItem(iIndex, true, true); }

bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
    if (!m_bMultiSel) return SelectItem(iIndex, bTakeFocus);
    CControlUI* c = GetItemAt(iIndex);
    IListItemUI* item = c ? static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM)) : nullptr;
    if (!item) return false;
    // An already selected row counts as success, but neither becomes current nor takes the focus,
    // and nothing is sent.
    if (std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex) != m_aSelItems.end()) return true;
    int old = m_iCurSel;
    item->SelectMulti(true);
    m_aSelItems.push_back(iIndex);
    // The row added last is the current one, the place from which the arrow keys continue.
    m_iCurSel = iIndex;
    EnsureVisible(iIndex);
    if (bTakeFocus) c->SetFocus();
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
    return true;
}

bool CListUI::UnSelectItem(int iIndex, bool bOthers) {
    if (bOthers) {
        // Walks a copy, so a change to m_aSelItems caused by SelectMulti cannot upset the loop.
        for (int s : std::vector<int>(m_aSelItems)) {
            if (s == iIndex) continue;
            CControlUI* c = GetItemAt(s);
            IListItemUI* item = c ? static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM)) : nullptr;
            if (item) item->SelectMulti(false);
        }
        // The given row survives only if it was selected: from {1, 3, 5}, index 3 leaves {3} with
        // 3 current, while index 4 leaves nothing and -1.
        bool had = std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex) != m_aSelItems.end();
        m_aSelItems.clear();
        if (had) m_aSelItems.push_back(iIndex);
        m_iCurSel = had ? iIndex : -1;
        return true;
    }
    auto it = std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex);
    if (it == m_aSelItems.end()) return false;
    m_aSelItems.erase(it);
    CControlUI* c = GetItemAt(iIndex);
    IListItemUI* item = c ? static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_LISTITEM)) : nullptr;
    if (item) item->SelectMulti(false);
    // m_aSelItems is in order of selection, not position, so the row chosen most recently takes
    // over: from {2, 5, 3}, unselecting the current 3 makes 5 current.
    if (m_iCurSel == iIndex) m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.back();
    return true;
}

void CListUI::UnSelectAllItems() {
    // Goes by the rows' own flags instead of m_aSelItems, so a row whose flag was set directly, as
    // by its "selected" attribute, is cleared too.
    for (int i = 0; i < GetCount(); ++i) {
        IListItemUI* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface(DUI_CTR_LISTITEM));
        if (item && item->IsSelected()) item->Select(false);
    }
    m_aSelItems.clear();
    m_iCurSel = -1;
}

void CListUI::SetMultiSelect(bool bMultiSel) {
    m_bMultiSel = bMultiSel;
    // Leaving multi-select mode keeps just the current row, as the single-select code expects at
    // most one.
    if (!bMultiSel && m_aSelItems.size() > 1) UnSelectItem(m_iCurSel, true);
}

std::vector<int> CListUI::GetSelectedItems() const { return m_aSelItems; }

// Adds up estimated sizes instead of reading positions, so the result does not depend on how far
// the body is scrolled. With rows 20 high and a padding of 2, row 2 has top 44 and height 20.
// Fails for a bad index or a hidden row.
bool CListUI::GetRowExtent(int iIndex, int& top, int& height) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    SIZE avail = {m_pList->GetWidth(), m_pList->GetHeight()};
    int pad = Scale(m_pList->GetChildPadding());
    int y = 0;
    for (int i = 0; i < iIndex; ++i) {
        CControlUI* c = GetItemAt(i);
        // Hidden and floating rows take no space in the column of rows, and no padding either.
        if (!c->IsVisible() || c->IsFloat()) continue;
        y += c->EstimateSize(avail).cy + pad;
    }
    CControlUI* c = GetItemAt(iIndex);
    if (!c->IsVisible()) return false;
    top = y;
    height = c->EstimateSize(avail).cy;
    return true;
}

void CListUI::EnsureVisible(int iIndex) {
    // The rows may have changed since the last layout (a row was just added): lay the list
    // out first so that the scroll range covers the row.
    if ((IsUpdateNeeded() || m_pList->IsUpdateNeeded()) && m_rcItem.right > m_rcItem.left) SetPos(m_rcItem, false);
    int top = 0, height = 0;
    if (!GetRowExtent(iIndex, top, height)) return;
    RECT inset = Scale(m_pList->GetInset());
    // Only the part where rows can be seen counts, so the inset and a visible horizontal scroll
    // bar are taken off.
    int view = m_pList->GetHeight() - inset.top - inset.bottom;
    CScrollBarUI* h = m_pList->GetHorizontalScrollBar();
    if (h && h->IsVisible()) view -= h->GetHeight();
    if (view <= 0) return;
    SIZE pos = m_pList->GetScrollPos();
    int y = pos.cy;
    // Scrolls as little as possible. With a view of 100 at position 0, a row at 120 that is 20
    // high gives 40, bringing its lower edge into view; from position 40, a row at 10 gives 10. A
    // row already in view changes nothing.
    if (top < y) y = top;
    else if (top + height > y + view) y = top + height - view;
    if (y != pos.cy) m_pList->SetScrollPos(SIZE{pos.cx, y});
}

void CListUI::Scroll(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    SIZE pos = m_pList->GetScrollPos();
    m_pList->SetScrollPos(SIZE{pos.cx + dx, pos.cy + dy});
}

void CListUI::LineUp() { m_pList->LineUp(); }
void CListUI::LineDown() { m_pList->LineDown(); }
void CListUI::PageUp() { m_pList->PageUp(); }
void CListUI::PageDown() { m_pList->PageDown(); }
void CListUI::HomeUp() { m_pList->HomeUp(); }
void CListUI::EndDown() {
    // Rows added since the last layout are not yet in the scroll range; without this the jump
    // would end above them.
    if ((IsUpdateNeeded() || m_pList->IsUpdateNeeded()) && m_rcItem.right > m_rcItem.left) SetPos(m_rcItem, false);
    m_pList->EndDown();
}
void CListUI::UpdateColumns() {
    // Header items beyond the limit get no column, which keeps the index within rcColumn.
    int n = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    m_ListInfo.nColumns = n;
    int x = m_pList->GetPos().left;
    for (int i = 0; i < n; ++i) {
        CControlUI* item = m_pHeader->GetItemAt(i);
        if (m_pHeader->IsVisible()) {
            // Read from the laid-out header, so this must run after the header has its position.
            m_ListInfo.rcColumn[i] = item->GetPos();
        } else {
            // A hidden header still gives its columns their widths.
            int w = Scale(item->GetFixedWidth());
            // Columns are placed side by side from the body's left edge: with that edge at 10 and
            // scaled widths of 100 and 50 they span 10 to 110 and 110 to 160. Top and bottom can
            // be 0 because rows use only left and right.
            m_ListInfo.rcColumn[i] = RECT{x, 0, x + w, 0};
            x += w;
        }
    }
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The base layout goes first, since UpdateColumns reads the positions it gives to the header
    // items.
    CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
    UpdateColumns();
}

void CListUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pParent) m_pParent->DoEvent(event);
        else CVerticalLayoutUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SCROLLWHEEL:
        if (LOWORD(event.wParam) == SB_LINEUP) LineUp();
        else LineDown();
        return;
    case UIEVENT_KEYDOWN: {
        int count = GetCount();
        if (count == 0) break;
        // Stays at -2 for keys that do not move the selection; those go on to the base class.
        int next = -2;
        switch (event.chKey) {
        // With nothing selected (-1), both Up and Down choose row 0. At either end the index stays
        // put: in a list of 5 with row 4 current, Down gives 4 again.
        case VK_UP: next = m_iCurSel > 0 ? m_iCurSel - 1 : 0; break;
        case VK_DOWN: next = m_iCurSel + 1 < count ? m_iCurSel + 1 : count - 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        // The paging keys scroll the body and leave the selection alone.
        case VK_PRIOR: PageUp(); return;
        case VK_NEXT: PageDown(); return;
        default: break;
        }
        if (next >= 0) {
            // The focus moves to the row, so the next key arrives there; RowEvent declines it and
            // the row passes it back here as its owner.
            SelectItem(next, true);
            return;
        }
        break;
    }
    default:
        break;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    // Shared row settings are tried first; a name taken there never reaches the tests below.
    if (SetListInfoAttribute(m_ListInfo, n, v)) {
        Invalidate();
        return;
    }
    // Any value other than "hidden" lifts the hidden state.
    if (wcscmp(n, L"header") == 0) m_pHeader->SetHiddenBySkin(wcscmp(v, L"hidden") == 0);
    else if (wcscmp(n, L"headerbkimage") == 0) m_pHeader->SetBkImage(v);
    else if (wcscmp(n, L"headerbkcolor") == 0) m_pHeader->SetBkColor(ParseColor(v));
    else if (wcscmp(n, L"multiselect") == 0) SetMultiSelect(ParseBool(v));
    else if (wcscmp(n, L"vscrollbar") == 0 || wcscmp(n, L"hscrollbar") == 0) {
        // EnableScrollBar sets both bars at once, so the one not named is read back from the body;
        // otherwise setting one attribute would undo the other.
        bool vert = wcscmp(n, L"vscrollbar") == 0 ? ParseBool(v) : m_pList->GetVerticalScrollBar() != nullptr;
        bool hor = wcscmp(n, L"hscrollbar") == 0 ? ParseBool(v) : m_pList->GetHorizontalScrollBar() != nullptr;
        m_pList->EnableScrollBar(vert, hor);
    } else if (wcscmp(n, L"vscrollbarstyle") == 0 || wcscmp(n, L"hscrollbarstyle") == 0 ||
               wcscmp(n, L"scrollstepsize") == 0) {
        m_pList->SetAttribute(n, v);
    } else if (wcscmp(n, L"inset") == 0) {
        // Goes to the body because it is the rows that need the space; on the list itself it would
        // also move the header.
        m_pList->SetAttribute(n, v);
    } else if (wcscmp(n, L"childpadding") == 0) {
        m_pList->SetAttribute(n, v);
    } else CVerticalLayoutUI::SetAttribute(n, v);
}

// ---- CListExUI ---------------------------------------------------------------------------------

LPCTSTR CListExUI::GetClass() const { return L"ListExUI"; }
LPVOID CListExUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, L"ListEx") == 0) return static_cast<CListExUI*>(this);
    return CListUI::GetInterface(n);
}

void CListExUI::InitListCtrl() {
    // Runs before every add: the rows stay; only the header's columns are brought up to date.
    m_bListInit = true;
    // Can be repeated freely, as the columns are computed anew from the header and nothing
    // accumulates.
    UpdateColumns();
}

} // namespace DuiLib
