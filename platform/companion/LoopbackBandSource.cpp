/*
 * Turns the sound being played into frames of spectrum bins. Open sets up a loopback capture
 * stream when the object is built, so COM must be initialised on that thread first. Each NextFrame
 * then drains the waiting packets into a sliding window of mono samples, weights a copy of it,
 * transforms it and scales the magnitudes. A null capture_ marks a failed setup and makes the
 * frames silent.
 */
#include "AudioBandSource.h"

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace {

constexpr REFERENCE_TIME kBufferDuration = 10000000;  // 1 s, in 100 ns units
constexpr float kMagnitudeScale = 16.0f;
constexpr int32_t kMaxBinValue = 2000;

// Nulls the pointer as well, so Close can run again after a failed Open, and capture_ shows
// whether capturing works.
template <typename T>
void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// In-place radix-2 transform; the size is a power of two.
void Transform(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    // Puts the elements into bit-reversed order, with j as the reversed i. For n = 8, i = 1 gives
    // j = 4 and i = 3 gives j = 6; the test i < j swaps each pair only once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into transforms of len, so 1024 elements
    // take ten passes. w is the rotation for position k, advanced by step.
    for (size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * 3.14159265358979f / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<float> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

LoopbackSpectrumSource::LoopbackSpectrumSource() { Open(); }

LoopbackSpectrumSource::~LoopbackSpectrumSource() { Close(); }

void LoopbackSpectrumSource::Open() {
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* device = nullptr;
    WAVEFORMATEX* format = nullptr;
    bool ok = false;
    // Each step needs the result of the one before, and && stops at the first failure. ok becomes
    // true only once the stream has started; otherwise Close releases whatever was obtained.
    if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                   reinterpret_cast<void**>(&enumerator))) &&
        SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
        SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client_))) &&
        SUCCEEDED(client_->GetMixFormat(&format))) {
        channels_ = format->nChannels;
        sampleRate_ = format->nSamplesPerSec;
        bytesPerSample_ = format->wBitsPerSample / 8;
        floatSamples_ = format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
        bool pcm = format->wFormatTag == WAVE_FORMAT_PCM;
        // 22 is the number of bytes WAVEFORMATEXTENSIBLE adds to WAVEFORMATEX; with fewer,
        // SubFormat can't be read.
        if (format->wFormatTag == WAVE_FORMAT_EXTENSIBLE && format->cbSize >= 22) {
            // The sub-format GUIDs differ from each other only in their first field.
            const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
            floatSamples_ = ext->SubFormat.Data1 == WAVE_FORMAT_IEEE_FLOAT;
            pcm = ext->SubFormat.Data1 == WAVE_FORMAT_PCM;
        }
        // These are the sample layouts Drain can decode. Others, such as packed 24-bit, leave the
        // source silent.
        bool usable = channels_ > 0 && ((floatSamples_ && bytesPerSample_ == 4) ||
                                        (pcm && (bytesPerSample_ == 2 || bytesPerSample_ == 4)));
        ok = usable &&
             SUCCEEDED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, kBufferDuration, 0,
                                           format, nullptr)) &&
             SUCCEEDED(client_->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&capture_))) &&
             SUCCEEDED(client_->Start());
    }
    if (format) CoTaskMemFree(format);
    Release(device);
    Release(enumerator);
    if (!ok) Close();
}

void LoopbackSpectrumSource::Close() {
    if (client_ && capture_) client_->Stop();
    Release(capture_);
    Release(client_);
}

void LoopbackSpectrumSource::Push(const float* mono, size_t count) {
    // samples_ stays full, oldest first. With 480 new samples, the last 544 move to the front and
    // the new ones fill 544 to 1023; a block of 1024 or more replaces everything with its newest
    // part.
    if (count >= static_cast<size_t>(kWindow)) {
        memcpy(samples_, mono + count - kWindow, sizeof samples_);
    } else {
        memmove(samples_, samples_ + count, (kWindow - count) * sizeof(float));
        memcpy(samples_ + (kWindow - count), mono, count * sizeof(float));
    }
}

// Moves every captured packet into the sample window, mixed down to mono.
size_t LoopbackSpectrumSource::Drain() {
    size_t taken = 0;
    for (;;) {
        UINT32 packet = 0;
        if (FAILED(capture_->GetNextPacketSize(&packet)) || packet == 0) return taken;
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        if (FAILED(capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr))) return taken;
        // Packets flagged silent keep these zeros and are still pushed, so they take up their time
        // in the window.
        std::vector<float> mono(frames, 0.0f);
        if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT) && data) {
            for (UINT32 f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < channels_; ++c) {
                    // Channels are interleaved: in 16-bit stereo, frame 3, channel 1 starts at
                    // byte (3 * 2 + 1) * 2 = 14. Integer samples are scaled to -1 .. 1, so 16384
                    // becomes 0.5.
                    const BYTE* s = data + (static_cast<size_t>(f) * channels_ + c) * bytesPerSample_;
                    if (floatSamples_) {
                        float v;
                        memcpy(&v, s, 4);
                        sum += v;
                    } else if (bytesPerSample_ == 2) {
                        int16_t v;
                        memcpy(&v, s, 2);
                        sum += v / 32768.0f;
                    } else {
                        int32_t v;
                        memcpy(&v, s, 4);
                        sum += static_cast<float>(v / 2147483648.0);
                    }
                }
                mono[f] = sum / static_cast<float>(channels_);
            }
        }
        // The packet must be given back before the next GetBuffer; mono already holds its own copy
        // of the sound.
        capture_->ReleaseBuffer(frames);
        Push(mono.data(), mono.size());
        taken += mono.size();
    }
}

void LoopbackSpectrumSource::NextFrame(int32_t (&bins)[kCompanionSpectrumBins]) {
    ++frame_;
    if (!capture_) {
        memset(bins, 0, sizeof bins);
        return;
    }
    DWORD now = GetTickCount();
    // The first call has no earlier tick to measure from. Later, 10 ms without packets at 48000 Hz
    // push 480 zeros, and 30 ms would be 1440, cut to 1024, which clears the window.
    if (Drain() == 0 && lastTick_ != 0) {
        // The loopback stream delivers nothing while nothing plays: that time was silence.
        size_t silent = static_cast<size_t>(now - lastTick_) * sampleRate_ / 1000;
        if (silent > static_cast<size_t>(kWindow)) silent = kWindow;
        std::vector<float> zeros(silent, 0.0f);
        Push(zeros.data(), zeros.size());
    }
    lastTick_ = now;
    std::vector<std::complex<float>> a(kWindow);
    for (int i = 0; i < kWindow; ++i) {
        // The Hann weight falls to 0 at both ends, which limits the leakage between bins caused by
        // cutting the sound there. samples_ stays unweighted for the next frame.
        float hann = 0.5f - 0.5f * std::cos(2.0f * 3.14159265358979f * i / (kWindow - 1));
        a[i] = samples_[i] * hann;
    }
    Transform(a);
    // Bin i of the frame is transform bin i + 1 (the constant part is left out).
    for (int i = 0; i < kCompanionSpectrumBins; ++i) {
        // At 48000 Hz the bins are 46.875 Hz apart. Bins 1 to 500 stay below 512, where the
        // spectrum of real input begins to mirror itself.
        float v = std::abs(a[i + 1]) * kMagnitudeScale;
        // A magnitude of 100 gives 1600, and from 125 on the bin stays at 2000. The limit is
        // applied before the cast, which is undefined for a float too large for int32_t.
        bins[i] = v >= kMaxBinValue ? kMaxBinValue : static_cast<int32_t>(v);
    }
}
