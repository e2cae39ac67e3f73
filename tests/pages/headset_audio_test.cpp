// The headset's audio chip: loading the library, finding its devices, the set-up defaults, the
// state read at connect and the handlers, against the stand-in library.
#include <memory>
#include <string>
#include "../../platform/osconflib/SimConfControl.h"
#include "HeadsetConfLib.h"
#include "HeadsetTestSupport.h"
#include "MagicControlUI.h"

using namespace pagetest;
using namespace headsettest;

namespace {
// The trailing backslash is kept because ConfLibPath puts no separator of its own after the
// folder. Without any backslash in the path, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The process id keeps two test runs at the same time out of each other's folders. A folder that
// already exists is fine, since the result of the create call is not looked at and every test asks
// for the same names. The path comes back without a trailing backslash.
std::wstring TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::vector<std::wstring> g_boxes;
// The hook is a plain function with no context argument, so the texts go to a global that SetUp
// empties. Returning IDOK at once keeps a test from waiting on a real message box.
int RecordBox(const wchar_t* text) {
    g_boxes.push_back(text);
    return IDOK;
}
} // namespace

// The page and the chip object work on the same loaded library, so a test can prepare properties
// before InitPage and look at the page's calls afterwards. Environment variables and library state
// belong to the whole process, which is why SetUp and TearDown both put them in order.
class HeadsetAudioTest : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::Reset();
        g_boxes.clear();
        CTarnockHS4170Device::SetMessageBoxHook(RecordBox);
        ResetConfLibForTests();
        SetConfLibFolderForTests(nullptr);
        // Set before the library is loaded, so the store folder is in place whenever the library
        // looks it up.
        SetEnvironmentVariableW(kSimConfStoreFolderVariable, TempFolder(L"hs_simconf_").c_str());
        oldAppData[0] = 0;
        // A length of 0 is taken as "not set". TearDown uses the flag to choose between restoring
        // the old value and removing the variable.
        hadAppData = GetEnvironmentVariableW(L"LOCALAPPDATA", oldAppData, MAX_PATH) != 0;
        SetEnvironmentVariableW(L"LOCALAPPDATA", TempFolder(L"hs_appdata_").c_str());
        // The test keeps the library loaded, so its chip state is the page's.
        module = LoadLibraryExW(ConfLibPath(ProgramFolder().c_str()).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // A failed assertion here skips the test body, but TearDown still runs, which is why it
        // checks chip and module before using them.
        ASSERT_NE(nullptr, module);
        chip = std::make_unique<SimConfControl>(module);
        ASSERT_TRUE(chip->Valid());
        chip->Reset();
        chip->ClearStore();
        page = std::make_unique<TestHeadset>();
        page->SetPageXml(L"XML\\DeviceXml\\hs4170device.xml");
        page->SetProfileName(L"hs_audio_test");
        page->SetDeviceFolder(L"HD");
        page->SetDeviceKindIndex(3);
        page->SetLightConfigName(L"vorma_light");
    }
    void TearDown() override {
        // The order matters: the page goes while the library is still loaded, and the chip object,
        // which was built on the module handle, goes before FreeLibrary.
        page.reset();
        ResetConfLibForTests();
        if (chip) chip->ClearStore();
        chip.reset();
        if (module) FreeLibrary(module);
        CTarnockHS4170Device::SetMessageBoxHook(nullptr);
        // A null value deletes the variable from the process environment.
        SetEnvironmentVariableW(L"LOCALAPPDATA", hadAppData ? oldAppData : nullptr);
        SetEnvironmentVariableW(kSimConfStoreFolderVariable, nullptr);
    }
    // The page with a magic panel whose switch and options the handlers use.
    void AddMagicPanel() {
        // Call this before InitPage, as the mute and voice effect test does, so the panel is in
        // the tree when the page sets itself up. The controls are handed to their containers with
        // Add and are not deleted here; DuiLib containers delete their children by default.
        auto* layout = new DuiLib::CHorizontalLayoutUI;
        layout->SetName(L"hs4170_device_key_light");
        page->Add(layout);
        auto* magic = new CMagicControlUI;
        magic->SetName(L"MagicControlItem");
        for (const wchar_t* name : {L"magic_enable_option", L"magic_option_1", L"magic_option_2", L"magic_option_3",
                                    L"magic_option_4"}) {
            auto* o = new DuiLib::COptionUI;
            o->SetName(name);
            magic->Add(o);
        }
        auto* options = new DuiLib::CHorizontalLayoutUI;
        options->SetName(L"magic_option_layout");
        magic->Add(options);
        page->Add(magic);
    }
    // Goes through the call log and leaves out reads of the property. The device is not compared,
    // so writes to playback and capture are counted together, back to the last time the log was
    // cleared.
    int Writes(const wchar_t* property) {
        int n = 0;
        for (int i = 0; i < chip->CallCount(); ++i) {
            SimConfCall c = chip->Call(i);
            if (c.function == SIMCONF_CALL_PROPERTY_CONTROL && c.write && wcscmp(c.property, property) == 0) ++n;
        }
        return n;
    }
    // A later match replaces an earlier one, so the newest write wins. With no match the zeroed
    // record comes back.
    SimConfCall LastWrite(const wchar_t* property) {
        SimConfCall last{};
        for (int i = 0; i < chip->CallCount(); ++i) {
            SimConfCall c = chip->Call(i);
            if (c.function == SIMCONF_CALL_PROPERTY_CONTROL && c.write && wcscmp(c.property, property) == 0) last = c;
        }
        return last;
    }
    wchar_t oldAppData[MAX_PATH] = {};
    bool hadAppData = false;
    HMODULE module = nullptr;
    std::unique_ptr<SimConfControl> chip;
    std::unique_ptr<TestHeadset> page;
};

