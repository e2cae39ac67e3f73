/*
 * Puts the macro editor control into the test window and reads its two lists back as strings,
 * colours and JSON, so tests can compare whole rows at once. OpenEditor has to succeed first: it
 * sets the window and editor pointers that the other methods use unchecked. Row indexes are not
 * checked either, so a test must know that the row exists.
 */
#pragma once
// The macro editor mounted in the shared test window with its skin, set up as a page does.
#include <vector>
#include "MacroControlUI.h"
#include "StringHelpers.h"
#include "editor_window.h"

namespace editortest {

inline const wchar_t* MacroEditorSkin() {
    return L"<MacroControl name=\"MacroControlItem\"><Include source=\"XML\\CustomControlXML\\MacroControl.xml\" />"
           L"</MacroControl>";
}

class MacroEditorFixture {
public:
    CMacroControlUI* OpenEditor(const std::wstring& folder) {
        window = &SharedWindow();
        window->Mount(MacroEditorSkin());
        editor = window->Find<CMacroControlUI>(L"MacroControlItem");
        // The action list comes from the included skin file, so its absence means the skin did not
        // load. The null result lets ASSERT_TRUE stop the test before it uses the editor.
        if (!editor || !window->Find(L"macro_action_list")) return nullptr;
        // The folder has to be set before the list is loaded from it.
        editor->SetMacroDir(folder.c_str());
        editor->LoadMacroList();
        window->Layout();
        // Drops the notices from mounting and loading, so a test sees just those its own calls
        // cause.
        window->notes.clear();
        return editor;
    }
    DuiLib::CListUI* Names() { return window->Find<DuiLib::CListUI>(L"macro_name_list"); }
    DuiLib::CListUI* Actions() { return window->Find<DuiLib::CListUI>(L"macro_action_list"); }
    std::vector<std::wstring> NameRows() {
        std::vector<std::wstring> v;
        for (int i = 0; i < Names()->GetCount(); ++i)
            v.push_back(static_cast<DuiLib::CListTextElementUI*>(Names()->GetItemAt(i))->GetText(0).str());
        return v;
    }
    // Each action row as "name|action|delay".
    std::vector<std::wstring> ActionRows() {
        std::vector<std::wstring> v;
        for (int i = 0; i < Actions()->GetCount(); ++i) v.push_back(Row(i));
        return v;
    }
    std::wstring Row(int i) {
        auto* row = static_cast<DuiLib::CContainerUI*>(Actions()->GetItemAt(i)->GetInterface(DUI_CTR_CONTAINER));
        return row->GetItemAt(0)->GetText().str() + L"|" + row->GetItemAt(1)->GetText().str() + L"|" +
               row->GetItemAt(2)->GetText().str();
    }
    Json::Value RowEvent(int i) { return ParseMacroEventText(Actions()->GetItemAt(i)->GetUserData()); }
    DWORD NameColour(int i) { return static_cast<DuiLib::CLabelUI*>(RowChild(i, 0))->GetTextColor(); }
    DWORD ActionColour(int i) { return static_cast<DuiLib::CLabelUI*>(RowChild(i, 1))->GetTextColor(); }
    // GetInterface gives an untyped pointer, valid only as the container type asked for.
    DuiLib::CControlUI* RowChild(int i, int child) {
        return static_cast<DuiLib::CContainerUI*>(Actions()->GetItemAt(i)->GetInterface(DUI_CTR_CONTAINER))->GetItemAt(child);
    }

    EditorWindow* window = nullptr;
    CMacroControlUI* editor = nullptr;
};

// The text colours the skin's row styles give.
constexpr DWORD kDownColour = 0xFF2DB34A, kUpColour = 0xFFE0A030, kKeyboardColour = 0xFFFFFFFF,
                kMouseColour = 0xFF7FC8FF, kTextColour = 0xFFCCCCCC;

}  // namespace editortest
