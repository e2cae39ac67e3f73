// The settings window itself: the row states, the language chooser, the opener, the DPI, and
// the identity rows that the main window takes from its device tabs.
#include <gtest/gtest.h>

#include "DeviceOptionUI.h"
#include "SimHid.h"
#include "TarnockUSBDevice.h"
#include "UpdateListIdentity.h"
#include "setwnd_test_support.h"

using namespace DuiLib;
using setwndtest::ClickControl;
using setwndtest::PumpUntil;

namespace {

// ---- the list row ---------------------------------------------------------------------------

class UpdateRowTest : public setwndtest::SetWndTest {
protected:
    // Builds one row from its layout, without a window. The caller owns the result. It is null if
    // the layout does not load or its root is not an update row.
    CUpdateInfoListItemUI* Build() {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"XML\\CustomControlXML\\device_Update_list_item.xml");
        auto* row = root ? static_cast<CUpdateInfoListItemUI*>(root->GetInterface(L"UpdateInfoListItem")) : nullptr;
        // A root of another type is freed here, because the caller gets no pointer to it. For a
        // null root the delete does nothing.
        if (!row) delete root;
        return row;
    }
};

// Indexes for the row's Part(). The values must stay in step with the order that Part() uses, so a
// new entry cannot simply be put in between.
enum Part { kNewRev, kOldRev, kStatusText, kDone, kProgress, kPercent };

