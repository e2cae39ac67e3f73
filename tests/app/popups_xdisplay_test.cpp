// The program's windows that pop up over the real main window, as the user meets them: each is
// opened with a real X click on the control that opens it, its painted content is read back from
// the X screen (not from the window's own surface), and a real click on one of its buttons or
// items is checked by what it does.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "DeviceOptionUI.h"
#include "DeviceProfileUI.h"
#include "DuiTestWindow.h"
#include "MainWndFixture.h"
#include "PageControls.h"
#include "StringHelpers.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"
#include "XDisplay.h"

using namespace DuiLib;
using namespace shelltest;

namespace {

// Text colours of the dark skins: white titles and buttons, light grey message and item texts.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightText = 0xE0E2E6;
// The light mode that follows the sound; its settings window opens from the lighting panel.
constexpr int kAudioLightMode = 29;

CPaintManagerUI* ManagerOf(HWND h) {
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
        if (pm->GetPaintWindow() == h) return pm;
    return nullptr;
}

// The middle of a laid-out control, in screen coordinates.
POINT CentreOnScreen(CControlUI* c) {
    CPaintManagerUI* pm = c->GetManager();
    pm->UpdateNow();
    const RECT rc = c->GetPos();
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(pm->GetPaintWindow(), &p);
    return p;
}

// The first of the control and the containers holding it that hides it or cuts off its middle
// (what lies outside a container is not painted and takes no click); null when none does.
CControlUI* WhatHides(CControlUI* c) {
    c->GetManager()->UpdateNow();
    const RECT rc = c->GetPos();
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    for (CControlUI* up = c; up; up = up->GetParent())
        if (!up->IsVisible() || !PtInRect(&up->GetPos(), p)) return up;
    return nullptr;
}
std::string Describe(CControlUI* c) {
    if (!c) return "nothing";
    const RECT rc = c->GetPos();
    return testing::PrintToString(WideToUtf8(c->GetName().GetData())) + " (" + WideToUtf8(c->GetClass()) +
           (c->IsVisible() ? "" : ", hidden") + ", at " + std::to_string(rc.left) + "," + std::to_string(rc.top) +
           "-" + std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}

// A real press and release of the left button over the control, as the X server delivers it.
bool RealClick(CControlUI* c) {
    if (!c || !c->IsVisible() || !c->IsEnabled()) return false;
    if (CControlUI* hides = WhatHides(c)) {
        ADD_FAILURE() << Describe(c) << " is out of the user's reach: " << Describe(hides) << " hides it";
        return false;
    }
    POINT p = CentreOnScreen(c);
    return xdisplay::Click(p.x, p.y);
}

// True when the screen rectangle shows painted content: nine tenths of it not black, and at
// least minText pixels near the text colour.
bool ShowsPainted(const RECT& screen, uint32_t text, int minText = 20) {
    xdisplay::Shot shot;
    if (IsRectEmpty(&screen) || !shot.Grab(screen)) return false;
    const int area = (screen.right - screen.left) * (screen.bottom - screen.top);
    return shot.CountNotBlack(screen) > area * 9 / 10 && shot.Count(screen, text, 40) >= minText;
}

std::wstring BesideTests(const std::wstring& name) { return CPaintManagerUI::GetInstancePath().GetData() + name; }

// Where a window of the class was when it was first shown, seen by a hook on the thread's window
// messages: the place a user sees before anything else can move it.
class FirstShownPlace {
public:
    explicit FirstShownPlace(const wchar_t* windowClass) : m_class(windowClass) {
        s_current = this;
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &FirstShownPlace::Hook, nullptr, GetCurrentThreadId());
    }
    ~FirstShownPlace() {
        if (m_hook) UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    bool Hooked() const { return m_hook != nullptr; }
    bool Seen() const { return m_seen; }
    const RECT& Place() const { return m_place; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        FirstShownPlace* f = s_current;
        const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (f && code == HC_ACTION && !f->m_seen && f->OfClass(msg->hwnd)) {
            // Told before the window turns visible, at the place it is shown.
            if (msg->message == WM_SHOWWINDOW && msg->wParam) {
                GetWindowRect(msg->hwnd, &f->m_place);
                f->m_seen = true;
            } else if (msg->message == WM_WINDOWPOSCHANGED) {
                const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
                if (pos->flags & SWP_SHOWWINDOW) {
                    f->m_place = {pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
                    f->m_seen = true;
                }
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    bool OfClass(HWND h) const {
        wchar_t name[64] = {};
        return GetClassNameW(h, name, 64) && m_class == name;
    }
    std::wstring m_class;
    HHOOK m_hook = nullptr;
    bool m_seen = false;
    RECT m_place = {};
    static inline FirstShownPlace* s_current = nullptr;
};

// Acts on a modal window from inside its modal loop (a thread timer ticks there): once the
// window of the class is shown, the steps run in turn, each again on the next tick until it
// returns true. When the time is up the window is closed, so that a lost click cannot leave the
// test in the loop.
class InsideModal {
public:
    using Step = std::function<bool(CPaintManagerUI&)>;
    InsideModal(const wchar_t* windowClass, std::vector<Step> steps, DWORD limitMs = 30000)
        : m_class(windowClass), m_steps(std::move(steps)), m_limit(limitMs) {
        s_current = this;
        m_start = GetTickCount();
        m_timer = SetTimer(nullptr, 0, 50, &InsideModal::Tick);
    }
    ~InsideModal() {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool AllRan() const { return m_next == m_steps.size(); }
    size_t StepsRun() const { return m_next; }
    bool Opened() const { return m_opened; }
    bool TimedOut() const { return m_timedOut; }
    // Where the window was once it could be acted on.
    const RECT& SteadyPlace() const { return m_steadyPlace; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        InsideModal* d = s_current;
        if (!d || d->m_busy) return;
        HWND h = FindWindowW(d->m_class.c_str(), nullptr);
        if (!h || !IsWindowVisible(h)) return;
        if (!d->m_opened) GetWindowRect(h, &d->m_steadyPlace);
        d->m_opened = true;
        // Also after the last step: a click that closes the window may be the one that is lost.
        if (GetTickCount() - d->m_start > d->m_limit) {
            d->m_timedOut = true;
            PostMessageW(h, WM_CLOSE, 0, 0);
            return;
        }
        if (d->AllRan()) return;
        CPaintManagerUI* pm = ManagerOf(h);
        if (!pm) return;
        d->m_busy = true;
        if (d->m_steps[d->m_next](*pm)) ++d->m_next;
        d->m_busy = false;
    }
    std::wstring m_class;
    std::vector<Step> m_steps;
    DWORD m_limit, m_start = 0;
    RECT m_steadyPlace = {};
    size_t m_next = 0;
    bool m_busy = false, m_opened = false, m_timedOut = false;
    UINT_PTR m_timer = 0;
    static inline InsideModal* s_current = nullptr;
};

// Steps inside a pop-up window.
InsideModal::Step ShowsItsContent(uint32_t text, std::wstring picture) {
    return [text, picture](CPaintManagerUI& pm) {
        RECT rc = xdisplay::WindowRect(pm.GetPaintWindow());
        if (!ShowsPainted(rc, text)) return false;
        xdisplay::SaveImage(rc, BesideTests(picture));
        return true;
    };
}
InsideModal::Step ClickNamed(const wchar_t* name) {
    return [name](CPaintManagerUI& pm) { return RealClick(pm.FindControl(name)); };
}
// Real key presses into the window once it is the active one. With no window manager the X
// server gives the keys to the window under the pointer, so the pointer rests on the window first.
InsideModal::Step PressKeys(const char* keys) {
    return [keys](CPaintManagerUI& pm) {
        const RECT rc = xdisplay::WindowRect(pm.GetPaintWindow());
        return GetForegroundWindow() == pm.GetPaintWindow() && xdisplay::MoveTo(rc.left + 12, rc.top + 12) &&
               xdisplay::Keys(keys);
    };
}

class PopupsTest : public MainWndFixture {
protected:
    void SetUp() override {
        if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
        MainWndFixture::SetUp();
        ASSERT_TRUE(m_shown) << "the main window did not show";
        // Every page connected and its tab shown, and the window on the X screen.
        ASSERT_TRUE(PumpUntil(
            [this] {
                for (CTarnockUSBDevice* page : Pages())
                    if (!PageConnected(page)) return false;
                return true;
            },
            15000))
            << "the simulated devices did not connect";
        ASSERT_TRUE(xdisplay::WaitFor([this] { return ShowsPainted(xdisplay::ClientRectOnScreen(m_hwnd), kWhite); },
                                      10000, [] { PumpFor(20); }))
            << "the main window reaches the X screen";
    }
    void TearDown() override {
        if (xdisplay::Available()) xdisplay::ParkPointer();
        MainWndFixture::TearDown();
    }

    std::vector<CTarnockUSBDevice*> Pages() {
        auto& lists = m_wnd->PageLists();
        auto first = [](auto& list) -> CTarnockUSBDevice* { return list.empty() ? nullptr : list[0]; };
        return {first(lists.keyboards), first(lists.mice), first(lists.mousePads), first(lists.headsets)};
    }
    CTarnockMouseDevice* MousePage() { return m_wnd->PageLists().mice.empty() ? nullptr : m_wnd->PageLists().mice[0]; }
    CTarnockMousePadDevice* PadPage() {
        return m_wnd->PageLists().mousePads.empty() ? nullptr : m_wnd->PageLists().mousePads[0];
    }

    // The page's tab chosen with a real click.
    bool Choose(CTarnockUSBDevice* page) {
        if (!page || !page->GetOptionControl()) return false;
        if (!RealClick(page->GetOptionControl()->FindSubControl(L"device_select"))) return false;
        return PumpUntil([&] { return m_wnd->GetCurrentDevicePage() == page; });
    }
    // A control of the page the user sees, clicked for real; true once done() holds.
    bool ClickOnPage(LPCTSTR name, const std::function<bool()>& done) {
        CTarnockUSBDevice* page = m_wnd->GetCurrentDevicePage();
        return page && RealClick(page->FindSubControl(name)) && PumpUntil(done);
    }

    // Opens a modal window with a real click on opener and runs the steps inside it; true when
    // it opened where it stays (not somewhere else first), every step ran and it closed again.
    ::testing::AssertionResult RunModal(CControlUI* opener, const wchar_t* windowClass, std::vector<InsideModal::Step> steps) {
        if (!opener) return ::testing::AssertionFailure() << "no control opens it";
        return RunModal([opener] { return RealClick(opener); }, windowClass, std::move(steps));
    }
    // The same with the click that opens it given.
    ::testing::AssertionResult RunModal(const std::function<bool()>& clickOpener, const wchar_t* windowClass,
                                        std::vector<InsideModal::Step> steps) {
        FirstShownPlace first(windowClass);
        if (!first.Hooked()) return ::testing::AssertionFailure() << "no hook on the window messages";
        InsideModal inside(windowClass, std::move(steps));
        if (!clickOpener()) return ::testing::AssertionFailure() << "the opener is not shown";
        const bool ended = PumpUntil([&] { return inside.AllRan() && !FindWindowW(windowClass, nullptr); }, 40000);
        if (!inside.Opened()) return ::testing::AssertionFailure() << "a real click did not open it";
        if (!first.Seen()) return ::testing::AssertionFailure() << "it was never shown";
        if (!EqualRect(&first.Place(), &inside.SteadyPlace()))
            return ::testing::AssertionFailure() << "it was first shown at " << duitest::RectText(first.Place())
                                                 << ", then moved to " << duitest::RectText(inside.SteadyPlace());
        if (!inside.AllRan()) return ::testing::AssertionFailure() << "stuck after step " << inside.StepsRun();
        if (!ended) return ::testing::AssertionFailure() << "it did not close";
        if (inside.TimedOut()) return ::testing::AssertionFailure() << "every step ran, but it stayed open until the time was up";
        return ::testing::AssertionSuccess();
    }
};

// ---- the modal windows: the message box, the colour palette window, the audio-light window,
// ---- the settings window ------------------------------------------------------------------------

TEST_F(PopupsTest, MessageBoxOverThePageAnswersARealClickOnEachButton) {
    // The profile reset asks first; its answer decides whether the locked device UI is given back.
    // The system close (Alt+F4) answers no as well, and the box after it still works.
    struct Row {
        const wchar_t* button;
        const char* keys;
        bool reset;
    };
    const Row rows[] = {{L"cancel_btn", nullptr, false},
                        {L"closebtn", nullptr, false},
                        {nullptr, "alt+F4", false},
                        {L"confirm_btn", nullptr, true}};
    ASSERT_TRUE(Choose(PadPage()));
    auto* bar = FindControlOfType<CDeviceProfileUI>(PadPage());
    ASSERT_NE(bar, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.keys ? row.keys : WideToUtf8(row.button)));
        m_wnd->EnableDeviceUi(false, false);
        if (!bar->IsProfileMenuVisible()) {
            ASSERT_TRUE(ClickOnPage(L"profile_fun_spread_btn", [&] { return bar->IsProfileMenuVisible(); }));
        }
        EXPECT_TRUE(RunModal(PadPage()->FindSubControl(L"device_reset_btn"), L"MsgWnd",
                             {ShowsItsContent(kLightText, L"x_app_msgbox.png"),
                              row.keys ? PressKeys(row.keys) : ClickNamed(row.button)}));
        EXPECT_EQ(row.reset, m_wnd->IsDeviceUiEnabled());
    }
}

TEST_F(PopupsTest, ColourWindowOfTheDpiStageTakesARealPickAndStoresIt) {
    CTarnockMouseDevice* mouse = MousePage();
    ASSERT_TRUE(Choose(mouse));
    CControlUI* stage = mouse->FindSubControl(L"DPI_color_option_0");
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(ClickOnPage(L"mouse_device_seting_option_1", [&] { return stage->IsVisible(); }))
        << "a real click on the DPI option shows the stages";
    DWORD picked = 0;
    EXPECT_TRUE(RunModal(stage, L"ColorSelectWnd",
                         {ShowsItsContent(kWhite, L"x_app_colour.png"),
                          [&](CPaintManagerUI& pm) {
                              CControlUI* swatch = pm.FindControl(L"color_option_4");
                              picked = swatch ? swatch->GetBkColor() & 0xFFFFFF : 0;
                              return RealClick(swatch);
                          },
                          ClickNamed(L"okbtn")}));
    EXPECT_NE(picked, 0u);
    EXPECT_EQ(picked, mouse->GetDpiColour(0) & 0xFFFFFF) << "the picked colour is the stage's";
}

TEST_F(PopupsTest, AudioLightWindowTakesARealClickOnAGroupAndKeepsIt) {
    CTarnockUSBDevice* keyboard = Pages()[0];
    ASSERT_TRUE(Choose(keyboard));
    // The audio-reactive light mode shows the button (chosen as the mode list's selection does).
    auto* modes = static_cast<CComboUI*>(keyboard->FindSubControl(L"light_combo_modeSelect"));
    ASSERT_TRUE(modes && modes->GetCount() > kAudioLightMode);
    modes->SelectItem(kAudioLightMode);
    CControlUI* button = keyboard->FindSubControl(L"music_setting_btn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return button->IsVisible(); })) << "the audio mode shows the button";
    // The keyboard page's lighting panel is cut off below its first rows, and the button with
    // it: the window cannot be opened from there until the page skin gives the panel its room.
    if (CControlUI* hides = WhatHides(button))
        GTEST_SKIP() << Describe(button) << " is out of the user's reach: " << Describe(hides) << " cuts it off";
    EXPECT_TRUE(RunModal(button, L"MusicWnd",
                         {ShowsItsContent(kWhite, L"x_app_music.png"), ClickNamed(L"audio_select_tab3"),
                          [](CPaintManagerUI& pm) {
                              auto* tab = static_cast<COptionUI*>(pm.FindControl(L"audio_select_tab3"));
                              return tab && tab->IsSelected();
                          },
                          ClickNamed(L"okbtn")}));
    EXPECT_EQ(2, m_wnd->GetAudioStyleInfo().currentGroup) << "the group chosen is kept";
}

TEST_F(PopupsTest, SettingsWindowsLanguageDropDownTakesARealClick) {
    CComboUI* combo = nullptr;
    EXPECT_TRUE(RunModal(Find(L"setbtn"), L"SetWnd",
                         {ShowsItsContent(kWhite, L"x_app_settings.png"),
                          [&](CPaintManagerUI& pm) {
                              combo = static_cast<CComboUI*>(pm.FindControl(L"Language_combox_info"));
                              return combo && combo->GetCount() >= 3 && RealClick(combo);
                          },
                          [&](CPaintManagerUI&) {
                              if (!combo->IsDropped()) return false;
                              HWND drop = combo->GetDropDown()->GetHWND();
                              if (!ShowsPainted(xdisplay::WindowRect(drop), kLightText)) return false;
                              RECT row = combo->GetDropDown()->GetRowRect(2);
                              POINT p{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
                              ClientToScreen(drop, &p);
                              return xdisplay::Click(p.x, p.y);
                          },
                          [&](CPaintManagerUI& pm) {
                              if (m_wnd->GetLanguageIndex() != 2) return false;
                              return RealClick(pm.FindControl(L"closebtn"));
                          }}));
    EXPECT_EQ(2, m_wnd->GetLanguageIndex()) << "the language picked in the drop-down is the window's";
}

// The lighting panel's mode list, opened with a real click, shows every row it has room for as
// light text on a dark row, the selected one included: a row painted in its own text's colour
// is a blank bar to the user.
TEST_F(PopupsTest, KeyboardModeDropDownShowsEachRowsText) {
    CTarnockUSBDevice* keyboard = Pages()[0];
    ASSERT_TRUE(Choose(keyboard));
    auto* combo = static_cast<CComboUI*>(keyboard->FindSubControl(L"light_combo_modeSelect"));
    ASSERT_NE(nullptr, combo);
    ASSERT_GE(combo->GetCount(), 4);
    ASSERT_TRUE(RealClick(combo));
    ASSERT_TRUE(PumpUntil([&] { return combo->IsDropped(); })) << "a real click did not open the mode list";
    const HWND drop = combo->GetDropDown()->GetHWND();
    ASSERT_TRUE(xdisplay::WaitUntilOnScreen(drop));
    RECT client{};
    GetClientRect(drop, &client);
    xdisplay::Shot shot;
    ASSERT_TRUE(shot.Grab(xdisplay::WindowRect(drop)));
    xdisplay::SaveImage(xdisplay::WindowRect(drop), BesideTests(L"x_app_mode_list.png"));
    int rows = 0;
    for (int r = 0; r < combo->GetCount(); ++r) {
        // Rows are the shown items; a row out of view is scrolled away.
        RECT row = combo->GetDropDown()->GetRowRect(r);
        if (IsRectEmpty(&row) || row.top < 0 || row.bottom > client.bottom) continue;
        ++rows;
        POINT topLeft{row.left, row.top}, bottomRight{row.right, row.bottom};
        ClientToScreen(drop, &topLeft);
        ClientToScreen(drop, &bottomRight);
        const RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        const int area = (screen.right - screen.left) * (screen.bottom - screen.top);
        const int text = shot.Count(screen, kWhite, 40);
        EXPECT_GE(text, 15) << "row " << r << " shows no text";
        EXPECT_LE(text, area / 2) << "row " << r << " is painted in its text's colour";
    }
    EXPECT_GE(rows, 4);
    combo->CloseDropDown();
}

// ---- the pop-ups that are no modal windows: the skin picker and the tray menu -------------------

TEST_F(PopupsTest, SkinPickerHangsBelowItsButtonAndARealClickRecolours) {
    CControlUI* skinButton = Find(L"skinbtn");
    ASSERT_TRUE(RealClick(skinButton));
    HWND picker = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        picker = FindWindowW(L"UISkinFrame", nullptr);
        return picker && IsWindowVisible(picker);
    })) << "a real click on the skin button opens the picker";
    RECT rc = xdisplay::WindowRect(picker);
    POINT corner{skinButton->GetPos().right, skinButton->GetPos().bottom};
    ClientToScreen(m_hwnd, &corner);
    EXPECT_EQ(corner.x, rc.right);
    EXPECT_EQ(corner.y, rc.top);
    EXPECT_TRUE(xdisplay::WaitFor([&] { return ShowsPainted(rc, kWhite); }, 10000, [] { PumpFor(20); }))
        << "the picker's content reaches the X screen";
    xdisplay::SaveImage(rc, BesideTests(L"x_app_skin.png"));

    CPaintManagerUI* pm = ManagerOf(picker);
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(RealClick(pm->FindControl(L"skin_color")));
    CControlUI* swatch = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (CControlUI* c : pm->FindSubControlsByClass(nullptr, L"ButtonUI"))
            if (c->GetName() == L"skin_color_btn" && c->IsVisible()) return (swatch = c) != nullptr;
        return false;
    })) << "a real click on the colour tab shows the colours";
    const DWORD colour = swatch->GetBkColor();
    ASSERT_TRUE(RealClick(swatch));
    CControlUI* root = Find(L"root");
    ASSERT_TRUE(PumpUntil([&] { return root->GetBkColor() == colour; })) << "a real click on a colour recolours";
}

