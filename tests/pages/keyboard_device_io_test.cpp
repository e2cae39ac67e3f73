// The keyboard page against the simulated keyboard: layout and key maps, settings record,
// key table, macro blob, status, light frames and custom colours; profile load and apply.
#include <fstream>
#include "JsonFile.h"
#include "keyboard_test_support.h"
#include "mouse_test_support.h"

using namespace kbtest;
using pagetest::FakeClock;
using DuiLib::CDuiString;

namespace {
// The simulated keyboard's LED of a key position: LED k carries the function of position
// (k x 7) mod 170, the first LED with the function wins; frame slot of LED k is (k x 3) mod 170.
int SimLedOf(int key) {
    // 7 and 170 have no common factor, so the 170 LEDs visit every position once and a valid key
    // always finds a match. Position 51, for example, is carried by LED 153, since 153 x 7 = 1071
    // = 6 x 170 + 51, but a lower LED with the same function would be returned instead.
    for (int k = 0; k < 170; ++k) {
        const int* f = KeyPositionFunctionTable[(k * 7) % 170];
        const int* g = KeyPositionFunctionTable[key];
        if (f[0] == g[0] && f[1] == g[1] && f[2] == g[2]) return k;
    }
    // The same value the page's key map holds for a position without an LED.
    return 255;
}
// Gives byte 3 of each request in the order sent. Repeats stay in, so a transfer of several blocks
// shows its command several times.
std::vector<BYTE> Commands(SimDevice& d) {
    std::vector<BYTE> c;
    for (const auto& r : d.Requests()) c.push_back(r[3]);
    return c;
}
// The comparison adds 1 or 0. The count is of requests, not of transfers, so tests compare it with
// 0 and not with an exact number.
int CountCommand(SimDevice& d, BYTE command) {
    int n = 0;
    for (BYTE c : Commands(d)) n += c == command;
    return n;
}
} // namespace

// Fixture for a keyboard page with its own user folder and a simulated keyboard that is plugged in
// but not yet opened. Tests that need only the channel call Open; those that use the key maps call
// Connect.
class KeyboardDeviceTest : public pagetest::SimPageTest {
protected:
    void SetUp() override {
        SimPageTest::SetUp();
        ScriptedRandom::Set({});
        // The folder is made before the page and released after it in TearDown, so the page has
        // its files for its whole life.
        folder = std::make_unique<mousetest::UserFolder>();
        kb = std::make_unique<TestKeyboard>();
        kb->SetDeviceFolder(L"keyboard");
        kb->SetLightConfigName(L"vorma_light");
        kb->SetProfileName(L"test_profile");
        kb->SetDeviceKindIndex(0);
        Sim(SimKind::Keyboard).PlugCable();
    }
    void TearDown() override {
        // TearDown also runs when SetUp ended early, so the page may not exist. The channel is
        // closed before the page and the folder go.
        if (kb) kb->CommandChannel().CloseInterfaces();
        kb.reset();
        folder.reset();
        SimPageTest::TearDown();
    }
    // A failed ASSERT leaves only this helper. The test that called it goes on, and its own checks
    // then run on a closed channel.
    void Open() {
        ASSERT_TRUE(kb->CommandChannel().OpenInterface(Sim(SimKind::Keyboard).VendorPath().c_str(), FALSE));
    }
    // Opens the channel and then fills the LED and slot maps from the device. Both maps are needed
    // before key tables, frames or custom colours can be placed.
    void Connect() {
        Open();
        kb->ReadDeviceLayout();
    }
    // Writes "macro.config" with macros of the given event counts (files "m<i>.mac").
    void WriteMacros(const std::vector<int>& eventCounts) {
        Json::Value config;
        // Made an array explicitly, so that an empty list is written as an empty array and not as
        // null. The event lists below need the same for a macro without events.
        config["MacroInfo"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < eventCounts.size(); ++i) {
            Json::Value entry;
            entry["MacroName"] = "macro " + std::to_string(i);
            entry["Guid"] = "m" + std::to_string(i);
            config["MacroInfo"].append(entry);
            Json::Value file;
            file["Events"] = Json::Value(Json::arrayValue);
            // Events alternate between down and up, with rising buttons and delays. For a count of
            // 3 they are down 4 after 10, up 5 after 20 and down 6 after 30. The delay is stored
            // as text.
            for (int e = 0; e < eventCounts[i]; ++e) {
                Json::Value ev;
                ev["Action"] = e % 2 ? "up" : "down";
                ev["Button"] = 4 + e;
                ev["Type"] = 10;
                ev["Delay"] = std::to_string(10 * (e + 1));
                file["Events"].append(ev);
            }
            // The file name must match the entry's Guid, which is how the list leads to the
            // events.
            CJsonFile::WriteJsonFile(kb->GetUserDataDir() + Utf8ToWide("m" + std::to_string(i) + ".mac"), file);
        }
        CJsonFile::WriteJsonFile(kb->GetUserDataDir() + L"macro.config", config);
    }
    // Widens byte by byte without decoding, which is enough for the plain ASCII names made in this
    // fixture.
    static CDuiString Utf8ToWide(const std::string& s) {
        std::wstring w(s.begin(), s.end());
        return CDuiString(w.c_str());
    }
    // Gives each position its table function as both current and default. A test then changes only
    // the current side, so the default is there to fall back to.
    std::vector<KeyListEntry> DefaultKeys() {
        std::vector<KeyListEntry> keys(KB_KEYS);
        for (int i = 0; i < KB_KEYS; ++i) {
            keys[i].current = KeyFunction{(uint16_t)i, (uint8_t)KeyPositionFunctionTable[i][0],
                                          (uint8_t)KeyPositionFunctionTable[i][1], (uint8_t)KeyPositionFunctionTable[i][2], 0};
            keys[i].defaults = keys[i].current;
        }
        return keys;
    }
    // Declared before the page, so the page is destroyed first even without TearDown.
    std::unique_ptr<mousetest::UserFolder> folder;
    std::unique_ptr<TestKeyboard> kb;
};

