#pragma once
// The profile list bar of a device page: keeps the device's named profiles in "ProfileList.ini"
// of the device's user data folder, one profile file (id + ".Json") per entry, shows them in
// the combo "device_profile_combo", the selected name in "device_profile_name_edit", and
// switches the page's function tabs. The list file, not the control, is the record: every
// operation reads it afresh, changes it and writes it back whole.
//
// List file: {"profilelist": [{"profilename", "profileUUID", "profileislink": 0,
// "profilelinkmame": ""}, ...], "profileselect": index}. Combo item i is list entry i.
#include <json/json.h>
#include "JsonFile.h"
#include "UIlib.h"

class CDeviceProfileUI : public DuiLib::CHorizontalLayoutUI {
public:
    CDeviceProfileUI();
    ~CDeviceProfileUI() override;

    // Control-factory callback, registered under "CDeviceProfileUI".
    static DuiLib::CControlUI* CreateControl();

    void SetDeviceType(int type);
    // The folder of "ProfileList.ini" and the profile files (ending in a backslash), and the
    // template profile copied for a new profile.
    void SetProfilePaths(const DuiLib::CDuiString& profileFolder, const DuiLib::CDuiString& defaultProfileFile);

    // Once per bar: reads the list file (creating "profile1" from the template on a first run),
    // fills the combo, selects the stored entry and hides the tabs the device kind lacks.
    // False when a file it had to write could not be written.
    bool LoadProfileList();
    // Selects entry index: combo (the combo notifies only with notify), name edit, the list's
    // "profileselect" and the current profile id. An index that names no entry selects entry 0.
    // False when the list file could not be written.
    bool SelectProfile(int index, bool notify);
    int GetSelectedProfileIndex();
    DuiLib::CDuiString GetProfileNameEditText();
    void SetProfileNameEditText(const DuiLib::CDuiString& text);
    void ShowProfileMenu(bool visible);
    bool IsProfileMenuVisible();
    // Tab 1 to 8 selected, the seven others cleared, without notifications; other numbers and a
    // skin that lacks any of the eight options change nothing.
    void SelectFunctionTab(int tab);
    // The "profileUUID" of the selected entry: the base name of the page's profile file.
    DuiLib::CDuiString GetCurrentProfileId() const;

    // The list operations. Add, copy and import append an entry and keep the selection; delete
    // removes the selected entry (never the last one) and its file; reset puts the template
    // over the selected profile's file keeping its name and id; rename returns 1 done, 0 refused
    // (name taken, no combo or no selection, or the list file could not be written: the combo
    // then keeps the old name), 2 refused (blank name), 3 renamed in the list but its profile
    // file could not be rewritten. The others return true when done with every file written,
    // false when refused or when a file could not be written.
    bool AddProfile();
    bool DeleteProfile();
    bool CopyProfile();
    bool ImportProfile(const DuiLib::CDuiString& path);
    bool ExportProfile(const DuiLib::CDuiString& path);
    bool ResetProfile();
    int RenameProfile(const DuiLib::CDuiString& name);

    // The list file of the profile folder.
    DuiLib::CDuiString GetProfileListPath() const;
    // The profile file of an id, or "" when the id is not a plain file name.
    DuiLib::CDuiString GetProfileFilePath(const DuiLib::CDuiString& id) const;

private:
    DuiLib::CControlUI* FindChild(DuiLib::CControlUI*& cache, const wchar_t* name);
    DuiLib::CComboUI* Combo();
    DuiLib::CControlUI* NameEdit();
    DuiLib::CControlUI* MenuLayout();
    // Reads the list file for a change: false when it is there but cannot be read or is not a
    // list (writing then would lose the user's profiles). A missing file reads as an empty list.
    bool ReadListForChange(Json::Value& doc);
    bool ComboHasName(const DuiLib::CDuiString& name, int skip = -1);
    int AppendComboItem(const DuiLib::CDuiString& name);
    // Writes entry index of the list (name, new id) and, with select, "profileselect"; false
    // when the list could not be read or written, after which the combo item is removed again.
    bool StoreNewEntry(int index, const DuiLib::CDuiString& name, const std::string& id, bool select);
    // Writes document as the profile file of id with its root "profilename" and "profileUUID".
    // False when it could not be written.
    bool WriteProfileFile(Json::Value document, const DuiLib::CDuiString& name, const std::string& id);
    void HideMissingTabs();
    // A new profile id that no entry and no file of the folder has yet.
    std::string NewId();

    int m_deviceType = 0;
    DuiLib::CDuiString m_profileFolder;
    DuiLib::CDuiString m_defaultProfileFile;
    DuiLib::CDuiString m_currentProfileId;
    Json::Value m_listDocument;
    DuiLib::CControlUI* m_pCombo = nullptr;
    DuiLib::CControlUI* m_pNameEdit = nullptr;
    DuiLib::CControlUI* m_pTabs[8] = {};
    DuiLib::CControlUI* m_pMenuLayout = nullptr;
    CJsonFile m_json;
};
