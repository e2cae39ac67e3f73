#pragma once
// CMenuWnd: a pop-up menu built from a skin XML file (format in docs/controls.md). Choosing an
// item closes the menu and posts UIMSG_MENUCLICK to the main paint manager's window with a
// heap MenuCmd that the receiver frees with CPaintManagerUI::DeletePtr.
#include <windows.h>
#include <map>
#include <memory>
#include <vector>
#include "UIDefine.h"
#include "UIPopupWnd.h"

namespace DuiLib {

class CPaintManagerUI;

// A set flag puts that edge of the menu on the given point.
enum MenuAlignment {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

constexpr UINT UIMSG_MENUCLICK = WM_USER + 121;  // 1145
static_assert(UIMSG_MENUCLICK == 1145, "the program handles the menu command as message 1145");

struct MenuCmd : TPtrRecord {
    TCHAR szName[256] = {};
    TCHAR szUserData[1024] = {};
    TCHAR szText[1024] = {};
    BOOL bChecked = FALSE;
};

// Check states by item name; a checkable item reads its state here and writes it back.
typedef std::map<CDuiString, bool> MenuCheckInfo;

// One item of a menu as the skin describes it.
class CMenuElementUI {
public:
    CDuiString sName, sText, sUserData;
    bool bCheckable = false;
    bool bChecked = false;
    bool bEnabled = true;
    bool bVisible = true;
    bool bLine = false;  // separator
    std::vector<std::unique_ptr<CMenuElementUI>> children;
    bool HasSubMenu() const { return !children.empty(); }
};

class CMenuWnd : public CPopupWnd {
public:
    CMenuWnd();
    ~CMenuWnd() override;  // closes its menu when open

    // Opens the menu at a screen point. pOwner is the item a sub-menu hangs from (null for a
    // top menu). xml: a res.xml name or a file below the resource path. Returns false when
    // the file cannot be read or holds no item.
    bool Init(CMenuElementUI* pOwner, LPCTSTR xml, POINT point, CPaintManagerUI* pMainPaintManager,
              MenuCheckInfo* pMenuCheckInfo = nullptr,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    // The same with the window that receives the command message given directly, and the DPI
    // to lay the menu out at.
    bool InitForWindow(LPCTSTR xml, POINT point, HWND hNotifyWnd, int dpi = 96,
                       MenuCheckInfo* pMenuCheckInfo = nullptr,
                       DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);

    void Close();
    bool IsOpen() const { return m_hWnd != nullptr; }
    // Closes every open menu of the process.
    static void DestroyMenu();
    static int GetOpenMenuCount();

    // Layout, for tests and the sub-menus: the rectangle of item i (visible items only) in
    // the menu's client coordinates, and the open sub-menu window.
    RECT GetItemRect(int i) const;
    int GetItemCount() const { return (int)m_items.size(); }
    const CMenuElementUI* GetItem(int i) const { return i >= 0 && i < GetItemCount() ? m_items[i] : nullptr; }
    CMenuWnd* GetSubMenu() const { return m_pSub.get(); }

private:
    struct Style {
        int width = 160, itemHeight = 28, lineHeight = 9, padding = 4, textPadding = 28;
        DWORD bkColor = 0xFF2E2E2E, borderColor = 0xFF5A5A5A, textColor = 0xFFFFFFFF;
        DWORD hotBkColor = 0xFF0A84D8, hotTextColor = 0xFFFFFFFF, disabledTextColor = 0xFF808080;
        DWORD lineColor = 0xFF5A5A5A;
        CDuiString fontName = L"Microsoft YaHei";
        int fontSize = 12;
    };

    bool Load(LPCTSTR xml);
    bool Open(POINT point, DWORD alignment);
    void Layout();
    void Choose(int i);
    void OpenSubMenu(int i);
    void CloseChain();  // the top menu of this chain closes (all levels)
    int HitTest(POINT ptClient) const;
    void SetHot(int i);
    void Paint(HDC hdc, const RECT& client) override;
    int S(int v) const { return MulDiv(v, m_dpi, 96); }
    LRESULT HandleMessage(UINT, WPARAM, LPARAM) override;
    bool IsOwnWindow(HWND h) const;

    HWND m_hNotify = nullptr;
    int m_dpi = 96;
    MenuCheckInfo* m_pCheck = nullptr;
    Style m_style;
    std::unique_ptr<CMenuElementUI> m_root;  // owns the items of a top menu
    std::vector<CMenuElementUI*> m_items;    // visible items shown by this window
    CMenuWnd* m_pParent = nullptr;           // set for a sub-menu
    std::unique_ptr<CMenuWnd> m_pSub;
    int m_hot = -1;
    int m_subIndex = -1;
    HFONT m_font = nullptr;
};

} // namespace DuiLib
