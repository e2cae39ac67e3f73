/*
 * Keeps property texts in a map and mirrors them in a text file. Every Get or Set first goes
 * through EnsureLoaded, which reads the file once and then leaves the map in charge until Unload
 * or SetFolder drops it. Set writes a changed copy of the map through Save and adopts it only when
 * the file is in place, so memory does not run ahead of the disk. Names are UTF-16 in memory and
 * UTF-8 in the file, while values pass through as bytes.
 */
#include "PropertyStore.h"

#include <windows.h>
#include <cstdio>
#include <vector>
#include "SimConfControl.h"

namespace {

constexpr size_t kMaxNameChars = 63;
constexpr size_t kMaxLineBytes = 4096;

std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    // When the buffer is too small the call returns the size needed, so a value that does not fit
    // counts as unset.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(buffer, n);
}

std::wstring DefaultFolder() {
    std::wstring folder = EnvironmentValue(kSimConfStoreFolderVariable);
    if (!folder.empty()) return folder;
    folder = EnvironmentValue(L"LOCALAPPDATA");
    if (folder.empty()) return {};
    return folder + L"\\osConfLibSim";
}

// Creates the folder and its missing parents.
void CreateFolders(const std::wstring& folder) {
    // Running i up to the size itself handles the last folder too. C:\a\b skips "C:", then tries
    // C:\a and C:\a\b; a folder that already exists just makes the call fail, which is harmless.
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == L'\\' || folder[i] == L'/') {
            std::wstring part = folder.substr(0, i);
            if (!part.empty() && part.back() != L':') CreateDirectoryW(part.c_str(), nullptr);
        }
    }
}

std::string Narrow(const std::wstring& text) {
    // The first call only measures. The length is passed explicitly, so no terminator is counted,
    // and empty text gives 0 and skips the second call.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Widen(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

}  // namespace

void PropertyStore::SetFolder(const std::wstring& folder) {
    folder_ = folder;
    Unload();
}

// Worked out anew on each call, so without a set folder a changed environment variable takes
// effect at the next load or save.
std::wstring PropertyStore::FilePath() const {
    std::wstring folder = folder_.empty() ? DefaultFolder() : folder_;
    if (folder.empty()) return {};
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder + kSimConfStoreFileName;
}

void PropertyStore::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing file counts as an empty store and is not looked for again
    // on every access.
    loaded_ = true;
    values_.clear();
    std::wstring path = FilePath();
    if (path.empty()) return;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return;
    // Two extra bytes leave room for the line feed and the terminator behind 4096 bytes of text.
    std::vector<char> line(kMaxLineBytes + 2);
    while (fgets(line.data(), static_cast<int>(line.size()), file)) {
        std::string text(line.data());
        if (text.empty() || text.back() != '\n') {
            // Longer than any value we write: skip the rest of it.
            int c;
            // A last line without its line feed also gets here and is dropped.
            while ((c = fgetc(file)) != EOF && c != '\n') {
            }
            continue;
        }
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
        size_t tab1 = text.find('\t');
        size_t tab2 = tab1 == std::string::npos ? std::string::npos : text.find('\t', tab1 + 1);
        // Needs two tabs with a non-empty id and name; the value may be empty.
        if (tab2 == std::string::npos || tab1 == 0 || tab2 == tab1 + 1) continue;
        char* end = nullptr;
        std::string idText = text.substr(0, tab1);
        long id = strtol(idText.c_str(), &end, 10);
        // The whole field must be a number: "12x" stops at the x and is skipped, as is "0".
        if (*end != '\0' || id <= 0 || id > INT32_MAX) continue;
        std::wstring name = Widen(text.substr(tab1 + 1, tab2 - tab1 - 1));
        std::string value = text.substr(tab2 + 1);
        if (name.empty() || name.size() > kMaxNameChars || value.size() >= static_cast<size_t>(kConfLibValueTextMax)) continue;
        // If an id and name occur twice, the later line wins.
        values_[{static_cast<int32_t>(id), name}] = value;
    }
    fclose(file);
}

bool PropertyStore::Save(const std::map<Key, std::string>& values) const {
    std::wstring path = FilePath();
    if (path.empty()) return false;
    size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) CreateFolders(path.substr(0, slash));
    // Written beside the real file, so the old one stays whole until the move replaces it.
    std::wstring temp = path + L".tmp";
    FILE* file = _wfopen(temp.c_str(), L"wb");
    if (!file) return false;
    bool ok = true;
    for (const auto& [key, text] : values) {
        std::string line = std::to_string(key.first) + "\t" + Narrow(key.second) + "\t" + text + "\n";
        if (fwrite(line.data(), 1, line.size(), file) != line.size()) ok = false;
    }
    // Closing flushes buffered data, so a full disk may show up only here; it must be checked
    // before the move.
    if (fclose(file) != 0) ok = false;
    if (ok) ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

// Leaves text untouched when there is no value. It may load the file, hence it is not const.
bool PropertyStore::Get(int32_t deviceId, const std::wstring& name, std::string& text) {
    EnsureLoaded();
    auto it = values_.find({deviceId, name});
    if (it == values_.end()) return false;
    text = it->second;
    return true;
}

bool PropertyStore::Set(int32_t deviceId, const std::wstring& name, const std::string& text) {
    EnsureLoaded();
    // A value that could not be read back from the file is refused here rather than lost later.
    if (name.empty() || name.size() > kMaxNameChars || text.size() >= static_cast<size_t>(kConfLibValueTextMax) ||
        text.find_first_of("\t\r\n") != std::string::npos || name.find_first_of(L"\t\r\n") != std::wstring::npos)
        return false;
    // Works on a copy so that a failed Save leaves values_ as it was.
    std::map<Key, std::string> next = values_;
    next[{deviceId, name}] = text;
    if (!Save(next)) return false;
    values_.swap(next);
    return true;
}

void PropertyStore::Clear() {
    values_.clear();
    // The empty map now counts as loaded, so the next access does not read the file.
    loaded_ = true;
    std::wstring path = FilePath();
    if (!path.empty()) DeleteFileW(path.c_str());
}
