// Layout of control trees built from skin XML, in a real window.
#include <gtest/gtest.h>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {
// One row of the table: a skin, the control to look up in it, and the rectangle it must get. The
// text in what only labels a failure.
struct LayoutCase {
    const char* what;
    const wchar_t* skin;
    const wchar_t* name;
    RECT expected;
};

// Rectangles are left, top, right, bottom for a 400 by 300 window. Two stretching controls beside
// a width of 100 get (400 - 100) / 2 = 150 each, so c runs from 250 to 400. With inset and child
// padding, b starts at 10 + 50 + 5 = 65. After a padded child, b starts at 6 + 40 + 10 = 56. The
// float adds its pos to the parent's top of 50, giving 70 to 110. With minwidth, only 50 is left
// but b keeps 100 and runs past the window to 450.
const LayoutCase kLayouts[] = {
    {"fixed width first, the stretching ones share the rest",
     L"<Window><HorizontalLayout name='root'>"
     L"<Control name='a' width='100'/><Control name='b'/><Control name='c'/></HorizontalLayout></Window>",
     L"c", {250, 0, 400, 300}},
    {"inset and child padding",
     L"<Window><HorizontalLayout inset='10,20,10,20' childpadding='5'>"
     L"<Control name='a' width='50'/><Control name='b'/></HorizontalLayout></Window>",
     L"b", {65, 20, 390, 280}},
    {"padding of a child in a vertical layout",
     L"<Window><VerticalLayout><Control name='a' height='40' padding='4,6,8,10'/>"
     L"<Control name='b'/></VerticalLayout></Window>",
     L"a", {4, 6, 392, 46}},
    {"the next child starts after the previous padding",
     L"<Window><VerticalLayout><Control name='a' height='40' padding='4,6,8,10'/>"
     L"<Control name='b'/></VerticalLayout></Window>",
     L"b", {0, 56, 400, 300}},
    {"fixed-height child centred by childvalign in a horizontal layout",
     L"<Window><HorizontalLayout childvalign='vcenter'><Control name='a' width='30' height='100'/>"
     L"</HorizontalLayout></Window>",
     L"a", {0, 100, 30, 200}},
    {"fixed children centred along a vertical layout",
     L"<Window><VerticalLayout childvalign='vcenter' childalign='center'><Control name='a' width='40' height='100'/>"
     L"</VerticalLayout></Window>",
     L"a", {180, 100, 220, 200}},
    {"float position relative to the parent",
     L"<Window><VerticalLayout><HorizontalLayout height='100' padding='0,50,0,0'>"
     L"<Control name='f' float='true' pos='10,20,40,60'/></HorizontalLayout></VerticalLayout></Window>",
     L"f", {10, 70, 40, 110}},
    {"min width holds against the share",
     L"<Window><HorizontalLayout><Control name='a' width='350'/><Control name='b' minwidth='100'/>"
     L"</HorizontalLayout></Window>",
     L"b", {350, 0, 450, 300}},
    {"hidden children take no room",
     L"<Window><HorizontalLayout><Control name='a' width='100' visible='false'/><Control name='b'/>"
     L"</HorizontalLayout></Window>",
     L"b", {0, 0, 400, 300}},
    {"tab layout gives its page the whole room",
     L"<Window><TabLayout name='tab' inset='2,2,2,2'><Control name='p0'/><Control name='p1'/></TabLayout></Window>",
     L"p0", {2, 2, 398, 298}},
};
} // namespace

TEST(DuiLayout, PositionsInAWindow) {
    for (const LayoutCase& c : kLayouts) {
        TestWindow w(c.skin);
        // The expected rectangles hold only for this size; changing it means working out the whole
        // table again.
        ASSERT_TRUE(w.Open(400, 300)) << c.what;
        CControlUI* p = w.Find(c.name);
        ASSERT_NE(nullptr, p) << c.what;
        // RECT has no operator==, so a predicate compares the two and the message prints them.
        EXPECT_PRED2(duitest::SameRect, c.expected, p->GetPos())
            << c.what << ": got " << duitest::RectText(p->GetPos()) << " want " << duitest::RectText(c.expected);
        w.Destroy();
    }
}

