// The companion program as a separate process: found by its window, linked by the command
// message from a real window of ours, answering with WM_COPYDATA records, ended by the exit
// commands.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "CompanionProtocol.h"

namespace {

// One WM_COPYDATA message as it arrived. The bytes are copied because the sender's lpData can be
// read only while the message is being handled.
struct Record {
    ULONG_PTR kind;
    HWND sender;
    std::vector<char> data;
};
// Filled by ReceiverProc on the test thread, which owns the receiver window, so there is no lock.
// It outlives each fixture, and SetUp therefore empties it.
std::vector<Record> g_records;

// Runs whenever the test thread handles messages: inside Pump, and also inside Send while it waits
// for the companion's answer.
LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        Record r{cds->dwData, reinterpret_cast<HWND>(wParam), {}};
        // A record without a payload is still kept, with empty data, so tests can count it and see
        // its sender.
        if (cds->lpData && cds->cbData) r.data.assign(static_cast<const char*>(cds->lpData),
                                                      static_cast<const char*>(cds->lpData) + cds->cbData);
        g_records.push_back(std::move(r));
        // TRUE tells the sender that the record was taken.
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // The + 1 keeps the trailing backslash, so a file name can be appended directly:
    // C:\out\tests.exe gives C:\out\.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Handles this thread's messages for about ms milliseconds. A plain Sleep would leave the
// companion's WM_COPYDATA unanswered, since sent messages are delivered only when the receiving
// thread looks for them.
void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        // PeekMessageW also delivers messages sent from other processes. These go straight to
        // ReceiverProc and are not returned here, so records arrive even when the loop body does
        // not run.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DWORD now = GetTickCount();
        // The signed difference stays right when the tick counter wraps: with end = 5 and now =
        // 0xFFFFFFFB, end - now is 10, so the wait goes on. A plain now >= end would stop at once.
        if (static_cast<int>(end - now) <= 0) return;
        // Sleeps until a message arrives or the remaining time is over, whichever comes first, so
        // the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

// Tests the condition before the clock, so one that already holds succeeds even with ms = 0.
// Between checks it pumps for 10 ms, which lets records arrive that the condition may be counting.
bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    DWORD end = GetTickCount() + ms;
    while (!done()) {
        if (static_cast<int>(end - GetTickCount()) <= 0) return false;
        Pump(10);
    }
    return true;
}

bool MutexExists() {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kCompanionMutexName);
    if (!h) return false;
    // A named mutex lives as long as a handle to it is open. Keeping this one would hold the
    // companion's mutex alive after its exit and make later checks report it as present.
    CloseHandle(h);
    return true;
}

// The companion uses the same text for its window class and its title. The result is null while
// there is no such window.
HWND FindCompanion() { return FindWindowW(kCompanionWindowName, kCompanionWindowName); }

class CompanionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_records.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CompanionTestReceiver";
        // From the second test on the class is already registered and this call fails. The earlier
        // registration then serves, so the result is not checked.
        RegisterClassW(&wc);
        // The window is created without WS_VISIBLE and never shown, but it is a real top-level
        // window whose handle another process can send messages to.
        receiver_ = CreateWindowExW(0, wc.lpszClassName, L"receiver", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        ASSERT_TRUE(receiver_);
        // Windows gives every process that registers the same name the same message number, so
        // both programs agree on it without a fixed value.
        command_ = RegisterWindowMessageW(kCompanionCommandMessageName);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs running side by side apart. The file is deleted
        // before each test, so Logged finds only lines of the current one.
        log_ = std::wstring(temp) + L"companion_" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(log_.c_str());
        // The companion is looked up by name only, so a leftover copy would receive this test's
        // commands and make its results meaningless.
        ASSERT_FALSE(FindCompanion()) << "a companion of another run is still there";
    }

    // Ends every process the test started, also after a failed assertion: first by the exit
    // command, then by force if it has not ended within 5 seconds.
    void TearDown() override {
        for (PROCESS_INFORMATION& pi : processes_) {
            // A wait of zero only asks whether the process is still running. One that has already
            // ended needs nothing but its handles closed.
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
                if (HWND w = FindCompanion()) {
                    DWORD_PTR r;
                    // The answer is not examined, since the wait on the process handle below
                    // decides whether the command worked.
                    SendMessageTimeoutW(w, command_, kCompanionExit, 0, SMTO_NORMAL, 2000, &r);
                }
                if (WaitForSingleObject(pi.hProcess, 5000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
            }
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        // The switches live in our own environment, so they are removed here to keep them from
        // programs started later.
        for (const wchar_t* v : {kCompanionTestModeVariable, kCompanionIntervalVariable, kCompanionLogVariable,
                                 kCompanionNoMutexVariable})
            SetEnvironmentVariableW(v, nullptr);
        if (receiver_) DestroyWindow(receiver_);
        DeleteFileW(log_.c_str());
    }

    // Starts a copy with the given switches (inherited through our environment).
    PROCESS_INFORMATION Start(bool testMode = true, const wchar_t* interval = nullptr, bool noMutex = false) {
        // A null value removes the variable. All four are set on every start, so no switch of an
        // earlier start carries over to this one.
        SetEnvironmentVariableW(kCompanionTestModeVariable, testMode ? L"1" : nullptr);
        SetEnvironmentVariableW(kCompanionIntervalVariable, interval);
        SetEnvironmentVariableW(kCompanionLogVariable, log_.c_str());
        SetEnvironmentVariableW(kCompanionNoMutexVariable, noMutex ? L"1" : nullptr);
        std::wstring exe = ProgramFolder() + kCompanionExeName;
        // The quotes keep a path with spaces together as one argument. The string is a local
        // variable because CreateProcessW needs a command line buffer it may write to.
        std::wstring commandLine = L"\"" + exe + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // The null environment argument gives the child a copy of our variables as they are now,
        // which is why they are set before this call.
        EXPECT_TRUE(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << "cannot start " << std::string(exe.begin(), exe.end());
        // TearDown closes the handles kept here. The returned structure holds the same handles, so
        // callers must not close them.
        if (pi.hProcess) processes_.push_back(pi);
        return pi;
    }

    // Starts a copy and waits for its window.
    void StartAndFind(bool testMode = true, const wchar_t* interval = nullptr, bool noMutex = false) {
        process_ = Start(testMode, interval, noMutex);
        ASSERT_TRUE(process_.hProcess);
        // The condition also stores the window in companion_, the target of every later Send.
        ASSERT_TRUE(WaitFor([&] { return (companion_ = FindCompanion()) != nullptr; }, 15000)) << "no companion window";
    }

    // Waits up to 5 seconds for the companion's answer. SMTO_NORMAL lets this thread go on serving
    // sent messages meanwhile, so the companion can deliver a record to the receiver from within a
    // command without both sides waiting for each other.
    LRESULT Send(WPARAM command, LPARAM argument = 0) {
        DWORD_PTR result = 0;
        EXPECT_TRUE(SendMessageTimeoutW(companion_, command_, command, argument, SMTO_NORMAL, 5000, &result))
            << "command " << command << " was not answered";
        return static_cast<LRESULT>(result);
    }

    // Attach comes first because Start makes the companion send its colour, which needs a window
    // to go to. Reset puts the frame count back to 0.
    void Link() {
        Send(kCompanionAttach, reinterpret_cast<LPARAM>(receiver_));
        Send(kCompanionReset);
        Send(kCompanionStart);
    }

    // Returns copies in order of arrival, so records that come in later do not disturb a test that
    // is walking the result.
    std::vector<Record> RecordsOf(ULONG_PTR kind) const {
        std::vector<Record> out;
        for (const Record& r : g_records)
            if (r.kind == kind) out.push_back(r);
        return out;
    }

    // Reads the whole file anew on each call. A file that does not exist yet gives no lines.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::ifstream in(std::string(log_.begin(), log_.end()));
        for (std::string line; std::getline(in, line);) {
            // Without this a line ending in CR LF could keep its CR and would fail the exact
            // comparisons with the expected text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    bool Logged(const std::string& line) const {
        for (const std::string& l : LogLines())
            if (l == line) return true;
        return false;
    }

    static CompanionColourRecord Colour(const Record& r) {
        // Starting from zeros and copying at most the record's size keeps a short record readable:
        // the size check fails the test, and the missing fields read as 0.
        CompanionColourRecord c{};
        EXPECT_EQ(r.data.size(), sizeof c);
        memcpy(&c, r.data.data(), std::min(r.data.size(), sizeof c));
        return c;
    }

    HWND receiver_ = nullptr;
    HWND companion_ = nullptr;
    UINT command_ = 0;
    std::wstring log_;
    PROCESS_INFORMATION process_{};
    // Every process started, including second copies. process_ is only the one that StartAndFind
    // launched.
    std::vector<PROCESS_INFORMATION> processes_;
};

TEST_F(CompanionTest, LinkedCompanionSendsItsColourAndDeterministicSpectra) {
    StartAndFind();
    EXPECT_TRUE(MutexExists());
    Link();
    // Start sends the current colour once; the slider colour is black until set.
    std::vector<Record> colours = RecordsOf(kCopyDataColour);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].sender, companion_);
    EXPECT_EQ(Colour(colours[0]).red, 0);

    // Test mode: a frame only when asked, delivered before the command returns.
    EXPECT_TRUE(RecordsOf(kCopyDataSpectrum).empty());
    Send(kCompanionTestSendFrame);
    Send(kCompanionTestSendFrame);
    Send(kCompanionReset);
    Send(kCompanionTestSendFrame);
    std::vector<Record> spectra = RecordsOf(kCopyDataSpectrum);
    ASSERT_EQ(spectra.size(), 3u);
    // Two frames give numbers 0 and 1. Reset starts the count again, so the third frame is number
    // 0 once more.
    const int expectedFrame[] = {0, 1, 0};
    for (size_t n = 0; n < spectra.size(); ++n) {
        ASSERT_EQ(spectra[n].data.size(), sizeof(CompanionSpectrumRecord));
        EXPECT_EQ(spectra[n].sender, companion_);
        CompanionSpectrumRecord record;
        memcpy(&record, spectra[n].data.data(), sizeof record);
        for (int i = 0; i < kCompanionSpectrumBins; ++i)
            ASSERT_EQ(record.bins[i], CompanionTestSpectrumValue(expectedFrame[n], i)) << "record " << n << " bin " << i;
    }
    // Consecutive frames differ in every group of four bins, so the main window sees levels.
    EXPECT_NE(CompanionTestSpectrumValue(0, 0), CompanionTestSpectrumValue(1, 0));

    // Detached, nothing more is sent.
    Send(kCompanionDetach);
    Send(kCompanionTestSendFrame);
    Send(kCompanionSetRed, 5);
    // Leaves time for anything sent late to arrive before the counts are compared.
    Pump(100);
    EXPECT_EQ(RecordsOf(kCopyDataSpectrum).size(), 3u);
    EXPECT_EQ(RecordsOf(kCopyDataColour).size(), 1u);
    // The log shows the command number and its argument in decimal. Attach is command 0, and its
    // argument is our window handle.
    EXPECT_TRUE(Logged("command 0 " + std::to_string(reinterpret_cast<uintptr_t>(receiver_))));
}

