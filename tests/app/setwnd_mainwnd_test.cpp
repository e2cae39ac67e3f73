// The settings window opened from the real main window: "setbtn" opens it beside the main
// window, and choosing the third language in its chooser switches the main window's texts.
#include <gtest/gtest.h>

#include "MainWnd.h"
#include "RegisteredMessages.h"
#include "SimHid.h"
#include "setwnd_test_support.h"

using namespace DuiLib;
using setwndtest::PumpUntil;

namespace {

class MainWindowSettingsTest : public setwndtest::SetWndTest {
protected:
    // The messages, the simulation and the update address are all set up before the main window is
    // created, so they are in place when its device scan worker starts. The wait at the end pumps
    // messages until that worker exists.
    void SetUp() override {
        SetWndTest::SetUp();
        RegisterInstanceMessage();
        RegisterProgramMessages();
        SimReset();
        SimInstall();
        // Without a ready test server the address points at the local machine, so the test does
        // not depend on an outside host.
        SetUpdateServiceBaseUrl(UpdateServer::Get().ready() ? UpdateServer::Get().ClosedBase().c_str()
                                                            : L"http://127.0.0.1:1/api/");
        main = new CMainWnd();
        hwnd = main->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(nullptr, hwnd);
        ASSERT_TRUE(PumpUntil([this] { return main->GetWorkerThread(WORKER_SLOT_DEVICE_SCAN) != nullptr; }));
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    void TearDown() override {
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
        // The condition is never true, so this pumps for the whole time limit and lets messages
        // still queued be handled before the object is deleted.
        PumpUntil([] { return false; }, 50, true);
        delete main;
        SimReset();
        SimUninstall();
        SetWndTest::TearDown();
    }
    CDuiString MainText(LPCTSTR name) {
        CControlUI* c = main->GetPaintManager()->FindControl(name);
        // A missing control gives a readable mismatch in the text comparison instead of a null
        // access.
        return c ? c->GetText() : CDuiString(L"(missing)");
    }

    // Owned by the fixture. It starts as null, so TearDown can delete it even when SetUp stopped
    // early.
    CMainWnd* main = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(MainWindowSettingsTest, ThirdLanguageChosenInTheSettingsWindowRetextsTheMainWindow) {
    ::SendMessageW(hwnd, WM_LANGUAGE_CHANGED, 1, 0);  // start from English
    ASSERT_STREQ(L"No device connected", MainText(L"no_device_title").GetData());

    CDuiString title, button, ownTitle;
    bool openedBeside = false;
    // Must be set up before the click on setbtn, since that click returns only after the settings
    // window has closed.
    setwndtest::ModalSteps steps(L"SetWnd", {
        [&](HWND set) {
            RECT m, s;
            ::GetWindowRect(hwnd, &m);
            ::GetWindowRect(set, &s);
            const int dpi = main->GetDpi();
            // The offsets are given for 96 DPI and scaled: at 144 the right edge lies 45 pixels
            // inside the main window's and the top 90 pixels below it.
            openedBeside = s.right == m.right - ::MulDiv(30, dpi, 96) && s.top == m.top + ::MulDiv(60, dpi, 96) &&
                           main->GetSetWnd() == set;
            auto* combo = static_cast<CComboUI*>(setwndtest::ManagerOf(set)->FindControl(L"Language_combox_info"));
            // The index below counts from 0, so the third language needs at least three entries.
            if (!combo || combo->GetCount() < 3) return false;
            combo->SelectItem(2);  // as a pick in the drop-down
            // Read while the settings window is still open, which proves that the choice takes
            // effect at once and not on closing.
            title = MainText(L"no_device_title");
            button = MainText(L"nodevice_ok_btn");
            ownTitle = setwndtest::ManagerOf(set)->FindControl(L"set_title")->GetText();
            setwndtest::ClickControl(*setwndtest::ManagerOf(set), L"closebtn");
            return true;
        },
    });
    setwndtest::ClickControl(*main->GetPaintManager(), L"setbtn");  // returns when the window closed
    ASSERT_TRUE(steps.AllRan()) << "the settings window did not open";
    EXPECT_TRUE(openedBeside);
    EXPECT_EQ(2, main->GetLanguageIndex());
    EXPECT_STREQ(L"未連接裝置", title.GetData());
    EXPECT_STREQ(L"在背景執行", button.GetData());
    EXPECT_STREQ(L"設定", ownTitle.GetData());
    // The main window must drop its handle once the settings window is gone.
    EXPECT_EQ(nullptr, main->GetSetWnd());
}

}  // namespace
