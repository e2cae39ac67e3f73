// Window base: message maps, virtual windows, modal loop, key filters, tooltips.
#include <gtest/gtest.h>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;
using V = std::vector<std::wstring>;

namespace {
// Records which map handlers and which default keys reach the window. Handlers and the key hook
// append to the same list, so one comparison checks both choice and order.
class MapWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    V calls;
    void OnOk(TNotifyUI& msg) { calls.push_back(L"ok:" + msg.pSender->GetName().str()); }
    void OnAnyClick(TNotifyUI& msg) { calls.push_back(L"any:" + msg.pSender->GetName().str()); }
    void OnSel(TNotifyUI& msg) { calls.push_back(L"sel:" + msg.pSender->GetName().str()); }
    // FALSE reports the key as not handled, which lets it travel on to the focused control.
    // Returning TRUE here would break the Enter check that expects click:b.
    LRESULT ResponseDefaultKeyEvent(WPARAM key) override {
        calls.push_back(key == VK_RETURN ? L"enter" : L"escape");
        return FALSE;
    }
    DUI_DECLARE_MESSAGE_MAP()
};
// The click on OKBTN is expected to reach the okbtn row, so names in these rows match without
// regard to case. That click must not reach OnAnyClick as well: one notification runs one handler.
DUI_BEGIN_MESSAGE_MAP(MapWindow, WindowImplBase)
    DUI_ON_CLICK_CTRNAME(L"okbtn", MapWindow::OnOk)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MapWindow::OnAnyClick)
    DUI_ON_SELECTCHANGED_CTRNAME(L"opt", MapWindow::OnSel)
DUI_END_MESSAGE_MAP()

class Page : public CNotifyPump {
public:
    V calls;
    void OnClick(TNotifyUI& msg) { calls.push_back(L"page:" + msg.pSender->GetName().str()); }
    DUI_DECLARE_MESSAGE_MAP()
};
// This map has no name filter. Which clicks the page sees is decided by the virtualwnd attribute
// around the button and by the AddVirtualWnd registration.
DUI_BEGIN_MESSAGE_MAP(Page, CNotifyPump)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, Page::OnClick)
DUI_END_MESSAGE_MAP()

class EmptyPage : public CNotifyPump {};
} // namespace

TEST(DuiWindow, MessageMapRowsAndVirtualWindows) {
    MapWindow w(L"<Window><HorizontalLayout><Button name='OKBTN' width='50'/><Button name='other' width='50'/>"
                L"<Option name='opt' width='50'/><HorizontalLayout virtualwnd='mainpage' width='100'>"
                L"<Button name='inpage'/></HorizontalLayout></HorizontalLayout></Window>");
    Page page;
    // The name must equal the virtualwnd attribute in the layout. The window is given the address
    // of a local, so page has to live as long as it is registered.
    w.AddVirtualWnd(L"mainpage", &page);
    ASSERT_TRUE(w.Open(300, 60));
    w.ClickControl(L"OKBTN");
    w.ClickControl(L"other");
    // One click on the option raises two notifications, click and then selectchanged. They land in
    // different rows, hence any:opt followed by sel:opt.
    w.ClickControl(L"opt");
    w.ClickControl(L"inpage");
    // The named row wins over the generic one; the page gets its virtual window's clicks.
    EXPECT_EQ(V({L"ok:OKBTN", L"any:other", L"any:opt", L"sel:opt"}), w.calls);
    EXPECT_EQ(V({L"page:inpage"}), page.calls);
    // With the registration gone, the same button falls back to the window's own map, where no row
    // names it and the generic click row takes it.
    w.RemoveVirtualWnd(L"mainpage");
    w.ClickControl(L"inpage");
    EXPECT_EQ(L"any:inpage", w.calls.back());

    // An empty map does nothing.
    EmptyPage empty;
    // The message is filled by hand and given straight to the pump, so no window routing takes
    // part. FALSE means that no row matched.
    TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = w.Find(L"other");
    EXPECT_FALSE(empty.NotifyPump(msg));
    w.Destroy();
}

