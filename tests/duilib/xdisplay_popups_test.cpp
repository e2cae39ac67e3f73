// Pop-ups and edits as the user meets them: driven with real X pointer and keyboard input, the
// pop-ups' content read back from the X screen (not from the window's own surface).
#include <atomic>
#include <fstream>
#include <thread>
#include "XDisplay.h"
#include "controls_fixture.h"

using namespace DuiLib;
using namespace controls_test;

namespace {

// The item text colour of every pop-up here: a pixel count of it tells that text was painted.
constexpr uint32_t kText = 0x0000C0;
// A macro and not a constant, so that it joins the neighbouring wide literals at compile time. It
// must stay the same colour as kText, written with a leading alpha of FF.
#define TEXT_ATTR L"#FF0000C0"

// Takes a rectangle in client coordinates and returns a screen point, which is what the pointer
// functions need. For {20,20,220,46} the client point is (120,33), then moved by the window's
// position.
POINT ScreenCenter(HWND h, const RECT& client) {
    POINT p = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(h, &p);
    return p;
}

// Waits until the screen rectangle shows painted content: nine tenths of it not black and at
// least minText pixels near the colour text.
bool WaitShown(const RECT& screen, uint32_t text = kText, int minText = 15) {
    // Each try grabs the screen again into the same object. A failed grab counts as not shown yet,
    // so the wait goes on.
    xdisplay::Shot shot;
    return xdisplay::WaitFor([&] {
        if (!shot.Grab(screen)) return false;
        int area = (screen.right - screen.left) * (screen.bottom - screen.top);
        // Multiplying before dividing keeps the integer share exact enough: a 200 by 78 pop-up has
        // 15600 pixels and needs more than 14040 that aren't black.
        return shot.CountNotBlack(screen) > area * 9 / 10 && shot.Count(screen, text, 40) >= minText;
    });
}

std::wstring BesideTests(const wchar_t* name) { return CPaintManagerUI::GetInstancePath().GetData() + std::wstring(name); }

// Base for the tests that need a real X display. They act through the X server, so results arrive
// some time after the input and are waited for, not read at once.
class XInputTest : public WindowTest {
protected:
    // A skip in SetUp keeps the test body from running, but TearDown still runs, which is why that
    // asks for the display again.
    void SetUp() override {
        if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
    }
    void TearDown() override {
        // The pointer is shared by all tests and keeps its place between them, so it is parked
        // before the window goes away.
        if (xdisplay::Available()) xdisplay::ParkPointer();
        WindowTest::TearDown();
    }
    POINT OnScreen(CControlUI* c) { return ScreenCenter(wnd->GetHWND(), c->GetPos()); }
    // Returns void because ASSERT_TRUE needs that. A failure here leaves just this helper and the
    // caller goes on, so callers wait for the effect of the click themselves.
    void ClickOn(CControlUI* c) {
        POINT p = OnScreen(c);
        ASSERT_TRUE(xdisplay::Click(p.x, p.y));
    }
};

TEST_F(XInputTest, ComboDropDownShowsItsRowsAndTakesARealClick) {
    // Normal and hot rows share one text colour, so a row that happens to lie under the pointer
    // still counts as painted text.
    Open(L"<VerticalLayout inset=\"20,20,20,20\">"
         L"<Combo name=\"combo\" height=\"26\" width=\"200\" itemtextcolor=\"" TEXT_ATTR L"\" itembkcolor=\"#FFF0F0F0\""
         L" itemhottextcolor=\"" TEXT_ATTR L"\" itemhotbkcolor=\"#FFD0E0FF\" cursel=\"0\">"
         L"<ListLabelElement text=\"First\" height=\"26\"/><ListLabelElement text=\"Second\" height=\"26\"/>"
         L"<ListLabelElement text=\"Third\" height=\"26\"/></Combo><Control/></VerticalLayout>");
    auto* combo = Find<CComboUI>(L"combo");
    ClickOn(combo);
    ASSERT_TRUE(xdisplay::WaitFor([&] { return combo->IsDropped(); })) << "a real click opens the drop-down";
    HWND drop = combo->GetDropDown()->GetHWND();
    RECT rc = xdisplay::WindowRect(drop);
    EXPECT_TRUE(WaitShown(rc, kText, 40)) << "the rows reach the X screen";
    EXPECT_TRUE(xdisplay::SaveImage(rc, BesideTests(L"x_combo_dropdown.png")));

    // Row rectangles are in the drop-down's own client coordinates, so the conversion uses its
    // window and not the main one.
    POINT third = ScreenCenter(drop, combo->GetDropDown()->GetRowRect(2));
    ASSERT_TRUE(xdisplay::Click(third.x, third.y));
    EXPECT_TRUE(xdisplay::WaitFor([&] { return wnd->Count(DUI_MSGTYPE_ITEMSELECT, L"combo") == 1; }))
        << "a real click on a row selects it";
    // The markup selects row 0, so a 2 here can't be left over from the start.
    EXPECT_EQ(2, combo->GetCurSel());
    EXPECT_TRUE(xdisplay::WaitFor([&] { return !combo->IsDropped(); }));
}

TEST_F(XInputTest, MenuAndSubMenuShowTheirItemsAndTakeRealClicks) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"x_menu.xml";
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the menu reads it. The literals are narrow, so the colour is spelled
    // out here and not taken from TEXT_ATTR.
    std::ofstream(path.c_str(), std::ios::binary)
        << "<Menu width=\"160\" itemheight=\"28\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF0000C0\" hottextcolor=\"#FF0000C0\""
           " hotbkcolor=\"#FFD0E0FF\">"
           "<MenuElement name=\"one\" text=\"One item\"/>"
           "<MenuElement name=\"more\" text=\"More items\"><MenuElement name=\"deep\" text=\"Deep item\"/>"
           "<MenuElement name=\"deeper\" text=\"Deeper item\"/></MenuElement></Menu>";
    Open(L"<VerticalLayout inset=\"20,20,20,20\"><Button name=\"open\" width=\"120\" height=\"30\" text=\"Menu\""
         L" bkcolor=\"#FFDDDDDD\"/><Control/></VerticalLayout>");
    // Declared outside the click handler because the menu stays open after the handler returns.
    // The handler uses it and path by reference.
    CMenuWnd menu;
    wnd->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"open") {
            POINT p = OnScreen(msg.pSender);
            menu.Init(nullptr, path.c_str(), p, &wnd->pm());
        }
    };
    ClickOn(Find(L"open"));
    ASSERT_TRUE(xdisplay::WaitFor([&] { return menu.IsOpen(); })) << "a real click on the button opens the menu";
    EXPECT_TRUE(WaitShown(xdisplay::WindowRect(menu.GetHWND()))) << "the menu's items reach the X screen";

    // Index 1 is the item named more. The pointer only rests on it, without a click.
    POINT more = ScreenCenter(menu.GetHWND(), menu.GetItemRect(1));
    ASSERT_TRUE(xdisplay::MoveTo(more.x, more.y));
    // There may be no sub-menu object until the item has been pointed at, so the pointer is tested
    // before it is used.
    ASSERT_TRUE(xdisplay::WaitFor([&] { return menu.GetSubMenu() && menu.GetSubMenu()->IsOpen(); }))
        << "pointing at an item with a sub-menu opens it";
    CMenuWnd* sub = menu.GetSubMenu();
    RECT both, top = xdisplay::WindowRect(menu.GetHWND()), low = xdisplay::WindowRect(sub->GetHWND());
    // The smallest rectangle that holds both levels, so a single image shows the menu and its
    // sub-menu together.
    UnionRect(&both, &top, &low);
    EXPECT_TRUE(WaitShown(xdisplay::WindowRect(sub->GetHWND()))) << "the sub-menu's items reach the X screen";
    EXPECT_TRUE(xdisplay::SaveImage(both, BesideTests(L"x_menu.png")));

    POINT deeper = ScreenCenter(sub->GetHWND(), sub->GetItemRect(1));
    ASSERT_TRUE(xdisplay::Click(deeper.x, deeper.y));
    // Asserted, because the next line reads element 0 and the list is empty until the item has
    // been chosen.
    ASSERT_TRUE(xdisplay::WaitFor([&] { return wnd->menuPicks.size() == 1; })) << "a real click chooses the item";
    EXPECT_EQ(L"deeper", wnd->menuPicks[0].name);
    EXPECT_TRUE(xdisplay::WaitFor([&] { return !menu.IsOpen(); })) << "choosing closes every level";
    DeleteFileW(path.c_str());
}