TEST_F(KeyboardDeviceTest, ConnectReadsTheLayoutAndMapsEveryKeyPosition) {
    Connect();
    EXPECT_EQ(170, kb->m_deviceInfo[5]);
    EXPECT_EQ(510, kb->CommandChannel().m_maxDataLength);
    // A sample of positions, among them 18, which has no function, and the last one, 169.
    for (int key : {0, 16, 51, 110, 122, 125, 18, 169}) {
        const int led = SimLedOf(key);
        EXPECT_EQ(led, kb->KeyToLed()[key]) << key;
        // The slot follows from the LED, not from the key position. LED 60 would have slot 180 -
        // 170 = 10.
        EXPECT_EQ((led * 3) % 170, kb->KeyToSlot()[key]) << key;
    }
    // Positions without a function share the first LED without one.
    EXPECT_EQ(kb->KeyToLed()[18], kb->KeyToLed()[126]);
    const std::vector<BYTE> expected = {0x01, 0x03, 0x07, 0x1B, 0x02};
    // Neighbouring repeats are folded into one below, so the check is on the order of the steps
    // and not on how many blocks each transfer takes.
    std::vector<BYTE> got = Commands(Sim(SimKind::Keyboard));
    std::vector<BYTE> distinct;
    for (BYTE c : got)
        if (distinct.empty() || distinct.back() != c) distinct.push_back(c);
    EXPECT_EQ(expected, distinct);
}

TEST_F(KeyboardDeviceTest, KeyboardWithTooManyLedsGetsOnlyBeginAndInformation) {
    // One LED more than the 170 the page can hold. It must be set before Connect, which reads the
    // information and then leaves the maps alone, so their entries stay 255.
    Sim(SimKind::Keyboard).SetMemory(SimArea::DeviceInfo, 5, {171});
    Connect();
    std::vector<BYTE> got = Commands(Sim(SimKind::Keyboard));
    for (BYTE c : got) EXPECT_TRUE(c == 0x01 || c == 0x03) << int(c);
    EXPECT_EQ(255, kb->KeyToLed()[0]);
}

