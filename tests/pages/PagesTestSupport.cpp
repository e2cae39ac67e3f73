/*
 * Captures the messages a page sends to a window and runs this thread's queue. Messages sent from
 * the same thread are recorded at once, posted ones only when Pump or another message loop
 * dispatches them.
 */
#include "PagesTestSupport.h"

namespace pagetest {

DWORD FakeClock::now = 1000000;
DWORD FakeClock::slept = 0;

MessageSink::MessageSink() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PagesTestSink";
    // For a second sink this fails because the class already exists, and the window is created
    // from the earlier registration.
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageSink::~MessageSink() {
    if (m_hwnd) DestroyWindow(m_hwnd);
}

LRESULT CALLBACK MessageSink::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageSink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Creation messages arrive before the pointer is stored, so self is still null for them.
    if (self && msg >= WM_USER) {
        self->m_messages.push_back({msg, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::vector<MessageSink::Msg> MessageSink::Received(UINT msg) const {
    std::vector<Msg> out;
    for (const auto& m : m_messages)
        if (m.msg == msg) out.push_back(m);
    return out;
}

void Pump(DWORD ms) {
    // The sum may wrap; the signed difference in the loop condition still gives the time left.
    DWORD end = GetTickCount() + ms;
    MSG msg;
    do {
        // A page streaming its lights repaints without pause and never empties the queue: the
        // condition is looked at again after a bounded number of messages.
        for (int taken = 0; taken < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++taken) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while ((int)(end - GetTickCount()) > 0);
}

} // namespace pagetest
