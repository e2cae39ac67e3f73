// The stand-in audio chip library, loaded and driven the way the headset page drives it: from
// the SDK path beside the program, by export name, with the page's buffers and aux arguments.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "SimConfControl.h"
#include "osConfLib.h"

namespace {

using namespace ConfLibProperty;

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Process id and counter make each name new: process 4120 gets simconf_4120_1, then
// simconf_4120_2. Tests therefore never share a store, and one test can use two.
std::wstring NewTempFolder() {
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"simconf_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                          std::to_wstring(++counter);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Deletes the files directly in the folder and then the folder itself. It does not go into
// subfolders, and Windows removes only an empty folder, so one that has subfolders stays.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // The entries . and .. are directories, so this check passes over them too.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + fd.cFileName).c_str());
        } while (FindNextFileW(h, &fd));
        // An open search handle keeps the folder in use, so it is closed before the folder is
        // removed.
        FindClose(h);
    }
    RemoveDirectoryW(folder.c_str());
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Splits at commas and drops empty items: "a,,b," gives a and b, and an empty text gives no items
// at all.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) items.push_back(item);
        // Checked after the item is added, so the text behind the last comma is not lost.
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// The library as the page holds it: the module and the addresses of its exports.
struct ConfLib {
    HMODULE module = nullptr;
    ConfLibInitFn Init = nullptr;
    CreateDeviceListFn CreateDeviceList = nullptr;
    GetDeviceCountFn GetDeviceCount = nullptr;
    GetDeviceByIdFn GetDeviceById = nullptr;
    PropertyControlFn PropertyControl = nullptr;

