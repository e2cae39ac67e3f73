#pragma once
// CButtonUI, COptionUI (class "OptionUI") and CCheckBoxUI.
#include "UILabel.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    // Raises "click" when visible and enabled.
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    // Image descriptions for the states; "" clears.
    CDuiString GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR pStrImage);
    CDuiString GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR pStrImage);
    CDuiString GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(LPCTSTR pStrImage);
    CDuiString GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(LPCTSTR pStrImage);
    CDuiString GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(LPCTSTR pStrImage);
    CDuiString GetHotForeImage() const { return m_sHotForeImage; }
    void SetHotForeImage(LPCTSTR pStrImage);

    void SetHotBkColor(DWORD dwColor) { m_dwHotBkColor = dwColor; Invalidate(); }
    DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    void SetPushedBkColor(DWORD dwColor) { m_dwPushedBkColor = dwColor; Invalidate(); }
    DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }
    void SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; Invalidate(); }
    DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; Invalidate(); }
    DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetFocusedTextColor(DWORD dwColor) { m_dwFocusedTextColor = dwColor; Invalidate(); }
    DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }

    UINT GetButtonState() const { return m_uButtonState; }
    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

protected:
    DWORD GetPaintTextColor() const override;

    // UISTATE_HOT 0x08, UISTATE_PUSHED 0x10, UISTATE_CAPTURED 0x40 (derived controls set them).
    UINT m_uButtonState = 0;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sHotForeImage;
    CDuiString m_sPushedImage;
    CDuiString m_sPushedForeImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

// A button with a selected state. Ungrouped options toggle on click; grouped ones select
// (and stay selected), clearing the other members of the group silently.
class COptionUI : public CButtonUI {
public:
    COptionUI() = default;
    ~COptionUI() override = default;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    // "click" first, then the toggle or group selection.
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;

    CDuiString GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedImage(LPCTSTR pStrImage);
    CDuiString GetSelectedHotImage() const { return m_sSelectedHotImage; }
    void SetSelectedHotImage(LPCTSTR pStrImage);
    CDuiString GetSelectedPushedImage() const { return m_sSelectedPushedImage; }
    void SetSelectedPushedImage(LPCTSTR pStrImage);
    CDuiString GetSelectedDisabledImage() const { return m_sSelectedDisabledImage; }
    void SetSelectedDisabledImage(LPCTSTR pStrImage);
    void SetSelectedTextColor(DWORD dwTextColor);
    DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedBkColor(DWORD dwBkColor);
    DWORD GetSelectBkColor() const { return m_dwSelectedBkColor; }
    CDuiString GetForeImage() const { return m_sForeImage; }

    CDuiString GetGroup() const { return m_sGroupName; }
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    bool IsSelected() const { return m_bSelected; }
    // Changes the state; "selectchanged" (wParam = new state) only on a real change and with
    // bTriggerEvent. Becoming selected also selects the bound tab page.
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    // Tab layout (by name) and page this option shows when it becomes selected.
    void SetBindTabLayoutName(LPCTSTR pTabLayoutName) { m_sBindTabLayoutName = pTabLayoutName ? pTabLayoutName : L""; }
    CDuiString GetBindTabLayoutName() const { return m_sBindTabLayoutName; }
    void SetBindTabLayoutIndex(int iTabIndex) { m_iBindTabIndex = iTabIndex; }
    int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }

    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    DWORD GetPaintTextColor() const override;
    void SelectBoundTab();
    void ClearGroupMates();

    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sBindTabLayoutName;
    int m_iBindTabIndex = -1;
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedTextColor = 0;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    CDuiString m_sSelectedPushedImage;
    CDuiString m_sSelectedDisabledImage;
    CDuiString m_sSelectedForeImage;
};

// An ungrouped option that also raises "checkclick" after the user toggles it.
class CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    bool Activate() override;
    void SetCheck(bool bCheck, bool bTriggerEvent = true) { Selected(bCheck, bTriggerEvent); }
    bool GetCheck() const { return IsSelected(); }
};

} // namespace DuiLib
