// Journeys through the profile bar and the macro editor of the real program: profiles made,
// switched, renamed, deleted, exported and imported through the bar's buttons and the system file
// dialogs; a macro recorded from real key presses through the program's input hook and put on a
// mouse button. Checked where the user's files and the devices hold the results.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "Journey.h"
#include "UIlib.h"
#include "XDisplay.h"

using namespace journey;

namespace {

// The click on a button whose only effect is on what the window shows, made in the layout window.
void SendClick(DuiLib::CControlUI& c) { c.GetManager()->SendNotify(&c, DUI_MSGTYPE_CLICK); }

bool ClickAt(const RECT& r) { return !IsRectEmpty(&r) && xdisplay::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += (char)c;
    return s;
}

// The values of every member of that name in a JSON text, in order (numbers and texts as written).
std::vector<std::string> Members(const std::string& json, const std::string& name) {
    std::vector<std::string> out;
    const std::string key = "\"" + name + "\"";
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        size_t v = json.find(':', at + key.size());
        if (v == std::string::npos) break;
        v = json.find_first_not_of(" \t\r\n", v + 1);
        size_t end = json[v] == '"' ? json.find('"', v + 1) + 1 : json.find_first_of(",}\r\n", v);
        std::string value = json.substr(v, end - v);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        out.push_back(value);
    }
    return out;
}

// A hash of a screen rectangle's pixels: it changes when what the rectangle shows does.
unsigned long long Signature(const RECT& r) {
    xdisplay::Shot shot;
    if (!shot.Grab(r)) return 0;
    unsigned long long sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) sum = sum * 31 + shot.At(x, y);
    return sum;
}

