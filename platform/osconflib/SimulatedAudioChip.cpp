/*
 * Simulates an audio chip in memory: it builds device lists, answers property reads and writes as
 * text, and records each library call. Devices are first configured; CreateDeviceList then copies
 * them into the built lists, and only built devices can be enumerated or take a property call. A
 * library call fills a SimConfCall as it goes and ends in Log, which stores the record and hands
 * back its result. The test-control methods change what the library calls work from and log
 * nothing. No method takes the lock itself, so the caller must hold it.
 */
#include "SimulatedAudioChip.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char kPlaybackFeatures[] = "0,0,0,0,0,0,0";
// Item 0 is the feature word: 131072 is 0x20000, the kConfLibFeatureMagicVoice bit, so a capture
// device offers voice effects by default.
constexpr const char kCaptureFeatures[] = "131072,0,0,0,0,0,0";
constexpr const char kMaxMonitorVolume[] = "1.000000";

// Cuts the text so that it fits with its zero: with size 4, "12345" becomes "123". Size 0 is
// tested first because size - 1 would wrap round to a huge count.
void CopyText(char* out, size_t size, const std::string& text) {
    if (size == 0) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

void CopyName(wchar_t* out, size_t chars, const wchar_t* name) {
    if (!name) return;
    size_t n = wcsnlen(name, chars - 1);
    wmemcpy(out, name, n);
    out[n] = L'\0';
}

std::string FormatInt(int32_t v) {
    char text[32];
    snprintf(text, sizeof text, "%d", static_cast<int>(v));
    return text;
}

// The longest finite float, about 3.4e38 with a minus sign, takes 47 characters in this form, so
// 64 are enough. 0.75 becomes "0.750000".
std::string FormatFloat(float v) {
    char text[64];
    snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}

}  // namespace

SimulatedAudioChip::SimulatedAudioChip() {
    InitializeCriticalSection(&lock_);
    using namespace ConfLibProperty;
    // name, kind, playback, capture, aux, read only
    specs_ = {
        {kVirtualSurroundEffectControl, Kind::Int, true, false, Aux::Param, false},
        {kEnableEncLfx, Kind::Int, false, true, Aux::Optional, false},
        {kVolumeControl, Kind::Float, false, true, Aux::Channel, false},
        {kEnableEqGfx, Kind::Int, true, false, Aux::Ignored, false},
        {kEnableRfxGfx, Kind::Int, true, false, Aux::Ignored, false},
        {kRfxEnvironment, Kind::Int, true, false, Aux::Ignored, false},
        {kRfxRoomSize, Kind::Int, true, false, Aux::Ignored, false},
        {kMuteControl, Kind::Int, false, true, Aux::Ignored, false},
        {kVolumeScalarControl, Kind::Float, false, true, Aux::Channel, false},
        {kGetAAMaxVol, Kind::Text, false, true, Aux::Ignored, true},
        {kAAVolumeControl, Kind::Float, false, true, Aux::Channel, false},
        {kAAMuteControl, Kind::Int, false, true, Aux::Ignored, false},
        {kAAVolumeScalarControl, Kind::Float, false, true, Aux::Channel, false},
        {kEnableMagicVoice, Kind::Int, false, true, Aux::Ignored, false},
        {kEnableMicEcho, Kind::Int, false, true, Aux::Ignored, false},
        {kMagicVoiceSelection, Kind::Int, false, true, Aux::Ignored, false},
        {kGetSupportFeature, Kind::Text, true, true, Aux::Ignored, true},
    };
    for (int band = 1; band <= kEqBandCount; ++band)
        specs_.push_back({std::wstring(kEqSliderPrefix) + std::to_wstring(band), Kind::Int, true, false, Aux::Ignored, false});
    Reset();
}

// ---- the library's exports ----------------------------------------------------------------

int SimulatedAudioChip::Log(SimConfCall call) {
    // Trimming is from the front, so index 0 is the oldest record still held.
    log_.push_back(call);
    while (log_.size() > static_cast<size_t>(kSimConfCallLogMax)) log_.pop_front();
    return call.result;
}

int SimulatedAudioChip::Init() {
    SimConfCall call{};
    call.function = SIMCONF_CALL_INIT;
    if (HasFault(SIMCONF_FAULT_INIT)) {
        initialised_ = false;
        call.result = CONFLIB_E_FAIL;
    } else {
        initialised_ = true;
        call.result = CONFLIB_OK;
    }
    return Log(call);
}

// Keeps the configured devices, faults and stored values, so a new Init and CreateDeviceList can
// bring the same devices back.
int SimulatedAudioChip::UnInit() {
    initialised_ = false;
    built_[0].clear();
    built_[1].clear();
    SimConfCall call{};
    call.function = SIMCONF_CALL_UNINIT;
    return Log(call);
}

