// Macro recording through the input hook and the macro editor's commands.
#include "DeviceHook.h"
#include "KeySetControlUI.h"
#include "MacroControlUI.h"
#include "MainWnd.h"
#include "MsgWnd.h"
#include "PageControls.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {
// OnMacroStartRecord picks one of the two by the editor's fixed-time check box, and
// StartMacroRecord hands it to the editor's StartRecord.
constexpr int TIME_MODE_RECORDED = 1;
constexpr int TIME_MODE_FIXED = 2;
constexpr int MSGBOX_CONFIRM_ONLY = 0;
constexpr int MSGBOX_CONFIRM_CANCEL = 1;

// For both codes param1 is the macro's index in the editor's list, so removing a macro means
// renumbering these keys.
bool PlaysMacro(const KeyFunction& f) { return f.code == 0x70 || f.code == 0x71; }

// The page must be a keyboard or a mouse: whatever is not a keyboard is cast to the mouse class
// without a check. The list comes back by value, so a caller may edit its copy freely.
std::vector<KeyListEntry> KeyAssignmentsOf(CTarnockUSBDevice* page) {
    if (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) return static_cast<CTarnockKeyboardDevice*>(page)->GetKeyAssignments();
    return static_cast<CTarnockMouseDevice*>(page)->GetKeyAssignments();
}
// Takes the whole list at once. OnMacroRemove uses it to put in the renumbered keys and, when a
// later step fails, to put the original ones back.
void SetKeyAssignmentsOf(CTarnockUSBDevice* page, const std::vector<KeyListEntry>& keys) {
    if (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) static_cast<CTarnockKeyboardDevice*>(page)->SetKeyAssignments(keys);
    else static_cast<CTarnockMouseDevice*>(page)->SetKeyAssignments(keys);
}
void ShowKeyAssignmentsOf(CTarnockUSBDevice* page) {
    if (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) static_cast<CTarnockKeyboardDevice*>(page)->ShowKeyAssignments();
    else static_cast<CTarnockMouseDevice*>(page)->ShowKeyAssignments();
}
// The page's profile file written now; false when it could not be.
bool SaveProfileOf(CTarnockUSBDevice* page) {
    // The profile's own SaveProfile reports success as 0, hence the comparison.
    if (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) return static_cast<CTarnockKeyboardDevice*>(page)->Profile().SaveProfile() == 0;
    return static_cast<CTarnockMouseDevice*>(page)->ProfileData().SaveProfile() == 0;
}
} // namespace

// A null page gives a null editor, so callers can pass a page lookup straight in and test only the
// result.
CMacroControlUI* CMainWnd::GetMacroEditor(CTarnockUSBDevice* page) {
    return page ? FindControlOfType<CMacroControlUI>(page) : nullptr;
}

// Compares addresses and never reads through the pointer, so it can be asked about a remembered
// page that may have been destroyed since.
bool CMainWnd::IsLivePage(CTarnockUSBDevice* page) const {
    if (!page) return false;
    for (auto* p : m_pages.keyboards) if (p == page) return true;
    for (auto* p : m_pages.mice) if (p == page) return true;
    for (auto* p : m_pages.mousePads) if (p == page) return true;
    for (auto* p : m_pages.headsets) if (p == page) return true;
    return false;
}

// The editor a running recording writes into: the recording page's, while that page still
// exists and is the one shown.
CMacroControlUI* CMainWnd::GetRecordingEditor() {
    // The page is checked against the live lists before GetMacroEditor searches it; the other
    // order could search a destroyed page.
    if (!m_macroRecording || !IsLivePage(m_recordingPage) || m_recordingPage != GetCurrentDevicePage()) return nullptr;
    return GetMacroEditor(m_recordingPage);
}

// ---- hook messages --------------------------------------------------------------------------

void CMainWnd::ForwardHookRecord(void (CMacroControlUI::*record)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam) {
    // The editor method comes in as a member pointer, so all eight hook handlers share this one
    // check of who is recording.
    if (CMacroControlUI* editor = GetRecordingEditor()) {
        (editor->*record)(wParam, lParam);
        return;
    }
    // Nobody records any more (the page went away or another one is shown): the hook must not
    // keep the keyboard for nobody.
    StopInputHook();
    // Clears m_macroRecording but leaves m_recordingPage set, so a later OnMacroStopRecord can
    // still find that editor, stop it and save its macro.
    SetMacroHook(HOOK_MODE_KBMACRO, false, true, true);
}

