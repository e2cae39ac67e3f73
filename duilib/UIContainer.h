#pragma once
// Containers and the layouts: vertical, horizontal and tab.
#include "UIControl.h"
#include <vector>

namespace DuiLib {

class CScrollBarUI;

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iNewIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

// Children stacked on one another, each given the whole inner rectangle (minus its padding),
// or at its float position.
class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    // The child is destroyed unless bDoNotDestroy (deferred to the end of the current
    // message when the paint manager is dispatching to it).
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    void SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
    bool IsAutoDestroy() const { return m_bAutoDestroy; }
    void SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
    bool IsDelayedDestroy() const { return m_bDelayedDestroy; }

    void DoEvent(TEventUI& event) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetMouseEnabled(bool bEnable = true) override;

    // Inner margin (96-DPI units) between the border and the children.
    virtual RECT GetInset() const { return m_rcInset; }
    virtual void SetInset(RECT rcInset);
    // Gap between consecutive children (96-DPI units).
    virtual int GetChildPadding() const { return m_iChildPadding; }
    virtual void SetChildPadding(int iPadding);
    // DT_LEFT / DT_CENTER / DT_RIGHT and DT_TOP / DT_VCENTER / DT_BOTTOM for children that
    // are smaller than the room they get.
    virtual UINT GetChildAlign() const { return m_iChildAlign; }
    virtual void SetChildAlign(UINT iAlign);
    virtual UINT GetChildVAlign() const { return m_iChildVAlign; }
    virtual void SetChildVAlign(UINT iVAlign);
    virtual bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    virtual void SetMouseChildEnabled(bool bEnable = true) { m_bMouseChildEnabled = bEnable; }

    // ---- scrolling ---------------------------------------------------------------------------
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE szPos, bool bMsg = true);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
    virtual CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }
    int GetScrollStepSize() const { return m_nScrollStepSize; }
    void SetScrollStepSize(int n) { m_nScrollStepSize = n; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    CControlUI* FindSubControl(LPCTSTR pstrName) override;

    // Scroll range the children need (set by the layouts).
    virtual void SetFloatPos(int iIndex);

protected:
    // The room the children get: item rect minus border-free inset, minus visible scroll bars.
    RECT GetInnerRect() const;
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
    // Stacks the visible children along one axis (the vertical and horizontal layouts).
    void LayoutLinear(bool bVertical);
    void PaintChildren(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl, bool& bStop);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset = {0, 0, 0, 0};
    int m_iChildPadding = 0;
    UINT m_iChildAlign = DT_LEFT;
    UINT m_iChildVAlign = DT_TOP;
    bool m_bAutoDestroy = true;
    bool m_bDelayedDestroy = true;
    bool m_bMouseChildEnabled = true;
    int m_nScrollStepSize = 0;
    CScrollBarUI* m_pVerticalScrollBar = nullptr;
    CScrollBarUI* m_pHorizontalScrollBar = nullptr;
};

// Children one below the other: fixed heights first, the rest shared by the stretching ones.
// With sepheight the bottom (or top, when negative) edge is a separator the user drags.
class CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI() = default;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetSepHeight(int iHeight) { m_iSepHeight = iHeight; }
    int GetSepHeight() const { return m_iSepHeight; }
    void SetSepImmMode(bool bImmediately) { m_bImmMode = bImmediately; }
    bool IsSepImmMode() const { return m_bImmMode; }
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    RECT GetThumbRect(bool bUseNew = false) const;

protected:
    int m_iSepHeight = 0;
    UINT m_uButtonState = 0;  // UISTATE_CAPTURED while the separator is dragged
    POINT m_ptLastMouse = {0, 0};
    RECT m_rcNewPos = {0, 0, 0, 0};
    bool m_bImmMode = false;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI() = default;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetSepWidth(int iWidth) { m_iSepWidth = iWidth; }
    int GetSepWidth() const { return m_iSepWidth; }
    void SetSepImmMode(bool bImmediately) { m_bImmMode = bImmediately; }
    bool IsSepImmMode() const { return m_bImmMode; }
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    RECT GetThumbRect(bool bUseNew = false) const;

protected:
    int m_iSepWidth = 0;
    UINT m_uButtonState = 0;
    POINT m_ptLastMouse = {0, 0};
    RECT m_rcNewPos = {0, 0, 0, 0};
    bool m_bImmMode = false;
};

// Shows one child at a time. Selecting from code raises no notification.
class CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI() = default;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    // Shows child iIndex only; false and no change when out of range.
    virtual bool SelectItem(int iIndex);
    virtual bool SelectItem(CControlUI* pControl);
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    int m_iCurSel = -1;
    int m_iInitSel = -1;  // "selectedid" given before the pages were added
};

} // namespace DuiLib
