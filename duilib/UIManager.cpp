/*
 * Runs one window's control tree: turns Win32 messages into control events, lays the tree out,
 * paints it into an offscreen bitmap, and keeps the fonts, images, styles, timers and option
 * groups the controls use. MessageHandler is the centre: it finds the target control, sends it an
 * event through SendEvent, and lets Deliver pass notifications on to the registered notifiers.
 * Handlers may remove controls in the middle of a dispatch, so m_nDispatchDepth counts the active
 * dispatches and AddDelayedCleanup queues deletions until the depth is back to 0. Init must give
 * the manager its window before timers, painting or messages work. File-level maps hold fonts,
 * styles and default attributes shared by the managers; a window's own entries are looked up
 * before them.
 */
#include "UIManager.h"
#include "UIControl.h"
#include "UIContainer.h"
#include "UIScrollBar.h"
#include "UIRender.h"
#include <algorithm>
#include <cwchar>
#include <shlwapi.h>
#include "UIResourceManager.h"

namespace DuiLib {

namespace {
HINSTANCE g_hInstance = nullptr;
int g_resourceType = 1;
CDuiString g_resourcePath;
int g_defaultDPI = 96;
// Managers register here in their constructor and leave at the end of their destructor. Loops that
// call out to handlers walk a copy and test each pointer with IsLiveManager, since a handler may
// create or destroy a window.
std::vector<CPaintManagerUI*> g_managers;

// Orders keys without regard to case, so "Button" and "BUTTON" are one entry in the maps that use
// it.
struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
};
// Holds descriptions only. FindFont copies an entry into the asking manager's m_sharedFontCache
// and creates the HFONT there, because windows at different DPI need different handles for the
// same id.
std::map<int, TFontInfo> g_sharedFonts;
std::map<std::wstring, std::wstring, NoCase> g_sharedStyles;
std::map<std::wstring, std::wstring, NoCase> g_sharedDefaultAttrs;

// Compares addresses and never dereferences pm, so it may be asked about a manager that has
// already been destroyed.
bool IsLiveManager(const CPaintManagerUI* pm) {
    return std::find(g_managers.begin(), g_managers.end(), pm) != g_managers.end();
}

int NormalizeDPI(int dpi) { return CDPI::Normalize(dpi); }

// Every control of a subtree, the containers' scroll bars included.
void CollectSubtree(CControlUI* p, std::vector<CControlUI*>& out) {
    // Parents are added before their children, and a container's scroll bars after its items. A
    // control that offers only the IContainerUI interface has its items walked but no scroll bars
    // added.
    if (!p) return;
    out.push_back(p);
    auto* c = static_cast<CContainerUI*>(p->GetInterface(DUI_CTR_CONTAINER));
    if (!c) {
        auto* ic = static_cast<IContainerUI*>(p->GetInterface(DUI_CTR_ICONTAINER));
        if (ic)
            for (int i = 0; i < ic->GetCount(); ++i) CollectSubtree(ic->GetItemAt(i), out);
        return;
    }
    for (int i = 0; i < c->GetCount(); ++i) CollectSubtree(c->GetItemAt(i), out);
    if (c->GetVerticalScrollBar()) out.push_back(c->GetVerticalScrollBar());
    if (c->GetHorizontalScrollBar()) out.push_back(c->GetHorizontalScrollBar());
}

// Raises the dispatch depth for the length of a scope, early returns included. While the depth is
// above 0, controls handed to AddDelayedCleanup stay allocated, so code up the call stack may
// still test its pointers with IsAlive.
struct DispatchGuard {
    int& depth;
    explicit DispatchGuard(int& d) : depth(d) { ++depth; }
    ~DispatchGuard() { --depth; }
};
} // namespace

bool CPaintManagerUI::IsLive(const CPaintManagerUI* pManager) { return IsLiveManager(pManager); }

// ==== statics =========================================================================================
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_hInstance = hInst; }
// Without an instance set, this falls back to the module of the running executable.
HINSTANCE CPaintManagerUI::GetInstance() { return g_hInstance ? g_hInstance : ::GetModuleHandleW(nullptr); }

CDuiString CPaintManagerUI::GetInstancePath() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(GetInstance(), path, MAX_PATH);
    // The cut is made after the last backslash, so the result keeps it: "C:\app\demo.exe" gives
    // "C:\app\". Callers can append a file name directly.
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash) slash[1] = 0;
    return CDuiString(path);
}

void CPaintManagerUI::SetResourceType(int nType) { g_resourceType = nType; }
int CPaintManagerUI::GetResourceType() { return g_resourceType; }

// Ends a non-empty path with a separator, because GetImageEx joins it to relative names by plain
// concatenation: "C:\skin" becomes "C:\skin\". An empty or null path stays empty and adds no stray
// backslash.
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
    g_resourcePath = pStrPath ? pStrPath : L"";
    if (!g_resourcePath.IsEmpty()) {
        wchar_t last = g_resourcePath.GetAt(g_resourcePath.GetLength() - 1);
        if (last != L'\\' && last != L'/') g_resourcePath += L'\\';
    }
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return g_resourcePath; }

const std::vector<CPaintManagerUI*>& CPaintManagerUI::GetPaintManagers() { return g_managers; }

// Also sets the DPI that managers constructed later start with. The list is copied and each entry
// checked again because SetDPI resizes its window, and the messages that causes can run code that
// closes other windows.
void CPaintManagerUI::SetAllDPI(int iDPI) {
    g_defaultDPI = NormalizeDPI(iDPI);
    std::vector<CPaintManagerUI*> all = g_managers;
    for (CPaintManagerUI* pm : all)
        if (IsLiveManager(pm)) pm->SetDPI(g_defaultDPI);
}

void CPaintManagerUI::DeletePtr(void* ptr) {
    // Only records the library made and has not freed yet: a forged or repeated pointer is ignored.
    if (TPtrRecord::IsLive(ptr)) delete static_cast<TPtrRecord*>(ptr);
}

// Frees only what the managers share. Fonts, images and styles owned by one window go with that
// window's manager.
void CPaintManagerUI::Term() {
    for (auto& f : g_sharedFonts)
        if (f.second.hFont) ::DeleteObject(f.second.hFont);
    g_sharedFonts.clear();
    g_sharedStyles.clear();
    g_sharedDefaultAttrs.clear();
}

