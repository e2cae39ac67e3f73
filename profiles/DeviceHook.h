#pragma once
// The input hook: while a macro is recorded or a key is captured for a key assignment, every key
// and mouse button the user presses anywhere is reported to one window of the program, and the
// keys (except the three lock keys) are withheld from every application.
#include <windows.h>

// Which message the hook sends for each event (the value is also handed to the hook library).
enum HookMode : int {
    HOOK_MODE_SINGLEKEY = 1,           // key capture for the key-assignment panel
    HOOK_MODE_HITKEY = 2,              // not used by the program
    HOOK_MODE_KBMACRO = 4,             // recording: append at the end
    HOOK_MODE_KBMACROPREVIOUS = 8,     // recording: insert before the selected action
    HOOK_MODE_KBMACROLATER = 16,       // recording: insert after the selected action
    HOOK_MODE_KBMACROSINGLE = 32,      // recording: replace the selected action's key
    HOOK_MODE_MOU_SINGLEKEY = 256,     // not used by the program
    HOOK_MODE_MOU_HITKEY = 512,        // not used by the program
    HOOK_MODE_MOU_KBMACRO = 1024,      // not used by the program
};

// The hook state is process-wide: a low-level hook procedure gets no object pointer. The main
// window keeps one CDeviceHook for its whole life; destroying it stops the hook.
class CDeviceHook {
public:
    CDeviceHook();
    virtual ~CDeviceHook();

    // Makes mode and window current and installs the low-level keyboard hook (lowLevel) and the
    // hook library's mouse reporting (library). Returns 1, or 0 when an installation failed;
    // after a 0 no keyboard hook is installed and mode and window keep their earlier values.
    int StartHook(HookMode mode, HWND hWnd, bool lowLevel, bool library);

    // Removes the keyboard hook and ends the library's reporting. Returns the result of
    // UnhookWindowsHookEx, or 0 when no keyboard hook was installed.
    int StopHook();
};

// The WH_KEYBOARD_LL procedure: reports each key event to the target window with the message of
// the current mode and withholds it, except Caps Lock, Num Lock and Scroll Lock. It never keeps
// the keyboard once the target window is gone (it removes itself) or hidden.
LRESULT CALLBACK LowLevelKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);

// The keyboard hook message of a mode (0 for a mode without one) and the hook library's mouse
// message of a mode (0 outside the four recording modes).
UINT KeyboardHookMessage(int mode);
UINT MouseHookMessage(int mode);

// Hook messages carry a pointer in lParam and pass the message filter, so any thread or process
// can send one. True only for a report of our own hook: a keyboard message that our keyboard hook
// is sending right now with this lParam, or a mouse message that the hook library is sending right
// now while we have its reporting started. Anything else must be ignored, its lParam unread.
// False for every message that is not a hook message.
bool IsOwnHookMessage(UINT message, LPARAM lParam);

// Tests make the system refuse the keyboard hook through this; returns the previous installer.
using SetWindowsHookExFn = HHOOK(WINAPI*)(int, HOOKPROC, HINSTANCE, DWORD);
SetWindowsHookExFn SetDeviceHookInstaller(SetWindowsHookExFn installer);
