/*
 * Runs the macro editor panel: a list of macros, and the steps of the selected one. Row i of the
 * name list stands for entry i of MacroInfo in macro.config, and additions and removals have to
 * keep the two in step. A name row's user data holds the macro's Guid, which gives the path of its
 * file. Each action row carries its event as JSON text, so loading turns events into rows and
 * saving turns rows back into events. Adding, deleting and renaming go to the list file at once,
 * while edited steps reach the macro's file only through a save.
 */
#include "MacroControlUI.h"
#include "FileIds.h"
#include "JsonAccess.h"
#include "KeyTables.h"
#include "ListFiles.h"
#include "MacroEvent.h"
#include "MacroMouseTable.h"
#include "StringHelpers.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CEditUI;
using DuiLib::CLabelUI;
using DuiLib::CListContainerElementUI;
using DuiLib::CListExUI;
using DuiLib::CListTextElementUI;
using DuiLib::CListUI;

namespace {

const int kMaxMacros = 50;
const int kRowHeight = 30;

// Controls that need a macro to work on: enabled when one is loaded, disabled when the last is
// deleted.
const wchar_t* const kMacroControls[] = {
    L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export", L"macro_btn_name_sub", L"macro_btn_name_edit",
};

std::string ToUtf8(const CDuiString& s) { return WideToUtf8(s.GetData()); }

CListTextElementUI* AsTextRow(CControlUI* c) {
    return c ? static_cast<CListTextElementUI*>(c->GetInterface(DUI_CTR_LISTTEXTELEMENT)) : nullptr;
}

// The delay box is child 2 of an action row, the place BuildActionRow gives it. The result is null
// when the row is no container or that child is no edit box.
CEditUI* DelayEdit(CControlUI* row) {
    auto* container = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    CControlUI* c = container ? container->GetItemAt(2) : nullptr;
    return c ? static_cast<CEditUI*>(c->GetInterface(DUI_CTR_EDIT)) : nullptr;
}

}  // namespace

CDuiString MacroEventText(const Json::Value& event) {
    Json::StyledWriter writer;
    return Utf8ToDuiString(writer.write(event));
}

Json::Value ParseMacroEventText(const CDuiString& text) {
    Json::Value event;
    if (!ParseJsonText(ToUtf8(text), event, false)) return Json::Value();
    return event;
}

CMacroControlUI::CMacroControlUI() {}
CMacroControlUI::~CMacroControlUI() {}

CControlUI* CMacroControlUI::CreateControl() { return new CMacroControlUI; }

// Searches below this control only, and gives null before the control has a manager, so callers
// test the result.
CControlUI* CMacroControlUI::Child(const wchar_t* name) {
    return GetManager() ? GetManager()->FindSubControlByName(this, name) : nullptr;
}

CListUI* CMacroControlUI::NameList() {
    CControlUI* c = Child(L"macro_name_list");
    return c ? static_cast<CListUI*>(c->GetInterface(DUI_CTR_LIST)) : nullptr;
}

CListUI* CMacroControlUI::ActionList() {
    CControlUI* c = Child(L"macro_action_list");
    return c ? static_cast<CListUI*>(c->GetInterface(DUI_CTR_LIST)) : nullptr;
}

void CMacroControlUI::DoEvent(DuiLib::TEventUI& event) {
    if (event.Type == DuiLib::UIEVENT_TIMER) OnScrollTimer(event.wParam);
    CHorizontalLayoutUI::DoEvent(event);
}

void CMacroControlUI::OnScrollTimer(UINT_PTR id) {
    if (id != 4101) return;
    // Stopped on its first tick, so each start of the timer scrolls the selected step into view
    // once.
    if (GetManager()) GetManager()->KillTimer(this, 4101);
    if (CListUI* list = ActionList()) list->EnsureVisible(list->GetCurSel());
}

// ---- macro list ---------------------------------------------------------------------------

void CMacroControlUI::SetMacroDir(const CDuiString& folder) { m_MacroDir = folder; }

CDuiString CMacroControlUI::GetMacroFilePath(const CDuiString& guid) const { return FileOfId(m_MacroDir, guid, L".mac"); }

