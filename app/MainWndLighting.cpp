// The lighting panel's commands on the current page, the common effect of every connected
// device, and the key-light selection of the page pictures.
#include "DeviceKeyButtonUI.h"
#include "LightControlUI.h"
#include "LightSync.h"
#include "MainWnd.h"
#include "StringHelpers.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

using namespace DuiLib;

namespace {

// Whether a command takes the page off the common effect before it stores its value.
enum class SameMode { Clear, Keep };

// Per device kind, the light mode that shows each common effect kind (breathing, static,
// blink, colour wheel, off).
constexpr int kKeyboardSyncModes[5] = {5, 6, 23, 4, 28};
constexpr int kMouseSyncModes[5] = {2, 3, 4, 1, 9};
constexpr int kPadSyncModes[5] = {2, 3, 4, 1, 8};

const int* SyncModesOf(int deviceType) {
    switch (deviceType) {
    case DEVICE_TYPE_KEYBOARD: return kKeyboardSyncModes;
    case DEVICE_TYPE_MOUSE: return kMouseSyncModes;
    case DEVICE_TYPE_MOUSEPAD:
    case DEVICE_TYPE_HEADSET: return kPadSyncModes;
    default: return nullptr;
    }
}

// The common effect kind of a page's mode, or -1 when the mode has none.
int SyncKindOf(int deviceType, int mode) {
    const int* modes = SyncModesOf(deviceType);
    if (!modes) return -1;
    for (int kind = 0; kind < 5; ++kind)
        if (modes[kind] == mode) return kind;
    return -1;
}

// Stores a changed light record on the page: record, profile file, applied state, the
// command's own panel updates, then the settings block at device profile slot 0.
template <typename After> void StoreAndWrite(CTarnockUSBDevice* page, const LightInfo& info, After after) {
    page->SetLightSettings(info);
    page->SaveProfile();
    page->ApplyProfile();
    after();
    page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
}
void StoreAndWrite(CTarnockUSBDevice* page, const LightInfo& info) {
    StoreAndWrite(page, info, [] {});
}

void ShowColourEdits(CLightControlUI* panel, const LightInfo& info) {
    CDuiString text;
    text.Format(L"%d", info.red);
    panel->SetRedText(text);
    text.Format(L"%d", info.green);
    panel->SetGreenText(text);
    text.Format(L"%d", info.blue);
    panel->SetBlueText(text);
}

// A colour edit's text as a channel value 0..255 (leading digits; none give 0), and whether the
// edit must show the value instead of what was typed.
uint8_t ReadChannel(const CDuiString& text, bool& corrected) {
    const wchar_t* p = text.GetData();
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    long long v = 0;
    bool digits = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        digits = true;
        if (v <= 255) v = v * 10 + (*p - L'0');
    }
    if (negative) v = -v;
    // Above 255 is cut to 255; an empty text, a negative or no number at all store 0.
    const long long bounded = v > 255 ? 255 : v < 0 ? 0 : v;
    corrected = bounded != v || !digits || *p != 0;
    return (uint8_t)bounded;
}

CTarnockKeyboardDevice* AsKeyboard(CTarnockUSBDevice* page) {
    return page && page->GetDeviceType() == DEVICE_TYPE_KEYBOARD ? static_cast<CTarnockKeyboardDevice*>(page) : nullptr;
}
} // namespace

// One single-page lighting command: the members it changes are set on a copy of the page's
// working record by `change`, which may also write back into the panel.
template <typename Change, typename After>
void CMainWnd::RunLightCommand(int sameMode, Change change, After after) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    CLightControlUI* panel = page->GetLightControl();
    if (!panel) return;
    if (sameMode == (int)SameMode::Clear) page->CommandChannel().m_sameMode = 0;
    LightInfo info = page->GetLightSettings();
    change(panel, info);
    StoreAndWrite(page, info, [&] { after(panel, info); });
}

namespace {
auto NoPanelUpdate = [](CLightControlUI*, const LightInfo&) {};
// After a new fixed colour: the edits show it, seven-colour cycling is off, and the palette and
// colour button show the colour.
auto ShowFixedColour = [](CLightControlUI* panel, const LightInfo& info) {
    ShowColourEdits(panel, info);
    panel->SetSevenColor(false);
    panel->SetPaletteColor(CLightControlUI::MakeColor(info.red, info.green, info.blue));
};
} // namespace

