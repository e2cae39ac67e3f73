// The real main window on the simulated devices: start-up and shutdown, the message table with
// messages forged by another process, the language and its registry value, the DPI layout and
// the skin picker.
#include <shlobj.h>
#include <cstdio>
#include <fstream>
#include "CircleProgressUI.h"
#include "DeviceProfileUI.h"
#include "LightControlUI.h"
#include "MainWndFixture.h"
#include "DeviceOptionUI.h"
#include "RegisteredMessages.h"
#include "TarnockKeyboardDevice.h"
#include "SkinFrame.h"
#include "TarnockMouseDevice.h"
#include "UIMenu.h"

using namespace DuiLib;
using namespace shelltest;

namespace {

std::wstring BinDir() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    return path;
}

// Runs a program of the build folder and returns its exit code (or -1).
DWORD RunAndWait(const std::wstring& commandLine, DWORD timeoutMs = 20000) {
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    std::wstring cmd = commandLine;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si, &pi))
        return (DWORD)-1;
    DWORD code = (DWORD)-1;
    // Our window may be the target of the program's sends: keep taking them while it runs.
    PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

std::wstring Hex(const void* p) {
    wchar_t text[32];
    swprintf(text, 32, L"0x%llx", (unsigned long long)(ULONG_PTR)p);
    return text;
}

class MainWndTest : public MainWndFixture {};

class MainWndNoDeviceTest : public MainWndFixture {
protected:
    void PlugDevices() override {}
};

TEST_F(MainWndTest, StartsHiddenAndIsShownAfterTheFirstScanPass) {
    EXPECT_TRUE(m_shown);
    EXPECT_EQ(MainWindowHandle, m_hwnd);
    // The mouse and keyboard pages exist from start-up; the three workers run.
    for (int slot : {WORKER_SLOT_DEVICE_SCAN, WORKER_SLOT_COMPANION, WORKER_SLOT_LIGHT_SYNC})
        EXPECT_NE(m_wnd->GetWorkerThread(slot), nullptr) << slot;
    EXPECT_EQ(m_wnd->GetWorkerThread(2), nullptr);
    EXPECT_NE(Find(L"root"), nullptr);
    EXPECT_NE(Find(L"str_test"), nullptr);
}

TEST_F(MainWndNoDeviceTest, ShowsTheNoDevicePanel) {
    ASSERT_TRUE(m_shown);
    CControlUI* none = Find(L"No_device_Link");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsVisible());
}

TEST_F(MainWndTest, ShutdownWhileTheScanThreadWaitsOnTheWindowEndsPromptly) {
    HANDLE threads[3];
    int slots[3] = {WORKER_SLOT_DEVICE_SCAN, WORKER_SLOT_COMPANION, WORKER_SLOT_LIGHT_SYNC};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), m_wnd->GetWorkerThread(slots[i]), GetCurrentProcess(),
                                    &threads[i], SYNCHRONIZE, FALSE, 0));
    // (Under Wine with no window manager, hiding an active window waits about two seconds for
    // the X server; the window is hidden first so that only the threads' end is timed.)
    ShowWindow(m_hwnd, SW_HIDE);
    // The UI thread is busy while a device arrives: the scan thread is then stuck in its send.
    SimGetDevice(SimKind::Mouse).PlugCable(false);
    PumpFor(400);
    SimGetDevice(SimKind::Mouse).PlugCable(true);
    Sleep(400);
    DWORD start = GetTickCount();
    m_wnd->StopWorkerThreads();
    EXPECT_LT(GetTickCount() - start, 1000u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WaitForSingleObject(threads[i], 0), WAIT_OBJECT_0) << slots[i];
        CloseHandle(threads[i]);
    }
    for (int slot : slots) EXPECT_EQ(m_wnd->GetWorkerThread(slot), nullptr);
}

