// The settings window's update page in a real window against the local update service: the
// rows, their states, the status line, the date file and closing while the service stalls.
#include <gtest/gtest.h>

#include <cstdio>

#include "JsonFile.h"
#include "setwnd_test_support.h"

using namespace DuiLib;
using setwndtest::ClickControl;
using setwndtest::PumpUntil;

namespace {

// The rows the main window hands over for a mouse at release 0x0105, a keyboard at 0x0102 and
// the application at 1.0.5 (the mouse pad is not connected).
UpdateIdentityList ConnectedRows() {
    // The version list is matched to the table by position, and 105 goes to the last row, the
    // application. The mouse pad's 0 marks it as not connected.
    UpdateIdentityList all = MakeUpdateIdentityList(ProductIdentityTable, PRODUCT_IDENTITY_TABLE_COUNT,
                                                    {0x0105, 0x0102, 0}, 105);
    // Only rows with a version stay, in table order, so the list is mouse, keyboard, application.
    // The tests rely on this for Row(0), Row(1) and Row(2).
    UpdateIdentityList present;
    for (const ProductIdentityRow& row : all)
        if (row.version != 0) present.push_back(row);
    return present;
}

// Gives the file's raw text, so a date can be looked for with its quotes: "2024-3-1" in quotes is
// not found inside "2024-3-15" in quotes.
std::string ReadAll(const std::wstring& path) { return CJsonFile::ReadFileToString(path.c_str()); }

// Month and day are not padded: 7 March 2024 gives 2024-3-7, the form in which the date file keeps
// it.
std::string Today() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char text[32];
    snprintf(text, sizeof text, "%d-%d-%d", now.wYear, now.wMonth, now.wDay);
    return text;
}

// Holds one settings window at a time. Open drops the previous window first, so a test can run
// several cases in a loop.
class UpdatePageTest : public setwndtest::SetWndTest {
protected:
    void TearDown() override {
        // The window goes first, while the service address and the user data folder it works with
        // are still the test's own. The base class then resets the one and removes the other.
        Discard();
        SetWndTest::TearDown();
    }
    // Several tests close the window themselves, so the handle is checked before it is destroyed.
    // The object is released only afterwards, because the window's messages are handled by it.
    void Discard() {
        if (w && ::IsWindow(w->GetHWND())) ::DestroyWindow(w->GetHWND());
        w.reset();
    }

