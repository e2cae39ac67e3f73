// The companion audio-capture program: launch, watchdog, link, records to and from it, and
// the answer to the "WorkTool" window.
#include "Companion.h"
#include <process.h>
#include <shellapi.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include "AfxMessageBox.h"
#include "DebugOutput.h"
#include "DeviceTables.h"
#include "MainWnd.h"
#include "TarnockKeyboardDevice.h"

using namespace DuiLib;

namespace {

constexpr const wchar_t kCompanionExe[] = L"RededOzuzav.exe";
constexpr const wchar_t kLaunchFailedText[] = L"Record open failed!";
constexpr const wchar_t kWorkToolTitle[] = L"WorkTool";
constexpr DWORD kRelinkDelayMs = 500;
constexpr DWORD kWatchdogPassMs = 1000;
constexpr UINT kColourSendTimeoutMs = 1500;
// The commands of a link or exit notice wait for the companion; one that hangs must not hold
// the UI or the watchdog (and with it the shutdown) for good.
constexpr UINT kCommandTimeoutMs = 5000;
constexpr UINT kWorkToolTimeoutMs = 5000;

constexpr ULONG_PTR kCopyDataWorkToolKinds = 5;
constexpr ULONG_PTR kCopyDataAudioLightColour = 10;
constexpr int kWorkToolHeader[4] = {2, 3, 0, 2};
constexpr int kWorkToolValues = 256;
// Five leading values come before the rows and each row takes three: (256 - 5) / 3 gives 83 rows,
// the last of which ends at index 253.
constexpr int kWorkToolMaxRows = (kWorkToolValues - 5) / 3;

// Main window -> companion: the current audio-light group's colour on the 0..9 scale.
struct AudioLightColourRecord {
    int32_t red;
    int32_t green;  // 0 is sent as 1
    int32_t blue;
    uint8_t zero[28];
};
// The companion is a separate program that reads these bytes by position, so the size is checked
// at compile time: three 4-byte channels and 28 zero bytes.
static_assert(sizeof(AudioLightColourRecord) == 40, "the colour record is 40 bytes");

struct WorkToolDeviceKindRecord {
    int32_t values[kWorkToolValues];
};
static_assert(sizeof(WorkToolDeviceKindRecord) == 1024, "the device-kind record is 1024 bytes");

// Guards the program path and the failure reporter below, which can be set on one thread while the
// watchdog reads them on another.
std::mutex g_seamLock;
std::wstring g_programPath;

void ShowFailureBox(const wchar_t* text) {
    // The box waits for the user on a thread of its own.
    HANDLE thread = (HANDLE)_beginthreadex(
        nullptr, 0,
        [](void* p) -> unsigned {
            AfxMessageBox(static_cast<const wchar_t*>(p), MB_OK);
            return 0;
        },
        const_cast<wchar_t*>(text), 0, nullptr);
    // Closing the handle does not end the thread. The text is not copied, so it must outlive the
    // box; the string constant passed by the launch does.
    if (thread) CloseHandle(thread);
    else AfxMessageBox(text, MB_OK);
}
CompanionFailureReporter g_reporter = &ShowFailureBox;

// Commands reach the companion's window synchronously, in order.
void SendCommand(HWND companion, WPARAM command, LPARAM argument) {
    // Without a message number or a window there is nothing to send, and the command is dropped
    // silently.
    UINT message = ShellMessages().WM_REDEDOZUZAV_CMD_MSG;
    if (!message || !companion) return;
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(companion, message, command, argument, SMTO_NORMAL | SMTO_ABORTIFHUNG, kCommandTimeoutMs,
                          &result);
}

HWND FindCompanion() {
    // The companion's window uses the same string as class name and as title, and both have to
    // match.
    std::wstring name = CompanionWindowName();
    return ::FindWindowW(name.c_str(), name.c_str());
}

}  // namespace

// The product name written twice. The watchdog uses the same string as the name of the companion's
// mutex, so a change here affects both the window search and the running check.
std::wstring CompanionWindowName() { return std::wstring(PRODUCT_NAME) + PRODUCT_NAME; }

std::wstring CompanionProgramPath() {
    {
        std::lock_guard<std::mutex> lock(g_seamLock);
        // A path that was set wins; an empty one means the default program in the instance folder.
        if (!g_programPath.empty()) return g_programPath;
    }
    return std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + kCompanionExe;
}

void SetCompanionProgramPath(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(g_seamLock);
    g_programPath = path;
}

void SetCompanionFailureReporter(CompanionFailureReporter report) {
    std::lock_guard<std::mutex> lock(g_seamLock);
    // Null brings back the built-in box, so g_reporter can be called without a test.
    g_reporter = report ? report : &ShowFailureBox;
}

