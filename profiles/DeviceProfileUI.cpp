/*
 * Runs the profile bar: a combo of profile names backed by a list file and one JSON file for each
 * profile. Row i of the combo stands for entry i of "profilelist", and that entry's "profileUUID"
 * leads to the profile's file. LoadProfileList comes first, since it fills the combo and restores
 * the stored choice. Operations that change the list read it afresh from disk, write it back and
 * keep the result in m_listDocument. A new profile gets its combo row first, then an id, a list
 * entry and finally its own file.
 */
#include "DeviceProfileUI.h"
#include <vector>
#include "FileIds.h"
#include "HidDeviceId.h"
#include "JsonAccess.h"
#include "ListFiles.h"
#include "StringHelpers.h"

using DuiLib::CComboUI;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CListLabelElementUI;
using DuiLib::COptionUI;

namespace {

// AddProfile refuses once the combo holds this many rows, however they came in.
const int kMaxAddedProfiles = 50;
const int kItemHeight = 30;

// Positions matter: m_pTabs caches the controls by the same index, and tab number n of
// SelectFunctionTab is element n - 1.
const wchar_t* const kTabNames[8] = {
    L"deng_Op_tab", L"key_Op_tab", L"macro_Op_tab", L"system_Op_tab",
    L"cursor_Op_tab", L"4170_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab",
};

CDuiString ToWide(const Json::Value& v) { return Utf8ToDuiString(JsonText(v)); }
std::string ToUtf8(const CDuiString& s) { return WideToUtf8(s.GetData()); }

// The "profileUUID" of entry index of a list document; "" when there is no such entry.
CDuiString EntryId(const Json::Value& listDocument, int index) {
    return ToWide(JsonChild(JsonItem(JsonChild(listDocument, "profilelist"), index), "profileUUID"));
}

// Shared by first-run, added, copied and imported profiles, so even a copy starts with its link
// members at 0 and empty.
Json::Value NewEntry(const CDuiString& name, const std::string& id) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = ToUtf8(name);
    entry["profileUUID"] = id;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

}  // namespace

CDeviceProfileUI::CDeviceProfileUI() {}
CDeviceProfileUI::~CDeviceProfileUI() {}

CControlUI* CDeviceProfileUI::CreateControl() { return new CDeviceProfileUI; }

void CDeviceProfileUI::SetDeviceType(int type) { m_deviceType = type; }

void CDeviceProfileUI::SetProfilePaths(const CDuiString& profileFolder, const CDuiString& defaultProfileFile) {
    m_profileFolder = profileFolder;
    m_defaultProfileFile = defaultProfileFile;
}

// The folder is joined without a separator and must already end in one. The content is JSON
// despite the extension.
CDuiString CDeviceProfileUI::GetProfileListPath() const { return m_profileFolder + L"ProfileList.ini"; }

// Callers take an empty result to mean that the id leads to no usable file, and must test for it
// before reading or writing.
CDuiString CDeviceProfileUI::GetProfileFilePath(const CDuiString& id) const {
    return FileOfId(m_profileFolder, id, L".Json");
}

CDuiString CDeviceProfileUI::GetCurrentProfileId() const { return m_currentProfileId; }

// A miss is not cached, so a lookup made before the manager or the child exists is tried again
// next time. A hit is kept for good, so the named child must live as long as this control.
CControlUI* CDeviceProfileUI::FindChild(CControlUI*& cache, const wchar_t* name) {
    if (!cache && GetManager()) cache = GetManager()->FindSubControlByName(this, name);
    return cache;
}

CComboUI* CDeviceProfileUI::Combo() {
    CControlUI* c = FindChild(m_pCombo, L"device_profile_combo");
    return c ? static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO)) : nullptr;
}

CControlUI* CDeviceProfileUI::NameEdit() { return FindChild(m_pNameEdit, L"device_profile_name_edit"); }
CControlUI* CDeviceProfileUI::MenuLayout() { return FindChild(m_pMenuLayout, L"profile_menu_layout"); }

// Gatekeeper for changes to the list: false means the file must not be written. A missing file
// counts as an empty list, but an unreadable one, a root that is no object or a "profilelist" that
// is no array is refused, since writing would destroy what is there.
bool CDeviceProfileUI::ReadListForChange(Json::Value& doc) {
    const JsonReadStatus status = ReadFileList(kProfileListFile, m_profileFolder, doc);
    if (status == JsonReadStatus::Missing) {
        doc = Json::Value(Json::objectValue);
        return true;
    }
    if (status != JsonReadStatus::Ok || !doc.isObject()) return false;
    const Json::Value& list = JsonChild(doc, "profilelist");
    return list.isNull() || list.isArray();
}

