/*
 * Edits recoil patterns kept in one JSON file per gun, where each bullet takes six consecutive
 * macro events. The current gun and bullet choose what the edit fields show; selecting a bullet
 * loads its events into the fields, and SaveCurrentBullet writes the fields back. Import and reset
 * replace the gun's whole file and then select the current bullet again so that the fields follow.
 * Both folders must be set before InitControls, which looks up the child controls and copies in a
 * default file for each gun whose own file reads as null.
 */
#include "ShootControlUI.h"
#include "JsonAccess.h"
#include "MacroEvent.h"
#include "StringHelpers.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::COptionUI;

CShootControlUI::CShootControlUI() {}
CShootControlUI::~CShootControlUI() {}

CControlUI* CShootControlUI::CreateControl() { return new CShootControlUI; }

void CShootControlUI::SetShootDataDir(const CDuiString& folder) { m_userFolder = folder; }
void CShootControlUI::SetDefaultShootDataDir(const CDuiString& folder) { m_templateFolder = folder; }

CDuiString CShootControlUI::GetShootDataPath(int gun) const {
    CDuiString path;
    // The folder is joined as it stands, so it must end with a separator: "data\" and gun 3 give
    // "data\ShootData_3.Shoot".
    path.Format(L"%sShootData_%d.Shoot", m_userFolder.GetData(), gun);
    return path;
}

CDuiString CShootControlUI::GetDefaultShootDataPath(int gun) const {
    CDuiString path;
    path.Format(L"%sShootData_%d.Shoot", m_templateFolder.GetData(), gun);
    return path;
}

// Searches below this control and gives null while it has no manager, which is why users of the
// kept pointers test them first.
CControlUI* CShootControlUI::Find(const wchar_t* name) {
    return GetManager() ? GetManager()->FindSubControlByName(this, name) : nullptr;
}

COptionUI* CShootControlUI::Option(const wchar_t* name) {
    CControlUI* c = Find(name);
    return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

void CShootControlUI::InitControls() {
    m_pIndexLabel = Find(L"bullet_select_index");
    m_pImageSwitch = Find(L"shoot_image_display_switch");
    m_pXCheck = Option(L"bullet_x_check");
    m_pYCheck = Option(L"bullet_y_check");
    m_pXEdit = Find(L"bullet_x_eidt");
    m_pYEdit = Find(L"bullet_y_eidt");
    m_pDelayEdit = Find(L"bullet_delay_eidt");
    // Runs after the lookups because ResetShootData ends by loading the current bullet into these
    // controls.
    for (int gun = 0; gun < m_gunCount; ++gun)
        if (m_json.ReadJsonFile(GetShootDataPath(gun)).isNull()) ResetShootData(gun);
}

// Clears every gun button, then marks the chosen one and turns the image tab to it. Out-of-range
// numbers are clamped: -1 selects gun 0 and m_gunCount the last gun. The bullet fields are not
// reloaded here; that takes SelectBullet or LoadCurrentBullet.
void CShootControlUI::SelectGun(int gun) {
    for (int g = 0; g < m_gunCount; ++g) {
        CDuiString name;
        name.Format(L"shoot_gun_op_%d", g);
        if (COptionUI* o = Option(name)) o->Selected(false, false);
    }
    m_currentGun = gun < 0 ? 0 : gun >= m_gunCount ? m_gunCount - 1 : gun;
    CDuiString name;
    name.Format(L"shoot_gun_op_%d", m_currentGun);
    if (COptionUI* o = Option(name)) o->Selected(true, false);
    if (m_pImageSwitch)
        if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(m_pImageSwitch->GetInterface(DUI_CTR_TABLAYOUT)))
            tab->SelectItem(m_currentGun);
}

void CShootControlUI::SelectBullet(int bullet) {
    for (int b = 0; b < m_bulletCount; ++b) {
        CDuiString name;
        name.Format(L"bullet_op_%d", b);
        if (COptionUI* o = Option(name)) o->Selected(false, false);
    }
    // Clamping makes the previous and next steps stop at the ends instead of wrapping round.
    m_currentBullet = bullet < 0 ? 0 : bullet >= m_bulletCount ? m_bulletCount - 1 : bullet;
    CDuiString name;
    name.Format(L"bullet_op_%d", m_currentBullet);
    if (COptionUI* o = Option(name)) o->Selected(true, false);
    if (m_pIndexLabel) {
        CDuiString text;
        // Bullets count from 0 inside and from 1 on screen.
        text.Format(L"%d", m_currentBullet + 1);
        m_pIndexLabel->SetText(text);
    }
    // Loading overwrites the fields, so edits to the former bullet must be saved before another is
    // selected.
    LoadCurrentBullet();
}

void CShootControlUI::SelectPreviousBullet() { SelectBullet(m_currentBullet - 1); }
void CShootControlUI::SelectNextBullet() { SelectBullet(m_currentBullet + 1); }
void CShootControlUI::SaveCurrentBullet() { WriteBulletEvents(m_currentGun, m_currentBullet); }
void CShootControlUI::LoadCurrentBullet() { ReadBulletEvents(m_currentGun, m_currentBullet); }

