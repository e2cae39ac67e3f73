// What the keyboard page sends to and reads from the keyboard: the layout read at connect and
// the key-position maps, the settings record, the key table, the macro blob, the status, the
// online test, the custom colours and the light frame.
#include <cstring>
#include "ListFiles.h"
#include "MacroEvent.h"
#include "StringHelpers.h"
#include "TarnockKeyboardDevice.h"

using namespace DuiLib;

namespace {
// Stores the low 16 bits of value with the low byte first, so 0x55AA lands as AA 55. Higher bits
// are dropped, and the caller must make sure that at + 1 still lies inside the blob.
void PutWord(std::vector<BYTE>& blob, size_t at, unsigned value) {
    blob[at] = (BYTE)(value & 0xFF);
    blob[at + 1] = (BYTE)((value >> 8) & 0xFF);
}
// With either of these codes, param1 is an index into the "MacroInfo" list, so it has to be
// checked and renumbered before it goes to the keyboard.
bool IsMacroCode(BYTE code) { return code == 0x70 || code == 0x71; }
} // namespace

Json::Value CTarnockKeyboardDevice::ReadMacroConfig() {
    // The leading :: picks the free function; inside the class the plain name would find this
    // method, which takes no argument.
    return ::ReadMacroConfig(GetUserDataDir());
}

// ---- layout ------------------------------------------------------------------------------------------

void CTarnockKeyboardDevice::ReadDeviceLayout() {
    if (!m_commandChannel.m_isOpen) return;
    m_commandChannel.BeginConfig();
    m_commandChannel.ReadDeviceInfo(m_deviceInfo);
    if (m_commandChannel.SetMaxLength(DeviceLedCount() * 3) != 1) return;
    m_commandChannel.ReadLedLayout(m_ledLayout);
    m_commandChannel.ReadKeyMap(m_deviceKeyMap);
    m_commandChannel.EndConfig();
    // Must follow both reads above, because the maps are joined from m_ledLayout and
    // m_deviceKeyMap and from nothing else the device sends.
    BuildKeyLedMap();
}

// Matches key positions to LEDs by their default function: position j belongs to the first LED
// whose three layout bytes equal row j of KeyPositionFunctionTable. If the row for position 5
// turns up at layout bytes 36-38, then k is 12, m_keyToLed[5] becomes 12 and m_keyToSlot[5]
// becomes m_deviceKeyMap[12].
void CTarnockKeyboardDevice::BuildKeyLedMap() {
    // 255 means "not on this keyboard" in both maps. It cannot clash with an LED number, since
    // those end at 169.
    memset(m_keyToLed, 255, sizeof(m_keyToLed));
    memset(m_keyToSlot, 255, sizeof(m_keyToSlot));
    // The device's LED count bounds the search: a layout of more than 170 LEDs is never read
    // (it does not fit the channel's 512 bytes).
    int n = DeviceLedCount();
    if (n > KB_KEYS) n = KB_KEYS;
    for (int j = 0; j < KB_KEYS; ++j) {
        for (int k = 0; k < n; ++k) {
            const BYTE* t = &m_ledLayout[k * 3];
            if (t[0] == KeyPositionFunctionTable[j][0] && t[1] == KeyPositionFunctionTable[j][1] &&
                t[2] == KeyPositionFunctionTable[j][2]) {
                m_keyToLed[j] = (BYTE)k;
                break;
            }
        }
        // The two numbers serve different tables: the LED number places a key in the key table,
        // while the slot places its colour in the light frame.
        if (m_keyToLed[j] != 255) m_keyToSlot[j] = m_deviceKeyMap[m_keyToLed[j]];
    }
    // These copies get an entry for each position, 255 included, so a reader has to test the value
    // and not whether the entry exists.
    m_keyPositionToLed.clear();
    m_keyPositionToLedCode.clear();
    for (int j = 0; j < KB_KEYS; ++j) {
        m_keyPositionToLed[j] = m_keyToLed[j];
        m_keyPositionToLedCode[j] = m_keyToSlot[j];
    }
}

// ---- settings record -------------------------------------------------------------------------------

BYTE CTarnockKeyboardDevice::DeviceModeCode(int mode) const {
    // The host draws both of these modes itself (see MakeLightFrame), so they share one device
    // code, and that code alone cannot tell 29 from 30.
    if (mode == 29 || mode == 30) return KB_STREAMED_MODE_CODE;
    return ::DeviceModeCode(m_defaultLightValues, mode, KB_MODE_COUNT);
}

