// The device tab: its look by device type, its bindings and the timers that drive the page.
#include "PagesTestSupport.h"
#include <functional>
#include "DeviceOptionUI.h"
#include "DuiTestWindow.h"

using namespace pagetest;
using namespace DuiLib;

namespace {

// A page that counts what the tab's timers ask of it.
class TabPage : public TestPage {
public:
    // The overrides below count and do not call the base class, so a timer's effect on the page
    // can be read without any traffic to the device.
    int frames = 0, connects = 0, rereads = 0, polls = 0, onlineQueries = 0, t1003 = 0;
    // The answer that IsDeviceOnline gives. A test changes it to move the device in and out of
    // reach.
    int online = 1;
    void SendLightFrame() override { ++frames; }
    void OnDeviceConnected() override { ++connects; }
    void ReloadDeviceSettings() override { ++rereads; }
    void PollDeviceStatus() override { ++polls; }
    void OnTimer1003() override { ++t1003; }
    int IsDeviceOnline() override {
        ++onlineQueries;
        return online;
    }
};

// The option skin in a skin folder of its own, and a window that holds the tab.
class DeviceTabTest : public SimPageTest {
protected:
    // The order matters: the skin file and the resource path must be in place before the tab is
    // created, and the tab must be in the window before it gets its page, so that its controls and
    // timers have a window to work with.
    void SetUp() override {
        SimPageTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_skin = std::wstring(temp) + L"pages_tab_skin_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_skin.c_str(), nullptr);
        CreateDirectoryW((m_skin + L"XML").c_str(), nullptr);
        // CreateDirectoryW makes one level at a time, so each parent folder comes before its
        // child.
        CreateDirectoryW((m_skin + L"XML\\CustomControlXML").c_str(), nullptr);
        m_file = m_skin + L"XML\\CustomControlXML\\DeviceOption.xml";
        // A minimal skin with the three names that these tests look up in the window.
        const char* xml = "<HorizontalLayout><Option name=\"device_select\" width=\"40\"/>"
                          "<Option name=\"synchro_device_select\" width=\"20\"/>"
                          "<Label name=\"device_select_name\" width=\"60\"/></HorizontalLayout>";
        HANDLE f = CreateFileW(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, xml, (DWORD)strlen(xml), &n, nullptr);
        CloseHandle(f);
        // The resource path is static and shared by the whole program, so the old one is kept for
        // TearDown.
        m_oldResources = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(m_skin.c_str());
        window = std::make_unique<duitest::TestWindow>(L"<Window><HorizontalLayout name='root'/></Window>");
        ASSERT_TRUE(window->Open(400, 100));
        tab = new CDeviceOptionUI;
        static_cast<CContainerUI*>(window->Find(L"root"))->Add(tab);
        // The page's main window is a message sink, which collects the online reports that would
        // go to the real window.
        page.SetMainWindow(sink.hwnd());
        // Row 2 is the number that Reports expects as the wParam of each message.
        page.SetOptionRow(2);
        tab->SetDevice(&page);
    }
    // The window goes first and takes the tab with it, while the page, a fixture member, still
    // exists. Then the shared resource path is restored, and the folders are removed from the
    // inside out.
    void TearDown() override {
        window->Destroy();
        window.reset();
        CPaintManagerUI::SetResourcePath(m_oldResources);
        DeleteFileW(m_file.c_str());
        RemoveDirectoryW((m_skin + L"XML\\CustomControlXML").c_str());
        RemoveDirectoryW((m_skin + L"XML").c_str());
        RemoveDirectoryW(m_skin.c_str());
        SimPageTest::TearDown();
    }
    void Attach(SimLink link) {
        auto& mouse = Sim(SimKind::Mouse);
        if (link == SimLink::Cable) mouse.PlugCable();
        else mouse.PlugReceiver();
        mouse.SetOnline(true);
        ASSERT_TRUE(page.CommandChannel().OpenInterface(mouse.VendorPath(link).c_str(), link == SimLink::Receiver));
    }
    // Tells whether the timer is registered with the window. Most tests call OnTimer by hand and
    // look here for what it armed or ended, so they need not wait.
    bool Armed(UINT id) { return window->PM().HasTimer(tab, id); }
    // Lists the online states reported since the sink was last cleared, oldest first, with 1 for
    // reachable and 0 for not. It also checks the row in each message.
    std::vector<LPARAM> Reports() {
        std::vector<LPARAM> out;
        for (auto& m : sink.Received(WM_DEVICE_ONLINE)) {
            EXPECT_EQ(2u, m.wParam);
            out.push_back(m.lParam);
        }
        return out;
    }
    COptionUI* DeviceSelect() { return static_cast<COptionUI*>(window->Find(L"device_select")); }

