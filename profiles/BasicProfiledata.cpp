/*
 * Holds one element of a profile document's "Device" array in memory and converts its members
 * between JSON and records addressed byte by byte. LoadProfile fills m_profile, getters decode
 * from it and setters encode into it, so a change reaches the disk when SaveProfile hands
 * m_profile to StoreProfile, which reads the file again and replaces that one element.
 * m_profileIndex picks the element for loading, saving and the light-effect lookup, so it has to
 * be set before the load. GetLEDEffectList also needs the effect index loaded and a light setting
 * read or written first, because the cached mode chooses the effect file.
 */
#include "BasicProfiledata.h"

#include "JsonAccess.h"
#include "StringHelpers.h"

namespace {

// Json::ArrayIndex is unsigned, so a plain cast would turn -1 into 4294967295; a negative index
// becomes element 0 instead.
Json::ArrayIndex Index(int i) { return (Json::ArrayIndex)(i < 0 ? 0 : i); }

// Where a byte of a record is kept in a JSON object.
struct ByteKey {
    const char* key;
    // Counted from the start of the record struct. The tables and the struct layout must change
    // together, or values land in the wrong field.
    size_t offset;
    bool truth; // read as a truth value (0 or 1) rather than as an integer
};

// Offsets 8 to 10 have no key, so decoding leaves those bytes as they were in the zeroed record
// and encoding does not store them.
const ByteKey kLightInfoKeys[] = {
    {"SelectItem", 0, false}, {"Light", 1, false},   {"Speed", 2, false},        {"Fx", 3, false},
    {"MultiColor", 4, true},  {"Red", 5, false},     {"Green", 6, false},        {"Blue", 7, false},
    {"ZZCCLedMode", 11, false}, {"CustomGroup", 12, false}, {"OldLedmode", 13, false},
};
// Fills the same LightInfo record as kLightInfoKeys, but from differently named members and for
// offsets 0 to 7 alone.
const ByteKey kLightListKeys[] = {
    {"LEDREGMode", 0, false}, {"LEDBrightness", 1, false}, {"LEDSpeed", 2, false}, {"LEDDirection", 3, true},
    {"LEDMultiColor", 4, true}, {"red", 5, false}, {"green", 6, false}, {"blue", 7, false},
};
// The steps of a light-effect file carry the same keys, all read as integers.
const ByteKey kLightEffectKeys[] = {
    {"LEDREGMode", 0, false}, {"LEDBrightness", 1, false}, {"LEDSpeed", 2, false}, {"LEDDirection", 3, false},
    {"LEDMultiColor", 4, false}, {"red", 5, false}, {"green", 6, false}, {"blue", 7, false},
};
const ByteKey kAudioLightKeys[] = {
    {"AudioMode", 0, false}, {"BkColorR", 1, false}, {"BkColorG", 2, false}, {"BkColorB", 3, false},
    {"FgColorR", 4, false},  {"FgColorG", 5, false}, {"FgColorB", 6, false}, {"7ColorFlags", 7, true},
    {"ColorTypeFlags", 8, true},
};

// Writes just the offsets named in the table and leaves the other bytes alone, so callers pass a
// record that is already initialised.
template <size_t N>
void DecodeBytes(const Json::Value& object, const ByteKey (&keys)[N], uint8_t* record)
{
    for (const ByteKey& k : keys) {
        const Json::Value& v = JsonChild(object, k.key);
        // An integer is cut to its low eight bits without a range check: 300 is stored as 44.
        record[k.offset] = k.truth ? (JsonTruth(v) ? 1 : 0) : (uint8_t)JsonInt(v);
    }
}

// Builds a new object, so when a setter assigns the result, members of the old object that the
// table does not name are gone. Truth keys are written as the integer in the byte, not as true or
// false.
template <size_t N>
Json::Value EncodeBytes(const ByteKey (&keys)[N], const uint8_t* record)
{
    Json::Value object(Json::objectValue);
    for (const ByteKey& k : keys)
        object[k.key] = record[k.offset];
    return object;
}

} // namespace

CBasicProfiledata::CBasicProfiledata() = default;

int CBasicProfiledata::SaveProfile()
{
    if (m_userFileUnread)
        return -1;
    return StoreProfile(m_profile, m_profilePath);
}

