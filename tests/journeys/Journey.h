#pragma once
// The real program as a user meets it: QuellonRGB.exe started as a process of its own on the
// simulated devices, a user folder of the test's own, the simulator's state folder read from
// here, and real pointer and key input through the X server.
//
// Where a control is: the program's own main window is built a second time in the test process
// (hidden, on the in-process simulator's four devices, at the monitor's DPI as the program
// picks it) and asked where its control of a skin name lies; that place is moved to the
// program's client area on the screen. A journey that changes the page's layout (another
// device's tab, another function page, a light mode with other rows) makes the same change
// there through Layout's Follow functions, never by input, so that no second window shows.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}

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
    // Every one of the four devices is on its cable and has been talked to.
    bool AllFourTalkedTo() const;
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

// The layout window. Each function adds a test failure that names the control when it fails.
class Layout {
public:
    // The client rectangle of the shown control of that skin name, at the program's client
    // size; false when none is shown, the sizes differ, or its containers cut off most of it.
    // With nth, the nth such control in tree order (every tab of the strip has the same names).
    static bool Find(const wchar_t* name, SIZE client, RECT& out, int nth = 0);
    // Makes a change in the layout window (on its own thread) and lays it out again.
    static bool Follow(const std::function<void(DuiLib::CPaintManagerUI&)>& change);
    // Selects the shown option of that name (a tab, a function page, a radio row) as a click does.
    static bool FollowSelect(const wchar_t* name, int nth = 0);
    // Picks an item of the shown list or drop-down of that name as the user's choice does.
    static bool FollowItem(const wchar_t* name, int index);
    // Picks the item of the shown list or drop-down that is the row-th of those it shows (hidden
    // items are passed over by the keys that walk down the list).
    static bool FollowRow(const wchar_t* name, int row);
    // Makes a change to the nth shown control of that name (a click's notification sent to it,
    // a control beside it shown in its place) and lays the window out again.
    static bool FollowControl(const wchar_t* name, const std::function<void(DuiLib::CControlUI&)>& change, int nth = 0);
    // Where the thumb of the shown slider of that name stands at a value (client rectangle).
    static bool SliderThumb(const wchar_t* name, int value, SIZE client, RECT& out);
    // Takes the layout window's tray icon away again (the window adds it back when it changes
    // its tip), so that the tray holds the program's icon alone.
    static void DropTrayIcon();
    // The layout window's client size: the program's once its start-up layout is done.
    static SIZE ClientSize();
    // The selected item of the shown list or drop-down of that name (-1 when none).
    static int ItemIndex(const wchar_t* name);
};

class Program {
public:
    explicit Program(const UserFolders& folders) : m_folders(folders) {}
    ~Program();  // ends a program that a failed test left running
    bool Start();
    bool Running() const;
    bool WaitEnd(DWORD timeoutMs);
    DWORD ExitCode() const;

    // The main window once it is visible and laid out for the monitor (nullptr after timeoutMs).
    HWND WaitMainWindow(DWORD timeoutMs = 30000);
    HWND Main() const { return m_main; }
    // Visible top-level windows of the program other than the main window.
    std::vector<HWND> OtherWindows() const;
    // Waits for a visible top-level window of the program that is not in `known`.
    HWND WaitNewWindow(const std::vector<HWND>& known, DWORD timeoutMs = 15000) const;

    // The main window's scale against its design size (for the sizes of its pop-up windows).
    double Scale() const;

    // The screen rectangle of the main window's shown control of that skin name (empty, and a
    // test failure naming it, when there is none).
    RECT Control(const wchar_t* name, int nth = 0) const;
    // Clicks the control at a point given as fractions of its width and height.
    bool ClickControl(const wchar_t* name, double fx = 0.5, double fy = 0.5, int button = 1) const;
    // Clicks an edit field of the main window and waits until its edit window has the keyboard
    // focus: keys that reach the program before the click is handled go to the main window.
    bool ClickIntoEdit(const wchar_t* name) const;
    // A tray menu item (slot from the top, -1 the last) chosen with a real right click on the tray
    // icon and a real click on the item; a test failure names what was missing.
    bool ClickTrayItem(int slot) const;
    // The tray menu's last item (exit): true when the program then ended with exit code 0.
    bool QuitFromTray();
    // Clicks an option that changes what the window shows (a device's tab, a function page) and
    // makes the same choice in the layout window.
    bool SelectOption(const wchar_t* name, int nth = 0) const;
    // The screen rectangle of a slider's thumb at a value, and a click on that place.
    RECT SliderThumb(const wchar_t* name, int value) const;
    bool ClickSlider(const wchar_t* name, int value) const;

private:
    SIZE ClientSize() const;
    RECT OnScreen(RECT client) const;
    // Waits until the window has the layout window's size (its size for the monitor's DPI).
    bool WaitLaidOut(DWORD timeoutMs) const;

    const UserFolders& m_folders;
    PROCESS_INFORMATION m_pi{};
    HWND m_main = nullptr;
    SIZE m_laidOut{};
};

// The window that has the keyboard focus on the thread of that window.
HWND FocusOf(HWND window);

// The contents of a file that another process may be writing or replacing.
std::string ReadShared(const std::wstring& path);
// Pixels of a screen rectangle whose colour (0xRRGGBB) passes the test.
int CountPixels(const RECT& screen, const std::function<bool(uint32_t)>& test);
// Pixels of a screen rectangle brighter than `level` in every channel.
int BrightPixels(const RECT& screen, int level = 0x90);
// Pixels near a colour (per channel within tol) in a screen rectangle.
int ColourPixels(const RECT& screen, uint32_t rgb, int tol = 40);

// The X window that shows a window of the program (0 before it has one), and whether the X server
// shows it. It is mapped a moment after the window shows, and taken from the screen only when the
// program next hands its requests over after the window is destroyed: until then it takes the
// clicks and keys meant for what lies below.
ULONG_PTR XWindowOf(HWND h);
bool XViewable(ULONG_PTR window);
// Waits until the window is destroyed and the X server no longer shows its X window.
bool WaitGone(HWND window, ULONG_PTR shownIn, DWORD timeoutMs = 15000);
// The X server's top-level window under the pointer (0 when none).
ULONG_PTR XUnderPointer();
// Moves the pointer to a screen point and waits until the X server has the window there (a
// window that just opened may not be mapped yet, one that closed may still be shown).
bool PointInto(HWND window, int x, int y, DWORD timeoutMs = 15000);
// The same, then a click there.
bool ClickInto(HWND window, int x, int y, int button = 1);

// Whether a process of that executable name runs (in this Wine session).
bool ProcessRuns(const wchar_t* exeName);
// The system tray window of the desktop (empty when there is none).
RECT TrayRect();
// The program's tray icon, the only one in the tray window (at its left end), clicked for real.
bool ClickTrayIcon(int button);

}  // namespace journey
