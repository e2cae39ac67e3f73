/*
 * Holds child controls, places them, and scrolls, paints and searches them as a group. SetPos is
 * the layout pass: it places the visible children from the inner rectangle and the scroll
 * position, then reports the room they need to ProcessScrollBar, which may show or hide a bar and
 * run the pass once more. Scrolling is just another layout with a new offset. The plain container
 * lays children over each other, the vertical and horizontal layouts share one stacking routine,
 * and the tab layout shows its pages one at a time. Limits, padding and insets are in 96-DPI units
 * and are scaled during layout.
 */
#include "UIContainer.h"
#include "UIManager.h"
#include "UIScrollBar.h"
#include "UIRender.h"
#include <algorithm>
#include <cwchar>

namespace DuiLib {

namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}

// ==== CContainerUI ===================================================================================
CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Otherwise RemoveAll would hand the children to the manager for later, and they would outlive
    // their parent. The bars are deleted after it, because RemoveAll still resets their positions.
    m_bDelayedDestroy = false;
    RemoveAll();
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

// The caller must cast the result back to exactly the type that belongs to the name, since the
// addresses can differ between base classes.
LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_ICONTAINER) == 0) return static_cast<IContainerUI*>(this);
    if (pstrName && wcscmp(pstrName, DUI_CTR_CONTAINER) == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= (int)m_items.size()) return nullptr;
    return m_items[iIndex];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : (int)(it - m_items.begin());
}

// iNewIndex is the place after the move, because the control is taken out before it is put back:
// moving A to 2 in A, B, C gives B, C, A.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    int i = GetItemIndex(pControl);
    if (i < 0 || iNewIndex < 0 || iNewIndex >= (int)m_items.size()) return false;
    m_items.erase(m_items.begin() + i);
    m_items.insert(m_items.begin() + iNewIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return (int)m_items.size(); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, (int)m_items.size()); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl || iIndex < 0 || iIndex > (int)m_items.size()) return false;
    // The same pointer listed twice would later be deleted twice.
    if (GetItemIndex(pControl) >= 0) return false;
    // A container without a manager sets only the parent link and leaves the child the manager it
    // had. When the container is attached itself, SetManager passes the manager down.
    CPaintManagerUI* pm = m_pManager ? m_pManager : pControl->GetManager();
    if (m_pManager) m_pManager->InitControls(pControl, this);
    else pControl->SetManager(pm, this, false);
    // Brings the child in line with this container through SetInternVisible, not SetVisible, so
    // that the child's own setting is left alone.
    if (IsVisible() != pControl->IsVisible() || !IsVisible()) pControl->SetInternVisible(IsVisible());
    m_items.insert(m_items.begin() + iIndex, pControl);
    NeedUpdate();
    if (m_pManager) m_pManager->NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    if (i < 0) return false;
    return RemoveAt(i, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* p = GetItemAt(iIndex);
    if (!p) return false;
    // Taken out of the list first, so code that runs while the child is destroyed no longer finds
    // it here.
    m_items.erase(m_items.begin() + iIndex);
    NeedUpdate();
    if (m_pManager) m_pManager->NeedUpdate();
    CPaintManagerUI* pm = p->GetManager();
    if (!bDoNotDestroy && m_bAutoDestroy) {
        // Delayed deletion allows a control to be removed from within its own event handler, where
        // deleting it at once would destroy the object under the running call. Without a manager
        // there is no queue, so the control is deleted directly.
        if (pm && m_bDelayedDestroy) pm->AddDelayedCleanup(p);
        else delete p;
    } else {
        // The caller keeps the control. It loses its parent but stays with its manager.
        if (pm) pm->ReapObjects(p);
        p->SetManager(pm, nullptr, false);
    }
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // The swap empties the container before a child is destroyed, so a nested call finds no
    // children and cannot delete one a second time.
    items.swap(m_items);
    for (CControlUI* p : items) {
        CPaintManagerUI* pm = p->GetManager();
        if (m_bAutoDestroy) {
            if (pm && m_bDelayedDestroy) pm->AddDelayedCleanup(p);
            else delete p;
        } else {
            if (pm) pm->ReapObjects(p);
            p->SetManager(pm, nullptr, false);
        }
    }
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(0);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetScrollPos(0);
    NeedUpdate();
    if (m_pManager) m_pManager->NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        // The vertical bar has first claim on the wheel; the horizontal one gets it only when the
        // vertical is missing, hidden or disabled. A usable bar uses up the event even at the end
        // of its range. Without one the event goes to the base class.
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
            if (LOWORD(event.wParam) == SB_LINEUP) LineUp();
            else LineDown();
            return;
        }
        if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() && m_pHorizontalScrollBar->IsEnabled()) {
            if (LOWORD(event.wParam) == SB_LINEUP) LineLeft();
            else LineRight();
            return;
        }
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // Children receive the result of IsVisible, not bVisible, because this container may itself be
    // hidden by a parent.
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnable) { CControlUI::SetEnabled(bEnable); }