// Builds the record from the stored profile, not from m_lightInfo or m_mirror, so a change has to
// be in m_profileData before this call to reach the keyboard. The record goes to offset profile *
// KB_SETTINGS_STRIDE, the place ReadDeviceSettings reads it back from.
int CTarnockKeyboardDevice::WriteLightSettings(int profile, int leadByte, int /*flag*/, int /*screenWidth*/,
                                               int /*screenHeight*/) {
    const std::array<uint32_t, 3> stages = m_profileData->GetSystemStages();
    const LightInfo light = m_profileData->GetLightInfo();
    // DeviceModeCode below searches m_defaultLightValues, so the table has to be loaded first.
    if (m_defaultLightValues.empty()) LoadNameLists();
    KeyboardSettingsRecord record{};
    record.light = LightSettingsHead::OfLight((BYTE)leadByte, light);
    // Mode and speed are replaced after OfLight because the record holds the device's own codes
    // for both.
    record.light.mode = DeviceModeCode(light.mode);
    record.light.speed = DeviceSpeedByte(light.speed);
    record.customMode = light.customMode;
    // Two flags share a stage word: bits 0-7 hold one and bits 16-23 the other. A stages[2] of
    // 0x00010002 gives wFlag 2 and winFlag 1.
    record.wFlag = (BYTE)stages[2];
    record.key6Flag = (BYTE)stages[1];
    record.winFlag = (BYTE)(stages[2] >> 16);
    record.pollingRate = (BYTE)(stages[1] >> 16);
    record.customGroup = light.customGroup;
    if (m_commandChannel.m_isOpen) m_commandChannel.BeginConfig();
    const int written =
        m_commandChannel.WriteBlock(record.Bytes(), KB_SETTINGS_RECORD_SIZE, profile * KB_SETTINGS_STRIDE);
    m_commandChannel.EndConfig();
    return written;
}

// Takes the keyboard's active profile as the truth: one byte at offset 0 names the profile, then
// that profile's record is read and copied into m_mirror, m_lightInfo, m_system and the stored
// profile. It returns 1 only if both reads succeed; otherwise it returns 0, hands back the profile
// already in m_mirror and changes no setting.
int CTarnockKeyboardDevice::ReadDeviceSettings(int& profile) {
    // Without a channel nothing is read, and the profile keeps its stored settings.
    if (!m_commandChannel.m_isOpen) {
        profile = m_mirror.profile;
        return 0;
    }
    BYTE number = 0;
    if (m_commandChannel.ReadBlock(&number, 1, 0) != 1) {
        profile = m_mirror.profile;
        return 0;
    }
    KeyboardSettingsRecord record{};
    if (m_commandChannel.ReadBlock(record.Bytes(), KB_SETTINGS_RECORD_SIZE, number * KB_SETTINGS_STRIDE) != 1) {
        profile = m_mirror.profile;
        return 0;
    }
    m_mirror.profile = number;
    record.light.profile = number;
    m_lastDeviceRecord = record;
    profile = number;

    if (m_defaultLightValues.empty()) LoadNameLists();
    // Kept before the mirror is overwritten, for the comparison further down.
    const BYTE previousMode = m_mirror.mode;
    const LightSettingsHead& light = record.light;
    m_mirror.mode = (BYTE)LightModeOfCode(m_defaultLightValues, light.mode);
    m_mirror.brightness = light.brightness;
    m_mirror.speed = SpeedIndexOfDeviceByte(light.speed);
    m_mirror.direction = light.direction;
    m_mirror.multiColor = light.multiColor;
    m_mirror.red = light.red;
    m_mirror.green = light.green;
    m_mirror.blue = light.blue;
    m_mirror.customMode = record.customMode;
    m_mirror.customGroup = record.customGroup;

    m_lightInfo.mode = m_mirror.mode;
    m_lightInfo.brightness = m_mirror.brightness;
    m_lightInfo.speed = m_mirror.speed;
    m_lightInfo.direction = m_mirror.direction;
    m_lightInfo.multiColor = m_mirror.multiColor;
    m_lightInfo.red = m_mirror.red;
    m_lightInfo.green = m_mirror.green;
    m_lightInfo.blue = m_mirror.blue;
    m_lightInfo.customMode = m_mirror.customMode;
    // Set-up clears the phase and key levels, so running it for an unchanged mode would restart
    // the effect. It has to come after m_lightInfo.mode is filled in, because for mode 20 it ends
    // in WriteCustomKeyColours, which sends nothing unless that field is 20.
    if (m_mirror.mode != previousMode) SetUpLightMode(m_mirror.mode);

    m_system.Key6Flag = record.key6Flag;
    m_system.WinFlag = record.winFlag;
    m_system.WFlag = record.wFlag;
    const std::array<uint32_t, 3> stages = GetSystemStages();
    m_profileData->SetSystemStages(stages[0], stages[1], stages[2]);
    m_profileData->SetLightInfo(m_lightInfo);
    m_profileData->SaveProfile();
    return 1;
}

