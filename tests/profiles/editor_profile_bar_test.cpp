// The profile list bar in a real window: its list file, first run, selection, function tabs
// and the list operations, on real files in a temporary user folder.
#include <gtest/gtest.h>
#include <set>
#include "DeviceProfileUI.h"
#include "ListFiles.h"
#include "JsonFile.h"
#include "StringHelpers.h"
#include "editor_window.h"

using DuiLib::CComboUI;
using DuiLib::CDuiString;
using DuiLib::COptionUI;
using namespace testsupport;

namespace {

// The combo and the tabs that the tests look up come from the included skin file, so a folder
// without it mounts a bar with no children. Open finds the bar by the name given here.
const wchar_t* const kBar =
    L"<DeviceProfile name=\"DeviceProfileItem\"><Include source=\"XML\\CustomControlXML\\DeviceProfile.xml\" />"
    L"</DeviceProfile>";

// Gives the four members that the bar itself writes for a new entry. An empty link name and a zero
// link flag are also what the first-run test expects in the file.
Json::Value Entry(const char* name, const char* id) {
    Json::Value e;
    e["profilename"] = name;
    e["profileUUID"] = id;
    e["profileislink"] = 0;
    e["profilelinkmame"] = "";
    return e;
}

// Each test has its own folder, but the window is shared by the whole process, so nothing of the
// window's content may be relied on before Open has mounted a new bar. The helpers that use window
// need Open to have run, as the pointer is null until then.
class ProfileBarTest : public ::testing::Test {
protected:
    // The template's mode is 6, while WriteList numbers its profiles 1, 2, 3. A 6 in a profile
    // file therefore shows that its content came from the template.
    void SetUp() override {
        Json::Value def;
        def["Device"][0]["LightInfo"]["LEDREGMode"] = 6;
        def["Device"][0]["CustomEQNameInfo"] = "template-eq";
        ASSERT_TRUE(WriteJson(dir.Path() + L"keyboard.Json", def));
    }

    // Writes a list file of the given entries (name, id) with a profile file for each.
    void WriteList(std::initializer_list<std::pair<const char*, const char*>> entries, int select = -1) {
        Json::Value list;
        list["profilelist"] = Json::Value(Json::arrayValue);
        int i = 0;
        for (auto& [name, id] : entries) {
            // The index is raised here, before the mode is set below, so the mode is the one-based
            // position: the first profile file gets 1, the second 2.
            list["profilelist"][i++] = Entry(name, id);
            Json::Value profile;
            profile["profilename"] = name;
            profile["profileUUID"] = id;
            profile["Device"][0]["LightInfo"]["LEDREGMode"] = i;
            // A fatal assertion leaves only this helper, not the calling test, and needs a
            // function returning void.
            ASSERT_TRUE(WriteJson(dir.Path() + Utf8ToWide(id) + L".Json", profile));
        }
        // With the default of -1 the member is left out altogether, so such a list stands for one
        // that has never stored a selection.
        if (select >= 0) list["profileselect"] = select;
        // The list is JSON in spite of its extension.
        ASSERT_TRUE(WriteJson(dir.Path() + L"ProfileList.ini", list));
    }
    static std::wstring Utf8ToWide(const std::string& s) { return Utf8ToDuiString(s).str(); }

