// Journeys through the real program: QuellonRGB.exe in a process of its own on the simulated
// devices, driven by real pointer input through the X server, checked where a user would look
// (the screen) and where the devices keep what the program wrote (the simulator's state).
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include "Journey.h"
#include "UIlib.h"
#include "XDisplay.h"

using namespace journey;

namespace {


// The tabs in the order the devices are found.
constexpr int kMouseTab = 0, kHeadsetTab = 3;

constexpr uint32_t kSelectedBlue = 0x2F80ED;
constexpr uint32_t kNoDeviceBackground = 0x1E2128;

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
        ASSERT_TRUE(m_folders.WaitSim([](const SimView& v) { return v.AllFourTalkedTo(); }))
            << "the program did not talk to all four devices";
        ASSERT_TRUE(WaitUntil([&] { return TabsShown() == 4; })) << "tabs shown: " << TabsShown();
        FindNoDevicePanel();
    }

    // The places of the tab strip's first four tabs, and of a fifth one after them, from the
    // layout window's four devices.
    RECT TabPlace(int slot) {
        if (slot < 4) return m_program.Control(L"device_select", slot);
        RECT third = m_program.Control(L"device_select", 2), last = m_program.Control(L"device_select", 3);
        OffsetRect(&last, (last.left - third.left) * (slot - 3), 0);
        return last;
    }

    // How many tab places, from the left, show a device's icon.
    int TabsShown() {
        int n = 0;
        while (n < 5 && BrightPixels(TabPlace(n)) > 20) ++n;
        return n;
    }

    bool TabSelected(int slot) { return ColourPixels(TabPlace(slot), kSelectedBlue, 40) > 20; }

    // The panel for no device: its plain background across the top of the device area (where
    // every page has its profile bar), and under its row of pictures a plain gap, then its
    // rainbow line (the layout window shows the panel for as long as it takes to find them).
    void FindNoDevicePanel() {
        auto show = [](bool shown) {
            return [shown](DuiLib::CPaintManagerUI& pm) {
                if (DuiLib::CControlUI* panel = pm.FindControl(L"No_device_Link")) panel->SetVisible(shown);
            };
        };
        Layout::Follow(show(true));
        RECT pictures = m_program.Control(L"no_device_pictures"), area = m_program.Control(L"device_area");
        Layout::Follow(show(false));
        auto at = [&](int dy) { return pictures.bottom + (int)std::lround(dy * m_program.Scale()); };
        m_noDeviceTop = RECT{area.left, area.top + 2, area.right, area.top + (int)std::lround(50 * m_program.Scale())};
        m_noDeviceGap = RECT{pictures.left, at(2), pictures.right, at(14)};
        m_noDeviceStrip = RECT{pictures.left, at(15), pictures.right, at(20)};
    }

    bool NoDevicePanelShown() {
        auto plain = [](const RECT& r, int percent) {
            return ColourPixels(r, kNoDeviceBackground, 8) * 100 >= (r.right - r.left) * (r.bottom - r.top) * percent;
        };
        return plain(m_noDeviceTop, 99) && plain(m_noDeviceGap, 90) && VividPixels(m_noDeviceStrip) > 100;
    }

    UserFolders m_folders;
    Program m_program{m_folders};
    RECT m_noDeviceTop{}, m_noDeviceGap{}, m_noDeviceStrip{};
};

// Four devices give four tabs; the first device found (the keyboard, the second row of the
// device table) has its tab selected and its page in front. The close button hides the window
// to the tray and the tray icon brings it back; the tray menu's exit ends the program cleanly.
TEST_F(Journey, StartCloseToTrayBackAndQuit) {
    StartProgram();
    EXPECT_TRUE(WaitUntil([&] { return TabSelected(1); })) << "the keyboard's tab is not selected";
    for (int slot : {0, 2, 3}) EXPECT_FALSE(TabSelected(slot)) << "tab " << slot;
    EXPECT_FALSE(NoDevicePanelShown());

    ASSERT_TRUE(m_program.ClickControl(L"closebtn"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(m_program.Main()); })) << "close did not hide the window";
    EXPECT_TRUE(m_program.Running());

    ASSERT_TRUE(ClickTrayIcon(1));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(m_program.Main()) != FALSE; })) << "the tray icon did not show the window";
    EXPECT_TRUE(WaitUntil([&] { return TabsShown() == 4 && TabSelected(1); }));

    ASSERT_TRUE(m_program.QuitFromTray());
    EXPECT_FALSE(IsWindow(m_program.Main()));
    EXPECT_TRUE(WaitUntil([] { return !ProcessRuns(L"QuellonRGB.exe") && !ProcessRuns(L"RededOzuzav.exe"); }, 10000))
        << "a process of the program is left behind";
}

