// The headset page: its settings record against the simulated headset, profiles, building and
// the input thread of its consumer interface.
#include <array>
#include <cstring>
#include <functional>
#include "HeadsetTestSupport.h"
#include "DeviceKeyButtonUI.h"
#include "DeviceProfileUI.h"
#include "LightControlUI.h"
#include "MagicControlUI.h"
#include "Voice4170ControlUI.h"

using namespace pagetest;
using namespace headsettest;
using DuiLib::CDeviceKeyButtonUI;
using DuiLib::CDuiString;

namespace {

// Takes plain ints so that the tests can list decimal byte values without casts. Each is narrowed
// to a BYTE, so a value must lie in 0 to 255 to arrive unchanged.
std::vector<BYTE> Bytes(std::initializer_list<int> v) { return std::vector<BYTE>(v.begin(), v.end()); }
} // namespace

// Fixture for a headset page whose user files go to a temporary folder. SetUp gives the page its
// names and mode list but no connection. A test that needs the device calls Attach first; one that
// doesn't runs against a closed channel.
class HeadsetPageTest : public SimPageTest {
protected:
    void SetUp() override {
        SimPageTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The call returns 0 when the variable does not exist. TearDown uses this to choose
        // between restoring the old value and removing the variable.
        hadAppData = GetEnvironmentVariableW(L"LOCALAPPDATA", oldAppData, MAX_PATH) != 0;
        // GetTempPathW ends its result with a backslash, so the folder name can follow directly.
        // The process id keeps test runs at the same time out of each other's folder.
        const std::wstring root = std::wstring(temp) + L"hs_page_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(root.c_str(), nullptr);
        SetEnvironmentVariableW(L"LOCALAPPDATA", root.c_str());
        page.SetProfileName(L"hs_page_test");
        page.SetDeviceFolder(L"HD");
        page.SetDeviceKindIndex(3);
        page.SetLightConfigName(L"vorma_light");
        // The device's mode codes by mode index: code 30 is mode 2 and code 40 is mode 3. The
        // tests below count on these four entries unless they load another list.
        page.m_defaultLightValues = {10, 20, 30, 40};
    }
    void TearDown() override {
        // A null value deletes the variable, which leaves the environment as it was when it had
        // none.
        SetEnvironmentVariableW(L"LOCALAPPDATA", hadAppData ? oldAppData : nullptr);
        SimPageTest::TearDown();
    }
    // Plugs in the simulated headset and opens its vendor interface. The log is cleared last, so
    // that later request counts leave out the traffic of opening. It uses EXPECT because the fatal
    // ASSERT macros cannot stand in a function that returns a value.
    SimDevice& Attach() {
        auto& headset = Sim(SimKind::Headset);
        headset.PlugCable();
        EXPECT_TRUE(page.CommandChannel().OpenInterface(headset.VendorPath().c_str(), FALSE));
        headset.ClearPacketLog();
        return headset;
    }
    // The block reads and writes that reached the device: (command, length, address).
    std::vector<std::array<int, 3>> BlockRequests() {
        std::vector<std::array<int, 3>> out;
        // Byte 3 of a request is the command, byte 4 the length, and bytes 5 and 6 the address
        // with the low byte first: 0x80, 0x00 gives 128. Begin and end requests are left out.
        for (const auto& r : Sim(SimKind::Headset).Requests())
            if (r[3] == HID_CMD_READ_BLOCK || r[3] == HID_CMD_WRITE_BLOCK)
                out.push_back({r[3], r[4], r[5] | r[6] << 8});
        return out;
    }
    wchar_t oldAppData[MAX_PATH] = {};
    bool hadAppData = false;
    // Constructed with the fixture, so before SetUp moves LOCALAPPDATA, and destroyed after
    // TearDown has put it back.
    TestHeadset page;
};

