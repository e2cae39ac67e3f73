#pragma once
// The class library pieces the program uses.
#include "CString.h"
#include "CCriticalSection.h"
#include "CFileDialog.h"
#include "AfxMessageBox.h"
