// The main window's commands through the real window on the simulated devices: what a user does
// in the lighting panel, the key-assignment panel and the macro editor, checked in the page's
// working settings, the profile file on disk and the bytes the simulated device received; the
// input hook that key capture and macro recording use never keeps the keyboard once the capture
// has no reason to run.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "DeviceOptionUI.h"
#include "DeviceProfileUI.h"
#include "DialogsTestSupport.h"
#include "JsonFile.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "LightSync.h"
#include "MacroControlUI.h"
#include "MainWnd.h"
#include "MainWndFixture.h"
#include "ProgramEntry.h"
#include "RegisteredMessages.h"
#include "SimHid.h"
#include "StringHelpers.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {

using shelltest::InitProgramOnce;
using shelltest::MakeUserDataRoot;
using shelltest::PumpFor;
using shelltest::PumpUntil;

// ---- another program's window: where the keyboard goes when the hook is off ------------------
std::vector<WPARAM> g_otherKeys;
LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_KEYDOWN) g_otherKeys.push_back(w);
    return DefWindowProcW(h, m, w, l);
}
HWND OtherWindow() {
    static HWND other = nullptr;
    if (other && IsWindow(other)) return other;
    WNDCLASSW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpfnWndProc = OtherProc;
    wc.lpszClassName = L"CommandsTestOther";
    RegisterClassW(&wc);
    other = CreateWindowExW(0, wc.lpszClassName, L"other", WS_OVERLAPPEDWINDOW, 850, 600, 300, 200, nullptr, nullptr,
                            wc.hInstance, nullptr);
    return other;
}

void SendKey(WORD vk, bool up, bool extended = false) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &in, sizeof in);
}
void SendScan(WORD scan, bool up, bool extended) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = scan;
    in.ki.dwFlags = KEYEVENTF_SCANCODE | (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &in, sizeof in);
}
void SendMouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

// A key typed into another program's window: true when that window received it.
bool KeyReachesAnotherWindow() {
    HWND other = OtherWindow();
    ShowWindow(other, SW_SHOW);
    for (int i = 0; i < 20 && GetFocus() != other; ++i) {
        SetForegroundWindow(other);
        SetActiveWindow(other);
        SetFocus(other);
        PumpFor(50);
    }
    if (GetFocus() != other) ADD_FAILURE() << "the other window did not get the keyboard focus";
    g_otherKeys.clear();
    SendKey('Q', false);
    SendKey('Q', true);
    const bool reached = PumpUntil([] { return !g_otherKeys.empty(); }, 1500);
    ShowWindow(other, SW_HIDE);
    return reached;
}

// A key typed into the window itself: true when its queue got the key, false when a hook
// withheld it. Unlike the check above, the window keeps the activation.
bool KeyReachesTheWindow(HWND hwnd) {
    for (int i = 0; i < 20 && GetForegroundWindow() != hwnd; ++i) {
        SetForegroundWindow(hwnd);
        PumpFor(50);
    }
    PumpFor(50);
    SendKey('Q', false);
    SendKey('Q', true);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 1500) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
            if (msg.wParam == 'Q') return true;
        PumpFor(20);
    }
    return false;
}

// The window with the state the tests look at.
class TestMainWnd : public CMainWnd {
public:
    BYTE DeviceUiFlag() const { return m_deviceUiEnabled; }
};

Json::Value ProfileOf(CTarnockUSBDevice* page) {
    Json::Value file = CJsonFile::ReadJsonFile(page->GetProfilePath());
    return file["Device"][0];
}

