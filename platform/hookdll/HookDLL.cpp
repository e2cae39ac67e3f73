// The mouse hook behind InstallHook / UnInstallHook. A low-level mouse hook is called on the
// thread that installed it, while that thread takes its messages, so the reports reach the
// program's window on its own UI thread and the record lives on this procedure's stack for the
// whole of the SendMessageW call.
#include "HookDLL.h"
#include <atomic>
#include <cstring>

namespace {

HHOOK g_mouseHook = nullptr;
HWND g_target = nullptr;
UINT g_message = 0;

// The report being sent right now (nested sends restore the outer one).
std::atomic<const void*> g_sendingRecord{nullptr};
std::atomic<UINT> g_sendingMessage{0};

UINT MessageForMode(int mode) {
    const wchar_t* name = nullptr;
    switch (mode) {
    case 4: name = L"WM_HOOK_KEY_MSMACRO_MSG"; break;
    case 8: name = L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG"; break;
    case 16: name = L"WM_HOOK_KEY_MSMACROLATER_MSG"; break;
    case 32: name = L"WM_HOOK_KEY_MSMACROSINGLE_MSG"; break;
    default: return 0;
    }
    return RegisterWindowMessageW(name);
}

bool IsButtonMessage(WPARAM message) {
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP:
    case WM_XBUTTONDOWN: case WM_XBUTTONUP:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK LowLevelMouseProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && g_message != 0 && IsButtonMessage(wParam) && IsWindow(g_target)) {
        const auto* ll = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        MOUSEHOOKSTRUCTEX record{};
        record.pt = ll->pt;
        record.hwnd = WindowFromPoint(ll->pt);
        record.wHitTestCode = HTNOWHERE;  // not computed: that would mean asking another program's window
        record.dwExtraInfo = ll->dwExtraInfo;
        record.mouseData = ll->mouseData;
        std::memcpy(reinterpret_cast<char*>(&record) + kHookRecordMouseDataOffset32, &record.mouseData,
                    sizeof(DWORD));

        const void* outerRecord = g_sendingRecord.exchange(&record);
        UINT outerMessage = g_sendingMessage.exchange(g_message);
        SendMessageW(g_target, g_message, wParam, reinterpret_cast<LPARAM>(&record));
        g_sendingMessage = outerMessage;
        g_sendingRecord = outerRecord;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LowLevelMouseProc), &module);
    return module;
}

void RemoveMouseHook() {
    if (g_mouseHook) {
        UnhookWindowsHookEx(g_mouseHook);
        g_mouseHook = nullptr;
    }
}

}  // namespace

HOOKDLL_API int InstallHook(HWND hWnd, int mode) {
    if (!IsWindow(hWnd)) return 0;
    // One reporting at a time: a second start without a stop replaces the first.
    RemoveMouseHook();
    g_target = hWnd;
    g_message = MessageForMode(mode);
    if (g_message == 0) return 1;  // nothing to report in this mode
    g_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, LowLevelMouseProc, ThisModule(), 0);
    if (!g_mouseHook) {
        g_target = nullptr;
        g_message = 0;
        return 0;
    }
    return 1;
}

HOOKDLL_API int UnInstallHook(HWND hWnd) {
    if (hWnd == nullptr || hWnd != g_target) return 0;
    RemoveMouseHook();
    g_target = nullptr;
    g_message = 0;
    return 1;
}

HOOKDLL_API int IsHookMessage(UINT message, LPARAM lParam) {
    return lParam != 0 && reinterpret_cast<const void*>(lParam) == g_sendingRecord.load() &&
           message == g_sendingMessage.load();
}
