// The headset's audio settings: the audio chip's set-up and state at connect, and the handlers of
// the voice and magic panels. Every choice is mirrored into the page's audio settings and saved
// in the headset profile.
#include <windows.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dbt.h>
#include "Afx.h"
#include "HeadsetConfLib.h"
#include "MagicControlUI.h"
#include "TarnockHS4170Device.h"
#include "Voice4170ControlUI.h"

using namespace DuiLib;

namespace {
// Band values 1..10 of the twelve equaliser presets.
const int kEqPresetTable[12][10] = {
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},     {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},   {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
};
constexpr int kBands = CHs4170Profiledata::kBandCount;
// PropertyCall clears this many bytes of a buffer before use, so the page's buffers behind it must
// be at least this long.
constexpr int kBufferSize = 1024;
// Checked only when a new name is added: with 20 names listed a 21st is refused, while overwriting
// an existing equaliser still works.
constexpr int kMaxCustomEqs = 20;
// Channel numbers go to the library as the four bytes of an int at the start of the auxiliary
// buffer.
constexpr int kChannelMic = -1;
constexpr int kChannelMonitor = 0;

int SystemMessageBox(const wchar_t* text) { return AfxMessageBox(text); }
// Not null at any time: SetMessageBoxHook puts the system box back when it is given null.
int (*g_messageBox)(const wchar_t*) = SystemMessageBox;

// The auxiliary argument of a property call.
enum class Aux { None, Channel, Surround };

// Outlives the calls because the library receives its address; AuxArg refills it before each
// surround call, so nothing a previous call left in it carries over.
ConfLibPropertyParam g_surroundParam = {-1, -1, 0};

// Bands count from 0 in the code but from 1 in the property names: band 0 becomes the prefix
// followed by "1".
std::wstring BandName(int band) { return std::wstring(ConfLibProperty::kEqSliderPrefix) + std::to_wstring(band + 1); }

// A property call through one of the page's buffers.
struct PropertyCall {
    // Both buffers are borrowed from the page. Objects made on the same pair share the memory, so
    // two calls through one pair must not overlap.
    BYTE* value;
    BYTE* aux;

    // The result points at the caller's slot, which points at the data, so slot has to stay alive
    // until the library call has returned. Without an auxiliary argument the library gets null.
    void** AuxArg(Aux kind, int channel, void*& slot) {
        switch (kind) {
        case Aux::Channel:
            memset(aux, 0, kBufferSize);
            memcpy(aux, &channel, sizeof(int));
            slot = aux;
            return &slot;
        case Aux::Surround:
            g_surroundParam = {4, -1, 0};
            slot = &g_surroundParam;
            return &slot;
        default:
            return nullptr;
        }
    }
    // On success the value's text (the library's text is cut at the buffer's end).
    bool Read(const AudioDeviceRecord& device, const wchar_t* name, Aux kind, int channel, std::string& text) {
        // A missing buffer counts as a failed read, and the library is not called.
        if (!value || !aux) return false;
        memset(value, 0, kBufferSize);
        void* v = value;
        void* slot = nullptr;
        // The last argument gives the direction: 0 reads the property, 1 in Write sets it.
        if (ConfLibPropertyControl(device, name, &v, AuxArg(kind, channel, slot), 0) != CONFLIB_OK) return false;
        value[kBufferSize - 1] = 0;
        text = reinterpret_cast<const char*>(value);
        return true;
    }
    // A failed read leaves out untouched. A text without digits still succeeds and yields 0, as
    // strtol does, so callers that need a range check it themselves.
    bool ReadInt(const AudioDeviceRecord& device, const wchar_t* name, Aux kind, int channel, int& out) {
        std::string text;
        if (!Read(device, name, kind, channel, text)) return false;
        out = (int)strtol(text.c_str(), nullptr, 10);
        return true;
    }
    bool ReadFloat(const AudioDeviceRecord& device, const wchar_t* name, Aux kind, int channel, double& out) {
        std::string text;
        if (!Read(device, name, kind, channel, text)) return false;
        out = strtod(text.c_str(), nullptr);
        return true;
    }
    // Values travel differently in the two directions: a read returns text, while a write takes
    // the four raw bytes of an int or a float. bits must therefore point to at least four bytes.
    bool Write(const AudioDeviceRecord& device, const wchar_t* name, const void* bits, Aux kind, int channel) {
        if (!value || !aux) return false;
        memset(value, 0, kBufferSize);
        memcpy(value, bits, 4);
        void* v = value;
        void* slot = nullptr;
        return ConfLibPropertyControl(device, name, &v, AuxArg(kind, channel, slot), 1) == CONFLIB_OK;
    }
    bool WriteInt(const AudioDeviceRecord& device, const wchar_t* name, int v, Aux kind = Aux::None, int channel = 0) {
        return Write(device, name, &v, kind, channel);
    }
    bool WriteFloat(const AudioDeviceRecord& device, const wchar_t* name, float v, Aux kind, int channel) {
        return Write(device, name, &v, kind, channel);
    }
};

// A volume read as a scalar 0..1 back in the page's 0..100: rounded, since a float written as
// v / 100 comes back as a little less than v / 100.
int VolumeFromScalar(double scalar) { return (int)std::lround(scalar * 100.0); }
} // namespace

