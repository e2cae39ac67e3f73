#pragma once
// A row of the settings window's update list: a check box with the product's name, the installed
// and the offered version, a status text, a progress mark with its percentage and a done mark.
// The row's state (0 to 8) sets the status text, which marks show, whether the check box can be
// used and the check box's colours.
#include "CloudShareListItemUI.h"
#include "UIlib.h"

// The row states.
enum UpdateRowState {
    kRowNoUpdate = 0,
    kRowOffered = 1,
    kRowOfferedToo = 2,
    kRowWaiting = 3,
    kRowDownloading = 4,
    kRowDownloaded = 5,
    kRowUpdating = 6,
    kRowUpToDate = 7,
    kRowFailed = 8,
};

// The hover frame, the "itemactivate" on activation and the context-menu notification are those
// of the cloud-share rows; only the frame's condition differs (a checked row draws none).
class CUpdateInfoListItemUI : public CCloudShareListItemUI {
public:
    CUpdateInfoListItemUI() = default;
    ~CUpdateInfoListItemUI() override;
    static DuiLib::CControlUI* CreateControl() { return new CUpdateInfoListItemUI(); }

    LPCTSTR GetClass() const override { return L"UpdateInfoListItemUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;

    void SetNewRev(LPCTSTR text);
    DuiLib::CDuiString GetNewRev();
    void SetOldRev(LPCTSTR text);
    void SetCheckText(LPCTSTR text);
    void SetStatusText(LPCTSTR key);
    void ShowDownloading(bool shown);
    void ShowDone(bool shown);
    void SetProgress(int percent);
    int GetProgress() const { return m_progress; }
    bool IsChecked();
    void SetChecked(bool checked);
    void EnableCheck(bool enabled);
    void SetCheckTextColor(DWORD colour);
    void SetCheckDisabledTextColor(DWORD colour);
    void SetCheckSelectedTextColor(DWORD colour);
    void SetState(int state);
    int GetState() const { return m_state; }

    // The sub-controls by name, looked up on first use (null when the row's skin lacks one).
    DuiLib::COptionUI* CheckBox();
    DuiLib::CControlUI* Part(int which);

private:
    enum { kNewRev, kOldRev, kStatusText, kDoneMark, kProgressMark, kProgressValue, kPartCount };
    DuiLib::COptionUI* m_check = nullptr;
    bool m_checkLooked = false;
    DuiLib::CControlUI* m_parts[kPartCount] = {};
    bool m_looked[kPartCount] = {};
    int m_state = 0;
    int m_progress = 0;
};
