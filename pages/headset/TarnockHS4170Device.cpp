// The headset page: building, profiles, the settings record and the connect step.
#include "TarnockHS4170Device.h"
#include <cstring>
#include "DebugOutput.h"
#include "JsonAccess.h"
#include "DeviceProfileUI.h"
#include "LightControlUI.h"
#include "MagicControlUI.h"
#include "StringHelpers.h"
#include "Voice4170ControlUI.h"

using namespace DuiLib;

namespace {
// Builds the headset page and moves its state between the loaded profile, the panels and the
// settings record. Loading a profile fills m_lightInfo, the light part of the record and the audio
// settings; RefreshControls then shows them. The record is held in working form: it is converted
// right after a read from the headset and converted back, on a copy, for a write. The conversion
// uses the mode values that LoadNameLists collects.
constexpr int kPropertyBufferSize = 1024;

// Returns a zeroed buffer that the caller owns; it comes from new[], so it has to be released with
// delete[].
BYTE* NewBuffer() {
    BYTE* b = new BYTE[kPropertyBufferSize];
    memset(b, 0, kPropertyBufferSize);
    return b;
}
} // namespace

CTarnockHS4170Device::CTarnockHS4170Device() {
    SetDeviceType(DEVICE_TYPE_HEADSET, 0);
    m_pageProfile = &m_profileData;
    m_recordCount = 0;
}

CTarnockHS4170Device::~CTarnockHS4170Device() {
    StopFrameThread(); // it makes frames from this page's members
    StopLightThread();
    StopSyncThread();
    if (m_deviceNotify) UnregisterDeviceNotification(m_deviceNotify);
    // delete[] accepts null, so a page destroyed before BuildPage allocated its buffers needs no
    // check here.
    for (BYTE* b : {m_setValue, m_setAux, m_getValue, m_getAux, m_initValue}) delete[] b;
}

CControlUI* CTarnockHS4170Device::CreateControl() { return new CTarnockHS4170Device; }

LPCTSTR CTarnockHS4170Device::GetClass() const { return L"TarnockHS4170Device"; }

// ---- building --------------------------------------------------------------------------------

void CTarnockHS4170Device::InitPage() {
    // BuildPage goes first because it finds the panels and allocates the audio property buffers.
    // Without a skin it returns early and leaves both as they were.
    BuildPage();
    InitAudioChip();
}

void CTarnockHS4170Device::BuildPage() {
    if (m_pageXml.IsEmpty()) {
        // Without a skin the base empties the counts and the button and colour vectors.
        CTarnockUSBDevice::InitPage();
        return;
    }
    CControlUI* layoutControl = FindSubControl(L"hs4170_device_key_light");
    // The panels are looked up only when the buttons were taken; otherwise their pointers stay as
    // they were, and RefreshControls skips the null ones.
    if (TakeKeyButtons(layoutControl, KEY_BUTTON | LIGHT_BUTTON, KEY_BUTTON | LIGHT_BUTTON)) {
        if (!m_keyLightLayout) m_keyLightLayout = layoutControl;
        SetUpProfileBar(DEVICE_TYPE_HEADSET);
        SetUpLightPanel(DEVICE_TYPE_HEADSET);
        if (CControlUI* c = FindSubControl(L"MagicControlItem"))
            m_magicPanel = static_cast<CMagicControlUI*>(c->GetInterface(L"MagicControl"));
        if (m_magicPanel) m_magicPanel->SetDeviceType(DEVICE_TYPE_HEADSET);
        if (CControlUI* c = FindSubControl(L"Voice4170ControlItem"))
            m_voicePanel = static_cast<CVoice4170ControlUI*>(c->GetInterface(L"Voice4170Control"));
        if (m_voicePanel) m_voicePanel->SetDeviceType(DEVICE_TYPE_HEADSET);
    }
    // The five buffers are allocated together, so testing one is enough to keep a second BuildPage
    // from allocating them again.
    if (!m_setValue) {
        m_setValue = NewBuffer();
        m_setAux = NewBuffer();
        m_getValue = NewBuffer();
        m_getAux = NewBuffer();
        m_initValue = NewBuffer();
    }
}

// ---- profiles -------------------------------------------------------------------------------------

int CTarnockHS4170Device::LoadProfile() {
    SetProfilePaths();
    m_profileData.LoadProfile(GetProfilePath());
    ApplyProfile();
    TakeAudioSettings();
    return 1;
}

