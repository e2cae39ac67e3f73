// The mouse page's DPI sliders and edits and its system sliders.
#include "mouse_test_support.h"
#include "UIEdit.h"
#include "UIProgress.h"

using namespace mousetest;
using namespace DuiLib;

namespace {
// Makes a control whose name is the prefix alone, or the prefix with the number i appended when i
// is not negative. The result is a bare pointer; DuiLib containers destroy their children by
// default, so adding it to the page hands it over.
template <class T>
T* Named(LPCTSTR prefix, int i = -1) {
    auto* c = new T;
    CDuiString name = prefix;
    if (i >= 0) name.Format(L"%s%d", prefix, i);
    c->SetName(name);
    return c;
}
} // namespace

// Gives the page its DPI and system controls before a test calls anything on it. The page looks
// its controls up once, so one added after that first lookup would not be found.
class MouseSliderTest : public MousePageTest {
protected:
    void SetUp() override {
        MousePageTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            page->Add(Named<CSliderUI>(L"DPI_slider_", i));
            page->Add(Named<CEditUI>(L"DPI_edit_", i));
            page->Add(Named<COptionUI>(L"DPI_enable_check_", i));
            page->Add(Named<COptionUI>(L"DPI_select_check_", i));
        }
        page->Add(Named<CSliderUI>(L"double_click_slider"));
        page->Add(Named<CSliderUI>(L"scroll_speed_slider"));
    }
    // The cast is unchecked: T has to be the class under which SetUp added the control of that
    // name.
    template <class T>
    T* Get(LPCTSTR prefix, int i) {
        CDuiString name;
        name.Format(L"%s%d", prefix, i);
        return static_cast<T*>(page->FindSubControl(name));
    }
};

TEST_F(MouseSliderTest, ConnectSetsTheRangesFromTheDeviceInformation) {
    OpenWired(*page);
    page->ReadDeviceLayout();
    for (int i = 0; i < 5; ++i) {
        // The slider counts positions while the edit counts DPI, so the edit's limit is the
        // slider's 520 positions times the step of 50, which is 26000.
        EXPECT_EQ(520, Get<CSliderUI>(L"DPI_slider_", i)->GetMaxValue());
        EXPECT_EQ(520 * 50, Get<CEditUI>(L"DPI_edit_", i)->GetMaxValue());
    }
}

TEST_F(MouseSliderTest, SliderValueShowsTheDpiAndMarksTheActiveStage) {
    OpenWired(*page);
    page->ReadDeviceLayout(); // step 50, minimum 100
    // The active stage is set first because SetDpiSliderValue also refreshes the look of its row.
    // Position 30 shows 100 + 30 * 50 = 1600. Stage 2 gets the other thumb and its selection mark,
    // and its enable check is locked; stage 3 stays switchable.
    page->ProfileData().SetStageActive(2);
    page->SetDpiSliderValue(2, 30);
    page->SetDpiSliderValue(3, 14);
    EXPECT_EQ(30, page->GetDpiSliderValue(2));
    EXPECT_EQ(CDuiString(L"1600"), Get<CEditUI>(L"DPI_edit_", 2)->GetText());
    EXPECT_EQ(CDuiString(L"Control/SliderBar1_Thumb.png"), Get<CSliderUI>(L"DPI_slider_", 2)->GetThumbImage());
    EXPECT_EQ(CDuiString(L"Control/SliderBar2_Thumb.png"), Get<CSliderUI>(L"DPI_slider_", 3)->GetThumbImage());
    EXPECT_FALSE(Get<COptionUI>(L"DPI_enable_check_", 2)->IsEnabled());
    EXPECT_TRUE(Get<COptionUI>(L"DPI_select_check_", 2)->IsSelected());
    EXPECT_TRUE(Get<COptionUI>(L"DPI_enable_check_", 3)->IsEnabled());
    EXPECT_FALSE(Get<COptionUI>(L"DPI_select_check_", 3)->IsSelected());
}

TEST_F(MouseSliderTest, TypedDpiBecomesASliderPosition) {
    OpenWired(*page);
    page->ReadDeviceLayout();
    struct Case { LPCTSTR text; int position; };
    // The position is (DPI - 100) / 50 rounded down: 1649 gives 1549 / 50 = 30, with the trailing
    // letters ignored. Empty text and values below the minimum give 0. 99999 gives 1997, so the
    // slider's maximum of 520 is not applied here.
    const Case cases[] = {{L"1600", 30}, {L"1649dpi", 30}, {L"", 0}, {L"20", 0}, {L"99999", 1997}};
    for (const Case& c : cases) {
        Get<CEditUI>(L"DPI_edit_", 1)->SetText(c.text);
        EXPECT_EQ(c.position, page->GetDpiEditValue(1)) << CDuiString(c.text).GetData();
    }
    EXPECT_EQ(0, page->GetDpiEditValue(9));
}

TEST_F(MouseSliderTest, SystemSliders) {
    auto* dbl = static_cast<CSliderUI*>(page->FindSubControl(L"double_click_slider"));
    // The range has to be widened before the value is set, since a DuiLib progress control cuts a
    // value down to its current maximum, which is 100 by default.
    dbl->SetMaxValue(900);
    dbl->SetValue(400);
    EXPECT_EQ(400, page->GetDoubleClickSpeed());
    EXPECT_EQ(900, page->GetDoubleClickMax());
    EXPECT_EQ(0, page->GetPointerSpeed()); // not in this page
    // Without "scrolls_page_check" the scroll settings are left alone.
    page->SetScrollSettings(1, 7);
    EXPECT_EQ(0, page->GetScrollSpeed());
    TestMouse fresh; // the controls are looked up once per page
    Configure(fresh);
    fresh.Add(Named<COptionUI>(L"scrolls_page_check"));
    auto* scroll = Named<CSliderUI>(L"scroll_speed_slider");
    scroll->SetMaxValue(100);
    fresh.Add(scroll);
    fresh.SetScrollSettings(1, 7);
    EXPECT_EQ(1, fresh.GetScrollsPage());
    EXPECT_EQ(7, fresh.GetScrollSpeed());
}