    bool Load() {
        wchar_t path[1024];
        wsprintfW(path, kConfLibPathVistaX64, ProgramFolder().c_str());
        // With this flag, libraries that the DLL itself needs are looked up beginning in its own
        // folder rather than in the program's. It requires a full path, which ProgramFolder
        // supplies.
        module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) {
            fprintf(stderr, "LoadLibraryExW(%ls): error %lu\n", path, GetLastError());
            return false;
        }
        // Every name in the list must be present, including any that are not resolved below. On
        // failure the module stays loaded, and Unload frees it.
        for (const char* name : kConfLibExportNames)
            if (!GetProcAddress(module, name)) return false;
        Init = Resolve<ConfLibInitFn>("ConfLibInit");
        CreateDeviceList = Resolve<CreateDeviceListFn>("CreateDeviceList");
        GetDeviceCount = Resolve<GetDeviceCountFn>("GetDeviceCount");
        GetDeviceById = Resolve<GetDeviceByIdFn>("GetDeviceById");
        PropertyControl = Resolve<PropertyControlFn>("PropertyControl");
        return true;
    }
    void Unload() {
        if (module) FreeLibrary(module);
        // A null module makes a second Unload do nothing. The function pointers keep their old
        // addresses and must not be called until Load has set them again.
        module = nullptr;
    }
    template <typename Fn>
    Fn Resolve(const char* name) {
        // The step through void* avoids the compiler's warning about casting between unlike
        // function types. The type is not checked, so Fn must match the export.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

// What goes along with a property call: no aux pointer, a buffer whose first number is the
// channel, or a ConfLibPropertyParam structure.
enum class AuxArg { None, Channel, Param };

// Gives each test a freshly loaded library with its own empty store folder. lib_ is used as the
// page uses it, while sim_ sets up the simulated chip behind it and looks inside.
class ConfLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = NewTempFolder();
        // The library takes its store folder from here on every load.
        SetEnvironmentVariableW(kSimConfStoreFolderVariable, folder_.c_str());
        ASSERT_TRUE(lib_.Load()) << "osConfLib.dll or one of its exports is missing";
        // The control object works on the loaded module, so it is created after Load and released
        // before each Unload.
        sim_ = std::make_unique<SimConfControl>(lib_.module);
        ASSERT_TRUE(sim_->Valid());
        // Sets the chip to its default devices with no faults, which the tests take as their
        // starting point.
        sim_->Reset();
    }
    void TearDown() override {
        // TearDown also runs when SetUp has failed half way, so either object may be missing. The
        // store is cleared first, while the library is still loaded.
        if (sim_ && lib_.module) sim_->ClearStore();
        sim_.reset();
        lib_.Unload();
        SetEnvironmentVariableW(kSimConfStoreFolderVariable, nullptr);
        // Comes last, when the library is unloaded and no longer uses the folder.
        RemoveFolder(folder_);
    }

    // Loads the library again without Reset or ClearStore, so whatever it then knows must come
    // from the store file. The environment variable is still set and leads it to the same folder.
    void Reload() {
        sim_.reset();
        lib_.Unload();
        ASSERT_TRUE(lib_.Load());
        sim_ = std::make_unique<SimConfControl>(lib_.module);
    }

    // ConfLibInit, CreateDeviceList and the first device of each list, as the page starts.
    void Open() {
        // Init has to come before CreateDeviceList, and the descriptors can be fetched only once
        // the lists exist. The two descriptors stay in the fixture for the calls that follow.
        ASSERT_EQ(lib_.Init(), CONFLIB_OK);
        lib_.CreateDeviceList();
        ASSERT_EQ(lib_.GetDeviceById(CONFLIB_LIST_PLAYBACK, 0, &playback_), CONFLIB_OK);
        ASSERT_EQ(lib_.GetDeviceById(CONFLIB_LIST_CAPTURE, 0, &capture_), CONFLIB_OK);
    }

    int Read(const ConfLibDeviceDescriptor& d, const wchar_t* name, std::string& text, AuxArg aux = AuxArg::None,
             int32_t channel = 0) {
        char buffer[kConfLibValueTextMax];
        // The buffer is cleared first, so after a failed read that writes nothing the text is
        // empty rather than left over.
        memset(buffer, 0, sizeof buffer);
        // The library takes a pointer to the buffer's pointer, hence the extra variable whose
        // address is passed.
        void* value = buffer;
        int rc = Call(d, name, &value, aux, channel, 0);
        // Set on failure as well, so text never keeps the result of an earlier read.
        text = buffer;
        return rc;
    }
    // Writes a 32-bit int or float in the first 4 bytes of the value buffer.
    template <typename T>
    int Write(const ConfLibDeviceDescriptor& d, const wchar_t* name, T v, AuxArg aux = AuxArg::None,
              int32_t channel = 0) {
        // The library takes four bytes from the buffer. A double or a 64-bit integer would put the
        // wrong bytes there, so it is refused at compile time.
        static_assert(sizeof(T) == 4);
        char buffer[kConfLibValueTextMax] = {};
        memcpy(buffer, &v, sizeof v);
        void* value = buffer;
        return Call(d, name, &value, aux, channel, 1);
    }
    // The fixed parameter type converts the argument before the template sees it. WriteFloat does
    // the same for float.
    int WriteInt(const ConfLibDeviceDescriptor& d, const wchar_t* name, int32_t v, AuxArg aux = AuxArg::None,
                 int32_t channel = 0) {
        return Write(d, name, v, aux, channel);
    }
    int WriteFloat(const ConfLibDeviceDescriptor& d, const wchar_t* name, float v, AuxArg aux = AuxArg::None,
                   int32_t channel = 0) {
        return Write(d, name, v, aux, channel);
    }
    // The one path by which Read and Write reach PropertyControl. It builds the aux argument from
    // the chosen kind; write is 1 for a write and 0 for a read.
    int Call(const ConfLibDeviceDescriptor& d, const wchar_t* name, void** value, AuxArg aux, int32_t channel, int write) {
        // Only the first number is the channel; the remaining 255 are zero.
        int32_t auxBuffer[256] = {channel};
        ConfLibPropertyParam param{-1, -1, 0};
        // Replaces the initial value of the mode. In the call log the structure then appears as 4,
        // -1, 0.
        param.mode = 4;
        // Like the value, aux is passed as a pointer to a pointer. Both possible targets are
        // locals that stay alive until the call has returned.
        void* auxPointer = aux == AuxArg::Param ? static_cast<void*>(&param) : static_cast<void*>(auxBuffer);
        return lib_.PropertyControl(d, name, value, aux == AuxArg::None ? nullptr : &auxPointer, write);
    }
    // Valid only after at least one logged call, since the index is the count less one.
    SimConfCall LastCall() const { return sim_->Call(sim_->CallCount() - 1); }

    std::wstring folder_;
    ConfLib lib_;
    // Declared after lib_, so it is destroyed before it even if TearDown did not release it.
    std::unique_ptr<SimConfControl> sim_;
    ConfLibDeviceDescriptor playback_{}, capture_{};
};

