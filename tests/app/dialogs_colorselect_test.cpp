// The colour palette window in real modal runs, with its swatch file in a user data folder of
// the test's own.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "ColorSelectWnd.h"
#include "DialogsTestSupport.h"
#include "JsonFile.h"
#include "StringHelpers.h"

using namespace DuiLib;

namespace {

// Fixture that points LOCALAPPDATA at a temporary folder, so that picks saved by the window never
// reach the real user's swatch file. The redirection has to be in place before Run creates a
// window.
class ColorSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogstest::UseSkin();
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        // The process ID keeps two test runs at the same time out of each other's folder.
        root = std::wstring(tmp) + L"dialogs_palette_" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(root.c_str(), nullptr);
        // A result of 0 means there was no value to keep; TearDown then passes null, which deletes
        // the variable instead of setting it to an empty text.
        hadAppData = ::GetEnvironmentVariableW(L"LOCALAPPDATA", oldAppData, MAX_PATH) != 0;
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
        // The template the program ships beside itself.
        shipped = CJsonFile::ReadJsonFile(CColorSelectWnd::TemplateFilePath());
        ASSERT_TRUE(shipped.isObject()) << "no shipped template";
    }
    void TearDown() override {
        // The window goes first, then the file, then the folders from the inside out, because
        // RemoveDirectoryW removes only empty folders. The variable is put back last, since
        // UserFilePath is still needed above.
        if (wnd && ::IsWindow(wnd->GetHWND())) ::DestroyWindow(wnd->GetHWND());
        ::DeleteFileW(CColorSelectWnd::UserFilePath().GetData());
        ::RemoveDirectoryW((root + L"\\Quellon-RGB").c_str());
        ::RemoveDirectoryW(root.c_str());
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", hadAppData ? oldAppData : nullptr);
    }
    // Opens the window as the main window does and runs it modally with the steps.
    UINT Run(int startColor, std::vector<dialogstest::ModalDriver::Step> steps) {
        // Replaces the window object of an earlier run. The new one outlives the modal loop, so a
        // test can still ask it for GetColor after Run has returned.
        wnd = std::make_unique<CColorSelectWnd>();
        // 99 is neither of the results the tests expect (1 for OK, 0 for closing), so a window
        // that could not be created fails the check on the return value.
        if (!wnd->Create(nullptr, L"PalletDialog", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, 800, 572)) return 99;
        wnd->SetDPI(96);
        wnd->SetColor(startColor);
        wnd->Show7Color(false);
        wnd->CenterWindow();
        dialogstest::ModalDriver driver(L"ColorSelectWnd", std::move(steps));
        return wnd->ShowModal();
    }
    Json::Value UserDoc() { return CJsonFile::ReadJsonFile(CColorSelectWnd::UserFilePath()); }
    static COptionUI* Swatch(CPaintManagerUI& pm, const std::wstring& name) {
        // The cast is unchecked: the name must belong to an option control. Callers here use the
        // result without a null test.
        return static_cast<COptionUI*>(pm.FindControl(name.c_str()));
    }
    static std::wstring EditText(CPaintManagerUI& pm, LPCTSTR name) { return pm.FindControl(name)->GetText().GetData(); }

    std::unique_ptr<CColorSelectWnd> wnd;  // one per modal run
    std::wstring root;
    Json::Value shipped;
    bool hadAppData = false;
    // Holds a usable value only when hadAppData is true.
    wchar_t oldAppData[MAX_PATH] = {};
};

