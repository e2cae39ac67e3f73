// Edits, sliders, progress bars and the colour palette through real input.
#include "controls_fixture.h"

using namespace DuiLib;
using namespace controls_test;

namespace {

// Four stacked fields serve all the tests: "edit" is limited to five characters, "num" takes
// digits, "rich" holds several lines and a prompt, and "btn" is a place to click when an edit has
// to lose the focus.
class EditTest : public WindowTest {
protected:
    void SetUp() override {
        Open(L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\" childpadding=\"10\">"
             L"<Edit name=\"edit\" height=\"28\" maxchar=\"5\" bordersize=\"1\" bordercolor=\"#FF888888\"/>"
             L"<Edit name=\"num\" height=\"28\" numberonly=\"true\" minvalue=\"0\" maxvalue=\"65535\"/>"
             L"<RichEdit name=\"rich\" height=\"80\" tipvalue=\"type here\"/>"
             L"<Button name=\"btn\" height=\"28\" text=\"ok\"/>"
             L"</VerticalLayout>");
        edit = Find<CEditUI>(L"edit");
        ASSERT_NE(edit, nullptr);
    }
    // Sends WM_CHAR alone, straight to the native edit. Keys that also act on WM_KEYDOWN, such as
    // Return, have to be sent by the test itself.
    void Type(HWND h, const wchar_t* s) {
        for (; *s; ++s) SendMessageW(h, WM_CHAR, *s, 1);
    }
    CEditUI* edit = nullptr;
};

TEST_F(EditTest, ClickOpensANativeEditThatTypesIntoTheControl) {
    Click(edit);
    // The native window exists while the field is being edited. The handle is kept so that the
    // test can later ask whether this very window was destroyed.
    HWND h = edit->GetNativeWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_SETFOCUS, L"edit"), 1);

    Type(h, L"abcdefg");  // max 5 characters
    EXPECT_EQ(edit->GetText(), CDuiString(L"abcde"));
    // One notification per accepted character: "f" and "g" are refused by the limit and must not
    // report a change, so the count is 5 and not 7.
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_TEXTCHANGED, L"edit"), 5);

    // A real Return key produces both messages. Together they may give one RETURN notification
    // only, and the carriage return must not end up in the text.
    SendMessageW(h, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(h, WM_CHAR, L'\r', 0);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_RETURN, L"edit"), 1);
    EXPECT_EQ(edit->GetText(), CDuiString(L"abcde"));

    // Clicking elsewhere ends the editing: killfocus comes before the click.
    Click(Find(L"btn"));
    Pump(20);
    EXPECT_EQ(edit->GetNativeWindow(), nullptr);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(edit->GetText(), CDuiString(L"abcde"));
    // Positions are stored as index + 1, so 0 means "never seen": a killfocus at index 7 is kept
    // as 8. A missing click stays 0 and makes the comparison below fail as well.
    size_t kill = 0, click = 0;
    for (size_t i = 0; i < wnd->notes.size(); ++i) {
        if (wnd->notes[i].type == DUI_MSGTYPE_KILLFOCUS && wnd->notes[i].sender == L"edit") kill = i + 1;
        if (wnd->notes[i].type == DUI_MSGTYPE_CLICK && wnd->notes[i].sender == L"btn") click = i + 1;
    }
    ASSERT_GT(kill, 0u);
    EXPECT_LT(kill, click);
}

TEST_F(EditTest, CodeSettersDoNotNotifyAndSelectionIsKept) {
    // This call runs before there is a native edit, the SetText further down while one is open.
    // Both paths have to stay silent.
    edit->SetText(L"123");
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_TEXTCHANGED), 0);
    edit->SetSel(3, 3);
    Click(edit);
    HWND h = edit->GetNativeWindow();
    ASSERT_NE(h, nullptr);
    edit->SetText(L"4567");
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_TEXTCHANGED), 0);
    // The text is read from the native window itself, since the control could return the new
    // string without having passed it on.
    wchar_t buf[16] = {};
    GetWindowTextW(h, buf, 16);
    EXPECT_STREQ(buf, L"4567");
    // Puts the caret behind the four characters, so that the typed "x" is appended and the result
    // is "4567x".
    edit->SetSel(4, 4);
    long s = 0, e = 0;
    edit->GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
    Type(h, L"xy");  // the fifth character fits, the sixth not
    EXPECT_EQ(edit->GetText(), CDuiString(L"4567x"));
    // "x" brings the text to the limit of five and is reported; "y" is refused and adds nothing to
    // the count.
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_TEXTCHANGED), 1);
}