class CommandsTest : public ::testing::Test {
public:
    void SetUp() override {
        InitProgramOnce();
        m_userRoot = MakeUserDataRoot(L"quellon_commands_");
        SimInstall();
        SimReset();
        m_wnd = new TestMainWnd();
        m_hwnd = m_wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
        ASSERT_NE(m_hwnd, nullptr) << "error " << GetLastError();
        ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(m_hwnd) != FALSE; }));
    }

    void TearDown() override {
        if (m_wnd) {
            if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
            PumpFor(50);
            delete m_wnd;
        }
        SimReset();
        SimUninstall();
    }

    template <typename Page> Page* First(std::vector<Page*>& list) { return list.empty() ? nullptr : list[0]; }
    CTarnockMouseDevice* MousePage() { return First(m_wnd->PageLists().mice); }
    CTarnockKeyboardDevice* KeyboardPage() { return First(m_wnd->PageLists().keyboards); }
    CTarnockMousePadDevice* PadPage() { return First(m_wnd->PageLists().mousePads); }
    CTarnockHS4170Device* HeadsetPage() { return First(m_wnd->PageLists().headsets); }

    // Plugs the devices and waits until each has a connected page with its tab shown.
    void Plug(std::initializer_list<SimKind> kinds) {
        for (SimKind kind : kinds) SimGetDevice(kind).PlugCable();
        for (SimKind kind : kinds) {
            ASSERT_TRUE(PumpUntil([&] { return shelltest::PageConnected(PageOf(kind)); })) << "device " << (int)kind << " did not connect";
        }
    }
    CTarnockUSBDevice* PageOf(SimKind kind) {
        switch (kind) {
        case SimKind::Keyboard: return KeyboardPage();
        case SimKind::Mouse: return MousePage();
        case SimKind::MousePad: return PadPage();
        default: return HeadsetPage();
        }
    }

    // A real click of the left mouse button at the middle of the control, as the user makes it.
    void RealClick(CControlUI* control) {
        ASSERT_NE(control, nullptr);
        m_wnd->GetPaintManager()->UpdateNow();
        const RECT rc = control->GetPos();
        POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(m_hwnd, &pt);
        SetForegroundWindow(m_hwnd);
        PumpFor(30);
        SetCursorPos(pt.x, pt.y);
        SendMouse(MOUSEEVENTF_MOVE);
        PumpFor(30);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
        PumpFor(150);
    }
    // The device tab of the page, chosen with a real click.
    void ClickTabOf(CTarnockUSBDevice* page) {
        CDeviceOptionUI* tab = page->GetOptionControl();
        ASSERT_NE(tab, nullptr);
        RealClick(tab->FindSubControl(L"device_select"));
        ASSERT_TRUE(PumpUntil([&] { return m_wnd->GetCurrentDevicePage() == page; }, 3000)) << "the tab click selects the page";
    }
    // The page's tab chosen the way the window's own commands choose it.
    void Choose(CTarnockUSBDevice* page) {
        page->GetOptionControl()->SelectDevice(true);
        m_wnd->OnDeviceSelected();
        ASSERT_EQ(m_wnd->GetCurrentDevicePage(), page);
    }
    // A notification of the control as the UI library raises it, through the window's dispatcher.
    void Notify(CControlUI* control, LPCTSTR type, WPARAM wParam = 0) {
        ASSERT_NE(control, nullptr);
        m_wnd->GetPaintManager()->SendNotify(control, type, wParam);
        PumpFor(20);
    }
    CControlUI* On(CTarnockUSBDevice* page, LPCTSTR name) { return page->FindSubControl(name); }
    CComboUI* ComboOn(CTarnockUSBDevice* page, LPCTSTR name) {
        CControlUI* c = On(page, name);
        return c ? static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO)) : nullptr;
    }
    // A user's pick in a list: the combo selects and raises "itemselect".
    void Pick(CTarnockUSBDevice* page, LPCTSTR combo, int index) {
        CComboUI* c = ComboOn(page, combo);
        ASSERT_NE(c, nullptr) << "no list " << WideToUtf8(combo);
        c->SelectItem(index, false, true);
        PumpFor(20);
    }

    TestMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    std::wstring m_userRoot;
};

// ---- lighting ----------------------------------------------------------------------------------

// On every kind of page: a preset swatch sets the fixed colour and keeps the common effect, the
// seven-colour check leaves it; each is stored, saved and written to the device.
TEST_F(CommandsTest, LightingCommandsOnEveryKindOfPageByRealClicks) {
    Plug({SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset});
    const SimKind kinds[] = {SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad, SimKind::Headset};
    for (SimKind kind : kinds) {
        SCOPED_TRACE("device " + std::to_string((int)kind));
        CTarnockUSBDevice* page = PageOf(kind);
        ClickTabOf(page);
        // A page that opens on another function shows its lighting behind the lighting tab.
        if (CControlUI* lightTab = On(page, L"deng_Op_tab"); lightTab && lightTab->IsVisible()) RealClick(lightTab);
        CLightControlUI* panel = page->GetLightControl();
        ASSERT_NE(panel, nullptr);
        const DWORD swatch = panel->GetPresetColor(2);
        const std::vector<BYTE> before = SimGetDevice(kind).Memory(SimArea::Settings);
        SimGetDevice(kind).ClearPacketLog();

        page->CommandChannel().m_sameMode = 1;
        RealClick(On(page, L"color_option_2"));
        LightInfo info = page->GetLightSettings();
        EXPECT_EQ(info.red, (BYTE)(swatch >> 16));
        EXPECT_EQ(info.green, (BYTE)(swatch >> 8));
        EXPECT_EQ(info.blue, (BYTE)swatch);
        EXPECT_EQ(info.multiColor, 0);
        EXPECT_EQ(page->CommandChannel().m_sameMode, 1) << "a swatch keeps the common effect";
        EXPECT_EQ(panel->GetRedText(), CDuiString(std::to_wstring(info.red).c_str()));
        Json::Value light = ProfileOf(page)["LightInfo"];
        EXPECT_EQ(light["Red"].asInt(), info.red);
        EXPECT_EQ(light["Green"].asInt(), info.green);
        EXPECT_EQ(light["Blue"].asInt(), info.blue);
        EXPECT_FALSE(SimGetDevice(kind).Requests().empty()) << "the settings are written to the device";

        RealClick(On(page, L"deng_7color_check"));
        EXPECT_EQ(page->GetLightSettings().multiColor, 1);
        EXPECT_EQ(page->CommandChannel().m_sameMode, 0) << "the seven-colour check leaves the common effect";
        EXPECT_TRUE(ProfileOf(page)["LightInfo"]["MultiColor"].asBool());
        if (kind != SimKind::Headset) {
            EXPECT_NE(SimGetDevice(kind).Memory(SimArea::Settings), before);
        }
    }
}

