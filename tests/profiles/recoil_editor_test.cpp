// The recoil pattern editor in a real window, on real recoil files in a temporary user folder
// with templates in another.
#include <gtest/gtest.h>
#include "JsonFile.h"
#include "MacroEvent.h"
#include "ShootControlUI.h"
#include "editor_window.h"

using DuiLib::CDuiString;
using DuiLib::COptionUI;
using namespace testsupport;

namespace {

// Every test starts with four templates and no user patterns. A test that needs a special user
// file writes it before Open(), because by the time Open() returns the missing ones have been
// filled in.
class RecoilEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryW((dir.Path() + L"templates").c_str(), nullptr);
        for (int gun = 0; gun < 4; ++gun) {
            Json::Value t;
            // Each bullet owns six consecutive events, starting at 6 * b. Only steps 2 (x) and 3
            // (y and delay) are filled here, so the last index is 6 * 29 + 3 = 177. The array is
            // 178 long, with null in the gaps.
            for (int b = 0; b < 30; ++b) {
                t["Events"][6 * b + 2] = ParseJson(R"({"Action":"up","Button":0,"Delay":5,"Type":4})");
                t["Events"][6 * b + 3]["Action"] = "up";
                // Gun 3, bullet 29 gives 329, so one look at the y edit shows which gun and bullet
                // were loaded.
                t["Events"][6 * b + 3]["Button"] = gun * 100 + b;  // tells gun and bullet apart
                t["Events"][6 * b + 3]["Delay"] = 100;
                t["Events"][6 * b + 3]["Type"] = 5;
            }
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half a
            // set of templates.
            ASSERT_EQ(0, CJsonFile::WriteJsonFile(TemplateFile(gun), t));
        }
    }
    CDuiString UserFile(int gun) { return dir.File((L"ShootData_" + std::to_wstring(gun) + L".Shoot").c_str()); }
    CDuiString TemplateFile(int gun) {
        return dir.File((L"templates\\ShootData_" + std::to_wstring(gun) + L".Shoot").c_str());
    }
    // Parses the file again on each call, so the tests compare what is on disk and not what the
    // editor holds in memory.
    Json::Value User(int gun) { return ParseJson(ReadBytes(UserFile(gun).str())); }

    // Sets the editor up as the mouse page does.
    CShootControlUI* Open() {
        window = &editortest::SharedWindow();
        window->Mount(L"<ShootControl name=\"ShootControlItem\"><Include source=\"XML\\CustomControlXML\\ShootControl.xml\" />"
                      L"</ShootControl>");
        editor = window->Find<CShootControlUI>(L"ShootControlItem");
        // Finding an edit from inside the included XML shows that the include was loaded too.
        // Callers wrap Open() in ASSERT_TRUE, so a null result ends the test before editor is
        // used.
        if (!editor || !window->Find(L"bullet_x_eidt")) return nullptr;
        // Both folders must be known before the first selection, since SelectBullet fills the
        // edits from the gun's file.
        editor->SetShootDataDir(dir.Path().c_str());
        editor->SetDefaultShootDataDir((dir.Path() + L"templates\\").c_str());
        editor->InitControls();
        editor->SelectGun(0);
        editor->SelectBullet(0);
        // Drops what the setup itself caused, so a later check of the notes sees only the test's
        // own calls.
        window->notes.clear();
        return editor;
    }
    std::wstring Text(const wchar_t* name) { return window->Find(name)->GetText().str(); }
    bool Checked(const wchar_t* name) { return window->Find<COptionUI>(name)->IsSelected(); }
    // Gives -1 when no option is selected and 99 when several are. With 3 and 7 selected, found
    // goes from 3 to 99, so neither fault can pass for a valid index.
    int SelectedBulletOption() {
        int found = -1;
        for (int b = 0; b < 30; ++b)
            if (Checked((L"bullet_op_" + std::to_wstring(b)).c_str())) found = found < 0 ? b : 99;
        return found;
    }

    TempFolder dir;
    editortest::EditorWindow* window = nullptr;
    CShootControlUI* editor = nullptr;
};

}  // namespace