TEST(DuiLayout, SizeChangesRelayoutAndDpiScalesGeometry) {
    TestWindow w(L"<Window size='300,200'><HorizontalLayout><Control name='a' width='100'/><Control name='b'/>"
                 L"</HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(400, 300));
    RECT wr;
    ::SetWindowPos(w.GetHWND(), nullptr, 0, 0, 500, 100, SWP_NOMOVE | SWP_NOZORDER);
    // Positions are read only after a layout pass, here and after each DPI change below.
    w.Layout();
    EXPECT_PRED2(duitest::SameRect, duitest::R(100, 0, 500, 100), w.Find(L"b")->GetPos());

    // 96 -> 144 DPI: the window and every 96-DPI length grow by half.
    int fontAt96 = w.PM().GetDefaultFontInfo()->tm.tmHeight;
    // Changing the DPI also resizes the window itself, from 500 by 100 to 750 by 150, as the
    // checks below show.
    w.PM().SetDPI(144);
    w.Layout();
    EXPECT_GT(w.PM().GetDefaultFontInfo()->tm.tmHeight, fontAt96);  // fonts are made again, larger
    // 10 * 144 / 96 = 15.
    EXPECT_EQ(15, w.PM().GetDPIObj()->Scale(10));
    ::GetWindowRect(w.GetHWND(), &wr);
    EXPECT_EQ(750, wr.right - wr.left);
    EXPECT_EQ(150, wr.bottom - wr.top);
    // The fixed width of 100 becomes 150 pixels, and the height fills the grown window.
    EXPECT_PRED2(duitest::SameRect, duitest::R(0, 0, 150, 150), w.Find(L"a")->GetPos());
    EXPECT_EQ(100, w.Find(L"a")->GetFixedWidth());  // kept as set, in 96-DPI units
    w.PM().SetDPI(96);
    w.Layout();
    ::GetWindowRect(w.GetHWND(), &wr);
    // Going back to 96 undoes the growth exactly: 750 * 96 / 144 = 500.
    EXPECT_EQ(500, wr.right - wr.left);
    w.Destroy();
}

TEST(DuiLayout, SkinSizeSizesTheWindow) {
    TestWindow w(L"<Window size='320,240'><VerticalLayout/></Window>");
    // The call asks for 10 by 10, so a result of 320 by 240 can only come from the skin's size
    // attribute.
    HWND h = w.Create(nullptr, L"t", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_TRUE(h);
    RECT rc;
    ::GetWindowRect(h, &rc);
    EXPECT_EQ(320, rc.right - rc.left);
    EXPECT_EQ(240, rc.bottom - rc.top);
    SIZE sz = w.PM().GetInitSize();
    EXPECT_EQ(320, sz.cx);
    w.Destroy();
}

namespace {
// Opens the inherited button state to the test; in all else it is a plain vertical layout.
class ProbeLayout : public CVerticalLayoutUI {
public:
    UINT State() const { return m_uButtonState; }
};
// Logs each visibility value pushed into it, then passes it to the base so that IsVisible stays
// right.
class HostControl : public CControlUI {
public:
    std::vector<bool> pushed;
    void SetInternVisible(bool b) override {
        pushed.push_back(b);
        CControlUI::SetInternVisible(b);
    }
};
} // namespace

TEST(DuiLayout, SeparatorDragResizesAndHoldsTheCaptureBit) {
    TestWindow w(L"<Window><VerticalLayout><ProbeLayout name='panel' height='100' sepheight='6' minheight='60' bkcolor='#FF808080'/>"
                 L"<Control name='rest'/></VerticalLayout></Window>");
    // Set before Open so that it is in place when the skin is built; this test does not register
    // the tag with the factory.
    w.createControl = [](LPCTSTR tag) -> CControlUI* { return wcscmp(tag, L"ProbeLayout") == 0 ? new ProbeLayout : nullptr; };
    ASSERT_TRUE(w.Open(200, 300));
    auto* panel = w.Find<ProbeLayout>(L"panel");
    HWND h = w.GetHWND();
    // The panel spans 0 to 100 and its separator is the bottom 6 pixels, so y = 97 falls inside
    // the strip.
    w.MouseMove(100, 97);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 97));
    EXPECT_EQ(UISTATE_CAPTURED, panel->State() & 0x40);
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 127));
    // The height follows the mouse during the move, before the button is released: 100 + (127 -
    // 97) = 130.
    EXPECT_EQ(130, panel->GetFixedHeight());
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 127));
    EXPECT_EQ(0u, panel->State() & 0x40);
    w.Layout();
    // The dragged height is stored as the fixed height, so a new layout pass keeps it and the
    // control below starts at 130.
    EXPECT_EQ(130, panel->GetFixedHeight());
    EXPECT_EQ(130, w.Find(L"rest")->GetPos().top);
    // Dragging up stops at the minimum height.
    w.Drag(100, 127, 100, 0);
    // The grab at 127 lies in the strip, now 124 to 130. Moving up by 127 would leave 3, so
    // minheight='60' decides.
    EXPECT_EQ(60, panel->GetFixedHeight());
    // A press elsewhere in the panel is no drag.
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    // The panel is now 60 high, so y = 10 is far above its separator and the press must not set
    // the bit.
    EXPECT_EQ(0u, panel->State() & 0x40);
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    w.Destroy();
}