TEST_F(CompanionTest, SliderValuesAndTheAudioLightColourComeBackInTheColourRecord) {
    StartAndFind();
    Link();
    // Drops the colour that Start sent, so the counts below cover slider changes only.
    g_records.clear();
    // Slider values are held within 0 to 255: 300 comes back as 255, -5 as 0, and 128 unchanged.
    Send(kCompanionSetRed, 300);
    Send(kCompanionSetGreen, -5);
    Send(kCompanionSetBlue, 128);
    std::vector<Record> colours = RecordsOf(kCopyDataColour);
    ASSERT_EQ(colours.size(), 3u) << "each slider change is passed on at once";
    // Each record carries the whole colour, so the third one shows the results of all three
    // commands.
    CompanionColourRecord last = Colour(colours[2]);
    EXPECT_EQ(last.red, 255);
    EXPECT_EQ(last.green, 0);
    EXPECT_EQ(last.blue, 128);

    // The main window's audio-light record, as it sends it.
    AudioLightColourRecord audio{};
    audio.red = 3;
    audio.green = 1;
    audio.blue = 9;
    COPYDATASTRUCT cds{kCopyDataAudioLightColour, sizeof audio, &audio};
    DWORD_PTR r;
    ASSERT_TRUE(SendMessageTimeoutW(companion_, WM_COPYDATA, reinterpret_cast<WPARAM>(receiver_),
                                    reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &r));
    // Records too short for their kind, or of an unknown kind, are passed over.
    int32_t shortRecord = 7;
    for (ULONG_PTR kind : {static_cast<ULONG_PTR>(kCopyDataAudioLightColour), static_cast<ULONG_PTR>(77)}) {
        COPYDATASTRUCT bad{kind, sizeof shortRecord, &shortRecord};
        ASSERT_TRUE(SendMessageTimeoutW(companion_, WM_COPYDATA, reinterpret_cast<WPARAM>(receiver_),
                                        reinterpret_cast<LPARAM>(&bad), SMTO_NORMAL, 5000, &r));
    }
    Send(kCompanionSetRed, 10);
    colours = RecordsOf(kCopyDataColour);
    // Three slider records and this one make four, so the audio-light records caused no colour
    // record of their own.
    ASSERT_EQ(colours.size(), 4u);
    CompanionColourRecord c = Colour(colours[3]);
    EXPECT_EQ(c.red, 10);
    EXPECT_EQ(c.blue, 128);
    // Still 3, 1 and 9: the short record with the value 7 left the stored colour alone.
    EXPECT_EQ(c.audioRed, 3);
    EXPECT_EQ(c.audioGreen, 1);
    EXPECT_EQ(c.audioBlue, 9);
    EXPECT_TRUE(Logged("audiocolour 3 1 9"));
    EXPECT_TRUE(Logged("ignored 10 4"));
    EXPECT_TRUE(Logged("ignored 77 4"));
}

