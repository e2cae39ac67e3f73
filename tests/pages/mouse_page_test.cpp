// The mouse page: building from the skin, profile load and apply, name lists, option controls
// and the connect and re-read steps.
#include "mouse_test_support.h"
#include <memory>
#include "TarnockMousePadDevice.h"

using namespace mousetest;
using namespace DuiLib;

namespace {
// Makes an option control with the given name. The caller owns it until it is added to a
// container.
COptionUI* NamedOption(LPCTSTR name) {
    auto* o = new COptionUI;
    o->SetName(name);
    return o;
}
CDuiString Indexed(LPCTSTR prefix, int i) {
    CDuiString s;
    s.Format(L"%s%d", prefix, i);
    return s;
}
} // namespace

// The page is given no skin path here, so BuildPage has nothing to collect and both counts and the
// light button list end up empty.
TEST_F(MousePageTest, BuildPageWithoutSkinHasNoButtons) {
    page->BuildPage();
    EXPECT_EQ(0, page->GetKeyCount());
    EXPECT_EQ(0, page->GetLedCount());
    EXPECT_TRUE(page->LightButtons().empty());
}

TEST_F(MousePageTest, BuildPageSortsTheButtonsOfItsSelectionPanels) {
    page->SetPageXml(L"mouse.xml");
    // With three LEDs the valid light indexes are 0 to 2. The count has to be set before InitPage,
    // because the buttons are checked against it while they are being sorted.
    page->SetLedCount(3);
    auto* tabs = new CTabLayoutUI;
    tabs->SetName(L"mouse_device_seting_layout");
    auto* panel = new FakeSelectPanel;
    auto* key = KeyButton(L"key_2");
    auto* lightBeyond = KeyButton(L"light_5");      // beyond 3 LEDs: dropped
    auto* light = KeyButton(L"light_1");
    auto* own0 = KeyButton(L"light_0_7");           // appended in the order met
    auto* own1 = KeyButton(L"light_0_3", L"light_2", L"Logo");
    for (CControlUI* c : {static_cast<CControlUI*>(key), static_cast<CControlUI*>(lightBeyond),
                          static_cast<CControlUI*>(light), static_cast<CControlUI*>(own0), static_cast<CControlUI*>(own1)})
        panel->Add(c);
    tabs->Add(panel);
    // An empty second panel: the mouse's light panel and the key light layout must still be the
    // first one, where the buttons are.
    auto* second = new FakeSelectPanel;
    tabs->Add(second);
    page->Add(tabs);

    page->InitPage();
    // The number in "key_2" and "light_1" is the index in the page's list, and a place without a
    // control stays null. For "light_0_7" and "light_0_3" the last number is not used as an index:
    // they take the places 0 and 1 as they are met.
    EXPECT_EQ(key, page->KeyButtons()[2]);
    EXPECT_EQ(light, page->LightButtons()[1]);
    // One control can play several parts. own1 is named as the mouse's own light, its user data
    // "light_2" also puts it among the LED buttons, and its third text makes it the logo button.
    EXPECT_EQ(own1, page->LightButtons()[2]); // through its user data
    EXPECT_EQ(nullptr, page->LightButtons()[0]);
    ASSERT_EQ(2u, page->MouseLightButtons().size());
    EXPECT_EQ(own0, page->MouseLightButtons()[0]);
    EXPECT_EQ(own1, page->MouseLightButtons()[1]);
    EXPECT_EQ(own1, page->GetLogoButton());
    EXPECT_EQ(panel, page->GetMouseLightPanel());
    EXPECT_EQ(panel, page->GetKeyLightLayout());
    // The mouse's own lights start out white at full level, while the button dropped for its index
    // is not switched to show a light.
    EXPECT_EQ(0xFFFFFFu, own0->GetLightColor());
    EXPECT_EQ(255, own0->GetLightLevel());
    EXPECT_FALSE(lightBeyond->IsLightShown());
}

