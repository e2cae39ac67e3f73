#pragma once
// What the program entry does before and after the main window's message loop: the private
// fonts, the single-instance guard, the skin resources and the control classes.
#include <windows.h>
#include "UIlib.h"

// One font file added to the process as a private in-memory font; removed with the object.
class CPrivateFont {
public:
    CPrivateFont();
    ~CPrivateFont();
    CPrivateFont(const CPrivateFont&) = delete;
    CPrivateFont& operator=(const CPrivateFont&) = delete;

    // Appends the path (relative to the program folder) and adds the file; true when added.
    bool Load(const wchar_t* relativePath);
    void Remove();
    bool IsLoaded() const { return m_font != nullptr; }

private:
    wchar_t m_path[MAX_PATH] = {};
    size_t m_folderLength = 0;
    HANDLE m_font = nullptr;
};

constexpr int PRIVATE_FONT_COUNT = 4;
extern const wchar_t* const PrivateFontFiles[PRIVATE_FONT_COUNT];

// The control classes that skins may name, in registration order.
struct ControlRegistration {
    const wchar_t* name;
    DuiLib::CreateClass create;
};
constexpr int REGISTERED_CONTROL_COUNT = 24;
extern const ControlRegistration RegisteredControls[REGISTERED_CONTROL_COUNT];

// Skin resources from "skin\" of the program folder ("res.xml") and the control classes.
void InitResource();

// The whole run of the program: returns the process's exit code (always 0).
int RunProgram(HINSTANCE instance);
