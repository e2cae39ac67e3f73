// The main window and the companion program in its own process: launch, link, the commands and
// records both ways, the "WorkTool" answer, the watchdog's relaunch and the exit notice, and the
// audio-light window's result reaching the file and the companion.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "Companion.h"
#include "CompanionProtocol.h"
#include "DeviceTables.h"
#include "DialogsTestSupport.h"
#include "JsonFile.h"
#include "MessageText.h"
#include "ProfileCommands.h"
#include "TarnockUSBDevice.h"
#include "ProfilesTestSupport.h"

using namespace DuiLib;
using namespace profilestest;

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Passing from skips the lines of an earlier companion in the same log. The result is -1 when the
// line is not found.
int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
    for (int i = from; i < (int)lines.size(); ++i)
        if (lines[i] == line) return i;
    return -1;
}

// The pids come back in the order the companions started, so index 0 is the first launch. The 6 is
// the length of "start ".
std::vector<DWORD> StartedPids(const std::vector<std::string>& lines) {
    std::vector<DWORD> pids;
    for (const std::string& l : lines)
        if (l.rfind("start ", 0) == 0) pids.push_back((DWORD)std::strtoul(l.c_str() + 6, nullptr, 10));
    return pids;
}

// The one constant is both the window class and the title.
HWND FindCompanion() { return FindWindowW(kCompanionWindowName, kCompanionWindowName); }

// The reporter is a plain function pointer with no context argument, so the count has to be a
// global. SetUp sets it back to 0 for each test.
int g_failureReports = 0;
void CountFailure(const wchar_t*) { ++g_failureReports; }

// Runs the real main window on the test thread against a companion in its own process. The
// environment variables steer the companion and name a log file, and the tests read that log to
// see what reached it.
class CompanionJourney : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramOnce();
        // A companion still closing from an earlier test would be found by its window name and
        // mistaken for the one this test starts.
        ASSERT_TRUE(PumpUntil([] { return FindCompanion() == nullptr; }, 10000)) << "a companion of another run";
        m_userRoot = TempPath(L"p13_user_");
        CreateDirectoryW(m_userRoot.c_str(), nullptr);
        SetEnvironmentVariableW(L"LOCALAPPDATA", m_userRoot.c_str());
        m_log = TempPath(L"p13_companion_") + L".log";
        // A process takes its environment at launch, so these have to be set before StartWindow. A
        // null value removes a variable, which clears what an earlier test or the calling shell
        // left behind.
        SetEnvironmentVariableW(kCompanionTestModeVariable, L"1");
        SetEnvironmentVariableW(kCompanionLogVariable, m_log.c_str());
        SetEnvironmentVariableW(kCompanionIntervalVariable, nullptr);
        SetEnvironmentVariableW(kCompanionNoMutexVariable, nullptr);
        g_failureReports = 0;
        SetCompanionFailureReporter(&CountFailure);
    }

    // The window goes first, since its exit notice is what ends the companion. The log is read for
    // the pids before it is deleted. A companion that outlives the ten seconds fails the test and
    // is killed, so that it does not block the next one.
    void TearDown() override {
        StopWindow();
        for (DWORD pid : StartedPids(Log())) {
            HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
            // No handle normally means that the process has already ended, which is the wanted
            // outcome.
            if (!p) continue;
            if (WaitForSingleObject(p, 10000) == WAIT_TIMEOUT) {
                ADD_FAILURE() << "companion " << pid << " did not end";
                TerminateProcess(p, 9);
            }
            CloseHandle(p);
        }
        for (const wchar_t* v : {kCompanionTestModeVariable, kCompanionLogVariable, kCompanionNoMutexVariable})
            SetEnvironmentVariableW(v, nullptr);
        SetCompanionFailureReporter(nullptr);
        SetCompanionProgramPath(L"");
        DeleteFileW(m_log.c_str());
    }

    void StartWindow() {
        m_wnd = new TestMainWnd();
        m_hwnd = m_wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        // The window's page list now points at a member of the fixture, so the window has to be
        // gone before the fixture is. StopWindow in TearDown sees to that.
        m_wnd->PageLists().keyboards.push_back(&m_keyboard);
        // Without the main skin no first paint starts the window: its start-up runs here.
        if (!m_wnd->GetPaintManager()->GetRoot()) m_wnd->OnWindowInit();
        ASSERT_TRUE(PumpUntil([this] { return m_wnd->GetWorkerThread(WORKER_SLOT_COMPANION) != nullptr; }));
    }

    // Can be called twice: a test may stop the window itself, and TearDown then finds the pointer
    // null. The short pump lets messages still queued be handled before the object is deleted.
    void StopWindow() {
        if (!m_wnd) return;
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        PumpFor(50);
        delete m_wnd;
        m_wnd = nullptr;
    }

    std::vector<std::string> Log() const { return ReadLines(m_log); }

    // The link command carries the main window's handle, written in the log as a signed decimal
    // number. The text here has to match that form exactly.
    std::string Linked() const { return "command 0 " + std::to_string((long long)(INT_PTR)m_hwnd); }

    // Has to pump while it waits: the main window belongs to this thread, and a message sent to it
    // by the companion is not handled until the thread takes messages.
    bool WaitForLine(const std::string& line, int from = 0) {
        return PumpUntil([&] { return IndexOf(Log(), line, from) >= 0; });
    }

    void SendCommand(WPARAM command, LPARAM argument) { m_wnd->SendRededOzuzavCommand(command, argument); }

    TestMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    RecordingKeyboard m_keyboard;
    std::wstring m_userRoot;
    std::wstring m_log;
};

