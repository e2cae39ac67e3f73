/*
 * Draws a device key as a button with two extra layers and reports double clicks on it. Skin
 * attributes supply the images, while SetLightState and SetStateIfChanged supply the values that
 * PaintStatusImage reads at the next repaint. Events other than the double click keep the base
 * button's behaviour.
 */
#include "DeviceKeyButtonUI.h"
#include <cwchar>
#include <cwctype>

namespace DuiLib {

CDeviceKeyButtonUI::~CDeviceKeyButtonUI() = default;

CControlUI* CDeviceKeyButtonUI::CreateControl() { return new CDeviceKeyButtonUI; }

LPCTSTR CDeviceKeyButtonUI::GetClass() const { return L"DeviceKeyButton"; }

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK) {
        // Handled here alone: the base button would treat it as a second press.
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // Sets the same bits as a press, so the button counts as held until the release, which
            // goes to the base class.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
            Invalidate();
        }
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (wcscmp(pstrName, L"lightimage") == 0) SetLightImage(pstrValue);
    else if (wcscmp(pstrName, L"keysetimage") == 0) SetKeySetImage(pstrValue);
    else if (wcscmp(pstrName, L"gmnametextcolor") == 0) {
        while (*pstrValue && (*pstrValue == L'#' || iswspace(*pstrValue))) ++pstrValue;
        // Read as hexadecimal after any leading # and blanks: "#FFCC00" gives 0x00FFCC00, with no
        // alpha added. The value must not be null, since the loop above reads it at once.
        m_dwGmNameTextColor = (DWORD)wcstoul(pstrValue, nullptr, 16);
    } else CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CDeviceKeyButtonUI::SetLightImage(LPCTSTR pStrImage) {
    m_sLightImage = pStrImage ? pStrImage : L"";
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(LPCTSTR pStrImage) {
    m_sKeySetImage = pStrImage ? pStrImage : L"";
    Invalidate();
}

void CDeviceKeyButtonUI::SetLightState(DWORD dwColor, int nLevel, bool bShown) {
    m_dwLightColor = dwColor;
    m_nLightLevel = nLevel;
    m_bLightShown = bShown;
}

void CDeviceKeyButtonUI::SetStateIfChanged(int nState) {
    // An unchanged state returns early, so repeated calls with the same value cause no repaint.
    if (m_nKeySetState == nState) return;
    m_nKeySetState = nState;
    Invalidate();
}

void CDeviceKeyButtonUI::PaintBkColor(HDC hDC) { CButtonUI::PaintBkColor(hDC); }

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
    // Order sets the layering: the base status image lies lowest, then the tinted light, then the
    // key-set image on top.
    CButtonUI::PaintStatusImage(hDC);
    if (m_bLightShown)
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, nullptr, nullptr,
                                       m_dwLightColor, m_nLightLevel, true);
    if (m_nKeySetState == 0)
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sKeySetImage, nullptr, nullptr, 0, 0,
                                       false);
}

} // namespace DuiLib
