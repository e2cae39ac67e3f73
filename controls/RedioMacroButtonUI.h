#pragma once
// The macro radio button: a button that keeps an extra radio image from the skin.
#include "UIlib.h"

namespace DuiLib {

class CRedioMacroButtonUI : public CButtonUI {
public:
    CRedioMacroButtonUI() = default;
    ~CRedioMacroButtonUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoInit() override {}
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    CDuiString GetRedioImage() const { return m_sRedioImage; }

protected:
    CDuiString m_sRedioImage;
};

} // namespace DuiLib
