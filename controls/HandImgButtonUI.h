#pragma once
// A button that draws an extra "hand" image over its status image and reports the pointer
// entering and leaving it ("msenter", "msleave").
#include "UIlib.h"

namespace DuiLib {

class CHandImgButtonUI : public CButtonUI {
public:
    CHandImgButtonUI() = default;
    ~CHandImgButtonUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    void SetHandImage(LPCTSTR pStrImage);
    CDuiString GetHandImage() const { return m_sHandImage; }

protected:
    CDuiString m_sHandImage;
    CDuiString m_sDeleteNormalImage;
    CDuiString m_sDeleteHotImage;
};

// Shared by both hand-image buttons: hot bit, notification and repaint on enter and leave.
void HandButtonEnterLeave(CControlUI* pControl, UINT& uButtonState, TEventUI& event);
// While the button holds the mouse, its pushed bit follows whether the pointer is inside it.
void HandButtonFollowPointer(const RECT& rcItem, UINT& uButtonState, POINT pt);

} // namespace DuiLib
