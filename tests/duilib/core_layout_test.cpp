// Layout of control trees built from skin XML, in a real window.
#include <gtest/gtest.h>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {
struct LayoutCase {
    const char* what;
    const wchar_t* skin;
    const wchar_t* name;
    RECT expected;
};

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
        ASSERT_TRUE(w.Open(400, 300)) << c.what;
        CControlUI* p = w.Find(c.name);
        ASSERT_NE(nullptr, p) << c.what;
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
    w.Layout();
    EXPECT_PRED2(duitest::SameRect, duitest::R(100, 0, 500, 100), w.Find(L"b")->GetPos());

    // 96 -> 144 DPI: the window and every 96-DPI length grow by half.
    w.PM().SetDPI(144);
    w.Layout();
    ::GetWindowRect(w.GetHWND(), &wr);
    EXPECT_EQ(750, wr.right - wr.left);
    EXPECT_EQ(150, wr.bottom - wr.top);
    EXPECT_PRED2(duitest::SameRect, duitest::R(0, 0, 150, 150), w.Find(L"a")->GetPos());
    EXPECT_EQ(100, w.Find(L"a")->GetFixedWidth());  // kept as set, in 96-DPI units
    w.PM().SetDPI(96);
    w.Layout();
    ::GetWindowRect(w.GetHWND(), &wr);
    EXPECT_EQ(500, wr.right - wr.left);
    w.Destroy();
}

TEST(DuiLayout, SkinSizeSizesTheWindow) {
    TestWindow w(L"<Window size='320,240'><VerticalLayout/></Window>");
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
