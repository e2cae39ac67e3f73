// The journeys' harness: the program's process, the simulator's state folder, screen pixels.
#include "Journey.h"
#include <tlhelp32.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <gtest/gtest.h>
#include "XDisplay.h"

namespace journey {

namespace {
// The tray menu (skin/menu.xml): items 32 high, about first, exit last.
constexpr int kTrayMenuItemHeight = 32;
}  // namespace
namespace {

// Cuts the path just after the last backslash and keeps it, so a file name can be appended
// directly.
std::wstring BinDir() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    return path;
}

// Two digits make one byte: "a7" gives 10 << 4 | 7 = 167. A single digit left at the end is
// dropped, and the characters are not checked.
std::vector<BYTE> FromHex(const char* p, size_t n) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<BYTE> out(n / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (BYTE)(nibble(p[2 * i]) << 4 | nibble(p[2 * i + 1]));
    return out;
}

// Replaces an existing file. The result is true only if every byte was written.
bool WriteText(const std::wstring& path, const std::string& text) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(f, text.data(), (DWORD)text.size(), &put, nullptr) && put == text.size();
    CloseHandle(f);
    return ok;
}

// Carries the process id into the enumeration and the matching windows out of it, through the
// callback's LPARAM.
struct FindWindows {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisible(HWND h, LPARAM param) {
    auto* f = reinterpret_cast<FindWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == f->pid && IsWindowVisible(h)) f->found.push_back(h);
    // TRUE keeps the enumeration going, so all windows of the process are gathered.
    return TRUE;
}

}  // namespace

std::string ReadShared(const std::wstring& path) {
    std::string text;
    // Sharing all three kinds of access lets another process write, replace or delete the file
    // while it is read here. A file that cannot be opened gives the same empty text as an empty
    // one.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got) text.append(buf, got);
    CloseHandle(f);
    return text;
}

// The condition is tested before the clock, so it is tried at least once even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
}

std::vector<BYTE> DeviceView::Bytes(const std::string& area, size_t offset, size_t length) const {
    auto it = areas.find(area);
    // An unknown area or a range past its end gives an empty vector, so a test that compares bytes
    // fails instead of reading out of bounds.
    if (it == areas.end() || offset + length > it->second.size()) return {};
    return std::vector<BYTE>(it->second.begin() + offset, it->second.begin() + offset + length);
}

UserFolders::UserFolders() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The process id and the tick count keep runs apart, so one run does not meet the state of
    // another.
    m_root = std::wstring(tmp) + L"quellon_journey_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
             std::to_wstring(GetTickCount());
    m_sim = m_root + L"\\sim";
    m_chip = m_root + L"\\chip";
    // The root has to come first, because CreateDirectoryW makes only the last folder of a path.
    CreateDirectoryW(m_root.c_str(), nullptr);
    CreateDirectoryW(m_sim.c_str(), nullptr);
    CreateDirectoryW(m_chip.c_str(), nullptr);
}

bool SimView::AllFourTalkedTo() const {
    // Presence is checked before at(), which throws for a missing key. A device counts only if its
    // cable is in and it has received at least one packet.
    for (const char* d : {"keyboard", "mouse", "mousepad", "headset"})
        if (!devices.count(d) || !devices.at(d).cable || devices.at(d).packets == 0) return false;
    return true;
}