void CMainWnd::OnLightModeSelect() {
    RunLightCommand((int)SameMode::Clear, [](CLightControlUI* panel, LightInfo& info) {
        const int mode = panel->GetMode();
        panel->SetMode(mode);
        info.mode = (uint8_t)mode;
    }, NoPanelUpdate);
}

void CMainWnd::OnBrightnessChanged() {
    RunLightCommand((int)SameMode::Clear, [](CLightControlUI* panel, LightInfo& info) {
        const int value = panel->GetBrightness();
        panel->SetBrightness(value);
        info.brightness = (uint8_t)value;
    }, NoPanelUpdate);
}

void CMainWnd::OnSpeedChanged() {
    RunLightCommand((int)SameMode::Clear, [](CLightControlUI* panel, LightInfo& info) {
        const int value = panel->GetSpeed();
        panel->SetSpeed(value);
        info.speed = (uint8_t)value;
    }, NoPanelUpdate);
}

void CMainWnd::OnZZCCModeSelect() {
    if (!AsKeyboard(GetCurrentDevicePage())) return;
    RunLightCommand((int)SameMode::Keep, [](CLightControlUI* panel, LightInfo& info) {
        const int mode = panel->GetZZCCMode();
        panel->SetZZCCMode(mode);
        info.customMode = (uint8_t)mode;
    }, NoPanelUpdate);
}

void CMainWnd::OnSevenColorCheck() {
    RunLightCommand((int)SameMode::Clear, [](CLightControlUI* panel, LightInfo& info) {
        const bool on = panel->GetSevenColor();
        panel->SetSevenColor(on);
        info.multiColor = on ? 1 : 0;
    }, NoPanelUpdate);
}

void CMainWnd::OnDirectionCheck(int dir) {
    RunLightCommand((int)SameMode::Clear, [dir](CLightControlUI* panel, LightInfo& info) {
        panel->SetDirection(dir);
        info.direction = (uint8_t)dir;
    }, NoPanelUpdate);
}

void CMainWnd::OnPaletteColor() {
    RunLightCommand((int)SameMode::Clear, [](CLightControlUI* panel, LightInfo& info) {
        const DWORD argb = panel->GetPaletteColor();
        info.red = (uint8_t)(argb >> 16);
        info.green = (uint8_t)(argb >> 8);
        info.blue = (uint8_t)argb;
        info.multiColor = 0;
    }, [](CLightControlUI* panel, const LightInfo& info) {
        ShowColourEdits(panel, info);
        panel->SetSevenColor(false);
        panel->SetColorButton(CLightControlUI::MakeColor(info.red, info.green, info.blue));
    });
}

void CMainWnd::OnColorOption(int n) {
    RunLightCommand((int)SameMode::Keep, [n](CLightControlUI* panel, LightInfo& info) {
        const DWORD argb = panel->GetPresetColor(n);
        info.red = (uint8_t)(argb >> 16);
        info.green = (uint8_t)(argb >> 8);
        info.blue = (uint8_t)argb;
        info.multiColor = 0;
    }, ShowFixedColour);
}

void CMainWnd::OnColourEdit(int channel) {
    RunLightCommand((int)SameMode::Clear, [channel](CLightControlUI* panel, LightInfo& info) {
        const CDuiString text = channel == 0 ? panel->GetRedText() : channel == 1 ? panel->GetGreenText() : panel->GetBlueText();
        bool corrected = false;
        const uint8_t value = ReadChannel(text, corrected);
        if (corrected) {
            CDuiString shown;
            shown.Format(L"%d", value);
            if (channel == 0) panel->SetRedText(shown);
            else if (channel == 1) panel->SetGreenText(shown);
            else panel->SetBlueText(shown);
        }
        (channel == 0 ? info.red : channel == 1 ? info.green : info.blue) = value;
        info.multiColor = 0;
    }, [](CLightControlUI* panel, const LightInfo& info) {
        panel->SetSevenColor(false);
        panel->SetPaletteColor(CLightControlUI::MakeColor(info.red, info.green, info.blue));
    });
}

void CMainWnd::OnRedEdit() { OnColourEdit(0); }
void CMainWnd::OnGreenEdit() { OnColourEdit(1); }
void CMainWnd::OnBlueEdit() { OnColourEdit(2); }

