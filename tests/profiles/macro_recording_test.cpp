// Macro recording: the eight recorders fed through the input hook's own messages (the keyboard
// ones through the hook procedure itself, the mouse ones through the hook library with real
// mouse input), the time modes, the placements, the menu inserts and the editing lock.
#include <gtest/gtest.h>
#include "DeviceHook.h"
#include "JsonFile.h"
#include "MacroEvent.h"
#include "RegisteredMessages.h"
#include "macro_editor_window.h"

using DuiLib::CDuiString;
using namespace testsupport;
using namespace editortest;

namespace {

DWORD g_now = 1000;
DWORD WINAPI TestTicks() { return g_now; }

// A keyboard hook the system never sees: StartHook keeps its handle, and the hook procedure is
// driven by hand with made-up key events, exactly as the system would call it.
HHOOK WINAPI FakeInstaller(int, HOOKPROC, HINSTANCE, DWORD) { return reinterpret_cast<HHOOK>(1); }

const int kModes[4] = {HOOK_MODE_KBMACRO, HOOK_MODE_KBMACROPREVIOUS, HOOK_MODE_KBMACROLATER, HOOK_MODE_KBMACROSINGLE};

class MacroRecordingTest : public ::testing::Test, public MacroEditorFixture {
protected:
    static void SetUpTestSuite() { RegisterProgramMessages(); }

    void SetUp() override {
        previousInstaller = SetDeviceHookInstaller(&FakeInstaller);
        previousTicks = CMacroControlUI::SetTickSource(&TestTicks);
        Json::Value config;
        config["MacroInfo"][0]["MacroName"] = "m";
        config["MacroInfo"][0]["Guid"] = "g";
        ASSERT_TRUE(WriteJson(dir.Path() + L"macro.config", config));
        ASSERT_TRUE(OpenEditor(dir.Path()));
        Names()->SelectItem(0);
        editor->LoadSelectedMacro();
        window->onMessage = [this](UINT m, WPARAM w, LPARAM l) { return Route(m, w, l); };
        // The recorders' memories of the last key live for the whole process: clear them with a
        // key they do not know, pressed and released in every mode (replace needs a row).
        editor->InsertLeftDown();
        for (int mode : kModes) {
            Hook(mode);
            Key(0x6F, false, true);
            Key(0x6F, false, false);
        }
        hook.StopHook();
        editor->DeleteAllActions();
        editor->m_HasRecordedRow = 0;
        g_now = 1000;
    }
    void TearDown() override {
        hook.StopHook();
        window->onMessage = nullptr;
        SetDeviceHookInstaller(previousInstaller);
        CMacroControlUI::SetTickSource(previousTicks);
    }

    // The main window's part: each hook message to its recorder.
    bool Route(UINT m, WPARAM w, LPARAM l) {
        using Recorder = void (CMacroControlUI::*)(WPARAM, LPARAM);
        const Recorder keys[4] = {&CMacroControlUI::OnKeyRecordAppend, &CMacroControlUI::OnKeyRecordInsertBefore,
                                  &CMacroControlUI::OnKeyRecordInsertAfter, &CMacroControlUI::OnKeyRecordReplace};
        const Recorder mice[4] = {&CMacroControlUI::OnMouseRecordAppend, &CMacroControlUI::OnMouseRecordInsertBefore,
                                  &CMacroControlUI::OnMouseRecordInsertAfter, &CMacroControlUI::OnMouseRecordReplace};
        for (int i = 0; i < 4; ++i) {
            if (m == KeyboardHookMessage(kModes[i])) { (editor->*keys[i])(w, l); return true; }
            if (m == MouseHookMessage(kModes[i])) { (editor->*mice[i])(w, l); return true; }
        }
        return false;
    }
    void Hook(int mode, bool library = false) {
        ASSERT_EQ(1, hook.StartHook(static_cast<HookMode>(mode), window->GetHWND(), true, library));
    }
    // One key event through the hook procedure.
    void Key(DWORD scan, bool extended, bool down) {
        KBDLLHOOKSTRUCT k{};
        k.vkCode = 0x41;
        k.scanCode = scan;
        k.flags = (extended ? LLKHF_EXTENDED : 0) | (down ? 0 : LLKHF_UP);
        LowLevelKeyboardProc(HC_ACTION, down ? WM_KEYDOWN : WM_KEYUP, reinterpret_cast<LPARAM>(&k));
    }
    void Start(int timeMode, int hookMode) {
        editor->StartRecord(timeMode);
        Hook(hookMode);
    }
    std::vector<std::string> Delays() {
        std::vector<std::string> v;
        for (int i = 0; i < Actions()->GetCount(); ++i) v.push_back(RowEvent(i)["Delay"].asString());
        return v;
    }
    void LoadRows(int count) {
        Json::Value doc;
        for (int i = 0; i < count; ++i) doc["Events"][i] = MakeMacroEvent(i % 2 == 0, 4 + i % 20, 10, 7);
        ASSERT_EQ(0, CJsonFile::WriteJsonFile(dir.File(L"g.mac"), doc));
        editor->LoadSelectedMacro();
    }

