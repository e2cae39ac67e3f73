// The configurator's benchmark on the simulated devices. Not a test: it measures and prints one
// table, all of whose figures are taken in the same run, and writes it to the file named by its
// first argument. What it measures:
//   - the real program's start: from its process being created to its main window shown;
//   - in this process, the real main window on the simulated devices: CPU time per wall second,
//     frames delivered to each device and the share of time the UI thread waits in device I/O,
//     idle and while devices stream, with the devices answering at once and after 1 ms;
//   - the command channel's cost of one 170-LED frame beside a bare loop of the same overlapped
//     writes and reads against the same simulator;
//   - working set and handle count over plug/unplug cycles of all four devices.
// The device I/O is seen through the device layer's HID seam: the simulator's table is wrapped
// by one that counts frames and times the transfers started on the UI thread.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "DeviceIds.h"
#include "HidApi.h"
#include "HidCommandChannel.h"
#include "MainWnd.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "SimHid.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"
#include "UIlib.h"

namespace {

constexpr SimKind kKinds[4] = {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset};
const char* const kKindNames[4] = {"keyboard", "mouse", "mouse pad", "headset"};
constexpr int kHeadsetReportsPerFrame = 12;
constexpr int kFrameTimerRate = 200; // the device tab's frame timer: every 5 ms
constexpr int kFrameBytes = 510;     // 170 LEDs, three bytes each

// ---- clock and process figures -----------------------------------------------------------------

double Seconds() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER q;
        QueryPerformanceFrequency(&q);
        return q;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

double ProcessCpuSeconds(HANDLE process = GetCurrentProcess()) {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(process, &created, &ended, &kernel, &user);
    auto value = [](const FILETIME& t) { return ((ULONGLONG)t.dwHighDateTime << 32 | t.dwLowDateTime) / 1e7; };
    return value(kernel) + value(user);
}

// CPU seconds of each thread of this process.
std::map<DWORD, double> ThreadCpuSeconds() {
    std::map<DWORD, double> out;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return out;
    THREADENTRY32 te{};
    te.dwSize = sizeof(te);
    auto value = [](const FILETIME& t) { return ((ULONGLONG)t.dwHighDateTime << 32 | t.dwLowDateTime) / 1e7; };
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
        if (te.th32OwnerProcessID != GetCurrentProcessId()) continue;
        HANDLE t = OpenThread(THREAD_QUERY_INFORMATION, FALSE, te.th32ThreadID);
        if (!t) continue;
        FILETIME created, ended, kernel, user;
        if (GetThreadTimes(t, &created, &ended, &kernel, &user)) out[te.th32ThreadID] = value(kernel) + value(user);
        CloseHandle(t);
    }
    CloseHandle(snap);
    return out;
}

struct MemoryFigures {
    double workingSetMiB;
    double committedMiB;
    DWORD handles;
};

// The process's handles. Wine answers GetProcessHandleCount with 0, so where it does, every
// handle value is asked about instead (Wine gives out small multiples of four).
DWORD HandleCount() {
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) return handles;
    DWORD flags;
    for (uintptr_t h = 4; h < 4 * 65536; h += 4)
        if (GetHandleInformation((HANDLE)h, &flags)) ++handles;
    return handles;
}

MemoryFigures Memory() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return {pmc.WorkingSetSize / 1048576.0, pmc.PagefileUsage / 1048576.0, HandleCount()};
}

// ---- the probe in the HID seam -----------------------------------------------------------------

struct Probe {
    HidApiTable sim{};     // the simulator's own table
    HidApiTable wrapped{}; // what the device layer calls
    DWORD uiThread = 0;
    std::atomic<long long> uiBlockedMicros{0};
    std::atomic<long> framesEnded[4]{};
    std::atomic<long> headsetReports{0};
    std::mutex lock;
    std::map<HANDLE, int> kindOf; // vendor handles of the four devices
    std::wstring vendorPaths[4];
};

Probe& P() {
    static Probe* probe = new Probe();
    return *probe;
}

thread_local double t_transferStart = 0;

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = (wchar_t)towlower(c);
    return s;
}