TEST_F(ColorSelectTest, FirstRunCopiesTheTemplateAndPicksFillOnlyAChosenSwatch) {
    // The steps only collect values and the checks come after Run. The documents are separate
    // copies because the file on disk changes from one step to the next.
    DWORD emptyBk = 0;
    int collectAfterLoad = 0;
    DWORD preset1 = 0, preset2 = 0, showAfterPreset = 0;
    Json::Value firstCopy, afterPreset, afterFill;
    UINT r = Run(0xFF102030, {
        [&](CPaintManagerUI& pm) {
            // Read before the first click, so it shows what opening the window alone wrote.
            firstCopy = UserDoc();
            emptyBk = Swatch(pm, L"collect_color_option_0")->GetBkColor();
            collectAfterLoad = wnd->GetCollectIndex();
            preset1 = Swatch(pm, L"color_option_1")->GetBkColor();
            preset2 = Swatch(pm, L"color_option_2")->GetBkColor();
            dialogstest::ClickControl(pm, L"color_option_1");
            showAfterPreset = (DWORD)wnd->GetShowColor();
            // Read straight after the click, with OK not yet pressed: a pick is saved at once.
            afterPreset = UserDoc();
        },
        [&](CPaintManagerUI& pm) {
            // The first click makes empty swatch 5 the target, and the second puts preset 2 into
            // it. In the opposite order the preset would be picked with no target, as in the first
            // step.
            dialogstest::ClickControl(pm, L"collect_color_option_5");
            dialogstest::ClickControl(pm, L"color_option_2");
            afterFill = UserDoc();
        },
        [&](CPaintManagerUI& pm) {
            // The same swatch now holds a colour, so this click picks that colour for OK to
            // return.
            dialogstest::ClickControl(pm, L"collect_color_option_5");
            dialogstest::ClickControl(pm, L"okbtn");
        }});
    EXPECT_EQ(1u, r);
    // The user's file starts as the shipped template; its collected swatches hold nothing yet.
    EXPECT_EQ(shipped, firstCopy);
    // An empty swatch is painted opaque white, so its colour alone can't tell it from one that
    // holds white; UserData does that.
    EXPECT_EQ(0xFFFFFFFFu, emptyBk);
    // -1 stands for no collected swatch chosen.
    EXPECT_EQ(-1, collectAfterLoad);
    // The shipped presets are the colours the skin paints.
    EXPECT_EQ(ToHex8(preset1), shipped["coloroptioninfo"]["palletDialogcoloroption"][1]["color"].asString());

    // A preset pick shows on the big swatch and is remembered, but fills no collected swatch.
    EXPECT_EQ(preset1, showAfterPreset);
    const Json::Value& info1 = afterPreset["coloroptioninfo"];
    EXPECT_EQ(1, info1["palletDialogcoloroption_selectitem"].asInt());
    EXPECT_EQ(ToHex8(preset1), info1["palletDialogcoloroption"][1]["color"].asString());
    EXPECT_EQ("", info1["palletDialogcollectcoloroption"][5]["UserData"].asString());

    // After choosing empty swatch 5, the next pick goes into it and is saved.
    const Json::Value& e5 = afterFill["coloroptioninfo"]["palletDialogcollectcoloroption"][5];
    EXPECT_EQ(ToHex8(preset2), e5["color"].asString());
    // UserData is "1" for a filled swatch and empty for an unused one, as the check after the
    // first step shows.
    EXPECT_EQ("1", e5["UserData"].asString());
    EXPECT_EQ(5, afterFill["coloroptioninfo"]["palletDialogcollectcoloroption_selectitem"].asInt());

    // A used swatch's colour is what OK hands back.
    EXPECT_EQ((int)preset2, wnd->GetColor());
}

TEST_F(ColorSelectTest, TypedChannelsAreLimitedAndMakeTheColour) {
    std::wstring g, b;
    int color = 0;
    UINT r = Run(0xFF010203, {[&](CPaintManagerUI& pm) {
        CControlUI* eg = pm.FindControl(L"color_edit_g");
        CControlUI* eb = pm.FindControl(L"color_edit_b");
        // One edit for each case: 18 is in range, 300 is above the limit and the empty text has no
        // number at all.
        pm.FindControl(L"color_edit_r")->SetText(L"18");
        eg->SetText(L"300");
        eb->SetText(L"");
        // Gives the green edit the focus and takes it away again, as a user leaving the field
        // would. Blue never has the focus, yet it must read 0 afterwards too.
        pm.SetFocus(eg);
        pm.SetFocus(nullptr);
        g = EditText(pm, L"color_edit_g");
        b = EditText(pm, L"color_edit_b");
        color = wnd->GetColor();
        dialogstest::ClickControl(pm, L"closebtn");
    }});
    EXPECT_EQ(0u, r);
    EXPECT_EQ(L"255", g);
    EXPECT_EQ(L"0", b);
    // Red 18 is 0x12, green 300 is cut to 255 or 0xFF, and empty blue counts as 0; with alpha 0xFF
    // that makes 0xFF12FF00.
    EXPECT_EQ((int)0xFF12FF00, color);
}

