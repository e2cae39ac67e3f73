#include "BasicProfiledata.h"

#include "JsonAccess.h"
#include "StringHelpers.h"

namespace {

Json::ArrayIndex Index(int i) { return (Json::ArrayIndex)(i < 0 ? 0 : i); }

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
    // A file that does not parse is replaced by a fresh document; one that could not be read
    // at all is left alone (its other members would otherwise be lost).
    if (m_json.ReadJsonDocument(path, document) == JsonReadStatus::Unreadable)
        return -1;
    JsonSlot(JsonSlot(document, "Device"), Index(m_profileIndex)) = value;
    return WriteProfileFile(document, path);
}

int CBasicProfiledata::WriteProfileFile(Json::Value value, DuiLib::CDuiString path)
{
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
    if (status == JsonReadStatus::Unparsable || status == JsonReadStatus::Missing)
        document = Json::Value();
    m_profile = JsonItem(JsonChild(document, "Device"), Index(m_profileIndex));
    m_userFileUnread = false;

    if (m_profile.isNull()) {
        const Json::Value templ = m_json.ReadJsonFile(m_defaultProfilePath);
        m_profile = JsonItem(JsonChild(templ, "Device"), Index(m_profileIndex));
        if (status == JsonReadStatus::Unreadable) {
            // The entry may well be there: keep the file as it is.
            m_userFileUnread = true;
        } else {
            JsonSlot(JsonSlot(document, "Device"), Index(m_profileIndex)) = m_profile;
            m_json.WriteJsonFile(path, document);
        }
    }
    return m_profile;
}

LightInfo CBasicProfiledata::GetLightInfo()
{
    LightInfo info{};
    if (!m_profile.isNull()) {
        const Json::Value& v = JsonTouch(m_profile, "LightInfo");
        if (!v.isNull()) {
            info.mode = (uint8_t)JsonInt(JsonChild(v, "SelectItem"));
            info.brightness = (uint8_t)JsonInt(JsonChild(v, "Light"));
            info.speed = (uint8_t)JsonInt(JsonChild(v, "Speed"));
            info.direction = (uint8_t)JsonInt(JsonChild(v, "Fx"));
            info.multiColor = JsonTruth(JsonChild(v, "MultiColor")) ? 1 : 0;
            info.red = (uint8_t)JsonInt(JsonChild(v, "Red"));
            info.green = (uint8_t)JsonInt(JsonChild(v, "Green"));
            info.blue = (uint8_t)JsonInt(JsonChild(v, "Blue"));
            info.customMode = (uint8_t)JsonInt(JsonChild(v, "ZZCCLedMode"));
            info.customGroup = (uint8_t)JsonInt(JsonChild(v, "CustomGroup"));
            info.oldMode = (uint8_t)JsonInt(JsonChild(v, "OldLedmode"));
        }
    }
    m_lightInfo = info;
    return info;
}

void CBasicProfiledata::SetLightInfo(const LightInfo& info)
{
    m_lightInfo = info;
    Json::Value v(Json::objectValue);
    v["SelectItem"] = info.mode;
    v["Light"] = info.brightness;
    v["Speed"] = info.speed;
    v["Fx"] = info.direction;
    v["MultiColor"] = info.multiColor;
    v["Red"] = info.red;
    v["Green"] = info.green;
    v["Blue"] = info.blue;
    v["ZZCCLedMode"] = info.customMode;
    v["CustomGroup"] = info.customGroup;
    v["OldLedmode"] = info.oldMode;
    JsonSlot(m_profile, "LightInfo") = v;
}

