/*
 * Presents one key's assignment as a set of typed reads and writes on the controls of a DuiLib
 * skin. The pointers to those controls start null and are meant to be filled by InitControls, so
 * that call has to come before the accessors can reach anything. m_entry keeps the assignment
 * being shown, with its current and its default function side by side, apart from whatever the
 * controls display. Choices travel as combo item indexes and numbers as edit text, and the private
 * static helpers do the actual access for the one-line accessors.
 */
#pragma once
// The key-assignment panel: turns one key's assignment (KeyFunction) into the state of its
// controls and builds a KeyFunction back from them. Selections made from code raise no
// notification, so showing a stored assignment never re-enters the handlers that store one.
#include <vector>
#include "ProfileTypes.h"
#include "UIlib.h"

class CKeySetControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    CKeySetControlUI() = default;
    ~CKeySetControlUI() override;
    // Being static, it needs no panel object and can be handed over as a plain function pointer to
    // code that creates controls by class.
    static DuiLib::CControlUI* CreateControl();

    // Looks up the panel's controls by name (null where the skin lacks one).
    void InitControls();
    // 1 keyboard (hides the DPI and recoil-pattern functions), 2 mouse.
    void SetDeviceType(int type);
    // Gives 0 until a type has been set, which is neither of the two documented types.
    int GetDeviceType() const { return m_deviceType; }
    void SetMainWindow(HWND hWnd) { m_hMainWnd = hWnd; }
    HWND GetMainWindow() const { return m_hMainWnd; }

    void SetMacroList(const std::vector<DuiLib::CDuiString>& names);
    void AddMacroItem(LPCTSTR name);
    void RemoveMacroItem(int index);
    void RenameMacroItem(int index, LPCTSTR name);

    // The entry is passed by value, so the panel works on its own copy and later changes to the
    // caller's entry do not reach it.
    void ShowKeyAssignment(KeyListEntry entry);
    void ShowDefaultFunction();
    void ShowCurrentFunction();
    void SetCurrentFunction(KeyFunction function);
    KeyListEntry BuildKeyAssignment();
    void ShowFunction(KeyFunction function);
    // Reads m_entry and not the controls, so an edit made on the panel shows up here only after
    // something has written it into the entry.
    KeyFunction GetCurrentFunction() const { return m_entry.current; }
    KeyFunction GetDefaultFunction() const { return m_entry.defaults; }

    void ShowKeySetLayout(bool show);
    // Two numberings meet in this group: this call takes a position in the function list,
    // ShowFunctionPage a function id. FindFunctionItem goes from id to position and
    // GetFunctionIdAt from position to id, so the two kinds of number must not be swapped.
    void SelectFunction(int index);
    int GetFunction();
    void ShowFunctionPage(int functionId);
    int FindFunctionItem(int functionId);
    int GetFunctionIdAt(int index);
    void EnableSaveButtons(bool enable);
    void SelectComboCheck(int n);
    int GetComboCheck();
    // Shows a language key's text (translated through the hidden label "text_test") in the
    // keyboard key's name edit.
    void SetKeyboardText(LPCTSTR languageKey);

    // Item indexes pass through the combo accessors, not key codes; the tables in KeySetTables.h
    // tie an index to a row number and so to the stored values.
    void SelectMouseKey(int i) { Select(m_mouseKeyCombo, i); }
    int GetMouseKey() { return Selected(m_mouseKeyCombo); }
    void SelectMouseSwing(int i) { Select(m_swingCombo, i); }
    int GetMouseSwing() { return Selected(m_swingCombo); }
    // The text accessors carry the edit's text as it stands; no digit or range check happens at
    // this level.
    void SetSwingCountText(LPCTSTR t) { SetTextOf(m_swingCountEdit, t); }
    DuiLib::CDuiString GetSwingCountText() { return TextOf(m_swingCountEdit); }
    void SetSwingDelayText(LPCTSTR t) { SetTextOf(m_swingDelayEdit, t); }
    DuiLib::CDuiString GetSwingDelayText() { return TextOf(m_swingDelayEdit); }
    void SetSwingSpeedText(LPCTSTR t) { SetTextOf(m_swingSpeedEdit, t); }
    DuiLib::CDuiString GetSwingSpeedText() { return TextOf(m_swingSpeedEdit); }
    void SelectMouseWheel(int i) { Select(m_wheelCombo, i); }
    int GetMouseWheel() { return Selected(m_wheelCombo); }
    void SetWheelCountText(LPCTSTR t) { SetTextOf(m_wheelCountEdit, t); }
    DuiLib::CDuiString GetWheelCountText() { return TextOf(m_wheelCountEdit); }
    void SetWheelDelayText(LPCTSTR t) { SetTextOf(m_wheelDelayEdit, t); }
    DuiLib::CDuiString GetWheelDelayText() { return TextOf(m_wheelDelayEdit); }
    void SetWheelSpeedText(LPCTSTR t) { SetTextOf(m_wheelSpeedEdit, t); }
    DuiLib::CDuiString GetWheelSpeedText() { return TextOf(m_wheelSpeedEdit); }
    void SelectMouseDpi(int i) { Select(m_dpiCombo, i); }
    int GetMouseDpi() { return Selected(m_dpiCombo); }
    void SetFireIntervalText(LPCTSTR t) { SetTextOf(m_fireIntervalEdit, t); }
    DuiLib::CDuiString GetFireIntervalText() { return TextOf(m_fireIntervalEdit); }
    void SetFireCountText(LPCTSTR t) { SetTextOf(m_fireCountEdit, t); }
    DuiLib::CDuiString GetFireCountText() { return TextOf(m_fireCountEdit); }
    DuiLib::CDuiString GetKeyboardText() { return TextOf(m_keyboardEdit); }
    void SelectMediaKey(int i) { Select(m_mediaCombo, i); }
    int GetMediaKey() { return Selected(m_mediaCombo); }
    void SelectSystemKey(int i) { Select(m_systemCombo, i); }
    int GetSystemKey() { return Selected(m_systemCombo); }
    void SelectMacro(int i) { Select(m_macroCombo, i); }
    int GetMacro() { return Selected(m_macroCombo); }
    // The result is 0 both for an empty list and for a skin without the combo, so a caller cannot
    // tell the two apart.
    int GetMacroCount() { return m_macroCombo ? m_macroCombo->GetCount() : 0; }
    void SelectMacroMode(int i) { Select(m_macroModeCombo, i); }
    int GetMacroMode() { return Selected(m_macroModeCombo); }
    // Changes visibility alone. The text of m_macroCycleEdit is not touched and can still be read
    // while the layout is hidden.
    void ShowMacroCycleLayout(bool show) {
        if (m_macroCycleLayout) m_macroCycleLayout->SetVisible(show);
    }
    void SetMacroCycleText(LPCTSTR t) { SetTextOf(m_macroCycleEdit, t); }
    DuiLib::CDuiString GetMacroCycleText() { return TextOf(m_macroCycleEdit); }
    void SelectGunKey(int i) { Select(m_gunKeyCombo, i); }
    int GetGunKey() { return Selected(m_gunKeyCombo); }
    void SelectComboKey(int i) { Select(m_comboKeyCombo, i); }
    int GetComboKey() { return Selected(m_comboKeyCombo); }