    // Opens the window and sets the bar up as a page does.
    CDeviceProfileUI* Open(int deviceType = 1) {
        window = &editortest::SharedWindow();
        window->Mount(kBar);
        bar = window->Find<CDeviceProfileUI>(L"DeviceProfileItem");
        // Null makes the caller's ASSERT_TRUE(Open()) stop the test. A missing combo means the
        // included skin did not load, and the helpers below would then work on a null pointer.
        if (!bar || !window->Find(L"device_profile_combo")) return nullptr;
        bar->SetDeviceType(deviceType);
        // The paths have to be set before the list is loaded, since they say which folder holds
        // the list and which template a first run copies.
        bar->SetProfilePaths(dir.Path().c_str(), dir.File(L"keyboard.Json"));
        bar->LoadProfileList();
        bar->SelectFunctionTab(1);
        window->Layout();
        // Loading and the tab selection above may raise notifications. Dropping them lets a test
        // count only those caused by its own calls.
        window->notes.clear();
        return bar;
    }
    CComboUI* Combo() { return window->Find<CComboUI>(L"device_profile_combo"); }
    // Reads what the combo shows, while ListNames reads what is on disk. Tests compare both where
    // screen and file have to agree.
    std::vector<std::wstring> Items() {
        std::vector<std::wstring> v;
        for (int i = 0; i < Combo()->GetCount(); ++i) v.push_back(Combo()->GetItemAt(i)->GetText().str());
        return v;
    }
    // Parses the file anew on each call, so a result shows the disk at that moment and not what
    // the bar holds in memory.
    Json::Value List() { return ParseJson(ReadBytes(dir.Path() + L"ProfileList.ini")); }
    std::vector<std::string> ListNames() {
        std::vector<std::string> v;
        // The local keeps the document alive during the loop; looping over a member of the
        // temporary that List returns would leave the reference dangling.
        const Json::Value list = List();
        for (auto& e : list["profilelist"]) v.push_back(e["profilename"].asString());
        return v;
    }
    Json::Value ProfileFile(const std::string& id) { return ParseJson(ReadBytes(dir.Path() + Utf8ToWide(id) + L".Json")); }
    // Ids made by the bar contain the time and cannot be known beforehand, so tests fetch them
    // from the list by position.
    std::string IdAt(int i) { return List()["profilelist"][i]["profileUUID"].asString(); }

    TempFolder dir;
    editortest::EditorWindow* window = nullptr;
    // Points into the control tree mounted last. After another Mount it has to be looked up again,
    // as the test with the childless bar does.
    CDeviceProfileUI* bar = nullptr;
};

}  // namespace

// The folder holds nothing but the template here, so loading has to make both the list and the
// first profile file.
TEST_F(ProfileBarTest, FirstRunCreatesProfile1FromTheTemplate) {
    ASSERT_TRUE(Open());
    const Json::Value list = List();
    ASSERT_EQ(1u, list["profilelist"].size());
    const Json::Value& e = list["profilelist"][0];
    EXPECT_EQ("profile1", e["profilename"].asString());
    EXPECT_EQ(0, e["profileislink"].asInt());
    // Checked apart from the value, because a missing member would read as an empty string too.
    ASSERT_TRUE(e.isMember("profilelinkmame"));
    EXPECT_EQ("", e["profilelinkmame"].asString());
    EXPECT_EQ(0, list["profileselect"].asInt());
    const std::string id = e["profileUUID"].asString();
    // Seventeen digits (4+2+2+2+2+2+3) and six underscores make 23, which holds only if each part
    // is padded with zeros.
    EXPECT_EQ(23u, id.size()) << id;  // yyyy_mm_dd_hh_mm_ss_mmm
    EXPECT_EQ(Utf8ToWide(id), bar->GetCurrentProfileId().str());

    const Json::Value profile = ProfileFile(id);
    EXPECT_EQ("profile1", profile["profilename"].asString());
    EXPECT_EQ(id, profile["profileUUID"].asString());
    // The name and id were put into a copy of the template; its other content came along.
    EXPECT_EQ(6, profile["Device"][0]["LightInfo"]["LEDREGMode"].asInt());

    EXPECT_EQ(std::vector<std::wstring>{L"profile1"}, Items());
    EXPECT_EQ(0, bar->GetSelectedProfileIndex());
    EXPECT_EQ(L"profile1", bar->GetProfileNameEditText().str());
}

TEST_F(ProfileBarTest, AnEmptyListIsReplacedAndItsOtherMembersKept) {
    Json::Value list;
    list["profilelist"] = Json::Value(Json::arrayValue);
    // A member the bar has no use for. It survives only if the first entry is added to the
    // document that was read, instead of a new document replacing it.
    list["mine"] = "kept";
    ASSERT_TRUE(WriteJson(dir.Path() + L"ProfileList.ini", list));
    ASSERT_TRUE(Open());
    EXPECT_EQ("kept", List()["mine"].asString());
    EXPECT_EQ(std::vector<std::string>{"profile1"}, ListNames());
}