int KindOf(HANDLE h) {
    std::lock_guard<std::mutex> g(P().lock);
    auto it = P().kindOf.find(h);
    return it == P().kindOf.end() ? -1 : it->second;
}

bool OnUiThread() { return GetCurrentThreadId() == P().uiThread; }

// Names of the threads the benchmark can tell apart; the rest are the pages' light and input
// threads, the simulator's answer scheduler and Wine's own.
std::map<DWORD, std::string> g_threadNames;
std::mutex g_threadNamesLock;

void NameSender(int kind) {
    thread_local bool named = false;
    if (named) return;
    named = true;
    std::lock_guard<std::mutex> g(g_threadNamesLock);
    g_threadNames[GetCurrentThreadId()] = std::string(kKindNames[kind]) + " frame sender";
}

HANDLE WINAPI ProbeCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                               DWORD flags, HANDLE templ) {
    HANDLE h = P().sim.CreateFileW(path, access, share, sa, disposition, flags, templ);
    if (h != INVALID_HANDLE_VALUE && path) {
        std::lock_guard<std::mutex> g(P().lock);
        for (int k = 0; k < 4; ++k)
            if (!P().vendorPaths[k].empty() && Lower(path) == P().vendorPaths[k]) P().kindOf[h] = k;
    }
    return h;
}

BOOL WINAPI ProbeCloseHandle(HANDLE h) {
    {
        std::lock_guard<std::mutex> g(P().lock);
        P().kindOf.erase(h);
    }
    return P().sim.CloseHandle(h);
}

BOOL WINAPI ProbeWriteFile(HANDLE h, LPCVOID buffer, DWORD length, LPDWORD written, LPOVERLAPPED ov) {
    const BYTE* b = (const BYTE*)buffer;
    if (b && length >= 8 && b[3] == HID_CMD_LIGHT_FRAME) {
        const int kind = KindOf(h);
        if (kind >= 0) {
            // A frame begins with its chunk at address 0 (the pads' channels cut 24-byte chunks).
            if (b[5] == 0 && b[6] == 0) P().framesEnded[kind]++;
            if (!OnUiThread()) NameSender(kind);
        }
    }
    if (OnUiThread()) t_transferStart = Seconds();
    return P().sim.WriteFile(h, buffer, length, written, ov);
}

BOOL WINAPI ProbeReadFile(HANDLE h, LPVOID buffer, DWORD length, LPDWORD read, LPOVERLAPPED ov) {
    if (OnUiThread()) t_transferStart = Seconds();
    return P().sim.ReadFile(h, buffer, length, read, ov);
}

BOOL WINAPI ProbeGetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait) {
    BOOL r = P().sim.GetOverlappedResult(h, ov, transferred, wait);
    if (OnUiThread() && t_transferStart > 0) {
        P().uiBlockedMicros += (long long)((Seconds() - t_transferStart) * 1e6);
        t_transferStart = 0;
    }
    return r;
}

BOOLEAN WINAPI ProbeSetOutputReport(HANDLE h, PVOID report, ULONG length) {
    const bool ui = OnUiThread();
    const double start = ui ? Seconds() : 0;
    BOOLEAN r = P().sim.HidD_SetOutputReport(h, report, length);
    if (ui) P().uiBlockedMicros += (long long)((Seconds() - start) * 1e6);
    P().headsetReports++;
    if (!ui) NameSender(3);
    return r;
}

void InstallProbe() {
    SimInstall();
    Probe& p = P();
    p.sim = HidApi();
    p.wrapped = p.sim;
    p.wrapped.CreateFileW = ProbeCreateFileW;
    p.wrapped.CloseHandle = ProbeCloseHandle;
    p.wrapped.WriteFile = ProbeWriteFile;
    p.wrapped.ReadFile = ProbeReadFile;
    p.wrapped.GetOverlappedResult = ProbeGetOverlappedResult;
    p.wrapped.HidD_SetOutputReport = ProbeSetOutputReport;
    SetHidApi(&p.wrapped);
    p.uiThread = GetCurrentThreadId();
}

