#pragma once
// Where the companion's spectrum frames come from: the sound the system is playing, or, in test
// mode, a fixed sequence that a test can compute.
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "CompanionProtocol.h"

class SpectrumSource {
public:
    virtual ~SpectrumSource() = default;
    // Frames count from 0 again.
    virtual void Reset() = 0;
    // Fills the next frame.
    virtual void NextFrame(int32_t (&bins)[kCompanionSpectrumBins]) = 0;
    // The number of the frame NextFrame fills next.
    virtual int FrameNumber() const = 0;
};

class TestSpectrumSource : public SpectrumSource {
public:
    void Reset() override { frame_ = 0; }
    void NextFrame(int32_t (&bins)[kCompanionSpectrumBins]) override {
        for (int i = 0; i < kCompanionSpectrumBins; ++i) bins[i] = CompanionTestSpectrumValue(frame_, i);
        ++frame_;
    }
    int FrameNumber() const override { return frame_; }

private:
    int frame_ = 0;
};

// The system's output mix, captured through the audio engine's loopback stream of the default
// playback device and turned into 500 magnitude bins (0 .. 2000). Without a playback device, or
// when the stream cannot be opened, every frame is silent (all zero).
class LoopbackSpectrumSource : public SpectrumSource {
public:
    LoopbackSpectrumSource();
    ~LoopbackSpectrumSource() override;
    LoopbackSpectrumSource(const LoopbackSpectrumSource&) = delete;
    LoopbackSpectrumSource& operator=(const LoopbackSpectrumSource&) = delete;

    void Reset() override { frame_ = 0; }
    void NextFrame(int32_t (&bins)[kCompanionSpectrumBins]) override;
    int FrameNumber() const override { return frame_; }
    bool Capturing() const { return capture_ != nullptr; }

private:
    static constexpr int kWindow = 1024;  // samples per transform
    void Open();
    void Close();
    // Moves the captured packets into the window; returns the number of samples taken.
    size_t Drain();
    void Push(const float* mono, size_t count);

    struct IAudioClient* client_ = nullptr;
    struct IAudioCaptureClient* capture_ = nullptr;
    int channels_ = 0;
    int bytesPerSample_ = 0;
    bool floatSamples_ = false;
    DWORD sampleRate_ = 0;
    DWORD lastTick_ = 0;
    float samples_[kWindow] = {};  // the newest mono samples, oldest first
    int frame_ = 0;
};