// Colour edits: bounded to 0..255 with the corrected text shown; the palette follows.
TEST_F(CommandsTest, ColourEditsAreBoundedWhenTheyLoseTheFocus) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* page = MousePage();
    Choose(page);
    CLightControlUI* panel = page->GetLightControl();
    struct Case {
        const wchar_t* edit;
        const wchar_t* typed;
        const wchar_t* shown;
        int stored;
    };
    const Case cases[] = {
        {L"deng_edit_G", L"300", L"255", 255},
        {L"deng_edit_B", L"", L"0", 0},
        {L"deng_edit_R", L"-7", L"0", 0},
        {L"deng_edit_R", L"12", L"12", 12},
    };
    for (const Case& c : cases) {
        CControlUI* edit = On(page, c.edit);
        ASSERT_NE(edit, nullptr);
        page->CommandChannel().m_sameMode = 1;
        edit->SetText(c.typed);
        Notify(edit, L"killfocus");
        const LightInfo info = page->GetLightSettings();
        const int stored = c.edit[10] == L'R' ? info.red : c.edit[10] == L'G' ? info.green : info.blue;
        EXPECT_EQ(stored, c.stored) << WideToUtf8(c.typed);
        EXPECT_STREQ(edit->GetText().GetData(), c.shown);
        EXPECT_EQ(page->CommandChannel().m_sameMode, 0);
        EXPECT_EQ(panel->GetPaletteColor(), CLightControlUI::MakeColor(info.red, info.green, info.blue));
        EXPECT_EQ(ProfileOf(page)["LightInfo"][c.edit[10] == L'R' ? "Red" : c.edit[10] == L'G' ? "Green" : "Blue"].asInt(), c.stored);
    }
}

// The same-mode button puts every connected device on the current page's effect.
TEST_F(CommandsTest, SameModeOverThreeDevices) {
    Plug({SimKind::Keyboard, SimKind::Mouse, SimKind::MousePad});
    CTarnockMouseDevice* mouse = MousePage();
    Choose(mouse);
    Pick(mouse, L"light_combo_modeSelect", 2);
    ASSERT_EQ(mouse->GetLightSettings().mode, 2);
    const LightInfo source = mouse->GetLightSettings();
    g_syncLightSetting = SyncLightSetting{};
    g_syncLightSetting.effect = 9;

    Notify(On(mouse, L"deng_same_mode"), L"click");
    EXPECT_EQ(g_syncLightSetting.effect, 0) << "mouse mode 2 is breathing";
    EXPECT_EQ(g_syncLightSetting.red, source.red);
    struct Expectation {
        CTarnockUSBDevice* page;
        int mode;
    };
    for (const Expectation& e : {Expectation{KeyboardPage(), 5}, Expectation{mouse, 2}, Expectation{PadPage(), 2}}) {
        const LightInfo info = e.page->GetLightSettings();
        EXPECT_EQ(info.mode, e.mode) << "type " << e.page->GetDeviceType();
        EXPECT_EQ(info.brightness, source.brightness);
        EXPECT_EQ(info.red, source.red);
        EXPECT_EQ(info.blue, source.blue);
        EXPECT_EQ(e.page->CommandChannel().m_sameMode, 1);
        EXPECT_EQ(ProfileOf(e.page)["LightInfo"]["SelectItem"].asInt(), e.mode);
    }

    // A keyboard mode with no common kind changes nothing anywhere.
    Choose(KeyboardPage());
    Pick(KeyboardPage(), L"light_combo_modeSelect", 7);
    ASSERT_EQ(KeyboardPage()->GetLightSettings().mode, 7);
    EXPECT_EQ(KeyboardPage()->CommandChannel().m_sameMode, 0) << "a mode chosen leaves the common effect";
    SimGetDevice(SimKind::Mouse).ClearPacketLog();
    const std::vector<BYTE> mouseSettings = SimGetDevice(SimKind::Mouse).Memory(SimArea::Settings);
    Notify(On(KeyboardPage(), L"deng_same_mode"), L"click");
    EXPECT_EQ(g_syncLightSetting.effect, 0);
    EXPECT_EQ(mouse->GetLightSettings().mode, 2);
    // The mouse's status poll and its streamed frames go on; no settings are written to it.
    EXPECT_EQ(SimGetDevice(SimKind::Mouse).Memory(SimArea::Settings), mouseSettings);
    for (const std::vector<BYTE>& r : SimGetDevice(SimKind::Mouse).Requests())
        EXPECT_FALSE(r.size() > 3 && (r[3] == HID_CMD_BEGIN_CONFIG || r[3] == HID_CMD_WRITE_BLOCK)) << "command " << (int)r[3];
}