// Light mode, brightness and colour picked on the keyboard page reach the keyboard's settings
// record (mode code, brightness index and red, green, blue at bytes 1, 2 and 6 to 8), and a new
// start of the program shows them again (from the user's profile: the new process has a new
// simulator).
TEST_F(Journey, KeyboardLightingReachesTheDeviceAndComesBack) {
    StartProgram();
    auto keyboardLight = [&](int mode, int brightness, uint32_t rgb = 0x1000000) {
        return [=](const SimView& v) {
            std::vector<BYTE> b = v.devices.count("keyboard") ? v.devices.at("keyboard").Bytes("settings", 0, 9) : std::vector<BYTE>();
            return b.size() == 9 && b[1] == mode && (brightness < 0 || b[2] == brightness) &&
                   (rgb > 0xFFFFFF || (uint32_t)(b[6] << 16 | b[7] << 8 | b[8]) == rgb);
        };
    };
    SimView state;
    ASSERT_TRUE(m_folders.WaitSim(keyboardLight(1, -1), 15000, &state)) << "the keyboard does not start in column wave";

    // The list opens on the current mode (column wave, the first shown); five rows down is static.
    std::vector<HWND> before = m_program.OtherWindows();
    ASSERT_TRUE(m_program.ClickControl(L"light_combo_modeSelect"));
    ASSERT_NE(m_program.WaitNewWindow(before), nullptr) << "the mode list did not open";
    ASSERT_TRUE(xdisplay::Keys("Down Down Down Down Down Return"));
    EXPECT_TRUE(m_folders.WaitSim(keyboardLight(6, -1), 15000, &state)) << "the keyboard's mode is not static";
    Layout::FollowItem(L"light_combo_modeSelect", Layout::ItemIndex(L"light_combo_modeSelect") + 5);

    ASSERT_TRUE(m_program.ClickSlider(L"deng_light_slider", 2));
    EXPECT_TRUE(m_folders.WaitSim(keyboardLight(6, 2), 15000, &state)) << "the keyboard's brightness is not 2";

    // The second preset swatch is green.
    ASSERT_TRUE(m_program.ClickControl(L"color_option_1"));
    EXPECT_TRUE(m_folders.WaitSim(keyboardLight(6, 2, 0x00FF00), 15000, &state)) << "the keyboard's colour is not green";

    ASSERT_TRUE(m_program.QuitFromTray());

    Program again(m_folders);
    ASSERT_TRUE(again.Start());
    ASSERT_NE(again.WaitMainWindow(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return BrightPixels(again.Control(L"device_select", 0)) > 20; }));
    // The page shows a mode that all devices can share (its button under the list: column wave
    // has none), the brightness thumb at 2 and the green colour on the colour button.
    auto thumb = [&](int value) { return BrightPixels(again.SliderThumb(L"deng_light_slider", value), 0xD0); };
    EXPECT_TRUE(WaitUntil([&] {
        return ColourPixels(again.Control(L"deng_same_mode"), kSelectedBlue, 30) > 100 && thumb(2) > thumb(4) &&
               ColourPixels(again.Control(L"deng_colordp_btn"), 0x00FF00, 30) > 100;
    })) << " thumb at 2: " << thumb(2) << " at 4: " << thumb(4);
    ASSERT_TRUE(again.QuitFromTray());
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
    ASSERT_TRUE(m_program.QuitFromTray());
}

