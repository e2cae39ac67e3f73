// The macro editor in a real window: its list file, the macro rows, saving, import and export,
// and the action rows with their edits, on real files in a temporary user folder.
#include <gtest/gtest.h>
#include <set>
#include "JsonFile.h"
#include "MacroEvent.h"
#include "macro_editor_window.h"

using DuiLib::CDuiString;
using namespace testsupport;
using namespace editortest;

namespace {

// Fixture that pairs a temporary folder with the mounted editor. A test writes macro.config and
// the .mac files first, then calls Open, because that is when the list is read, then Select to
// fill the action rows. Config, ConfigNames and MacroFile read the disk again on each call, so
// they show what the editor really wrote, not what its lists show.
class MacroEditorTest : public ::testing::Test, public MacroEditorFixture {
protected:
    // Stores the entries in the order given, since a macro's place in the array is its index. The
    // array is made up front, so an empty list still has a MacroInfo member. A failed ASSERT here
    // leaves only this helper; the test itself goes on.
    void WriteConfig(std::initializer_list<std::pair<const char*, const char*>> macros) {
        Json::Value doc;
        doc["MacroInfo"] = Json::Value(Json::arrayValue);
        int i = 0;
        for (auto& [name, guid] : macros) {
            doc["MacroInfo"][i]["MacroName"] = name;
            // The index moves on only here, after MacroName has used it, so both members land in
            // the same entry.
            doc["MacroInfo"][i++]["Guid"] = guid;
        }
        ASSERT_TRUE(WriteJson(dir.Path() + L"macro.config", doc));
    }
    Json::Value Config() { return ParseJson(ReadBytes(dir.Path() + L"macro.config")); }
    std::vector<std::string> ConfigNames() {
        std::vector<std::string> v;
        // The document needs a name of its own: looping over a member of the temporary that
        // Config() returns would leave the loop with a dangling reference.
        const Json::Value doc = Config();
        for (auto& e : doc["MacroInfo"]) v.push_back(e["MacroName"].asString());
        return v;
    }
    // Each event is the JSON text of one step. With no events the document stays a null value, but
    // the file is still made, which is enough for tests that only ask whether it exists.
    void WriteMacro(const std::wstring& guid, std::initializer_list<const char*> events) {
        Json::Value doc;
        int i = 0;
        for (const char* e : events) doc["Events"][i++] = ParseJson(e);
        ASSERT_EQ(0, CJsonFile::WriteJsonFile((dir.Path() + guid + L".mac").c_str(), doc));
    }
    Json::Value MacroFile(const std::wstring& guid) { return ParseJson(ReadBytes(dir.Path() + guid + L".mac")); }
    CMacroControlUI* Open() { return OpenEditor(dir.Path()); }
    // The row has to be selected before the load, which works on the current selection and fills
    // the action list from that macro's file.
    void Select(int i) { Names()->SelectItem(i); editor->LoadSelectedMacro(); }

    // gtest builds a new fixture for each test, so each one starts with its own folder although
    // the window is shared.
    TempFolder dir;
};

}  // namespace

// The name is UTF-8 in the file and UTF-16 in the list: bytes C3 B6 become U+00F6. Each row also
// carries its Guid as user data, which ties it to its .mac file. Opening selects nothing, hence
// index -1.
TEST_F(MacroEditorTest, ListRowsAndNamesComeFromTheListFile) {
    WriteConfig({{"first", "g1"}, {"zw\xC3\xB6lf", "g2"}});
    ASSERT_TRUE(Open());
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"zw\u00f6lf"}), NameRows());
    EXPECT_EQ(L"g2", Names()->GetItemAt(1)->GetUserData().str());
    EXPECT_EQ(30, Names()->GetItemAt(0)->GetFixedHeight());
    const auto names = editor->GetMacroNames();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(L"zw\u00f6lf", names[1].str());
    EXPECT_EQ(-1, editor->GetSelectedMacroIndex());
}