TEST_F(KeyboardDeviceTest, LightSettingsRecordCarriesModeCodeSpeedAndFlags) {
    Open();
    kb->LoadProfile();
    LightInfo light = kb->Profile().GetLightInfo();
    // The template's list gives mode 29 the code 254, which is expected in byte 1 of the record.
    light.mode = 29;
    light.speed = 1;
    light.brightness = 3;
    light.red = 9;
    light.customMode = 2;
    light.customGroup = 4;
    kb->SetLightSettings(light);
    // Each argument packs two stages, one in the low and one in the high 16 bits. The 3 in the
    // high half of the second is the polling rate that turns up in byte 22.
    kb->SetSystemStages(5 | 2 << 16, 1 | 3 << 16, 1 | 1 << 16);
    // Filled with a value the record doesn't contain, so the zeros in bytes 9 to 17 prove that
    // they were written and not just left alone.
    Sim(SimKind::Keyboard).SetMemory(SimArea::Settings, 0, std::vector<BYTE>(27, 0xEE));
    EXPECT_EQ(1, kb->WriteLightSettings(0, 0, 0, 0, 0));
    const std::vector<BYTE> mem = Sim(SimKind::Keyboard).Memory(SimArea::Settings);
    EXPECT_EQ(0, mem[0]);
    EXPECT_EQ(254, mem[1]);
    EXPECT_EQ(3, mem[2]);
    EXPECT_EQ(3, mem[3]); // 4 - speed
    EXPECT_EQ(9, mem[6]);
    for (int i = 9; i <= 17; ++i) EXPECT_EQ(0, mem[i]) << i;
    EXPECT_EQ(2, mem[18]);
    EXPECT_EQ(1, mem[19]); // WFlag
    EXPECT_EQ(1, mem[20]); // Key6Flag
    EXPECT_EQ(1, mem[21]); // WinFlag
    EXPECT_EQ(3, mem[22]); // PollingRate
    EXPECT_EQ(4, mem[26]);
    // Other modes take their "value" from the mode list; a mode of 31 or more counts as 0.
    light.mode = 7;
    kb->SetLightSettings(light);
    // Only the light settings have changed since the first write, and the record must take its
    // code from the list entry of mode 7.
    kb->WriteLightSettings(0, 0, 0, 0, 0);
    EXPECT_EQ(kb->m_defaultLightValues[7], Sim(SimKind::Keyboard).Memory(SimArea::Settings)[1]);
    light.mode = 40;
    kb->SetLightSettings(light);
    kb->WriteLightSettings(0, 0, 0, 0, 0);
    EXPECT_EQ(kb->m_defaultLightValues[0], Sim(SimKind::Keyboard).Memory(SimArea::Settings)[1]);
}

TEST_F(KeyboardDeviceTest, SettingsReadTurnsTheRecordBackIntoTheMirrorAndProfile) {
    Open();
    kb->LoadProfile();
    // Every code occurs once in this list, so 77 can only lead back to mode 7.
    kb->m_defaultLightValues = {0, 11, 22, 33, 44, 55, 66, 77, 88};
    std::vector<BYTE> rec(27, 0);
    rec[1] = 77; // the value of mode 7 only
    rec[2] = 2;
    // Speed is turned round as in the write: 4 - 1 = 3.
    rec[3] = 1;  // speed 3
    rec[5] = 1;
    rec[6] = 10, rec[7] = 20, rec[8] = 30;
    rec[18] = 3;
    rec[19] = 1, rec[20] = 0, rec[21] = 1;
    rec[26] = 5;
    auto& sim = Sim(SimKind::Keyboard);
    sim.SetMemory(SimArea::Settings, 0, {2});
    // Byte 0 of the slot is left out, because the page takes the profile index from address 0. The
    // record therefore starts at 51 and is expected to show 2 in its first byte.
    sim.SetMemory(SimArea::Settings, 2 * 25 + 1, std::vector<BYTE>(rec.begin() + 1, rec.end()));
    int profile = -1;
    EXPECT_EQ(1, kb->ReadDeviceSettings(profile));
    EXPECT_EQ(2, profile);
    EXPECT_EQ(2, kb->LastDeviceRecord()[0]);
    // One read has to reach three places: the mirror, the working light settings and the stored
    // profile. Each is checked for mode 7.
    EXPECT_EQ(7, kb->Mirror().mode);
    EXPECT_EQ(3, kb->Mirror().speed);
    EXPECT_EQ(5, kb->Mirror().customGroup);
    EXPECT_EQ(7, kb->GetLightSettings().mode);
    EXPECT_EQ(3, kb->GetLightSettings().customMode);
    EXPECT_EQ(1, kb->SystemSettings().WinFlag);
    EXPECT_EQ(1, kb->SystemSettings().WFlag);
    EXPECT_EQ(7, kb->Profile().GetLightInfo().mode);
    // A code no mode has stays as the mode number.
    sim.SetMemory(SimArea::Settings, 2 * 25 + 1, {200});
    kb->ReadDeviceSettings(profile);
    EXPECT_EQ(200, kb->Mirror().mode);
}

