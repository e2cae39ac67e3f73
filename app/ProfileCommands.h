#pragma once
// What the profile, macro and recoil commands check and call outside the window: whether an
// imported file may replace anything, the filters of the file dialogs, and the seams through
// which tests stand in for the modal common dialog and the message box.
#include <windows.h>
#include <commdlg.h>
#include <functional>
#include <json/json.h>
#include <vector>
#include "ProfileTypes.h"
#include "UIlib.h"

// ---- imported files -------------------------------------------------------------------------
// True when every member of templ that candidate holds (and that is not null there) has the
// kind of value the template has (number, text, array or object), through every level; array
// elements are compared with the template's element at the same place, or its last one.
bool HasTemplateShape(const Json::Value& candidate, const Json::Value& templ);
// A profile: an object whose "profilename" and "profileUUID" are texts, shaped like the
// device's template profile.
bool IsImportableProfile(const Json::Value& doc, const Json::Value& templ);
// A macro: an object whose "Events" is an array of event objects ("Action" text, "Button" and
// "Type" numbers, "Delay" a number or a text of one); "MacroName", when there, a text.
bool IsImportableMacro(const Json::Value& doc);
// A recoil pattern: laid out as the gun's template pattern, with as many events.
bool IsImportableRecoil(const Json::Value& doc, const Json::Value& templ);
// The file read as a JSON document; a null value unless it parsed.
Json::Value ReadImportFile(const DuiLib::CDuiString& path);

// True when key is the only key of the mouse's list on the primary button's function (code
// 0x10, parameters 1 and 0): that key keeps it and is not offered for another assignment.
bool IsLastPrimaryKey(const std::vector<KeyListEntry>& keys, int key);

// ---- file dialogs -----------------------------------------------------------------------------
// Description and pattern, double-zero terminated.
extern const wchar_t kProfileFileFilter[];
extern const wchar_t kMacroFileFilter[];
extern const wchar_t kShootFileFilter[];
constexpr DWORD kFileDialogBufferChars = 26261;
// The extension of the filter's first pattern, without the dot ("*.json;" -> "json").
std::wstring DefaultExtensionOf(LPCTSTR filter);

// Runs the filled structure as the open (save false) or save dialog; true when a file was
// chosen. The default calls GetOpenFileNameW / GetSaveFileNameW.
using FileDialogRunner = std::function<bool(OPENFILENAMEW& ofn, bool save)>;
void SetFileDialogRunner(FileDialogRunner runner);  // empty: back to the system dialogs
bool RunFileDialog(OPENFILENAMEW& ofn, bool save);

// ---- message boxes -----------------------------------------------------------------------------
// owner, text, text is a language key, button mode (0 confirm only, 1 confirm and cancel) ->
// 1 when confirmed. The default is the program's message box.
using MessageBoxRunner = std::function<int(HWND owner, LPCTSTR text, bool textIsKey, int buttonMode, int dpi)>;
void SetMessageBoxRunner(MessageBoxRunner runner);  // empty: back to the message box
int RunMessageBox(HWND owner, LPCTSTR text, bool textIsKey, int buttonMode, int dpi);