TEST_F(HeadsetPageTest, TheRecordOfTheCurrentOnboardProfileIsReadInWorkingForm) {
    auto& headset = Attach();
    // The first byte of the settings area names the current profile. Here it is 2, so the record
    // must be taken from 2 x 25 = 50.
    headset.SetMemory(SimArea::Settings, 0, Bytes({2}));
    // At 2 x 25: mode code 30, brightness 3, device speed 1, then bytes kept as they are.
    std::vector<BYTE> record = Bytes({9, 30, 3, 1, 77, 1, 11, 12, 13});
    // Bytes 9 to 26 get the values 109 to 126. Each differs from its neighbours, so a record
    // shifted by one byte would show: byte 20 must be 120.
    for (int i = 9; i < 27; ++i) record.push_back((BYTE)(100 + i));
    headset.SetMemory(SimArea::Settings, 50, record);
    MessageSink sink;
    page.SetMainWindow(sink.hwnd());
    page.ReloadDeviceSettings();

    // Byte 0 of the working record is the profile index from address 0, not the 9 stored at the
    // start of the slot itself.
    const BYTE* r = page.SettingsRecord().Bytes();
    EXPECT_EQ(2, r[0]);
    EXPECT_EQ(2, r[1]); // the index of code 30 in the light-mode list
    EXPECT_EQ(3, r[2]);
    EXPECT_EQ(3, r[3]); // 4 - 1
    EXPECT_EQ(77, r[4]);
    EXPECT_EQ(13, r[8]);
    EXPECT_EQ(120, r[20]);
    const auto reads = BlockRequests();
    // One byte is read for the profile index, then 27 bytes from that profile's slot. The second
    // address depends on the first answer, so the order is fixed.
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ((std::array<int, 3>{HID_CMD_READ_BLOCK, 1, 0}), reads[0]);
    EXPECT_EQ((std::array<int, 3>{HID_CMD_READ_BLOCK, 27, 50}), reads[1]);
    const auto sent = sink.Received(WM_DEVICE_PROFILE_INDEX);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(2u, sent[0].wParam);
    EXPECT_EQ(0, sent[0].lParam);
}

TEST_F(HeadsetPageTest, AnUnknownModeCodeStaysAsItIs) {
    auto& headset = Attach();
    // With profile 0 the index byte and the record both start at address 0, so these four bytes
    // serve both reads. Code 55 is not in the mode list, and device speed 4 becomes 4 - 4 = 0.
    headset.SetMemory(SimArea::Settings, 0, Bytes({0, 55, 0, 4}));
    // Starts at -1 so that the 0 checked below can only have been written by the call.
    int p = -1;
    EXPECT_EQ(1, page.ReadLightSettings(p));
    EXPECT_EQ(0, p);
    EXPECT_EQ(55, page.SettingsRecord().light.mode);
    EXPECT_EQ(0, page.SettingsRecord().light.speed);
}

TEST_F(HeadsetPageTest, WritesGoToTheCallersSlotInDeviceForm) {
    auto& headset = Attach();
    // Onboard profile 1: read from 25; the shell's write then lands at 0 with byte 0 = 1.
    headset.SetMemory(SimArea::Settings, 0, Bytes({1}));
    headset.SetMemory(SimArea::Settings, 25, Bytes({1, 40, 2, 1, 5, 0, 1, 2, 3}));
    int p = 0;
    page.ReadLightSettings(p);
    // Drops the read's traffic, so that the begin and end counts and the block requests below
    // belong to the writes alone.
    headset.ClearPacketLog();
    // The argument chooses the slot, not the profile index in the record: the record of profile 1
    // lands at address 0 and still carries 1 in its first byte. Mode 3 goes out as code 40 and
    // speed 3 as 4 - 3 = 1, which gives back the bytes that were read.
    page.WriteLightSettings(0);
    auto mem = headset.Memory(SimArea::Settings);
    EXPECT_EQ(Bytes({1, 40, 2, 1, 5, 0, 1, 2, 3}), std::vector<BYTE>(mem.begin(), mem.begin() + 9));
    EXPECT_EQ(3, page.SettingsRecord().light.mode); // the working form is unchanged
    EXPECT_EQ(3, page.SettingsRecord().light.speed);
    EXPECT_EQ(1, headset.BeginCount());
    EXPECT_EQ(1, headset.EndCount());

    // The log is not cleared before this second write, so the list below holds both. Slot 2 starts
    // at 128, which puts the mode code at 129 and the device speed at 131.
    page.WriteLightSettings(2);
    const auto writes = BlockRequests();
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ((std::array<int, 3>{HID_CMD_WRITE_BLOCK, 21, 0}), writes[0]);
    EXPECT_EQ((std::array<int, 3>{HID_CMD_WRITE_BLOCK, 21, 128}), writes[1]);
    // Memory was copied into mem before the second write, so it has to be fetched again.
    mem = headset.Memory(SimArea::Settings);
    EXPECT_EQ(40, mem[129]);
    EXPECT_EQ(1, mem[131]);
}

