// Painting: what the window shows on screen, read back pixel by pixel.
#include <gtest/gtest.h>
#include "DuiTestWindow.h"

using namespace DuiLib;
using duitest::TestWindow;

TEST(DuiPaint, ColoursBordersAndChildrenReachTheScreen) {
    TestWindow w(L"<Window><VerticalLayout bkcolor='#FFFF0000'>"
                 L"<Control name='blue' height='50' bkcolor='#FF0000FF'/>"
                 L"<Control name='framed' height='50' bkcolor='#FF00FF00' bordercolor='#FF000000' bordersize='3'/>"
                 L"<Control name='glass' height='50' bkcolor='#00FFFFFF'/>"
                 L"<Control name='half' height='50' bkcolor='#80FFFFFF'/>"
                 L"</VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 250));
    w.Layout();
    HWND h = w.GetHWND();
    EXPECT_EQ(0x0000FFu, duitest::ScreenPixel(h, 100, 25));
    EXPECT_EQ(0x00FF00u, duitest::ScreenPixel(h, 100, 75));
    EXPECT_EQ(0x000000u, duitest::ScreenPixel(h, 1, 75));   // border
    EXPECT_EQ(0x000000u, duitest::ScreenPixel(h, 100, 52)); // border top
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 100, 125)); // alpha 0 = no colour
    DWORD half = duitest::ScreenPixel(h, 100, 175);          // white at half over red
    EXPECT_NEAR(0xFF, (int)((half >> 16) & 0xFF), 2);
    EXPECT_NEAR(0x80, (int)((half >> 8) & 0xFF), 3);
    EXPECT_EQ(0xFF0000u, duitest::ScreenPixel(h, 100, 225)); // below the children: the root

    // A change from code repaints.
    w.Find(L"blue")->SetBkColor(0xFF00FFFF);
    w.Layout();
    EXPECT_EQ(0x00FFFFu, duitest::ScreenPixel(h, 100, 25));
    w.Destroy();
}

TEST(DuiText, KeyModeShowsAndReadsBackTheTranslation) {
    CResourceManager::GetInstance()->AddText(L"Key_Hello", L"Hello there");
    TestWindow w(L"<Window><VerticalLayout><Label name='probe' visible='false'/><Label name='lit' text='plain'/>"
                 L"<Label name='off' textkey='false' text='Key_Hello'/></VerticalLayout></Window>");
    ASSERT_TRUE(w.Open(200, 100));
    auto* probe = w.Find(L"probe");
    probe->SetText(L"Key_Hello");  // the hidden probe label the pages translate with
    EXPECT_EQ(L"Hello there", probe->GetText().str());
    EXPECT_EQ(L"Key_Hello", probe->GetRawText().str());
    EXPECT_EQ(L"plain", w.Find(L"lit")->GetText().str());  // not a key: literal
    EXPECT_EQ(L"Key_Hello", w.Find(L"off")->GetText().str());
    // A plain control keeps its text literal unless asked.
    CControlUI c;
    c.SetText(L"Key_Hello");
    EXPECT_EQ(L"Key_Hello", c.GetText().str());
    c.SetTextKeyMode(true);
    EXPECT_EQ(L"Hello there", c.GetText().str());
    w.Destroy();
}
