#pragma once
// CEditUI: a text box. While it has the focus a native edit window lies over it, which gives
// the caret, selection, clipboard and IME; otherwise the control paints its text itself.
#include "UILabel.h"

namespace DuiLib {

#define DUI_CTR_EDIT L"Edit"

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    // Literal texts (language-key mode is off for edits). Setting the text from code raises
    // no notification; a user edit raises "textchanged", Enter raises "return".
    void SetText(LPCTSTR pstrText) override;
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const { return m_uMaxChar; }
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordChar(TCHAR cPasswordChar);
    TCHAR GetPasswordChar() const { return m_cPasswordChar; }
    // The range the program allows; kept for its own checks, not enforced while typing.
    void SetMinValue(int v) { m_nMinValue = v; }
    int GetMinValue() const { return m_nMinValue; }
    void SetMaxValue(int v) { m_nMaxValue = v; }
    int GetMaxValue() const { return m_nMaxValue; }
    // Selection in characters; (0, -1) selects all. Kept and applied when the edit opens.
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll() { SetSel(0, -1); }
    void SetReplaceSel(LPCTSTR lpszReplace);
    // The current selection (of the native edit while it is open, else the kept one).
    void GetSel(long& nStartChar, long& nEndChar) const;
    void SetNativeEditBkColor(DWORD dwBkColor) { m_dwEditBkColor = dwBkColor; }
    DWORD GetNativeEditBkColor() const { return m_dwEditBkColor; }
    // The native edit window while the control is being edited, else null.
    HWND GetNativeWindow() const { return m_hEdit; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    void SetNormalImage(LPCTSTR s) { m_sNormalImage = s ? s : L""; Invalidate(); }
    void SetHotImage(LPCTSTR s) { m_sHotImage = s ? s : L""; Invalidate(); }
    void SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s ? s : L""; Invalidate(); }
    void SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s ? s : L""; Invalidate(); }

protected:
    virtual DWORD GetNativeStyle() const;
    // Opens the native edit (caret at the point when one is given).
    bool OpenNative(const POINT* ptCaret);
    void CloseNative();
    // The box inside the text padding, and where the native edit goes in it.
    RECT GetTextRect() const;
    RECT GetNativeRect() const;
    // Text of the native edit changed: keep it and tell the window.
    void OnNativeChanged();
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT HandleEditMessage(UINT, WPARAM, LPARAM);

    HWND m_hEdit = nullptr;
    WNDPROC m_pOldProc = nullptr;
    HFONT m_hEditFont = nullptr;
    HBRUSH m_hEditBrush = nullptr;
    UINT m_uMaxChar = 255;
    bool m_bNumberOnly = false;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    bool m_bSettingText = false;
    TCHAR m_cPasswordChar = L'*';
    int m_nMinValue = 0;
    int m_nMaxValue = 0;
    long m_nSelStart = -2;  // -2: none kept (caret goes to the end)
    long m_nSelEnd = -2;
    UINT m_uButtonState = 0;
    DWORD m_dwEditBkColor = 0xFFFFFFFF;
    CDuiString m_sNormalImage, m_sHotImage, m_sFocusedImage, m_sDisabledImage;
};

} // namespace DuiLib
