/*
 * Turns ids into file paths and makes new ids. FileOfId joins a path only after IsPlainFileName
 * accepts the id, and NewUniqueStamp leaves it to the caller's predicate to say which stamps are
 * in use.
 */
#include "FileIds.h"
#include <windows.h>
#include <cwchar>

bool IsPlainFileName(const DuiLib::CDuiString& name) {
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name.GetAt(i);
        // The control character test comes first, since wcschr would also match a zero character
        // against the terminator.
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c)) return false;
    }
    return true;
}

DuiLib::CDuiString FileOfId(const DuiLib::CDuiString& folder, const DuiLib::CDuiString& id, const wchar_t* extension) {
    if (!IsPlainFileName(id)) return DuiLib::CDuiString();
    return folder + id + extension;
}

std::string NewUniqueStamp(const std::function<bool(const std::string&)>& taken) {
    std::string id = CJsonFile::FormatLocalTimeStamp();
    // The clock moves on within a millisecond or two; the bound only guards a clock that stands.
    for (int tries = 0; taken(id) && tries < 2000; ++tries) {
        Sleep(1);
        id = CJsonFile::FormatLocalTimeStamp();
    }
    return id;
}
