#include "profile_test_support.h"

#include <cstdio>
#include <vector>

namespace testsupport {
namespace {

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full + L"\\");
            else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

TempFolder::TempFolder()
{
    static unsigned counter = 0;
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    wchar_t name[128];
    swprintf(name, 128, L"quellon_\u914d\u7f6e_%lu_%u_%lu\\", (unsigned long)GetCurrentProcessId(), ++counter,
             (unsigned long)GetTickCount());
    m_path = std::wstring(base) + name;
    CreateDirectoryW(m_path.c_str(), nullptr);

    wchar_t old[32768];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", old, 32768);
    m_hadLocalAppData = n > 0 && n < 32768;
    if (m_hadLocalAppData)
        m_oldLocalAppData = old;
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_path.substr(0, m_path.size() - 1).c_str());
}

TempFolder::~TempFolder()
{
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_hadLocalAppData ? m_oldLocalAppData.c_str() : nullptr);
    RemoveTree(m_path);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    fclose(f);
    return ok;
}

std::string ReadBytes(const std::wstring& path)
{
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return std::string();
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteJson(const std::wstring& path, const Json::Value& value)
{
    Json::FastWriter writer;
    return WriteBytes(path, writer.write(value));
}

Json::Value ParseJson(const std::string& text)
{
    Json::Reader reader;
    Json::Value v;
    reader.parse(text, v);
    return v;
}

std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    return s.substr(0, s.find_last_of(L"\\/") + 1);
}

} // namespace testsupport
