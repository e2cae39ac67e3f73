#pragma once
// CMainWnd: the program's one main window. It is built from the skin "XML_MAIN", owns the lists
// of device pages and power panels, the worker threads (device scan, companion watchdog, lighting
// sync), the tray icon, the input hook and the state that the command handlers share, and routes
// every notification of the skin to a command on the current device page.
//
// Its members are many, so its sources are split by concern; each section below names the file
// that defines it.
#include <windows.h>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>
#include "UIlib.h"
#include "CCriticalSection.h"
#include "DeviceHook.h"
#include "DeviceScanThread.h"
#include "HidDeviceId.h"
#include "JsonFile.h"
#include "ShellMessages.h"
#include "SkinObserver.h"
#include "AudioStyleInfo.h"
#include "UpdateCheck.h"
#include <json/json.h>

class CTarnockUSBDevice;
class CTarnockKeyboardDevice;
class CTarnockMouseDevice;
class CTarnockMousePadDevice;
class CTarnockHS4170Device;
class CMpDevicePowerUI;
class CDeviceOptionUI;
class CKeySetControlUI;
class CMacroControlUI;
class CMainWnd;

// Start parameter of a main-window worker thread.
struct MainWndThreadParam {
    CMainWnd* mainWnd = nullptr;
    HANDLE stopEvent = nullptr;
};

// Process-wide values set at start-up: the main window's handle (the scan thread sends and posts
// to it) and the primary screen's size, which the lighting commands pass to the pages.
extern HWND MainWindowHandle;
extern int ScreenWidth;
extern int ScreenHeight;

// The pages by kind and the power panels; the pages themselves belong to the control tree.
struct MainWndPageLists {
    std::vector<CTarnockMousePadDevice*> mousePads;
    std::vector<CTarnockMouseDevice*> mice;
    std::vector<CTarnockKeyboardDevice*> keyboards;
    std::vector<CTarnockHS4170Device*> headsets;
    std::vector<CMpDevicePowerUI*> powerPanels;
};

// Worker slots.
constexpr int MAIN_WORKER_SLOTS = 20;
constexpr int WORKER_SLOT_DEVICE_SCAN = 0;
constexpr int WORKER_SLOT_COMPANION = 1;
constexpr int WORKER_SLOT_LIGHT_SYNC = 8;
constexpr DWORD WORKER_STOP_WAIT_MS = 1000;

// Timers of the main window (each runs once per start).
constexpr UINT MAIN_TIMER_STARTUP_LAYOUT = 1011;
constexpr UINT MAIN_TIMER_TRAY_MENU = 1032;
constexpr UINT MAIN_TIMER_PROFILE_SWITCH = 1055;
constexpr UINT MAIN_TIMER_GAME_RESTORE = 1066;
constexpr UINT GAME_RESTORE_DELAY_MS = 5000;

// The "mainpage" virtual window: notifications of controls inside it end here.
class CMainPage : public DuiLib::CNotifyPump {
public:
    void SetOwner(DuiLib::CPaintManagerUI* pm) { m_pm = pm; }
    void OnClick(DuiLib::TNotifyUI&) {}
    void OnSelectChanged(DuiLib::TNotifyUI&) {}
    void OnItemClick(DuiLib::TNotifyUI&) {}

private:
    DuiLib::CPaintManagerUI* m_pm = nullptr;
    DUI_DECLARE_MESSAGE_MAP()
};