TEST_F(RecoilEditorTest, MissingPatternsComeFromTheTemplates) {
    // Text that is not JSON counts as a missing pattern, so gun 2 gets its template just like guns
    // 0 and 3, which have no file at all.
    ASSERT_TRUE(WriteBytes(UserFile(2).str(), "not json"));
    Json::Value mine;
    // Holds only the y step of bullet 0, with events 0 to 2 null. Being readable is enough to be
    // kept; the pattern need not be complete.
    mine["Events"][3]["Button"] = 77;
    ASSERT_TRUE(WriteJson(UserFile(1).str(), mine));
    ASSERT_TRUE(Open());
    for (int gun : {0, 2, 3}) EXPECT_EQ(ReadBytes(TemplateFile(gun).str()), ReadBytes(UserFile(gun).str())) << gun;
    EXPECT_EQ(77, User(1)["Events"][3]["Button"].asInt()) << "a readable pattern is kept";
    EXPECT_EQ(0, editor->GetBulletIndex());
    EXPECT_EQ(L"1", Text(L"bullet_select_index"));
    EXPECT_EQ(L"0", Text(L"bullet_y_eidt"));
    EXPECT_EQ(0, SelectedBulletOption());
    EXPECT_TRUE(Checked(L"shoot_gun_op_0"));
    editor->SelectGun(1);
    editor->LoadCurrentBullet();
    EXPECT_EQ(L"77", Text(L"bullet_y_eidt"));
}

TEST_F(RecoilEditorTest, SelectionsAreClampedAndNeverNotify) {
    ASSERT_TRUE(Open());
    struct Case { int asked, shown; };
    // Bullets run from 0 to 29 but are shown counting from 1: asking for 30 selects 29 and shows
    // "30". Gun 0 adds nothing to the marker, so the y edit shows the bare bullet index.
    for (Case c : {Case{30, 29}, Case{-5, 0}, Case{12, 12}}) {
        editor->SelectBullet(c.asked);
        EXPECT_EQ(c.shown, editor->GetBulletIndex());
        EXPECT_EQ(std::to_wstring(c.shown + 1), Text(L"bullet_select_index"));
        EXPECT_EQ(c.shown, SelectedBulletOption());
        EXPECT_EQ(std::to_wstring(c.shown), Text(L"bullet_y_eidt"));
    }
    editor->SelectBullet(0);
    // Stepping stops at either end and does not wrap around.
    editor->SelectPreviousBullet();
    EXPECT_EQ(0, editor->GetBulletIndex());
    editor->SelectBullet(29);
    editor->SelectNextBullet();
    EXPECT_EQ(29, editor->GetBulletIndex());

    editor->SelectGun(7);
    EXPECT_EQ(3, editor->GetGunIndex());
    EXPECT_EQ(3, window->Find<DuiLib::CTabLayoutUI>(L"shoot_image_display_switch")->GetCurSel());
    for (int g = 0; g < 4; ++g) EXPECT_EQ(g == 3, Checked((L"shoot_gun_op_" + std::to_wstring(g)).c_str()));
    EXPECT_EQ(L"29", Text(L"bullet_y_eidt")) << "the bullet is reloaded only by the caller";
    editor->LoadCurrentBullet();
    EXPECT_EQ(L"329", Text(L"bullet_y_eidt"));
    // The notes were cleared at the end of Open(), so this covers every selection made above,
    // clamped ones included.
    EXPECT_TRUE(window->Types({L"selectchanged"}).empty());
}