// HandleCustomMessage calls these eight from its table, and only after IsOwnHookMessage has
// accepted the message, because lParam carries a pointer.
void CMainWnd::OnHookKbMacro(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnKeyRecordAppend, w, l); }
void CMainWnd::OnHookKbMacroPrevious(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnKeyRecordInsertBefore, w, l); }
void CMainWnd::OnHookKbMacroLater(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnKeyRecordInsertAfter, w, l); }
void CMainWnd::OnHookKbMacroSingle(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnKeyRecordReplace, w, l); }
void CMainWnd::OnHookMsMacro(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnMouseRecordAppend, w, l); }
void CMainWnd::OnHookMsMacroPrevious(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnMouseRecordInsertBefore, w, l); }
void CMainWnd::OnHookMsMacroLater(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnMouseRecordInsertAfter, w, l); }
void CMainWnd::OnHookMsMacroSingle(WPARAM w, LPARAM l) { ForwardHookRecord(&CMacroControlUI::OnMouseRecordReplace, w, l); }

// ---- mouse-button inserts of the action menu -------------------------------------------------

void CMainWnd::InsertIntoMacro(void (CMacroControlUI::*insert)()) {
    // Works on the key assignment page's editor and needs no running recording; without an editor
    // the command does nothing.
    if (CMacroControlUI* editor = GetMacroEditor(GetKeyAssignmentPage())) (editor->*insert)();
}

void CMainWnd::InsertLeftDown() { InsertIntoMacro(&CMacroControlUI::InsertLeftDown); }
void CMainWnd::InsertLeftUp() { InsertIntoMacro(&CMacroControlUI::InsertLeftUp); }
void CMainWnd::InsertMiddleDown() { InsertIntoMacro(&CMacroControlUI::InsertMiddleDown); }
void CMainWnd::InsertMiddleUp() { InsertIntoMacro(&CMacroControlUI::InsertMiddleUp); }
void CMainWnd::InsertRightDown() { InsertIntoMacro(&CMacroControlUI::InsertRightDown); }
void CMainWnd::InsertRightUp() { InsertIntoMacro(&CMacroControlUI::InsertRightUp); }
void CMainWnd::InsertForwardDown() { InsertIntoMacro(&CMacroControlUI::InsertForwardDown); }
void CMainWnd::InsertForwardUp() { InsertIntoMacro(&CMacroControlUI::InsertForwardUp); }
void CMainWnd::InsertBackDown() { InsertIntoMacro(&CMacroControlUI::InsertBackDown); }
void CMainWnd::InsertBackUp() { InsertIntoMacro(&CMacroControlUI::InsertBackUp); }

// ---- recording --------------------------------------------------------------------------------

void CMainWnd::SetMacroHook(int mode, bool on, bool lowLevel, bool library) {
    // Sets m_macroRecording from the outcome, not from the request: only a result of 1 from
    // StartHook counts as recording. While the flag is set, losing activation does not end the key
    // capture. With `on` false the other three arguments are not used.
    if (on) {
        m_macroRecording = m_hook.StartHook((HookMode)mode, m_hWnd, lowLevel, library) == 1;
    } else {
        m_hook.StopHook();
        m_macroRecording = false;
    }
    // Follows the flag and not `on`, so a refused hook leaves the controls in the same state as a
    // stopped recording.
    EnableDeviceUi(true, !m_macroRecording);
}

void CMainWnd::StartMacroRecord(int timeMode, int hookMode) {
    CTarnockUSBDevice* page = GetKeyAssignmentPage();
    CMacroControlUI* editor = GetMacroEditor(page);
    // Without an editor nothing could be recorded, so the keyboard is not taken either.
    if (!editor) return;
    // The editor is started and its page noted before the hook, since hook records reach the
    // editor only through m_recordingPage.
    editor->StartRecord(timeMode);
    m_recordingPage = page;
    SetMacroHook(hookMode, true, true, true);
    if (!m_macroRecording) {
        // The system refused the hook: the editor does not wait for events that never come.
        editor->StopRecord();
        m_recordingPage = nullptr;
    }
}

void CMainWnd::OnMacroStartRecord() {
    CMacroControlUI* editor = GetMacroEditor(GetKeyAssignmentPage());
    if (!editor) return;
    StartMacroRecord(editor->IsFixedTimeChecked() ? TIME_MODE_FIXED : TIME_MODE_RECORDED, HOOK_MODE_KBMACRO);
}

void CMainWnd::OnMacroStopRecord() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    // A recording always gives the hook back, whichever page is shown now.
    if (!page && !m_macroRecording) return;
    // The page that started the recording comes first, even if another is shown now; the key
    // assignment page's editor is only the fallback when that page is gone or was never set.
    CMacroControlUI* editor = IsLivePage(m_recordingPage) ? GetMacroEditor(m_recordingPage) : nullptr;
    if (!editor) editor = GetMacroEditor(GetKeyAssignmentPage());
    if (editor) editor->StopRecord();
    SetMacroHook(HOOK_MODE_KBMACRO, false, true, true);
    m_recordingPage = nullptr;
    // Saved last, after the editor has stopped and the hook is released, so the keyboard is not
    // held during the save.
    if (editor) editor->SaveMacro();
}