TEST_F(KeyboardDeviceTest, FailedSettingsReadKeepsTheStoredProfile) {
    Open();
    kb->LoadProfile();
    const LightInfo before = kb->Profile().GetLightInfo();
    // Makes one request with command 0x05, the settings read, come back with an error status. The
    // call must return 0 before it changes the profile.
    Sim(SimKind::Keyboard).InjectFault(SimFault::StatusFF, 1, 0x05);
    int profile = -1;
    EXPECT_EQ(0, kb->ReadDeviceSettings(profile));
    const LightInfo after = kb->Profile().GetLightInfo();
    // Compares the whole structure, so a change to any light setting would show, not only to the
    // mode.
    EXPECT_EQ(0, memcmp(&before, &after, sizeof(before)));
    // Without a channel nothing is read either.
    kb->CommandChannel().CloseInterfaces();
    EXPECT_EQ(0, kb->ReadDeviceSettings(profile));
}

TEST_F(KeyboardDeviceTest, MacroKeysAreNumberedInOrderOfFirstUse) {
    Connect();
    // Four macros, so the numbers 0 to 3 exist and 9 does not.
    WriteMacros({1, 2, 1, 3});
    std::vector<KeyListEntry> keys = DefaultKeys();
    // Codes 0x70 and 0x71 mark macro keys, and the next value is the macro's number in the list.
    // Macro 3 is met first and becomes 0 on the device, and macro 1 becomes 1. Key 30 uses macro 3
    // again and so shares the 0.
    keys[10].current = KeyFunction{10, 0x70, 3, 0, 0};
    keys[22].current = KeyFunction{22, 0x71, 1, 0, 0};
    keys[30].current = KeyFunction{30, 0x70, 3, 0, 0};
    keys[40].current = KeyFunction{40, 0x70, 9, 0, 0}; // gone: falls back to its default
    kb->SetKeyAssignments(keys);
    EXPECT_EQ((std::vector<int>{3, 1}), kb->GetAssignedMacros());
    EXPECT_EQ(1, kb->WriteCurrentKeyAssignments(0));
    const std::vector<BYTE> table = Sim(SimKind::Keyboard).Memory(SimArea::KeyTable);
    // The device's table is ordered by LED with three bytes each: the code and its two parameters.
    // The key position must go through the LED map first.
    auto at = [&](int key) { return &table[kb->KeyToLed()[key] * 3]; };
    EXPECT_EQ(0x70, at(10)[0]);
    EXPECT_EQ(0, at(10)[1]);
    EXPECT_EQ(0x71, at(22)[0]);
    EXPECT_EQ(1, at(22)[1]);
    EXPECT_EQ(0, at(30)[1]);
    // Key 40 is sent with its own function, code 0x20, in place of the missing macro.
    EXPECT_EQ(KeyPositionFunctionTable[40][2], at(40)[2]);
    EXPECT_EQ(0x20, at(40)[0]);
    // The page keeps the numbers of "macro.config".
    EXPECT_EQ(3, kb->GetKeyAssignments()[10].current.param1);
}

TEST_F(KeyboardDeviceTest, KeyTableNeedsAnOpenChannelAndMacrosNeedTheirList) {
    // Called before Connect, so there is no channel and the result is 0.
    EXPECT_EQ(0, kb->WriteCurrentKeyAssignments(0));
    Connect();
    std::vector<KeyListEntry> keys = DefaultKeys();
    keys[10].current = KeyFunction{10, 0x70, 0, 0, 0};
    kb->SetKeyAssignments(keys);
    // No "macro.config": no macros used, and the macro key does its own function.
    EXPECT_TRUE(kb->GetAssignedMacros().empty());
    // There is no macro list to take macro 0 from, so the call gives 0.
    EXPECT_EQ(0, kb->WriteMacros({0}));
    kb->WriteCurrentKeyAssignments(0);
    EXPECT_EQ(KeyPositionFunctionTable[10][2], Sim(SimKind::Keyboard).Memory(SimArea::KeyTable)[kb->KeyToLed()[10] * 3 + 2]);
}