// The tooltip window of this thread that is shown, if any.
HWND ShownTooltip() {
    // EnumThreadWindows needs a plain callback function. A static member of a local struct
    // provides one, and the result travels through the LPARAM as the address of found.
    struct Find {
        static BOOL CALLBACK Each(HWND h, LPARAM lp) {
            wchar_t cls[64] = {};
            GetClassNameW(h, cls, 64);
            // Window class names ignore case, so the comparison does too. The visibility test
            // matters because a tooltip window can exist while it is hidden.
            if (_wcsicmp(cls, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(h)) {
                *(HWND*)lp = h;
                // FALSE ends the enumeration at the first match. Without a match, found stays
                // null.
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), Find::Each, (LPARAM)&found);
    return found;
}

TEST_F(XInputTest, TooltipShowsItsTextOnTheXScreen) {
    Open(L"<VerticalLayout inset=\"20,20,20,20\"><Button name=\"tipped\" width=\"120\" height=\"30\" text=\"Hover\""
         L" bkcolor=\"#FFDDDDDD\" tooltip=\"A tooltip with some words in it\"/><Control/></VerticalLayout>");
    POINT p = OnScreen(Find(L"tipped"));
    // Two moves: entering the control, then resting on it arms the hover.
    ASSERT_TRUE(xdisplay::MoveTo(p.x - 5, p.y));
    ASSERT_TRUE(xdisplay::MoveTo(p.x, p.y));
    ASSERT_TRUE(xdisplay::WaitFor([&] { return ShownTooltip() != nullptr; })) << "resting the pointer shows the tooltip";
    HWND tip = ShownTooltip();
    uint32_t text = GetSysColor(COLOR_INFOTEXT), bk = GetSysColor(COLOR_INFOBK);
    // GetSysColor returns red in the lowest byte, while the screen shots are compared as 0xRRGGBB,
    // so red and blue change places: 0x00E1FFFF becomes 0xFFFFE1.
    text = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
    bk = (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
    RECT rc = xdisplay::WindowRect(tip);
    xdisplay::Shot shot;
    EXPECT_TRUE(xdisplay::WaitFor([&] {
        if (!shot.Grab(rc)) return false;
        int area = (rc.right - rc.left) * (rc.bottom - rc.top);
        return shot.Count(rc, bk, 8) > area / 2 && shot.Count(rc, text, 40) >= 15;
    })) << "the tooltip's background and text reach the X screen";
    // Without a title the text is all there is: no empty band above it (a title line would be
    // higher than the text itself).
    int firstRow = -1, lastRow = -1;
    // Scans the last shot taken by the wait above, one pixel row at a time, and keeps the first
    // and last rows that contain text. Both stay -1 if there is none.
    for (int y = rc.top; y < rc.bottom; ++y) {
        if (shot.Count(RECT{rc.left, y, rc.right, y + 1}, text, 40) == 0) continue;
        if (firstRow < 0) firstRow = y;
        lastRow = y;
    }
    ASSERT_GE(firstRow, 0);
    // With text from 4 to 14 pixels below the top, the gap is 4 and the text height 11, which
    // passes. A blank title line would push the gap past the height.
    EXPECT_LT(firstRow - rc.top, lastRow - firstRow + 1)
        << "the text lies " << firstRow - rc.top << " px below the top and is " << lastRow - firstRow + 1
        << " px high";
    EXPECT_TRUE(xdisplay::SaveImage(rc, BesideTests(L"x_tooltip.png")));
    ASSERT_TRUE(xdisplay::Click(p.x, p.y));
    EXPECT_TRUE(xdisplay::WaitFor([&] { return wnd->Count(DUI_MSGTYPE_CLICK, L"tipped") == 1; }));
}

// A secondary window of the program, shown modal as the message box is, with a colour palette.
class PaletteDialog : public WindowImplBase {
public:
    // Atomic because the dialog sets it on the window's thread while the thread that plays the
    // user polls it.
    std::atomic<bool> colorChanged{false};

protected:
    CDuiString GetSkinFile() override {
        return L"<Window size=\"260,200\"><Font id=\"0\" name=\"Tahoma\" size=\"12\" default=\"true\"/>"
               L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\" childpadding=\"6\">"
               L"<Label name=\"title\" height=\"24\" text=\"Pick a colour here\" textcolor=\"" TEXT_ATTR L"\"/>"
               L"<ColorPalette name=\"pal\" height=\"110\" barheight=\"14\"/>"
               L"<Button name=\"ok\" height=\"24\" text=\"Done\" bkcolor=\"#FFDDDDDD\"/></VerticalLayout></Window>";
    }
    LPCTSTR GetWindowClassName() const override { return L"XPaletteDialog"; }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_COLORCHANGED) colorChanged = true;
        // The 7 passes through Close and out of ShowModal into result, which shows that the button
        // ended the loop and not the WM_CLOSE fallback.
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"ok") Close(7);
    }
    // The dialog is a local variable of the test, so the end of its window must not delete the
    // object.
    void OnFinalMessage(HWND) override {}
    // Another thread asks for the laid-out rectangles of the palette field and the button.
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM, LPARAM lParam, bool& bHandled) override {
        if (uMsg != WM_APP) return 0;
        // The sender provides room for two rectangles. They are in its own memory, and stay valid
        // because SendMessageW doesn't return before this handler has.
        RECT* out = (RECT*)lParam;
        out[0] = static_cast<CColorPaletteUI*>(m_pm.FindControl(L"pal"))->GetPalletRect();
        out[1] = m_pm.FindControl(L"ok")->GetPos();
        bHandled = true;
        return 1;
    }
};

