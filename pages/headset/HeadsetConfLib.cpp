// Loading osConfLib.dll and finding the headset's playback and capture devices in it.
#include "HeadsetConfLib.h"
#include <cstdlib>
#include <cstring>

// Binds a vendor library at run time and keeps the result in globals: a module handle, a table of
// its functions and two device records. LoadConfLib has to succeed first; until then the wrappers
// answer CONFLIB_E_NOT_READY or a count of 0. FindConfLibDevices then copies the chosen
// descriptors into the records, and property calls hand such a descriptor back to the library.
AudioDeviceRecord g_playbackDevice{};
AudioDeviceRecord g_captureDevice{};

namespace {
// Filled as a whole or not at all, which is why a non-null propertyControl can stand for the
// entire table in the loaded checks.
struct ConfLibExports {
    ConfLibInitFn init = nullptr;
    GetDeviceByIdFn getDeviceById = nullptr;
    PropertyControlFn propertyControl = nullptr;
    RegisterCallbackFunctionFn registerCallback = nullptr;
    GetDeviceCountFn getDeviceCount = nullptr;
    CreateDeviceListFn createDeviceList = nullptr;
    ConfLibUnInitFn uninit = nullptr;
    ShowAsioPanelFn showAsioPanel = nullptr;
    PlayTestSoundFn playTestSound = nullptr;
    StopTestSoundFn stopTestSound = nullptr;
    CloseTestSoundFn closeTestSound = nullptr;
};
ConfLibExports g_lib;
HMODULE g_module = nullptr;
std::wstring g_testFolder;

// Fn is deduced from the field, so the field's type must match the export's real signature;
// nothing checks it at run time.
template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return fn != nullptr;
}

std::wstring ProgramFolder() {
    if (!g_testFolder.empty()) return g_testFolder;
    wchar_t path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A truncated path is reported as a length equal to the buffer size given, so it is refused
    // along with a plain failure.
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash) slash[1] = 0;
    return path;
}
} // namespace

bool Is64BitBuild() { return sizeof(void*) == 8; }

bool IsVistaOrLater() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return true;
#pragma GCC diagnostic pop
    // Versions 5.1 and 5.2 give false, 6.0 and later true.
    return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 2);
}

std::wstring ConfLibPath(const wchar_t* programFolder) {
    const bool vista = IsVistaOrLater();
    const wchar_t* format = Is64BitBuild() ? (vista ? kConfLibPathVistaX64 : kConfLibPathXpX64)
                                           : (vista ? kConfLibPathVistaX86 : kConfLibPathXpX86);
    // wsprintfW: its %s is a wide string, and it writes at most this many characters; the
    // folder leaves room for the rest of the path.
    constexpr size_t kWsprintfMaxChars = 1024;
    // Must cover the longest text a format adds to the folder. A folder of 983 characters passes
    // (983 + 40 = 1023), one of 984 yields an empty path, which LoadConfLib reports as 0.
    constexpr size_t kPathTailChars = 40;
    std::wstring path(kWsprintfMaxChars, L'\0');
    if (!programFolder || wcslen(programFolder) + kPathTailChars >= kWsprintfMaxChars) return std::wstring();
    wsprintfW(path.data(), format, programFolder);
    // Cuts the 1024-character buffer down to the text, as the string would otherwise carry
    // trailing nulls in its length.
    path.resize(wcslen(path.c_str()));
    return path;
}

int LoadConfLib() {
    // Returning early keeps a repeated call from taking a second module reference, so one
    // FreeLibrary is enough.
    if (g_module && g_lib.propertyControl) return 1;
    const std::wstring path = ConfLibPath(ProgramFolder().c_str());
    if (path.empty()) return 0;
    // The flag makes Windows look for the library's own dependencies in its folder rather than the
    // program's.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return 0;
    ConfLibExports lib;
    // Each index must agree with the order of kConfLibExportNames. The chain stops at the first
    // missing export.
    bool all = Resolve(module, kConfLibExportNames[0], lib.init) &&
               Resolve(module, kConfLibExportNames[1], lib.getDeviceById) &&
               Resolve(module, kConfLibExportNames[2], lib.propertyControl) &&
               Resolve(module, kConfLibExportNames[3], lib.registerCallback) &&
               Resolve(module, kConfLibExportNames[4], lib.getDeviceCount) &&
               Resolve(module, kConfLibExportNames[5], lib.createDeviceList) &&
               Resolve(module, kConfLibExportNames[6], lib.uninit) &&
               Resolve(module, kConfLibExportNames[7], lib.showAsioPanel) &&
               Resolve(module, kConfLibExportNames[8], lib.playTestSound) &&
               Resolve(module, kConfLibExportNames[9], lib.stopTestSound) &&
               Resolve(module, kConfLibExportNames[10], lib.closeTestSound);
    if (!all) {
        // A library without every export is not the one we speak to.
        FreeLibrary(module);
        return 0;
    }
    g_module = module;
    g_lib = lib;
    return 1;
}