TEST_F(ConfLibTest, DeviceListsAreBuiltByCreateDeviceListAfterInit) {
    // Starts at -1 to show that the library writes 0 even when the call fails.
    int32_t count = -1;
    EXPECT_NE(lib_.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count), CONFLIB_OK);
    EXPECT_EQ(count, 0);

    sim_->ClearDevices();
    // The arguments are list, device id, type and flag, as the descriptors read back below show.
    ASSERT_TRUE(sim_->AddDevice(CONFLIB_LIST_PLAYBACK, 11, 4, 0));
    ASSERT_TRUE(sim_->AddDevice(CONFLIB_LIST_PLAYBACK, 12, 1, 1));
    ASSERT_TRUE(sim_->AddDevice(CONFLIB_LIST_CAPTURE, 21, 2, 0));
    EXPECT_FALSE(sim_->AddDevice(CONFLIB_LIST_CAPTURE, 21, 2, 0)) << "an id is one device";
    // List 2 is neither playback nor capture. Id 30 is not in use, so only the list can be the
    // reason for the refusal.
    EXPECT_FALSE(sim_->AddDevice(2, 30, 2, 0));

    ASSERT_EQ(lib_.Init(), CONFLIB_OK);
    count = -1;
    lib_.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count);
    EXPECT_EQ(count, 0) << "no lists before CreateDeviceList";

    EXPECT_EQ(lib_.CreateDeviceList(), CONFLIB_OK);
    ASSERT_EQ(lib_.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count), CONFLIB_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(lib_.GetDeviceCount(CONFLIB_LIST_CAPTURE, &count), CONFLIB_OK);
    EXPECT_EQ(count, 1);

    ConfLibDeviceDescriptor d{};
    // Devices keep the order in which they were added, so index 1 is the second playback device,
    // id 12.
    ASSERT_EQ(lib_.GetDeviceById(CONFLIB_LIST_PLAYBACK, 1, &d), CONFLIB_OK);
    EXPECT_EQ(d.deviceId, 12);
    EXPECT_EQ(d.deviceType, 1);
    EXPECT_EQ(d.flag, 1);
    ASSERT_EQ(lib_.GetDeviceById(CONFLIB_LIST_CAPTURE, 0, &d), CONFLIB_OK);
    EXPECT_EQ(d.deviceId, 21);
    EXPECT_EQ(d.deviceType, 2);
    EXPECT_EQ(d.listIndex, CONFLIB_LIST_CAPTURE);

    ConfLibDeviceDescriptor untouched;
    // A pattern no real descriptor would have, so any write to deviceId by a failing call would
    // show. Index 1 is just past the only capture device and -1 just below the first.
    memset(&untouched, 0x55, sizeof untouched);
    EXPECT_EQ(lib_.GetDeviceById(CONFLIB_LIST_CAPTURE, 1, &untouched), CONFLIB_E_BAD_ARGUMENT);
    EXPECT_EQ(lib_.GetDeviceById(CONFLIB_LIST_CAPTURE, -1, &untouched), CONFLIB_E_BAD_ARGUMENT);
    EXPECT_EQ(untouched.deviceId, 0x55555555);

    // The default chip: one headset, playback type 1 with flag 1 and capture type 2.
    sim_->Reset();
    Open();
    EXPECT_EQ(playback_.deviceId, kSimConfPlaybackId);
    EXPECT_EQ(playback_.deviceType, 1);
    EXPECT_EQ(playback_.flag, 1);
    EXPECT_EQ(capture_.deviceId, kSimConfCaptureId);
    EXPECT_EQ(capture_.deviceType, 2);
}

