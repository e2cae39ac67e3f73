#pragma once
// The test side of the simulated audio chip behind osConfLib.dll. Besides the library's own
// exports the DLL exports SimConf_* functions through which a test sets up the chip (devices,
// stored values, fault switches) and reads back every call the program made. A test loads the
// DLL exactly as the program does (LoadLibraryExW of the SDK path) and wraps the module in
// SimConfControl; both then share the one loaded instance.
//
// The chip:
// - Devices: by default one playback device (list 0, id kSimConfPlaybackId, type 1, flag 1) and
//   one capture device (list 1, id kSimConfCaptureId, type 2, flag 1). CreateDeviceList copies
//   the configured devices into the lists the program sees; until then, and after a failed
//   ConfLibInit, the lists are empty.
// - Properties: each device has the properties of its list (osConfLib.h). A property that was
//   never set reads as CONFLIB_E_NO_VALUE, so a fresh chip makes the program write its defaults.
//   "GetSupportFeature" answers "131072,0,0,0,0,0,0" on the capture device (voice effects) and
//   "0,0,0,0,0,0,0" on the playback device; "GetAAMaxVol" answers "1.000000".
// - Store: every successful write is kept per device id and name in a text file, replaced whole
//   (temporary file, then rename) after each write, and read back on first use after a load, so
//   values survive unloading the library. The file is kSimConfStoreFileName in the folder given
//   by SimConf_SetStoreFolder, else by the environment variable kSimConfStoreFolderVariable,
//   else "%LOCALAPPDATA%\osConfLibSim".
// - Call log: one SimConfCall per call of an export (the newest kSimConfCallLogMax are kept).
#include <windows.h>
#include <cstdint>
#include <string>
#include "osConfLib.h"

inline constexpr int32_t kSimConfPlaybackId = 1;
inline constexpr int32_t kSimConfCaptureId = 2;
inline constexpr const wchar_t kSimConfStoreFolderVariable[] = L"QUELLON_SIMCONF_DIR";
inline constexpr const wchar_t kSimConfStoreFileName[] = L"SimConfStore.txt";
inline constexpr int kSimConfCallLogMax = 4096;

enum SimConfFault : int {
    SIMCONF_FAULT_INIT = 1,           // ConfLibInit fails (and the lists stay empty)
    SIMCONF_FAULT_NO_DEVICE = 2,      // CreateDeviceList finds no device
    SIMCONF_FAULT_FEATURE_QUERY = 3,  // reads of "GetSupportFeature" fail
    SIMCONF_FAULT_FEATURE_SHORT = 4,  // "GetSupportFeature" answers a list of 3 items
    SIMCONF_FAULT_PROPERTY = 5,       // every other PropertyControl call fails (CONFLIB_E_FAIL)
};

// SimConf_SetPropertyFault modes.
enum SimConfPropertyFault : int {
    SIMCONF_PROPERTY_OK = 0,
    SIMCONF_PROPERTY_FAIL_READ = 1,
    SIMCONF_PROPERTY_FAIL_WRITE = 2,
    SIMCONF_PROPERTY_FAIL_BOTH = 3,
};

enum SimConfFunction : int {
    SIMCONF_CALL_INIT = 1,
    SIMCONF_CALL_CREATE_DEVICE_LIST,
    SIMCONF_CALL_GET_DEVICE_COUNT,
    SIMCONF_CALL_GET_DEVICE_BY_ID,
    SIMCONF_CALL_PROPERTY_CONTROL,
    SIMCONF_CALL_REGISTER_CALLBACK,
    SIMCONF_CALL_UNINIT,
    SIMCONF_CALL_SHOW_ASIO_PANEL,
    SIMCONF_CALL_PLAY_TEST_SOUND,
    SIMCONF_CALL_STOP_TEST_SOUND,
    SIMCONF_CALL_CLOSE_TEST_SOUND,
};

// One logged call.
struct SimConfCall {
    int32_t function;   // SimConfFunction
    int32_t result;     // what the export returned
    int32_t list;       // GetDeviceCount, GetDeviceById
    int32_t index;      // GetDeviceById
    int32_t deviceId;   // PropertyControl and the sound calls: the descriptor's deviceId
    int32_t write;      // PropertyControl: 0 read, 1 write
    int32_t auxCount;   // 0 no aux argument; 1 aux buffer (aux[0] its first int); 3 ConfLibPropertyParam
    int32_t aux[3];
    wchar_t property[64];
    char value[64];     // write: the value as a read would give it ("%d" / "%f"); read: the text left
};