// Offers a key message to the pre-message filters of the managers before it reaches its window.
// Returns true when a filter handled it, and then the caller must not dispatch it. Messages
// outside the keyboard range are refused at once.
bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return false;
    // The key is for the focused window; its frame (or any ancestor frame) filters it first.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        std::vector<CPaintManagerUI*> all = g_managers;
        for (CPaintManagerUI* pm : all) {
            if (!IsLiveManager(pm) || pm->GetPaintWindow() != h) continue;
            LRESULT lRes = 0;
            if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
        }
        // GetParent returns the owner for a popup window, so the walk stops at the first window
        // without WS_CHILD. Otherwise the filters of an owner window would see keys typed in its
        // dialogs.
        if ((::GetWindowLongW(h, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return false;
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; testing for more than 0 ends the loop
    // in both cases.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Leave WM_QUIT's code for the caller's own loop, if any.
}

CDuiString CPaintManagerUI::TranslateText(LPCTSTR pstrText) {
    if (!pstrText) return CDuiString();
    return CResourceManager::GetInstance()->TranslateText(pstrText);
}

// Text set by the user wins and is taken literally, together with its title. Otherwise the
// control's tooltip is passed through TranslateText and has no title. Both outputs are emptied
// first, so a null control yields empty strings, which ShowToolTip relies on.
void CPaintManagerUI::GetToolTipContent(CControlUI* pControl, CDuiString& sTitle, CDuiString& sText) {
    sTitle.Empty();
    sText.Empty();
    if (!pControl) return;
    if (!pControl->GetUserToolText().IsEmpty()) {
        sTitle = pControl->GetUserToolTitle();
        sText = pControl->GetUserToolText();
        return;
    }
    CDuiString tip = pControl->GetToolTip();
    if (!tip.IsEmpty()) sText = TranslateText(tip);
}

// ==== life ==============================================================================================
CPaintManagerUI::CPaintManagerUI() {
    m_nDPI = g_defaultDPI;
    m_dpi.SetDPI(m_nDPI);
    g_managers.push_back(this);
}

CPaintManagerUI::~CPaintManagerUI() {
    // Controls reap themselves from this manager while it is still registered.
    CControlUI* root = m_pRoot;
    // Cleared before the delete so that lookups made while the controls are being destroyed find
    // no root instead of walking a half-destroyed tree.
    m_pRoot = nullptr;
    delete root;
    // Controls still waiting in the queue are no longer part of the root's tree, so deleting the
    // root does not reach them. They must go before the fonts, images and timers are released
    // below.
    RunDelayedCleanup();
    RemoveAllTimers();
    m_aAsyncNotify.clear();
    RemoveAllImages();
    FreeFonts(m_fonts);
    FreeFonts(m_sharedFontCache);
    FreeOffscreen();
    if (m_hwndTooltip) ::DestroyWindow(m_hwndTooltip);
    if (m_hDcPaint && m_hWndPaint) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
}

// Binds the manager to its window and holds a DC of it until the next Init or the destructor. It
// may run again with another window: the earlier DC is released first, against the window it came
// from.
void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
    CRenderEngine::StartGdiplus();
    // The common controls are registered once per process; ShowToolTip needs their tooltip window
    // class.
    static bool commonControls = false;
    if (!commonControls) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        commonControls = true;
    }
    m_sName = pstrName ? pstrName : L"";
    if (m_hDcPaint && m_hWndPaint) ::ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_hWndPaint = hWnd;
    m_hDcPaint = hWnd ? ::GetDC(hWnd) : nullptr;
    // Adopts the layered style of a window created with it. The flag is only ever turned on here,
    // so a layered setting made before the window existed is kept.
    if (hWnd && (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LAYERED)) m_bLayered = true;
}

SIZE CPaintManagerUI::GetClientSize() const {
    RECT rc = {0, 0, 0, 0};
    if (m_hWndPaint) ::GetClientRect(m_hWndPaint, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

SIZE CPaintManagerUI::GetInitSize() { return m_szInitWindowSize; }
void CPaintManagerUI::SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }

// Switches between the two painting paths: WM_PAINT with BitBlt, or UpdateLayeredWindow. Before
// Init only the flag changes, as there is no window whose style could be set.
void CPaintManagerUI::SetLayered(bool bLayered) {
    if (m_bLayered == bLayered) return;
    m_bLayered = bLayered;
    if (m_hWndPaint) {
        LONG ex = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
        ex = bLayered ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
        ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, ex);
    }
    Invalidate();
}

void CPaintManagerUI::SetOpacity(BYTE nOpacity) {
    m_nOpacity = nOpacity;
    // Opacity below 255 needs a layered window, so it turns that on. Going back to 255 does not
    // turn it off again, since the window may be layered for its transparent background.
    if (nOpacity < 255) SetLayered(true);
    Invalidate();
}

// Applies one window-level attribute given as text. Names are compared one after another and an
// unknown name is ignored. Opacity is clamped before the cast to BYTE: "300" gives 255 and "-5"
// gives 0, where a bare cast would wrap.
void CPaintManagerUI::SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue) return;
    CDuiString n = pstrName;
    LPCTSTR v = pstrValue;
    if (n == L"size") { SIZE sz = ParseSize(v); SetInitSize(sz.cx, sz.cy); }
    else if (n == L"sizebox") SetSizeBox(ParseRect(v));
    else if (n == L"caption") SetCaptionRect(ParseRect(v));
    else if (n == L"roundcorner") { SIZE sz = ParseSize(v); SetRoundCorner(sz.cx, sz.cy); }
    else if (n == L"mininfo") { SIZE sz = ParseSize(v); SetMinInfo(sz.cx, sz.cy); }
    else if (n == L"maxinfo") { SIZE sz = ParseSize(v); SetMaxInfo(sz.cx, sz.cy); }
    else if (n == L"layered" || n == L"bktrans") SetLayered(ParseBool(v));
    else if (n == L"opacity" || n == L"alpha") SetOpacity((BYTE)std::clamp(_wtoi(v), 0, 255));
    else if (n == L"showdirty") SetShowUpdateRect(ParseBool(v));
    else if (n == L"disabledfontcolor") SetDefaultDisabledColor(ParseColor(v));
    else if (n == L"defaultfontcolor") SetDefaultFontColor(ParseColor(v));
    else if (n == L"linkfontcolor") m_dwDefaultLinkFontColor = ParseColor(v);
    else if (n == L"selectedcolor") SetDefaultSelectedBkColor(ParseColor(v));
    else if (n == L"dpi") SetDPI(_wtoi(v));
}

// ==== tree =================================================================================================
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (!pControl) return false;
    if (m_pRoot && m_pRoot != pControl) AddDelayedCleanup(m_pRoot);
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    m_pFocus = m_pEventHover = m_pEventClick = m_pEventKey = nullptr;
    InitControls(pControl, nullptr);
    Invalidate();
    return true;
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (!pControl) return false;
    // With no parent given, the control keeps the one it has; passing null straight on would cut
    // it out of its tree.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    return true;
}

// Removes each pointer the manager keeps to the controls of a subtree: focus, hover, pressed and
// key targets, tooltip, timers, queued notifications and option groups. It must run before the
// controls are freed, because events and timers would otherwise reach dead memory. It deletes
// nothing itself.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (!pControl) return;
    std::vector<CControlUI*> all;
    CollectSubtree(pControl, all);
    for (CControlUI* c : all) {
        if (c == m_pFocus) m_pFocus = nullptr;  // removed: no "killfocus"
        if (c == m_pEventHover) m_pEventHover = nullptr;
        if (c == m_pEventKey) m_pEventKey = nullptr;
        if (c == m_pEventClick) {
            // The pointer is cleared before the capture is released. Windows sends
            // WM_CAPTURECHANGED from inside that release, and its handler would send a button-up
            // event to the control being removed if m_pEventClick were still set.
            m_pEventClick = nullptr;
            ReleaseCapture();
        }
        if (c == m_pToolTipControl) HideToolTip();
        // Only reaping the root itself clears m_pRoot; reaping a part of the tree leaves the root
        // in place.
        if (c == m_pRoot && c == pControl) m_pRoot = nullptr;
        KillTimer(c);
        m_aAsyncNotify.erase(std::remove_if(m_aAsyncNotify.begin(), m_aAsyncNotify.end(),
                                            [c](const TNotifyUI& m) { return m.pSender == c; }),
                             m_aAsyncNotify.end());
        for (auto& g : m_mOptionGroups) g.second.erase(std::remove(g.second.begin(), g.second.end(), c), g.second.end());
    }
}

// Takes ownership of a control and deletes it at once when no dispatch is running, or queues it
// otherwise. The caller must not use the pointer afterwards unless it is itself inside a dispatch.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return;
    // Detach first: re-attaching would register it again (option groups) after the reaping.
    pControl->SetManager(this, nullptr, false);
    ReapObjects(pControl);
    if (m_nDispatchDepth == 0) {
        delete pControl;
        return;
    }
    m_aDelayedCleanup.push_back(pControl);
    // Wakes the window so that MessageHandler runs and empties the queue even if no other message
    // arrives.
    if (m_hWndPaint) ::PostMessageW(m_hWndPaint, WM_DUI_APP, 0, 0);
}

// The list is swapped out before deleting because a destructor may queue further controls. The
// outer loop repeats until a round adds none.
void CPaintManagerUI::RunDelayedCleanup() {
    while (!m_aDelayedCleanup.empty()) {
        std::vector<CControlUI*> items;
        items.swap(m_aDelayedCleanup);
        for (CControlUI* p : items) delete p;
    }
}

bool CPaintManagerUI::IsInTree(CControlUI* pControl) const {
    if (!pControl || !m_pRoot) return false;
    CControlUI* top = pControl;
    while (top->GetParent()) top = top->GetParent();
    return top == m_pRoot;
}

