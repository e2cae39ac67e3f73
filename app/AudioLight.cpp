// The audio styles of "AudioFile.json" and the page's audio-light colours.
#include "AudioLight.h"
#include <cwchar>
#include <cwctype>
#include <string>
#include "LightControlUI.h"
#include "MainWnd.h"
#include "StringHelpers.h"
#include "TarnockUSBDevice.h"

using namespace DuiLib;

namespace {

constexpr const char* kNameMembers[4] = {"nStyleName1", "nStyleName2", "nStyleName3", "nStyleName4"};
constexpr const char kChannelLetters[3] = {'R', 'G', 'B'};

// Builds the member name of one channel of one group: channel 0 of group 2 is "nStyleR2". Channels
// are 0..2 and groups are counted from 0, whereas the name members above count from 1.
std::string ColourMember(int channel, int group) {
    return std::string("nStyle") + kChannelLetters[channel] + std::to_string(group);
}

// The low 8 bits of an integer member; anything else counts as missing (0).
bool ReadInteger(const Json::Value& v, long long& out) {
    if (!v.isIntegral()) return false;
    // Only a value above the signed 64-bit range takes the second branch; it is cut to its low
    // byte there so that it fits the signed result.
    out = v.isInt64() ? (long long)v.asInt64() : (long long)(v.asUInt64() & 0xFF);
    return true;
}

// Keeps the low byte instead of clamping: 300 becomes 44 and -1 becomes 255. Text, null or a
// fraction gives 0.
BYTE LowByte(const Json::Value& v) {
    long long n = 0;
    return ReadInteger(v, n) ? (BYTE)(n & 0xFF) : 0;
}

// Works on its own copy of the record and returns it, so nothing changes on the page until the
// caller stores the result. The clear flag has no effect on a background edit.
AudioLightInfo SetEditedColour(AudioLightInfo info, BYTE red, BYTE green, BYTE blue, bool clearSevenColour) {
    if (info.colorType) {
        info.fgRed = red;
        info.fgGreen = green;
        info.fgBlue = blue;
        if (clearSevenColour) info.sevenColor = 0;
    } else {
        info.bkRed = red;
        info.bkGreen = green;
        info.bkBlue = blue;
    }
    return info;
}

}  // namespace

AudioLightInfo ReplaceAudioColour(AudioLightInfo info, DWORD rgb, bool clearSevenColour) {
    // The casts keep one byte each, so 0xFF8000 gives 255, 128 and 0, and an alpha byte above the
    // red one is dropped.
    return SetEditedColour(info, (BYTE)(rgb >> 16), (BYTE)(rgb >> 8), (BYTE)rgb, clearSevenColour);
}

AudioLightInfo ReplaceAudioChannel(AudioLightInfo info, int channel, const wchar_t* text) {
    if (channel < 0 || channel > 2) return info;
    // Digits only count; a leading minus or anything unparsable reads as 0.
    long value = 0;
    if (text) {
        const wchar_t* p = text;
        while (iswspace(*p)) ++p;
        if (*p != L'-') {
            // Reading stops at the first character that is not a digit, so "12a" gives 12 and "+5"
            // gives 0.
            for (; *p >= L'0' && *p <= L'9'; ++p) {
                value = value * 10 + (*p - L'0');
                // Checked after every digit, so value never exceeds 2559 and a long run of digits
                // cannot overflow: "3000" stops at 300 and becomes 255.
                if (value > 255) {
                    value = 255;
                    break;
                }
            }
        }
    }
    BYTE v = (BYTE)value;
    if (info.colorType) {
        (&info.fgRed)[channel] = v;
        info.sevenColor = 0;
    } else {
        (&info.bkRed)[channel] = v;
    }
    return info;
}

// Starts from an empty style and fills in only what the object holds, so a null or wrongly typed
// value gives group 0, empty names and black colours.
AudioStyleInfo AudioStyleFromJson(const Json::Value& light) {
    AudioStyleInfo info;
    if (!light.isObject()) return info;
    long long group = 0;
    if (ReadInteger(light["nAudioStyle"], group)) {
        // The byte is taken before the limit is applied: 260 becomes 4 and then 3, while 256
        // becomes 0.
        group &= 0xFF;
        // A hand-edited file may hold any number: the group indexes four entries.
        info.currentGroup = (BYTE)(group > 3 ? 3 : group);
    }
    for (int g = 0; g < 4; ++g) {
        const Json::Value& name = light[kNameMembers[g]];
        if (name.isString()) info.names[g] = Utf8ToDuiString(name.asString()).GetData();
        for (int c = 0; c < 3; ++c) info.colours[g][c] = LowByte(light[ColourMember(c, g)]);
    }
    return info;
}