// The first visible edit field among a window's descendants (the file dialog's name field).
HWND FirstVisibleEdit(HWND parent) {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(h, cls, 16);
            if (_wcsicmp(cls, L"Edit") != 0 || !IsWindowVisible(h)) return TRUE;
            reinterpret_cast<Search*>(p)->found = h;
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

// A profile's text without the two members that name it.
std::string WithoutNameAndId(const std::string& json) {
    std::string out;
    size_t start = 0;
    while (start < json.size()) {
        size_t end = json.find('\n', start);
        if (end == std::string::npos) end = json.size();
        std::string line = json.substr(start, end - start);
        if (line.find("\"profilename\"") == std::string::npos && line.find("\"profileUUID\"") == std::string::npos)
            out += line + "\n";
        start = end + 1;
    }
    return out;
}

class ProfileJourney : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xdisplay::Available()) GTEST_SKIP() << xdisplay::WhyUnavailable();
        xdisplay::ParkPointer();
    }

    void TearDown() override {
        if (m_program.Running() && m_program.Main()) m_program.QuitFromTray();
    }

    // Starts the program on the four devices and waits until all four are talked to and the
    // keyboard's profile list is written.
    void StartProgram() {
        ASSERT_TRUE(m_program.Start());
        ASSERT_NE(m_program.WaitMainWindow(), nullptr) << "the program ended with " << m_program.ExitCode();
        ASSERT_TRUE(m_folders.WaitSim([](const SimView& v) { return v.AllFourTalkedTo(); }))
            << "the program did not talk to all four devices";
        ASSERT_TRUE(WaitUntil([&] { return Entries("keyboard").size() == 1; })) << "no profile list for the keyboard";
        // The window takes its size for the monitor a moment after it shows: clicks wait for the
        // four device icons where that size puts them.
        ASSERT_TRUE(WaitUntil([&] {
            for (int slot = 0; slot < 4; ++slot)
                if (BrightPixels(m_program.Control(L"device_select", slot)) <= 20) return false;
            return true;
        })) << "the device tabs are not shown";
    }

    // A click whose effect is a control shown elsewhere: the same change made in the layout
    // window (follow), then a wait until the screen shows a change where that control now lies.
    // The window lays itself out when it paints, so a click that follows at once could still
    // meet the old layout.
    void ClickAndSee(const wchar_t* control, int nth, const wchar_t* shown, const std::function<bool()>& follow) {
        const RECT at = m_program.Control(control, nth);
        ASSERT_FALSE(IsRectEmpty(&at));
        ASSERT_TRUE(follow());
        const RECT face = m_program.Control(shown);
        ASSERT_FALSE(IsRectEmpty(&face));
        const unsigned long long before = Signature(face);
        ASSERT_TRUE(ClickAt(at));
        ASSERT_TRUE(WaitUntil([&] { return Signature(face) != before; }))
            << "no " << Narrow(shown) << " after a click on " << Narrow(control);
    }
    // A click that only opens or shows something, followed by the same click in the layout window.
    void ClickAndSee(const wchar_t* control, const wchar_t* shown) {
        ClickAndSee(control, 0, shown, [&] { return Layout::FollowControl(control, SendClick); });
    }
    // An option (a tab) selected, and what it shows.
    void SelectAndSee(const wchar_t* option, int nth, const wchar_t* shown) {
        ClickAndSee(option, nth, shown, [&] { return Layout::FollowSelect(option, nth); });
    }

    // Opens the list and picks its row by keys: up to the first row, then down to the row. The
    // list's X window is mapped a moment after its window shows (the keys wait for it), and is
    // destroyed on the X server only when the program next hands its requests over, after the
    // work the pick starts: until then a click would reach the list, not what lies below.
    void PickRow(const wchar_t* combo, int row) {
        std::vector<HWND> before = m_program.OtherWindows();
        ASSERT_TRUE(m_program.ClickControl(combo));
        HWND list = m_program.WaitNewWindow(before);
        ASSERT_NE(list, nullptr) << "the list " << Narrow(combo) << " did not open";
        const auto shownIn = XWindowOf(list);
        ASSERT_NE(shownIn, 0u) << "no X window for the list " << Narrow(combo);
        ASSERT_TRUE(WaitUntil([&] { return XViewable(shownIn); })) << "the list " << Narrow(combo) << " is not on the screen";
        std::string keys;
        for (int i = 0; i < 12; ++i) keys += "Up ";
        for (int i = 0; i < row; ++i) keys += "Down ";
        ASSERT_TRUE(xdisplay::Keys(keys + "Return"));
        ASSERT_TRUE(WaitGone(list, shownIn)) << "the list " << Narrow(combo) << " stays open";
    }

    // ---- the user's files ----
    std::wstring DeviceFolder(const char* device) const {
        return m_folders.Root() + L"\\Quellon-RGB\\" + std::wstring(device, device + strlen(device)) + L"\\";
    }
    std::string ListFile(const char* device) const { return ReadShared(DeviceFolder(device) + L"ProfileList.ini"); }
    struct Entry {
        std::string name, id;
    };
    std::vector<Entry> Entries(const char* device) const {
        std::string list = ListFile(device);
        std::vector<std::string> names = Members(list, "profilename"), ids = Members(list, "profileUUID");
        std::vector<Entry> out;
        for (size_t i = 0; i < names.size() && i < ids.size(); ++i) out.push_back({names[i], ids[i]});
        return out;
    }
    int Selected(const char* device) const {
        std::vector<std::string> s = Members(ListFile(device), "profileselect");
        return s.empty() ? -1 : atoi(s[0].c_str());
    }
    std::string ProfileFile(const char* device, const std::string& id) const {
        return ReadShared(DeviceFolder(device) + std::wstring(id.begin(), id.end()) + L".Json");
    }
    bool ProfileFileThere(const char* device, const std::string& id) const {
        return GetFileAttributesW((DeviceFolder(device) + std::wstring(id.begin(), id.end()) + L".Json").c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Byte of the device's settings block (onboard profile 0), -1 before the state shows it.
    int SettingsByte(const char* device, size_t at) const {
        SimView v;
        if (!m_folders.ReadSim(v) || !v.devices.count(device)) return -1;
        std::vector<BYTE> b = v.devices.at(device).Bytes("settings", at, 1);
        return b.empty() ? -1 : b[0];
    }

    // The file dialog that the click opened: the file name typed into its name field, then Return.
    void ChooseFileInDialog(const wchar_t* button, const std::wstring& path) {
        std::vector<HWND> before = m_program.OtherWindows();
        ASSERT_TRUE(m_program.ClickControl(button));
        HWND dialog = nullptr, field = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND h : m_program.OtherWindows()) {
                wchar_t cls[32] = {};
                GetClassNameW(h, cls, 32);
                if (std::find(before.begin(), before.end(), h) == before.end() && wcscmp(cls, L"#32770") == 0) dialog = h;
            }
            field = dialog ? FirstVisibleEdit(dialog) : nullptr;
            return field != nullptr;
        })) << "no file dialog with a name field after " << Narrow(button);
        const auto shownIn = XWindowOf(dialog);
        ASSERT_NE(shownIn, 0u) << "no X window for the file dialog";
        RECT r;
        GetWindowRect(field, &r);
        ASSERT_TRUE(ClickInto(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2)) << "the file dialog is not on the screen";
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(dialog) == field; })) << "the file dialog's name field does not take the keys";
        ASSERT_TRUE(xdisplay::Keys("ctrl+a BackSpace"));
        ASSERT_TRUE(xdisplay::Type(Narrow(path)));
        ASSERT_TRUE(xdisplay::Keys("Return"));
        ASSERT_TRUE(WaitGone(dialog, shownIn)) << "the file dialog stays open";
    }

    UserFolders m_folders;
    Program m_program{m_folders};
};

