/*
 * Implements a text field that paints its own text while idle and lays a native EDIT window over
 * its text area while the user types. OpenNative creates and subclasses that window; EditProc
 * finds the owning control through a window property and passes messages to HandleEditMessage.
 * After a message that may change the text, OnNativeChanged copies it into m_sText and sends
 * textchanged. CloseNative saves the selection and destroys the window when the field loses focus,
 * is hidden or disabled, or is destroyed. A non-null m_hEdit means the native window is open, and
 * the setters then update it along with the stored values.
 */
#include "UIEdit.h"
#include <cwchar>
#include <cwctype>
#include <algorithm>
#include "UIManager.h"
#include "UIRender.h"

namespace DuiLib {

namespace {
const UINT WM_EDIT_CLOSE = WM_APP + 0x3B0;  // posted to the native edit: close if still unfocused
const wchar_t kEditProp[] = L"DuiEditOwner";

CDuiString WindowText(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(n + 1, L'\0');
    GetWindowTextW(h, &s[0], n + 1);
    // The reported length may exceed the real one, so the string is cut at its terminator.
    s.resize(wcslen(s.c_str()));
    return CDuiString(s);
}
// Messages after which the text may differ. A listed message that changes nothing, such as an
// arrow key, does no harm because OnNativeChanged compares the text. WM_SETTEXT is left out, as it
// comes from the program and not from typing.
bool ChangesText(UINT msg) {
    switch (msg) {
    case WM_CHAR: case WM_KEYDOWN: case WM_PASTE: case WM_CUT: case WM_CLEAR: case WM_UNDO:
    case EM_UNDO: case WM_IME_CHAR: case WM_IME_ENDCOMPOSITION: case WM_IME_COMPOSITION: case EM_REPLACESEL:
        return true;
    default:
        return false;
    }
}
}

CEditUI::CEditUI() {
    m_bTextKey = false;
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = {4, 2, 4, 2};
    m_cxyFixed.cy = 0;
}

// The native window's property points to this object, so the window must go first.
CEditUI::~CEditUI() { CloseNative(); }

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }
LPVOID CEditUI::GetInterface(LPCTSTR n) {
    if (wcscmp(n, DUI_CTR_EDIT) == 0) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(n);
}
UINT CEditUI::GetControlFlags() const {
    if (!IsEnabled()) return UIFLAG_SETCURSOR;
    return UIFLAG_SETCURSOR | UIFLAG_TABSTOP;
}

void CEditUI::SetText(LPCTSTR pstrText) {
    m_sText = pstrText ? pstrText : L"";
    if (m_hEdit) {
        // While the flag is set OnNativeChanged returns at once, so text set by the program is not
        // reported as a user edit.
        m_bSettingText = true;
        SetWindowTextW(m_hEdit, m_sText);
        m_bSettingText = false;
    }
    Invalidate();
}

void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
    // The limit applies to what the user enters; text set by the program may be longer.
    if (m_hEdit) SendMessageW(m_hEdit, EM_LIMITTEXT, m_uMaxChar, 0);
}

void CEditUI::SetNumberOnly(bool b) {
    m_bNumberOnly = b;
    if (m_hEdit) {
        LONG style = GetWindowLongW(m_hEdit, GWL_STYLE);
        SetWindowLongW(m_hEdit, GWL_STYLE, b ? (style | ES_NUMBER) : (style & ~ES_NUMBER));
    }
}

void CEditUI::SetReadOnly(bool b) {
    m_bReadOnly = b;
    if (m_hEdit) SendMessageW(m_hEdit, EM_SETREADONLY, b, 0);
    Invalidate();
}

void CEditUI::SetPasswordMode(bool b) {
    m_bPasswordMode = b;
    if (m_hEdit) SendMessageW(m_hEdit, EM_SETPASSWORDCHAR, b ? m_cPasswordChar : 0, 0);
    Invalidate();
}