// Rows are appended to whatever the combo already holds, so this is meant for an empty combo.
bool CDeviceProfileUI::LoadProfileList() {
    // A damaged list is set aside and rebuilt from the profile files; one that is there but
    // could not be read is left alone: a first-run list written over it would lose every profile.
    const JsonReadStatus status = ReadFileList(kProfileListFile, m_profileFolder, m_listDocument);
    const Json::Value& list = JsonChild(m_listDocument, "profilelist");
    bool written = true;
    if (status != JsonReadStatus::Unreadable && (!list.isArray() || list.size() == 0)) {
        const std::string id = NewId();
        Json::Value& entries = JsonSlot(m_listDocument, "profilelist");
        entries = Json::Value(Json::arrayValue);
        entries[0] = NewEntry(L"profile1", id);
        m_listDocument["profileselect"] = 0;
        written = m_json.WriteJsonFile(GetProfileListPath(), m_listDocument) == 0;
        // The call stands before the && so that the profile file is written even when writing the
        // list failed.
        written = WriteProfileFile(m_json.ReadJsonFile(m_defaultProfileFile), L"profile1", id) && written;
    }

    CComboUI* combo = Combo();
    if (!combo) return written;
    const Json::Value& entries = JsonChild(m_listDocument, "profilelist");
    for (Json::ArrayIndex i = 0; entries.isArray() && i < entries.size(); ++i)
        AppendComboItem(ToWide(JsonChild(entries[i], "profilename")));
    // Restores the stored choice without a notification. SelectProfile writes the list again, so
    // loading touches the file even when nothing changed.
    written = SelectProfile((int)JsonInt(JsonChild(m_listDocument, "profileselect")), false) && written;
    HideMissingTabs();
    return written;
}

