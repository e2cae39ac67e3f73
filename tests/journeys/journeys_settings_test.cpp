// The settings window and the program's other windows, in the real program driven by real X
// input: the language chosen in the settings window changes what the main window shows, and a
// system close (Alt+F4) on any of the program's own windows ends that window and nothing more.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "Journey.h"
#include "UIlib.h"
#include "XDisplay.h"

using namespace journey;

namespace {

// The settings window (skin/setwnd.xml, laid out at the main window's DPI, a window of its own):
// the language chooser, right of its caption, taken near its left end.
constexpr POINT kLanguageChooser{300, 81};
// Rows of the language list (DefaultData/Language.config).
constexpr int kLanguageRows = 16, kEnglishRow = 1, kThaiRow = 15;
constexpr uint32_t kSelectedBlue = 0x2F80ED;
// The keyboard page's mode list: its 28th shown row is the mode that follows the sound.
constexpr int kModeRows = 29, kAudioModeRow = 27;

bool ClickAt(const RECT& r) { return !IsRectEmpty(&r) && xdisplay::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

std::string ClassOf(HWND h) {
    char name[64] = {};
    GetClassNameA(h, name, sizeof(name));
    return name;
}

// Key chords for a drop-down of that many rows: to its first row, then down to row.
std::string KeysToRow(int rows, int row) {
    std::string keys;
    for (int i = 0; i < rows; ++i) keys += "Up ";
    for (int i = 0; i < row; ++i) keys += "Down ";
    return keys + "Return";
}

// A screen rectangle's pixels, to compare one picture with another.
struct Picture {
    std::vector<uint32_t> px;
    bool Grab(const RECT& r) {
        xdisplay::Shot shot;
        if (!shot.Grab(r)) return false;
        px.clear();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) px.push_back(shot.At(x, y));
        return true;
    }
    int Differences(const Picture& other) const {
        if (other.px.size() != px.size()) return (int)std::max(px.size(), other.px.size());
        int n = 0;
        for (size_t i = 0; i < px.size(); ++i) n += px[i] != other.px[i];
        return n;
    }
};

// The language the program keeps for the user between starts.
void ForgetLanguage() { RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB", L"LANGUAGE"); }

class SettingsJourney : public ::testing::Test {
protected:
    // The program starts in the list's first language, and what a journey chooses does not
    // outlive it.
    void SetUp() override {
        if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
        ForgetLanguage();
        xdisplay::ParkPointer();
        ASSERT_TRUE(m_program.Start());
        ASSERT_NE(m_program.WaitMainWindow(), nullptr) << "the program ended with " << m_program.ExitCode();
        ASSERT_TRUE(m_folders.WaitSim([](const SimView& v) { return v.AllFourTalkedTo(); }))
            << "the program did not talk to all four devices";
    }

    void TearDown() override { ForgetLanguage(); }

    // The band above the device picture once it holds still (the same picture twice in a row),
    // the pointer away: the title bar, the tabs with their names and the profile bar's row of
    // texts. Nothing there moves on its own; its texts follow the language.
    Picture SteadyBand() {
        xdisplay::ParkPointer();
        Picture last, now;
        const RECT window = m_program.Control(L"root");
        const RECT band{window.left, window.top, window.right, m_program.Control(L"device_profile_combo").bottom};
        WaitUntil([&] {
            if (!now.Grab(band)) return false;
            bool same = !last.px.empty() && now.Differences(last) == 0;
            last = now;
            return same;
        });
        return now;
    }

    // Opens a window of the program with the real input given; the new window, if it is of the class.
    HWND Open(const std::function<bool()>& input, const char* windowClass) {
        std::vector<HWND> before = m_program.OtherWindows();
        if (!input()) return nullptr;
        HWND h = nullptr;
        WaitUntil([&] {
            for (HWND w : m_program.OtherWindows())
                if (ClassOf(w) == windowClass && std::find(before.begin(), before.end(), w) == before.end()) h = w;
            return h != nullptr;
        });
        return h;
    }

    // Alt+F4 on the window, as the user presses it with the window in front: the window goes,
    // the program and its main window stay, and the main window takes input again. With no
    // window manager the X server gives the keys to the window under the pointer, so the pointer
    // rests on the window's title first, and the keys wait for the X server to have the window
    // there: a closed list's window may still be shown over it.
    void SystemClose(HWND h, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == h; })) << "the window is not in front";
        RECT r{};
        ASSERT_TRUE(WaitUntil([&] { return GetWindowRect(h, &r) && PointInto(h, r.left + 12, r.top + 12, 100); }))
            << "the X server has another window under the pointer at " << r.left + 12 << "," << r.top + 12 << ": "
            << XUnderPointer() << ", not " << XWindowOf(h);
        ASSERT_TRUE(xdisplay::Keys("alt+F4"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(h); })) << "Alt+F4 did not close it";
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_program.Main()) != FALSE; })) << "the main window stays locked";
        EXPECT_TRUE(m_program.Running()) << "the program ended with " << m_program.ExitCode();
        EXPECT_TRUE(IsWindowVisible(m_program.Main()));
    }

    // A row of the drop-down list that just opened, picked with real keys when the list is in
    // front and on the screen; done when its window is gone from the X server as well.
    bool PickByKeys(HWND list, int rows, int row) {
        ULONG_PTR shownIn = 0;
        if (!WaitUntil([&] { return GetForegroundWindow() == list && (shownIn = XWindowOf(list)) != 0 && XViewable(shownIn); })) {
            ADD_FAILURE() << "the list is not in front on the screen";
            return false;
        }
        if (!xdisplay::Keys(KeysToRow(rows, row))) return false;
        if (!WaitGone(list, shownIn)) {
            ADD_FAILURE() << "the list stays open";
            return false;
        }
        return true;
    }

    // The keyboard page in the light mode that follows the sound, chosen in its mode list with
    // real keys, then its audio styles button (the fifth of the row above the audio colours)
    // once that shows.
    bool OpenAudioStyles() {
        HWND list = Open([&] { return m_program.ClickControl(L"light_combo_modeSelect"); }, "DuiComboWnd");
        if (!list || !Layout::FollowRow(L"light_combo_modeSelect", kAudioModeRow)) return false;
        const RECT button = m_program.Control(L"music_setting_btn");
        Picture idle;
        if (IsRectEmpty(&button) || !idle.Grab(button) || !PickByKeys(list, kModeRows, kAudioModeRow)) return false;
        Picture now;
        if (!WaitUntil([&] { return now.Grab(button) && now.Differences(idle) > 20 && BrightPixels(button) > 20; })) {
            ADD_FAILURE() << "the audio mode shows no audio styles button";
            return false;
        }
        return ClickAt(button);
    }
    // An option of the main window selected (here and in the layout window), once its blue mark shows.
    bool Select(const wchar_t* option, int nth = 0) {
        return m_program.SelectOption(option, nth) &&
               WaitUntil([&] { return ColourPixels(m_program.Control(option, nth), kSelectedBlue, 40) > 20; });
    }
    // The mouse's tab, its DPI option and the first stage's colour, each once the one before shows.
    bool OpenStageColour() {
        return Select(L"device_select", 0) && Select(L"mouse_device_seting_option_1") && m_program.ClickControl(L"DPI_color_option_0");
    }

    // The settings window, opened from the title bar.
    HWND OpenSettings() { return Open([&] { return m_program.ClickControl(L"setbtn"); }, "SetWnd"); }

    // The language of the list's row, chosen in the settings window's drop-down with real keys.
    void ChooseLanguage(HWND settings, int row) {
        POINT at{0, 0};
        ClientToScreen(settings, &at);
        const double scale = m_program.Scale();
        HWND drop = Open(
            [&] {
                return xdisplay::Click(at.x + (int)(kLanguageChooser.x * scale), at.y + (int)(kLanguageChooser.y * scale));
            },
            "DuiComboWnd");
        ASSERT_NE(drop, nullptr) << "the language list did not open";
        ASSERT_TRUE(PickByKeys(drop, kLanguageRows, row));
    }

    UserFolders m_folders;
    Program m_program{m_folders};
};