void CTarnockHS4170Device::SetMessageBoxHook(int (*hook)(const wchar_t* text)) {
    g_messageBox = hook ? hook : SystemMessageBox;
}

// ---- set-up and state at connect -------------------------------------------------------------

void CTarnockHS4170Device::InitAudioChip() {
    if (!IsVistaOrLater()) {
        // Older systems tell the main window of audio devices through device notifications.
        m_notifyPending = FALSE;
        memset(m_notifyBlock, 0, sizeof(m_notifyBlock));
        // Drops the registration of an earlier set-up first, so a repeated connect does not leave
        // two of them alive.
        if (m_deviceNotify) UnregisterDeviceNotification(m_deviceNotify);
        m_deviceNotify = nullptr;
        DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
        // The fixed part of the structure: 12 bytes of counters, 16 of class GUID and a 2-byte
        // name character make 30, padded to 32.
        filter.dbcc_size = 32;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = {0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
        if (m_mainWindow)
            m_deviceNotify = RegisterDeviceNotificationW(m_mainWindow, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    // A missing library is no error worth a message: the headset then has no audio chip.
    if (!LoadConfLib()) return;
    // A failed initialisation is reported but does not end the set-up; an empty list of playback
    // devices does, before any property is touched.
    if (ConfLibInit() != CONFLIB_OK) g_messageBox(L"ConfLibInit called failed!");
    ConfLibCreateDeviceList();
    if (ConfLibDeviceCount(CONFLIB_LIST_PLAYBACK) == 0) return;
    FindConfLibDevices();
    QuerySupportFeature(&g_captureDevice, g_messageBox);
    QuerySupportFeature(&g_playbackDevice, g_messageBox);
    // The order matters: properties that cannot be read get their 0 first, and only then is the
    // chip's state taken over into the page's settings.
    InitAudioProperties();
    ReadAudioSettings();
}

// Walks a table of properties and tries to read each one. A property that can be read keeps its
// value, so the settings the chip already holds survive a reconnect; one that cannot is written as
// 0. The results of these writes are not looked at.
void CTarnockHS4170Device::InitAudioProperties() {
    PropertyCall read{m_getValue, m_getAux};
    PropertyCall write{m_setValue, m_setAux};
    // Playback defaults use a value buffer of their own but share the auxiliary buffer with the
    // capture writes, which works because the calls run one after another.
    PropertyCall playback{m_initValue, m_setAux};
    const float zero = 0.0f;
    struct Default {
        // Owns its text, since the band names are built at run time and would not outlive the loop
        // as plain pointers.
        std::wstring name;
        bool capture;
        bool isFloat;
        Aux aux;
        int channel;
    };
    std::vector<Default> table = {
        {ConfLibProperty::kVirtualSurroundEffectControl, false, false, Aux::Surround, 0},
        {ConfLibProperty::kEnableEncLfx, true, false, Aux::Channel, 0},
        {ConfLibProperty::kVolumeControl, true, true, Aux::Channel, kChannelMic},
        {ConfLibProperty::kEnableEqGfx, false, false, Aux::None, 0},
    };
    // The bands sit between the equaliser switch and the remaining properties, so the switch is
    // handled before them.
    for (int i = 0; i < kBands; ++i) table.push_back({BandName(i), false, false, Aux::None, 0});
    const Default rest[] = {
        {ConfLibProperty::kEnableRfxGfx, false, false, Aux::None, 0},
        {ConfLibProperty::kRfxEnvironment, false, false, Aux::None, 0},
        {ConfLibProperty::kRfxRoomSize, false, false, Aux::None, 0},
        {ConfLibProperty::kMuteControl, true, false, Aux::None, 0},
        {ConfLibProperty::kVolumeScalarControl, true, true, Aux::Channel, kChannelMic},
        {ConfLibProperty::kAAVolumeControl, true, true, Aux::Channel, kChannelMonitor},
        {ConfLibProperty::kAAMuteControl, true, false, Aux::None, 0},
        {ConfLibProperty::kAAVolumeScalarControl, true, true, Aux::Channel, kChannelMonitor},
        {ConfLibProperty::kEnableMagicVoice, true, false, Aux::None, 0},
        {ConfLibProperty::kMagicVoiceSelection, true, false, Aux::None, 0},
    };
    table.insert(table.end(), std::begin(rest), std::end(rest));
    for (const Default& d : table) {
        const AudioDeviceRecord& device = d.capture ? g_captureDevice : g_playbackDevice;
        std::string text;
        // Only the success of the read counts here; the text itself is not used.
        if (read.Read(device, d.name.c_str(), d.aux, d.channel, text)) continue;
        // "Enable_ENC_LFX" is read with a channel but written without one.
        const Aux writeAux = d.name == ConfLibProperty::kEnableEncLfx ? Aux::None : d.aux;
        PropertyCall& w = d.capture ? write : playback;
        if (d.isFloat) w.WriteFloat(device, d.name.c_str(), zero, writeAux, d.channel);
        else w.WriteInt(device, d.name.c_str(), 0, writeAux, d.channel);
    }
}

// Each setting changes only when its own read succeeds, so a property the chip does not answer
// leaves the previous value in place. Nothing is shown on the panels or saved to the profile here.
void CTarnockHS4170Device::ReadAudioSettings() {
    PropertyCall read{m_getValue, m_getAux};
    const AudioDeviceRecord& c = g_captureDevice;
    int v = 0;
    double scalar = 0;
    // The chip reports mute, the settings hold "selected", so the two are opposites: a read of 0
    // gives m_micMute 0 and MicInSelect 1. ToggleMute relies on the flag keeping the chip's sense.
    if (read.ReadInt(c, ConfLibProperty::kMuteControl, Aux::None, 0, v)) {
        m_micMute = v;
        m_audioSettings.MicInSelect = v == 0 ? 1 : 0;
    }
    if (read.ReadFloat(c, ConfLibProperty::kVolumeScalarControl, Aux::Channel, kChannelMic, scalar))
        m_audioSettings.MicInValue = VolumeFromScalar(scalar);
    std::string text;
    // The text is not used: a successful read is the condition for asking about monitoring at all,
    // and a failed one leaves both monitoring settings alone.
    if (read.Read(c, ConfLibProperty::kGetAAMaxVol, Aux::None, 0, text)) {
        if (read.ReadInt(c, ConfLibProperty::kAAMuteControl, Aux::None, 0, v)) {
            m_monitorMute = v;
            m_audioSettings.MicMoniterSelect = v == 0 ? 1 : 0;
        }
        if (read.ReadFloat(c, ConfLibProperty::kAAVolumeScalarControl, Aux::Channel, kChannelMonitor, scalar))
            m_audioSettings.MicMoniterValue = VolumeFromScalar(scalar);
    }
    // Voice effects only exist on a capture device that says it has them.
    if ((c.featureWord & kConfLibFeatureMagicVoice) &&
        read.ReadInt(c, ConfLibProperty::kEnableMagicVoice, Aux::None, 0, v))
        m_audioSettings.MagicEnable = v;
    // The chip counts the voices from 0, the settings from 1: a read of 2 becomes MagicType 3. A
    // value outside 0 to 3 keeps the old type.
    if (read.ReadInt(c, ConfLibProperty::kMagicVoiceSelection, Aux::None, 0, v) && v >= 0 && v <= 3)
        m_audioSettings.MagicType = v + 1;
}

// ---- handlers ------------------------------------------------------------------------------------

void CTarnockHS4170Device::StoreAudioSettings() {
    const HeadsetAudioSettings& a = m_audioSettings;
    // Passes all eight settings on together, so a handler has to update its field before calling
    // this. The handlers that use it call SaveProfile afterwards.
    m_profileData.SetSystemSetStages(a.MagicEnable, a.MagicType, a.EqType, a.CustomEqSeletIndex, a.MicInSelect,
                                     a.MicInValue, a.MicMoniterSelect, a.MicMoniterValue);
}

// Reads what the sliders show, not what the chip or m_bandValues holds. Without a panel each band
// stays at -1.
std::vector<int> CTarnockHS4170Device::SliderBandValues() {
    std::vector<int> values(kBands, -1);
    for (int i = 0; i < kBands && m_voicePanel; ++i) values[i] = m_voicePanel->GetEqBandValue(i);
    return values;
}

// Moves only the sliders; writing the bands to the chip is left to the caller. It goes by the size
// of m_bandValues, so that must be filled first.
void CTarnockHS4170Device::ShowBandValues() {
    if (!m_voicePanel) return;
    for (int i = 0; i < (int)m_bandValues.size(); ++i) m_voicePanel->SetEqBandValue(i, m_bandValues[i]);
}

void CTarnockHS4170Device::OnEqPresetSelected(int n) {
    // Tested before the range check, because the custom type has no row in the preset table and
    // takes its bands from the selected saved equaliser.
    if (n == CHs4170Profiledata::kCustomEqType) {
        // Set before OnCustomEqSelected, whose call of StoreAudioSettings hands the new type on
        // together with the selected index.
        m_audioSettings.EqType = n;
        if (m_voicePanel) {
            m_voicePanel->SelectEqType(n);
            m_voicePanel->EnableCustomEqLayout(true);
        }
        OnCustomEqSelected();
        SaveProfile();
        return;
    }
    if (n < 1 || n > 12) return;
    PropertyCall write{m_setValue, m_setAux};
    write.WriteInt(g_playbackDevice, ConfLibProperty::kEnableEqGfx, 1);
    m_bandValues.assign(kBands, 0);
    for (int i = 0; i < kBands; ++i) {
        // Preset n uses row n - 1: for n = 1 band 0 gets 7 and band 3 gets -3. Slider,
        // m_bandValues and chip receive the same number.
        const int v = kEqPresetTable[n - 1][i];
        if (m_voicePanel) m_voicePanel->SetEqBandValue(i, v);
        m_bandValues[i] = v;
        write.WriteInt(g_playbackDevice, BandName(i).c_str(), v);
    }
    m_audioSettings.EqType = n;
    if (m_voicePanel) {
        m_voicePanel->SelectEqType(n);
        m_voicePanel->EnableCustomEqLayout(false);
    }
    StoreAudioSettings();
    // Keeps the curve under the preset's number; OnCustomEqDeleteClicked reads the one of preset 1
    // back when no custom equaliser is left.
    m_profileData.SetEQHzValues(n, m_bandValues);
    SaveProfile();
}

void CTarnockHS4170Device::OnEqBandChanged(int band) {
    if (band < 0 || band >= kBands) return;
    // Moving a slider turns a preset into a custom curve. No name is selected for it (-1), so the
    // change is not taken for one of the saved equalisers.
    if (m_audioSettings.EqType != CHs4170Profiledata::kCustomEqType) {
        m_audioSettings.EqType = CHs4170Profiledata::kCustomEqType;
        if (m_voicePanel) {
            m_voicePanel->SelectEqType(CHs4170Profiledata::kCustomEqType);
            m_voicePanel->SelectCustomEqName(-1);
            m_voicePanel->EnableCustomEqLayout(true);
        }
    }
    if (!m_voicePanel) return;
    const int v = m_voicePanel->GetEqBandValue(band);
    PropertyCall write{m_setValue, m_setAux};
    // Only the moved band goes to the chip, for immediate effect. The curve enters the profile
    // when OnCustomEqSaveClicked collects all sliders.
    write.WriteInt(g_playbackDevice, BandName(band).c_str(), v);
}

void CTarnockHS4170Device::OnCustomEqSelected() {
    const int s = m_voicePanel ? m_voicePanel->GetCustomEqSelect() : -1;
    // Without a panel or a selected name there is no curve to apply, and chip, settings and
    // profile stay as they are.
    if (s == -1) return;
    m_bandValues = m_profileData.GetCustomEQHzValues(s);
    // The loop below indexes kBands values, so a shorter saved curve is filled up with zeros and a
    // longer one is cut.
    m_bandValues.resize(kBands, 0);
    PropertyCall write{m_setValue, m_setAux};
    write.WriteInt(g_playbackDevice, ConfLibProperty::kEnableEqGfx, 1);
    ShowBandValues();
    for (int i = 0; i < kBands; ++i) write.WriteInt(g_playbackDevice, BandName(i).c_str(), m_bandValues[i]);
    m_audioSettings.CustomEqSeletIndex = s;
    StoreAudioSettings();
    SaveProfile();
}

// Returns 1 when a curve was saved, 0 when the typed name is already in the list, and -1 when
// nothing could be done: no panel, neither a name nor a selection, or a full list. An empty name
// overwrites the selected equaliser, a typed one adds a new entry.
int CTarnockHS4170Device::OnCustomEqSaveClicked() {
    if (!m_voicePanel) return -1;
    CDuiString name;
    m_voicePanel->GetCustomEqName(name);
    if (name.IsEmpty()) {
        const int s = m_voicePanel->GetCustomEqSelect();
        if (s == -1) return -1;
        m_bandValues = SliderBandValues();
        m_audioSettings.CustomEqSeletIndex = s;
        StoreAudioSettings();
        m_profileData.SetCustomEQHzValues(s, m_bandValues);
        SaveProfile();
        return 1;
    }
    const int c = m_voicePanel->GetCustomEqCount();
    if (c >= kMaxCustomEqs) return -1;
    for (int i = 0; i < c; ++i) {
        CDuiString text;
        m_voicePanel->GetCustomEqItemText(i, text);
        // Names that differ only in case count as the same, so "Rock" is refused when "rock"
        // exists.
        if (text.CompareNoCase(name.GetData()) == 0) return 0;
    }
    m_voicePanel->AddCustomEqName(name);
    m_customEqNames.push_back(name);
    m_bandValues = SliderBandValues();
    // Panel list and m_customEqNames grow at the end together, so the last index is valid in both:
    // with three names present the new one gets index 3. The curve is stored under that same
    // index, which ties it to its name.
    const int index = (int)m_customEqNames.size() - 1;
    m_audioSettings.CustomEqSeletIndex = index;
    m_voicePanel->SelectCustomEqName(index);
    StoreAudioSettings();
    m_profileData.SetCustomEQHzValues(index, m_bandValues);
    m_profileData.SetCustomEQNames(m_customEqNames);
    SaveProfile();
    return 1;
}

void CTarnockHS4170Device::OnCustomEqDeleteClicked() {
    if (!m_voicePanel) return;
    const int s = m_voicePanel->GetCustomEqSelect();
    if (s == -1) return;
    // Taken before the removal: the loop below needs the old count to know the last position that
    // has a successor.
    const int before = m_voicePanel->GetCustomEqCount();
    m_voicePanel->RemoveCustomEqName(s);
    const int c = m_voicePanel->GetCustomEqCount();
    // The band values are kept by position like the names: the equalisers behind the deleted
    // one take their own values along when they move up one place.
    for (int j = s; j < c && j + 1 < before; ++j)
        m_profileData.SetCustomEQHzValues(j, m_profileData.GetCustomEQHzValues(j + 1));
    // The names are rebuilt from the panel's list after the removal, so that position, name and
    // curve agree again, and the first remaining equaliser becomes the selected one.
    if (c > 0) {
        m_customEqNames.clear();
        for (int i = 0; i < c; ++i) {
            CDuiString text;
            m_voicePanel->GetCustomEqItemText(i, text);
            m_customEqNames.push_back(text);
        }
        m_audioSettings.CustomEqSeletIndex = 0;
        m_voicePanel->SelectCustomEqName(0);
        StoreAudioSettings();
        m_bandValues = m_profileData.GetCustomEQHzValues(0);
        ShowBandValues();
    } else {
        // With the last custom equaliser gone there is nothing left to select, so the page goes
        // back to preset 1 and disables the custom controls.
        m_customEqNames.clear();
        m_voicePanel->SelectEqType(1);
        m_audioSettings.EqType = 1;
        StoreAudioSettings();
        m_bandValues = m_profileData.GetEQHzValues(1);
        ShowBandValues();
        m_voicePanel->EnableCustomEqLayout(false);
    }
    // Shared by both branches; after the last deletion this stores an empty list.
    m_profileData.SetCustomEQNames(m_customEqNames);
    SaveProfile();
}

// The microphone and the monitoring work alike: a volume (a scalar on its channel) and a mute.
// A refused write leaves the profile as it was; the panel keeps showing the user's change.
void CTarnockHS4170Device::ChangeVolume(bool monitor) {
    if (!m_voicePanel) return;
    // Both volumes belong to the capture device and differ only in slider, property name, channel
    // and the setting they end up in.
    const int v = monitor ? m_voicePanel->GetMicMonitorValue() : m_voicePanel->GetMicInValue();
    PropertyCall write{m_setValue, m_setAux};
    const wchar_t* name = monitor ? ConfLibProperty::kAAVolumeScalarControl : ConfLibProperty::kVolumeScalarControl;
    // The slider's 0..100 becomes the chip's 0..1: 65 is sent as 0.65. The float divisor matters,
    // as an integer division would give 0 for values from 0 to 99.
    if (!write.WriteFloat(g_captureDevice, name, v / 100.0f, Aux::Channel, monitor ? kChannelMonitor : kChannelMic))
        return;
    (monitor ? m_audioSettings.MicMoniterValue : m_audioSettings.MicInValue) = v;
    StoreAudioSettings();
    SaveProfile();
}

// The wanted state comes from the stored flag, not from the panel. With the flag at 0 a click
// writes 1; on success the flag becomes 1, the option is shown unselected and the setting becomes
// 0. On failure the flag stays 0, the option is shown selected again and the profile is not
// touched.
void CTarnockHS4170Device::ToggleMute(bool monitor) {
    // A reference, so that the assignment after a successful write changes the page's own flag of
    // the chosen side.
    int& mute = monitor ? m_monitorMute : m_micMute;
    const int wanted = mute ? 0 : 1;
    PropertyCall write{m_setValue, m_setAux};
    const wchar_t* name = monitor ? ConfLibProperty::kAAMuteControl : ConfLibProperty::kMuteControl;
    // The flag and the panel follow the chip: after a failed write they show what it still does
    // (the click may have toggled the option itself).
    const bool written = write.WriteInt(g_captureDevice, name, wanted);
    if (written) mute = wanted;
    if (m_voicePanel) {
        if (monitor) m_voicePanel->SetMicMonitorSelect(mute == 0);
        else m_voicePanel->SetMicInSelect(mute == 0);
    }
    if (!written) return;
    (monitor ? m_audioSettings.MicMoniterSelect : m_audioSettings.MicInSelect) = mute ? 0 : 1;
    StoreAudioSettings();
    SaveProfile();
}

// The argument picks the side: false for the microphone, true for the monitoring.
void CTarnockHS4170Device::OnMicInVolumeChanged() { ChangeVolume(false); }
void CTarnockHS4170Device::OnMicInClicked() { ToggleMute(false); }
void CTarnockHS4170Device::OnMicMonitorVolumeChanged() { ChangeVolume(true); }
void CTarnockHS4170Device::OnMicMonitorClicked() { ToggleMute(true); }

void CTarnockHS4170Device::OnMagicVoiceEnableClicked() {
    // Without a panel this counts as off, so the effect is switched off on the chip and in the
    // profile.
    const bool on = m_magicPanel && m_magicPanel->IsMagicEnable();
    if (m_magicPanel) m_magicPanel->EnableOptionLayout(on);
    PropertyCall write{m_setValue, m_setAux};
    write.WriteInt(g_captureDevice, ConfLibProperty::kEnableMagicVoice, on ? 1 : 0);
    // Switching the voice effect on also turns the microphone echo off; switching it off leaves
    // the echo property alone.
    if (on) write.WriteInt(g_captureDevice, ConfLibProperty::kEnableMicEcho, 0);
    m_audioSettings.MagicEnable = on ? 1 : 0;
    StoreAudioSettings();
    SaveProfile();
}

void CTarnockHS4170Device::OnMagicVoiceSelected(int n) {
    if (n < 1 || n > 4) return;
    PropertyCall write{m_setValue, m_setAux};
    // The reverse of the step in ReadAudioSettings: the page's 1 to 4 become the chip's 0 to 3, so
    // choice 4 is written as 3. Selecting a voice does not switch the effect on; that is left to
    // OnMagicVoiceEnableClicked.
    write.WriteInt(g_captureDevice, ConfLibProperty::kMagicVoiceSelection, n - 1);
    m_audioSettings.MagicType = n;
    if (m_magicPanel) m_magicPanel->SetMagicType(n);
    StoreAudioSettings();
    SaveProfile();
}
