#pragma once
// Shared by the controls' tests: the program's controls registered with the factory, small
// image files made on the fly, and a screenshot of a test window.
#include <windows.h>
#include <string>
#include "DuiTestWindow.h"
#include "UIlib.h"

namespace ctltest {

// Registers every control class of the folder with the control factory (once).
void RegisterControls();

// A folder below the test's working folder for files a test makes; created when missing.
std::wstring ScratchFolder();

// Writes a cx by cy 32-bit BMP filled with one ARGB colour; returns its full path.
std::wstring WriteSolidBmp(const std::wstring& name, int cx, int cy, DWORD argb);

// Writes a cx by cy 32-bit BMP whose columns left of splitX are one colour and the rest another.
std::wstring WriteSplitBmp(const std::wstring& name, int cx, int cy, int splitX, DWORD leftArgb, DWORD rightArgb);

// Points the library's resource folder at the program's skin folder while it lives.
class SkinFolder {
public:
    SkinFolder();
    ~SkinFolder();

private:
    DuiLib::CDuiString m_old;
};

// Saves the window's client area as the X screen shows it (as its own surface holds it off
// Wine) as a BMP under the scratch folder; returns the path.
std::wstring SaveScreenshot(HWND hwnd, const std::wstring& name);

} // namespace ctltest
