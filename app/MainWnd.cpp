// The main window: construction, the skin's custom tags, start-up in its fixed order, showing
// the window, and the shutdown of its worker threads.
#include "MainWnd.h"
#include <process.h>
#include <cwchar>
#include "AudioRecordUI.h"
#include "CircleProgressUI.h"
#include "ComboEditContainerElementUI.h"
#include "DebugOutput.h"
#include "DeviceKeyButtonUI.h"
#include "DeviceProfileUI.h"
#include "DeviceScanThread.h"
#include "DeviceTables.h"
#include "HandImgButtonUI.h"
#include "HandImgSelectButtonUI.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "LightSync.h"
#include "MagicControlUI.h"
#include "RedioMacroButtonUI.h"
#include "RegisteredMessages.h"
#include "SelectPanelUI.h"
#include "ShootControlUI.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"
#include "Voice4170ControlUI.h"

using namespace DuiLib;

// Turns a skin description into a running main window and takes it down again. While the skin is
// parsed, CreateControl maps each custom tag to a control object or a nested skin. OnWindowInit
// copies the HID table and builds the first device pages before it starts the workers, because the
// scan thread receives a pointer to that same list. StartWorkerThreads and StopWorkerThreads are a
// pair working on three parallel arrays indexed by slot: stop events, thread handles and parameter
// records. The page lists are shared with the lighting-sync thread, so they are cleared under
// m_pageListLock.
HWND MainWindowHandle = nullptr;
int ScreenWidth = 0;
int ScreenHeight = 0;

DUI_BEGIN_MESSAGE_MAP(CMainPage, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CMainPage::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CMainPage::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, CMainPage::OnItemClick)
DUI_END_MESSAGE_MAP()

DUI_BEGIN_MESSAGE_MAP(CMainWnd, WindowImplBase)
DUI_ON_MSGTYPE(L"itemactivate", CMainWnd::OnItemActivate)
DUI_ON_MSGTYPE(L"setfocus", CMainWnd::OnSetFocus)
DUI_END_MESSAGE_MAP()

namespace {
// The title buttons, in the order the window keeps them.
constexpr const wchar_t* kTitleButtonNames[9] = {L"closebtn", L"maxbtn", L"restorebtn", L"minbtn", L"skinbtn",
                                                 L"gamemodebtn", L"cloudbtn", L"smarteyesbtn", L"setbtn"};

// One row pairs a tag with a plain function pointer, so a new control class needs a table row and
// no change in CreateControl.
struct TagClass {
    const wchar_t* tag;
    CControlUI* (*create)();
};
// Each instantiation is an ordinary function with the same signature, which lets unrelated control
// classes share one table. The new object belongs to whoever receives it.
template <typename T> CControlUI* Make() { return new T(); }

// Skin tags that become a control of the program's own classes.
const TagClass kTagClasses[] = {
    {L"CircleProgress", &Make<CCircleProgressUI>},
    {L"SelectPanel", &Make<CSelectPanelUI>},
    {L"DeviceKeyButton", &Make<CDeviceKeyButtonUI>},
    {L"HandImgButton", &Make<CHandImgButtonUI>},
    {L"AudioRecord", &Make<CAudioRecordUI>},
    {L"HandImgSelectButton", &Make<CHandImgSelectButtonUI>},
    {L"RedioMacroButton", &Make<CRedioMacroButtonUI>},
    {L"ComboEditContainerElement", &Make<CComboEditContainerElementUI>},
    {L"TarnockMousePadDevice", &Make<CTarnockMousePadDevice>},
    {L"TarnockHS4170Device", &Make<CTarnockHS4170Device>},
    {L"TarnockMouseDevice", &Make<CTarnockMouseDevice>},
    {L"TarnockKeyboardDevice", &Make<CTarnockKeyboardDevice>},
    {L"DeviceProfile", &Make<CDeviceProfileUI>},
    {L"LightControl", &Make<CLightControlUI>},
    {L"MagicControl", &Make<CMagicControlUI>},
    {L"Voice4170Control", &Make<CVoice4170ControlUI>},
    {L"KeySetControl", &Make<CKeySetControlUI>},
    {L"ShootControl", &Make<CShootControlUI>},
};

// Skin tags that stand for a sub-skin of their own.
struct TagSkin {
    const wchar_t* tag;
    const wchar_t* skin;
};
// These names differ from the class tags by more than case: "DeviceProfile" creates a control
// object, while "DeviceProfileUI" loads a whole sub-skin. The lookup compares complete strings, so
// the shared beginning does not confuse them.
const TagSkin kTagSkins[] = {
    {L"DeviceProfileUI", L"XML\\CustomControlXML\\DeviceProfile.xml"},
    {L"LightSetControlUI", L"XML\\CustomControlXML\\LightControl.xml"},
    {L"Voice4170SetControlUI", L"XML\\CustomControlXML\\Voice4170Control.xml"},
    {L"MagicSetControlUI", L"XML\\CustomControlXML\\MagicControl.xml"},
    {L"KeySetControlUI", L"XML\\CustomControlXML\\KeySetControl.xml"},
    {L"MacroSetControlUI", L"XML\\CustomControlXML\\MacroControl.xml"},
    {L"ShootKeySetControlUI", L"XML\\CustomControlXML\\ShootControl.xml"},
    {L"VirtualSetControlUI", L"XML\\CustomControlXML\\VirtualSet.xml"},
};
}