// With 1 and 3 taken the new name is macro_2, yet it goes to the end of the list at index 2, so
// the macros already there keep their indexes.
TEST_F(MacroEditorTest, AddTakesTheLowestFreeNumberAndSelectsTheNewMacro) {
    WriteConfig({{"macro_1", "g1"}, {"macro_3", "g3"}});
    ASSERT_TRUE(Open());
    EXPECT_EQ(L"macro_2", editor->AddMacro().str());
    EXPECT_EQ((std::vector<std::string>{"macro_1", "macro_3", "macro_2"}), ConfigNames());
    const std::string guid = Config()["MacroInfo"][2]["Guid"].asString();
    // 23 characters is the length of a Guid such as 2024_01_02_00_00_00_000, the form used in the
    // damaged list test.
    EXPECT_EQ(23u, guid.size());
    EXPECT_EQ(Utf8ToDuiString(guid).str(), Names()->GetItemAt(2)->GetUserData().str());
    EXPECT_EQ(2, editor->GetSelectedMacroIndex());
    // Opening the editor clears the recorded notices, so this single itemselect comes from
    // AddMacro.
    EXPECT_EQ(std::vector<std::wstring>{L"itemselect:macro_name_list"}, window->Types({L"itemselect"}));
    EXPECT_FALSE(FileExists(dir.Path() + Utf8ToDuiString(guid).str() + L".mac")) << "no file until saved";
    // Names are compared without case; the editor's copy of the names stays as loaded.
    WriteConfig({{"MACRO_1", "g1"}});
    ASSERT_TRUE(Open());
    EXPECT_EQ(L"macro_2", editor->AddMacro().str());
    EXPECT_EQ(1u, editor->GetMacroNames().size());
}

TEST_F(MacroEditorTest, FiftyMacrosStopAddAndImport) {
    ASSERT_TRUE(Open());  // no list file yet: the first add makes it
    // The adds follow each other at once, which makes this loop the hard case for Guids that must
    // differ; the set below would drop any duplicate and come out smaller than 50.
    for (int i = 0; i < 50; ++i) ASSERT_FALSE(editor->AddMacro().IsEmpty()) << i;
    std::set<std::string> guids;
    const Json::Value config = Config();
    for (auto& e : config["MacroInfo"]) guids.insert(e["Guid"].asString());
    EXPECT_EQ(50u, guids.size()) << "every macro has a file of its own";
    const std::string before = ReadBytes(dir.Path() + L"macro.config");
    EXPECT_TRUE(editor->AddMacro().IsEmpty());
    // The source file exists, so a missing file cannot be why the import is refused. Comparing the
    // bytes of macro.config then shows that neither refusal changed the list.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"in.mac", "{}"));
    EXPECT_TRUE(editor->ImportMacro(dir.File(L"in.mac")).IsEmpty());
    EXPECT_EQ(before, ReadBytes(dir.Path() + L"macro.config"));
    EXPECT_EQ(50, Names()->GetCount());
}

// The returned text and the index together tell the outcomes apart: empty with -1 means no
// selection, "IsEmpty" with -1 a blank name, empty with the row's index a name already taken, and
// the new name with its index success.
TEST_F(MacroEditorTest, RenameOutcomes) {
    WriteConfig({{"one", "g1"}, {"Two", "g2"}});
    ASSERT_TRUE(Open());
    auto* edit = window->Find(L"macro_edit_macroname");
    // 7 is a value that no outcome here gives, so the -1 below proves that the call wrote the
    // index.
    int index = 7;
    edit->SetText(L"new");
    EXPECT_EQ(L"", editor->RenameSelectedMacro(index).str());
    EXPECT_EQ(-1, index) << "nothing selected";
    Select(0);
    edit->SetText(L"   ");
    EXPECT_EQ(L"IsEmpty", editor->RenameSelectedMacro(index).str());
    EXPECT_EQ(-1, index);
    EXPECT_EQ(L"   ", edit->GetText().str());
    // "ONE" is the selected macro's own name in other case and "two" belongs to the other macro;
    // both count as taken.
    for (const wchar_t* taken : {L"ONE", L"two"}) {
        edit->SetText(taken);
        EXPECT_EQ(L"", editor->RenameSelectedMacro(index).str()) << taken;
        EXPECT_EQ(0, index);
    }
    // Only a name made of nothing but spaces is refused. Spaces around other text are kept in the
    // row and in the file, and the edit box is emptied after success.
    edit->SetText(L" Sp\u00e4t ");
    EXPECT_EQ(L" Sp\u00e4t ", editor->RenameSelectedMacro(index).str());
    EXPECT_EQ(0, index);
    EXPECT_EQ((std::vector<std::wstring>{L" Sp\u00e4t ", L"Two"}), NameRows());
    EXPECT_EQ((std::vector<std::string>{" Sp\xC3\xA4t ", "Two"}), ConfigNames());
    EXPECT_EQ(L"", edit->GetText().str());
}