void PlugAll(bool plugged) {
    for (SimKind k : kKinds) SimGetDevice(k).PlugCable(plugged);
    std::lock_guard<std::mutex> g(P().lock);
    for (int k = 0; k < 4; ++k) P().vendorPaths[k] = plugged ? Lower(SimGetDevice(kKinds[k]).VendorPath()) : L"";
    // The headset's one interface carries its commands and its LED reports.
}

void SetAnswerDelay(DWORD ms) {
    for (SimKind k : kKinds) SimGetDevice(k).SetAnswerDelay(ms);
}

// ---- the message loop --------------------------------------------------------------------------

// Runs this thread's messages until the condition holds or the time is up. The pages repaint
// without pause, so the condition is looked at between bounded runs of messages.
bool PumpUntil(const std::function<bool()>& done, double seconds) {
    const double end = Seconds() + seconds;
    for (;;) {
        MSG msg;
        int taken = 0;
        while (taken++ < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done()) return true;
        const double left = end - Seconds();
        if (left <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)std::min(10.0, left * 1000 + 1), QS_ALLINPUT);
    }
}

void PumpFor(double seconds) { PumpUntil([] { return false; }, seconds); }

// ---- the report ----------------------------------------------------------------------------------

std::string g_report;

void Line(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_report += text;
    g_report += "\n";
    fputs(text, stdout);
    fputs("\n", stdout);
    fflush(stdout);
}

std::wstring BinDir() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    return path;
}

std::wstring FreshUserRoot(const wchar_t* name) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring root = std::wstring(tmp) + name + std::to_wstring(GetCurrentProcessId()) + L"_" +
                        std::to_wstring(GetTickCount());
    CreateDirectoryW(root.c_str(), nullptr);
    return root;
}

// ---- 1. start of the real program ----------------------------------------------------------------

HWND VisibleMainWindowOf(DWORD pid) {
    for (HWND h = FindWindowW(L"MainWnd", nullptr); h; h = FindWindowExW(nullptr, h, L"MainWnd", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == pid && IsWindowVisible(h)) return h;
    }
    return nullptr;
}

// Seconds from creating the program's process to its main window shown; negative on failure.
double StartOnce(const std::wstring& userRoot) {
    std::wstring cmd = L"\"" + BinDir() + L"QuellonRGB.exe\" --simulate";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    SetEnvironmentVariableW(L"LOCALAPPDATA", userRoot.c_str());
    const double t0 = Seconds();
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si, &pi))
        return -1;
    HWND window = nullptr;
    double shown = -1;
    while (Seconds() - t0 < 30) {
        if ((window = VisibleMainWindowOf(pi.dwProcessId))) {
            shown = Seconds() - t0;
            break;
        }
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    // A system close ends the program; it is given time to end as a user's would.
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return shown;
}

// ---- 2. the channel beside the floor -------------------------------------------------------------

// One frame of the bare loop: the same chunk packets, each an overlapped write and an
// overlapped read of its answer, with one event each.
bool BareFrame(HANDLE h, HANDLE writeEvent, HANDLE readEvent, const BYTE* frame) {
    const HidApiTable& api = HidApi();
    HidCommandPacket packet = {};
    packet.reportId = QUELLON_COMMAND_REPORT_ID;
    packet.command = HID_CMD_LIGHT_FRAME;
    for (int offset = 0; offset < kFrameBytes; offset += HID_CHUNK_WIRED) {
        const int len = std::min(HID_CHUNK_WIRED, kFrameBytes - offset);
        packet.length = (BYTE)len;
        packet.SetAddress(offset);
        memcpy(packet.data, frame + offset, len);
        HidPacketSetChecksum(packet.Bytes());
        OVERLAPPED w{};
        w.hEvent = writeEvent;
        DWORD n = 0;
        if (!api.WriteFile(h, packet.Bytes(), HID_PACKET_SIZE, nullptr, &w) && GetLastError() != ERROR_IO_PENDING)
            return false;
        if (WaitForSingleObject(writeEvent, 1000) != WAIT_OBJECT_0 || !api.GetOverlappedResult(h, &w, &n, TRUE))
            return false;
        BYTE answer[HID_PACKET_SIZE];
        OVERLAPPED r{};
        r.hEvent = readEvent;
        if (!api.ReadFile(h, answer, HID_PACKET_SIZE, nullptr, &r) && GetLastError() != ERROR_IO_PENDING) return false;
        if (WaitForSingleObject(readEvent, 1000) != WAIT_OBJECT_0 || !api.GetOverlappedResult(h, &r, &n, TRUE))
            return false;
    }
    return true;
}