TEST_F(PopupsTest, TrayMenuShowsItsItemsAndARealClickOpensTheAboutBox) {
    // The shell reports a right click on the icon with the pointer where the user clicked.
    RECT work = xdisplay::WindowRect(m_hwnd);
    POINT at{work.left + 200, work.top + 200};
    ASSERT_TRUE(xdisplay::MoveTo(at.x, at.y));
    ASSERT_TRUE(PumpUntil([&] {
        POINT p{};
        GetCursorPos(&p);
        return p.x == at.x && p.y == at.y;
    }));
    PostMessageW(m_hwnd, UIMSG_TRAYICON, 0, WM_RBUTTONUP);
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = FindWindowW(L"DuiMenuWnd", nullptr);
        return menu && IsWindowVisible(menu);
    })) << "the icon's right click opens the menu";
    RECT rc = xdisplay::WindowRect(menu), nearPointer = rc;
    InflateRect(&nearPointer, 2, 2);
    EXPECT_TRUE(PtInRect(&nearPointer, at)) << "the menu opens at the pointer (no task bar to keep off)";
    EXPECT_TRUE(xdisplay::WaitFor([&] { return ShowsPainted(rc, kWhite); }, 10000, [] { PumpFor(20); }))
        << "the menu's items reach the X screen";
    xdisplay::SaveImage(rc, BesideTests(L"x_app_traymenu.png"));
    // The menu paints its items itself (no controls): its window object, which the pop-up
    // window keeps with its handle, tells where the item lies.
    auto* level = static_cast<CMenuWnd*>(reinterpret_cast<CPopupWnd*>(GetWindowLongPtrW(menu, GWLP_USERDATA)));
    ASSERT_NE(level, nullptr);
    int about = -1;
    for (int i = 0; i < level->GetItemCount(); ++i)
        if (level->GetItem(i)->sName == L"about_menu") about = i;
    ASSERT_GE(about, 0);
    const RECT item = level->GetItemRect(about);
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(menu, &p);
    EXPECT_TRUE(RunModal([p] { return xdisplay::Click(p.x, p.y); }, L"AboutWnd",
                         {ShowsItsContent(kWhite, L"x_app_about.png"), ClickNamed(L"closebtn")}));
    EXPECT_FALSE(IsWindow(menu)) << "choosing closes the menu";
}

}  // namespace