TEST_F(HeadsetPageTest, AModeIndexBeyondTheListGoesOutAsItStands) {
    auto& headset = Attach();
    page.MutableSettingsRecord().light.mode = 9; // the list holds 4 modes
    // There is no code for index 9 in a list of four. The write must neither read past the list
    // nor replace the value, so 9 itself is sent.
    page.WriteLightSettings(0);
    EXPECT_EQ(9, headset.Memory(SimArea::Settings)[1]);
}

TEST_F(HeadsetPageTest, WithTheChannelClosedNothingIsReadAndOnlyTheBeginIsSkipped) {
    page.MutableSettingsRecord().light.profile = 3;
    page.MutableSettingsRecord().light.red = 99;
    page.CommandChannel().m_sameMode = TRUE;
    int p = 0;
    // Without a reply the record is rebuilt from zeros: red 99 becomes 0, and speed 0 still passes
    // through the conversion to become 4. The profile index 3 survives and is handed to the
    // caller, and the same-mode flag is cleared all the same.
    page.ReadLightSettings(p);
    EXPECT_EQ(3, p);
    EXPECT_FALSE(page.CommandChannel().m_sameMode);
    EXPECT_EQ(0, page.SettingsRecord().light.red);
    EXPECT_EQ(4, page.SettingsRecord().light.speed); // 4 - 0
    EXPECT_EQ(0, page.WriteLightSettings(0)); // nothing reached the headset
}

TEST_F(HeadsetPageTest, ApplyProfileFillsTheLightBytesOfTheRecord) {
    page.LoadProfile();
    // A marker in the byte between speed and multiColor. It must still be 44 after ApplyProfile,
    // which does not fill the direction from these light settings.
    page.MutableSettingsRecord().light.direction = 44;
    LightInfo info{};
    info.mode = 6;
    info.brightness = 1;
    info.speed = 2;
    info.multiColor = 1;
    info.red = 7;
    info.green = 8;
    info.blue = 9;
    page.SetLightSettings(info);
    page.ApplyProfile();
    // The comparison starts at byte 1 because byte 0 is the profile index, which is not part of
    // the light settings.
    EXPECT_EQ(Bytes({6, 1, 2, 44, 1, 7, 8, 9}),
              std::vector<BYTE>(page.SettingsRecord().Bytes() + 1, page.SettingsRecord().Bytes() + 9));
    EXPECT_EQ(6, page.GetThreadLightMode());
    EXPECT_EQ(2, page.GetThreadSpeedIndex());
    // Saved and loaded again, the light setting comes back.
    page.SaveProfile();
    // A second page with the same folder, name, kind and light list reads the same file. The
    // values it shows must therefore have come from the disk, not from the first page's memory.
    TestHeadset again;
    again.SetProfileName(L"hs_page_test");
    again.SetDeviceFolder(L"HD");
    again.SetDeviceKindIndex(3);
    again.SetLightConfigName(L"vorma_light");
    again.LoadProfile();
    EXPECT_EQ(6, again.GetLightSettings().mode);
    EXPECT_EQ(9, again.GetLightSettings().blue);
}