TEST_F(MacroEditorTest, DeleteRenumbersTheLaterMacrosAndRemovesTheFile) {
    WriteConfig({{"a", "g0"}, {"b", "g1"}, {"c", "g2"}, {"d", "g3"}});
    for (const wchar_t* g : {L"g0", L"g1", L"g2", L"g3"}) WriteMacro(g, {R"({"Action":"down","Button":4,"Type":10,"Delay":"1"})"});
    ASSERT_TRUE(Open());
    EXPECT_EQ(-1, editor->DeleteSelectedMacro());
    Select(2);
    ASSERT_EQ(1, Actions()->GetCount());
    // The return value is the index the macro had. Here d moves from 3 to 2 and takes its Guid g3
    // along, so its file stays valid under the new index.
    EXPECT_EQ(2, editor->DeleteSelectedMacro());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "d"}), ConfigNames());
    EXPECT_EQ("g3", Config()["MacroInfo"][2]["Guid"].asString());
    EXPECT_FALSE(FileExists(dir.Path() + L"g2.mac"));
    EXPECT_TRUE(FileExists(dir.Path() + L"g3.mac"));
    // Row 0 is selected after the delete, but its step is not shown although g0.mac holds one:
    // filling the rows again takes a LoadSelectedMacro.
    EXPECT_EQ(0, Actions()->GetCount());
    EXPECT_EQ(0, editor->GetSelectedMacroIndex());

    WriteConfig({{"only", "g0"}});
    ASSERT_TRUE(Open());
    Select(0);
    // Checked while a macro is still there, so that the disabled state below is known to come from
    // deleting the last one.
    EXPECT_TRUE(window->Find(L"macro_btn_export")->IsEnabled());
    EXPECT_EQ(0, editor->DeleteSelectedMacro());
    EXPECT_EQ(0u, Config()["MacroInfo"].size());
    for (const wchar_t* name : {L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export", L"macro_btn_name_sub", L"macro_btn_name_edit"})
        EXPECT_FALSE(window->Find(name)->IsEnabled()) << name;
    Json::Value none;
    EXPECT_EQ(-1, editor->DeleteSelectedMacro());
}

// Key assignments play macros by their index in the list: a damaged list must not be replaced
// by one holding only the next added macro. Its bytes are kept, and the list comes back from the
// macro files (each holds its name and Guid), in the order of their Guids.
TEST_F(MacroEditorTest, ADamagedListIsRebuiltFromTheMacroFilesBeforeAnyChange) {
    // The file with the later Guid is written first, so the order first, second cannot simply come
    // from the order in which the files were made.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"2024_01_02_00_00_00_000.mac", R"({"MacroName":"second","Guid":"2024_01_02_00_00_00_000","Events":[]})"));
    ASSERT_TRUE(WriteBytes(dir.Path() + L"2024_01_01_00_00_00_000.mac", R"({"MacroName":"first","Guid":"2024_01_01_00_00_00_000","Events":[]})"));
    ASSERT_TRUE(WriteBytes(dir.Path() + L"macro.config", "{\"MacroInfo\":[{\"MacroName\""));
    ASSERT_TRUE(Open());
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"second"}), NameRows());
    // The rebuilt names use no macro_ number, so 1 is free. The new entry goes behind the two
    // recovered ones, which keep indexes 0 and 1.
    EXPECT_EQ(L"macro_1", editor->AddMacro().str());
    EXPECT_EQ((std::vector<std::string>{"first", "second", "macro_1"}), ConfigNames());
    EXPECT_EQ("2024_01_02_00_00_00_000", Config()["MacroInfo"][1]["Guid"].asString());
    WIN32_FIND_DATAW data;
    // The end of the kept copy's name is not known here, so a wildcard finds it. FindClose ends
    // the search but leaves data filled, and cFileName is still good for the read below.
    HANDLE find = FindFirstFileW((dir.Path() + L"macro.config.damaged-*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    FindClose(find);
    EXPECT_EQ("{\"MacroInfo\":[{\"MacroName\"", ReadBytes(dir.Path() + data.cFileName));
}

TEST_F(MacroEditorTest, DeleteKeepsAFileThatAnotherEntryStillNames) {
    WriteConfig({{"a", "g0"}, {"b", "g1"}, {"a copy", "g0"}});
    WriteMacro(L"g0", {});
    ASSERT_TRUE(Open());
    // Entries 0 and 2 share g0.mac. Deleting the first leaves the file for "a copy", which moves
    // to index 1; deleting that one removes the last entry naming the file, and the file goes too.
    Select(0);
    EXPECT_EQ(0, editor->DeleteSelectedMacro());
    EXPECT_EQ((std::vector<std::string>{"b", "a copy"}), ConfigNames());
    EXPECT_TRUE(FileExists(dir.Path() + L"g0.mac"));
    Select(1);
    EXPECT_EQ(1, editor->DeleteSelectedMacro());
    EXPECT_FALSE(FileExists(dir.Path() + L"g0.mac"));
}

TEST_F(MacroEditorTest, StepsAreShownByTheirKind) {
    WriteConfig({{"m", "g"}});
    WriteMacro(L"g", {
        R"({"Action":"down","Button":4,"Type":10,"Delay":"20"})",
        R"({"Action":"up","Button":2,"Type":9,"Delay":"70000"})",
        R"({"Action":"down","Button":8,"Type":1,"Delay":""})",
        R"({"Action":"up","Button":15,"Type":4,"Delay":-3})",
        R"({"Action":"down","Button":7,"Type":5,"Delay":"5"})",
        R"({"Action":"down","Button":1,"Type":2})",
        R"({"Action":"down","Button":200,"Type":10,"Delay":"1","Extra":"kept"})",
        R"({"Action":"up","Button":1,"Type":77,"Delay":"1"})",
        R"("not an object")",
    });
    ASSERT_TRUE(Open());
    Select(0);
    // Delays are shown within 0 to 65535: "70000" and -3 both give 65535, while empty or absent
    // ones give 0. For the two moves the middle part is the Button value, 15 and 7; for keys and
    // buttons it is empty and the colour tells down from up. A step with no known name keeps its
    // row with an empty name, so rows and steps still match by index.
    EXPECT_EQ((std::vector<std::wstring>{
                  L"keyboard_key_A||20", L"keyboard_key_LShift||65535", L"mouse_key_back||0",
                  L"mouse_move_to_right_text|15|65535", L"mouse_move_to_up_text|7|5", L"||0", L"||1", L"||1", L"||0"}),
              ActionRows());
    struct Colours { DWORD name, action; };
    const Colours colours[] = {{kKeyboardColour, kDownColour}, {kKeyboardColour, kUpColour}, {kMouseColour, kDownColour},
                               {kMouseColour, kTextColour},    {kMouseColour, kTextColour}, {kMouseColour, kTextColour},
                               {kKeyboardColour, kDownColour}};
    // Stops before the last two rows, the unknown Type 77 and the step that is no object; their
    // colours are not checked.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(colours[i].name, NameColour(i)) << i;
        EXPECT_EQ(colours[i].action, ActionColour(i)) << i;
    }
    auto* row = Actions()->GetItemAt(0);
    EXPECT_EQ(L"macro_action", row->GetName().str());
    EXPECT_EQ(30, row->GetFixedHeight());
    auto* delay = static_cast<DuiLib::CEditUI*>(RowChild(0, 2));
    EXPECT_EQ(L"macro_delay", delay->GetName().str());
    EXPECT_EQ(6u, delay->GetMaxChar());
    EXPECT_EQ(65535, delay->GetMaxValue());
    EXPECT_EQ("kept", RowEvent(6)["Extra"].asString()) << "the row keeps the whole step";
}