// One property with the way it is passed, the value to write and the text expected back.
struct RoundTrip {
    bool capture;
    const wchar_t* name;
    bool isFloat;
    AuxArg aux;
    int32_t channel;
    // A double holds every 32-bit integer exactly. The fractions used, such as 0.75, are exact in
    // float too, so value and parsed text can be compared for equality.
    double value;
    const char* text;
};

TEST_F(ConfLibTest, PropertiesReadBackAsTextWhatWasWritten) {
    const RoundTrip cases[] = {
        {false, L"EQ_Slider4", false, AuxArg::None, 0, -13, "-13"},
        {false, L"EQ_Slider10", false, AuxArg::None, 0, 18, "18"},
        {false, kEnableEqGfx, false, AuxArg::None, 0, 1, "1"},
        {false, kVirtualSurroundEffectControl, false, AuxArg::Param, 0, 0, "0"},
        {false, kRfxRoomSize, false, AuxArg::None, 0, 3, "3"},
        {true, kMuteControl, false, AuxArg::None, 0, 1, "1"},
        {true, kVolumeScalarControl, true, AuxArg::Channel, -1, 0.75, "0.750000"},
        {true, kAAVolumeScalarControl, true, AuxArg::Channel, 0, 0.5, "0.500000"},
        {true, kVolumeControl, true, AuxArg::Channel, -1, 0.0, "0.000000"},
        {true, kAAMuteControl, false, AuxArg::None, 0, 0, "0"},
        {true, kEnableMagicVoice, false, AuxArg::None, 0, 1, "1"},
        {true, kEnableMicEcho, false, AuxArg::None, 0, 0, "0"},
        {true, kMagicVoiceSelection, false, AuxArg::None, 0, 2, "2"},
    };
    Open();
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        const ConfLibDeviceDescriptor& d = c.capture ? capture_ : playback_;
        // Would still be there if Read did not set the text, so the empty string expected below is
        // a real result.
        std::string text = "unchanged";
        // A fresh chip has no value: the page then writes its default.
        EXPECT_EQ(Read(d, c.name, text, c.aux, c.channel), CONFLIB_E_NO_VALUE);
        EXPECT_EQ(text, "") << "a failed read leaves the cleared buffer alone";
        int rc = c.isFloat ? WriteFloat(d, c.name, static_cast<float>(c.value), c.aux, c.channel)
                           : WriteInt(d, c.name, static_cast<int32_t>(c.value), c.aux, c.channel);
        ASSERT_EQ(rc, CONFLIB_OK);
        // Looked at before the next Read, which adds a call of its own and would then be the last
        // one.
        EXPECT_STREQ(LastCall().value, c.text);
        ASSERT_EQ(Read(d, c.name, text, c.aux, c.channel), CONFLIB_OK);
        EXPECT_EQ(text, c.text);
        // Turns the text back into a number, to show that nothing was lost on the way.
        EXPECT_DOUBLE_EQ(strtod(text.c_str(), nullptr), c.value);
    }
    // The one property written without the aux buffer it is read with.
    std::string text;
    EXPECT_EQ(WriteInt(capture_, kEnableEncLfx, 0), CONFLIB_OK);
    EXPECT_EQ(Read(capture_, kEnableEncLfx, text, AuxArg::Channel, 0), CONFLIB_OK);
    EXPECT_EQ(text, "0");
    // Values belong to their device.
    EXPECT_EQ(sim_->Property(kSimConfCaptureId, kMuteControl), "1");
    EXPECT_FALSE(sim_->HasProperty(kSimConfPlaybackId, kMuteControl));
}