TEST_F(ProfileBarTest, StoredSelectionIsShownAndTheFileKeepsItsContent) {
    // A non-ASCII name goes through the file as UTF-8 and shows unchanged.
    WriteList({{"one", "id_1"}, {"two", "id_2"}, {"dr\xC3\xA9i \xE4\xB8\x89", "id_3"}}, 2);
    // Compared as parsed values after loading, so a rewrite that kept the content would pass, but
    // a lost or changed member would not.
    const Json::Value before = List();
    ASSERT_TRUE(Open());
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two", L"dr\u00e9i \u4e09"}), Items());
    EXPECT_EQ(2, bar->GetSelectedProfileIndex());
    EXPECT_EQ(L"id_3", bar->GetCurrentProfileId().str());
    EXPECT_EQ(L"dr\u00e9i \u4e09", bar->GetProfileNameEditText().str());
    EXPECT_EQ(before, List());
}

TEST_F(ProfileBarTest, SelectionThatNamesNoEntryFallsBackToTheFirst) {
    // Valid indexes are 0 to 2. The cases are a list without a stored selection, the index just
    // past the end and one far beyond it.
    for (int select : {-1, 3, 99}) {
        WriteList({{"one", "id_1"}, {"two", "id_2"}, {"three", "id_3"}}, select);
        ASSERT_TRUE(Open());
        EXPECT_EQ(0, bar->GetSelectedProfileIndex()) << select;
        EXPECT_EQ(L"id_1", bar->GetCurrentProfileId().str());
        // The fallback goes to the file as well: a stored 3 or 99 reads back as 0.
        EXPECT_EQ(0, List()["profileselect"].asInt());
        EXPECT_EQ(3u, List()["profilelist"].size()) << "no entries made up for a bad index";
    }
}

TEST_F(ProfileBarTest, ShellSelectionRewritesTheStoredSelection) {
    WriteList({{"one", "id_1"}, {"two", "id_2"}}, 0);
    ASSERT_TRUE(Open());
    // The second argument decides whether the combo announces the change. Without the announcement
    // the stored selection, the current id and the name edit still have to follow.
    bar->SelectProfile(1, false);
    EXPECT_TRUE(window->Types({L"itemselect"}).empty());
    EXPECT_EQ(1, List()["profileselect"].asInt());
    EXPECT_EQ(L"id_2", bar->GetCurrentProfileId().str());
    EXPECT_EQ(L"two", bar->GetProfileNameEditText().str());
    bar->SelectProfile(0, true);
    // Notifications have been collected since Open, so exactly one entry shows that the silent
    // call above added none.
    EXPECT_EQ(std::vector<std::wstring>{L"itemselect:device_profile_combo"}, window->Types({L"itemselect"}));
}

TEST_F(ProfileBarTest, FunctionTabsByDeviceKind) {
    // The flags stand in the order of the names array below, and type is the number handed to
    // SetDeviceType through Open.
    struct Case { int type; std::vector<bool> visible; };
    // deng, key, macro, system, cursor, voice, magic, virtual 7.1 (the skin hides the last three)
    const Case cases[] = {
        {1, {true, true, true, true, false, false, false, false}},
        {2, {true, true, true, true, true, false, false, false}},
        {3, {true, false, false, false, false, false, false, false}},
        {7, {true, false, false, false, false, true, true, true}},
    };
    const wchar_t* names[] = {L"deng_Op_tab", L"key_Op_tab", L"macro_Op_tab", L"system_Op_tab",
                              L"cursor_Op_tab", L"4170_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
    for (const Case& c : cases) {
        ASSERT_TRUE(Open(c.type));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.visible[i], window->Find(names[i])->IsVisible()) << c.type << " " << names[i];
    }
    // Tab numbers start at 1, so 5 is index 4, the cursor tab. The bar is still the one opened
    // last, with type 7, where this tab is hidden: selecting does not depend on being visible.
    bar->SelectFunctionTab(5);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(i == 4, window->Find<COptionUI>(names[i])->IsSelected()) << names[i];
    // One below and one above the range 1 to 8. Both are ignored and the cursor tab stays
    // selected.
    for (int tab : {0, 9}) {
        bar->SelectFunctionTab(tab);
        EXPECT_TRUE(window->Find<COptionUI>(L"cursor_Op_tab")->IsSelected());
    }
    // Covers the calls since the last Open: selecting a tab from code raises no notification.
    EXPECT_TRUE(window->Types({L"selectchanged"}).empty());
}