    TempFolder dir;
    CDeviceHook hook;
    SetWindowsHookExFn previousInstaller = nullptr;
    CMacroControlUI::TickSource previousTicks = nullptr;
};

const DWORD A = 0x1E, B = 0x30, RSHIFT = 0x36;

}  // namespace

TEST_F(MacroRecordingTest, KeysAreRecordedOnceEachWayWithoutRepeats) {
    Start(3, HOOK_MODE_KBMACRO);
    for (int i = 0; i < 5; ++i) Key(A, false, true);  // held down: auto-repeat
    Key(A, false, false);
    Key(A, false, true);
    Key(B, false, true);
    Key(A, false, false);
    Key(B, false, false);
    Key(0x6F, false, true);     // a key the recording cannot take
    Key(RSHIFT, false, true);   // right Shift is known only with the extended flag
    Key(RSHIFT, true, true);
    EXPECT_EQ((std::vector<std::wstring>{L"keyboard_key_A||0", L"keyboard_key_A||0", L"keyboard_key_A||0",
                                         L"keyboard_key_B||0", L"keyboard_key_A||0", L"keyboard_key_B||0",
                                         L"keyboard_key_RShift||0"}),
              ActionRows());
    const bool downs[] = {true, false, true, true, false, false, true};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(downs[i], MacroEventIsDown(RowEvent(i))) << i;
        EXPECT_EQ(downs[i] ? kDownColour : kUpColour, ActionColour(i)) << i;
        EXPECT_EQ(kKeyboardColour, NameColour(i)) << i;
    }
    EXPECT_EQ(10, MacroEventType(RowEvent(0)));
    EXPECT_EQ(4, MacroEventButton(RowEvent(0)));
    EXPECT_EQ(9, MacroEventType(RowEvent(6)));
    EXPECT_EQ(0x20, MacroEventButton(RowEvent(6)));
    EXPECT_EQ(6, Actions()->GetCurSel()) << "append selects the new row";
    // The new row is scrolled into view by the editor's 50 ms timer.
    window->Pump(150);
}

TEST_F(MacroRecordingTest, MessagesThatAreNotTheHooksOwnAreIgnored) {
    Start(3, HOOK_MODE_KBMACRO);
    // Sent by anyone with a made-up record address: never read.
    ::SendMessageW(window->GetHWND(), KeyboardHookMessage(HOOK_MODE_KBMACRO), WM_KEYDOWN, 0x10);
    ::SendMessageW(window->GetHWND(), MouseHookMessage(HOOK_MODE_KBMACRO), WM_LBUTTONDOWN, 0x20);
    editor->OnKeyRecordAppend(WM_KEYDOWN, 0);
    KBDLLHOOKSTRUCT k{0x41, A, 0, 0, 0};
    editor->OnKeyRecordAppend(WM_KEYDOWN, reinterpret_cast<LPARAM>(&k));  // a real record, not sent by the hook
    EXPECT_EQ(0, Actions()->GetCount());
    Key(A, false, true);
    EXPECT_EQ(1, Actions()->GetCount());
}

TEST_F(MacroRecordingTest, TimeModesGiveEachRowTheTimeToTheNextStep) {
    struct Case { int mode; std::vector<std::string> delays; };
    const Case cases[] = {
        {1, {"120", "0"}},   // record time: row 0 gets the time to row 1; the last keeps 0
        {2, {"50", "50"}},   // constant time, but a first row of an empty list starts with 0 ...
        {3, {"0", "0"}},
    };
    for (const Case& c : cases) {
        editor->DeleteAllActions();
        editor->m_HasRecordedRow = 0;
        g_now = 1000;
        Start(c.mode, HOOK_MODE_KBMACRO);
        g_now = 1300;
        Key(A, false, true);
        g_now = 1420;
        Key(A, false, false);
        hook.StopHook();
        editor->StopRecord();
        EXPECT_EQ(c.delays, Delays()) << c.mode;
    }
    // A one-step constant-time recording into an empty list keeps 0.
    editor->DeleteAllActions();
    Start(2, HOOK_MODE_KBMACRO);
    Key(B, false, true);
    EXPECT_EQ(std::vector<std::string>{"0"}, Delays());
    // Appending to a list that has rows gives the last one the time since the start.
    hook.StopHook();
    g_now = 5000;
    Start(1, HOOK_MODE_KBMACRO);
    g_now = 5000 + 70000;
    Key(B, false, false);
    EXPECT_EQ((std::vector<std::string>{"65535", "0"}), Delays()) << "a delay stops at 65535";
    EXPECT_EQ(L"keyboard_key_B||65535", Row(0));
}