TEST(DuiLayout, HidingAnAncestorReachesEveryDescendant) {
    CPaintManagerUI pm;
    CDialogBuilder b;
    struct Cb : IDialogBuilderCallback {
        CControlUI* CreateControl(LPCTSTR tag) override { return wcscmp(tag, L"Host") == 0 ? new HostControl : nullptr; }
    } cb;
    CControlUI* root = b.Create(L"<VerticalLayout><HorizontalLayout name='outer'><VerticalLayout name='inner'>"
                                L"<Host name='host'/></VerticalLayout></HorizontalLayout></VerticalLayout>", nullptr, &cb, &pm);
    ASSERT_NE(nullptr, root);
    auto* host = static_cast<HostControl*>(pm.FindSubControlByName(root, L"host"));
    auto* outer = pm.FindSubControlByName(root, L"outer");
    // Building the tree may already have pushed values, so the log is emptied to hold only what
    // the calls below cause.
    host->pushed.clear();
    // The host is two levels down, under inner, so the change has to pass through a layout that
    // was not itself hidden.
    outer->SetVisible(false);
    EXPECT_FALSE(host->IsVisible());
    // The control's own flag is separate from what its ancestors impose; hiding outer leaves it
    // true, which lets the host come back when outer is shown.
    EXPECT_TRUE(host->IsOwnVisible());
    // Stops the test on an empty log, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(host->pushed.empty());
    EXPECT_FALSE(host->pushed.back());
    outer->SetVisible(true);
    EXPECT_TRUE(host->IsVisible());
    EXPECT_TRUE(host->pushed.back());
    // A child added under a hidden parent starts hidden from view.
    outer->SetVisible(false);
    auto* late = new CControlUI;
    // The direct parent, inner, was never hidden itself; the hidden one is outer above it. The new
    // control must take up that state when it is added, as no later SetVisible call tells it.
    static_cast<CContainerUI*>(pm.FindSubControlByName(root, L"inner"))->Add(late);
    EXPECT_FALSE(late->IsVisible());
    // Only the root is deleted; late was handed to inner and is not freed separately.
    delete root;
}
