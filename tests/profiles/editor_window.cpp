#include "editor_window.h"
#include "ShootControlUI.h"
#include "DeviceProfileUI.h"
#include "MacroControlUI.h"

namespace editortest {

void PrepareSkin() {
    static bool done = false;
    if (done) return;
    done = true;
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourcePath((testsupport::ExeFolder() + L"skin\\").c_str());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    factory->RegistControl(L"CShootControlUI", &CShootControlUI::CreateControl);
    factory->RegistControl(L"CDeviceProfileUI", &CDeviceProfileUI::CreateControl);
    factory->RegistControl(L"CMacroControlUI", &CMacroControlUI::CreateControl);
    // The library's own list, combo and edit classes, for a library build that registers them
    // only with the program's resources.
    if (!factory->IsRegistered(L"Combo")) factory->RegistControl(L"CComboUI", [] { return (DuiLib::CControlUI*)new DuiLib::CComboUI; });
    if (!factory->IsRegistered(L"Edit")) factory->RegistControl(L"CEditUI", [] { return (DuiLib::CControlUI*)new DuiLib::CEditUI; });
    if (!factory->IsRegistered(L"List")) factory->RegistControl(L"CListUI", [] { return (DuiLib::CControlUI*)new DuiLib::CListUI; });
    if (!factory->IsRegistered(L"ListEx")) factory->RegistControl(L"CListExUI", [] { return (DuiLib::CControlUI*)new DuiLib::CListExUI; });
}

EditorWindow& SharedWindow() {
    // Left to the end of the process: a window destroyed by a static destructor would outlive
    // the library's own state.
    static EditorWindow* window = new EditorWindow(L"", 1000, 600);
    return *window;
}

}  // namespace editortest