void CContainerUI::SetMouseEnabled(bool bEnable) {
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(bEnable);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
    CControlUI::SetMouseEnabled(bEnable);
}

void CContainerUI::SetInset(RECT rc) { m_rcInset = rc; NeedUpdate(); }
void CContainerUI::SetChildPadding(int i) { m_iChildPadding = i; NeedUpdate(); }
void CContainerUI::SetChildAlign(UINT i) { m_iChildAlign = i; NeedUpdate(); }
void CContainerUI::SetChildVAlign(UINT i) { m_iChildVAlign = i; NeedUpdate(); }

// A hidden bar counts as position 0, so a layout without visible bars is not shifted.
SIZE CContainerUI::GetScrollPos() const {
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const {
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

void CContainerUI::SetScrollPos(SIZE szPos, bool bMsg) {
    SIZE old = GetScrollPos();
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->SetScrollPos(szPos.cy);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
    // Read back because the bars decide what they accept. If neither position moved there is no
    // new layout and no event.
    SIZE now = GetScrollPos();
    if (now.cx == old.cx && now.cy == old.cy) return;
    // An offset takes effect only through layout, so the container is placed again in its own
    // rectangle. The call is virtual and reaches the layout of the derived class.
    SetPos(m_rcItem, false);
    Invalidate();
    if (bMsg && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL);
}

void CContainerUI::LineUp() {
    // A step that was set is in 96-DPI units. The default is three times 8 units: 24 pixels at 96
    // DPI, 48 at 192.
    int step = m_nScrollStepSize > 0 ? Scale(m_nScrollStepSize) : Scale(8) * 3;
    SIZE sz = GetScrollPos();
    sz.cy -= step;
    SetScrollPos(sz);
}
void CContainerUI::LineDown() {
    int step = m_nScrollStepSize > 0 ? Scale(m_nScrollStepSize) : Scale(8) * 3;
    SIZE sz = GetScrollPos();
    sz.cy += step;
    SetScrollPos(sz);
}
void CContainerUI::PageUp() {
    SIZE sz = GetScrollPos();
    // A page is the height inside the inset, but at least one pixel so that a collapsed container
    // still moves. A height of 300 with insets of 10 gives 280 at 96 DPI.
    sz.cy -= std::max<int>(1, m_rcItem.bottom - m_rcItem.top - Scale(m_rcInset.top + m_rcInset.bottom));
    SetScrollPos(sz);
}
void CContainerUI::PageDown() {
    SIZE sz = GetScrollPos();
    sz.cy += std::max<int>(1, m_rcItem.bottom - m_rcItem.top - Scale(m_rcInset.top + m_rcInset.bottom));
    SetScrollPos(sz);
}
void CContainerUI::HomeUp() { SIZE sz = GetScrollPos(); sz.cy = 0; SetScrollPos(sz); }
// The range is content minus view, so it is also the last position.
void CContainerUI::EndDown() { SIZE sz = GetScrollPos(); sz.cy = GetScrollRange().cy; SetScrollPos(sz); }
void CContainerUI::LineLeft() { SIZE sz = GetScrollPos(); sz.cx -= Scale(8) * 3; SetScrollPos(sz); }
void CContainerUI::LineRight() { SIZE sz = GetScrollPos(); sz.cx += Scale(8) * 3; SetScrollPos(sz); }

// Both arguments state the wanted result, so a caller that changes one bar passes the current
// state of the other. A new bar starts hidden until ProcessScrollBar finds that the content needs
// it. Bars have this container as parent but are not in m_items, which is why moving, painting and
// searching handle them separately.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    if (bEnableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetManager(m_pManager, this, false);
        m_pVerticalScrollBar->SetVisible(false);
    } else if (!bEnableVertical && m_pVerticalScrollBar) {
        // The manager is told while the pointer is still valid.
        if (m_pManager) m_pManager->ReapObjects(m_pVerticalScrollBar);
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (bEnableHorizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = new CScrollBarUI;
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
        m_pHorizontalScrollBar->SetVisible(false);
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
        if (m_pManager) m_pManager->ReapObjects(m_pHorizontalScrollBar);
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    NeedUpdate();
}

// Takes off the scaled inset, then the visible bars. From 0 to 200, an inset of 10 on both sides
// and a bar of 12 leave 10 to 178. If nothing is left, the size becomes zero and not negative, so
// layouts can rely on that.
RECT CContainerUI::GetInnerRect() const {
    RECT rc = m_rcItem;
    RECT inset = Scale(m_rcInset);
    rc.left += inset.left;
    rc.top += inset.top;
    rc.right -= inset.right;
    rc.bottom -= inset.bottom;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= Scale(m_pVerticalScrollBar->GetBarSize());
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) rc.bottom -= Scale(m_pHorizontalScrollBar->GetBarSize());
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

// Compares what the children need with the room they had: 500 of content in a height of 300 gives
// a range of 200, while exactly 300 needs no bar.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    // rc: the inner rectangle the children were laid out in.
    bool relayout = false;
    if (m_pVerticalScrollBar) {
        int height = rc.bottom - rc.top;
        bool need = cyRequired > height;
        if (need) {
            m_pVerticalScrollBar->SetScrollRange(cyRequired - height);
            if (!m_pVerticalScrollBar->IsVisible()) { m_pVerticalScrollBar->SetVisible(true); relayout = true; }
        } else if (m_pVerticalScrollBar->IsVisible()) {
            // The position is reset with the range, so content that outgrows the room again later
            // starts at its top.
            m_pVerticalScrollBar->SetScrollPos(0);
            m_pVerticalScrollBar->SetScrollRange(0);
            m_pVerticalScrollBar->SetVisible(false);
            relayout = true;
        }
        if (m_pVerticalScrollBar->IsVisible()) {
            RECT inset = Scale(m_rcInset);
            int w = Scale(m_pVerticalScrollBar->GetBarSize());
            // The bar fills the strip that GetInnerRect leaves out and stops short of a visible
            // horizontal bar. If that one appears or vanishes further down, the second pass
            // corrects the length.
            RECT rcBar = {m_rcItem.right - inset.right - w, m_rcItem.top + inset.top, m_rcItem.right - inset.right,
                          m_rcItem.bottom - inset.bottom};
            if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) rcBar.bottom -= Scale(m_pHorizontalScrollBar->GetBarSize());
            m_pVerticalScrollBar->SetPos(rcBar, false);
        }
    }
    if (m_pHorizontalScrollBar) {
        int width = rc.right - rc.left;
        bool need = cxRequired > width;
        if (need) {
            m_pHorizontalScrollBar->SetScrollRange(cxRequired - width);
            if (!m_pHorizontalScrollBar->IsVisible()) { m_pHorizontalScrollBar->SetVisible(true); relayout = true; }
        } else if (m_pHorizontalScrollBar->IsVisible()) {
            m_pHorizontalScrollBar->SetScrollPos(0);
            m_pHorizontalScrollBar->SetScrollRange(0);
            m_pHorizontalScrollBar->SetVisible(false);
            relayout = true;
        }
        if (m_pHorizontalScrollBar->IsVisible()) {
            RECT inset = Scale(m_rcInset);
            int h = Scale(m_pHorizontalScrollBar->GetBarSize());
            RECT rcBar = {m_rcItem.left + inset.left, m_rcItem.bottom - inset.bottom - h, m_rcItem.right - inset.right,
                          m_rcItem.bottom - inset.bottom};
            if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rcBar.right -= Scale(m_pVerticalScrollBar->GetBarSize());
            m_pHorizontalScrollBar->SetPos(rcBar, false);
        }
    }
    // A bar that appeared or vanished changes the room the children have: lay out once more.
    if (relayout && !m_bSetPos) {
        // SetPos ends in this method again, and the flag keeps the second pass from starting a
        // third. Without it, a bar whose own thickness creates or removes the need for a bar could
        // switch on and off without end.
        m_bSetPos = true;
        SetPos(m_rcItem, false);
        m_bSetPos = false;
    }
}

