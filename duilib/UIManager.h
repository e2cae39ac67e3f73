#pragma once
// CPaintManagerUI: one per window. Owns the control tree's root, lays it out, paints it
// double-buffered, routes input to the controls and delivers notifications and timers.
#include "UIDefine.h"
#include "UIDPI.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DuiLib {

class CControlUI;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // ---- process-wide ------------------------------------------------------------------------
    static void SetInstance(HINSTANCE hInst);
    static HINSTANCE GetInstance();
    // The program's folder with a trailing backslash.
    static CDuiString GetInstancePath();
    // 1 = skin files below the resource path (the only kind supported).
    static void SetResourceType(int nType);
    static int GetResourceType();
    // Folder skins and images are read from; a trailing backslash is added when missing.
    static void SetResourcePath(LPCTSTR pStrPath);
    static const CDuiString& GetResourcePath();
    // Runs until WM_QUIT: key messages first pass the pre-message filters of the window they
    // are for (and of its ancestors), then the usual translate and dispatch.
    static void MessageLoop();
    static bool TranslateMessage(const LPMSG pMsg);
    // Every live paint manager of the process.
    static const std::vector<CPaintManagerUI*>& GetPaintManagers();
    static void SetAllDPI(int iDPI);
    // Frees a record the library allocated and handed to the program (menu commands); a
    // pointer that is not a live library record is left alone.
    static void DeletePtr(void* ptr);
    // True for a record the library allocated and has not freed (check before reading one
    // that came in a window message).
    static bool IsLivePtr(const void* ptr) { return TPtrRecord::IsLive(ptr); }
    static void Term();
    // False once the manager has been destroyed (controls check it before reaping themselves).
    static bool IsLive(const CPaintManagerUI* pManager);

    // ---- window --------------------------------------------------------------------------------
    void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    HWND GetTooltipWindow() const { return m_hwndTooltip; }
    CDuiString GetName() const { return m_sName; }
    HDC GetPaintDC() const { return m_hDcPaint; }
    POINT GetMousePos() const { return m_ptLastMousePos; }
    SIZE GetClientSize() const;
    // Window size from the skin ("size"), in 96-DPI units; 0,0 when the skin gives none.
    SIZE GetInitSize();
    void SetInitSize(int cx, int cy);
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(RECT rcSizeBox) { m_rcSizeBox = rcSizeBox; }
    // Area (from the top-left, negative bottom = whole height) that drags the window.
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(RECT rcCaption) { m_rcCaption = rcCaption; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
    // Layered windows are painted with per-pixel alpha through UpdateLayeredWindow.
    bool IsLayered() const { return m_bLayered; }
    void SetLayered(bool bLayered);
    BYTE GetOpacity() const { return m_nOpacity; }
    void SetOpacity(BYTE nOpacity);
    bool IsShowUpdateRect() const { return m_bShowUpdateRect; }
    void SetShowUpdateRect(bool bShow) { m_bShowUpdateRect = bShow; }
    // Applies one attribute of a skin's <Window> element (size, caption, sizebox, mininfo,
    // maxinfo, roundcorner, layered, opacity, showdirty, defaultfontcolor...).
    void SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);

    // ---- tree --------------------------------------------------------------------------------
    bool AttachDialog(CControlUI* pControl);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Gives a subtree this manager (the builder does it for every control it creates).
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    // Drops every reference the manager holds to the control and its descendants: focus,
    // hot, capture, tooltip, timers, queued notifications, name map, option groups.
    void ReapObjects(CControlUI* pControl);
    // Deletes the control once the message being dispatched has finished.
    void AddDelayedCleanup(CControlUI* pControl);
    bool IsDispatching() const { return m_nDispatchDepth > 0; }
    void NeedUpdate() { m_bUpdateNeeded = true; Invalidate(); }
    void Invalidate();
    void Invalidate(const RECT& rcItem);
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Lays out and paints now (tests and screenshots use it).
    void UpdateNow();

    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCTSTR pstrName) const;
    // First depth-first pre-order match among pParent's descendants, hidden and disabled
    // ones included; works on subtrees not yet attached to the root.
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass);

    // ---- notifications -----------------------------------------------------------------------
    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    // Synchronous: every notifier now, in the order they were added. Asynchronous: queued and
    // delivered from the window's message handler; dropped if the sender is removed first.
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);
    // Fires queued notifications now.
    void FlushNotifications();

    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddTranslateAccelerator(ITranslateAccelerator* pAccel);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pAccel);

    // ---- timers -------------------------------------------------------------------------------
    // Repeating; setting the same (control, id) again re-arms it. They reach the control's
    // DoEvent as UIEVENT_TIMER with wParam = id, hidden controls included.
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();
    bool HasTimer(CControlUI* pControl, UINT nTimerID) const;

    // ---- focus, hot, capture ------------------------------------------------------------------
    CControlUI* GetFocus() const { return m_pFocus; }
    // Moves the focus: "killfocus" for the control that loses it, "setfocus" for the one that
    // gains it. Null clears the focus.
    void SetFocus(CControlUI* pControl, bool bFocusWnd = true);
    void SetFocusNeeded(CControlUI* pControl);
    bool SetNextTabControl(bool bForward = true);
    CControlUI* GetHotControl() const { return m_pEventHover; }
    CControlUI* GetCaptureControl() const { return m_pEventClick; }
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }

    // ---- option groups -------------------------------------------------------------------------
    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName);
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    // ---- fonts ---------------------------------------------------------------------------------
    // Sizes are in 96-DPI pixels; a shared font serves every window of the process.
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                        bool bShared = false);
    HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                  bool bShared = false);
    // The font with that id: this window's, else the shared one, else the default font.
    HFONT GetFont(int id);
    HFONT GetDefaultFont() { return GetFont(-1); }
    const TFontInfo* GetFontInfo(int id);
    const TFontInfo* GetDefaultFontInfo() { return GetFontInfo(-1); }
    void RemoveAllFonts(bool bShared = false);
    int GetFontCount() const { return (int)m_fonts.size(); }

    DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
    DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
    DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
    DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
    void SetDefaultSelectedBkColor(DWORD dwColor) { m_dwDefaultSelectedBkColor = dwColor; }

    // ---- images --------------------------------------------------------------------------------
    // Loaded once and cached. The name is relative to the resource path or absolute.
    const TImageInfo* GetImage(LPCTSTR bitmap);
    const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0, bool bUseHSL = false,
                                 HINSTANCE instance = nullptr);
    const TImageInfo* AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha);
    bool RemoveImage(LPCTSTR bitmap);
    void RemoveAllImages();
    // Parsed image description, cached by its text.
    const TDrawInfo* GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify);

    // ---- skin defaults and styles --------------------------------------------------------------
    // Attribute list applied to every control of that class tag before its own attributes.
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared = false);
    LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    // Named attribute lists applied by the "style" attribute; this window's first, then shared.
    void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false);
    LPCTSTR GetStyle(LPCTSTR pName) const;
    void RemoveAllStyles(bool bShared = false);
    void RemoveAllDefaultAttributeList(bool bShared = false);

    // ---- DPI -------------------------------------------------------------------------------------
    int GetDPI() const { return m_nDPI; }
    // The DPI object of this window (Scale turns 96-DPI lengths into this window's pixels).
    CDPI* GetDPIObj() { return &m_dpi; }
    // Rescales the window's size by new/old, rebuilds fonts and images and relays out.
    void SetDPI(int iDPI);
    void ResetDPIAssets();
    int ScaleValue(int v) const { return m_nDPI == 96 ? v : MulDiv(v, m_nDPI, 96); }
    RECT ScaleRect(RECT rc) const;
    SIZE ScaleSize(SIZE sz) const;

    // ---- messages ----------------------------------------------------------------------------
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Sends an event to a control, keeping the control alive until it returns.
    void SendEvent(CControlUI* pControl, TEventUI& event);

    // Tooltip hook; the window base installs itself.
    void SetToolTipCallback(IToolTipCallBack* pCallback) { m_pToolTipCallback = pCallback; }
    // What the tooltip shows for a control: (title, text). Empty text = no tooltip.
    static void GetToolTipContent(CControlUI* pControl, CDuiString& sTitle, CDuiString& sText);
    // Text of a language key for a control in key mode (the key itself when unknown).
    static CDuiString TranslateText(LPCTSTR pstrText);
    CDuiString GetToolTipText() const { return m_sToolTipText; }
    CDuiString GetToolTipTitle() const { return m_sToolTipTitle; }

