#pragma once
// A list row that frames itself while the pointer is over it and reports context menus.
#include "UIlib.h"

class CCloudShareListItemUI : public DuiLib::CListContainerElementUI {
public:
    CCloudShareListItemUI() = default;
    ~CCloudShareListItemUI() override;
    static DuiLib::CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override { return CListContainerElementUI::GetInterface(pstrName); }
    bool Activate() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;
};