// Gives each child the whole inner area, so children overlap. The base call comes first because it
// stores the rectangle that GetInnerRect works from.
void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // An empty container still reports that it needs nothing, which hides bars left over from
    // earlier content.
    if (m_items.empty()) { ProcessScrollBar(GetInnerRect(), 0, 0); return; }
    RECT inner = GetInnerRect();
    SIZE scroll = GetScrollPos();
    int cyNeeded = 0, cxNeeded = 0;
    for (int i = 0; i < (int)m_items.size(); ++i) {
        CControlUI* p = m_items[i];
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) { SetFloatPos(i); continue; }
        RECT pad = Scale(p->GetPadding());
        RECT rcCtrl = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
        SIZE avail = {rcCtrl.right - rcCtrl.left, rcCtrl.bottom - rcCtrl.top};
        SIZE sz = p->EstimateSize(avail);
        // A size of 0 means fill the room. The limits are applied afterwards, and they are scaled
        // while the estimate is already used as pixels.
        int cx = sz.cx > 0 ? sz.cx : avail.cx;
        int cy = sz.cy > 0 ? sz.cy : avail.cy;
        cx = Clamp(cx, Scale(p->GetMinWidth()), Scale(p->GetMaxWidth()));
        cy = Clamp(cy, Scale(p->GetMinHeight()), Scale(p->GetMaxHeight()));
        int x = rcCtrl.left, y = rcCtrl.top;
        if (m_iChildAlign & DT_CENTER) x += (avail.cx - cx) / 2;
        else if (m_iChildAlign & DT_RIGHT) x += avail.cx - cx;
        if (m_iChildVAlign & DT_VCENTER) y += (avail.cy - cy) / 2;
        else if (m_iChildVAlign & DT_BOTTOM) y += avail.cy - cy;
        RECT r = {x - scroll.cx, y - scroll.cy, x - scroll.cx + cx, y - scroll.cy + cy};
        p->SetPos(r, false);
        // A filling child asks for no bar: with 300 pixels of room and padding of 10 on both sides
        // it gets 280, and 280 + 20 does not exceed 300. A larger fixed size or minimum does.
        cxNeeded = std::max<int>(cxNeeded, cx + pad.left + pad.right);
        cyNeeded = std::max<int>(cyNeeded, cy + pad.top + pad.bottom);
    }
    ProcessScrollBar(inner, cxNeeded, cyNeeded);
}