bool UserFolders::ReadSim(SimView& view) const {
    std::string text = ReadShared(m_sim + L"\\state.txt");
    // The 19 characters are the format's name and its version. An absent, empty or different file
    // is refused before the caller's view is touched.
    if (text.compare(0, 19, "quellon-sim-state 1") != 0) return false;
    view = SimView();
    // The device that the following lines belong to. It is null outside a device block, and device
    // lines found there are skipped.
    DeviceView* device = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t blank = line.find(' ');
        // A line without a blank is all key and has an empty value, such as end-device.
        std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "stamp") view.stamp = strtoull(value.c_str(), nullptr, 10);
        else if (key == "commands-done") view.commandsDone = strtoull(value.c_str(), nullptr, 10);
        else if (key == "device") device = &view.devices[value];
        else if (key == "end-device") device = nullptr;
        else if (!device) continue;
        else if (key == "cable") device->cable = value == "1";
        else if (key == "receiver") device->receiver = value == "1";
        else if (key == "online") device->online = value == "1";
        else if (key == "software-lighting") device->softwareLighting = value == "1";
        else if (key == "packets") device->packets = strtoull(value.c_str(), nullptr, 10);
        else if (key == "area" || key == "headset-levels") {
            // The name may contain blanks itself, so the split is at the last one: "x 1 0aff"
            // gives the name "x 1" and the bytes 0x0A, 0xFF.
            size_t last = value.rfind(' ');
            if (last == std::string::npos) continue;
            // The prefix keeps a headset level apart from an area of the same name in the one map.
            device->areas[(key == "area" ? "" : "levels ") + value.substr(0, last)] =
                FromHex(value.c_str() + last + 1, value.size() - last - 1);
        }
    }
    return true;
}

// The state is read afresh for each try. The last view read goes to the caller even on a timeout,
// so a failing test can show what it saw.
bool UserFolders::WaitSim(const std::function<bool(const SimView&)>& done, DWORD timeoutMs, SimView* last) const {
    SimView view;
    bool ok = WaitUntil([&] { return ReadSim(view) && done(view); }, timeoutMs);
    if (last) *last = view;
    return ok;
}

bool UserFolders::SimCommand(const std::string& lines) const {
    // Commands are numbered in order, and the number is used up even if writing fails.
    unsigned n = m_nextCommand++;
    std::wstring name = m_sim + L"\\command-" + std::to_wstring(n) + L".txt";
    // Written under a temporary name and then renamed, so a file with the final name is complete
    // from the moment it appears.
    if (!WriteText(name + L".part", lines + "\n") || !MoveFileExW((name + L".part").c_str(), name.c_str(), 0)) return false;
    // Done when the simulator's count of finished commands has reached this number.
    return WaitSim([n](const SimView& v) { return v.commandsDone >= n; });
}

Program::~Program() {
    if (!m_pi.hProcess) return;
    // A program that a failed test left running is ended by force. The wait after it makes sure
    // the process is gone before its folders are used again.
    if (WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(m_pi.hProcess, 99);
        WaitForSingleObject(m_pi.hProcess, 10000);
    }
    CloseHandle(m_pi.hProcess);
    CloseHandle(m_pi.hThread);
}

bool Program::Start() {
    // A new process has a new simulator: what the last one left is no state of this one.
    for (const wchar_t* name : {L"state.txt", L"packets-keyboard.txt", L"packets-mouse.txt", L"packets-mousepad.txt", L"packets-headset.txt"})
        DeleteFileW((m_folders.SimDir() + L"\\" + name).c_str());
    // The program's own environment: this process's folders belong to the layout window.
    std::map<std::wstring, std::wstring> set{{L"LOCALAPPDATA", m_folders.Root()},
                                             {L"QUELLON_SIM_STATE", m_folders.SimDir()},
                                             {L"QUELLON_SIMCONF_DIR", m_folders.ChipDir()}};
    // An environment block is a row of entries, each ended by a null, with one more null after the
    // last.
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry; entry += wcslen(entry) + 1) {
        // The search for the equals sign starts at 1, because Windows keeps entries whose names
        // begin with one, such as "=C:".
        std::wstring name(entry, std::max<size_t>(1, std::wstring(entry).find(L'=', 1)));
        bool replaced = false;
        for (const auto& [key, value] : set) replaced = replaced || _wcsicmp(name.c_str(), key.c_str()) == 0;
        // Names are compared without regard to case, as Windows treats them. QUELLON_SIMULATE is
        // dropped too, so simulation is requested by the command line alone.
        if (!replaced && _wcsicmp(name.c_str(), L"QUELLON_SIMULATE") != 0) block.append(entry).push_back(0);
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [key, value] : set) block.append(key + L"=" + value).push_back(0);
    block.push_back(0);
    std::wstring cmd = L"\"" + BinDir() + L"QuellonRGB.exe\" --simulate";
    STARTUPINFOW si{sizeof(si)};
    // Forgets the window of an earlier run, whose handle means nothing for the new process.
    m_main = nullptr;
    // The Unicode flag tells the system that the block holds wide characters. Without it the block
    // would be read as ANSI text.
    return CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                          BinDir().c_str(), &si, &m_pi) != 0;
}

