/*
 * Returns the local application-data path, asking the shell when LOCALAPPDATA is unset, empty or
 * too long for the buffer.
 */
#include "UserFolders.h"
#include <shlobj.h>

DuiLib::CDuiString LocalAppDataFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        base[0] = 0;
        ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base);
    }
    return base;
}