// Floating children are placed from the outer rectangle, without inset, padding or scrolling, and
// do not count towards the needed size. A child without a width reaches to the right edge: in a
// container from 0 to 300, an offset of 40 at 96 DPI gives it 260.
void CContainerUI::SetFloatPos(int iIndex) {
    CControlUI* p = GetItemAt(iIndex);
    if (!p) return;
    SIZE xy = p->GetFixedXY();
    SIZE sz = p->EstimateSize(SIZE{m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top});
    int x = m_rcItem.left + Scale(xy.cx);
    int y = m_rcItem.top + Scale(xy.cy);
    int cx = sz.cx > 0 ? sz.cx : m_rcItem.right - x;
    int cy = sz.cy > 0 ? sz.cy : m_rcItem.bottom - y;
    p->SetPos(RECT{x, y, x + cx, y + cy}, false);
}

// Shifts the stored positions without a new layout. Children and bars are moved silently; only the
// container's own move can ask for a repaint.
void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    CControlUI::Move(szOffset, bNeedInvalidate);
    for (CControlUI* p : m_items) p->Move(szOffset, false);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->Move(szOffset, false);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->Move(szOffset, false);
}

void CContainerUI::PaintChildren(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl, bool& bStop) {
    RECT inner = GetInnerRect();
    RECT rcClip;
    if (!::IntersectRect(&rcClip, &inner, &rcPaint)) return;
    // The clip to the inner area keeps scrolled children from painting over the inset and the
    // bars.
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
    for (CControlUI* p : m_items) {
        if (!p->IsVisible()) continue;
        RECT tmp;
        const RECT& pos = p->GetPos();
        if (!::IntersectRect(&tmp, &rcClip, &pos)) continue;
        if (p->IsFloat()) {
            // Float children may lie over the inset.
            ::RestoreDC(hDC, saved);
            // RestoreDC takes the saved state off the stack, so a new one has to be saved each
            // time. That way the restore after the loop has a valid level, also after a break.
            saved = ::SaveDC(hDC);
            RECT r2;
            ::IntersectRect(&r2, &m_rcItem, &rcPaint);
            ::IntersectClipRect(hDC, r2.left, r2.top, r2.right, r2.bottom);
            if (!p->DoPaint(hDC, r2, pStopControl)) { bStop = true; break; }
            ::RestoreDC(hDC, saved);
            saved = ::SaveDC(hDC);
            ::IntersectClipRect(hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
            continue;
        }
        if (!p->DoPaint(hDC, rcClip, pStopControl)) { bStop = true; break; }
    }
    ::RestoreDC(hDC, saved);
}

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    // False means that painting has reached pStopControl. Each level passes it up, and the
    // remaining children and bars are left out. A container outside the paint area returns true
    // instead, so that its siblings are still painted.
    if (pStopControl == this) return false;
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcTemp.left, rcTemp.top, rcTemp.right, rcTemp.bottom);
    m_rcPaint = rcTemp;
    PaintContent(hDC);
    bool bStop = false;
    if (!m_items.empty()) PaintChildren(hDC, rcTemp, pStopControl, bStop);
    // The bars are painted over the children, and the border comes last, on top of both.
    if (!bStop) {
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->DoPaint(hDC, rcTemp, pStopControl);
        if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->DoPaint(hDC, rcTemp, pStopControl);
    }
    m_rcPaint = rcTemp;
    PaintBorder(hDC);
    ::RestoreDC(hDC, saved);
    return !bStop;
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    if (n == L"inset") SetInset(ParseRect(pstrValue));
    else if (n == L"mousechild") SetMouseChildEnabled(ParseBool(pstrValue));
    else if (n == L"vscrollbar") EnableScrollBar(ParseBool(pstrValue), m_pHorizontalScrollBar != nullptr);
    else if (n == L"hscrollbar") EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(pstrValue));
    else if (n == L"childpadding") SetChildPadding(_wtoi(pstrValue));
    else if (n == L"scrollstepsize") SetScrollStepSize(_wtoi(pstrValue));
    else if (n == L"vscrollbarstyle" || n == L"hscrollbarstyle") {
        // A style can arrive without the attribute that switches the bar on, so the bar is created
        // here if needed. The other bar keeps its state.
        EnableScrollBar(n == L"vscrollbarstyle" ? true : m_pVerticalScrollBar != nullptr,
                        n == L"hscrollbarstyle" ? true : m_pHorizontalScrollBar != nullptr);
        CScrollBarUI* bar = n == L"vscrollbarstyle" ? m_pVerticalScrollBar : m_pHorizontalScrollBar;
        if (bar) bar->ApplyAttributeList(pstrValue);
    } else if (n == L"childalign") {
        if (wcscmp(pstrValue, L"center") == 0) SetChildAlign(DT_CENTER);
        else if (wcscmp(pstrValue, L"right") == 0) SetChildAlign(DT_RIGHT);
        else SetChildAlign(DT_LEFT);
    } else if (n == L"childvalign") {
        if (wcscmp(pstrValue, L"vcenter") == 0 || wcscmp(pstrValue, L"center") == 0) SetChildVAlign(DT_VCENTER);
        else if (wcscmp(pstrValue, L"bottom") == 0) SetChildVAlign(DT_BOTTOM);
        else SetChildVAlign(DT_TOP);
    } else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    for (CControlUI* p : m_items) p->SetManager(pManager, this, bInit);
    // The bars are not in m_items, so the loop above does not reach them.
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, false);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, false);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// A search limited to visible or enabled controls skips the whole subtree when the container does
// not qualify. In a hit test pData must point to a POINT.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        if (!::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
        // With mouse access to the children switched off, the bars can still be hit; elsewhere the
        // container itself is the target.
        if (!m_bMouseChildEnabled) {
            CControlUI* r = nullptr;
            if (m_pVerticalScrollBar) r = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
            if (!r && m_pHorizontalScrollBar) r = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
            if (r) return r;
            return CControlUI::FindControl(Proc, pData, uFlags);
        }
    }
    if ((uFlags & UIFIND_ME_FIRST) != 0) {
        CControlUI* r = CControlUI::FindControl(Proc, pData, uFlags);
        if (r) return r;
    }
    if ((uFlags & UIFIND_HITTEST) != 0) {
        CControlUI* r = nullptr;
        // The bars are painted over the children, so they are asked first.
        if (m_pVerticalScrollBar) r = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
        if (!r && m_pHorizontalScrollBar) r = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
        if (r) return r;
        // Only children inside the visible (non-inset, non-scrolled-away) area can be hit;
        // the later child lies on top, so search from the end.
        RECT inner = GetInnerRect();
        POINT pt = *static_cast<LPPOINT>(pData);
        for (int i = (int)m_items.size() - 1; i >= 0; --i) {
            CControlUI* c = m_items[i];
            // Floating children may lie over the inset, so they are tried anywhere inside the
            // container.
            if (!c->IsFloat() && !::PtInRect(&inner, pt)) continue;
            r = c->FindControl(Proc, pData, uFlags);
            if (r) return r;
        }
    } else {
        for (CControlUI* c : m_items) {
            CControlUI* r = c->FindControl(Proc, pData, uFlags);
            if (r) return r;
        }
    }
    // Without UIFIND_ME_FIRST the container is the last candidate, so a hit test prefers the
    // innermost control. With the flag it was already tried above.
    if ((uFlags & UIFIND_ME_FIRST) == 0) return CControlUI::FindControl(Proc, pData, uFlags);
    return nullptr;
}

