// The chart view: its attributes, the histogram's shadow image and the pie on screen.
#include <gtest/gtest.h>
#include "ChartViewUI.h"
#include "ControlsTestSupport.h"

using namespace DuiLib;
using duitest::TestWindow;

TEST(ChartView, AttributesAreComparedExactly) {
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        int view;
    };
    const Case views[] = {
        {L"view", L"histpgram", 1}, {L"view", L"histogram", 1},  // unknown value: unchanged
        {L"view", L"pie", 0},       {L"View", L"histpgram", 0},  // other case: not the chart's
        {L"view", L"Histpgram", 0},
    };
    CChartViewUI chart;
    for (const auto& c : views) {
        chart.SetAttribute(c.name, c.value);
        EXPECT_EQ(c.view, chart.GetView()) << "after " << (int)(&c - views);
    }
    chart.SetAttribute(L"shadowimage", L"shadow.png");
    chart.SetAttribute(L"shadowimageheight", L"12");
    chart.SetAttribute(L"pillarimage", L"pillar.png");
    chart.SetAttribute(L"pillarimagewidth", L"8");
    chart.SetAttribute(L"showhtml", L"true");
    chart.SetAttribute(L"showtext", L"TRUE");  // true only for "true" exactly
    chart.SetAttribute(L"font", L"3");
    chart.SetAttribute(L"bkcolor", L"#FF010203");  // the base control's
    EXPECT_EQ(L"shadow.png", chart.GetShadowImage().str());
    EXPECT_EQ(12, chart.GetShadowImageHeight());
    EXPECT_EQ(L"pillar.png", chart.GetPillarImage().str());
    EXPECT_EQ(8, chart.GetPillarImageWidth());
    EXPECT_TRUE(chart.IsShowHtml());
    EXPECT_FALSE(chart.IsShowText());
    EXPECT_EQ(3, chart.GetFont());
    EXPECT_EQ(0xFF010203u, chart.GetBkColor());
}

TEST(ChartView, HistogramDrawsItsShadowAboveTheTextBandAndDropsOneThatCannotBeDrawn) {
    ctltest::RegisterControls();
    std::wstring shadow = ctltest::WriteSolidBmp(L"shadow.bmp", 4, 4, 0xFF00FF00);
    TestWindow w(L"<Window><VerticalLayout bkcolor='#FFFFFFFF'>"
                 L"<ChartView name='hist' height='100' view='histpgram' shadowimage='" + shadow +
                 L"' shadowimageheight='10'/>"
                 L"<ChartView name='broken' height='100' view='histpgram' shadowimage='no_such.png' "
                 L"shadowimageheight='10'/>"
                 L"</VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 200));
    HWND h = w.GetHWND();
    // Text band of 25: the shadow spans rows 65 to 74.
    EXPECT_EQ(0x00FF00u, duitest::ScreenPixel(h, 100, 70));
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, 100, 80));
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, 100, 60));
    EXPECT_EQ(shadow, w.Find<CChartViewUI>(L"hist")->GetShadowImage().str());
    EXPECT_TRUE(w.Find<CChartViewUI>(L"broken")->GetShadowImage().IsEmpty());
    w.Destroy();
}

TEST(ChartView, PieAndHistogramPaintTheirItems) {
    ctltest::RegisterControls();
    TestWindow w(L"<Window><HorizontalLayout bkcolor='#FFFFFFFF'>"
                 L"<ChartView name='pie' width='200' showtext='false'/>"
                 L"<ChartView name='bars' width='200' view='histpgram' showtext='false'/>"
                 L"</HorizontalLayout></Window>");
    ASSERT_TRUE(w.Open(400, 200));
    HWND h = w.GetHWND();
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, 100, 100));  // no items: nothing drawn
    auto* pie = w.Find<CChartViewUI>(L"pie");
    pie->AddItem(L"one", 1);
    pie->AddItem(L"three", 3);
    auto* bars = w.Find<CChartViewUI>(L"bars");
    bars->AddItem(L"a", 2);
    bars->AddItem(L"b", 4);
    w.Layout();
    // Pie of side 190 from (5, 5): the first quarter (0-90 degrees clockwise from the x axis)
    // lies lower right and has the first colour, the rest the second.
    DWORD first = duitest::ScreenPixel(h, 130, 130), second = duitest::ScreenPixel(h, 60, 60);
    EXPECT_NE(0xFFFFFFu, first);
    EXPECT_NE(0xFFFFFFu, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, duitest::ScreenPixel(h, 130, 60));
    // Bars scaled to the largest value: "b" reaches the top area, "a" half of it.
    EXPECT_NE(0xFFFFFFu, duitest::ScreenPixel(h, 350, 20));
    EXPECT_EQ(0xFFFFFFu, duitest::ScreenPixel(h, 250, 20));
    EXPECT_NE(0xFFFFFFu, duitest::ScreenPixel(h, 250, 150));
    ctltest::SaveScreenshot(h, L"chart.bmp");
    w.Destroy();
}