// DPI stages and the polling rate set on the mouse page reach the mouse's settings block of
// onboard profile 0: the polling-rate index at byte 11, stage i at bytes 14 + 9i (enabled flag,
// separate-X/Y flag, X as a slider position, little-endian). The simulated mouse counts 50 DPI
// a slider step from 100 DPI.
TEST_F(Journey, MouseDpiStagesAndPollingRateReachTheMouse) {
    StartProgram();
    auto mouseSettings = [&](const SimView& v) {
        return v.devices.count("mouse") ? v.devices.at("mouse").Bytes("settings", 0, 66) : std::vector<BYTE>();
    };
    SimView state;
    auto stageX = [](const std::vector<BYTE>& b, int stage) { return b[14 + 9 * stage + 2] | b[14 + 9 * stage + 3] << 8; };

    ASSERT_TRUE(m_program.SelectOption(L"device_select", kMouseTab));
    ASSERT_TRUE(m_program.SelectOption(L"mouse_device_seting_option_1"));

    // 3270 DPI typed into stage 1 is slider position (3270 - 100) / 50 = 63, taken when the edit
    // loses the focus.
    ASSERT_TRUE(m_program.ClickIntoEdit(L"DPI_edit_1")) << "stage 1's edit does not take the keys";
    ASSERT_TRUE(xdisplay::Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace"));
    ASSERT_TRUE(xdisplay::Type("3270"));
    ASSERT_TRUE(m_program.ClickControl(L"mouse_dpi_page", 0.98, 0.98));
    EXPECT_TRUE(m_folders.WaitSim([&](const SimView& v) {
        std::vector<BYTE> b = mouseSettings(v);
        return b.size() == 66 && stageX(b, 1) == 63;
    }, 15000, &state)) << "stage 1 is at " << (mouseSettings(state).size() == 66 ? stageX(mouseSettings(state), 1) : -1);
    const std::vector<BYTE> before = mouseSettings(state);
    ASSERT_EQ(before.size(), 66u);

    // The last stage switched the other way; every other stage stays as it was.
    const int lastEnabled = before[14 + 9 * 4];
    ASSERT_TRUE(m_program.ClickControl(L"DPI_enable_check_4"));
    EXPECT_TRUE(m_folders.WaitSim([&](const SimView& v) {
        std::vector<BYTE> b = mouseSettings(v);
        return b.size() == 66 && b[14 + 9 * 4] == (lastEnabled ? 0 : 1);
    }, 15000, &state)) << "stage 4's enabled flag stays " << lastEnabled;
    std::vector<BYTE> after = mouseSettings(state);
    ASSERT_EQ(after.size(), 66u);
    for (int stage : {0, 2, 3})
        EXPECT_EQ(std::vector<BYTE>(after.begin() + 14 + 9 * stage, after.begin() + 23 + 9 * stage),
                  std::vector<BYTE>(before.begin() + 14 + 9 * stage, before.begin() + 23 + 9 * stage)) << "stage " << stage;

    // A polling rate other than the mouse's own, on the system page.
    const int rate = (before[11] + 2) % 5;
    ASSERT_TRUE(m_program.SelectOption(L"mouse_device_seting_option_2"));
    ASSERT_TRUE(m_program.ClickControl((L"polling_rate_option_" + std::to_wstring(rate)).c_str()));
    EXPECT_TRUE(m_folders.WaitSim([&](const SimView& v) {
        std::vector<BYTE> b = mouseSettings(v);
        return b.size() == 66 && b[11] == rate && stageX(b, 1) == 63;
    }, 15000, &state)) << "the polling rate is not " << rate;
    ASSERT_TRUE(m_program.QuitFromTray());
}

// The headset's equaliser preset and microphone level go to the audio chip (its configuration
// library's stand-in keeps what was written, per device and property, in its store file): the
// second preset's ten band values and the equaliser switched on, on the playback device; the
// microphone level as a volume scalar, on the capture device. The store is read once the program
// has ended: the stand-in replaces the file whole on every write, and a reader holding it open
// would make that write fail. Input is handled in order, so every write came before the exit.
TEST_F(Journey, HeadsetEqualiserAndMicrophoneReachTheAudioChip) {
    StartProgram();
    ASSERT_TRUE(m_program.SelectOption(L"device_select", kHeadsetTab));
    ASSERT_TRUE(m_program.SelectOption(L"4170_voice_Op_tab"));
    ASSERT_TRUE(m_program.ClickControl(L"4170_eq_option_2"));
    // Three quarters of the level, as near as a click on the track can put it.
    ASSERT_TRUE(m_program.ClickSlider(L"4170_MicIn_slider", 75));
    ASSERT_TRUE(m_program.QuitFromTray());

    // "device<TAB>property<TAB>value" lines.
    const std::string store = ReadShared(m_folders.ChipDir() + L"\\SimConfStore.txt");
    auto chipValue = [&](int device, const std::string& property) {
        std::string key = std::to_string(device) + "\t" + property + "\t";
        size_t at = store.find(key);
        while (at != std::string::npos && at != 0 && store[at - 1] != '\n') at = store.find(key, at + 1);
        if (at == std::string::npos) return std::string("(none)");
        size_t end = store.find_first_of("\r\n", at);
        return store.substr(at + key.size(), (end == std::string::npos ? store.size() : end) - at - key.size());
    };
    constexpr int kPlayback = 1, kCapture = 2;
    std::string bands, expected;
    for (int band = 1; band <= 10; ++band) bands += chipValue(kPlayback, "EQ_Slider" + std::to_string(band)) + " ";
    for (int v : {7, 11, 6, -3, -11, -1, 6, 13, 6, 13}) expected += std::to_string(v) + " ";
    EXPECT_EQ(bands, expected);
    EXPECT_EQ(chipValue(kPlayback, "Enable_EQ_GFX"), "1");
    EXPECT_NEAR(atof(chipValue(kCapture, "VolumeScalarControl").c_str()), 0.75, 0.015)
        << "microphone level: " << chipValue(kCapture, "VolumeScalarControl");
}

}  // namespace