void CEditUI::SetPasswordChar(TCHAR c) {
    m_cPasswordChar = c;
    if (m_hEdit && m_bPasswordMode) SendMessageW(m_hEdit, EM_SETPASSWORDCHAR, c, 0);
    Invalidate();
}

void CEditUI::SetSel(long nStartChar, long nEndChar) {
    m_nSelStart = nStartChar;
    m_nSelEnd = nEndChar;
    // The values are stored as well, so a selection set while the field is closed takes effect
    // when OpenNative runs.
    if (m_hEdit) SendMessageW(m_hEdit, EM_SETSEL, nStartChar, nEndChar);
}

void CEditUI::GetSel(long& nStartChar, long& nEndChar) const {
    if (m_hEdit) {
        DWORD s = 0, e = 0;
        SendMessageW(m_hEdit, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
        nStartChar = (long)s;
        nEndChar = (long)e;
        return;
    }
    nStartChar = m_nSelStart;
    nEndChar = m_nSelEnd;
}

void CEditUI::SetReplaceSel(LPCTSTR lpszReplace) {
    if (m_hEdit) {
        // Goes through the subclassed window, so OnNativeChanged picks up the new text and sends
        // textchanged. TRUE lets the user undo it.
        SendMessageW(m_hEdit, EM_REPLACESEL, TRUE, (LPARAM)(lpszReplace ? lpszReplace : L""));
        return;
    }
    m_sText += lpszReplace;
    Invalidate();
}

DWORD CEditUI::GetNativeStyle() const {
    // WS_VISIBLE is left out so that OpenNative can set font, limit and selection before the
    // window shows.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    UINT align = m_uTextStyle & (DT_CENTER | DT_RIGHT);
    // DT_LEFT is zero and cannot be tested as a bit, so left is what remains when neither of the
    // others matches.
    style |= align == DT_CENTER ? ES_CENTER : align == DT_RIGHT ? ES_RIGHT : ES_LEFT;
    if (m_bNumberOnly) style |= ES_NUMBER;
    if (m_bReadOnly) style |= ES_READONLY;
    if (m_bPasswordMode) style |= ES_PASSWORD;
    return style;
}

RECT CEditUI::GetTextRect() const {
    RECT rc = m_rcItem;
    // The padding is kept in 96-DPI units and scaled on each call, so it follows a DPI change.
    RECT pad = Scale(m_rcTextPadding);
    rc.left += pad.left;
    rc.right -= pad.right;
    rc.top += pad.top;
    rc.bottom -= pad.bottom;
    return rc;
}

RECT CEditUI::GetNativeRect() const {
    RECT rc = GetTextRect();
    if ((GetNativeStyle() & ES_MULTILINE) == 0 && m_pManager) {
        // A single-line edit is as tall as its font, centred in the box.
        const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
        int h = f ? f->tm.tmHeight + 2 : rc.bottom - rc.top;
        // With a box 30 high and a font height of 16, h is 18, so the top moves down by 6 and the
        // bottom ends 18 below it. A font too tall for the box leaves the rectangle unchanged.
        if (h < rc.bottom - rc.top) {
            rc.top += (rc.bottom - rc.top - h) / 2;
            rc.bottom = rc.top + h;
        }
    }
    return rc;
}

bool CEditUI::OpenNative(const POINT* ptCaret) {
    // An edit that is already open keeps its caret; ptCaret counts only when the window is created
    // here.
    if (m_hEdit) return true;
    if (!m_pManager || !m_pManager->GetPaintWindow() || !IsEnabled() || !IsVisible()) return false;
    RECT rc = GetNativeRect();
    m_hEdit = CreateWindowExW(0, L"EDIT", m_sText, GetNativeStyle(), rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, m_pManager->GetPaintWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_hEdit) return false;
    // The property must be set before the window procedure is swapped, because EditProc finds its
    // control through it. m_pOldProc in turn must be stored before the messages below are sent,
    // since HandleEditMessage forwards them to it.
    SetPropW(m_hEdit, kEditProp, (HANDLE)this);
    m_pOldProc = (WNDPROC)SetWindowLongPtrW(m_hEdit, GWLP_WNDPROC, (LONG_PTR)EditProc);
    SendMessageW(m_hEdit, WM_SETFONT, (WPARAM)m_pManager->GetFont(m_iFont), TRUE);
    SendMessageW(m_hEdit, EM_LIMITTEXT, m_uMaxChar, 0);
    if (m_bPasswordMode) SendMessageW(m_hEdit, EM_SETPASSWORDCHAR, m_cPasswordChar, 0);
    // The padding is already part of the window's rectangle, so the edit's own margins are set to
    // zero.
    SendMessageW(m_hEdit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    if (ptCaret) {
        POINT pt = {ptCaret->x - rc.left, ptCaret->y - rc.top};
        LRESULT r = SendMessageW(m_hEdit, EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y));
        int ch = LOWORD(r);
        SendMessageW(m_hEdit, EM_SETSEL, ch, ch);
    } else if (m_nSelStart != -2) {
        // A start of -2 means that no selection is stored, and the caret then goes behind the last
        // character. Otherwise the selection from SetSel or the last editing session returns.
        SendMessageW(m_hEdit, EM_SETSEL, m_nSelStart, m_nSelEnd);
    } else {
        int n = m_sText.GetLength();
        SendMessageW(m_hEdit, EM_SETSEL, n, n);
    }
    ShowWindow(m_hEdit, SW_SHOWNORMAL);
    ::SetFocus(m_hEdit);
    Invalidate();
    return true;
}

void CEditUI::CloseNative() {
    if (!m_hEdit) return;
    HWND h = m_hEdit;
    // Keep the selection the user left, so SetSel/GetSel read the same after editing.
    DWORD s = 0, e = 0;
    SendMessageW(h, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    m_nSelStart = (long)s;
    m_nSelEnd = (long)e;
    // Cleared before the window is destroyed, because losing the focus and DestroyWindow send
    // further messages. A nested CloseNative then returns at once, and with the old procedure
    // restored those messages no longer reach this object.
    m_hEdit = nullptr;
    SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)m_pOldProc);
    RemovePropW(h, kEditProp);
    // Has to be read before DestroyWindow, which takes the focus away. Handing it to the parent
    // keeps keyboard input in the paint manager's window.
    bool hadFocus = ::GetFocus() == h;
    HWND parent = ::GetParent(h);
    DestroyWindow(h);
    if (hadFocus && parent && IsWindow(parent)) ::SetFocus(parent);
    m_pOldProc = nullptr;
    Invalidate();
}