// ---- key assignments ---------------------------------------------------------------------------

// The user picks a function for a mouse button and writes it: the device's key table and the
// profile file hold it, and the save buttons go off again.
TEST_F(CommandsTest, KeyAssignmentFromThePanelToTheDeviceByRealClicks) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* mouse = MousePage();
    ClickTabOf(mouse);
    RealClick(On(mouse, L"key_Op_tab"));
    CKeySetControlUI* panel = CMainWnd::GetKeySetPanel(mouse);
    ASSERT_NE(panel, nullptr);
    const int key = 2;
    mouse->SelectKey(key);
    panel->ShowKeyAssignment(mouse->GetKeyAssignments()[key]);

    Pick(mouse, L"keyset_function_combo", panel->FindFunctionItem(1)); // mouse buttons
    Pick(mouse, L"keyset_mousekey_combo", 1);
    const KeyFunction built = mouse->GetKeyAssignments()[key].current;
    EXPECT_EQ(built.code, 0x10);
    EXPECT_EQ(m_wnd->DeviceUiFlag(), 0) << "applied, not yet written";
    EXPECT_TRUE(On(mouse, L"key_butt_prosave")->IsEnabled());

    RealClick(On(mouse, L"key_butt_prosave"));
    const std::vector<BYTE> table = SimGetDevice(SimKind::Mouse).Memory(SimArea::KeyTable);
    const int slot = mouse->ButtonSlot(key);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(table[slot * 3], built.code);
    EXPECT_EQ(table[slot * 3 + 1], built.param1);
    EXPECT_EQ(table[slot * 3 + 2], built.param2);
    EXPECT_EQ(ProfileOf(mouse)["KeyList"][key]["Assignment"].asInt(), built.code << 16 | built.param1 << 8 | built.param2);
    EXPECT_EQ(m_wnd->DeviceUiFlag(), 1);
    EXPECT_FALSE(On(mouse, L"key_butt_prosave")->IsEnabled());
}

// Key capture: the key pressed becomes the keyboard-key function with the combination check.
TEST_F(CommandsTest, KeyCaptureBuildsTheKeyboardFunction) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* mouse = MousePage();
    Choose(mouse);
    CKeySetControlUI* panel = CMainWnd::GetKeySetPanel(mouse);
    mouse->SelectKey(1);
    panel->ShowKeyAssignment(mouse->GetKeyAssignments()[1]);
    Pick(mouse, L"keyset_function_combo", panel->FindFunctionItem(6));
    CControlUI* field = On(mouse, L"keyset_keyboard_text_edit");
    ASSERT_NE(field, nullptr);
    Notify(field, L"setfocus");

    struct Press {
        WORD scan;
        bool extended;
        int check;
        BYTE p1, p2;
    };
    // Right Shift, then A: the Shift check stays; then Numpad Enter and Enter differ by the flag.
    const Press presses[] = {{54, true, 2, 0x02, 0}, {30, false, 2, 0x02, 0x04}, {28, true, 2, 0x02, 0x58},
                             {28, false, 2, 0x02, 0x28}};
    for (const Press& p : presses) {
        SendScan(p.scan, false, p.extended);
        SendScan(p.scan, true, p.extended);
        PumpFor(150);
        const KeyFunction f = mouse->GetKeyAssignments()[1].current;
        EXPECT_EQ(panel->GetComboCheck(), p.check) << "scan " << p.scan;
        EXPECT_EQ(f.code, 0x20);
        EXPECT_EQ(f.param1, p.p1) << "scan " << p.scan;
        EXPECT_EQ(f.param2, p.p2) << "scan " << p.scan;
    }
    Notify(field, L"killfocus");
    EXPECT_TRUE(KeyReachesAnotherWindow());
}