TEST_F(KeyboardDeviceTest, MacroBlobHoldsHeaderOffsetsAndEvents) {
    Connect();
    // One macro with ten events and one with none, so that the second block consists of its
    // four-byte head alone.
    WriteMacros({10, 0});
    EXPECT_EQ(0, kb->WriteMacros({0, 1}));
    const std::vector<BYTE> blob = Sim(SimKind::Keyboard).Memory(SimArea::Macro);
    // Words are stored with the low byte first, so the mark 0x55AA lies in memory as AA 55.
    auto word = [&](int at) { return blob[at] | blob[at + 1] << 8; };
    EXPECT_EQ(0x55AA, word(0));
    // The total length: 16 bytes of header, 2 x 2 of offsets, 4 + 10 x 4 for the first block and 4
    // for the empty one, together 68.
    EXPECT_EQ(68, word(2));
    EXPECT_EQ(2, word(4));
    // Offsets count from the start of the blob. A block is a four-byte head that begins with the
    // event count, then four bytes per event: delay as a word, type, key.
    EXPECT_EQ(20, word(16));      // first block after the two offsets
    EXPECT_EQ(20 + 4 + 40, word(18));
    EXPECT_EQ(10, word(20));
    // The first event: delay 10, key usage 4 going down.
    EXPECT_EQ(10, word(24));
    // The top bit means that the key goes down, and the lower bits hold the event's type, 10.
    EXPECT_EQ(0x80 | 10, blob[26]);
    EXPECT_EQ(4, blob[27]);
    // The second block starts at 64, and its event count is 0.
    EXPECT_EQ(0, word(64));
}

TEST_F(KeyboardDeviceTest, MacroBlobBeyondTheMacroAreaIsNotSent) {
    Connect();
    // Changed after Connect, so the new limit counts only if WriteMacros reads the device
    // information again.
    Sim(SimKind::Keyboard).SetMemory(SimArea::DeviceInfo, 6, {1}); // 128 bytes
    // The 6 in the sum below is one two-byte offset and a four-byte block head. The result is the
    // number of events to take out: without 14 of them the blob has 126 bytes and fits, while
    // without 13 it would still have 130.
    WriteMacros({40});
    Sim(SimKind::Keyboard).ClearPacketLog();
    // L = 16 + 6 + 160 = 182: (182 - 128) / 4 + 1 = 14.
    EXPECT_EQ(14, kb->WriteMacros({0}));
    EXPECT_EQ(0, CountCommand(Sim(SimKind::Keyboard), 0x15));
}

TEST_F(KeyboardDeviceTest, FramesGoOutOnlyInTheStreamedModes) {
    Connect();
    kb->SetLight(6, 4, 1, 0, 10, 20, 30);
    // Paints the LEDs first, so that there is something to send and the missing frame is due to
    // the mode alone.
    kb->EffectStatic();
    Sim(SimKind::Keyboard).ClearPacketLog();
    kb->SendLightFrame();
    EXPECT_EQ(0, CountCommand(Sim(SimKind::Keyboard), 0x12));
    kb->SetLight(29, 4, 1, 0);
    // Sets every LED to black at level 0, so that only the key set next has a colour.
    kb->Mark(0, 0, 0, 0);
    // Each part is scaled by the level: 200 x 128 / 256 = 100, and in the same way 100 gives 50
    // and 50 gives 25.
    kb->LedColours()[51] = LedColour{200, 100, 50, 128};
    kb->SendLightFrame();
    EXPECT_GT(CountCommand(Sim(SimKind::Keyboard), 0x12), 0);
    const std::vector<BYTE> frame = Sim(SimKind::Keyboard).Memory(SimArea::LightFrame);
    // The frame is ordered by slot, with red, green and blue in three bytes each.
    const int slot = kb->KeyToSlot()[51];
    EXPECT_EQ(100, frame[slot * 3]);
    EXPECT_EQ(50, frame[slot * 3 + 1]);
    EXPECT_EQ(25, frame[slot * 3 + 2]);
}