void CShootControlUI::WriteBulletEvents(int gun, int bullet) {
    // The file name and the element indexes come from these numbers: keep them to the pattern.
    if (gun < 0 || gun >= m_gunCount || bullet < 0 || bullet >= m_bulletCount) return;
    Json::Value doc;
    // A pattern file that is there but cannot be read is not written: the document would hold
    // this bullet alone and the other 29 would be lost.
    if (m_json.ReadJsonDocument(GetShootDataPath(gun), doc) == JsonReadStatus::Unreadable) return;
    const int x = m_pXEdit ? ParseDecimalInt(m_pXEdit->GetText().GetData()) : 0;
    const int y = m_pYEdit ? ParseDecimalInt(m_pYEdit->GetText().GetData()) : 0;
    const int delay = m_pDelayEdit ? ParseDecimalInt(m_pDelayEdit->GetText().GetData()) : 0;
    const char* xDirection = m_pXCheck && m_pXCheck->IsSelected() ? "down" : "up";
    const char* yDirection = m_pYCheck && m_pYCheck->IsSelected() ? "down" : "up";
    struct Six { const char* action; int button, delay, type; };
    // A button press and release, then the X and Y moves, then the same two moves with zero
    // distance. For moves, "Button" carries the distance and "Action" the direction: "down" is
    // left or up, "up" is right or down. The delay typed by the user goes on the Y move, the
    // fourth event.
    const Six six[6] = {
        {"down", 1, 10, MACRO_TYPE_MOUSE_BUTTON}, {"up", 1, 0, MACRO_TYPE_MOUSE_BUTTON},
        {xDirection, x, 5, MACRO_TYPE_MOVE_X},    {yDirection, y, delay, MACRO_TYPE_MOVE_Y},
        {xDirection, 0, 0, MACRO_TYPE_MOVE_X},    {yDirection, 0, 0, MACRO_TYPE_MOVE_Y},
    };
    Json::Value& events = JsonSlot(doc, "Events");
    for (int i = 0; i < 6; ++i) {
        // Bullet 2 fills elements 12 to 17; the order of the rows must match the offsets that
        // ReadBulletEvents uses.
        Json::Value& e = JsonSlot(events, (Json::ArrayIndex)(6 * bullet + i));
        JsonSlot(e, "Action") = six[i].action;
        JsonSlot(e, "Button") = six[i].button;
        JsonSlot(e, "Delay") = six[i].delay;
        JsonSlot(e, "Type") = six[i].type;
    }
    m_json.WriteJsonFile(GetShootDataPath(gun), doc);
}

void CShootControlUI::ReadBulletEvents(int gun, int bullet) {
    if (gun < 0 || gun >= m_gunCount || bullet < 0 || bullet >= m_bulletCount) return;
    // The document is held in a local because the references below point into it.
    const Json::Value doc = m_json.ReadJsonFile(GetShootDataPath(gun));
    const Json::Value& events = JsonChild(doc, "Events");
    // Offsets 2 and 3 are the X and Y moves that carry the typed distances; the other four events
    // of the bullet hold nothing the user edits.
    const Json::Value& horizontal = JsonItem(events, (Json::ArrayIndex)(6 * bullet + 2));
    const Json::Value& vertical = JsonItem(events, (Json::ArrayIndex)(6 * bullet + 3));
    const bool left = Utf8ToDuiString(JsonText(JsonChild(horizontal, "Action"))).CompareNoCase(L"down") == 0;
    const bool upwards = Utf8ToDuiString(JsonText(JsonChild(vertical, "Action"))).CompareNoCase(L"down") == 0;
    if (m_pXCheck) {
        m_pXCheck->Selected(left, false);
        m_pXCheck->SetText(left ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text");
    }
    if (m_pYCheck) {
        m_pYCheck->Selected(upwards, false);
        m_pYCheck->SetText(upwards ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text");
    }
    CDuiString text;
    text.Format(L"%d", MacroEventButton(horizontal));
    if (m_pXEdit) m_pXEdit->SetText(text);
    text.Format(L"%d", MacroEventButton(vertical));
    if (m_pYEdit) m_pYEdit->SetText(text);
    text.Format(L"%d", MacroEventDelay(vertical));
    if (m_pDelayEdit) m_pDelayEdit->SetText(text);
}

// Matches the caption to the check state, with the same texts that ReadBulletEvents sets when it
// loads a bullet.
void CShootControlUI::UpdateXDirectionText() {
    if (m_pXCheck) m_pXCheck->SetText(m_pXCheck->IsSelected() ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text");
}

void CShootControlUI::UpdateYDirectionText() {
    if (m_pYCheck) m_pYCheck->SetText(m_pYCheck->IsSelected() ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text");
}

void CShootControlUI::ImportShootData(const CDuiString& path) {
    if (path.IsEmpty()) return;
    CopyFileText(path, GetShootDataPath(m_currentGun), true);
    // Selecting the same bullet again reloads the fields from the file just copied.
    SelectBullet(m_currentBullet);
}

// Copies the stored file, so field edits that have not been saved are not in the export.
void CShootControlUI::ExportShootData(const CDuiString& path) {
    if (path.IsEmpty()) return;
    CopyFileText(GetShootDataPath(m_currentGun), path);
}

void CShootControlUI::ResetCurrentGun() { ResetShootData(m_currentGun); }

void CShootControlUI::ResetShootData(int gun) {
    if (gun < 0 || gun >= m_gunCount) return;
    CopyFileText(GetDefaultShootDataPath(gun), GetShootDataPath(gun), true);
    // Reloads the current gun's bullet, whichever gun was reset, so the fields keep showing the
    // selected gun.
    SelectBullet(m_currentBullet);
}