class CMainWnd : public DuiLib::WindowImplBase,
                 public DuiLib::CWebBrowserEventHandler,
                 public ReceiverImpl<int, SkinChangedParam> {
public:
    CMainWnd();
    ~CMainWnd() override;

    // ---- construction, start-up and shutdown (MainWnd.cpp) --------------------------------
    LPCTSTR GetWindowClassName() const override { return L"MainWnd"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    DuiLib::CDuiString GetSkinFile() override { return L"XML_MAIN"; }
    void InitWindow() override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;
    HRESULT GetHostInfo(void* pInfo) override;
    void OnWindowInit();
    void CreateInitialDevicePages();
    void ShowAndActivate(int flag);
    void StopWorkerThreads();
    // The worker thread of a slot (null when it has none) — for tests and the shutdown.
    HANDLE GetWorkerThread(int slot) const { return slot >= 0 && slot < MAIN_WORKER_SLOTS ? m_threads[slot] : nullptr; }

    // ---- messages, timers, notifications, game events (MainWndMessages.cpp) --------------
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    void Notify(DuiLib::TNotifyUI& msg) override;
    void OnGameEvent(WPARAM wParam, LPARAM lParam);
    void RestoreLightAfterGameEvent();
    // A page that goes away takes a game's temporary mode with it: nothing is left to restore.
    void ForgetGameEventPage(CTarnockUSBDevice* page) {
        if (m_gameEventPage == page) m_gameEventPage = nullptr;
    }
    bool IsSystemAwake() const;
    int GetLightingOwnership() const { return m_lightingOwnership; }
    const int* SpectrumBuffer() const { return m_spectrum; }

    // ---- tray icon and menus (MainWndTray.cpp) -------------------------------------------
    void ShowTrayMenu();
    void ShowMacroActionMenu(DuiLib::CControlUI* control);
    void OnMenuCommand(const DuiLib::CDuiString& name);
    void OnTrayLeftClick();
    // The mice's and the keyboards' status reads pause while the window is hidden.
    void PauseStatusReads(int paused);

    // ---- language (MainWndLanguage.cpp) ---------------------------------------------------
    int LoadLanguageIndex();
    void SetLanguage(int index);
    void SaveLanguageId(int languageId);
    void SetFonts(LPCTSTR face);
    int GetLanguageIndex() const { return m_languageIndex; }
    // The text of a language key through the hidden "str_test" label.
    DuiLib::CDuiString TranslateKey(LPCTSTR key);

    // ---- DPI layout and data folders (MainWndLayout.cpp) ---------------------------------
    void ApplyDpiLayout();
    void OnDisplayChange();
    static DuiLib::CDuiString GetDefaultDataDir();
    static DuiLib::CDuiString GetUserDataDir();
    // The user's local application-data folder (no backslash at the end).
    static DuiLib::CDuiString LocalAppDataFolder(bool createMissing);
    int GetDpi() const { return m_dpi; }

    // ---- lighting sync (LightSync.cpp) ----------------------------------------------------
    void BroadcastSyncColor(BYTE red, BYTE green, BYTE blue, BYTE level);
    // True when some page has an open channel and its same-mode flag set (under the list lock).
    bool HasSyncParticipant();
    CCriticalSection& PageListLock() { return m_pageListLock; }
    static unsigned __stdcall OpenControlPanelThread(void* n);

    // ---- skin change (MainWnd.cpp) --------------------------------------------------------
    int Receive(SkinChangedParam param) override;

    // ---- devices: arrival and removal, 2.4 GHz (MainWndDevices.cpp), page sets (MainWndPages.cpp),
    //      tabs and selection (MainWndTabs.cpp) ---------------------------------------------
    LRESULT OnDeviceArrived(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceRemoved(WPARAM wParam, LPARAM lParam);
    bool HasOptionForDevice(int row);
    void AttachMouse(int row);
    void AttachKeyboard(int row);
    void AttachMousePad(int row);
    void AttachHeadset(int row);
    void DetachMouse(int row);
    void DetachKeyboard(int row);
    void DetachMousePad(int row);
    void DetachHeadset(int row);
    bool IsPartnerPresent(int row);
    void Update24GMode(int row, int sub = 0);
    void AttachSyncInterface(int row, int deviceType);
    void DetachSyncInterface(int row, int deviceType);
    LRESULT On24GPairing(WPARAM wParam, LPARAM lParam);
    // A row of the HID interface table, copied whole under the scan thread's row lock.
    HidDeviceId InterfaceRow(int row);
    int InterfaceRowCount();
    // Device messages that came while the system slept are noted, and on resume the pages are
    // brought in line with the scan thread's table.
    void NoteDeviceChangeWhileAsleep(WPARAM row);
    void ReconcileDevicesAfterResume();
    CCriticalSection& InterfaceRowLock() { return m_interfaceRowLock; }

    CTarnockKeyboardDevice* CreateKeyboardPage(const HidDeviceId& row, int sub);
    CTarnockMouseDevice* CreateMousePage(const HidDeviceId& row, int sub);
    CTarnockMousePadDevice* CreateMousePadPage(const HidDeviceId& row, int sub);
    CTarnockHS4170Device* CreateHeadsetPage(const HidDeviceId& row, int sub);
    void RemoveMousePage(const HidDeviceId& row, int sub);
    void RemoveKeyboardPage(const HidDeviceId& row, int sub);
    void RemoveMousePadPage(const HidDeviceId& row, int sub);
    void RemoveHeadsetPage(const HidDeviceId& row, int sub);
    void RemoveDeviceOption(int powerIndex, int boundIndex);

    void ShowDeviceOption(int index, bool shown, bool select);
    void HideDeviceOption(int index);
    void OnDeviceSelected();
    void SelectPrevDevice();
    void SelectNextDevice();
    // The index of the first shown tab, -1 when none is shown.
    int FindFirstConnectedOption();
    bool FindFirstConnectedOption(int& first, int& count);
    CTarnockUSBDevice* GetCurrentDevicePage();
    void SetMultiDevice(bool multi);
    void SetWindowActive(int flag);
    void SetSoftwareLighting(int flag);
    void CloseChildWindows();
    LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // Tab i of "device_select_layout" (null when it is no device tab) and the number of items.
    CDeviceOptionUI* DeviceTab(int index);
    int DeviceTabCount();

    // ---- clicks, selections, values, focus (MainWndCommands.cpp) -------------------------
    void OnClick(DuiLib::TNotifyUI& msg) override;
    void OnMouseLeave(DuiLib::CControlUI* sender);
    void OnMouseEnter(DuiLib::CControlUI* sender);
    void OnItemSelect(DuiLib::CControlUI* sender);
    void OnItemClick(DuiLib::CControlUI* sender);
    virtual void OnItemActivate(DuiLib::TNotifyUI& msg);
    void OnWindowSize(DuiLib::CControlUI* sender);
    void OnColorChanged(DuiLib::CControlUI* sender);
    void OnSelectChanged(DuiLib::CControlUI* sender);
    void OnValueChanged(DuiLib::CControlUI* sender);
    void OnMoveValueChanged(DuiLib::CControlUI* sender);
    void OnSelectEnd(DuiLib::TNotifyUI& msg);
    void OnKillFocus(DuiLib::CControlUI* sender);
    virtual void OnSetFocus(DuiLib::TNotifyUI& msg);
    void OnMouseSettingOption(int n);
    // Gives the keyboard back: the key-capture hook and a running recording (its macro is
    // saved) end. Safe at any time; the hook is off when it returns.
    void StopInputHook();
    // Ends the key field's capture alone (a recording goes on): the hook gives the keyboard back.
    void EndKeyCapture();
    // StopInputHook, and a key change waiting to be written no longer locks the device UI (for
    // a device that goes away or is left).
    void EndInputCapture();
    void ToggleLightingOwnership(DuiLib::CControlUI* status);
    void CommitVormaDpiEdit(DuiLib::CControlUI* edit, int n);
    void CommitDpiEdit(DuiLib::CControlUI* edit, int n);

    // ---- lighting commands (MainWndLighting.cpp) -----------------------------------------
    void OnLightModeSelect();
    void OnCustomLightModeSelect();
    void OnZZCCModeSelect();
    void OnBrightnessChanged();
    void OnSpeedChanged();
    void OnPaletteColor();
    void OnRedEdit();
    void OnGreenEdit();
    void OnBlueEdit();
    void OnColorOption(int n);
    void OnSevenColorCheck();
    void OnDirectionCheck(int dir);
    void OnCustomColorButton(int on);
    void OnSameModeClick();
    void OnColourEdit(int channel);
    template <typename Change, typename After> void RunLightCommand(int sameMode, Change change, After after);
    // Key-light selection of the page pictures.
    void EvaluateKeyLightSelection(DuiLib::CControlUI* panel);
    void ApplyMouseLightSelection(DuiLib::CControlUI* panel);

    // ---- key-assignment commands (MainWndKeys.cpp) ---------------------------------------
    void OnKeyFunctionSelect();
    void OnMacroModeSelect();
    void ApplyKeySetting();
    void KeyDefault();
    void KeyCancel();
    // Writes the macros and assignments; true when the device took them.
    bool KeySaveToProfile();
    // The current page when it is a keyboard or mouse page (those hold the panel), else null.
    CTarnockUSBDevice* GetKeyAssignmentPage();
    static CKeySetControlUI* GetKeySetPanel(CTarnockUSBDevice* page);
    void OnKeyComboCheck(int n);
    void EnableDeviceUi(bool all, bool enabled);
    bool IsDeviceUiEnabled() const { return m_deviceUiEnabled != 0; }

    // ---- macro recording and editing (MainWndMacros.cpp) ---------------------------------
    void OnHookSingleKey(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacro(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroLater(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroPrevious(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroSingle(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacro(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroLater(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroPrevious(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroSingle(WPARAM wParam, LPARAM lParam);
    void StartMacroRecord(int timeMode, int hookMode);
    void InsertLeftDown();
    void InsertLeftUp();
    void InsertMiddleDown();
    void InsertMiddleUp();
    void InsertRightDown();
    void InsertRightUp();
    void InsertForwardDown();
    void InsertForwardUp();
    void InsertBackDown();
    void InsertBackUp();
    void OnMacroSave();
    void SetMacroHook(int mode, bool on, bool lowLevel, bool library);
    void OnMacroStartRecord();
    void OnMacroStopRecord();
    void OnMacroAdd();
    void OnMacroRemove();
    void OnMacroRename();
    void OnMacroCancel();
    bool IsMacroRecording() const { return m_macroRecording; }
    static CMacroControlUI* GetMacroEditor(CTarnockUSBDevice* page);
    bool IsLivePage(CTarnockUSBDevice* page) const;
    CMacroControlUI* GetRecordingEditor();
    void ForwardHookRecord(void (CMacroControlUI::*record)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam);
    void InsertIntoMacro(void (CMacroControlUI::*insert)());
    CDeviceHook& InputHook() { return m_hook; }

    // ---- profiles and the windows opened from the main window (MainWndProfiles.cpp) ------
    // The openers run their window modally; a second call while it is open does nothing.
    void ShowSetWnd(int centred);
    void ShowAboutWnd();
    void ShowMusicWnd();
    void ShowColorDialog(int stage);
    // filter: description and pattern pairs, double-zero terminated. 1 and the chosen path, or 0
    // with the path as it was.
    int ShowOpenFileDialog(LPCTSTR filter, HWND owner, DuiLib::CDuiString& path);
    int ShowSaveFileDialog(LPCTSTR filter, HWND owner, DuiLib::CDuiString& path);
    void OnDefaultButton();
    void SetFunctionTab(int tab);
    void AddProfile();
    void DeleteProfile();
    void CopyProfile();
    void ImportProfile();
    void ExportProfile();
    void SwitchProfile();
    void CommitProfileName();
    void ResetProfile();
    void OnKeyClick(int key);
    // Shows a notice (confirm button only) for a language key; owner null: no owner window.
    void ShowNotice(LPCTSTR key, HWND owner);
    // The macros the page's keys use go to the device, then its key assignments unless the
    // macros did not fit; false (after the notice) when they did not.
    bool WriteMacrosAndKeys(CTarnockUSBDevice* page, bool hideKeySetAfter);

    // ---- macro, recoil and headset commands (MainWndProfiles.cpp) --------------------------
    void OnMacroImport();
    void OnMacroExport();
    void OnMacroActionUp();
    void OnMacroActionDown();
    void OnMacroActionToTop();
    void OnMacroActionToBottom();
    void OnMacroActionDelete();
    void OnMacroActionDeleteAll();
    void OnMacroSelect();
    void MoveMacroInsertX(int left);
    void MoveMacroInsertY(int up);
    void OnShootGunSelect(int n);
    void OnBulletSelect(int n);
    void OnBulletPrevNext(int next);
    void OnBulletEdit();
    void OnBulletXCheck();
    void OnBulletYCheck();
    void OnShootSave();
    void OnShootReset();
    void OnShootImport();
    void OnShootExport();
    void OnMagicEnableOption();
    void OnMagicOption(int n);
    void OnMicInOption();
    void OnMicInSlider();
    void OnMicMonitorOption();
    void OnMicMonitorSlider();
    void OnEqSlider(int n);
    void OnEqOption(int n);
    void OnCustomEqSelect();
    void OnEqSave();
    void OnEqDelete();
    void OnProfileMenuToggle();

    // ---- companion programs (Companion.cpp) -----------------------------------------------
    static unsigned __stdcall AudioDaemonThread(void* param);
    void LaunchRededOzuzav();
    void LinkRededOzuzav();
    void SendRededOzuzavExit();
    void AnswerWorkTool(WPARAM wParam, LPARAM lParam);
    void AnalyzeAudioSpectrum();
    void ForwardSyncColour();
    void SendAudioLightColor(const AudioStyleInfo& info);
    void RestartRededOzuzav();
    // Sends one command (wParam) with its argument to the linked companion; nothing while none
    // is linked or its window is gone (the handle is then dropped). The light sliders use 6, 7, 8.
    void SendRededOzuzavCommand(WPARAM command, LPARAM argument);
    HWND GetCompanionWindow() const { return m_companionWnd; }
    const int* GetAudioLevels() const { return m_audioLevels; }

    // ---- audio-light settings (AudioLight.cpp) --------------------------------------------
    void LoadAudioLightInfo(AudioStyleInfo& info);
    void SaveAudioLightInfo(const AudioStyleInfo& info);
    void StoreAudioFile();
    void WriteDeviceSection(const Json::Value& value, const DuiLib::CDuiString& path);
    void ResetAudioFile();
    void SetDataPath(const DuiLib::CDuiString& path);
    const AudioStyleInfo& GetAudioStyleInfo() const { return m_audioLightInfo; }
    const Json::Value& GetAudioSettings() const { return m_audioSettings; }
    void ApplyAudioLight();
    void OnAudioPaletteColor();
    void OnAudioColorEdit(int channel);
    void OnAudioColorOption(int n);
    void OnAudioColorTargetCheck();
    void ClearAudioBackgroundColor();

    // ---- settings window and update check (UpdateListIdentity.cpp, SetWnd.cpp) -----------
    // Rebuilds the update identity list: the product identity rows, each device row with the
    // release number of the connected device of its kind, the application row with the
    // installed version.
    void BuildUpdateIdentityList();
    const UpdateIdentityList& GetUpdateIdentityList() const { return m_updateIdentityList; }
    HWND GetSetWnd() const { return m_setWnd; }

    // ---- state the handlers share ----------------------------------------------------------
    MainWndPageLists& PageLists() { return m_pages; }
    std::vector<HidDeviceId>& HidIdentityList() { return m_hidIdentityList; }

protected:
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // ---- MainWnd.cpp / MainWndMessages.cpp ------------------------------------------------
    void StartWorkerThreads();
    void ReadAudioSettings();
    void OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void OnMenuCommandMessage(WPARAM wParam);
    void OnLightControlMessage(WPARAM wParam, LPARAM lParam);
    void OnPowerBroadcast(WPARAM wParam);
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void ApplyGameLight(CTarnockUSBDevice* page, int mode, bool recordPrevious, bool save);
    template <typename F> void ForEachLightingPage(F f);
    // The page that shows a game event's temporary mode until the restore (null when none does).
    CTarnockUSBDevice* m_gameEventPage = nullptr;

    int m_languageIndex = -1;
    std::array<HANDLE, MAIN_WORKER_SLOTS> m_stopEvents{};
    std::array<HANDLE, MAIN_WORKER_SLOTS> m_threads{};
    std::array<MainWndThreadParam*, MAIN_WORKER_SLOTS> m_threadParams{};
    CJsonFile m_jsonFile;
    int m_lightingOwnership = 1;
    DuiLib::CControlUI* m_titleButtons[9] = {};
    DuiLib::CMenuWnd* m_trayMenu = nullptr;
    DuiLib::CMenuWnd* m_macroActionMenu = nullptr;
    DuiLib::CTrayIcon m_trayIcon;
    BYTE m_deviceUiEnabled = 1;
    CMainPage m_mainPage;
    MainWndPageLists m_pages;
    CCriticalSection m_pageListLock;   // the pages' lists as the lighting-sync thread sees them
    int m_selectedOptionIndex = -1;
    int m_selectedOptionType = 0;
    int m_selectedOptionSub = 0;
    CDeviceHook m_hook;
    std::vector<HidDeviceId> m_hidIdentityList;
    DeviceScanParam m_scanParam;
    DuiLib::CDuiString m_selectionFileName;
    HWND m_setWnd = nullptr;
    HWND m_aboutWnd = nullptr;
    HWND m_paletteWnd = nullptr;
    HWND m_audioLightWnd = nullptr;
    AudioStyleInfo m_audioLightInfo;
    Json::Value m_audioSettings;
    UpdateIdentityList m_updateIdentityList;
    int m_dpi = 96;
    int m_pendingLayout = 0;
    int m_active = 0;
    int m_activeOrHovered = 0;
    // Written by the watchdog's relink and by the UI thread: one word, read and written whole.
    std::atomic<HWND> m_companionWnd{nullptr};
    int m_spectrum[500] = {};
    int m_syncColour[6] = {};
    DuiLib::CDuiString m_audioSettingsPath;
    bool m_skinReceiverAdded = false;
    // Commands: whether a macro recording holds the input hook, and the page it records on.
    bool m_macroRecording = false;
    CTarnockUSBDevice* m_recordingPage = nullptr;

    // devices: the scan thread's row lock, the rows whose arrival the handlers have taken in,
    // and the rows whose messages came while the system slept.
    CCriticalSection m_interfaceRowLock;
    std::vector<bool> m_rowsAttached;
    std::vector<bool> m_rowsChangedAsleep;
    bool m_reconciling = false;
    bool m_sendingLinkState = false;
    // ---- profiles, companion, audio light -------------------------------------------------
    int m_previousSpectrum[500] = {};
    int m_audioLevels[25] = {};
    int m_spectrumRecords = 0;             // spectrum records since the last forward
    HANDLE m_companionProcess = nullptr;   // the copy we started last, until it has ended
    std::atomic<bool> m_companionMissingShown{false};
    CCriticalSection m_companionLaunchLock;

    DUI_DECLARE_MESSAGE_MAP()
};

// The dialogs' key filter: Enter and Escape go to the window's default-key response.
class CDialogKeyFilter : public DuiLib::IMessageFilterUI {
public:
    explicit CDialogKeyFilter(std::function<LRESULT(WPARAM)> respond) : m_respond(std::move(respond)) {}
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

private:
    std::function<LRESULT(WPARAM)> m_respond;
};