TEST_F(MainWndTest, LightingControlMessageFromAnotherProgram) {
    UINT msg = ShellMessages().WM_LIGHT_CONTROL_MSG;
    CControlUI* status = Find(L"control_light_status");
    ASSERT_NE(status, nullptr);
    struct Case {
        WPARAM wp;
        LPARAM lp;
        int ownership;
        const wchar_t* text;  // null: unchanged
    } cases[] = {
        {1, 0, 0, L"不控制灯光"}, {0, 1, 0, nullptr}, {1, 2, 0, nullptr}, {1, 1, 1, L"控制灯光"}, {1, 7, 1, nullptr},
    };
    for (const Case& c : cases) {
        CDuiString before = status->GetText();
        SendMessageW(m_hwnd, msg, c.wp, c.lp);
        EXPECT_EQ(m_wnd->GetLightingOwnership(), c.ownership) << c.wp << "," << c.lp;
        // The two texts are language keys: the label shows their translation.
        if (c.text) EXPECT_STREQ(status->GetText().GetData(), CResourceManager::GetInstance()->TranslateText(c.text).GetData());
        else EXPECT_STREQ(status->GetText().GetData(), before.GetData());
    }
}

TEST_F(MainWndTest, SuspendedWindowIgnoresMessagesUntilResume) {
    SendMessageW(m_hwnd, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_FALSE(m_wnd->IsSystemAwake());
    int language = m_wnd->GetLanguageIndex();
    SendMessageW(m_hwnd, WM_LANGUAGE_CHANGED, 1, 0);
    SendMessageW(m_hwnd, WM_SHOW_SETTING_PROGRESS, 0, 0);
    EXPECT_EQ(m_wnd->GetLanguageIndex(), language);
    if (CControlUI* progress = Find(L"setting_progress")) EXPECT_FALSE(progress->IsVisible());
    SendMessageW(m_hwnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_TRUE(m_wnd->IsSystemAwake());
    SendMessageW(m_hwnd, WM_SHOW_SETTING_PROGRESS, 0, 0);
    CControlUI* progress = Find(L"setting_progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsVisible());
}

TEST_F(MainWndTest, RecordsFromOtherProcessesAreNotRead) {
    const std::wstring forger = L"\"" + BinDir() + L"shell_forger.exe\" ";
    // No companion is linked: a spectrum from anyone is dropped unread.
    EXPECT_EQ(RunAndWait(forger + L"copydata " + Hex(m_hwnd) + L" 1 2000"), 0u);
    EXPECT_EQ(RunAndWait(forger + L"copydata " + Hex(m_hwnd) + L" 1 100000"), 0u);
    EXPECT_EQ(RunAndWait(forger + L"copydata " + Hex(m_hwnd) + L" 2 0"), 0u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(m_wnd->SpectrumBuffer()[i], 0) << i;
    // A menu command whose record pointer is made up: neither read nor freed.
    MenuCmd* live = new MenuCmd();
    wcscpy(live->szName, L"no_such_item");
    EXPECT_EQ(RunAndWait(forger + L"send " + Hex(m_hwnd) + L" 1145 0x12345678 0"), 0u);
    EXPECT_EQ(RunAndWait(forger + L"send " + Hex(m_hwnd) + L" 1145 " + Hex((char*)live + 8) + L" 0"), 0u);
    EXPECT_TRUE(CPaintManagerUI::IsLivePtr(live));
    // The library's own record is taken and freed.
    SendMessageW(m_hwnd, UIMSG_MENUCLICK, (WPARAM)live, 0);
    EXPECT_FALSE(CPaintManagerUI::IsLivePtr(live));
    // A language index nobody lists changes nothing; the window is still there to answer.
    int language = m_wnd->GetLanguageIndex();
    EXPECT_EQ(RunAndWait(forger + L"send " + Hex(m_hwnd) + L" 3089 4000000 0"), 0u);
    EXPECT_EQ(m_wnd->GetLanguageIndex(), language);
    EXPECT_TRUE(IsWindow(m_hwnd));
}

TEST_F(MainWndTest, TheSkinTagsBuildTheProgramsControls) {
    struct Case {
        const wchar_t* tag;
        bool (*is)(CControlUI*);
    } cases[] = {
        {L"circleprogress", [](CControlUI* c) { return dynamic_cast<CCircleProgressUI*>(c) != nullptr; }},
        {L"TARNOCKMOUSEDEVICE", [](CControlUI* c) { return dynamic_cast<CTarnockMouseDevice*>(c) != nullptr; }},
        {L"LightControl", [](CControlUI* c) { return dynamic_cast<CLightControlUI*>(c) != nullptr; }},
        {L"DeviceProfile", [](CControlUI* c) { return dynamic_cast<CDeviceProfileUI*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        CControlUI* control = m_wnd->CreateControl(c.tag);
        ASSERT_NE(control, nullptr) << c.tag;
        EXPECT_TRUE(c.is(control)) << c.tag;
        delete control;
    }
    // A sub-skin tag becomes the tree of its file.
    CControlUI* profileBar = m_wnd->CreateControl(L"deviceprofileui");
    ASSERT_NE(profileBar, nullptr);
    delete profileBar;
    EXPECT_EQ(m_wnd->CreateControl(L"NoSuchTag"), nullptr);
    // Every registered class name gives its control through the factory, as a skin tag.
    for (const ControlRegistration& row : RegisteredControls) {
        std::wstring xml = std::wstring(L"<Window><HorizontalLayout><") + row.name + L" name=\"probe\"/></HorizontalLayout></Window>";
        CDialogBuilder builder;
        auto* layout = static_cast<CContainerUI*>(builder.Create(xml.c_str(), nullptr, nullptr, &Pm(), nullptr));
        ASSERT_NE(layout, nullptr) << row.name;
        EXPECT_EQ(layout->GetCount(), 1) << row.name;
        delete layout;
    }
}

TEST_F(MainWndTest, DpiLayoutFollowsTheMonitor) {
    m_wnd->ApplyDpiLayout();
    RECT rc;
    GetWindowRect(m_hwnd, &rc);
    MONITORINFO mi{sizeof(mi)};
    GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    bool large = mi.rcMonitor.right - mi.rcMonitor.left > 1500 && mi.rcMonitor.bottom - mi.rcMonitor.top > 960;
    EXPECT_EQ(m_wnd->GetDpi(), large ? 144 : 96);
    EXPECT_EQ(rc.right - rc.left, large ? 1500 : 1000);
    EXPECT_EQ(rc.bottom - rc.top, large ? 960 : 640);
    // Centred on the monitor.
    EXPECT_NEAR((rc.left + rc.right) / 2, (mi.rcMonitor.left + mi.rcMonitor.right) / 2, 2);
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
    // Laid out while hidden: shown for the resize and hidden again.
    ShowWindow(m_hwnd, SW_HIDE);
    m_wnd->ApplyDpiLayout();
    EXPECT_FALSE(IsWindowVisible(m_hwnd));
}

// The registry value of the language, read back from the registry itself.
DWORD StoredLanguageId() {
    DWORD id = 0, size = sizeof(id);
    if (RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB", L"LANGUAGE", RRF_RT_REG_DWORD, nullptr, &id, &size) !=
        ERROR_SUCCESS)
        return 0;
    return id;
}

TEST_F(MainWndTest, LanguageIsKeptInTheRegistryByItsId) {
    // The shipped list: index 0 Simplified Chinese, 1 English, 15 Thai.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB");
    EXPECT_EQ(m_wnd->LoadLanguageIndex(), 0);  // no key
    m_wnd->SetLanguage(1);
    EXPECT_EQ(StoredLanguageId(), 1033u);  // the key is made when missing
    EXPECT_EQ(m_wnd->LoadLanguageIndex(), 1);
    // The active language again: nothing is written.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB", L"LANGUAGE");
    m_wnd->SetLanguage(1);
    EXPECT_EQ(StoredLanguageId(), 0u);
    // An ID that the list does not hold starts in the first language.
    DWORD unknown = 4242;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Quellon-RGB", L"LANGUAGE", REG_DWORD, &unknown, sizeof(unknown));
    EXPECT_EQ(m_wnd->LoadLanguageIndex(), 0);
    // Thai gets its own face in every font of the skin.
    m_wnd->SetLanguage(15);
    EXPECT_EQ(StoredLanguageId(), 1054u);
    const TFontInfo* font = Pm().GetFontInfo(2);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->sFontName.GetData(), L"Noto Sans Thai");
    EXPECT_EQ(font->iSize, 18);
    const TFontInfo* bold = Pm().GetFontInfo(50);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bBold);
    // An index past the list stores nothing and keeps the language.
    m_wnd->SetLanguage(99);
    EXPECT_EQ(m_wnd->GetLanguageIndex(), 15);
    EXPECT_EQ(StoredLanguageId(), 1054u);
    m_wnd->SetLanguage(0);
}

std::wstring ReadIni(const wchar_t* key) {
    wchar_t value[MAX_PATH] = L"";
    GetPrivateProfileStringW(L"SKINIMAGE", key, L"", value, MAX_PATH, SkinIniPath().c_str());
    return value;
}

std::wstring g_chosenImage;
std::wstring ChooseWhileLosingFocus(HWND) {
    // The file dialog takes the focus away from the pop-up.
    if (HWND popup = FindWindowW(L"UISkinFrame", nullptr)) SendMessageW(popup, WM_KILLFOCUS, 0, 0);
    return g_chosenImage;
}

CPaintManagerUI* ManagerOf(HWND h) {
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
        if (pm->GetPaintWindow() == h) return pm;
    return nullptr;
}

void ClickIn(CPaintManagerUI& pm, CControlUI* c) {
    pm.UpdateNow();
    RECT rc = c->GetPos();
    LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(pm.GetPaintWindow(), WM_MOUSEMOVE, 0, pt);
    SendMessageW(pm.GetPaintWindow(), WM_LBUTTONDOWN, MK_LBUTTON, pt);
    SendMessageW(pm.GetPaintWindow(), WM_LBUTTONUP, 0, pt);
}

TEST_F(MainWndTest, SkinPickerPaintsTheWindowAndRecordsImages) {
    CControlUI* skinButton = Find(L"skinbtn");
    ASSERT_NE(skinButton, nullptr);
    ClickIn(Pm(), skinButton);
    HWND popup = FindWindowW(L"UISkinFrame", nullptr);
    ASSERT_NE(popup, nullptr);
    CPaintManagerUI* pm = ManagerOf(popup);
    ASSERT_NE(pm, nullptr);
    // Right-aligned below the skin button.
    RECT button = skinButton->GetPos(), frame;
    POINT corner{button.right, button.bottom};
    ClientToScreen(m_hwnd, &corner);
    GetWindowRect(popup, &frame);
    EXPECT_EQ(frame.right, corner.x);
    EXPECT_EQ(frame.top, corner.y);

    CControlUI* root = Find(L"root");
    ASSERT_NE(root, nullptr);
    std::vector<CControlUI*> swatches, images;
    for (CControlUI* c : pm->FindSubControlsByClass(nullptr, L"ButtonUI")) {
        if (c->GetName().CompareNoCase(L"skin_color_btn") == 0) swatches.push_back(c);
        if (c->GetName().CompareNoCase(L"skin_image_btn") == 0) images.push_back(c);
    }
    ASSERT_FALSE(swatches.empty());
    ASSERT_FALSE(images.empty());
    // A swatch: its own colour, no image; main.ini untouched.
    DeleteFileW(SkinIniPath().c_str());
    ClickIn(*pm, pm->FindControl(L"skin_color"));
    ClickIn(*pm, swatches.back());
    EXPECT_EQ(root->GetBkColor(), swatches.back()->GetBkColor());
    EXPECT_TRUE(root->GetBkImage().IsEmpty());
    EXPECT_EQ(GetFileAttributesW(SkinIniPath().c_str()), INVALID_FILE_ATTRIBUTES);
    // An image: colour 0, the image, recorded with flag 1.
    ClickIn(*pm, pm->FindControl(L"skin_image"));
    ClickIn(*pm, images.front());
    EXPECT_EQ(root->GetBkColor(), 0u);
    EXPECT_STREQ(root->GetBkImage().GetData(), images.front()->GetUserData().GetData());
    EXPECT_EQ(ReadIni(L"FLAGS"), L"1");
    EXPECT_EQ(ReadIni(L"IMAGE"), images.front()->GetUserData().GetData());
    // Reset: the default background, flag 0.
    ClickIn(*pm, pm->FindControl(L"skin_reset"));
    EXPECT_STREQ(root->GetBkImage().GetData(), L"common/background.png");
    EXPECT_EQ(ReadIni(L"FLAGS"), L"0");
    EXPECT_EQ(ReadIni(L"IMAGE"), L"common/background.png");
    // A file of the user's own, while the dialog takes the focus: the pop-up outlives it.
    g_chosenImage = L"C:\\pictures\\mine.png";
    auto previous = CSkinFrame::SetChooseImage(&ChooseWhileLosingFocus);
    ClickIn(*pm, pm->FindControl(L"skin_Custom"));
    CSkinFrame::SetChooseImage(previous);
    EXPECT_STREQ(root->GetBkImage().GetData(), L"C:\\pictures\\mine.png");
    EXPECT_EQ(ReadIni(L"FLAGS"), L"0");  // not recorded
    EXPECT_TRUE(IsWindow(popup));
    // Losing the focus now closes it.
    SendMessageW(popup, WM_KILLFOCUS, 0, 0);
    PumpUntil([popup] { return !IsWindow(popup); }, 2000);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(MainWndTest, CloseButtonHidesAndTheTrayShowsAgain) {
    CControlUI* close = Find(L"closebtn");
    ASSERT_NE(close, nullptr);
    ClickIn(Pm(), close);
    EXPECT_TRUE(IsWindow(m_hwnd));
    EXPECT_FALSE(IsWindowVisible(m_hwnd));
    SendMessageW(m_hwnd, UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
    SendMessageW(m_hwnd, UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(m_hwnd));
    // A minimised window counts as hidden: the tray click shows it.
    ShowWindow(m_hwnd, SW_MINIMIZE);
    SendMessageW(m_hwnd, UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
    EXPECT_FALSE(IsIconic(m_hwnd));
}

}  // namespace

namespace {
TEST_F(MainWndTest, TheSkinReceiverGoesWithTheWindow) {
    size_t withWindow = GetSkinObserver()->ReceiverCount();
    EXPECT_GE(withWindow, 1u);
    StopWindow();
    EXPECT_EQ(GetSkinObserver()->ReceiverCount(), withWindow - 1);
    // An announcement after the window has gone reaches nobody that is gone.
    SkinChangedParam param;
    param.bColor = true;
    param.bkcolor = 0xFF102030;
    SkinObserverBroadcast(GetSkinObserver(), param);
}
}  // namespace

#include "DialogsTestSupport.h"

namespace {
TEST_F(MainWndTest, ClosingASecondaryWindowFromTheSystemMenuKeepsTheProgram) {
    CControlUI* set = Find(L"setbtn");
    ASSERT_NE(set, nullptr);
    Pm().UpdateNow();
    RECT rc = set->GetPos();
    LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    bool closed = false;
    // Alt+F4 and the system menu's close arrive as SC_CLOSE, inside the window's modal loop.
    dialogstest::ModalDriver driver(L"SetWnd", {[&closed](CPaintManagerUI& pm) {
                                        PostMessageW(pm.GetPaintWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
                                        closed = true;
                                    }});
    SawQuit() = false;
    PostMessageW(m_hwnd, WM_MOUSEMOVE, 0, pt);
    PostMessageW(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    PostMessageW(m_hwnd, WM_LBUTTONUP, 0, pt);
    ASSERT_TRUE(PumpUntil([&closed] { return closed && !FindWindowW(L"SetWnd", nullptr); }, 20000));
    PumpFor(200);
    EXPECT_FALSE(SawQuit());
    EXPECT_TRUE(IsWindow(m_hwnd));
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
}
}  // namespace

namespace {
// A game tells the program what happens to the player: the current page shows a mode for five
// seconds, and then that page goes back to its user's mode.
class GameEventTest : public MainWndFixture {
protected:
    static void SetModes(CTarnockUSBDevice* page, int mode, int oldMode) {
        LightInfo info = page->GetLightSettings();
        info.mode = (uint8_t)mode;
        info.oldMode = (uint8_t)oldMode;
        page->SetLightSettings(info);
        page->SaveProfile();
        // The device holds it too: a read-back of the device's settings must not undo it.
        page->ApplyProfile();
        page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
    }
    static int Mode(CTarnockUSBDevice* page) { return page->GetLightSettings().mode; }
    void Select(CTarnockUSBDevice* page) {
        page->GetOptionControl()->SelectDevice(true);
        m_wnd->OnDeviceSelected();
        ASSERT_EQ(m_wnd->GetCurrentDevicePage(), page);
    }
    void SetUp() override {
        MainWndFixture::SetUp();
        ASSERT_TRUE(PumpUntil([this] {
            const MainWndPageLists& pages = m_wnd->PageLists();
            // Connected: a connect step still to come would load the profile over the modes set here.
            return !pages.keyboards.empty() && !pages.mice.empty() && PageConnected(pages.keyboards[0]) &&
                   PageConnected(pages.mice[0]);
        }));
        keyboard = m_wnd->PageLists().keyboards[0];
        mouse = m_wnd->PageLists().mice[0];
    }
    CTarnockUSBDevice* keyboard = nullptr;
    CTarnockUSBDevice* mouse = nullptr;
};

TEST_F(GameEventTest, TheGamesModeGoesBackOnThePageThatShowedIt) {
    const RegisteredMessageIds& ids = RegisteredMessages();
    ASSERT_NO_FATAL_FAILURE(Select(keyboard));
    SetModes(keyboard, 5, 9);
    SetModes(mouse, 4, 2);

    // A value the game gives no way to apply changes nothing, and nothing is undone later.
    SendMessageW(m_hwnd, ids.Game_Start, 3, 7);
    PumpFor(GAME_RESTORE_DELAY_MS + 1000);
    EXPECT_EQ(Mode(keyboard), 5) << "a restore with no game mode showing took the stale previous mode";

    // A mode the page doesn't have changes nothing either.
    SendMessageW(m_hwnd, ids.Game_Start, 0, 5000);
    EXPECT_EQ(Mode(keyboard), 5);

    SendMessageW(m_hwnd, ids.Game_Start, 0, 7);
    EXPECT_EQ(Mode(keyboard), 7);
    EXPECT_EQ(keyboard->GetLightSettings().oldMode, 5);
    // The user looks at another device while the game's mode shows.
    ASSERT_NO_FATAL_FAILURE(Select(mouse));
    DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([this] { return Mode(keyboard) == 5; }, GAME_RESTORE_DELAY_MS + 10000));
    EXPECT_GE(GetTickCount() - start, GAME_RESTORE_DELAY_MS - 1000);
    EXPECT_EQ(Mode(mouse), 4) << "the page selected meanwhile lost its user's mode";

    // The program ends while a game's mode shows: the user's mode comes back first.
    SendMessageW(m_hwnd, ids.Game_Death, 0, 3);
    EXPECT_EQ(Mode(mouse), 3);
    DestroyWindow(m_hwnd);
    EXPECT_EQ(Mode(mouse), 4);
}
}  // namespace