bool IsConfLibLoaded() { return g_module && g_lib.propertyControl; }

int ConfLibInit() { return IsConfLibLoaded() ? g_lib.init() : CONFLIB_E_NOT_READY; }

int ConfLibCreateDeviceList() { return IsConfLibLoaded() ? g_lib.createDeviceList() : CONFLIB_E_NOT_READY; }

int ConfLibDeviceCount(int list) {
    if (!IsConfLibLoaded()) return 0;
    int32_t count = 0;
    if (g_lib.getDeviceCount(list, &count) != CONFLIB_OK) return 0;
    return count < 0 ? 0 : count;
}

int ConfLibPropertyControl(const AudioDeviceRecord& device, const wchar_t* name, void** value, void** aux, int write) {
    if (!IsConfLibLoaded()) return CONFLIB_E_NOT_READY;
    return g_lib.propertyControl(device.descriptor, name, value, aux, write);
}

// Only descriptors are overwritten; a record keeps its old content when no device matches.
void FindConfLibDevices() {
    if (!IsConfLibLoaded()) return;
    // Playback: the first flagged device of type 1, else of 12, 7, 4.
    const int playbackCount = ConfLibDeviceCount(CONFLIB_LIST_PLAYBACK);
    bool found = false;
    // Type preference outranks list position: with flagged devices of types 4, 12 and 1 in that
    // order, the first pass picks the last one.
    for (int32_t type : {1, 12, 7, 4}) {
        for (int i = 0; i < playbackCount && !found; ++i) {
            ConfLibDeviceDescriptor d{};
            // A device that cannot be read is skipped without ending the search.
            if (g_lib.getDeviceById(CONFLIB_LIST_PLAYBACK, i, &d) != CONFLIB_OK) continue;
            if (d.deviceType == type && d.flag == 1) {
                g_playbackDevice.descriptor = d;
                found = true;
            }
        }
        if (found) break;
    }
    // Capture: the first device of type 2.
    const int captureCount = ConfLibDeviceCount(CONFLIB_LIST_CAPTURE);
    for (int i = 0; i < captureCount; ++i) {
        ConfLibDeviceDescriptor d{};
        if (g_lib.getDeviceById(CONFLIB_LIST_CAPTURE, i, &d) != CONFLIB_OK) continue;
        if (d.deviceType == 2) {
            g_captureDevice.descriptor = d;
            break;
        }
    }
}

std::vector<std::string> SplitString(const std::string& text, const char* delimiters) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // With "a," start reaches 2, equal to the size; the search then finds nothing, no piece is
    // added and the loop ends.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(delimiters, start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start) pieces.push_back(text.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

void QuerySupportFeature(AudioDeviceRecord* record, int (*messageBox)(const wchar_t*)) {
    if (!record || record->descriptor.deviceType < 1) return;
    static char text[2048];
    // The buffer is static, so text from an earlier call must be cleared.
    memset(text, 0, sizeof(text));
    void* value = text;
    if (ConfLibPropertyControl(*record, ConfLibProperty::kGetSupportFeature, &value, nullptr, 0) != CONFLIB_OK) return;
    text[sizeof(text) - 1] = 0; // the library's text is not trusted to end
    const std::vector<std::string> pieces = SplitString(text, ",");
    // Empty items are already dropped, so seven non-empty ones are needed; otherwise featureWord
    // stays as it was.
    if (pieces.size() < 7) {
        if (messageBox) messageBox(L"UpdateAPOAvailable failed!");
        return;
    }
    // Decimal text: "131072" becomes 0x20000, and text without a leading number becomes 0.
    record->featureWord = (int32_t)strtol(pieces[0].c_str(), nullptr, 10);
}

// Affects the next actual load only; a library already loaded stays in use.
void SetConfLibFolderForTests(const wchar_t* folder) { g_testFolder = folder ? folder : L""; }

// Clearing the handle and table together makes the next LoadConfLib start afresh. The test folder
// is kept.
void ResetConfLibForTests() {
    if (g_module) FreeLibrary(g_module);
    g_module = nullptr;
    g_lib = ConfLibExports{};
    g_playbackDevice = AudioDeviceRecord{};
    g_captureDevice = AudioDeviceRecord{};
}

HMODULE ConfLibModule() { return g_module; }
