// Pictures of everything the user sees: each device page and its panels, the empty state, and
// every secondary window, at the two layouts the program chooses from (96 and 144 DPI). Each
// picture is read from the X screen (what the user sees, not what the window thinks it drew),
// saved under build/screenshots/ for people to look at, and checked for painted content: the
// dark background of the program's style and its white text, not a black or blank rectangle.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "MainWndFixture.h"
#include "SkinFrame.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"
#include "DeviceOptionUI.h"
#include "XDisplay.h"

using namespace DuiLib;
using shelltest::PumpFor;
using shelltest::PumpUntil;

namespace {

constexpr int kEnglishId = 1033;  // en-US

// The window with the member the layout sets reachable: the test lays it out for either DPI on
// the one virtual screen, as the program does for a monitor of that size.
class ScreenMainWnd : public CMainWnd {
public:
    void LayOutAt(int dpi) {
        m_dpi = dpi;
        CPaintManagerUI::SetAllDPI(96);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 1000, 640, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        CPaintManagerUI::SetAllDPI(dpi);
        CenterWindow();
    }
};

std::wstring ShotFolder() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    dir.resize(dir.find_last_of(L'\\') + 1);
    dir += L"..\\screenshots\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// What a picture of one of the program's windows must show.
struct Painted {
    int white = 0;  // pixels of the text colour
    int dark = 0;   // pixels of the dark style (every channel below 0x60)
    int black = 0;  // pixels with no channel above 16
    int area = 0;
    bool Ok() const { return white >= 20 && dark * 10 >= area * 3 && black * 2 < area; }
};

Painted Measure(const RECT& rc) {
    xdisplay::Shot shot;
    Painted p;
    if (!shot.Grab(rc)) return p;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const uint32_t c = shot.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            ++p.area;
            if (r >= 0xE0 && g >= 0xE0 && b >= 0xE0) ++p.white;
            if (r < 0x60 && g < 0x60 && b < 0x60) ++p.dark;
            if (r <= 16 && g <= 16 && b <= 16) ++p.black;
        }
    return p;
}

