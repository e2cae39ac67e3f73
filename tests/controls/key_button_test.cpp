// Key buttons and the selection panel in a real window: light tint and key-set mark on screen,
// double clicks, repaint on state change, and rectangle selection by mouse drag.
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "DeviceKeyButtonUI.h"
#include "SelectPanelUI.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {

class KeyButtonTest : public ::testing::Test {
protected:
    void SetUp() override { ctltest::RegisterControls(); }
};

bool HasPendingPaint(HWND h) { return ::GetUpdateRect(h, nullptr, FALSE) != FALSE; }

} // namespace

TEST_F(KeyButtonTest, LightIsTintedWithThePackedColourAndTheKeySetMarkShowsInStateZero) {
    std::wstring white = ctltest::WriteSolidBmp(L"white.bmp", 8, 8, 0xFFFFFFFF);
    std::wstring blue = ctltest::WriteSolidBmp(L"blue.bmp", 8, 8, 0xFF0000FF);
    std::wstring skin = L"<Window><HorizontalLayout bkcolor='#FF202020'>"
                        L"<DeviceKeyButton name='key_0' width='60' height='60' bkcolor='#FF808080' lightimage='" + white +
                        L"' keysetimage=\"file='" + blue + L"' dest='40,40,60,60'\" gmnametextcolor='#FF112233'/>"
                        L"<DeviceKeyButton name='key_1' width='60' height='60' bkcolor='#FF808080' lightimage='" + white +
                        L"' gmnametextcolor='445566'/>"
                        L"</HorizontalLayout></Window>";
    TestWindow w(skin);
    ASSERT_TRUE(w.Open(120, 60));
    auto* k0 = w.Find<CDeviceKeyButtonUI>(L"key_0");
    auto* k1 = w.Find<CDeviceKeyButtonUI>(L"key_1");
    ASSERT_TRUE(k0 && k1);
    EXPECT_STREQ(L"DeviceKeyButton", k0->GetClass());
    EXPECT_EQ(0xFF112233u, k0->GetGmNameTextColor());
    EXPECT_EQ(0x445566u, k1->GetGmNameTextColor());
    EXPECT_EQ(255u, k0->GetLightColor());
    EXPECT_EQ(200, k0->GetLightLevel());
    HWND h = w.GetHWND();

    // Not shown yet: the background colour only.
    EXPECT_EQ(0x808080u, duitest::ScreenPixel(h, 10, 10));

    // Red in bits 0-7, blue 8-15, green 16-23, full level: pure red and pure green.
    k0->SetLightState(0x0000FF, 255, true);
    k1->SetLightState(0xFF0000, 255, true);
    k0->Invalidate();
    k1->Invalidate();
    w.Layout();
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 10, 10));
    EXPECT_EQ(0x00FF00u, duitest::ScreenPixel(h, 70, 10));
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 50, 50));  // key-set mark not drawn in state 1

    k0->SetStateIfChanged(0);
    w.Layout();
    EXPECT_EQ(0x0000FFu, duitest::ScreenPixel(h, 50, 50));  // the mark in its dest corner
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 10, 10));
    ctltest::SaveScreenshot(h, L"key_buttons.bmp");

    // Turning the light off leaves the status image; the mark stays.
    k0->SetLightState(0x0000FF, 255, false);
    k0->Invalidate();
    w.Layout();
    EXPECT_EQ(0x808080u, duitest::ScreenPixel(h, 10, 10));
    EXPECT_EQ(0x0000FFu, duitest::ScreenPixel(h, 50, 50));
    w.Destroy();
}