// The check box can be used in states 1, 2 and 8 only, the progress shows in 4 and 6, and the done
// mark in 5. States 0 and 7 are drawn in white and grey, the others in blue.
TEST_F(UpdateRowTest, EachStateSetsItsTextMarksCheckBoxAndColours) {
    // Colours are 0xAARRGGBB, here all opaque: white, grey, blue and a darker blue.
    constexpr DWORD W = 0xFFFFFFFF, G = 0xFF666666, B = 0xFF0099FF, D = 0xFF0078C8;
    struct Case {
        int state;
        const wchar_t* key;
        bool progress, done, enabled;
        DWORD text, selected, disabled;
    } cases[] = {
        {0, L"LessUpdateText", false, false, false, W, W, G},  {1, L"NeedUpdateText", false, false, true, B, B, D},
        {2, L"NeedUpdateText", false, false, true, B, B, D},   {3, L"DownloadWaitText", false, false, false, B, B, D},
        {4, L"DownloadIngText", true, false, false, B, B, D},  {5, L"DownloadOkText", false, true, false, B, B, D},
        {6, L"UpdateIngText", true, false, false, B, B, D},    {7, L"UpdateOkText", false, false, false, W, W, G},
        {8, L"UpdateFailText", false, false, true, B, B, D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        std::unique_ptr<CUpdateInfoListItemUI> row(Build());
        ASSERT_TRUE(row);
        // From a state that shows the progress at 45 %, or for state 4 from another that does.
        row->SetState(c.state == 4 ? 6 : 4);
        // A value other than 0, so that the 0% expected below proves that the state change has
        // reset it.
        row->SetProgress(45);
        row->SetState(c.state);
        EXPECT_EQ(c.state, row->GetState());
        // The raw text is the key of the status text, so the check does not depend on the
        // language.
        EXPECT_STREQ(c.key, row->Part(kStatusText)->GetRawText().GetData());
        EXPECT_EQ(c.progress, row->Part(kProgress)->IsVisible());
        EXPECT_EQ(c.progress, row->Part(kPercent)->IsVisible());
        EXPECT_STREQ(L"0%", row->Part(kPercent)->GetText().GetData()) << "every state starts the progress at 0";
        EXPECT_EQ(c.done, row->Part(kDone)->IsVisible());
        EXPECT_EQ(c.enabled, row->CheckBox()->IsEnabled());
        EXPECT_EQ(c.text, row->CheckBox()->GetTextColor());
        EXPECT_EQ(c.selected, row->CheckBox()->GetSelectedTextColor());
        EXPECT_EQ(c.disabled, row->CheckBox()->GetDisabledTextColor());
    }
}

// Setting the current state again does nothing, and a number outside 0 to 8 is stored but leaves
// the row's look as it was.
TEST_F(UpdateRowTest, RepeatedAndUnknownStatesChangeNothingShown) {
    std::unique_ptr<CUpdateInfoListItemUI> row(Build());
    ASSERT_TRUE(row);
    row->SetState(7);
    // Stands in for the state's own text. If the second SetState(7) did its work again,
    // UpdateOkText would replace it.
    row->SetStatusText(L"marker");
    row->SetState(7);
    EXPECT_STREQ(L"marker", row->Part(kStatusText)->GetRawText().GetData());

    row->SetState(4);
    row->SetProgress(30);
    // 9 has no look of its own, so the text, the bar and even the 30% of state 4 remain. A known
    // state would have put the progress back to 0.
    row->SetState(9);
    EXPECT_EQ(9, row->GetState());
    EXPECT_STREQ(L"DownloadIngText", row->Part(kStatusText)->GetRawText().GetData());
    EXPECT_TRUE(row->Part(kProgress)->IsVisible());
    EXPECT_STREQ(L"30%", row->Part(kPercent)->GetText().GetData());
}

TEST_F(UpdateRowTest, VersionsAndProgressAsShown) {
    std::unique_ptr<CUpdateInfoListItemUI> row(Build());
    ASSERT_TRUE(row);
    row->SetNewRev(L"V0103");
    EXPECT_TRUE(row->Part(kNewRev)->IsVisible());
    EXPECT_STREQ(L"V0103", row->GetNewRev().GetData());
    // An empty version hides the field instead of showing it blank.
    row->SetNewRev(L"");
    EXPECT_FALSE(row->Part(kNewRev)->IsVisible());
    row->SetProgress(100);
    EXPECT_STREQ(L"100%", row->Part(kPercent)->GetText().GetData());
}

// ---- the window -----------------------------------------------------------------------------

class SetWindowTest : public setwndtest::SetWndTest {
protected:
    void SetUp() override {
        // The base class comes first: it loads the skins and sets up the user data folder that a
        // window needs. Its TearDown also resets the address set here.
        SetWndTest::SetUp();
        // No service: the window's own check ends at once.
        SetUpdateServiceBaseUrl(L"http://127.0.0.1:1/api/");
        // When the local server runs, its own closed address replaces the fixed one.
        if (UpdateServer::Get().ready()) SetUpdateServiceBaseUrl(UpdateServer::Get().ClosedBase().c_str());
    }
};

TEST_F(SetWindowTest, LanguageChooserListsTheShippedLanguagesAndTellsTheOwner) {
    // Declared before the settings window, so that it is destroyed after it and the owner handle
    // stays valid throughout.
    setwndtest::MessageSink owner(WM_LANGUAGE_CHANGED);
    CSetWnd wnd;
    ASSERT_TRUE(wnd.Create(owner.hwnd(), L"SetWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 630, 500));
    // The 1 is the stored language, which the chooser must show as its selection once the list is
    // filled.
    wnd.SetOwner(owner.hwnd(), 1);
    ::ShowWindow(wnd.GetHWND(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(wnd.GetHWND());
    auto* combo = static_cast<CComboUI*>(wnd.GetPaintManager()->FindControl(L"Language_combox_info"));
    ASSERT_TRUE(combo);
    ASSERT_TRUE(PumpUntil([&] { return combo->GetCount() > 0; }));
    EXPECT_EQ(16, combo->GetCount()) << "DefaultData\\Language.config lists 16 languages";
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_TRUE(owner.received.empty()) << "showing the stored language is no change";

    combo->SelectItem(2);  // as a pick in the drop-down: with its "itemselect"
    // Nothing is pumped between the pick and this check, so the message must have been sent
    // straight to the owner and not posted.
    ASSERT_EQ(1u, owner.received.size());
    // wParam carries the index of the chosen language, and lParam is 0.
    EXPECT_EQ(2u, owner.received[0].first);
    EXPECT_EQ(0, owner.received[0].second);
    EXPECT_EQ(2, wnd.GetLanguageIndex());
    ::DestroyWindow(wnd.GetHWND());
}

// 100 is not one of the supported steps and falls back to 96, while 144 is taken as it is. The
// width then grows from 630 to 630 * 144 / 96 = 945.
TEST_F(SetWindowTest, DpiOutsideTheStepsIs96) {
    CSetWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"SetWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 630, 500));
    wnd.SetDPI(100);
    EXPECT_EQ(96, wnd.GetDPI());
    wnd.SetDPI(144);
    EXPECT_EQ(144, wnd.GetDPI());
    EXPECT_EQ(945, wnd.GetWindowSize().cx);
    ::DestroyWindow(wnd.GetHWND());
}

// A main window laid out at 144 DPI makes every later window start at 144: the settings window's
// 96-DPI size is scaled with its content, also when the update hint is put away.
TEST_F(SetWindowTest, ItsSizeFollowsTheDpiItsContentIsLaidOutAt) {
    // This setting applies to the whole process, not to one window, so it is put back to 96 at the
    // end. Otherwise the tests after this one would start at 144 as well.
    CPaintManagerUI::SetAllDPI(144);
    CSetWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"SetWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 630, 500));
    EXPECT_EQ(945, wnd.GetWindowSize().cx);
    EXPECT_EQ(750, wnd.GetWindowSize().cy);
    ClickControl(*wnd.GetPaintManager(), L"set_in_update_wnd_btn");
    // The size must still be the 96-DPI size scaled once. Scaling the scaled width again would
    // give 945 * 1.5, about 1417.
    EXPECT_EQ(945, wnd.GetWindowSize().cx);
    EXPECT_EQ(750, wnd.GetWindowSize().cy);
    ::DestroyWindow(wnd.GetHWND());
    CPaintManagerUI::SetAllDPI(96);
}

// OpenSetWnd returns only after the window has closed, so whatever concerns the open window is
// checked from timer steps inside its modal loop.
TEST_F(SetWindowTest, OpenerPlacesItBesideTheOwnerWithThePresentRowsAndClearsTheHandle) {
    // Serves only as a window to be placed against; its recorded messages are not looked at.
    setwndtest::MessageSink owner(0);
    RECT main;
    ::GetWindowRect(owner.hwnd(), &main);
    // The keyboard's row with version 0 is left in the list on purpose, because dropping it is the
    // opener's work here.
    UpdateIdentityList rows = MakeUpdateIdentityList(ProductIdentityTable, PRODUCT_IDENTITY_TABLE_COUNT,
                                                     {0x0105, 0, 0x0104}, 105);
    HWND handle = nullptr;
    RECT placed = {};
    // Stays -1 if the second step never gets as far as counting.
    int listed = -1;
    setwndtest::ModalSteps steps(L"SetWnd", {
        [&](HWND h) {
            // The opener must have filled in the handle before its modal loop runs, not only on
            // return.
            EXPECT_EQ(h, handle);
            ::GetWindowRect(h, &placed);
            return true;
        },
        [&](HWND h) {
            CPaintManagerUI* pm = setwndtest::ManagerOf(h);
            auto* list = pm ? static_cast<CListUI*>(pm->FindControl(L"device_update_list_info")) : nullptr;
            // The rows may not be there yet. Returning false runs this step again on the next
            // timer tick.
            if (!list || list->GetCount() < 3) return false;
            listed = list->GetCount();
            // Ends the modal loop. Without this click OpenSetWnd would not return.
            ClickControl(*pm, L"closebtn");
            return true;
        },
    });
    int result = OpenSetWnd(owner.hwnd(), 96, 0, rows, 0, handle);
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(0, result);
    EXPECT_EQ(nullptr, handle);
    // The owner spans 100 to 1100 across and starts at 100 down, so unless Windows moves it the
    // window lands at 1100 - 630 - 30 = 440 and 100 + 60 = 160.
    EXPECT_EQ(main.right - 630 - 30, placed.left);
    EXPECT_EQ(main.top + 60, placed.top);
    EXPECT_EQ(3, listed) << "the keyboard row (version 0) is not handed over";
}

// ---- the identity rows from the device tabs -------------------------------------------------

class IdentityRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimReset();
        SimInstall();
    }
    void TearDown() override {
        // The tabs point to the pages, so they go before them. The simulation is taken down last,
        // after the pages with their open channels are gone.
        delete strip;  // the tabs go with it
        for (CTarnockUSBDevice* page : pages) delete page;
        SimReset();
        SimUninstall();
    }
    // A tab for a page of the device type; its channel opened on the simulated device when asked.
    void AddTab(int deviceType, SimKind kind, bool open, SimLink link = SimLink::Cable) {
        auto* page = new CTarnockUSBDevice();
        page->SetDeviceType(deviceType, 0);
        // Stored at once, so that TearDown frees the page even if opening its channel fails below.
        pages.push_back(page);
        if (open) {
            SimDevice& device = SimGetDevice(kind);
            // The device is plugged in before its path is asked for.
            if (link == SimLink::Cable) device.PlugCable();
            else device.PlugReceiver();
            std::wstring path = device.VendorPath(link);
            if (path.empty()) path = device.ConsumerPath(link);  // the headset has one interface
            ASSERT_TRUE(page->CommandChannel().OpenInterface(path.c_str(), link == SimLink::Receiver));
            // The test opens the interface directly, so it also marks the channel as open itself.
            page->CommandChannel().m_isOpen = TRUE;
        }
        auto* tab = new CDeviceOptionUI();
        tab->SetDevice(page);
        strip->Add(tab);
    }
    CHorizontalLayoutUI* strip = new CHorizontalLayoutUI();
    std::vector<CTarnockUSBDevice*> pages;
};

TEST_F(IdentityRowsTest, RowsFollowTheKindOfEachTabNotItsPlace) {
    // The rows: mouse, keyboard, mouse pad. Every simulated device reports release 0x0105.
    AddTab(3, SimKind::MousePad, true);   // the mouse pad arrived first
    AddTab(7, SimKind::Headset, true);    // the headset has no row
    AddTab(2, SimKind::Mouse, false);     // a mouse tab whose device is gone
    AddTab(1, SimKind::Keyboard, true, SimLink::Receiver);  // keeps its wired type over the receiver
    // The mouse pad's number stands third although its tab came first. The mouse is 0 because its
    // channel is not open, and the headset adds no entry.
    EXPECT_EQ((std::vector<int>{0, 0x0105, 0x0105}), ReleaseNumbersByKind(strip));
}

TEST_F(IdentityRowsTest, NoTabsLeaveEveryDeviceRowAtZero) {
    EXPECT_EQ((std::vector<int>{0, 0, 0}), ReleaseNumbersByKind(strip));
    // A missing tab strip gives the same three zeros as an empty one, so the caller can match the
    // result to the rows by position in either case.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), ReleaseNumbersByKind(nullptr));
}

}  // namespace