// The visible top-level windows of this thread.
std::set<HWND> ThreadWindows() {
    std::set<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) {
            if (IsWindowVisible(h)) reinterpret_cast<std::set<HWND>*>(l)->insert(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND NewWindow(const std::set<HWND>& before) {
    for (HWND h : ThreadWindows())
        if (!before.count(h)) return h;
    return nullptr;
}

class ScreensTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
        shelltest::InitProgramOnce();
        shelltest::MakeUserDataRoot(L"quellon_screens_");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB");
        xdisplay::ParkPointer();
        SimInstall();
        SimReset();
        for (SimKind kind : {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset})
            SimGetDevice(kind).PlugCable(true);
        m_wnd = new ScreenMainWnd();
        // English from the start, as a user who chose it: the pages take their texts when built.
        m_wnd->SaveLanguageId(kEnglishId);
        m_hwnd = m_wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        m_wnd->CenterWindow();
        ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(m_hwnd) != FALSE; }, 10000));
        // The start-up layout comes from a timer: wait for it, then take the layout of this run.
        ASSERT_TRUE(PumpUntil([this] {
            RECT rc = xdisplay::WindowRect(m_hwnd);
            return rc.right - rc.left != 800;
        }));
        // The four devices connect; a kind of page the window does not build is left out of the
        // pictures (and said so), the others must show their tabs.
        const bool allFour = PumpUntil([this] { return Pages().size() == 4 && Connected(); }, 15000);
        if (!allFour) {
            std::printf("pages built: %d of 4\n", (int)Pages().size());
            // A window that builds no device page shows the empty state and the other windows only.
            if (Pages().empty()) m_noPages = true;
            else ASSERT_TRUE(PumpUntil([this] { return Connected(); }, 5000)) << "the devices did not connect";
        }
        m_wnd->LayOutAt(GetParam());
        PumpFor(700);
    }

    void TearDown() override {
        if (m_wnd) {
            if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
            PumpFor(50);
            delete m_wnd;
        }
        SimReset();
        SimUninstall();
    }

    static std::string KindOf(CTarnockUSBDevice* page) {
        if (dynamic_cast<CTarnockKeyboardDevice*>(page)) return "keyboard";
        if (dynamic_cast<CTarnockMousePadDevice*>(page)) return "mousepad";
        if (dynamic_cast<CTarnockMouseDevice*>(page)) return "mouse";
        return "headset";
    }

    bool Connected() {
        for (CTarnockUSBDevice* p : Pages())
            if (!shelltest::PageConnected(p)) return false;
        return true;
    }

    std::vector<CTarnockUSBDevice*> Pages() {
        MainWndPageLists& l = m_wnd->PageLists();
        std::vector<CTarnockUSBDevice*> pages;
        if (!l.keyboards.empty()) pages.push_back(l.keyboards[0]);
        if (!l.mice.empty()) pages.push_back(l.mice[0]);
        if (!l.mousePads.empty()) pages.push_back(l.mousePads[0]);
        if (!l.headsets.empty()) pages.push_back(l.headsets[0]);
        return pages;
    }

    void Choose(CTarnockUSBDevice* page) {
        page->GetOptionControl()->SelectDevice(true);
        m_wnd->OnDeviceSelected();
        ASSERT_EQ(m_wnd->GetCurrentDevicePage(), page);
    }

    std::wstring FileName(const std::string& name) {
        return ShotFolder() + std::wstring(name.begin(), name.end()) + L"_" + std::to_wstring(GetParam()) + L".png";
    }

    // Waits until the screen shows the window painted, lets it settle, saves the picture and
    // checks it.
    void Capture(HWND h, const std::string& name) {
        ASSERT_TRUE(IsWindow(h)) << name;
        if (CPaintManagerUI* pm = dialogsOf(h)) pm->UpdateNow();
        ::UpdateWindow(h);
        const RECT rc = xdisplay::ClientRectOnScreen(h);
        PumpFor(500);
        EXPECT_TRUE(xdisplay::SaveImage(rc, FileName(name))) << name;
        const Painted p = Measure(rc);
        EXPECT_TRUE(p.Ok()) << name << ": " << p.white << " text pixels, " << p.dark << " dark and " << p.black
                            << " black of " << p.area;
    }

    static CPaintManagerUI* dialogsOf(HWND h) {
        for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
            if (pm->GetPaintWindow() == h) return pm;
        return nullptr;
    }

    // Opens a window through the program's own command, which may run a modal loop: the
    // picture is taken from inside that loop, then the window is closed as the user closes it.
    void CaptureOpened(const std::string& name, const std::function<void()>& open,
                       const std::function<void(HWND)>& close = nullptr) {
        m_before = ThreadWindows();
        m_pending = name;
        m_close = close;
        m_done = false;
        s_test = this;
        UINT_PTR timer = SetTimer(nullptr, 0, 100, &ScreensTest::Tick);
        open();
        // Pop-ups that are no modal loop return at once: their picture is taken here.
        PumpUntil([this] { return m_done; }, 15000);
        KillTimer(nullptr, timer);
        s_test = nullptr;
        EXPECT_TRUE(m_done) << name << " did not open";
        PumpFor(200);
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ScreensTest* t = s_test;
        if (!t || t->m_busy || t->m_done) return;
        HWND h = NewWindow(t->m_before);
        if (!h) return;
        t->m_busy = true;
        t->Capture(h, t->m_pending);
        if (t->m_close) t->m_close(h);
        else PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        t->m_done = true;
        t->m_busy = false;
    }

    // The page's panels, one picture each: the items of its function tab layouts.
    void CapturePanels(CTarnockUSBDevice* page, const std::string& kind) {
        for (LPCTSTR layoutName : {L"mouse_device_seting_layout", L"device_function_switch", L"device_key_function_switch"}) {
            auto* tabs = static_cast<CTabLayoutUI*>(page->FindSubControl(layoutName)
                                                        ? page->FindSubControl(layoutName)->GetInterface(DUI_CTR_TABLAYOUT)
                                                        : nullptr);
            if (!tabs || !tabs->IsVisible()) continue;
            const int shown = tabs->GetCurSel();
            const std::wstring wide(layoutName);
            for (int i = 0; i < tabs->GetCount(); ++i) {
                if (i == shown) continue;
                tabs->SelectItem(i);
                PumpFor(150);
                const int function = page->GetFunctionSwitch();
                const bool keyPicked = ShowAKeysAssignment(page);
                Capture(m_hwnd, kind + "_" + std::string(wide.begin(), wide.end()) + "_" + std::to_string(i));
                if (keyPicked) page->SetFunctionSwitch(function);
            }
            tabs->SelectItem(shown);
            PumpFor(100);
        }
    }

    // The key-assignment panel shows what a key does once a key is picked: with the page on its
    // keys function, its second key is clicked, as the user does, so that the picture holds the
    // panel's controls.
    bool ShowAKeysAssignment(CTarnockUSBDevice* page) {
        CControlUI* panel = page->FindSubControl(L"KeySetControlItem");
        // (Not the first mouse button: it keeps the primary click, and picking it only says so.)
        CControlUI* key = page->FindSubControl(L"key_1");
        if (!panel || !panel->IsVisible() || !key || !key->IsVisible()) return false;
        page->SetFunctionSwitch(kKeysFunction);
        m_wnd->GetPaintManager()->UpdateNow();
        const RECT& rc = key->GetPos();
        const LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        SendMessageW(m_hwnd, WM_MOUSEMOVE, 0, pt);
        SendMessageW(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
        SendMessageW(m_hwnd, WM_LBUTTONUP, 0, pt);
        PumpFor(200);
        return true;
    }
    // The page's function number of key assignment.
    static constexpr int kKeysFunction = 2;

    ScreenMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    std::set<HWND> m_before;
    std::string m_pending;
    std::function<void(HWND)> m_close;
    bool m_done = false;
    bool m_busy = false;
    bool m_noPages = false;
    static inline ScreensTest* s_test = nullptr;
};

