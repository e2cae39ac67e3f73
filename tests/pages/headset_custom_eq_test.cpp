// The headset's equaliser and volume handlers with a voice panel of real sliders, combo and
// edit: custom equalisers saved, refused, selected and deleted, and the volumes sent to the chip.
// These need the UI library's slider, combo and edit controls.
#include <memory>
#include "../../platform/osconflib/SimConfControl.h"
#include "HeadsetConfLib.h"
#include "HeadsetTestSupport.h"
#include "UICombo.h"
#include "UIEdit.h"
#include "UIProgress.h"
#include "Voice4170ControlUI.h"

using namespace pagetest;
using namespace headsettest;
using namespace DuiLib;

namespace {
// The same name gives the same path throughout a run. SetUp relies on this when it builds the path
// of the old profile file a second time to delete it.
std::wstring Folder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}
int NoBox(const wchar_t*) { return IDOK; }
} // namespace

// The voice panel is built by hand from real controls, under the names by which the page looks
// them up. The fixture keeps plain pointers to them; they belong to the control tree and are valid
// while the page lives.
class HeadsetCustomEqTest : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::Reset();
        CTarnockHS4170Device::SetMessageBoxHook(NoBox);
        ResetConfLibForTests();
        SetConfLibFolderForTests(nullptr);
        hadAppData = GetEnvironmentVariableW(L"LOCALAPPDATA", oldAppData, MAX_PATH) != 0;
        SetEnvironmentVariableW(L"LOCALAPPDATA", Folder(L"hs_eq_appdata_").c_str());
        SetEnvironmentVariableW(kSimConfStoreFolderVariable, Folder(L"hs_eq_simconf_").c_str());
        module = LoadLibraryExW(ConfLibPath(ProgramFolder().c_str()).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(nullptr, module);
        chip = std::make_unique<SimConfControl>(module);
        chip->Reset();
        chip->ClearStore();
        // A fresh profile file every time.
        DeleteFileW((Folder(L"hs_eq_appdata_") + L"\\Quellon-RGB\\HD\\hs_eq_test.Json").c_str());

        page = std::make_unique<TestHeadset>();
        page->SetPageXml(L"XML\\DeviceXml\\hs4170device.xml");
        page->SetProfileName(L"hs_eq_test");
        page->SetDeviceFolder(L"HD");
        page->SetDeviceKindIndex(3);
        page->SetLightConfigName(L"vorma_light");
        auto* layout = new CHorizontalLayoutUI;
        layout->SetName(L"hs4170_device_key_light");
        page->Add(layout);
        voice = new CVoice4170ControlUI;
        voice->SetName(L"Voice4170ControlItem");
        // The equaliser options are numbered 1 to 13 and the band sliders 0 to 9, while the chip's
        // band properties run from 1 to 10.
        for (int n = 1; n <= 13; ++n) Add(new COptionUI, L"4170_eq_option_", n);
        for (int b = 0; b < 10; ++b) {
            auto* s = new CSliderUI;
            // DuiLib keeps a slider's value between its minimum and maximum. Presets go below
            // zero, such as -11 in preset 2, so the default minimum of 0 would change them.
            s->SetMinValue(-13);
            s->SetMaxValue(18);
            bands[b] = s;
            Add(s, L"4170_eq_hz_slider_", b);
        }
        customLayout = new CHorizontalLayoutUI;
        // The combo and the edit sit inside this layout, so enabling or disabling it covers both.
        customLayout->SetName(L"custom_eq_option_layout");
        voice->Add(customLayout);
        combo = new CComboUI;
        combo->SetName(L"custom_eq_name_combo");
        customLayout->Add(combo);
        edit = new CEditUI;
        edit->SetName(L"custom_eq_name_edit");
        customLayout->Add(edit);
        micSlider = new CSliderUI;
        micSlider->SetName(L"4170_MicIn_slider");
        voice->Add(micSlider);
        page->Add(voice);
        // These three run after the whole tree is built. The profile file was deleted above, so
        // the load starts with no custom equalisers.
        page->InitPage();
        page->LoadProfile();
        page->RefreshControls();
    }
    void TearDown() override {
        // From here on the control pointers in the fixture dangle, so nothing below may use them.
        page.reset();
        ResetConfLibForTests();
        if (chip) chip->ClearStore();
        chip.reset();
        if (module) FreeLibrary(module);
        CTarnockHS4170Device::SetMessageBoxHook(nullptr);
        SetEnvironmentVariableW(L"LOCALAPPDATA", hadAppData ? oldAppData : nullptr);
        SetEnvironmentVariableW(kSimConfStoreFolderVariable, nullptr);
    }
    void Add(CControlUI* c, const wchar_t* prefix, int n) {
        CDuiString name;
        name.Format(L"%s%d", prefix, n);
        c->SetName(name.GetData());
        voice->Add(c);
    }
    // This just moves the sliders. The page learns of it when a test calls one of its handlers.
    void SetBands(int v) {
        for (auto* s : bands) s->SetValue(v);
    }
    // Does what a user would: set the bands, type a name, press save. The result is 1 for saved, 0
    // for a name already in the list and -1 for a refused save.
    int SaveAs(const wchar_t* name, int bandValue) {
        SetBands(bandValue);
        edit->SetText(name);
        return page->OnCustomEqSaveClicked();
    }
    std::vector<int> All(int v) { return std::vector<int>(10, v); }
    // Reads the sliders and not the profile, so a test can tell what is displayed from what is
    // stored.
    std::vector<int> Shown() {
        std::vector<int> out;
        for (auto* s : bands) out.push_back(s->GetValue());
        return out;
    }

    wchar_t oldAppData[MAX_PATH] = {};
    bool hadAppData = false;
    HMODULE module = nullptr;
    std::unique_ptr<SimConfControl> chip;
    std::unique_ptr<TestHeadset> page;
    CVoice4170ControlUI* voice = nullptr;
    CSliderUI* bands[10] = {};
    CHorizontalLayoutUI* customLayout = nullptr;
    CComboUI* combo = nullptr;
    CEditUI* edit = nullptr;
    CSliderUI* micSlider = nullptr;
};

