#pragma once
// One key or light-emitting area of a device picture: a button that tints its light image with
// the LED's current colour and marks a key whose assignment differs from its label.
#include "UIlib.h"

namespace DuiLib {

class CDeviceKeyButtonUI : public CButtonUI {
public:
    CDeviceKeyButtonUI() = default;
    ~CDeviceKeyButtonUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    void DoInit() override {}
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

    void SetLightImage(LPCTSTR pStrImage);
    void SetKeySetImage(LPCTSTR pStrImage);
    CDuiString GetLightImage() const { return m_sLightImage; }
    CDuiString GetKeySetImage() const { return m_sKeySetImage; }
    // Colour packed red bits 0-7, blue 8-15, green 16-23; handed to the image drawing as is.
    // No repaint here: the page repaints its picture on its own timer.
    void SetLightState(DWORD dwColor, int nLevel, bool bShown);
    DWORD GetLightColor() const { return m_dwLightColor; }
    int GetLightLevel() const { return m_nLightLevel; }
    bool IsLightShown() const { return m_bLightShown; }
    // 0: the key's assignment differs from its label (the key-set image is drawn).
    void SetStateIfChanged(int nState);
    int GetKeySetState() const { return m_nKeySetState; }
    void SetMarked(int nMarked) { m_nMarked = nMarked; }
    int IsMarked() const { return m_nMarked; }
    DWORD GetGmNameTextColor() const { return m_dwGmNameTextColor; }

protected:
    CDuiString m_sLightImage;
    CDuiString m_sKeySetImage;
    int m_nKeySetState = 1;
    bool m_bLightShown = false;
    DWORD m_dwLightColor = 255;
    int m_nLightLevel = 200;
    int m_nMarked = 0;
    DWORD m_dwGmNameTextColor = 0;  // parsed from the skin; nothing paints with it
};

} // namespace DuiLib
