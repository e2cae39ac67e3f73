#include "JsonFile.h"

#include <cstdint>
#include <cstdio>
#include <cwctype>
#include "CCriticalSection.h"
#include "DebugOutput.h"

std::string CJsonFile::FormatLocalTimeStamp()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buffer[200];
    snprintf(buffer, sizeof(buffer), "%d_%02d_%02d_%02d_%02d_%02d_%03d", t.wYear, t.wMonth, t.wDay,
             t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return buffer;
}

namespace {

// Reads the whole of an open file and closes it; false when its size or its bytes cannot be read.
bool ReadAndClose(FILE* file, std::string& bytes)
{
    bytes.clear();
    bool ok = fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? ftell(file) : -1;
    ok = ok && size >= 0 && fseek(file, 0, SEEK_SET) == 0;
    if (ok && size > 0) {
        bytes.resize((size_t)size);
        ok = fread(bytes.data(), 1, (size_t)size, file) == (size_t)size;
    }
    fclose(file);
    return ok;
}

} // namespace

std::string CJsonFile::ReadFileToString(const DuiLib::CDuiString& path)
{
    FILE* file = _wfopen(path.GetData(), L"rb");
    DebugOutputFormat(L"readjsonFile 错误吗：：%d\n", (int)GetLastError());
    if (!file)
        return std::string();
    std::string bytes;
    if (!ReadAndClose(file, bytes))
        return std::string();
    return bytes.c_str(); // up to the first zero byte
}

bool ParseJsonText(const std::string& text, Json::Value& root, bool collectComments)
{
    root = Json::Value();
    // Many editors start a UTF-8 file with a byte-order mark; the JSON is what follows it.
    static const char kBom[] = "\xEF\xBB\xBF";
    const size_t skip = text.compare(0, 3, kBom) == 0 ? 3 : 0;
    try {
        Json::Reader reader;
        Json::Value parsed;
        if (!reader.parse(text.c_str() + skip, text.c_str() + text.size(), parsed, collectComments))
            return false;
        root = parsed;
        return true;
    } catch (const std::exception&) {
        // The parser throws on some inputs (nesting deeper than it allows): as unreadable as
        // any other text that is not JSON.
        return false;
    }
}

Json::Value CJsonFile::ReadJsonFile(const DuiLib::CDuiString& path)
{
    const std::string text = ReadFileToString(path);
    if (text.empty()) {
        DebugOutput(path.GetData());
        return Json::Value();
    }
    Json::Value root;
    ParseJsonText(text, root, true);
    return root;
}

JsonReadStatus CJsonFile::ReadJsonDocument(const DuiLib::CDuiString& path, Json::Value& document)
{
    document = Json::Value();
    const DWORD attributes = GetFileAttributesW(path.GetData());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? JsonReadStatus::Missing
                                                                               : JsonReadStatus::Unreadable;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return JsonReadStatus::Unreadable;

    FILE* file = _wfopen(path.GetData(), L"rb");
    if (!file)
        return GetFileAttributesW(path.GetData()) == INVALID_FILE_ATTRIBUTES ? JsonReadStatus::Missing
                                                                             : JsonReadStatus::Unreadable;
    std::string bytes;
    if (!ReadAndClose(file, bytes))
        return JsonReadStatus::Unreadable;
    if (bytes.empty())
        return JsonReadStatus::Missing;

    // Parsed as ReadJsonFile parses: the text up to its first zero byte.
    const std::string text(bytes.c_str());
    Json::Value root;
    if (text.empty() || !ParseJsonText(text, root, true))
        return JsonReadStatus::Unparsable;
    document = root;
    return JsonReadStatus::Ok;
}

