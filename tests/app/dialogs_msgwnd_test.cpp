// The message box as the user meets it: a real modal window driven by real mouse and key
// messages from inside its own modal loop.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "MsgWnd.h"
#include "DialogsTestSupport.h"

using namespace DuiLib;

namespace {

struct Seen {
    std::wstring title, text;
    bool confirmVisible = false, cancelVisible = false;
};

// Runs ShowMsgBox; while it is modal, each step is given the box's paint manager once.
int RunBox(LPCTSTR title, LPCTSTR text, bool textIsKey, int mode,
           std::vector<std::function<void(CPaintManagerUI&)>> steps) {
    dialogstest::ModalDriver driver(L"MsgWnd", std::move(steps));
    return ShowMsgBox(nullptr, title, text, 96, textIsKey, mode);
}

Seen Look(CPaintManagerUI& pm) {
    Seen s;
    if (auto* t = pm.FindControl(L"MessageTitle")) s.title = t->GetText().GetData();
    if (auto* t = pm.FindControl(L"MessageText")) s.text = t->GetText().GetData();
    s.confirmVisible = pm.FindControl(L"confirm_btn")->IsVisible();
    s.cancelVisible = pm.FindControl(L"cancel_btn")->IsVisible();
    return s;
}

class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { dialogstest::UseSkin(); }
};

TEST_F(MsgBoxTest, NoticeShowsConfirmOnlyAndConfirmReturnsOne) {
    Seen seen;
    int r = RunBox(L"Notice", L"plain words", false, 0,
                   {[&](CPaintManagerUI& pm) { seen = Look(pm); dialogstest::ClickControl(pm, L"confirm_btn"); }});
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"Notice", seen.title);
    EXPECT_EQ(L"plain words", seen.text);
    EXPECT_TRUE(seen.confirmVisible);
    EXPECT_FALSE(seen.cancelVisible);
}

TEST_F(MsgBoxTest, CloseAndCancelReturnZero) {
    for (LPCTSTR button : {L"closebtn", L"cancel_btn"}) {
        Seen seen;
        int r = RunBox(nullptr, L"message_text_22", true, 1,
                       {[&](CPaintManagerUI& pm) { seen = Look(pm); dialogstest::ClickControl(pm, button); }});
        EXPECT_EQ(0, r) << button;
        EXPECT_TRUE(seen.confirmVisible && seen.cancelVisible) << button;
    }
}

TEST_F(MsgBoxTest, KeyTextShowsInCurrentLanguageLiteralTextAsGiven) {
    CResourceManager::GetInstance()->AddText(L"message_text_22", L"Delete this profile?");
    Seen asKey, asLiteral;
    EXPECT_EQ(1, RunBox(nullptr, L"message_text_22", true, 1,
                        {[&](CPaintManagerUI& pm) { asKey = Look(pm); dialogstest::ClickControl(pm, L"confirm_btn"); }}));
    EXPECT_EQ(0, RunBox(nullptr, L"message_text_22", false, 1,
                        {[&](CPaintManagerUI& pm) { asLiteral = Look(pm); dialogstest::ClickControl(pm, L"cancel_btn"); }}));
    EXPECT_EQ(L"Delete this profile?", asKey.text);
    EXPECT_EQ(L"message_text_22", asLiteral.text);
    // No title given: the skin's own title stays.
    EXPECT_FALSE(asKey.title.empty());
}

TEST_F(MsgBoxTest, EscapeAndEnterGiveNoResultOfTheirOwn) {
    // The keys reach the library's default key response, which ends nothing: the box is still
    // open afterwards and its close button decides.
    bool stillOpen = false;
    int r = RunBox(nullptr, L"text", false, 1,
                   {[&](CPaintManagerUI& pm) { dialogstest::PressKey(pm, VK_ESCAPE); },
                    [&](CPaintManagerUI& pm) { dialogstest::PressKey(pm, VK_RETURN); },
                    [&](CPaintManagerUI& pm) {
                        stillOpen = ::IsWindowVisible(pm.GetPaintWindow()) != FALSE;
                        dialogstest::ClickControl(pm, L"closebtn");
                    }});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(0, r);
}

TEST_F(MsgBoxTest, DpiOutsideTheStepsFallsBackTo96AndAppliesToEveryWindow) {
    auto* wnd = new CMsgWnd();  // deletes itself with its window
    HWND h = wnd->Create(nullptr, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW);
    ASSERT_TRUE(h);
    wnd->SetDPI(144);
    EXPECT_EQ(144, wnd->GetDPI());
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) EXPECT_EQ(144, pm->GetDPI());
    wnd->SetDPI(100);
    EXPECT_EQ(96, wnd->GetDPI());
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) EXPECT_EQ(96, pm->GetDPI());
    ::DestroyWindow(h);
}

}  // namespace
