#include "LightFrameSender.h"
#include <process.h>
#include <algorithm>
#include <cstring>

CLightFrameSender::CLightFrameSender(std::function<void(DWORD)> pause) : m_pause(std::move(pause)) {}

CLightFrameSender::~CLightFrameSender() {
    Stop();
    if (m_wake) CloseHandle(m_wake);
    if (m_stop) CloseHandle(m_stop);
}

void CLightFrameSender::Post(const BYTE* bytes, int count, LONG serial, Send send) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_wake) m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_stop) m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_wake || !m_stop) return;
    if (!m_thread) {
        ResetEvent(m_stop);
        m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CLightFrameSender::ThreadProc, this, 0, nullptr));
        if (!m_thread) return;
    }
    m_count = std::clamp(count, 0, kCapacity);
    if (bytes && m_count > 0) memcpy(m_bytes, bytes, m_count);
    m_serial = serial;
    m_send = std::move(send);
    m_pending = true;
    SetEvent(m_wake);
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

void CLightFrameSender::Run() {
    BYTE bytes[kCapacity];
    const HANDLE waits[2] = {m_stop, m_wake};
    for (;;) {
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
        int count;
        LONG serial;
        Send send;
        {
            CSingleLock lock(&m_lock, TRUE);
            if (!m_pending) continue;
            m_pending = false;
            count = m_count;
            serial = m_serial;
            memcpy(bytes, m_bytes, count);
            send = m_send;
        }
        if (send && send(bytes, count, serial) != 1 && m_pause) m_pause(kPauseAfterFailureMs);
    }
}