// A profile added from the bar's menu, picked in the combo (the keyboard takes its settings),
// renamed, and deleted: after each step the list file and the profile files of the keyboard's
// folder say so, and the keyboard holds the settings of the profile in use.
TEST_F(ProfileJourney, AddSwitchRenameAndDeleteThroughTheProfileBar) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::string first = Entries("keyboard")[0].id;
    EXPECT_EQ(Entries("keyboard")[0].name, "profile1");
    // The first profile's brightness set to 2; a new profile has the template's, 4.
    ASSERT_TRUE(m_program.ClickSlider(L"deng_light_slider", 2));
    ASSERT_TRUE(WaitUntil([&] { return SettingsByte("keyboard", 2) == 2; })) << "brightness " << SettingsByte("keyboard", 2);

    ASSERT_NO_FATAL_FAILURE(ClickAndSee(L"profile_fun_spread_btn", L"device_add_btn"));
    ASSERT_TRUE(m_program.ClickControl(L"device_add_btn"));
    ASSERT_TRUE(WaitUntil([&] { return Entries("keyboard").size() == 2; })) << ListFile("keyboard");
    const Entry added = Entries("keyboard")[1];
    EXPECT_EQ(added.name, "profile2");
    EXPECT_NE(added.id, first);
    // The list is written before the profile file.
    EXPECT_TRUE(WaitUntil([&] { return Members(ProfileFile("keyboard", added.id), "profilename") == std::vector<std::string>{"profile2"}; }));
    EXPECT_EQ(SettingsByte("keyboard", 2), 2) << "adding a profile keeps the one in use";

    ASSERT_NO_FATAL_FAILURE(PickRow(L"device_profile_combo", 1));
    EXPECT_TRUE(WaitUntil([&] { return Selected("keyboard") == 1 && SettingsByte("keyboard", 2) == 4; }))
        << "selected " << Selected("keyboard") << ", brightness " << SettingsByte("keyboard", 2);
    ASSERT_NO_FATAL_FAILURE(PickRow(L"device_profile_combo", 0));
    EXPECT_TRUE(WaitUntil([&] { return Selected("keyboard") == 0 && SettingsByte("keyboard", 2) == 2; }))
        << "selected " << Selected("keyboard") << ", brightness " << SettingsByte("keyboard", 2);
    ASSERT_NO_FATAL_FAILURE(PickRow(L"device_profile_combo", 1));
    ASSERT_TRUE(WaitUntil([&] { return Selected("keyboard") == 1 && SettingsByte("keyboard", 2) == 4; }))
        << "selected " << Selected("keyboard") << ", brightness " << SettingsByte("keyboard", 2);

    ASSERT_TRUE(m_program.ClickIntoEdit(L"device_profile_name_edit")) << "the profile name field does not take the keys";
    ASSERT_TRUE(xdisplay::Keys("ctrl+a BackSpace"));
    ASSERT_TRUE(xdisplay::Type("Night"));
    ASSERT_TRUE(m_program.ClickControl(L"device_profile_edit_save_btn"));
    EXPECT_TRUE(WaitUntil([&] { return Entries("keyboard").size() == 2 && Entries("keyboard")[1].name == "Night"; })) << ListFile("keyboard");
    EXPECT_TRUE(WaitUntil([&] { return Members(ProfileFile("keyboard", added.id), "profilename") == std::vector<std::string>{"Night"}; }));
    EXPECT_EQ(Entries("keyboard")[1].id, added.id) << "a rename keeps the id";

    // Deleting the selected second profile: its file goes, the first is selected and in use again.
    ASSERT_TRUE(m_program.ClickControl(L"device_sub_btn"));
    EXPECT_TRUE(WaitUntil([&] { return Entries("keyboard").size() == 1 && !ProfileFileThere("keyboard", added.id); })) << ListFile("keyboard");
    EXPECT_TRUE(WaitUntil([&] { return Selected("keyboard") == 0 && SettingsByte("keyboard", 2) == 2; }))
        << "selected " << Selected("keyboard") << ", brightness " << SettingsByte("keyboard", 2);
    ASSERT_EQ(Entries("keyboard").size(), 1u);
    EXPECT_EQ(Entries("keyboard")[0].id, first);
    EXPECT_TRUE(ProfileFileThere("keyboard", first));
}

