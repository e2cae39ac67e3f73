/*
 * Builds pop-up menus from XML and runs them until an item is chosen or they are dismissed.
 * InitForWindow closes what is showing, loads the tree of items, collects the visible ones and
 * opens a window on them; each deeper level is another CMenuWnd that borrows its items from the
 * top menu's tree. The top window holds the keyboard focus and passes keys down, while mouse
 * messages reach the level under the pointer. Choosing a leaf item closes the whole chain before
 * the command is posted. Top menus enter a process-wide list that DestroyMenu walks.
 */
#include "UIMenu.h"
#include <pugixml.hpp>
#include <algorithm>
#include <cwchar>
#include "UIManager.h"
#include "UIResourceManager.h"

namespace DuiLib {

namespace {
const wchar_t kMenuClass[] = L"DuiMenuWnd";
// Holds top menus only. An entry stays after Close and goes in the destructor, so being listed
// does not mean being open.
std::vector<CMenuWnd*>& OpenMenus() {
    static std::vector<CMenuWnd*> menus;
    return menus;
}
bool AttrBool(const pugi::xml_node& n, const wchar_t* name, bool def) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return def;
    return _wcsicmp(a.value(), L"true") == 0 || wcscmp(a.value(), L"1") == 0;
}
DWORD AttrColor(const pugi::xml_node& n, const wchar_t* name, DWORD def) {
    const wchar_t* s = n.attribute(name).value();
    // pugixml gives an empty string for a missing attribute, so a missing and an empty colour both
    // yield the default.
    if (!*s) return def;
    if (*s == L'#') ++s;
    else if (s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) s += 2;
    DWORD v = wcstoul(s, nullptr, 16);
    // Up to six digits carry no alpha and become opaque: "#2E2E2E" gives 0xFF2E2E2E, while
    // "802E2E2E" keeps its 0x80.
    return wcslen(s) <= 6 ? (v | 0xFF000000) : v;
}
// GDI wants red in the low byte, so the channels are swapped and alpha is dropped: 0xFF0A84D8
// becomes 0x00D8840A.
COLORREF Rgb(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
void Fill(HDC hdc, const RECT& rc, DWORD argb) {
    HBRUSH b = CreateSolidBrush(Rgb(argb));
    FillRect(hdc, &rc, b);
    DeleteObject(b);
}
// Recurses through nested MenuElement nodes; an item with such children opens a sub-menu. Each
// item is a separate heap object, so the raw pointers kept in m_items stay valid when a children
// vector grows or moves.
void ParseItems(const pugi::xml_node& parent, CMenuElementUI* into) {
    for (pugi::xml_node n = parent.child(L"MenuElement"); n; n = n.next_sibling(L"MenuElement")) {
        auto item = std::make_unique<CMenuElementUI>();
        item->sName = n.attribute(L"name").value();
        item->sText = n.attribute(L"text").value();
        item->sUserData = n.attribute(L"userdata").value();
        item->bCheckable = AttrBool(n, L"checkable", false);
        item->bChecked = AttrBool(n, L"checked", false);
        item->bEnabled = AttrBool(n, L"enabled", true);
        item->bVisible = AttrBool(n, L"visible", true);
        item->bLine = AttrBool(n, L"line", false);
        ParseItems(n, item.get());
        into->children.push_back(std::move(item));
    }
}
}

CMenuWnd::CMenuWnd() = default;

CMenuWnd::~CMenuWnd() {
    // The sub-menu goes first because it points to this object and borrows its items. The window
    // goes before the font, and while this class is still whole, so no message can arrive half-way
    // through destruction.
    m_pSub.reset();
    DestroyPopup();
    auto& v = OpenMenus();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (m_font) DeleteObject(m_font);
}

bool CMenuWnd::Load(LPCTSTR xml) {
    if (!xml || !*xml) return false;
    LPCTSTR mapped = CResourceManager::GetInstance()->GetXmlPath(xml);
    pugi::xml_document doc;
    if (!doc.load_file(CResourceManager::ResolvePath(mapped ? mapped : xml).GetData())) return false;
    pugi::xml_node menu = doc.document_element();
    // The Menu node may be the document's root or a direct child of another root.
    if (_wcsicmp(menu.name(), L"Menu") != 0) menu = menu.child(L"Menu");
    if (!menu) return false;
    // Each attribute falls back to the value already in m_style: the built-in default on the first
    // load, the previous menu's value when the object loads again.
    Style& s = m_style;
    s.width = menu.attribute(L"width").as_int(s.width);
    s.itemHeight = menu.attribute(L"itemheight").as_int(s.itemHeight);
    s.bkColor = AttrColor(menu, L"bkcolor", s.bkColor);
    s.borderColor = AttrColor(menu, L"bordercolor", s.borderColor);
    s.textColor = AttrColor(menu, L"textcolor", s.textColor);
    s.hotBkColor = AttrColor(menu, L"hotbkcolor", s.hotBkColor);
    s.hotTextColor = AttrColor(menu, L"hottextcolor", s.hotTextColor);
    s.disabledTextColor = AttrColor(menu, L"disabledtextcolor", s.disabledTextColor);
    s.lineColor = AttrColor(menu, L"linecolor", s.lineColor);
    if (*menu.attribute(L"fontname").value()) s.fontName = menu.attribute(L"fontname").value();
    s.fontSize = menu.attribute(L"fontsize").as_int(s.fontSize);
    m_root = std::make_unique<CMenuElementUI>();
    ParseItems(menu, m_root.get());
    return !m_root->children.empty();
}

bool CMenuWnd::Init(CMenuElementUI* pOwner, LPCTSTR xml, POINT point, CPaintManagerUI* pMainPaintManager,
                    MenuCheckInfo* pMenuCheckInfo, DWORD dwAlignment) {
    (void)pOwner;  // sub-menus are opened by their parent menu itself
    // Without a paint manager the menu still opens, at 96 DPI, but no window receives the command.
    HWND notify = pMainPaintManager ? pMainPaintManager->GetPaintWindow() : nullptr;
    int dpi = pMainPaintManager ? pMainPaintManager->GetDPI() : 96;
    return InitForWindow(xml, point, notify, dpi, pMenuCheckInfo, dwAlignment);
}

bool CMenuWnd::InitForWindow(LPCTSTR xml, POINT point, HWND hNotifyWnd, int dpi, MenuCheckInfo* pMenuCheckInfo,
                             DWORD dwAlignment) {
    // Must come before Load, which replaces m_root: an open sub-menu still points into the old
    // tree.
    Close();
    m_hNotify = hNotifyWnd;
    m_dpi = dpi > 0 ? dpi : 96;
    // Only the pointer is kept. Open reads the map and Choose writes to it, so the map must
    // outlive the menu's use.
    m_pCheck = pMenuCheckInfo;
    if (!Load(xml)) return false;
    m_items.clear();
    for (auto& c : m_root->children)
        if (c->bVisible) m_items.push_back(c.get());
    if (!Open(point, dwAlignment)) return false;
    auto& open = OpenMenus();
    // Reached only after a successful Open; the search keeps a reused object from being listed
    // twice.
    if (std::find(open.begin(), open.end(), this) == open.end()) open.push_back(this);
    return true;
}

bool CMenuWnd::Open(POINT point, DWORD alignment) {
    if (m_items.empty()) return false;
    // States are fetched on every opening, so a sub-menu picks up its own when it appears. An item
    // without an entry keeps the state it has.
    for (CMenuElementUI* it : m_items) {
        if (m_pCheck && it->bCheckable) {
            auto f = m_pCheck->find(it->sName);
            if (f != m_pCheck->end()) it->bChecked = f->second;
        }
    }
    if (m_font) DeleteObject(m_font);
    // A negative height asks for character height rather than cell height: size 12 at 144 DPI
    // gives -18.
    m_font = CreateFontW(-S(m_style.fontSize), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                         CLEARTYPE_QUALITY, 0, m_style.fontName.GetData());
    int w = S(m_style.width);
    int h = 2 * S(m_style.padding);
    // Rows are scaled one by one, exactly as in GetItemRect, so rounding cannot make the window
    // and its rows disagree. With the default style at 96 DPI, three items and a separator need 8
    // + 84 + 9 = 101 pixels.
    for (CMenuElementUI* it : m_items) h += S(it->bLine ? m_style.lineHeight : m_style.itemHeight);
    int x = (alignment & eMenuAlignment_Right) ? point.x - w : point.x;
    int y = (alignment & eMenuAlignment_Bottom) ? point.y - h : point.y;
    // Keep the menu on the monitor it opens on, as system menus do.
    MONITORINFO mi = {sizeof(mi)};
    if (GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& wa = mi.rcWork;
        // Right and bottom are corrected before left and top, so a menu larger than the work area
        // keeps its top-left corner visible. With a bottom of 1080, a 101-pixel menu asked for at
        // 1050 moves up to 979.
        if (x + w > wa.right) x = wa.right - w;
        if (y + h > wa.bottom) y = wa.bottom - h;
        if (x < wa.left) x = wa.left;
        if (y < wa.top) y = wa.top;
    }
    // A sub-menu's window is owned by its parent's, which keeps it above the parent and destroys
    // it along with the parent.
    if (!CreatePopup(kMenuClass, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, RECT{x, y, x + w, y + h},
                     m_pParent ? m_pParent->m_hWnd : nullptr))
        return false;
    // A sub-menu appears without activation so that the top menu keeps the focus. The top menu
    // must be active to get the WM_ACTIVATE that closes it when the user goes elsewhere.
    if (m_pParent) {
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(m_hWnd, SW_SHOW);
        SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
    }
    return true;
}

// Adds up the rows above item i. With the default style at 96 DPI, an item below one normal row
// and a separator starts at 4 + 28 + 9 = 41 and ends at 69. One pixel is left free at each side
// for the border; an index out of range gives an empty rectangle.
RECT CMenuWnd::GetItemRect(int i) const {
    RECT rc = {0, 0, 0, 0};
    if (i < 0 || i >= (int)m_items.size()) return rc;
    int y = S(m_style.padding);
    for (int k = 0; k < i; ++k) y += S(m_items[k]->bLine ? m_style.lineHeight : m_style.itemHeight);
    rc.left = 1;
    rc.right = S(m_style.width) - 1;
    rc.top = y;
    rc.bottom = y + S(m_items[i]->bLine ? m_style.lineHeight : m_style.itemHeight);
    return rc;
}

int CMenuWnd::HitTest(POINT pt) const {
    for (int i = 0; i < (int)m_items.size(); ++i) {
        RECT rc = GetItemRect(i);
        if (PtInRect(&rc, pt)) return i;
    }
    return -1;
}

// Separators and disabled items count as no highlight (-1). There is no upper check, so i must be
// below the item count.
void CMenuWnd::SetHot(int i) {
    if (i >= 0 && (m_items[i]->bLine || !m_items[i]->bEnabled)) i = -1;
    if (i == m_hot) return;
    m_hot = i;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMenuWnd::OpenSubMenu(int i) {
    // Mouse moves call this repeatedly; without the early return the sub-menu would be rebuilt on
    // each one.
    if (m_subIndex == i && m_pSub && m_pSub->IsOpen()) return;
    m_pSub.reset();
    m_subIndex = -1;
    if (i < 0 || !m_items[i]->HasSubMenu() || !m_items[i]->bEnabled) return;
    // The new level gets no tree of its own, only pointers into this one's. m_pParent, the style
    // and the DPI must be set before Open, which uses them.
    auto sub = std::make_unique<CMenuWnd>();
    sub->m_pParent = this;
    sub->m_hNotify = m_hNotify;
    sub->m_dpi = m_dpi;
    sub->m_pCheck = m_pCheck;
    sub->m_style = m_style;
    for (auto& c : m_items[i]->children)
        if (c->bVisible) sub->m_items.push_back(c.get());
    RECT rc = GetItemRect(i);
    // Raising the window by its own padding lines up its first row with the parent row: a row at
    // 41 puts the window at 37, and its first row at 37 + 4 = 41.
    POINT pt = {rc.right, rc.top - S(m_style.padding)};
    ClientToScreen(m_hWnd, &pt);
    if (sub->Open(pt, eMenuAlignment_Left | eMenuAlignment_Top)) {
        m_pSub = std::move(sub);
        m_subIndex = i;
    }
}

void CMenuWnd::Choose(int i) {
    if (i < 0 || i >= (int)m_items.size()) return;
    CMenuElementUI* it = m_items[i];
    if (it->bLine || !it->bEnabled) return;
    if (it->HasSubMenu()) {
        OpenSubMenu(i);
        return;
    }
    // The toggle comes before the command is filled in, so the receiver sees the new state.
    if (it->bCheckable) {
        it->bChecked = !it->bChecked;
        if (m_pCheck) (*m_pCheck)[it->sName] = it->bChecked;
    }
    MenuCmd* cmd = new MenuCmd();  // the receiver frees it with CPaintManagerUI::DeletePtr
    // The buffers start zeroed and the last character is never written, so a longer string is cut
    // but stays terminated.
    wcsncpy(cmd->szName, it->sName.GetData(), _countof(cmd->szName) - 1);
    wcsncpy(cmd->szUserData, it->sUserData.GetData(), _countof(cmd->szUserData) - 1);
    CDuiString text = CResourceManager::GetInstance()->TranslateText(it->sText);
    wcsncpy(cmd->szText, text.GetData(), _countof(cmd->szText) - 1);
    cmd->bChecked = it->bChecked ? TRUE : FALSE;
    HWND target = m_hNotify;
    CloseChain();  // may destroy this window; touch no member after it
    // Ownership passes to the receiver only when the post succeeds; otherwise the record is freed
    // here.
    if (!target || !PostMessageW(target, UIMSG_MENUCLICK, (WPARAM) static_cast<TPtrRecord*>(cmd), 0)) delete cmd;
}

void CMenuWnd::CloseChain() {
    CMenuWnd* top = this;
    while (top->m_pParent) top = top->m_pParent;
    top->Close();
}

// Keeps the items, style and list entry; only the window, the sub-menus and the highlight go.
void CMenuWnd::Close() {
    m_pSub.reset();
    m_subIndex = -1;
    m_hot = -1;
    DestroyPopup();
}

void CMenuWnd::DestroyMenu() {
    // Iterates over a copy, so a change to the list during a Close cannot invalidate the loop.
    std::vector<CMenuWnd*> menus = OpenMenus();
    for (CMenuWnd* m : menus) m->Close();
}

int CMenuWnd::GetOpenMenuCount() {
    int n = 0;
    for (CMenuWnd* m : OpenMenus()) n += m->IsOpen() ? 1 : 0;
    return n;
}

// Looks from this level downwards only, which covers the whole chain when called on the top menu.
bool CMenuWnd::IsOwnWindow(HWND h) const {
    for (const CMenuWnd* m = this; m; m = m->m_pSub.get())
        if (m->m_hWnd && m->m_hWnd == h) return true;
    return false;
}

void CMenuWnd::Paint(HDC mem, const RECT& rcClient) {
    Fill(mem, rcClient, m_style.bkColor);
    HBRUSH border = CreateSolidBrush(Rgb(m_style.borderColor));
    FrameRect(mem, &rcClient, border);
    DeleteObject(border);
    HGDIOBJ oldFont = SelectObject(mem, m_font);
    SetBkMode(mem, TRANSPARENT);
    for (int i = 0; i < (int)m_items.size(); ++i) {
        CMenuElementUI* it = m_items[i];
        RECT rc = GetItemRect(i);
        if (it->bLine) {
            RECT line = {rc.left + S(8), (rc.top + rc.bottom) / 2, rc.right - S(8), (rc.top + rc.bottom) / 2 + 1};
            Fill(mem, line, m_style.lineColor);
            continue;
        }
        // The row whose sub-menu is open stays lit while the pointer is inside that sub-menu.
        bool hot = i == m_hot || (i == m_subIndex && m_pSub);
        if (hot) Fill(mem, rc, m_style.hotBkColor);
        DWORD color = !it->bEnabled ? m_style.disabledTextColor : hot ? m_style.hotTextColor : m_style.textColor;
        SetTextColor(mem, Rgb(color));
        HPEN pen = CreatePen(PS_SOLID, std::max(1, S(2)), Rgb(color));
        HBRUSH brush = CreateSolidBrush(Rgb(color));
        HGDIOBJ oldPen = SelectObject(mem, pen);
        HGDIOBJ oldBrush = SelectObject(mem, brush);
        int cy = (rc.top + rc.bottom) / 2;
        if (it->bChecked) {
            int cx = rc.left + S(m_style.textPadding) / 2;
            POINT tick[3] = {{cx - S(5), cy}, {cx - S(2), cy + S(3)}, {cx + S(5), cy - S(4)}};
            Polyline(mem, tick, 3);
        }
        if (it->HasSubMenu()) {
            int cx = rc.right - S(10);
            POINT tri[3] = {{cx - S(3), cy - S(4)}, {cx - S(3), cy + S(4)}, {cx + S(2), cy}};
            Polygon(mem, tri, 3);
        }
        // GDI objects must be out of the DC before they are deleted.
        SelectObject(mem, oldBrush);
        SelectObject(mem, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        RECT rcText = {rc.left + S(m_style.textPadding), rc.top, rc.right - S(16), rc.bottom};
        CDuiString text = CResourceManager::GetInstance()->TranslateText(it->sText);
        DrawTextW(mem, text.GetData(), -1, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    SelectObject(mem, oldFont);
}

LRESULT CMenuWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // Only the top menu holds the activation; clicking a sub-menu must not take it away.
        return m_pParent ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_ACTIVATE:
        // lp is the window being activated; moving to one of the menu's own levels must not close
        // it. Posting lets the activation change finish before the window is destroyed.
        if (LOWORD(wp) == WA_INACTIVE && !m_pParent && !IsOwnWindow((HWND)lp))
            PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        if (m_pParent) Close();
        else CloseChain();
        return 0;
    case WM_MOUSEMOVE: {
        POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
        int i = HitTest(pt);
        SetHot(i);
        // A point on no row (-1) leaves an open sub-menu alone; a row without children closes it.
        if (i >= 0 && m_items[i]->HasSubMenu()) OpenSubMenu(i);
        else if (i >= 0 && m_pSub) {
            m_pSub.reset();
            m_subIndex = -1;
            // The lit parent row depends on m_pSub, and SetHot does not repaint when the index is
            // unchanged.
            InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        // Leave tracking ends once WM_MOUSELEAVE has been delivered, so each move arms it again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&tme);
        return 0;
    }
    case WM_MOUSELEAVE:
        if (!m_pSub) SetHot(-1);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
        // Choose may destroy this object, so nothing after it may touch a member.
        Choose(HitTest(pt));
        return 0;
    }
    case WM_KEYDOWN: {
        CMenuWnd* m = this;  // keys act on the deepest open level
        while (m->m_pSub && m->m_pSub->IsOpen() && m->m_pSub->m_hot >= 0) m = m->m_pSub.get();
        int n = (int)m->m_items.size();
        if (wp == VK_DOWN || wp == VK_UP) {
            int step = wp == VK_DOWN ? 1 : -1;
            int i = m->m_hot;
            for (int k = 0; k < n; ++k) {
                // Adding n keeps the index from going negative and wraps at the ends: with five
                // rows, Down from 4 gives (4 + 1 + 5) % 5 = 0. At most n steps are tried, so a
                // menu with no selectable row still ends the loop.
                i = (i + step + n) % n;
                if (!m->m_items[i]->bLine && m->m_items[i]->bEnabled) break;
            }
            m->SetHot(i);
        } else if (wp == VK_RETURN || wp == VK_RIGHT) {
            if (m->m_hot >= 0 && (wp == VK_RETURN || m->m_items[m->m_hot]->HasSubMenu())) {
                if (m->m_items[m->m_hot]->HasSubMenu()) {
                    m->OpenSubMenu(m->m_hot);
                    if (m->m_pSub) m->m_pSub->SetHot(0);
                } else {
                    m->Choose(m->m_hot);
                }
            }
        } else if (wp == VK_ESCAPE || wp == VK_LEFT) {
            if (m->m_pParent) {
                // The parent is saved first because the reset destroys m.
                CMenuWnd* p = m->m_pParent;
                p->m_pSub.reset();
                p->m_subIndex = -1;
                InvalidateRect(p->m_hWnd, nullptr, FALSE);
            } else if (wp == VK_ESCAPE) {
                CloseChain();
            }
        }
        return 0;
    }
    }
    return CPopupWnd::HandleMessage(msg, wp, lp);
}

} // namespace DuiLib
