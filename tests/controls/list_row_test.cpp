// The circular progress on screen, the combo-edit row built from its skin file and the
// cloud-share row, driven through real window messages.
#include <gtest/gtest.h>
#include "CircleProgressUI.h"
#include "CloudShareListItemUI.h"
#include "ComboEditContainerElementUI.h"
#include "ControlsTestSupport.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {

// m_skin is built before SetUp runs and destroyed after the test body, so it outlives the windows
// that a test opens as locals.
class SkinFolderTest : public ::testing::Test {
protected:
    // Registration has to come before a window parses its XML, because the control classes are
    // named there as tags.
    void SetUp() override { ctltest::RegisterControls(); }
    ctltest::SkinFolder m_skin;
};

} // namespace

// Checks the drawn ring by sampling screen pixels, then the angle arithmetic alone on controls
// that have no window. A value of 25 in 0..100 is a quarter, so 360 * 25 / 100 gives the 90
// degrees expected below.
TEST(CircleProgress, SweepsTheValueShareClockwiseFromTheBottomAsARing) {
    ctltest::RegisterControls();
    // The ring takes the left 100 pixels of a 200 by 100 window, which puts its centre at (50,50)
    // with a radius of 50. The sample points below are chosen from that geometry.
    TestWindow w(L"<Window><HorizontalLayout bkcolor='#FF808080'>"
                 L"<CircleProgress name='ring' width='100' height='100' bkcolor='#FF0000FF' forecolor='#FFFF0000' "
                 L"min='0' max='100' value='25'/><Control/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100));
    auto* ring = w.Find<CCircleProgressUI>(L"ring");
    ASSERT_TRUE(ring);
    EXPECT_STREQ(L"CircleProgress", ring->GetClass());
    EXPECT_EQ(90, ring->GetSweepAngle());
    HWND h = w.GetHWND();
    // 90 to 180 degrees clockwise from the x axis: the lower left quarter of the ring.
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 20, 80));  // lower left: swept
    // Offset (30,30) from the centre is about 42 pixels out, inside the disc. With y pointing down
    // it lies at 45 degrees, short of the 90 where the sweep starts, so the background colour
    // shows.
    EXPECT_EQ(0x0000FFu, duitest::ScreenPixel(h, 80, 80));  // lower right: background
    EXPECT_EQ(0x0000FFu, duitest::ScreenPixel(h, 20, 20));
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, 50, 50));  // the white centre
    // 48 pixels from the centre on both axes is about 68 away, beyond the radius of 50, so the
    // layout's grey must remain.
    EXPECT_EQ(0x808080u, duitest::ScreenPixel(h, 2, 2));    // outside the disc
    ctltest::SaveScreenshot(h, L"circle_progress.bmp");

    struct Case {
        int min, max, value, sweep;
    };
    // The expected angles fit 360 * value / (max - min): 0..3 at 1 gives 120, and 50..150 at 100
    // gives 360 * 100 / 100 = 360. An empty range (0..0) must give 0 instead of dividing by zero.
    const Case cases[] = {{0, 100, 100, 360}, {0, 100, 0, 0}, {50, 150, 100, 360}, {0, 3, 1, 120}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        CCircleProgressUI p;
        p.SetMinValue(c.min);
        p.SetMaxValue(c.max);
        p.SetValue(c.value);
        EXPECT_EQ(c.sweep, p.GetSweepAngle()) << c.min << ".." << c.max << " at " << c.value;
    }
    w.Destroy();
}