// True unless the control or its topmost ancestor waits for deletion. It reads the control's
// parent chain, so the memory must still exist: ask only about pointers obtained during the
// current dispatch, while deletions are held back.
bool CPaintManagerUI::IsAlive(CControlUI* pControl) const {
    if (!pControl) return false;
    CControlUI* top = pControl;
    while (top->GetParent()) top = top->GetParent();
    return std::find(m_aDelayedCleanup.begin(), m_aDelayedCleanup.end(), top) == m_aDelayedCleanup.end();
}

void CPaintManagerUI::Invalidate() {
    if (!m_hWndPaint) return;
    if (m_bLayered) {
        // Layered windows are repainted through a posted message instead of WM_PAINT. The flag
        // folds many invalidations into one message until PaintLayered clears it.
        if (!m_bLayeredPaintPosted) {
            m_bLayeredPaintPosted = true;
            ::PostMessageW(m_hWndPaint, WM_DUI_APP, 1, 0);
        }
        return;
    }
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
    if (!m_hWndPaint) return;
    // A layered window is rendered and handed over whole, so the rectangle is of no use there.
    if (m_bLayered) { Invalidate(); return; }
    ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

// Gives the root the whole client area when the manager or the root asks for a layout. Nothing
// happens without a root or a window, or when no update is pending.
void CPaintManagerUI::DoLayout() {
    if (!m_pRoot || !m_hWndPaint) return;
    if (!m_bUpdateNeeded && !m_pRoot->IsUpdateNeeded()) return;
    RECT rc;
    ::GetClientRect(m_hWndPaint, &rc);
    if (::IsRectEmpty(&rc) && !::IsIconic(m_hWndPaint)) {
        // A visible window with no client area has nothing to lay out, so the request is dropped.
        // A minimised one returns further down with the request still set, and the layout runs
        // after it is restored.
        m_bUpdateNeeded = false;
        return;
    }
    if (::IsIconic(m_hWndPaint)) return;
    m_bUpdateNeeded = false;
    m_pRoot->SetPos(rc, false);
    // Layout may have asked for another pass (a scroll bar appeared); run it now.
    if (m_bUpdateNeeded) {
        m_bUpdateNeeded = false;
        m_pRoot->SetPos(rc, false);
        // Only one extra pass is made and a further request is dropped. Controls that ask for an
        // update on each pass would otherwise keep the layout running forever.
        m_bUpdateNeeded = false;
    }
}

// Lays out and paints before returning, unlike Invalidate, which leaves painting to a later
// message.
void CPaintManagerUI::UpdateNow() {
    DoLayout();
    if (!m_hWndPaint) return;
    if (m_bLayered) {
        PaintLayered();
        return;
    }
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    ::UpdateWindow(m_hWndPaint);
}

// Keeps one 32-bit bitmap of the client size and makes it again only when that size changes. Sizes
// are raised to at least 1 x 1, because GDI cannot create an empty bitmap.
void CPaintManagerUI::EnsureOffscreen(int cx, int cy) {
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    if (m_hDcOffscreen && m_szOffscreen.cx == cx && m_szOffscreen.cy == cy) return;
    FreeOffscreen();
    m_hDcOffscreen = ::CreateCompatibleDC(m_hDcPaint);
    m_hbmpOffscreen = CRenderEngine::CreateARGB32Bitmap(m_hDcPaint, cx, cy, &m_pOffscreenBits);
    m_hbmpOffscreenOld = (HBITMAP)::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
    m_szOffscreen = {cx, cy};
}

void CPaintManagerUI::FreeOffscreen() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one is selected
    // back before the DC and the bitmap are deleted.
    if (m_hDcOffscreen) {
        ::SelectObject(m_hDcOffscreen, m_hbmpOffscreenOld);
        ::DeleteDC(m_hDcOffscreen);
    }
    if (m_hbmpOffscreen) ::DeleteObject(m_hbmpOffscreen);
    m_hDcOffscreen = nullptr;
    m_hbmpOffscreen = nullptr;
    m_hbmpOffscreenOld = nullptr;
    m_pOffscreenBits = nullptr;
    m_szOffscreen = {0, 0};
}

void CPaintManagerUI::RenderTo(HDC hDC, const RECT& rcPaint) {
    // Clear what is repainted to transparent black, then let the tree paint over it.
    int w = m_szOffscreen.cx;
    if (m_pOffscreenBits && hDC == m_hDcOffscreen) {
        RECT r;
        RECT whole = {0, 0, m_szOffscreen.cx, m_szOffscreen.cy};
        // Pixels take four bytes and rows follow each other without padding. In a bitmap 200
        // pixels wide, a rectangle starting at x 10 and y 3 begins at byte (3 * 200 + 10) * 4 =
        // 2440. The intersection with the bitmap keeps the writes inside the buffer.
        if (::IntersectRect(&r, &rcPaint, &whole))
            for (int y = r.top; y < r.bottom; ++y) memset(m_pOffscreenBits + (y * w + r.left) * 4, 0, (r.right - r.left) * 4);
    }
    if (!m_pRoot) return;
    // The saved DC state undoes the clip rectangle, and whatever the controls left selected,
    // before the DC is used for the next paint.
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);
    m_pRoot->DoPaint(hDC, rcPaint, nullptr);
    ::RestoreDC(hDC, saved);
    if (m_bShowUpdateRect) CRenderEngine::DrawRect(hDC, rcPaint, 1, 0xFFFF0000);
}

// Handles WM_PAINT for windows that are not layered: layout, the first-time "windowinit", then
// rendering offscreen and copying the damaged part to the window. Returns at once when there is no
// update region.
void CPaintManagerUI::Paint() {
    RECT rcPaint = {0, 0, 0, 0};
    if (!::GetUpdateRect(m_hWndPaint, &rcPaint, FALSE)) return;
    if (!m_pRoot) {
        // BeginPaint and EndPaint validate the update region even though nothing is drawn; without
        // them Windows would keep sending WM_PAINT.
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWndPaint, &ps);
        ::EndPaint(m_hWndPaint, &ps);
        return;
    }
    bool first = m_bFirstLayout;
    if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) {
        // A layout can move controls outside the damaged area, so the whole window is invalidated.
        // This must precede BeginPaint, which takes the region to paint from it.
        DoLayout();
        ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    }
    if (first) {
        // Cleared before the notification, so a paint triggered from inside a "windowinit" handler
        // does not raise it a second time.
        m_bFirstLayout = false;
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT, 0, 0, false);
        // The handler may have removed the root. The region is then validated, as no painting
        // follows.
        if (!m_pRoot) {
            ::ValidateRect(m_hWndPaint, nullptr);
            return;
        }
        DoLayout();  // windowinit handlers often change the tree
        ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
    }
    m_bInPaint = true;
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWndPaint, &ps);
    SIZE client = GetClientSize();
    EnsureOffscreen(client.cx, client.cy);
    RenderTo(m_hDcOffscreen, ps.rcPaint);
    ::BitBlt(hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
             m_hDcOffscreen, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    ::EndPaint(m_hWndPaint, &ps);
    m_bInPaint = false;
}

void CPaintManagerUI::PaintLayered() {
    // Cleared before any work, so an invalidation made during the layout or the notification below
    // posts a new paint instead of being lost.
    m_bLayeredPaintPosted = false;
    if (!m_hWndPaint) return;
    if (m_pRoot && m_bFirstLayout) {
        DoLayout();
        m_bFirstLayout = false;
        SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT, 0, 0, false);
    }
    DoLayout();
    SIZE client = GetClientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    EnsureOffscreen(client.cx, client.cy);
    RECT rc = {0, 0, client.cx, client.cy};
    RenderTo(m_hDcOffscreen, rc);
    RECT rcWnd;
    ::GetWindowRect(m_hWndPaint, &rcWnd);
    POINT ptDst = {rcWnd.left, rcWnd.top};
    POINT ptSrc = {0, 0};
    // The constant opacity is multiplied with the alpha of each pixel: an opacity of 128 shows a
    // fully opaque pixel at about half strength. AC_SRC_ALPHA expects colours already multiplied
    // by their alpha.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, m_nOpacity, AC_SRC_ALPHA};
    HDC screen = ::GetDC(nullptr);
    ::UpdateLayeredWindow(m_hWndPaint, screen, &ptDst, &client, m_hDcOffscreen, &ptSrc, 0, &bf, ULW_ALPHA);
    ::ReleaseDC(nullptr, screen);
}

