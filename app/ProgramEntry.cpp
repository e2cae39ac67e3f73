#include "ProgramEntry.h"
#include <objbase.h>
#include <ole2.h>
#include <cwchar>
#include <vector>
#include "AudioRecordUI.h"
#include "ChartViewUI.h"
#include "CircleProgressUI.h"
#include "CloudShareListItemUI.h"
#include "ComboEditContainerElementUI.h"
#include "DebugOutput.h"
#include "DeviceKeyButtonUI.h"
#include "DeviceOptionUI.h"
#include "DeviceProfileUI.h"
#include "HandImgButtonUI.h"
#include "HandImgSelectButtonUI.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "MacroControlUI.h"
#include "MagicControlUI.h"
#include "MainWnd.h"
#include "MpDevicePowerUI.h"
#include "RedioMacroButtonUI.h"
#include "RegisteredMessages.h"
#include "SelectPanelUI.h"
#include "ShootControlUI.h"
#include "TarnockHS4170Device.h"
#include "TarnockMousePadDevice.h"
#include "TarnockUSBDevice.h"
#include "UpdateInfoListItemUI.h"
#include "Voice4170ControlUI.h"
#include "WndUI.h"

using namespace DuiLib;

const wchar_t* const PrivateFontFiles[PRIVATE_FONT_COUNT] = {
    L"Font\\Simplified_Chinese.ttf",
    L"Font\\Halbard-Regular.otf",
    L"Font\\NotoSansThai-Regular.ttf",
    L"Font\\NotoSansCJKtc-Regular.otf",
};

const ControlRegistration RegisteredControls[REGISTERED_CONTROL_COUNT] = {
    {L"CCircleProgressUI", &CCircleProgressUI::CreateControl},
    {L"CChartViewUI", &CChartViewUI::CreateControl},
    {L"CWndUI", &CWndUI::CreateControl},
    {L"CSelectPanelUI", &CSelectPanelUI::CreateControl},
    {L"CDeviceKeyButtonUI", &CDeviceKeyButtonUI::CreateControl},
    {L"CCloudShareListItemUI", &CCloudShareListItemUI::CreateControl},
    {L"CUpdateInfoListItemUI", &CUpdateInfoListItemUI::CreateControl},
    {L"CDeviceOptionUI", &CDeviceOptionUI::CreateControl},
    {L"CMpDevicePowerUI", &CMpDevicePowerUI::CreateControl},
    {L"CComboEditContainerElementUI", &CComboEditContainerElementUI::CreateControl},
    {L"CHandImgButtonUI", &CHandImgButtonUI::CreateControl},
    {L"CHandImgSelectButtonUI", &CHandImgSelectButtonUI::CreateControl},
    {L"CRedioMacroButtonUI", &CRedioMacroButtonUI::CreateControl},
    {L"CAudioRecordUI", &CAudioRecordUI::CreateControl},
    {L"CLightControlUI", &CLightControlUI::CreateControl},
    {L"CMacroControlUI", &CMacroControlUI::CreateControl},
    {L"CKeySetControlUI", &CKeySetControlUI::CreateControl},
    {L"CDeviceProfileUI", &CDeviceProfileUI::CreateControl},
    {L"CShootControlUI", &CShootControlUI::CreateControl},
    {L"CMagicControlUI", &CMagicControlUI::CreateControl},
    {L"CVoice4170ControlUI", &CVoice4170ControlUI::CreateControl},
    {L"CTarnockUSBDevice", &CTarnockUSBDevice::CreateControl},
    {L"CTarnockMousePadDevice", &CTarnockMousePadDevice::CreateControl},
    {L"CTarnockHS4170Device", &CTarnockHS4170Device::CreateControl},
};

CPrivateFont::CPrivateFont() {
    DWORD n = GetModuleFileNameW(nullptr, m_path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) n = 0;
    m_path[n] = 0;
    wchar_t* slash = wcsrchr(m_path, L'\\');
    if (slash) slash[1] = 0;
    else m_path[0] = 0;
    m_folderLength = wcslen(m_path);
}

CPrivateFont::~CPrivateFont() { Remove(); }

void CPrivateFont::Remove() {
    if (m_font) RemoveFontMemResourceEx(m_font);
    m_font = nullptr;
}

bool CPrivateFont::Load(const wchar_t* relativePath) {
    if (!relativePath || m_folderLength + wcslen(relativePath) >= MAX_PATH) return false;
    wcscpy(m_path + m_folderLength, relativePath);
    HANDLE file = CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_path[m_folderLength] = 0;
    if (file == INVALID_HANDLE_VALUE) return false;
    bool added = false;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF) {
        std::vector<char> bytes((size_t)size.QuadPart + 1, 0);
        DWORD read = 0;
        if (ReadFile(file, bytes.data(), (DWORD)size.QuadPart, &read, nullptr) && read > 0) {
            DWORD fonts = 0;
            m_font = AddFontMemResourceEx(bytes.data(), read, nullptr, &fonts);
            added = m_font != nullptr;
        }
    }
    CloseHandle(file);
    return added;
}

void InitResource() {
    CPaintManagerUI::SetResourceType(1);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"skin\\");
    CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
    for (const ControlRegistration& row : RegisteredControls)
        CControlFactory::GetInstance()->RegistControl(row.name, row.create);
}

int RunProgram(HINSTANCE instance) {
    CPrivateFont fonts[PRIVATE_FONT_COUNT];
    for (int i = 0; i < PRIVATE_FONT_COUNT; ++i) fonts[i].Load(PrivateFontFiles[i]);
    auto removeFonts = [&fonts] {
        for (int i = PRIVATE_FONT_COUNT - 1; i >= 0; --i) fonts[i].Remove();
    };

    if (FAILED(CoInitialize(nullptr))) {
        removeFonts();
        return 0;
    }
    OleInitialize(nullptr);

    bool registered = RegisterInstanceMessage();
    DebugOutputFormat(L"软件标示：%d", (int)ShellMessages().WM_INSTANCE_MSG);
    if (!registered) {
        removeFonts();
        return 0;
    }
    HANDLE mutex = CreateMutexW(nullptr, TRUE, PRODUCT_NAME);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        DWORD recipients = BSM_APPLICATIONS;
        BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, ShellMessages().WM_INSTANCE_MSG, 0, 1);
        CloseHandle(mutex);
        removeFonts();
        return 0;
    }

    CPaintManagerUI::SetInstance(instance);
    InitResource();
    RegisterGuidMessages();
    RegisterProgramMessages();

    auto* wnd = new (std::nothrow) CMainWnd();
    if (!wnd) {
        if (mutex) CloseHandle(mutex);
        removeFonts();
        return 0;
    }
    wnd->Create(nullptr, PRODUCT_NAME, 0x96CA0000, 0, 0, 0, 800, 572, nullptr);
    wnd->CenterWindow();
    CPaintManagerUI::MessageLoop();

    delete wnd;
    CResourceManager::GetInstance()->Release();
    OleUninitialize();
    CoUninitialize();
    if (mutex) CloseHandle(mutex);
    removeFonts();
    return 0;
}
