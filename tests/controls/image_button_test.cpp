// Hand-image buttons, the waveform view and the native-window host in real windows.
#include <gtest/gtest.h>
#include "AudioRecordUI.h"
#include "ControlsTestSupport.h"
#include "HandImage.h"
#include "HandImgButtonUI.h"
#include "HandImgSelectButtonUI.h"
#include "RedioMacroButtonUI.h"
#include "WndUI.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {

// Skins are given as text; images are read from the scratch folder as the resource folder.
class ImageButtonTest : public ::testing::Test {
protected:
    // The old path is saved before it is replaced, and TearDown puts it back so that later tests
    // do not resolve their images in the scratch folder.
    void SetUp() override {
        ctltest::RegisterControls();
        m_oldResources = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(ctltest::ScratchFolder().c_str());
    }
    void TearDown() override { CPaintManagerUI::SetResourcePath(m_oldResources); }
    CDuiString m_oldResources;
};

// Rectangles are compared as "left,top,right,bottom" text, so a failed check prints all four
// edges.
std::string Text(const RECT& rc) { return duitest::RectText(rc); }

} // namespace

// The source rectangle has the control's size and moves against the pointer. Each check after a
// drag step depends on where the previous step left it, so the messages cannot be reordered.
TEST_F(ImageButtonTest, SelectButtonPansItsSourceWindowWithTheDragAndPaintsThatPart) {
    // Left third red, the rest blue: the picture shows which part of the image is in view.
    ctltest::WriteSplitBmp(L"hand300.bmp", 300, 200, 100, 0xFFFF0000, 0xFF0000FF);
    // Smaller than the 100 by 100 control, so there is nothing to pan and no source part in the
    // draw string.
    ctltest::WriteSolidBmp(L"hand50.bmp", 50, 50, 0xFF00FF00);
    // The three buttons fill the 300 pixel window side by side, so x = 80 lies in "pan" and x =
    // 150 in "fit".
    TestWindow w(L"<Window><HorizontalLayout>"
                 L"<HandImgSelectButton name='pan' width='100' height='100' handimage='hand300.bmp' cursor='hand'/>"
                 L"<HandImgSelectButton name='fit' width='100' height='100' handimage='hand50.bmp' cursor='banana'/>"
                 L"<HandImgSelectButton name='none' width='100' height='100' handimage='missing.bmp'/>"
                 L"</HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 100));
    auto* pan = w.Find<CHandImgSelectButtonUI>(L"pan");
    auto* fit = w.Find<CHandImgSelectButtonUI>(L"fit");
    auto* none = w.Find<CHandImgSelectButtonUI>(L"none");
    EXPECT_STREQ(L"HandImgSelectButton", pan->GetClass());
    EXPECT_EQ(32649, pan->GetCursor());
    EXPECT_EQ(0, fit->GetCursor());  // a name outside the list changes nothing
    EXPECT_EQ("0,0,100,100", Text(pan->GetSourceRect()));
    EXPECT_EQ(L"file='hand300.bmp' source='0,0,100,100'", pan->GetDrawImage().str());
    EXPECT_EQ(L"hand50.bmp", fit->GetDrawImage().str());  // fits: drawn by its plain name
    EXPECT_TRUE(none->GetHandImage().IsEmpty());           // cannot be loaded: nothing changes
    HWND h = w.GetHWND();
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 80, 50));
    EXPECT_EQ(0x00FF00u, duitest::ScreenPixel(h, 150, 50));

    // The pointer drags 30 to the left: the window moves right over the image.
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 50));
    // The pointer went from x = 50 to 20, so the left edge moves from 0 to 30 and the right edge
    // from 100 to 130.
    EXPECT_EQ("30,0,130,100", Text(pan->GetSourceRect()));
    EXPECT_EQ(L"file='hand300.bmp' source='30,0,130,100'", pan->GetDrawImage().str());
    w.Layout();
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 60, 50));  // image column 90
    EXPECT_EQ(0x0000FFu, duitest::ScreenPixel(h, 80, 50));  // image column 110
    ctltest::SaveScreenshot(h, L"hand_select.bmp");
    // Back 50 to the right: stops at the image's left edge. Upwards: stops at the bottom.
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 50));
    // From x = 20 to 70 the left edge would go to 30 - 50 = -20, and it is held at 0.
    EXPECT_EQ("0,0,100,100", Text(pan->GetSourceRect()));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, -90));
    // The pointer rises from y = 50 to -90, which moves the top from 0 to 140. This needs the
    // coordinate to be read from the message as a signed value. The image is 200 high, so the
    // bottom edge at 240 lies beyond it.
    EXPECT_EQ("0,140,100,240", Text(pan->GetSourceRect()));  // one step past the bottom, clipped when drawn
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, -200));
    // Another 110 upwards adds nothing, because the rectangle is already past the bottom of the
    // image.
    EXPECT_EQ("0,140,100,240", Text(pan->GetSourceRect()));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(70, -200));
    EXPECT_TRUE(w.Types({L"click"}).empty());  // panning raises no click
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    EXPECT_EQ("0,140,100,240", Text(pan->GetSourceRect()));  // no panning after the release
    w.Destroy();
}

