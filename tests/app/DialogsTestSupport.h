#pragma once
// Shared by the dialog tests: the program's skin folder as the resource path, and a driver
// that acts on a modal window from inside its modal loop (a thread timer fires there).
#include <windows.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "UIlib.h"

namespace dialogstest {

// Resource path = the skin folder beside the tests, with the program's own resource map
// ("res.xml", which names "XML_MSG" the message skin), loaded as the program loads it.
inline void UseSkin() {
    using namespace DuiLib;
    CPaintManagerUI::SetResourceType(1);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"skin\\").GetData());
    CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
}

inline DuiLib::CPaintManagerUI* ManagerOf(HWND h) {
    for (DuiLib::CPaintManagerUI* pm : DuiLib::CPaintManagerUI::GetPaintManagers())
        if (pm->GetPaintWindow() == h) return pm;
    return nullptr;
}

inline void ClickControl(DuiLib::CPaintManagerUI& pm, LPCTSTR name) {
    pm.UpdateNow();
    DuiLib::CControlUI* c = pm.FindControl(name);
    if (!c) return;
    const RECT& rc = c->GetPos();
    LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND h = pm.GetPaintWindow();
    ::SendMessageW(h, WM_MOUSEMOVE, 0, pt);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    ::SendMessageW(h, WM_LBUTTONUP, 0, pt);
}

// Posted, so that the modal loop's pre-message filters see it as a real key press does.
inline void PressKey(DuiLib::CPaintManagerUI& pm, WPARAM vk) {
    ::PostMessageW(pm.GetPaintWindow(), WM_KEYDOWN, vk, 1);
    ::PostMessageW(pm.GetPaintWindow(), WM_KEYUP, vk, 0xC0000001);
}

// Each tick, once the window of the class is up, the next step runs with its paint manager.
class ModalDriver {
public:
    using Step = std::function<void(DuiLib::CPaintManagerUI&)>;
    ModalDriver(LPCTSTR windowClass, std::vector<Step> steps) : m_class(windowClass), m_steps(std::move(steps)) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 60, &ModalDriver::Tick);
    }
    ~ModalDriver() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalDriver* d = s_current;
        if (!d || d->m_next >= d->m_steps.size()) return;
        HWND h = ::FindWindowW(d->m_class.c_str(), nullptr);
        DuiLib::CPaintManagerUI* pm = h ? ManagerOf(h) : nullptr;
        if (!pm || !::IsWindowVisible(h)) return;
        // A window's first paint ("windowinit") comes before anything the user can do.
        ::UpdateWindow(h);
        d->m_steps[d->m_next++](*pm);
    }
    std::wstring m_class;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    static inline ModalDriver* s_current = nullptr;
};

}  // namespace dialogstest
