// Profile, macro, recoil and headset commands, the file dialogs, and the windows opened from
// the main window.
#include <algorithm>
#include <string>
#include "AboutWnd.h"
#include "CFileDialog.h"
#include "ColorSelectWnd.h"
#include "DeviceProfileUI.h"
#include "DeviceTables.h"
#include "KeySetControlUI.h"
#include "MacroControlUI.h"
#include "MainWnd.h"
#include "MessageText.h"
#include "MusicWnd.h"
#include "ProfileCommands.h"
#include "ShootControlUI.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "SetWnd.h"

using namespace DuiLib;

namespace {

// Shown by the modal loop once centred (a window made visible at creation would first appear at
// the screen's top-left corner); it is then WS_POPUP | WS_VISIBLE.
constexpr DWORD kPopupStyle = WS_POPUP;
// A tool window gets no taskbar button and is left out of the Alt+Tab list.
constexpr DWORD kPopupExStyle = WS_EX_TOOLWINDOW;
// Values of the page's function switch that OnKeyClick acts on: 2 selects the clicked key, 1
// paints its colour on a keyboard.
constexpr int kFunctionKeys = 2;
constexpr int kFunctionLighting = 1;
// The primary button's function: one key of the mouse keeps it.
constexpr uint8_t kPrimaryCode = 0x10;
constexpr uint8_t kPrimaryParam1 = 1;
constexpr uint8_t kPrimaryParam2 = 0;
// The WriteMacros result for a failed write; 0 means written, and WriteMacrosAndKeys treats any
// other value as macros that do not fit.
constexpr int kMacroWriteFailed = -1;

// A null page, a missing control and a control of another class all give null, so the accessors
// below can be called straight on the result of GetCurrentDevicePage.
template <typename T> T* PagePart(CTarnockUSBDevice* page, LPCTSTR name) {
    return page ? dynamic_cast<T*>(page->FindSubControl(name)) : nullptr;
}
CDeviceProfileUI* ProfileBar(CTarnockUSBDevice* page) { return PagePart<CDeviceProfileUI>(page, L"DeviceProfileItem"); }
CMacroControlUI* MacroEditor(CTarnockUSBDevice* page) { return PagePart<CMacroControlUI>(page, L"MacroControlItem"); }
CKeySetControlUI* KeySetPanel(CTarnockUSBDevice* page) { return PagePart<CKeySetControlUI>(page, L"KeySetControlItem"); }
// Null for a page that is not a mouse, which turns the recoil editor commands into no-ops there.
CShootControlUI* ShootEditor(CTarnockUSBDevice* page) {
    return page && page->GetDeviceType() == DEVICE_TYPE_MOUSE ? PagePart<CShootControlUI>(page, L"ShootControlItem")
                                                               : nullptr;
}
bool HasMacroEditor(CTarnockUSBDevice* page) {
    return page && (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD || page->GetDeviceType() == DEVICE_TYPE_MOUSE);
}
CTarnockHS4170Device* Headset(CTarnockUSBDevice* page) {
    return page && page->GetDeviceType() == DEVICE_TYPE_HEADSET ? dynamic_cast<CTarnockHS4170Device*>(page) : nullptr;
}

// The handle of an open window, set while its modal loop runs.
class OpenWindowMark {
public:
    // The slot is the main window's own handle member, which the Show functions test first: a
    // modal loop keeps dispatching messages, so the same command can arrive again while the window
    // is open. The destructor clears the slot on every way out of the scope.
    OpenWindowMark(HWND& slot, HWND wnd) : m_slot(slot) { m_slot = wnd; }
    ~OpenWindowMark() { m_slot = nullptr; }

private:
    HWND& m_slot;
};

// Creates the window as an owned popup, marks it open, prepares it, centres it and then shows
// and runs it.
template <typename W, typename Prepare>
UINT RunCentredModal(HWND owner, HWND& slot, W& wnd, LPCTSTR title, int width, int height, Prepare prepare) {
    HWND hwnd = wnd.Create(owner, title, kPopupStyle, kPopupExStyle, 0, 0, width, height);
    // To callers that test for 1, a 0 reads as not confirmed, so a window that could not be
    // created changes nothing.
    if (!hwnd) return 0;
    OpenWindowMark mark(slot, hwnd);
    // Runs after Create, so the window exists when its values are set, and before ShowModal, so
    // they are in place when it appears. The caller owns wnd and can still read edited values from
    // it after the loop has ended.
    prepare();
    wnd.CenterWindow();
    return wnd.ShowModal();
}

bool IsPrimaryFunction(const KeyFunction& f) {
    return f.code == kPrimaryCode && f.param1 == kPrimaryParam1 && f.param2 == kPrimaryParam2;
}

}  // namespace

