#pragma once
// Test support: a fresh folder under the system's temporary folder (its name holds non-ASCII
// characters so that every path the code builds is a real wide path), removed afterwards, and
// LOCALAPPDATA pointed at it for the duration.
#include <windows.h>
#include <string>
#include <json/json.h>
#include "UIString.h"

namespace testsupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    DuiLib::CDuiString File(const wchar_t* name) const { return DuiLib::CDuiString(m_path + name); }

private:
    std::wstring m_path;
    std::wstring m_oldLocalAppData;
    bool m_hadLocalAppData = false;
};

// Raw access to files.
bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// Writes a value as compact JSON (no dependency on the code under test).
bool WriteJson(const std::wstring& path, const Json::Value& value);
Json::Value ParseJson(const std::string& text);
// The folder of the running test program, with a trailing backslash.
std::wstring ExeFolder();

} // namespace testsupport