// A wait of 0 ms only asks for the state. False also covers a program that was never started.
bool Program::Running() const { return m_pi.hProcess && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }

bool Program::WaitEnd(DWORD timeoutMs) { return WaitForSingleObject(m_pi.hProcess, timeoutMs) == WAIT_OBJECT_0; }

// While the process still runs the system reports 259, so wait for the end first. The preset -1
// stays if the query fails.
DWORD Program::ExitCode() const {
    DWORD code = (DWORD)-1;
    GetExitCodeProcess(m_pi.hProcess, &code);
    return code;
}

HWND Program::WaitMainWindow(DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // Goes through all top-level windows of this class, since another process may have one
            // too. The process id decides.
            for (HWND h = FindWindowW(L"MainWnd", nullptr); h; h = FindWindowExW(nullptr, h, L"MainWnd", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                if (pid == m_pi.dwProcessId && IsWindowVisible(h)) return (found = h) != nullptr;
            }
            // Ends the wait early when the program has died. The result is then null, as on a
            // timeout.
            return !Running();
        },
        timeoutMs);
    if (!found) return nullptr;
    m_main = found;
    // It shows at the skin's size first and takes the size for the monitor's DPI right after.
    m_laidOut = Layout::ClientSize();
    WaitLaidOut(timeoutMs);
    return found;
}

// Take this list before an action and hand it to WaitNewWindow afterwards, which looks for a
// window that is not in it.
std::vector<HWND> Program::OtherWindows() const {
    FindWindows f{m_pi.dwProcessId, {}};
    EnumWindows(CollectVisible, (LPARAM)&f);
    std::vector<HWND> out;
    for (HWND h : f.found)
        if (h != m_main) out.push_back(h);
    return out;
}

HWND Program::WaitNewWindow(const std::vector<HWND>& known, DWORD timeoutMs) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND h : OtherWindows()) {
                bool old = false;
                for (HWND k : known) old = old || k == h;
                RECT r;
                // Wine keeps an input-method window of 1 x 1 per thread: not a window a user sees.
                if (!old && GetWindowRect(h, &r) && r.right - r.left > 8) return (found = h) != nullptr;
            }
            return false;
        },
        timeoutMs);
    return found;
}

// The skin is 1000 units wide, so a client width of 1500 gives 1.5.
double Program::Scale() const {
    RECT c{};
    GetClientRect(m_main, &c);
    return (c.right - c.left) / 1000.0;
}

SIZE Program::ClientSize() const {
    RECT client{};
    GetClientRect(m_main, &client);
    return SIZE{client.right, client.bottom};
}

// Turns a place in the main window's client area into screen coordinates, which the clicks need.
RECT Program::OnScreen(RECT place) const {
    POINT origin{0, 0};
    ClientToScreen(m_main, &origin);
    OffsetRect(&place, origin.x, origin.y);
    return place;
}

bool Program::WaitLaidOut(DWORD timeoutMs) const {
    return WaitUntil([&] {
        SIZE size = ClientSize();
        return size.cx == m_laidOut.cx && size.cy == m_laidOut.cy;
    }, timeoutMs);
}

RECT Program::Control(const wchar_t* name, int nth) const {
    // Showing the window again lays it out anew, through the skin's size for a moment.
    WaitLaidOut(5000);
    RECT place{};
    // An unknown control gives an empty rectangle, which the click methods check for before they
    // click.
    return Layout::Find(name, ClientSize(), place, nth) ? OnScreen(place) : RECT{};
}