// True when key is the only one of the list on the primary button's function.
bool IsLastPrimaryKey(const std::vector<KeyListEntry>& keys, int key) {
    // A key outside the list, or one on another function, does not count as the last primary key.
    // The range test has to come first because keys[key] is read right after it.
    if (key < 0 || key >= (int)keys.size() || !IsPrimaryFunction(keys[key].current)) return false;
    // One other key with the same function settles it: with keys 0 and 4 on the primary function,
    // key 0 gives false and may be changed; with key 0 alone the result is true.
    for (int i = 0; i < (int)keys.size(); ++i)
        if (i != key && keys[i].current.SameFunction(keys[key].current)) return false;
    return true;
}

// ---- messages -----------------------------------------------------------------------------------

void CMainWnd::ShowNotice(LPCTSTR key, HWND owner) { RunMessageBox(owner, key, true, 0, m_dpi); }

// ---- windows ------------------------------------------------------------------------------------

void CMainWnd::ShowSetWnd(int centred) {
    if (m_setWnd) return;  // open already
    BuildUpdateIdentityList();
    OpenSetWnd(m_hWnd, m_dpi, m_languageIndex, m_updateIdentityList, centred, m_setWnd);
}

void CMainWnd::ShowAboutWnd() {
    if (m_aboutWnd) return;
    CAboutWnd wnd;
    RunCentredModal(m_hWnd, m_aboutWnd, wnd, L"  ", 800, 572, [&] {
        // The last row of the product table supplies the version shown.
        wnd.SetVersion(ProductIdentityTable[PRODUCT_IDENTITY_TABLE_COUNT - 1].versionText.GetData());
    });
}

void CMainWnd::ShowMusicWnd() {
    if (m_audioLightWnd) return;
    MusicWnd wnd;
    UINT result = RunCentredModal(m_hWnd, m_audioLightWnd, wnd, L"  ", 369, 276, [&] {
        wnd.SetDPI(m_dpi);
        AudioStyleInfo info;
        LoadAudioLightInfo(info);
        wnd.SetAudioStyleInfo(info);
    });
    // Only 1 counts as confirmed; any other result, including the 0 of a failed creation, leaves
    // the light colour and the stored settings alone.
    if (result != 1) return;
    AudioStyleInfo edited = wnd.GetAudioStyleInfo();
    SendAudioLightColor(edited);
    SaveAudioLightInfo(edited);
    StoreAudioFile();
}

void CMainWnd::ShowColorDialog(int stage) {
    auto* mouse = dynamic_cast<CTarnockMouseDevice*>(GetCurrentDevicePage());
    // A negative stage is refused because the value is used as a vector index below.
    if (!mouse || mouse->GetDeviceType() != DEVICE_TYPE_MOUSE || m_paletteWnd || stage < 0) return;
    CColorSelectWnd wnd;
    UINT result = RunCentredModal(m_hWnd, m_paletteWnd, wnd, L"PalletDialog", 800, 572, [&] {
        wnd.SetDPI(m_dpi);
        wnd.SetColor((int)(mouse->GetDpiColour(stage) & 0xFFFFFF));
        wnd.Show7Color(false);
    });
    if (result != 1) return;
    // Keeps the low 24 bits, which are split below as 0xRRGGBB: 0xFF8000 gives red 255, green 128
    // and blue 0.
    DWORD colour = (DWORD)wnd.GetColor() & 0xFFFFFF;
    mouse->SetDpiColour(stage, colour);
    // This is a copy, so the edit takes effect through SetDpiStages.
    std::vector<DPIStage> stages = mouse->GetDpiStages();
    // Stage 4 with three stages present grows the list to five entries; the added ones start
    // value-initialised.
    if ((int)stages.size() <= stage) stages.resize(stage + 1, DPIStage{});
    stages[stage].StageColorR = (uint8_t)(colour >> 16);
    stages[stage].StageColorG = (uint8_t)(colour >> 8);
    stages[stage].StageColorB = (uint8_t)colour;
    mouse->SetDpiStages(stages);
    // Saving and sending come after both colour setters, so that they work with the new colour.
    mouse->SaveProfile();
    mouse->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
}

// ---- file dialogs -------------------------------------------------------------------------------