// The profile in use exported through the save dialog (a name typed into it) and imported back
// through the open dialog: the exported file is the profile with its name and id; the import
// is a new entry named after the file, with a new id and the exported settings, and the
// selection stays where it was.
TEST_F(ProfileJourney, ExportAndImportThroughTheFileDialogs) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const Entry first = Entries("keyboard")[0];
    ASSERT_TRUE(m_program.ClickSlider(L"deng_light_slider", 2));
    ASSERT_TRUE(WaitUntil([&] { return SettingsByte("keyboard", 2) == 2; }));
    // The brightness is in the profile file before it is exported.
    ASSERT_TRUE(WaitUntil([&] { return ProfileFile("keyboard", first.id).find("\"Light\" : 2") != std::string::npos; }))
        << ProfileFile("keyboard", first.id).substr(0, 400);

    ASSERT_NO_FATAL_FAILURE(ClickAndSee(L"profile_fun_spread_btn", L"device_export_btn"));
    const std::wstring exported = m_folders.Root() + L"\\evening.json";
    ASSERT_NO_FATAL_FAILURE(ChooseFileInDialog(L"device_export_btn", exported));
    ASSERT_TRUE(WaitUntil([&] { return !ReadShared(exported).empty(); })) << "nothing exported";
    const std::string text = ReadShared(exported);
    EXPECT_EQ(Members(text, "profilename"), std::vector<std::string>{"profile1"});
    EXPECT_EQ(Members(text, "profileUUID"), std::vector<std::string>{first.id});
    EXPECT_EQ(WithoutNameAndId(text), WithoutNameAndId(ProfileFile("keyboard", first.id))) << "the export is the profile file";

    ASSERT_NO_FATAL_FAILURE(ChooseFileInDialog(L"device_import_btn", exported));
    ASSERT_TRUE(WaitUntil([&] { return Entries("keyboard").size() == 2; })) << ListFile("keyboard");
    const Entry imported = Entries("keyboard")[1];
    EXPECT_EQ(imported.name, "evening");
    EXPECT_NE(imported.id, first.id);
    // The list is written before the profile file.
    ASSERT_TRUE(WaitUntil([&] { return !Members(ProfileFile("keyboard", imported.id), "profileUUID").empty(); })) << "no profile file";
    const std::string stored = ProfileFile("keyboard", imported.id);
    EXPECT_EQ(Members(stored, "profilename"), std::vector<std::string>{"evening"});
    EXPECT_EQ(Members(stored, "profileUUID"), std::vector<std::string>{imported.id});
    EXPECT_EQ(WithoutNameAndId(stored), WithoutNameAndId(text)) << "the imported profile holds what was exported";
    EXPECT_EQ(Selected("keyboard"), 0);
    EXPECT_EQ(Entries("keyboard")[0].id, first.id);
}