    std::wstring m_skin, m_file;
    CDuiString m_oldResources;
    std::unique_ptr<duitest::TestWindow> window;
    CDeviceOptionUI* tab = nullptr;
    MessageSink sink;
    TabPage page;
};

TEST_F(DeviceTabTest, AWiredAttachConnectsOnceThenStreamsAndPolls) {
    Attach(SimLink::Cable);
    page.SetHasPowerStatus(1);
    tab->StartPolling();
    EXPECT_TRUE(Armed(DEVICE_TIMER_CONNECT));
    tab->OnTimer(DEVICE_TIMER_CONNECT);
    EXPECT_EQ(1, page.connects);
    // A device on a cable is connected without being asked whether it is online.
    EXPECT_EQ(0, page.onlineQueries);
    EXPECT_FALSE(Armed(DEVICE_TIMER_CONNECT));
    EXPECT_TRUE(Armed(DEVICE_TIMER_FRAME));
    EXPECT_TRUE(Armed(DEVICE_TIMER_STATUS));
    // The link check belongs to the 2.4 GHz link and is not armed for a cable.
    EXPECT_FALSE(Armed(DEVICE_TIMER_LINK));
    tab->OnTimer(DEVICE_TIMER_FRAME);
    EXPECT_EQ(1, page.frames);
    EXPECT_TRUE(Armed(DEVICE_TIMER_FRAME));
    tab->OnTimer(DEVICE_TIMER_STATUS);
    EXPECT_EQ(1, page.polls);
    EXPECT_TRUE(Armed(DEVICE_TIMER_STATUS));
    // The tab was shown from the start and stays so, which leaves no change to report.
    EXPECT_TRUE(Reports().empty());

    // After the removal the timers end at their next firing.
    page.CommandChannel().CloseInterfaces();
    tab->OnTimer(DEVICE_TIMER_FRAME);
    EXPECT_FALSE(Armed(DEVICE_TIMER_FRAME));
    page.SetHasPowerStatus(0);
    tab->OnTimer(DEVICE_TIMER_STATUS);
    EXPECT_FALSE(Armed(DEVICE_TIMER_STATUS));
}

// Through the window's own messages: each tick of the frame timer asks the page for a frame and
// arms the timer again, at 5 ms on a cable and 500 ms over 2.4 GHz, until a tick finds the
// channel closed. The quiet spans below can only be longer than the test waits, never shorter.
TEST_F(DeviceTabTest, TheFrameTimerRepeatsAtItsLinksDelayUntilTheChannelCloses) {
    // Runs the window's message loop in slices of 10 ms, so that real timers can fire, and gives
    // up after 1000 slices.
    auto pumpUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) window->Pump(10);
        return done();
    };
    Attach(SimLink::Cable);
    tab->OnTimer(DEVICE_TIMER_CONNECT);
    // One frame could come from the first arming alone. Five show that each tick arms the timer
    // again.
    ASSERT_TRUE(pumpUntil([&] { return page.frames >= 5; }));
    page.CommandChannel().CloseInterfaces();
    // Closing the channel does not end the timer by itself; it takes one more tick to notice,
    // hence the wait.
    ASSERT_TRUE(pumpUntil([&] { return !Armed(DEVICE_TIMER_FRAME); }));
    int frames = page.frames;
    // 100 ms would hold about twenty ticks at 5 ms, so a timer that was still running would show.
    window->Pump(100);
    EXPECT_EQ(frames, page.frames);

    // The cable is pulled from the simulator before the same mouse is attached through its
    // receiver.
    Sim(SimKind::Mouse).PlugCable(false);
    Attach(SimLink::Receiver);
    tab->OnTimer(DEVICE_TIMER_CONNECT); // the first frame comes 5 ms later, the next 500 ms after it
    ASSERT_TRUE(pumpUntil([&] { return page.frames > frames; }));
    frames = page.frames;
    // 200 ms is well inside the 500 ms gap after the first frame. At the cable's 5 ms many frames
    // would have come.
    window->Pump(200);
    EXPECT_EQ(frames, page.frames);
    EXPECT_TRUE(pumpUntil([&] { return page.frames > frames; }));
    EXPECT_TRUE(Armed(DEVICE_TIMER_FRAME));
}