// The macros of the keys do not fit: the formatted notice, no assignment written, nothing saved,
// the buttons as they were. A translation that is no format is shown as it is.
TEST_F(CommandsTest, MacroOverflowReportsWithTheTextAsData) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* mouse = MousePage();
    Choose(mouse);
    CMacroControlUI* editor = CMainWnd::GetMacroEditor(mouse);
    ASSERT_NE(editor, nullptr);
    m_wnd->OnMacroAdd();
    // A macro longer than the device's macro memory.
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < 2000; ++i) {
        Json::Value e;
        e["Type"] = 1;
        e["Code"] = 4;
        e["Down"] = i % 2;
        e["Delay"] = 10;
        events.append(e);
    }
    Json::Value config = CJsonFile::ReadJsonFile(mouse->GetUserDataDir() + L"macro.config");
    ASSERT_TRUE(config["MacroInfo"].isArray());
    Json::Value file;
    file["Events"] = events;
    CJsonFile().WriteJsonFile(mouse->GetUserDataDir() + Utf8ToDuiString(config["MacroInfo"][0]["Guid"].asString()) + L".mac", file);
    std::vector<KeyListEntry> keys = mouse->GetKeyAssignments();
    keys[2].current.code = 0x70;
    keys[2].current.param1 = 0;
    mouse->SetKeyAssignments(keys);
    m_wnd->EnableDeviceUi(false, false);
    const Json::Value savedBefore = ProfileOf(mouse);
    const std::vector<BYTE> tableBefore = SimGetDevice(SimKind::Mouse).Memory(SimArea::KeyTable);

    for (const wchar_t* text : {L"Too many by %d steps.", L"Too many: %s %n"}) {
        CResourceManager::GetInstance()->AddText(L"message_text_16", text);
        std::wstring shown;
        dialogstest::ModalDriver driver(L"MsgWnd", {[&](CPaintManagerUI& pm) {
                                             if (CControlUI* t = pm.FindControl(L"MessageText")) shown = t->GetText().GetData();
                                             else shown = L"?";
                                             dialogstest::ClickControl(pm, L"confirm_btn");
                                         }});
        m_wnd->KeySaveToProfile();
        PumpFor(50);
        if (wcsstr(text, L"%d")) EXPECT_EQ(shown.find(L"%"), std::wstring::npos) << WideToUtf8(shown.c_str());
        else EXPECT_EQ(shown, text) << "a text that is no single number is shown unchanged";
        EXPECT_EQ(SimGetDevice(SimKind::Mouse).Memory(SimArea::KeyTable), tableBefore);
        EXPECT_EQ(ProfileOf(mouse), savedBefore);
        EXPECT_EQ(m_wnd->DeviceUiFlag(), 0);
        EXPECT_TRUE(On(mouse, L"key_butt_prosave")->IsEnabled());
    }
}

// ---- macros ------------------------------------------------------------------------------------

// Keys and mouse buttons pressed while recording become the macro, which a key then plays and
// which reaches the device's macro area; the keyboard is free again afterwards.
TEST_F(CommandsTest, MacroRecordedFromKeysAndButtonsReachesTheDevice) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* mouse = MousePage();
    Choose(mouse);
    CMacroControlUI* editor = CMainWnd::GetMacroEditor(mouse);
    ASSERT_NE(editor, nullptr);
    Notify(On(mouse, L"macro_btn_name_add"), L"click");
    ASSERT_EQ(editor->GetSelectedMacroIndex(), 0);
    Notify(On(mouse, L"macro_btn_starredio"), L"click");
    ASSERT_TRUE(m_wnd->IsMacroRecording());
    EXPECT_EQ(m_wnd->DeviceUiFlag(), 0);

    SetCursorPos(20, 20);
    SendKey('A', false);
    SendKey('A', true);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    PumpFor(300);
    Notify(On(mouse, L"macro_btn_stopredio"), L"click");
    EXPECT_FALSE(m_wnd->IsMacroRecording());
    EXPECT_EQ(m_wnd->DeviceUiFlag(), 1);

    Json::Value config = CJsonFile::ReadJsonFile(mouse->GetUserDataDir() + L"macro.config");
    Json::Value macro = CJsonFile::ReadJsonFile(mouse->GetUserDataDir() +
                                                Utf8ToDuiString(config["MacroInfo"][0]["Guid"].asString()) + L".mac");
    ASSERT_EQ(macro["Events"].size(), 4u) << "key down, key up, button down, button up";

    CKeySetControlUI* panel = CMainWnd::GetKeySetPanel(mouse);
    mouse->SelectKey(3);
    panel->ShowKeyAssignment(mouse->GetKeyAssignments()[3]);
    Pick(mouse, L"keyset_function_combo", panel->FindFunctionItem(9));
    Pick(mouse, L"keyset_macro_combo", 0);
    EXPECT_EQ(mouse->GetKeyAssignments()[3].current.code & 0xFE, 0x70);
    Notify(On(mouse, L"key_butt_prosave"), L"click");
    const std::vector<BYTE> area = SimGetDevice(SimKind::Mouse).Memory(SimArea::Macro);
    ASSERT_GE(area.size(), 24u);
    EXPECT_EQ(area[0], 0xAA);
    EXPECT_EQ(area[1], 0x55);
    EXPECT_EQ(area[4], 1) << "one macro";
    EXPECT_TRUE(KeyReachesAnotherWindow());
}