int CBasicProfiledata::StoreProfile(Json::Value value, DuiLib::CDuiString path)
{
    Json::Value document;
    // A file that does not parse is set aside and replaced by a fresh document; one that could
    // not be read at all is left alone (its other members would otherwise be lost).
    const JsonReadStatus status = m_json.ReadJsonDocument(path, document);
    if (status == JsonReadStatus::Unreadable)
        return -1;
    // The damaged file is moved only for this status, and an empty result counts as failure: the
    // write is then given up so that the damaged bytes are not overwritten.
    if (status == JsonReadStatus::Unparsable && m_json.SetAsideDamagedFile(path).IsEmpty())
        return -1;
    // The document was read just above, so elements stored by others since LoadProfile are kept.
    // The chosen element itself is replaced whole, not merged.
    JsonSlot(JsonSlot(document, "Device"), Index(m_profileIndex)) = value;
    return WriteProfileFile(document, path);
}

int CBasicProfiledata::WriteProfileFile(Json::Value value, DuiLib::CDuiString path)
{
    // Any nonzero result is folded into -1, so callers have a single failure value to test.
    return m_json.WriteJsonFile(path, value) == 0 ? 0 : -1;
}

void CBasicProfiledata::SetProfilePath(const DuiLib::CDuiString& path)
{
    if (!path.IsEmpty())
        m_profilePath = path;
}

DuiLib::CDuiString CBasicProfiledata::GetProfilePath() const { return m_profilePath; }

void CBasicProfiledata::SetDefaultProfilePath(const DuiLib::CDuiString& path)
{
    if (!path.IsEmpty())
        m_defaultProfilePath = path;
}

void CBasicProfiledata::SetProfileIndex(int index)
{
    if (index >= 0)
        m_profileIndex = index;
}

Json::Value CBasicProfiledata::LoadProfile(const DuiLib::CDuiString& path)
{
    Json::Value document;
    const JsonReadStatus status = m_json.ReadJsonDocument(path, document);
    // Drops whatever a failed read left in the document, so the lookup finds no entry and the
    // later write starts from an empty value.
    if (status == JsonReadStatus::Unparsable || status == JsonReadStatus::Missing)
        document = Json::Value();
    m_profile = JsonItem(JsonChild(document, "Device"), Index(m_profileIndex));
    // Cleared before the fallback below, so a load that succeeds lifts the refusal an earlier one
    // put on SaveProfile.
    m_userFileUnread = false;

    // Also reached when the file parsed well but holds no element at this index; document then
    // still carries its other members, and they are written back with the new element.
    if (m_profile.isNull()) {
        const Json::Value templ = m_json.ReadJsonFile(m_defaultProfilePath);
        // If the template has no such element either, m_profile stays null and the getters return
        // zeroed records or empty lists.
        m_profile = JsonItem(JsonChild(templ, "Device"), Index(m_profileIndex));
        if (status == JsonReadStatus::Unreadable ||
            (status == JsonReadStatus::Unparsable && m_json.SetAsideDamagedFile(path).IsEmpty())) {
            // The entry may well be there: keep the file as it is.
            m_userFileUnread = true;
        } else {
            // A damaged file was set aside first: the user's bytes stay beside the new file.
            JsonSlot(JsonSlot(document, "Device"), Index(m_profileIndex)) = m_profile;
            m_json.WriteJsonFile(path, document);
        }
    }
    return m_profile;
}

// The result is also cached, and its mode decides which file GetLEDEffectList opens. Without a
// profile or a "LightInfo" member the cache becomes a zeroed record too.
LightInfo CBasicProfiledata::GetLightInfo()
{
    LightInfo info{};
    if (!m_profile.isNull()) {
        const Json::Value& v = JsonTouch(m_profile, "LightInfo");
        if (!v.isNull())
            DecodeBytes(v, kLightInfoKeys, reinterpret_cast<uint8_t*>(&info));
    }
    m_lightInfo = info;
    return info;
}

// Changes memory only; SaveProfile has to follow for the file to change.
void CBasicProfiledata::SetLightInfo(const LightInfo& info)
{
    m_lightInfo = info;
    JsonSlot(m_profile, "LightInfo") = EncodeBytes(kLightInfoKeys, reinterpret_cast<const uint8_t*>(&info));
}

AudioLightInfo CBasicProfiledata::GetAudioLightInfo()
{
    AudioLightInfo info{};
    if (!m_profile.isNull()) {
        const Json::Value& v = JsonTouch(m_profile, "AudioLightInfo");
        if (!v.isNull())
            DecodeBytes(v, kAudioLightKeys, reinterpret_cast<uint8_t*>(&info));
    }
    m_audioLightInfo = info;
    return info;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightInfo& info)
{
    m_audioLightInfo = info;
    JsonSlot(m_profile, "AudioLightInfo") = EncodeBytes(kAudioLightKeys, reinterpret_cast<const uint8_t*>(&info));
}