TEST_F(ProfileBarTest, MenuAndEditWithoutTheirControls) {
    ASSERT_TRUE(Open());
    EXPECT_FALSE(bar->IsProfileMenuVisible());
    bar->ShowProfileMenu(true);
    EXPECT_TRUE(bar->IsProfileMenuVisible());
    bar->SetProfileNameEditText(L"typed");
    EXPECT_EQ(L"typed", bar->GetProfileNameEditText().str());

    // A bar without children: first run still creates the list; everything else is inert.
    TempFolder other;
    // Without the include there is no combo, edit or menu, so each call below has to cope with
    // controls that are not found.
    window->Mount(L"<DeviceProfile name=\"DeviceProfileItem\" />");
    bar = window->Find<CDeviceProfileUI>(L"DeviceProfileItem");
    ASSERT_TRUE(bar);
    // The list goes into a second, empty folder while the template still comes from the first one.
    // That makes this a first run again.
    bar->SetProfilePaths(other.Path().c_str(), dir.File(L"keyboard.Json"));
    bar->LoadProfileList();
    EXPECT_EQ(1u, ParseJson(ReadBytes(other.Path() + L"ProfileList.ini"))["profilelist"].size());
    // With no combo there is no selection to report, although the list on disk has an entry.
    EXPECT_EQ(-1, bar->GetSelectedProfileIndex());
    EXPECT_EQ(L"", bar->GetProfileNameEditText().str());
    EXPECT_FALSE(bar->IsProfileMenuVisible());
    EXPECT_EQ(0, bar->RenameProfile(L"x"));
    // The count below is still one: without the controls an add does not reach the list file
    // either.
    bar->AddProfile();
    EXPECT_EQ(1u, ParseJson(ReadBytes(other.Path() + L"ProfileList.ini"))["profilelist"].size());
}

// ---- operations ---------------------------------------------------------------------------

TEST_F(ProfileBarTest, AddTakesTheLowestFreeNumberAndRecordsItAsSelected) {
    // Names are compared without regard to case: Profile2 takes number 2, so the next free name is
    // profile3.
    WriteList({{"profile1", "id_1"}, {"Profile2", "id_2"}}, 0);
    ASSERT_TRUE(Open());
    bar->AddProfile();
    EXPECT_EQ((std::vector<std::wstring>{L"profile1", L"Profile2", L"profile3"}), Items());
    EXPECT_EQ(0, bar->GetSelectedProfileIndex()) << "the page keeps its profile";
    EXPECT_EQ(L"id_1", bar->GetCurrentProfileId().str());
    // The list file and the combo differ on purpose after an add: the file records index 2, the
    // new entry, while the bar stays on index 0.
    EXPECT_EQ(2, List()["profileselect"].asInt()) << "selected at the next start";
    const std::string id = IdAt(2);
    EXPECT_EQ(0, List()["profilelist"][2]["profileislink"].asInt());
    EXPECT_TRUE(List()["profilelist"][2].isMember("profilelinkmame"));
    const Json::Value profile = ProfileFile(id);
    EXPECT_EQ("profile3", profile["profilename"].asString());
    EXPECT_EQ(id, profile["profileUUID"].asString());
    EXPECT_EQ(6, profile["Device"][0]["LightInfo"]["LEDREGMode"].asInt());

    // Numbers 2 and 3 are taken and 1 is free, so the gap is filled. The new entry still goes to
    // the end of the list, whatever its number.
    WriteList({{"profile2", "id_2"}, {"profile3", "id_3"}}, 0);
    ASSERT_TRUE(Open());
    bar->AddProfile();
    EXPECT_EQ("profile1", ListNames().back());
}

TEST_F(ProfileBarTest, FiftyEntriesStopAddButNotCopyOrImport) {
    ASSERT_TRUE(Open());
    // The first run already made one entry, so 49 of these calls add one and the last 11 are
    // refused at the limit of 50.
    for (int i = 0; i < 60; ++i) bar->AddProfile();
    ASSERT_EQ(50, Combo()->GetCount());
    ASSERT_EQ(50u, List()["profilelist"].size());
    // Each new entry has its own id and file, however fast they come (ids are taken to the
    // millisecond).
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        ids.insert(IdAt(i));
        EXPECT_EQ(ListNames()[i], ProfileFile(IdAt(i))["profilename"].asString());
    }
    // A set drops duplicates, so 50 members mean that no two entries share an id and no profile
    // file was written over by a later add.
    EXPECT_EQ(50u, ids.size());
    // The limit holds for adding only. The adds left profile1 selected, so that is the profile
    // copied, as entry 51.
    bar->CopyProfile();
    EXPECT_EQ(51, Combo()->GetCount());
    EXPECT_EQ("profile1 copy", ListNames().back());
}