// Ignores case and does not test the container itself. A child's subtree is searched before the
// next sibling, so among equal names the first in that order wins.
CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrName) {
    if (!pstrName) return nullptr;
    for (CControlUI* c : m_items) {
        if (_wcsicmp(c->GetName(), pstrName) == 0) return c;
        CControlUI* r = c->FindSubControl(pstrName);
        if (r) return r;
    }
    return nullptr;
}

// ==== linear layouts ===============================================================================
namespace {
// A child that takes part in stacking, with its size and padding in pixels. A size of 0 along the
// stack marks a stretching child, which shares the room left over.
struct Slot {
    CControlUI* p;
    SIZE sz;
    RECT pad;
};

// The separator edge of a linear layout: pressing on it captures (UISTATE_CAPTURED in the
// layout's state), moving resizes the layout's fixed size along the axis, release ends it.
// True when the event was the separator's.
bool DoSeparatorEvent(CContainerUI* self, TEventUI& event, bool bVertical, int sep, RECT rcSep, UINT& state, POINT& last) {
    if (sep == 0 || !self->IsEnabled()) return false;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (!::PtInRect(&rcSep, event.ptMouse)) return false;
        state |= UISTATE_CAPTURED;
        last = event.ptMouse;
        return true;
    case UIEVENT_BUTTONUP:
        // Only a drag that began on the separator is consumed; other releases and moves go on to
        // the container.
        if (!(state & UISTATE_CAPTURED)) return false;
        state &= ~UISTATE_CAPTURED;
        return true;
    case UIEVENT_MOUSEMOVE: {
        if (!(state & UISTATE_CAPTURED)) return false;
        int delta = bVertical ? event.ptMouse.y - last.y : event.ptMouse.x - last.x;
        last = event.ptMouse;
        int dpi = self->GetManager() ? self->GetManager()->GetDPI() : 96;
        int fixed = bVertical ? self->GetFixedHeight() : self->GetFixedWidth();
        // A layout without a fixed size starts from its present one, converted back to 96-DPI
        // units because the fixed size is stored in those.
        int cur = fixed > 0 ? fixed : MulDiv(bVertical ? self->GetHeight() : self->GetWidth(), 96, dpi);
        int d96 = MulDiv(delta, 96, dpi);
        // A positive separator is at the far edge, so moving it outwards makes the layout larger;
        // a negative one is at the near edge and works the other way. At 144 DPI, 30 pixels are 20
        // units: from 200, sep 4 gives 220 and sep -4 gives 180.
        int v = sep >= 0 ? cur + d96 : cur - d96;
        v = bVertical ? Clamp(v, self->GetMinHeight(), self->GetMaxHeight()) : Clamp(v, self->GetMinWidth(), self->GetMaxWidth());
        if (v != cur) {
            if (bVertical) self->SetFixedHeight(v);
            else self->SetFixedWidth(v);
        }
        return true;
    }
    case UIEVENT_SETCURSOR:
        // During a drag the resize cursor stays even when the pointer runs ahead of the strip.
        if (!(state & UISTATE_CAPTURED) && !::PtInRect(&rcSep, event.ptMouse)) return false;
        ::SetCursor(::LoadCursorW(nullptr, bVertical ? IDC_SIZENS : IDC_SIZEWE));
        return true;
    default:
        return false;
    }
}
} // namespace