// ==== lookup ================================================================================================
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPoint(CControlUI* pThis, LPVOID) { return pThis; }
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromName(CControlUI* pThis, LPVOID pData) {
    return _wcsicmp(pThis->GetName(), static_cast<LPCTSTR>(pData)) == 0 ? pThis : nullptr;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromNameHash(CControlUI* pThis, LPVOID pData) {
    return __FindControlFromName(pThis, pData);
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromTab(CControlUI* pThis, LPVOID pData) {
    auto* list = static_cast<std::vector<CControlUI*>*>(pData);
    // Collects a tab stop and returns null whatever it finds, since a non-null result would end
    // the search at the first one. __FindControlsFromUpdate works the same way.
    if ((pThis->GetControlFlags() & UIFLAG_TABSTOP) && pThis->IsEnabled() && pThis->IsVisible()) list->push_back(pThis);
    return nullptr;
}
CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromUpdate(CControlUI* pThis, LPVOID pData) {
    auto* list = static_cast<std::vector<CControlUI*>*>(pData);
    list->push_back(pThis);
    return nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!m_pRoot) return nullptr;
    return m_pRoot->FindControl(__FindControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// The root is compared by name here because the call below searches beneath it. Names are compared
// without regard to case; a null name finds nothing.
CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    if (!m_pRoot || !pstrName) return nullptr;
    if (_wcsicmp(m_pRoot->GetName(), pstrName) == 0) return m_pRoot;
    return m_pRoot->FindSubControl(pstrName);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (!pParent) pParent = m_pRoot;
    if (!pParent) return nullptr;
    return pParent->FindControl(__FindControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (!pParent) pParent = m_pRoot;
    if (!pParent || !pstrName) return nullptr;
    return pParent->FindSubControl(pstrName);
}

// Matches the exact class name, ignoring case, so a control of a derived class with its own name
// is not included. The parent itself is left out, and a null parent means the whole tree.
std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) {
    std::vector<CControlUI*> all, out;
    if (!pParent) pParent = m_pRoot;
    if (!pParent || !pstrClass) return out;
    CollectSubtree(pParent, all);
    for (CControlUI* c : all)
        if (c != pParent && _wcsicmp(c->GetClass(), pstrClass) == 0) out.push_back(c);
    return out;
}

// iIndex counts from 0 among the matches of FindSubControlsByClass; a negative one or one past the
// end gives null.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) {
    std::vector<CControlUI*> found = FindSubControlsByClass(pParent, pstrClass);
    if (iIndex < 0 || iIndex >= (int)found.size()) return nullptr;
    return found[iIndex];
}

// ==== notifications ===========================================================================================
void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam, bool bAsync) {
    TNotifyUI msg;
    msg.pSender = pControl;
    msg.sType = pstrMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, bAsync);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    // The virtual window name is filled in when the message is sent, even for a queued one, so it
    // reflects the sender at that moment. A name the caller set is kept.
    if (Msg.pSender && Msg.sVirtualWnd.IsEmpty()) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
    if (bAsync) {
        // The queue holds a copy of the message. ReapObjects drops it again if its sender is
        // removed before delivery.
        m_aAsyncNotify.push_back(Msg);
        if (m_hWndPaint) ::PostMessageW(m_hWndPaint, WM_DUI_APP, 0, 0);
        return;
    }
    Deliver(Msg);
}

void CPaintManagerUI::Deliver(TNotifyUI& Msg) {
    DispatchGuard guard(m_nDispatchDepth);
    // The copy lets a notifier add or remove notifiers during the loop without invalidating the
    // iteration; those added now are first called for the next message.
    std::vector<INotifyUI*> notifiers = m_aNotifiers;
    for (INotifyUI* n : notifiers) {
        // A notifier removed by an earlier one is not called any more.
        if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) == m_aNotifiers.end()) continue;
        n->Notify(Msg);
    }
}

void CPaintManagerUI::FlushNotifications() {
    while (!m_aAsyncNotify.empty()) {
        // Each message is copied and taken off the queue before it is delivered, because a handler
        // may queue more or remove senders. Messages queued meanwhile are delivered in this same
        // run.
        TNotifyUI msg = m_aAsyncNotify.front();
        m_aAsyncNotify.erase(m_aAsyncNotify.begin());
        Deliver(msg);
    }
}

namespace {
// Refuses null and duplicates, so a listener registered twice is called once and needs a single
// removal.
template <class T>
bool AddUnique(std::vector<T*>& v, T* p) {
    if (!p || std::find(v.begin(), v.end(), p) != v.end()) return false;
    v.push_back(p);
    return true;
}
template <class T>
bool RemoveOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}
} // namespace

bool CPaintManagerUI::AddNotifier(INotifyUI* p) { return AddUnique(m_aNotifiers, p); }
bool CPaintManagerUI::RemoveNotifier(INotifyUI* p) { return RemoveOne(m_aNotifiers, p); }
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* p) { return AddUnique(m_aPreMessageFilters, p); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* p) { return RemoveOne(m_aPreMessageFilters, p); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* p) { return AddUnique(m_aMessageFilters, p); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* p) { return RemoveOne(m_aMessageFilters, p); }
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) { return AddUnique(m_aTranslateAccelerators, p); }
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) { return RemoveOne(m_aTranslateAccelerators, p); }

// ==== timers ==================================================================================================
bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    if (!pControl || !m_hWndPaint) return false;
    for (TimerInfo& t : m_aTimers) {
        if (t.pSender == pControl && t.nLocalID == nTimerID) {
            // Setting an existing pair again keeps its window timer id and only restarts it with
            // the new interval.
            return ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;  // re-arm
        }
    }
    UINT_PTR id = m_uNextTimerID++;
    if (m_uNextTimerID >= UITIMER_ID_BASE + 0x7FFF0000) m_uNextTimerID = UITIMER_ID_BASE;
    if (!::SetTimer(m_hWndPaint, id, uElapse, nullptr)) return false;
    m_aTimers.push_back(TimerInfo{pControl, nTimerID, id});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    for (auto it = m_aTimers.begin(); it != m_aTimers.end(); ++it) {
        if (it->pSender == pControl && it->nLocalID == nTimerID) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
            m_aTimers.erase(it);
            return true;
        }
    }
    return false;
}

// Stops all timers of one control. ReapObjects relies on it so that no timer fires for a deleted
// control.
void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    for (auto it = m_aTimers.begin(); it != m_aTimers.end();) {
        if (it->pSender == pControl) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
            it = m_aTimers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (TimerInfo& t : m_aTimers)
        if (m_hWndPaint && ::IsWindow(m_hWndPaint)) ::KillTimer(m_hWndPaint, t.uWinTimer);
    m_aTimers.clear();
}

bool CPaintManagerUI::HasTimer(CControlUI* pControl, UINT nTimerID) const {
    for (const TimerInfo& t : m_aTimers)
        if (t.pSender == pControl && t.nLocalID == nTimerID) return true;
    return false;
}

void CPaintManagerUI::FireTimer(UINT_PTR idEvent) {
    for (const TimerInfo& t : m_aTimers) {
        if (t.uWinTimer != idEvent) continue;
        TEventUI event;
        event.Type = UIEVENT_TIMER;
        event.pSender = t.pSender;
        event.dwTimestamp = ::GetTickCount();
        event.ptMouse = m_ptLastMousePos;
        event.wKeyState = 0;
        event.wParam = t.nLocalID;
        event.lParam = 0;
        SendEvent(t.pSender, event);
        // The loop must end here: the handler may have set or killed timers, which changes
        // m_aTimers and leaves the iterator and t invalid.
        return;
    }
}