// ---- the macro list ----------------------------------------------------------------------------

void CMainWnd::OnMacroAdd() {
    CTarnockUSBDevice* page = GetKeyAssignmentPage();
    CMacroControlUI* editor = GetMacroEditor(page);
    if (!editor) return;
    const CDuiString name = editor->AddMacro();
    if (name.IsEmpty()) return;  // 50 macros already: nothing more, and nothing shown
    // The key panel is optional: without one the macro is still added and the name lists are still
    // reread.
    if (CKeySetControlUI* panel = GetKeySetPanel(page)) panel->AddMacroItem(name);
    page->LoadNameLists();
}

void CMainWnd::OnMacroRemove() {
    if (!GetCurrentDevicePage()) return;
    if (ShowMsgBox(m_hWnd, L"", L"message_text_4", m_dpi, true, MSGBOX_CONFIRM_CANCEL) != 1) return;
    CTarnockUSBDevice* page = GetKeyAssignmentPage();
    CMacroControlUI* editor = GetMacroEditor(page);
    if (!editor) return;
    const int m = editor->GetSelectedMacroIndex();
    if (m < 0) return;

    // Kept unchanged to the end, as both failure paths below restore the keys from it.
    const std::vector<KeyListEntry> original = KeyAssignmentsOf(page);
    bool inUse = false;
    // Only keys that play this very macro call for the second question; keys of later macros are
    // renumbered without asking.
    for (const KeyListEntry& key : original) inUse = inUse || (PlaysMacro(key.current) && key.current.param1 == m);
    if (inUse && ShowMsgBox(m_hWnd, L"", L"message_text_2", m_dpi, true, MSGBOX_CONFIRM_CANCEL) != 1) return;

    // Keys that play the macro get their own function back; later macros move down one place.
    std::vector<KeyListEntry> renumbered = original;
    bool changed = false;
    for (KeyListEntry& key : renumbered) {
        // For other functions param1 is not a macro index and must stay as it is.
        if (!PlaysMacro(key.current)) continue;
        if (key.current.param1 == m) {
            key.current = key.defaults;
            changed = true;
        } else if (key.current.param1 > m) {
            // With m = 2, keys with param1 1, 2, 3 and 5 end as 1, their default function, 2 and
            // 4.
            --key.current.param1;
            changed = true;
        }
    }

    if (changed) {
        // The profile must name the renumbered macros before any macro file goes: a profile that
        // cannot be saved keeps the macro and its numbering as they were.
        SetKeyAssignmentsOf(page, renumbered);
        if (!SaveProfileOf(page)) {
            // No macro has been deleted yet, so putting the keys back in memory undoes everything.
            SetKeyAssignmentsOf(page, original);
            return;
        }
    }
    const int removed = editor->DeleteSelectedMacro();
    if (removed < 0) {
        // The profile file already holds the new numbers here, so the original keys must be
        // written again as well as restored in memory.
        if (changed) {
            SetKeyAssignmentsOf(page, original);
            SaveProfileOf(page);
        }
        return;
    }
    // Uses the index the editor reports as deleted, which keeps the panel's list in step with the
    // editor's.
    if (CKeySetControlUI* panel = GetKeySetPanel(page)) panel->RemoveMacroItem(removed);
    page->LoadNameLists();
    if (changed) {
        ShowKeyAssignmentsOf(page);
        KeySaveToProfile();
    }
}

void CMainWnd::OnMacroRename() {
    CTarnockUSBDevice* page = GetKeyAssignmentPage();
    CMacroControlUI* editor = GetMacroEditor(page);
    if (!editor) return;
    int index = -1;
    // Two results in one call: an index still below 0 ends the command silently, while a valid
    // index with an empty name means the name was not accepted and brings up the message.
    const CDuiString name = editor->RenameSelectedMacro(index);
    if (index < 0) return;
    if (name.IsEmpty()) {
        ShowMsgBox(nullptr, L"", L"message_text_5", m_dpi, true, MSGBOX_CONFIRM_ONLY);
        return;
    }
    if (CKeySetControlUI* panel = GetKeySetPanel(page)) panel->RenameMacroItem(index, name);
    page->LoadNameLists();
    // Keys refer to macros by index, so a rename alters no assignment and the profile is not
    // saved; the keys are only shown again after the names are reread.
    ShowKeyAssignmentsOf(page);
}

void CMainWnd::OnMacroSave() {
    if (CMacroControlUI* editor = GetMacroEditor(GetKeyAssignmentPage())) editor->SaveMacro();
}

void CMainWnd::OnMacroCancel() {
    // Goes to the editor alone: the hook and m_recordingPage are not touched here, and ending a
    // recording stays with OnMacroStopRecord.
    if (CMacroControlUI* editor = GetMacroEditor(GetKeyAssignmentPage())) editor->ReloadSelectedMacro();
}