TEST_F(ConfLibTest, ReadOnlyTextsAndTheBoundOfTheValueBuffer) {
    Open();
    std::string text;
    ASSERT_EQ(Read(capture_, kGetSupportFeature, text), CONFLIB_OK);
    std::vector<std::string> items = SplitComma(text);
    ASSERT_GE(items.size(), 7u);
    // The first item is a number made up of feature bits, and the capture device has the one for
    // the magic voice.
    EXPECT_TRUE(atoi(items[0].c_str()) & kConfLibFeatureMagicVoice);
    ASSERT_EQ(Read(playback_, kGetSupportFeature, text), CONFLIB_OK);
    items = SplitComma(text);
    ASSERT_GE(items.size(), 7u);
    EXPECT_EQ(items[0], "0");
    ASSERT_EQ(Read(capture_, kGetAAMaxVol, text), CONFLIB_OK);
    EXPECT_EQ(text, "1.000000");
    EXPECT_EQ(WriteInt(capture_, kGetSupportFeature, 5), CONFLIB_E_READ_ONLY);
    EXPECT_EQ(WriteInt(capture_, kGetAAMaxVol, 5), CONFLIB_E_READ_ONLY);

    // The longest text the chip gives fills the page's 1024-byte buffer and no byte more.
    std::string longest(kConfLibValueTextMax - 1, '7');
    ASSERT_TRUE(sim_->AddDevice(CONFLIB_LIST_CAPTURE, 40, 2, 1));
    sim_->SetSupportFeature(40, longest.c_str());
    // The new device can be fetched only after the lists are built again. It follows the default
    // headset and so has index 1.
    lib_.CreateDeviceList();
    ConfLibDeviceDescriptor d{};
    ASSERT_EQ(lib_.GetDeviceById(CONFLIB_LIST_CAPTURE, 1, &d), CONFLIB_OK);
    // Twice the allowed size and filled with x, so a write past the limit would land in our own
    // memory and be seen. Read is not used because its buffer ends exactly at the limit.
    std::vector<char> buffer(2 * kConfLibValueTextMax, 'x');
    void* value = buffer.data();
    ASSERT_EQ(lib_.PropertyControl(d, kGetSupportFeature, &value, nullptr, 0), CONFLIB_OK);
    EXPECT_EQ(strlen(buffer.data()), longest.size());
    // This is the first byte after the 1024, so it must be untouched.
    EXPECT_EQ(buffer[kConfLibValueTextMax], 'x');
}

