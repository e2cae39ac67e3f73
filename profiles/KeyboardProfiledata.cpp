/*
 * Reads and writes the keyboard's own parts of the JSON profile in m_profile, and keeps the values
 * last set or read in members. The setters put their values straight into the document and write
 * no file. Reading colours can change the document too, since absent entries are filled in. A
 * group number selects one of several colour layouts, and a negative one touches no layout.
 */
#include "KeyboardProfiledata.h"

#include "JsonAccess.h"

namespace {

Json::Value ColourObject(const KeyColour& c)
{
    Json::Value v(Json::objectValue);
    v["Red"] = c.red;
    v["Green"] = c.green;
    v["Blue"] = c.blue;
    v["Alpha"] = c.alpha;
    return v;
}

} // namespace

CKeyboardProfiledata::CKeyboardProfiledata() = default;

void CKeyboardProfiledata::SetSystemStages(uint32_t a, uint32_t b, uint32_t c)
{
    m_systemStages = {a, b, c};
    Json::Value& s = JsonSlot(m_profile, "SystemStages");
    // Each word is split into halves: a = 0x00FA001E gives Repeat 30 and RepeatDelay 250.
    JsonSlot(s, "Repeat") = a & 0xFFFF;
    JsonSlot(s, "RepeatDelay") = a >> 16;
    JsonSlot(s, "Key6Flag") = b & 0xFFFF;
    JsonSlot(s, "PollingRate") = b >> 16;
    JsonSlot(s, "WFlag") = c & 0xFFFF;
    JsonSlot(s, "WinFlag") = c >> 16;
}

std::array<uint32_t, 3> CKeyboardProfiledata::GetSystemStages()
{
    m_systemStages = {0, 0, 0};
    if (!m_profile.isNull()) {
        const Json::Value& s = JsonTouch(m_profile, "SystemStages");
        if (!s.isNull()) {
            // The cut to 16 bits keeps an oversized value from spilling into its neighbour's half:
            // 65537 reads as 1.
            auto half = [&](const char* key) { return (uint32_t)(uint16_t)JsonInt(JsonChild(s, key)); };
            m_systemStages[0] = half("Repeat") | half("RepeatDelay") << 16;
            m_systemStages[1] = half("Key6Flag") | half("PollingRate") << 16;
            m_systemStages[2] = half("WFlag") | half("WinFlag") << 16;
        }
    }
    return m_systemStages;
}

void CKeyboardProfiledata::SetLightColorInfo(const std::vector<KeyColour>& colours, int group)
{
    m_keyColours = colours;
    if (group < 0)
        return; // no such layout
    Json::Value& layout =
        JsonSlot(JsonSlot(JsonSlot(m_profile, "CustomLightMode"), "LightColorInfo"), (Json::ArrayIndex)group);
    for (size_t i = 0; i < colours.size(); ++i)
        JsonSlot(layout, (Json::ArrayIndex)i) = ColourObject(colours[i]);
}

std::vector<KeyColour> CKeyboardProfiledata::GetLightColorInfo(int group, int count)
{
    m_keyColours.clear();
    if (count <= 0)
        return m_keyColours;
    m_keyColours.reserve((size_t)count);
    // There is no layout to read: the caller still gets count default colours, and the profile is
    // left alone.
    if (group < 0) {
        m_keyColours.assign((size_t)count, KeyColour{});
        return m_keyColours;
    }
    Json::Value& layout =
        JsonSlot(JsonSlot(JsonSlot(m_profile, "CustomLightMode"), "LightColorInfo"), (Json::ArrayIndex)group);
    if (!layout.isNull() && !layout.isArray())
        layout = Json::Value(); // a layout of another type reads as missing and is rebuilt
    for (int i = 0; i < count; ++i) {
        Json::Value& e = JsonSlot(layout, (Json::ArrayIndex)i);
        // A missing entry is stored as well as returned, so the layout holds count entries after
        // the call.
        if (e.isNull()) {
            e = ColourObject(KeyColour{});
            m_keyColours.push_back(KeyColour{});
        } else {
            // Each part is cut to its low 8 bits, so 300 reads as 44.
            m_keyColours.push_back(KeyColour{(uint8_t)JsonInt(JsonChild(e, "Red")), (uint8_t)JsonInt(JsonChild(e, "Green")),
                                             (uint8_t)JsonInt(JsonChild(e, "Blue")), (uint8_t)JsonInt(JsonChild(e, "Alpha"))});
        }
    }
    return m_keyColours;
}

void CKeyboardProfiledata::SetCustomLightModeGroupIndex(int group)
{
    m_customGroupIndex = group;
    JsonSlot(JsonSlot(m_profile, "CustomLightMode"), "CustomLightModeGroupIndex") = group;
}

int CKeyboardProfiledata::GetCustomLightModeGroupIndex()
{
    // The limit is 0x10000 / 512 = 128, so 127 is the last group taken and 128 reads as 0.
    const Json::Value& g = JsonTouch(JsonTouch(m_profile, "CustomLightMode"), "CustomLightModeGroupIndex");
    const int64_t group = g.isNull() ? 0 : JsonInt(g);
    // A group the keyboard cannot hold (a hand-edited file) reads as group 0: used as it stands
    // it would grow "LightColorInfo" up to it on the next save.
    m_customGroupIndex = group >= 0 && group < kCustomGroupCount ? (int)group : 0;
    return m_customGroupIndex;
}