TEST_F(MousePageTest, FrameShowsTheMousesOwnButtonsAndItsLogo) {
    page->SetPageXml(L"mouse.xml");
    auto* tabs = new CTabLayoutUI;
    tabs->SetName(L"mouse_device_seting_layout");
    auto* panel = new FakeSelectPanel;
    // Stands first in the list of the mouse's own buttons and so shows LED 0.
    auto* own = KeyButton(L"light_0_0");
    // Carries no LED number in its name or user data, so it gets its colour through the logo LED
    // index alone.
    auto* logo = KeyButton(L"logo_button", L"", L"logo");
    panel->Add(own);
    panel->Add(logo);
    tabs->Add(panel);
    page->Add(tabs);
    page->InitPage();
    page->SetLedColour(0, 0x80102030); // red 0x30, green 0x20, blue 0x10, level 0x80
    page->SetLedColour(14, 0x40050607);
    page->SendLightFrame();
    EXPECT_EQ(LedButtonColourWord(0x30, 0x20, 0x10), own->GetLightColor());
    EXPECT_EQ(0x80, own->GetLightLevel());
    EXPECT_FALSE(logo->IsLightShown()); // no logo LED
    // Until this index is set a frame leaves the logo button unlit, although LED 14 already has a
    // colour. Afterwards 0x40050607 arrives as red 7, green 6, blue 5 and level 0x40.
    page->SetLogoLedIndex(14);
    page->SendLightFrame();
    EXPECT_EQ(LedButtonColourWord(7, 6, 5), logo->GetLightColor());
    EXPECT_EQ(0x40, logo->GetLightLevel());
}

TEST_F(MousePageTest, ApplyProfileClearsTheLevelsOnlyWhenTheModeChanges) {
    page->SetProfilePaths();
    LightInfo light{};
    light.mode = 2;
    page->ProfileData().SetLightInfo(light);
    page->ApplyProfile();
    // Traces of a running effect. Applying the profile again with mode 2 must keep them, or a mere
    // reapply would restart the effect. The change to mode 7 clears levels and marks, then sets
    // mark 0 as the start for the next effect.
    page->m_keyLevels[3] = 99;
    page->m_columnMarks[4] = 1;
    page->ApplyProfile(); // same mode
    EXPECT_EQ(99, page->m_keyLevels[3]);
    light.mode = 7;
    page->ProfileData().SetLightInfo(light);
    page->ApplyProfile();
    EXPECT_EQ(0, page->m_keyLevels[3]);
    EXPECT_EQ(0, page->m_columnMarks[4]);
    EXPECT_EQ(1, page->m_columnMarks[0]);
    EXPECT_EQ(7, page->GetMouseLight().mode);
}

// The user has no profile file at first, so LoadProfile takes the template's entry and also writes
// it to the user's file. The later tests that edit that file rely on this.
TEST_F(MousePageTest, LoadProfileTakesKeysStagesAndSystemValuesFromTheTemplate) {
    EXPECT_EQ(1, page->LoadProfile());
    EXPECT_EQ(11u, page->m_keyList.size());
    EXPECT_EQ(5u, page->GetDpiStages().size());
    EXPECT_EQ(16, page->GetDpiStages()[1].StageDPIX);
    // The user's file now holds the template's entry.
    Json::Value file = folder->Read(L"mouse", L"profile_1.Json");
    EXPECT_TRUE(file["Device"][0].isMember("DPIStages"));
}