// Sends an event to a control under a dispatch guard, so the control may remove itself while
// handling it. An empty pSender is filled in, which changes the caller's event.
void CPaintManagerUI::SendEvent(CControlUI* pControl, TEventUI& event) {
    if (!pControl) return;
    DispatchGuard guard(m_nDispatchDepth);
    if (!event.pSender) event.pSender = pControl;
    pControl->Event(event);
}

// ==== focus and capture ========================================================================================
void CPaintManagerUI::SetFocus(CControlUI* pControl, bool bFocusWnd) {
    if (bFocusWnd && pControl && m_hWndPaint) {
        HWND f = ::GetFocus();
        if (f != m_hWndPaint && !::IsChild(m_hWndPaint, f)) ::SetFocus(m_hWndPaint);
    }
    if (pControl == m_pFocus) return;
    DispatchGuard guard(m_nDispatchDepth);
    if (m_pFocus) {
        CControlUI* old = m_pFocus;
        // Cleared before the event, so that a nested SetFocus(nullptr) does not send the old
        // control a second one. The pSender of the kill-focus event is the control about to gain
        // the focus, possibly null.
        m_pFocus = nullptr;
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        event.ptMouse = m_ptLastMousePos;
        old->Event(event);
        old->SetFocusedFlag(false);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
    }
    // The kill-focus handlers may have removed the new control. The guard above keeps its memory
    // valid, so it can still be tested here.
    if (!pControl || !IsAlive(pControl)) return;
    if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        TEventUI event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        event.ptMouse = m_ptLastMousePos;
        pControl->Event(event);
        // The set-focus handler may have moved the focus on; the flag and the notification are
        // then left out for this control.
        if (m_pFocus == pControl) {
            pControl->SetFocusedFlag(true);
            SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
        }
    }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
    if (m_hWndPaint) ::SetFocus(m_hWndPaint);
    m_pFocus = pControl;
    m_bFocusNeeded = true;
}

// Moves the focus through the enabled, visible tab stops and wraps at both ends. If the focused
// control is not among them, it starts with the first, or the last when going backwards. False
// means there was no tab stop.
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    if (!m_pRoot) return false;
    std::vector<CControlUI*> stops;
    m_pRoot->FindControl(__FindControlFromTab, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (stops.empty()) return false;
    auto it = std::find(stops.begin(), stops.end(), m_pFocus);
    size_t i;
    if (it == stops.end()) i = bForward ? 0 : stops.size() - 1;
    else if (bForward) i = ((size_t)(it - stops.begin()) + 1) % stops.size();
    else i = ((size_t)(it - stops.begin()) + stops.size() - 1) % stops.size();
    SetFocus(stops[i]);
    return true;
}

void CPaintManagerUI::SetCapture() {
    if (m_hWndPaint) ::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    // The flag is cleared before the Win32 call because that call sends WM_CAPTURECHANGED at once.
    // The window capture is released only if this window still holds it.
    bool had = m_bMouseCapture;
    m_bMouseCapture = false;
    if (had && ::GetCapture() == m_hWndPaint) ::ReleaseCapture();
}

// ==== option groups ==============================================================================================
bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (!pStrGroupName || !*pStrGroupName || !pControl) return false;
    auto& g = m_mOptionGroups[pStrGroupName];
    if (std::find(g.begin(), g.end(), pControl) != g.end()) return false;
    g.push_back(pControl);
    return true;
}

std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
    if (!pStrGroupName) return nullptr;
    auto it = m_mOptionGroups.find(pStrGroupName);
    // Points into the manager's own map, so it is valid only until the group is erased, as
    // RemoveOptionGroup does when the last member leaves.
    return it == m_mOptionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (!pStrGroupName) return;
    auto it = m_mOptionGroups.find(pStrGroupName);
    if (it == m_mOptionGroups.end()) return;
    auto& g = it->second;
    g.erase(std::remove(g.begin(), g.end(), pControl), g.end());
    if (g.empty()) m_mOptionGroups.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_mOptionGroups.clear(); }

// ==== fonts ======================================================================================================
HFONT CPaintManagerUI::Realize(FontEntry& e) {
    if (e.info.hFont && e.nDPI == m_nDPI) return e.info.hFont;
    if (e.info.hFont) ::DeleteObject(e.info.hFont);
    LOGFONTW lf = {};
    wcsncpy(lf.lfFaceName, e.info.sFontName.IsEmpty() ? L"Tahoma" : e.info.sFontName.GetData(), LF_FACESIZE - 1);
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for the height of the characters; a positive one would mean the
    // cell height, which includes internal leading. Sizes of 0 or less fall back to 12.
    lf.lfHeight = -ScaleValue(e.info.iSize > 0 ? e.info.iSize : 12);
    lf.lfWeight = e.info.bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = e.info.bUnderline;
    lf.lfItalic = e.info.bItalic;
    lf.lfQuality = CLEARTYPE_QUALITY;
    e.info.hFont = ::CreateFontIndirectW(&lf);
    e.nDPI = m_nDPI;
    HDC dc = m_hDcPaint ? m_hDcPaint : ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, e.info.hFont);
    ::GetTextMetricsW(dc, &e.info.tm);
    ::SelectObject(dc, old);
    if (!m_hDcPaint) ::ReleaseDC(nullptr, dc);
    return e.info.hFont;
}

void CPaintManagerUI::FreeFonts(std::map<int, FontEntry>& fonts) {
    for (auto& f : fonts)
        if (f.second.info.hFont) ::DeleteObject(f.second.info.hFont);
    fonts.clear();
}

// Looks among the window's own fonts first and then among the shared ones, and returns the entry
// with its handle ready, or null for an unknown id.
TFontInfo* CPaintManagerUI::FindFont(int id) {
    auto it = m_fonts.find(id);
    if (it != m_fonts.end()) {
        Realize(it->second);
        return &it->second.info;
    }
    auto sh = g_sharedFonts.find(id);
    if (sh != g_sharedFonts.end()) {
        FontEntry& e = m_sharedFontCache[id];
        // The shared font may have been declared again since this window copied it. Any difference
        // drops the old handle and takes over the new description, so AddFont need not visit the
        // other managers.
        if (e.info.sFontName != sh->second.sFontName || e.info.iSize != sh->second.iSize || e.info.bBold != sh->second.bBold ||
            e.info.bUnderline != sh->second.bUnderline || e.info.bItalic != sh->second.bItalic) {
            if (e.info.hFont) ::DeleteObject(e.info.hFont);
            e.info = sh->second;
            e.info.hFont = nullptr;
            e.nDPI = 0;
        }
        Realize(e);
        return &e.info;
    }
    return nullptr;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bShared) {
    AddFont(-1, pStrFontName, nSize, bBold, bUnderline, bItalic, bShared);
}

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bShared) {
    TFontInfo info;
    info.sFontName = pStrFontName ? pStrFontName : L"";
    info.iSize = nSize;
    info.bBold = bBold;
    info.bUnderline = bUnderline;
    info.bItalic = bItalic;
    if (bShared) {
        g_sharedFonts[id] = info;
        // Goes through the normal lookup, so a font this window has under the same id still wins
        // over the shared one just added.
        return GetFont(id);
    }
    auto it = m_fonts.find(id);
    // Replacing a font frees its handle, since the entry that owned it is overwritten below.
    if (it != m_fonts.end() && it->second.info.hFont) ::DeleteObject(it->second.info.hFont);
    FontEntry e;
    e.info = info;
    m_fonts[id] = e;
    Invalidate();
    return Realize(m_fonts[id]);
}

// Falls back from an unknown id to the default font, which has id -1, and declares a Tahoma 12
// default if there is none either. Callers therefore always get a font to select, without a null
// check.
HFONT CPaintManagerUI::GetFont(int id) {
    TFontInfo* f = FindFont(id);
    if (!f && id != -1) f = FindFont(-1);
    if (!f) {
        // No default font declared: the library's own.
        FontEntry e;
        e.info.sFontName = L"Tahoma";
        e.info.iSize = 12;
        m_fonts[-1] = e;
        f = FindFont(-1);
    }
    return f ? f->hFont : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

const TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
    // Called for its side effect: it makes sure a default font exists, so the fallback below finds
    // one.
    GetFont(id);
    TFontInfo* f = FindFont(id);
    return f ? f : FindFont(-1);
}

