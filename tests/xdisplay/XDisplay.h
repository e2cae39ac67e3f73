#pragma once
// What the X display shows and real X input, for test programs that run under Wine: native
// tools (xdotool, ImageMagick's import) are started through Wine's ability to run Unix programs.
// Coordinates are screen pixels; under Wine without a window manager they are the X root's.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xdisplay {

// True when the program runs under Wine on an X display where xdotool and import can be run.
// Checked once; the reason for a false answer is in WhyUnavailable().
bool Available();
const std::string& WhyUnavailable();

// Runs a POSIX shell script natively and waits for it (at most timeoutMs). Returns its exit code,
// or -1 when it could not be started or did not finish; its standard output goes to *out.
int RunScript(const std::string& script, std::string* out = nullptr, DWORD timeoutMs = 30000);

// The Unix path of a Windows path (empty when Wine cannot map it).
std::string UnixPath(const std::wstring& path);

// Real pointer and keyboard input, as the X server delivers it. Each returns false when the
// tool failed. The events are queued when the call returns; the window handles them when its
// thread next pumps messages, so wait for the effect (WaitFor) rather than a while.
bool MoveTo(int x, int y);
bool Click(int x, int y, int button = 1);
bool ButtonDown(int button = 1);
bool ButtonUp(int button = 1);
// Press at (x0, y0), move with the button held to (x1, y1) in a few steps, release there.
bool Drag(int x0, int y0, int x1, int y1);
// Key chords in xdotool's names, blank-separated: "ctrl+a", "Home shift+End", "BackSpace".
bool Keys(const std::string& chords);
// Types text (UTF-8) as key presses.
bool Type(const std::string& utf8);
// Moves the pointer to the screen's bottom-right corner, out of the way of the windows that
// later tests open (the pointer stays where it was left, also for the next test program).
bool ParkPointer();

// A rectangle of the screen as the X server shows it.
class Shot {
public:
    // Reads the rectangle (screen coordinates) from the X root window.
    bool Grab(const RECT& screen);
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // 0xRRGGBB at a screen point inside the grabbed rectangle (0 outside).
    uint32_t At(int x, int y) const;
    // How many pixels of the screen rectangle r have a colour within tol (per channel) of rgb.
    int Count(const RECT& r, uint32_t rgb, int tol = 0) const;
    // How many pixels of r are not black (any channel above 16).
    int CountNotBlack(const RECT& r) const;

private:
    int m_x = 0, m_y = 0, m_w = 0, m_h = 0;
    std::vector<uint32_t> m_px;
};

// Saves a rectangle of the X screen as an image file (Windows path) for people to look at;
// the format follows the file name's ending (.png, .bmp, ...).
bool SaveImage(const RECT& screen, const std::wstring& path);

// Pumps messages until the X screen shows, in the window's client area, what the window has
// drawn (Wine hands a window's drawing to the X server a moment later). False after timeoutMs.
bool WaitUntilOnScreen(HWND h, DWORD timeoutMs = 10000);
// WaitUntilOnScreen, then SaveImage of the client area.
bool SaveClientImage(HWND h, const std::wstring& path);

// A window's rectangle on the screen, and its client area's.
RECT WindowRect(HWND h);
RECT ClientRectOnScreen(HWND h);

// Pumps this thread's messages until done() is true or timeoutMs ran out; returns done().
// pump, when given, replaces the plain peek-translate-dispatch step.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 10000,
             const std::function<void()>& pump = nullptr);

} // namespace xdisplay