bool Program::SelectOption(const wchar_t* name, int nth) const {
    RECT r = Control(name, nth);
    // The test's own layout follows the selection only after the click has succeeded. This keeps
    // later lookups in step with the program.
    return !IsRectEmpty(&r) && xdisplay::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2) && Layout::FollowSelect(name, nth);
}

RECT Program::SliderThumb(const wchar_t* name, int value) const {
    RECT place{};
    return Layout::SliderThumb(name, value, ClientSize(), place) ? OnScreen(place) : RECT{};
}

bool Program::ClickSlider(const wchar_t* name, int value) const {
    RECT r = SliderThumb(name, value);
    return !IsRectEmpty(&r) && xdisplay::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The fractions run from the first pixel to the last: in a control 101 pixels wide, 0 is its left
// edge, 0.5 is 50 pixels in and 1 is the last pixel inside.
bool Program::ClickControl(const wchar_t* name, double fx, double fy, int button) const {
    RECT r = Control(name);
    if (IsRectEmpty(&r)) return false;
    return xdisplay::Click(r.left + (int)std::lround((r.right - r.left - 1) * fx), r.top + (int)std::lround((r.bottom - r.top - 1) * fy), button);
}

bool Program::ClickIntoEdit(const wchar_t* name) const {
    if (!ClickControl(name)) return false;
    // Typing may start only once the program has put the focus into an Edit control directly under
    // the main window, which happens some time after the click.
    return WaitUntil([&] {
        HWND focus = FocusOf(m_main);
        wchar_t cls[16] = {};
        return focus && GetParent(focus) == m_main && GetClassNameW(focus, cls, 16) && _wcsicmp(cls, L"Edit") == 0;
    });
}

bool Program::ClickTrayItem(int slot) const {
    // Listed before the click, so that the menu is the window that is new afterwards.
    std::vector<HWND> before = OtherWindows();
    if (!ClickTrayIcon(3)) {
        ADD_FAILURE() << "no tray icon";
        return false;
    }
    HWND menu = WaitNewWindow(before);
    if (!menu) {
        ADD_FAILURE() << "no tray menu";
        return false;
    }
    RECT r;
    GetWindowRect(menu, &r);
    const int item = (int)(kTrayMenuItemHeight * Scale());
    // Aims at the middle of an item, past a border of 1 pixel. At scale 1, slot 0 is 17 below the
    // top and slot 2 is 81 below. A negative slot counts as the last item, 17 above the bottom.
    const int y = slot >= 0 ? r.top + 1 + item * slot + item / 2 : r.bottom - 1 - item / 2;
    if (ClickInto(menu, (r.left + r.right) / 2, y)) return true;
    ADD_FAILURE() << "the tray menu is not on the screen";
    return false;
}

bool Program::QuitFromTray() {
    // The last item is exit.
    if (!ClickTrayItem(-1)) return false;
    if (!WaitEnd(20000)) {
        ADD_FAILURE() << "the program still runs after exit";
        return false;
    }
    EXPECT_EQ(ExitCode(), 0u);
    return ExitCode() == 0;
}

// GetFocus sees only the caller's own thread, so the thread that owns the window is asked instead.
HWND FocusOf(HWND window) {
    GUITHREADINFO gui{sizeof(gui)};
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) ? gui.hwndFocus : nullptr;
}

int CountPixels(const RECT& r, const std::function<bool(uint32_t)>& test) {
    xdisplay::Shot shot;
    // A result of -1 means that the screen could not be read, as opposed to 0 for no match.
    if (!shot.Grab(r)) return -1;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += test(shot.At(x, y));
    return n;
}

int BrightPixels(const RECT& r, int level) {
    return CountPixels(r, [level](uint32_t c) {
        // Each of the three channels must lie above the level, so a strong pure colour does not
        // count as bright.
        return (int)((c >> 16) & 255) > level && (int)((c >> 8) & 255) > level && (int)(c & 255) > level;
    });
}