// Starts from the visibility the layout gives and changes only the tabs named for the device type;
// a type without a case keeps them all as they are.
void CDeviceProfileUI::HideMissingTabs() {
    std::vector<const wchar_t*> hide, show;
    switch (m_deviceType) {
    case DEVICE_TYPE_KEYBOARD: hide = {L"cursor_Op_tab"}; break;
    case DEVICE_TYPE_MOUSEPAD: hide = {L"cursor_Op_tab", L"macro_Op_tab", L"system_Op_tab", L"key_Op_tab"}; break;
    case DEVICE_TYPE_HEADSET:
        hide = {L"cursor_Op_tab", L"macro_Op_tab", L"system_Op_tab", L"key_Op_tab"};
        show = {L"4170_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
        break;
    default: break;
    }
    for (int i = 0; i < 8; ++i) {
        CControlUI* tab = FindChild(m_pTabs[i], kTabNames[i]);
        if (!tab) continue;
        for (const wchar_t* name : hide)
            if (wcscmp(name, kTabNames[i]) == 0) tab->SetVisible(false);
        for (const wchar_t* name : show)
            if (wcscmp(name, kTabNames[i]) == 0) tab->SetVisible(true);
    }
}

bool CDeviceProfileUI::SelectProfile(int index, bool notify) {
    CComboUI* combo = Combo();
    // With nothing to select there is nothing to write, which does not count as a failure.
    if (!combo || combo->GetCount() == 0) return true;
    // The index comes from the list file; one that names no entry selects the first.
    if (index < 0 || index >= combo->GetCount()) index = 0;
    combo->SelectItem1(index, true, notify);
    SetProfileNameEditText(combo->GetItemAt(index)->GetText());

    Json::Value doc;
    bool written = true;
    if (ReadListForChange(doc)) {
        // The fresh copy replaces the one in memory, so changes made to the file elsewhere are
        // taken over and not written back to their old state.
        m_listDocument = doc;
        m_listDocument["profileselect"] = index;
        m_currentProfileId = EntryId(doc, index);
        written = m_json.WriteJsonFile(GetProfileListPath(), m_listDocument) == 0;
    } else {
        // Not written: the id comes from the list as it was last read.
        m_currentProfileId = EntryId(m_listDocument, index);
    }
    // An id that cannot be used as a plain file name is treated as no id at all.
    if (!IsPlainFileName(m_currentProfileId)) m_currentProfileId.Empty();
    return written;
}

int CDeviceProfileUI::GetSelectedProfileIndex() {
    CComboUI* combo = Combo();
    return combo ? combo->GetCurSel() : -1;
}

CDuiString CDeviceProfileUI::GetProfileNameEditText() {
    CControlUI* edit = NameEdit();
    return edit ? edit->GetText() : CDuiString();
}

void CDeviceProfileUI::SetProfileNameEditText(const CDuiString& text) {
    if (CControlUI* edit = NameEdit()) edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool visible) {
    CControlUI* menu = MenuLayout();
    // Returning when the state is unchanged makes the height change once per opening or closing; a
    // repeated call to show would otherwise grow the bar again.
    if (!menu || menu->IsVisible() == visible) return;
    menu->SetVisible(visible);
    // The bar grows by the open menu: inside the closed bar's height its buttons would be cut
    // off, out of the user's reach.
    const int grow = menu->GetFixedHeight();
    // A bar of height 40 with a menu of 90 becomes 130 when opened and 40 again when closed. A bar
    // without a fixed height is left alone.
    if (GetFixedHeight() > 0 && grow > 0) SetFixedHeight(GetFixedHeight() + (visible ? grow : -grow));
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
    CControlUI* menu = MenuLayout();
    return menu && menu->IsVisible();
}

void CDeviceProfileUI::SelectFunctionTab(int tab) {
    COptionUI* options[8];
    for (int i = 0; i < 8; ++i) {
        CControlUI* c = FindChild(m_pTabs[i], kTabNames[i]);
        options[i] = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
        // One missing tab cancels the whole call before any selection has changed.
        if (!options[i]) return;
    }
    if (tab < 1 || tab > 8) return;
    // tab counts from 1, so 3 selects element 2, macro_Op_tab, and deselects the other seven.
    for (int i = 0; i < 8; ++i) options[i]->Selected(i == tab - 1, false);
}

// ---- list operations ------------------------------------------------------------------------

bool CDeviceProfileUI::ComboHasName(const CDuiString& name, int skip) {
    // Case is ignored, so "Game" and "game" clash. Passing a row as skip lets RenameProfile change
    // just the case of that row's own name.
    CComboUI* combo = Combo();
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (i != skip && combo->GetItemAt(i)->GetText().CompareNoCase(name) == 0) return true;
    return false;
}

// Returns the new row's index, which the callers then use as the index of the list entry. The
// combo must exist; the callers check that first.
int CDeviceProfileUI::AppendComboItem(const CDuiString& name) {
    CComboUI* combo = Combo();
    auto* item = new CListLabelElementUI;
    item->SetTextKeyMode(false);  // a profile name is shown as typed, never as a language key
    item->SetFixedHeight(kItemHeight);
    item->SetText(name);
    item->SetUserData(name);
    combo->Add(item);
    return combo->GetCount() - 1;
}

bool CDeviceProfileUI::StoreNewEntry(int index, const CDuiString& name, const std::string& id, bool select) {
    Json::Value doc;
    bool stored = ReadListForChange(doc);
    if (stored) {
        JsonSlot(JsonSlot(doc, "profilelist"), (Json::ArrayIndex)index) = NewEntry(name, id);
        // AddProfile asks for this, while copies and imports leave the stored choice alone.
        if (select) doc["profileselect"] = index;
        stored = m_json.WriteJsonFile(GetProfileListPath(), doc) == 0;
    }
    if (stored) {
        m_listDocument = doc;
    } else {
        // The combo must keep naming the list's entries one for one.
        Combo()->RemoveAt(index);
    }
    return stored;
}

// Name and id in the document are overwritten, so a copied or imported profile gets its own
// identity even when its source carried another one. The caller's document is untouched, as it is
// passed by value.
bool CDeviceProfileUI::WriteProfileFile(Json::Value document, const CDuiString& name, const std::string& id) {
    const CDuiString path = GetProfileFilePath(Utf8ToDuiString(id));
    if (path.IsEmpty()) return false;
    JsonSlot(document, "profilename") = ToUtf8(name);
    JsonSlot(document, "profileUUID") = id;
    return m_json.WriteJsonFile(path, document) == 0;
}

std::string CDeviceProfileUI::NewId() {
    // Read once here and searched for each candidate below.
    const Json::Value list = m_json.ReadJsonFile(GetProfileListPath());
    return NewUniqueStamp([&](const std::string& id) {
        const Json::Value& entries = JsonChild(list, "profilelist");
        for (Json::ArrayIndex i = 0; entries.isArray() && i < entries.size(); ++i)
            if (JsonText(JsonChild(entries[i], "profileUUID")) == id) return true;
        // A file on disk blocks the id even when no list entry names it, so a leftover profile
        // file is not overwritten.
        return GetFileAttributesW(GetProfileFilePath(Utf8ToDuiString(id)).GetData()) != INVALID_FILE_ATTRIBUTES;
    });
}

bool CDeviceProfileUI::AddProfile() {
    CComboUI* combo = Combo();
    if (!combo || combo->GetCount() >= kMaxAddedProfiles) return false;
    CDuiString name;
    // Takes the lowest free number: with "profile1" and "profile3" present the new name is
    // "profile2". The row limit above means a free one is found within 50 tries.
    for (int n = 1;; ++n) {
        name.Format(L"profile%d", n);
        if (!ComboHasName(name)) break;
    }
    const int index = AppendComboItem(name);
    const std::string id = NewId();
    if (!StoreNewEntry(index, name, id, true)) return false;
    // A false from here means that just the profile file failed; the list entry and the combo row
    // already exist and stay.
    return WriteProfileFile(m_json.ReadJsonFile(m_defaultProfileFile), name, id);
}

bool CDeviceProfileUI::DeleteProfile() {
    CComboUI* combo = Combo();
    if (!combo) return false;
    const int sel = combo->GetCurSel();
    // The last remaining profile cannot be deleted.
    if (sel < 0 || combo->GetCount() < 2) return false;
    // Deleting row 3 records row 2; deleting row 0 records 0, which is the former row 1 after the
    // shift.
    const int recorded = sel > 0 ? sel - 1 : 0;

    Json::Value doc;
    if (!ReadListForChange(doc)) return false;
    Json::Value removed;
    Json::Value& entries = JsonSlot(doc, "profilelist");
    // The list on disk may be shorter than the combo, in which case there is no entry to take out
    // and removed stays null.
    if (sel < (int)entries.size()) entries.removeIndex((Json::ArrayIndex)sel, &removed);
    // A hand-edited or imported list may name one file twice: it goes with its last entry.
    const std::string id = JsonText(JsonChild(removed, "profileUUID"));
    const CDuiString file = GetProfileFilePath(Utf8ToDuiString(id));
    if (!file.IsEmpty() && !ListNamesId(entries, "profileUUID", id, -1)) DeleteFileW(file.GetData());
    doc["profileselect"] = recorded;
    // Written before the row leaves the combo: the removal can lead to a new selection, and
    // SelectProfile reads the list from disk, where the entries must already have moved up.
    const bool written = m_json.WriteJsonFile(GetProfileListPath(), doc) == 0;
    m_listDocument = doc;
    // The combo picks a neighbour and reports it; the shell then switches to it.
    combo->RemoveAt(sel);
    return written;
}

bool CDeviceProfileUI::CopyProfile() {
    CComboUI* combo = Combo();
    if (!combo) return false;
    const int sel = combo->GetCurSel();
    if (sel < 0) return false;
    const CDuiString source = combo->GetItemAt(sel)->GetText();
    CDuiString name;
    name.Format(L"%s copy", source.GetData());
    // Each clash adds another suffix: with "Game copy" taken, the copy becomes "Game copy copy".
    while (ComboHasName(name)) {
        CDuiString longer;
        longer.Format(L"%s copy", name.GetData());
        name = longer;
    }
    // The source's file, by the list as it stands before the new entry goes in.
    Json::Value before = m_json.ReadJsonFile(GetProfileListPath());
    const CDuiString sourceFile =
        GetProfileFilePath(EntryId(before, sel));

    const int index = AppendComboItem(name);
    const std::string id = NewId();
    if (!StoreNewEntry(index, name, id, false)) return false;
    // Without a usable source file the copy is a document holding just its new name and id.
    return WriteProfileFile(sourceFile.IsEmpty() ? Json::Value() : m_json.ReadJsonFile(sourceFile), name, id);
}

bool CDeviceProfileUI::ImportProfile(const CDuiString& path) {
    CComboUI* combo = Combo();
    if (!combo) return false;
    Json::Value document = m_json.ReadJsonFile(path);
    CDuiString name = m_json.GetFileTitleFromPath(path);
    // Suffixes add up: if "Game" and "Game(1)" are both taken, the import is named "Game(1)(2)".
    for (int n = 1; ComboHasName(name); ++n) {
        CDuiString suffix;
        suffix.Format(L"(%d)", n);
        name += suffix;
    }
    const int index = AppendComboItem(name);
    const std::string id = NewId();
    if (!StoreNewEntry(index, name, id, false)) return false;
    return WriteProfileFile(document, name, id);
}

bool CDeviceProfileUI::ExportProfile(const CDuiString& path) {
    CComboUI* combo = Combo();
    if (!combo) return false;
    const int sel = combo->GetCurSel();
    if (sel < 0 || path.IsEmpty()) return false;
    // The id comes from the list on disk, not from m_currentProfileId, so the profile exported is
    // the one at the selected row.
    const Json::Value list = m_json.ReadJsonFile(GetProfileListPath());
    const CDuiString file = GetProfileFilePath(EntryId(list, sel));
    Json::Value document;
    // A profile that cannot be read is not exported: "null" must not replace the chosen file.
    if (file.IsEmpty() || m_json.ReadJsonDocument(file, document) != JsonReadStatus::Ok) return false;
    return m_json.WriteJsonFile(path, document) == 0;
}

bool CDeviceProfileUI::ResetProfile() {
    CComboUI* combo = Combo();
    if (!combo) return false;
    const int sel = combo->GetCurSel();
    if (sel < 0) return false;
    const Json::Value list = m_json.ReadJsonFile(GetProfileListPath());
    const Json::Value& entry = JsonItem(JsonChild(list, "profilelist"), sel);
    const std::string id = JsonText(JsonChild(entry, "profileUUID"));
    const CDuiString file = GetProfileFilePath(Utf8ToDuiString(id));
    if (file.IsEmpty()) return false;

    // The template is the base of the reset profile; for a headset the presets from the present
    // file are then laid over it.
    Json::Value document = m_json.ReadJsonFile(m_defaultProfileFile);
    if (m_deviceType == DEVICE_TYPE_HEADSET) {
        // The user's own equaliser presets survive a reset; a profile file that is there but
        // cannot be read is not reset at all, or they would be lost.
        Json::Value current;
        if (m_json.ReadJsonDocument(file, current) == JsonReadStatus::Unreadable) return false;
        // Presets are carried over for element 0 of "Device" alone.
        const Json::Value& from = JsonItem(JsonChild(current, "Device"), 0);
        Json::Value& to = JsonSlot(JsonSlot(document, "Device"), (Json::ArrayIndex)0);
        JsonSlot(to, "CustomEQNameInfo") = JsonChild(from, "CustomEQNameInfo");
        JsonSlot(to, "CustomEQHzValueInfo") = JsonChild(from, "CustomEQHzValueInfo");
    }
    // Name and id come from the list entry, so neither the list nor the combo needs a change after
    // a reset.
    return WriteProfileFile(document, ToWide(JsonChild(entry, "profilename")), id);
}

// Returns 1 when done, 2 for a blank name, 3 when the list took the name but the profile file
// could not be written, and 0 when nothing was changed.
int CDeviceProfileUI::RenameProfile(const CDuiString& name) {
    CComboUI* combo = Combo();
    if (!combo) return 0;
    const int sel = combo->GetCurSel();
    if (sel < 0) return 0;
    if (IsBlank(name)) return 2;
    if (ComboHasName(name, sel)) return 0;

    // The list comes first: a name that could not be stored is not shown as done.
    Json::Value doc;
    if (!ReadListForChange(doc)) return 0;
    Json::Value& entry = JsonSlot(JsonSlot(doc, "profilelist"), (Json::ArrayIndex)sel);
    JsonSlot(entry, "profilename") = ToUtf8(name);
    if (m_json.WriteJsonFile(GetProfileListPath(), doc) != 0) return 0;
    m_listDocument = doc;

    CControlUI* item = combo->GetItemAt(sel);
    item->SetText(name);
    item->SetUserData(name);
    SetProfileNameEditText(name);
    combo->Invalidate();
    // The name is kept in the profile's own file as well, so that copy has to follow the list.
    const CDuiString file = GetProfileFilePath(EntryId(m_listDocument, sel));
    Json::Value profile;
    // An empty path is given the Unreadable status so that the block below is skipped; the rename
    // still counts as done, because the list holds the new name.
    const JsonReadStatus status = file.IsEmpty() ? JsonReadStatus::Unreadable : m_json.ReadJsonDocument(file, profile);
    // Only a file that was read (or is not there yet) is rewritten: one that could not be read
    // would come back holding nothing but its name.
    if (status == JsonReadStatus::Ok || status == JsonReadStatus::Missing) {
        JsonSlot(profile, "profilename") = ToUtf8(name);
        if (m_json.WriteJsonFile(file, profile) != 0) return 3;
    }
    return 1;
}