namespace {

// Returns 1 and fills path when a file was chosen; otherwise returns 0 and leaves path untouched.
// The import and export commands also stop on an empty path.
int RunPathDialog(bool save, LPCTSTR filter, HWND owner, CDuiString& path) {
    // The default extension is derived from the filter, so that a name typed without one can be
    // completed to match the offered file type.
    std::wstring ext = DefaultExtensionOf(filter);
    // Open: the file must be there. Save: a new file may be named, its folder must exist, and
    // replacing an existing one is asked first.
    DWORD flags = save ? (OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY)
                       : (OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY);
    CFileDialog dialog(save ? FALSE : TRUE, ext.empty() ? nullptr : ext.c_str(), nullptr, flags, nullptr, owner);
    // The zero fill makes the initial file name an empty string, so the dialog opens with no name
    // proposed. The dialog writes its result into this same buffer, which must therefore stay
    // alive until path has been filled.
    std::wstring buffer(kFileDialogBufferChars, L'\0');
    dialog.m_ofn.lpstrFilter = filter;
    dialog.m_ofn.nFilterIndex = 1;
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = kFileDialogBufferChars;
    dialog.m_ofn.lpstrInitialDir = nullptr;
    dialog.m_ofn.lpstrTitle = nullptr;
    dialog.m_ofn.Flags = flags;
    if (!RunFileDialog(dialog.m_ofn, save)) return 0;
    // Guarantees a terminator before the buffer is read as a string.
    buffer[kFileDialogBufferChars - 1] = L'\0';
    path = buffer.c_str();
    return 1;
}

}  // namespace

int CMainWnd::ShowOpenFileDialog(LPCTSTR filter, HWND owner, CDuiString& path) {
    return RunPathDialog(false, filter, owner, path);
}

int CMainWnd::ShowSaveFileDialog(LPCTSTR filter, HWND owner, CDuiString& path) {
    return RunPathDialog(true, filter, owner, path);
}

// ---- profile commands ---------------------------------------------------------------------------

void CMainWnd::AddProfile() {
    if (CDeviceProfileUI* bar = ProfileBar(GetCurrentDevicePage())) bar->AddProfile();
}

void CMainWnd::DeleteProfile() {
    if (CDeviceProfileUI* bar = ProfileBar(GetCurrentDevicePage())) bar->DeleteProfile();
}

void CMainWnd::CopyProfile() {
    if (CDeviceProfileUI* bar = ProfileBar(GetCurrentDevicePage())) bar->CopyProfile();
}

void CMainWnd::ImportProfile() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    CDeviceProfileUI* bar = ProfileBar(page);
    // An index of -1 means no profile is selected, and the command stops before a dialog opens.
    if (!bar || bar->GetSelectedProfileIndex() == -1) return;
    CDuiString path;
    if (!ShowOpenFileDialog(kProfileFileFilter, m_hWnd, path) || path.IsEmpty()) return;
    // A file that would not read as this device's profile is ignored without a word.
    Json::Value templ = CJsonFile::ReadJsonFile(page->GetDefaultProfilePath());
    // The device's default profile serves as the pattern the file is checked against.
    if (!IsImportableProfile(ReadImportFile(path), templ)) return;
    bar->ImportProfile(path);
}

void CMainWnd::ExportProfile() {
    CDeviceProfileUI* bar = ProfileBar(GetCurrentDevicePage());
    if (!bar || bar->GetSelectedProfileIndex() == -1) return;
    CDuiString path;
    if (ShowSaveFileDialog(kProfileFileFilter, m_hWnd, path) == 1 && !path.IsEmpty()) bar->ExportProfile(path);
}

// Shared by profile switching and reset. Macros go first and the key assignments follow; when the
// macros do not fit, the function returns false with the keys unsent and the key-set panel
// untouched. A failed macro write is handled differently: it is reported, but the keys are still
// written and the result is true.
bool CMainWnd::WriteMacrosAndKeys(CTarnockUSBDevice* page, bool hideKeySetAfter) {
    int r = page->WriteMacros(page->GetAssignedMacros());
    if (r == kMacroWriteFailed) {
        ShowNotice(L"message_text_7", m_hWnd);
    } else if (r != 0) {
        // r - 1 four-byte events do not fit the device's macro memory; the text counts them.
        CDuiString text = FormatIntegerText(TranslateKey(L"message_text_16"), r);
        RunMessageBox(m_hWnd, text.GetData(), false, 0, m_dpi);
        return false;
    }
    page->WriteCurrentKeyAssignments(0);
    if (hideKeySetAfter)
        if (CKeySetControlUI* keySet = KeySetPanel(page)) keySet->ShowKeySetLayout(false);
    return true;
}

