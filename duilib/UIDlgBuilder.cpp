/*
 * Builds a control tree from skin XML, with a factory that maps tag names to creator functions.
 * Create loads the XML from text or a file, passes window attributes and declarations to the paint
 * manager, and lets Parse build the controls recursively. Parse creates a control, sets its
 * manager and parent, applies default and then own attributes, and finally adds the children. An
 * included skin runs through a nested CDialogBuilder that shares the callback and the manager. The
 * caller receives the finished root as a raw pointer.
 */
#include "UIDlgBuilder.h"
#include "UIButton.h"
#include "UIContainer.h"
#include "UIControl.h"
#include "UILabel.h"
#include "UIManager.h"
#include "UIResourceManager.h"
#include "UIScrollBar.h"
#include <pugixml.hpp>
#include <shlwapi.h>
#include <cwchar>

namespace DuiLib {

// ==== factory ==========================================================================================
CControlFactory::CControlFactory() {
    // Built-in classes are registered under their full class names; Find supplies the "C" and "UI"
    // that a skin may leave out.
    m_map[L"CControlUI"] = []() -> CControlUI* { return new CControlUI; };
    m_map[L"CContainerUI"] = []() -> CControlUI* { return new CContainerUI; };
    m_map[L"CVerticalLayoutUI"] = []() -> CControlUI* { return new CVerticalLayoutUI; };
    m_map[L"CHorizontalLayoutUI"] = []() -> CControlUI* { return new CHorizontalLayoutUI; };
    m_map[L"CTabLayoutUI"] = []() -> CControlUI* { return new CTabLayoutUI; };
    m_map[L"CLabelUI"] = []() -> CControlUI* { return new CLabelUI; };
    m_map[L"CTextUI"] = []() -> CControlUI* { return new CTextUI; };
    m_map[L"CButtonUI"] = []() -> CControlUI* { return new CButtonUI; };
    m_map[L"COptionUI"] = []() -> CControlUI* { return new COptionUI; };
    m_map[L"CCheckBoxUI"] = []() -> CControlUI* { return new CCheckBoxUI; };
    m_map[L"CScrollBarUI"] = []() -> CControlUI* { return new CScrollBarUI; };
}

CControlFactory* CControlFactory::GetInstance() {
    // DUI_REGISTER_CONTROL objects register during static initialization, whose order across
    // source files is not fixed. Creating the factory on first use guarantees that the map and its
    // built-in entries exist by then.
    static CControlFactory factory;
    return &factory;
}

void CControlFactory::RegistControl(LPCTSTR lpszControlName, CreateClass pFunc) {
    if (!lpszControlName || !*lpszControlName || !pFunc) return;
    // A later registration under the same name, compared without case, replaces the earlier one,
    // built-in classes included.
    m_map[lpszControlName] = pFunc;
}

CreateClass CControlFactory::Find(LPCTSTR pstrTag) const {
    if (!pstrTag || !*pstrTag) return nullptr;
    std::wstring tag = pstrTag;
    // The order decides which class wins when several forms are registered. "Button" tries
    // "Button" and "CButton" before it finds "CButtonUI"; "CEdit" finds "CEditUI" only at the last
    // form.
    for (const std::wstring& name : {tag, L"C" + tag, L"C" + tag + L"UI", tag + L"UI"}) {
        auto it = m_map.find(name);
        if (it != m_map.end()) return it->second;
    }
    return nullptr;
}

CControlUI* CControlFactory::CreateControl(LPCTSTR pstrTag) const {
    CreateClass f = Find(pstrTag);
    return f ? f() : nullptr;
}

bool CControlFactory::IsRegistered(LPCTSTR pstrTag) const { return Find(pstrTag) != nullptr; }

// ==== builder ==========================================================================================
namespace {
bool IsTag(const pugi::xml_node& n, LPCTSTR tag) { return _wcsicmp(n.name(), tag) == 0; }

bool AttrBool(const pugi::xml_node& n, LPCTSTR name) { return ParseBool(n.attribute(name).value()); }

// Window-level declarations: fonts, default attributes, styles, images.
bool ApplyDeclaration(const pugi::xml_node& n, CPaintManagerUI* pm) {
    if (IsTag(n, L"Font")) {
        // Without a manager the declaration is dropped but still reported as handled, so that no
        // caller tries to create a control from it.
        if (!pm) return true;
        int id = n.attribute(L"id") ? n.attribute(L"id").as_int() : -1;
        LPCTSTR name = n.attribute(L"name").value();
        int size = n.attribute(L"size").as_int(12);
        bool bold = AttrBool(n, L"bold"), underline = AttrBool(n, L"underline"), italic = AttrBool(n, L"italic");
        bool shared = AttrBool(n, L"shared");
        if (id >= 0) pm->AddFont(id, name, size, bold, underline, italic, shared);
        // A font without an id cannot be addressed by number, so it becomes the default font. One
        // with an id and default="true" is registered both ways.
        if (id < 0 || AttrBool(n, L"default")) pm->SetDefaultFont(name, size, bold, underline, italic, shared);
        return true;
    }
    if (IsTag(n, L"Default")) {
        if (pm) pm->AddDefaultAttributeList(n.attribute(L"name").value(), n.attribute(L"value").value(), AttrBool(n, L"shared"));
        return true;
    }
    if (IsTag(n, L"Style")) {
        if (pm) pm->AddStyle(n.attribute(L"name").value(), n.attribute(L"value").value(), AttrBool(n, L"shared"));
        return true;
    }
    if (IsTag(n, L"Image")) {
        if (pm) pm->GetImageEx(n.attribute(L"name").value(), n.attribute(L"restype").value(),
                               ParseColor(n.attribute(L"mask").value()));
        return true;
    }
    return false;
}
} // namespace

CDuiString CDialogBuilder::ResolveSkinPath(LPCTSTR xml) {
    CDuiString file = xml ? xml : L"";
    if (LPCTSTR mapped = CResourceManager::GetInstance()->GetXmlPath(file)) file = mapped;
    // The mapped path may itself be relative, so this check follows the lookup. The two parts are
    // joined without adding a separator.
    if (!file.IsEmpty() && ::PathIsRelativeW(file)) file = CPaintManagerUI::GetResourcePath() + file;
    file.Replace(L"/", L"\\");
    return file;
}

CControlUI* CDialogBuilder::CreateByTag(LPCTSTR tag) const {
    CControlUI* p = nullptr;
    // The callback is asked before the factory, so a program can also replace the class behind a
    // built-in tag.
    if (m_pCallback) p = m_pCallback->CreateControl(tag);
    if (!p) p = CControlFactory::GetInstance()->CreateControl(tag);
    return p;
}

CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR type, IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    (void)type;
    // Kept for CreateByTag and nested includes during this run; each call to Create replaces it,
    // also with null.
    m_pCallback = pCallback;
    m_sError.Empty();
    if (!xml || !*xml) {
        m_sError = L"no skin given";
        return nullptr;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result res;
    const wchar_t* p = xml;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n' || *p == 0xFEFF) ++p;
    // A leading '<' after blanks and a byte order mark means XML text; anything else is taken as a
    // skin name or path.
    if (*p == L'<') {
        res = doc.load_string(p);
    } else {
        CDuiString path = ResolveSkinPath(xml);
        res = doc.load_file(path.GetData());
    }
    if (!res) {
        m_sError = CDuiString(L"skin not loaded: ") + xml;
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) return nullptr;
    if (IsTag(root, L"Window")) {
        // Window attributes reach the manager before any child is parsed, so they are in place
        // when the controls are created.
        if (pManager)
            for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
                pManager->SetWindowAttribute(a.name(), a.value());
        CControlUI* pRoot = nullptr;
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            ParseWindowChild(n, pManager, 0, pRoot, pParent);
        }
        return pRoot;
    }
    return Parse(root, pParent, pManager, 0);
}

