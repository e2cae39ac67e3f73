/*
 * Turns key presses from the whole desktop into messages to one window and holds the keys back
 * from other programs. StartHook stores the mode and the target window in g_hook;
 * LowLevelKeyboardProc then reads both for each event and sends the report synchronously. During
 * that send g_hook also holds the message and its lParam, which is how IsOwnHookMessage recognises
 * the report inside the receiving window. Windows calls a low-level procedure on the thread that
 * installed it, so that thread has to keep running a message loop.
 */
#include "DeviceHook.h"
#include "HookDLL.h"
#include "RegisteredMessages.h"

namespace {

struct HookState {
    // Zero is none of the HookMode values, so KeyboardHookMessage returns 0 for it.
    HookMode mode = static_cast<HookMode>(0);
    HWND target = nullptr;
    HHOOK keyboardHook = nullptr;
    bool libraryStarted = false;
    // The report LowLevelKeyboardProc is sending right now (nested sends restore the outer one).
    UINT sendingMessage = 0;
    LPARAM sendingRecord = 0;
};
HookState g_hook;

// StartHook installs through this pointer, so a test can replace the system call.
SetWindowsHookExFn g_installer = &SetWindowsHookExW;

void RemoveKeyboardHook() {
    if (g_hook.keyboardHook) {
        UnhookWindowsHookEx(g_hook.keyboardHook);
        g_hook.keyboardHook = nullptr;
    }
}

bool IsLockKey(DWORD vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

}  // namespace

UINT KeyboardHookMessage(int mode) {
    const RegisteredMessageIds& ids = RegisteredMessages();
    switch (mode) {
    case HOOK_MODE_SINGLEKEY: return ids.WM_HOOK_KEY_SINGLEKEY_MSG;
    case HOOK_MODE_HITKEY: return ids.WM_HOOK_KEY_HITKEY_MSG;
    case HOOK_MODE_KBMACRO: return ids.WM_HOOK_KEY_KBMACRO_MSG;
    case HOOK_MODE_KBMACROPREVIOUS: return ids.WM_HOOK_KEY_KBMACROPREVIOUS_MSG;
    case HOOK_MODE_KBMACROLATER: return ids.WM_HOOK_KEY_KBMACROLATER_MSG;
    case HOOK_MODE_KBMACROSINGLE: return ids.WM_HOOK_KEY_KBMACROSINGLE_MSG;
    case HOOK_MODE_MOU_SINGLEKEY: return ids.WM_HOOK_MOU_SINGLEKEY_MSG;
    case HOOK_MODE_MOU_HITKEY: return ids.WM_HOOK_MOU_HITKEY_MSG;
    case HOOK_MODE_MOU_KBMACRO: return ids.WM_HOOK_MOU_KBMACRO_MSG;
    default: return 0;
    }
}

UINT MouseHookMessage(int mode) {
    const RegisteredMessageIds& ids = RegisteredMessages();
    switch (mode) {
    case HOOK_MODE_KBMACRO: return ids.WM_HOOK_KEY_MSMACRO_MSG;
    case HOOK_MODE_KBMACROPREVIOUS: return ids.WM_HOOK_KEY_MSMACROPREVIOUS_MSG;
    case HOOK_MODE_KBMACROLATER: return ids.WM_HOOK_KEY_MSMACROLATER_MSG;
    case HOOK_MODE_KBMACROSINGLE: return ids.WM_HOOK_KEY_MSMACROSINGLE_MSG;
    default: return 0;
    }
}

CDeviceHook::CDeviceHook() {}

CDeviceHook::~CDeviceHook() { StopHook(); }

int CDeviceHook::StartHook(HookMode mode, HWND hWnd, bool lowLevel, bool library) {
    // Runs before the window check, so a refused start also ends a keyboard hook left from an
    // earlier one; a second start replaces the hook instead of stacking another.
    RemoveKeyboardHook();
    // Nothing could receive the reports: refuse rather than withhold the keyboard for nobody.
    if (!IsWindow(hWnd)) return 0;
    if (lowLevel) {
        // Thread id 0 makes the hook cover all threads of the desktop.
        g_hook.keyboardHook = g_installer(WH_KEYBOARD_LL, LowLevelKeyboardProc, GetModuleHandleW(nullptr), 0);
        if (!g_hook.keyboardHook) return 0;
    }
    if (library) {
        if (!InstallHook(hWnd, mode)) {
            // Half a hook is a failed start: the caller is told, and no key stays withheld.
            RemoveKeyboardHook();
            return 0;
        }
        g_hook.libraryStarted = true;
    }
    g_hook.target = hWnd;
    g_hook.mode = mode;
    return 1;
}

int CDeviceHook::StopHook() {
    int result = 0;
    if (g_hook.keyboardHook) {
        // Unhooks here rather than through RemoveKeyboardHook because the result has to be
        // returned.
        result = UnhookWindowsHookEx(g_hook.keyboardHook);
        g_hook.keyboardHook = nullptr;
    }
    UnInstallHook(g_hook.target);
    g_hook.libraryStarted = false;
    return result;
}

LRESULT CALLBACK LowLevelKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode != HC_ACTION) return CallNextHookEx(nullptr, nCode, wParam, lParam);
    HWND target = g_hook.target;
    if (!IsWindow(target)) {
        // The window that ended the recording or capture is gone without stopping the hook.
        RemoveKeyboardHook();
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    // A window closed to the notification area cannot show or stop a recording.
    if (!IsWindowVisible(target)) return CallNextHookEx(nullptr, nCode, wParam, lParam);

    if (UINT message = KeyboardHookMessage(g_hook.mode)) {
        // The receiving window may process messages while it handles the report, so this procedure
        // can be entered again before SendMessageW returns. Saving the outer pair lets the outer
        // report be recognised again once the inner one is finished.
        UINT outerMessage = g_hook.sendingMessage;
        LPARAM outerRecord = g_hook.sendingRecord;
        g_hook.sendingMessage = message;
        g_hook.sendingRecord = lParam;
        // lParam points to a structure that is valid only during this call, so the report is sent
        // and not posted. Windows limits how long a low-level hook may take, so the handler has to
        // be quick.
        SendMessageW(target, message, wParam, lParam);
        g_hook.sendingMessage = outerMessage;
        g_hook.sendingRecord = outerRecord;
    }
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (IsLockKey(key->vkCode)) return CallNextHookEx(nullptr, nCode, wParam, lParam);
    // A nonzero result stops the key from reaching other programs.
    return 1;
}

bool IsOwnHookMessage(UINT message, LPARAM lParam) {
    // sendingMessage is 0 while nothing is being sent; without this test message 0 would match it.
    if (message == 0 || lParam == 0) return false;
    if (message == g_hook.sendingMessage) return lParam == g_hook.sendingRecord;
    const RegisteredMessageIds& ids = RegisteredMessages();
    const bool mouse = message == ids.WM_HOOK_KEY_MSMACRO_MSG || message == ids.WM_HOOK_KEY_MSMACROPREVIOUS_MSG ||
                       message == ids.WM_HOOK_KEY_MSMACROLATER_MSG || message == ids.WM_HOOK_KEY_MSMACROSINGLE_MSG;
    return mouse && g_hook.libraryStarted && IsHookMessage(message, lParam) != 0;
}

SetWindowsHookExFn SetDeviceHookInstaller(SetWindowsHookExFn installer) {
    SetWindowsHookExFn previous = g_installer;
    // A null installer brings the system function back.
    g_installer = installer ? installer : &SetWindowsHookExW;
    return previous;
}