// The name given here must match the one the destructor passes to RemoveVirtualWnd, or the
// registration of m_mainPage would not be undone.
CMainWnd::CMainWnd() { AddVirtualWnd(L"mainpage", &m_mainPage); }

CMainWnd::~CMainWnd() {
    CMenuWnd::DestroyMenu();
    delete m_trayMenu;
    m_trayMenu = nullptr;
    delete m_macroActionMenu;
    m_macroActionMenu = nullptr;
    RemoveVirtualWnd(L"mainpage");
    {
        // The workers are stopped further down, so the lighting-sync thread may still be walking
        // these lists. Under the lock it sees them either full or empty. Dropping the pointers
        // deletes no page, since the control tree owns those.
        CSingleLock lock(&m_pageListLock, TRUE);
        m_pages = MainWndPageLists{};
    }
    // InitWindow sets the flag. A window object destroyed before that ran was not registered with
    // the observer and has nothing to remove.
    if (m_skinReceiverAdded) GetSkinObserver()->RemoveReceiver(this);
    // Threads left running (a window destroyed without WM_DESTROY reaching us) end here.
    StopWorkerThreads();
}

// Looks through the class table first and the sub-skin table second, ignoring case. A tag found in
// neither gives null, as does a null name.
CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) {
    if (!pstrClass) return nullptr;
    for (const TagClass& row : kTagClasses)
        if (_wcsicmp(pstrClass, row.tag) == 0) return row.create();
    for (const TagSkin& row : kTagSkins) {
        if (_wcsicmp(pstrClass, row.tag) == 0) {
            // A fresh builder serves each sub-skin, and passing m_pm ties the controls it creates
            // to this window's paint manager.
            CDialogBuilder builder;
            return builder.Create(row.skin, nullptr, nullptr, &m_pm, nullptr);
        }
    }
    return nullptr;
}

LPCTSTR CMainWnd::QueryControlText(LPCTSTR, LPCTSTR) { return nullptr; }

HRESULT CMainWnd::GetHostInfo(void* pInfo) {
    struct HostInfo {
        ULONG cbSize;
        DWORD dwFlags;
    };
    // The local struct declares just the leading fields needed to reach the flags. They are ORed
    // in, so bits the caller has already set survive, and a null record still returns S_OK.
    if (pInfo) static_cast<HostInfo*>(pInfo)->dwFlags |= 0x20000C;
    return S_OK;
}

void CMainWnd::InitWindow() {
    DebugOutput(L"InitWindow");
    CResourceManager::GetInstance()->SetTextQueryInterface(this);
    CResourceManager::GetInstance()->LoadLanguage(L"lan_cn.xml");
    SkinObserverAddReceiver(GetSkinObserver(), this);
    m_skinReceiverAdded = true;
    // A button the skin does not contain leaves a null entry, so code using this array has to
    // check before dereferencing.
    for (int i = 0; i < 9; ++i) m_titleButtons[i] = m_pm.FindControl(kTitleButtonNames[i]);
    MainWindowHandle = m_hWnd;
    SetIcon(107);
    m_trayIcon.CreateTrayIcon(m_hWnd, 107, PRODUCT_NAME);
}