TEST_F(KeyButtonTest, StateAndLightChangesRepaintOnlyWhenTheyShould) {
    TestWindow w(L"<Window><HorizontalLayout><DeviceKeyButton name='key_0' width='60'/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(100, 60));
    auto* k = w.Find<CDeviceKeyButtonUI>(L"key_0");
    HWND h = w.GetHWND();
    w.Layout();
    ASSERT_FALSE(HasPendingPaint(h));
    k->SetStateIfChanged(1);  // the value it has
    EXPECT_FALSE(HasPendingPaint(h));
    k->SetLightState(0x123456, 99, true);  // the page repaints on its own timer
    EXPECT_FALSE(HasPendingPaint(h));
    EXPECT_EQ(0x123456u, k->GetLightColor());
    EXPECT_EQ(99, k->GetLightLevel());
    EXPECT_TRUE(k->IsLightShown());
    k->SetStateIfChanged(0);
    EXPECT_TRUE(HasPendingPaint(h));
    EXPECT_EQ(0, k->GetKeySetState());
    w.Layout();
    k->SetMarked(1);
    EXPECT_FALSE(HasPendingPaint(h));
    EXPECT_EQ(1, k->IsMarked());
    // The pages' tooltip title and text are kept as given.
    k->SetUserToolTitle(L"keyboard_key_A");
    k->SetUserToolText(L"Ctrl + A");
    EXPECT_EQ(L"keyboard_key_A", k->GetUserToolTitle().str());
    EXPECT_EQ(L"Ctrl + A", k->GetUserToolText().str());
    w.Destroy();
}

TEST_F(KeyButtonTest, DoubleClickNotifiesOnlyAnEnabledButtonUnderThePointer) {
    TestWindow w(L"<Window><HorizontalLayout>"
                 L"<DeviceKeyButton name='key_0' width='50'/><DeviceKeyButton name='key_1' width='50' enabled='false'/>"
                 L"</HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(100, 50));
    HWND h = w.GetHWND();
    auto dbl = [&](int x, int y) {
        ::SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    dbl(25, 25);
    dbl(75, 25);  // disabled
    auto seen = w.Types({L"dbclick", L"click"});
    // The release after a double click is a click of its own, as for any button.
    ASSERT_EQ((std::vector<std::wstring>{L"dbclick:key_0", L"click:key_0"}), seen);
    for (auto& n : w.notes)
        if (n.type == L"dbclick") {
            EXPECT_EQ(0u, n.wParam);
            EXPECT_EQ(0, n.lParam);
        }

    // A double-click event whose point lies outside the button is dropped.
    auto* k = w.Find<CDeviceKeyButtonUI>(L"key_0");
    TEventUI e;
    e.Type = UIEVENT_DBLCLICK;
    e.pSender = k;
    e.ptMouse = POINT{90, 25};
    w.notes.clear();
    k->DoEvent(e);
    EXPECT_TRUE(w.Types({L"dbclick"}).empty());
    w.Destroy();
}

namespace {

// A panel of 300 by 200 with three key buttons, a plain button and a key button nested in a
// container, each at a fixed place.
const wchar_t* kPanelSkin =
    L"<Window><VerticalLayout>"
    L"<SelectPanel name='device_key_light' height='200'>"
    L"<DeviceKeyButton name='key_0' float='true' pos='10,10,50,50'/>"
    L"<DeviceKeyButton name='key_1' float='true' pos='60,10,100,50'/>"
    L"<DeviceKeyButton name='key_2' float='true' pos='10,100,50,140'/>"
    L"<Button name='other' float='true' pos='110,10,150,50'/>"
    L"<HorizontalLayout name='box' float='true' pos='200,100,280,180'>"
    L"<DeviceKeyButton name='key_nested' width='40'/></HorizontalLayout>"
    L"</SelectPanel><Control/></VerticalLayout></Window>";

struct DragCase {
    const char* what;
    POINT from, to;
    const char* marked;  // marks of key_0, key_1, key_2
    bool notified;
};

} // namespace

TEST_F(KeyButtonTest, DragOverThePanelMarksTheKeyButtonsItsRectangleMeets) {
    const DragCase cases[] = {
        {"covers key_0 partly", {5, 5}, {20, 20}, "100", true},
        {"spans key_0 and key_1", {30, 60}, {70, 40}, "110", true},
        {"touches key_1's left edge only", {55, 20}, {60, 40}, "000", true},
        {"ends outside the window", {55, 60}, {-40, 400}, "001", true},
        {"zero height", {0, 30}, {200, 30}, "000", true},
        {"covers the plain and the nested controls", {105, 5}, {290, 190}, "000", true},
    };
    TestWindow w(kPanelSkin);
    ASSERT_TRUE(w.Open(300, 260));
    HWND h = w.GetHWND();
    auto* panel = w.Find<CSelectPanelUI>(L"device_key_light");
    ASSERT_STREQ(L"SelectPanel", panel->GetClass());
    CDeviceKeyButtonUI* keys[3] = {w.Find<CDeviceKeyButtonUI>(L"key_0"), w.Find<CDeviceKeyButtonUI>(L"key_1"),
                                   w.Find<CDeviceKeyButtonUI>(L"key_2")};
    auto* nested = w.Find<CDeviceKeyButtonUI>(L"key_nested");
    nested->SetMarked(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto* k : keys) k->SetMarked(1);  // a completed drag rewrites every flag
        w.notes.clear();
        ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(c.from.x, c.from.y));
        ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.from.x, c.from.y));
        POINT mid = {(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2};
        ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
        ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.to.x, c.to.y));
        ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(c.to.x, c.to.y));
        std::string marks;
        for (auto* k : keys) marks += k->IsMarked() ? '1' : '0';
        EXPECT_EQ(c.marked, marks);
        EXPECT_EQ(1, nested->IsMarked());  // nested key buttons are not touched
        auto seen = w.Types({L"click_select_end"});
        EXPECT_EQ(c.notified ? 1u : 0u, seen.size());
        if (!seen.empty()) {
            EXPECT_EQ(L"click_select_end:device_key_light", seen[0]);
        }
    }

    // A press and release without movement marks nothing and sends nothing.
    for (auto* k : keys) k->SetMarked(1);
    w.notes.clear();
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 150));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(150, 150));
    EXPECT_TRUE(w.Types({L"click_select_end"}).empty());
    for (auto* k : keys) EXPECT_EQ(1, k->IsMarked());
    w.Destroy();
}

TEST_F(KeyButtonTest, DraggingTheSeparatorOfThePanelSelectsNothing) {
    TestWindow w(L"<Window><VerticalLayout>"
                 L"<SelectPanel name='mouse_device_key_light' height='100' sepheight='6'>"
                 L"<DeviceKeyButton name='key_0' float='true' pos='0,0,300,90'/></SelectPanel>"
                 L"<Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 200));
    HWND h = w.GetHWND();
    auto* k = w.Find<CDeviceKeyButtonUI>(L"key_0");
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(150, 97));
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 97));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 120));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 120));
    EXPECT_TRUE(w.Types({L"click_select_end"}).empty());
    EXPECT_EQ(0, k->IsMarked());
    w.Destroy();
}