void CEditUI::OnNativeChanged() {
    if (!m_hEdit || m_bSettingText) return;
    CDuiString text = WindowText(m_hEdit);
    if (m_bNumberOnly) {
        // Pasting can bring in what typing cannot: keep the digits only.
        CDuiString digits;
        for (int i = 0; i < text.GetLength(); ++i)
            if (iswdigit(text.GetAt(i))) digits += text.GetAt(i);
        // Rewritten only if something was dropped, so that normal typing keeps its caret. Pasting
        // "12a3" leaves "123" with the caret at the end.
        if (digits.GetLength() != text.GetLength()) {
            m_bSettingText = true;
            SetWindowTextW(m_hEdit, digits);
            SendMessageW(m_hEdit, EM_SETSEL, digits.GetLength(), digits.GetLength());
            m_bSettingText = false;
            text = digits;
        }
    }
    if (text == m_sText) return;
    m_sText = text;
    // m_sText is already updated, so a handler reads the new text. This stays the last step
    // because the handler may remove the control.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

LRESULT CALLBACK CEditUI::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CEditUI* self = (CEditUI*)GetPropW(hwnd, kEditProp);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    return self->HandleEditMessage(msg, wp, lp);
}

LRESULT CEditUI::HandleEditMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Copied to locals because handling a message can run CloseNative, which clears both members.
    HWND h = m_hEdit;
    WNDPROC old = m_pOldProc;
    bool multiline = (GetWindowLongW(h, GWL_STYLE) & ES_MULTILINE) != 0;
    switch (msg) {
    case WM_KEYDOWN:
        if (wp == VK_RETURN && !multiline) {
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
            return 0;  // the handler may have removed this control
        }
        if (wp == VK_TAB && m_pManager) {
            // GetKeyState is negative while a key is down, so Tab alone moves forward and
            // Shift+Tab backward.
            m_pManager->SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
            return 0;
        }
        // The Alt test leaves AltGr+A alone, which arrives as Ctrl+Alt+A and can type a character.
        if (wp == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
            // The system edit box has no select-all key of its own.
            SendMessageW(h, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_CHAR:
        if ((wp == L'\r' || wp == L'\n') && !multiline) return 0;  // no beep for Enter
        // The key press has already moved the focus, so its character is dropped.
        if (wp == L'\t') return 0;
        if (wp == 0x01) return 0;  // Ctrl+A's character: the key selected all already
        break;
    case WM_KILLFOCUS:
        // Posted instead of closing here, so the window is not destroyed inside its own focus
        // change. If the focus is back when the message arrives, as after a click into the same
        // field, the edit stays open.
        PostMessageW(h, WM_EDIT_CLOSE, 0, 0);
        break;
    case WM_EDIT_CLOSE:
        if (::GetFocus() != h) CloseNative();
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog-style message loop to leave Tab, Enter and the arrow keys to this window.
        return DLGC_WANTALLKEYS | CallWindowProcW(old, h, msg, wp, lp);
    default:
        break;
    }
    LRESULT r = CallWindowProcW(old, h, msg, wp, lp);
    // Runs after the old procedure, when the edit holds the new text. The handle test skips this
    // if the message closed the edit.
    if (ChangesText(msg) && m_hEdit == h) OnNativeChanged();
    return r;
}

void CEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The base class goes first because GetNativeRect works from m_rcItem.
    CLabelUI::SetPos(rc, bNeedInvalidate);
    if (m_hEdit) {
        RECT r = GetNativeRect();
        SetWindowPos(m_hEdit, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CEditUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    CLabelUI::Move(szOffset, bNeedInvalidate);
    if (m_hEdit) {
        RECT r = GetNativeRect();
        SetWindowPos(m_hEdit, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CEditUI::SetVisible(bool bVisible) {
    CLabelUI::SetVisible(bVisible);
    // Asks IsVisible instead of the argument, since the control's resulting visibility is what
    // counts.
    if (!IsVisible()) CloseNative();
}

void CEditUI::SetInternVisible(bool bVisible) {
    CLabelUI::SetInternVisible(bVisible);
    if (!IsVisible()) CloseNative();
}

void CEditUI::SetEnabled(bool bEnable) {
    CLabelUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        CloseNative();
        // Clears hover and the other state bits, so the field does not look hot when it is enabled
        // again.
        m_uButtonState = 0;
    }
}

SIZE CEditUI::EstimateSize(SIZE szAvailable) { return CControlUI::EstimateSize(szAvailable); }

void CEditUI::DoEvent(TEventUI& event) {
    if (PassMouseOn(this, event, [&] { CLabelUI::DoEvent(event); })) return;
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        if (IsEnabled()) {
            ::SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_IBEAM));
            return;
        }
        break;
    case UIEVENT_SETFOCUS:
        // No click position here, so the caret comes from the stored selection or goes to the end.
        if (IsEnabled()) OpenNative(nullptr);
        Invalidate();
        break;
    case UIEVENT_KILLFOCUS:
        CloseNative();
        Invalidate();
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            // The paint manager moves the focus first (opening the native edit); the caret
            // then goes where the click was.
            if (!IsFocused()) SetFocus();
            // Covers a field that still has the library's focus although its native edit was
            // closed, for example after another window took the keyboard focus.
            if (!m_hEdit) OpenNative(&event.ptMouse);
            if (m_hEdit) {
                ::SetFocus(m_hEdit);
                if (event.Type == UIEVENT_DBLCLICK) {
                    SendMessageW(m_hEdit, EM_SETSEL, 0, -1);
                } else {
                    RECT rc = GetNativeRect();
                    // The position is relative to the native window. Clicks in the padding are
                    // clamped: with the edit at x = 104, a click at 101 counts as 0, where -3
                    // would turn into a large number in MAKELPARAM.
                    LRESULT r = SendMessageW(m_hEdit, EM_CHARFROMPOS, 0,
                                             MAKELPARAM(std::max<LONG>(0, event.ptMouse.x - rc.left),
                                                        std::max<LONG>(0, event.ptMouse.y - rc.top)));
                    SendMessageW(m_hEdit, EM_SETSEL, LOWORD(r), LOWORD(r));
                }
            }
        }
        return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE:
        return;
    default:
        break;
    }
    if (TrackHover(this, m_uButtonState, event)) return;
    CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
    // Attribute names are compared with case, unlike tags. Names not listed here go on to
    // CLabelUI.
    if (wcscmp(n, L"readonly") == 0) SetReadOnly(ParseBool(v));
    else if (wcscmp(n, L"numberonly") == 0) SetNumberOnly(ParseBool(v));
    else if (wcscmp(n, L"password") == 0) SetPasswordMode(ParseBool(v));
    else if (wcscmp(n, L"passwordchar") == 0) SetPasswordChar(*v);
    else if (wcscmp(n, L"maxchar") == 0) SetMaxChar((UINT)_wtoi(v));
    else if (wcscmp(n, L"minvalue") == 0) SetMinValue(_wtoi(v));
    else if (wcscmp(n, L"maxvalue") == 0) SetMaxValue(_wtoi(v));
    else if (wcscmp(n, L"normalimage") == 0) SetNormalImage(v);
    else if (wcscmp(n, L"hotimage") == 0) SetHotImage(v);
    else if (wcscmp(n, L"focusedimage") == 0) SetFocusedImage(v);
    else if (wcscmp(n, L"disabledimage") == 0) SetDisabledImage(v);
    else if (wcscmp(n, L"nativebkcolor") == 0) SetNativeEditBkColor(ParseColor(v));
    else CLabelUI::SetAttribute(n, v);
}

