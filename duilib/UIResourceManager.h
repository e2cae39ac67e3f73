#pragma once
// CResourceManager: the process-wide store of skin resource names (res.xml) and of the
// current language's texts. A control in language-key mode asks it for the text of its key.
#include <windows.h>
#include <map>
#include <string>
#include "UIString.h"

namespace DuiLib {

// A window can answer language keys itself before the language file is asked; returning
// null or an empty text means "no text of mine".
class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

class CResourceManager {
public:
    static CResourceManager* GetInstance();

    // Reads the resource map: <Res><Xml name="XML_MAIN" file="main.xml"/>...</Res>.
    // A relative file name is below the resource path. Returns false when the file is
    // missing or not XML (the map then stays as it was).
    bool LoadResource(LPCTSTR xml, LPCTSTR type = nullptr);
    // The skin file a resource name stands for, or null when the name is not mapped.
    LPCTSTR GetXmlPath(LPCTSTR name) const;
    LPCTSTR GetImagePath(LPCTSTR name) const;
    // Drops every map and the language texts (called once at tear-down).
    void Release();

    void SetLanguage(LPCTSTR name) { m_language = name ? name : L""; }
    LPCTSTR GetLanguage() const { return m_language.c_str(); }
    // Replaces the language texts with those of the file (see docs/controls.md). A relative
    // file name is below the resource path. An empty name, a missing or broken file leaves
    // no texts loaded and returns false: keys then show as themselves.
    bool LoadLanguage(LPCTSTR file);
    // Adds or replaces one text (the same store the language file fills).
    void AddText(LPCTSTR id, LPCTSTR text);
    void ResetText() { m_texts.clear(); }
    int GetTextCount() const { return (int)m_texts.size(); }

    void SetTextQueryInterface(IQueryControlText* query) { m_query = query; }
    IQueryControlText* GetTextQueryInterface() const { return m_query; }
    // The text of a language key: the query interface first, then the language file.
    // Null when neither knows the key.
    LPCTSTR GetText(LPCTSTR id, LPCTSTR type = nullptr) const;
    // What a control in key mode shows for its text: the translation, else the text itself.
    CDuiString TranslateText(LPCTSTR text) const;

    // After a language switch: every window of the process repaints, and every paint
    // manager relays out, so that texts given as keys show in the new language.
    void ReloadText();

    // A relative name below the resource path (the program folder while none is set).
    static CDuiString ResolvePath(LPCTSTR file);

private:
    CResourceManager() = default;
    struct NoCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, std::wstring, NoCaseLess> m_xmls;
    std::map<std::wstring, std::wstring, NoCaseLess> m_images;
    std::map<std::wstring, std::wstring> m_texts;  // keys are exact
    std::wstring m_language;
    IQueryControlText* m_query = nullptr;
};

} // namespace DuiLib
