#pragma once
// Profile ids and macro Guids are the base names of their files. They come from list files that
// a user or another program may have edited, so before one becomes part of a path it must be a
// plain file name: an id such as "..\..\x" must never lead a delete or a write out of the folder.
#include <functional>
#include <string>
#include "JsonFile.h"
#include "UIString.h"

// True for a non-empty name without folder separators, drive colon, wildcards or control
// characters, other than "." and "..".
bool IsPlainFileName(const DuiLib::CDuiString& name);

// folder + id + extension, or an empty string when the id is not a plain file name.
DuiLib::CDuiString FileOfId(const DuiLib::CDuiString& folder, const DuiLib::CDuiString& id, const wchar_t* extension);

// A new time-stamp id (FormatLocalTimeStamp) that taken() does not reject: ids are taken to the
// millisecond, and two made within one millisecond would name one file for two entries.
std::string NewUniqueStamp(const std::function<bool(const std::string&)>& taken);