// One routine for both axes: "main" is the stacking direction (y for vertical layouts),
// "cross" the other one.
void CContainerUI::LayoutLinear(bool bVertical) {
    RECT inner = GetInnerRect();
    if (m_items.empty()) { ProcessScrollBar(inner, 0, 0); return; }
    SIZE scroll = GetScrollPos();
    SIZE avail = {inner.right - inner.left, inner.bottom - inner.top};
    auto mainOf = [&](SIZE sz) { return bVertical ? sz.cy : sz.cx; };
    auto crossOf = [&](SIZE sz) { return bVertical ? sz.cx : sz.cy; };
    auto minMain = [&](CControlUI* p) { return Scale(bVertical ? p->GetMinHeight() : p->GetMinWidth()); };
    auto maxMain = [&](CControlUI* p) { return Scale(bVertical ? p->GetMaxHeight() : p->GetMaxWidth()); };
    auto minCross = [&](CControlUI* p) { return Scale(bVertical ? p->GetMinWidth() : p->GetMinHeight()); };
    auto maxCross = [&](CControlUI* p) { return Scale(bVertical ? p->GetMaxWidth() : p->GetMaxHeight()); };
    auto padBefore = [&](const RECT& r) { return bVertical ? r.top : r.left; };
    auto padAfter = [&](const RECT& r) { return bVertical ? r.bottom : r.right; };
    auto padCrossBefore = [&](const RECT& r) { return bVertical ? r.left : r.top; };
    auto padCrossAfter = [&](const RECT& r) { return bVertical ? r.right : r.bottom; };
    const int availMain = mainOf(avail), availCross = crossOf(avail);
    const int childPad = Scale(m_iChildPadding);
    // Alignment along the stack, and of children narrower than the cross room.
    const bool mainCenter = bVertical ? (m_iChildVAlign & DT_VCENTER) != 0 : (m_iChildAlign & DT_CENTER) != 0;
    const bool mainEnd = bVertical ? (m_iChildVAlign & DT_BOTTOM) != 0 : (m_iChildAlign & DT_RIGHT) != 0;
    const bool crossCenter = bVertical ? (m_iChildAlign & DT_CENTER) != 0 : (m_iChildVAlign & DT_VCENTER) != 0;
    const bool crossEnd = bVertical ? (m_iChildAlign & DT_RIGHT) != 0 : (m_iChildVAlign & DT_BOTTOM) != 0;

    std::vector<Slot> slots;
    // The first pass measures, the second one places. With 300 pixels, one child of 100, two
    // stretching ones with a minimum of 20 and gaps of 10, fixed is 100 + 40 + 20 = 160. That
    // leaves 140 to share, and each stretching child becomes 20 + 70 = 90.
    int nAdjustables = 0, fixed = 0;
    for (int i = 0; i < (int)m_items.size(); ++i) {
        CControlUI* p = m_items[i];
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) { SetFloatPos(i); continue; }
        Slot s{p, p->EstimateSize(avail), Scale(p->GetPadding())};
        int m = mainOf(s.sz);
        if (m == 0) {
            ++nAdjustables;
            fixed += minMain(p);
        } else {
            m = Clamp(m, minMain(p), maxMain(p));
            (bVertical ? s.sz.cy : s.sz.cx) = m;
            fixed += m;
        }
        fixed += padBefore(s.pad) + padAfter(s.pad);
        slots.push_back(s);
    }
    if (!slots.empty()) fixed += ((int)slots.size() - 1) * childPad;
    // The share of the stretching children; their minimum is already counted in "fixed".
    int remaining = std::max(0, availMain - fixed);
    int left = nAdjustables;
    int pos = (bVertical ? inner.top - scroll.cy : inner.left - scroll.cx);
    // Alignment along the stack applies only when nothing stretches and room is left. Otherwise
    // the stack begins at the near edge.
    if (nAdjustables == 0 && fixed < availMain) {
        if (mainCenter) pos += (availMain - fixed) / 2;
        else if (mainEnd) pos += availMain - fixed;
    }
    int mainNeeded = 0, crossNeeded = 0;
    for (Slot& s : slots) {
        CControlUI* p = s.p;
        int m = mainOf(s.sz);
        if (m == 0) {
            // Dividing by the number of children still to come uses up the rounding: 100 among
            // three gives 33, 33 and 34. The share is deducted before the maximum is applied, so
            // an amount cut off by a maximum is not passed on.
            int share = left > 0 ? remaining / left : 0;
            remaining -= share;
            --left;
            m = Clamp(minMain(p) + share, minMain(p), maxMain(p));
        }
        int room = availCross - padCrossBefore(s.pad) - padCrossAfter(s.pad);
        // A child without a size across the stack fills the room between its paddings. One larger
        // than the room starts at the near edge and raises crossNeeded, which can bring up the
        // other bar.
        int c = crossOf(s.sz) > 0 ? crossOf(s.sz) : room;
        c = Clamp(c, minCross(p), maxCross(p));
        int cpos = (bVertical ? inner.left - scroll.cx : inner.top - scroll.cy) + padCrossBefore(s.pad);
        if (c < room) {
            if (crossCenter) cpos += (room - c) / 2;
            else if (crossEnd) cpos += room - c;
        }
        int mpos = pos + padBefore(s.pad);
        RECT r = bVertical ? RECT{cpos, mpos, cpos + c, mpos + m} : RECT{mpos, cpos, mpos + m, cpos + c};
        p->SetPos(r, false);
        pos += m + padBefore(s.pad) + padAfter(s.pad) + childPad;
        mainNeeded += m + padBefore(s.pad) + padAfter(s.pad);
        crossNeeded = std::max<int>(crossNeeded, c + padCrossBefore(s.pad) + padCrossAfter(s.pad));
    }
    // Gaps lie only between children, so three children have two. pos has run one gap further,
    // which is why the need is added up separately.
    if (!slots.empty()) mainNeeded += ((int)slots.size() - 1) * childPad;
    if (bVertical) ProcessScrollBar(inner, crossNeeded, mainNeeded);
    else ProcessScrollBar(inner, mainNeeded, crossNeeded);
}

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }
LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_VERTICALLAYOUT) == 0) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
// Cursor events matter here only for the separator, so the flag is left off without one.
UINT CVerticalLayoutUI::GetControlFlags() const { return (IsEnabled() && m_iSepHeight != 0) ? UIFLAG_SETCURSOR : 0; }