TEST_F(ProfileBarTest, CopyAppendsCopyUntilTheNameIsFree) {
    // The first try, Game copy, clashes with game copy because case is ignored, so the suffix is
    // appended once more.
    WriteList({{"Game", "id_1"}, {"game copy", "id_2"}}, 0);
    ASSERT_TRUE(Open());
    bar->CopyProfile();
    EXPECT_EQ("Game copy copy", ListNames().back());
    // Unlike an add, a copy leaves the stored selection where it was.
    EXPECT_EQ(0, List()["profileselect"].asInt());
    EXPECT_EQ(0, bar->GetSelectedProfileIndex());
    const Json::Value copy = ProfileFile(IdAt(2));
    EXPECT_EQ("Game copy copy", copy["profilename"].asString());
    EXPECT_EQ(IdAt(2), copy["profileUUID"].asString());
    EXPECT_EQ(1, copy["Device"][0]["LightInfo"]["LEDREGMode"].asInt()) << "the source's profile, not the template";
}

TEST_F(ProfileBarTest, ImportNamesTheProfileAfterItsFile) {
    // Night is taken by night, and Night(1) is taken as well. The next try appends to the last one
    // instead of starting over, which gives Night(1)(2).
    WriteList({{"night", "id_1"}, {"Night(1)", "id_2"}}, 1);
    ASSERT_TRUE(Open());
    Json::Value imported;
    // Neither this name nor the id below may survive the import: the name comes from the file's
    // title and the id is newly made. Keeping the old id would let two entries name one profile
    // file.
    imported["profilename"] = "something else";
    imported["profileUUID"] = "old";
    imported["Device"][0]["LightInfo"]["LEDREGMode"] = 9;
    ASSERT_TRUE(WriteJson(dir.Path() + L"Night.json", imported));
    bar->ImportProfile(dir.File(L"Night.json"));
    EXPECT_EQ("Night(1)(2)", ListNames().back());
    EXPECT_EQ(1, List()["profileselect"].asInt());
    const Json::Value stored = ProfileFile(IdAt(2));
    EXPECT_EQ("Night(1)(2)", stored["profilename"].asString());
    EXPECT_EQ(IdAt(2), stored["profileUUID"].asString());
    EXPECT_NE("old", IdAt(2));
    // The 9 is only in the imported file, so the settings were carried over and not taken from the
    // template.
    EXPECT_EQ(9, stored["Device"][0]["LightInfo"]["LEDREGMode"].asInt());
}

TEST_F(ProfileBarTest, DeleteRecordsTheEntryBeforeAndRemovesTheFile) {
    struct Case { int selected; int recorded; std::vector<std::string> left; };
    // The recorded index is that of the entry before the deleted one, and 0 when the first is
    // deleted: 2 gives 1, 1 gives 0, 0 stays 0.
    const Case cases[] = {{0, 0, {"two", "three"}}, {2, 1, {"one", "two"}}, {1, 0, {"one", "three"}}};
    for (const Case& c : cases) {
        WriteList({{"one", "id_1"}, {"two", "id_2"}, {"three", "id_3"}}, c.selected);
        ASSERT_TRUE(Open());
        int recordedBeforeReselect = -1;
        // Reads the file at the moment of the first itemselect, since the reselection that follows
        // may store another index. The list therefore has to be saved before the combo announces
        // its new choice; -1 would mean that no notification came.
        window->onNotify = [&](DuiLib::TNotifyUI& msg) {
            if (msg.sType == L"itemselect" && recordedBeforeReselect < 0) recordedBeforeReselect = List()["profileselect"].asInt();
        };
        bar->DeleteProfile();
        // The handler refers to locals of this loop, while the window outlives the test. Left in
        // place, it would be called later with dangling references.
        window->onNotify = nullptr;
        EXPECT_EQ(c.left, ListNames()) << c.selected;
        EXPECT_EQ(c.recorded, recordedBeforeReselect) << c.selected;
        // The ids count from 1 and the selection from 0, hence the one added.
        EXPECT_FALSE(FileExists(dir.Path() + L"id_" + std::to_wstring(c.selected + 1) + L".Json"));
        for (int i = 0; i < 3; ++i) {
            if (i != c.selected) EXPECT_TRUE(FileExists(dir.Path() + L"id_" + std::to_wstring(i + 1) + L".Json"));
        }
        // The combo chose a neighbour itself and said so; the shell follows that.
        EXPECT_EQ(std::vector<std::wstring>{L"itemselect:device_profile_combo"}, window->Types({L"itemselect"}));
        EXPECT_EQ(2, Combo()->GetCount());
    }
    // The last remaining profile cannot be deleted: entry and file both stay, so the bar is never
    // left with an empty list.
    WriteList({{"only", "id_1"}}, 0);
    ASSERT_TRUE(Open());
    bar->DeleteProfile();
    EXPECT_EQ(std::vector<std::string>{"only"}, ListNames());
    EXPECT_TRUE(FileExists(dir.Path() + L"id_1.Json"));
}