void CPaintManagerUI::RemoveAllFonts(bool bShared) {
    FreeFonts(m_fonts);
    if (bShared) {
        g_sharedFonts.clear();
        // The managers' cached copies go too, so that no window keeps drawing with a shared font
        // that is no longer declared.
        for (CPaintManagerUI* pm : g_managers) pm->FreeFonts(pm->m_sharedFontCache);
    }
    Invalidate();
}

// ==== images ======================================================================================================
const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) {
    if (!bitmap) return nullptr;
    auto it = m_images.find(bitmap);
    return it == m_images.end() ? nullptr : it->second;
}

// Returns a cached image or loads it. The resource manager may map the name to another path, and a
// relative path is placed under the resource path. The cache is keyed by the name as given, so
// later path changes do not affect an image already loaded. A failed load is not cached and is
// tried again on the next call.
const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask, bool bUseHSL, HINSTANCE) {
    if (!bitmap || !*bitmap) return nullptr;
    std::wstring key = bitmap;
    // The mask becomes part of the key because the same file gives different pixels under another
    // mask: "a.png" with mask 255 is stored as "a.png|255".
    if (mask) key += L"|" + std::to_wstring(mask);
    auto it = m_images.find(key);
    if (it != m_images.end()) return it->second;
    CDuiString path = bitmap;
    if (LPCTSTR mapped = CResourceManager::GetInstance()->GetImagePath(bitmap)) path = mapped;
    if (::PathIsRelativeW(path)) path = GetResourcePath() + path;
    path.Replace(L"/", L"\\");
    TImageInfo* info = CRenderEngine::LoadImage(path, type, mask);
    if (!info) return nullptr;
    info->bUseHSL = bUseHSL;
    info->sResType = type ? type : L"";
    m_images[key] = info;
    return info;
}

const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha) {
    if (!bitmap || !hBitmap) return nullptr;
    auto* info = new TImageInfo;
    info->hBitmap = hBitmap;
    DIBSECTION ds;
    // GetObjectW fills the whole DIBSECTION only for a DIB section. For other bitmaps it returns a
    // smaller size, and no direct pixel pointer is stored.
    if (::GetObjectW(hBitmap, sizeof(ds), &ds) == sizeof(ds)) info->pBits = static_cast<LPBYTE>(ds.dsBm.bmBits);
    info->nX = iWidth;
    info->nY = iHeight;
    info->bAlpha = bAlpha;
    RemoveImage(bitmap);
    // Stored under the bare name, so GetImageEx finds it when asked for that name without a mask
    // and never looks for a file.
    m_images[bitmap] = info;
    return info;
}

bool CPaintManagerUI::RemoveImage(LPCTSTR bitmap) {
    auto it = m_images.find(bitmap);
    if (it == m_images.end()) return false;
    CRenderEngine::FreeImage(it->second);
    m_images.erase(it);
    return true;
}

void CPaintManagerUI::RemoveAllImages() {
    for (auto& i : m_images) CRenderEngine::FreeImage(i.second);
    m_images.clear();
    m_drawInfos.clear();
}

// Parses an image description once and keeps the result. The pointer belongs to the cache and is
// valid until RemoveAllImages or ResetDPIAssets clears it, so it should not be kept across a DPI
// change.
const TDrawInfo* CPaintManagerUI::GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) {
    if (!pStrImage) return nullptr;
    std::wstring key = pStrImage;
    if (pStrModify && *pStrModify) {
        // A separator keeps pairs apart that would join to the same text: without it, "ab" with
        // "c" and "a" with "bc" would share one entry.
        key += L'\x01';
        key += pStrModify;
    }
    auto it = m_drawInfos.find(key);
    if (it != m_drawInfos.end()) return it->second.get();
    auto info = std::make_unique<TDrawInfo>();
    info->Parse(pStrImage, pStrModify);
    const TDrawInfo* p = info.get();
    m_drawInfos[key] = std::move(info);
    return p;
}

// ==== defaults and styles ==========================================================================================
namespace {
typedef std::map<std::wstring, std::wstring, NoCase> AttrMap;
// A named attribute list: this window's first, then the shared one.
LPCTSTR LookupList(const std::map<std::wstring, std::wstring, CPaintManagerUI::NoCaseLess>& own, const AttrMap& shared,
                   LPCTSTR name) {
    if (!name) return nullptr;
    auto it = own.find(name);
    if (it != own.end()) return it->second.c_str();
    auto sh = shared.find(name);
    // The text belongs to the map, so the pointer is valid only until that entry is replaced or
    // removed.
    return sh == shared.end() ? nullptr : sh->second.c_str();
}
} // namespace

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared) {
    if (!pStrControlName || !pStrControlAttrList) return;
    if (bShared) g_sharedDefaultAttrs[pStrControlName] = pStrControlAttrList;
    else m_defaultAttrs[pStrControlName] = pStrControlAttrList;
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    return LookupList(m_defaultAttrs, g_sharedDefaultAttrs, pStrControlName);
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared) {
    if (!pName || !pStyle) return;
    if (bShared) g_sharedStyles[pName] = pStyle;
    else m_styles[pName] = pStyle;
}

LPCTSTR CPaintManagerUI::GetStyle(LPCTSTR pName) const { return LookupList(m_styles, g_sharedStyles, pName); }

// The window's own styles are always removed; the shared ones, which other windows use too, only
// on request. RemoveAllDefaultAttributeList follows the same rule.
void CPaintManagerUI::RemoveAllStyles(bool bShared) {
    m_styles.clear();
    if (bShared) g_sharedStyles.clear();
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool bShared) {
    m_defaultAttrs.clear();
    if (bShared) g_sharedDefaultAttrs.clear();
}

// ==== DPI ===========================================================================================================
RECT CPaintManagerUI::ScaleRect(RECT rc) const {
    if (m_nDPI == 96) return rc;
    return RECT{ScaleValue(rc.left), ScaleValue(rc.top), ScaleValue(rc.right), ScaleValue(rc.bottom)};
}

SIZE CPaintManagerUI::ScaleSize(SIZE sz) const { return SIZE{ScaleValue(sz.cx), ScaleValue(sz.cy)}; }