// Writes the same member names that AudioStyleFromJson reads, so a style survives the round trip;
// a new member has to be added to both.
Json::Value AudioStyleToJson(const AudioStyleInfo& info) {
    Json::Value light(Json::objectValue);
    light["nAudioStyle"] = (int)info.currentGroup;
    for (int g = 0; g < 4; ++g) light[kNameMembers[g]] = WideToUtf8(info.names[g].c_str());
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 3; ++c) light[ColourMember(c, g)] = (int)info.colours[g][c];
    return light;
}

void CMainWnd::LoadAudioLightInfo(AudioStyleInfo& info) {
    // Cleared first, so settings that are not an object leave default styles rather than the
    // caller's old ones.
    info = AudioStyleInfo{};
    if (m_audioSettings.isObject()) info = AudioStyleFromJson(m_audioSettings["AudioLightInfo"]);
    m_audioLightInfo = info;
}

// Changes only the settings in memory; StoreAudioFile has to follow for them to reach the disk.
void CMainWnd::SaveAudioLightInfo(const AudioStyleInfo& info) {
    if (!m_audioSettings.isObject()) m_audioSettings = Json::Value(Json::objectValue);
    m_audioSettings["AudioLightInfo"] = AudioStyleToJson(info);
    m_audioLightInfo = info;
}

void CMainWnd::StoreAudioFile() { WriteDeviceSection(m_audioSettings, m_audioSettingsPath); }

void CMainWnd::WriteDeviceSection(const Json::Value& value, const CDuiString& path) {
    if (path.IsEmpty()) return;
    // The file is read again and only its "Device" member replaced, so other top-level members are
    // kept. A file that does not hold an object is started afresh.
    Json::Value root = CJsonFile::ReadJsonFile(path);
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    root["Device"] = value;
    m_jsonFile.WriteJsonFile(path, root);
}

void CMainWnd::ResetAudioFile() {
    CDuiString templatePath = GetDefaultDataDir() + L"AudioFile" + L".json";
    Json::Value templ = CJsonFile::ReadJsonFile(templatePath);
    // Without a template there is nothing to reset to: the user's file stays.
    if (!templ.isObject()) return;
    // The whole template is written, not just "Device". With no path set, only the settings in
    // memory are reset.
    if (!m_audioSettingsPath.IsEmpty()) m_jsonFile.WriteJsonFile(m_audioSettingsPath, templ);
    m_audioSettings = templ["Device"];
    // Source and target are the same member here; LoadAudioLightInfo clears it and refills it from
    // the settings just replaced.
    LoadAudioLightInfo(m_audioLightInfo);
}

void CMainWnd::SetDataPath(const CDuiString& path) {
    if (!path.IsEmpty()) m_audioSettingsPath = path;
}

// ---- the page's audio-light record --------------------------------------------------------------

namespace {

// The record has to be set first, because the save and apply calls take no record of their own and
// work on what the page holds. The page must not be null.
void StoreAudioLight(CTarnockUSBDevice* page, const AudioLightInfo& info) {
    page->SetAudioLightSettings(info);
    page->SaveProfile();
    page->ApplyProfile();
}

}  // namespace

void CMainWnd::ApplyAudioLight() {
    if (CTarnockUSBDevice* page = GetCurrentDevicePage()) StoreAudioLight(page, page->GetAudioLightSettings(true));
}

void CMainWnd::OnAudioColorTargetCheck() {
    if (CTarnockUSBDevice* page = GetCurrentDevicePage()) StoreAudioLight(page, page->GetAudioLightSettings(false));
}

void CMainWnd::OnAudioPaletteColor() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    CLightControlUI* panel = page->GetLightControl();
    // Without a panel the colour is 0, so black is stored.
    DWORD colour = panel ? panel->GetAudioPaletteColor() : 0;
    StoreAudioLight(page, ReplaceAudioColour(page->GetAudioLightSettings(true), colour, false));
}

void CMainWnd::OnAudioColorOption(int n) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    CLightControlUI* panel = page->GetLightControl();
    DWORD colour = panel ? panel->GetLightAudioColor(n) : 0;
    StoreAudioLight(page, ReplaceAudioColour(page->GetAudioLightSettings(true), colour, true));
}

void CMainWnd::OnAudioColorEdit(int channel) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    CLightControlUI* panel = page->GetLightControl();
    // Without a panel the text is empty, which ReplaceAudioChannel reads as 0 for that channel.
    CDuiString text = panel ? panel->GetAudioEditText(channel) : CDuiString();
    StoreAudioLight(page, ReplaceAudioChannel(page->GetAudioLightSettings(false), channel, text.GetData()));
}

void CMainWnd::ClearAudioBackgroundColor() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    AudioLightInfo info = page->GetAudioLightSettings(true);
    // Clears the background whichever colour is being edited; the colour-target flag is not
    // consulted.
    info.bkRed = info.bkGreen = info.bkBlue = 0;
    StoreAudioLight(page, info);
}
