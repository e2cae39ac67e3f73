/*
 * Gives each test a private LOCALAPPDATA folder, fills it with JSON files and drives a mouse page
 * against the simulated mouse. The environment variable is shared by the whole process, so a page
 * must be created and destroyed while its folder object is alive; SetUp and TearDown keep that
 * order. SetUp leaves the page configured but not connected, and a test calls OpenWired or
 * OpenReceiver when it needs a command channel.
 */
#include "mouse_test_support.h"
#include "StringHelpers.h"

namespace mousetest {

UserFolder::UserFolder() {
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps parallel test runs apart and the serial keeps folders within one run
    // apart: process 1234 gets mouse_pages_1234_1, then mouse_pages_1234_2.
    m_root = std::wstring(temp) + L"mouse_pages_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
             std::to_wstring(++serial);
    CreateDirectoryW(m_root.c_str(), nullptr);
    wchar_t old[32768] = {};
    // The call returns the length, so 0 means unset or empty, and both are put back as unset.
    m_had = GetEnvironmentVariableW(L"LOCALAPPDATA", old, 32768) > 0;
    m_old = old;
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_root.c_str());
}

namespace {
// Works depth first, because RemoveDirectoryW only removes an empty directory.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            // Following these two entries would recurse without end or climb into the parent.
            if (name == L"." || name == L"..") continue;
            std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}
} // namespace

UserFolder::~UserFolder() {
    // A null value deletes the variable instead of leaving it empty.
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_had ? m_old.c_str() : nullptr);
    RemoveTree(m_root);
}

// CreateDirectoryW makes one level at a time, hence two calls; an existing folder just makes them
// fail, which is ignored. Read comes through here too, so reading also creates the folder.
std::wstring UserFolder::Dir(const wchar_t* device) const {
    std::wstring d = m_root + L"\\Quellon-RGB";
    CreateDirectoryW(d.c_str(), nullptr);
    d += L"\\";
    d += device;
    CreateDirectoryW(d.c_str(), nullptr);
    return d + L"\\";
}

void UserFolder::Write(const wchar_t* device, const wchar_t* file, const Json::Value& value) const {
    CJsonFile::WriteJsonFile((Dir(device) + file).c_str(), value);
}

Json::Value UserFolder::Read(const wchar_t* device, const wchar_t* file) const {
    return CJsonFile::ReadJsonFile((Dir(device) + file).c_str());
}

Json::Value EventFile(int events) {
    Json::Value file(Json::objectValue);
    file["Events"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < events; ++i) {
        Json::Value e;
        e["Action"] = i % 2 ? "up" : "down";
        // Stays within 4 to 203 for any count; event 0 is "down" on 4 with delay "10", event 1 is
        // "up" on 5 with delay "11".
        e["Button"] = 4 + i % 200;
        e["Type"] = 10;
        e["Delay"] = std::to_string(10 + i);
        file["Events"].append(e);
    }
    return file;
}

void WriteMacros(const UserFolder& folder, const wchar_t* device, const std::vector<int>& eventCounts) {
    Json::Value config(Json::objectValue);
    // Set explicitly so that an empty eventCounts still writes an array, not null.
    config["MacroInfo"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < eventCounts.size(); ++i) {
        Json::Value m;
        m["MacroName"] = "m" + std::to_string(i);
        m["Guid"] = "g" + std::to_string(i);
        config["MacroInfo"].append(m);
        folder.Write(device, (L"g" + std::to_wstring(i) + L".mac").c_str(), EventFile(eventCounts[i]));
    }
    folder.Write(device, L"macro.config", config);
}

void MousePageTest::SetUp() {
    SimPageTest::SetUp();
    folder = new UserFolder;
    page = new TestMouse;
    Configure(*page);
}

void MousePageTest::TearDown() {
    delete page;
    page = nullptr;
    delete folder;
    folder = nullptr;
    SimPageTest::TearDown();
}

void MousePageTest::Configure(TestMouse& p) {
    p.SetDeviceFolder(L"mouse");
    p.SetProfileName(L"profile_1");
    p.SetLightConfigName(L"vorma_light");
    p.SetDeviceKindIndex(1);
    p.SetKeyCount(11);
    p.SetLedCount(15);
}

void MousePageTest::OpenWired(TestMouse& p) {
    Mouse().PlugCable();
    ASSERT_TRUE(p.CommandChannel().OpenInterface(Mouse().VendorPath(SimLink::Cable).c_str(), FALSE));
    // Reached only if the channel opened, since ASSERT_TRUE returns from this helper; the calling
    // test itself carries on.
    p.CommandChannel().m_isOpen = TRUE;
}

void MousePageTest::OpenReceiver(TestMouse& p) {
    Mouse().PlugReceiver();
    ASSERT_TRUE(p.CommandChannel().OpenInterface(Mouse().VendorPath(SimLink::Receiver).c_str(), TRUE));
    p.CommandChannel().m_isOpen = TRUE;
}

int MousePageTest::CountRequests(BYTE command) {
    int n = 0;
    // The size check skips requests too short to hold a command byte at index 3.
    for (const auto& r : Mouse().Requests())
        if (r.size() > 3 && r[3] == command) ++n;
    return n;
}

} // namespace mousetest