    // Opens the window (its first paint starts the check) and waits for the check to end.
    void OpenAndCheck(const std::wstring& base, const UpdateIdentityList& rows = ConnectedRows()) {
        // The address is set before the window opens, because the check starts with the first
        // paint. A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(SetUpdateServiceBaseUrl(base.c_str()));
        Open(rows);
        ASSERT_TRUE(PumpUntil([&] { return w->GetUpdateStatus() != kStatusChecking; }, 30000))
            << "the check did not end";
    }
    void Open(const UpdateIdentityList& rows) {
        Discard();
        w = std::make_unique<CSetWnd>();
        ASSERT_TRUE(w->Create(nullptr, L"SetWnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, 0, 0, 630, 500));
        // The rows must be in place before the window is shown: UpdateWindow forces the first
        // paint, and the check started by it runs over these rows.
        w->SetDeviceList(rows);
        ::ShowWindow(w->GetHWND(), SW_SHOWNOACTIVATE);
        ::UpdateWindow(w->GetHWND());
    }
    CPaintManagerUI& pm() { return *w->GetPaintManager(); }
    int ListCount() { return static_cast<CListUI*>(pm().FindControl(L"device_update_list_info"))->GetCount(); }
    CDuiString StatusText() { return pm().FindControl(L"Update_Status_text")->GetText(); }
    CUpdateInfoListItemUI* Row(int i) { return w->GetUpdateRow(i); }
    // A control that the layout does not contain reads as not shown.
    bool Shown(LPCTSTR name) {
        CControlUI* c = pm().FindControl(name);
        return c && c->IsVisible();
    }

    std::unique_ptr<CSetWnd> w;
};

// Each case opens a new window in the same user data folder, so a date file written by one case
// would also show up in those after it.
TEST_F(UpdatePageTest, EveryRowFailingEndsInNoInformationAndRecordsNoDate) {
    REQUIRE_UPDATE_SERVER();
    const UpdateServer& server = UpdateServer::Get();
    struct Case {
        const char* what;
        std::wstring base;
    } cases[] = {
        {"server down", server.ClosedBase()},
        {"404 page", server.Base(L"nosuchscenario")},
        {"empty body", server.Base(L"empty")},
        {"not JSON", server.Base(L"nonjson")},
        {"an answer without a name", server.Base(L"versiononly/ffff")},
    };
    // The last case does answer, with ffff, which is above both device releases. Without a name
    // the page still counts it as a failure and offers nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenAndCheck(c.base);
        ASSERT_EQ(3, ListCount());
        // Device rows show V and four hex digits. The application row shows its version text, not
        // the installed number 105.
        const wchar_t* installed[] = {L"V0105", L"V0102", L"1.0.0.0"};
        for (int i = 0; i < 3; ++i) {
            CUpdateInfoListItemUI* row = Row(i);
            ASSERT_TRUE(row);
            EXPECT_EQ(kRowUpToDate, row->GetState());
            EXPECT_FALSE(row->CheckBox()->IsEnabled());
            // Part(0) is the offered version and Part(1) the installed one.
            EXPECT_FALSE(row->Part(0)->IsVisible()) << "no offered version";
            EXPECT_STREQ(installed[i], row->Part(1)->GetText().GetData());
        }
        EXPECT_EQ(kStatusNoInformation, w->GetUpdateStatus());
        // The fixture sets each status text to its own key in angle brackets, so this comparison
        // tells which text the page chose.
        EXPECT_STREQ(L"<NoUpdateInfoText>", StatusText().GetData());
        EXPECT_FALSE(Shown(L"update_fw_and_ap"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(UpdateTimeFile().c_str()))
            << "a check without an answer is no check";
    }
}

// Follows one offered row through the whole page: offered, unchecked and checked again, confirmed,
// waiting, and then the window closed with the row still waiting.
TEST_F(UpdatePageTest, NewerKeyboardIsOfferedCheckedAndQueuedAndTheWindowStillCloses) {
    REQUIRE_UPDATE_SERVER();
    // The service offers 0103: newer than the keyboard's 0102 only (the mouse has 0105, and the
    // application row reads it as the decimal 103, below its 105).
    OpenAndCheck(UpdateServer::Get().Base(L"ok/0103"));
    CUpdateInfoListItemUI* mouse = Row(0);
    CUpdateInfoListItemUI* keyboard = Row(1);
    CUpdateInfoListItemUI* app = Row(2);
    ASSERT_TRUE(mouse && keyboard && app);
    EXPECT_EQ(kRowOffered, keyboard->GetState());
    EXPECT_TRUE(keyboard->IsChecked());
    EXPECT_TRUE(keyboard->CheckBox()->IsEnabled());
    EXPECT_STREQ(L"V0103", keyboard->GetNewRev().GetData());
    EXPECT_STREQ(L"V0102", keyboard->Part(1)->GetText().GetData());
    EXPECT_STREQ(L"Quellon-RGB", keyboard->CheckBox()->GetText().GetData());
    for (CUpdateInfoListItemUI* other : {mouse, app}) {
        EXPECT_EQ(kRowUpToDate, other->GetState());
        EXPECT_FALSE(other->IsChecked());
        EXPECT_FALSE(other->CheckBox()->IsEnabled());
    }
    EXPECT_TRUE(Shown(L"update_fw_and_ap"));
    EXPECT_TRUE(pm().FindControl(L"update_fw_and_ap")->IsEnabled());
    EXPECT_EQ(kStatusOffered, w->GetUpdateStatus());
    EXPECT_STREQ(L"<HaveUpdateInfoText>", StatusText().GetData());
    // The first answered check writes the date file.
    EXPECT_NE(std::string::npos, ReadAll(UpdateTimeFile()).find("\"" + Today() + "\""));
    // The search above proves the date is stored as a quoted string; the parsed file proves it
    // sits under updatelasttime, value.
    Json::Value recorded = CJsonFile::ReadJsonFile(UpdateTimeFile().c_str());
    EXPECT_EQ(Today(), recorded["updatelasttime"]["value"].asString());

    // Unchecking the only checked row hides the update button; checking it again shows it.
    keyboard->SetChecked(false);
    // No messages are pumped between the two lines, so the button has to follow the check box
    // within the SetChecked call.
    EXPECT_FALSE(Shown(L"update_fw_and_ap"));
    keyboard->SetChecked(true);
    ASSERT_TRUE(Shown(L"update_fw_and_ap"));

    auto* tabs = static_cast<CTabLayoutUI*>(pm().FindControl(L"get_update_tab_layout"));
    ClickControl(pm(), L"update_fw_and_ap");
    // The first click only turns to the confirmation page. The row is queued by the OK button
    // there, which also turns back to page 0.
    EXPECT_EQ(1, tabs->GetCurSel());
    ClickControl(pm(), L"update_OK_btn");
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_EQ(kRowWaiting, keyboard->GetState());
    EXPECT_FALSE(pm().FindControl(L"update_fw_and_ap")->IsEnabled());

    // Queued rows wait for a transfer that this program does not make: they do not hold the
    // window open.
    ClickControl(pm(), L"closebtn");
    // PumpUntil reports a quit message as a failure here, so this also proves that closing the
    // settings window does not end the program's main loop.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(w->GetHWND()); }, 3000)) << "the close button was refused";
}

TEST_F(UpdatePageTest, QueuedRowsIgnoreForwardedProgressAndDoNotHoldTheWindowOnASystemClose) {
    REQUIRE_UPDATE_SERVER();
    OpenAndCheck(UpdateServer::Get().Base(L"ok/0103"));
    ASSERT_EQ(kRowOffered, Row(1)->GetState());
    // Queues the checked row directly, without the button and the confirmation page.
    w->QueueCheckedUpdates();
    ASSERT_EQ(kRowWaiting, Row(1)->GetState());
    // Progress reports forwarded from other processes move nothing: no transfer runs here.
    const UINT forward = ShellMessages().WM_FORWARD_MSG;
    // With number 0 the messages below would be WM_NULL, which does nothing, and the checks after
    // them would prove nothing.
    ASSERT_NE(0u, forward);
    // SendMessage returns only after the window has handled the message, so the row can be checked
    // at once.
    for (WPARAM code : {1, 2, 4}) ::SendMessageW(w->GetHWND(), forward, code, 50);
    EXPECT_EQ(kRowWaiting, Row(1)->GetState());
    EXPECT_STREQ(L"V0103", Row(1)->GetNewRev().GetData());
    EXPECT_FALSE(Row(1)->Part(5)->IsVisible()) << "no progress shown";
    ::PostMessageW(w->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(w->GetHWND()); }, 3000)) << "Alt+F4 was refused";
}