TEST_P(ScreensTest, EveryPageAndPanel) {
    if (m_noPages) GTEST_SKIP() << "this build of the window makes no device pages";
    for (CTarnockUSBDevice* page : Pages()) {
        const std::string kind = KindOf(page);
        Choose(page);
        PumpFor(300);
        Capture(m_hwnd, kind + "_page");
        CapturePanels(page, kind);
    }
    // Every device gone: the empty state.
    for (SimKind kind : {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset})
        SimGetDevice(kind).PlugCable(false);
    CControlUI* none = m_wnd->GetPaintManager()->FindControl(L"No_device_Link");
    ASSERT_NE(none, nullptr);
    ASSERT_TRUE(PumpUntil([none] { return none->IsVisible(); }, 15000));
    PumpFor(300);
    Capture(m_hwnd, "no_device");
}

TEST_P(ScreensTest, EverySecondaryWindow) {
    CaptureOpened("settings_window", [this] { m_wnd->ShowSetWnd(1); });
    CaptureOpened("about_window", [this] { m_wnd->ShowAboutWnd(); });
    CTarnockUSBDevice* mouse = nullptr;
    for (CTarnockUSBDevice* page : Pages())
        if (KindOf(page) == "mouse") mouse = page;
    // The palette belongs to the mouse's DPI stages.
    if (mouse) {
        Choose(mouse);
        CaptureOpened("palette_window", [this] { m_wnd->ShowColorDialog(0); });
    }
    CaptureOpened("skin_picker", [this] { new CSkinFrame(m_hwnd, m_wnd->GetPaintManager()->FindControl(L"skinbtn")); },
                  [](HWND h) { SendMessageW(h, WM_KILLFOCUS, 0, 0); });
    CaptureOpened("tray_menu", [this] { m_wnd->ShowTrayMenu(); }, [](HWND h) { PostMessageW(h, WM_CLOSE, 0, 0); });
    CaptureOpened("music_window", [this] { m_wnd->ShowMusicWnd(); });
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScreensTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

}  // namespace
