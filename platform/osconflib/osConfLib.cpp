// The exports of the stand-in osConfLib.dll: the library's own (osConfLib.h) and the test
// control (SimConfControl.h). Each locks the one chip of the loaded library for its call.
#include "SimulatedAudioChip.h"

// extern "C" keeps C++ name mangling out of the export table, so a program can find each function
// by its plain name.
#define CONFLIB_EXPORT extern "C" __declspec(dllexport)

namespace {

// The static chip is built on the first call. DllMain makes that call, so the exports find it
// already there.
SimulatedAudioChip& Chip() {
    static SimulatedAudioChip chip;
    return chip;
}

// Meant as a temporary: ChipLock()->Init() locks, runs the method and unlocks at the end of the
// full expression, after the int result has been taken. Two such expressions are two separate lock
// periods, so the chip's state can change between them.
class ChipLock {
public:
    ChipLock() : chip_(Chip()) { EnterCriticalSection(&chip_.Lock()); }
    ~ChipLock() { LeaveCriticalSection(&chip_.Lock()); }
    SimulatedAudioChip* operator->() { return &chip_; }

private:
    SimulatedAudioChip& chip_;
};

}  // namespace

// Built before any export can be called, so that the lock exists before two threads race for it.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Chip();
    return TRUE;
}

// ---- the library ----------------------------------------------------------------------------

CONFLIB_EXPORT int CONFLIB_CALL ConfLibInit() { return ChipLock()->Init(); }
CONFLIB_EXPORT int CONFLIB_CALL ConfLibUnInit() { return ChipLock()->UnInit(); }
CONFLIB_EXPORT int CONFLIB_CALL CreateDeviceList() { return ChipLock()->CreateDeviceList(); }

CONFLIB_EXPORT int CONFLIB_CALL GetDeviceCount(int list, int32_t* count) {
    return ChipLock()->GetDeviceCount(list, count);
}

CONFLIB_EXPORT int CONFLIB_CALL GetDeviceById(int list, int index, ConfLibDeviceDescriptor* descriptor) {
    return ChipLock()->GetDeviceById(list, index, descriptor);
}

// The descriptor comes by value, as the library's interface fixes it. The copy lives for the whole
// call, so the chip can take it by reference.
CONFLIB_EXPORT int CONFLIB_CALL PropertyControl(ConfLibDeviceDescriptor descriptor, const wchar_t* name, void** value,
                                                void** aux, int write) {
    return ChipLock()->PropertyControl(descriptor, name, value, aux, write);
}

CONFLIB_EXPORT int CONFLIB_CALL RegisterCallbackFunction(ConfLibEventCallback callback, void* context) {
    return ChipLock()->RegisterCallback(callback, context);
}

// The owner window is unused, and without a descriptor the logged device id stays 0.
CONFLIB_EXPORT int CONFLIB_CALL ShowAsioPanel(HWND) { return ChipLock()->SoundCall(SIMCONF_CALL_SHOW_ASIO_PANEL, nullptr); }

// The sound path is dropped: the call is only logged with its device id and returns
// CONFLIB_E_NOT_SUPPORTED.
CONFLIB_EXPORT int CONFLIB_CALL PlayTestSound(ConfLibDeviceDescriptor descriptor, const wchar_t*) {
    return ChipLock()->SoundCall(SIMCONF_CALL_PLAY_TEST_SOUND, &descriptor);
}

CONFLIB_EXPORT int CONFLIB_CALL StopTestSound(ConfLibDeviceDescriptor descriptor) {
    return ChipLock()->SoundCall(SIMCONF_CALL_STOP_TEST_SOUND, &descriptor);
}

CONFLIB_EXPORT int CONFLIB_CALL CloseTestSound(ConfLibDeviceDescriptor descriptor) {
    return ChipLock()->SoundCall(SIMCONF_CALL_CLOSE_TEST_SOUND, &descriptor);
}

// ---- test control -----------------------------------------------------------------------------

CONFLIB_EXPORT int CONFLIB_CALL SimConf_Reset() {
    ChipLock()->Reset();
    return 1;
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_SetStoreFolder(const wchar_t* folder) {
    ChipLock()->SetStoreFolder(folder);
    return 1;
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_GetStoreFile(wchar_t* path, int chars) {
    return ChipLock()->GetStoreFile(path, chars);
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_ClearStore() {
    ChipLock()->ClearStore();
    return 1;
}

// Any nonzero on sets the fault; an unknown fault number returns 0 and changes nothing.
CONFLIB_EXPORT int CONFLIB_CALL SimConf_SetFault(int fault, int on) { return ChipLock()->SetFault(fault, on != 0); }

CONFLIB_EXPORT int CONFLIB_CALL SimConf_SetPropertyFault(int32_t deviceId, const wchar_t* name, int mode) {
    return ChipLock()->SetPropertyFault(deviceId, name, mode);
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_ResetDevices() {
    ChipLock()->ResetDevices();
    return 1;
}

// Devices already in the built lists stay there until those are rebuilt or cleared.
CONFLIB_EXPORT int CONFLIB_CALL SimConf_ClearDevices() {
    ChipLock()->ClearDevices();
    return 1;
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_AddDevice(int list, int32_t deviceId, int32_t type, int32_t flag) {
    return ChipLock()->AddDevice(list, deviceId, type, flag);
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_SetSupportFeature(int32_t deviceId, const char* text) {
    return ChipLock()->SetSupportFeature(deviceId, text);
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_SetProperty(int32_t deviceId, const wchar_t* name, const char* text) {
    return ChipLock()->SetProperty(deviceId, name, text);
}

CONFLIB_EXPORT int CONFLIB_CALL SimConf_GetProperty(int32_t deviceId, const wchar_t* name, char* text, int size) {
    return ChipLock()->GetProperty(deviceId, name, text, size);
}

// The count and the records are read under separate locks. Once the log is full, each new library
// call drops the oldest record and moves the others down one index, so read the log while no other
// thread is calling.
CONFLIB_EXPORT int CONFLIB_CALL SimConf_GetCallCount() { return ChipLock()->CallCount(); }

CONFLIB_EXPORT int CONFLIB_CALL SimConf_GetCall(int index, SimConfCall* call) { return ChipLock()->GetCall(index, call); }

CONFLIB_EXPORT int CONFLIB_CALL SimConf_ClearCallLog() {
    ChipLock()->ClearCallLog();
    return 1;
}