// The status line shows the date of the check before this one, while the file already gets
// today's. The old date therefore has to be read before the new one is written.
TEST_F(UpdatePageTest, NothingNewerShowsUpToDateWithThePreviousCheckDate) {
    REQUIRE_UPDATE_SERVER();
    ::CreateDirectoryW((m_root + L"\\Quellon-RGB").c_str(), nullptr);
    Json::Value previous;
    previous["updatelasttime"]["value"] = "2024-3-7";
    ASSERT_EQ(0, CJsonFile::WriteJsonFile(UpdateTimeFile().c_str(), previous));

    // 0101 is older for each row: 0x0101 is below 0x0105 and 0x0102, and the application row reads
    // it as decimal 101, below 105.
    OpenAndCheck(UpdateServer::Get().Base(L"ok/0101"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Row(i));
        EXPECT_EQ(kRowUpToDate, Row(i)->GetState());
        EXPECT_FALSE(Row(i)->CheckBox()->IsEnabled());
    }
    EXPECT_EQ(kStatusUpToDate, w->GetUpdateStatus());
    EXPECT_STREQ(L"<UpdateIsLastText>2024-3-7", StatusText().GetData());
    EXPECT_FALSE(Shown(L"update_fw_and_ap"));
    EXPECT_EQ(Today(), CJsonFile::ReadJsonFile(UpdateTimeFile().c_str())["updatelasttime"]["value"].asString());

    // A language change shows the translated part anew, with the same date.
    CResourceManager::GetInstance()->AddText(L"UpdateIsLastText", L"Auf dem neuesten Stand: ");
    ::SendMessageW(w->GetHWND(), WM_LANGUAGE_CHANGED, 0, 0);
    // The file holds today's date by now, so 2024-3-7 can only come from what the window has kept.
    // The changed text needs no undoing, since SetUp sets it again for each test.
    EXPECT_STREQ(L"Auf dem neuesten Stand: 2024-3-7", StatusText().GetData());
}