TEST_F(ConfLibTest, CallsOutsideTheContractFailAndStoreNothing) {
    std::string text;
    // Written by hand because Open, which normally fetches the descriptor, would also start the
    // library, and this call has to come before Init.
    ConfLibDeviceDescriptor early{kSimConfCaptureId, 2, 1, 1};
    EXPECT_EQ(WriteInt(early, kMuteControl, 1), CONFLIB_E_NOT_READY);
    Open();
    ConfLibDeviceDescriptor unknown{99, 1, 0, 1};
    // The calls are made while the array is being filled, from top to bottom. The loop afterwards
    // only compares the results, so a mismatch does not keep the other calls from being made.
    struct Case {
        const char* what;
        int rc;
        int expected;
    } cases[] = {
        {"channel property without its channel", WriteFloat(capture_, kVolumeScalarControl, 0.5f), CONFLIB_E_BAD_ARGUMENT},
        {"surround without its parameter", WriteInt(playback_, kVirtualSurroundEffectControl, 0), CONFLIB_E_BAD_ARGUMENT},
        {"playback property on the capture device", WriteInt(capture_, L"EQ_Slider1", 3), CONFLIB_E_UNKNOWN_PROPERTY},
        {"capture property on the playback device", WriteInt(playback_, kMuteControl, 1), CONFLIB_E_UNKNOWN_PROPERTY},
        {"unknown name", WriteInt(playback_, L"EQ_Slider11", 1), CONFLIB_E_UNKNOWN_PROPERTY},
        {"descriptor of no device", WriteInt(unknown, kEnableEqGfx, 1), CONFLIB_E_NO_DEVICE},
        {"null value pointer", lib_.PropertyControl(capture_, kMuteControl, nullptr, nullptr, 1), CONFLIB_E_BAD_ARGUMENT},
        {"null name", lib_.PropertyControl(capture_, nullptr, nullptr, nullptr, 0), CONFLIB_E_BAD_ARGUMENT},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
    // The error code alone would not show whether a refused write had still reached the store, so
    // the chip is asked directly.
    EXPECT_FALSE(sim_->HasProperty(kSimConfCaptureId, kVolumeScalarControl));
    EXPECT_FALSE(sim_->HasProperty(kSimConfCaptureId, L"EQ_Slider1"));
    EXPECT_FALSE(sim_->HasProperty(kSimConfPlaybackId, kMuteControl));
}

TEST_F(ConfLibTest, ValuesSurviveUnloadingTheLibrary) {
    Open();
    ASSERT_EQ(WriteInt(playback_, L"EQ_Slider3", -4), CONFLIB_OK);
    ASSERT_EQ(WriteFloat(capture_, kVolumeScalarControl, 0.25f, AuxArg::Channel, -1), CONFLIB_OK);
    ASSERT_EQ(WriteInt(capture_, kMuteControl, 1), CONFLIB_OK);
    // The same property is written twice, and after the reload the later value, 0, must be the one
    // found.
    ASSERT_EQ(WriteInt(capture_, kMuteControl, 0), CONFLIB_OK);
    std::wstring file = sim_->StoreFile();
    EXPECT_EQ(file, folder_ + L"\\" + kSimConfStoreFileName);
    EXPECT_TRUE(FileExists(file));
    // No temporary file may be left beside the store once the writes are done.
    EXPECT_FALSE(FileExists(file + L".tmp"));

    // Lines of another form, e.g. from an interrupted editor, are passed over.
    {
        std::ofstream out(std::string(file.begin(), file.end()), std::ios::app | std::ios::binary);
        // A proper line holds device id, property name and value with tabs between them. These
        // four have no tabs, an id that is no number, an empty name and a negative id. None may
        // stop the proper lines from being read.
        out << "garbage line\n" << "x\tMuteControl\t1\n" << "2\t\t5\n" << "-3\tMuteControl\t1\n";
    }
    Reload();
    // After a reload the library has to be started again and the descriptors fetched anew before
    // properties can be read.
    Open();
    std::string text;
    ASSERT_EQ(Read(playback_, L"EQ_Slider3", text), CONFLIB_OK);
    EXPECT_EQ(text, "-4");
    ASSERT_EQ(Read(capture_, kVolumeScalarControl, text, AuxArg::Channel, -1), CONFLIB_OK);
    EXPECT_EQ(text, "0.250000");
    ASSERT_EQ(Read(capture_, kMuteControl, text), CONFLIB_OK);
    EXPECT_EQ(text, "0");

    // Another folder is another chip; the first keeps its values.
    std::wstring other = NewTempFolder();
    // Switching folders must also drop the values held in memory, otherwise the read below would
    // still find the 0 of the first folder.
    sim_->SetStoreFolder(other);
    EXPECT_EQ(Read(capture_, kMuteControl, text), CONFLIB_E_NO_VALUE);
    // Writes 1 where the first folder has 0, so that a mix-up of the two would show after
    // switching back.
    ASSERT_EQ(WriteInt(capture_, kMuteControl, 1), CONFLIB_OK);
    EXPECT_TRUE(FileExists(other + L"\\" + kSimConfStoreFileName));
    // Clears only the folder now in use; the first folder's values are read again below.
    sim_->ClearStore();
    EXPECT_FALSE(FileExists(other + L"\\" + kSimConfStoreFileName));
    RemoveFolder(other);
    sim_->SetStoreFolder(folder_);
    ASSERT_EQ(Read(capture_, kMuteControl, text), CONFLIB_OK);
    EXPECT_EQ(text, "0");

    sim_->ClearStore();
    EXPECT_FALSE(FileExists(file));
    // With the file gone the value must be gone from memory as well, without a reload.
    EXPECT_EQ(Read(capture_, kMuteControl, text), CONFLIB_E_NO_VALUE);
}

TEST_F(ConfLibTest, FaultSwitches) {
    std::string text;
    int32_t count = -1;

    // A fault stays on until it is switched off, so each section below ends by clearing its own
    // before the next begins.
    sim_->SetFault(SIMCONF_FAULT_INIT, true);
    EXPECT_NE(lib_.Init(), CONFLIB_OK);
    lib_.CreateDeviceList();
    lib_.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count);
    EXPECT_EQ(count, 0) << "a chip that failed to start lists no device";
    sim_->SetFault(SIMCONF_FAULT_INIT, false);

    // Unlike the fault before, Init succeeds here and the count call reports success, but both
    // lists are empty.
    sim_->SetFault(SIMCONF_FAULT_NO_DEVICE, true);
    ASSERT_EQ(lib_.Init(), CONFLIB_OK);
    lib_.CreateDeviceList();
    // Set back to -1, because the 0 from the section above would otherwise hide a call that writes
    // nothing.
    count = -1;
    EXPECT_EQ(lib_.GetDeviceCount(CONFLIB_LIST_PLAYBACK, &count), CONFLIB_OK);
    EXPECT_EQ(count, 0);
    lib_.GetDeviceCount(CONFLIB_LIST_CAPTURE, &count);
    EXPECT_EQ(count, 0);
    sim_->SetFault(SIMCONF_FAULT_NO_DEVICE, false);

    Open();
    sim_->SetFault(SIMCONF_FAULT_FEATURE_QUERY, true);
    EXPECT_NE(Read(capture_, kGetSupportFeature, text), CONFLIB_OK);
    // This write also leaves the 1 that the failed write further down must not change.
    EXPECT_EQ(WriteInt(capture_, kMuteControl, 1), CONFLIB_OK) << "only the feature query fails";
    sim_->SetFault(SIMCONF_FAULT_FEATURE_QUERY, false);

    sim_->SetFault(SIMCONF_FAULT_FEATURE_SHORT, true);
    // The query reports success but returns fewer than the seven items a full answer has, so a
    // caller must count them before using the later ones.
    ASSERT_EQ(Read(capture_, kGetSupportFeature, text), CONFLIB_OK);
    std::vector<std::string> items = SplitComma(text);
    EXPECT_LT(items.size(), 7u);
    // Using at() turns an empty list into a test failure, where plain indexing would read outside
    // the vector.
    EXPECT_EQ(items.at(0), "131072");
    sim_->SetFault(SIMCONF_FAULT_FEATURE_SHORT, false);

    sim_->SetFault(SIMCONF_FAULT_PROPERTY, true);
    EXPECT_NE(WriteInt(capture_, kMuteControl, 0), CONFLIB_OK);
    EXPECT_NE(Read(capture_, kMuteControl, text), CONFLIB_OK);
    // The general property fault does not touch the feature query, which has switches of its own.
    EXPECT_EQ(Read(capture_, kGetSupportFeature, text), CONFLIB_OK);
    sim_->SetFault(SIMCONF_FAULT_PROPERTY, false);
    // Read through the control object after the fault is cleared: the refused 0 has not replaced
    // the 1.
    EXPECT_EQ(sim_->Property(kSimConfCaptureId, kMuteControl), "1") << "a failed write changes nothing";

    // One property on one device, one direction.
    sim_->SetPropertyFault(kSimConfCaptureId, kGetAAMaxVol, SIMCONF_PROPERTY_FAIL_READ);
    EXPECT_NE(Read(capture_, kGetAAMaxVol, text), CONFLIB_OK);
    // Set under device id 0, the fault still reaches the capture device. Only writing fails, so
    // the read that follows returns the earlier value.
    sim_->SetPropertyFault(0, kMuteControl, SIMCONF_PROPERTY_FAIL_WRITE);
    EXPECT_NE(WriteInt(capture_, kMuteControl, 0), CONFLIB_OK);
    EXPECT_EQ(Read(capture_, kMuteControl, text), CONFLIB_OK);
    EXPECT_EQ(text, "1");
    // Setting the state to OK removes the fault again, as the successful write shows.
    sim_->SetPropertyFault(0, kMuteControl, SIMCONF_PROPERTY_OK);
    EXPECT_EQ(WriteInt(capture_, kMuteControl, 0), CONFLIB_OK);

    sim_->Reset();
    EXPECT_EQ(lib_.Init(), CONFLIB_OK) << "Reset clears every switch";
}

