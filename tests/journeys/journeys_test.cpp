// Journeys through the real program: QuellonRGB.exe in a process of its own on the simulated
// devices, driven by real pointer input through the X server, checked where a user would look
// (the screen) and where the devices keep what the program wrote (the simulator's state).
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "Journey.h"
#include "XDisplay.h"

using namespace journey;

namespace {

// Places in the main window's design (skin/main.xml, skin/XML/CustomControlXML/DeviceOption.xml):
// the title bar is 48 high with an inset of 8 and the close button last (32 x 32); the device
// strip below it has an inset of 12,8 and the previous-device button (24 + 4) before the tabs,
// each tab 104 wide with 8 between them and its option (96 x 52) 4 in from the tab's left.
constexpr POINT kCloseButton{976, 24};
RECT TabOption(int slot) { return RECT{44 + 112 * slot, 56, 140 + 112 * slot, 108}; }
// The rainbow line of the panel shown while no device is connected (480 x 3, centred, below the
// 96 high row of pictures in the middle of the device area).
constexpr RECT kNoDeviceStrip{262, 346, 738, 353};
// The tray menu (skin/menu.xml): items 32 high, "exit" the last.
constexpr int kMenuItemHeight = 32;

constexpr uint32_t kSelectedBlue = 0x2F80ED;

// The keyboard page (skin/XML/DeviceXml/keyboarddevice.xml, LightControl.xml): below the 240 high
// key area and the profile bar, the lighting panel (inset 10) starts at 433 with the mode list
// (a 90 wide caption, 8, then 180 wide, 30 high) and, for a mode without sub-lists, the
// brightness slider (180 wide, its 14 wide thumb, 0..4) in the row below.
constexpr RECT kModeList{108, 443, 288, 473};
constexpr int kBrightnessY = 491;
int BrightnessX(int value) { return 108 + 7 + 166 * value / 4; }
// Beside the mode list, the button that gives a shareable mode to every device (120 wide, blue).
constexpr RECT kSameModeButton{300, 446, 412, 470};

// Pixels of strong colour (the rainbow line), which the dark skin has nowhere else there.
int VividPixels(const RECT& r) {
    return CountPixels(r, [](uint32_t c) {
        int red = (c >> 16) & 255, green = (c >> 8) & 255, blue = c & 255;
        return std::max(red, std::max(green, blue)) - std::min(red, std::min(green, blue)) > 120;
    });
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
        xdisplay::ParkPointer();
    }

    // Starts the program on the four devices and waits until its window shows their tabs.
    void StartProgram() {
        ASSERT_TRUE(m_program.Start());
        ASSERT_NE(m_program.WaitMainWindow(), nullptr) << "the program ended with " << m_program.ExitCode();
        ASSERT_TRUE(m_folders.WaitSim([](const SimView& v) {
            for (const char* d : {"keyboard", "mouse", "mousepad", "headset"})
                if (!v.devices.count(d) || !v.devices.at(d).cable || v.devices.at(d).packets == 0) return false;
            return true;
        })) << "the program did not talk to all four devices";
        ASSERT_TRUE(WaitUntil([&] { return TabsShown() == 4; })) << "tabs shown: " << TabsShown();
    }

    // How many tab places, from the left, show a device's icon.
    int TabsShown() {
        int n = 0;
        while (n < 6 && BrightPixels(m_program.Rect(TabOption(n).left, TabOption(n).top, TabOption(n).right, TabOption(n).bottom)) > 20) ++n;
        return n;
    }

    bool TabSelected(int slot) {
        RECT r = TabOption(slot);
        return ColourPixels(m_program.Rect(r.left, r.top, r.right, r.bottom), kSelectedBlue, 40) > 20;
    }

    bool NoDevicePanelShown() {
        return VividPixels(m_program.Rect(kNoDeviceStrip.left, kNoDeviceStrip.top, kNoDeviceStrip.right, kNoDeviceStrip.bottom)) > 100;
    }