TEST(DuiWindow, EnterAndEscapeReachTheDefaultKeyHookAndStillTheControl) {
    MapWindow w(L"<Window><HorizontalLayout><Button name='b'/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(100, 60));
    w.Find(L"b")->SetFocus();
    w.notes.clear();
    ::PostMessageW(w.GetHWND(), WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(w.GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    // The keys were posted, not sent, so they wait in the queue until Pump runs and pass through
    // its message loop. SendMessageW would call the window procedure directly and go round any
    // filter in that loop.
    w.Pump();
    // calls also holds the any:b entry from the click that Enter causes, so the key entries are
    // picked out before comparing.
    V keys;
    for (auto& c : w.calls)
        if (c == L"enter" || c == L"escape") keys.push_back(c);
    EXPECT_EQ(V({L"enter", L"escape"}), keys);
    // Unhandled by the filter: the focused button still gets Enter.
    EXPECT_EQ(V({L"click:b"}), w.Types({L"click"}));
    // The window stays open: Escape has no default action.
    EXPECT_TRUE(::IsWindow(w.GetHWND()));
    w.Destroy();
}

TEST(DuiWindow, ShowModalReturnsTheCloseValueAndKeepsOtherTimersRunning) {
    TestWindow owner(L"<Window><HorizontalLayout/></Window>");
    ASSERT_TRUE(owner.Open(100, 100));
    // Static, because the timer callbacks are lambdas without captures, which is what lets them
    // convert to plain function pointers. The reset below matters when the test runs more than
    // once in one process.
    static int ownerTicks = 0;
    ownerTicks = 0;
    ::SetTimer(owner.GetHWND(), 77, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++ownerTicks; });
    TestWindow dlg(L"<Window><HorizontalLayout><Button name='close'/></HorizontalLayout></Window>");
    // The value given to Close is what ShowModal has to return, so 42 must come out at the end.
    dlg.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"click") dlg.Close(42);
    };
    // The owner passed here is the window whose enabled state is checked after both modal loops:
    // it must accept input again however the loop ended.
    ASSERT_TRUE(dlg.Create(owner.GetHWND(), L"dlg", WS_POPUP, 0, 200, 200, 100, 100));
    // Click the button from inside the modal loop.
    // The click waits until the owner's timer has been seen running inside the modal loop, so a
    // loaded machine that delivers timers late doesn't end the loop before they fire.
    ::SetTimer(dlg.GetHWND(), 5, 100, [](HWND h, UINT, UINT_PTR id, DWORD) {
        // Returning early leaves this timer armed, so it tries again about every 100 ms. Once it
        // goes on, it kills itself before clicking and the click is made once.
        if (ownerTicks < 3) return;
        ::KillTimer(h, id);
        ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
        ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
        ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    });
    UINT ret = dlg.ShowModal();
    EXPECT_EQ(42u, ret);
    EXPECT_FALSE(::IsWindow(dlg.GetHWND()));
    EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
    EXPECT_GE(ownerTicks, 3);
    ::KillTimer(owner.GetHWND(), 77);

    // WM_QUIT ends the modal loop and is posted again for the outer loop.
    TestWindow dlg2(L"<Window><HorizontalLayout/></Window>");
    // The quit message is posted before the loop starts, so the loop meets it at once without any
    // input.
    ASSERT_TRUE(dlg2.Create(owner.GetHWND(), L"dlg2", WS_POPUP, 0, 200, 200, 100, 100));
    ::PostQuitMessage(3);
    dlg2.ShowModal();
    MSG msg;
    // PM_REMOVE also takes the quit message out of the queue. If it stayed there, it could end the
    // message loop of a later test.
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit code has to survive the second posting, so it is still the 3 given to
    // PostQuitMessage.
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_TRUE(::IsWindowEnabled(owner.GetHWND()));
    // This dialog was never given a Close call, so it is destroyed explicitly, and before the
    // window that owns it.
    dlg2.Destroy();
    owner.Destroy();
}

