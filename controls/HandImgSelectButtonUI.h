#pragma once
// A button that shows a window onto a larger "hand" image; dragging inside it pans the
// window so that the picture follows the pointer.
#include "UIlib.h"

namespace DuiLib {

class CHandImgSelectButtonUI : public CButtonUI {
public:
    CHandImgSelectButtonUI() = default;
    ~CHandImgSelectButtonUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // Loads the image; when it loads, the source window starts at the image's top-left corner.
    void SetHandImage(LPCTSTR pStrName);
    CDuiString GetHandImage() const { return m_sHandImage; }
    CDuiString GetDrawImage() const { return m_sDrawImage; }
    RECT GetSourceRect() const { return m_rcSource; }

protected:
    void Pan(POINT pt);
    void ComposeDrawImage();

    CDuiString m_sHandImage;
    CDuiString m_sDrawImage;
    RECT m_rcSource = {0, 0, 0, 0};
    int m_nImageHeight = 0;
    int m_nImageWidth = 0;
    BYTE m_bPanning = 0;
    POINT m_ptLast = {0, 0};
};

} // namespace DuiLib