// With no rows there is nothing to ask about, and an empty list must not pass for up to date.
TEST_F(UpdatePageTest, NoRowsMeansNoInformation) {
    REQUIRE_UPDATE_SERVER();
    OpenAndCheck(UpdateServer::Get().Base(L"ok/ffff"), {});
    EXPECT_EQ(0, ListCount());
    EXPECT_EQ(kStatusNoInformation, w->GetUpdateStatus());
}

TEST_F(UpdatePageTest, ClosingWhileTheServiceStallsEndsTheWindowAtOnce) {
    REQUIRE_UPDATE_SERVER();
    struct Case {
        const char* what;
        // The window is passed in, because the table is built before any window is open.
        std::function<void(CSetWnd&)> close;
    } cases[] = {
        {"close button", [](CSetWnd& window) { ClickControl(*window.GetPaintManager(), L"closebtn"); }},
        {"Alt+F4", [](CSetWnd& window) { ::PostMessageW(window.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetUpdateServiceBaseUrl(UpdateServer::Get().Base(L"stall").c_str()));
        // Cleared before the window opens, so that the request seen below is this window's and not
        // one left by the case before.
        UpdateServer::Get().ClearLastRequest();
        Open(ConnectedRows());
        // The placeholders are up and the first query waits for the service.
        ASSERT_TRUE(PumpUntil([&] { return Row(2) != nullptr && UpdateServer::Get().HasLastRequest(); }));
        EXPECT_EQ(kStatusChecking, w->GetUpdateStatus());
        DWORD start = ::GetTickCount();
        c.close(*w);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(w->GetHWND()); }, 5000));
        // The limit is well below the few seconds for which the service stalls, so a window that
        // waits for its query to end would exceed it.
        EXPECT_LT(::GetTickCount() - start, 1500u) << "the window waited for the service";
    }
}

// One offered row decides the status even if others failed. Without an offer, failures in all rows
// mean no information, which includes 0 of 0, while 2 failures in 3 rows still count as up to
// date.
TEST(UpdateStatusDecision, OfferedBeforeFailuresBeforeUpToDate) {
    struct Case {
        bool offered;
        int failures, rows, status;
    } cases[] = {
        {true, 2, 3, kStatusOffered},        {false, 3, 3, kStatusNoInformation},
        {false, 0, 0, kStatusNoInformation}, {false, 2, 3, kStatusUpToDate},
        {false, 0, 3, kStatusUpToDate},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, DecideUpdateStatus(c.offered, c.failures, c.rows))
            << c.offered << " " << c.failures << "/" << c.rows;
}

}  // namespace