TEST_F(HeadsetAudioTest, AFreshChipGetsItsDefaultsAndTheDevicesAreFound) {
    page->InitPage();
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(kSimConfPlaybackId, g_playbackDevice.descriptor.deviceId);
    EXPECT_EQ(kSimConfCaptureId, g_captureDevice.descriptor.deviceId);
    EXPECT_EQ(0x20000, g_captureDevice.featureWord);
    EXPECT_EQ("0", chip->Property(kSimConfPlaybackId, L"EQ_Slider10"));
    EXPECT_EQ("0", chip->Property(kSimConfPlaybackId, L"VirtualSurroundEffectControl"));
    // Volumes are kept as text with six decimals, while switches and selections are whole numbers,
    // so the expected strings differ in form.
    EXPECT_EQ("0.000000", chip->Property(kSimConfCaptureId, L"VolumeScalarControl"));
    EXPECT_EQ("0", chip->Property(kSimConfCaptureId, L"MagicVoice_Selection"));
    const SimConfCall surround = LastWrite(L"VirtualSurroundEffectControl");
    // The stored property shows just the value. The extra arguments that went with it can be seen
    // in the call log alone, so they are checked there.
    EXPECT_EQ(3, surround.auxCount);
    EXPECT_EQ(4, surround.aux[0]);
    EXPECT_EQ(-1, surround.aux[1]);
    EXPECT_EQ(0, LastWrite(L"Enable_ENC_LFX").auxCount); // read with a channel, written without
    EXPECT_EQ(-1, LastWrite(L"VolumeScalarControl").aux[0]);
    EXPECT_EQ(0, LastWrite(L"AAVolumeScalarControl").aux[0]);
}

TEST_F(HeadsetAudioTest, StoredValuesAreNotOverwrittenAndAreReadAtConnect) {
    // These are set before InitPage, which fills in defaults for a chip that has no values yet and
    // must leave stored ones as they are.
    chip->SetProperty(kSimConfCaptureId, L"MuteControl", "1");
    chip->SetProperty(kSimConfCaptureId, L"VolumeScalarControl", "0.500000");
    chip->SetProperty(kSimConfCaptureId, L"AAMuteControl", "0");
    // A volume of 29 written as 0.29f reads back a little below: rounded, not truncated.
    chip->SetProperty(kSimConfCaptureId, L"AAVolumeScalarControl", "0.290000");
    chip->SetProperty(kSimConfCaptureId, L"Enable_MAGICVOICE", "1");
    chip->SetProperty(kSimConfCaptureId, L"MagicVoice_Selection", "2");
    page->InitPage();
    EXPECT_EQ(0, Writes(L"MuteControl"));
    const HeadsetAudioSettings& a = page->AudioSettings();
    // The page's flag is the reverse of the chip's mute: a stored "1" reads as 0 here, and the
    // monitor's "0" reads as 1 below.
    EXPECT_EQ(0, a.MicInSelect);
    EXPECT_EQ(50, a.MicInValue);
    EXPECT_EQ(1, a.MicMoniterSelect);
    EXPECT_EQ(29, a.MicMoniterValue);
    EXPECT_EQ(1, a.MagicEnable);
    // The chip counts voice effects from 0 and the page from 1, so a stored 2 becomes 3. That
    // leaves 0 free to mean no effect.
    EXPECT_EQ(3, a.MagicType);
}

