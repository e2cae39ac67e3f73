/*
 * Runs closures on the thread that created a message-only window: a post moves the closure to the
 * heap and sends its pointer through that thread's message queue, and the window procedure runs
 * and frees it there. UiDispatchInit has to come first, since a post is dropped while the window
 * handle is null.
 */
#include "UiThreadDispatch.h"
#include <windows.h>
#include <mutex>

namespace {
constexpr UINT WM_RUN_UI_WORK = WM_APP + 0x2F1;
HWND g_window = nullptr;
std::once_flag g_once;

LRESULT CALLBACK DispatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RUN_UI_WORK) {
        auto* work = reinterpret_cast<std::function<void()>*>(lParam);
        if (work) {
            (*work)();
            delete work;
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
} // namespace

void UiDispatchInit() {
    std::call_once(g_once, [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DispatchProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuellonPageDispatch";
        RegisterClassExW(&wc);
        g_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    });
}

bool UiDispatchPost(std::function<void()> work) {
    if (!g_window) return false;
    auto* heap = new std::function<void()>(std::move(work));
    // After a successful post the pointer belongs to DispatchProc; only a refused post frees it
    // here.
    if (!PostMessageW(g_window, WM_RUN_UI_WORK, 0, reinterpret_cast<LPARAM>(heap))) {
        delete heap;
        return false;
    }
    return true;
}