// The order matters: the identity list is filled before the pages are created from it, and both
// are done before the workers start, since the scan thread then works on the same list.
void CMainWnd::OnWindowInit() {
    const ShellMessageIds& shell = ShellMessages();
    const RegisteredMessageIds& hook = RegisteredMessages();
    const UINT admitted[] = {
        shell.WM_INSTANCE_MSG, shell.WM_FORWARD_MSG, shell.WM_LIGHT_CONTROL_NOTICE_MSG, shell.WM_WORKTOOL_QUERY_MSG,
        hook.WM_HOOK_KEY_SINGLEKEY_MSG, hook.WM_HOOK_KEY_HITKEY_MSG, hook.WM_HOOK_KEY_KBMACRO_MSG,
        hook.WM_HOOK_KEY_MSMACRO_MSG, hook.WM_HOOK_KEY_KBMACROSINGLE_MSG, hook.WM_HOOK_KEY_KBMACROPREVIOUS_MSG,
        hook.WM_HOOK_KEY_KBMACROLATER_MSG, hook.WM_HOOK_MOU_SINGLEKEY_MSG, hook.WM_HOOK_MOU_HITKEY_MSG,
        hook.WM_HOOK_MOU_KBMACRO_MSG, hook.WM_HOOK_MOU_MSMACRO_MSG, hook.WM_HOOK_KEY_MSMACROSINGLE_MSG,
        hook.WM_HOOK_KEY_MSMACROPREVIOUS_MSG, hook.WM_HOOK_KEY_MSMACROLATER_MSG, hook.UWM_MOUSERBUTTONDOWN_USER_MSG,
        hook.UWM_MOUSELBUTTONUP_USER_MSG, hook.UWM_MOUSELBUTTONDOWN_USER_MSG, hook.UWM_MOUSERBUTTONUP_USER_MSG,
        hook.UWM_MOUSERBUTTONDOWN_USER_MSG, hook.UWM_MOUSEMOVE_USER_MSG,
    };
    // Windows blocks most registered messages sent from a process of lower integrity to one of
    // higher integrity. Adding them to the filter lets them through for the whole process. An id
    // of zero is skipped.
    for (UINT message : admitted)
        if (message) ChangeWindowMessageFilter(message, MSGFLT_ADD);

    // BSF_POSTMESSAGE queues the notice and returns, so an application that does not respond
    // cannot hold up the start.
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, shell.WM_LIGHT_CONTROL_NOTICE_MSG, 1, 1);

    SetLanguage(LoadLanguageIndex());
    m_hidIdentityList = CopyHidInterfaceTable();
    CreateInitialDevicePages();
    ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The window stays hidden at this point; ShowAndActivate is what restores it and brings it
    // forward.
    ShowWindow(false, true);

    StartWorkerThreads();
    LaunchRededOzuzav();
    ::SetTimer(m_hWnd, MAIN_TIMER_STARTUP_LAYOUT, 100, nullptr);

    ReadAudioSettings();
    LoadAudioLightInfo(m_audioLightInfo);
    SendAudioLightColor(m_audioLightInfo);
}

// All slots get a stop event and a parameter record, but just the scan, companion and
// lighting-sync slots get a thread. The other handles stay null, and the shutdown skips waiting on
// them.
void CMainWnd::StartWorkerThreads() {
    for (int slot = 0; slot < MAIN_WORKER_SLOTS; ++slot) {
        // Manual reset, initially unsignalled: once set at shutdown the event stays set, so a
        // worker that is busy at that moment still finds it when it next looks.
        m_stopEvents[slot] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_threadParams[slot] = new MainWndThreadParam{this, m_stopEvents[slot]};
    }
    // The scan thread takes its own parameter record: the window, the stop event, the product
    // message it posts after the first pass and the identity list it binds arrivals to.
    m_scanParam.mainWindow = m_hWnd;
    m_scanParam.stopEvent = m_stopEvents[WORKER_SLOT_DEVICE_SCAN];
    m_scanParam.productMessage = ShellMessages().WM_INSTANCE_MSG;
    m_scanParam.workingList = &m_hidIdentityList;
    // The captureless lambda converts to the function type _beginthreadex takes. On failure that
    // call returns 0, which leaves the slot null as if it had no thread. m_scanParam is a member
    // and not a local because the thread goes on using it after this function returns.
    m_threads[WORKER_SLOT_DEVICE_SCAN] = (HANDLE)_beginthreadex(
        nullptr, 0, [](void* p) -> unsigned { return DeviceScanThreadProc(p); }, &m_scanParam, 0, nullptr);
    m_threads[WORKER_SLOT_COMPANION] =
        (HANDLE)_beginthreadex(nullptr, 0, &CMainWnd::AudioDaemonThread, m_threadParams[WORKER_SLOT_COMPANION], 0, nullptr);
    m_threads[WORKER_SLOT_LIGHT_SYNC] =
        (HANDLE)_beginthreadex(nullptr, 0, &LightSyncThread, m_threadParams[WORKER_SLOT_LIGHT_SYNC], 0, nullptr);
}

