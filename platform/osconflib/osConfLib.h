#pragma once
// osConfLib.dll: the audio chip's configuration library. The headset page loads it at run time
// and resolves its exports by name, so this header only fixes what both sides must agree on:
// the calling convention, the records, the export names and signatures, the property names and
// the value formats. Nothing here is linked.
//
// Calling convention: every export is extern "C" __cdecl (on x64 there is only the one calling
// convention; the names carry no decoration). Every export returns 0 on success and one of the
// ConfLibResult codes otherwise.
//
// Value buffers (PropertyControl):
// - read (write = 0): `value` is the address of a pointer to a cleared buffer. On success the
//   library leaves the value there as 8-bit, zero-terminated text: an int property as a decimal
//   integer ("%d"), a float property as a fixed-point number ("%f", e.g. "0.750000"), a text
//   property ("GetSupportFeature", "GetAAMaxVol") as it stands. (A volume written as v / 100
//   reads back as e.g. "0.290000", whose value x 100 is 28.999...: round it to get v back.)
//   It writes at most
//   kConfLibValueTextMax bytes, the terminating zero included, so a buffer of that size is
//   enough for every property. On failure the buffer is left untouched.
// - write (write = 1): `value` is the address of a pointer to a buffer whose first 4 bytes hold
//   the new value: a 32-bit int, or a 32-bit float for the float properties below.
// - aux: null, or the address of a pointer to an auxiliary buffer. For the channel properties
//   the buffer's first int is the channel (-1 for the microphone, 0 for monitoring); for
//   "VirtualSurroundEffectControl" it points to a ConfLibPropertyParam. The channel and surround
//   properties fail with CONFLIB_E_BAD_ARGUMENT without it; "Enable_ENC_LFX" takes it or not;
//   every other property ignores it.
#include <windows.h>
#include <cstdint>

#define CONFLIB_CALL __cdecl

// Device lists of GetDeviceCount / GetDeviceById.
enum ConfLibDeviceList : int {
    CONFLIB_LIST_PLAYBACK = 0,
    CONFLIB_LIST_CAPTURE = 1,
};

// One device as GetDeviceById fills it and PropertyControl takes it back (16 bytes, by value).
// The program reads only deviceType and flag; deviceId and listIndex are the library's own.
struct ConfLibDeviceDescriptor {
    int32_t deviceId;    // the library's handle of the device
    int32_t deviceType;  // 1, 12, 7, 4: playback kinds the headset page looks for; 2: capture
    int32_t listIndex;   // the list the device was found in (ConfLibDeviceList)
    int32_t flag;        // 1 on the playback device the headset page wants
};
static_assert(sizeof(ConfLibDeviceDescriptor) == 16, "the descriptor is passed as 16 bytes");

// The auxiliary record of "VirtualSurroundEffectControl": the page passes {4, -1, 0}.
struct ConfLibPropertyParam {
    int32_t mode;
    int32_t channel;
    int32_t reserved;
};
static_assert(sizeof(ConfLibPropertyParam) == 12, "three 32-bit ints");

enum ConfLibResult : int {
    CONFLIB_OK = 0,
    CONFLIB_E_FAIL = 1,              // the chip refused the call
    CONFLIB_E_BAD_ARGUMENT = 2,      // null pointer, index out of range, missing aux argument
    CONFLIB_E_NOT_READY = 3,         // ConfLibInit has not succeeded
    CONFLIB_E_NO_DEVICE = 4,         // the descriptor names no device of the current lists
    CONFLIB_E_UNKNOWN_PROPERTY = 5,  // the device has no property of that name
    CONFLIB_E_NO_VALUE = 6,          // the property has never been set on this chip
    CONFLIB_E_READ_ONLY = 7,
    CONFLIB_E_NOT_SUPPORTED = 8,
};

// Largest text a read leaves in the value buffer, terminating zero included.
constexpr int kConfLibValueTextMax = 1024;

// ---- exports -----------------------------------------------------------------------------
// The program calls the first five; it resolves all eleven and treats the library as missing
// unless every one is there.
using ConfLibInitFn = int(CONFLIB_CALL*)();
using CreateDeviceListFn = int(CONFLIB_CALL*)();
// Writes the number of devices of the list (0 while the lists are not built).
using GetDeviceCountFn = int(CONFLIB_CALL*)(int list, int32_t* count);
// Fills the descriptor of device `index` (0 .. count - 1) of the list.
using GetDeviceByIdFn = int(CONFLIB_CALL*)(int list, int index, ConfLibDeviceDescriptor* descriptor);
using PropertyControlFn = int(CONFLIB_CALL*)(ConfLibDeviceDescriptor descriptor, const wchar_t* name,
                                             void** value, void** aux, int write);
