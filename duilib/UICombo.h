#pragma once
// CComboUI: a box showing the selected one of its list items, with a drop-down list window
// the user picks from.
#include "UIList.h"
#include "UIPopupWnd.h"

namespace DuiLib {

#define DUI_CTR_COMBO L"Combo"

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    // Items: hidden ones keep their index and can be selected from code, but the drop-down
    // leaves them out. Removing the selected item selects the item now at its index (else
    // the new last one) and raises "itemselect"; other removals shift the index silently.
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;  // selection -1, no notification
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;

    int GetCurSel() const override { return m_iCurSel; }
    // Selects an item: -1 clears, an index out of range leaves nothing selected (false).
    // The same index again changes nothing. "itemselect" (wParam new, lParam old index) only
    // with bTriggerEvent.
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    bool SelectItem1(int iIndex, bool bTakeFocus, bool bTriggerEvent) { return SelectItem(iIndex, bTakeFocus, bTriggerEvent); }
    CDuiString GetText() const override;  // the selected item's text
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }

    bool Activate() override;  // opens the drop-down
    bool IsDropped() const { return m_pWindow != nullptr; }
    void CloseDropDown();
    CComboWnd* GetDropDown() const { return m_pWindow; }
    // Drop-down size in 96-DPI units; width 0 = the combo's width.
    SIZE GetDropBoxSize() const { return m_szDropBox; }
    void SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
    void SetNormalImage(LPCTSTR s) { m_sNormalImage = s ? s : L""; Invalidate(); }
    void SetHotImage(LPCTSTR s) { m_sHotImage = s ? s : L""; Invalidate(); }
    void SetPushedImage(LPCTSTR s) { m_sPushedImage = s ? s : L""; Invalidate(); }
    void SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s ? s : L""; Invalidate(); }
    void SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s ? s : L""; Invalidate(); }
    UINT GetButtonState() const { return m_uButtonState; }

    // Hiding or disabling the box closes its drop-down.
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;

protected:
    friend class CComboWnd;
    void Reindex(int from);
    void OnDropDownClosed();

    CComboWnd* m_pWindow = nullptr;
    int m_iCurSel = -1;
    int m_iInitSel = -1;  // "cursel" of the skin, taken when that item arrives
    TListInfoUI m_ListInfo;
    SIZE m_szDropBox = {0, 150};
    RECT m_rcTextPadding = {4, 0, 20, 0};
    UINT m_uButtonState = 0;
    DWORD m_dwCloseTick = 0;
    CDuiString m_sNormalImage, m_sHotImage, m_sPushedImage, m_sFocusedImage, m_sDisabledImage;
};

// The drop-down list of a combo: a pop-up window over the combo's window.
class CComboWnd : public CPopupWnd {
public:
    explicit CComboWnd(CComboUI* pOwner);
    ~CComboWnd() override;
    bool Open();
    void Close();
    // Rows shown (item indexes of the combo, hidden items left out) and their rectangles in
    // the window's client coordinates at the current scroll position.
    const std::vector<int>& GetRows() const { return m_rows; }
    RECT GetRowRect(int row) const;
    int GetHotRow() const { return m_hot; }
    int GetScrollPos() const { return m_scroll; }

private:
    LRESULT HandleMessage(UINT, WPARAM, LPARAM) override;
    void Paint(HDC hdc, const RECT& client) override;
    int HitTest(POINT pt) const;
    void ScrollBy(int dy);
    void EnsureRowVisible(int row);
    void Pick(int row);

    CComboUI* m_pOwner;
    std::vector<int> m_rows;
    std::vector<int> m_tops;  // content y of each row
    std::vector<int> m_heights;
    int m_total = 0;
    int m_scroll = 0;
    int m_hot = -1;
};

} // namespace DuiLib
