#pragma once
// The settings window: a modal popup with the language chooser and the update page. The update
// page lists the application and the connected devices with their installed and offered
// versions; a check thread asks the update service about each row when the window opens.
// Nothing is downloaded or installed: chosen updates only go into the waiting state.
#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "AboutWnd.h"
#include "UIlib.h"
#include "UpdateCheck.h"

class CUpdateInfoListItemUI;

// What the check thread shares with its window. The window and the thread each hold it, so a
// thread still waiting for the service when the window goes away ends on its own later and frees
// nothing the window uses.
struct UpdateCheckParam {
    HWND window = nullptr;      // the thread hands its list and status work to this window's thread
    HANDLE stopEvent = nullptr; // manual reset
    UpdateIdentityList rows;    // the rows to query, copied when the thread starts
    ~UpdateCheckParam();
};

// The statuses of the update page's status line.
enum UpdateStatus {
    kStatusChecking = 0,
    kStatusOffered = 1,
    kStatusNoInformation = 2,
    kStatusUpdating = 3,
    kStatusUpToDate = 4,
};

// The status after a check: offered when a row offers an update, else no information when every
// row failed (also when there were none), else up to date.
int DecideUpdateStatus(bool anyOffered, int failures, int rowCount);

// The placeholder record of a row before (or instead of) an answer: its name, its installed
// version as shown and the up-to-date state.
UpdateInfo MakePlaceholderUpdate(const ProductIdentityRow& row);

// "%d-%d-%d" of the local date, without leading zeros (2024-3-7).
DuiLib::CDuiString FormatCheckDate(const SYSTEMTIME& localTime);

constexpr int SETWND_THREAD_SLOTS = 3;
// The check thread's hand-over of list and status work to the window's thread (sent, lParam: the
// step record on the thread's stack).
constexpr UINT WM_UPDATE_CHECK_STEP = WM_APP + 0x131;
constexpr int SETWND_WIDTH = 630;
constexpr int SETWND_HEIGHT = 500;
constexpr DWORD SETWND_STOP_WAIT_MS = 500;

class CSetWnd : public DuiLib::WindowImplBase {
public:
    CSetWnd();
    ~CSetWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"SetWnd"; }
    // The opener owns the object and destroys it after the modal run.
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void OnWindowInit(DuiLib::TNotifyUI& msg);

    // Set by the opener, in this order, before the window is shown.
    void SetDPI(int dpi);
    int GetDPI() const { return m_dpi; }
    SIZE GetWindowSize() const;
    void SetOwner(HWND owner, int languageIndex);
    void SetDeviceList(const UpdateIdentityList& rows);
    // Stops the check thread: sets the stop events and waits a bounded time while still handling
    // the work the thread hands over; a thread still busy with the service is left to end alone.
    void StopThreads();

    // The language chooser, filled from "Language.config".
    void LoadLanguages();
    int GetLanguageIndex() const { return m_languageIndex; }

    // The update list (UpdateList.cpp).
    static unsigned __stdcall UpdateCheckThread(void* param);
    bool AddUpdateListItem(UpdateInfo info);
    // answered: the record is a real answer of the service (only such a check is recorded).
    bool ShowUpdateResult(UpdateInfo info, int index, bool answered = true);
    void SetUpdateStatus(int status);
    int GetUpdateStatus() const { return m_status; }
    // The final pass after the queries; true when some row offers an update.
    bool EnableOfferedRows();
    void QueueCheckedUpdates();
    // Whether a row's state keeps the window open (a transfer at work).
    bool IsTransferActive();
    void OnUpdateProgress(int code, int value);
    const std::vector<UpdateInfo>& GetUpdates() const { return m_updates; }
    CUpdateInfoListItemUI* GetUpdateRow(int index);
    DuiLib::CDuiString GetLastCheck() const { return m_lastCheck; }
    HANDLE GetCheckThread() const { return m_threads[0]; }

    static DuiLib::CDuiString GetDefaultDataDir();
    static DuiLib::CDuiString GetUserDataDir();
    static DuiLib::CDuiString GetUpdateDataDir();
    static DuiLib::CDuiString GetUpdateTimeFile() { return GetUserDataDir() + L"updatetime.config"; }

protected:
    DuiLib::CDuiString GetSkinFile() override { return L"setwnd.xml"; }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    void ReadLastCheck();
    void RecordCheckDate();
    void StartCheckThread();
    LRESULT OnCheckStep(LPARAM lParam);
    void ShowUpdateButton(bool shown);

    std::array<std::shared_ptr<UpdateCheckParam>, SETWND_THREAD_SLOTS> m_params{};
    std::array<HANDLE, SETWND_THREAD_SLOTS> m_threads{};
    UpdateIdentityList m_rows;
    std::vector<UpdateInfo> m_updates;
    DuiLib::CListUI* m_updateList = nullptr;
    CUpdateInfoListItemUI* m_currentUpdateRow = nullptr;  // none: this program transfers nothing
    int m_rowCount = 0;
    dialogs::TitleButtons m_title;
    DuiLib::CControlUI* m_laterBtn = nullptr;
    DuiLib::CComboUI* m_languageCombo = nullptr;
    HWND m_owner = nullptr;
    int m_languageIndex = -1;
    int m_dpi = 96;
    DuiLib::CDuiString m_lastCheck;
    DuiLib::CDuiString m_checkedToday;  // the date this window's check recorded, if any
    int m_status = 0;

    DUI_DECLARE_MESSAGE_MAP()
};

// Opens the settings window over the owner as the main window does: created hidden (630 by 500),
// given the DPI, the owner and its language index and the rows whose version is not 0; placed
// beside the owner's right edge (centred = 0) or centred, run modally and destroyed. `handle`
// holds the window while it is open and is cleared when the modal loop ends. Returns the modal
// result (0), or -1 when the window could not be made.
int OpenSetWnd(HWND owner, int dpi, int languageIndex, const UpdateIdentityList& rows, int centred, HWND& handle);