int ColourPixels(const RECT& r, uint32_t rgb, int tol) {
    xdisplay::Shot shot;
    return shot.Grab(r) ? shot.Count(r, rgb, tol) : -1;
}

// Wine keeps the X window's id in this property. The result is 0 if the property is not there.
ULONG_PTR XWindowOf(HWND h) { return (ULONG_PTR)GetPropW(h, L"__wine_x11_whole_window"); }

bool XViewable(ULONG_PTR window) {
    std::string out;
    xdisplay::RunScript("xwininfo -id " + std::to_string(window) + " 2>/dev/null | grep -c IsViewable", &out);
    // The script prints the number of matching lines, which is 1 for a window that is shown.
    return out.compare(0, 1, "1") == 0;
}

// The X id has to be fetched while the window still exists, since it cannot be looked up
// afterwards. Both the Win32 window and its picture on the screen must be gone.
bool WaitGone(HWND window, ULONG_PTR shownIn, DWORD timeoutMs) {
    return WaitUntil([&] { return !IsWindow(window) && !XViewable(shownIn); }, timeoutMs);
}

ULONG_PTR XUnderPointer() {
    std::string out;
    if (xdisplay::RunScript("xdotool getmouselocation --shell", &out) != 0) return 0;
    // The id follows the 7 characters of "WINDOW=". If the tool fails or the text is absent, the
    // result is 0.
    const size_t at = out.find("WINDOW=");
    return at == std::string::npos ? 0 : strtoull(out.c_str() + at + 7, nullptr, 10);
}

bool PointInto(HWND window, int x, int y, DWORD timeoutMs) {
    // The pointer is moved again on every try, until the X server names this window under it. The
    // test against 0 keeps two failed lookups from counting as a match.
    return WaitUntil([&] { return xdisplay::MoveTo(x, y) && XWindowOf(window) != 0 && XUnderPointer() == XWindowOf(window); },
                     timeoutMs);
}

// Clicks only when the window is really under the pointer, so a covering window does not get the
// click.
bool ClickInto(HWND window, int x, int y, int button) { return PointInto(window, x, y) && xdisplay::Click(x, y, button); }

bool ProcessRuns(const wchar_t* exeName) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return false;
    // The size must be set first, or Process32FirstW fails.
    PROCESSENTRY32W e{sizeof(e)};
    bool found = false;
    for (BOOL more = Process32FirstW(snap, &e); more && !found; more = Process32NextW(snap, &e))
        found = _wcsicmp(e.szExeFile, exeName) == 0;
    CloseHandle(snap);
    return found;
}

RECT TrayRect() {
    // Wine's stand-alone tray window (there is no task bar without a desktop window); its
    // Win32 window is not one this process can find, so the X server names its place.
    Layout::DropTrayIcon();
    // Stays empty if the script fails or its output does not fit, and ClickTrayIcon then returns
    // false.
    RECT r{};
    std::string out;
    if (xdisplay::RunScript("xwininfo -root -tree | grep '\"Wine System Tray\"' | head -n 1", &out) != 0) return r;
    int w = 0, h = 0, x = 0, y = 0;
    // For example, "64x32+10+20" after the last bracket gives left 10, top 20, right 74 and bottom
    // 52.
    size_t at = out.rfind(')');  // after the class names: WIDTHxHEIGHT+X+Y
    if (at != std::string::npos && sscanf(out.c_str() + at + 1, " %dx%d+%d+%d", &w, &h, &x, &y) == 4)
        r = RECT{x, y, x + w, y + h};
    return r;
}

bool ClickTrayIcon(int button) {
    RECT tray = TrayRect();
    if (tray.bottom <= tray.top) return false;
    // Icons are taken as square and lined up from the left, so half the height in both directions
    // is the middle of the first: 16, 16 in a tray 32 high.
    const int half = (tray.bottom - tray.top) / 2;
    return xdisplay::Click(tray.left + half, tray.top + half, button);
}

}  // namespace journey