TEST_F(CompanionJourney, StartUpLaunchesAndLinksAndRecordsGoBothWays) {
    StartWindow();
    // This is the last of the three commands of a link, so once it is in the log the two before it
    // can be checked without waiting.
    ASSERT_TRUE(WaitForLine("command 1 0")) << "no link";
    std::vector<std::string> log = Log();
    ASSERT_EQ(1u, StartedPids(log).size());
    int link = IndexOf(log, Linked());
    ASSERT_GE(link, 0);
    // The three link commands have to stand on consecutive lines, in the order 0, 3, 1.
    EXPECT_EQ("command 3 0", log[link + 1]);
    EXPECT_EQ("command 1 0", log[link + 2]);
    // rfind with position 0 gives 0 just when the line begins with the text, so this refuses
    // colour lines ahead of the link.
    for (int i = 0; i < link; ++i) EXPECT_NE(0u, log[i].rfind("audiocolour", 0)) << "colour sent before the link";
    EXPECT_EQ(FindCompanion(), m_wnd->GetCompanionWindow());

    // The audio-light colour of the current group; a green of 0 goes as 1.
    for (BYTE green : {0, 1, 5}) {
        // Group 1 is current and holds the colour to send. The 9 in group 0 would show up in the
        // line if the wrong group were taken.
        AudioStyleInfo info;
        info.currentGroup = 1;
        info.colours[1][0] = 3;
        info.colours[1][1] = green;
        info.colours[1][2] = 8;
        info.colours[0][1] = 9;
        m_wnd->SendAudioLightColor(info);
        // Looks at the log without waiting, so the companion has to have written its line by the
        // time the send returns.
        EXPECT_TRUE(Contains(Log(), "audiocolour 3 " + std::to_string(green ? green : 1) + " 8")) << (int)green;
    }

    // A light slider's value goes as its command; the colour record that answers reaches the
    // keyboard page.
    m_keyboard.colours.clear();
    // The command goes out with 300 unchanged, and the colour record that comes back holds 255 for
    // green. The first three of its six values are red, green and blue.
    SendCommand(kCompanionSetGreen, 300);
    EXPECT_TRUE(Contains(Log(), "command 7 300"));
    ASSERT_TRUE(PumpUntil([this] { return !m_keyboard.colours.empty(); }));
    ASSERT_EQ(6u, m_keyboard.colours.back().size());
    EXPECT_EQ(0, m_keyboard.colours.back()[0]);
    EXPECT_EQ(255, m_keyboard.colours.back()[1]);
    SendCommand(kCompanionSetRed, 12);
    SendCommand(kCompanionSetBlue, 34);
    // Blue was sent last, so a record with the new blue must already include the new red, which is
    // checked next.
    ASSERT_TRUE(PumpUntil([this] { return m_keyboard.colours.back()[2] == 34; }));
    EXPECT_EQ(12, m_keyboard.colours.back()[0]);

    // Spectrum frames 0, 1, 2 (counted from the link's reset): only the third is forwarded, with
    // the change from frame 1 to frame 2.
    for (int frame = 0; frame < 3; ++frame) {
        SendCommand(kCompanionTestSendFrame, 0);
        ASSERT_TRUE(WaitForLine("spectrum " + std::to_string(frame)));
        // The log line shows that the companion got the command, not that the frame has reached
        // the keyboard page. The extra pumping gives a frame forwarded too early the time to
        // arrive and be counted.
        PumpFor(20);
        EXPECT_EQ(frame < 2 ? 0u : 1u, m_keyboard.spectra.size()) << "after frame " << frame;
    }
    ASSERT_EQ(1u, m_keyboard.spectra.size());
    const std::vector<int>& block = m_keyboard.spectra[0];
    ASSERT_EQ(500u, block.size());
    // Works out the levels again from the companion's own test values for frames 1 and 2. The sum
    // is 64 bits wide because a difference of two int32_t values can exceed 32 bits. Only the
    // first 25 of the 500 values carry levels.
    for (int g = 0; g < 25; ++g) {
        long long sum = 0;
        for (int j = 0; j < 4; ++j)
            sum += std::llabs((long long)CompanionTestSpectrumValue(2, 5 * g + j) - CompanionTestSpectrumValue(1, 5 * g + j));
        EXPECT_EQ(sum / 4, block[g]) << "group " << g;
    }
    for (int i = 25; i < 500; ++i) ASSERT_EQ(0, block[i]);
}