TEST_F(HeadsetAudioTest, VolumeWrittenAndReadBackKeepsItsValue) {
    page->InitPage();
    // Neighbouring values differ, so a read that left the old volume in place would fail. Each one
    // passes through the "%f" text that the chip stores, for example 57 as "0.570000".
    for (int v : {29, 57, 75, 99, 1}) {
        const float scalar = v / 100.0f;
        char text[32];
        snprintf(text, sizeof text, "%f", scalar);
        chip->SetProperty(kSimConfCaptureId, L"VolumeScalarControl", text);
        page->ReadAudioSettings();
        EXPECT_EQ(v, page->AudioSettings().MicInValue) << text;
    }
}

TEST_F(HeadsetAudioTest, VoiceEffectStateNeedsTheFeatureBitAndAKnownSelection) {
    // Both refusals are set up at once: the chip says the voice effect is on, but the feature list
    // has no bit for it, and the selection is outside the known ones.
    chip->SetSupportFeature(kSimConfCaptureId, "0,0,0,0,0,0,0");
    chip->SetProperty(kSimConfCaptureId, L"Enable_MAGICVOICE", "1");
    chip->SetProperty(kSimConfCaptureId, L"MagicVoice_Selection", "7");
    page->InitPage();
    EXPECT_EQ(0, page->AudioSettings().MagicEnable); // the profile's value stays
    EXPECT_EQ(0, page->AudioSettings().MagicType);   // 7 is no voice effect
}

TEST_F(HeadsetAudioTest, SetUpFaultsShowTheirMessagesAndTheRestGoesOn) {
    chip->SetFault(SIMCONF_FAULT_FEATURE_SHORT, true);
    page->InitPage();
    // An assertion, because indexing g_boxes below needs the entries to exist.
    ASSERT_EQ(2u, g_boxes.size());
    EXPECT_EQ(L"UpdateAPOAvailable failed!", g_boxes[0]);
    EXPECT_EQ(0, g_captureDevice.featureWord);

    g_boxes.clear();
    // The page code keeps its library state between pages, so it is reset to make the second page
    // go through loading and initialisation again.
    ResetConfLibForTests();
    chip->SetFault(SIMCONF_FAULT_FEATURE_SHORT, false);
    chip->SetFault(SIMCONF_FAULT_INIT, true);
    TestHeadset other;
    other.InitPage();
    ASSERT_EQ(1u, g_boxes.size());
    EXPECT_EQ(L"ConfLibInit called failed!", g_boxes[0]);
}

TEST_F(HeadsetAudioTest, WithoutTheLibraryNothingIsShownAndChoicesAreStillSaved) {
    ResetConfLibForTests();
    // The page looks in an empty folder and finds nothing to load. The fixture's own module stays
    // loaded, so the chip's log can still be read to show that no call arrived.
    SetConfLibFolderForTests(TempFolder(L"hs_nolib_").c_str());
    chip->ClearCallLog();
    page->InitPage();
    page->LoadProfile();
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(0, chip->CallCount());
    EXPECT_FALSE(IsConfLibLoaded());

    page->OnEqPresetSelected(5);
    page->OnMagicVoiceSelected(2);
    EXPECT_EQ(0, chip->CallCount());
    // A second page with the same profile name, folder, kind and light name loads the profile
    // again, so the values it shows were saved and not just held in the first page.
    TestHeadset reloaded;
    reloaded.SetProfileName(L"hs_audio_test");
    reloaded.SetDeviceFolder(L"HD");
    reloaded.SetDeviceKindIndex(3);
    reloaded.SetLightConfigName(L"vorma_light");
    reloaded.LoadProfile();
    EXPECT_EQ(5, reloaded.AudioSettings().EqType);
    EXPECT_EQ(2, reloaded.AudioSettings().MagicType);
    EXPECT_EQ(std::vector<int>(10, 0), reloaded.BandValues());
    // A failed volume or mute write leaves the profile as it was.
    const int before = reloaded.AudioSettings().MicInSelect;
    reloaded.OnMicInClicked();
    EXPECT_EQ(before, reloaded.AudioSettings().MicInSelect);
}

