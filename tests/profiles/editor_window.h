#pragma once
// A real window for the editor controls: the program's skin folder beside the test program as
// the resource path, the editor classes registered with the control factory as the program
// registers them, and a skin given as XML text.
#include <functional>
#include <string>
#include "../duilib/DuiTestWindow.h"
#include "profile_test_support.h"

namespace editortest {

// Points the UI library at the "skin" folder beside the test program and registers the
// program's editor controls (once per process).
void PrepareSkin();

// A window around one skin element (e.g. <DeviceProfile name="DeviceProfileItem">...),
// opened and laid out.
class EditorWindow : public duitest::TestWindow {
public:
    explicit EditorWindow(const std::wstring& body, int cx = 900, int cy = 500)
        : duitest::TestWindow(L"<Window size=\"" + std::to_wstring(cx) + L"," + std::to_wstring(cy) +
                              L"\"><VerticalLayout>" + body + L"</VerticalLayout></Window>") {
        PrepareSkin();
        Open(cx, cy);
    }
    ~EditorWindow() { Destroy(); }
    // Handles window messages before the UI library (hook messages in the recorder tests).
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        if (onMessage && onMessage(uMsg, wParam, lParam)) {
            bHandled = true;
            return 0;
        }
        return duitest::TestWindow::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    std::function<bool(UINT, WPARAM, LPARAM)> onMessage;

    // Replaces the window's content by the controls of a skin fragment (one root element) and
    // lays them out: a new control tree without the cost of a new window.
    DuiLib::CControlUI* Mount(const std::wstring& fragment) {
        auto* host = static_cast<DuiLib::CContainerUI*>(PM().GetRoot());
        host->RemoveAll();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(fragment.c_str(), nullptr, nullptr, &PM(), host);
        if (root) host->Add(root);
        Layout();
        notes.clear();
        return root;
    }
};

// One window for a whole test program: created on first use, destroyed at exit.
EditorWindow& SharedWindow();

}  // namespace editortest