// The click handler creates the dialog, starts the user thread and then stays inside ShowModal
// until that thread has closed the window. The thread must start first, because nothing after
// ShowModal runs while the dialog is open.
TEST_F(XInputTest, ModalWindowShowsItsContentAndItsPaletteTakesRealClicks) {
    Open(L"<VerticalLayout inset=\"20,20,20,20\"><Button name=\"open\" width=\"120\" height=\"30\" text=\"Dialog\""
         L" bkcolor=\"#FFDDDDDD\"/><Control/></VerticalLayout>");
    PaletteDialog dlg;
    // The test's own thread runs the modal loop; this one plays the user.
    struct Seen {
        std::atomic<bool> shown{false}, picked{false};
    } seen;
    // Lives outside the handler so that it can be joined after the handler has returned.
    // Destroying a thread that is still joinable would end the program.
    std::thread user;
    UINT result = 0;
    wnd->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != DUI_MSGTYPE_CLICK || msg.pSender->GetName() != L"open") return;
        // A failure here leaves just the lambda. The thread is then never started, and the wait
        // for joinable below reports it.
        ASSERT_TRUE(dlg.Create(wnd->GetHWND(), L"palette", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW));
        dlg.CenterWindow();
        HWND h = dlg.GetHWND();
        // h is copied because it is local to the handler. seen and dlg are referenced, which holds
        // because the test joins the thread before they go out of scope.
        user = std::thread([&seen, &dlg, h] {
            auto until = [](const std::function<bool()>& f) {
                // Gives up after 10 seconds. The unsigned subtraction stays right when the tick
                // count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
                for (DWORD t = GetTickCount(); GetTickCount() - t < 10000; Sleep(10))
                    if (f()) return true;
                return false;
            };
            if (until([&] { return IsWindowVisible(h) != FALSE; })) {
                RECT rc = xdisplay::WindowRect(h);
                seen.shown = WaitShown(rc);
                xdisplay::SaveImage(rc, BesideTests(L"x_modal.png"));
                RECT parts[2] = {};
                // Sent across threads, so the handler runs on the window's own thread and the
                // controls are read there, not from this thread.
                SendMessageW(h, WM_APP, 0, (LPARAM)parts);
                RECT pal = parts[0], ok = parts[1];
                POINT p = ScreenCenter(h, pal);
                xdisplay::Click(p.x, p.y);
                // The button is clicked after this wait, so the dialog can't close before the
                // palette click has been handled.
                seen.picked = until([&] { return dlg.colorChanged.load(); });
                p = ScreenCenter(h, ok);
                xdisplay::Click(p.x, p.y);
            }
            // Whatever happened, the modal loop must end.
            if (!until([&] { return !IsWindow(h); })) PostMessageW(h, WM_CLOSE, 0, 0);
        });
        result = dlg.ShowModal();
    };
    ClickOn(Find(L"open"));
    // The thread is assigned inside the click handler, on this same thread. Once the condition is
    // seen to be true, the handler is over and result is set.
    ASSERT_TRUE(xdisplay::WaitFor([&] { return user.joinable(); })) << "a real click opens the window";
    user.join();
    EXPECT_TRUE(seen.shown) << "the window's content reaches the X screen";
    EXPECT_TRUE(seen.picked) << "a real click on the palette picks a colour";
    EXPECT_EQ(7u, result) << "a real click on its button closes it";
}