// ---- key table and macros ----------------------------------------------------------------------------

std::vector<int> CTarnockKeyboardDevice::GetAssignedMacros() {
    // Collects macro indexes without duplicates, in the order key positions first use them: keys
    // with macros 4, 2, 4 give {4, 2}. WriteKeyAssignments numbers macros by the same first-use
    // walk, so a change to one walk needs the same change in the other.
    std::vector<int> used;
    const Json::Value config = ReadMacroConfig();
    if (!config.isObject() || !config["MacroInfo"].isArray()) return used;
    const int m = (int)config["MacroInfo"].size();
    for (int i = 0; i < KB_KEYS && i < (int)m_keyList.size(); ++i) {
        // A key without an LED gets no entry in the key table, so its macro must not take up a
        // number here.
        if (m_keyToLed[i] == 255) continue;
        const KeyFunction& f = m_keyList[i].current;
        if (!IsMacroCode(f.code) || f.param1 >= m) continue;
        bool known = false;
        for (int u : used) known = known || u == f.param1;
        if (!known) used.push_back(f.param1);
    }
    return used;
}

// Starts from the layout read at connect and lays each key's current function over its LED's three
// bytes, so LEDs that no key position maps to keep what the device reported. Returns 0 without a
// channel, otherwise the result of WriteKeyTable.
int CTarnockKeyboardDevice::WriteKeyAssignments(int bank, const std::vector<KeyListEntry>& keys) {
    if (!m_commandChannel.m_isOpen) return 0;
    m_commandChannel.ReadDeviceInfo(m_deviceInfo);
    BYTE table[HID_MAX_DATA_LENGTH] = {};
    int n = DeviceLedCount();
    if (n * 3 > HID_MAX_DATA_LENGTH) n = HID_MAX_DATA_LENGTH / 3;
    memcpy(table, m_ledLayout, n * 3);
    const Json::Value config = ReadMacroConfig();
    // Without a readable macro list m is 0, and each macro key below then falls back to its
    // default function.
    const int m = config.isObject() && config["MacroInfo"].isArray() ? (int)config["MacroInfo"].size() : 0;
    std::vector<int> used;
    for (int i = 0; i < KB_KEYS && i < (int)keys.size(); ++i) {
        const int k = m_keyToLed[i];
        // A device LED the table has no room for keeps its own function.
        if (k == 255 || k >= n) continue;
        KeyFunction f = keys[i].current;
        if (IsMacroCode(f.code)) {
            if (f.param1 < m) {
                // The keyboard numbers macros by their place among those in use, not by their
                // place in "macro.config". Keys with macros 4, 2 and 4 are therefore written as 0,
                // 1 and 0.
                int number = -1;
                for (size_t u = 0; u < used.size(); ++u)
                    if (used[u] == f.param1) number = (int)u;
                if (number < 0) {
                    number = (int)used.size();
                    used.push_back(f.param1);
                }
                f.param1 = (uint8_t)number;
            } else {
                // The macro no longer exists, so the whole default function replaces the entry;
                // changing only param1 would point the key at some other macro.
                f = keys[i].defaults;
            }
        }
        table[k * 3] = f.code;
        table[k * 3 + 1] = f.param1;
        table[k * 3 + 2] = f.param2;
    }
    m_commandChannel.BeginConfig();
    const int written = m_commandChannel.WriteKeyTable(table, bank);
    m_commandChannel.EndConfig();
    return written;
}

int CTarnockKeyboardDevice::WriteCurrentKeyAssignments(int bank) {
    const std::vector<KeyListEntry> copy = m_keyList;
    return WriteKeyAssignments(bank, copy);
}