AudioLightInfo CBasicProfiledata::GetAudioLightInfo()
{
    AudioLightInfo info{};
    if (!m_profile.isNull()) {
        const Json::Value& v = JsonTouch(m_profile, "AudioLightInfo");
        if (!v.isNull()) {
            info.audioMode = (uint8_t)JsonInt(JsonChild(v, "AudioMode"));
            info.bkRed = (uint8_t)JsonInt(JsonChild(v, "BkColorR"));
            info.bkGreen = (uint8_t)JsonInt(JsonChild(v, "BkColorG"));
            info.bkBlue = (uint8_t)JsonInt(JsonChild(v, "BkColorB"));
            info.fgRed = (uint8_t)JsonInt(JsonChild(v, "FgColorR"));
            info.fgGreen = (uint8_t)JsonInt(JsonChild(v, "FgColorG"));
            info.fgBlue = (uint8_t)JsonInt(JsonChild(v, "FgColorB"));
            info.sevenColor = JsonTruth(JsonChild(v, "7ColorFlags")) ? 1 : 0;
            info.colorType = JsonTruth(JsonChild(v, "ColorTypeFlags")) ? 1 : 0;
        }
    }
    m_audioLightInfo = info;
    return info;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightInfo& info)
{
    m_audioLightInfo = info;
    Json::Value v(Json::objectValue);
    v["AudioMode"] = info.audioMode;
    v["BkColorR"] = info.bkRed;
    v["BkColorG"] = info.bkGreen;
    v["BkColorB"] = info.bkBlue;
    v["FgColorR"] = info.fgRed;
    v["FgColorG"] = info.fgGreen;
    v["FgColorB"] = info.fgBlue;
    v["7ColorFlags"] = info.sevenColor;
    v["ColorTypeFlags"] = info.colorType;
    JsonSlot(m_profile, "AudioLightInfo") = v;
}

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
            r.present = 1;
            r.mode = (uint8_t)JsonInt(JsonChild(e, "LEDREGMode"));
            r.brightness = (uint8_t)JsonInt(JsonChild(e, "LEDBrightness"));
            r.speed = (uint8_t)JsonInt(JsonChild(e, "LEDSpeed"));
            r.direction = JsonTruth(JsonChild(e, "LEDDirection")) ? 1 : 0;
            r.multiColor = JsonTruth(JsonChild(e, "LEDMultiColor")) ? 1 : 0;
            r.red = (uint8_t)JsonInt(JsonChild(e, "red"));
            r.green = (uint8_t)JsonInt(JsonChild(e, "green"));
            r.blue = (uint8_t)JsonInt(JsonChild(e, "blue"));
        }
    }
    return m_lightList;
}

void CBasicProfiledata::SetLightConfigPath(const DuiLib::CDuiString& path) { m_lightConfigPath = path; }

DuiLib::CDuiString CBasicProfiledata::GetLightConfigPath() const { return m_lightConfigPath; }

Json::Value CBasicProfiledata::LoadLightEffectIndex(const DuiLib::CDuiString& path)
{
    m_lightEffectIndex = m_json.ReadJsonFile(path);
    return m_lightEffectIndex;
}

std::vector<LEDEffect> CBasicProfiledata::GetLEDEffectList()
{
    m_lightRecords.clear();
    if (m_lightEffectIndex.isNull() || m_lightInfo.mode < m_firstEffect)
        return m_lightRecords;

    const Json::Value& lights = JsonItem(JsonChild(m_lightEffectIndex, "LightInfo"), Index(m_profileIndex));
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
        r.light.mode = (uint8_t)JsonInt(JsonChild(s, "LEDREGMode"));
        r.light.direction = (uint8_t)JsonInt(JsonChild(s, "LEDDirection"));
        r.light.brightness = (uint8_t)JsonInt(JsonChild(s, "LEDBrightness"));
        r.light.speed = (uint8_t)JsonInt(JsonChild(s, "LEDSpeed"));
        r.light.multiColor = (uint8_t)JsonInt(JsonChild(s, "LEDMultiColor"));
        r.light.red = (uint8_t)JsonInt(JsonChild(s, "red"));
        r.light.green = (uint8_t)JsonInt(JsonChild(s, "green"));
        r.light.blue = (uint8_t)JsonInt(JsonChild(s, "blue"));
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
    for (size_t i = 0; i < list.size(); ++i)
        JsonSlot(JsonSlot(keys, (Json::ArrayIndex)i), "Assignment") = list[i].current.Packed();
}