void CMainWnd::SwitchProfile() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    CDeviceProfileUI* bar = ProfileBar(page);
    if (!bar) return;
    bar->SelectProfile(bar->GetSelectedProfileIndex(), false);
    // The order matters from here: the profile name is set before LoadProfile, and macro
    // assignments are pruned before the controls are refreshed and the keys are written, so both
    // work from the pruned state.
    page->SetProfileName(bar->GetCurrentProfileId().GetData());
    page->LoadProfile();
    page->PruneMacroAssignments();
    page->RefreshControls();
    page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
    WriteMacrosAndKeys(page, false);
}

void CMainWnd::CommitProfileName() {
    CDeviceProfileUI* bar = ProfileBar(GetCurrentDevicePage());
    if (!bar) return;
    CDuiString text = bar->GetProfileNameEditText();
    if (text.IsEmpty()) return;
    // Results 0 and 2 each have a message; any other passes silently. An empty name does not get
    // this far.
    int r = bar->RenameProfile(text);
    if (r == 0) ShowNotice(L"message_text_5", nullptr);
    else if (r == 2) ShowNotice(L"message_text_25", nullptr);
}

void CMainWnd::ResetProfile() {
    if (RunMessageBox(m_hWnd, L"message_text_22", true, 1, m_dpi) != 1) return;
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (CDeviceProfileUI* bar = ProfileBar(page)) {
        // The reset precedes LoadProfile so that the page picks up the reset profile for the
        // controls and light settings that follow.
        bar->ResetProfile();
        page->LoadProfile();
        page->RefreshControls();
        page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
        ResetAudioFile();
        if (page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) {
            // A keyboard's key-set panel is hidden before the write and so stays hidden when the
            // macros do not fit; a mouse's panel is hidden by WriteMacrosAndKeys, after the keys
            // have been written.
            if (CKeySetControlUI* keySet = KeySetPanel(page)) keySet->ShowKeySetLayout(false);
            if (!WriteMacrosAndKeys(page, false)) return;
        } else if (page->GetDeviceType() == DEVICE_TYPE_MOUSE) {
            if (!WriteMacrosAndKeys(page, true)) return;
        }
    }
    EnableDeviceUi(false, true);
}

void CMainWnd::OnDefaultButton() {
    if (RunMessageBox(m_hWnd, L"message_text_22", true, 1, m_dpi) != 1) return;
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    // Unlike ResetProfile, this does not go through the profile bar and sends no macros: the page
    // loads its defaults, then writes its keys and light settings.
    page->LoadDefaultProfile();
    page->WriteCurrentKeyAssignments(0);
    page->WriteLightSettings(0, 0, 1, ScreenWidth, ScreenHeight);
}

void CMainWnd::SetFunctionTab(int tab) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    // The page and the bar are each told the tab. OnKeyClick reads the page's value, so it is set
    // even where there is no bar.
    page->SetFunctionSwitch(tab);
    if (CDeviceProfileUI* bar = ProfileBar(page)) bar->SelectFunctionTab(tab);
}

void CMainWnd::OnKeyClick(int key) {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    int function = page->GetFunctionSwitch();
    if (function == kFunctionKeys) {
        // A null value means the profile file gave no JSON, and the click is dropped.
        if (CJsonFile::ReadJsonFile(page->GetProfilePath()).isNull()) return;
        if (page->GetDeviceType() == DEVICE_TYPE_MOUSE) {
            auto* mouse = dynamic_cast<CTarnockMouseDevice*>(page);
            // Keeps at least one mouse key on the primary function. The check looks at the
            // assignments as they are before any change, and a refused key is not selected, so no
            // new function can be picked for it through this click.
            if (mouse && IsLastPrimaryKey(mouse->GetKeyAssignments(), key)) {
                ShowNotice(L"message_text_6", m_hWnd);
                return;
            }
        }
        page->SelectKey(key);
    } else if (function == kFunctionLighting && page->GetDeviceType() == DEVICE_TYPE_KEYBOARD) {
        if (auto* keyboard = dynamic_cast<CTarnockKeyboardDevice*>(page)) keyboard->PaintKeyColour(key);
    }
}

// ---- macro editor -------------------------------------------------------------------------------