std::vector<CDuiString> CMacroControlUI::GetMacroNames() const { return m_MacroNames; }

bool CMacroControlUI::ReadConfigForChange(Json::Value& doc) {
    // A damaged list comes back rebuilt from the macro files (and its bytes set aside); one that
    // is there but cannot be read refuses the change.
    const JsonReadStatus status = ReadFileList(kMacroListFile, m_MacroDir, doc);
    // ReadFileList returns Ok, Missing or Unreadable only, so a list that passes both tests can be
    // changed. A missing one starts as an empty object to which members can be added.
    if (status == JsonReadStatus::Unreadable) return false;
    if (status == JsonReadStatus::Missing) doc = Json::Value(Json::objectValue);
    return true;
}

// Appends to the rows and to m_MacroNames without clearing them, so it expects both to be empty.
// An entry with an empty name still gets a row, because row numbers must equal entry numbers.
// Without the list control only the names are collected.
void CMacroControlUI::LoadMacroList() {
    if (m_MacroDir.IsEmpty()) return;
    CListUI* list = NameList();
    const Json::Value doc = ReadMacroConfig(m_MacroDir);
    const Json::Value& macros = JsonChild(doc, "MacroInfo");
    for (Json::ArrayIndex i = 0; macros.isArray() && i < macros.size(); ++i) {
        const CDuiString name = Utf8ToDuiString(JsonText(JsonChild(macros[i], "MacroName")));
        if (list) {
            auto* row = new CListTextElementUI;
            row->SetFixedHeight(kRowHeight);
            list->Add(row);
            row->SetText(0, name);
            row->SetUserData(Utf8ToDuiString(JsonText(JsonChild(macros[i], "Guid"))));
        }
        m_MacroNames.push_back(name);
    }
}

int CMacroControlUI::GetSelectedMacroIndex() {
    CListUI* list = NameList();
    if (!list || list->GetCount() == 0) return -1;
    return list->GetCurSel();
}

void CMacroControlUI::EnableMacroControls(bool enable) {
    for (const wchar_t* name : kMacroControls)
        if (CControlUI* c = Child(name)) c->SetEnabled(enable);
}

void CMacroControlUI::LoadSelectedMacro() {
    CListUI* names = NameList();
    const int sel = names ? names->GetCurSel() : -1;
    if (sel < 0) {
        if (CListUI* actions = ActionList()) actions->RemoveAll();
        return;
    }
    const CDuiString guid = names->GetItemAt(sel)->GetUserData();
    if (guid.IsEmpty()) return;
    EnableMacroControls(true);
    LoadMacroFile(GetMacroFilePath(guid));
}

void CMacroControlUI::ReloadSelectedMacro() { LoadSelectedMacro(); }