// The delay comes from the edit box and the other members from the step held by the row, so Extra
// survives. Saving also writes the cleaned value back: the emptied box becomes "0" on screen, in
// the row's step and in the file.
TEST_F(MacroEditorTest, SaveWritesTheRowsWithTheDelaysAsEdited) {
    WriteConfig({{"m", "g"}});
    WriteMacro(L"g", {R"({"Action":"down","Button":4,"Type":10,"Delay":"20","Extra":1})",
                      R"({"Action":"up","Button":4,"Type":10,"Delay":"70000"})"});
    ASSERT_TRUE(Open());
    Select(0);
    RowChild(0, 2)->SetText(L"");
    editor->SaveMacro();
    const Json::Value file = MacroFile(L"g");
    EXPECT_EQ(64, file["Version"].asInt());
    EXPECT_EQ("m", file["MacroName"].asString());
    EXPECT_EQ("g", file["Guid"].asString());
    ASSERT_EQ(2u, file["Events"].size());
    EXPECT_EQ("0", file["Events"][0]["Delay"].asString());
    EXPECT_EQ(1, file["Events"][0]["Extra"].asInt());
    EXPECT_EQ("65535", file["Events"][1]["Delay"].asString()) << "saved as shown";
    EXPECT_EQ(L"0", RowChild(0, 2)->GetText().str());
    EXPECT_EQ("0", RowEvent(0)["Delay"].asString());
    EXPECT_EQ(FormatJsonFileText(file), ReadBytes(dir.Path() + L"g.mac"));

    // A rename reaches the file only with the next save; no steps: no "Events".
    window->Find(L"macro_edit_macroname")->SetText(L"renamed");
    int index;
    editor->RenameSelectedMacro(index);
    EXPECT_EQ("m", MacroFile(L"g")["MacroName"].asString());
    editor->DeleteAllActions();
    EXPECT_EQ(-1, Actions()->GetCurSel());
    editor->SaveMacro();
    EXPECT_EQ("renamed", MacroFile(L"g")["MacroName"].asString());
    EXPECT_FALSE(MacroFile(L"g").isMember("Events"));
    editor->LoadSelectedMacro();
    EXPECT_EQ(0, Actions()->GetCount());
}