// A macro recorded on the mouse page from two real key presses, A and B (the click on the stop
// button is not part of it), then given to the mouse's forward button and written: the mouse's
// macro area holds the one macro with its four steps, and the button's slot in its key table plays
// macro 0.
TEST_F(ProfileJourney, MacroRecordedFromRealKeysPlaysOnAMouseButton) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The simulated mouse's firmware keeps its side buttons swapped: the forward button (the
    // page's button 3) has slot 4 of its key table.
    const int slot = 4;

    ASSERT_NO_FATAL_FAILURE(SelectAndSee(L"device_select", 0, L"mouse_device_key_light"));
    ASSERT_NO_FATAL_FAILURE(SelectAndSee(L"macro_Op_tab", 0, L"macro_btn_name_add"));
    ASSERT_TRUE(m_program.ClickControl(L"macro_btn_name_add"));
    const std::wstring config = DeviceFolder("mouse") + L"macro.config";
    ASSERT_TRUE(WaitUntil([&] { return Members(ReadShared(config), "Guid").size() == 1; })) << "no macro added";
    const std::string guid = Members(ReadShared(config), "Guid")[0];

    // The recording runs once the click on the start button is handled. The window handles its
    // input in order, so when the save button beside it lights up under the pointer that moved
    // there next, the hook is in place.
    const RECT saveFace = m_program.Control(L"macro_btn_save");
    const unsigned long long idleSave = Signature(saveFace);
    ASSERT_TRUE(m_program.ClickControl(L"macro_btn_starredio"));
    ASSERT_TRUE(xdisplay::MoveTo((saveFace.left + saveFace.right) / 2, (saveFace.top + saveFace.bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return Signature(saveFace) != idleSave; })) << "the save button does not light up";
    ASSERT_TRUE(xdisplay::Keys("a b"));
    // While it records, the stop button stands in the start button's place.
    ASSERT_TRUE(Layout::FollowControl(L"macro_btn_starredio", [](DuiLib::CControlUI& start) {
        start.SetVisible(false);
        if (DuiLib::CControlUI* stop = start.GetManager()->FindSubControlByName(start.GetParent(), L"macro_btn_stopredio"))
            stop->SetVisible(true);
    }));
    ASSERT_TRUE(m_program.ClickControl(L"macro_btn_stopredio"));
    const std::wstring file = DeviceFolder("mouse") + std::wstring(guid.begin(), guid.end()) + L".mac";
    ASSERT_TRUE(WaitUntil([&] { return !Members(ReadShared(file), "Type").empty(); })) << "the macro was not saved";
    const std::string macro = ReadShared(file);
    EXPECT_EQ(Members(macro, "Action"), (std::vector<std::string>{"down", "up", "down", "up"}));
    EXPECT_EQ(Members(macro, "Type"), (std::vector<std::string>{"10", "10", "10", "10"}));
    EXPECT_EQ(Members(macro, "Button"), (std::vector<std::string>{"4", "4", "5", "5"})) << "key usages of A and B";

    ASSERT_TRUE(m_program.SelectOption(L"key_Op_tab"));
    ASSERT_NO_FATAL_FAILURE(ClickAndSee(L"key_3", L"keyset_function_combo"));
    ASSERT_NO_FATAL_FAILURE(PickRow(L"keyset_function_combo", 9));  // the macro function
    ASSERT_TRUE(Layout::FollowRow(L"keyset_function_combo", 9));
    ASSERT_NO_FATAL_FAILURE(PickRow(L"keyset_macro_combo", 0));
    ASSERT_TRUE(m_program.ClickControl(L"key_butt_prosave"));

    SimView state;
    EXPECT_TRUE(m_folders.WaitSim([&](const SimView& v) {
        std::vector<BYTE> key = v.devices.at("mouse").Bytes("key-table", 3 * slot, 3);
        return key.size() == 3 && (key[0] == 0x70 || key[0] == 0x71) && key[1] == 0;
    }, 15000, &state)) << "the forward button does not play macro 0";
    // Header: 0xAA 0x55, length 16 + 6 + 4 x 4 = 38, one macro at offset 18; four events there.
    std::vector<BYTE> area = state.devices.at("mouse").Bytes("macro", 0, 38);
    ASSERT_EQ(area.size(), 38u);
    EXPECT_EQ(std::vector<BYTE>(area.begin(), area.begin() + 6), (std::vector<BYTE>{0xAA, 0x55, 38, 0, 1, 0}));
    EXPECT_EQ(std::vector<BYTE>(area.begin() + 16, area.begin() + 22), (std::vector<BYTE>{18, 0, 4, 0, 0, 0}));
    const BYTE steps[4][2] = {{0x8A, 0x04}, {0x0A, 0x04}, {0x8A, 0x05}, {0x0A, 0x05}};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(area[22 + 4 * e + 2], steps[e][0]) << "event " << e;
        EXPECT_EQ(area[22 + 4 * e + 3], steps[e][1]) << "event " << e;
    }
}

}  // namespace