// Removing macro 1 of three while key 0 plays it and key 1 plays macro 2.
TEST_F(CommandsTest, RemovingAMacroInUseRenumbersTheKeys) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* mouse = MousePage();
    Choose(mouse);
    CMacroControlUI* editor = CMainWnd::GetMacroEditor(mouse);
    for (int i = 0; i < 3; ++i) m_wnd->OnMacroAdd();
    Json::Value config = CJsonFile::ReadJsonFile(mouse->GetUserDataDir() + L"macro.config");
    ASSERT_EQ(config["MacroInfo"].size(), 3u);
    const CDuiString removedFile = mouse->GetUserDataDir() + Utf8ToDuiString(config["MacroInfo"][1]["Guid"].asString()) + L".mac";
    editor->SaveMacroFile(removedFile);
    std::vector<KeyListEntry> keys = mouse->GetKeyAssignments();
    keys[0].current.code = 0x70;
    keys[0].current.param1 = 1;
    keys[1].current.code = 0x70;
    keys[1].current.param1 = 2;
    mouse->SetKeyAssignments(keys);
    mouse->SaveProfile();

    auto selectMacro = [&](int i) {
        CControlUI* list = editor->FindSubControl(L"macro_name_list");
        static_cast<CListUI*>(list->GetInterface(DUI_CTR_LIST))->SelectItem(i, false, false);
        ASSERT_EQ(editor->GetSelectedMacroIndex(), i);
    };
    auto confirmAll = [](int boxes) {
        std::vector<dialogstest::ModalDriver::Step> steps;
        for (int i = 0; i < boxes; ++i) steps.push_back([](CPaintManagerUI& pm) { dialogstest::ClickControl(pm, L"confirm_btn"); });
        return steps;
    };

    // A profile that cannot be saved keeps the macro, its file and the keys' numbering.
    selectMacro(1);
    {
        HANDLE lock = CreateFileW(mouse->GetProfilePath(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        dialogstest::ModalDriver driver(L"MsgWnd", confirmAll(2));
        Notify(On(mouse, L"macro_btn_name_sub"), L"click");
        CloseHandle(lock);
    }
    EXPECT_NE(GetFileAttributesW(removedFile), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CJsonFile::ReadJsonFile(mouse->GetUserDataDir() + L"macro.config")["MacroInfo"].size(), 3u);
    EXPECT_EQ(mouse->GetKeyAssignments()[1].current.param1, 2);

    selectMacro(1);
    SimGetDevice(SimKind::Mouse).ClearPacketLog();
    {
        dialogstest::ModalDriver driver(L"MsgWnd", confirmAll(2));
        Notify(On(mouse, L"macro_btn_name_sub"), L"click");
    }
    keys = mouse->GetKeyAssignments();
    EXPECT_TRUE(keys[0].current.SameFunction(keys[0].defaults)) << "the key of the removed macro gets its own function";
    EXPECT_EQ(keys[1].current.code, 0x70);
    EXPECT_EQ(keys[1].current.param1, 1) << "macro 2 is macro 1 now";
    EXPECT_EQ(ProfileOf(mouse)["KeyList"][1]["Assignment"].asInt(), 0x70 << 16 | 1 << 8 | keys[1].current.param2);
    EXPECT_EQ(GetFileAttributesW(removedFile), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CJsonFile::ReadJsonFile(mouse->GetUserDataDir() + L"macro.config")["MacroInfo"].size(), 2u);
    EXPECT_FALSE(SimGetDevice(SimKind::Mouse).Requests().empty()) << "macros and keys written to the device";
}

// ---- the hook never stays on ---------------------------------------------------------------------

// The check sees a held keyboard: while the key capture runs, a typed key stays away from other
// programs; the recording commands without a device page take no keyboard at all.
TEST_F(CommandsTest, RecordingWithoutAPageTakesNoKeyboard) {
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 1, 0);
    EXPECT_FALSE(KeyReachesTheWindow(m_hwnd)) << "the capture holds the keyboard";
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 0, 0);
    EXPECT_TRUE(KeyReachesTheWindow(m_hwnd));
    // A capture ends when another program's window takes the activation.
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 1, 0);
    EXPECT_TRUE(KeyReachesAnotherWindow());

    const std::pair<int, int> starts[] = {{1, 4}, {2, 8}, {3, 16}, {3, 32}};
    for (const auto& [timeMode, hookMode] : starts) {
        m_wnd->StartMacroRecord(timeMode, hookMode);
        EXPECT_FALSE(m_wnd->IsMacroRecording()) << "hook mode " << hookMode;
        EXPECT_TRUE(KeyReachesAnotherWindow()) << "hook mode " << hookMode;
    }
}

