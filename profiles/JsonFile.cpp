#include "JsonFile.h"

#include <cstdio>
#include <memory>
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

std::string CJsonFile::ReadFileToString(const DuiLib::CDuiString& path)
{
    FILE* file = _wfopen(path.GetData(), L"rb");
    DebugOutputFormat(L"readjsonFile 错误吗：：%d\n", (int)GetLastError());
    if (!file)
        return std::string();

    std::string result;
    if (fseek(file, 0, SEEK_END) == 0) {
        const long size = ftell(file);
        if (size >= 0) {
            std::unique_ptr<char[]> buffer(new char[(size_t)size + 1]);
            buffer[(size_t)size] = '\0';
            fseek(file, 0, SEEK_SET);
            if (fread(buffer.get(), 1, (size_t)size, file) == (size_t)size)
                result = buffer.get(); // up to the first zero byte
        }
    }
    fclose(file);
    return result;
}

Json::Value CJsonFile::ReadJsonFile(const DuiLib::CDuiString& path)
{
    const std::string text = ReadFileToString(path);
    if (text.empty()) {
        DebugOutput(path.GetData());
        return Json::Value();
    }
    Json::Reader reader;
    Json::Value root;
    if (!reader.parse(text, root, true))
        return Json::Value();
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
    bool ok = fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? ftell(file) : -1;
    ok = ok && size >= 0 && fseek(file, 0, SEEK_SET) == 0;
    if (ok && size > 0) {
        bytes.resize((size_t)size);
        ok = fread(bytes.data(), 1, (size_t)size, file) == (size_t)size;
    }
    fclose(file);
    if (!ok)
        return JsonReadStatus::Unreadable;
    if (bytes.empty())
        return JsonReadStatus::Missing;

    // Parsed as ReadJsonFile parses: the text up to its first zero byte.
    const std::string text(bytes.c_str());
    Json::Reader reader;
    Json::Value root;
    if (text.empty() || !reader.parse(text, root, true))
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

int CJsonFile::WriteJsonFile(const DuiLib::CDuiString& path, const Json::Value& value)
{
    if (path.IsEmpty())
        return -1;
    const std::string text = FormatJsonFileText(value);

    // Beside the target, so that the final move stays on one volume.
    DuiLib::CDuiString temp;
    temp.Format(L"%s.%lu.tmp", path.GetData(), (unsigned long)GetCurrentThreadId());

    FILE* file = _wfopen(temp.GetData(), L"wb");
    if (!file)
        return -1;
    bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = (fflush(file) == 0) && ok;
    ok = (fclose(file) == 0) && ok;
    if (ok)
        ok = MoveFileExW(temp.GetData(), path.GetData(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        DeleteFileW(temp.GetData());
        return -1;
    }
    return 0;
}

DuiLib::CDuiString CJsonFile::GetFileTitleFromPath(const DuiLib::CDuiString& path)
{
    const std::wstring& s = path.str();
    const size_t slash = s.find_last_of(L"\\/:");
    const std::wstring name = slash == std::wstring::npos ? s : s.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    return DuiLib::CDuiString(dot == std::wstring::npos ? name : name.substr(0, dot));
}
