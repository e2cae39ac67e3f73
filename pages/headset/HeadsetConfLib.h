#pragma once
// The audio chip's configuration library (osConfLib.dll) as the headset page uses it: loading it
// from the SDK folder beside the program, the playback and capture devices found in it, and the
// property calls. The library is loaded once and kept to the end of the program; while it is
// missing every property call counts as failed and nothing is shown.
#include <string>
#include <vector>
#include "../platform/osconflib/osConfLib.h"

struct AudioDeviceRecord {
    ConfLibDeviceDescriptor descriptor;
    int32_t featureWord; // item 0 of "GetSupportFeature"; bit 0x20000: voice effects (capture)
};

// The program-wide device records (zero at start; filled by FindConfLibDevices).
extern AudioDeviceRecord g_playbackDevice;
extern AudioDeviceRecord g_captureDevice;

// 1 when the library is loaded with all its exports, else 0. Shows nothing.
int LoadConfLib();
bool IsConfLibLoaded();
bool IsVistaOrLater();
bool Is64BitBuild();
// The library's path for the program folder (ending in a backslash).
std::wstring ConfLibPath(const wchar_t* programFolder);

int ConfLibInit();
int ConfLibCreateDeviceList();
// The number of devices of the list, 0 when it cannot be had.
int ConfLibDeviceCount(int list);
// The property call: CONFLIB_OK or a failure (also without the library).
int ConfLibPropertyControl(const AudioDeviceRecord& device, const wchar_t* name, void** value, void** aux, int write);

void FindConfLibDevices();
// Message boxes of the set-up go through this (the page's hook).
void QuerySupportFeature(AudioDeviceRecord* record, int (*messageBox)(const wchar_t*));
// Pieces of the text between any of the delimiters, empty pieces dropped.
std::vector<std::string> SplitString(const std::string& text, const char* delimiters);

// ---- test seams ---------------------------------------------------------------------------
// The folder the library is looked for in instead of the program folder (null: the program's).
void SetConfLibFolderForTests(const wchar_t* folder);
// Forgets the library and both device records, as at program start (the module stays loaded).
void ResetConfLibForTests();
HMODULE ConfLibModule();
