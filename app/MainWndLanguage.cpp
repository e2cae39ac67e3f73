// The language: the list in "Language.config", the choice kept in the registry by language ID,
// the language file applied through the resource manager, and the skin's fonts.
#include "AboutWnd.h"
#include "DebugOutput.h"
#include "MainWnd.h"
#include "StringHelpers.h"

using namespace DuiLib;

namespace {
constexpr wchar_t kLanguageValue[] = L"LANGUAGE";
constexpr DWORD kNoStoredLanguage = 520;  // matches no entry: the first language

CDuiString RegistryKeyPath() {
    wchar_t path[128];
    swprintf(path, 128, L"SOFTWARE\\%ls", PRODUCT_NAME);
    return path;
}

struct FontRow {
    int id;  // -1: the default font
    int size;
    bool bold;
    bool underline;
};
const FontRow kFontTable[] = {
    {0, 15, false, false}, {-1, 14, false, false}, {1, 14, false, true}, {2, 18, false, false},
    {3, 30, false, false}, {4, 16, false, false},  {5, 20, false, false}, {6, 22, false, false},
    {7, 14, false, false}, {8, 12, false, false},  {9, 11, false, false}, {10, 10, false, false},
    {11, 28, false, false}, {50, 18, true, false},
};

bool HasOwnFace(int index) { return index == 15 || index == 0 || index == 2; }
}

// The face for a language: three languages have their own; the others share one, set only
// when coming from one of those three (or at the first choice).
LPCTSTR LanguageFontFace(int index, int previousIndex) {
    if (index == 15) return L"Noto Sans Thai";
    if (index == 0) return L"汉仪菱心体简";
    if (index == 2) return L"Noto Sans CJK TC Regular";
    if (previousIndex == -1 || HasOwnFace(previousIndex)) return L"Verdana Unicode MS";
    return nullptr;
}

int CMainWnd::LoadLanguageIndex() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegistryKeyPath().GetData(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD id = kNoStoredLanguage, size = sizeof(id), type = 0;
    if (RegQueryValueExW(key, kLanguageValue, nullptr, &type, reinterpret_cast<BYTE*>(&id), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(id))
        id = kNoStoredLanguage;
    RegCloseKey(key);
    Json::Value list = CJsonFile::ReadJsonFile(GetDefaultDataDir() + L"Language.config");
    if (!list.isObject() || !list["Language"].isArray()) return 0;
    const Json::Value& entries = list["Language"];
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& id_ = entries[i].isObject() ? entries[i]["Language_ID"] : Json::Value();
        if (id_.isIntegral() && id_.asLargestInt() == (Json::LargestInt)id) return (int)i;
    }
    return 0;
}

void CMainWnd::SetLanguage(int index) {
    if (index == m_languageIndex) return;
    Json::Value list = CJsonFile::ReadJsonFile(GetDefaultDataDir() + L"Language.config");
    const Json::Value entries = list.isObject() && list["Language"].isArray() ? list["Language"] : Json::Value();
    bool known = entries.isArray() && index >= 0 && index < (int)entries.size() && entries[index].isObject();
    // An index the list doesn't hold (another process may send any number) changes nothing once
    // a language is applied; at start-up the first index applies even without a list.
    if (!known && (m_languageIndex != -1 || index != 0)) return;
    if (LPCTSTR face = LanguageFontFace(index, m_languageIndex)) SetFonts(face);
    m_languageIndex = index;

    CDuiString name, file;
    int id = 0;
    if (known) {
        const Json::Value& entry = entries[index];
        if (entry["Language_name"].isString()) name = Utf8ToDuiString(entry["Language_name"].asString());
        if (entry["Language_file"].isString()) file = Utf8ToDuiString(entry["Language_file"].asString());
        if (entry["Language_ID"].isIntegral()) id = entry["Language_ID"].asInt();
    }
    CResourceManager* resources = CResourceManager::GetInstance();
    resources->SetLanguage(name.GetData());
    resources->LoadLanguage(file.GetData());
    resources->ReloadText();
    if (known) SaveLanguageId(id);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    for (HWND dialog : {m_setWnd, m_aboutWnd, m_audioLightWnd})
        if (dialog && ::IsWindow(dialog)) ::SendMessageW(dialog, WM_LANGUAGE_CHANGED, 0, 0);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CMainWnd::SaveLanguageId(int languageId) {
    HKEY key = nullptr;
    // The key is made when missing: without it the user's choice would be lost at every start.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath().GetData(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    DWORD value = (DWORD)languageId;
    if (RegSetValueExW(key, kLanguageValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
        ERROR_SUCCESS)
        DebugOutput(L"写成功！");
    RegCloseKey(key);
}

void CMainWnd::SetFonts(LPCTSTR face) {
    m_pm.RemoveAllFonts(true);
    m_pm.RemoveAllFonts(false);
    for (const FontRow& row : kFontTable) {
        if (row.id < 0) m_pm.SetDefaultFont(face, row.size, row.bold, row.underline, false, true);
        else m_pm.AddFont(row.id, face, row.size, row.bold, row.underline, false, true);
    }
}

CDuiString CMainWnd::TranslateKey(LPCTSTR key) {
    CControlUI* probe = m_pm.FindControl(L"str_test");
    if (!probe) return CResourceManager::GetInstance()->TranslateText(key);
    probe->SetText(key);
    return probe->GetText();
}
