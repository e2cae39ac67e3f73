/*
 * Reads and writes one per-user registry string, opening and closing the key within each call, so
 * nothing is cached and a stored address takes effect at the next read.
 */
#include "UpdateSettings.h"

#include <cwchar>

namespace {
constexpr DWORD kMaxUrlChars = 2048;
}

CString GetUpdateServiceBaseUrl() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUpdateSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CString(kDefaultUpdateServiceBaseUrl);
    wchar_t buffer[kMaxUrlChars + 1] = {};
    DWORD type = 0;
    // In bytes: 2048 characters are 4096 bytes, while the buffer holds 2049 characters. Longer
    // data makes the query fail, which selects the default.
    DWORD bytes = kMaxUrlChars * sizeof(wchar_t);  // leaves room for our own terminator
    LONG rc = RegQueryValueExW(key, kUpdateServiceBaseUrlValue, nullptr, &type,
                               reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return CString(kDefaultUpdateServiceBaseUrl);
    // Registry strings may be stored without a terminator, so one is written after the data: 10
    // bytes end at index 5.
    buffer[bytes / sizeof(wchar_t) < kMaxUrlChars ? bytes / sizeof(wchar_t) : kMaxUrlChars] = L'\0';
    if (!buffer[0]) return CString(kDefaultUpdateServiceBaseUrl);
    return CString(buffer);
}

bool SetUpdateServiceBaseUrl(const wchar_t* url) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUpdateSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc;
    if (!url || !url[0]) {
        rc = RegDeleteValueW(key, kUpdateServiceBaseUrlValue);
        // Removing a value that is already absent counts as success.
        if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
    } else {
        size_t length = wcslen(url);
        if (length > kMaxUrlChars) {
            RegCloseKey(key);
            return false;
        }
        // The size is in bytes and includes the terminator: 5 characters give 12.
        rc = RegSetValueExW(key, kUpdateServiceBaseUrlValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(url),
                            (DWORD)((length + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