extern "C" {
using SimConf_ResetFn = int(CONFLIB_CALL*)();  // everything back to a freshly loaded library
using SimConf_SetStoreFolderFn = int(CONFLIB_CALL*)(const wchar_t* folder);  // null: the default
using SimConf_GetStoreFileFn = int(CONFLIB_CALL*)(wchar_t* path, int chars);
using SimConf_ClearStoreFn = int(CONFLIB_CALL*)();  // forgets every value and deletes the file
using SimConf_SetFaultFn = int(CONFLIB_CALL*)(int fault, int on);
// deviceId 0: the property on every device; mode SIMCONF_PROPERTY_OK clears it.
using SimConf_SetPropertyFaultFn = int(CONFLIB_CALL*)(int32_t deviceId, const wchar_t* name, int mode);
using SimConf_ResetDevicesFn = int(CONFLIB_CALL*)();
using SimConf_ClearDevicesFn = int(CONFLIB_CALL*)();
// Appends a device to a list (effective at the next CreateDeviceList); 0 for a bad list or a
// deviceId that is taken or not positive.
using SimConf_AddDeviceFn = int(CONFLIB_CALL*)(int list, int32_t deviceId, int32_t type, int32_t flag);
using SimConf_SetSupportFeatureFn = int(CONFLIB_CALL*)(int32_t deviceId, const char* text);
// Sets the stored text of a property as if the chip held it (persisted like a write).
using SimConf_SetPropertyFn = int(CONFLIB_CALL*)(int32_t deviceId, const wchar_t* name, const char* text);
// Copies the stored text; 0 when the property has no value.
using SimConf_GetPropertyFn = int(CONFLIB_CALL*)(int32_t deviceId, const wchar_t* name, char* text, int size);
using SimConf_GetCallCountFn = int(CONFLIB_CALL*)();
using SimConf_GetCallFn = int(CONFLIB_CALL*)(int index, SimConfCall* call);
using SimConf_ClearCallLogFn = int(CONFLIB_CALL*)();
}

// The control functions of a loaded osConfLib.dll. Valid() is false when the module is not the
// simulated library.
class SimConfControl {
public:
    explicit SimConfControl(HMODULE module) {
        Resolve(module, "SimConf_Reset", Reset_);
        Resolve(module, "SimConf_SetStoreFolder", SetStoreFolder_);
        Resolve(module, "SimConf_GetStoreFile", GetStoreFile_);
        Resolve(module, "SimConf_ClearStore", ClearStore_);
        Resolve(module, "SimConf_SetFault", SetFault_);
        Resolve(module, "SimConf_SetPropertyFault", SetPropertyFault_);
        Resolve(module, "SimConf_ResetDevices", ResetDevices_);
        Resolve(module, "SimConf_ClearDevices", ClearDevices_);
        Resolve(module, "SimConf_AddDevice", AddDevice_);
        Resolve(module, "SimConf_SetSupportFeature", SetSupportFeature_);
        Resolve(module, "SimConf_SetProperty", SetProperty_);
        Resolve(module, "SimConf_GetProperty", GetProperty_);
        Resolve(module, "SimConf_GetCallCount", GetCallCount_);
        Resolve(module, "SimConf_GetCall", GetCall_);
        Resolve(module, "SimConf_ClearCallLog", ClearCallLog_);
    }

    bool Valid() const { return valid_; }
    void Reset() const { Reset_(); }
    void SetStoreFolder(const std::wstring& folder) const { SetStoreFolder_(folder.c_str()); }
    std::wstring StoreFile() const {
        wchar_t path[MAX_PATH] = {};
        GetStoreFile_(path, MAX_PATH);
        return path;
    }
    void ClearStore() const { ClearStore_(); }
    void SetFault(SimConfFault fault, bool on) const { SetFault_(fault, on ? 1 : 0); }
    void SetPropertyFault(int32_t deviceId, const wchar_t* name, SimConfPropertyFault mode) const {
        SetPropertyFault_(deviceId, name, mode);
    }
    void ResetDevices() const { ResetDevices_(); }
    void ClearDevices() const { ClearDevices_(); }
    bool AddDevice(int list, int32_t deviceId, int32_t type, int32_t flag) const {
        return AddDevice_(list, deviceId, type, flag) != 0;
    }
    void SetSupportFeature(int32_t deviceId, const char* text) const { SetSupportFeature_(deviceId, text); }
    void SetProperty(int32_t deviceId, const wchar_t* name, const char* text) const {
        SetProperty_(deviceId, name, text);
    }
    // The stored text, or "" when the property has no value.
    std::string Property(int32_t deviceId, const wchar_t* name) const {
        char text[kConfLibValueTextMax] = {};
        return GetProperty_(deviceId, name, text, sizeof text) ? std::string(text) : std::string();
    }
    bool HasProperty(int32_t deviceId, const wchar_t* name) const {
        char text[kConfLibValueTextMax] = {};
        return GetProperty_(deviceId, name, text, sizeof text) != 0;
    }
    int CallCount() const { return GetCallCount_(); }
    SimConfCall Call(int index) const {
        SimConfCall call{};
        GetCall_(index, &call);
        return call;
    }
    void ClearCallLog() const { ClearCallLog_(); }

private:
    template <typename Fn>
    void Resolve(HMODULE module, const char* name, Fn& fn) {
        fn = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
        if (!fn) valid_ = false;
    }

    bool valid_ = true;
    SimConf_ResetFn Reset_;
    SimConf_SetStoreFolderFn SetStoreFolder_;
    SimConf_GetStoreFileFn GetStoreFile_;
    SimConf_ClearStoreFn ClearStore_;
    SimConf_SetFaultFn SetFault_;
    SimConf_SetPropertyFaultFn SetPropertyFault_;
    SimConf_ResetDevicesFn ResetDevices_;
    SimConf_ClearDevicesFn ClearDevices_;
    SimConf_AddDeviceFn AddDevice_;
    SimConf_SetSupportFeatureFn SetSupportFeature_;
    SimConf_SetPropertyFn SetProperty_;
    SimConf_GetPropertyFn GetProperty_;
    SimConf_GetCallCountFn GetCallCount_;
    SimConf_GetCallFn GetCall_;
    SimConf_ClearCallLogFn ClearCallLog_;
};
