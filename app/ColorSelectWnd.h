#pragma once
// The colour palette window: one colour picked from the palette, the preset swatches, the
// user's collected swatches or typed red, green and blue values. The swatches are kept in the
// user's "color_option_info.config".
#include <windows.h>
#include "UIlib.h"
#include "AboutWnd.h"

class CColorSelectWnd : public DuiLib::WindowImplBase {
public:
    CColorSelectWnd() = default;
    ~CColorSelectWnd() override = default;

    LPCTSTR GetWindowClassName() const override { return L"ColorSelectWnd"; }
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    void OnKillFocus(DuiLib::TNotifyUI& msg);
    void OnCheckClick(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);

    void SetDPI(int dpi);
    int GetDPI() const { return m_dpi; }
    void SetColor(int color);
    int GetColor() const { return m_color; }
    void Show7Color(bool show);
    void SelectSevenColor(int flag);
    int GetSevenColor() const { return m_sevenColor; }
    int GetShowColor();
    int GetPresetIndex() const { return m_presetIndex; }
    int GetCollectIndex() const { return m_collectIndex; }

    void StoreCollectColor();
    void LoadColorOptions();
    void SaveColorOptions();
    void LoadCollectColors();
    void SaveCollectColors();

    // The user's file and the template it is first copied from.
    static DuiLib::CDuiString UserFilePath();
    static DuiLib::CDuiString TemplateFilePath();

protected:
    DuiLib::CDuiString GetSkinFile() override { return L"PalletDialog.xml"; }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    void ShowInEdits(DWORD color);

    dialogs::TitleButtons m_title;
    DuiLib::CControlUI* m_pLaterBtn = nullptr;
    DuiLib::CColorPaletteUI* m_pPallet = nullptr;
    int m_color = 0;
    int m_dpi = 96;
    int m_presetIndex = 4;
    int m_collectIndex = 0;
    int m_sevenColor = 0;

    DUI_DECLARE_MESSAGE_MAP()
};
