#pragma once
// The container of a page's light picture: dragging a rectangle over it marks the key buttons
// the rectangle meets, then raises "click_select_end".
#include "UIlib.h"

namespace DuiLib {

class CSelectPanelUI : public CVerticalLayoutUI {
public:
    CSelectPanelUI() = default;
    ~CSelectPanelUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;

    RECT GetSelectRect() const { return m_rcSelect; }
    bool IsDragging() const { return m_bDragging != 0; }

protected:
    POINT m_ptStart = {0, 0};
    POINT m_ptCurrent = {0, 0};
    BYTE m_bDragging = 0;
    int m_nPressed = 0;
    RECT m_rcSelect = {0, 0, 0, 0};
};

} // namespace DuiLib