// Prefers the user's "Device" section and falls back to the template. A readable file holding
// {"Device": null} counts as having no section, so it takes the template path and is rewritten.
// The user path is remembered in every case.
void CMainWnd::ReadAudioSettings() {
    CDuiString templatePath = GetDefaultDataDir() + L"AudioFile" + L".json";
    CDuiString userPath = GetUserDataDir() + L"AudioFile.json";
    m_audioSettingsPath = userPath;
    Json::Value user;
    JsonReadStatus status = CJsonFile::ReadJsonDocument(userPath, user);
    if (status == JsonReadStatus::Ok && user.isObject() && user.isMember("Device") && !user["Device"].isNull()) {
        m_audioSettings = user["Device"];
        return;
    }
    Json::Value templ = CJsonFile::ReadJsonFile(templatePath);
    // Without a readable template nothing is written and m_audioSettings keeps its present value.
    if (templ.isNull()) return;
    // Only an absent file, or one without the member, takes the template's place: a damaged one
    // is left for the user to recover, and the template's values serve this run only.
    if (status == JsonReadStatus::Missing || status == JsonReadStatus::Ok) m_jsonFile.WriteJsonFile(userPath, templ);
    // JsonCpp does not accept a string key on a value such as an array or number, hence the object
    // test first.
    m_audioSettings = templ.isObject() ? templ["Device"] : Json::Value();
}

void CMainWnd::CreateInitialDevicePages() {
    for (int optionRow = 0; optionRow < 2 && optionRow < DEVICE_OPTION_TABLE_COUNT; ++optionRow) {
        const DeviceOptionRow& option = DeviceOptionTable[optionRow];
        // The row found here is used as an index into the copied identity list. A negative result
        // means no match, and the upper bound guards against a row beyond the copy.
        int row = FindHidInterfaceRow(option.vendorId, option.productId, option.deviceType, option.sub);
        if (row < 0 || row >= (int)m_hidIdentityList.size()) continue;
        const HidDeviceId& id = m_hidIdentityList[row];
        // A 2.4 GHz keyboard or mouse gets the same kind of page as its wired counterpart. Other
        // types get no page here.
        switch (option.deviceType) {
        case DEVICE_TYPE_KEYBOARD:
        case DEVICE_TYPE_KEYBOARD_24G: CreateKeyboardPage(id, option.sub); break;
        case DEVICE_TYPE_MOUSE:
        case DEVICE_TYPE_MOUSE_24G: CreateMousePage(id, option.sub); break;
        case DEVICE_TYPE_MOUSEPAD: CreateMousePadPage(id, option.sub); break;
        case DEVICE_TYPE_HEADSET: CreateHeadsetPage(id, option.sub); break;
        default: break;
        }
    }
}

