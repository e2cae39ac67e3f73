#pragma once
// CPopupWnd: the bare pop-up windows of the library (a combo's drop-down, each level of a
// menu). It registers the window class once, ties the window to the object for its lifetime
// and paints double-buffered: the derived class draws one frame in Paint and handles the rest
// of the messages in HandleMessage.
#include <windows.h>

namespace DuiLib {

class CPopupWnd {
public:
    CPopupWnd() = default;
    virtual ~CPopupWnd();  // destroys the window
    CPopupWnd(const CPopupWnd&) = delete;
    CPopupWnd& operator=(const CPopupWnd&) = delete;
    HWND GetHWND() const { return m_hWnd; }

protected:
    // Creates a WS_POPUP window of the class (registered on first use) at rc (screen), owned
    // by owner. Not shown yet.
    bool CreatePopup(LPCWSTR className, DWORD exStyle, const RECT& rc, HWND owner);
    // Destroys the window; the object gets no message from it any more, not even while it is
    // being destroyed.
    void DestroyPopup();
    // Messages of the window; the base paints (through Paint) and passes the rest on to
    // DefWindowProc.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Draws the whole client area into hdc (an off-screen bitmap of the client's size).
    virtual void Paint(HDC hdc, const RECT& client) = 0;

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
};

} // namespace DuiLib