// The "WorkTool" window's query is answered with the device-kind record.
LRESULT CALLBACK WorkToolProc(HWND h, UINT m, WPARAM w, LPARAM l);
// A window procedure has no link to the test, so the record is kept in a global. The count tells
// an answer that never came from one that was empty.
struct ToolRecord {
    ULONG_PTR kind = 0;
    HWND sender = nullptr;
    std::vector<int32_t> values;
    int count = 0;
} g_tool;
LRESULT CALLBACK WorkToolProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COPYDATA) {
        // The data pointer is valid only while the message is handled, so the values are copied
        // here. cbData is in bytes, and dividing it by 4 gives the number of int32_t values.
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
        g_tool.kind = cds->dwData;
        g_tool.sender = reinterpret_cast<HWND>(w);
        g_tool.values.assign(static_cast<const int32_t*>(cds->lpData),
                             static_cast<const int32_t*>(cds->lpData) + cds->cbData / 4);
        ++g_tool.count;
        return TRUE;
    }
    return DefWindowProcW(h, m, w, l);
}

TEST_F(CompanionJourney, WorkToolQueryIsAnsweredWithTheDeviceKinds) {
    StartWindow();
    UINT query = ShellMessages().WM_WORKTOOL_QUERY_MSG;
    ASSERT_NE(0u, query);
    g_tool = ToolRecord{};
    SendMessageW(m_hwnd, query, 0, 0);  // nobody to answer: nothing happens
    EXPECT_EQ(0, g_tool.count);

    WNDCLASSW wc{};
    wc.lpfnWndProc = WorkToolProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"P13WorkTool";
    RegisterClassW(&wc);
    // The title is the shared constant while the class name is the test's own, so this window can
    // be found by its title but not by a known class.
    HWND tool = CreateWindowExW(0, wc.lpszClassName, kWorkToolWindowTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(tool, nullptr);
    // Both windows belong to this thread, and the answer has to arrive inside this call. The tool
    // window can therefore be destroyed before the record is checked.
    SendMessageW(m_hwnd, query, 0, 0);
    DestroyWindow(tool);
    ASSERT_EQ(1, g_tool.count);
    EXPECT_EQ((ULONG_PTR)kCopyDataWorkToolKinds, g_tool.kind);
    EXPECT_EQ(m_hwnd, g_tool.sender);
    ASSERT_EQ(256u, g_tool.values.size());
    // The record starts with five header values, followed by a vendor id, product id and type for
    // each of four devices. Device 3 takes indexes 14 to 16, so everything from 17 to 255 has to
    // be zero.
    const int header[5] = {2, 3, 0, 2, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(header[i], g_tool.values[i]) << i;
    const int types[4] = {2, 1, 3, 7};  // mouse, keyboard, mouse pad, headset
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(DeviceOptionTable[r].vendorId, g_tool.values[5 + 3 * r]);
        EXPECT_EQ(DeviceOptionTable[r].productId, g_tool.values[6 + 3 * r]);
        EXPECT_EQ(types[r], g_tool.values[7 + 3 * r]);
    }
    for (int i = 17; i < 256; ++i) ASSERT_EQ(0, g_tool.values[i]) << i;
}

TEST_F(CompanionJourney, WatchdogRelaunchesAKilledCompanionAndExitEndsIt) {
    StartWindow();
    ASSERT_TRUE(WaitForLine("command 1 0"));
    DWORD first = StartedPids(Log()).at(0);
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first);
    ASSERT_NE(p, nullptr);
    TerminateProcess(p, 3);
    // Waits for the process to be really gone, since TerminateProcess returns before the end is
    // complete.
    WaitForSingleObject(p, 10000);
    CloseHandle(p);

    ASSERT_TRUE(PumpUntil([this] { return StartedPids(Log()).size() >= 2; })) << "not relaunched";
    std::vector<std::string> log = Log();
    // Finds the last start line. The main window's handle has not changed, so both companions log
    // the same link line, and a search from the top would find the one of the killed companion.
    int relaunch = 0;
    for (int i = 0; i < (int)log.size(); ++i)
        if (log[i].rfind("start ", 0) == 0) relaunch = i;
    ASSERT_TRUE(WaitForLine(Linked(), relaunch)) << "not relinked";
    // The first half is needed because both sides are null while no companion window exists, and
    // the comparison alone would then pass.
    ASSERT_TRUE(PumpUntil([this] { return m_wnd->GetCompanionWindow() && m_wnd->GetCompanionWindow() == FindCompanion(); }));
    EXPECT_EQ(2u, StartedPids(Log()).size());

    DWORD second = StartedPids(Log()).at(1);
    // The handle is opened before the window stops, so the wait still refers to this process even
    // if it ends at once.
    HANDLE companion = OpenProcess(SYNCHRONIZE, FALSE, second);
    ASSERT_NE(companion, nullptr);
    // Marks the end of the log, so that the exit commands are looked for only among lines written
    // after this point. They have to follow one another as 2, 4, 5.
    int before = (int)Log().size();
    StopWindow();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(companion, 10000)) << "the exit notice did not end it";
    CloseHandle(companion);
    log = Log();
    int exitAt = IndexOf(log, "command 2 0", before);
    ASSERT_GE(exitAt, 0);
    EXPECT_EQ("command 4 0", log[exitAt + 1]);
    EXPECT_EQ("command 5 0", log[exitAt + 2]);
    // A named mutex exists as long as some process holds a handle to it. Failing to open it shows
    // that neither the companion nor this process has kept one.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kCompanionMutexName);
    EXPECT_EQ(nullptr, mutex);
    if (mutex) CloseHandle(mutex);
}