// Covers two ways of naming the image, relative to the resource folder and by absolute path, and
// then the exact order of hover and click notifications for an enabled and a disabled button.
TEST_F(ImageButtonTest, HandButtonClicksReportsHoverAndDrawsItsHandImage) {
    ctltest::WriteSolidBmp(L"hand_green.bmp", 20, 20, 0xFF00FF00);
    std::wstring absolute = ctltest::WriteSolidBmp(L"hand_abs.bmp", 20, 20, 0xFFFF00FF);
    TestWindow w(L"<Window><HorizontalLayout bkcolor='#FF000000'>"
                 L"<HandImgButton name='hand_0' width='60' height='60' bkcolor='#FF404040' "
                 L"handimage=\"file='hand_green.bmp' dest='10,10,30,30'\"/>"
                 L"<HandImgButton name='hand_1' width='60' height='60' bkcolor='#FF404040' "
                 L"handimage=\"file='" + absolute + L"' dest='0,0,20,20'\" enabled='false'/>"
                 L"<Control/></HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 60));
    HWND h = w.GetHWND();
    // The image covers 10 to 30 in both directions, so (20, 20) shows it and (40, 40) shows the
    // button's background.
    EXPECT_EQ(0x00FF00u, duitest::ScreenPixel(h, 20, 20));
    EXPECT_EQ(0x404040u, duitest::ScreenPixel(h, 40, 40));
    // The second button starts at x = 60, so its image spans x = 60 to 80.
    EXPECT_EQ(0xFF00FFu, duitest::ScreenPixel(h, 70, 10));  // outside the resource folder: parsed here

    // x = 150 lies over the plain control that fills the rest of the row, so moving there leaves
    // the button.
    w.MouseMove(30, 30);
    w.MouseMove(150, 30);
    w.MouseMove(90, 30);   // disabled: no hover report
    w.MouseMove(150, 30);
    w.Click(30, 30);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 30));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(150, 30));  // released outside: no click
    w.Click(90, 30);
    // One enter and leave pair comes from the plain moves. The second pair encloses the single
    // valid click, and its leave belongs to the press that is dragged out. The disabled button
    // adds nothing to the list.
    EXPECT_EQ((std::vector<std::wstring>{L"msenter:hand_0", L"msleave:hand_0", L"msenter:hand_0", L"click:hand_0",
                                         L"msleave:hand_0"}),
              w.Types({L"msenter", L"msleave", L"click"}));
    w.Destroy();
}