TEST_F(ProfileBarTest, RenameRefusesBlankAndTakenNames) {
    WriteList({{"one", "id_1"}, {"Two", "id_2"}}, 0);
    ASSERT_TRUE(Open());
    // The result tells the outcomes apart: 2 for a blank name, 0 for a refused one and 1 for a
    // rename that was done.
    EXPECT_EQ(2, bar->RenameProfile(L"   "));
    EXPECT_EQ(0, bar->RenameProfile(L"two"));
    EXPECT_EQ((std::vector<std::string>{"one", "Two"}), ListNames());
    // The entry's own name does not count as taken, so a change of case alone is allowed.
    EXPECT_EQ(1, bar->RenameProfile(L"ONE"));
    EXPECT_EQ(1, bar->RenameProfile(L" \u00c9t\u00e9 "));  // kept as typed, blanks included
    EXPECT_EQ((std::vector<std::wstring>{L" \u00c9t\u00e9 ", L"Two"}), Items());
    EXPECT_EQ(L" \u00c9t\u00e9 ", bar->GetProfileNameEditText().str());
    EXPECT_EQ(" \xC3\x89t\xC3\xA9 ", ListNames()[0]);
    EXPECT_EQ(" \xC3\x89t\xC3\xA9 ", ProfileFile("id_1")["profilename"].asString());
    // Only the name in the profile file changes; its settings are those WriteList gave it.
    EXPECT_EQ(1, ProfileFile("id_1")["Device"][0]["LightInfo"]["LEDREGMode"].asInt());
}

TEST_F(ProfileBarTest, ResetPutsTheTemplateBackKeepingNameIdAndHeadsetPresets) {
    // Type 7 keeps the equalizer members of the old profile, while type 1 takes everything but
    // name and id from the template.
    for (int type : {1, 7}) {
        WriteList({{"one", "id_1"}, {"two", "id_2"}}, 1);
        Json::Value mine = ProfileFile("id_2");
        mine["Device"][0]["CustomEQNameInfo"] = "my-eq";
        mine["Device"][0]["CustomEQHzValueInfo"][0] = 3;
        ASSERT_TRUE(WriteJson(dir.Path() + L"id_2.Json", mine));
        const std::string listBefore = ReadBytes(dir.Path() + L"ProfileList.ini");
        ASSERT_TRUE(Open(type));
        // Taken after opening, because loading may itself write the list. The comparison at the
        // end then concerns the reset alone.
        const std::string listSelected = ReadBytes(dir.Path() + L"ProfileList.ini");
        bar->ResetProfile();
        const Json::Value reset = ProfileFile("id_2");
        EXPECT_EQ("two", reset["profilename"].asString());
        EXPECT_EQ("id_2", reset["profileUUID"].asString());
        EXPECT_EQ(6, reset["Device"][0]["LightInfo"]["LEDREGMode"].asInt()) << type;
        if (type == 7) {
            EXPECT_EQ("my-eq", reset["Device"][0]["CustomEQNameInfo"].asString());
            // The template has no such member, so the value can only come from the profile as it
            // was before the reset.
            EXPECT_EQ(3, reset["Device"][0]["CustomEQHzValueInfo"][0].asInt());
        } else {
            EXPECT_EQ("template-eq", reset["Device"][0]["CustomEQNameInfo"].asString());
        }
        EXPECT_EQ(listSelected, ReadBytes(dir.Path() + L"ProfileList.ini"));
        (void)listBefore;
    }
}