TEST_F(EditTest, NumberOnlyTakesDigitsAndKeepsItsRange) {
    auto* num = Find<CEditUI>(L"num");
    EXPECT_TRUE(num->IsNumberOnly());
    EXPECT_EQ(num->GetMinValue(), 0);
    EXPECT_EQ(num->GetMaxValue(), 65535);
    Click(num);
    HWND h = num->GetNativeWindow();
    ASSERT_NE(h, nullptr);
    // The letter is dropped between two accepted digits, which leaves "12" with the caret at its
    // end.
    Type(h, L"1a2");
    EXPECT_EQ(num->GetText(), CDuiString(L"12"));
    // A paste of letters and digits keeps the digits.
    SendMessageW(h, EM_REPLACESEL, TRUE, (LPARAM)L"x3y");
    // The inserted "x3y" is reduced to "3" and lands at the caret, so "12" becomes "123".
    EXPECT_EQ(num->GetText(), CDuiString(L"123"));
    num->SetText(L"70000");  // not bounded by the control: the program bounds it
    EXPECT_EQ(num->GetText(), CDuiString(L"70000"));
}

TEST_F(EditTest, RichEditTakesLinesAndKeepsItsPrompt) {
    auto* rich = Find<CRichEditUI>(L"rich");
    EXPECT_EQ(rich->GetTipValue(), CDuiString(L"type here"));
    rich->SetTipValue(L"press a key");
    EXPECT_EQ(rich->GetTipValue(), CDuiString(L"press a key"));
    Click(rich);
    HWND h = rich->GetNativeWindow();
    ASSERT_NE(h, nullptr);
    Type(h, L"aa");
    SendMessageW(h, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(h, WM_CHAR, L'\r', 0);
    Type(h, L"b");
    // In a rich edit Return inserts a line break, read back as "\r\n", and unlike in the
    // single-line edit it sends no RETURN notification.
    EXPECT_EQ(rich->GetText(), CDuiString(L"aa\r\nb"));
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_RETURN), 0);
    rich->SetText(L"");
    EXPECT_EQ(rich->GetText(), CDuiString(L""));
}

// ---- progress and slider ------------------------------------------------------------------

TEST(ProgressTest, ValueStaysInTheRange) {
    // The control needs no window for this. One object runs through all the rows, so each row sets
    // its whole range before its value.
    CProgressUI p;
    struct Case {
        int min, max, set, expect;
    };
    // A value outside the range lands on the nearer end: -20 in -13..18 becomes -13, and 150 in
    // 0..100 becomes 100.
    const Case cases[] = {{0, 100, 50, 50}, {0, 100, 150, 100}, {0, 100, -5, 0}, {-13, 18, -20, -13}, {-13, 18, 7, 7}};
    for (const Case& c : cases) {
        p.SetMinValue(c.min);
        p.SetMaxValue(c.max);
        p.SetValue(c.set);
        EXPECT_EQ(p.GetValue(), c.expect) << c.min << ".." << c.max << " set " << c.set;
    }
    p.SetMinValue(0);
    p.SetMaxValue(100);
    p.SetValue(80);
    p.SetMaxValue(60);  // narrowing the range pulls the value in
    EXPECT_EQ(p.GetValue(), 60);
}

// The slider is 310 wide with a thumb of 10, which leaves 300 pixels of travel for the 31 steps
// from -13 to 18, a little under 10 pixels each.
class SliderTest : public WindowTest {
protected:
    void SetUp() override {
        Open(L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\">"
             L"<Slider name=\"s\" width=\"310\" height=\"20\" min=\"-13\" max=\"18\" value=\"0\" thumbsize=\"10,20\""
             L" bkcolor=\"#FFCCCCCC\" forecolor=\"#FF0078D7\"/><Control/></VerticalLayout>");
        s = Find<CSliderUI>(L"s");
        ASSERT_NE(s, nullptr);
    }
    // Centre of the thumb when the slider shows value v.
    POINT At(int v) {
        RECT rc = s->GetPos();
        // The 10 here and the 5 below are the thumb's width and half of it, as set by thumbsize in
        // the skin; they must change together.
        int track = (rc.right - rc.left) - 10;
        // Multiplying before dividing keeps the integer result exact to a pixel. For v = 2 it is
        // 300 * 15 / 31 = 145, so the point lies 150 to the right of the slider's left edge.
        return POINT{rc.left + 5 + track * (v - s->GetMinValue()) / (s->GetMaxValue() - s->GetMinValue()),
                     (rc.top + rc.bottom) / 2};
    }
    CSliderUI* s = nullptr;
};