TEST_F(CompanionJourney, AStartingCompanionIsNotLaunchedAgain) {
    // This companion never makes its mutex: the watchdog keeps finding none while it runs.
    SetEnvironmentVariableW(kCompanionNoMutexVariable, L"1");
    // The variable is set before this call because the companion inherits its environment when it
    // is launched.
    StartWindow();
    ASSERT_TRUE(WaitForLine("command 1 0"));
    PumpFor(3500);  // several watchdog passes
    std::vector<std::string> log = Log();
    EXPECT_EQ(1u, StartedPids(log).size());
    for (const std::string& l : log) EXPECT_NE(0u, l.rfind("duplicate", 0));
}

TEST_F(CompanionJourney, AMissingProgramIsReportedOnce) {
    // The folder in this path is not created, so the launch has to fail. The path is set before
    // StartWindow because start-up makes the first attempt.
    SetCompanionProgramPath(TempPath(L"p13_nothing_") + L"\\RededOzuzav.exe");
    StartWindow();
    EXPECT_EQ(1, g_failureReports) << "start-up reports the failed launch";
    // Later failures must not raise the count, or the user would get a notice at every pass.
    PumpFor(3500);  // the watchdog keeps trying
    EXPECT_EQ(1, g_failureReports);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(nullptr, m_wnd->GetCompanionWindow());
}