    // The tray icon: the program's is the only one in the tray window, at its left end.
    bool ClickTrayIcon(int button) {
        RECT tray = TrayRect();
        if (tray.bottom <= tray.top) return false;
        int half = (tray.bottom - tray.top) / 2;
        return xdisplay::Click(tray.left + half, tray.top + half, button);
    }

    // Quits through the tray menu's last item.
    void QuitFromTray() { QuitFromTray(m_program); }
    void QuitFromTray(Program& program) {
        std::vector<HWND> before = program.OtherWindows();
        ASSERT_TRUE(ClickTrayIcon(3));
        HWND menu = program.WaitNewWindow(before);
        ASSERT_NE(menu, nullptr) << "no tray menu";
        RECT r;
        GetWindowRect(menu, &r);
        int item = (int)(kMenuItemHeight * program.Scale());
        ASSERT_TRUE(xdisplay::Click((r.left + r.right) / 2, r.bottom - 1 - item / 2));
        ASSERT_TRUE(program.WaitEnd(20000)) << "the program still runs after exit";
        EXPECT_EQ(program.ExitCode(), 0u);
    }

    RECT Screen(const RECT& design) const { return m_program.Rect(design.left, design.top, design.right, design.bottom); }

    UserFolders m_folders;
    Program m_program{m_folders};
};

// Four devices give four tabs; the first device found (the keyboard, the second row of the
// device table) has its tab selected and its page in front. The close button hides the window
// to the tray and the tray icon brings it back; the tray menu's exit ends the program cleanly.
TEST_F(Journey, StartCloseToTrayBackAndQuit) {
    StartProgram();
    EXPECT_TRUE(WaitUntil([&] { return TabSelected(1); })) << "the keyboard's tab is not selected";
    for (int slot : {0, 2, 3}) EXPECT_FALSE(TabSelected(slot)) << "tab " << slot;
    EXPECT_FALSE(NoDevicePanelShown());

    ASSERT_TRUE(m_program.Click(kCloseButton.x, kCloseButton.y));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(m_program.Main()); })) << "close did not hide the window";
    EXPECT_TRUE(m_program.Running());

    ASSERT_TRUE(ClickTrayIcon(1));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(m_program.Main()) != FALSE; })) << "the tray icon did not show the window";
    EXPECT_TRUE(WaitUntil([&] { return TabsShown() == 4 && TabSelected(1); }));

    QuitFromTray();
    EXPECT_FALSE(IsWindow(m_program.Main()));
    EXPECT_TRUE(WaitUntil([] { return !ProcessRuns(L"QuellonRGB.exe") && !ProcessRuns(L"RededOzuzav.exe"); }, 10000))
        << "a process of the program is left behind";
}

