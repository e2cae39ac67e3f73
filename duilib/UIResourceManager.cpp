#include "UIResourceManager.h"
#include <pugixml.hpp>
#include <shlwapi.h>
#include "UIManager.h"

namespace DuiLib {

CResourceManager* CResourceManager::GetInstance() {
    static CResourceManager instance;
    return &instance;
}

CDuiString CResourceManager::ResolvePath(LPCTSTR file) {
    if (!file || !*file) return CDuiString();
    if (!PathIsRelativeW(file)) return CDuiString(file);
    CDuiString base = CPaintManagerUI::GetResourcePath();
    if (base.IsEmpty()) base = CPaintManagerUI::GetInstancePath();
    return base + file;
}

bool CResourceManager::LoadResource(LPCTSTR xml, LPCTSTR /*type*/) {
    pugi::xml_document doc;
    if (!doc.load_file(ResolvePath(xml).GetData())) return false;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const wchar_t* name = n.attribute(L"name").value();
        const wchar_t* file = n.attribute(L"file").value();
        if (!*file) file = n.attribute(L"path").value();
        if (!*name || !*file) continue;
        if (_wcsicmp(n.name(), L"Xml") == 0) m_xmls[name] = file;
        else if (_wcsicmp(n.name(), L"Image") == 0) m_images[name] = file;
    }
    return true;
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR name) const {
    if (!name) return nullptr;
    auto it = m_xmls.find(name);
    return it == m_xmls.end() ? nullptr : it->second.c_str();
}

LPCTSTR CResourceManager::GetImagePath(LPCTSTR name) const {
    if (!name) return nullptr;
    auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second.c_str();
}

void CResourceManager::Release() {
    m_xmls.clear();
    m_images.clear();
    m_texts.clear();
    m_query = nullptr;
}

bool CResourceManager::LoadLanguage(LPCTSTR file) {
    m_texts.clear();
    if (!file || !*file) return false;
    pugi::xml_document doc;
    if (!doc.load_file(ResolvePath(file).GetData())) return false;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node n = root.child(L"Text"); n; n = n.next_sibling(L"Text")) {
        const wchar_t* id = n.attribute(L"id").value();
        if (!*id) continue;
        pugi::xml_attribute value = n.attribute(L"value");
        m_texts[id] = value ? value.value() : n.text().get();
    }
    return true;
}

void CResourceManager::AddText(LPCTSTR id, LPCTSTR text) {
    if (!id || !*id) return;
    m_texts[id] = text ? text : L"";
}

LPCTSTR CResourceManager::GetText(LPCTSTR id, LPCTSTR type) const {
    if (!id || !*id) return nullptr;
    if (m_query) {
        LPCTSTR t = m_query->QueryControlText(id, type);
        if (t && *t) return t;
    }
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : it->second.c_str();
}

CDuiString CResourceManager::TranslateText(LPCTSTR text) const {
    LPCTSTR t = GetText(text);
    return CDuiString(t ? t : text);
}

namespace {
BOOL CALLBACK InvalidateOne(HWND hwnd, LPARAM) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}
}

void CResourceManager::ReloadText() {
    // Controls in key mode look their text up when they paint or are read, so a new layout
    // (texts change widths) and a repaint of every window show the new language. Pop-ups
    // without a paint manager (menus, drop-downs) repaint too.
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
        if (pm) pm->NeedUpdate();
    EnumThreadWindows(GetCurrentThreadId(), InvalidateOne, 0);
}

} // namespace DuiLib

// ---- control classes of this part of the library ----------------------------------------------
// Registered here because every program that shows a window reaches this module (language
// lookups), so the registrations are always linked in, even for classes that only skins name.
#include "UIDlgBuilder.h"
#include "UIEdit.h"
#include "UIRichEdit.h"
#include "UICombo.h"
#include "UIList.h"
#include "UIProgress.h"
#include "UIColorPalette.h"

namespace DuiLib {
DUI_REGISTER_CONTROL(CEditUI);
DUI_REGISTER_CONTROL(CRichEditUI);
DUI_REGISTER_CONTROL(CComboUI);
DUI_REGISTER_CONTROL(CListUI);
DUI_REGISTER_CONTROL(CListExUI);
DUI_REGISTER_CONTROL(CListHeaderUI);
DUI_REGISTER_CONTROL(CListHeaderItemUI);
DUI_REGISTER_CONTROL(CListLabelElementUI);
DUI_REGISTER_CONTROL(CListTextElementUI);
DUI_REGISTER_CONTROL(CListContainerElementUI);
DUI_REGISTER_CONTROL(CProgressUI);
DUI_REGISTER_CONTROL(CSliderUI);
DUI_REGISTER_CONTROL(CColorPaletteUI);
} // namespace DuiLib
