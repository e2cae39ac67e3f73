#pragma once
// The mouse's recoil ("shoot") pattern editor: four guns of 30 bullets, each bullet a left click
// followed by a horizontal and a vertical pointer move with a delay. Gun g's pattern lies in
// "ShootData_" + g + ".Shoot" of the mouse's user data folder as {"Events": [...]}, six steps
// per bullet (bullet b owns elements 6b to 6b+5). The files are the record: a bullet is read
// when shown and written when one of its edits is committed.
#include <json/json.h>
#include "JsonFile.h"
#include "UIlib.h"

class CShootControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    CShootControlUI();
    ~CShootControlUI() override;

    // Control-factory callback, registered under "CShootControlUI".
    static DuiLib::CControlUI* CreateControl();

    void SetShootDataDir(const DuiLib::CDuiString& folder);
    void SetDefaultShootDataDir(const DuiLib::CDuiString& folder);
    // Looks the controls up and restores from the templates every recoil file that is missing
    // or not JSON.
    void InitControls();
    void SelectGun(int gun);        // clamped to 0-3; the bullet is not reloaded
    void SelectBullet(int bullet);  // clamped to 0-29; shows its values
    int GetBulletIndex() const { return m_currentBullet; }
    int GetGunIndex() const { return m_currentGun; }
    void SelectPreviousBullet();
    void SelectNextBullet();
    void SaveCurrentBullet();
    void WriteBulletEvents(int gun, int bullet);
    void LoadCurrentBullet();
    void ReadBulletEvents(int gun, int bullet);
    void UpdateXDirectionText();
    void UpdateYDirectionText();
    void ImportShootData(const DuiLib::CDuiString& path);
    void ExportShootData(const DuiLib::CDuiString& path);
    void ResetCurrentGun();
    void ResetShootData(int gun);

    // The recoil file of a gun in the user folder, and its template.
    DuiLib::CDuiString GetShootDataPath(int gun) const;
    DuiLib::CDuiString GetDefaultShootDataPath(int gun) const;

private:
    DuiLib::CControlUI* Find(const wchar_t* name);
    DuiLib::COptionUI* Option(const wchar_t* name);

    DuiLib::CControlUI* m_pIndexLabel = nullptr;
    DuiLib::CControlUI* m_pImageSwitch = nullptr;
    DuiLib::COptionUI* m_pXCheck = nullptr;
    DuiLib::COptionUI* m_pYCheck = nullptr;
    DuiLib::CControlUI* m_pXEdit = nullptr;
    DuiLib::CControlUI* m_pYEdit = nullptr;
    DuiLib::CControlUI* m_pDelayEdit = nullptr;
    int m_currentGun = 0;
    int m_currentBullet = -1;
    int m_gunCount = 4;
    int m_bulletCount = 30;
    DuiLib::CDuiString m_userFolder;
    DuiLib::CDuiString m_templateFolder;
    CJsonFile m_json;
};