// English and then Thai, chosen in the settings window: each time the main window's texts change
// (the program starts in the list's first language). The settings window is left with Alt+F4.
TEST_F(SettingsJourney, LanguageChosenInTheSettingsWindowChangesTheMainWindowsTexts) {
    Picture before = SteadyBand();
    for (int row : {kEnglishRow, kThaiRow}) {
        SCOPED_TRACE(testing::Message() << "language row " << row);
        HWND settings = OpenSettings();
        ASSERT_NE(settings, nullptr) << "the settings button did not open the settings window";
        ChooseLanguage(settings, row);
        SystemClose(settings, "settings window");
        Picture after = SteadyBand();
        EXPECT_GT(after.Differences(before), 200) << "the main window's texts did not change";
        before = after;
    }
    // The program still answers: its tray menu ends it cleanly.
    ASSERT_TRUE(m_program.ClickTrayItem(-1));
    ASSERT_TRUE(m_program.WaitEnd(20000)) << "the program still runs after exit";
    EXPECT_EQ(m_program.ExitCode(), 0u);
}

// Alt+F4 on each of the program's own windows that take the focus closes that window only: the
// program keeps running and opens the next one. (The skin picker never takes the focus: it
// closes as soon as it loses it, so Alt+F4 cannot be pressed on it.)
TEST_F(SettingsJourney, AltF4OnEverySecondaryWindowLeavesTheProgramRunning) {
    struct Row {
        const char* what;
        const char* windowClass;
        std::function<bool()> open;
    };
    const Row rows[] = {
        {"settings window", "SetWnd", [&] { return m_program.ClickControl(L"setbtn"); }},
        {"settings window from the tray", "SetWnd", [&] { return m_program.ClickTrayItem(1); }},
        {"about box", "AboutWnd", [&] { return m_program.ClickTrayItem(0); }},
        {"message box", "MsgWnd", [&] { return m_program.ClickControl(L"default_btn"); }},
        {"audio-light window", "MusicWnd", [&] { return OpenAudioStyles(); }},
        {"colour window", "ColorSelectWnd", [&] { return OpenStageColour(); }},
    };
    for (const Row& row : rows) {
        HWND h = Open(row.open, row.windowClass);
        ASSERT_NE(h, nullptr) << row.what << " did not open";
        SystemClose(h, row.what);
    }
    ASSERT_TRUE(m_program.ClickTrayItem(-1));
    ASSERT_TRUE(m_program.WaitEnd(20000)) << "the program still runs after exit";
    EXPECT_EQ(m_program.ExitCode(), 0u);
}

}  // namespace