TEST_F(KeyboardDeviceTest, SlotsFromTheDeviceBeyondTheFrameAreDropped) {
    // A key map byte of 200 would put the LED's colour at frame byte 600, past the frame.
    Sim(SimKind::Keyboard).SetMemory(SimArea::KeyMap, SimLedOf(51), {200});
    Connect();
    // The map keeps the 200 as the device gave it. The range check therefore belongs in each
    // sender, and the test goes through both of them.
    ASSERT_EQ(200, kb->KeyToSlot()[51]);
    kb->SetLight(29, 4, 1, 0);
    kb->Mark(255, 255, 255, 255);
    kb->SendLightFrame();
    // The custom colours use the same slot map but another buffer, so the bad slot has to be
    // dropped there too.
    kb->SetLight(20, 4, 1, 0);
    kb->m_lightInfo.customGroup = 1;
    EXPECT_EQ(0, kb->WriteCustomKeyColours());
    const std::vector<BYTE> colours = Sim(SimKind::Keyboard).Memory(SimArea::KeyColours);
    // Group 1 starts at byte 512. Key 0 has a valid slot and must still arrive: 255 x 255 / 256
    // gives 254.
    EXPECT_EQ(254, colours[512 + kb->KeyToSlot()[0] * 3]);
}

TEST_F(KeyboardDeviceTest, CustomColoursGoOnlyInModeTwentyAtTheGroupsArea) {
    Connect();
    kb->SetLight(6, 4, 1, 0);
    Sim(SimKind::Keyboard).ClearPacketLog();
    // Called in mode 6, where it must send nothing, before the same call is tried in mode 20.
    kb->WriteCustomKeyColours();
    EXPECT_EQ(0, CountCommand(Sim(SimKind::Keyboard), 0x0B));
    kb->SetLight(20, 4, 1, 0);
    kb->m_lightInfo.customGroup = 2;
    kb->Mark(0, 0, 0, 0);
    kb->LedColours()[0] = LedColour{100, 200, 255, 128};
    kb->WriteCustomKeyColours();
    const std::vector<BYTE> colours = Sim(SimKind::Keyboard).Memory(SimArea::KeyColours);
    // Each group has 512 bytes, so group 2 starts at 1024, with three bytes per slot inside it.
    const int at = 2 * 512 + kb->KeyToSlot()[0] * 3;
    EXPECT_EQ(50, colours[at]);
    EXPECT_EQ(100, colours[at + 1]);
    // 255 x 128 / 256 is 127.5 and is cut to 127, not rounded up.
    EXPECT_EQ(127, colours[at + 2]);
}

TEST_F(KeyboardDeviceTest, StatusReadReachesTheMainWindow) {
    Connect();
    pagetest::MessageSink sink;
    kb->SetMainWindow(sink.hwnd());
    // All the values except the zeros differ, so the 42 expected in the message can only be byte 4
    // of the status.
    Sim(SimKind::Keyboard).SetMemory(SimArea::Status, 0, {77, 1, 0, 9, 42, 0});
    kb->PollDeviceStatus();
    auto got = sink.Received(WM_DEVICE_STATUS);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(42u, got[0].wParam);
    // A wired keyboard is never "online" in the 2.4 GHz sense.
    EXPECT_EQ(0, kb->IsDeviceOnline());
}

// ---- profile load and apply ------------------------------------------------------------------

TEST_F(KeyboardDeviceTest, ApplyingTheSameModeKeepsTheEffectState) {
    kb->LoadProfile();
    LightInfo light = kb->Profile().GetLightInfo();
    light.mode = 8;
    kb->SetLightSettings(light);
    kb->ApplyProfile();
    // Markers in two effect buffers. They show whether an apply has cleared the state of the
    // running effect.
    kb->m_keyLevels[5] = 99;
    kb->m_ripplePlanes[1][3] = 7;
    // Only the colour changes. The mirror must take it over without restarting the effect.
    light.red = 1;
    kb->SetLightSettings(light);
    kb->ApplyProfile();
    EXPECT_EQ(99, kb->m_keyLevels[5]);
    EXPECT_EQ(7, kb->m_ripplePlanes[1][3]);
    EXPECT_EQ(1, kb->Mirror().red);
    // A new mode resets it and runs its set-up.
    light.mode = 13;
    kb->SetLightSettings(light);
    kb->ApplyProfile();
    EXPECT_EQ(0, kb->m_keyLevels[5]);
    // Written by the set-up of mode 13, which has to run after the buffers are cleared or this
    // value would be lost.
    EXPECT_EQ(0x40, kb->m_ripplePlanes[1][9]);
    EXPECT_EQ(13, kb->Mirror().mode);
}