struct ChannelFigures {
    double channelMicros;
    double floorMicros;
};

// Microseconds per 170-LED frame through the channel and through the bare loop, taken in
// alternating rounds so that both see the same machine.
ChannelFigures ChannelBesideFloor(DWORD answerDelay, int framesPerRound, int rounds) {
    SimReset();
    SimGetDevice(SimKind::Keyboard).PlugCable(true);
    SimGetDevice(SimKind::Keyboard).SetAnswerDelay(answerDelay);
    const std::wstring path = SimGetDevice(SimKind::Keyboard).VendorPath();
    BYTE frame[kFrameBytes];
    for (int i = 0; i < kFrameBytes; ++i) frame[i] = (BYTE)(i * 7);

    CHidCommandChannel channel;
    channel.OpenInterface(path.c_str(), FALSE);
    const HidApiTable& api = HidApi();
    HANDLE bare = api.CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    HANDLE we = CreateEventW(nullptr, TRUE, FALSE, nullptr), re = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Every handle gets its own copy of each answer: the other handle's copies are drained by
    // closing and opening it between its rounds.
    double channelTime = 0, floorTime = 0;
    int channelFrames = 0, floorFrames = 0;
    for (int round = 0; round < rounds; ++round) {
        channel.CloseInterfaces();
        channel.OpenInterface(path.c_str(), FALSE);
        double t = Seconds();
        for (int i = 0; i < framesPerRound; ++i)
            if (channel.StreamLightFrame(frame, kFrameBytes) == HID_RESULT_OK) ++channelFrames;
        channelTime += Seconds() - t;
        channel.CloseInterfaces();

        api.CloseHandle(bare);
        bare = api.CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        t = Seconds();
        for (int i = 0; i < framesPerRound; ++i)
            if (BareFrame(bare, we, re, frame)) ++floorFrames;
        floorTime += Seconds() - t;
    }
    api.CloseHandle(bare);
    CloseHandle(we);
    CloseHandle(re);
    SimReset();
    return {channelFrames ? channelTime * 1e6 / channelFrames : -1, floorFrames ? floorTime * 1e6 / floorFrames : -1};
}

// ---- 3. the real main window ---------------------------------------------------------------------

struct Window {
    CMainWnd* wnd = nullptr;
    HWND hwnd = nullptr;

    bool Start() {
        wnd = new CMainWnd();
        hwnd = wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        if (!hwnd) return false;
        wnd->CenterWindow();
        return PumpUntil([this] { return IsWindowVisible(hwnd) != FALSE; }, 30);
    }
    void Stop() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        PumpFor(0.2);
        delete wnd;
        wnd = nullptr;
    }
    CTarnockUSBDevice* Page(int kind) {
        MainWndPageLists& l = wnd->PageLists();
        switch (kind) {
        case 0: return l.keyboards.empty() ? nullptr : l.keyboards[0];
        case 1: return l.mice.empty() ? nullptr : l.mice[0];
        case 2: return l.mousePads.empty() ? nullptr : l.mousePads[0];
        default: return l.headsets.empty() ? nullptr : l.headsets[0];
        }
    }
    bool AllOpen(bool open) {
        for (int k = 0; k < 4; ++k) {
            CTarnockUSBDevice* page = Page(k);
            if (open ? !(page && page->CommandChannel().m_isOpen) : (page && page->CommandChannel().m_isOpen))
                return false;
        }
        return true;
    }
};

struct Counters {
    double wall, cpu;
    long long blocked;
    long frames[4];
};

Counters Take() {
    Counters c{Seconds(), ProcessCpuSeconds(), P().uiBlockedMicros.load(), {}};
    for (int k = 0; k < 3; ++k) c.frames[k] = P().framesEnded[k].load();
    c.frames[3] = P().headsetReports.load() / kHeadsetReportsPerFrame;
    return c;
}