void CTarnockHS4170Device::TakeAudioSettings() {
    m_audioSettings = m_profileData.GetSystemSetStages();
    // The custom type takes its bands from the saved equaliser at CustomEqSeletIndex; another type
    // takes the profile's bands for that type. The names are taken in both cases, since the list
    // is shown either way.
    if (m_audioSettings.EqType == CHs4170Profiledata::kCustomEqType)
        m_bandValues = m_profileData.GetCustomEQHzValues(m_audioSettings.CustomEqSeletIndex);
    else
        m_bandValues = m_profileData.GetEQHzValues(m_audioSettings.EqType);
    m_customEqNames = m_profileData.GetCustomEQNames();
}

void CTarnockHS4170Device::LoadDefaultProfile() {
    SetProfilePaths();
    m_profileData.LoadProfile(GetDefaultProfilePath());
    ApplyProfile();
    // The reset takes the template's audio settings too: the panels show them, and the next
    // audio change stores them with its own, instead of the ones from before the reset.
    TakeAudioSettings();
    SaveProfile();
    RefreshControls();
}

int CTarnockHS4170Device::ApplyProfile() {
    m_lightInfo = m_profileData.GetLightInfo();
    // The light thread reads its mode and speed from the settings record, not from m_lightInfo, so
    // the record has to follow each loaded profile.
    m_settingsRecord.light.TakeLightOf(m_lightInfo);
    ReplaceKeyEffects(m_profileData.GetLightList());
    m_profileData.LoadLightEffectIndex(m_profileData.GetLightConfigPath());
    ReplaceLightRecords(m_profileData.GetLEDEffectList());
    return 1;
}

void CTarnockHS4170Device::LoadNameLists() {
    const CDuiString userDir = GetUserDataDir();
    // A negative kind index becomes 0 before the cast: ArrayIndex is unsigned, and -1 would turn
    // into a huge index.
    const Json::ArrayIndex kind = (Json::ArrayIndex)(m_deviceKindIndex < 0 ? 0 : m_deviceKindIndex);

    // The macro names are emptied whatever the file holds, so names from an earlier load do not
    // survive. The light names below are kept when their entry is null.
    m_macroNames.clear();
    const Json::Value macros = CJsonFile::ReadJsonFile(userDir + L"vorma_macro.config");
    const Json::Value& macroInfo = JsonChild(macros, "MacroInfo");
    if (macroInfo.isArray())
        for (Json::ArrayIndex i = 0; i < macroInfo.size(); ++i)
            m_macroNames.push_back(Utf8ToDuiString(JsonText(JsonChild(macroInfo[i], "MacroName"))));

    const Json::Value lights = CJsonFile::ReadJsonFile(GetDefaultDataDir() + L"default_light.json");
    const Json::Value& defaults = JsonItem(JsonChild(lights, "DefaultLightName"), kind);
    // A null entry keeps the three lists of the last load; an entry that is there but is no array
    // empties them. The lists run in parallel: the same index gives a mode's name, visibility and
    // device value, so they have to grow together.
    if (!defaults.isNull()) {
        m_defaultLightNames.clear();
        m_defaultLightVisible.clear();
        m_defaultLightValues.clear();
        for (Json::ArrayIndex i = 0; defaults.isArray() && i < defaults.size(); ++i) {
            m_defaultLightNames.push_back(Utf8ToDuiString(JsonText(JsonChild(defaults[i], "LightName"))));
            m_defaultLightVisible.push_back(JsonTruth(JsonChild(defaults[i], "visible")) ? 1 : 0);
            m_defaultLightValues.push_back((int)JsonInt(JsonChild(defaults[i], "value")));
        }
        // Area names are reached only when the default names were found, and a null entry again
        // keeps the old ones.
        const Json::Value& areas = JsonItem(JsonChild(lights, "AreaLightName"), kind);
        if (!areas.isNull()) {
            m_areaLightNames.clear();
            for (Json::ArrayIndex i = 0; areas.isArray() && i < areas.size(); ++i)
                m_areaLightNames.push_back(Utf8ToDuiString(JsonText(JsonChild(areas[i], "LightName"))));
        }
    }

    const Json::Value config = CJsonFile::ReadJsonFile(userDir + m_lightConfigName + L".config");
    const Json::Value& user = JsonItem(JsonChild(config, "LightInfo"), kind);
    if (!user.isNull()) {
        m_userLightNames.clear();
        for (Json::ArrayIndex i = 0; user.isArray() && i < user.size(); ++i)
            m_userLightNames.push_back(Utf8ToDuiString(JsonText(JsonChild(user[i], "LightName"))));
    }
}