TEST_F(XInputTest, EditTakesTheStandardEditingKeys) {
    Open(L"<VerticalLayout inset=\"20,20,20,20\"><Edit name=\"edit\" width=\"260\" height=\"28\" text=\"old text\""
         L" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF000000\"/><Control/></VerticalLayout>");
    auto* edit = Find<CEditUI>(L"edit");
    ClickOn(edit);
    // The native window is tested first: without it, a missing edit window and a missing focus
    // would both be null and compare equal. Keys sent before the focus arrives would be lost.
    ASSERT_TRUE(xdisplay::WaitFor([&] { return edit->GetNativeWindow() && GetFocus() == edit->GetNativeWindow(); }))
        << "a real click puts the caret into the edit";
    struct Step {
        const char* keys;  // chords, then text to type
        const char* type;
        const wchar_t* text;
    };
    // Each step starts from the text, caret and clipboard the previous one left, so the order
    // matters. Cutting ab from abc def leaves c def, and pasting at the end gives c defab. The
    // later copy replaces ab on the clipboard, which is why " de" is doubled.
    const Step steps[] = {
        {"ctrl+a", "abc def", L"abc def"},     // select all, then typing replaces it
        {"Home shift+Right shift+Right ctrl+x", "", L"c def"},
        {"End ctrl+v", "", L"c defab"},
        {"ctrl+z", "", L"c def"},
        {"Home Delete", "", L" def"},
        {"End BackSpace", "", L" de"},
        {"ctrl+a ctrl+c End ctrl+v", "", L" de de"},
        {"shift+Home", "x", L"x"},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(xdisplay::Keys(s.keys));
        if (*s.type) {
            ASSERT_TRUE(xdisplay::Type(s.type));
        }
        // Waits up to 5 seconds for the keys to take effect. The comparison after it adds the
        // actual text to the failure report.
        EXPECT_TRUE(xdisplay::WaitFor([&] { return edit->GetText() == CDuiString(s.text); }, 5000))
            << s.keys << " then \"" << s.type << "\"";
        EXPECT_EQ(CDuiString(s.text), edit->GetText()) << s.keys;
    }
}

} // namespace