TEST(DuiWindow, TooltipShowsTranslatedTipOrTheUserTitleAndText) {
    TestWindow w(L"<Window><HorizontalLayout><Button name='plain' width='100' tooltip='Line1&#10;Line2'/>"
                 L"<Button name='user' width='100' tooltip='ignored'/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 60));
    auto* user = w.Find(L"user");
    user->SetUserToolTitle(L"Esc");
    // Unlike the tooltip attribute, this text must come out exactly as given, including its line
    // break, and it takes the place of the attribute's text.
    user->SetUserToolText(L"EscKey_Set\nmacro");
    EXPECT_EQ(L"ignored", user->GetToolTip().str());  // the stored tip is untouched
    // The move makes the button the control under the mouse. The hover message is then sent by
    // hand, so the test doesn't depend on the system's hover delay.
    w.MouseMove(50, 30);
    ::SendMessageW(w.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(50, 30));
    // The XML parser turns &#10; in the attribute into a real line break.
    EXPECT_EQ(L"Line1\nLine2", w.PM().GetToolTipText().str());
    EXPECT_EQ(L"", w.PM().GetToolTipTitle().str());
    w.MouseMove(150, 30);
    EXPECT_EQ(L"", w.PM().GetToolTipText().str());  // moving to another control hides it
    ::SendMessageW(w.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(150, 30));
    EXPECT_EQ(L"EscKey_Set\nmacro", w.PM().GetToolTipText().str());
    EXPECT_EQ(L"Esc", w.PM().GetToolTipTitle().str());
    HWND tip = w.PM().GetTooltipWindow();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(::IsWindowVisible(tip));
    ::SendMessageW(w.GetHWND(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(L"", w.PM().GetToolTipText().str());
    w.Destroy();
}

TEST(DuiWindow, WheelScrollsTheContainerUnderTheMouse) {
    TestWindow w(L"<Window><VerticalLayout name='list' vscrollbar='true'>"
                 L"<Control name='r0' height='100'/><Control name='r1' height='100'/><Control name='r2' height='100'/>"
                 L"<Control name='r3' height='100'/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 150));
    auto* list = w.Find<CContainerUI>(L"list");
    ASSERT_NE(nullptr, list->GetVerticalScrollBar());
    EXPECT_TRUE(list->GetVerticalScrollBar()->IsVisible());
    // Four rows of 100 make 400 of content. The view is 150 high, which leaves 400 - 150 = 250 to
    // scroll.
    EXPECT_EQ(250, list->GetScrollRange().cy);
    EXPECT_LT(w.Find(L"r0")->GetPos().right, 200);  // room left for the bar
    // WM_MOUSEWHEEL carries screen coordinates, while the button and move messages carry client
    // ones, so the point has to be converted first.
    POINT screen = {50, 50};
    ::ClientToScreen(w.GetHWND(), &screen);
    ::SendMessageW(w.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    int y = list->GetScrollPos().cy;
    EXPECT_GT(y, 0);
    // Scrolling moves the controls themselves: a row's top is its place in the content minus the
    // scroll position.
    EXPECT_EQ(-y, w.Find(L"r0")->GetPos().top);
    list->EndDown();
    EXPECT_EQ(250, list->GetScrollPos().cy);
    // r3 starts at 300 in the content, so at the end it lies at 50 and its bottom edge at 150
    // meets the bottom of the view.
    EXPECT_EQ(300 - 250, w.Find(L"r3")->GetPos().top);
    list->HomeUp();
    EXPECT_EQ(0, w.Find(L"r0")->GetPos().top);

    // Dragging the thumb to the bottom of the track scrolls to the end.
    RECT thumb = list->GetVerticalScrollBar()->GetThumbRect();
    int tx = (thumb.left + thumb.right) / 2, ty = (thumb.top + thumb.bottom) / 2;
    // 400 pixels is far more than the track has, so this also checks that the position stops at
    // 250.
    w.Drag(tx, ty, tx, ty + 400);
    EXPECT_EQ(250, list->GetScrollPos().cy);
    // A click on the track above the thumb pages back up.
    w.Drag(tx, 2, tx, 2);
    // A page is the height of the view: 250 - 150 = 100.
    EXPECT_EQ(100, list->GetScrollPos().cy);
    w.Destroy();
}

TEST(DuiWindow, CaptionSizeBoxTabOrderAndContextMenu) {
    TestWindow w(L"<Window caption='0,0,0,30' sizebox='4,4,4,4'><VerticalLayout>"
                 L"<HorizontalLayout height='30'><Label name='title'/><Button name='close' width='30'/></HorizontalLayout>"
                 L"<HorizontalLayout><Button name='a' width='50'/><Button name='b' width='50'/>"
                 L"<Label name='menu_label' menu='true' width='50'/><Label name='plain_label' width='50'/></HorizontalLayout>"
                 L"</VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 200, 100, 100));
    HWND h = w.GetHWND();
    // WM_NCHITTEST takes screen coordinates. The window is opened away from the screen's corner,
    // so a forgotten conversion would show.
    auto hit = [&](int x, int y) {
        POINT pt = {x, y};
        ::ClientToScreen(h, &pt);
        return ::SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    EXPECT_EQ(HTCAPTION, hit(100, 15));   // label in the caption drags the window
    // The button takes the last 30 of the 300 pixels, from 270 on, so x 285 is inside it although
    // y 15 is in the caption band.
    EXPECT_EQ(HTCLIENT, hit(285, 15));    // a button in the caption stays a button
    EXPECT_EQ(HTCLIENT, hit(100, 100));
    EXPECT_EQ(HTLEFT, hit(1, 100));
    // The window is 300 by 200 with a 4 pixel size box, so 299 and 199 lie in both the right and
    // the bottom border.
    EXPECT_EQ(HTBOTTOMRIGHT, hit(299, 199));

    // Tab walks the buttons in tree order and wraps.
    w.Find(L"a")->SetFocus();
    ::SendMessageW(h, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(w.Find(L"b"), w.PM().GetFocus());
    ::SendMessageW(h, WM_KEYDOWN, VK_TAB, 0);
    // The buttons in tree order are close, a and b. After b the walk starts again at close, and
    // the labels are passed over.
    EXPECT_EQ(w.Find(L"close"), w.PM().GetFocus());

    // A context menu over a control that asks for it says "menu"; others stay quiet.
    w.notes.clear();
    // The control is found by position: the message names the window and the screen point at the
    // control's centre.
    for (const wchar_t* name : {L"menu_label", L"plain_label"}) {
        const RECT& rc = w.Find(name)->GetPos();
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ::ClientToScreen(h, &pt);
        ::SendMessageW(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(pt.x, pt.y));
    }
    EXPECT_EQ(V({L"menu:menu_label"}), w.Types({L"menu"}));
    w.Destroy();
}

TEST(DuiWindow, WindowInitOnceAfterInitWindowAndWindowSizeOnResize) {
    struct InitProbe : TestWindow {
        using TestWindow::TestWindow;
        // Filled by both the InitWindow override and the notification handler, so it shows their
        // order relative to each other.
        V order;
        void InitWindow() override { order.push_back(L"InitWindow"); }
    } w(L"<Window><VerticalLayout name='root'/></Window>");
    // Set before Open, because windowinit is raised while the window opens or is first laid out
    // and a later handler could miss it.
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"windowinit") w.order.push_back(L"windowinit:" + msg.pSender->GetName().str());
    };
    ASSERT_TRUE(w.Open(200, 100));
    ::SetWindowPos(w.GetHWND(), nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    w.Layout();
    // Asks for another layout without a size change. A second windowinit from it would show up as
    // an extra entry in order.
    w.PM().NeedUpdate();
    w.Layout();
    EXPECT_EQ(V({L"InitWindow", L"windowinit:root"}), w.order);
    EXPECT_FALSE(w.Types({L"windowsize"}).empty());
    EXPECT_EQ(L"windowsize:root", w.Types({L"windowsize"}).back());
    w.Destroy();
}