private:
    struct TimerInfo {
        CControlUI* pSender;
        UINT nLocalID;
        UINT_PTR uWinTimer;
    };
    struct FontEntry {
        TFontInfo info;
        int nDPI = 0;  // DPI the HFONT was made for
    };

    static CControlUI* CALLBACK __FindControlFromName(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromPoint(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlFromTab(CControlUI* pThis, LPVOID pData);
    static CControlUI* CALLBACK __FindControlsFromUpdate(CControlUI* pThis, LPVOID pData);

    void Deliver(TNotifyUI& Msg);
    void Paint();
    void DoLayout();
    void RenderTo(HDC hDC, const RECT& rcPaint);
    void EnsureOffscreen(int cx, int cy);
    void FreeOffscreen();
    bool IsInTree(CControlUI* pControl) const;
    bool IsAlive(CControlUI* pControl) const;
    void RunDelayedCleanup();
    void ShowToolTip(CControlUI* pControl, POINT pt);
    void HideToolTip();
    void OnMouseHoverChange(CControlUI* pNewHover, const TEventUI& base);
    TFontInfo* FindFont(int id);
    HFONT Realize(FontEntry& entry);
    void FreeFonts(std::map<int, FontEntry>& fonts);
    void PaintLayered();
    void FireTimer(UINT_PTR idEvent);

    CDuiString m_sName;
    HWND m_hWndPaint = nullptr;
    HDC m_hDcPaint = nullptr;
    HDC m_hDcOffscreen = nullptr;
    HBITMAP m_hbmpOffscreen = nullptr;
    HBITMAP m_hbmpOffscreenOld = nullptr;
    LPBYTE m_pOffscreenBits = nullptr;
    SIZE m_szOffscreen = {0, 0};
    HWND m_hwndTooltip = nullptr;
    TOOLINFOW m_ToolTip = {};
    CDuiString m_sToolTipText;
    CDuiString m_sToolTipTitle;
    CControlUI* m_pToolTipControl = nullptr;
    IToolTipCallBack* m_pToolTipCallback = nullptr;
    bool m_bMouseTracking = false;
    bool m_bMouseCapture = false;
    bool m_bShowUpdateRect = false;
    bool m_bFirstLayout = true;
    bool m_bUpdateNeeded = false;
    bool m_bFocusNeeded = false;
    bool m_bLayered = false;
    bool m_bLayeredPaintPosted = false;
    bool m_bInPaint = false;
    BYTE m_nOpacity = 255;
    int m_nDispatchDepth = 0;
    int m_nDPI = 96;
    CDPI m_dpi;

    SIZE m_szInitWindowSize = {0, 0};
    SIZE m_szMinWindow = {0, 0};
    SIZE m_szMaxWindow = {0, 0};
    SIZE m_szRoundCorner = {0, 0};
    RECT m_rcSizeBox = {0, 0, 0, 0};
    RECT m_rcCaption = {0, 0, 0, 0};
    POINT m_ptLastMousePos = {-1, -1};

    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventKey = nullptr;

    std::vector<INotifyUI*> m_aNotifiers;
    std::vector<IMessageFilterUI*> m_aPreMessageFilters;
    std::vector<IMessageFilterUI*> m_aMessageFilters;
    std::vector<ITranslateAccelerator*> m_aTranslateAccelerators;
    std::vector<TNotifyUI> m_aAsyncNotify;
    std::vector<CControlUI*> m_aDelayedCleanup;
    std::vector<CControlUI*> m_aFoundControls;
    std::vector<TimerInfo> m_aTimers;
    UINT_PTR m_uNextTimerID = UITIMER_ID_BASE;

public:
    struct NoCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };

private:
    std::map<std::wstring, std::vector<CControlUI*>, NoCaseLess> m_mOptionGroups;
    std::map<int, FontEntry> m_fonts;          // this window's fonts, -1 = default
    std::map<int, FontEntry> m_sharedFontCache;  // shared fonts realized at this window's DPI
    std::map<std::wstring, TImageInfo*, NoCaseLess> m_images;
    std::map<std::wstring, std::unique_ptr<TDrawInfo>> m_drawInfos;
    std::map<std::wstring, std::wstring, NoCaseLess> m_defaultAttrs;
    std::map<std::wstring, std::wstring, NoCaseLess> m_styles;
    DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
    DWORD m_dwDefaultFontColor = 0xFF000000;
    DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
    DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
};

} // namespace DuiLib
