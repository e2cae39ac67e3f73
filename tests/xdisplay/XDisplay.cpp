/*
 * Sends pointer and key input to the X display and reads its pixels back, by running xdotool and
 * import from a Windows program under Wine. Input calls and screen grabs go through RunScript,
 * which writes a shell script to a scratch folder, starts /bin/sh and polls for the file with the
 * exit code. Shot::Grab parses the image into 0xRRGGBB values that At and the counting methods
 * look up by screen coordinates, so a grab must come first. WaitUntilOnScreen compares such a grab
 * with the window's own pixels inside WaitFor, which keeps the thread's messages moving.
 */
#include "XDisplay.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace xdisplay {

namespace {

using UnixNameFn = char*(CDECL*)(LPCWSTR);
using DosNameFn = WCHAR*(CDECL*)(const char*);

// Null when kernel32 lacks this export, as on real Windows; callers test for that before use.
UnixNameFn UnixNameOf() {
    static UnixNameFn fn = (UnixNameFn)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    return fn;
}
DosNameFn DosNameOf() {
    static DosNameFn fn = (DosNameFn)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    return fn;
}

// Quotes a word for the POSIX shell.
std::string Quote(const std::string& s) {
    std::string q = "'";
    // A single quote cannot appear inside single quotes, so it closes the string, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened reads as an empty string, which the callers' parsing then rejects.
std::string ReadAll(const std::wstring& path) {
    std::ifstream f(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh folder of this process for one script's files.
std::wstring ScratchDir() {
    // The process id separates programs running at once, the counter separates calls within one:
    // Grab holds its own folder while the RunScript it calls makes another.
    static LONG counter = 0;
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + L"xdisplay-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(InterlockedIncrement(&counter));
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\";
}

void RemoveDir(const std::wstring& dir) {
    // RemoveDirectoryW fails on a folder that is not empty, so any new file name used in a scratch
    // folder must be added to this list. Names that do not exist are skipped harmlessly.
    for (const wchar_t* f : {L"run.sh", L"out", L"err", L"done", L"done.tmp", L"shot.ppm"}) DeleteFileW((dir + f).c_str());
    RemoveDirectoryW(dir.c_str());
}

bool Xdotool(const std::string& args) { return RunScript("xdotool " + args) == 0; }

} // namespace

std::string UnixPath(const std::wstring& path) {
    UnixNameFn fn = UnixNameOf();
    if (!fn) return {};
    char* p = fn(path.c_str());
    if (!p) return {};
    std::string s = p;
    // The string was allocated on the process heap and belongs to the caller, so it is copied
    // first and then freed here.
    HeapFree(GetProcessHeap(), 0, p);
    return s;
}

int RunScript(const std::string& script, std::string* out, DWORD timeoutMs) {
    DosNameFn dos = DosNameOf();
    if (!dos || !UnixNameOf()) return -1;
    WCHAR* shell = dos("/bin/sh");
    if (!shell) return -1;
    std::wstring shellPath = shell;
    HeapFree(GetProcessHeap(), 0, shell);

    std::wstring dir = ScratchDir();
    std::string udir = UnixPath(dir);
    if (udir.empty()) return -1;
    {
        // The process handle Wine gives for a Unix program cannot be waited on: the script
        // says it has finished by renaming its exit-code file into place.
        std::ofstream f((dir + L"run.sh").c_str(), std::ios::binary);
        // Binary mode keeps the line ends as plain \n, since a \r would become part of the shell's
        // words. The parentheses run the script in a subshell, so an exit inside it still reaches
        // the echo that records the code. The newline before the closing parenthesis keeps a
        // trailing # comment from swallowing it.
        f << "PATH=/usr/local/bin:/usr/bin:/bin:$PATH; export PATH\n"
          << "( " << script << "\n) >" << Quote(udir + "out") << " 2>" << Quote(udir + "err") << " </dev/null\n"
          << "echo $? >" << Quote(udir + "done.tmp") << " && mv " << Quote(udir + "done.tmp") << " "
          << Quote(udir + "done") << "\n";
    }
    std::wstring cmd = L"/bin/sh \"" + std::wstring(udir.begin(), udir.end()) + L"run.sh\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(shellPath.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        RemoveDir(dir);
        return -1;
    }
    // Wine fills the process information of a Unix program with values of no process of
    // ours: closing them as handles would close whatever handles of this process have those
    // numbers (the standard output, a window's event). Only handles that name the very process
    // and thread reported are closed.
    if (pi.hThread && GetThreadId(pi.hThread) == pi.dwThreadId && pi.dwThreadId) CloseHandle(pi.hThread);
    if (pi.hProcess && GetProcessId(pi.hProcess) == pi.dwProcessId && pi.dwProcessId) CloseHandle(pi.hProcess);
    std::wstring done = dir + L"done";
    DWORD start = GetTickCount();
    while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        if (GetTickCount() - start > timeoutMs) {
            RemoveDir(dir);
            return -1;
        }
        Sleep(2);
    }
    int code = -1;
    if (sscanf(ReadAll(done).c_str(), "%d", &code) != 1) code = -1;
    // The output has to be read before RemoveDir deletes it.
    if (out) *out = ReadAll(dir + L"out");
    RemoveDir(dir);
    return code;
}

const std::string& WhyUnavailable() {
    // The checks run once, on the first call. Their order matters: RunScript needs the path
    // functions tested just before it. A negative result means the shell did not run to its end, a
    // positive one that the script printed its own reason.
    static const std::string why = [] {
        if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return std::string("not running under Wine");
        if (!UnixNameOf() || !DosNameOf()) return std::string("this Wine cannot map paths to Unix ones");
        std::string out;
        int rc = RunScript("[ -n \"$DISPLAY\" ] || { echo 'no DISPLAY'; exit 1; }\n"
                           "command -v xdotool >/dev/null || { echo 'xdotool is not installed'; exit 1; }\n"
                           "command -v import >/dev/null || { echo 'import (ImageMagick) is not installed'; exit 1; }",
                           &out);
        if (rc == 0) return std::string();
        return rc < 0 ? std::string("Unix programs cannot be started") : out;
    }();
    return why;
}

bool Available() { return WhyUnavailable().empty(); }

bool MoveTo(int x, int y) { return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

bool Click(int x, int y, int button) {
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

bool ButtonDown(int button) { return Xdotool("mousedown " + std::to_string(button)); }
bool ButtonUp(int button) { return Xdotool("mouseup " + std::to_string(button)); }

bool Drag(int x0, int y0, int x1, int y1) {
    std::string args = "mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1";
    const int steps = 4;
    // Multiplying before dividing spreads the rounding and makes the last step land exactly on the
    // end point: from 10 to 17 the stops are 11, 13, 15 and 17.
    for (int i = 1; i <= steps; ++i)
        args += " mousemove " + std::to_string(x0 + (x1 - x0) * i / steps) + " " + std::to_string(y0 + (y1 - y0) * i / steps);
    return Xdotool(args + " mouseup 1");
}

bool Keys(const std::string& chords) {
    std::istringstream words(chords);
    std::string args = "key", w;
    while (words >> w) args += " " + Quote(w);
    return Xdotool(args);
}

// The -- ends xdotool's options, so text that begins with a dash is typed rather than parsed.
bool Type(const std::string& utf8) { return Xdotool("type -- " + Quote(utf8)); }

bool ParkPointer() { return MoveTo(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1); }

bool Shot::Grab(const RECT& r) {
    // Clearing first means a failed grab leaves an empty shot, for which At and both counts give
    // 0, not the pixels of an earlier grab.
    m_px.clear();
    m_w = m_h = 0;
    m_x = std::max<LONG>(0, r.left);
    m_y = std::max<LONG>(0, r.top);
    // The size is taken from the clamped corner, so a rectangle from -10 to 90 is grabbed as 90
    // pixels starting at 0.
    int w = r.right - m_x, h = r.bottom - m_y;
    if (w <= 0 || h <= 0) return false;
    std::wstring dir = ScratchDir();
    std::string file = UnixPath(dir + L"shot.ppm");
    std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(m_x) + "+" + std::to_string(m_y);
    // The ppm: prefix fixes the format whatever the file name, and a depth of 8 gives one byte per
    // channel, which the parser below relies on.
    bool ok = !file.empty() && RunScript("import -window root -crop " + crop + " +repage -depth 8 " + Quote("ppm:" + file)) == 0;
    std::string ppm = ok ? ReadAll(dir + L"shot.ppm") : std::string();
    RemoveDir(dir);
    // P6 <w> <h> <max>\n then w*h RGB triples.
    int pw = 0, ph = 0, maxv = 0, used = 0;
    // %n stores the characters read so far and is not counted in the result, hence 3. For "P6 2 1
    // 255\n" used is 10, the pixels start at 11 after the single newline, and 17 bytes are needed.
    if (ppm.size() < 2 || sscanf(ppm.c_str(), "P6 %d %d %d%n", &pw, &ph, &maxv, &used) != 3 || maxv != 255) return false;
    size_t at = used + 1;
    if (ppm.size() < at + (size_t)pw * ph * 3) return false;
    // The size comes from the image, because import trims a crop that passes the screen's edge.
    m_w = pw;
    m_h = ph;
    m_px.resize((size_t)pw * ph);
    // Without the uint8_t casts a signed char of 0xFF would extend to -1 and flood the higher
    // channels.
    for (size_t i = 0; i < m_px.size(); ++i, at += 3)
        m_px[i] = ((uint8_t)ppm[at] << 16) | ((uint8_t)ppm[at + 1] << 8) | (uint8_t)ppm[at + 2];
    return true;
}

uint32_t Shot::At(int x, int y) const {
    x -= m_x;
    y -= m_y;
    // The 0 given for a point outside is the same value as a black pixel.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return 0;
    return m_px[(size_t)y * m_w + x];
}

namespace {
// Visits the overlap of r and the grabbed area: with x0 100 and w 50, an r from 120 to 200 covers
// columns 20 to 49 of px. No overlap gives 0.
template <class Pred>
int CountIn(const RECT& r, int x0, int y0, int w, int h, const std::vector<uint32_t>& px, Pred pred) {
    int n = 0;
    for (int y = std::max<int>(r.top, y0); y < std::min<int>(r.bottom, y0 + h); ++y)
        for (int x = std::max<int>(r.left, x0); x < std::min<int>(r.right, x0 + w); ++x)
            if (pred(px[(size_t)(y - y0) * w + (x - x0)])) ++n;
    return n;
}
// Returns a signed int so that Count can subtract two channels without wrapping.
int Channel(uint32_t c, int shift) { return (int)((c >> shift) & 0xFF); }
} // namespace

int Shot::Count(const RECT& r, uint32_t rgb, int tol) const {
    return CountIn(r, m_x, m_y, m_w, m_h, m_px, [&](uint32_t c) {
        // All three channels must be within tol: for 0x808080 and tol 2, 0x827F80 counts and
        // 0x838080 does not.
        for (int s : {0, 8, 16})
            if (std::abs(Channel(c, s) - Channel(rgb, s)) > tol) return false;
        return true;
    });
}

int Shot::CountNotBlack(const RECT& r) const {
    return CountIn(r, m_x, m_y, m_w, m_h, m_px,
                   [](uint32_t c) { return Channel(c, 0) > 16 || Channel(c, 8) > 16 || Channel(c, 16) > 16; });
}

bool SaveImage(const RECT& r, const std::wstring& path) {
    std::string file = UnixPath(path);
    if (file.empty() || r.right <= r.left || r.bottom <= r.top) return false;
    std::string crop = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                       std::to_string(std::max<LONG>(0, r.left)) + "+" + std::to_string(std::max<LONG>(0, r.top));
    return RunScript("import -window root -crop " + crop + " +repage " + Quote(file)) == 0;
}

namespace {
// The client area as the window's own surface holds it, 0xRRGGBB row by row.
std::vector<uint32_t> ClientPixels(HWND h, int w, int hgt) {
    std::vector<uint32_t> px((size_t)w * hgt);
    BITMAPINFO bi = {};
    // The negative height stores rows top-down, matching the y * w + x order of Shot, and 32 bits
    // per pixel leave no padding between rows.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -hgt, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = GetDC(h);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp) {
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, hgt, dc, 0, 0, SRCCOPY);
        // GDI may batch drawing calls, so the copy must be flushed before the bits are read
        // directly.
        GdiFlush();
        // The mask drops the unused top byte, which would otherwise spoil the comparison with
        // Shot's values.
        for (size_t i = 0; i < px.size(); ++i) px[i] = ((const uint32_t*)bits)[i] & 0xFFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    ReleaseDC(h, dc);
    return px;
}
} // namespace

bool WaitUntilOnScreen(HWND h, DWORD timeoutMs) {
    // The rectangle is read once, so the window must keep its place and size during the wait.
    RECT rc = ClientRectOnScreen(h);
    int w = rc.right - rc.left, hgt = rc.bottom - rc.top;
    if (w <= 0 || hgt <= 0) return false;
    Shot shot;
    return WaitFor([&] {
        // Read again on each try, because the messages pumped in between may make the window
        // redraw.
        std::vector<uint32_t> own = ClientPixels(h, w, hgt);
        // A client area partly off the screen gives a smaller grab, so it never matches and the
        // wait times out.
        if (!shot.Grab(rc) || shot.Width() != w || shot.Height() != hgt) return false;
        size_t differ = 0;
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) differ += shot.At(rc.left + x, rc.top + y) != own[(size_t)y * w + x];
        // Allows half a percent: of 200 x 100 = 20000 pixels, 100 may differ but 101 may not.
        return differ * 200 <= own.size();  // a caret or a blinking part may differ
    }, timeoutMs);
}

bool SaveClientImage(HWND h, const std::wstring& path) {
    // No file is written when the screen does not catch up in time.
    return WaitUntilOnScreen(h) && SaveImage(ClientRectOnScreen(h), path);
}

RECT WindowRect(HWND h) {
    RECT rc = {};
    GetWindowRect(h, &rc);
    return rc;
}

RECT ClientRectOnScreen(HWND h) {
    RECT rc = {};
    GetClientRect(h, &rc);
    // The RECT is passed as two points, its top-left and bottom-right corners, and both move from
    // client to screen coordinates.
    MapWindowPoints(h, nullptr, (POINT*)&rc, 2);
    return rc;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs, const std::function<void()>& pump) {
    DWORD start = GetTickCount();
    for (;;) {
        if (pump) {
            pump();
        } else {
            // A window that repaints without pause never empties the queue: the condition is
            // looked at again after a bounded number of messages.
            MSG msg;
            for (int taken = 0; taken < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++taken) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Tested before the clock, so the condition gets at least one try even with a timeout of
        // 0. A slow done() can overrun the limit, as it is not interrupted.
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        // Sleeps until a message arrives or 10 ms pass, so conditions that change without a
        // message are still noticed and the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace xdisplay