TEST_F(HeadsetPageTest, AResetTakesTheTemplatesAudioSettingsAsWellAsItsLights) {
    page.LoadProfile();
    // Preset 2 and voice effect 3 differ from the template's values, so the checks after the reset
    // cannot pass by chance.
    page.OnEqPresetSelected(2);
    page.OnMagicVoiceSelected(3);
    LightInfo info{};
    info.mode = 7;
    page.SetLightSettings(info);
    page.SaveProfile();
    page.LoadDefaultProfile();
    // The template holds light mode 0, equaliser preset 5 and no voice effect.
    EXPECT_EQ(0, page.GetLightSettings().mode);
    EXPECT_EQ(5, page.AudioSettings().EqType);
    EXPECT_EQ(0, page.AudioSettings().MagicType);
    EXPECT_EQ(page.ProfileData().GetEQHzValues(5), page.BandValues());
    // The next audio change keeps the reset's other values.
    page.OnMagicVoiceSelected(1);
    // If the reset had changed only the lights, the page would still hold preset 2, and this
    // change of the voice effect would write it back into the profile.
    EXPECT_EQ(5, page.ProfileData().GetSystemSetStages().EqType);
}

TEST_F(HeadsetPageTest, TheTemplateLightListGivesIdenticalIndexesAndCodes) {
    // Replaces the four codes from SetUp with the template's nine. Each code equals its index
    // there, so converting a mode to device form or back leaves it as it is.
    page.LoadNameLists();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), page.LightModeValues());
}

TEST_F(HeadsetPageTest, BuildPageKeepsLightButtonsAndPanels) {
    page.SetPageXml(L"XML\\DeviceXml\\hs4170device.xml");
    auto* layout = new DuiLib::CHorizontalLayoutUI;
    layout->SetName(L"hs4170_device_key_light");
    auto* byName = new CDeviceKeyButtonUI;
    byName->SetName(L"light_3");
    auto* byData = new CDeviceKeyButtonUI;
    byData->SetName(L"logo");
    byData->SetUserData(L"light_12");
    // Numbered one past the last LED, 12. The build has to get past such a button without storing
    // it beyond the LEDs.
    auto* beyond = new CDeviceKeyButtonUI;
    beyond->SetName(L"light_13");
    layout->Add(byName);
    layout->Add(byData);
    layout->Add(beyond);
    // DuiLib containers delete their children, so the page owns everything added to it and the
    // test deletes nothing.
    page.Add(layout);
    auto* voice = new CVoice4170ControlUI;
    voice->SetName(L"Voice4170ControlItem");
    page.Add(voice);
    auto* light = new CLightControlUI;
    light->SetName(L"LightControlItem");
    page.Add(light);
    // Emptied so that the nine codes found after the build can only have been loaded by the build
    // itself.
    page.m_defaultLightValues.clear();
    auto* bar = new CDeviceProfileUI;
    bar->SetName(L"DeviceProfileItem");
    page.Add(bar);
    // The controls must be in place before this call, which finds them by name or user data and
    // passes the device type 7 to the panels. No magic panel was added, so that pointer stays
    // null.
    page.BuildPage();
    // A bar built without its combo names no profile: the page keeps its own name.
    EXPECT_TRUE(bar->GetCurrentProfileId().IsEmpty());
    EXPECT_EQ(CDuiString(L"hs_page_test"), page.GetProfileName());
    EXPECT_EQ(7, light->GetDeviceType());
    EXPECT_EQ(9u, page.LightModeValues().size()); // the template's list, for the lighting panel
    EXPECT_EQ(byName, page.m_lightButtons[3]);
    EXPECT_EQ(byData, page.m_lightButtons[12]);
    EXPECT_EQ(0xFFFFFFu, byName->GetLightColor()); // shown white until the first frame
    EXPECT_EQ(255, byData->GetLightLevel());
    EXPECT_EQ(layout, page.GetKeyLightLayout());
    EXPECT_EQ(voice, page.VoicePanel());
    EXPECT_EQ(7, voice->GetDeviceType());
    EXPECT_EQ(nullptr, page.MagicPanel());
    page.RefreshControls(); // a missing panel is skipped
}

TEST_F(HeadsetPageTest, AnEmptyPageSkinBuildsNothing) {
    // No page skin has been set, so the build stops before it sets up any LEDs.
    page.BuildPage();
    EXPECT_EQ(0, page.GetLedCount());
    EXPECT_TRUE(page.LedColours().empty());
}

// ---- the consumer interface's input thread ------------------------------------------------------

