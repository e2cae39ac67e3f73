#pragma once
// The real program as a user meets it: QuellonRGB.exe started as a process of its own on the
// simulated devices, a user folder of the test's own, the simulator's state folder read from
// here, and real pointer and key input through the X server.
//
// Where a control is: the skins give every control's place in the window's design size
// (1000 x 640); the program lays the window out at 96 or 144 DPI, so a design point is scaled
// by the window's client width over 1000 and moved to the client area's screen origin.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace journey {

// Waits until done() holds (looked at every 20 ms) or timeoutMs passed; returns done().
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000);

// One simulated device as the simulator's state file shows it.
struct DeviceView {
    bool cable = false, receiver = false, online = false, softwareLighting = false;
    unsigned long long packets = 0;
    std::map<std::string, std::vector<BYTE>> areas;  // "settings", "key-table", "macro", ...
    // Bytes of an area from offset (empty when the area is shorter).
    std::vector<BYTE> Bytes(const std::string& area, size_t offset, size_t length) const;
};

struct SimView {
    unsigned long long stamp = 0, commandsDone = 0;
    std::map<std::string, DeviceView> devices;  // "keyboard", "mouse", "mousepad", "headset"
};

// The folders of one user: the local application-data folder the program is given, the
// simulator's state folder and the simulated audio chip's store, all under one fresh folder.
class UserFolders {
public:
    UserFolders();
    const std::wstring& Root() const { return m_root; }
    const std::wstring& SimDir() const { return m_sim; }
    const std::wstring& ChipDir() const { return m_chip; }

    bool ReadSim(SimView& view) const;
    // Waits until the simulator's state satisfies the condition; the last state read is in *last.
    bool WaitSim(const std::function<bool(const SimView&)>& done, DWORD timeoutMs = 15000, SimView* last = nullptr) const;
    // Hands the simulator command lines (see sim/README.md) and waits until they were carried out.
    bool SimCommand(const std::string& lines) const;

private:
    std::wstring m_root, m_sim, m_chip;
    mutable unsigned m_nextCommand = 1;
};

class Program {
public:
    explicit Program(const UserFolders& folders) : m_folders(folders) {}
    ~Program();  // ends a program that a failed test left running
    bool Start();
    bool Running() const;
    bool WaitEnd(DWORD timeoutMs);
    DWORD ExitCode() const;

    // The main window once it is visible (nullptr after timeoutMs).
    HWND WaitMainWindow(DWORD timeoutMs = 30000);
    HWND Main() const { return m_main; }
    // Visible top-level windows of the program other than the main window.
    std::vector<HWND> OtherWindows() const;
    // Waits for a visible top-level window of the program that is not in `known`.
    HWND WaitNewWindow(const std::vector<HWND>& known, DWORD timeoutMs = 15000) const;

    // A design point of the main window (skin coordinates) on the screen.
    POINT At(int x, int y) const;
    RECT Rect(int left, int top, int right, int bottom) const;
    double Scale() const;
    bool Click(int x, int y, int button = 1) const;

private:
    const UserFolders& m_folders;
    PROCESS_INFORMATION m_pi{};
    HWND m_main = nullptr;
};

// The contents of a file that another process may be writing or replacing.
std::string ReadShared(const std::wstring& path);
// Pixels of a screen rectangle whose colour (0xRRGGBB) passes the test.
int CountPixels(const RECT& screen, const std::function<bool(uint32_t)>& test);
// Pixels of a screen rectangle brighter than `level` in every channel.
int BrightPixels(const RECT& screen, int level = 0x90);
// Pixels near a colour (per channel within tol) in a screen rectangle.
int ColourPixels(const RECT& screen, uint32_t rgb, int tol = 40);

// Whether a process of that executable name runs (in this Wine session).
bool ProcessRuns(const wchar_t* exeName);
// The system tray window of the desktop (empty when there is none).
RECT TrayRect();

}  // namespace journey
