#pragma once
// What the main window and the audio-capture companion "RededOzuzav.exe" exchange: the names by
// which they find each other, the command message and every WM_COPYDATA record (all integers
// little-endian int32). The companion's window is a hidden top-level window (FindWindowW does
// not find message-only windows) whose class and title are kCompanionWindowName; it holds the
// mutex kCompanionMutexName while it runs and ends at once when another copy holds it.
#include <windows.h>
#include <cstddef>
#include <cstdint>

inline constexpr const wchar_t kCompanionExeName[] = L"RededOzuzav.exe";
// The product name written twice: the companion's window class, window title and mutex.
inline constexpr const wchar_t kCompanionWindowName[] = L"Quellon-RGBQuellon-RGB";
inline constexpr const wchar_t kCompanionMutexName[] = L"Quellon-RGBQuellon-RGB";

// WM_REDEDOZUZAV_CMD_MSG: sent to the companion's window, the command in wParam.
inline constexpr const wchar_t kCompanionCommandMessageName[] = L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";
// WM_WORKTOOL_QUERY_MSG: sent to the main window by the tool window titled "WorkTool".
inline constexpr const wchar_t kWorkToolQueryMessageName[] = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
inline constexpr const wchar_t kWorkToolWindowTitle[] = L"WorkTool";

// Commands (wParam) and what the companion does with them. The main window links with 0, 3, 1
// and says goodbye with 2, 4, 5.
enum CompanionCommand : WPARAM {
    kCompanionAttach = 0,       // lParam: the main window, where the records go from now on
    kCompanionStart = 1,        // start sending spectra; also sends the current colour record once
    kCompanionStop = 2,         // stop sending spectra
    kCompanionReset = 3,        // spectrum frames count from 0 again
    kCompanionDetach = 4,       // forget the main window; nothing is sent until the next attach
    kCompanionExit = 5,         // the companion closes its window, gives up its mutex and ends
    kCompanionSetRed = 6,       // lParam: value of "R_light_slider"
    kCompanionSetGreen = 7,     // lParam: value of "G_light_slider"
    kCompanionSetBlue = 8,      // lParam: value of "B_light_slider"
    // Test mode only (kCompanionTestModeVariable): send one spectrum frame now, before the
    // SendMessage returns. Ignored otherwise.
    kCompanionTestSendFrame = 100,
};
// 6, 7 and 8 take the value clamped to 0..255 and, while a main window is attached, send the
// colour record (kind 2) at once.

// COPYDATASTRUCT::dwData of the records.
enum CompanionCopyDataKind : ULONG_PTR {
    kCopyDataSpectrum = 1,         // companion -> main window: CompanionSpectrumRecord
    kCopyDataColour = 2,           // companion -> main window: CompanionColourRecord
    kCopyDataWorkToolKinds = 5,    // main window -> "WorkTool": WorkToolDeviceKindRecord
    kCopyDataAudioLightColour = 10 // main window -> companion: AudioLightColourRecord
};
// Every record is sent with wParam = the sender's window.

inline constexpr int kCompanionSpectrumBins = 500;
struct CompanionSpectrumRecord {
    int32_t bins[kCompanionSpectrumBins];
};
static_assert(sizeof(CompanionSpectrumRecord) == 2000, "kind 1 is 2000 bytes");

// Colour for the keyboard's companion-colour mode: red, green, blue (0..255, the slider values
// the companion was given), then the audio-light colour it was given last (0..9 each).
struct CompanionColourRecord {
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t audioRed;
    int32_t audioGreen;
    int32_t audioBlue;
};
static_assert(sizeof(CompanionColourRecord) == 24, "kind 2 is 24 bytes");

// The current audio-light group's colour (0..9 each; a green of 0 is sent as 1), then 28 zero
// bytes.
struct AudioLightColourRecord {
    int32_t red;
    int32_t green;
    int32_t blue;
    uint8_t zero[28];
};
static_assert(sizeof(AudioLightColourRecord) == 40, "kind 10 is 40 bytes");

// Supported device kinds for the tool: 256 ints, zero where not set.
struct WorkToolDeviceKindRecord {
    int32_t values[256];
};
static_assert(sizeof(WorkToolDeviceKindRecord) == 1024, "kind 5 is 1024 bytes");
inline constexpr int kWorkToolHeaderValues[4] = {2, 3, 0, 2};  // indexes 0 to 3
inline constexpr int kWorkToolRowCountIndex = 4;               // N, the number of rows
inline constexpr int WorkToolVendorIdIndex(int row) { return 5 + 3 * row; }
inline constexpr int WorkToolProductIdIndex(int row) { return 6 + 3 * row; }
inline constexpr int WorkToolDeviceTypeIndex(int row) { return 7 + 3 * row; }
inline constexpr int kWorkToolMaxRows = 83;

// ---- the companion's switches (environment variables, inherited from whoever starts it) ----
// "1": deterministic test mode. Spectrum frame k (counted from 0 at start-up and at each
// kCompanionReset) holds CompanionTestSpectrumValue(k, i) in bin i; frames are sent only on
// kCompanionTestSendFrame unless kCompanionIntervalVariable asks for a timer.
inline constexpr const wchar_t kCompanionTestModeVariable[] = L"QUELLON_COMPANION_TEST";
// Milliseconds between spectrum frames while started (default 30; 0 = none; test mode default 0).
inline constexpr const wchar_t kCompanionIntervalVariable[] = L"QUELLON_COMPANION_INTERVAL_MS";
// A file to which the companion appends one line per message it receives and record it sends:
//   "start <pid>" (or "duplicate <pid>" from a copy that ends at once because another one
//   holds the mutex; it exits with code 2), "command <wParam> <lParam>", "audiocolour <r> <g> <b>",
//   "ignored <dwData> <cbData>", "spectrum <frame>", "colour <r> <g> <b>", "exit".
inline constexpr const wchar_t kCompanionLogVariable[] = L"QUELLON_COMPANION_LOG";
// "1": the companion does not create its mutex (a watchdog then takes it as not running).
inline constexpr const wchar_t kCompanionNoMutexVariable[] = L"QUELLON_COMPANION_NO_MUTEX";

inline constexpr int32_t CompanionTestSpectrumValue(int frame, int bin) {
    return static_cast<int32_t>(((static_cast<uint32_t>(frame) * 7u + static_cast<uint32_t>(bin) * 13u) % 100u) * 20u);
}