// CControlUI is called directly, because the container's SetPos would first lay the children over
// each other.
void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    LayoutLinear(true);
}

// The sign of the separator height picks the edge. For a layout from 0 to 100 at 96 DPI, 4 gives
// the strip 96 to 100 and -4 gives 0 to 4, as subtracting a negative value moves down. The strip
// is cut off at the opposite edge of the layout.
RECT CVerticalLayoutUI::GetThumbRect(bool bUseNew) const {
    RECT rc = bUseNew ? m_rcNewPos : m_rcItem;
    int sep = Scale(m_iSepHeight);
    if (m_iSepHeight >= 0) return RECT{rc.left, std::max<LONG>(rc.bottom - sep, rc.top), rc.right, rc.bottom};
    return RECT{rc.left, rc.top, rc.right, std::min<LONG>(rc.top - sep, rc.bottom)};
}

// The separator is asked first, so a press on its strip is not also treated as a press on the
// container.
void CVerticalLayoutUI::DoEvent(TEventUI& event) {
    if (DoSeparatorEvent(this, event, true, m_iSepHeight, GetThumbRect(false), m_uButtonState, m_ptLastMouse)) return;
    CContainerUI::DoEvent(event);
}

void CVerticalLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (pstrName && wcscmp(pstrName, L"sepheight") == 0) SetSepHeight(_wtoi(pstrValue));
    else if (pstrName && wcscmp(pstrName, L"sepimm") == 0) SetSepImmMode(ParseBool(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }
LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_HORIZONTALLAYOUT) == 0) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
UINT CHorizontalLayoutUI::GetControlFlags() const { return (IsEnabled() && m_iSepWidth != 0) ? UIFLAG_SETCURSOR : 0; }

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    LayoutLinear(false);
}