TEST_F(MacroEditorTest, ImportAndExportCopyTheFile) {
    WriteConfig({{"m", "g"}});
    ASSERT_TRUE(Open());
    Select(0);
    EXPECT_TRUE(Actions()->GetCount() == 0) << "a macro never saved has no steps";
    // With no g.mac to copy, the export still makes the target file, empty.
    editor->ExportMacro(dir.File(L"out.mac"));
    EXPECT_TRUE(FileExists(dir.Path() + L"out.mac"));
    EXPECT_EQ("", ReadBytes(dir.Path() + L"out.mac"));

    // Written behind the editor's back while its action list is empty. The export matches it, so
    // it copies the file on disk and not the rows shown.
    WriteMacro(L"g", {R"({"Action":"down","Button":1,"Type":1,"Delay":"3"})"});
    editor->ExportMacro(dir.File(L"out.mac"));
    EXPECT_EQ(ReadBytes(dir.Path() + L"g.mac"), ReadBytes(dir.Path() + L"out.mac"));
    // The import takes the next free macro_ name, selects the new row and loads its steps at once,
    // all in one call. The copy lies under a new Guid with its bytes unchanged.
    EXPECT_EQ(L"macro_1", editor->ImportMacro(dir.File(L"out.mac")).str());
    EXPECT_EQ(1, editor->GetSelectedMacroIndex());
    EXPECT_EQ(std::vector<std::wstring>{L"mouse_key_left||3"}, ActionRows());
    const CDuiString guid = Names()->GetItemAt(1)->GetUserData();
    EXPECT_EQ(ReadBytes(dir.Path() + L"g.mac"), ReadBytes(dir.Path() + guid.str() + L".mac"));

    // A file that is not JSON: a macro without steps, whose next save makes it a macro file.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"junk.mac", "junk"));
    EXPECT_EQ(L"macro_2", editor->ImportMacro(dir.File(L"junk.mac")).str());
    EXPECT_EQ(0, Actions()->GetCount());
    const CDuiString junkGuid = Names()->GetItemAt(2)->GetUserData();
    EXPECT_EQ("junk", ReadBytes(dir.Path() + junkGuid.str() + L".mac"));
    editor->SaveMacro();
    EXPECT_EQ(64, MacroFile(junkGuid.str())["Version"].asInt());
    EXPECT_TRUE(editor->ImportMacro(L"").IsEmpty());
}

TEST_F(MacroEditorTest, ARowWithoutGuidLeavesTheActionsAlone) {
    WriteConfig({{"m", "g"}, {"nameless", ""}});
    WriteMacro(L"g", {R"({"Action":"down","Button":1,"Type":1,"Delay":"3"})"});
    ASSERT_TRUE(Open());
    Select(0);
    // An empty Guid names no file, so the load does nothing and the one row of the macro selected
    // before stays.
    Select(1);
    EXPECT_EQ(1, Actions()->GetCount());
    editor->SaveMacro();  // writes nothing for it
    EXPECT_FALSE(FileExists(dir.Path() + L".mac"));
}