struct Sample {
    double cpuPercent;
    double fps[4];
    double blockedPercent;
    std::vector<std::pair<double, std::string>> threads; // CPU % of one core, name
};

Sample Measure(double seconds) {
    PumpFor(1.0); // settle
    const std::map<DWORD, double> threadsBefore = ThreadCpuSeconds();
    Counters a = Take();
    PumpFor(seconds);
    Counters b = Take();
    const std::map<DWORD, double> threadsAfter = ThreadCpuSeconds();
    Sample s{};
    for (const auto& [id, cpu] : threadsAfter) {
        auto before = threadsBefore.find(id);
        const double used = cpu - (before == threadsBefore.end() ? 0 : before->second);
        std::lock_guard<std::mutex> g(g_threadNamesLock);
        auto name = g_threadNames.find(id);
        s.threads.push_back({100.0 * used / (b.wall - a.wall),
                             name != g_threadNames.end() ? name->second : "thread " + std::to_string(id)});
    }
    std::sort(s.threads.begin(), s.threads.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    const double wall = b.wall - a.wall;
    s.cpuPercent = 100.0 * (b.cpu - a.cpu) / wall;
    s.blockedPercent = 100.0 * (b.blocked - a.blocked) / 1e6 / wall;
    for (int k = 0; k < 4; ++k) s.fps[k] = (b.frames[k] - a.frames[k]) / wall;
    return s;
}

// The keyboard streams only in its audio and companion-colour modes: the companion-colour mode
// is chosen as the lighting command does it (store, save, apply, write).
void KeyboardStreams(Window& w, bool streams) {
    CTarnockUSBDevice* page = w.Page(0);
    if (!page) return;
    LightInfo info = page->GetLightSettings();
    info.mode = streams ? 30 : 1;
    page->SetLightSettings(info);
    page->SaveProfile();
    page->ApplyProfile();
    page->WriteLightSettings(0, 0, 1, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// ---- the run ----------------------------------------------------------------------------------

struct Options {
    std::wstring out;
    int cycles = 1000;
    double idleSeconds = 30;
    double streamSeconds = 10;
    int starts = 5;
};

Options ParseOptions() {
    Options o;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i) {
        std::wstring a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::wstring(argv[++i]) : std::wstring(); };
        if (a == L"--cycles") o.cycles = _wtoi(next().c_str());
        else if (a == L"--idle") o.idleSeconds = _wtof(next().c_str());
        else if (a == L"--stream") o.streamSeconds = _wtof(next().c_str());
        else if (a == L"--starts") o.starts = _wtoi(next().c_str());
        else o.out = a;
    }
    LocalFree(argv);
    return o;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

} // namespace

int main() {
    const Options opt = ParseOptions();
    SetEnvironmentVariableW(L"QUELLON_SIMULATE", L"1");

    // 1. Start of the real program, first with a fresh user folder, then with the one it made.
    const std::wstring startRoot = FreshUserRoot(L"quellon_bench_start_");
    std::vector<double> starts;
    for (int i = 0; i < opt.starts; ++i) starts.push_back(StartOnce(startRoot));
    const double firstStart = starts.empty() ? -1 : starts[0];
    std::vector<double> later(starts.size() > 1 ? starts.begin() + 1 : starts.end(), starts.end());
    std::sort(later.begin(), later.end());
    const double medianStart = later.empty() ? firstStart : later[later.size() / 2];

    // The rest runs in this process, on the simulator behind the probe.
    const std::wstring userRoot = FreshUserRoot(L"quellon_bench_");
    SetEnvironmentVariableW(L"LOCALAPPDATA", userRoot.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB");
    InstallProbe();
    SimReset();

    // 2. The channel beside the floor.
    const ChannelFigures cost0 = ChannelBesideFloor(0, 200, 5);
    const ChannelFigures cost1 = ChannelBesideFloor(1, 50, 4);

    // 3. The real main window with all four devices.
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    InitResource();
    RegisterInstanceMessage();
    RegisterGuidMessages();
    RegisterProgramMessages();
    PlugAll(true);
    Window w;
    if (!w.Start() || !PumpUntil([&] { return w.AllOpen(true); }, 30)) {
        Line("the main window did not start with four devices");
        return 1;
    }
    // The connect steps run 500 ms after the attach.
    PumpFor(1.5);
    std::unique_lock<std::mutex> names(g_threadNamesLock);
    g_threadNames[GetCurrentThreadId()] = "UI";
    const std::pair<int, const char*> workers[] = {
        {WORKER_SLOT_DEVICE_SCAN, "device scan"}, {WORKER_SLOT_COMPANION, "companion watchdog"},
        {WORKER_SLOT_LIGHT_SYNC, "lighting sync"}};
    for (const auto& [slot, name] : workers)
        if (HANDLE h = w.wnd->GetWorkerThread(slot)) g_threadNames[GetThreadId(h)] = name;
    for (int k = 0; k < 4; ++k)
        if (CTarnockUSBDevice* page = w.Page(k))
            if (HANDLE h = page->LightThreadHandle()) g_threadNames[GetThreadId(h)] = std::string(kKindNames[k]) + " light thread";
    names.unlock();

    struct Row {
        const char* name;
        DWORD delay;
        Sample s;
    };
    std::vector<Row> rows;
    // Idle: the program hands the lighting to the devices (the headset is always lit by the
    // program, so it keeps streaming); the keyboard in a mode it runs itself.
    KeyboardStreams(w, false);
    w.wnd->SetSoftwareLighting(0);
    SetAnswerDelay(0);
    rows.push_back({"idle (lighting handed to the devices)", 0, Measure(opt.idleSeconds)});
    for (DWORD delay : {1u, 0u}) {
        SetAnswerDelay(delay);
        w.wnd->SetSoftwareLighting(0);
        KeyboardStreams(w, true);
        w.Page(0)->SetSoftwareLighting(1);
        rows.push_back({"keyboard streams", delay, Measure(opt.streamSeconds)});
        w.wnd->SetSoftwareLighting(1);
        rows.push_back({"all four stream", delay, Measure(opt.streamSeconds)});
    }
    KeyboardStreams(w, false);
    SetAnswerDelay(0);

    // 4. Plug/unplug cycles of all four devices, each to the end of the connect step (the
    // keyboard has been configured and the three streaming devices get frames again).
    auto Cycle = [&]() -> bool {
        // The simulator runs in this process and keeps its packet and open logs up to their
        // bounds (20000 entries each, some MiB), which they reach only after hundreds of
        // cycles: emptied before every cycle, they leave the memory figures to the program.
        for (SimKind k : kKinds) SimGetDevice(k).ClearPacketLog();
        SimClearOpenLog();
        PlugAll(false);
        if (!PumpUntil([&] { return w.AllOpen(false); }, 10)) return false;
        const int begins = SimGetDevice(SimKind::Keyboard).BeginCount();
        const long mouse = P().framesEnded[1], pad = P().framesEnded[2], headset = P().headsetReports;
        PlugAll(true);
        return PumpUntil(
            [&] {
                return w.AllOpen(true) && SimGetDevice(SimKind::Keyboard).BeginCount() > begins &&
                       P().framesEnded[1] > mouse && P().framesEnded[2] > pad && P().headsetReports > headset;
            },
            10);
    };
    bool cyclesOk = Cycle();
    PumpFor(1.0);
    const MemoryFigures afterFirst = Memory();
    int done = 1;
    const double cycleStart = Seconds();
    MemoryFigures afterHalf = afterFirst;
    for (; done < opt.cycles && cyclesOk; ++done) {
        cyclesOk = Cycle();
        if (done == opt.cycles / 2) afterHalf = Memory();
    }
    const double perCycle = (Seconds() - cycleStart) / std::max(1, done - 1);
    PumpFor(1.0);
    const MemoryFigures afterAll = Memory();
    w.Stop();

    // ---- the table -----------------------------------------------------------------------------
    const double capacity0 = cost0.floorMicros > 0 ? 1e6 / cost0.floorMicros : 0;
    const double capacity1 = cost1.floorMicros > 0 ? 1e6 / cost1.floorMicros : 0;
    Line("Quellon-RGB benchmark on the simulated devices (all figures from this one run)");
    Line("");
    Line("| figure | value | target | |");
    Line("|---|---|---|---|");
    Line("| start to main window shown, real program, first start (fresh user folder) | %.3f s | < 1 s | %s |",
         firstStart, Verdict(firstStart >= 0 && firstStart < 1));
    Line("| start to main window shown, real program, median of %d later starts | %.3f s | < 1 s | %s |",
         (int)later.size(), medianStart, Verdict(medianStart >= 0 && medianStart < 1));
    for (const Row& r : rows) {
        const bool idle = r.name[0] == 'i';
        Line("| CPU per wall second, %s, answers after %lu ms | %.2f %% of one core | %s | %s |", r.name,
             (unsigned long)r.delay, r.s.cpuPercent, idle ? "< 0.5 %" : "", idle ? Verdict(r.s.cpuPercent < 0.5) : "");
    }
    for (const Row& r : rows) {
        if (r.name[0] == 'i') continue;
        const double capacity = r.delay ? capacity1 : capacity0;
        Line("| frames begun per second, %s, answers after %lu ms: keyboard / mouse / pad / headset | %.0f / %.0f / %.0f / %.0f "
             "| %d/s timer; keyboard can take %.0f/s | |",
             r.name, (unsigned long)r.delay, r.s.fps[0], r.s.fps[1], r.s.fps[2], r.s.fps[3], kFrameTimerRate,
             std::min<double>(kFrameTimerRate, capacity));
    }
    for (const Row& r : rows) {
        const bool four = r.name[0] == 'a';
        Line("| UI thread blocked in device I/O, %s, answers after %lu ms | %.1f %% | %s | %s |", r.name,
             (unsigned long)r.delay, r.s.blockedPercent, four ? "< 20 %" : "", four ? Verdict(r.s.blockedPercent < 20) : "");
    }
    const std::pair<int, ChannelFigures> costs[2] = {{0, cost0}, {1, cost1}};
    for (const auto& [delay, c] : costs) {
        const double ratio = c.floorMicros > 0 ? c.channelMicros / c.floorMicros : 0;
        Line("| channel per 170-LED frame, answers after %d ms: channel / floor | %.0f / %.0f us = %.2fx | <= 1.2x "
             "| %s |",
             delay, c.channelMicros, c.floorMicros, ratio, Verdict(ratio > 0 && ratio <= 1.2));
    }
    Line("| plug/unplug cycles of all four devices | %d of %d, %.2f s each | | %s |", done, opt.cycles, perCycle,
         cyclesOk ? "" : "a cycle did not complete");
    Line("| working set after the first cycle / half of them / the last | %.1f / %.1f / %.1f MiB (committed %.1f / %.1f / "
         "%.1f) | no growth | %s |",
         afterFirst.workingSetMiB, afterHalf.workingSetMiB, afterAll.workingSetMiB, afterFirst.committedMiB,
         afterHalf.committedMiB, afterAll.committedMiB,
         Verdict(afterAll.committedMiB <= afterFirst.committedMiB + 1.0));
    Line("| handles after the first cycle / after the last | %lu / %lu | no growth | %s |",
         (unsigned long)afterFirst.handles, (unsigned long)afterAll.handles,
         Verdict(afterAll.handles <= afterFirst.handles + 4));

    Line("");
    Line("Where the time goes: CPU %% of one core per thread of this process (threads above 0.1 %%);");
    Line("Wine's server, a process of its own, is not counted here.");
    Line("");
    for (const Row& r : rows) {
        std::string text;
        for (const auto& [pct, name] : r.s.threads) {
            if (pct < 0.1) break;
            char item[96];
            snprintf(item, sizeof(item), "%s%s %.1f", text.empty() ? "" : ", ", name.c_str(), pct);
            text += item;
        }
        Line("- %s, answers after %lu ms: %s", r.name, (unsigned long)r.delay, text.c_str());
    }

    if (!opt.out.empty()) {
        FILE* f = _wfopen(opt.out.c_str(), L"wb");
        if (f) {
            fwrite(g_report.data(), 1, g_report.size(), f);
            fclose(f);
        }
    }
    SimReset();
    SimUninstall();
    return 0;
}