TEST_F(CompanionTest, TimedFramesFollowStartAndStop) {
    StartAndFind(true, L"20");
    Link();
    ASSERT_TRUE(WaitFor([&] { return RecordsOf(kCopyDataSpectrum).size() >= 3; }, 5000));
    Send(kCompanionStop);
    // A frame already on its way when Stop was answered may still arrive, so it is let in before
    // the count is taken.
    Pump(50);
    size_t stopped = RecordsOf(kCopyDataSpectrum).size();
    // Long enough for several frames at the interval above if the timer were still running.
    Pump(300);
    EXPECT_EQ(RecordsOf(kCopyDataSpectrum).size(), stopped);
    Send(kCompanionStart);
    EXPECT_TRUE(WaitFor([&] { return RecordsOf(kCopyDataSpectrum).size() > stopped; }, 5000));
}

TEST_F(CompanionTest, ExitCommandsEndTheProgramAndFreeItsMutex) {
    StartAndFind();
    Link();
    Send(kCompanionStop);
    Send(kCompanionDetach);
    Send(kCompanionExit);
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 10000), WAIT_OBJECT_0);
    // Starts at a value other than the expected one, so a failed query cannot pass for exit code
    // 0.
    DWORD code = 99;
    GetExitCodeProcess(process_.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(MutexExists());
    EXPECT_FALSE(FindCompanion());
    std::vector<std::string> lines = LogLines();
    // The lines below are indexed from the end, which needs at least four.
    ASSERT_GE(lines.size(), 4u);
    // Stop, Detach and Exit appear as commands 2, 4 and 5 in the order sent, followed by the line
    // written at the end of the program.
    EXPECT_EQ(lines[lines.size() - 4], "command 2 0");
    EXPECT_EQ(lines[lines.size() - 3], "command 4 0");
    EXPECT_EQ(lines[lines.size() - 2], "command 5 0");
    EXPECT_EQ(lines.back(), "exit");
}

TEST_F(CompanionTest, OnlyOneCopyRuns) {
    StartAndFind();
    PROCESS_INFORMATION second = Start();
    ASSERT_EQ(WaitForSingleObject(second.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(second.hProcess, &code);
    EXPECT_EQ(code, 2u);
    // Both copies are given the same log file, and the line carries the process id of the copy
    // that gave up.
    EXPECT_TRUE(Logged("duplicate " + std::to_string(second.dwProcessId)));
    EXPECT_EQ(FindCompanion(), companion_);
    // The first copy must still be running: a wait of zero on a live process times out.
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(CompanionTest, WithoutItsMutexTheCompanionStillAnswers) {
    StartAndFind(true, nullptr, true);
    // Shows that the switch worked, so the answers below come from a companion that holds no
    // mutex.
    EXPECT_FALSE(MutexExists());
    Link();
    EXPECT_EQ(RecordsOf(kCopyDataColour).size(), 1u);
}

TEST_F(CompanionTest, OutsideTestModeFramesComeFromTheSoundOutput) {
    StartAndFind(false, L"20");
    Link();
    // With or without a playback device, frames of the full size keep coming.
    ASSERT_TRUE(WaitFor([&] { return RecordsOf(kCopyDataSpectrum).size() >= 3; }, 10000));
    for (const Record& r : RecordsOf(kCopyDataSpectrum)) {
        ASSERT_EQ(r.data.size(), sizeof(CompanionSpectrumRecord));
        CompanionSpectrumRecord record;
        memcpy(&record, r.data.data(), sizeof record);
        for (int32_t v : record.bins) {
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 2000);
        }
    }
    // The test command is not honoured outside test mode.
    Send(kCompanionStop);
    Pump(50);
    size_t n = RecordsOf(kCopyDataSpectrum).size();
    // The command is still answered, otherwise Send would report a failure, but it adds no frame.
    Send(kCompanionTestSendFrame);
    EXPECT_EQ(RecordsOf(kCopyDataSpectrum).size(), n);
}

}  // namespace