TEST_F(SliderTest, DragNotifiesEveryChangeThenTheRelease) {
    EXPECT_EQ(s->GetValue(), 0);
    // The drag has to start on the thumb, which captures the mouse; the moves that follow then
    // change the value.
    Down(Center(s->GetThumbRect()));
    EXPECT_TRUE(s->GetButtonState() & UISTATE_CAPTURED);
    Move(At(2));
    Move(At(2));  // no change: no notification
    Move(At(5));
    Move(At(18));
    EXPECT_EQ(s->GetValue(), 18);
    // Values 2, 5 and 18 give one notification each. VALUECHANGED is held back until the button is
    // released.
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_MOVEVALUECHANGED, L"s"), 3);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_VALUECHANGED), 0);
    // Beyond the end stays at the end.
    Move(POINT{s->GetPos().right + 50, At(0).y});
    EXPECT_EQ(s->GetValue(), 18);
    Up(At(18));
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_VALUECHANGED, L"s"), 1);
    EXPECT_FALSE(s->GetButtonState() & UISTATE_CAPTURED);
    // Passes 0 for the keys, as no button is down any more.
    Move(At(-5), 0);  // released: moving changes nothing
    EXPECT_EQ(s->GetValue(), 18);
}

TEST_F(SliderTest, TrackClickJumpsAndCodeIsSilent) {
    // The point is on the bare track, since the thumb stands at 0. The jump is reported as a
    // finished change, with no MOVEVALUECHANGED before it.
    Click(At(-10));
    EXPECT_EQ(s->GetValue(), -10);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_VALUECHANGED), 1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_MOVEVALUECHANGED), 0);
    Click(Center(s->GetThumbRect()));  // a click on the thumb that moves nothing
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_VALUECHANGED), 1);
    s->SetValue(4);
    // Reads through the base class, so code that knows the slider as a progress bar sees the same
    // value.
    EXPECT_EQ(static_cast<CProgressUI*>(s)->GetValue(), 4);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_VALUECHANGED), 1);
    // A disabled slider ignores the mouse, so the value set from code stays at 4.
    s->SetEnabled(false);
    Click(At(10));
    EXPECT_EQ(s->GetValue(), 4);
}

// ---- colour palette --------------------------------------------------------------------------

TEST_F(WindowTest, PaletteKeepsTheColourSetAndReportsPicks) {
    Open(L"<VerticalLayout><ColorPalette name=\"pal\" width=\"361\" height=\"120\" barheight=\"12\"/><Control/></VerticalLayout>");
    auto* pal = Find<CColorPaletteUI>(L"pal");
    ASSERT_NE(pal, nullptr);
    // Setting the colour from code must return exactly the same value and send no notification.
    pal->SetSelectColor(0xFFFF0080);
    EXPECT_EQ(pal->GetSelectColor(), 0xFFFF0080u);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_COLORCHANGED), 0);

    // Top edge of the field = full saturation; a third of the way across = green's hue.
    RECT rc = pal->GetPalletRect();
    // The width of 361 is chosen for this: the columns run from 0 to 360, so a third of the way is
    // column 120, which is the hue of pure green in degrees.
    POINT p = {rc.left + (rc.right - rc.left - 1) / 3, rc.top};
    // A pick in the field sets hue and saturation and keeps the brightness, so the brightness has
    // to be full for the result to be 0xFF00FF00.
    pal->SetSelectColor(0xFFFFFFFF);  // brightness 100
    Click(p);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_COLORCHANGED, L"pal"), 1);
    EXPECT_EQ(pal->GetSelectColor(), 0xFF00FF00u);

    // The bar's left end is black.
    RECT bar = pal->GetBarRect();
    Click(POINT{bar.left, (bar.top + bar.bottom) / 2});
    EXPECT_EQ(pal->GetSelectColor(), 0xFF000000u);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_COLORCHANGED), 2);
    Click(POINT{bar.left, (bar.top + bar.bottom) / 2});  // same colour again: no notification
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_COLORCHANGED), 2);
}

TEST(PaletteColourTest, HsbRoundTripsThePrimaries) {
    // White and grey tones have no hue of their own and black has no saturation either, yet these
    // colours too must come back unchanged, with full alpha.
    for (DWORD c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFFFFFFu, 0xFF000000u}) {
        int h, s, b;
        CColorPaletteUI::ARGBToHSB(c, h, s, b);
        EXPECT_EQ(CColorPaletteUI::HSBToARGB(h, s, b), c) << std::hex << c;
    }
}

} // namespace
