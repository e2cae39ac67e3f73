#pragma once
// CDialogBuilder builds a control tree from skin XML; CControlFactory creates controls by tag.
#include "UIDefine.h"
#include <map>
#include <string>

namespace pugi { class xml_node; }

namespace DuiLib {

class CControlUI;

typedef CControlUI* (*CreateClass)();

class CControlFactory {
public:
    static CControlFactory* GetInstance();
    // Makes a class creatable from skin XML. A tag matches a registered name compared without
    // case as the tag itself, "C" + tag, "C" + tag + "UI" or tag + "UI".
    void RegistControl(LPCTSTR lpszControlName, CreateClass pFunc);
    CControlUI* CreateControl(LPCTSTR pstrTag) const;
    bool IsRegistered(LPCTSTR pstrTag) const;

private:
    CControlFactory();
    CreateClass Find(LPCTSTR pstrTag) const;
    struct NoCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, CreateClass, NoCaseLess> m_map;
};

// Registers a control class with the factory when the program starts:
//   DUI_REGISTER_CONTROL(CEditUI)   → creatable as <Edit>, <CEdit> or <CEditUI>.
struct CControlRegistrar {
    CControlRegistrar(LPCTSTR name, CreateClass pFunc) { CControlFactory::GetInstance()->RegistControl(name, pFunc); }
};
#define DUI_REGISTER_CONTROL(cls) \
    static ::DuiLib::CControlRegistrar s_dui_registrar_##cls(L## #cls, []() -> ::DuiLib::CControlUI* { return new cls; })

class CDialogBuilder {
public:
    CDialogBuilder() = default;
    // xml: a resource name mapped by res.xml ("XML_MAIN"), a file below the resource path, an
    // absolute path, or XML text (starting with '<'). The root element is <Window> (window
    // attributes, <Font>, <Image>, <Default>, <Style>, <Include> and one root control) or a
    // control. Returns the root control, or null when the file is missing or not XML.
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // Last parse error (empty when none).
    CDuiString GetLastErrorMessage() const { return m_sError; }
    // Skin file path Create would read for a name (resource map, then resource path).
    static CDuiString ResolveSkinPath(LPCTSTR xml);

private:
    CControlUI* Parse(const pugi::xml_node& parent, CControlUI* pParent, CPaintManagerUI* pManager, int depth);
    void ParseWindowChild(const pugi::xml_node& node, CPaintManagerUI* pManager, int depth, CControlUI*& pRoot,
                          CControlUI* pParent);
    CControlUI* CreateByTag(LPCTSTR tag) const;

    IDialogBuilderCallback* m_pCallback = nullptr;
    CDuiString m_sError;
};

} // namespace DuiLib