// Adds an empty macro to the list and to macro.config, selects it and returns its name. The result
// is empty when the list control is absent, the list is full or its file cannot be read. No macro
// file is made here; saving or importing creates it.
CDuiString CMacroControlUI::AddMacro() {
    CListUI* list = NameList();
    if (!list) return CDuiString();
    const int n = list->GetCount();
    // n is the count before adding: 49 rows still allow the fiftieth, 50 do not.
    if (n > kMaxMacros - 1) return CDuiString();
    Json::Value doc;
    // A list file that is there but cannot be read is not replaced by one holding only the new
    // macro: the others, and the key assignments that play them by index, would be lost.
    if (!ReadConfigForChange(doc)) return CDuiString();
    if (auto* ex = static_cast<CListExUI*>(list->GetInterface(L"ListEx"))) ex->InitListCtrl();

    CDuiString name;
    // Takes the lowest free number: with macro_1 and macro_3 in the list the new name is macro_2.
    // At most 49 rows exist here, so the loop ends by k = 50.
    for (int k = 1;; ++k) {
        name.Format(L"macro_%d", k);
        bool taken = false;
        for (int i = 0; i < list->GetCount() && !taken; ++i) {
            CListTextElementUI* row = AsTextRow(list->GetItemAt(i));
            taken = row && row->GetText(0).CompareNoCase(name) == 0;
        }
        if (!taken) break;
    }
    auto* row = new CListTextElementUI;
    row->SetFixedHeight(kRowHeight);
    list->Add(row);
    row->SetText(0, name);

    // The callback answers true for an id that is taken, by a list entry or by a file on disk. The
    // second test matters for a macro file that no entry names: its steps would otherwise turn up
    // in the new macro.
    const std::string guid = NewUniqueStamp([&](const std::string& id) {
        const Json::Value& macros = JsonChild(doc, "MacroInfo");
        for (Json::ArrayIndex i = 0; macros.isArray() && i < macros.size(); ++i)
            if (JsonText(JsonChild(macros[i], "Guid")) == id) return true;
        return GetFileAttributesW(GetMacroFilePath(Utf8ToDuiString(id)).GetData()) != INVALID_FILE_ATTRIBUTES;
    });
    // n is also the index of the row just added, as it was read before the Add.
    Json::Value& entry = JsonSlot(JsonSlot(doc, "MacroInfo"), (Json::ArrayIndex)n);
    entry = Json::Value(Json::objectValue);
    entry["MacroName"] = ToUtf8(name);
    entry["Guid"] = guid;
    row->SetUserData(Utf8ToDuiString(guid));
    m_json.WriteJsonFile(m_MacroDir + L"macro.config", doc);

    // ImportMacro relies on this selection to find the new macro's Guid.
    list->SelectItem(list->GetCount() - 1);
    return name;
}

int CMacroControlUI::DeleteSelectedMacro() {
    CListUI* names = NameList();
    const int sel = GetSelectedMacroIndex();
    if (sel < 0) return -1;
    // Copied first, because RemoveAt destroys the row that holds it.
    const CDuiString guid = names->GetItemAt(sel)->GetUserData();
    names->RemoveAt(sel);
    if (CListUI* actions = ActionList()) actions->RemoveAll();
    names->SelectItem(0);

    Json::Value doc;
    if (ReadConfigForChange(doc)) {
        Json::Value& macros = JsonSlot(doc, "MacroInfo");
        // removeIndex moves later entries down by one, as RemoveAt did with the rows, so the
        // numbers still match. The bound covers a file with fewer entries than rows.
        if (macros.isArray() && sel < (int)macros.size()) {
            Json::Value removed;
            macros.removeIndex((Json::ArrayIndex)sel, &removed);
        }
        m_json.WriteJsonFile(m_MacroDir + L"macro.config", doc);
        // A Guid that another entry still names keeps its file: that macro still plays it.
        const CDuiString file = GetMacroFilePath(guid);
        // The removed entry is already out of doc, so -1 leaves no element unchecked.
        if (!file.IsEmpty() && !ListNamesId(JsonChild(doc, "MacroInfo"), "Guid", WideToUtf8(guid.GetData()), -1))
            DeleteFileW(file.GetData());
    }
    if (names->GetCount() == 0) EnableMacroControls(false);
    return sel;
}

// Two results tell the outcome: no selection gives an empty string and index -1, a blank name
// gives "IsEmpty" and -1, a name in use gives an empty string and the selected index, and success
// gives the new name and that index. The macro's own file is not touched; SaveMacroFile writes the
// new name into it.
CDuiString CMacroControlUI::RenameSelectedMacro(int& index) {
    index = -1;
    CListUI* names = NameList();
    const int sel = names ? names->GetCurSel() : -1;
    if (sel < 0 || sel >= names->GetCount()) return CDuiString();
    CControlUI* edit = Child(L"macro_edit_macroname");
    const CDuiString name = edit ? edit->GetText() : CDuiString();
    if (IsBlank(name)) return L"IsEmpty";
    index = sel;
    // The selected row is compared too, so the macro's present name, even in other case, counts as
    // in use.
    for (int i = 0; i < names->GetCount(); ++i) {
        CListTextElementUI* row = AsTextRow(names->GetItemAt(i));
        if (row && row->GetText(0).CompareNoCase(name) == 0) return CDuiString();
    }
    if (CListTextElementUI* row = AsTextRow(names->GetItemAt(sel))) row->SetText(0, name);
    Json::Value doc;
    if (ReadConfigForChange(doc)) {
        Json::Value& macros = JsonSlot(doc, "MacroInfo");
        // Only an entry that is there is renamed: a row beyond the file's entries must not
        // grow the file with empty entries, which would renumber nothing but confuse all.
        if (macros.isArray() && sel < (int)macros.size()) {
            JsonSlot(macros[(Json::ArrayIndex)sel], "MacroName") = ToUtf8(name);
            m_json.WriteJsonFile(m_MacroDir + L"macro.config", doc);
        }
    }
    if (edit) edit->SetText(L"");
    return name;
}