// Light mode and brightness picked on the keyboard page reach the keyboard's settings block
// (onboard profile 0: mode code and brightness index at bytes 1 and 2), and a new start of the
// program shows them again (from the user's profile: the new process has a new simulator). (The colour rows of the lighting panel
// lie below the page's visible height, so no user can reach them: not picked here.)
TEST_F(Journey, KeyboardLightingReachesTheDeviceAndComesBack) {
    StartProgram();
    auto keyboardLight = [&](int mode, int brightness) {
        return [=](const SimView& v) {
            std::vector<BYTE> b = v.devices.count("keyboard") ? v.devices.at("keyboard").Bytes("settings", 0, 3) : std::vector<BYTE>();
            return b.size() == 3 && b[1] == mode && (brightness < 0 || b[2] == brightness);
        };
    };
    SimView state;
    ASSERT_TRUE(m_folders.WaitSim(keyboardLight(1, -1), 15000, &state)) << "the keyboard does not start in column wave";

    // The list opens on the current mode (column wave, the first shown); five rows down is static.
    std::vector<HWND> before = m_program.OtherWindows();
    ASSERT_TRUE(m_program.Click((kModeList.left + kModeList.right) / 2, (kModeList.top + kModeList.bottom) / 2));
    ASSERT_NE(m_program.WaitNewWindow(before), nullptr) << "the mode list did not open";
    ASSERT_TRUE(xdisplay::Keys("Down Down Down Down Down Return"));
    EXPECT_TRUE(m_folders.WaitSim(keyboardLight(6, -1), 15000, &state)) << "the keyboard's mode is not static";

    ASSERT_TRUE(m_program.Click(BrightnessX(2), kBrightnessY));
    EXPECT_TRUE(m_folders.WaitSim(keyboardLight(6, 2), 15000, &state)) << "the keyboard's brightness is not 2";

    QuitFromTray();

    Program again(m_folders);
    ASSERT_TRUE(again.Start());
    ASSERT_NE(again.WaitMainWindow(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return BrightPixels(again.Rect(44, 56, 140, 108)) > 20; }));
    // The page shows a mode that all devices can share (its button beside the list: column wave
    // has none) and the brightness thumb at 2.
    auto thumb = [&](int value) { return BrightPixels(again.Rect(BrightnessX(value) - 5, kBrightnessY - 5, BrightnessX(value) + 5, kBrightnessY + 5), 0xD0); };
    EXPECT_TRUE(WaitUntil([&] { return ColourPixels(again.Rect(kSameModeButton.left, kSameModeButton.top, kSameModeButton.right, kSameModeButton.bottom), kSelectedBlue, 30) > 100 && thumb(2) > thumb(4); }))
        << " thumb at 2: " << thumb(2) << " at 4: " << thumb(4);
    QuitFromTray(again);
}

// The mouse moves from its cable to its receiver and back while the program runs: its tab stays
// and the program talks to it over the new link each time. With every device unplugged the
// window shows the panel for no device; a device plugged again takes it away.
TEST_F(Journey, MouseChangesLinkAndEveryDeviceUnplugged) {
    StartProgram();
    auto linkLines = [&](const char* prefix) {
        std::string text = ReadShared(m_folders.SimDir() + L"\\packets-mouse.txt");
        size_t n = 0;
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) ++n;
        return n;
    };
    size_t cableBefore = linkLines("to cable");
    ASSERT_GT(cableBefore, 0u);

    ASSERT_TRUE(m_folders.SimCommand("plug mouse receiver 1\nplug mouse cable 0"));
    EXPECT_TRUE(WaitUntil([&] { return linkLines("to receiver") > 0; })) << "nothing sent through the receiver";
    EXPECT_TRUE(WaitUntil([&] { return TabsShown() == 4; })) << "tabs shown: " << TabsShown();

    size_t cableAfterSwitch = linkLines("to cable");
    ASSERT_TRUE(m_folders.SimCommand("plug mouse cable 1\nplug mouse receiver 0"));
    EXPECT_TRUE(WaitUntil([&] { return linkLines("to cable") > cableAfterSwitch; })) << "nothing sent over the cable again";
    EXPECT_TRUE(WaitUntil([&] { return TabsShown() == 4; })) << "tabs shown: " << TabsShown();

    ASSERT_TRUE(m_folders.SimCommand("plug keyboard cable 0\nplug mouse cable 0\nplug mousepad cable 0\nplug headset cable 0"));
    EXPECT_TRUE(WaitUntil([&] { return NoDevicePanelShown(); })) << "no panel for no device";
    EXPECT_TRUE(WaitUntil([&] { return TabsShown() == 0; })) << "tabs shown: " << TabsShown();

    ASSERT_TRUE(m_folders.SimCommand("plug mousepad cable 1"));
    EXPECT_TRUE(WaitUntil([&] { return !NoDevicePanelShown() && TabsShown() == 1; })) << "tabs shown: " << TabsShown();
    QuitFromTray();
}

}  // namespace
