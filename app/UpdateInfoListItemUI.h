#pragma once
// A row of the settings window's update list.
#include "UIlib.h"

class CUpdateInfoListItemUI : public DuiLib::CListContainerElementUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new CUpdateInfoListItemUI(); }
    LPCTSTR GetClass() const override { return L"UpdateInfoListItemUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override {
        if (_wcsicmp(pstrName, L"UpdateInfoListItem") == 0) return this;
        return CListContainerElementUI::GetInterface(pstrName);
    }
};