// Changes the scale of the window and its contents. The window is resized by the ratio of new to
// old DPI with its top left corner in place: 800 pixels wide at 96 becomes 800 * 144 / 96 = 1200
// at 144. An unchanged DPI returns early, so it is not resized twice.
void CPaintManagerUI::SetDPI(int iDPI) {
    int dpi = NormalizeDPI(iDPI);
    int old = m_nDPI;
    if (dpi == old) return;
    m_nDPI = dpi;
    m_dpi.SetDPI(dpi);
    if (m_hWndPaint && ::IsWindow(m_hWndPaint)) {
        RECT rc;
        ::GetWindowRect(m_hWndPaint, &rc);
        int cx = MulDiv(rc.right - rc.left, dpi, old);
        int cy = MulDiv(rc.bottom - rc.top, dpi, old);
        ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Runs after m_nDPI has changed, because Realize compares an entry's DPI with it when the
    // fonts are made again.
    ResetDPIAssets();
    NeedUpdate();
}

void CPaintManagerUI::ResetDPIAssets() {
    // Fonts are made again at the new size when next used.
    for (auto& f : m_fonts) {
        if (f.second.info.hFont) ::DeleteObject(f.second.info.hFont);
        f.second.info.hFont = nullptr;
        f.second.nDPI = 0;
    }
    FreeFonts(m_sharedFontCache);
    m_drawInfos.clear();
    if (m_pRoot) m_pRoot->NeedUpdate();
    NeedUpdate();
}

// ==== tooltips ======================================================================================================
void CPaintManagerUI::ShowToolTip(CControlUI* pControl, POINT pt) {
    CDuiString title, text;
    GetToolTipContent(pControl, title, text);
    if (m_pToolTipCallback && pControl) m_pToolTipCallback->OnToolTipShow(pControl, title, text);
    // Also covers a null control, whose text is empty, so pControl can be used without a check
    // below. The callback runs before this test and may therefore supply a text or suppress the
    // tip by emptying it.
    if (text.IsEmpty()) {
        HideToolTip();
        return;
    }
    if (!m_hwndTooltip) {
        // The tooltip window is created on first use and then kept. It holds a single tool in
        // tracking mode, which means this code decides when and where it shows, and only its text
        // changes from control to control.
        m_hwndTooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                          nullptr, GetInstance(), nullptr);
        ZeroMemory(&m_ToolTip, sizeof(m_ToolTip));
        m_ToolTip.cbSize = TTTOOLINFOW_V2_SIZE;
        m_ToolTip.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        m_ToolTip.hwnd = m_hWndPaint;
        m_ToolTip.uId = (UINT_PTR)m_hWndPaint;
        m_ToolTip.hinst = GetInstance();
        m_ToolTip.lpszText = const_cast<LPWSTR>(L"");
        ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, (LPARAM)&m_ToolTip);
    }
    // The texts are copied into members because m_ToolTip.lpszText points into m_sToolTipText and
    // must stay valid after the local strings are gone.
    m_sToolTipText = text;
    m_sToolTipTitle = title;
    m_pToolTipControl = pControl;
    ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, pControl->GetToolTipWidth() > 0 ? pControl->GetToolTipWidth() : 300);
    // No title is a null one: an empty title still takes a title line above the text.
    ::SendMessageW(m_hwndTooltip, TTM_SETTITLEW, title.IsEmpty() ? 0 : 1 /* TTI_INFO */,
                   (LPARAM)(title.IsEmpty() ? nullptr : title.GetData()));
    m_ToolTip.lpszText = const_cast<LPWSTR>(m_sToolTipText.GetData());
    ::SendMessageW(m_hwndTooltip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_ToolTip);
    POINT screen = pt;
    ::ClientToScreen(m_hWndPaint, &screen);
    ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 12, screen.y + 18));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_ToolTip);
}

void CPaintManagerUI::HideToolTip() {
    // The tip is deactivated before the strings are emptied, since m_ToolTip still points to the
    // text.
    if (m_hwndTooltip && m_pToolTipControl) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_ToolTip);
    m_pToolTipControl = nullptr;
    m_sToolTipText.Empty();
    m_sToolTipTitle.Empty();
}

// ==== messages =======================================================================================================
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    std::vector<IMessageFilterUI*> filters = m_aPreMessageFilters;
    for (IMessageFilterUI* f : filters) {
        bool bHandled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, bHandled);
        if (bHandled) {
            lRes = r;
            return true;
        }
    }
    return false;
}

// Sends mouse-leave to the old control and then mouse-enter to the new one. A null control means
// that the mouse is over none.
void CPaintManagerUI::OnMouseHoverChange(CControlUI* pNewHover, const TEventUI& base) {
    if (pNewHover == m_pEventHover) return;
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    if (old) {
        TEventUI e = base;
        e.Type = UIEVENT_MOUSELEAVE;
        e.pSender = old;
        SendEvent(old, e);
        if (m_pToolTipControl == old) HideToolTip();
    }
    // The mouse-leave handler may have removed the new control from the tree or queued it for
    // deletion; it must not become the hover target then.
    if (pNewHover && IsAlive(pNewHover) && IsInTree(pNewHover)) {
        m_pEventHover = pNewHover;
        TEventUI e = base;
        e.Type = UIEVENT_MOUSEENTER;
        e.pSender = pNewHover;
        SendEvent(pNewHover, e);
    }
}