int SimulatedAudioChip::CreateDeviceList() {
    SimConfCall call{};
    call.function = SIMCONF_CALL_CREATE_DEVICE_LIST;
    // Cleared before the ready test, so a refused call leaves both lists empty, and a repeated
    // call doesn't add the devices twice.
    built_[0].clear();
    built_[1].clear();
    if (!initialised_) {
        call.result = CONFLIB_E_NOT_READY;
        return Log(call);
    }
    if (!HasFault(SIMCONF_FAULT_NO_DEVICE)) {
        for (const Device& d : configured_) {
            // The built lists hold copies, so AddDevice and ClearDevices don't change the
            // enumeration until the next CreateDeviceList.
            Device copy = d;
            copy.descriptor.listIndex = d.list;
            built_[d.list].push_back(copy);
        }
    }
    return Log(call);
}

int SimulatedAudioChip::GetDeviceCount(int list, int32_t* count) {
    SimConfCall call{};
    call.function = SIMCONF_CALL_GET_DEVICE_COUNT;
    call.list = list;
    if (!count || (list != CONFLIB_LIST_PLAYBACK && list != CONFLIB_LIST_CAPTURE)) {
        call.result = CONFLIB_E_BAD_ARGUMENT;
        return Log(call);
    }
    *count = static_cast<int32_t>(built_[list].size());
    call.index = *count;
    call.result = initialised_ ? CONFLIB_OK : CONFLIB_E_NOT_READY;
    return Log(call);
}

int SimulatedAudioChip::GetDeviceById(int list, int index, ConfLibDeviceDescriptor* descriptor) {
    SimConfCall call{};
    call.function = SIMCONF_CALL_GET_DEVICE_BY_ID;
    call.list = list;
    call.index = index;
    if (!initialised_) {
        call.result = CONFLIB_E_NOT_READY;
    } else if (!descriptor || (list != CONFLIB_LIST_PLAYBACK && list != CONFLIB_LIST_CAPTURE) || index < 0 ||
               static_cast<size_t>(index) >= built_[list].size()) {
        call.result = CONFLIB_E_BAD_ARGUMENT;
    } else {
        *descriptor = built_[list][index].descriptor;
        call.deviceId = descriptor->deviceId;
    }
    return Log(call);
}

// A name known only on the other side counts as not found: MuteControl on a playback device gives
// null, which PropertyControl reports as an unknown property.
const SimulatedAudioChip::PropertySpec* SimulatedAudioChip::FindSpec(const std::wstring& name, int list) const {
    for (const PropertySpec& spec : specs_)
        if (spec.name == name) return (list == CONFLIB_LIST_PLAYBACK ? spec.playback : spec.capture) ? &spec : nullptr;
    return nullptr;
}

// Searches both lists by id alone; AddDevice refuses duplicate ids, so the first match is the only
// one. The pointer holds until the lists are next cleared.
const SimulatedAudioChip::Device* SimulatedAudioChip::FindBuiltDevice(int32_t deviceId) const {
    for (const auto& list : built_)
        for (const Device& d : list)
            if (d.descriptor.deviceId == deviceId) return &d;
    return nullptr;
}

bool SimulatedAudioChip::PropertyFails(int32_t deviceId, const std::wstring& name, bool write) const {
    int need = write ? SIMCONF_PROPERTY_FAIL_WRITE : SIMCONF_PROPERTY_FAIL_READ;
    // Id 0 stands for every device; it is free for this because AddDevice accepts only ids above
    // 0. Both entries are checked, so one for the device doesn't hide one for id 0.
    for (int32_t id : {deviceId, 0}) {
        auto it = propertyFaults_.find({id, name});
        if (it != propertyFaults_.end() && (it->second & need)) return true;
    }
    return false;
}

// Text properties are answered from here, not from the store. A device without an entry in
// features_, such as one still built after ClearDevices, gets the playback default.
std::string SimulatedAudioChip::ReadOnlyText(const PropertySpec& spec, int32_t deviceId) const {
    if (spec.name == ConfLibProperty::kGetAAMaxVol) return kMaxMonitorVolume;
    auto it = features_.find(deviceId);
    std::string text = it != features_.end() ? it->second : std::string(kPlaybackFeatures);
    if (HasFault(SIMCONF_FAULT_FEATURE_SHORT)) {
        // Keep item 0 and cut the list to three items.
        size_t comma = text.find(',');
        // "131072,0,0,0,0,0,0" becomes "131072,0,0". With no comma, find gives npos and substr
        // keeps the whole text.
        text = text.substr(0, comma) + ",0,0";
    }
    return text;
}