// Hiding the window with its close button ends a capture that was running.
TEST_F(CommandsTest, HidingTheWindowGivesTheKeyboardBack) {
    SetForegroundWindow(m_hwnd);
    SendMessageW(m_hwnd, WM_KEY_CAPTURE, 1, 0);
    EXPECT_FALSE(KeyReachesTheWindow(m_hwnd)) << "the capture holds the keyboard";
    m_wnd->GetPaintManager()->SendNotify(m_wnd->GetPaintManager()->FindControl(L"closebtn"), L"click");
    PumpFor(50);
    EXPECT_FALSE(IsWindowVisible(m_hwnd));
    EXPECT_TRUE(KeyReachesAnotherWindow());
}

struct CaptureEnd {
    const char* what;
    bool keyCapture; // the key field's capture, else a macro recording
    std::function<void(CommandsTest&, CTarnockMouseDevice*)> end;
};

// Each way a capture can end, on a connected page, leaves the keyboard to other programs.
TEST_F(CommandsTest, EveryWayOutOfACaptureGivesTheKeyboardBack) {
    Plug({SimKind::Mouse, SimKind::Keyboard});
    const CaptureEnd ends[] = {
        {"the key field loses the window's activation", true,
         [](CommandsTest&, CTarnockMouseDevice*) {
             SetForegroundWindow(OtherWindow());
             PumpFor(100);
         }},
        {"the window is hidden", false,
         [](CommandsTest& t, CTarnockMouseDevice*) { t.Notify(t.m_wnd->GetPaintManager()->FindControl(L"closebtn"), L"click"); }},
        {"another device's tab is chosen", false,
         [](CommandsTest& t, CTarnockMouseDevice*) {
             t.KeyboardPage()->GetOptionControl()->SelectDevice(true);
             PumpFor(50);
         }},
        {"another function tab is chosen", true,
         [](CommandsTest& t, CTarnockMouseDevice* page) { t.Notify(t.On(page, L"deng_Op_tab"), L"selectchanged", 1); }},
        {"the device is removed while recording", false,
         [](CommandsTest& t, CTarnockMouseDevice*) {
             SimGetDevice(SimKind::Mouse).PlugCable(false);
             PumpFor(1500);
         }},
    };
    for (const CaptureEnd& e : ends) {
        SCOPED_TRACE(e.what);
        if (!MousePage() || !MousePage()->CommandChannel().m_isOpen) Plug({SimKind::Mouse});
        ShowWindow(m_hwnd, SW_SHOW);
        SetForegroundWindow(m_hwnd);
        CTarnockMouseDevice* mouse = MousePage();
        Choose(mouse);
        if (e.keyCapture) {
            CKeySetControlUI* panel = CMainWnd::GetKeySetPanel(mouse);
            ASSERT_NE(panel, nullptr);
            mouse->SelectKey(1);
            panel->ShowKeyAssignment(mouse->GetKeyAssignments()[1]);
            Pick(mouse, L"keyset_function_combo", panel->FindFunctionItem(6));
            CControlUI* field = On(mouse, L"keyset_keyboard_text_edit");
            m_wnd->GetPaintManager()->SetFocus(field);
            Notify(field, L"setfocus");
            // The field takes the next key through the hook: A as the keyboard function.
            SendScan(30, false, false);
            SendScan(30, true, false);
            ASSERT_TRUE(PumpUntil([&] { return mouse->GetKeyAssignments()[1].current.param2 == 0x04; }, 3000))
                << "the capture takes the keyboard";
        } else {
            if (CMacroControlUI* editor = CMainWnd::GetMacroEditor(mouse); editor && editor->GetSelectedMacroIndex() < 0)
                m_wnd->OnMacroAdd();
            m_wnd->OnMacroStartRecord();
            ASSERT_TRUE(m_wnd->IsMacroRecording());
        }
        // A key field's capture ends as soon as another window takes the keyboard, so only a
        // recording can be seen holding it from there.
        if (!e.keyCapture) EXPECT_FALSE(KeyReachesAnotherWindow()) << "the recording holds the keyboard";
        ShowWindow(m_hwnd, SW_SHOW);
        SetForegroundWindow(m_hwnd);
        PumpFor(50);
        e.end(*this, mouse);
        EXPECT_FALSE(m_wnd->IsMacroRecording());
        EXPECT_TRUE(KeyReachesAnotherWindow());
    }
}

