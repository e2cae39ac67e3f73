// The mouse's key table, macro data and recoil data.
#include <cstring>
#include <new>
#include "ListFiles.h"
#include "MacroEvent.h"
#include "StringHelpers.h"
#include "TarnockMouseDevice.h"

using namespace DuiLib;

namespace {
// Turns button assignments, macro files and recoil files into the byte tables the mouse stores,
// and sends them through the command channel. A button finds its place through a map built by
// matching the LED layout against a fixed table, so the layout must be read before keys are
// written. Keys name macros by their position in the macro configuration, but the key table
// renumbers them by first use. The macro list has to follow that same order for keys and macro
// data to match. Macro and recoil data share one record builder.
bool IsMacroCode(BYTE code) { return code == 0x70 || code == 0x71; }

int MacroCount(const Json::Value& config) {
    // Anything but an object with a "MacroInfo" array counts as no macros, so the callers' range
    // checks then reject every macro number.
    return config.isObject() && config["MacroInfo"].isArray() ? (int)config["MacroInfo"].size() : 0;
}

void PutWord(std::vector<BYTE>& data, size_t at, unsigned value) {
    // Low byte first, and bits above 16 are dropped: 0x1234 is stored as 0x34, 0x12.
    data[at] = (BYTE)value;
    data[at + 1] = (BYTE)(value >> 8);
}
} // namespace

void CTarnockMouseDevice::BuildKeyLedMap() {
    const int slots = m_deviceInfo[5];
    for (int i = 0; i < slots; ++i) m_keyPositionToLed[i] = MOUSE_NO_SLOT;
    for (int j = 0; j < MOUSE_BUTTON_COUNT; ++j) {
        // The second bound keeps the three-byte comparison inside the layout buffer whatever slot
        // count the device reports.
        for (int k = 0; k < slots && k * 3 + 2 < HID_MAX_DATA_LENGTH; ++k) {
            // A button's slot is the first one whose three bytes match its table row; slot 4
            // covers bytes 12 to 14.
            if (memcmp(&m_ledLayout[k * 3], MouseButtonSlotTable[j], 3) == 0) {
                m_keyPositionToLed[j] = k;
                break;
            }
        }
    }
}

int CTarnockMouseDevice::ButtonSlot(int button) const {
    auto it = m_keyPositionToLed.find(button);
    // A button missing from the map is treated like one without a slot, so callers test for a
    // single value.
    if (it == m_keyPositionToLed.end() || it->second < 0 || it->second >= MOUSE_NO_SLOT) return MOUSE_NO_SLOT;
    return it->second;
}

std::vector<int> CTarnockMouseDevice::GetAssignedMacros() {
    std::vector<int> used;
    Json::Value config = ReadMacroConfig(GetUserDataDir());
    if (config.isNull()) return used;
    const int n = MacroCount(config);
    for (int k = 0; k < MOUSE_BUTTON_COUNT && k < (int)m_keyList.size(); ++k) {
        if (ButtonSlot(k) == MOUSE_NO_SLOT) continue;
        const KeyFunction& f = m_keyList[k].current;
        if (!IsMacroCode(f.code) || f.param1 >= n) continue;
        bool seen = false;
        for (int m : used) seen = seen || m == f.param1;
        // Each macro is listed once, in order of first use: buttons holding 5, 2, 5 give {5, 2}.
        // WriteKeyAssignments numbers macros by the same rule, so a change to the order here must
        // be made there too.
        if (!seen) used.push_back(f.param1);
    }
    return used;
}

int CTarnockMouseDevice::WriteCurrentKeyAssignments(int bank) {
    return WriteKeyAssignments(bank, std::vector<KeyListEntry>(m_keyList));
}

int CTarnockMouseDevice::WriteKeyAssignments(int bank, const std::vector<KeyListEntry>& keys) {
    // A working copy, because param1 is renumbered below while the caller's entries must keep
    // their configuration numbers.
    std::vector<KeyListEntry> list = keys;
    CHidCommandChannel& ch = m_commandChannel;
    if (!ch.m_isOpen) return 0;
    if (!LinkUp()) return 0;
    if (ch.ReadDeviceInfo(m_deviceInfo) != HID_RESULT_OK) return 0;
    const int slots = m_deviceInfo[5];
    if (slots * 3 > HID_MAX_DATA_LENGTH) return 0;

    BYTE table[HID_MAX_DATA_LENGTH] = {};
    // Starts from the layout, so slots that no button claims are sent with their layout bytes.
    memcpy(table, m_ledLayout, slots * 3);
    const int n = MacroCount(ReadMacroConfig(GetUserDataDir()));
    std::vector<int> used;
    for (int k = 0; k < MOUSE_BUTTON_COUNT && k < (int)list.size(); ++k) {
        const int s = ButtonSlot(k);
        // A slot beyond what the device reports now (a map from an earlier layout) is not ours.
        if (s == MOUSE_NO_SLOT || s >= slots) continue;
        KeyFunction& f = list[k].current;
        if (IsMacroCode(f.code)) {
            if (f.param1 < n) {
                size_t pos = 0;
                while (pos < used.size() && used[pos] != f.param1) ++pos;
                if (pos == used.size()) used.push_back(f.param1);
                // The key now names the macro's place among those in use: for buttons holding 5,
                // 2, 5 the table gets 0, 1, 0.
                f.param1 = (BYTE)pos;
            } else {
                // The macro is no longer in the configuration, so the button falls back to its
                // default function.
                f = list[k].defaults;
            }
        }
        table[s * 3] = f.code;
        table[s * 3 + 1] = f.param1;
        table[s * 3 + 2] = f.param2;
    }
    if (!LinkUp()) return 0;
    ch.BeginConfig();
    // The channel sends its data length (the layout's size); the block it reads is always whole.
    BYTE block[HID_MAX_DATA_LENGTH] = {};
    memcpy(block, table, slots * 3);
    if (!LinkUp()) return 0;
    const int written = ch.WriteKeyTable(block, bank);
    if (!LinkUp()) return 0;
    ch.EndConfig();
    return written;
}