TEST_F(KeyboardDeviceTest, ModeTwentyLoadsTheCustomColoursThenTheColourCycle) {
    Connect();
    kb->LoadProfile();
    std::vector<KeyColour> layout(KB_KEYS, KeyColour{0, 0, 0, 255});
    layout[3] = KeyColour{11, 22, 33, 255};
    // The colours go into group 1 and the light settings below name the same group, otherwise the
    // apply would load another layout.
    kb->Profile().SetCustomLightModeGroupIndex(1);
    kb->Profile().SetLightColorInfo(layout, 1);
    LightInfo light = kb->Profile().GetLightInfo();
    light.mode = 20;
    light.customGroup = 1;
    kb->SetLightSettings(light);
    // The count at the end must come from ApplyProfile alone, so earlier traffic is dropped.
    Sim(SimKind::Keyboard).ClearPacketLog();
    kb->ApplyProfile();
    EXPECT_TRUE(SameLed(kb->Led(3), {11, 22, 33}, 255));
    EXPECT_EQ(33, kb->m_keyColourIndexes[0]);
    EXPECT_GT(CountCommand(Sim(SimKind::Keyboard), 0x0B), 0);
}

TEST_F(KeyboardDeviceTest, PruningGivesKeysOfMissingMacrosTheirDefault) {
    // Five macros make 4 the last valid number and 5 the first missing one, and the two keys below
    // sit on either side of that limit.
    WriteMacros({1, 1, 1, 1, 1});
    kb->LoadProfile();
    std::vector<KeyListEntry> keys = DefaultKeys();
    keys[7].current = KeyFunction{7, 0x70, 5, 0, 0};
    keys[8].current = KeyFunction{8, 0x71, 4, 0, 0};
    kb->SetKeyAssignments(keys);
    kb->PruneMacroAssignments();
    EXPECT_TRUE(kb->GetKeyAssignments()[7].current.SameFunction(keys[7].defaults));
    EXPECT_EQ(4, kb->GetKeyAssignments()[8].current.param1);
    // The key list in the profile has to be corrected along with the page's own, or the next save
    // would bring the missing macro back.
    EXPECT_EQ(0x20, kb->Profile().GetKeyList()[7].current.code);
}

TEST_F(KeyboardDeviceTest, AnyKindIndexKeepsTheProfileAtEntryZero) {
    kb->SetDeviceKindIndex(3);
    kb->LoadProfile();
    kb->SaveProfile();
    const Json::Value doc = CJsonFile::ReadJsonFile(kb->GetProfilePath());
    ASSERT_TRUE(doc["Device"].isArray());
    // If the kind index were used as the place in the array, writing entry 3 would make the array
    // four entries long.
    EXPECT_EQ(1u, doc["Device"].size());
}

TEST_F(KeyboardDeviceTest, ConnectStepReadsTheKeyboardLoadsTheProfileAndStartsTheLightThread) {
    // Only the channel is opened, so the device information and the maps checked below must have
    // been read by the connect step.
    Open();
    kb->OnDeviceConnected();
    EXPECT_EQ(170, kb->m_deviceInfo[5]);
    EXPECT_NE(255, kb->KeyToLed()[0]);
    EXPECT_EQ(kb->Profile().GetLightInfo().mode, kb->Mirror().mode);
    // No profile was saved by the test, so the file exists only if the connect step made it.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kb->GetProfilePath()));
    EXPECT_TRUE(kb->IsLightThreadRunning());
    kb->StopLightThread();
    EXPECT_FALSE(kb->IsLightThreadRunning());
    // The settings are read only when the keyboard asks for it.
    EXPECT_EQ(0, CountCommand(Sim(SimKind::Keyboard), 0x05));
}

TEST_F(KeyboardDeviceTest, DefaultProfileReplacesTheUsersAndIsSaved) {
    kb->LoadProfile();
    LightInfo light = kb->Profile().GetLightInfo();
    const BYTE templateMode = light.mode;
    // Picks a mode that differs from the template's whatever that is, so the reset always has
    // something to undo.
    light.mode = BYTE(templateMode == 5 ? 6 : 5);
    kb->SetLightSettings(light);
    kb->SaveProfile();
    kb->LoadDefaultProfile();
    EXPECT_EQ(templateMode, kb->Mirror().mode);
    // The user's file now holds the template's settings, the template is untouched.
    TestKeyboard again;
    // Given the same names as the first page, so that it loads the same file.
    again.SetDeviceFolder(L"keyboard");
    again.SetLightConfigName(L"vorma_light");
    again.SetProfileName(L"test_profile");
    again.LoadProfile();
    EXPECT_EQ(templateMode, again.Mirror().mode);
}