TEST_F(ColorSelectTest, PalettePickBecomesTheColourAndOkReturnsIt) {
    DWORD picked = 0;
    std::wstring r_, g_, b_;
    UINT r = Run(0xFFFF0000, {[&](CPaintManagerUI& pm) {
        auto* pallet = static_cast<CColorPaletteUI*>(pm.FindControl(L"Pallet"));
        RECT rc = pallet->GetPalletRect();
        HWND h = pm.GetPaintWindow();
        // A point inside the palette but off its edges and centre: in an area 300 wide and 200
        // high it lies 100 to the right and 50 down.
        LPARAM pt = MAKELPARAM(rc.left + (rc.right - rc.left) / 3, rc.top + (rc.bottom - rc.top) / 4);
        ::SendMessageW(h, WM_MOUSEMOVE, 0, pt);
        ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, pt);
        ::SendMessageW(h, WM_LBUTTONUP, 0, pt);
        // Taken before OK, so that it can be compared with what the window returns after closing.
        picked = pallet->GetSelectColor();
        r_ = EditText(pm, L"color_edit_r");
        g_ = EditText(pm, L"color_edit_g");
        b_ = EditText(pm, L"color_edit_b");
        dialogstest::ClickControl(pm, L"okbtn");
    }});
    EXPECT_EQ(1u, r);
    // Without this, a click that missed the palette would leave the starting red everywhere and
    // the other checks could still pass.
    EXPECT_NE(0xFFFF0000u, picked);
    EXPECT_EQ((int)picked, wnd->GetColor());
    // Each edit shows its own byte in decimal: 0xFF336699 would give 51, 102 and 153.
    EXPECT_EQ(std::to_wstring(picked >> 16 & 0xFF), r_);
    EXPECT_EQ(std::to_wstring(picked >> 8 & 0xFF), g_);
    EXPECT_EQ(std::to_wstring(picked & 0xFF), b_);
}

TEST_F(ColorSelectTest, CloseLaterAndSystemCloseReturnZeroAndKeepTheColour) {
    // 0 is the close button, 1 the later button and 2 the system close. Each way gets a new
    // window, and the number is printed on failure.
    for (int way = 0; way < 3; ++way) {
        UINT r = Run(0xFF445566, {[&](CPaintManagerUI& pm) {
            if (way == 0) dialogstest::ClickControl(pm, L"closebtn");
            else if (way == 1) dialogstest::ClickControl(pm, L"laterbtn");
            else ::PostMessageW(pm.GetPaintWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
        }});
        EXPECT_EQ(0u, r) << way;
        EXPECT_EQ((int)0xFF445566, wnd->GetColor()) << way;
        MSG msg;
        EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << way;
    }
}

TEST_F(ColorSelectTest, DpiOutsideTheStepsIs96) {
    wnd = std::make_unique<CColorSelectWnd>();
    ASSERT_TRUE(wnd->Create(nullptr, L"PalletDialog", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, 800, 572));
    wnd->SetDPI(144);
    EXPECT_EQ(144, wnd->GetPaintManager()->GetDPI());
    // 110 is no supported step. The window goes to 96 and neither keeps the earlier 144 nor takes
    // a nearby step, and its paint manager follows.
    wnd->SetDPI(110);
    EXPECT_EQ(96, wnd->GetDPI());
    EXPECT_EQ(96, wnd->GetPaintManager()->GetDPI());
}

}  // namespace
