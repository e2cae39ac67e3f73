/*
 * Declares one object that both plays the chip and is set up for tests. The library calls read the
 * state that the test-control methods prepare: configured_ feeds built_ through CreateDeviceList,
 * faults_ and propertyFaults_ force failures, and store_ holds the written values. The two groups
 * report success differently: library methods return 0 for it, while the int-returning test
 * methods return 1, apart from CallCount.
 */
#pragma once
// The audio chip behind the stand-in osConfLib.dll: its device lists, its named properties with
// their value formats, its memory (PropertyStore), the call log and the fault switches. One
// instance per loaded library; the exports lock it for each call.
#include <windows.h>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "PropertyStore.h"
#include "SimConfControl.h"
#include "osConfLib.h"

class SimulatedAudioChip {
public:
    SimulatedAudioChip();

    // ---- the library's exports ----
    int Init();
    int UnInit();
    int CreateDeviceList();
    int GetDeviceCount(int list, int32_t* count);
    int GetDeviceById(int list, int index, ConfLibDeviceDescriptor* descriptor);
    int PropertyControl(const ConfLibDeviceDescriptor& descriptor, const wchar_t* name, void** value, void** aux,
                        int write);
    int RegisterCallback(ConfLibEventCallback callback, void* context);
    int SoundCall(SimConfFunction function, const ConfLibDeviceDescriptor* descriptor);

    // ---- test control ----
    void Reset();
    void SetStoreFolder(const wchar_t* folder);
    int GetStoreFile(wchar_t* path, int chars) const;
    void ClearStore();
    int SetFault(int fault, bool on);
    int SetPropertyFault(int32_t deviceId, const wchar_t* name, int mode);
    void ResetDevices();
    void ClearDevices();
    int AddDevice(int list, int32_t deviceId, int32_t type, int32_t flag);
    int SetSupportFeature(int32_t deviceId, const char* text);
    int SetProperty(int32_t deviceId, const wchar_t* name, const char* text);
    int GetProperty(int32_t deviceId, const wchar_t* name, char* text, int size);
    int CallCount() const { return static_cast<int>(log_.size()); }
    int GetCall(int index, SimConfCall* call) const;
    void ClearCallLog() { log_.clear(); }

    // The methods don't take this lock themselves; a caller must hold it for the whole call.
    CRITICAL_SECTION& Lock() { return lock_; }

private:
    enum class Kind { Int, Float, Text };
    // Channel and Param make an aux buffer mandatory. PropertyControl treats Optional and Ignored
    // alike: the call goes on with or without one.
    enum class Aux { Ignored, Optional, Channel, Param };
    struct PropertySpec {
        std::wstring name;
        Kind kind;
        bool playback;  // a property of list 0 devices
        bool capture;   // a property of list 1 devices
        Aux aux;
        bool readOnly;
    };
    struct Device {
        int list;
        ConfLibDeviceDescriptor descriptor;
    };

    const PropertySpec* FindSpec(const std::wstring& name, int list) const;
    const Device* FindBuiltDevice(int32_t deviceId) const;
    bool HasFault(int fault) const { return faults_.count(fault) != 0; }
    bool PropertyFails(int32_t deviceId, const std::wstring& name, bool write) const;
    std::string ReadOnlyText(const PropertySpec& spec, int32_t deviceId) const;
    int Log(SimConfCall call);

    CRITICAL_SECTION lock_;
    std::vector<PropertySpec> specs_;
    std::vector<Device> configured_;
    // Indexed by list number, 0 playback and 1 capture; empty until CreateDeviceList has run.
    std::vector<Device> built_[2];
    std::map<int32_t, std::string> features_;
    std::set<int> faults_;
    // Keyed by device id and property name; an entry under id 0 applies to every device.
    std::map<std::pair<int32_t, std::wstring>, int> propertyFaults_;
    // A deque lets Log drop the oldest record from the front cheaply while GetCall can still
    // index.
    std::deque<SimConfCall> log_;
    PropertyStore store_;
    bool initialised_ = false;
    ConfLibEventCallback callback_ = nullptr;
    void* callbackContext_ = nullptr;
};