TEST_F(KeyboardDeviceTest, PaintingAKeyOnlyInCustomMode) {
    kb->LoadProfile();
    kb->SetLight(6, 4, 1, 0, 10, 20, 30);
    // Black at level 9. The level serves as a marker: painting and filling change the colour and
    // must keep it.
    kb->Mark(0, 0, 0, 9);
    // In mode 6 the key keeps its black. The same call in mode 20 gives it the colour of the light
    // settings.
    kb->PaintKeyColour(4);
    EXPECT_TRUE(SameLed(kb->Led(4), {0, 0, 0}, 9));
    kb->SetLight(20, 4, 1, 0, 10, 20, 30);
    kb->PaintKeyColour(4);
    EXPECT_TRUE(SameLed(kb->Led(4), {10, 20, 30}, 9));
    // One past the last key. This and the negative position have to be ignored, as neither has an
    // LED to write to.
    kb->PaintKeyColour(170);
    kb->PaintKeyColour(-3);
    kb->FillCustomLights(false);
    EXPECT_TRUE(SameLed(kb->Led(4), {0, 0, 0}, 9));
    EXPECT_TRUE(SameLed(kb->Led(126), {0, 0, 0}, 9));
    // Filling with colour skips positions without a function: 125 takes the colour and 126 stays
    // black. The fill with black before it also left 126 black.
    kb->FillCustomLights(true);
    EXPECT_TRUE(SameLed(kb->Led(125), {10, 20, 30}, 9));
    EXPECT_TRUE(SameLed(kb->Led(126), {0, 0, 0}, 9));
}

TEST_F(KeyboardDeviceTest, MacroNumbersBeyondTheListSendNoEvents) {
    Connect();
    WriteMacros({2});
    // Macro 7 does not exist, but it still gets an offset and an empty block, so the place of the
    // other macros does not shift.
    EXPECT_EQ(0, kb->WriteMacros({0, 7}));
    const std::vector<BYTE> blob = Sim(SimKind::Keyboard).Memory(SimArea::Macro);
    // The length is 16 for the header, 2 x 6 for an offset and a block head per macro, and 2 x 4
    // for the events, together 36. The second block therefore starts at 32.
    EXPECT_EQ(16 + 12 + 8, blob[2] | blob[3] << 8);
    EXPECT_EQ(0, blob[16 + 4 + 4 + 8] | blob[16 + 4 + 4 + 9] << 8); // the second block is empty
}

TEST_F(KeyboardDeviceTest, NameListsComeFromTheirFilesAndMissingOnesKeepTheLists) {
    WriteMacros({1, 1});
    // A name from before the load. With no user light file it must still be there afterwards.
    kb->m_userLightNames = {L"kept"};
    kb->LoadNameLists();
    ASSERT_EQ(2u, kb->m_macroNames.size());
    EXPECT_EQ(CDuiString(L"macro 1"), kb->m_macroNames[1]);
    // The template has 31 modes, numbered 0 to 30, so mode 29 is inside the list.
    ASSERT_EQ(31u, kb->m_defaultLightValues.size());
    EXPECT_EQ(254, kb->m_defaultLightValues[29]);
    EXPECT_EQ(0, kb->m_defaultLightVisible[0]);
    EXPECT_EQ(1, kb->m_defaultLightVisible[1]);
    // No user light list: the names stay as they were; no macro list: no macro names.
    EXPECT_EQ(1u, kb->m_userLightNames.size());
    // A missing macro list empties the names, unlike a missing user light list, which keeps them.
    DeleteFileW(kb->GetUserDataDir() + L"macro.config");
    kb->LoadNameLists();
    EXPECT_TRUE(kb->m_macroNames.empty());
    Json::Value user;
    // The names sit two arrays deep, and jsoncpp creates both levels on assignment. The file is
    // named after the light list set in SetUp.
    user["LightInfo"][0][0]["LightName"] = "mine";
    CJsonFile::WriteJsonFile(kb->GetUserDataDir() + L"vorma_light.config", user);
    kb->LoadNameLists();
    ASSERT_EQ(1u, kb->m_userLightNames.size());
    EXPECT_EQ(CDuiString(L"mine"), kb->m_userLightNames[0]);
}