using ConfLibEventCallback = void(CONFLIB_CALL*)(int event, void* context);
using RegisterCallbackFunctionFn = int(CONFLIB_CALL*)(ConfLibEventCallback callback, void* context);
using ConfLibUnInitFn = int(CONFLIB_CALL*)();
using ShowAsioPanelFn = int(CONFLIB_CALL*)(HWND owner);
using PlayTestSoundFn = int(CONFLIB_CALL*)(ConfLibDeviceDescriptor descriptor, const wchar_t* path);
using StopTestSoundFn = int(CONFLIB_CALL*)(ConfLibDeviceDescriptor descriptor);
using CloseTestSoundFn = int(CONFLIB_CALL*)(ConfLibDeviceDescriptor descriptor);

// Export names, in the order the program resolves them.
inline constexpr const char* kConfLibExportNames[] = {
    "ConfLibInit",   "GetDeviceById", "PropertyControl", "RegisterCallbackFunction",
    "GetDeviceCount", "CreateDeviceList", "ConfLibUnInit", "ShowAsioPanel",
    "PlayTestSound", "StopTestSound",  "CloseTestSound",
};

// Where the program looks for the library: formats taking the program folder (ending in a
// backslash). A 64-bit build uses the x64 pair. The %s is a wide string: format them with
// wsprintfW (mingw's swprintf in C++ reads %s as a narrow string).
inline constexpr const wchar_t kConfLibPathVistaX86[] = L"%sSDK/x86/vista/osConfLib.dll";
inline constexpr const wchar_t kConfLibPathXpX86[] = L"%sSDK/x86/xp/osConfLib.dll";
inline constexpr const wchar_t kConfLibPathVistaX64[] = L"%sSDK/x64/vista/osConfLib.dll";
inline constexpr const wchar_t kConfLibPathXpX64[] = L"%sSDK/x64/xp/osConfLib.dll";

// ---- properties ----------------------------------------------------------------------------
// P: playback device (list 0), C: capture device (list 1).
namespace ConfLibProperty {
// int, P, aux ConfLibPropertyParam required
inline constexpr const wchar_t kVirtualSurroundEffectControl[] = L"VirtualSurroundEffectControl";
// int, C, aux (channel buffer) optional
inline constexpr const wchar_t kEnableEncLfx[] = L"Enable_ENC_LFX";
// float, C, channel required
inline constexpr const wchar_t kVolumeControl[] = L"VolumeControl";
// int, P
inline constexpr const wchar_t kEnableEqGfx[] = L"Enable_EQ_GFX";
// int, P: band values; the names are "EQ_Slider1" .. "EQ_Slider10"
inline constexpr const wchar_t kEqSliderPrefix[] = L"EQ_Slider";
inline constexpr int kEqBandCount = 10;
// int, P
inline constexpr const wchar_t kEnableRfxGfx[] = L"Enable_RFX_GFX";
inline constexpr const wchar_t kRfxEnvironment[] = L"RFX_ENVIRONMENT";
inline constexpr const wchar_t kRfxRoomSize[] = L"RFX_ROOMSIZE";
// int, C: 1 muted, 0 on
inline constexpr const wchar_t kMuteControl[] = L"MuteControl";
// float, C, channel required: 0.0 .. 1.0
inline constexpr const wchar_t kVolumeScalarControl[] = L"VolumeScalarControl";
// text, C, read only: the largest monitoring volume; fails on a chip without monitoring
inline constexpr const wchar_t kGetAAMaxVol[] = L"GetAAMaxVol";
// float, C, channel required
inline constexpr const wchar_t kAAVolumeControl[] = L"AAVolumeControl";
// int, C
inline constexpr const wchar_t kAAMuteControl[] = L"AAMuteControl";
// float, C, channel required: 0.0 .. 1.0
inline constexpr const wchar_t kAAVolumeScalarControl[] = L"AAVolumeScalarControl";
// int, C
inline constexpr const wchar_t kEnableMagicVoice[] = L"Enable_MAGICVOICE";
inline constexpr const wchar_t kEnableMicEcho[] = L"Enable_MICECHO";
inline constexpr const wchar_t kMagicVoiceSelection[] = L"MagicVoice_Selection";
// text, P and C, read only: comma-separated list of at least 7 items, item 0 the device's
// feature word in decimal
inline constexpr const wchar_t kGetSupportFeature[] = L"GetSupportFeature";
}  // namespace ConfLibProperty

// Feature word bit: voice effects available on the capture device.
constexpr int32_t kConfLibFeatureMagicVoice = 0x20000;
