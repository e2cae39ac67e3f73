/*
 * Wraps the system's open and save dialogs. The constructor copies its texts into strings the
 * object owns and points m_ofn at them, so those strings must keep their size and place while
 * m_ofn is in use. DoModal has the chosen path written straight into m_file, and the getters cut
 * their answers from that buffer.
 */
#include "CFileDialog.h"
#include <cwchar>

std::wstring CFileDialog::MakeFilterString(const wchar_t* filter) {
    std::wstring out;
    if (filter) {
        for (const wchar_t* p = filter; *p; ++p) out += (*p == L'|') ? L'\0' : *p;
    }
    // The list ends with two terminators whatever the caller wrote.
    while (!out.empty() && out.back() == L'\0') out.pop_back();
    // An empty filter still yields two terminators, which is an empty list.
    out += L'\0';
    out += L'\0';
    return out;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defExt, const wchar_t* fileName, DWORD flags,
                         const wchar_t* filter, HWND parent)
    : m_open(openFileDialog) {
    m_file.assign(MAX_PATH * 4, L'\0');
    // Copying at most size minus one characters keeps the buffer's last terminator.
    if (fileName) wcsncpy(m_file.data(), fileName, m_file.size() - 1);
    if (defExt) m_defExt = defExt;
    if (filter) m_filter = MakeFilterString(filter);
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = (DWORD)m_file.size();
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    BOOL ok = m_open ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : L"");
}

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    int slash = path.ReverseFind(L'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Searches the bare file name, so C:\a.b\c has no extension.
CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
