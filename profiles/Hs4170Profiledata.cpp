/*
 * Keeps a headset's audio settings and equaliser bands as members of the JSON tree m_profile.
 * Setters go through JsonSlot, which replaces a value of the wrong type so that the write lands;
 * getters read such a value as a default. Presets and custom equalisers share WriteBands and
 * ReadBands and differ in table name and slot. A getter can change the tree, because JsonTouch and
 * ReadBands create members that are missing.
 */
#include "Hs4170Profiledata.h"

#include "JsonAccess.h"
#include "StringHelpers.h"

namespace {

// The "EQHzValueInfo" element of an equaliser type (not called for the custom type).
Json::ArrayIndex PresetSlot(int eqType)
{
    // The slot equals the type, so element 0 stays unused. Types 0 and 14 both land on element 1,
    // where a write replaces the bands of preset 1.
    return (eqType >= 1 && eqType <= 12) ? (Json::ArrayIndex)eqType : 1;
}

void WriteBands(Json::Value& bands, const std::vector<int>& values)
{
    // Ten bands are written whatever the length of the input: given three values, bands 3 to 9
    // become 0, and an eleventh value is ignored.
    for (int b = 0; b < CHs4170Profiledata::kBandCount; ++b)
        JsonSlot(JsonSlot(bands, (Json::ArrayIndex)b), "value") = b < (int)values.size() ? values[(size_t)b] : 0;
}

// Reads ten bands of table[slot]; while that element is missing, band b is written as 0
// (and from then on the element exists, so the later bands are read, as null when absent).
std::vector<int> ReadBands(Json::Value& profile, const char* table, Json::ArrayIndex slot)
{
    std::vector<int> out;
    out.reserve(CHs4170Profiledata::kBandCount);
    for (int b = 0; b < CHs4170Profiledata::kBandCount; ++b) {
        Json::Value& info = JsonTouch(profile, table);
        // JsonItem is also null for a table that is not an array, so a table holding text is
        // replaced by an array here.
        if (info.isNull() || JsonItem(info, slot).isNull()) {
            JsonSlot(JsonSlot(JsonSlot(JsonSlot(profile, table), slot), (Json::ArrayIndex)b), "value") = 0;
            out.push_back(0);
        } else {
            out.push_back((int)JsonInt(JsonTouch(JsonTouch(JsonTouch(info, slot), (Json::ArrayIndex)b), "value")));
        }
    }
    return out;
}

} // namespace

CHs4170Profiledata::CHs4170Profiledata() = default;

void CHs4170Profiledata::SetSystemSetStages(int magicEnable, int magicType, int eqType, int customEqSeletIndex,
                                            int micInSelect, int micInValue, int micMoniterSelect, int micMoniterValue)
{
    // Filled by position: the order must match the fields of HeadsetAudioSettings, here and in the
    // getter.
    m_audioSettings = {magicEnable, magicType, eqType, customEqSeletIndex,
                       micInSelect, micInValue, micMoniterSelect, micMoniterValue};
    Json::Value& s = JsonSlot(m_profile, "SystemSetStages");
    JsonSlot(s, "MagicEnable") = magicEnable;
    JsonSlot(s, "MagicType") = magicType;
    JsonSlot(s, "EqType") = eqType;
    JsonSlot(s, "CustomEqSeletIndex") = customEqSeletIndex;
    JsonSlot(s, "MicInSelect") = micInSelect;
    JsonSlot(s, "MicInValue") = micInValue;
    JsonSlot(s, "MicMoniterSelect") = micMoniterSelect;
    JsonSlot(s, "MicMoniterValue") = micMoniterValue;
}

HeadsetAudioSettings CHs4170Profiledata::GetSystemSetStages()
{
    // Cleared first, so that a profile without settings gives defaults and not the result of an
    // earlier call.
    m_audioSettings = HeadsetAudioSettings{};
    // JsonTouch would turn a null profile into an object; this test leaves it null.
    if (!m_profile.isNull()) {
        const Json::Value& s = JsonTouch(m_profile, "SystemSetStages");
        if (!s.isNull()) {
            auto read = [&](const char* key) { return (int32_t)JsonInt(JsonChild(s, key)); };
            m_audioSettings = {read("MagicEnable"), read("MagicType"),   read("EqType"),
                               read("CustomEqSeletIndex"), read("MicInSelect"), read("MicInValue"),
                               read("MicMoniterSelect"), read("MicMoniterValue")};
            // The index names one of the user's custom equalisers; one beyond them (a hand-edited
            // file) would make the next save grow "CustomEQHzValueInfo" up to it: it reads as 0.
            const Json::ArrayIndex names = JsonChild(m_profile, "CustomEQNameInfo").isArray()
                                               ? JsonChild(m_profile, "CustomEQNameInfo").size()
                                               : 0;
            const int32_t index = m_audioSettings.CustomEqSeletIndex;
            // With three names, indexes 0 to 2 stay and 3 becomes 0. Only the returned settings
            // change; the tree keeps the stored number.
            if (index < 0 || (index > 0 && (Json::ArrayIndex)index >= names)) m_audioSettings.CustomEqSeletIndex = 0;
        }
    }
    return m_audioSettings;
}

void CHs4170Profiledata::SetEQHzValues(int eqType, const std::vector<int>& values)
{
    // Without this exit PresetSlot would map type 13 to element 1 and the custom bands would
    // overwrite preset 1.
    if (eqType == kCustomEqType)
        return;
    WriteBands(JsonSlot(JsonSlot(m_profile, "EQHzValueInfo"), PresetSlot(eqType)), values);
}

std::vector<int> CHs4170Profiledata::GetEQHzValues(int eqType)
{
    if (eqType == kCustomEqType)
        return {};
    return ReadBands(m_profile, "EQHzValueInfo", PresetSlot(eqType));
}

void CHs4170Profiledata::SetCustomEQNames(const std::vector<DuiLib::CDuiString>& names)
{
    Json::Value list; // null for an empty list
    for (size_t i = 0; i < names.size(); ++i)
        list[(Json::ArrayIndex)i]["Name"] = WideToUtf8(names[i].GetData());
    // Replaces the names only; the band values in "CustomEQHzValueInfo" stay in their slots.
    JsonSlot(m_profile, "CustomEQNameInfo") = list;
}

std::vector<DuiLib::CDuiString> CHs4170Profiledata::GetCustomEQNames()
{
    std::vector<DuiLib::CDuiString> names;
    const Json::Value& list = JsonTouch(m_profile, "CustomEQNameInfo");
    // An entry without a readable "Name" still adds an empty string, so positions in the result
    // match the list.
    const Json::ArrayIndex n = list.isArray() ? list.size() : 0;
    for (Json::ArrayIndex i = 0; i < n; ++i)
        names.push_back(Utf8ToDuiString(JsonText(JsonChild(list[i], "Name"))));
    return names;
}

void CHs4170Profiledata::SetCustomEQHzValues(int slot, const std::vector<int>& values)
{
    // A negative slot cast to the unsigned ArrayIndex would become a huge index: -1 gives
    // 4294967295.
    if (slot < 0)
        return;
    WriteBands(JsonSlot(JsonSlot(m_profile, "CustomEQHzValueInfo"), (Json::ArrayIndex)slot), values);
}

std::vector<int> CHs4170Profiledata::GetCustomEQHzValues(int slot)
{
    if (slot < 0)
        return std::vector<int>(kBandCount, 0);
    return ReadBands(m_profile, "CustomEQHzValueInfo", (Json::ArrayIndex)slot);
}