TEST_F(MacroRecordingTest, InsertBeforeAndAfterTheSelectedRow) {
    LoadRows(3);
    Start(3, HOOK_MODE_KBMACROPREVIOUS);
    Key(A, false, true);  // nothing selected: dropped
    EXPECT_EQ(3, Actions()->GetCount());
    Actions()->SelectItem(0);
    Key(A, false, false);
    Key(B, false, true);
    EXPECT_EQ((std::vector<std::wstring>{L"keyboard_key_A||0", L"keyboard_key_B||0", L"keyboard_key_A||7",
                                         L"keyboard_key_B||7", L"keyboard_key_C||7"}),
              ActionRows());
    EXPECT_EQ(2, Actions()->GetCurSel()) << "the row that was selected stays selected";
    hook.StopHook();

    editor->StartRecord(2);
    editor->m_FixedDelay = 30;
    Hook(HOOK_MODE_KBMACROLATER);
    Actions()->SelectItem(4);
    Key(A, false, true);
    Key(A, false, false);
    EXPECT_EQ(L"keyboard_key_C||30", Row(4)) << "the selected row receives the delay";
    EXPECT_EQ(L"keyboard_key_A||30", Row(5));
    EXPECT_EQ(L"keyboard_key_A||30", Row(6));
    EXPECT_EQ(6, Actions()->GetCurSel());
}

TEST_F(MacroRecordingTest, ReplaceChangesOnlyTheKey) {
    LoadRows(2);
    Start(1, HOOK_MODE_KBMACROSINGLE);
    Key(B, false, true);  // no row selected: dropped, memory untouched
    Actions()->SelectItem(1);  // a release of C with delay 7
    Key(B, false, true);
    EXPECT_EQ(2, Actions()->GetCount());
    EXPECT_EQ(L"keyboard_key_B||7", Row(1));
    EXPECT_FALSE(MacroEventIsDown(RowEvent(1))) << "the row keeps its release";
    EXPECT_EQ("7", RowEvent(1)["Delay"].asString());
    EXPECT_EQ(5, MacroEventButton(RowEvent(1)));
    Key(RSHIFT, true, false);
    EXPECT_EQ(L"keyboard_key_RShift||7", Row(1));
    EXPECT_EQ(9, MacroEventType(RowEvent(1)));
    EXPECT_EQ(1, Actions()->GetCurSel());
}

TEST_F(MacroRecordingTest, RecordersStopAt4000RowsWhileMenuInsertsGoOn) {
    LoadRows(4000);
    ASSERT_EQ(4000, Actions()->GetCount());
    Start(3, HOOK_MODE_KBMACRO);
    Key(A, false, true);
    EXPECT_EQ(4000, Actions()->GetCount());
    editor->InsertLeftDown();
    EXPECT_EQ(4001, Actions()->GetCount());
}

TEST_F(MacroRecordingTest, MenuInsertsUseTheConstantDelay) {
    editor->InsertRightDown();  // into an empty list: added, nothing stays selected
    EXPECT_EQ(std::vector<std::wstring>{L"mouse_key_right||50"}, ActionRows());
    EXPECT_EQ(-1, Actions()->GetCurSel());
    window->Find(L"mouse_x_left_edit")->SetText(L"300");  // the low 8 bits: 44
    window->Find(L"mouse_y_down_edit")->SetText(L"12");
    Actions()->SelectItem(0);
    editor->InsertMouseMoveX(true);
    editor->InsertMouseMoveY(false);
    editor->InsertBackUp();
    editor->InsertForwardDown();
    EXPECT_EQ((std::vector<std::wstring>{L"mouse_key_right||50", L"mouse_move_to_left_text|44|50",
                                         L"mouse_move_to_down_text|12|50", L"mouse_key_back||50",
                                         L"mouse_key_forward||50"}),
              ActionRows());
    EXPECT_EQ(4, Actions()->GetCurSel());
    const Json::Value left = RowEvent(1);
    EXPECT_EQ("down", left["Action"].asString());
    EXPECT_EQ(4, left["Type"].asInt());
    EXPECT_EQ(44, left["Button"].asInt());
    EXPECT_EQ("50", left["Delay"].asString());
    EXPECT_EQ(8, MacroEventButton(RowEvent(3)));
    EXPECT_FALSE(MacroEventIsDown(RowEvent(3)));
    EXPECT_EQ(0x10, MacroEventButton(RowEvent(4)));
    EXPECT_EQ(kTextColour, ActionColour(1));
    EXPECT_EQ(kMouseColour, NameColour(1));

    // The constant delay is the one read at the last constant-time start.
    window->Find(L"macro_fixed_time_edit")->SetText(L"70000x");
    editor->StartRecord(2);
    editor->StopRecord();
    EXPECT_EQ(65535, editor->m_FixedDelay);
    EXPECT_EQ(L"65535", window->Find(L"macro_fixed_time_edit")->GetText().str());
    editor->InsertLeftUp();
    EXPECT_EQ(L"mouse_key_left||65535", Row(5));
    window->Find(L"macro_fixed_time_edit")->SetText(L"abc");
    editor->StartRecord(1);  // not read in other modes
    EXPECT_EQ(65535, editor->m_FixedDelay);
    editor->ReadFixedDelay();
    EXPECT_EQ(0, editor->m_FixedDelay);
    EXPECT_EQ(L"0", window->Find(L"macro_fixed_time_edit")->GetText().str());
}