TEST_F(DeviceTabTest, AnUnreachable24GDeviceHidesItsTabUntilItAnswers) {
    Attach(SimLink::Receiver);
    page.online = 0;
    tab->OnTimer(DEVICE_TIMER_CONNECT);
    EXPECT_FALSE(tab->IsShown());
    EXPECT_EQ((std::vector<LPARAM>{0}), Reports());
    // The connect timer stays armed and serves as the retry: each firing asks again until the
    // device answers.
    EXPECT_TRUE(Armed(DEVICE_TIMER_CONNECT));
    EXPECT_EQ(0, page.connects);
    tab->OnTimer(DEVICE_TIMER_CONNECT); // still hidden: no second report
    EXPECT_EQ((std::vector<LPARAM>{0}), Reports());
    page.online = 1;
    tab->OnTimer(DEVICE_TIMER_CONNECT);
    // Reports are sent on a change between hidden and reachable, so three firings leave two
    // reports, one 0 and one 1.
    EXPECT_EQ((std::vector<LPARAM>{0, 1}), Reports());
    EXPECT_EQ(1, page.connects);
    EXPECT_TRUE(Armed(DEVICE_TIMER_LINK));
    EXPECT_TRUE(Armed(DEVICE_TIMER_FRAME));
}

TEST_F(DeviceTabTest, TheLinkCheckReportsChangesOnly) {
    Attach(SimLink::Receiver);
    page.SetHasPowerStatus(1);
    tab->OnTimer(DEVICE_TIMER_CONNECT);
    // Starts the list afresh, so that the reports below come from the link check and not from the
    // connect.
    sink.Clear();
    // Reachable and shown: nothing to report.
    tab->OnTimer(DEVICE_TIMER_LINK);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Armed(DEVICE_TIMER_LINK));
    // Out of reach while shown: reported, the tab itself stays.
    page.online = 0;
    tab->OnTimer(DEVICE_TIMER_LINK);
    EXPECT_EQ((std::vector<LPARAM>{0}), Reports());
    // Unlike the connect step, the link check does not hide the tab. It reports, and the main
    // window acts on it.
    EXPECT_TRUE(tab->IsShown());
    // The main window hides it; back in reach: reported and polled at once.
    tab->SetVisible(false);
    page.online = 1;
    // Taken just before the firing, so that the one poll made on return can be told from earlier
    // ones.
    const int polls = page.polls;
    tab->OnTimer(DEVICE_TIMER_LINK);
    // The sink was not cleared in between, so the 0 from the loss still stands before the new 1.
    EXPECT_EQ((std::vector<LPARAM>{0, 1}), Reports());
    EXPECT_EQ(polls + 1, page.polls);
}

TEST_F(DeviceTabTest, ReReadAndTheUnusedTimers) {
    tab->OnTimer(DEVICE_TIMER_REREAD);
    EXPECT_EQ(1, page.rereads);
    tab->OnTimer(DEVICE_TIMER_1003);
    EXPECT_EQ(1, page.t1003);
    // Without a page the connect timer still arms the frame timer, which then stops.
    CDeviceOptionUI* bare = new CDeviceOptionUI;
    static_cast<CContainerUI*>(window->Find(L"root"))->Add(bare);
    bare->OnTimer(DEVICE_TIMER_CONNECT);
    // The connect step arms the frame timer without looking for a page. The check is made when the
    // frame timer fires.
    EXPECT_TRUE(window->PM().HasTimer(bare, DEVICE_TIMER_FRAME));
    bare->OnTimer(DEVICE_TIMER_FRAME);
    EXPECT_FALSE(window->PM().HasTimer(bare, DEVICE_TIMER_FRAME));
}

