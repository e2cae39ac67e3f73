#pragma once
// The class library's message box: the system message box owned by the active window,
// titled with the program's file name.
#include <windows.h>

int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);
