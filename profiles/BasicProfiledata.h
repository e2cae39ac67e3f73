#pragma once
// The profile data object that every device page owns: the selected profile of the page's
// device, kept in memory as element [profile index] of the profile file's "Device" array.
// Getters decode members of it into records, setters encode records into it; only the save
// (and a load that has to fill a missing entry from the template) writes the file.
#include <vector>
#include <json/json.h>
#include "JsonFile.h"
#include "ProfileTypes.h"
#include "UIString.h"

class CBasicProfiledata {
public:
    CBasicProfiledata();

    // The current profile into element [profile index] of "Device" of the profile file.
    // Returns 0 when written, -1 when the file was left as it was (it could not be read or
    // written, or the profile could not be loaded from it; see LoadProfile).
    virtual int SaveProfile();
    // Reads the file at path, puts value in as element [profile index] of "Device" (other
    // elements and root members kept) and writes it back. 0 or -1 as SaveProfile; a file that
    // exists but cannot be read is not written, so its other members are never lost.
    virtual int StoreProfile(Json::Value value, DuiLib::CDuiString path);
    // The whole document replaces the file: 0, or -1 when it could not be written.
    virtual int WriteProfileFile(Json::Value value, DuiLib::CDuiString path);

    void SetProfilePath(const DuiLib::CDuiString& path);          // an empty path is ignored
    DuiLib::CDuiString GetProfilePath() const;
    void SetDefaultProfilePath(const DuiLib::CDuiString& path);   // an empty path is ignored
    void SetProfileIndex(int index);                               // a negative index is ignored

    // Loads the current profile from the file at path and returns a copy. When the file has no
    // such entry (no file, an empty file, a file that does not parse, or no element there) the
    // template's entry is taken and written into the file, whose other members are kept; a file
    // that does not parse is first set aside (CJsonFile::SetAsideDamagedFile).
    // When the file is there but cannot be read, the template's entry is used in memory only:
    // the user's file is left untouched and SaveProfile refuses to write it until a later
    // LoadProfile succeeds.
    Json::Value LoadProfile(const DuiLib::CDuiString& path);

    LightInfo GetLightInfo();
    void SetLightInfo(const LightInfo& info);
    AudioLightInfo GetAudioLightInfo();
    void SetAudioLightInfo(const AudioLightInfo& info);
    std::vector<LightInfo> GetLightList();

    void SetLightConfigPath(const DuiLib::CDuiString& path);
    DuiLib::CDuiString GetLightConfigPath() const;
    Json::Value LoadLightEffectIndex(const DuiLib::CDuiString& path);
    // The steps of the light-effect file of the current light mode (the mode of the light
    // setting last read or written).
    std::vector<LEDEffect> GetLEDEffectList();

    std::vector<KeyListEntry> GetKeyList();
    // Encodes the current assignments into "KeyList" ("DefaultAssignment" is never written).
    void SetKeyList(const std::vector<KeyListEntry>& list);

protected:
    DuiLib::CDuiString m_profilePath;
    DuiLib::CDuiString m_defaultProfilePath;
    int m_firstEffect = 0;
    LightInfo m_lightInfo{};
    AudioLightInfo m_audioLightInfo{};
    std::vector<LightInfo> m_lightList;
    Json::Value m_profile;
    CJsonFile m_json;
    DuiLib::CDuiString m_lightConfigPath;
    std::vector<LEDEffect> m_lightRecords;
    Json::Value m_lightEffectIndex;
    std::vector<KeyListEntry> m_keyList;
    int m_profileIndex = 0;
    // Set when the last LoadProfile could not read an existing user file and fell back to the
    // template in memory: saving then would put template values over the user's profile.
    bool m_userFileUnread = false;
};