// Turns a spectrum into levels of change: each bin is compared with the previous record, and each
// level averages the first four bins of a group of five. Differences 8, 4, 4, 0 and 99 give 16 / 4
// = 4, the fifth not counting. previous is updated on the way, so the records have to be passed in
// order.
void ReduceAudioSpectrum(const int32_t (&spectrum)[COMPANION_SPECTRUM_BINS],
                         int32_t (&previous)[COMPANION_SPECTRUM_BINS], int32_t (&levels)[COMPANION_LEVEL_GROUPS]) {
    long long d[COMPANION_SPECTRUM_BINS];
    for (int i = 0; i < COMPANION_SPECTRUM_BINS; ++i) {
        // Two 32-bit values can lie almost 2^32 apart, so the difference is taken in 64 bits and
        // limited only when the level is stored.
        long long diff = (long long)spectrum[i] - (long long)previous[i];
        d[i] = diff < 0 ? -diff : diff;
        previous[i] = spectrum[i];
    }
    for (int g = 0; g < COMPANION_LEVEL_GROUPS; ++g) {
        long long level = (d[5 * g] + d[5 * g + 1] + d[5 * g + 2] + d[5 * g + 3]) / 4;
        levels[g] = (int32_t)std::min<long long>(level, INT32_MAX);
    }
}

// ---- launch and watchdog ------------------------------------------------------------------------

void CMainWnd::LaunchRededOzuzav() {
    // Held until the new process handle is stored, so two threads cannot both find no copy running
    // and start one each.
    CSingleLock lock(&m_companionLaunchLock, TRUE);
    // A copy we started that still runs may not have made its mutex yet: it is not started twice.
    if (m_companionProcess) {
        if (WaitForSingleObject(m_companionProcess, 0) == WAIT_TIMEOUT) return;
        CloseHandle(m_companionProcess);
        m_companionProcess = nullptr;
    }
    std::wstring path = CompanionProgramPath();
    // The flags used here ask for the process handle, which the check above needs on the next
    // call, and make the shell finish the launch before returning, since the calling thread may
    // have no message loop.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // No shell error box of its own: the failure is reported below, once.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        // Told once per run; every further pass tries again quietly.
        if (!m_companionMissingShown.exchange(true)) {
            CompanionFailureReporter report;
            {
                std::lock_guard<std::mutex> seam(g_seamLock);
                // Copied under the lock and called after releasing it, so a reporter that sets a
                // path or another reporter does not block on g_seamLock.
                report = g_reporter;
            }
            report(kLaunchFailedText);
        }
        return;
    }
    m_companionProcess = info.hProcess;
}

void CMainWnd::RestartRededOzuzav() {
    bool running = false;
    {
        CSingleLock lock(&m_companionLaunchLock, TRUE);
        running = m_companionProcess && WaitForSingleObject(m_companionProcess, 0) == WAIT_TIMEOUT;
    }
    if (running) {
        // Our copy is still starting (or runs without its mutex): it is linked, not started again.
        HWND linked = m_companionWnd;
        if (!linked || !::IsWindow(linked)) LinkRededOzuzav();
        return;
    }
    LaunchRededOzuzav();
    HANDLE stop = m_stopEvents[WORKER_SLOT_COMPANION];
    // Gives the new companion half a second to create its window. A stop request ends the wait
    // early and skips the link, so shutdown is not held up.
    if (stop && WaitForSingleObject(stop, kRelinkDelayMs) != WAIT_TIMEOUT) return;
    LinkRededOzuzav();
}

unsigned __stdcall CMainWnd::AudioDaemonThread(void* param) {
    auto* p = static_cast<MainWndThreadParam*>(param);
    // The event is made unsignalled; resetting it here could swallow a stop that came first.
    std::wstring mutexName = CompanionWindowName();
    for (;;) {
        if (WaitForSingleObject(p->stopEvent, 1) != WAIT_TIMEOUT) break;
        if (WaitForSingleObject(p->stopEvent, kWatchdogPassMs) != WAIT_TIMEOUT) break;
        // The companion counts as running while its mutex can be opened; any failure to open it
        // leads to a restart attempt.
        HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, mutexName.c_str());
        if (!mutex) {
            p->mainWnd->RestartRededOzuzav();
            continue;
        }
        // Closed at once: a handle kept open here would keep the mutex alive after the companion
        // ended, and its exit would go unnoticed.
        CloseHandle(mutex);
        // A companion slower to start than the link at start-up is linked once its window is up.
        HWND linked = p->mainWnd->m_companionWnd;
        if (!linked || !::IsWindow(linked)) p->mainWnd->LinkRededOzuzav();
    }
    DebugOutput(L"AudioDaemonThreadPrc stop");
    return 0;
}

// ---- commands -----------------------------------------------------------------------------------

void CMainWnd::LinkRededOzuzav() {
    HWND companion = FindCompanion();
    // Stored even when null, so a window that has gone is forgotten and the watchdog tries to link
    // again on a later pass.
    m_companionWnd = companion;
    if (!companion) return;
    // The first command hands over the main window's handle, and the others follow in this fixed
    // order, each waiting for its answer or the timeout.
    SendCommand(companion, 0, (LPARAM)m_hWnd);
    SendCommand(companion, 3, 0);
    SendCommand(companion, 1, 0);
}