TEST_F(MacroRecordingTest, RecordingLocksTheEditor) {
    EXPECT_FALSE(editor->IsFixedTimeChecked());
    window->Find<DuiLib::COptionUI>(L"macro_check_time")->Selected(true, false);
    EXPECT_TRUE(editor->IsFixedTimeChecked());
    editor->StartRecord(2);
    EXPECT_EQ(2, editor->m_MacroRedioTime);
    EXPECT_FALSE(window->Find(L"macro_btn_starredio")->IsVisible());
    EXPECT_TRUE(window->Find(L"macro_btn_stopredio")->IsVisible());
    EXPECT_FALSE(window->Find(L"macro_tab_macroaction_edit")->IsEnabled());
    EXPECT_FALSE(window->Find(L"macro_action_list")->IsMouseEnabled());
    editor->StopRecord();
    EXPECT_EQ(2, editor->m_MacroRedioTime);
    EXPECT_TRUE(window->Find(L"macro_btn_starredio")->IsVisible());
    EXPECT_FALSE(window->Find(L"macro_btn_stopredio")->IsVisible());
    EXPECT_TRUE(window->Find(L"macro_tab_macrodelay_edit")->IsEnabled());
    EXPECT_TRUE(window->Find(L"macro_name_tab")->IsMouseEnabled());
}

// ---- the mouse recorders, through the hook library and real mouse input ---------------------

namespace {

void SendButton(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof in);
}

}  // namespace

TEST_F(MacroRecordingTest, MouseButtonsThroughTheHookLibrary) {
    editor->StartRecord(3);
    // Recording shows the stop button; a left click on it is not recorded, a right click is.
    window->Layout();
    RECT wr;
    GetWindowRect(window->GetHWND(), &wr);
    const RECT& stop = window->Find(L"macro_btn_stopredio")->GetPos();
    const RECT& list = window->Find(L"macro_action_list")->GetPos();
    const POINT onStop{wr.left + (stop.left + stop.right) / 2, wr.top + (stop.top + stop.bottom) / 2};
    const POINT elsewhere{wr.left + list.left + 5, wr.top + list.bottom - 5};
    ASSERT_EQ(1, hook.StartHook(HOOK_MODE_KBMACRO, window->GetHWND(), false, true));
    auto press = [&](POINT at, DWORD down, DWORD up, DWORD data, size_t expectRows) {
        SetCursorPos(at.x, at.y);
        window->Pump(30);
        SendButton(down, data);
        SendButton(up, data);
        const DWORD start = GetTickCount();
        while (Actions()->GetCount() < (int)expectRows && GetTickCount() - start < 1500) window->Pump(10);
        window->Pump(30);
    };
    press(onStop, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, 0);
    press(onStop, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0, 2);
    press(elsewhere, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2, 4);
    press(elsewhere, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1, 6);
    press(elsewhere, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, 8);
    hook.StopHook();
    editor->StopRecord();
    EXPECT_EQ((std::vector<std::wstring>{L"mouse_key_right||0", L"mouse_key_right||0", L"mouse_key_forward||0",
                                         L"mouse_key_forward||0", L"mouse_key_back||0", L"mouse_key_back||0",
                                         L"mouse_key_left||0", L"mouse_key_left||0"}),
              ActionRows());
    ASSERT_EQ(8, Actions()->GetCount());
    EXPECT_TRUE(MacroEventIsDown(RowEvent(2)));
    EXPECT_EQ(0x10, MacroEventButton(RowEvent(2)));
    EXPECT_EQ(1, MacroEventType(RowEvent(2)));
    EXPECT_FALSE(MacroEventIsDown(RowEvent(5)));
    EXPECT_EQ(0x08, MacroEventButton(RowEvent(5)));
    EXPECT_EQ(kMouseColour, NameColour(0));
}
