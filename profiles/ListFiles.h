#pragma once
// The two list files that name the user's files: "ProfileList.ini" (one entry a profile file
// "<profileUUID>.Json") and "macro.config" (one entry a macro file "<Guid>.mac"). Every file
// named by a list also carries its own name and id, so a list that is damaged can be rebuilt
// from the files that are there instead of starting afresh and orphaning them.
#include <string>
#include <json/json.h>
#include "JsonFile.h"
#include "UIString.h"

struct FileListKind {
    const wchar_t* listFile;  // the list's file name in its folder
    const char* arrayKey;     // the member that holds the entries
    const char* nameKey;      // name and id members, in an entry and in the file it names
    const char* idKey;
    const wchar_t* extension; // of the files the entries name
};

extern const FileListKind kProfileListFile; // "ProfileList.ini", "profilelist" of profile files
extern const FileListKind kMacroListFile;   // "macro.config", "MacroInfo" of macro files

// Reads the list of folder into doc. A list that is there but is not one (it does not parse, its
// root is no object, or its entries are no array) is set aside (CJsonFile::SetAsideDamagedFile)
// and rebuilt from the folder's files of the kind's extension whose id member names the file,
// in the order of their ids (the time stamps they were made at, so the list's own order as far
// as the files tell it); the rebuilt list is written and returned with Ok. A folder without such
// files gives Missing (the caller's first run). A damaged list that cannot be moved aside is
// left alone and reported Unreadable. Other statuses are as ReadJsonDocument's.
JsonReadStatus ReadFileList(const FileListKind& kind, const DuiLib::CDuiString& folder, Json::Value& doc);

// "macro.config" of folder as ReadFileList gives it; null when there is no list.
Json::Value ReadMacroConfig(const DuiLib::CDuiString& folder);

// True when an element of entries other than element except carries id as its idKey: such a
// file is still in use and must not be deleted with the entry that is removed.
bool ListNamesId(const Json::Value& entries, const char* idKey, const std::string& id, int except);
