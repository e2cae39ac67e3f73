#include "LightFrameSender.h"
#include <process.h>
#include <algorithm>
#include <cstring>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

CLightFrameSender::CLightFrameSender(std::function<void(DWORD)> pause, Make make)
    : m_pause(std::move(pause)), m_make(std::move(make)) {}

CLightFrameSender::~CLightFrameSender() {
    Stop();
    for (HANDLE h : {m_wake, m_stop, m_cadence})
        if (h) CloseHandle(h);
}

void CLightFrameSender::Post(const BYTE* bytes, int count, LONG serial, Send send) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_wake) m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_stop) m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_wake || !m_stop) return;
    if (!m_cadence && m_make) {
        // A window timer's resolution would round the 5 ms up to the system tick where the
        // high-resolution kind is not there; the plain kind is the fallback.
        m_cadence = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (!m_cadence) m_cadence = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }
    if (!m_thread) {
        ResetEvent(m_stop);
        m_streaming = false;
        m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CLightFrameSender::ThreadProc, this, 0, nullptr));
        if (!m_thread) return;
    }
    m_posted.count = std::clamp(count, 0, kCapacity);
    if (bytes && m_posted.count > 0) memcpy(m_posted.bytes, bytes, m_posted.count);
    m_posted.serial = serial;
    m_posted.send = std::move(send);
    m_pending = true;
    // While the thread streams it takes the frame at its next cadence tick anyway: waking it now
    // would only cost a round trip to the kernel on each side.
    if (!m_streaming) SetEvent(m_wake);
}

void CLightFrameSender::Stop() {
    HANDLE thread;
    {
        CSingleLock lock(&m_lock, TRUE);
        thread = m_thread;
        m_thread = nullptr;
        m_pending = false;
        if (thread) SetEvent(m_stop);
    }
    if (!thread) return;
    // The frame in flight ends within the channel's time-outs (or at once when its device is
    // closed); the thread is never killed in the middle of an exchange.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

unsigned __stdcall CLightFrameSender::ThreadProc(void* self) {
    static_cast<CLightFrameSender*>(self)->Run();
    return 0;
}

bool CLightFrameSender::TakePosted(Frame& frame) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_pending) return false;
    m_pending = false;
    frame.count = m_posted.count;
    frame.serial = m_posted.serial;
    memcpy(frame.bytes, m_posted.bytes, frame.count);
    frame.send = m_posted.send;
    return true;
}

bool CLightFrameSender::GoIdle(Frame& frame) {
    CSingleLock lock(&m_lock, TRUE);
    // A frame handed over since the look for one was not signalled (the thread still streamed):
    // it is sent now rather than left waiting for the next one.
    if (m_pending) return !TakePosted(frame);
    CancelWaitableTimer(m_cadence);
    m_streaming = false;
    return true;
}

void CLightFrameSender::Run() {
    Frame frame{};
    bool streaming = false; // m_streaming as this thread, its only writer while it runs, left it
    const HANDLE waits[3] = {m_stop, m_wake, m_cadence};
    const DWORD waitCount = m_cadence ? 3 : 2;
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(waitCount, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) {
            // While the thread streams, a frame handed over waits for its turn (or is replaced).
            if (streaming || !TakePosted(frame)) continue;
        } else if (woke == WAIT_OBJECT_0 + 2) {
            if (!TakePosted(frame) && !(m_make && m_make(frame)) && GoIdle(frame)) {
                // Nothing to send: idle until a frame is handed over again.
                streaming = false;
                continue;
            }
        } else {
            break; // stopped (or the wait itself failed)
        }
        if (!streaming && waitCount == 3 && m_make) {
            LARGE_INTEGER due;
            due.QuadPart = -(LONGLONG)kCadenceMs * 10000; // relative, in 100 ns
            streaming = SetWaitableTimer(m_cadence, &due, (LONG)kCadenceMs, nullptr, nullptr, FALSE) != FALSE;
            CSingleLock lock(&m_lock, TRUE);
            m_streaming = streaming;
        }
        if (frame.send && frame.send(frame.bytes, frame.count, frame.serial) != 1 && m_pause)
            m_pause(kPauseAfterFailureMs);
    }
    if (m_cadence) CancelWaitableTimer(m_cadence);
}