void CTarnockHS4170Device::RefreshControls() {
    LoadNameLists();
    if (m_lightControl) m_lightControl->SetLightInfo(m_lightInfo);
    const HeadsetAudioSettings& a = m_audioSettings;
    if (m_magicPanel) {
        m_magicPanel->SetMagicEnable(a.MagicEnable != 0);
        m_magicPanel->SetMagicType(a.MagicType);
    }
    if (!m_voicePanel) return;
    m_voicePanel->SetMicInSelect(a.MicInSelect != 0);
    m_voicePanel->SetMicInValue(a.MicInValue);
    m_voicePanel->SetMicMonitorSelect(a.MicMoniterSelect != 0);
    m_voicePanel->SetMicMonitorValue(a.MicMoniterValue);
    m_voicePanel->SelectEqType(a.EqType);
    // The list is emptied and refilled before the selection, because an index selected earlier
    // would be lost with the old items.
    m_voicePanel->RemoveAllCustomEqNames();
    for (const CDuiString& name : m_customEqNames) m_voicePanel->AddCustomEqName(name);
    m_voicePanel->SelectCustomEqName(a.CustomEqSeletIndex);
    m_voicePanel->EnableCustomEqLayout(a.EqType == CHs4170Profiledata::kCustomEqType);
    // The panel ignores band indexes of 10 and above, so a longer vector does no harm; a shorter
    // one leaves the remaining sliders where they were.
    for (int i = 0; i < (int)m_bandValues.size(); ++i) m_voicePanel->SetEqBandValue(i, m_bandValues[i]);
}

// ---- the settings record ----------------------------------------------------------------------------

int CTarnockHS4170Device::ReadLightSettings(int& p) {
    // The page's own light thread steps again.
    m_commandChannel.m_sameMode = FALSE;
    // The number already in the record is the answer when the channel is closed; the rest of the
    // record is then reset to its defaults.
    BYTE profile = m_settingsRecord.light.profile;
    if (m_commandChannel.m_isOpen) {
        BYTE number = 0;
        // The byte at offset 0 is the current profile's number and decides where the record is
        // read: profile 2 is at 2 x 25 = 50. Both targets start at zero, so a read that fills
        // nothing gives profile 0 and an empty record.
        m_commandChannel.ReadBlock(&number, 1, 0);
        profile = number;
        BYTE block[HEADSET_RECORD_READ_SIZE] = {};
        m_commandChannel.ReadBlock(block, HEADSET_RECORD_READ_SIZE, profile * HEADSET_RECORD_READ_STRIDE);
        // The copy takes the record's own size, which must not exceed the 27 bytes of the block.
        memcpy(m_settingsRecord.Bytes(), block, sizeof(m_settingsRecord));
    } else {
        m_settingsRecord = HeadsetSettingsRecord{};
    }
    // The copy and the reset above both overwrite the profile byte, so it is put back before the
    // conversion.
    m_settingsRecord.light.profile = profile;
    TakeWorkingForm(m_settingsRecord, m_defaultLightValues);
    p = profile;
    return 1;
}

int CTarnockHS4170Device::WriteLightSettings(int p, int, int, int, int) {
    // A mode index outside the list (a list file that lost entries) goes out as it stands.
    const HeadsetSettingsRecord device = DeviceFormOf(m_settingsRecord, m_defaultLightValues, LIGHT_MODES_UNBOUNDED);
    if (m_commandChannel.m_isOpen) m_commandChannel.BeginConfig();
    // Only the copy is in device form; m_settingsRecord keeps the working form that the light
    // thread reads. Profile 0 goes to offset 0, profile 1 to 64, and the result of this call is
    // what the caller gets.
    const int written = m_commandChannel.WriteBlock(device.Bytes(), sizeof(device), p * HEADSET_RECORD_WRITE_STRIDE);
    m_commandChannel.EndConfig();
    return written;
}

// The mouse pad's status read: the headset's row has no power status, so the device tab does
// not ask for it.
void CTarnockHS4170Device::ReadDeviceStatus() { ReadPowerStatus(false); }

// ---- device tab ----------------------------------------------------------------------------------------

void CTarnockHS4170Device::OnDeviceConnected() {
    // The order matters: RefreshControls shows the settings that the two calls before it prepare,
    // and the light thread starts last because its mode and speed come from the record that
    // LoadProfile fills.
    LoadProfile();
    ReadAudioSettings();
    RefreshControls();
    StartLightThread();
}

void CTarnockHS4170Device::ReloadDeviceSettings() {
    int p = 0;
    ReadLightSettings(p);
    // SendMessageW returns only after the main window has handled the message, so the profile
    // number has been taken by then.
    if (m_mainWindow) SendMessageW(m_mainWindow, WM_DEVICE_PROFILE_INDEX, (WPARAM)p, 0);
}

void CTarnockHS4170Device::PollDeviceStatus() { ReadDeviceStatus(); }