int SimulatedAudioChip::PropertyControl(const ConfLibDeviceDescriptor& descriptor, const wchar_t* name, void** value,
                                        void** aux, int write) {
    SimConfCall call{};
    call.function = SIMCONF_CALL_PROPERTY_CONTROL;
    call.deviceId = descriptor.deviceId;
    call.write = write;
    CopyName(call.property, sizeof call.property / sizeof call.property[0], name);

    // Only deviceId is taken from the descriptor; the list that decides which properties apply
    // comes from the built device, not from the caller's listIndex.
    const Device* device = FindBuiltDevice(descriptor.deviceId);
    const PropertySpec* spec = device && name ? FindSpec(name, device->list) : nullptr;
    if (aux && *aux) {
        const int32_t* a = static_cast<const int32_t*>(*aux);
        // The surround property's record has three ints, a channel buffer one. auxCount stays 0
        // without a buffer, and the check for a required aux below relies on that.
        call.auxCount = spec && spec->aux == Aux::Param ? 3 : 1;
        for (int i = 0; i < call.auxCount; ++i) call.aux[i] = a[i];
    }

    // The order of these tests fixes which code is reported when several apply. Forced faults come
    // after the lookups but before the read-only test, so with a write fault set on GetAAMaxVol a
    // write returns CONFLIB_E_FAIL, not CONFLIB_E_READ_ONLY.
    if (!initialised_) {
        call.result = CONFLIB_E_NOT_READY;
    } else if (!name || !value || !*value || (write != 0 && write != 1)) {
        call.result = CONFLIB_E_BAD_ARGUMENT;
    } else if (!device) {
        call.result = CONFLIB_E_NO_DEVICE;
    } else if (!spec) {
        call.result = CONFLIB_E_UNKNOWN_PROPERTY;
    } else if ((spec->aux == Aux::Channel || spec->aux == Aux::Param) && call.auxCount == 0) {
        call.result = CONFLIB_E_BAD_ARGUMENT;
    } else if (spec->name == ConfLibProperty::kGetSupportFeature ? HasFault(SIMCONF_FAULT_FEATURE_QUERY)
                                                                 : HasFault(SIMCONF_FAULT_PROPERTY)) {
        // GetSupportFeature has its own switch, so the general property fault leaves it working,
        // and the other way round.
        call.result = CONFLIB_E_FAIL;
    } else if (PropertyFails(descriptor.deviceId, spec->name, write == 1)) {
        call.result = CONFLIB_E_FAIL;
    } else if (write == 1) {
        if (spec->readOnly) {
            call.result = CONFLIB_E_READ_ONLY;
        } else {
            const unsigned char* bytes = static_cast<const unsigned char*>(*value);
            std::string text;
            if (spec->kind == Kind::Float) {
                float f;
                // Copied with memcpy rather than read through a cast, since the caller's buffer
                // need not be aligned for a float.
                memcpy(&f, bytes, sizeof f);
                text = FormatFloat(f);
            } else {
                int32_t v;
                memcpy(&v, bytes, sizeof v);
                text = FormatInt(v);
            }
            CopyText(call.value, sizeof call.value, text);
            // The value is logged even if the store refuses it. The key is device and name only,
            // so writes for different channels share one stored value.
            call.result = store_.Set(descriptor.deviceId, spec->name, text) ? CONFLIB_OK : CONFLIB_E_FAIL;
        }
    } else {
        std::string text;
        bool found = true;
        // A text property has a value at once; the others must have been set before, or the read
        // ends in CONFLIB_E_NO_VALUE.
        if (spec->kind == Kind::Text) text = ReadOnlyText(*spec, descriptor.deviceId);
        else found = store_.Get(descriptor.deviceId, spec->name, text);
        if (!found) {
            call.result = CONFLIB_E_NO_VALUE;
        } else {
            CopyText(static_cast<char*>(*value), kConfLibValueTextMax, text);
            CopyText(call.value, sizeof call.value, text);
        }
    }
    return Log(call);
}

int SimulatedAudioChip::RegisterCallback(ConfLibEventCallback callback, void* context) {
    // The chip raises no events; the callback is only kept.
    callback_ = callback;
    callbackContext_ = context;
    SimConfCall call{};
    call.function = SIMCONF_CALL_REGISTER_CALLBACK;
    return Log(call);
}

int SimulatedAudioChip::SoundCall(SimConfFunction function, const ConfLibDeviceDescriptor* descriptor) {
    // There is nothing to play sound on or to show a panel for.
    SimConfCall call{};
    call.function = function;
    if (descriptor) call.deviceId = descriptor->deviceId;
    call.result = CONFLIB_E_NOT_SUPPORTED;
    return Log(call);
}

