#pragma once
// CMagicControlUI: the headset's magic panel: the voice-effect switch and the four voice-effect
// options. Like the voice panel it shows and reads back; its notifications go to the page.
#include "UIlib.h"

class CMagicControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    CMagicControlUI();
    static DuiLib::CControlUI* CreateControl();
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetDeviceType(int type) { m_deviceType = type; }
    int GetDeviceType() const { return m_deviceType; }
    void EnableOptionLayout(bool enable);
    // Selects or clears the switch without notification, then enables the options the same way.
    void SetMagicEnable(bool on);
    bool IsMagicEnable();
    // 1..4 selects that option; 0 none; any other value none and 0.
    void SetMagicType(int type);
    int GetMagicType() const { return m_magicType; }

private:
    DuiLib::COptionUI* TypeOption(int n);

    DuiLib::CControlUI* m_optionLayout = nullptr;
    DuiLib::CControlUI* m_lastOption = nullptr;
    DuiLib::CControlUI* m_enableOption = nullptr;
    int m_deviceType = 0;
    int m_magicType = 0; // MagicVoiceType
};