TEST_F(HeadsetAudioTest, PresetsGoToTheBandsAndIntoTheProfile) {
    page->InitPage();
    page->LoadProfile();
    page->OnEqPresetSelected(2);
    const int preset2[10] = {7, 11, 6, -3, -11, -1, 6, 13, 6, 13};
    // Band properties are numbered from 1 and the array from 0: preset2[0], which is 7, goes to
    // EQ_Slider1 and preset2[9], which is 13, to EQ_Slider10.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(std::to_string(preset2[i]), chip->Property(kSimConfPlaybackId, (L"EQ_Slider" + std::to_wstring(i + 1)).c_str()));
    EXPECT_EQ("1", chip->Property(kSimConfPlaybackId, L"Enable_EQ_GFX"));
    EXPECT_EQ(2, page->AudioSettings().EqType);
    EXPECT_EQ(std::vector<int>(preset2, preset2 + 10), page->ProfileData().GetEQHzValues(2));

    // With the log emptied, a count of 0 shows that presets 14 and 0 are turned away before
    // anything is sent. The earlier choice of 2 stays.
    chip->ClearCallLog();
    page->OnEqPresetSelected(14); // no such preset
    page->OnEqPresetSelected(0);
    EXPECT_EQ(0, chip->CallCount());
    EXPECT_EQ(2, page->AudioSettings().EqType);
}

TEST_F(HeadsetAudioTest, MuteAndVoiceEffectHandlersWriteTheChip) {
    AddMagicPanel();
    page->InitPage();
    page->LoadProfile();
    ASSERT_NE(nullptr, page->MagicPanel());

    page->OnMicInClicked(); // mute was 0 (fresh chip): now muted
    EXPECT_EQ("1", chip->Property(kSimConfCaptureId, L"MuteControl"));
    EXPECT_EQ(0, page->AudioSettings().MicInSelect);
    page->OnMicInClicked();
    EXPECT_EQ("0", chip->Property(kSimConfCaptureId, L"MuteControl"));
    EXPECT_EQ(1, page->AudioSettings().MicInSelect);

    page->OnMicMonitorClicked();
    EXPECT_EQ("1", chip->Property(kSimConfCaptureId, L"AAMuteControl"));
    EXPECT_EQ(0, page->AudioSettings().MicMoniterSelect);

    // The switch is set first because the handler takes the new state from the panel. The mute
    // handlers above flip their own flag instead.
    page->MagicPanel()->SetMagicEnable(true);
    page->OnMagicVoiceEnableClicked();
    EXPECT_EQ("1", chip->Property(kSimConfCaptureId, L"Enable_MAGICVOICE"));
    EXPECT_EQ("0", chip->Property(kSimConfCaptureId, L"Enable_MICECHO"));
    EXPECT_EQ(1, page->AudioSettings().MagicEnable);

    page->OnMagicVoiceSelected(4);
    // The page's effect 4 is the chip's selection 3; the panel and the profile keep the page's
    // number.
    EXPECT_EQ("3", chip->Property(kSimConfCaptureId, L"MagicVoice_Selection"));
    EXPECT_EQ(4, page->MagicPanel()->GetMagicType());
    EXPECT_EQ(4, page->ProfileData().GetSystemSetStages().MagicType);

    // A refused mute write changes nothing: not the profile, not the page's own flag, so the
    // next click still asks for the mute.
    chip->SetPropertyFault(kSimConfCaptureId, L"MuteControl", SIMCONF_PROPERTY_FAIL_WRITE);
    page->OnMicInClicked();
    EXPECT_EQ(1, page->ProfileData().GetSystemSetStages().MicInSelect);
    chip->SetPropertyFault(kSimConfCaptureId, L"MuteControl", SIMCONF_PROPERTY_OK);
    page->OnMicInClicked();
    EXPECT_EQ("1", chip->Property(kSimConfCaptureId, L"MuteControl"));
    EXPECT_EQ(0, page->AudioSettings().MicInSelect);
}

TEST(HeadsetConfLibPath, FormatsTheWideProgramFolder) {
    // The library's relative path is appended as it stands, so the folder must already end in a
    // backslash. The mixed slashes are expected.
    EXPECT_EQ(L"C:\\Prog\\SDK/x64/vista/osConfLib.dll", ConfLibPath(L"C:\\Prog\\"));
    // Empty pieces are dropped: the leading, doubled and trailing commas give nothing, which
    // leaves "131072", "0" and "1".
    const auto pieces = SplitString(",131072,,0,1,", ",");
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ("131072", pieces[0]);
}