TEST_F(CompanionJourney, RecordsFromOtherWindowsAreIgnoredAndAGoneCompanionIsDropped) {
    StartWindow();
    ASSERT_TRUE(WaitForLine("command 1 0"));
    // Lets colour records caused by the link arrive before the list is cleared. One arriving later
    // would be counted as the stranger's.
    PumpFor(50);
    m_keyboard.colours.clear();
    int colour[6] = {1, 2, 3, 4, 5, 6};
    COPYDATASTRUCT cds{kCopyDataColour, sizeof colour, colour};
    HWND stranger = CreateWindowExW(0, L"STATIC", L"x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SendMessageW(m_hwnd, WM_COPYDATA, (WPARAM)stranger, (LPARAM)&cds);
    EXPECT_TRUE(m_keyboard.colours.empty());
    // The same data is sent again and only the window named in wParam differs, so the sender alone
    // decides whether the record is taken.
    SendMessageW(m_hwnd, WM_COPYDATA, (WPARAM)m_wnd->GetCompanionWindow(), (LPARAM)&cds);
    ASSERT_EQ(1u, m_keyboard.colours.size()) << "the linked companion's record is taken";
    EXPECT_EQ(3, m_keyboard.colours[0][2]);

    // A companion window that is gone is forgotten at the next send.
    DestroyWindow(stranger);
    // The handle belongs to a window already destroyed, as it would after the companion had gone
    // without notice.
    m_wnd->SetCompanionWindow(stranger);
    m_wnd->SendAudioLightColor(AudioStyleInfo{});
    EXPECT_EQ(nullptr, m_wnd->GetCompanionWindow());
    // The colour send has cleared the link, so the dead handle is set once more to test the
    // command send on its own.
    m_wnd->SetCompanionWindow(stranger);
    m_wnd->SendRededOzuzavCommand(kCompanionSetRed, 1);
    EXPECT_EQ(nullptr, m_wnd->GetCompanionWindow());
}

TEST_F(CompanionJourney, AudioLightWindowResultGoesToTheFileAndTheCompanion) {
    StartWindow();
    ASSERT_TRUE(WaitForLine("command 1 0"));
    std::wstring file = std::wstring(m_wnd->AudioSettingsPath().GetData());
    Json::Value before = CJsonFile::ReadJsonFile(file.c_str());
    ASSERT_TRUE(before["Device"]["AudioLightInfo"].isObject()) << "the template was copied at start-up";
    int red = -1, green = -1, windows = 0;
    // The driver has to exist before ShowMusicWnd is called below, because that call does not
    // return until the last step clicks okbtn. The steps run inside the open dialog, in the order
    // listed.
    dialogstest::ModalDriver driver(
        L"MusicWnd", {[&](CPaintManagerUI&) {
                          m_wnd->ShowMusicWnd();  // a second open while one is open does nothing
                          // The callback has no captures, so the counter is passed through LPARAM.
                          // It counts top-level windows of the class, and one more than the first
                          // would mean that the second call opened another.
                          EnumWindows(
                              [](HWND h, LPARAM l) -> BOOL {
                                  wchar_t cls[32] = {};
                                  GetClassNameW(h, cls, 32);
                                  if (wcscmp(cls, L"MusicWnd") == 0) ++*reinterpret_cast<int*>(l);
                                  return TRUE;
                              },
                              (LPARAM)&windows);
                      },
                      [](CPaintManagerUI& pm) { dialogstest::ClickControl(pm, L"audio_select_tab2"); },
                      [](CPaintManagerUI& pm) { DragSlider(pm, L"audio_r_slider", 7); },
                      [](CPaintManagerUI& pm) { DragSlider(pm, L"audio_g_slider", 0); },
                      [&](CPaintManagerUI& pm) {
                          // The values are read before the OK click, while the controls still
                          // exist. Checking them afterwards tells a drag that missed its position
                          // from a value that was saved wrongly.
                          red = static_cast<CSliderUI*>(pm.FindControl(L"audio_r_slider"))->GetValue();
                          green = static_cast<CSliderUI*>(pm.FindControl(L"audio_g_slider"))->GetValue();
                          dialogstest::ClickControl(pm, L"okbtn");
                      }});
    m_wnd->ShowMusicWnd();
    EXPECT_EQ(1, windows);
    ASSERT_EQ(7, red);
    ASSERT_EQ(0, green);
    // The second tab is group 1, as groups count from 0. Its red and green change in the file,
    // while its blue and its name have to stay as they were.
    Json::Value after = CJsonFile::ReadJsonFile(file.c_str())["Device"]["AudioLightInfo"];
    EXPECT_EQ(1, after["nAudioStyle"].asInt());
    EXPECT_EQ(7, after["nStyleR1"].asInt());
    EXPECT_EQ(0, after["nStyleG1"].asInt());
    EXPECT_EQ(before["Device"]["AudioLightInfo"]["nStyleB1"], after["nStyleB1"]);
    EXPECT_EQ(before["Device"]["AudioLightInfo"]["nStyleName1"], after["nStyleName1"]);
    // The file keeps the chosen green of 0, but the companion is sent 1 in its place.
    std::string expected = "audiocolour 7 1 " + std::to_string(after["nStyleB1"].asInt());
    EXPECT_TRUE(Contains(Log(), expected)) << expected;
    EXPECT_EQ(1, m_wnd->GetAudioStyleInfo().currentGroup);
}

}  // namespace

