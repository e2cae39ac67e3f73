#pragma once
// Sends a page's light frames from a thread of the page's own. The device tab's frame timer
// builds a frame every 5 ms on the UI thread, but a frame of ten chunks, each a write and an
// answer, takes 10-20 ms on a real device: sent from the timer it would keep the UI thread
// waiting on the device most of the time. The timer hands each frame over instead; the thread
// sends the newest one as soon as the device has taken the one before (a frame still waiting
// is replaced by the next, so the device always gets the latest colours).
#include <windows.h>
#include <functional>
#include "CCriticalSection.h"

class CLightFrameSender {
public:
    // Sends one frame made when the channel's command serial was `serial`; 1 when the device
    // took it.
    using Send = std::function<int(const BYTE* bytes, int count, LONG serial)>;
    // pause: how the thread waits after a frame the device did not take.
    explicit CLightFrameSender(std::function<void(DWORD)> pause);
    ~CLightFrameSender();
    CLightFrameSender(const CLightFrameSender&) = delete;
    CLightFrameSender& operator=(const CLightFrameSender&) = delete;

    // Hands a frame (at most kCapacity bytes) to the thread, starting it on first use.
    void Post(const BYTE* bytes, int count, LONG serial, Send send);
    // Ends the thread after the frame it is sending, if any. Posting starts it again.
    void Stop();

    static constexpr int kCapacity = 512;
    static constexpr DWORD kPauseAfterFailureMs = 200;

private:
    static unsigned __stdcall ThreadProc(void* self);
    void Run();

    std::function<void(DWORD)> m_pause;
    CCriticalSection m_lock; // guards the waiting frame and the thread handle
    BYTE m_bytes[kCapacity] = {};
    int m_count = 0;
    LONG m_serial = 0;
    Send m_send;
    bool m_pending = false;
    HANDLE m_wake = nullptr; // auto-reset: a frame is waiting
    HANDLE m_stop = nullptr; // manual-reset
    HANDLE m_thread = nullptr;
};