void CDialogBuilder::ParseWindowChild(const pugi::xml_node& node, CPaintManagerUI* pManager, int depth, CControlUI*& pRoot,
                                      CControlUI* pParent) {
    // Checked before the root test, so declarations that follow the root control still reach the
    // manager. Defaults declared there come too late for the controls already built.
    if (ApplyDeclaration(node, pManager)) return;
    if (pRoot) return;  // one root control per window
    pRoot = Parse(node, pParent, pManager, depth);
}

CControlUI* CDialogBuilder::Parse(const pugi::xml_node& node, CControlUI* pParent, CPaintManagerUI* pManager, int depth) {
    if (depth > 64) return nullptr;  // a skin including itself
    if (ApplyDeclaration(node, pManager)) return nullptr;
    // Reached for an include that is a direct child of Window or the document's own root. Includes
    // inside a control are handled in the child loop below, which also reads count.
    if (IsTag(node, L"Include")) {
        // The included skin's root control takes this element's place.
        CDialogBuilder sub;
        return sub.Create(node.attribute(L"source").value(), nullptr, m_pCallback, pManager, pParent);
    }
    CControlUI* pControl = CreateByTag(node.name());
    if (!pControl) return nullptr;  // unknown tag: skipped with its children
    pControl->SetManager(pManager, pParent, false);
    if (pManager) {
        // Looked up by the tag as the skin spells it, and applied first so that the element's own
        // attributes can override the defaults.
        LPCTSTR defaults = pManager->GetDefaultAttributeList(node.name());
        if (defaults) pControl->ApplyAttributeList(defaults);
    }
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) pControl->SetAttribute(a.name(), a.value());
    // The cast starts from a void pointer and cannot adjust the address, so GetInterface must
    // return exactly an IContainerUI pointer for this name. Null means the control takes no
    // children.
    auto* container = static_cast<IContainerUI*>(pControl->GetInterface(DUI_CTR_ICONTAINER));
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (IsTag(c, L"Include")) {
            int count = c.attribute(L"count").as_int(1);
            // Each pass parses the skin again and yields a separate tree: count="3" adds three
            // copies, and zero or less adds none.
            for (int i = 0; i < count; ++i) {
                CDialogBuilder sub;
                CControlUI* child = sub.Create(c.attribute(L"source").value(), nullptr, m_pCallback, pManager, pControl);
                if (!child) continue;
                if (container) container->Add(child);
                else delete child;
            }
            continue;
        }
        CControlUI* child = Parse(c, pControl, pManager, depth + 1);
        if (!child) continue;
        // A child that no container can take is freed here, since nothing else holds it.
        if (container) container->Add(child);
        else delete child;
    }
    return pControl;
}

} // namespace DuiLib