// Returns how many 4-byte events are too many for the keyboard's macro memory, or 0 if they fit. 0
// also covers an empty list, an unreadable configuration and a closed channel, so it does not
// prove that anything was written.
int CTarnockKeyboardDevice::WriteMacros(std::vector<int> macros) {
    if (m_commandChannel.m_isOpen) m_commandChannel.ReadDeviceInfo(m_deviceInfo);
    const Json::Value config = ReadMacroConfig();
    if (!config.isObject() || !config["MacroInfo"].isArray() || macros.empty()) return 0;
    const Json::Value& info = config["MacroInfo"];
    const CDuiString dir = GetUserDataDir();
    // Reads the macro's file on each call. Each macro is read twice, once to size the blob and
    // once to fill it.
    auto eventsOf = [&](int k) -> Json::Value {
        // A macro number that "macro.config" does not hold has no events.
        if (k < 0 || k >= (int)info.size() || !info[k].isObject() || !info[k]["Guid"].isString()) return Json::Value();
        const Json::Value file = m_jsonFile.ReadJsonFile(dir + Utf8ToDuiString(info[k]["Guid"].asString()) + L".mac");
        return file.isObject() && file["Events"].isArray() ? file["Events"] : Json::Value();
    };
    const size_t m = macros.size();
    size_t events = 0;
    for (int k : macros) events += eventsOf(k).size();
    // Each macro costs 6 bytes besides its events: a 2-byte offset in the table after the header
    // and a 4-byte block head. Two macros with 3 and 5 events need the header plus 12 + 32 bytes.
    const size_t length = KB_MACRO_HEADER_SIZE + 6 * m + 4 * events;
    // The device reports its macro memory in units of 128 bytes, so a value of 8 means 1024. An
    // overrun of 10 bytes returns 10 / 4 + 1 = 3.
    const size_t capacity = (size_t)m_deviceInfo[6] * 128;
    if (length > capacity) return (int)((length - capacity) / 4 + 1);

    std::vector<BYTE> blob(length, 0);
    PutWord(blob, 0, 0x55AA);
    PutWord(blob, 2, (unsigned)length);
    PutWord(blob, 4, (unsigned)m);
    // The first event block begins right behind the offset table, and the offsets count from the
    // start of the blob.
    size_t at = KB_MACRO_HEADER_SIZE + 2 * m;
    for (size_t i = 0; i < m; ++i) {
        PutWord(blob, KB_MACRO_HEADER_SIZE + 2 * i, (unsigned)at);
        const Json::Value list = eventsOf(macros[i]);
        // A file that grew since it was counted cannot push past the blob.
        const size_t room = (length - at - 4) / 4;
        const size_t e = list.size() < room ? list.size() : room;
        PutWord(blob, at, (unsigned)e);
        // Only the first two bytes of the block head carry the count; the other two keep the zeros
        // the blob was created with.
        at += 4;
        for (Json::ArrayIndex j = 0; j < e; ++j) {
            DecodeMacroEvent(list[j], &blob[at]);
            at += 4;
        }
    }
    if (m_commandChannel.m_isOpen) {
        m_commandChannel.BeginConfig();
        m_commandChannel.WriteMacroData(blob.data(), (int)length);
    }
    m_commandChannel.EndConfig();
    return 0;
}

// ---- status and online test --------------------------------------------------------------------------

void CTarnockKeyboardDevice::PollDeviceStatus() { ReadDeviceStatus(); }

void CTarnockKeyboardDevice::ReadDeviceStatus() {
    // Not while paused, nor for a 2.4 GHz keyboard that does not answer (IsDeviceOnline).
    ReadPowerStatus(true);
}

// Returns 1 only for a 2.4 GHz keyboard that answers. A wired keyboard gives 0 as well, so 0 must
// not be read as "unplugged". The order of the tests keeps the query off a closed or wired
// channel.
int CTarnockKeyboardDevice::IsDeviceOnline() {
    return m_commandChannel.m_isOpen && m_commandChannel.m_is24G && m_commandChannel.QueryOnline() ? 1 : 0;
}

// ---- custom colours and the light frame ---------------------------------------------------------------