void CEditUI::PaintStatusImage(HDC hDC) {
    const CDuiString* image = &m_sNormalImage;
    // Disabled wins over focused, and focused over hot. A state without an image of its own falls
    // back to the normal image below.
    if (!IsEnabled()) image = &m_sDisabledImage;
    else if (IsFocused()) image = &m_sFocusedImage;
    else if (m_uButtonState & UISTATE_HOT) image = &m_sHotImage;
    if (image->IsEmpty()) image = &m_sNormalImage;
    if (!image->IsEmpty()) DrawImage(hDC, *image);
}

void CEditUI::PaintText(HDC hDC) {
    if (m_hEdit) {
        // The native edit shows the text; make sure it paints over what was just drawn.
        InvalidateRect(m_hEdit, nullptr, FALSE);
        return;
    }
    if (m_sText.IsEmpty() || !m_pManager) return;
    CDuiString text = m_sText;
    if (m_bPasswordMode) {
        text.Empty();
        // One mask character for each character of the text, so only the length shows.
        for (int i = 0; i < m_sText.GetLength(); ++i) text += m_cPasswordChar;
    }
    RECT rc = GetTextRect();
    // A colour of 0 means not set and selects the manager's default.
    DWORD color = IsEnabled() ? (m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor())
                              : (m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor());
    // DT_NOPREFIX draws '&' as typed instead of underlining the next character.
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle | DT_NOPREFIX);
}

} // namespace DuiLib