private:
    // The accessors above pass their cached pointers on unchecked, so a null for a control the
    // skin lacks has to be dealt with inside these helpers.
    static void Select(DuiLib::CComboUI* combo, int index);
    static int Selected(DuiLib::CComboUI* combo);
    static void SetTextOf(DuiLib::CControlUI* c, LPCTSTR text);
    static DuiLib::CDuiString TextOf(DuiLib::CControlUI* c);
    static int EditValue(DuiLib::CControlUI* c);
    DuiLib::CControlUI* FindChild(LPCTSTR name);
    DuiLib::COptionUI* ComboCheck(int n);
    void ShowNumber(DuiLib::CControlUI* edit, int value);

    // These pointers refer to controls in the DuiLib tree, whose containers own them; they stay
    // valid only as long as those controls exist.
    DuiLib::CControlUI* m_keysetLayout = nullptr;
    DuiLib::CComboUI* m_functionCombo = nullptr;
    DuiLib::CControlUI* m_defaultButton = nullptr;
    DuiLib::CControlUI* m_saveButton = nullptr;
    DuiLib::CControlUI* m_cancelButton = nullptr;
    DuiLib::CControlUI* m_profileSaveButton = nullptr;
    DuiLib::CTabLayoutUI* m_functionTab = nullptr;
    DuiLib::CComboUI* m_mouseKeyCombo = nullptr;
    DuiLib::CComboUI* m_swingCombo = nullptr;
    // Edits are held as the base class because reading and writing text needs nothing more, while
    // combos keep their own type for selection and count.
    DuiLib::CControlUI* m_swingCountEdit = nullptr;
    DuiLib::CControlUI* m_swingDelayEdit = nullptr;
    DuiLib::CControlUI* m_swingSpeedEdit = nullptr;
    DuiLib::CComboUI* m_wheelCombo = nullptr;
    DuiLib::CControlUI* m_wheelCountEdit = nullptr;
    DuiLib::CControlUI* m_wheelDelayEdit = nullptr;
    DuiLib::CControlUI* m_wheelSpeedEdit = nullptr;
    DuiLib::CComboUI* m_dpiCombo = nullptr;
    DuiLib::CControlUI* m_fireIntervalEdit = nullptr;
    DuiLib::CControlUI* m_fireCountEdit = nullptr;
    DuiLib::CControlUI* m_keyboardEdit = nullptr;
    DuiLib::CComboUI* m_mediaCombo = nullptr;
    DuiLib::CComboUI* m_systemCombo = nullptr;
    DuiLib::CComboUI* m_macroCombo = nullptr;
    DuiLib::CComboUI* m_macroModeCombo = nullptr;
    DuiLib::CControlUI* m_macroCycleLayout = nullptr;
    DuiLib::CControlUI* m_macroCycleEdit = nullptr;
    DuiLib::CComboUI* m_gunKeyCombo = nullptr;
    DuiLib::CComboUI* m_comboKeyCombo = nullptr;

    // Value-initialised, so the two function getters return defined contents even before the first
    // assignment is shown.
    KeyListEntry m_entry = {};
    int m_deviceType = 0;
    HWND m_hMainWnd = nullptr;
};