TEST_F(RecoilEditorTest, ABulletIsWrittenAsSixStepsAndReadBack) {
    ASSERT_TRUE(Open());
    editor->SelectBullet(2);
    window->Find<COptionUI>(L"bullet_x_check")->Selected(true, false);
    window->Find<COptionUI>(L"bullet_y_check")->Selected(false, false);
    window->Find(L"bullet_x_eidt")->SetText(L"12");
    window->Find(L"bullet_y_eidt")->SetText(L"40");
    window->Find(L"bullet_delay_eidt")->SetText(L"90");
    editor->SaveCurrentBullet();
    const Json::Value events = User(0)["Events"];
    struct Six { const char* action; int button, delay, type; };
    // The check state is stored in Action and the distance stays positive: a checked x becomes
    // "down" with 12, an unchecked y becomes "up" with 40. The delay from the edit goes on the y
    // step alone; the other delays do not depend on it.
    const Six expected[6] = {{"down", 1, 10, 1}, {"up", 1, 0, 1}, {"down", 12, 5, 4},
                             {"up", 40, 90, 5},  {"down", 0, 0, 4}, {"up", 0, 0, 5}};
    for (int i = 0; i < 6; ++i) {
        // Bullet 2 starts at 6 * 2 = 12, so its x step is event 14 and its y step event 15.
        const Json::Value& e = events[12 + i];
        EXPECT_EQ(expected[i].action, e["Action"].asString()) << i;
        EXPECT_EQ(expected[i].button, e["Button"].asInt()) << i;
        ASSERT_TRUE(e["Delay"].isInt()) << "recoil files hold the delay as a number";
        EXPECT_EQ(expected[i].delay, e["Delay"].asInt()) << i;
        EXPECT_EQ(expected[i].type, e["Type"].asInt()) << i;
    }
    EXPECT_EQ(178u, events.size()) << "the template's own length is kept";
    // Event 9 is the y step of bullet 1 (6 + 3), which still holds its marker 1.
    EXPECT_EQ(1, events[9]["Button"].asInt()) << "other bullets untouched";

    // Going to another bullet and back forces the edits to be filled from the file; otherwise the
    // checks below would only see the texts typed above.
    editor->SelectBullet(3);
    editor->SelectBullet(2);
    EXPECT_TRUE(Checked(L"bullet_x_check"));
    EXPECT_FALSE(Checked(L"bullet_y_check"));
    EXPECT_EQ(L"mouse_move_to_left_text", Text(L"bullet_x_check"));
    EXPECT_EQ(L"mouse_move_to_down_text", Text(L"bullet_y_check"));
    EXPECT_EQ(L"12", Text(L"bullet_x_eidt"));
    EXPECT_EQ(L"40", Text(L"bullet_y_eidt"));
    EXPECT_EQ(L"90", Text(L"bullet_delay_eidt"));

    // The mouse page sends the steps in their device form.
    uint8_t b[4];
    // Event 14 is the x step: its delay 5 comes first, its Button 12 last, and 0x84 carries the
    // type 4 in its low bits.
    DecodeMacroEvent(events[14], b);
    EXPECT_EQ((std::vector<uint8_t>{0x05, 0x00, 0x84, 12}), std::vector<uint8_t>(b, b + 4));
}

TEST_F(RecoilEditorTest, EditTextsAreReadAsLeadingDecimals) {
    ASSERT_TRUE(Open());
    struct Case { const wchar_t* text; int saved; };
    // Leading blanks and a sign are accepted, reading stops at the first character that is not a
    // digit, and a text without a number counts as 0.
    for (Case c : {Case{L"abc", 0}, Case{L"-7", -7}, Case{L"12px", 12}, Case{L" +3", 3}}) {
        window->Find(L"bullet_x_eidt")->SetText(c.text);
        editor->SaveCurrentBullet();
        EXPECT_EQ(c.saved, User(0)["Events"][2]["Button"].asInt()) << c.text;
    }
}