// Shows the "no device" link when no device tab is shown, resumes the status reads that pause
// while the window is hidden, then restores the window and raises it.
void CMainWnd::ShowAndActivate(int) {
    if (CControlUI* none = m_pm.FindControl(L"No_device_Link")) none->SetVisible(FindFirstConnectedOption() < 0);
    PauseStatusReads(0);
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Being topmost for a moment lifts the window above the others. The call after the pause
    // removes that state again, so it does not stay pinned over other programs.
    Sleep(10);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Handles and records are nulled at the end, so a second call, for example from the destructor,
// finds no threads to wait for and frees nothing twice.
void CMainWnd::StopWorkerThreads() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    // All events are set before the first wait, so the workers wind down side by side and the
    // waits do not add up one after another.
    for (HANDLE event : m_stopEvents)
        if (event) SetEvent(event);
    for (int slot = 0; slot < MAIN_WORKER_SLOTS; ++slot) {
        HANDLE thread = m_threads[slot];
        if (!thread) continue;
        // A worker may be inside SendMessageW to this window (the scan thread reports arrivals
        // that way), so the wait keeps taking sent messages. A thread is never terminated: past
        // the bounded wait the reason is logged and the wait goes on until it has ended.
        DWORD start = GetTickCount();
        bool logged = false;
        for (;;) {
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x00000100 gives 512 ms. With 400 ms gone the next wait is 600 ms; from 1000 ms on
            // it polls in 50 ms steps.
            DWORD waited = GetTickCount() - start;
            DWORD timeout = waited >= WORKER_STOP_WAIT_MS ? 50 : WORKER_STOP_WAIT_MS - waited;
            DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, timeout, QS_SENDMESSAGE);
            if (r == WAIT_OBJECT_0) {
                DebugOutput(L"所有对象处于激发状态\n");
                break;
            }
            if (r == WAIT_ABANDONED_0) {
                DebugOutput(L"所有对象处于激发状态，但其中有未释放的Mutex 对象\n");
                break;
            }
            // With one handle in the wait, this value means a sent message is pending and not that
            // the thread has ended. Posted messages stay in the queue, and the loop then waits for
            // the same thread again.
            if (r == WAIT_OBJECT_0 + 1) {
                MSG msg;
                PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // runs the sent messages
                continue;
            }
            if (r == WAIT_TIMEOUT) {
                if (!logged && GetTickCount() - start >= WORKER_STOP_WAIT_MS) {
                    DebugOutput(L"所有对象处于非激发状态，超时\n");
                    logged = true;
                }
                continue;
            }
            // Reached when the wait itself fails. Repeating it could spin forever, so the slot
            // number is logged and the shutdown moves on.
            DebugOutput(L"错误\n");
            DebugOutputFormat(L"%d", slot);
            break;
        }
    }
    // Cleanup is a separate pass after the waits because a worker reads its event and parameter
    // record until it ends. Slots without a thread still have both to release.
    for (int slot = 0; slot < MAIN_WORKER_SLOTS; ++slot) {
        if (m_stopEvents[slot]) CloseHandle(m_stopEvents[slot]);
        if (m_threads[slot]) CloseHandle(m_threads[slot]);
        delete m_threadParams[slot];
        m_stopEvents[slot] = nullptr;
        m_threads[slot] = nullptr;
        m_threadParams[slot] = nullptr;
    }
    // Comes after the wait for the companion slot's thread, so that the exit notice does not cross
    // with that thread's own handling of the companion.
    SendRededOzuzavExit();
}

// PostQuitMessage ends the message loop, while clearing bHandled lets the normal destroy
// processing continue.
LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
    m_trayIcon.DeleteTrayIcon();
    PostQuitMessage(0);
    bHandled = false;
    return 0;
}

// Marking the message handled without touching the structure keeps the limits Windows filled in,
// and the base class does not put its own in place.
LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = true;
    return 0;
}

LRESULT CMainWnd::OnLButtonDown(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT CMainWnd::OnLButtonUp(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

// Colour and image exclude each other: each branch clears what the other one sets, so an earlier
// skin does not show through. Without a "root" control the change is ignored, and the result is 1
// either way.
int CMainWnd::Receive(SkinChangedParam param) {
    CControlUI* root = m_pm.FindControl(L"root");
    if (!root) return 1;
    if (param.bColor) {
        root->SetBkColor(param.bkcolor);
        root->SetBkImage(L"");
    } else {
        root->SetBkColor(0);
        root->SetBkImage(param.bgimage.c_str());
    }
    return 1;
}

// bHandled is false even after the response has run, so Enter and Escape are not reported as
// consumed. An empty m_respond gives FALSE, since calling an empty std::function would throw. For
// other messages bHandled is left as the caller set it.
LRESULT CDialogKeyFilter::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        bHandled = false;
        return m_respond ? m_respond(wParam) : FALSE;
    }
    return 0;
}