TEST(HandImageParse, DescriptionPairsFollowTheirRules) {
    struct Case {
        const wchar_t* image;
        const wchar_t* modify;
        const wchar_t* name;
        const char* dest;
        const char* source;
        DWORD mask;
        int fade;
        bool hole, xtiled;
    };
    // Each row gives the description, an optional second description applied after it, and the
    // expected fields. A fade of 300 keeps only its low byte, 300 - 256 = 44. Pairs read before a
    // malformed one stay in force, and the rest is ignored. Where no file name results, the whole
    // text serves as the name.
    const Case cases[] = {
        {L"plain.png", nullptr, L"plain.png", "0,0,0,0", "0,0,0,0", 0, 255, false, false},
        {L"file='a.png' dest='1,2,3,4' source='5;6;7;8'", nullptr, L"a.png", "1,2,3,4", "5,6,7,8", 0, 255, false, false},
        {L"  res = 'b.png'  mask='#FF00FF' fade='300' hole='TRUE' xtiled='no'", nullptr, L"b.png", "0,0,0,0",
         "0,0,0,0", 0xFF00FF, 44, true, false},
        {L"file='c.png' corner='1,1,1,1'", L"fade='128' xtiled='true'", L"c.png", "0,0,0,0", "0,0,0,0", 0, 128, false,
         true},
        {L"file='d.png'x dest='1,1,1,1'", nullptr, L"d.png", "0,0,0,0", "0,0,0,0", 0, 255, false, false},  // ends
        {L"file='e.png' dest=1,1,1,1", nullptr, L"e.png", "0,0,0,0", "0,0,0,0", 0, 255, false, false},    // unquoted
        {L"file='f.png' dest='1,1,1,1", nullptr, L"f.png", "0,0,0,0", "0,0,0,0", 0, 255, false, false},   // unclosed
        {L"file='' unknown='x'", nullptr, L"file='' unknown='x'", "0,0,0,0", "0,0,0,0", 0, 255, false, false},
    };
    for (const auto& c : cases) {
        // Narrows character by character, which is enough because the descriptions are plain
        // ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.image, c.image + wcslen(c.image)));
        TDrawInfo info;
        HandImage::Parse(c.image, c.modify, info);
        EXPECT_EQ(c.name, info.sImageName.str());
        EXPECT_EQ(c.dest, Text(info.rcDest));
        EXPECT_EQ(c.source, Text(info.rcSource));
        EXPECT_EQ(c.mask, info.dwMask);
        EXPECT_EQ(c.fade, info.uFade);
        EXPECT_EQ(c.hole, info.bHole);
        EXPECT_EQ(c.xtiled, info.bTiledX);
    }
    // A destination inside the control, its right and bottom kept within it.
    TDrawInfo info;
    HandImage::Parse(L"file='x' dest='5,5,500,20'", nullptr, info);
    // The offsets count from the control's corner: left 10 + 5 = 15, top 20 + 5 = 25, bottom 20 +
    // 20 = 40. The right edge would be 510 and is cut to the control's 110.
    EXPECT_EQ("15,25,110,40", Text(HandImage::Destination(RECT{10, 20, 110, 120}, info)));
}

// Sample i is drawn at x = 2 * i, rising from the bottom of the control. The red parent makes any
// drawing outside the white control visible.
TEST_F(ImageButtonTest, WaveformDrawsOneLinePerSampleScaledToFullScale) {
    TestWindow w(L"<Window><VerticalLayout bkcolor='#FFFF0000'><Control height='50'/>"
                 L"<AudioRecord name='wave' height='100' width='200'/><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 200));
    auto* wave = w.Find<CAudioRecordUI>(L"wave");
    EXPECT_STREQ(L"AudioRecord", wave->GetClass());
    // Read before any sample is set: index 255 already holds a value, while 256 is out of range
    // and yields 0.
    EXPECT_EQ(255, wave->GetSample(255));
    EXPECT_EQ(0, wave->GetSample(256));
    wave->SetSample(10, 8192);   // full height at x = 20
    wave->SetSample(20, 4096);   // half at x = 40
    wave->SetSample(30, 16384);  // beyond full scale, at x = 60
    wave->SetSample(150, 8192);  // x = 300: past the control's width, not drawn
    wave->SetSample(500, 8192);  // no such sample
    wave->Invalidate();
    w.Layout();
    HWND h = w.GetHWND();
    struct Px {
        int x, y;
        DWORD rgb;
    };
    // The control spans y = 50 to 150 and x = 0 to 200. The half-height sample ends near the
    // middle, so at x = 40 row 99 is still white and row 101 is black. x = 21 falls between two
    // samples, and x = 250 lies right of the control.
    const Px expect[] = {
        {20, 51, 0x000000}, {20, 148, 0x000000}, {20, 149, 0xFFFFFF},  // up to the bottom less one
        {21, 80, 0xFFFFFF}, {40, 99, 0xFFFFFF},  {40, 101, 0x000000}, {60, 51, 0x000000},
        {60, 45, 0xFF0000},  // stays inside the control
        {5, 148, 0xFFFFFF},  // small samples: no line
        {250, 80, 0xFF0000},
    };
    for (const auto& p : expect) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(p.rgb, duitest::ScreenPixel(h, p.x, p.y));
    }
    ctltest::SaveScreenshot(h, L"waveform.bmp");
    w.Destroy();
}

