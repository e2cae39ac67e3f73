// The about box in a real modal run: version label, title buttons and the close command.
#include <gtest/gtest.h>
#include "AboutWnd.h"
#include "DialogsTestSupport.h"

using namespace DuiLib;

namespace {

// Fixture whose box is created hidden at its full size but not shown. Each test decides whether to
// run it modally through RunModal or to drive it directly through its paint manager.
class AboutWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogstest::UseSkin();
        // The trailing space matters: the version test expects this text and the version joined
        // with nothing added between them.
        CResourceManager::GetInstance()->AddText(L"software_rev_text", L"Software version: ");
        ASSERT_TRUE(wnd.Create(nullptr, L"AboutWnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, 800, 572));
    }
    void TearDown() override {
        // A modal run ends with the window already destroyed, so this catches only tests that
        // never closed it.
        if (::IsWindow(wnd.GetHWND())) ::DestroyWindow(wnd.GetHWND());
    }
    UINT RunModal(std::vector<dialogstest::ModalDriver::Step> steps) {
        // The steps must be handed over before ShowModal, which returns only once the box has
        // ended; they then run from inside its loop.
        dialogstest::ModalDriver driver(L"AboutWnd", std::move(steps));
        wnd.CenterWindow();
        return wnd.ShowModal();
    }
    CAboutWnd wnd;
};

TEST_F(AboutWndTest, VersionLabelIsTheTranslatedPrefixAndTheVersion) {
    wnd.SetVersion(L"1.0.0.0");
    CControlUI* label = wnd.GetPaintManager()->FindControl(L"software_ver_label");
    ASSERT_TRUE(label);
    EXPECT_STREQ(L"Software version: 1.0.0.0", label->GetText().GetData());
}

TEST_F(AboutWndTest, HomepageAndMenuDoNothingCloseEndsWithZero) {
    bool openAfterOthers = false;
    UINT r = RunModal({[](CPaintManagerUI& pm) { dialogstest::ClickControl(pm, L"homepage_btn"); },
                       [](CPaintManagerUI& pm) { dialogstest::ClickControl(pm, L"menubtn"); },
                       [&](CPaintManagerUI& pm) {
                           // Sampled after both other clicks and before the close click, so it is
                           // true only if neither of them ended or hid the box.
                           openAfterOthers = ::IsWindowVisible(pm.GetPaintWindow()) != FALSE;
                           dialogstest::ClickControl(pm, L"closebtn");
                       }});
    EXPECT_TRUE(openAfterOthers);
    EXPECT_EQ(0u, r);
    EXPECT_FALSE(::IsWindow(wnd.GetHWND()));
}

TEST_F(AboutWndTest, MaximiseAndRestoreSwapTheirButtons) {
    CPaintManagerUI& pm = *wnd.GetPaintManager();
    ::ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    // No modal loop runs here, so pending painting is forced before the first click.
    pm.UpdateNow();
    dialogstest::ClickControl(pm, L"maxbtn");
    EXPECT_TRUE(::IsZoomed(wnd.GetHWND()));
    EXPECT_FALSE(pm.FindControl(L"maxbtn")->IsVisible());
    EXPECT_TRUE(pm.FindControl(L"restorebtn")->IsVisible());
    dialogstest::ClickControl(pm, L"restorebtn");
    EXPECT_FALSE(::IsZoomed(wnd.GetHWND()));
    EXPECT_TRUE(pm.FindControl(L"maxbtn")->IsVisible());
    EXPECT_FALSE(pm.FindControl(L"restorebtn")->IsVisible());
}

TEST_F(AboutWndTest, SystemCloseEndsTheBoxButNotTheProgram) {
    UINT r = RunModal({[](CPaintManagerUI& pm) { ::PostMessageW(pm.GetPaintWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }});
    EXPECT_EQ(0u, r);
    EXPECT_FALSE(::IsWindow(wnd.GetHWND()));
    MSG msg;
    // PM_REMOVE also takes a stray quit message off the queue, so a failure here can't end a later
    // test's message loop.
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit message would end the main loop";
}

}  // namespace
