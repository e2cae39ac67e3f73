#pragma once
// The macro editor of the keyboard and mouse pages. It keeps the device's named macros in
// "macro.config" ({"MacroInfo": [{"MacroName", "Guid"}, ...]}) of the page's user data folder,
// shows one macro's steps in the action list "macro_action_list" and saves them to the macro's
// file (Guid + ".mac"). A macro is known elsewhere by its index in "MacroInfo". Recording turns
// the input hook's reports into action rows. The editor raises no notifications of its own: the
// main window receives the skin's clicks and list notifications and calls the operations here.
#include <windows.h>
#include <vector>
#include <json/json.h>
#include "JsonFile.h"
#include "UIlib.h"

class CMacroControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    CMacroControlUI();
    ~CMacroControlUI() override;
    void DoEvent(DuiLib::TEventUI& event) override;

    // Control-factory callback, registered under "CMacroControlUI".
    static DuiLib::CControlUI* CreateControl();

    // ---- macro list ----
    void SetMacroDir(const DuiLib::CDuiString& folder);
    // Once per page: one row of "macro_name_list" per macro of "macro.config".
    void LoadMacroList();
    // The names LoadMacroList read, for the key-assignment panel's macro list.
    std::vector<DuiLib::CDuiString> GetMacroNames() const;
    int GetSelectedMacroIndex();
    // Rebuilds the action list from the selected macro's file (no selection: empties it).
    void LoadSelectedMacro();
    void ReloadSelectedMacro();
    // "macro_" + the lowest free number; "" when 50 macros exist. Selects the new row.
    DuiLib::CDuiString AddMacro();
    // The index of the deleted macro, or -1. Later macros move down by one.
    int DeleteSelectedMacro();
    // The new name from "macro_edit_macroname": "" and index -1 without selection, "IsEmpty"
    // and -1 for a blank name, "" and the selection when a row has the name already.
    DuiLib::CDuiString RenameSelectedMacro(int& index);
    void SaveMacro();
    void SaveSelectedMacro();
    // Writes the selected macro from the action rows to path.
    void SaveMacroFile(const DuiLib::CDuiString& path);
    void ExportMacro(const DuiLib::CDuiString& path);
    // Adds a macro whose file is a copy of path; returns its name, "" when none was added.
    DuiLib::CDuiString ImportMacro(const DuiLib::CDuiString& path);
    // The file of a macro Guid, or "" when the Guid is not a plain file name.
    DuiLib::CDuiString GetMacroFilePath(const DuiLib::CDuiString& guid) const;

    // ---- action rows ----
    bool LoadMacroFile(const DuiLib::CDuiString& path);
    void MoveActionToTop();
    void MoveActionToBottom();
    void MoveActionUp();
    void MoveActionDown();
    void DeleteSelectedAction();
    void DeleteAllActions();
    // A row for a step (named "macro_action"; name label, action label, delay edit
    // "macro_delay"; user data = the step's JSON text).
    DuiLib::CListContainerElementUI* BuildActionRow(const Json::Value& event);

    // ---- recording ----
    // Time mode: 1 record time, 2 constant time, 3 ignore time.
    void StartRecord(int mode);
    void StopRecord();
    void SetEditingEnabled(bool enabled);
    bool IsFixedTimeChecked();
    void ReadFixedDelay();
    void OnScrollTimer(UINT_PTR id);

    // The recorders, with a hook message's wParam and lParam as they came. A report that is not
    // our own hook's (IsOwnHookMessage) is ignored without reading lParam.
    void OnKeyRecordAppend(WPARAM wParam, LPARAM lParam);
    void OnKeyRecordInsertBefore(WPARAM wParam, LPARAM lParam);
    void OnKeyRecordInsertAfter(WPARAM wParam, LPARAM lParam);
    void OnKeyRecordReplace(WPARAM wParam, LPARAM lParam);
    void OnMouseRecordAppend(WPARAM wParam, LPARAM lParam);
    void OnMouseRecordInsertBefore(WPARAM wParam, LPARAM lParam);
    void OnMouseRecordInsertAfter(WPARAM wParam, LPARAM lParam);
    void OnMouseRecordReplace(WPARAM wParam, LPARAM lParam);

    // Mouse steps from the action menu and the move buttons, after the selected row, with the
    // constant delay. message: 513, 514, 516, 517, 519, 520, 523, 524 (variant 0 forward,
    // else back), or 512 for a move (variant 0 left, 1 right, 2 up, 3 down).
    void InsertMouseAction(int message, int variant);
    void InsertLeftDown() { InsertMouseAction(513, 0); }
    void InsertLeftUp() { InsertMouseAction(514, 0); }
    void InsertRightDown() { InsertMouseAction(516, 0); }
    void InsertRightUp() { InsertMouseAction(517, 0); }
    void InsertMiddleDown() { InsertMouseAction(519, 0); }
    void InsertMiddleUp() { InsertMouseAction(520, 0); }
    void InsertForwardDown() { InsertMouseAction(523, 0); }
    void InsertForwardUp() { InsertMouseAction(524, 0); }
    void InsertBackDown() { InsertMouseAction(523, 1); }
    void InsertBackUp() { InsertMouseAction(524, 1); }
    void InsertMouseMoveX(bool left) { InsertMouseAction(512, left ? 0 : 1); }
    void InsertMouseMoveY(bool up) { InsertMouseAction(512, up ? 2 : 3); }

    // Tests put a clock of their own in place of GetTickCount; returns the previous one.
    using TickSource = DWORD (*)();
    static TickSource SetTickSource(TickSource source);

    int m_MacroRedioTime = 0;
    int m_HasRecordedRow = 0;
    int m_FixedDelay = 50;
    DWORD m_LastEventTick = 0;

private:
    enum class Placement { Append, Before, After };
    struct Step;
    DuiLib::CControlUI* Child(const wchar_t* name);
    DuiLib::CListUI* NameList();
    DuiLib::CListUI* ActionList();
    void EnableMacroControls(bool enable);
    // Reads "macro.config" for a change: false when it is there but cannot be read.
    bool ReadConfigForChange(Json::Value& doc);
    void MoveSelectedAction(int newIndex, int scrollTo);
    void ShowStep(DuiLib::CListContainerElementUI* row, const Json::Value& event);
    void RecordKey(int kind, WPARAM wParam, LPARAM lParam);
    void RecordMouse(int kind, WPARAM wParam, LPARAM lParam);
    void AddRecordedRow(Placement placement, const Step& step, bool keyboard);
    void ReplaceRecordedRow(const Step& step, bool keyboard);
    bool IsOnStopButton(POINT pt);

    DuiLib::CDuiString m_MacroDir;
    CJsonFile m_json;
    std::vector<DuiLib::CDuiString> m_MacroNames;
};

// The JSON text a row keeps of its step, and the step back from it (null when not JSON).
DuiLib::CDuiString MacroEventText(const Json::Value& event);
Json::Value ParseMacroEventText(const DuiLib::CDuiString& text);
