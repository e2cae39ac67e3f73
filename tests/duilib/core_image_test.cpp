// Images from the skin folder: description strings, the tinting draw, and the demo skin
// rendered in a real window (the X screen's picture of it is saved beside the tests as duilib_demo.png).
#include <gtest/gtest.h>
#include "DuiTestWindow.h"
#include "XDisplay.h"

using namespace DuiLib;
using duitest::TestWindow;

namespace {
// A key-button-like control: paints its image tinted with a packed colour and level.
class CKeyLightUI : public CControlUI {
public:
    DWORD colour = 0;
    int level = 0;
    bool tint = true;
    CDuiString image = L"file='img/key.png'";
    LPCTSTR GetClass() const override { return L"KeyLight"; }
    void SetAttribute(LPCTSTR n, LPCTSTR v) override {
        if (wcscmp(n, L"lightcolor") == 0) colour = (DWORD)wcstoul(v, nullptr, 10);
        else if (wcscmp(n, L"lightlevel") == 0) level = _wtoi(v);
        else CControlUI::SetAttribute(n, v);
    }
    void PaintStatusImage(HDC hDC) override {
        drawn = CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image, nullptr, nullptr, colour, level, tint);
    }
    bool drawn = false;
};

struct DemoFolder {
    CDuiString old;
    DemoFolder() {
        old = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"duilib_demo\\");
    }
    ~DemoFolder() { CPaintManagerUI::SetResourcePath(old); }
};

} // namespace

TEST(DuiImage, DescriptionStringsParse) {
    TDrawInfo d;
    d.Parse(L"file='power/power.png' source='1,2,30,40' dest='5 6 7 8' corner='2,2,2,2' mask='#FF00FF' fade='300' "
            L"hole='true' xtiled='TRUE' hsl='True'");
    EXPECT_EQ(L"power/power.png", d.sImageName.str());
    EXPECT_EQ(30, d.rcSource.right);
    EXPECT_EQ(40, d.rcSource.bottom);
    EXPECT_EQ(8, d.rcDest.bottom);
    EXPECT_EQ(2, d.rcCorner.left);
    EXPECT_EQ(0xFFFF00FFu, d.dwMask);
    EXPECT_EQ(255, d.uFade);  // clamped
    EXPECT_TRUE(d.bHole);
    EXPECT_TRUE(d.bTiledX);
    EXPECT_FALSE(d.bTiledY);
    EXPECT_TRUE(d.bHSL);
    d.Parse(L"plain.png");
    EXPECT_EQ(L"plain.png", d.sImageName.str());
    d.Parse(L"res='x.png' fade='128'", L"fade='10' dest='0,0,4,4'");  // the modifier wins
    EXPECT_EQ(L"x.png", d.sImageName.str());
    EXPECT_EQ(10, d.uFade);
    EXPECT_EQ(4, d.rcDest.right);
}

TEST(DuiImage, TintTakesThePackedColourScaledByLevel) {
    // red bits 0-7, blue 8-15, green 16-23.
    EXPECT_EQ(0xFFFF0000u, CRenderEngine::TintFromPacked(0x0000FF, 255));
    EXPECT_EQ(0xFF00FF00u, CRenderEngine::TintFromPacked(0xFF0000, 255));
    EXPECT_EQ(0xFF0000FFu, CRenderEngine::TintFromPacked(0x00FF00, 255));
    EXPECT_EQ(0xFFFFFFFFu, CRenderEngine::TintFromPacked(0xFFFFFF, 255));
    EXPECT_EQ(0xFFC80000u, CRenderEngine::TintFromPacked(255, 200));  // the key buttons' defaults
    EXPECT_EQ(0xFF000000u, CRenderEngine::TintFromPacked(0xFFFFFF, 0));
}