TEST_F(ImageButtonTest, WndHostKeepsItsWindowOnTheLayoutRectangle) {
    TestWindow w(L"<Window><VerticalLayout><Control height='30'/>"
                 L"<HorizontalLayout name='row' height='40'><Control width='20'/><Wnd name='child' width='100'/>"
                 L"<Wnd name='popup' width='50'/></HorizontalLayout><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(300, 200, 100, 100));
    HWND h = w.GetHWND();
    auto* child = w.Find<CWndUI>(L"child");
    auto* popup = w.Find<CWndUI>(L"popup");
    EXPECT_STREQ(L"Wnd", child->GetClass());
    // Both windows start at 5 by 5 without WS_VISIBLE, so the size and visibility checked later
    // must come from the host. For the popup, the main window is the owner and not the parent.
    HWND hChild = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, h, nullptr, nullptr, nullptr);
    HWND hPopup = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 5, 5, h, nullptr, nullptr, nullptr);
    child->Attach(hChild);
    popup->Attach(hPopup);
    // Returns screen coordinates, or the parent's client coordinates if one is given. A RECT is
    // mapped as two points, its top left and bottom right corners.
    auto where = [](HWND wnd, HWND parent) {
        RECT rc;
        ::GetWindowRect(wnd, &rc);
        if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
        return Text(rc);
    };
    // Checked with no layout call after Attach, so attaching alone must place and show the window.
    EXPECT_EQ("20,30,120,70", where(hChild, h));
    // The host lies at 120,30 in the client area, and the main window was opened at 100,100, which
    // gives 220,130.
    EXPECT_EQ("220,130,270,170", where(hPopup, nullptr));  // a top-level window: screen place
    EXPECT_TRUE(::IsWindowVisible(hChild));
    w.Find(L"row")->SetVisible(false);  // hidden through its parent
    EXPECT_FALSE(::IsWindowVisible(hChild));
    EXPECT_FALSE(::IsWindowVisible(hPopup));
    w.Find(L"row")->SetVisible(true);
    child->SetFixedWidth(60);
    w.Layout();
    EXPECT_TRUE(::IsWindowVisible(hChild));
    // The left edge stays at 20 and the new width of 60 puts the right edge at 80.
    EXPECT_EQ("20,30,80,70", where(hChild, h));
    child->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(hChild));
    ::DestroyWindow(hPopup);
    w.Destroy();
}

// No radio.png is written here, so the check covers only that the attribute's text is kept. The
// button has no width and fills the window, which puts the click at (50, 20) on it.
TEST_F(ImageButtonTest, MacroRadioButtonKeepsItsRadioImageAndClicksAsAButton) {
    TestWindow w(L"<Window><HorizontalLayout><RedioMacroButton name='macro_radio' redioimage='radio.png'/>"
                 L"</HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(100, 40));
    auto* b = w.Find<CRedioMacroButtonUI>(L"macro_radio");
    EXPECT_STREQ(L"RedioMacroButton", b->GetClass());
    EXPECT_EQ(L"radio.png", b->GetRedioImage().str());
    w.Click(50, 20);
    EXPECT_EQ((std::vector<std::wstring>{L"click:macro_radio"}), w.Types({L"click"}));
    w.Destroy();
}
