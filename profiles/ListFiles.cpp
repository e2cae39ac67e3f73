/*
 * Reads a list file and, when its content is not a usable list, rebuilds it from the files it
 * should name. ReadFileList first moves the damaged file away, then scans the folder, and writes a
 * new list only if matching files were found. Both kinds share this path and differ in their
 * FileListKind constants and in a few members that only the profile list has. Nothing is kept
 * between calls.
 */
#include "ListFiles.h"
#include <algorithm>
#include <vector>
#include "FileIds.h"
#include "JsonAccess.h"
#include "StringHelpers.h"

const FileListKind kProfileListFile = {L"ProfileList.ini", "profilelist", "profilename", "profileUUID", L".Json"};
const FileListKind kMacroListFile = {L"macro.config", "MacroInfo", "MacroName", "Guid", L".mac"};

namespace {

// An object without the array member still counts as a list: it is simply empty.
bool IsList(const FileListKind& kind, const Json::Value& doc) {
    if (!doc.isObject()) return false;
    const Json::Value& entries = JsonChild(doc, kind.arrayKey);
    return entries.isNull() || entries.isArray();
}

Json::Value EntryOf(const FileListKind& kind, const std::string& name, const std::string& id) {
    Json::Value entry(Json::objectValue);
    entry[kind.nameKey] = name;
    entry[kind.idKey] = id;
    // Kinds are told apart by address, so callers must pass the global constants, not copies of
    // them.
    if (&kind == &kProfileListFile) {
        entry["profileislink"] = 0;
        entry["profilelinkmame"] = "";
    }
    return entry;
}

Json::Value RebuildFromFiles(const FileListKind& kind, const DuiLib::CDuiString& folder) {
    struct Found {
        std::string id, name;
    };
    std::vector<Found> found;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"*" + kind.extension).GetData(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const DuiLib::CDuiString file = fd.cFileName;
            // The pattern also matches longer extensions ("*.Json" finds "a.Json.old").
            const int ext = (int)wcslen(kind.extension);
            if (file.GetLength() <= ext || file.Right(ext).CompareNoCase(kind.extension) != 0) continue;
            Json::Value content;
            if (CJsonFile::ReadJsonDocument(folder + file, content) != JsonReadStatus::Ok) continue;
            const std::string id = JsonText(JsonChild(content, kind.idKey));
            // A copied or renamed file carries an id that differs from its file name; leaving it
            // out keeps a copy from being listed under the id of its original.
            if (id.empty() || Utf8ToDuiString(id).CompareNoCase(file.Left(file.GetLength() - ext)) != 0) continue;
            found.push_back({id, JsonText(JsonChild(content, kind.nameKey))});
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.id < b.id; });
    Json::Value doc(Json::objectValue);
    // The absent array member tells ReadFileList that nothing was found.
    if (found.empty()) return doc;
    Json::Value& entries = doc[kind.arrayKey] = Json::Value(Json::arrayValue);
    for (const Found& f : found) entries.append(EntryOf(kind, f.name, f.id));
    if (&kind == &kProfileListFile) doc["profileselect"] = 0;
    return doc;
}

} // namespace

JsonReadStatus ReadFileList(const FileListKind& kind, const DuiLib::CDuiString& folder, Json::Value& doc) {
    const DuiLib::CDuiString path = folder + kind.listFile;
    JsonReadStatus status = CJsonFile::ReadJsonDocument(path, doc);
    if (status == JsonReadStatus::Ok && IsList(kind, doc)) return status;
    if (status != JsonReadStatus::Ok && status != JsonReadStatus::Unparsable) return status;

    // The damaged file has to be moved before a new list is written to its path.
    if (CJsonFile::SetAsideDamagedFile(path).IsEmpty()) {
        doc = Json::Value();
        return JsonReadStatus::Unreadable;
    }
    doc = RebuildFromFiles(kind, folder);
    if (!doc.isMember(kind.arrayKey)) {
        doc = Json::Value();
        return JsonReadStatus::Missing;
    }
    // The result of the write is not passed on: doc holds the rebuilt list either way.
    CJsonFile::WriteJsonFile(path, doc);
    return JsonReadStatus::Ok;
}

Json::Value ReadMacroConfig(const DuiLib::CDuiString& folder) {
    Json::Value doc;
    ReadFileList(kMacroListFile, folder, doc);
    return doc;
}

// With -1 as except every element is tested; entries that are no array give false.
bool ListNamesId(const Json::Value& entries, const char* idKey, const std::string& id, int except) {
    for (Json::ArrayIndex i = 0; entries.isArray() && i < entries.size(); ++i)
        if ((int)i != except && JsonText(JsonChild(entries[i], idKey)) == id) return true;
    return false;
}