TEST(DuiImage, DemoSkinRendersWithImagesAndTintedLights) {
    DemoFolder folder;
    CControlFactory::GetInstance()->RegistControl(L"CKeyLightUI", []() -> CControlUI* { return new CKeyLightUI; });
    TestWindow w(L"demo.xml");
    ASSERT_TRUE(w.Open(640, 440, 20, 20));
    w.Layout();
    HWND h = w.GetHWND();
    ASSERT_NE(nullptr, w.Find(L"btn_ok"));
    auto centre = [&](LPCTSTR name) {
        const RECT& rc = w.Find(name)->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };
    // White key image tinted: red at full level, green at full level, blue at half.
    POINT p = centre(L"key_red");
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, p.x, p.y));
    p = centre(L"key_green");
    EXPECT_EQ(0x00FF00u, duitest::ScreenPixel(h, p.x, p.y));
    p = centre(L"key_blue");
    DWORD blue = duitest::ScreenPixel(h, p.x, p.y);
    EXPECT_EQ(0u, blue >> 8);
    EXPECT_NEAR(128, (int)(blue & 0xFF), 2);
    EXPECT_TRUE(w.Find<CKeyLightUI>(L"key_red")->drawn);
    // The button's image (#3A7BD5) lies under its text at the button's left edge.
    const RECT& b = w.Find(L"btn_ok")->GetPos();
    EXPECT_EQ(0x3A7BD5u, duitest::ScreenPixel(h, b.left + 8, (b.top + b.bottom) / 2));
    // Hovering swaps in the hot image.
    w.MouseMove(b.left + 8, (b.top + b.bottom) / 2);
    w.Layout();
    EXPECT_EQ(0x5A9BF5u, duitest::ScreenPixel(h, b.left + 8, (b.top + b.bottom) / 2));
    // Root border and caption colour.
    EXPECT_EQ(0x3A7BD5u, duitest::ScreenPixel(h, 0, 200));
    EXPECT_EQ(0x303846u, duitest::ScreenPixel(h, 300, 16));
    // Radial glow over black: bright in the middle, dark at the corner.
    const RECT& g = w.Find(L"glow")->GetPos();
    EXPECT_GT(duitest::ScreenPixel(h, (g.left + g.right) / 2, (g.top + g.bottom) / 2) & 0xFF, 0xC0u);
    EXPECT_LT(duitest::ScreenPixel(h, g.left + 1, g.top + 1) & 0xFF, 0x20u);
    // Untinted draw of the same image: white; a missing file cannot be drawn.
    auto* key = w.Find<CKeyLightUI>(L"key_red");
    key->tint = false;
    key->Invalidate();
    w.Layout();
    p = centre(L"key_red");
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, p.x, p.y));
    key->image = L"file='img/none.png'";
    key->Invalidate();
    w.Layout();
    EXPECT_FALSE(key->drawn);

    // The second page through the bound tab option.
    w.ClickControl(L"tab1");
    w.Layout();
    EXPECT_EQ(1, w.Find<CTabLayoutUI>(L"pages")->GetCurSel());
    EXPECT_TRUE(w.Find(L"scroller")->IsVisible());
    w.MouseMove(600, 420);
    w.Layout();
    if (xdisplay::Available()) {
        EXPECT_TRUE(xdisplay::SaveClientImage(h, (CPaintManagerUI::GetInstancePath() + L"duilib_demo_lists.png").GetData()));
    }
    w.ClickControl(L"tab0");
    w.Layout();
    w.MouseMove(600, 420);
    w.Layout();
    if (xdisplay::Available()) {
        EXPECT_TRUE(xdisplay::SaveClientImage(h, (CPaintManagerUI::GetInstancePath() + L"duilib_demo.png").GetData()));
    }
    w.Destroy();
}

TEST(DuiImage, LayeredWindowPaintsWithPerPixelAlpha) {
    TestWindow w(L"<Window layered='true'><VerticalLayout bkcolor='#FF0080FF'><Label name='l' text='layered' "
                 L"textcolor='#FFFFFFFF' height='30'/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100));
    EXPECT_TRUE(w.PM().IsLayered());
    EXPECT_TRUE(::GetWindowLongW(w.GetHWND(), GWL_EXSTYLE) & WS_EX_LAYERED);
    w.Layout();
    w.Pump(50);
    // Read the screen where the window lies.
    RECT wr;
    ::GetWindowRect(w.GetHWND(), &wr);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, wr.left + 100, wr.top + 80);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(RGB(0x00, 0x80, 0xFF), c);
    w.Destroy();
}

// The fill and the thumb are pixel rectangles; their images must land on them at any DPI.
TEST(DuiImage, SliderFillAndThumbImagesLandOnTheirRectanglesAt144Dpi) {
    DemoFolder folder;
    TestWindow w(L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
                 L"<Slider name=\"s\" width=\"300\" height=\"20\" min=\"0\" max=\"100\" value=\"50\" thumbsize=\"20,20\""
                 L" thumbimage=\"img/btn_normal.png\" foreimage=\"img/btn_hot.png\"/><Control/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(600, 200, 20, 20));
    w.PM().SetDPI(144);
    w.Layout();
    auto* s = w.Find<CSliderUI>(L"s");
    ASSERT_NE(nullptr, s);
    const RECT rc = s->GetPos();
    const RECT thumb = s->GetThumbRect();
    const int width = rc.right - rc.left, y = (rc.top + rc.bottom) / 2;
    HWND h = w.GetHWND();
    EXPECT_EQ(0x3A7BD5u, duitest::ScreenPixel(h, (thumb.left + thumb.right) / 2, y));  // thumb image on the thumb
    EXPECT_EQ(0x5A9BF5u, duitest::ScreenPixel(h, rc.left + width / 4, y));             // filled up to the value
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, rc.left + width * 5 / 8, y));         // and not beyond it
    w.PM().SetDPI(96);
}