TEST_F(RecoilEditorTest, DirectionToggleAloneChangesNothingInTheFile) {
    ASSERT_TRUE(Open());
    const std::string before = ReadBytes(UserFile(0).str());
    window->Find<COptionUI>(L"bullet_x_check")->Selected(true, false);
    editor->UpdateXDirectionText();
    EXPECT_EQ(L"mouse_move_to_left_text", Text(L"bullet_x_check"));
    // Leaving a bullet does not save it: the toggle is dropped, and bullet 1 shows its own state,
    // where the template's "up" means unchecked.
    editor->SelectBullet(1);
    EXPECT_EQ(before, ReadBytes(UserFile(0).str()));
    EXPECT_FALSE(Checked(L"bullet_x_check"));
}

TEST_F(RecoilEditorTest, ResetImportAndExport) {
    ASSERT_TRUE(Open());
    // Typed for gun 0 and never saved. SelectBullet(4) below reloads the edit with gun 1's marker
    // 104, so the save does not write 55.
    window->Find(L"bullet_y_eidt")->SetText(L"55");
    editor->SelectGun(1);
    editor->SelectBullet(4);
    editor->SaveCurrentBullet();
    const std::string gun0 = ReadBytes(UserFile(0).str());
    // The save above wrote all six steps of bullet 4, where the template fills only two. The files
    // therefore differ until the reset copies the template back.
    editor->ResetCurrentGun();
    EXPECT_EQ(ReadBytes(TemplateFile(1).str()), ReadBytes(UserFile(1).str()));
    EXPECT_EQ(L"104", Text(L"bullet_y_eidt")) << "the current bullet is shown again";
    EXPECT_EQ(gun0, ReadBytes(UserFile(0).str()));

    editor->SaveCurrentBullet();  // shows 104: writes it back
    window->Find(L"bullet_y_eidt")->SetText(L"66");
    editor->SaveCurrentBullet();
    const std::string pattern = ReadBytes(UserFile(1).str());
    editor->ExportShootData(dir.File(L"mine.shoot"));
    EXPECT_EQ(pattern, ReadBytes(dir.Path() + L"mine.shoot"));
    // Puts the template back first, so the import has something to change and cannot pass by doing
    // nothing.
    editor->ResetCurrentGun();
    editor->ImportShootData(dir.File(L"mine.shoot"));
    EXPECT_EQ(pattern, ReadBytes(UserFile(1).str()));
    EXPECT_EQ(L"66", Text(L"bullet_y_eidt"));

    // A template or an import that is gone does not empty the user's pattern.
    DeleteFileW(TemplateFile(1).GetData());
    editor->ResetCurrentGun();
    editor->ImportShootData(dir.File(L"gone.shoot"));
    EXPECT_EQ(pattern, ReadBytes(UserFile(1).str()));
    editor->ImportShootData(L"");
    editor->ExportShootData(L"");
}

TEST_F(RecoilEditorTest, APatternThatCannotBeReadIsNotOverwrittenByOneBullet) {
    ASSERT_TRUE(Open());
    const std::string before = ReadBytes(UserFile(0).str());
    // Share mode 0 makes every other open of the file fail while the handle is held, so the editor
    // cannot read the pattern it is asked to change.
    HANDLE held = CreateFileW(UserFile(0).GetData(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    window->Find(L"bullet_x_eidt")->SetText(L"9");
    editor->SaveCurrentBullet();
    // Must come before ReadBytes, which could not open the file either.
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(UserFile(0).str()));

    // A pattern file that is gone reads as empty; the first save holds only that bullet.
    DeleteFileW(UserFile(0).GetData());
    editor->SelectBullet(1);
    EXPECT_EQ(L"0", Text(L"bullet_y_eidt"));
    EXPECT_FALSE(Checked(L"bullet_y_check"));
    window->Find(L"bullet_y_eidt")->SetText(L"4");
    editor->SaveCurrentBullet();
    const Json::Value events = User(0)["Events"];
    // Bullet 1 covers events 6 to 11, so saving it alone gives 12 entries. The six of bullet 0 are
    // null, and the y value lands at 6 + 3 = 9.
    EXPECT_EQ(12u, events.size());
    EXPECT_TRUE(events[0].isNull());
    EXPECT_EQ(4, events[9]["Button"].asInt());
}