void CMainWnd::OnMacroImport() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page) return;
    CDuiString path;
    if (!ShowOpenFileDialog(kMacroFileFilter, m_hWnd, path) || path.IsEmpty()) return;
    CMacroControlUI* editor = HasMacroEditor(page) ? MacroEditor(page) : nullptr;
    // The content is checked before ImportMacro is given the path, so a rejected file does not
    // reach the editor.
    if (!editor || !IsImportableMacro(ReadImportFile(path))) return;
    CDuiString name = editor->ImportMacro(path);
    // An empty name ends the import before the key-set panel and the page's name lists are
    // updated.
    if (name.IsEmpty()) return;
    if (CKeySetControlUI* keySet = KeySetPanel(page)) keySet->AddMacroItem(name);
    page->LoadNameLists();
}

void CMainWnd::OnMacroExport() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    CMacroControlUI* editor = HasMacroEditor(page) ? MacroEditor(page) : nullptr;
    // An index of -1 means no macro is selected, so there is nothing to export.
    if (!editor || editor->GetSelectedMacroIndex() == -1) return;
    CDuiString path;
    if (ShowSaveFileDialog(kMacroFileFilter, m_hWnd, path) == 1 && !path.IsEmpty()) editor->ExportMacro(path);
}

namespace {
// Runs op on the current page's macro editor and then, if asked, saves, so that the save comes
// after the edit. Moving and deleting actions ask for it; selecting a macro and inserting mouse
// moves do not. On pages without a macro editor op is skipped.
template <typename Op> void OnMacroEditor(CMainWnd& wnd, Op op, bool save) {
    CTarnockUSBDevice* page = wnd.GetCurrentDevicePage();
    if (!page) return;
    if (CMacroControlUI* editor = HasMacroEditor(page) ? MacroEditor(page) : nullptr) op(*editor);
    if (save) wnd.OnMacroSave();
}
}  // namespace

void CMainWnd::OnMacroActionUp() { OnMacroEditor(*this, [](CMacroControlUI& e) { e.MoveActionUp(); }, true); }
void CMainWnd::OnMacroActionDown() { OnMacroEditor(*this, [](CMacroControlUI& e) { e.MoveActionDown(); }, true); }
void CMainWnd::OnMacroActionToTop() { OnMacroEditor(*this, [](CMacroControlUI& e) { e.MoveActionToTop(); }, true); }
void CMainWnd::OnMacroActionToBottom() {
    OnMacroEditor(*this, [](CMacroControlUI& e) { e.MoveActionToBottom(); }, true);
}
void CMainWnd::OnMacroActionDelete() {
    OnMacroEditor(*this, [](CMacroControlUI& e) { e.DeleteSelectedAction(); }, true);
}
void CMainWnd::OnMacroActionDeleteAll() {
    OnMacroEditor(*this, [](CMacroControlUI& e) { e.DeleteAllActions(); }, true);
}
void CMainWnd::OnMacroSelect() { OnMacroEditor(*this, [](CMacroControlUI& e) { e.LoadSelectedMacro(); }, false); }
// left is a flag carried in an int: any nonzero value becomes true, and MoveMacroInsertY treats up
// likewise.
void CMainWnd::MoveMacroInsertX(int left) {
    OnMacroEditor(*this, [left](CMacroControlUI& e) { e.InsertMouseMoveX(left != 0); }, false);
}
void CMainWnd::MoveMacroInsertY(int up) {
    OnMacroEditor(*this, [up](CMacroControlUI& e) { e.InsertMouseMoveY(up != 0); }, false);
}

// ---- recoil editor ------------------------------------------------------------------------------

namespace {
// The editor is looked up afresh for each command, so no pointer to it is kept across a page
// change or removal.
template <typename Op> void OnShootEditor(CMainWnd& wnd, Op op) {
    if (CShootControlUI* editor = ShootEditor(wnd.GetCurrentDevicePage())) op(*editor);
}
}  // namespace

void CMainWnd::OnShootGunSelect(int n) {
    OnShootEditor(*this, [n](CShootControlUI& e) {
        // The gun is selected first, so that the bullet loaded next is one of the new gun's.
        e.SelectGun(n);
        e.LoadCurrentBullet();
    });
}
void CMainWnd::OnBulletSelect(int n) { OnShootEditor(*this, [n](CShootControlUI& e) { e.SelectBullet(n); }); }
void CMainWnd::OnBulletPrevNext(int next) {
    OnShootEditor(*this, [next](CShootControlUI& e) {
        if (next) e.SelectNextBullet();
        else e.SelectPreviousBullet();
    });
}
void CMainWnd::OnBulletEdit() { OnShootEditor(*this, [](CShootControlUI& e) { e.SaveCurrentBullet(); }); }
void CMainWnd::OnBulletXCheck() { OnShootEditor(*this, [](CShootControlUI& e) { e.UpdateXDirectionText(); }); }
void CMainWnd::OnBulletYCheck() { OnShootEditor(*this, [](CShootControlUI& e) { e.UpdateYDirectionText(); }); }
void CMainWnd::OnShootReset() { OnShootEditor(*this, [](CShootControlUI& e) { e.ResetCurrentGun(); }); }