std::string FormatJsonFileText(const Json::Value& value)
{
    Json::StyledWriter writer;
    const std::string styled = writer.write(value) + "\n";
    std::string out;
    out.reserve(styled.size() + styled.size() / 8);
    for (char c : styled) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

namespace {

// Writes to one target never overlap: its temporary file has one fixed name. The lock lives
// until the process ends, so a write from a thread still running at exit still finds it.
CCriticalSection* WriteLock()
{
    static CCriticalSection* lock = new CCriticalSection;
    return lock;
}

// The temporary file of a target: in the target's folder (so the final move stays on one
// volume), with a short name fixed for that target ("~" and seven hex digits of a hash of the
// target's name). A save that was killed half-way leaves at most this one file, which the next
// save of the target takes over; and for a target name of eight characters or more the
// temporary path is never longer than the target's own.
DuiLib::CDuiString TemporaryPathOf(const DuiLib::CDuiString& path)
{
    const std::wstring& s = path.str();
    const size_t slash = s.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : s.substr(0, slash + 1);
    uint32_t hash = 2166136261u;
    for (size_t i = folder.size(); i < s.size(); ++i)
        hash = (hash ^ (uint32_t)towlower(s[i])) * 16777619u;
    wchar_t name[16];
    swprintf(name, 16, L"~%07x", (unsigned)(hash & 0x0FFFFFFF));
    std::wstring temp = folder + name;
    // Only a target with a very short name can make it too long; the long-path form takes it
    // then (a drive or UNC path that is absolute already).
    if (temp.size() >= MAX_PATH && temp.size() > 2 && temp[1] == L':')
        temp = L"\\\\?\\" + temp;
    return DuiLib::CDuiString(temp.c_str());
}

bool WriteWhole(const DuiLib::CDuiString& temp, const std::string& text)
{
    HANDLE file = CreateFileW(temp.GetData(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = text.empty() || (WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr) &&
                               written == (DWORD)text.size());
    // On the disk before the move: a power cut must not leave an empty file where the old one was.
    ok = ok && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok;
}

// Moves the temporary file over the target. A target that another program has open for a moment
// (a virus scanner, a backup tool, a reader of the file) cannot be replaced until it lets go, so
// a refused move is tried again for a short while before the write is reported as failed.
bool ReplaceWithTemporary(const DuiLib::CDuiString& temp, const DuiLib::CDuiString& path)
{
    constexpr DWORD kRetryMs = 10, kPatienceMs = 500;
    const DWORD start = GetTickCount();
    for (;;) {
        if (MoveFileExW(temp.GetData(), path.GetData(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || GetTickCount() - start >= kPatienceMs)
            return false;
        Sleep(kRetryMs);
    }
}

} // namespace

int CJsonFile::WriteJsonFile(const DuiLib::CDuiString& path, const Json::Value& value)
{
    if (path.IsEmpty())
        return -1;
    const std::string text = FormatJsonFileText(value);
    const DuiLib::CDuiString temp = TemporaryPathOf(path);

    CSingleLock guard(WriteLock(), TRUE);
    bool ok = WriteWhole(temp, text);
    if (ok)
        ok = ReplaceWithTemporary(temp, path);
    if (!ok)
        DeleteFileW(temp.GetData());
    return ok ? 0 : -1;
}

DuiLib::CDuiString CJsonFile::SetAsideDamagedFile(const DuiLib::CDuiString& path)
{
    // "<name>.damaged-<time>": kept beside the file, under a name that says what it is and that
    // no list or pattern of the program picks up again.
    const std::string narrow = FormatLocalTimeStamp();
    const std::wstring stamp(narrow.begin(), narrow.end());
    for (int n = 0; n < 100; ++n) {
        DuiLib::CDuiString aside;
        if (n == 0)
            aside.Format(L"%s.damaged-%s", path.GetData(), stamp.c_str());
        else
            aside.Format(L"%s.damaged-%s-%d", path.GetData(), stamp.c_str(), n);
        if (MoveFileExW(path.GetData(), aside.GetData(), MOVEFILE_WRITE_THROUGH))
            return aside;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    return DuiLib::CDuiString();
}

DuiLib::CDuiString CJsonFile::GetFileTitleFromPath(const DuiLib::CDuiString& path)
{
    const std::wstring& s = path.str();
    const size_t slash = s.find_last_of(L"\\/:");
    const std::wstring name = slash == std::wstring::npos ? s : s.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    return DuiLib::CDuiString(dot == std::wstring::npos ? name : name.substr(0, dot));
}