void CMainWnd::SendRededOzuzavExit() {
    // Searches for the window afresh instead of using the stored handle, so a companion that was
    // never linked is also told.
    HWND companion = FindCompanion();
    m_companionWnd = companion;
    if (!companion) return;
    SendCommand(companion, 2, 0);
    SendCommand(companion, 4, 0);
    SendCommand(companion, 5, 0);
}

void CMainWnd::SendRededOzuzavCommand(WPARAM command, LPARAM argument) {
    HWND companion = m_companionWnd;
    if (!companion) return;
    if (!::IsWindow(companion)) {
        // Clears the handle only if it is still the dead one; a new window stored by the watchdog
        // in the meantime is kept.
        m_companionWnd.compare_exchange_strong(companion, nullptr);
        return;
    }
    SendCommand(companion, command, argument);
}

void CMainWnd::SendAudioLightColor(const AudioStyleInfo& info) {
    HWND companion = m_companionWnd;
    if (!companion) return;
    if (!::IsWindow(companion)) {
        m_companionWnd.compare_exchange_strong(companion, nullptr);
        return;
    }
    // The group indexes four entries, so a larger number uses the last one.
    int group = std::min<int>(info.currentGroup, 3);
    AudioLightColourRecord record{};
    record.red = info.colours[group][0];
    record.green = info.colours[group][1] == 0 ? 1 : info.colours[group][1];
    record.blue = info.colours[group][2];
    // The record can live on the stack because the send below is synchronous: Windows passes the
    // data to the other process during the call.
    COPYDATASTRUCT data{kCopyDataAudioLightColour, sizeof(record), &record};
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(companion, WM_COPYDATA, (WPARAM)m_hWnd, (LPARAM)&data, SMTO_BLOCK, kColourSendTimeoutMs,
                          &result);
    DebugOutput(L"2222222222");
}

// ---- records from the companion -----------------------------------------------------------------

void CMainWnd::AnalyzeAudioSpectrum() {
    ++m_spectrumRecords;
    // Runs for every record, even those not forwarded, because each difference is taken against
    // the record directly before it.
    ReduceAudioSpectrum(reinterpret_cast<const int32_t(&)[COMPANION_SPECTRUM_BINS]>(m_spectrum),
                        reinterpret_cast<int32_t(&)[COMPANION_SPECTRUM_BINS]>(m_previousSpectrum),
                        reinterpret_cast<int32_t(&)[COMPANION_LEVEL_GROUPS]>(m_audioLevels));
    if (m_spectrumRecords < COMPANION_RECORDS_PER_FORWARD) return;
    // Reset before looking for a keyboard, so without one the count starts over instead of
    // growing. The levels forwarded are those of the latest record, not an average of the skipped
    // ones.
    m_spectrumRecords = 0;
    if (m_pages.keyboards.empty() || !m_pages.keyboards.front()) return;
    // The block has the length of a full spectrum: the levels fill its start and the rest stays
    // zero.
    int block[COMPANION_SPECTRUM_BINS] = {};
    std::copy(std::begin(m_audioLevels), std::end(m_audioLevels), block);
    m_pages.keyboards.front()->OnAudioSpectrum(block, COMPANION_SPECTRUM_BINS);
}

void CMainWnd::ForwardSyncColour() {
    if (m_pages.keyboards.empty() || !m_pages.keyboards.front()) return;
    m_pages.keyboards.front()->SetSyncColour(m_syncColour, 6);
}

void CMainWnd::AnswerWorkTool(WPARAM, LPARAM) {
    HWND tool = ::FindWindowW(nullptr, kWorkToolTitle);
    if (!tool) return;
    WorkToolDeviceKindRecord record{};
    std::copy(std::begin(kWorkToolHeader), std::end(kWorkToolHeader), record.values);
    // Limits the table to what the fixed record can hold; further devices are left out.
    int rows = std::min(DEVICE_OPTION_TABLE_COUNT, kWorkToolMaxRows);
    record.values[4] = rows;
    for (int i = 0; i < rows; ++i) {
        // Row 0 fills indexes 5 to 7, row 1 fills 8 to 10, and so on. The row count at index 4
        // tells the receiver where the valid rows end.
        record.values[5 + 3 * i] = DeviceOptionTable[i].vendorId;
        record.values[6 + 3 * i] = DeviceOptionTable[i].productId;
        record.values[7 + 3 * i] = DeviceOptionTable[i].deviceType;
    }
    COPYDATASTRUCT data{kCopyDataWorkToolKinds, sizeof(record), &record};
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(tool, WM_COPYDATA, (WPARAM)m_hWnd, (LPARAM)&data, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                          kWorkToolTimeoutMs, &result);
}
