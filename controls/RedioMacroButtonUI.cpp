/*
 * Events, painting and attributes go through to the base button, except one skin attribute that is
 * stored here.
 */
#include "RedioMacroButtonUI.h"

namespace DuiLib {

CRedioMacroButtonUI::~CRedioMacroButtonUI() = default;

CControlUI* CRedioMacroButtonUI::CreateControl() { return new CRedioMacroButtonUI; }

LPCTSTR CRedioMacroButtonUI::GetClass() const { return L"RedioMacroButton"; }

void CRedioMacroButtonUI::DoEvent(TEventUI& event) { CButtonUI::DoEvent(event); }

void CRedioMacroButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The match ignores letter case, and the base never sees this attribute.
    if (_wcsicmp(pstrName, L"redioimage") == 0) m_sRedioImage = pstrValue;
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CRedioMacroButtonUI::PaintStatusImage(HDC hDC) { CButtonUI::PaintStatusImage(hDC); }

} // namespace DuiLib