void CTarnockKeyboardDevice::BuildCustomColourFrame(BYTE frame[LIGHT_FRAME_SIZE], bool scaleByLevel) {
    // Cleared first so that slots no key maps to are sent as black.
    memset(frame, 0, LIGHT_FRAME_SIZE);
    CSingleLock lock(&m_effectLock, TRUE);
    for (int i = 0; i < KB_KEYS && i < (int)m_ledColours.size(); ++i) {
        const int p = m_keyToSlot[i];
        // A slot needs three whole bytes: slot 169 ends at byte 510 and fits, while slot 170 would
        // end at 513.
        if (p == 255 || 3 * p + 3 > LIGHT_FRAME_SIZE) continue;
        const LedColour& c = m_ledColours[i];
        // Scaling multiplies by the level and divides by 256: red 200 at level 128 gives 100. Full
        // level is not quite neutral, as 255 at level 255 gives 254.
        frame[3 * p] = scaleByLevel ? (BYTE)((c.red * c.level) >> 8) : c.red;
        frame[3 * p + 1] = scaleByLevel ? (BYTE)((c.green * c.level) >> 8) : c.green;
        frame[3 * p + 2] = scaleByLevel ? (BYTE)((c.blue * c.level) >> 8) : c.blue;
    }
}

int CTarnockKeyboardDevice::WriteCustomKeyColours() {
    BYTE frame[LIGHT_FRAME_SIZE];
    memset(frame, 0, sizeof(frame));
    // In any other mode the LED vector holds the running effect's picture, not the custom colours.
    if (m_lightInfo.mode != 20) return 0;
    BuildCustomColourFrame(frame, true);
    int count = DeviceLedCount() * 3;
    if (count > LIGHT_FRAME_SIZE) count = LIGHT_FRAME_SIZE;
    // A failed write only costs the caller 200 ms; the result is 0 either way. Don't call this
    // with m_effectLock held, or the light thread waits as well.
    if (m_commandChannel.WriteKeyColours(frame, count, m_lightInfo.customGroup, 512) != 1) SleepMs(200);
    return 0;
}

void CTarnockKeyboardDevice::SendLightFrame() {
    if (!m_softwareLighting) return;
    {
        // The lock covers only the reading of the colours. It is released before SendFrame, so
        // that no device exchange runs under it.
        CSingleLock lock(&m_effectLock, TRUE);
        for (int i = 0; i < KB_KEYS && i < (int)m_ledColours.size(); ++i) {
            const LedColour& c = m_ledColours[i];
            if (i < (int)m_lightButtons.size() && m_lightButtons[i] && m_lightButtons[i]->IsVisible())
                ShowLightOnButton(m_lightButtons[i], LedButtonColourWord(c.red, c.green, c.blue), c.level);
        }
    }
    CLightFrameSender::Frame frame;
    // The on-screen buttons above follow the effect in each software-lit mode; only the modes
    // MakeLightFrame accepts go on to the keyboard.
    if (MakeLightFrame(frame)) SendFrame(frame.bytes, frame.count, std::move(frame.send));
}

bool CTarnockKeyboardDevice::MakeLightFrame(CLightFrameSender::Frame& frame) {
    // The keyboard takes frames only in its two streamed modes; it runs the others itself.
    if (!m_softwareLighting || m_commandChannel.m_is24G || (m_mirror.mode != 29 && m_mirror.mode != 30)) return false;
    memset(frame.bytes, 0, LIGHT_FRAME_SIZE);
    {
        CSingleLock lock(&m_effectLock, TRUE);
        for (int i = 0; i < KB_KEYS && i < (int)m_ledColours.size(); ++i) {
            const LedColour& c = m_ledColours[i];
            const int slot = m_keyToSlot[i];
            // A slot from the device beyond the 512-byte frame has no room in it.
            if (slot == 255 || 3 * slot + 3 > LIGHT_FRAME_SIZE) continue;
            frame.bytes[3 * slot] = (BYTE)((c.red * c.level) >> 8);
            frame.bytes[3 * slot + 1] = (BYTE)((c.green * c.level) >> 8);
            frame.bytes[3 * slot + 2] = (BYTE)((c.blue * c.level) >> 8);
        }
    }
    // Three bytes per LED, so 104 LEDs send 312 bytes; the rest of the buffer is not counted.
    int count = DeviceLedCount() * 3;
    if (count > LIGHT_FRAME_SIZE) count = LIGHT_FRAME_SIZE;
    frame.count = count;
    frame.send = ChannelFrameSend();
    return true;
}
