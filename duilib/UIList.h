#pragma once
// Lists: CListUI (a header and a scrolling body of rows), CListExUI, and the row kinds
// CListLabelElementUI (one text), CListTextElementUI (one text per header column) and
// CListContainerElementUI (a row holding any controls). Combos use the same rows.
#include <vector>
#include "UIContainer.h"
#include "UILabel.h"

namespace DuiLib {

#define DUI_CTR_LIST L"List"
#define DUI_CTR_ILIST L"IList"
#define DUI_CTR_ILISTOWNER L"IListOwner"
#define DUI_CTR_LISTITEM L"ListItem"
#define DUI_CTR_LISTELEMENT L"ListElement"
#define DUI_CTR_LISTLABELELEMENT L"ListLabelElement"
#define DUI_CTR_LISTTEXTELEMENT L"ListTextElement"
#define DUI_CTR_LISTCONTAINERELEMENT L"ListContainerElement"
#define DUI_CTR_LISTHEADER L"ListHeader"
#define DUI_CTR_LISTHEADERITEM L"ListHeaderItem"
#define DUI_CTR_LISTBODY L"ListBody"

constexpr int UILIST_MAX_COLUMNS = 32;

// How the rows of a list or combo look; the owner keeps one and its rows paint with it.
struct TListInfoUI {
    int nColumns = 0;
    RECT rcColumn[UILIST_MAX_COLUMNS] = {};
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding = {4, 0, 4, 0};
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    CDuiString sBkImage;
    bool bAlternateBk = false;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0xFFC1E3FF;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0xFFE9F5FF;
    CDuiString sHotImage;
    // Colour the program's own rows draw their hover frame with (while sHotImage is set).
    DWORD dwHotBorderColor = 0xFF0099FF;
    DWORD dwDisabledTextColor = 0xFFCCCCCC;
    DWORD dwDisabledBkColor = 0;
    CDuiString sDisabledImage;
    DWORD dwLineColor = 0;
    bool bShowRowLine = false;
    bool bShowColumnLine = false;
    bool bMultiExpandable = false;
    int nItemHeight = 0;  // 0 = from the font
};

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
    virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false) { return SelectItem(iIndex, bTakeFocus); }
    virtual bool UnSelectItem(int /*iIndex*/, bool /*bOthers*/ = false) { return false; }
    virtual bool IsMultiSelect() const { return false; }
    virtual void DoEvent(TEventUI& event) = 0;
};

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    // Marks the row; the owner decides about notifications.
    virtual bool Select(bool bSelect = true) = 0;
    virtual bool SelectMulti(bool bSelect = true) = 0;
    virtual bool IsExpanded() const { return false; }
    virtual bool Expand(bool /*bExpand*/ = true) { return false; }
    virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
};

// Shared row behaviour: selection by the owner, hot tracking, activation.
class CListElementUI : public CControlUI, public IListItemUI {
public:
    CListElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true) override;
    bool SelectMulti(bool bSelect = true) override;
    void Invalidate() override;
    // Raises "itemactivate" (double click, Enter).
    bool Activate() override;
    UINT GetButtonState() const { return m_uButtonState; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

// One line of text; in language-key mode by default (mode and language names are keys).
class CListLabelElementUI : public CListElementUI {
public:
    CListLabelElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    SIZE EstimateSize(SIZE szAvailable) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
};

// One text per header column; texts are literal.
class CListTextElementUI : public CListLabelElementUI {
public:
    CListTextElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    CDuiString GetText(int iIndex) const;
    void SetText(int iIndex, LPCTSTR pstrText);
    void SetText(LPCTSTR pstrText) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

protected:
    std::vector<CDuiString> m_aTexts;
};

// A row made of child controls laid out side by side.
class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    CListContainerElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true) override;
    bool SelectMulti(bool bSelect = true) override;
    void Invalidate() override;
    bool Activate() override;
    UINT GetButtonState() const { return m_uButtonState; }

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;  // UISTATE_HOT 0x08 while the mouse is over the row
    IListOwnerUI* m_pOwner = nullptr;
};

class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // Hidden while it has no columns; shows with its first one unless the skin hides it.
    bool AddAt(CControlUI* pControl, int iIndex) override;
    void SetHiddenBySkin(bool bHidden);
    bool IsHiddenBySkin() const { return m_bHiddenBySkin; }
    SIZE EstimateSize(SIZE szAvailable) override;

protected:
    bool m_bHiddenBySkin = false;
};

class CListUI;
class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* pOwner) : m_pOwner(pOwner) {}
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;

protected:
    CListUI* m_pOwner;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    CListBodyUI* GetList() const { return m_pList; }
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }

    // Rows: header items go to the header, everything else to the body.
    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    // Selection. SelectItem(-1) clears; an index out of range selects nothing (false).
    // Choosing a row raises "itemselect" (wParam new, lParam old) unless bTriggerEvent is
    // false; choosing the current row again changes nothing.
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    // Selects with the focus and "itemselect", without "itemactivate".
    bool SelectItemActivate(int iIndex);
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;
    void UnSelectAllItems();
    bool IsMultiSelect() const override { return m_bMultiSel; }
    void SetMultiSelect(bool bMultiSel);
    std::vector<int> GetSelectedItems() const;

    // Scrolls the body so that row iIndex is wholly in view.
    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);

    // Scrolling moves the body (GetList()); the list's own layout does not scroll. Only these
    // forwards are overridden: the container's layout code reads the scroll position and
    // bars of the control it lays out, which must stay the list's own.
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    void Reindex(int from);
    void UpdateColumns();
    // Top of row iIndex below the body's content origin, and its height (pixels).
    bool GetRowExtent(int iIndex, int& top, int& height);

    CListHeaderUI* m_pHeader = nullptr;
    CListBodyUI* m_pList = nullptr;
    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;
    bool m_bMultiSel = false;
    std::vector<int> m_aSelItems;
};

// A list the program (re)initialises before it adds rows; InitListCtrl may run many times
// and keeps the rows.
class CListExUI : public CListUI {
public:
    CListExUI() = default;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void InitListCtrl();
    bool IsListCtrlInit() const { return m_bListInit; }

protected:
    bool m_bListInit = false;
};

// Row look attributes shared by lists and combos ("itemtextcolor", "itemhotbkcolor"...).
bool SetListInfoAttribute(TListInfoUI& info, LPCTSTR pstrName, LPCTSTR pstrValue);
// Background of a row in the owner's colours for its state.
void DrawListItemBk(HDC hDC, CControlUI* pItem, CPaintManagerUI* pManager, TListInfoUI* pInfo, const RECT& rcItem,
                    bool bSelected, UINT uButtonState, int iIndex);

} // namespace DuiLib
