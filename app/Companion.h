#pragma once
// The companion audio-capture program as the main window sees it: where it is started from,
// how a failed start is reported, and the spectrum reduction (a pure function, so that the
// levels can be checked apart from the window).
#include <windows.h>
#include <cstdint>
#include <string>

constexpr int COMPANION_SPECTRUM_BINS = 500;
constexpr int COMPANION_LEVEL_GROUPS = 25;
// Every third spectrum record goes on to the keyboard page.
constexpr int COMPANION_RECORDS_PER_FORWARD = 3;

// The doubled product name: the companion's window class, window title and mutex.
std::wstring CompanionWindowName();

// The companion program's full path: the program folder's "RededOzuzav.exe", unless a test set
// another one (empty: back to the default).
std::wstring CompanionProgramPath();
void SetCompanionProgramPath(const std::wstring& path);

// How a failed start is reported: by default the system message box, shown on a thread of its
// own so that neither the watchdog nor the UI waits for the user. A test puts a recorder here.
using CompanionFailureReporter = void (*)(const wchar_t* text);
void SetCompanionFailureReporter(CompanionFailureReporter report);

// d[i] = |spectrum[i] - previous[i]|, then previous = spectrum; level g is the mean of the
// four bins 5g .. 5g+3 (bins 5g+4 and 125 on take part in no group). Computed wide and capped
// at INT32_MAX, so no spectrum overflows.
void ReduceAudioSpectrum(const int32_t (&spectrum)[COMPANION_SPECTRUM_BINS],
                         int32_t (&previous)[COMPANION_SPECTRUM_BINS], int32_t (&levels)[COMPANION_LEVEL_GROUPS]);