void CMacroControlUI::SaveMacro() { SaveSelectedMacro(); }

void CMacroControlUI::SaveSelectedMacro() {
    CListUI* names = NameList();
    const int sel = names ? names->GetCurSel() : -1;
    if (sel < 0) return;
    const CDuiString guid = names->GetItemAt(sel)->GetUserData();
    if (guid.IsEmpty()) return;
    const CDuiString file = GetMacroFilePath(guid);
    if (!file.IsEmpty()) SaveMacroFile(file);
}

// Builds the whole file anew from the rows. Name and Guid come from the selected macro, not from
// path, so path should be that macro's file.
void CMacroControlUI::SaveMacroFile(const CDuiString& path) {
    CListUI* names = NameList();
    const int sel = names ? names->GetCurSel() : -1;
    if (sel < 0) return;
    CListTextElementUI* selected = AsTextRow(names->GetItemAt(sel));
    if (!selected || selected->GetUserData().IsEmpty()) return;

    Json::Value doc(Json::objectValue);
    doc["MacroName"] = ToUtf8(selected->GetText(0));
    doc["Guid"] = ToUtf8(selected->GetUserData());
    CListUI* actions = ActionList();
    for (int i = 0; actions && i < actions->GetCount(); ++i) {
        CControlUI* row = actions->GetItemAt(i);
        CDuiString delay;
        // The delay is the one part of a step that is edited in the row itself, so it is taken
        // from the edit box and put over the one in the event text. It is stored as decimal text,
        // and an empty box counts as 0.
        if (CEditUI* edit = DelayEdit(row)) {
            if (edit->GetText().IsEmpty()) edit->SetText(L"0");
            delay.Format(L"%d", ParseDecimalInt(edit->GetText().GetData()));
        } else {
            delay = L"0";
        }
        Json::Value event = ParseMacroEventText(row->GetUserData());
        JsonSlot(event, "Delay") = ToUtf8(delay);
        doc["Events"][(Json::ArrayIndex)i] = event;
        // Keeps the row's text in step with the saved delay, since MoveSelectedAction rebuilds
        // rows from that text.
        row->SetUserData(MacroEventText(event));
    }
    doc["Version"] = 64;
    m_json.WriteJsonFile(path, doc);
}

// Copies the macro's file as last saved; unsaved changes in the rows are not in the copy.
void CMacroControlUI::ExportMacro(const CDuiString& path) {
    if (path.IsEmpty()) return;
    CListUI* names = NameList();
    const int sel = GetSelectedMacroIndex();
    if (sel < 0) return;
    const CDuiString file = GetMacroFilePath(names->GetItemAt(sel)->GetUserData());
    if (!file.IsEmpty()) CopyFileText(file, path);
}

// Makes a new macro first and then puts the text of path into that macro's file. LoadMacroFile
// takes only Events from it, so the list keeps the name and Guid given by AddMacro, whatever the
// imported text says.
CDuiString CMacroControlUI::ImportMacro(const CDuiString& path) {
    if (path.IsEmpty()) return CDuiString();
    const CDuiString name = AddMacro();
    if (name.IsEmpty()) return CDuiString();
    CListUI* names = NameList();
    const CDuiString file = GetMacroFilePath(names->GetItemAt(names->GetCurSel())->GetUserData());
    if (!file.IsEmpty()) CopyFileText(path, file);
    LoadSelectedMacro();
    return name;
}

// ---- action rows --------------------------------------------------------------------------

