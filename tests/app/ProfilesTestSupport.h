#pragma once
// Shared by the profile, companion and audio-light tests: the program's resources once per
// process, a message pump that waits on a condition, a main window whose protected state a test
// may reach, the companion's log, and a mouse drag on a slider.
#include <windows.h>
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "MainWnd.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "MainWndFixture.h"
#include "ShellMessages.h"
#include "TarnockKeyboardDevice.h"
#include "UIlib.h"

namespace profilestest {

using shelltest::InitProgramOnce;
using shelltest::PumpFor;
using shelltest::PumpUntil;

inline std::wstring TempPath(const std::wstring& name) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    return std::wstring(tmp) + name + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
}

// The lines of a text file (none when it is not there).
inline std::vector<std::string> ReadLines(const std::wstring& path) {
    std::vector<std::string> lines;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return lines;
    std::string text;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) text.append(buf, n);
    CloseHandle(f);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The main window with the state the companion tests look at.
class TestMainWnd : public CMainWnd {
public:
    using CMainWnd::OnCopyData;
    void SetCompanionWindow(HWND h) { m_companionWnd = h; }
    DuiLib::CDuiString AudioSettingsPath() const { return m_audioSettingsPath; }
};

// A keyboard page that only records what the main window forwards to it.
class RecordingKeyboard : public CTarnockKeyboardDevice {
public:
    void OnAudioSpectrum(const int* values, int count) override {
        spectra.emplace_back(values, values + count);
    }
    void SetSyncColour(const int* values, int count) override { colours.emplace_back(values, values + count); }
    std::vector<std::vector<int>> spectra;
    std::vector<std::vector<int>> colours;
};

// Presses on the slider's thumb, moves to where value v lies and lets go there.
inline void DragSlider(DuiLib::CPaintManagerUI& pm, LPCTSTR name, int v) {
    pm.UpdateNow();
    auto* slider = static_cast<DuiLib::CSliderUI*>(pm.FindControl(name)->GetInterface(DUI_CTR_SLIDER));
    ASSERT_NE(slider, nullptr);
    RECT thumb = slider->GetThumbRect();
    RECT rc = slider->GetPos();
    int y = (rc.top + rc.bottom) / 2;
    int thumbWidth = thumb.right - thumb.left;
    int span = slider->GetMaxValue() - slider->GetMinValue();
    int x = rc.left + thumbWidth / 2 + (rc.right - rc.left - thumbWidth) * (v - slider->GetMinValue()) / (span ? span : 1);
    HWND h = pm.GetPaintWindow();
    LPARAM from = MAKELPARAM((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    ::SendMessageW(h, WM_MOUSEMOVE, 0, from);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, from);
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

}  // namespace profilestest