TEST_F(HeadsetCustomEqTest, SavingANewNameKeepsTheSlidersUnderIt) {
    ASSERT_EQ(voice, page->VoicePanel());
    EXPECT_EQ(1, SaveAs(L"Bass", 4));
    EXPECT_EQ(1, combo->GetCount());
    EXPECT_EQ(0, combo->GetCurSel());
    // The edit must be empty after a save: a name left in it would make the next save look like a
    // second one under the same name.
    EXPECT_TRUE(edit->GetText().IsEmpty());
    EXPECT_EQ(All(4), page->ProfileData().GetCustomEQHzValues(0));
    ASSERT_EQ(1u, page->ProfileData().GetCustomEQNames().size());
    EXPECT_EQ(CDuiString(L"Bass"), page->ProfileData().GetCustomEQNames()[0]);

    EXPECT_EQ(0, SaveAs(L"bASS", 5)); // the name is there, ignoring case
    EXPECT_EQ(1, combo->GetCount());
    // No name: the selected equaliser takes the sliders.
    EXPECT_EQ(1, SaveAs(L"", 6));
    EXPECT_EQ(All(6), page->ProfileData().GetCustomEQHzValues(0));
}

TEST_F(HeadsetCustomEqTest, RefusedSavesChangeNothing) {
    EXPECT_EQ(-1, SaveAs(L"", 3)); // no name and nothing selected
    EXPECT_TRUE(page->ProfileData().GetCustomEQNames().empty());
    // Twenty is the limit: eq0 to eq19 are taken and the next name is refused. The band values
    // stay between 0 and 9, within the sliders' range.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(1, SaveAs((L"eq" + std::to_wstring(i)).c_str(), i % 10)) << i;
    EXPECT_EQ(-1, SaveAs(L"one too many", 1));
    EXPECT_EQ(20u, page->ProfileData().GetCustomEQNames().size());
}