// ---- DPI edits -------------------------------------------------------------------------------------

TEST_F(CommandsTest, DpiEditsAreBoundedAndRefuseLetters) {
    Plug({SimKind::Mouse});
    CTarnockMouseDevice* mouse = MousePage();
    Choose(mouse);
    CControlUI* edit = On(mouse, L"DPI_edit_1");
    CControlUI* sliderControl = On(mouse, L"DPI_slider_1");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(sliderControl, nullptr);
    auto* slider = static_cast<CSliderUI*>(sliderControl->GetInterface(DUI_CTR_SLIDER));
    const int max = slider->GetMaxValue();

    edit->SetText(L"999999");
    Notify(edit, L"killfocus");
    EXPECT_EQ(slider->GetValue(), max) << "a DPI above the range is cut to the slider's maximum";
    EXPECT_EQ(mouse->GetDpiStages()[1].StageDPIX, max);

    edit->SetText(L"");
    Notify(edit, L"killfocus");
    const int lowest = slider->GetValue();
    EXPECT_EQ(mouse->GetDpiStages()[1].StageDPIX, lowest) << "an empty edit counts as the lowest DPI";
    EXPECT_EQ(ProfileOf(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), lowest);

    edit->SetText(L"abc");
    Notify(edit, L"killfocus");
    EXPECT_EQ(mouse->GetDpiStages()[1].StageDPIX, lowest) << "letters are refused, not read as 0";
    EXPECT_EQ(slider->GetValue(), lowest);
}

// ---- the profile list ---------------------------------------------------------------------------

// A quick run of picks in the profile list switches once, to the last pick: the device is written
// as often as for a single switch.
TEST_F(CommandsTest, ProfilePicksInQuickSuccessionSwitchOnce) {
    Plug({SimKind::Keyboard});
    CTarnockKeyboardDevice* page = KeyboardPage();
    Choose(page);
    auto* bar = dynamic_cast<CDeviceProfileUI*>(On(page, L"DeviceProfileItem"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->AddProfile());
    ASSERT_TRUE(bar->AddProfile());
    CComboUI* combo = ComboOn(page, L"device_profile_combo");
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->GetCount(), 3);
    auto configWrites = [] {
        int n = 0;
        for (const std::vector<BYTE>& r : SimGetDevice(SimKind::Keyboard).Requests())
            if (r.size() > 3 && r[3] == HID_CMD_BEGIN_CONFIG) ++n;
        return n;
    };
    auto idAt = [bar](int index) {
        bar->SelectProfile(index, false);
        CDuiString id = bar->GetCurrentProfileId();
        return id;
    };
    const CDuiString first = idAt(0), last = idAt(2);
    bar->SelectProfile(0, false);
    PumpFor(100);

    // One pick alone: what a switch writes.
    SimGetDevice(SimKind::Keyboard).ClearPacketLog();
    combo->SelectItem(1, false, true);
    ASSERT_TRUE(PumpUntil([&] { return configWrites() > 0; }, 5000)) << "a pick switches the profile";
    PumpFor(1000);
    const int oneSwitch = configWrites();
    EXPECT_NE(page->GetProfileName(), first);

    // Three picks at once: the switch comes once the picks have stopped, to the last one.
    SimGetDevice(SimKind::Keyboard).ClearPacketLog();
    combo->SelectItem(0, false, true);
    combo->SelectItem(1, false, true);
    combo->SelectItem(2, false, true);
    EXPECT_EQ(configWrites(), 0) << "nothing is switched while the picks come";
    ASSERT_TRUE(PumpUntil([&] { return page->GetProfileName() == last; }, 5000));
    PumpFor(1000);
    EXPECT_EQ(configWrites(), oneSwitch);
}

} // namespace