TEST_F(MacroEditorTest, MovesKeepTheStepAndSelectIt) {
    WriteConfig({{"m", "g"}});
    std::vector<std::string> events;
    // Step i has delay i, so the list of delays read back from the rows shows the order of the
    // steps directly.
    for (int i = 0; i < 20; ++i)
        events.push_back("{\"Action\":\"down\",\"Button\":" + std::to_string(4 + i) + ",\"Type\":10,\"Delay\":\"" + std::to_string(i) + "\"}");
    Json::Value doc;
    // The cast is needed because Json::Value has several index overloads, and a size_t would be
    // ambiguous between them.
    for (size_t i = 0; i < events.size(); ++i) doc["Events"][(int)i] = ParseJson(events[i]);
    ASSERT_TRUE(WriteJson(dir.Path() + L"g.mac", doc));
    ASSERT_TRUE(Open());
    Select(0);
    auto delays = [&] {
        std::vector<int> v;
        for (int i = 0; i < Actions()->GetCount(); ++i) v.push_back(std::stoi(RowEvent(i)["Delay"].asString()));
        return v;
    };
    // Nothing selected, first row up, last row down: no change.
    const std::vector<int> start = delays();
    editor->MoveActionUp();
    Actions()->SelectItem(0);
    editor->MoveActionUp();
    editor->MoveActionToTop();
    Actions()->SelectItem(19);
    editor->MoveActionDown();
    editor->MoveActionToBottom();
    EXPECT_EQ(start, delays());

    // The selection follows the moved step. Step 0 goes to index 1; then step 2 goes from index 2
    // to 19, which pulls step 3 up to index 2. MoveActionToTop needs no new selection, as step 2
    // is still the selected one.
    Actions()->SelectItem(0);
    editor->MoveActionDown();
    EXPECT_EQ(1, Actions()->GetCurSel());
    EXPECT_EQ(0, delays()[1]);
    EXPECT_EQ(L"keyboard_key_A||0", Row(1));
    Actions()->SelectItem(2);
    editor->MoveActionToBottom();
    EXPECT_EQ(19, Actions()->GetCurSel());
    EXPECT_EQ(2, delays()[19]);
    EXPECT_EQ(3, delays()[2]);
    editor->MoveActionToTop();
    EXPECT_EQ(0, Actions()->GetCurSel());
    EXPECT_EQ(2, delays()[0]);
    Actions()->SelectItem(5);
    editor->DeleteSelectedAction();
    EXPECT_EQ(19, Actions()->GetCount());
    editor->DeleteSelectedAction();  // no row selected now, or the next one: never a crash
    EXPECT_LE(Actions()->GetCount(), 19);
}

TEST_F(MacroEditorTest, AListFileThatCannotBeReadIsNotReplaced) {
    WriteConfig({{"a", "g0"}, {"b", "g1"}});
    ASSERT_TRUE(Open());
    const std::string before = ReadBytes(dir.Path() + L"macro.config");
    // Share mode 0 makes any other open of the file fail while this handle is held, so the editor
    // finds a list that exists but cannot be read.
    HANDLE held = CreateFileW((dir.Path() + L"macro.config").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(editor->AddMacro().IsEmpty());
    EXPECT_EQ(2, Names()->GetCount());
    // Must come before the comparison, as ReadBytes would be locked out by the handle as well.
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(dir.Path() + L"macro.config"));
}

TEST_F(MacroEditorTest, AGuidThatIsNoPlainFileNameNeverLeadsOutOfTheFolder) {
    ASSERT_TRUE(WriteBytes(dir.Path() + L"victim.mac", "keep"));
    CreateDirectoryW((dir.Path() + L"sub").c_str(), nullptr);
    // With .mac added, this Guid would resolve to victim.mac in the folder above sub. Save and
    // delete must both leave that file alone, yet the entry itself can still be deleted and gives
    // its index 0.
    WriteConfig({{"evil", "sub\\..\\victim"}});
    ASSERT_TRUE(Open());
    Select(0);
    editor->SaveMacro();
    EXPECT_EQ(0, editor->DeleteSelectedMacro());
    EXPECT_EQ("keep", ReadBytes(dir.Path() + L"victim.mac"));
}
