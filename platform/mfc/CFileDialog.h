#pragma once
// The class library's file dialog over GetOpenFileNameW / GetSaveFileNameW.
#include <windows.h>
#include <commdlg.h>
#include <string>
#include "CString.h"

class CFileDialog {
public:
    // filter: "description|pattern|description|pattern||", as the class library takes it.
    CFileDialog(BOOL openFileDialog, const wchar_t* defExt = nullptr, const wchar_t* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* filter = nullptr,
                HWND parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, IDCANCEL otherwise.
    INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;

    // Turns "a|b|c|d||" into the dialog's "a\0b\0c\0d\0\0" form.
    static std::wstring MakeFilterString(const wchar_t* filter);

    OPENFILENAMEW m_ofn{};

private:
    BOOL m_open;
    std::wstring m_filter;
    std::wstring m_defExt;
    std::wstring m_file;
};