TEST_F(DeviceTabTest, TheTypeSetsIconsAndNameKey) {
    struct Case { int type, sub; const wchar_t* prefix; const wchar_t* key; };
    // The subtype counts for type 3 alone, where 0 is hard_mp_ and 1 is soft_mp_; type 1 with
    // subtype 7 still gets kb_. Types 4 and 7 share one look, and the unlisted type 9 gets the
    // unknow_ icons.
    const Case cases[] = {
        {1, 7, L"kb_", L"kb_device_name_text"},     {2, 0, L"ms_", L"ms_device_name_text"},
        {3, 0, L"hard_mp_", L"hard_mp_device_name_text"}, {3, 1, L"soft_mp_", L"soft_mp_device_name_text"},
        {4, 0, L"hd_", L"hd_device_name_text"},     {7, 0, L"hd_", L"hd_device_name_text"},
        {5, 0, L"hub_", L"hub_device_name_text"},   {9, 0, L"unknow_", L"unknow_device_name_text"},
    };
    for (const auto& c : cases) {
        tab->SetDeviceType(c.type, c.sub);
        CDuiString base = CDuiString(L"common/device_ico/") + c.prefix;
        EXPECT_EQ(base + L"device_normal.png", DeviceSelect()->GetNormalImage()) << c.type;
        // A disabled option shows the normal icon, as there is no icon of its own for that state.
        EXPECT_EQ(base + L"device_normal.png", DeviceSelect()->GetDisabledImage()) << c.type;
        EXPECT_EQ(base + L"device_selected.png", DeviceSelect()->GetSelectedImage()) << c.type;
        EXPECT_EQ(CDuiString(c.key), DeviceSelect()->GetToolTip()) << c.type;
    }
    // A mouse pad of another kind keeps the look it had.
    tab->SetDeviceType(1, 0);
    // The new type and subtype are stored, but no icon set matches them, so the keyboard icons set
    // just before stay.
    tab->SetDeviceType(3, 2);
    EXPECT_EQ(3, tab->GetDeviceType());
    EXPECT_EQ(2, tab->GetDeviceSubType());
    EXPECT_EQ(CDuiString(L"common/device_ico/kb_device_normal.png"), DeviceSelect()->GetNormalImage());
}

TEST_F(DeviceTabTest, SynchroOptionSwapsTheIconPair) {
    tab->SetDeviceType(2, 0);
    tab->SelectSynchro(true);
    EXPECT_TRUE(tab->IsSynchroSelected());
    EXPECT_EQ(CDuiString(L"common/device_ico/ms_device_synchro_normal.png"), DeviceSelect()->GetNormalImage());
    EXPECT_EQ(CDuiString(L"common/device_ico/ms_device_synchro_selected.png"), DeviceSelect()->GetSelectedImage());
    // Hiding the option does not deselect it, so the synchro icons remain until
    // SelectSynchro(false).
    tab->ShowSynchroOption(false);
    EXPECT_FALSE(window->Find(L"synchro_device_select")->IsVisible());
    EXPECT_EQ(CDuiString(L"common/device_ico/ms_device_synchro_normal.png"), DeviceSelect()->GetNormalImage());
    tab->SelectSynchro(false);
    EXPECT_EQ(CDuiString(L"common/device_ico/ms_device_normal.png"), DeviceSelect()->GetNormalImage());
    // Earlier selections left notes of their own. Clearing them makes the single selectchanged
    // below belong to SelectDevice.
    window->notes.clear();
    tab->SelectDevice(true);
    EXPECT_TRUE(tab->IsDeviceSelected());
    // Lets the window work through its messages before the notes are read.
    window->Pump();
    EXPECT_EQ((std::vector<std::wstring>{L"selectchanged:device_select"}), window->Types({L"selectchanged"}));
}

TEST_F(DeviceTabTest, BindingsPowerTabAndName) {
    tab->BindTab(L"device_switch", 3);
    EXPECT_EQ(3, tab->GetBindTabIndex());
    EXPECT_EQ(CDuiString(L"device_switch"), tab->GetBindTabLayoutName());
    EXPECT_EQ(-1, tab->GetPowerTabIndex());
    // Without a tab name the index is refused as well, so 4 is not kept and the name stays empty.
    tab->SetPowerTab(nullptr, 4);
    EXPECT_EQ(-1, tab->GetPowerTabIndex());
    EXPECT_TRUE(tab->GetPowerTabName().IsEmpty());
    tab->SetPowerTab(L"device_power_switch", -1);
    EXPECT_EQ(CDuiString(L"device_power_switch"), tab->GetPowerTabName());
    // A name with index -1 is accepted: the name is stored while the index still says that no tab
    // is set.
    EXPECT_EQ(-1, tab->GetPowerTabIndex());
    tab->SetPowerTab(L"device_power_switch", 1);
    EXPECT_EQ(1, tab->GetPowerTabIndex());
    tab->SetNameText(L"mouse");
    EXPECT_EQ(CDuiString(L"mouse"), window->Find(L"device_select_name")->GetText());
    // SetDevice in SetUp links both sides, so the page knows its tab and the tab its page.
    EXPECT_EQ(tab, page.GetOptionControl());
    EXPECT_EQ(&page, tab->GetDevice());
}

} // namespace
