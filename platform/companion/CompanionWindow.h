#pragma once
// The companion's hidden window: it answers the main window's commands, takes its audio-light
// colour and sends it spectrum and colour records (CompanionProtocol.h).
#include <windows.h>
#include <memory>
#include <string>
#include "CompanionProtocol.h"
#include "AudioBandSource.h"

// Appends one line to the log file; nothing without a path. Opened for each line so that a
// reader sees every line at once, even while the companion runs.
void AppendCompanionLog(const std::wstring& path, const std::string& line);

struct CompanionSettings {
    bool testMode = false;
    UINT intervalMs = 30;  // 0: no timer
    std::wstring logPath;  // empty: no log
};

class CompanionWindow {
public:
    CompanionWindow(const CompanionSettings& settings, std::unique_ptr<SpectrumSource> source);
    ~CompanionWindow();
    CompanionWindow(const CompanionWindow&) = delete;
    CompanionWindow& operator=(const CompanionWindow&) = delete;

    bool Create(HINSTANCE instance);
    HWND Handle() const { return hwnd_; }

    void Log(const std::string& line) const { AppendCompanionLog(settings_.logPath, line); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM command, LPARAM argument);
    void OnCopyData(const COPYDATASTRUCT* data);
    void SendSpectrum();
    void SendColour();
    bool SendRecord(ULONG_PTR kind, const void* data, DWORD size);
    void SetTimerRunning(bool on);

    CompanionSettings settings_;
    std::unique_ptr<SpectrumSource> source_;
    HWND hwnd_ = nullptr;
    UINT commandMessage_ = 0;
    HWND target_ = nullptr;
    bool started_ = false;
    bool timerRunning_ = false;
    CompanionColourRecord colour_{};
};
