#pragma once
// A list or combo row whose content (two texts and a delay edit) comes from its own skin file.
#include "UIlib.h"

namespace DuiLib {

class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI {
public:
    CComboEditContainerElementUI() = default;
    ~CComboEditContainerElementUI() override;
    static CControlUI* CreateControl();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override { return CListContainerElementUI::GetControlFlags(); }
    // Builds the row's content again from its skin file, in place of what it held.
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC) override {}
    void Notify(TNotifyUI& msg) override;

    CControlUI* GetText1() const { return m_pText1; }
    CControlUI* GetText2() const { return m_pText2; }
    CControlUI* GetDelayEdit() const { return m_pDelayEdit; }
    bool IsChanged() const { return m_bChanged != 0; }

protected:
    CControlUI* m_pText1 = nullptr;
    CControlUI* m_pText2 = nullptr;
    CControlUI* m_pDelayEdit = nullptr;
    BYTE m_bChanged = 0;
};

} // namespace DuiLib