TEST_F(ConfLibTest, CallLogShowsWhatThePagePassed) {
    Open();
    int32_t count = 0;
    lib_.GetDeviceCount(CONFLIB_LIST_CAPTURE, &count);
    WriteFloat(capture_, kAAVolumeScalarControl, 0.3f, AuxArg::Channel, 0);
    WriteInt(playback_, kVirtualSurroundEffectControl, 0, AuxArg::Param);
    std::string text;
    Read(capture_, kVolumeScalarControl, text, AuxArg::Channel, -1);

    // Open: init, list, two descriptors; then the four calls above.
    ASSERT_EQ(sim_->CallCount(), 8);
    EXPECT_EQ(sim_->Call(0).function, SIMCONF_CALL_INIT);
    EXPECT_EQ(sim_->Call(1).function, SIMCONF_CALL_CREATE_DEVICE_LIST);
    // Number 3 is the second descriptor call of Open, the one for the capture list.
    SimConfCall byId = sim_->Call(3);
    EXPECT_EQ(byId.function, SIMCONF_CALL_GET_DEVICE_BY_ID);
    EXPECT_EQ(byId.list, CONFLIB_LIST_CAPTURE);
    EXPECT_EQ(byId.deviceId, kSimConfCaptureId);
    EXPECT_EQ(sim_->Call(4).function, SIMCONF_CALL_GET_DEVICE_COUNT);
    // For a count call, index holds the number the library returned: one capture device.
    EXPECT_EQ(sim_->Call(4).index, 1) << "the count written";

    SimConfCall volume = sim_->Call(5);
    EXPECT_EQ(volume.function, SIMCONF_CALL_PROPERTY_CONTROL);
    EXPECT_STREQ(volume.property, kAAVolumeScalarControl);
    EXPECT_EQ(volume.write, 1);
    EXPECT_EQ(volume.deviceId, kSimConfCaptureId);
    // For a channel property the log keeps only one aux number, though the buffer passed has room
    // for 256.
    EXPECT_EQ(volume.auxCount, 1);
    EXPECT_EQ(volume.aux[0], 0);
    // The float nearest to 0.3 is not exactly 0.3, but the text has six decimals and so reads
    // 0.300000.
    EXPECT_STREQ(volume.value, "0.300000");
    EXPECT_EQ(volume.result, CONFLIB_OK);

    SimConfCall surround = sim_->Call(6);
    // The structure is logged as three numbers: the mode 4 set in Call, then the -1 and 0 it was
    // created with.
    EXPECT_EQ(surround.auxCount, 3);
    EXPECT_EQ(surround.aux[0], 4);
    EXPECT_EQ(surround.aux[1], -1);
    EXPECT_EQ(surround.aux[2], 0);

    SimConfCall read = LastCall();
    EXPECT_EQ(read.write, 0);
    EXPECT_EQ(read.aux[0], -1);
    // Only the AA volume was written above, so this other volume property has no value yet. A call
    // that fails is logged like any other.
    EXPECT_EQ(read.result, CONFLIB_E_NO_VALUE);

    sim_->ClearCallLog();
    EXPECT_EQ(sim_->CallCount(), 0);
}

}  // namespace
