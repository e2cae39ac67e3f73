// Control timers, focus bookkeeping and what removing a control clears.
#include <gtest/gtest.h>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;
using V = std::vector<std::wstring>;

namespace {
// Counts the timer events it receives, per id; 'kill' stops id 2 on its third tick.
class TickControl : public CControlUI {
public:
    std::vector<UINT> ticks;
    bool killOnThird = false;
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER) {
            ticks.push_back((UINT)event.wParam);
            if (killOnThird && std::count(ticks.begin(), ticks.end(), 2u) == 3) m_pManager->KillTimer(this, 2);
        }
        CControlUI::DoEvent(event);  // the base turns it into a "timer" notification
    }
};
int Count(const std::vector<UINT>& v, UINT id) { return (int)std::count(v.begin(), v.end(), id); }
} // namespace

TEST(DuiTimer, RepeatingPerControlIdsReachDoEventUntilKilled) {
    TestWindow w(L"<Window><HorizontalLayout name='root'><Tick name='t1'/><Tick name='t2' visible='false'/>"
                 L"</HorizontalLayout></Window>");
    w.createControl = [](LPCTSTR tag) -> CControlUI* { return wcscmp(tag, L"Tick") == 0 ? new TickControl : nullptr; };
    ASSERT_TRUE(w.Open(200, 100));
    auto* t1 = w.Find<TickControl>(L"t1");
    auto* t2 = w.Find<TickControl>(L"t2");  // hidden: its timers still fire
    t1->killOnThird = true;
    ASSERT_TRUE(w.PM().SetTimer(t1, 2, 15));
    ASSERT_TRUE(w.PM().SetTimer(t1, 1000, 15));
    ASSERT_TRUE(w.PM().SetTimer(t2, 2, 15));  // same id, other control: independent
    w.Pump(400);
    EXPECT_EQ(3, Count(t1->ticks, 2));  // killed from its own handler
    EXPECT_GE(Count(t1->ticks, 1000), 4);
    EXPECT_GE(Count(t2->ticks, 2), 4);
    EXPECT_FALSE(w.PM().HasTimer(t1, 2));

    // The base DoEvent raises "timer" with the id.
    bool sawTimer = false;
    for (auto& n : w.notes)
        if (n.type == L"timer" && n.sender == L"t1" && n.wParam == 1000) sawTimer = true;
    EXPECT_TRUE(sawTimer);

    // KillTimer(control) stops all of the control's timers; killing twice is harmless.
    w.PM().KillTimer(t1);
    EXPECT_FALSE(w.PM().KillTimer(t1, 1000));
    size_t before = t1->ticks.size();
    // Removing a control kills its timers too.
    w.Find<CContainerUI>(L"root")->Remove(t2);
    w.Pump(120);
    EXPECT_EQ(before, t1->ticks.size());
    w.Destroy();
}

TEST(DuiTimer, ReArmingReplacesAndWindowTimersStayApart) {
    TestWindow w(L"<Window><HorizontalLayout><Tick name='t'/></HorizontalLayout></Window>");
    w.createControl = [](LPCTSTR tag) -> CControlUI* { return wcscmp(tag, L"Tick") == 0 ? new TickControl : nullptr; };
    ASSERT_TRUE(w.Open(100, 100));
    auto* t = w.Find<TickControl>(L"t");
    ASSERT_TRUE(w.PM().SetTimer(t, 1, 5000));
    ASSERT_TRUE(w.PM().SetTimer(t, 1, 15));  // re-armed with the short interval
    // A plain window timer with a small id is the window's own: it never reaches a control.
    ::SetTimer(w.GetHWND(), 1, 10, nullptr);
    w.Pump(200);
    ::KillTimer(w.GetHWND(), 1);
    EXPECT_GE(Count(t->ticks, 1), 4);
    w.Destroy();
}

TEST(DuiRemove, RemovingAControlClearsFocusHotCaptureSilently) {
    TestWindow w(duitest::kTwoButtons);
    ASSERT_TRUE(w.Open(300, 100));
    w.ClickControl(L"b1");
    ASSERT_EQ(w.Find(L"b1"), w.PM().GetFocus());
    w.MouseMove(50, 50);
    ::SendMessageW(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    w.notes.clear();
    ASSERT_TRUE(w.Find<CContainerUI>(L"root")->Remove(w.Find(L"b1")));
    EXPECT_EQ(nullptr, w.PM().GetFocus());
    EXPECT_EQ(nullptr, w.PM().GetHotControl());
    EXPECT_EQ(nullptr, w.PM().GetCaptureControl());
    ::SendMessageW(w.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    w.MouseMove(150, 50);
    w.Pump();
    EXPECT_EQ(V{}, w.Types({L"killfocus", L"click"}));
    EXPECT_EQ(nullptr, w.Find(L"b1"));
    w.Destroy();
}

TEST(DuiRemove, AHandlerMayRemoveTheSenderOfItsOwnNotification) {
    TestWindow w(L"<Window><VerticalLayout name='root'><Button name='b1' height='40'/><Button name='b2' height='40'/>"
                 L"</VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100));
    w.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"click") {
            // The sender is still usable until the message ends, then it is freed.
            w.Find<CContainerUI>(L"root")->RemoveAll();
            EXPECT_EQ(L"b1", msg.pSender->GetName().str());
        }
    };
    w.ClickControl(L"b1");
    w.Pump();
    EXPECT_EQ(0, w.Find<CContainerUI>(L"root")->GetCount());
    w.Destroy();
}