// The same rule across: a positive width puts the strip at the right edge, a negative one at the
// left.
RECT CHorizontalLayoutUI::GetThumbRect(bool bUseNew) const {
    RECT rc = bUseNew ? m_rcNewPos : m_rcItem;
    int sep = Scale(m_iSepWidth);
    if (m_iSepWidth >= 0) return RECT{std::max<LONG>(rc.right - sep, rc.left), rc.top, rc.right, rc.bottom};
    return RECT{rc.left, rc.top, std::min<LONG>(rc.left - sep, rc.right), rc.bottom};
}

void CHorizontalLayoutUI::DoEvent(TEventUI& event) {
    if (DoSeparatorEvent(this, event, false, m_iSepWidth, GetThumbRect(false), m_uButtonState, m_ptLastMouse)) return;
    CContainerUI::DoEvent(event);
}

void CHorizontalLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (pstrName && wcscmp(pstrName, L"sepwidth") == 0) SetSepWidth(_wtoi(pstrValue));
    else if (pstrName && wcscmp(pstrName, L"sepimm") == 0) SetSepImmMode(ParseBool(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// ==== CTabLayoutUI =================================================================================
LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }
LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, DUI_CTR_TABLAYOUT) == 0) return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // The first visible page becomes the current one. Later pages are hidden as they arrive.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = GetItemIndex(pControl);
    } else {
        if (m_iCurSel >= iIndex && m_iCurSel != -1 && GetItemAt(m_iCurSel) != pControl) {
            // The page that was shown moved one place on.
            ++m_iCurSel;
        }
        pControl->SetVisible(false);
    }
    // A page asked for before it existed is selected when a page lands on that index, and the
    // request is then forgotten.
    if (m_iInitSel >= 0 && GetItemIndex(pControl) == m_iInitSel) {
        m_iInitSel = -1;
        SelectItem(GetItemIndex(pControl));
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    if (i < 0) return false;
    return RemoveAt(i, bDoNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!GetItemAt(iIndex)) return false;
    bool wasCurrent = iIndex == m_iCurSel;
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (wasCurrent) {
        // Cleared because the index may now belong to another page, which SelectItem must not take
        // for one already selected. Of pages 0 to 2, removing a current 1 shows the former 2, now
        // at 1; removing a current 2 shows 1.
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(std::min(iIndex, GetCount() - 1));
    } else if (iIndex < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int iIndex) {
    // An index out of range, -1 included, leaves the current page as it is.
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel && GetItemAt(iIndex)->IsOwnVisible()) return true;
    m_iCurSel = iIndex;
    // Each page is set, not just the old and the new one, so no other page stays visible if it was
    // shown by other means.
    for (int i = 0; i < GetCount(); ++i) m_items[i]->SetVisible(i == iIndex);
    NeedParentUpdate();
    return true;
}

// A control that is not a page has index -1, so the call returns false.
bool CTabLayoutUI::SelectItem(CControlUI* pControl) { return SelectItem(GetItemIndex(pControl)); }

// The container layout suits pages: it skips the hidden ones and offers the visible page the whole
// inner area.
void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) { CContainerUI::SetPos(rc, bNeedInvalidate); }

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (pstrName && wcscmp(pstrName, L"selectedid") == 0) {
        int i = _wtoi(pstrValue);
        // The attribute may be read before the pages are added, so an index that cannot be
        // selected yet is kept for AddAt.
        if (!SelectItem(i)) m_iInitSel = i;
    }
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

} // namespace DuiLib