int CTarnockMouseDevice::EventCount(const Json::Value& file) {
    // A file that could not be read as an object counts as having no events and becomes an empty
    // entry, which keeps later entries at their numbers.
    return file.isObject() && file["Events"].isArray() ? (int)file["Events"].size() : 0;
}

std::vector<BYTE> CTarnockMouseDevice::BuildEntryData(const std::vector<Json::Value>& files) {
    const size_t n = files.size();
    // 16 header bytes, then a 2-byte offset and a 4-byte entry head per file, then 4 bytes per
    // event. Two files with 3 and 1 events need 16 + 12 + 16 = 44 bytes.
    size_t total = 16 + 6 * n;
    for (const Json::Value& f : files) total += 4 * (size_t)EventCount(f);
    std::vector<BYTE> data(total, 0);
    data[0] = 0xAA;
    data[1] = 0x55;
    PutWord(data, 2, (unsigned)total);
    PutWord(data, 4, (unsigned)n);
    // Entries start after the offset table. In the two-file example the first is at 20 and, after
    // 4 + 12 bytes, the second at 36.
    size_t at = 16 + 2 * n;
    for (size_t e = 0; e < n; ++e) {
        PutWord(data, 16 + 2 * e, (unsigned)at);
        const int count = EventCount(files[e]);
        PutWord(data, at, (unsigned)count);
        // The count fills two bytes of the entry head; the other two stay zero.
        at += 4;
        for (int i = 0; i < count; ++i, at += 4) DecodeMacroEvent(files[e]["Events"][i], &data[at]);
    }
    return data;
}

int CTarnockMouseDevice::WriteMacros(std::vector<int> macros) {
    CHidCommandChannel& ch = m_commandChannel;
    if (ch.m_isOpen) {
        if (!LinkUp()) return 0;
        ch.ReadDeviceInfo(m_deviceInfo);
    }
    const CDuiString dir = GetUserDataDir();
    Json::Value config = ReadMacroConfig(dir);
    if (config.isNull() || macros.empty()) return 0;
    const int n = MacroCount(config);
    auto macroFile = [&](int m) -> Json::Value {
        // A number that "macro.config" does not hold reads as a macro without events.
        if (m < 0 || m >= n || !config["MacroInfo"][m].isObject()) return Json::Value();
        // The macro's file is named after its Guid and is looked for directly under dir, so dir
        // must end with a separator.
        const Json::Value& guid = config["MacroInfo"][m]["Guid"];
        return m_jsonFile.ReadJsonFile(dir + Utf8ToDuiString(guid.isString() ? guid.asString() : "") + L".mac");
    };
    // Must stay the same sum as in BuildEntryData, or the capacity check would judge a different
    // size from the one sent.
    size_t total = 16 + 6 * macros.size();
    for (int m : macros) total += 4 * (size_t)EventCount(macroFile(m));
    const size_t capacity = (size_t)m_deviceInfo[6] * 128;
    // A positive result is the number of events to remove, at 4 bytes each: 1302 bytes against
    // 1280 gives 22 / 4 + 1 = 6.
    if (total > capacity) return (int)((total - capacity) / 4 + 1);

    std::vector<BYTE> data;
    // The data is built before BeginConfig, so running out of memory ends the call with no
    // configuration begun.
    try {
        std::vector<Json::Value> files;
        for (int m : macros) files.push_back(macroFile(m));
        data = BuildEntryData(files);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (ch.m_isOpen) {
        if (!LinkUp()) return -1;
        ch.BeginConfig();
        if (!LinkUp()) return -1;
        ch.WriteMacroData(data.data(), (int)data.size());
    }
    if (ch.m_is24G && (!ch.m_isOpen || !ch.QueryOnline())) return -1;
    ch.EndConfig();
    return 0;
}

void CTarnockMouseDevice::WriteShootData() {
    CHidCommandChannel& ch = m_commandChannel;
    if (ch.m_isOpen) {
        if (!LinkUp()) return;
        ch.ReadDeviceInfo(m_deviceInfo);
    }
    const CDuiString dir = GetUserDataDir();
    std::vector<BYTE> data;
    try {
        std::vector<Json::Value> files;
        // All four files take part, even if some are missing, so an entry's position always equals
        // its file number.
        for (int g = 0; g < 4; ++g) {
            CDuiString path;
            path.Format(L"%sShootData_%d.Shoot", dir.GetData(), g);
            files.push_back(m_jsonFile.ReadJsonFile(path));
        }
        // The record's lengths and offsets are 16-bit words, and so are the addresses of its
        // chunks: a record that does not fit the area they reach would wrap, so none is sent.
        size_t total = 16 + 6 * files.size();
        for (const Json::Value& f : files) total += 4 * (size_t)EventCount(f);
        if (total > MOUSE_RECOIL_AREA_SIZE) return;
        data = BuildEntryData(files);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (ch.m_isOpen) {
        if (!LinkUp()) return;
        ch.BeginConfig();
        if (!LinkUp()) return;
        ch.WriteShootData(data.data(), (int)data.size());
    }
    if (ch.m_is24G && (!ch.m_isOpen || !ch.QueryOnline())) return;
    ch.EndConfig();
}