TEST_F(SkinFolderTest, ComboEditRowBuildsItsContentAndAnswersKeysClicksTimersAndMenus) {
    // The two rows differ in menu='true', which the context menu check relies on, and multiselect
    // lets the Ctrl click below keep both rows selected.
    TestWindow w(L"<Window><VerticalLayout><List name='rows' multiselect='true'>"
                 L"<ComboEditContainerElement name='row_0' height='30' menu='true' normalimage='x.png'/>"
                 L"<ComboEditContainerElement name='row_1' height='30'/>"
                 L"</List></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 100));
    auto* row = w.Find<CComboEditContainerElementUI>(L"row_0");
    auto* row1 = w.Find<CComboEditContainerElementUI>(L"row_1");
    ASSERT_TRUE(row && row1);
    EXPECT_STREQ(L"ComboEditContainerElement", row->GetClass());
    EXPECT_EQ(row, row->GetInterface(L"ComboEditContainerElement"));
    ASSERT_TRUE(row->GetText1() && row->GetText2() && row->GetDelayEdit());
    EXPECT_EQ(1, row->GetCount());
    EXPECT_EQ(row->GetDelayEdit(), w.PM().FindSubControlByName(row, L"delay_edit"));
    // Built again on the next initialisation, in place of the old content.
    row->DoInit();
    // A second build that appended its content would give 2 here, and the lookup by name could
    // then find an edit other than the one the row points to.
    EXPECT_EQ(1, row->GetCount());
    EXPECT_EQ(row->GetDelayEdit(), w.PM().FindSubControlByName(row, L"delay_edit"));
    // The rebuilt content has no positions until a layout pass, and the clicks below are aimed
    // with positions read after it.
    w.Layout();

    HWND h = w.GetHWND();
    const RECT rc0 = row->GetPos(), rc1 = row1->GetPos();
    // Clicks on the row's first text (which leaves the mouse to the row).
    const int x = rc0.left + 10;
    w.Click(x, (rc0.top + rc0.bottom) / 2);
    EXPECT_TRUE(row->IsSelected());
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(x, (rc1.top + rc1.bottom) / 2));
    ::SendMessageW(h, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(x, (rc1.top + rc1.bottom) / 2));
    EXPECT_TRUE(row->IsSelected());
    EXPECT_TRUE(row1->IsSelected());  // Ctrl adds to the selection
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(x, (rc1.top + rc1.bottom) / 2));
    ::SendMessageW(h, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(x, (rc1.top + rc1.bottom) / 2));
    EXPECT_FALSE(row1->IsSelected());  // and toggles it off again
    // The click that deselects row_1 is reported like the one that selected it, so three clicks
    // give three entries, in order.
    EXPECT_EQ((std::vector<std::wstring>{L"itemclick:row_0", L"itemclick:row_1", L"itemclick:row_1"}),
              w.Types({L"itemclick"}));

    // Enter on the focused row: activation first, then "return".
    w.PM().SetFocus(row);
    // Emptying the log keeps the earlier clicks out of the ordered comparison that follows.
    w.notes.clear();
    ::SendMessageW(h, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"itemactivate:row_0", L"return:row_0"}),
              w.Types({L"itemactivate", L"return"}));

    // Timers and context menus are handed on with the event's parameters.
    w.notes.clear();
    // A 10 ms timer pumped for 80 ms leaves room for several ticks. One is enough, so a slow
    // machine does not fail the test.
    w.PM().SetTimer(row, 7, 10);
    TestWindow::Pump(80);
    w.PM().KillTimer(row, 7);
    bool timer = false;
    // Matching wParam against the id 7 shows that the event's own parameter came through, not just
    // a notification of the right type.
    for (auto& n : w.notes)
        if (n.type == L"timer" && n.sender == L"row_0" && n.wParam == 7) timer = true;
    EXPECT_TRUE(timer);
    w.notes.clear();
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse button messages above, so both
    // points are converted first.
    POINT pt = {x, (rc0.top + rc0.bottom) / 2}, pt1 = {x, (rc1.top + rc1.bottom) / 2};
    ::ClientToScreen(h, &pt);
    ::ClientToScreen(h, &pt1);
    ::SendMessageW(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(pt1.x, pt1.y));  // menu not enabled
    EXPECT_EQ((std::vector<std::wstring>{L"menu:row_0"}), w.Types({L"menu"}));

    // Its own notifications mark the row changed: a return from its delay edit.
    EXPECT_FALSE(row->IsChanged());
    TNotifyUI other;
    other.sType = L"return";
    other.pSender = row1->GetDelayEdit();
    // The type is right but the edit belongs to the other row, so the row must compare the sender
    // as well as the type.
    row->Notify(other);
    EXPECT_FALSE(row->IsChanged());
    // Copied so that the sender is the one difference between the two calls, which ties the change
    // of state to it.
    TNotifyUI mine = other;
    mine.pSender = row->GetDelayEdit();
    row->Notify(mine);
    EXPECT_TRUE(row->IsChanged());
    w.Destroy();
}

TEST_F(SkinFolderTest, CloudShareRowFramesItselfWhileHotAndActivatesOnce) {
    // The backgrounds are white and the hot border is red, so one pixel in the row's leftmost
    // column tells whether the frame is drawn.
    TestWindow w(L"<Window><VerticalLayout bkcolor='#FFFFFFFF'>"
                 L"<List name='share' itemhotimage='hot.png' itemhotbordercolor='#FFFF0000' itemhotbkcolor='#FFFFFFFF' "
                 L"itembkcolor='#FFFFFFFF' itemselectedbkcolor='#FFFFFFFF'>"
                 L"<CloudShareListItem name='share_0' height='40' menu='true'/>"
                 L"<CloudShareListItem name='share_1' height='40'/>"
                 L"</List><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 200));
    auto* r0 = w.Find<CCloudShareListItemUI>(L"share_0");
    ASSERT_TRUE(r0);
    EXPECT_STREQ(L"CloudShareListItemUI", r0->GetClass());
    HWND h = w.GetHWND();
    const RECT rc = r0->GetPos();
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, rc.left, rc.top + 10));
    w.MouseMove(rc.left + 50, rc.top + 20);
    w.Layout();
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, rc.left, rc.top + 10));  // the frame
    // The pixel under the mouse stays white: being hot paints the edge and leaves the inside in
    // the hot background colour.
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, rc.left + 50, rc.top + 20));
    // y 190 lies below both 40 pixel rows, so the mouse leaves share_0 without making share_1 hot.
    w.MouseMove(100, 190);
    w.Layout();
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, rc.left, rc.top + 10));

    w.notes.clear();
    ::SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.left + 50, rc.top + 20));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 50, rc.top + 20));
    // The list must match exactly, so a second activation on the button release would fail here.
    EXPECT_EQ((std::vector<std::wstring>{L"itemactivate:share_0"}), w.Types({L"itemactivate"}));
    POINT pt = {rc.left + 50, rc.top + 20};
    ::ClientToScreen(h, &pt);
    ::SendMessageW(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ((std::vector<std::wstring>{L"menu:share_0"}), w.Types({L"menu"}));
    w.Destroy();
}