TEST_F(ProfileBarTest, ExportWritesTheProfileFileAsStyledJson) {
    WriteList({{"one", "id_1"}, {"two", "id_2"}}, 1);
    ASSERT_TRUE(Open());
    bar->ExportProfile(dir.File(L"out.json"));
    EXPECT_EQ(FormatJsonFileText(ProfileFile("id_2")), ReadBytes(dir.Path() + L"out.json"));

    // A profile that cannot be read is not exported over the chosen file.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"out.json", "keep me"));
    // A share mode of 0 makes other attempts to open the file fail until the handle is closed, so
    // the bar cannot read the selected profile.
    HANDLE held = CreateFileW((dir.Path() + L"id_2.Json").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    bar->ExportProfile(dir.File(L"out.json"));
    CloseHandle(held);
    EXPECT_EQ("keep me", ReadBytes(dir.Path() + L"out.json"));
}

TEST_F(ProfileBarTest, OperationsReportAFileThatCouldNotBeWritten) {
    WriteList({{"one", "id_1"}, {"two", "id_2"}}, 1);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(bar->ExportProfile(dir.File(L"out.json")));
    // Export does not create missing folders; it returns false and leaves nothing at the path.
    const std::wstring nowhere = dir.Path() + L"no such folder\\out.json";
    EXPECT_FALSE(bar->ExportProfile(nowhere.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(nowhere.c_str()));

    EXPECT_TRUE(bar->AddProfile());
    // A list that cannot be written: the new entry is not reported as added.
    const std::wstring gone = dir.Path() + L"gone\\";
    // Only the paths change and the list is not loaded again, so the combo keeps its three items:
    // two from the list and one just added. Both calls below have to fail without adding a fourth.
    bar->SetProfilePaths(gone.c_str(), dir.File(L"keyboard.Json"));
    EXPECT_FALSE(bar->AddProfile());
    EXPECT_FALSE(bar->CopyProfile());
    EXPECT_EQ(3u, Items().size());
}

TEST_F(ProfileBarTest, AListThatCannotBeReadIsNeverRewritten) {
    WriteList({{"one", "id_1"}, {"two", "id_2"}}, 0);
    const std::string before = ReadBytes(dir.Path() + L"ProfileList.ini");
    HANDLE held = CreateFileW((dir.Path() + L"ProfileList.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // A list that exists but cannot be opened must not be taken for a missing one, or the first
    // run would replace the user's entries with a single profile1.
    ASSERT_TRUE(Open());  // no first-run list over it
    EXPECT_EQ(0, Combo()->GetCount());
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(dir.Path() + L"ProfileList.ini"));

    // Changes while the list is held elsewhere leave list, combo and files as they were.
    ASSERT_TRUE(Open());
    const std::string opened = ReadBytes(dir.Path() + L"ProfileList.ini");
    held = CreateFileW((dir.Path() + L"ProfileList.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // These three are judged by their effects: after the handle is closed, the list bytes and the
    // combo items have to be the same as before.
    bar->AddProfile();
    bar->CopyProfile();
    bar->DeleteProfile();
    // A name the list could not take is refused, and nothing shows it as done.
    const std::string profileBefore = ReadBytes(dir.Path() + L"id_1.Json");
    EXPECT_EQ(0, bar->RenameProfile(L"renamed"));
    CloseHandle(held);
    EXPECT_EQ(opened, ReadBytes(dir.Path() + L"ProfileList.ini"));
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), Items());
    // The profile file also holds the name, so a refused rename must not have stored the new one
    // there.
    EXPECT_EQ(profileBefore, ReadBytes(dir.Path() + L"id_1.Json"));
}

TEST_F(ProfileBarTest, AnIdThatIsNoPlainFileNameNeverLeadsOutOfTheFolder) {
    // A hand-edited list: deleting its entry must not delete a file elsewhere.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"victim.Json", "{}"));
    // The folder has to exist for the id below to resolve to victim.Json; otherwise the file would
    // survive for the wrong reason.
    CreateDirectoryW((dir.Path() + L"sub").c_str(), nullptr);
    Json::Value list;
    list["profilelist"][0] = Entry("one", "id_1");
    list["profilelist"][1] = Entry("evil", "sub\\..\\victim");
    list["profileselect"] = 1;
    ASSERT_TRUE(WriteJson(dir.Path() + L"ProfileList.ini", list));
    ASSERT_TRUE(Open());
    // An id containing path separators counts as no id at all, so neither reset nor delete has a
    // file to work on.
    EXPECT_EQ(L"", bar->GetCurrentProfileId().str());
    bar->ResetProfile();
    bar->DeleteProfile();
    EXPECT_TRUE(FileExists(dir.Path() + L"victim.Json"));
    EXPECT_EQ("{}", ReadBytes(dir.Path() + L"victim.Json"));
    // The entry itself still goes from the list; only the file it pointed at is left alone.
    EXPECT_EQ(std::vector<std::string>{"one"}, ListNames());
}

// A list that does not parse must not orphan the user's profiles: its bytes are kept under a
// name that says so and the list is rebuilt from the profile files, whose names and ids are
// inside them, in the order of their ids (the times they were made).
TEST_F(ProfileBarTest, ADamagedListIsSetAsideAndRebuiltFromTheProfileFiles) {
    // Stored in the reverse order of their ids, so the order expected below can only come from
    // sorting by id.
    WriteList({{"later", "2024_05_01_10_00_00_000"}, {"first", "2023_01_01_10_00_00_000"}}, 1);
    // Well-formed, but the id inside, other, is not the name of the file, stray. The rebuilt list
    // leaves it out.
    ASSERT_TRUE(WriteBytes(dir.Path() + L"stray.Json", "{\"profilename\":\"x\",\"profileUUID\":\"other\"}"));
    ASSERT_TRUE(WriteBytes(dir.Path() + L"ProfileList.ini", "{\"profilelist\":[{\"profilename\":"));
    ASSERT_TRUE(Open());
    EXPECT_EQ((std::vector<std::string>{"first", "later"}), ListNames());
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"later"}), Items());
    // The stored selection of 1 was lost with the damaged bytes, so the first rebuilt entry
    // becomes current.
    EXPECT_EQ(L"2023_01_01_10_00_00_000", bar->GetCurrentProfileId().str());
    EXPECT_EQ("", List()["profilelist"][0]["profilelinkmame"].asString());

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir.Path() + L"ProfileList.ini.damaged-*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    FindClose(find);
    EXPECT_EQ("{\"profilelist\":[{\"profilename\":", ReadBytes(dir.Path() + data.cFileName));

    // Nothing to rebuild from: the first run, with the damaged bytes still kept.
    TempFolder empty;
    ASSERT_TRUE(WriteBytes(empty.Path() + L"ProfileList.ini", "[[["));
    bar->SetProfilePaths(empty.Path().c_str(), dir.File(L"keyboard.Json"));
    Json::Value doc;
    // Reading the list is enough to set a damaged one aside. With no profile files to rebuild from
    // it reports Missing, the status that leads to a first run.
    EXPECT_EQ(JsonReadStatus::Missing, ReadFileList(kProfileListFile, empty.Path().c_str(), doc));
    find = FindFirstFileW((empty.Path() + L"ProfileList.ini.damaged-*").c_str(), &data);
    EXPECT_NE(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST_F(ProfileBarTest, DeleteKeepsAFileThatAnotherEntryStillNames) {
    WriteList({{"one", "id_1"}, {"two", "id_2"}}, 0);
    Json::Value list = List();
    // Index 2 is a third entry that shares id_1 with the selected first one. Deleting the file
    // along with the first entry would leave this one without its profile.
    list["profilelist"][2] = Entry("one again", "id_1");  // an imported or hand-edited list
    ASSERT_TRUE(WriteJson(dir.Path() + L"ProfileList.ini", list));
    ASSERT_TRUE(Open());
    bar->DeleteProfile();
    EXPECT_EQ((std::vector<std::string>{"two", "one again"}), ListNames());
    EXPECT_TRUE(FileExists(dir.Path() + L"id_1.Json"));
}
