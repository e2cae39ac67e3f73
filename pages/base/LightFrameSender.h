#pragma once
// Sends a page's light frames from a thread of the page's own, on a 5 ms cadence of its own.
// The device tab's frame timer refreshes the on-screen LEDs on the UI thread and hands over a
// frame, but a window timer cannot keep 5 ms (it fires 50-80 times a second under load, and
// Windows rounds it up to 10 ms or more), and a frame of ten chunks, each a write and an answer,
// takes 10-20 ms on a real device: sent from the timer it would keep the UI thread waiting on the
// device. So the timer's frame starts the thread, and from then on the thread makes each frame
// itself from the page's current colours every 5 ms (or as soon as the device has taken the one
// before, when that takes longer), until the page has no frame to send (the lighting handed to
// the device, the channel closed); the timer's next frame starts it again. A frame handed over
// while one is due is sent in its place, so the device always gets the latest colours.
#include <windows.h>
#include <functional>
#include "CCriticalSection.h"

class CLightFrameSender {
public:
    // Sends one frame made when the channel's command serial was `serial`; 1 when the device
    // took it.
    using Send = std::function<int(const BYTE* bytes, int count, LONG serial)>;
    static constexpr int kCapacity = 512;
    struct Frame {
        BYTE bytes[kCapacity];
        int count;
        LONG serial;
        Send send;
    };
    // Fills the next frame from the page's colours; false when the page has none to send now.
    using Make = std::function<bool(Frame& frame)>;
    // pause: how the thread waits after a frame the device did not take; make: see Make (none:
    // only the frames handed over are sent).
    explicit CLightFrameSender(std::function<void(DWORD)> pause, Make make = {});
    ~CLightFrameSender();
    CLightFrameSender(const CLightFrameSender&) = delete;
    CLightFrameSender& operator=(const CLightFrameSender&) = delete;

    // Hands a frame (at most kCapacity bytes) to the thread, starting it on first use.
    void Post(const BYTE* bytes, int count, LONG serial, Send send);
    // Ends the thread after the frame it is sending, if any. Posting starts it again.
    void Stop();

    static constexpr DWORD kPauseAfterFailureMs = 200;
    static constexpr DWORD kCadenceMs = 5;

private:
    static unsigned __stdcall ThreadProc(void* self);
    void Run();
    // Takes the frame handed over, if one waits.
    bool TakePosted(Frame& frame);
    // With nothing made to send: stops the cadence (true), unless a frame was handed over
    // meanwhile, which it takes (false).
    bool GoIdle(Frame& frame);

    std::function<void(DWORD)> m_pause;
    Make m_make;
    CCriticalSection m_lock; // guards the waiting frame and the thread handle
    Frame m_posted{};
    bool m_pending = false;
    bool m_streaming = false;   // the cadence runs: a frame handed over needs no wake
    HANDLE m_wake = nullptr;    // auto-reset: a frame is waiting
    HANDLE m_stop = nullptr;    // manual-reset
    HANDLE m_cadence = nullptr; // periodic waitable timer of the thread's own frames
    HANDLE m_thread = nullptr;
};