namespace {
// Polls every 5 ms until the condition holds or the time is up. The condition is tested before the
// clock, so it is tried at least once even with a limit of 0.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 3000) {
    const DWORD end = GetTickCount() + ms;
    while (!done()) {
        // The signed difference stays right when the tick count wraps: at tick 0x10 with an end of
        // 0xFFFFFFF0 it is 32, which counts as past the end.
        if ((LONG)(GetTickCount() - end) > 0) return false;
        Sleep(5);
    }
    return true;
}
} // namespace

TEST_F(HeadsetPageTest, UsageHex0404IsOnlyCounted) {
    auto& headset = Attach();
    page.OpenSyncInterface(headset.ConsumerPath().c_str());
    ASSERT_TRUE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    for (int i = 0; i < 3; ++i) headset.QueueConsumerReport(0x0404);
    // The count must be seen at 3 before the fourth report is queued. With all four queued at once
    // it could pass 3 between two polls. The fourth report takes it back to 0.
    EXPECT_TRUE(WaitFor([&] { return page.UsageCount0404() == 3; }));
    headset.QueueConsumerReport(0x0404);
    EXPECT_TRUE(WaitFor([&] { return page.UsageCount0404() == 0; }));
    const DWORD start = GetTickCount();
    page.CloseSyncInterface(); // the thread waits in its read: the stop cancels it
    EXPECT_FALSE(page.IsSyncThreadRunning(SYNC_WIRED));
    EXPECT_FALSE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_LT(GetTickCount() - start, 3000u);
}

TEST_F(HeadsetPageTest, AFailedOpenStillStartsAnIdleThreadThatCloseLeavesAlone) {
    // No device has this path. The open fails, yet the thread runs, and CloseSyncInterface has no
    // open interface to act on, so it does not stop the thread.
    page.OpenSyncInterface(L"\\\\?\\hid#nothing#here");
    EXPECT_FALSE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    page.CloseSyncInterface();
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    // A later open replaces the idle thread.
    auto& headset = Attach();
    page.OpenSyncInterface(headset.ConsumerPath().c_str());
    EXPECT_TRUE(page.IsSyncInterfaceOpen(SYNC_WIRED));
    EXPECT_TRUE(page.IsSyncThreadRunning(SYNC_WIRED));
    // Unlike CloseSyncInterface with nothing open, this ends the thread whatever the state of the
    // interface.
    page.StopSyncThread();
    EXPECT_FALSE(page.IsSyncThreadRunning(SYNC_WIRED));
}

TEST_F(HeadsetPageTest, TheConnectStepStartsTheLightThreadAndTheFrameReachesTheHeadset) {
    auto& headset = Attach();
    page.LoadProfile();
    LightInfo info{};
    info.mode = 3; // static
    info.brightness = 4;
    info.red = 255;
    page.SetLightSettings(info);
    // Saved as well as set, so that the red is found whether the connect step takes the settings
    // from memory or from the file.
    page.SaveProfile();
    page.OnDeviceConnected();
    EXPECT_TRUE(page.IsLightThreadRunning());
    // The light thread paints in its own time, so the test has to wait. The value holds the level
    // in the top byte and red in the lowest: red 255 at level 255.
    EXPECT_TRUE(WaitFor([&] { return page.GetLedColour(0) == 0xFF0000FF; }));
    // Sent directly, so that the check below does not depend on when the thread sends its next
    // frame.
    page.SendLightFrame();
    EXPECT_EQ(247, headset.HeadsetLevels(1, 0xAA)[0]);
    page.StopLightThread();
    EXPECT_FALSE(page.IsLightThreadRunning());
}

TEST_F(HeadsetPageTest, AStopRightAfterTheStartEndsTheThreads) {
    // The threads reset their stop event when they begin; a stop given before that must not
    // leave the stopper waiting for ever.
    for (int i = 0; i < 3; ++i) {
        // Nothing may come between start and stop, because the test wants the stop to arrive
        // before the thread has begun. Which side is first varies from run to run, hence the three
        // rounds.
        page.StartLightThread();
        page.StopLightThread();
        EXPECT_FALSE(page.IsLightThreadRunning());
        page.StartSyncThread();
        page.StopSyncThread();
        EXPECT_FALSE(page.IsSyncThreadRunning(SYNC_WIRED));
    }
}
