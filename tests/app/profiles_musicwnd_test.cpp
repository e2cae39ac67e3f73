// The audio-light window in real modal runs: the group shown at opening, tab and slider edits,
// the default names, and the three ways to close it.
#include <gtest/gtest.h>
#include "DialogsTestSupport.h"
#include "MusicWnd.h"
#include "ProfilesTestSupport.h"

using namespace DuiLib;

namespace {

// Colours are g * 2 + c, so group 2 holds 4, 5, 6 and group 3 holds 6, 7, 8. Neighbouring groups
// differ in every channel, which lets a test tell from the sliders which group is shown. The
// largest value is 8, so the remainder changes nothing.
AudioStyleInfo Styles(BYTE group) {
    AudioStyleInfo info;
    info.currentGroup = group;
    const wchar_t* names[4] = {L"Bass", L"Voice", L"Drums", L"Hall"};
    for (int g = 0; g < 4; ++g) {
        info.names[g] = names[g];
        for (int c = 0; c < 3; ++c) info.colours[g][c] = (BYTE)(g * 2 + c) % 10;
    }
    return info;
}

int SliderValue(CPaintManagerUI& pm, LPCTSTR name) {
    return static_cast<CSliderUI*>(pm.FindControl(name)->GetInterface(DUI_CTR_SLIDER))->GetValue();
}
// Tabs count from 1 in the control names while groups count from 0, so group 2 is tab 3.
bool TabSelected(CPaintManagerUI& pm, int tab) {
    std::wstring name = L"audio_select_tab" + std::to_wstring(tab);
    return static_cast<COptionUI*>(pm.FindControl(name.c_str())->GetInterface(DUI_CTR_OPTION))->IsSelected();
}

class MusicWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        profilestest::InitProgramOnce();
        ASSERT_TRUE(wnd.Create(nullptr, L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276));
    }
    void TearDown() override {
        // The close test has already destroyed the window by now, while the DPI test never enters
        // the modal loop and leaves it open.
        if (::IsWindow(wnd.GetHWND())) ::DestroyWindow(wnd.GetHWND());
    }
    // ShowModal returns only after the window has closed, so the driver has to exist before that
    // call and the last step of a run has to close the window. The result is 1 after okbtn and 0
    // after the other ways of closing.
    UINT Run(const AudioStyleInfo& info, std::vector<dialogstest::ModalDriver::Step> steps) {
        wnd.SetAudioStyleInfo(info);
        dialogstest::ModalDriver driver(L"MusicWnd", std::move(steps));
        wnd.CenterWindow();
        return wnd.ShowModal();
    }
    MusicWnd wnd;
};

TEST_F(MusicWndTest, OpensOnTheCurrentGroupAndTabsShowTheirOwnColours) {
    AudioStyleInfo info = Styles(2);
    bool third = false, fourthAfter = false;
    int shown[3] = {}, afterTab4[3] = {};
    std::wstring name2;
    UINT r = Run(info, {[&](CPaintManagerUI& pm) {
                            // Checking that tab 1 is off as well rules out a window that merely
                            // opens on its first tab.
                            third = TabSelected(pm, 3) && !TabSelected(pm, 1);
                            shown[0] = SliderValue(pm, L"audio_r_slider");
                            shown[1] = SliderValue(pm, L"audio_g_slider");
                            shown[2] = SliderValue(pm, L"audio_b_slider");
                            name2 = pm.FindControl(L"audio_edit_name2")->GetText().GetData();
                            dialogstest::ClickControl(pm, L"audio_select_tab4");
                        },
                        [&](CPaintManagerUI& pm) {
                            fourthAfter = TabSelected(pm, 4);
                            afterTab4[0] = SliderValue(pm, L"audio_r_slider");
                            afterTab4[1] = SliderValue(pm, L"audio_g_slider");
                            afterTab4[2] = SliderValue(pm, L"audio_b_slider");
                            dialogstest::ClickControl(pm, L"okbtn");
                        }});
    EXPECT_EQ(1u, r);
    EXPECT_TRUE(third);
    EXPECT_TRUE(fourthAfter);
    EXPECT_EQ(L"Voice", name2);
    for (int c = 0; c < 3; ++c) {
        // The first reading must be 4, 5, 6 and the one after the click 6, 7, 8.
        EXPECT_EQ(info.colours[2][c], shown[c]);
        EXPECT_EQ(info.colours[3][c], afterTab4[c]);
    }
    // Clicking a tab also moves the stored group: tab 4 comes back as group 3.
    EXPECT_EQ(3, wnd.GetAudioStyleInfo().currentGroup);
}