namespace {

// A page that answers the macro write with a fixed result and counts the key writes.
class MacroResultPage : public CTarnockUSBDevice {
public:
    explicit MacroResultPage(int result) : m_result(result) {}
    std::vector<int> GetAssignedMacros() override { return {0, 2}; }
    int WriteMacros(std::vector<int> macros) override {
        macrosWritten = macros;
        return m_result;
    }
    int WriteCurrentKeyAssignments(int bank) override {
        // One entry is added per call, so the size of the list is the number of key writes.
        keyWrites.push_back(bank);
        return 0;
    }
    std::vector<int> macrosWritten;
    std::vector<int> keyWrites;

private:
    int m_result;
};

// Keeps its own copy of the text, as the pointer given to the runner need not outlive the call.
struct Shown {
    std::wstring text;
    bool isKey;
    int buttons;
};

TEST_F(CompanionJourney, MacroWriteResultsDecideTheNoticeAndTheKeyWrite) {
    StartWindow();
    std::vector<Shown> shown;
    // Takes the place of the real message box, which would wait for a click. It refers to the
    // local list shown, so it has to be removed before the test returns.
    SetMessageBoxRunner([&](HWND, LPCTSTR text, bool isKey, int buttons, int) {
        shown.push_back({text ? text : L"", isKey, buttons});
        return 1;
    });
    std::wstring overflowText = m_wnd->TranslateKey(L"message_text_16").GetData();
    // A key that came back unchanged would have no number to fill in, and the overflow row would
    // then test nothing useful.
    ASSERT_NE(overflowText, L"message_text_16") << "the language text is there";
    // A result of 0 writes the keys silently, and -1 still writes them but shows a notice. With 5
    // the keys are not written, and the notice is the overflow text with the 5 in it. The null
    // notice marks that last row.
    struct Row {
        int result;
        bool keysWritten;
        const wchar_t* notice;  // empty: none
    } rows[] = {{0, true, L""}, {-1, true, L"message_text_7"}, {5, false, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        shown.clear();
        MacroResultPage page(row.result);
        EXPECT_EQ(row.keysWritten, m_wnd->WriteMacrosAndKeys(&page, false));
        EXPECT_EQ((std::vector<int>{0, 2}), page.macrosWritten);
        EXPECT_EQ(row.keysWritten ? 1u : 0u, page.keyWrites.size());
        // The pointer is tested before its first character is read, because the overflow row holds
        // a null.
        if (row.notice && !*row.notice) {
            EXPECT_TRUE(shown.empty());
        } else if (row.notice) {
            ASSERT_EQ(1u, shown.size());
            EXPECT_EQ(row.notice, shown[0].text);
            EXPECT_TRUE(shown[0].isKey);
            EXPECT_EQ(0, shown[0].buttons);
        } else {
            // The overflow text is shown as text, with the count in place of its one conversion.
            ASSERT_EQ(1u, shown.size());
            EXPECT_FALSE(shown[0].isKey);
            // The expected text comes from the same formatter, so the two checks after it confirm
            // on their own that the number went in and the conversion is gone.
            EXPECT_EQ(std::wstring(FormatIntegerText(overflowText.c_str(), 5).GetData()), shown[0].text);
            EXPECT_NE(std::wstring::npos, shown[0].text.find(L"5"));
            EXPECT_EQ(std::wstring::npos, shown[0].text.find(L"%d"));
        }
    }
    SetMessageBoxRunner(nullptr);
}

}  // namespace
