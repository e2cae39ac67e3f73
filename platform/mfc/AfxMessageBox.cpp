/*
 * Shows a system message box titled with the running program's file name, stripped of folder and
 * extension, so C:\Tools\app.exe gives the title app.
 */
#include "AfxMessageBox.h"
#include <cwchar>

int AfxMessageBox(const wchar_t* text, UINT type, UINT /*helpId*/) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    path[MAX_PATH - 1] = L'\0';
    const wchar_t* title = wcsrchr(path, L'\\');
    title = title ? title + 1 : path;
    wchar_t name[MAX_PATH];
    wcsncpy(name, title, MAX_PATH - 1);
    name[MAX_PATH - 1] = L'\0';
    if (wchar_t* dot = wcsrchr(name, L'.')) *dot = L'\0';
    return MessageBoxW(GetActiveWindow(), text ? text : L"", name, type);
}