// Keeps list positions: for an array of an object, null and an object, three records come back,
// and the middle one keeps its initial values without being marked present.
std::vector<LightInfo> CBasicProfiledata::GetLightList()
{
    m_lightList.clear();
    if (!m_profile.isNull()) {
        const Json::Value& list = JsonTouch(m_profile, "LightList");
        const Json::ArrayIndex n = list.isArray() ? list.size() : 0;
        m_lightList.assign(n, LightInfo{});
        for (Json::ArrayIndex i = 0; i < n; ++i) {
            const Json::Value& e = list[i];
            if (e.isNull())
                continue;
            LightInfo& r = m_lightList[i];
            DecodeBytes(e, kLightListKeys, reinterpret_cast<uint8_t*>(&r));
            r.present = 1;
        }
    }
    return m_lightList;
}

void CBasicProfiledata::SetLightConfigPath(const DuiLib::CDuiString& path) { m_lightConfigPath = path; }

DuiLib::CDuiString CBasicProfiledata::GetLightConfigPath() const { return m_lightConfigPath; }

// Keeps the document for GetLEDEffectList, which returns an empty list while it is null.
Json::Value CBasicProfiledata::LoadLightEffectIndex(const DuiLib::CDuiString& path)
{
    m_lightEffectIndex = m_json.ReadJsonFile(path);
    return m_lightEffectIndex;
}

std::vector<LEDEffect> CBasicProfiledata::GetLEDEffectList()
{
    m_lightRecords.clear();
    // Modes below m_firstEffect have no effect file. The test also keeps the subtraction below
    // from going negative and wrapping in the unsigned index.
    if (m_lightEffectIndex.isNull() || m_lightInfo.mode < m_firstEffect)
        return m_lightRecords;

    const Json::Value& lights = JsonItem(JsonChild(m_lightEffectIndex, "LightInfo"), Index(m_profileIndex));
    // Effects are numbered from m_firstEffect: with m_firstEffect 20, mode 22 takes element 2.
    const Json::Value& entry = JsonItem(lights, (Json::ArrayIndex)(m_lightInfo.mode - m_firstEffect));
    // The name is used as it stands: the light config names each effect file in full.
    const DuiLib::CDuiString path = Utf8ToDuiString(JsonText(JsonChild(entry, "Guid"))) + L".light";

    const Json::Value effect = m_json.ReadJsonFile(path);
    if (effect.isNull())
        return m_lightRecords;
    const Json::Value& steps = JsonChild(effect, "LEDEffectList");
    const Json::ArrayIndex n = steps.isArray() ? steps.size() : 0;
    m_lightRecords.assign(n, LEDEffect{});
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& s = steps[i];
        LEDEffect& r = m_lightRecords[i];
        DecodeBytes(s, kLightEffectKeys, reinterpret_cast<uint8_t*>(&r.light));
        r.time = (int32_t)JsonInt(JsonChild(s, "Time"));
        r.cycle = (int32_t)JsonInt(JsonChild(s, "Cyle"));
    }
    return m_lightRecords;
}

std::vector<KeyListEntry> CBasicProfiledata::GetKeyList()
{
    m_keyList.clear();
    if (!m_profile.isNull()) {
        const Json::Value& list = JsonTouch(m_profile, "KeyList");
        const Json::ArrayIndex n = list.isArray() ? list.size() : 0;
        m_keyList.reserve(n);
        // The position in the array is the key's identity: i goes into both functions, so the
        // order of the elements must not change.
        for (Json::ArrayIndex i = 0; i < n; ++i) {
            const Json::Value& e = list[i];
            const uint32_t a = (uint32_t)JsonInt(JsonChild(e, "Assignment"));
            const uint32_t d = (uint32_t)JsonInt(JsonChild(e, "DefaultAssignment"));
            m_keyList.push_back({KeyFunction::FromPacked((uint16_t)i, a), KeyFunction::FromPacked((uint16_t)i, d)});
        }
    }
    return m_keyList;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyListEntry>& list)
{
    m_keyList = list;
    Json::Value& keys = JsonSlot(m_profile, "KeyList");
    // Writes by position into the elements already there, so their other members stay. Three
    // entries stored over a five-element array change elements 0 to 2 and leave 3 and 4 as they
    // were.
    for (size_t i = 0; i < list.size(); ++i)
        JsonSlot(JsonSlot(keys, (Json::ArrayIndex)i), "Assignment") = list[i].current.Packed();
}