// ---- test control ---------------------------------------------------------------------------

void SimulatedAudioChip::Reset() {
    initialised_ = false;
    built_[0].clear();
    built_[1].clear();
    faults_.clear();
    propertyFaults_.clear();
    log_.clear();
    callback_ = nullptr;
    callbackContext_ = nullptr;
    store_.SetFolder(std::wstring());
    ResetDevices();
}

void SimulatedAudioChip::SetStoreFolder(const wchar_t* folder) { store_.SetFolder(folder ? folder : L""); }

int SimulatedAudioChip::GetStoreFile(wchar_t* path, int chars) const {
    if (!path || chars <= 0) return 0;
    std::wstring file = store_.FilePath();
    // The terminating zero needs room too: a path of 20 characters wants chars of at least 21. A
    // path that doesn't fit comes back empty, not cut.
    if (file.size() >= static_cast<size_t>(chars)) {
        path[0] = L'\0';
        return 0;
    }
    wmemcpy(path, file.c_str(), file.size() + 1);
    return 1;
}

void SimulatedAudioChip::ClearStore() { store_.Clear(); }

int SimulatedAudioChip::SetFault(int fault, bool on) {
    // This test depends on INIT being the lowest fault number and PROPERTY the highest; a fault
    // numbered outside them would be refused.
    if (fault < SIMCONF_FAULT_INIT || fault > SIMCONF_FAULT_PROPERTY) return 0;
    if (on) faults_.insert(fault);
    else faults_.erase(fault);
    return 1;
}

int SimulatedAudioChip::SetPropertyFault(int32_t deviceId, const wchar_t* name, int mode) {
    if (!name || mode < SIMCONF_PROPERTY_OK || mode > SIMCONF_PROPERTY_FAIL_BOTH) return 0;
    // The OK mode is kept as no entry at all; another mode replaces the earlier one for the same
    // device and name.
    if (mode == SIMCONF_PROPERTY_OK) propertyFaults_.erase({deviceId, name});
    else propertyFaults_[{deviceId, name}] = mode;
    return 1;
}

void SimulatedAudioChip::ResetDevices() {
    ClearDevices();
    AddDevice(CONFLIB_LIST_PLAYBACK, kSimConfPlaybackId, 1, 1);
    AddDevice(CONFLIB_LIST_CAPTURE, kSimConfCaptureId, 2, 1);
}

void SimulatedAudioChip::ClearDevices() {
    configured_.clear();
    features_.clear();
}

// Ids must be unique across both lists, since property calls find devices by id alone. A new
// device gets the default feature text, so call SetSupportFeature after AddDevice, not before.
int SimulatedAudioChip::AddDevice(int list, int32_t deviceId, int32_t type, int32_t flag) {
    if ((list != CONFLIB_LIST_PLAYBACK && list != CONFLIB_LIST_CAPTURE) || deviceId <= 0) return 0;
    for (const Device& d : configured_)
        if (d.descriptor.deviceId == deviceId) return 0;
    Device d{list, {deviceId, type, list, flag}};
    configured_.push_back(d);
    features_[deviceId] = list == CONFLIB_LIST_CAPTURE ? kCaptureFeatures : kPlaybackFeatures;
    return 1;
}

int SimulatedAudioChip::SetSupportFeature(int32_t deviceId, const char* text) {
    // Refuses text that a read couldn't carry whole: the limit of 1024 bytes includes the zero, so
    // 1023 characters are the most.
    if (!text || strlen(text) >= static_cast<size_t>(kConfLibValueTextMax)) return 0;
    features_[deviceId] = text;
    return 1;
}

// Goes straight to the store, past the property table, the faults and the log. The text isn't
// reformatted, so give it as a read should return it, such as "0.750000".
int SimulatedAudioChip::SetProperty(int32_t deviceId, const wchar_t* name, const char* text) {
    if (!name || !text) return 0;
    return store_.Set(deviceId, name, text) ? 1 : 0;
}

int SimulatedAudioChip::GetProperty(int32_t deviceId, const wchar_t* name, char* text, int size) {
    if (!name || !text || size <= 0) return 0;
    std::string value;
    if (!store_.Get(deviceId, name, value)) return 0;
    // A value longer than size - 1 characters is cut, and the call still returns 1.
    CopyText(text, static_cast<size_t>(size), value);
    return 1;
}

int SimulatedAudioChip::GetCall(int index, SimConfCall* call) const {
    if (!call || index < 0 || static_cast<size_t>(index) >= log_.size()) return 0;
    *call = log_[index];
    return 1;
}