void CMainWnd::OnShootSave() {
    CTarnockUSBDevice* page = GetCurrentDevicePage();
    if (!page || page->GetDeviceType() != DEVICE_TYPE_MOUSE) return;
    // The page does this write, not the recoil editor, so the command needs the mouse page itself
    // and works without looking up the editor.
    if (auto* mouse = dynamic_cast<CTarnockMouseDevice*>(page)) mouse->WriteShootData();
}

void CMainWnd::OnShootImport() {
    CShootControlUI* editor = ShootEditor(GetCurrentDevicePage());
    if (!editor) return;
    CDuiString path;
    if (ShowOpenFileDialog(kShootFileFilter, m_hWnd, path) != 1 || path.IsEmpty()) return;
    // Only a pattern laid out as the gun's own may replace its file (and later reach the mouse).
    Json::Value templ = CJsonFile::ReadJsonFile(editor->GetDefaultShootDataPath(editor->GetGunIndex()));
    // The reference is the default data of the gun currently selected in the editor.
    if (!IsImportableRecoil(ReadImportFile(path), templ)) return;
    editor->ImportShootData(path);
}

void CMainWnd::OnShootExport() {
    CShootControlUI* editor = ShootEditor(GetCurrentDevicePage());
    if (!editor) return;
    CDuiString path;
    if (ShowSaveFileDialog(kShootFileFilter, m_hWnd, path) == 1 && !path.IsEmpty()) editor->ExportShootData(path);
}

// ---- headset ------------------------------------------------------------------------------------

namespace {
// The headset commands below only forward to the page, and do nothing when the current page is not
// a headset. op runs before this function returns, so the lambdas may capture this and their
// arguments without outliving them.
template <typename Op> void OnHeadset(CMainWnd& wnd, Op op) {
    if (CTarnockHS4170Device* headset = Headset(wnd.GetCurrentDevicePage())) op(*headset);
}
}  // namespace

void CMainWnd::OnMagicEnableOption() { OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnMagicVoiceEnableClicked(); }); }
void CMainWnd::OnMagicOption(int n) { OnHeadset(*this, [n](CTarnockHS4170Device& h) { h.OnMagicVoiceSelected(n); }); }
void CMainWnd::OnMicInOption() { OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnMicInClicked(); }); }
void CMainWnd::OnMicInSlider() { OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnMicInVolumeChanged(); }); }
void CMainWnd::OnMicMonitorOption() { OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnMicMonitorClicked(); }); }
void CMainWnd::OnMicMonitorSlider() {
    OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnMicMonitorVolumeChanged(); });
}
void CMainWnd::OnEqSlider(int n) { OnHeadset(*this, [n](CTarnockHS4170Device& h) { h.OnEqBandChanged(n); }); }
void CMainWnd::OnEqOption(int n) { OnHeadset(*this, [n](CTarnockHS4170Device& h) { h.OnEqPresetSelected(n); }); }
void CMainWnd::OnCustomEqSelect() { OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnCustomEqSelected(); }); }
void CMainWnd::OnEqDelete() { OnHeadset(*this, [](CTarnockHS4170Device& h) { h.OnCustomEqDeleteClicked(); }); }
void CMainWnd::OnEqSave() {
    OnHeadset(*this, [this](CTarnockHS4170Device& h) {
        // Only the result 0 is reported, with the same text CommitProfileName shows when
        // RenameProfile returns 0; other results stay silent.
        if (h.OnCustomEqSaveClicked() == 0) ShowNotice(L"message_text_5", nullptr);
    });
}

// ---- profile menu -------------------------------------------------------------------------------

void CMainWnd::OnProfileMenuToggle() {
    // The menu's own visibility is the state being toggled, so no separate flag has to be kept in
    // step with it.
    if (CDeviceProfileUI* bar = ProfileBar(GetCurrentDevicePage())) bar->ShowProfileMenu(!bar->IsProfileMenuVisible());
}