void CMainWnd::OnCustomLightModeSelect() {
    CTarnockKeyboardDevice* kb = AsKeyboard(GetCurrentDevicePage());
    if (!kb) return;
    CLightControlUI* panel = kb->GetLightControl();
    kb->SetCustomLightIndex(panel ? panel->GetCustomMode() : -1);
    kb->SaveProfile();
    kb->LoadCustomLights();
}

void CMainWnd::OnCustomColorButton(int on) {
    if (CTarnockKeyboardDevice* kb = AsKeyboard(GetCurrentDevicePage())) kb->FillCustomLights(on != 0);
}

void CMainWnd::OnSameModeClick() {
    CTarnockUSBDevice* current = GetCurrentDevicePage();
    if (!current) return;
    const LightInfo info = current->GetLightSettings();
    const int kind = SyncKindOf(current->GetDeviceType(), info.mode);
    if (kind < 0) return;

    // The record first: the sync thread starts driving a page as soon as its flag is set.
    g_syncLightSetting.effect = (BYTE)kind;
    g_syncLightSetting.brightness = info.brightness;
    g_syncLightSetting.speed = info.speed;
    g_syncLightSetting.direction = info.direction;
    g_syncLightSetting.colourful = info.multiColor;
    g_syncLightSetting.red = info.red;
    g_syncLightSetting.green = info.green;
    g_syncLightSetting.blue = info.blue;

    auto join = [&](CTarnockUSBDevice* page, int mode) {
        if (!page->CommandChannel().m_isOpen) return;
        LightInfo record = info;
        record.mode = (uint8_t)mode;
        page->CommandChannel().m_sameMode = 1;
        if (CLightControlUI* panel = page->GetLightControl()) panel->SetLightInfo(record);
        StoreAndWrite(page, record);
    };
    for (CTarnockKeyboardDevice* page : m_pages.keyboards) join(page, kKeyboardSyncModes[kind]);
    for (CTarnockMouseDevice* page : m_pages.mice) join(page, kMouseSyncModes[kind]);
    for (CTarnockMousePadDevice* page : m_pages.mousePads) join(page, kPadSyncModes[kind]);
    for (CTarnockHS4170Device* page : m_pages.headsets) join(page, kPadSyncModes[kind]);
}

// ---- key-light selection ---------------------------------------------------------------------

namespace {
template <typename F> void ForEachKeyButton(CControlUI* panel, F f) {
    auto* container = panel ? static_cast<CContainerUI*>(panel->GetInterface(DUI_CTR_CONTAINER)) : nullptr;
    if (!container) return;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (child && CDuiString(child->GetClass()) == L"DeviceKeyButton") f(static_cast<CDeviceKeyButtonUI*>(child));
    }
}
} // namespace

void CMainWnd::EvaluateKeyLightSelection(CControlUI* panel) {
    bool marked = false;
    ForEachKeyButton(panel, [&](CDeviceKeyButtonUI* button) { marked = marked || button->IsMarked(); });
    // What a selection is for is not settled: the file is read and nothing follows from it.
    if (marked) (void)m_jsonFile.ReadJsonFile(GetUserDataDir() + m_selectionFileName + L".Json");
}

void CMainWnd::ApplyMouseLightSelection(CControlUI* panel) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    const int leds = page->GetLedCount();
    std::vector<int> covered(leds > 0 ? leds : 0, 0);
    bool marked = false;
    ForEachKeyButton(panel, [&](CDeviceKeyButtonUI* button) {
        for (const CDuiString& text : {button->GetName(), button->GetUserData()}) {
            CDuiString prefix;
            int index = 0;
            if (!SplitNameIndex(text, prefix, index) || prefix.CompareNoCase(L"light_") != 0) continue;
            const int value = button->IsVisible() ? button->IsMarked() : 1;
            if (button->IsMarked()) marked = true;
            if (index >= 0 && index < leds) covered[index] = value;
        }
    });
    bool whole = marked;
    for (int v : covered) whole = whole && v == 1;
    if (!whole) return;
    if (m_jsonFile.ReadJsonFile(GetUserDataDir() + m_selectionFileName + L".json").isNull()) return;
    page->LoadProfile();
    page->RefreshControls();
    page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
    page->ApplyProfile();
}