TEST_F(MousePageTest, LoadDefaultProfileOverwritesTheUsersProfile) {
    // The button is added before the profile is loaded so that its tool text can show whether the
    // default profile also reached the controls.
    DuiLib::CControlUI* left = page->AddKeyButton(0);
    page->LoadProfile();
    // The stages are changed in three steps: take the list, put the edited one back, save. The
    // check on the file before the reset proves that 99 had really been stored, so the 8 found
    // later comes from the template.
    std::vector<DPIStage> stages = page->GetDpiStages();
    stages[0].StageDPIX = 99;
    page->SetDpiStages(stages);
    page->SaveProfile();
    EXPECT_EQ(99, folder->Read(L"mouse", L"profile_1.Json")["Device"][0]["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());
    page->LoadDefaultProfile();
    EXPECT_EQ(8, folder->Read(L"mouse", L"profile_1.Json")["Device"][0]["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());
    EXPECT_EQ(8, page->GetDpiStages()[0].StageDPIX);
    EXPECT_EQ(CDuiString(L"mouse_key_left"), left->GetUserToolText()); // the controls were refreshed
}

TEST_F(MousePageTest, NameListsWithoutTheMousesEntryStayAsTheyWere) {
    page->LoadNameLists();
    ASSERT_EQ(10u, page->m_defaultLightValues.size());
    // With no entry for kind 9 the light values must keep the {5} set here instead of being
    // emptied. The macro names do not depend on the kind: the three stale ones give way to the two
    // in the file.
    page->SetDeviceKindIndex(9); // "default_light.json" has four kinds
    page->m_defaultLightValues = {5};
    WriteMacros(*folder, L"mouse", {1, 1});
    page->m_macroNames = {L"stale", L"stale", L"stale"};
    page->LoadNameLists();
    EXPECT_EQ(std::vector<int>{5}, page->m_defaultLightValues);
    EXPECT_EQ(2u, page->m_macroNames.size()); // the macro names are always read again
}

TEST_F(MousePageTest, PruneRestoresKeysOfDeletedMacros) {
    DuiLib::CControlUI* back = page->AddKeyButton(4);
    page->LoadProfile();
    // Macro numbers count from 0, so number 3 needs at least four macros. With four in the file
    // the assignment stays and the controls are not touched; with three it points past the end and
    // the button gets its default back.
    page->m_keyList[4].current = {4, 0x70, 3, 0, 0};
    WriteMacros(*folder, L"mouse", {1, 1, 1, 1});
    page->PruneMacroAssignments();
    EXPECT_EQ(0x70, page->m_keyList[4].current.code);
    EXPECT_EQ(CDuiString(L"marker"), back->GetUserToolText()); // nothing changed, nothing shown

    WriteMacros(*folder, L"mouse", {1, 1, 1});
    page->PruneMacroAssignments();
    EXPECT_TRUE(page->m_keyList[4].current.SameFunction(page->m_keyList[4].defaults));
    EXPECT_EQ(CDuiString(L"mouse_key_back"), back->GetUserToolText());
    // The restored key has to reach the profile data too, not just the page's list; otherwise the
    // next save would bring the deleted macro back.
    EXPECT_TRUE(page->ProfileData().GetKeyList()[4].current.SameFunction(page->m_keyList[4].defaults));
}

TEST_F(MousePageTest, ConnectReadsTheDeviceAndStartsTheLightThread) {
    // OnDeviceConnected expects an open channel. Slot 4 for button 3 is the simulated mouse's
    // swapped order and shows that the layout was read; the eleven keys show that the profile was
    // loaded.
    OpenWired(*page);
    page->OnDeviceConnected();
    EXPECT_EQ(4, page->ButtonSlot(3));
    EXPECT_EQ(11u, page->m_keyList.size());
    EXPECT_TRUE(page->IsLightThreadRunning());
    // The thread resets its stop event when it starts, so a stop that came before that would
    // be lost: give it the time to start.
    Sleep(100);
    page->StopLightThread();
    EXPECT_FALSE(page->IsLightThreadRunning());
}

TEST_F(MousePageTest, ReloadReadsTheDevicesSettingsIntoTheProfile) {
    OpenWired(*page);
    // The light values and the profile are loaded first: the reload uses the values to translate
    // the device's mode code and stores the result in the loaded profile.
    page->LoadNameLists();
    page->LoadProfile();
    Mouse().SetMemory(SimArea::Settings, 1, {8}); // profile 0: mode code 8
    page->ReloadDeviceSettings();
    EXPECT_EQ(8, page->GetMouseLight().mode);
    // A second page on the same folder shares nothing with the first but the files, so finding
    // mode 8 there proves that the reload saved it.
    TestMouse reader;
    Configure(reader);
    reader.LoadProfile();
    EXPECT_EQ(8, reader.ProfileData().GetLightInfo().mode); // saved in the user's file
}

TEST_F(MousePageTest, ProfileSwitchOnTheMouseSetsProfileAndStage) {
    OpenWired(*page);
    // The expected values match the last two hex digits of the usage: in 0x1123 the 3 is the
    // profile and the 2 is the active stage, kept in byte 12 of the settings block. The receiver's
    // 0x0402 afterwards must not change the profile.
    page->OnSyncUsage(SYNC_WIRED, 0x1123);
    EXPECT_EQ(3, page->GetOnboardProfile());
    EXPECT_EQ(2, page->GetSettingsBlock()[12]);
    page->OnSyncUsage(SYNC_RECEIVER, 0x0402);
    EXPECT_EQ(3, page->GetOnboardProfile());
    pagetest::Pump(20);
}

TEST_F(MousePageTest, PulseReportComesOnlyFromTheWiredInterface) {
    LightInfo light{};
    // Mode 6 is the pulse effect, and in other modes a report would be ignored. The receiver's
    // report comes first, while the state is still 0, so the same usage is seen to fail there and
    // to work over the cable.
    light.mode = 6;
    page->SetLightSettings(light);
    page->OnSyncUsage(SYNC_RECEIVER, 0x0403);
    EXPECT_EQ(0, page->m_pulseState[0]);
    page->OnSyncUsage(SYNC_WIRED, 0x0403);
    EXPECT_EQ(1, page->m_pulseState[0]);
}

TEST_F(MousePageTest, StatusPollReportsToTheMainWindow) {
    // Collects the messages posted or sent to its window. It is registered before the first poll,
    // so the empty result for the closed channel means that no message was sent, not that there
    // was nobody to receive it.
    pagetest::MessageSink sink;
    page->SetMainWindow(sink.hwnd());
    page->PollDeviceStatus(); // closed: nothing
    EXPECT_TRUE(sink.Received(WM_DEVICE_STATUS).empty());
    OpenWired(*page);
    Mouse().SetMemory(SimArea::Status, 4, {0x21});
    page->PollDeviceStatus();
    ASSERT_EQ(1u, sink.Received(WM_DEVICE_STATUS).size());
    // The status byte at offset 4 travels unchanged as the message's wParam.
    EXPECT_EQ(0x21u, sink.Received(WM_DEVICE_STATUS)[0].wParam);
}

// ---- DPI stages, system values and option pages ------------------------------------------------

class MouseOptionsTest : public MousePageTest {
protected:
    // Adds five DPI rows, each holding its enable, select and colour options inside a layout, and
    // five polling rate options directly on the page. The rows are nested because switching a
    // stage off also disables its layout.
    void SetUp() override {
        MousePageTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            auto* layout = new CHorizontalLayoutUI;
            layout->SetName(Indexed(L"DPI_layout_", i));
            layout->Add(NamedOption(Indexed(L"DPI_enable_check_", i)));
            layout->Add(NamedOption(Indexed(L"DPI_select_check_", i)));
            layout->Add(NamedOption(Indexed(L"DPI_color_option_", i)));
            page->Add(layout);
            page->Add(NamedOption(Indexed(L"polling_rate_option_", i)));
        }
    }
    COptionUI* Option(LPCTSTR prefix, int i) {
        return static_cast<COptionUI*>(page->FindSubControl(Indexed(prefix, i)));
    }
    // Fills the device information in place of a read, so no device is needed: the model word at
    // bytes 9 and 10 and the minimum DPI at 14 and 15, both low byte first, with the step at byte
    // 11.
    void SetInfo(WORD model, BYTE step, WORD minimum) {
        page->m_deviceInfo[9] = (BYTE)model;
        page->m_deviceInfo[10] = (BYTE)(model >> 8);
        page->m_deviceInfo[11] = step;
        page->m_deviceInfo[14] = (BYTE)minimum;
        page->m_deviceInfo[15] = (BYTE)(minimum >> 8);
    }
};

TEST_F(MouseOptionsTest, DpiConversionOfTheNormalAndTheCoarseModel) {
    SetInfo(0x0711, 100, 100);
    // Normally DPI = minimum + position * step, so position 31 is 100 + 31 * 100 = 3200. The way
    // back rounds down, (3250 - 100) / 100 = 31, and a DPI below the minimum gives 0.
    EXPECT_EQ(100, page->DpiOfPosition(0));
    EXPECT_EQ(3200, page->DpiOfPosition(31));
    EXPECT_EQ(31, page->PositionOfDpi(3250));
    EXPECT_EQ(0, page->PositionOfDpi(50));
    // The coarse rule applies when the device's model word equals this one. Up to position 48 the
    // step stays 100; after it DpiOfPosition goes up by 200, so position 49 is 5000 and not 4900.
    page->SetCoarseStepModelWord(0x0712);
    SetInfo(0x0712, 100, 0);
    EXPECT_EQ(4800, page->DpiOfPosition(48));
    EXPECT_EQ(5000, page->DpiOfPosition(49));
    EXPECT_EQ(5200, page->DpiOfPosition(50));
    EXPECT_EQ(49, page->PositionOfDpi(5200));
    EXPECT_EQ(49, page->PositionOfDpi(4999));
    EXPECT_EQ(50, page->PositionOfDpi(5000));
    // Before the device information is read there is no step to divide by.
    SetInfo(0x0711, 0, 0);
    EXPECT_EQ(0, page->PositionOfDpi(1600));
}

TEST_F(MouseOptionsTest, TheLastEnabledStageCannotBeSwitchedOff) {
    for (int i = 0; i < 5; ++i) page->SetDpiStageEnabled(i, i < 2);
    EXPECT_FALSE(Option(L"DPI_enable_check_", 1)->IsSelected() && !Option(L"DPI_enable_check_", 0)->IsSelected());
    // Stages 0 and 1 were on, so switching 1 off leaves stage 0 as the last. Its check is then
    // disabled, which keeps the user from ending up with no stage at all.
    page->SetDpiStageEnabled(1, 0);
    EXPECT_EQ(1, page->IsDpiStageEnabled(0));
    EXPECT_EQ(0, page->IsDpiStageEnabled(1));
    EXPECT_FALSE(Option(L"DPI_enable_check_", 0)->IsEnabled());
    EXPECT_FALSE(page->FindSubControl(L"DPI_layout_1")->IsEnabled());
    EXPECT_EQ(0, page->IsDpiStageEnabled(7)); // no such control
}

TEST_F(MouseOptionsTest, StageSelectionPollingRateAndColours) {
    page->SelectDpiStage(3);
    EXPECT_EQ(3, page->ProfileData().GetStageActive());
    for (int k = 0; k < 5; ++k) EXPECT_EQ(k == 3, Option(L"DPI_select_check_", k)->IsSelected()) << k;
    page->SetPollingRateOption(2);
    // There are five options, 0 to 4. A rate beyond them selects option 0, and the mark that the
    // call before put on option 2 is taken away.
    page->SetPollingRateOption(7);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(k == 0, Option(L"polling_rate_option_", k)->IsSelected()) << k;
    page->SetDpiColour(4, 0xFF102030);
    EXPECT_EQ(0xFF102030u, page->GetDpiColour(4));
    EXPECT_EQ(0u, page->GetDpiColour(9));
}

TEST_F(MouseOptionsTest, SystemValuesTravelAsThreeWords) {
    // Each word carries two values. The first holds the double click time 500 in its low half and
    // the last the polling rate 4 in its high half. The setter passes the words on to the profile
    // data at once, so both sides agree without a save.
    page->SetSystemStages(500 | 10 << 16, 1 | 0 << 16, 3 | 4 << 16);
    EXPECT_EQ(500, page->m_systemStages.DoubleClickTime);
    EXPECT_EQ(4, page->m_systemStages.PollingRate);
    const auto words = page->GetSystemStages();
    EXPECT_EQ(words, page->ProfileData().GetSystemStages());
    EXPECT_EQ((uint32_t)(3 | 4 << 16), words[2]);
}

TEST_F(MouseOptionsTest, OptionPageNumberBeyondThePagesShowsTheFirst) {
    auto* tabs = new CTabLayoutUI;
    tabs->SetName(L"mouse_device_seting_layout");
    tabs->Add(new CControlUI);
    tabs->Add(new CControlUI);
    page->Add(tabs);
    auto* bar = new CHorizontalLayoutUI;
    bar->SetName(L"mouse_option_layout");
    bar->Add(NamedOption(L"mouse_device_seting_option_0"));
    // The prefix is spelled in capitals, and the option still has to be selected together with its
    // page.
    bar->Add(NamedOption(L"MOUSE_device_seting_option_1"));
    page->Add(bar);
    page->ShowMouseOptionPage(1);
    EXPECT_EQ(1, tabs->GetCurSel());
    EXPECT_TRUE(static_cast<COptionUI*>(bar->GetItemAt(1))->IsSelected());
    // With two pages the valid numbers are 0 and 1, so 2 falls back to page 0. The option row must
    // follow, which includes clearing the mark on option 1.
    page->ShowMouseOptionPage(2);
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_TRUE(static_cast<COptionUI*>(bar->GetItemAt(0))->IsSelected());
    EXPECT_FALSE(static_cast<COptionUI*>(bar->GetItemAt(1))->IsSelected());
}

// ---- the page skins ------------------------------------------------------------------------------

class MouseSkinTest : public MousePageTest {
protected:
    // Builds a page from its real skin file. The classes are registered first, since the builder
    // can create custom tags only by name. The resource path is shared by the whole process, so it
    // is put back before returning. The result is null if the root is of another class; m_root
    // keeps ownership either way.
    template <class Page>
    Page* Build(LPCTSTR skin) {
        CControlFactory::GetInstance()->RegistControl(L"CDeviceKeyButtonUI", CDeviceKeyButtonUI::CreateControl);
        CControlFactory::GetInstance()->RegistControl(L"CSelectPanelUI", CSelectPanelUI::CreateControl);
        CControlFactory::GetInstance()->RegistControl(L"CTarnockMouseDevice", CTarnockMouseDevice::CreateControl);
        CControlFactory::GetInstance()->RegistControl(L"CTarnockMousePadDevice", CTarnockMousePadDevice::CreateControl);
        m_oldResources = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"skin\\");
        CDialogBuilder builder;
        m_root.reset(builder.Create(skin));
        CPaintManagerUI::SetResourcePath(m_oldResources);
        return dynamic_cast<Page*>(m_root.get());
    }
    void TearDown() override {
        // The page is destroyed before the base fixture is taken down, so that it does not outlive
        // what it was using there.
        m_root.reset();
        MousePageTest::TearDown();
    }
    std::unique_ptr<CControlUI> m_root;
    CDuiString m_oldResources;
};

TEST_F(MouseSkinTest, MouseSkinHasThePagesControls) {
    auto* mouse = Build<CTarnockMouseDevice>(L"XML\\DeviceXml\\mousedevice.xml");
    ASSERT_NE(nullptr, mouse);
    // These settings are made before InitPage because it needs the skin path and the counts to
    // collect the controls.
    mouse->SetPageXml(L"XML\\DeviceXml\\mousedevice.xml");
    mouse->SetDeviceFolder(L"mouse");
    mouse->SetLightConfigName(L"vorma_light");
    mouse->SetDeviceKindIndex(1);
    mouse->SetKeyCount(11);
    mouse->SetLedCount(15);
    mouse->InitPage();
    for (int i = 0; i < 11; ++i) EXPECT_NE(nullptr, mouse->KeyButtons()[i]) << i;
    EXPECT_EQ(15u, mouse->MouseLightButtons().size());
    // Each of the mouse's own lights must also be the button of the LED with the same number, so
    // the two lists agree place by place.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(mouse->MouseLightButtons()[i], mouse->LightButtons()[i]) << i;
    EXPECT_NE(nullptr, mouse->GetLogoButton());
    EXPECT_NE(nullptr, mouse->GetKeyLightLayout());
    auto* first = static_cast<COptionUI*>(mouse->FindSubControl(L"mouse_device_seting_option_0"));
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsSelected());

    // The cable is plugged in first so that the simulated mouse can be opened through its vendor
    // path. The channel must be open before the connect step reads from it.
    Mouse().PlugCable();
    ASSERT_TRUE(mouse->CommandChannel().OpenInterface(Mouse().VendorPath().c_str(), FALSE));
    mouse->OnDeviceConnected();
    // The light thread needs time to start, or the stop request would be lost, as in the connect
    // test.
    Sleep(100);
    mouse->StopLightThread();
    EXPECT_EQ(0xFF00FF00u, mouse->GetDpiColour(1));
    EXPECT_EQ(1, mouse->IsDpiStageEnabled(4));
    // Which rate is chosen depends on the profile, so the test just asks that exactly one of the
    // five options is marked.
    int selected = 0;
    for (int k = 0; k < 5; ++k) {
        CDuiString name;
        name.Format(L"polling_rate_option_%d", k);
        selected += static_cast<COptionUI*>(mouse->FindSubControl(name))->IsSelected() ? 1 : 0;
    }
    EXPECT_EQ(1, selected);
}

TEST_F(MouseSkinTest, MousePadSkinHasItsFifteenLights) {
    auto* pad = Build<CTarnockMousePadDevice>(L"XML\\DeviceXml\\mousepaddevice.xml");
    ASSERT_NE(nullptr, pad);
    EXPECT_STREQ(L"TarnockMousePadDevice", pad->GetClass());
    pad->SetPageXml(L"XML\\DeviceXml\\mousepaddevice.xml");
    // Set before InitPage: buttons numbered at or beyond the LED count are dropped, so without it
    // the fifteen lights would not be kept.
    pad->SetLedCount(15);
    pad->InitPage();
    for (int i = 0; i < 15; ++i) EXPECT_NE(nullptr, pad->LightButtons()[i]) << i;
}

TEST_F(MousePageTest, LoadingAProfileWithoutSystemValuesAddsNone) {
    // The first load creates the user's file from the template, which gives the test a complete
    // entry from which the system values can be removed.
    page->LoadProfile();
    Json::Value file = folder->Read(L"mouse", L"profile_1.Json");
    file["Device"][0].removeMember("SystemStages");
    folder->Write(L"mouse", L"profile_1.Json", file);
    // A fresh page has no system values left over from the earlier load, so what it saves can come
    // just from the edited file.
    TestMouse fresh;
    Configure(fresh);
    fresh.LoadProfile();
    fresh.SaveProfile();
    // No values of our own were written in (the profile data may keep an empty member).
    EXPECT_FALSE(folder->Read(L"mouse", L"profile_1.Json")["Device"][0]["SystemStages"].isObject());
    EXPECT_EQ(0, fresh.m_systemStages.DoubleClickTime);
}
