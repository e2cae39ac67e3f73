#pragma once
// Where the update service lives. The base address (scheme, host, optional port and the path
// prefix "/api/") is one string value, "UpdateServiceBaseUrl", under the current user's
// "SOFTWARE\Quellon-RGB" key (the key that also holds "LANGUAGE"). When the value is missing,
// empty, not a text or too long, the default below is used; it names no real service, so a check
// without a configured address fails cleanly as "could not reach the service".
#include "Afx.h"

inline constexpr wchar_t kDefaultUpdateServiceBaseUrl[] = L"http://localhost/api/";
inline constexpr wchar_t kUpdateSettingsKey[] = L"SOFTWARE\\Quellon-RGB";
inline constexpr wchar_t kUpdateServiceBaseUrlValue[] = L"UpdateServiceBaseUrl";

// The configured base address, read afresh on every call.
CString GetUpdateServiceBaseUrl();

// Stores the base address (null or empty removes the value, so the default applies again).
// Returns false when the registry could not be written.
bool SetUpdateServiceBaseUrl(const wchar_t* url);