// Entry point for the window's messages. The message filters come first and may consume a message.
// True means that lRes is the window procedure's result; with false the window goes on with its
// own handling, even if controls have received events.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (!m_hWndPaint) return false;
    {
        std::vector<IMessageFilterUI*> filters = m_aMessageFilters;
        for (IMessageFilterUI* f : filters) {
            bool bHandled = false;
            LRESULT r = f->MessageHandler(uMsg, wParam, lParam, bHandled);
            if (bHandled) {
                lRes = r;
                return true;
            }
        }
    }
    bool handled = false;
    {
        DispatchGuard guard(m_nDispatchDepth);
        auto makeEvent = [&](int type, POINT pt) {
            TEventUI e;
            e.Type = type;
            e.ptMouse = pt;
            e.dwTimestamp = ::GetTickCount();
            // Mouse messages carry the MK_ key flags in the low word of wParam. The keyboard and
            // wheel cases overwrite this field, as their wParam means something else.
            e.wKeyState = (WORD)wParam;
            e.wParam = wParam;
            e.lParam = lParam;
            return e;
        };
        // The control of this window under a point, if any.
        auto controlAt = [&](POINT pt) -> CControlUI* {
            CControlUI* p = FindControl(pt);
            return (p && p->GetManager() == this) ? p : nullptr;
        };
        auto sendTo = [&](CControlUI* p, TEventUI e) {
            e.pSender = p;
            SendEvent(p, e);
        };
        switch (uMsg) {
        case WM_DUI_APP:
            // A wParam of 1 asks for a layered paint; 0 only wakes the manager. Both deliver the
            // queued notifications, and a pending cleanup follows at the end of the function.
            if (wParam == 1) PaintLayered();
            FlushNotifications();
            lRes = 0;
            handled = true;
            break;
        case WM_ERASEBKGND:
            // Reports the background as erased. Paint copies a finished picture over it, and a
            // separate erase would only flicker.
            lRes = 1;
            handled = true;
            break;
        case WM_PAINT:
            if (m_bLayered) {
                ::ValidateRect(m_hWndPaint, nullptr);
                PaintLayered();
            } else {
                Paint();
            }
            lRes = 0;
            handled = true;
            break;
        case WM_PRINTCLIENT:
            if (m_pRoot) {
                RECT rc;
                ::GetClientRect(m_hWndPaint, &rc);
                DoLayout();
                SIZE client = GetClientSize();
                EnsureOffscreen(client.cx, client.cy);
                RenderTo(m_hDcOffscreen, rc);
                ::BitBlt((HDC)wParam, 0, 0, rc.right, rc.bottom, m_hDcOffscreen, 0, 0, SRCCOPY);
            }
            lRes = 0;
            handled = true;
            break;
        case WM_SIZE:
            if (m_pFocus) {
                TEventUI e = makeEvent(UIEVENT_WINDOWSIZE, m_ptLastMousePos);
                e.pSender = m_pFocus;
                SendEvent(m_pFocus, e);
            }
            if (m_pRoot) {
                m_pRoot->NeedUpdate();
                m_bUpdateNeeded = true;
                if (m_bLayered) Invalidate();
                // Sent asynchronously, so the program hears of the new size after this message is
                // done and not in the middle of the resizing.
                SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE, wParam, lParam, true);
            }
            break;
        case WM_TIMER:
            // Lower ids belong to timers the program set on the window itself; they are left for
            // its own handling.
            if (wParam >= UITIMER_ID_BASE) {
                FireTimer(wParam);
                lRes = 0;
                handled = true;
            }
            break;
        case WM_MOUSEHOVER: {
            m_bMouseTracking = false;
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            CControlUI* p = FindControl(pt);
            if (p) {
                TEventUI e = makeEvent(UIEVENT_MOUSEHOVER, pt);
                e.pSender = p;
                SendEvent(p, e);
                // The hover event may have removed the control or moved it out of the tree, so it
                // is checked again before its tip is shown.
                if (IsAlive(p) && IsInTree(p)) ShowToolTip(p, pt);
            }
            break;
        }
        case WM_MOUSELEAVE:
            m_bMouseTracking = false;
            HideToolTip();
            if (m_pEventHover && !m_bMouseCapture) OnMouseHoverChange(nullptr, makeEvent(UIEVENT_MOUSELEAVE, m_ptLastMousePos));
            break;
        case WM_MOUSEMOVE: {
            // TrackMouseEvent reports a hover or a leave once and must then be asked for again.
            // The flag avoids asking on each move and is cleared when one of the two messages
            // arrives.
            if (!m_bMouseTracking) {
                TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWndPaint, 400};
                ::TrackMouseEvent(&tme);
                m_bMouseTracking = true;
            }
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_ptLastMousePos = pt;
            CControlUI* pNew = FindControl(pt);
            if (m_pToolTipControl && pNew != m_pToolTipControl) {
                HideToolTip();
                // Hover again over the new control shows its tip.
                TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWndPaint, 400};
                ::TrackMouseEvent(&tme);
            }
            TEventUI base = makeEvent(UIEVENT_MOUSEMOVE, pt);
            // While a button is held, the hover target stays fixed and the moves go to the pressed
            // control, wherever the mouse is. This lets a drag continue outside the control's
            // bounds.
            if (!m_pEventClick) OnMouseHoverChange(pNew, base);
            CControlUI* target = m_pEventClick ? m_pEventClick : (pNew && IsAlive(pNew) && IsInTree(pNew) ? pNew : nullptr);
            if (target) {
                TEventUI e = base;
                e.pSender = target;
                SendEvent(target, e);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            ::SetFocus(m_hWndPaint);
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_ptLastMousePos = pt;
            CControlUI* p = controlAt(pt);
            if (!p) break;
            bool left = uMsg != WM_RBUTTONDOWN;
            if (left) {
                HideToolTip();
                // Set before the focus moves, so the check below can tell whether a kill-focus
                // handler ended this press: removing the control clears m_pEventClick through
                // ReapObjects.
                m_pEventClick = p;
            }
            // Moving the focus first: "killfocus" of the old control comes before this click.
            SetFocus(p, false);
            if (!IsAlive(p) || (left && m_pEventClick != p)) break;
            if (left) SetCapture();
            sendTo(p, makeEvent(uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : uMsg == WM_LBUTTONDBLCLK ? UIEVENT_DBLCLICK
                                                                                                : UIEVENT_RBUTTONDOWN, pt));
            break;
        }
        case WM_LBUTTONUP: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_ptLastMousePos = pt;
            CControlUI* p = m_pEventClick;
            // Cleared before ReleaseCapture, which triggers WM_CAPTURECHANGED at once. That case
            // sends its own button-up if a press is still recorded, and the control would get two.
            m_pEventClick = nullptr;
            ReleaseCapture();
            if (p) sendTo(p, makeEvent(UIEVENT_BUTTONUP, pt));
            break;
        }
        case WM_RBUTTONUP: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_ptLastMousePos = pt;
            if (CControlUI* p = controlAt(pt)) sendTo(p, makeEvent(UIEVENT_RBUTTONUP, pt));
            break;
        }
        case WM_CONTEXTMENU: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // With the keyboard there is no click position; the last mouse position, already in
            // client coordinates, is used and must not be converted.
            if (lParam == -1) pt = m_ptLastMousePos;  // from the keyboard
            else ::ScreenToClient(m_hWndPaint, &pt);
            m_ptLastMousePos = pt;
            CControlUI* p = controlAt(pt);
            if (!p) break;
            TEventUI e = makeEvent(UIEVENT_CONTEXTMENU, pt);
            e.wParam = (WPARAM)p;
            sendTo(p, e);
            break;
        }
        case WM_MOUSEWHEEL: {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ScreenToClient(m_hWndPaint, &pt);
            m_ptLastMousePos = pt;
            CControlUI* p = FindControl(pt);
            if (!p || p->GetManager() != this) break;
            int zDelta = GET_WHEEL_DELTA_WPARAM(wParam);
            TEventUI e = makeEvent(UIEVENT_SCROLLWHEEL, pt);
            e.pSender = p;
            // wParam gives only the direction and lParam the signed distance. One notch towards
            // the user is -120, which gives SB_LINEDOWN here and -120 in lParam.
            e.wParam = MAKEWPARAM(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
            e.wKeyState = GET_KEYSTATE_WPARAM(wParam);
            e.lParam = zDelta;
            SendEvent(p, e);
            lRes = 0;
            handled = true;
            break;
        }
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN: {
            // Tab moves the focus only when the focused control is a tab stop itself; any other
            // control gets the key as a normal event. GetKeyState is negative while Shift is down,
            // so Shift+Tab goes backwards.
            if (uMsg == WM_KEYDOWN && wParam == VK_TAB && m_pFocus &&
                (m_pFocus->GetControlFlags() & UIFLAG_TABSTOP) != 0) {
                SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
                lRes = 0;
                handled = true;
                break;
            }
            // The release goes to the control that got the key-down, even if the focus has moved
            // since, so a control sees both halves of a key press.
            CControlUI* p = uMsg == WM_KEYUP ? (m_pEventKey ? m_pEventKey : m_pFocus) : m_pFocus;
            if (!p) break;
            int type = uMsg == WM_CHAR ? UIEVENT_CHAR : uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN
                     : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_SYSKEY;
            TEventUI e = makeEvent(type, m_ptLastMousePos);
            e.pSender = p;
            e.chKey = (TCHAR)wParam;
            e.wKeyState = 0;
            if (::GetKeyState(VK_CONTROL) < 0) e.wKeyState |= MK_CONTROL;
            if (::GetKeyState(VK_SHIFT) < 0) e.wKeyState |= MK_SHIFT;
            if (uMsg == WM_KEYDOWN) m_pEventKey = p;
            if (uMsg == WM_KEYUP) m_pEventKey = nullptr;
            SendEvent(p, e);
            break;
        }
        case WM_SETCURSOR: {
            if (LOWORD(lParam) != HTCLIENT) break;
            // During a drag the cursor the pressed control chose stays; reporting the message as
            // handled keeps Windows from resetting it.
            if (m_bMouseCapture) {
                lRes = TRUE;
                handled = true;
                break;
            }
            POINT pt;
            ::GetCursorPos(&pt);
            ::ScreenToClient(m_hWndPaint, &pt);
            CControlUI* p = FindControl(pt);
            if (!p) break;
            // A control that neither sets cursors itself nor has one assigned leaves the message
            // to the window, which shows its default cursor.
            if ((p->GetControlFlags() & UIFLAG_SETCURSOR) == 0 && p->GetCursor() == 0) break;
            TEventUI e = makeEvent(UIEVENT_SETCURSOR, pt);
            e.pSender = p;
            SendEvent(p, e);
            lRes = TRUE;
            handled = true;
            break;
        }
        case WM_ACTIVATE:
            // Deactivating the window takes the focus from its control ("killfocus").
            if (LOWORD(wParam) == WA_INACTIVE && m_pFocus) SetFocus(nullptr, false);
            break;
        case WM_CAPTURECHANGED:
            if ((HWND)lParam != m_hWndPaint && m_pEventClick) {
                // Lost the mouse (a menu or dialog took it): end the press outside any control.
                CControlUI* p = m_pEventClick;
                // Cleared before the event is sent, so a nested capture change cannot end the same
                // press twice. The point (-1, -1) lies outside the client area, so the release
                // does not count as a click on the control.
                m_pEventClick = nullptr;
                m_bMouseCapture = false;
                TEventUI e = makeEvent(UIEVENT_BUTTONUP, POINT{-1, -1});
                e.pSender = p;
                SendEvent(p, e);
            }
            m_bMouseCapture = false;
            break;
        case WM_CLOSE:
            HideToolTip();
            if (m_pEventHover) OnMouseHoverChange(nullptr, makeEvent(UIEVENT_MOUSELEAVE, m_ptLastMousePos));
            m_pEventClick = nullptr;
            break;
        case WM_DESTROY:
            HideToolTip();
            break;
        default:
            break;
        }
    }
    // The guard above ended with its block, so a depth of 0 means this is the outermost message. A
    // nested one, such as from a dialog opened in a handler, leaves the queue alone because
    // callers further up may still use those controls.
    if (m_nDispatchDepth == 0 && !m_aDelayedCleanup.empty()) RunDelayedCleanup();
    return handled;
}

} // namespace DuiLib