void CMacroControlUI::ShowStep(CListContainerElementUI* row, const Json::Value& event) {
    // BuildActionRow fixes the child order: 0 name, 1 action, 2 delay. The casts are unchecked, so
    // only rows built there may be passed.
    auto* nameLabel = static_cast<CLabelUI*>(row->GetItemAt(0));
    auto* actionLabel = static_cast<CLabelUI*>(row->GetItemAt(1));
    CEditUI* delayEdit = DelayEdit(row);
    const bool down = MacroEventIsDown(event);
    const int type = MacroEventType(event);
    const int button = MacroEventButton(event);
    actionLabel->SetAttribute(L"style", down ? L"macro_label_down_style" : L"macro_label_up_style");
    switch (type) {
    case MACRO_TYPE_KEY:
        nameLabel->SetAttribute(L"style", L"macro_label_keyboard_style");
        // Here button is the key's usage: 0x04 stops at row 8, keyboard_key_A. A usage without a
        // row leaves the label's text as it was.
        for (int r = 8; r < KeyboardKeyTableCount; ++r) {
            const KeyboardKeyRow& k = KeyboardKeyTable[r];
            if (k.code == 0x20 && k.param1 == 0 && k.param2 == button) {
                nameLabel->SetText(KeyNameTable[r]);
                break;
            }
        }
        break;
    case MACRO_TYPE_MODIFIER:
        nameLabel->SetAttribute(L"style", L"macro_label_keyboard_style");
        // Here button is a modifier bit: 0x02 stops at row 1, keyboard_key_LShift.
        for (int r = 0; r <= 7; ++r) {
            const KeyboardKeyRow& k = KeyboardKeyTable[r];
            if (k.code == 0x20 && k.param1 == button && k.param2 == 0) {
                nameLabel->SetText(KeyNameTable[r]);
                break;
            }
        }
        break;
    case MACRO_TYPE_MOUSE_BUTTON:
        nameLabel->SetAttribute(L"style", L"macro_label_mouse_style");
        for (int r = 0; r <= MacroMouseLastButtonRow(); ++r) {
            if (MacroMouseTable[r].buttonBit == button) {
                nameLabel->SetText(MacroMouseNameTable[r]);
                break;
            }
        }
        break;
    case MACRO_TYPE_MOVE_X:
    case MACRO_TYPE_MOVE_Y: {
        nameLabel->SetAttribute(L"style", L"macro_label_mouse_style");
        actionLabel->SetAttribute(L"style", L"macro_label_text_style");
        // For a move, button is the amount and the down bit belongs to the type, so it is put back
        // before the search: one axis can match different rows with the bit set or clear.
        const int typeByte = type | (down ? kMacroDownBit : 0);
        for (int r = MacroMouseFirstMoveRow(); r <= MacroMouseLastMoveRow(); ++r) {
            if (MacroMouseTable[r].typeByte == typeByte) {
                nameLabel->SetText(MacroMouseNameTable[r]);
                break;
            }
        }
        CDuiString amount;
        amount.Format(L"%d", button);
        actionLabel->SetText(amount);
        break;
    }
    case 2:
    case 3:
        nameLabel->SetAttribute(L"style", L"macro_label_mouse_style");
        actionLabel->SetAttribute(L"style", L"macro_label_text_style");
        break;
    default:
        break;
    }
    CDuiString delay;
    delay.Format(L"%u", MacroDelayShown(MacroEventDelay(event)));
    delayEdit->SetText(delay);
}

CListContainerElementUI* CMacroControlUI::BuildActionRow(const Json::Value& event) {
    auto* row = new CListContainerElementUI;
    row->SetName(L"macro_action");
    row->SetFixedHeight(kRowHeight);
    row->SetChildVAlign(DT_VCENTER);
    auto* nameLabel = new CLabelUI;
    auto* actionLabel = new CLabelUI;
    auto* delayEdit = new CEditUI;
    row->SetManager(GetManager(), nullptr, false);
    nameLabel->SetManager(GetManager(), row, false);
    actionLabel->SetManager(GetManager(), row, false);
    delayEdit->SetManager(GetManager(), row, false);
    row->Add(nameLabel);
    row->Add(actionLabel);
    row->Add(delayEdit);
    delayEdit->SetName(L"macro_delay");
    delayEdit->SetAttribute(L"style", L"macro_label_text_style");
    delayEdit->SetBkColor(0x444444);
    delayEdit->SetFixedHeight(25);
    delayEdit->SetMaxChar(6);
    delayEdit->SetNumberOnly(true);
    delayEdit->SetMinValue(0);
    delayEdit->SetMaxValue(65535);
    ShowStep(row, event);
    // The whole event is kept, including members the row does not show, so a save changes nothing
    // in it but Delay.
    row->SetUserData(MacroEventText(event));
    return row;
}

