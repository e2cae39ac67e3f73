// Notifications raised by real input and by code: which operations notify and which don't.
#include <gtest/gtest.h>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;
using V = std::vector<std::wstring>;

TEST(DuiNotify, ButtonClickNeedsPressAndReleaseInside) {
    TestWindow w(duitest::kTwoButtons);
    ASSERT_TRUE(w.Open(400, 100));
    w.ClickControl(L"b1");
    EXPECT_EQ(V({L"click:b1"}), w.Types({L"click"}));

    // Pressed on b1, released over b2: no click for either.
    w.notes.clear();
    w.Drag(50, 50, 150, 50);
    EXPECT_EQ(V{}, w.Types({L"click"}));

    // Disabled: nothing.
    w.Find(L"b2")->SetEnabled(false);
    w.ClickControl(L"b2");
    EXPECT_EQ(V{}, w.Types({L"click"}));
    w.Destroy();
}

TEST(DuiNotify, FocusMovesBeforeTheClick) {
    TestWindow w(duitest::kTwoButtons);
    ASSERT_TRUE(w.Open(400, 100));
    w.ClickControl(L"b1");
    w.notes.clear();
    w.ClickControl(L"b2");
    EXPECT_EQ(V({L"killfocus:b1", L"setfocus:b2", L"click:b2"}), w.Types({L"killfocus", L"setfocus", L"click"}));
    EXPECT_EQ(w.Find(L"b2"), w.PM().GetFocus());
    EXPECT_TRUE(w.Find(L"b2")->IsFocused());
    EXPECT_FALSE(w.Find(L"b1")->IsFocused());

    // Deactivating the window takes the focus ("killfocus").
    w.notes.clear();
    ::SendMessageW(w.GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(V({L"killfocus:b2"}), w.Types({L"killfocus", L"setfocus"}));
    EXPECT_EQ(nullptr, w.PM().GetFocus());
    w.Destroy();
}

TEST(DuiNotify, GroupedOptionsNotifyOnlyTheNewlySelected) {
    TestWindow w(L"<Window><HorizontalLayout>"
                 L"<Option name='o1' group='g' width='50' selected='true'/><Option name='o2' group='g' width='50'/>"
                 L"<Option name='o3' group='g' width='50'/><Option name='free' width='50'/>"
                 L"<CheckBox name='chk' width='50'/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(400, 100));
    auto* o1 = w.Find<COptionUI>(L"o1");
    auto* o2 = w.Find<COptionUI>(L"o2");
    ASSERT_TRUE(o1->IsSelected());
    w.ClickControl(L"o2");
    EXPECT_EQ(V({L"click:o2", L"selectchanged:o2"}), w.Types({L"click", L"selectchanged"}));
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_FALSE(o1->IsSelected());
    EXPECT_EQ(1u, w.notes.back().wParam);

    // Clicking the selected grouped option again: it stays selected and does not notify.
    w.notes.clear();
    w.ClickControl(L"o2");
    EXPECT_EQ(V({L"click:o2"}), w.Types({L"click", L"selectchanged"}));
    EXPECT_TRUE(o2->IsSelected());

    // Ungrouped: toggles and notifies both ways, with the new state.
    w.notes.clear();
    w.ClickControl(L"free");
    w.ClickControl(L"free");
    ASSERT_EQ(V({L"selectchanged:free", L"selectchanged:free"}), w.Types({L"selectchanged"}));
    std::vector<WPARAM> states;
    for (auto& n : w.notes)
        if (n.type == L"selectchanged") states.push_back(n.wParam);
    EXPECT_EQ((std::vector<WPARAM>{1, 0}), states);

    // A check box also says "checkclick" after a user toggle.
    w.notes.clear();
    w.ClickControl(L"chk");
    EXPECT_EQ(V({L"click:chk", L"selectchanged:chk", L"checkclick:chk"}), w.Types({L"click", L"selectchanged", L"checkclick"}));
    w.Destroy();
}

TEST(DuiNotify, SettersFromCodeNeverNotifyUnlessAsked) {
    TestWindow w(L"<Window><VerticalLayout><HorizontalLayout height='30'>"
                 L"<Option name='o1' group='g' bindtablayoutname='tab' bindtabindex='0'/>"
                 L"<Option name='o2' group='g' bindtablayoutname='tab' bindtabindex='1'/></HorizontalLayout>"
                 L"<TabLayout name='tab'><Label name='p0' text='zero'/><Label name='p1' text='one'/></TabLayout>"
                 L"</VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 200));
    auto* o2 = w.Find<COptionUI>(L"o2");
    auto* tab = w.Find<CTabLayoutUI>(L"tab");
    o2->Selected(true, false);
    EXPECT_TRUE(o2->IsSelected());
    EXPECT_EQ(1, tab->GetCurSel());  // the bound page follows even without a notification
    tab->SelectItem(0);
    w.Find(L"p0")->SetText(L"x");
    w.Pump();
    EXPECT_EQ(V{}, w.Types({L"selectchanged", L"click", L"tabselect"}));

    // The default raises it.
    w.Find<COptionUI>(L"o1")->Selected(true);
    w.Pump();
    EXPECT_EQ(V({L"selectchanged:o1"}), w.Types({L"selectchanged"}));
    EXPECT_FALSE(o2->IsSelected());

    // Tab layout: out of range refuses and changes nothing; the shown page is the only visible one.
    EXPECT_FALSE(tab->SelectItem(5));
    EXPECT_FALSE(tab->SelectItem(-1));
    EXPECT_EQ(0, tab->GetCurSel());
    EXPECT_TRUE(tab->SelectItem(1));
    EXPECT_FALSE(w.Find(L"p0")->IsVisible());
    EXPECT_TRUE(w.Find(L"p1")->IsVisible());
    w.Destroy();
}

TEST(DuiNotify, AsyncNotificationsArriveLaterAndDieWithTheirSender) {
    TestWindow w(L"<Window><HorizontalLayout name='root'><Button name='b1'/><Button name='b2'/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100));
    w.notes.clear();
    auto* b1 = w.Find(L"b1");
    w.PM().SendNotify(b1, L"custom", 7, 8, true);
    w.PM().SendNotify(w.Find(L"b2"), L"custom", 1, 2, true);
    EXPECT_EQ(V{}, w.Types({L"custom"}));
    // b2 goes away before the queue runs: its notification is dropped.
    w.Find<CContainerUI>(L"root")->Remove(w.Find(L"b2"));
    w.Pump();
    ASSERT_EQ(V({L"custom:b1"}), w.Types({L"custom"}));
    w.Destroy();
}