TEST_F(HeadsetCustomEqTest, DeletingMovesTheValuesWithTheNames) {
    SaveAs(L"A", 1);
    SaveAs(L"B", 2);
    SaveAs(L"C", 3);
    // Delete works on the combo's selection, so A is selected first.
    combo->SelectItem(0, false, false);
    page->OnCustomEqDeleteClicked();
    const auto names = page->ProfileData().GetCustomEQNames();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(CDuiString(L"B"), names[0]);
    // Values are found by position, so they must move up with the names: B goes from 1 to 0 and
    // keeps its 2s, and C goes from 2 to 1 and keeps its 3s.
    EXPECT_EQ(All(2), page->ProfileData().GetCustomEQHzValues(0)); // B keeps its own values
    EXPECT_EQ(All(3), page->ProfileData().GetCustomEQHzValues(1));
    EXPECT_EQ(0, combo->GetCurSel());
    EXPECT_EQ(All(2), Shown());
}

TEST_F(HeadsetCustomEqTest, DeletingTheOnlyOneGoesBackToPresetOne) {
    // 13 stands for the custom equaliser and not for a preset, so deleting the last custom entry
    // leaves nothing for it to show and the page has to fall back.
    page->OnEqPresetSelected(13);
    SaveAs(L"Only", 5);
    // Nothing is selected by hand here: the save left the new entry selected.
    page->OnCustomEqDeleteClicked();
    EXPECT_EQ(0, combo->GetCount());
    EXPECT_EQ(1, page->AudioSettings().EqType);
    EXPECT_EQ(1, voice->GetEqType());
    EXPECT_FALSE(customLayout->IsEnabled());
    EXPECT_TRUE(page->ProfileData().GetCustomEQNames().empty());
    EXPECT_EQ(page->ProfileData().GetEQHzValues(1), Shown());
}

TEST_F(HeadsetCustomEqTest, MovingABandSwitchesToCustomAndSendsOnlyThatBand) {
    page->OnEqPresetSelected(3);
    chip->ClearCallLog();
    bands[3]->SetValue(9);
    // The slider index counts from 0, so band 3 is sent as EQ_Slider4.
    page->OnEqBandChanged(3);
    EXPECT_EQ(13, page->AudioSettings().EqType);
    EXPECT_EQ(13, voice->GetEqType());
    // The moved bands match no saved equaliser, so the combo shows none, but its layout is enabled
    // so that they can be given a name and saved.
    EXPECT_EQ(-1, combo->GetCurSel());
    EXPECT_TRUE(customLayout->IsEnabled());
    EXPECT_EQ("9", chip->Property(kSimConfPlaybackId, L"EQ_Slider4"));
    int writes = 0;
    // Adds up the write flags over the whole log, so a resend of the other nine bands would show
    // as more than 1, while reads add nothing.
    for (int i = 0; i < chip->CallCount(); ++i) writes += chip->Call(i).write;
    EXPECT_EQ(1, writes);
    // Not saved: the profile still holds the preset.
    page->LoadProfile();
    EXPECT_EQ(3, page->AudioSettings().EqType);
}

TEST_F(HeadsetCustomEqTest, TheMicrophoneSliderSendsAScalarVolume) {
    micSlider->SetValue(75);
    page->OnMicInVolumeChanged();
    EXPECT_EQ("0.750000", chip->Property(kSimConfCaptureId, L"VolumeScalarControl"));
    EXPECT_EQ(75, page->AudioSettings().MicInValue);
    // Reading back from the chip checks the other direction: 75 goes out as "0.750000" and must
    // return as 75.
    page->ReadAudioSettings();
    EXPECT_EQ(75, page->AudioSettings().MicInValue);
}

TEST_F(HeadsetCustomEqTest, AnEmptyListLeavesTheComboEmptyAndUnselected) {
    // SetUp has already refreshed once, so this second pass shows that a repeat adds no entry and
    // selects nothing.
    page->RefreshControls();
    EXPECT_EQ(0, combo->GetCount());
    EXPECT_EQ(-1, combo->GetCurSel());
}