// The old rows go before the file is read, so a file that is missing or does not parse leaves an
// empty list. The result is true on every path.
bool CMacroControlUI::LoadMacroFile(const CDuiString& path) {
    CListUI* list = ActionList();
    if (!list) return true;
    list->RemoveAll();
    const Json::Value doc = m_json.ReadJsonFile(path);
    if (doc.isNull()) return true;
    const Json::Value& events = JsonChild(doc, "Events");
    for (Json::ArrayIndex i = 0; events.isArray() && i < events.size(); ++i) list->Add(BuildActionRow(events[i]));
    return true;
}

// Moves a row by removing it and building a new one from its text. The callers make sure of a list
// and a valid selection. newIndex counts positions after the removal: moving row 1 of 5 down
// passes 2, and the row ends up third. A scrollTo of -1 shows the top, an existing row is brought
// into view, and a number past the last row shows the end.
void CMacroControlUI::MoveSelectedAction(int newIndex, int scrollTo) {
    CListUI* list = ActionList();
    const int sel = list->GetCurSel();
    const CDuiString text = list->GetItemAt(sel)->GetUserData();
    list->RemoveAt(sel);
    CListContainerElementUI* row = BuildActionRow(ParseMacroEventText(text));
    row->SetUserData(text);
    list->AddAt(row, newIndex);
    list->SelectItem(newIndex);
    const int count = list->GetCount();
    if (scrollTo == -1) list->HomeUp();
    else if (scrollTo >= 0 && scrollTo < count) list->EnsureVisible(scrollTo);
    else list->EndDown();
}

void CMacroControlUI::MoveActionToTop() {
    CListUI* list = ActionList();
    if (!list) return;
    const int sel = list->GetCurSel();
    if (sel <= 0 || sel >= list->GetCount()) return;
    MoveSelectedAction(0, -1);
}

void CMacroControlUI::MoveActionToBottom() {
    CListUI* list = ActionList();
    if (!list) return;
    const int sel = list->GetCurSel(), count = list->GetCount();
    if (sel < 0 || sel >= count - 1) return;
    MoveSelectedAction(count - 1, count);  // scrolled to the end
}

void CMacroControlUI::MoveActionUp() {
    CListUI* list = ActionList();
    if (!list) return;
    const int sel = list->GetCurSel();
    if (sel <= 0 || sel >= list->GetCount()) return;
    // Six rows past the moved row stay in view.
    MoveSelectedAction(sel - 1, sel + 5);
}

void CMacroControlUI::MoveActionDown() {
    CListUI* list = ActionList();
    if (!list) return;
    const int sel = list->GetCurSel(), count = list->GetCount();
    if (sel < 0 || sel >= count - 1) return;
    // Again six rows past the new place: a move from row 2 to 3 asks for row 9, or the end when
    // there are fewer rows.
    MoveSelectedAction(sel + 1, sel + 7);
}

// Only the row goes; the macro's file changes at the next save.
void CMacroControlUI::DeleteSelectedAction() {
    CListUI* list = ActionList();
    if (!list) return;
    const int sel = list->GetCurSel();
    if (sel >= 0 && sel < list->GetCount()) list->RemoveAt(sel);
}

void CMacroControlUI::DeleteAllActions() {
    CListUI* list = ActionList();
    if (!list) return;
    list->RemoveAll();
    // Index -1 means no selection, so none is left pointing at a removed row.
    list->SelectItem(-1, false, false);
}