TEST_F(MusicWndTest, ClearedNameTakesTheDefaultAndSliderEditsTheSelectedGroup) {
    // A group outside 0..3 selects no tab: the sliders then edit group 0.
    AudioStyleInfo info = Styles(0);
    info.currentGroup = 9;
    std::wstring shownName;
    UINT r = Run(info, {[&](CPaintManagerUI& pm) {
                            CControlUI* edit = pm.FindControl(L"audio_edit_name2");
                            edit->SetText(L"");
                            // The box must hold the focus first, because the default name is
                            // filled in when it loses the focus again.
                            pm.SetFocus(edit);
                            pm.SetFocus(pm.FindControl(L"audio_edit_name3"));  // leaves name 2
                            shownName = edit->GetText().GetData();
                            // 7 differs from the green values of group 0 (1) and group 1 (3), so a
                            // write to either one shows.
                            profilestest::DragSlider(pm, L"audio_g_slider", 7);
                        },
                        [](CPaintManagerUI& pm) { dialogstest::ClickControl(pm, L"okbtn"); }});
    EXPECT_EQ(1u, r);
    AudioStyleInfo out = wnd.GetAudioStyleInfo();
    EXPECT_EQ(L"第二组", shownName);
    // Edit box 2 belongs to names[1], and the default must reach the returned data, not just the
    // screen.
    EXPECT_EQ(L"第二组", out.names[1]);
    EXPECT_EQ(7, out.colours[0][1]);
    // Group 1 keeps its green value of 3, so the drag touched the selected group alone.
    EXPECT_EQ(info.colours[1][1], out.colours[1][1]);
}

TEST_F(MusicWndTest, CloseButtonAndSystemCloseEndWithZeroAndKeepTheProgramRunning) {
    for (bool systemClose : {false, true}) {
        SCOPED_TRACE(systemClose ? "Alt+F4" : "closebtn");
        // The first round ends with the window destroyed, so the second needs a new one.
        if (!::IsWindow(wnd.GetHWND()))
            ASSERT_TRUE(wnd.Create(nullptr, L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276));
        UINT r = Run(Styles(1), {[](CPaintManagerUI& pm) { dialogstest::ClickControl(pm, L"audio_select_tab3"); },
                                 [systemClose](CPaintManagerUI& pm) {
                                     // Posted rather than sent, so this step returns before the
                                     // close is handled.
                                     if (systemClose) ::PostMessageW(pm.GetPaintWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
                                     else dialogstest::ClickControl(pm, L"closebtn");
                                 }});
        EXPECT_EQ(0u, r);
        EXPECT_FALSE(::IsWindow(wnd.GetHWND()));
        MSG msg;
        // Removing the message also keeps a quit from the first round out of the second.
        EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit message ends the main loop";
    }
}

TEST_F(MusicWndTest, OnlyTheSupportedDpiValuesAreTaken) {
    wnd.SetDPI(144);
    EXPECT_EQ(144, wnd.GetDPI());
    // Coming after 144, this shows that an unsupported value falls back to 96 instead of keeping
    // the previous setting.
    wnd.SetDPI(100);
    EXPECT_EQ(96, wnd.GetDPI());
}

}  // namespace
