/*
 * Lets the user pick one colour and remembers the swatches in a JSON file. InitWindow finds the
 * controls, then OnWindowInit creates the user's file if needed, shows the starting colour and
 * loads the swatches. A pick from the palette, a preset or the edits goes into m_color first and
 * then through StoreCollectColor, which also fills the selected collected swatch and updates the
 * preview. Confirming takes the preview's colour into m_color and closes with result 1. Each save
 * reads the file again and replaces its own part, so presets and collected swatches do not
 * overwrite each other.
 */
#include "ColorSelectWnd.h"
#include <cwchar>
#include <string>
#include "ArgbColour.h"
#include "DebugOutput.h"
#include "JsonAccess.h"
#include "JsonFile.h"
#include "StringHelpers.h"
#include "UserFolders.h"

using namespace DuiLib;

namespace {

const int kSwatchCount = 20;
const char kFileName[] = "color_option_info.config";
const wchar_t kSevenColorImage[] = L"common/base1.png";

// A hand-edited file may hold anything: the object or array under key, made one when it is
// something else, so that writing never throws.
Json::Value& ObjectAt(Json::Value& v, const char* key) {
    // The reference points into the caller's document, so what is written through it is saved with
    // that document.
    Json::Value& m = JsonSlot(v, key);
    if (!m.isObject()) m = Json::Value(Json::objectValue);
    return m;
}

Json::Value& ArrayAt(Json::Value& v, const char* key) {
    Json::Value& m = JsonSlot(v, key);
    if (!m.isArray()) m = Json::Value(Json::arrayValue);
    return m;
}

// Replaces an array entry that is not an object, so a member can be set on it without an
// exception.
Json::Value& EntryAt(Json::Value& arr, int i) {
    Json::Value& e = JsonSlot(arr, (Json::ArrayIndex)i);
    if (!e.isObject()) e = Json::Value(Json::objectValue);
    return e;
}

// Reads hexadecimal text, so "FF336699" becomes 0xFF336699. A value of another type or text
// without leading hex digits gives 0.
DWORD ParseColor(const Json::Value& v) {
    return v.isString() ? (DWORD)std::strtoul(v.asCString(), nullptr, 16) : 0;
}

CDuiString Numbered(LPCTSTR prefix, int i) {
    wchar_t buf[64];
    // The longest prefix in use has 21 characters and an int needs at most 11, so 64 leaves ample
    // room.
    swprintf(buf, 64, L"%ls%d", prefix, i);
    return buf;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(CColorSelectWnd, WindowImplBase)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CColorSelectWnd::OnClick)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CColorSelectWnd::OnSelectChanged)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, CColorSelectWnd::OnWindowInit)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_KILLFOCUS, CColorSelectWnd::OnKillFocus)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CHECKCLICK, CColorSelectWnd::OnCheckClick)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CColorSelectWnd::OnItemSelect)
DUI_END_MESSAGE_MAP()

CDuiString CColorSelectWnd::UserFilePath() {
    CDuiString path = LocalAppDataFolder();
    path += L"\\Quellon-RGB\\";
    // CreateDirectoryW makes one level only, which is enough because the parent is the existing
    // local application data folder.
    if (::GetFileAttributesW(path.GetData()) == INVALID_FILE_ATTRIBUTES) ::CreateDirectoryW(path.GetData(), nullptr);
    path += Utf8ToDuiString(kFileName);
    return path;
}

CDuiString CColorSelectWnd::TemplateFilePath() {
    return CPaintManagerUI::GetInstancePath() + L"DefaultData\\" + Utf8ToDuiString(kFileName);
}

void CColorSelectWnd::InitWindow() {
    m_title.Find(m_pm);
    m_pLaterBtn = m_pm.FindControl(L"laterbtn");
    CControlUI* pallet = m_pm.FindControl(L"Pallet");
    // GetInterface yields null when the control is not a palette, so a skin without one leaves
    // m_pPallet null. Users of the pointer test it.
    m_pPallet = pallet ? static_cast<CColorPaletteUI*>(pallet->GetInterface(DUI_CTR_COLORPALETTE)) : nullptr;
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_COLORCHANGED && msg.pSender && wcscmp(msg.pSender->GetName().GetData(), L"Pallet") == 0) {
        // m_color is set before the two calls below, since StoreCollectColor takes its colour from
        // there.
        if (m_pPallet) m_color = (int)m_pPallet->GetSelectColor();
        StoreCollectColor();
        ShowInEdits((DWORD)m_color);
    }
    // The base call passes the notification on to the message map; without it the click, selection
    // and focus handlers would not run.
    WindowImplBase::Notify(msg);
}

void CColorSelectWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) return;
    CDuiString name = sender->GetName();
    // Tested by name ahead of the title buttons so that both names end with result 0, the cancel
    // result.
    if (_wcsicmp(name.GetData(), L"closebtn") == 0 || _wcsicmp(name.GetData(), L"laterbtn") == 0) {
        Close(0);
    } else if (m_title.Click(*this, sender)) {
    } else if (wcscmp(name.GetData(), L"okbtn") == 0) {
        if (m_pPallet) {
            // Takes the colour from the preview, because choosing a filled collected swatch
            // updates the preview but not m_color.
            m_color = GetShowColor();
            Close(1);
        } else {
            // Result 2 tells the opener that the window was confirmed without a palette, so
            // m_color was not refreshed.
            Close(2);
        }
    }
}

void CColorSelectWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString prefix;
    int n = 0;
    // Splits a name such as "collect_color_option_7" into its prefix, underscore included, and the
    // number 7. Senders without such a number are ignored.
    if (!SplitNameIndex(msg.pSender->GetName(), prefix, n)) return;
    if (_wcsicmp(prefix.GetData(), L"collect_color_option_") == 0) {
        m_collectIndex = n;
        if (msg.pSender->GetUserData() != L"1") return;  // empty: only the target of the next pick
        // Saved at once because the file also records which collected swatch is selected.
        SaveCollectColors();
        DWORD color = msg.pSender->GetBkColor();
        if (CControlUI* show = m_pm.FindControl(L"color_show_btn")) show->SetBkColor(color);
        SelectSevenColor(0);
        if (m_pPallet) m_pPallet->SetSelectColor(color);
        ShowInEdits(color);
    } else if (_wcsicmp(prefix.GetData(), L"color_option_") == 0) {
        // Set before saving, as SaveColorOptions writes this index along with the swatch colours.
        m_presetIndex = n;
        SaveColorOptions();
        m_color = (int)msg.pSender->GetBkColor();
        if (m_pPallet) m_pPallet->SetSelectColor((DWORD)m_color);
        // A preset is a pick like any other, so it also overwrites the collected swatch that is
        // selected at the time.
        StoreCollectColor();
        ShowInEdits((DWORD)m_color);
    }
}

void CColorSelectWnd::OnItemSelect(TNotifyUI&) {}

void CColorSelectWnd::OnKillFocus(TNotifyUI& msg) {
    if (!msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (_wcsicmp(name.GetData(), L"color_edit_r") != 0 && _wcsicmp(name.GetData(), L"color_edit_g") != 0 &&
        _wcsicmp(name.GetData(), L"color_edit_b") != 0)
        return;
    // Leaving any one of the edits rereads all three, since the colour is built from the full set.
    // An edit missing from the skin counts as 0.
    int rgb[3] = {0, 0, 0};
    const wchar_t* names[3] = {L"color_edit_r", L"color_edit_g", L"color_edit_b"};
    for (int i = 0; i < 3; ++i) {
        CControlUI* edit = m_pm.FindControl(names[i]);
        if (!edit) continue;
        CDuiString text = edit->GetText();
        int v = text.IsEmpty() ? 0 : _wtoi(text.GetData());
        // A channel is one byte: larger values are 255, and negative ones 0 rather than
        // spilling into the other channels.
        bool replace = text.IsEmpty() || v > 255 || v < 0;
        if (v > 255) v = 255;
        if (v < 0) v = 0;
        // The edit is rewritten only when its value was corrected: 300 is shown as 255, -5 and an
        // empty edit as 0, while 64 is left as typed.
        if (replace) edit->SetText(Numbered(L"", v));
        rgb[i] = v;
    }
    m_color = (int)OpaqueArgb((uint8_t)rgb[0], (uint8_t)rgb[1], (uint8_t)rgb[2]);
    if (m_pPallet) m_pPallet->SetSelectColor((DWORD)m_color);
    StoreCollectColor();
}

void CColorSelectWnd::OnCheckClick(TNotifyUI& msg) {
    if (!msg.pSender || _wcsicmp(msg.pSender->GetName().GetData(), L"7color") != 0) return;
    auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(DUI_CTR_OPTION));
    // Only the flag and the preview image change here; m_color stays, so the opener reads both
    // through their getters.
    m_sevenColor = option && option->IsSelected() ? 1 : 0;
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn")) show->SetBkImage(m_sevenColor ? kSevenColorImage : L"");
}

void CColorSelectWnd::OnWindowInit(TNotifyUI&) {
    CDuiString user = UserFilePath();
    // A null result means there is no usable user file, so the template is copied before the load
    // calls below read it.
    if (CJsonFile::ReadJsonFile(user).isNull()) {
        Json::Value fromTemplate = CJsonFile::ReadJsonFile(TemplateFilePath());
        CJsonFile::WriteJsonFile(user, fromTemplate);
    }
    // SetColor comes before SelectSevenColor because it replaces the preview's image; in the other
    // order the seven-colour image would be lost.
    SetColor(m_color);
    SelectSevenColor(m_sevenColor);
    LoadColorOptions();
    LoadCollectColors();
}

void CColorSelectWnd::SetDPI(int dpi) {
    if (dpi == m_dpi) return;
    if (!dialogs::IsSupportedDpi(dpi)) {
        DebugOutput(L"SET_WND DPI SET ERROR");
        // An unsupported value falls back to 96, so 100 is treated as 96 and not rounded to a
        // neighbouring step.
        dpi = 96;
    }
    m_dpi = dpi;
    m_pm.SetDPI(dpi);
}

// Sets the starting colour without touching the collected swatches or the file, unlike
// StoreCollectColor.
void CColorSelectWnd::SetColor(int color) {
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn")) {
        show->SetBkImage(L"");
        show->SetBkColor((DWORD)color);
    }
    if (m_pPallet) m_pPallet->SetSelectColor((DWORD)color);
    m_color = color;
    ShowInEdits((DWORD)color);
}

void CColorSelectWnd::ShowInEdits(DWORD color) {
    // Takes the channels from 0xAARRGGBB: 0xFF336699 shows 51, 102 and 153. The alpha byte is not
    // shown.
    const int channels[3] = {(int)(color >> 16 & 0xFF), (int)(color >> 8 & 0xFF), (int)(color & 0xFF)};
    const wchar_t* names[3] = {L"color_edit_r", L"color_edit_g", L"color_edit_b"};
    for (int i = 0; i < 3; ++i)
        if (CControlUI* edit = m_pm.FindControl(names[i])) edit->SetText(Numbered(L"", channels[i]));
}

void CColorSelectWnd::Show7Color(bool show) {
    CControlUI* seven = m_pm.FindControl(L"7color");
    if (seven) seven->SetEnabled(show);
    if (CControlUI* layout = m_pm.FindControl(L"7color_layout")) layout->SetVisible(show);
    // The option is also deselected when hidden, so no tick remains that the user cannot reach.
    // The second argument keeps this from raising a selection notification.
    if (!show && seven)
        if (auto* option = static_cast<COptionUI*>(seven->GetInterface(DUI_CTR_OPTION))) option->Selected(false, false);
}

// Keeps the flag, the tick and the preview image in step. The tick is set without a notification,
// so the selection handler is not entered from here.
void CColorSelectWnd::SelectSevenColor(int flag) {
    m_sevenColor = flag;
    if (CControlUI* seven = m_pm.FindControl(L"7color"))
        if (auto* option = static_cast<COptionUI*>(seven->GetInterface(DUI_CTR_OPTION))) option->Selected(flag != 0, false);
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn")) show->SetBkImage(flag ? kSevenColorImage : L"");
}

int CColorSelectWnd::GetShowColor() {
    CControlUI* show = m_pm.FindControl(L"color_show_btn");
    return show ? (int)show->GetBkColor() : 0;
}

void CColorSelectWnd::StoreCollectColor() {
    // An index of -1 means that no collected swatch is the target; FindControl is then not called.
    CControlUI* swatch = m_collectIndex >= 0 ? m_pm.FindControl(Numbered(L"collect_color_option_", m_collectIndex).GetData()) : nullptr;
    auto* option = swatch ? static_cast<COptionUI*>(swatch->GetInterface(DUI_CTR_OPTION)) : nullptr;
    // The index alone is not enough: the swatch must also be selected at this moment, otherwise
    // the pick changes only the preview.
    if (option && option->IsSelected()) {
        option->SetBkColor((DWORD)m_color);
        option->SetSelectedBkColor((DWORD)m_color);
        // The user data "1" marks a swatch as filled. OnSelectChanged and LoadCollectColors rely
        // on it to tell a stored colour from an empty place.
        option->SetUserData(L"1");
        option->SetBorderSize(0);
        SaveCollectColors();
    }
    if (CControlUI* show = m_pm.FindControl(L"color_show_btn")) show->SetBkColor((DWORD)m_color);
    // A single colour and the seven-colour mode exclude each other, so every pick switches the
    // mode off.
    SelectSevenColor(0);
}

void CColorSelectWnd::LoadColorOptions() {
    Json::Value doc = CJsonFile::ReadJsonFile(UserFilePath());
    if (doc.isNull()) return;
    const Json::Value& index = JsonChild(JsonChild(doc, "coloroptioninfo"), "palletDialogcoloroption_selectitem");
    // A missing or non-numeric index leaves m_presetIndex at the value it has.
    if (index.isIntegral()) m_presetIndex = index.asInt();
    // The preset swatches keep the skin's colours.
}

void CColorSelectWnd::LoadCollectColors() {
    Json::Value doc = CJsonFile::ReadJsonFile(UserFilePath());
    if (doc.isNull()) return;
    const Json::Value& info = JsonChild(doc, "coloroptioninfo");
    const Json::Value& entries = JsonChild(info, "palletDialogcollectcoloroption");
    for (int i = 0; i < kSwatchCount; ++i) {
        const Json::Value& entry = JsonItem(entries, (Json::ArrayIndex)i);
        // An entry without a colour leaves the swatch as the skin defines it.
        if (JsonChild(entry, "color").isNull()) continue;
        CControlUI* swatch = m_pm.FindControl(Numbered(L"collect_color_option_", i).GetData());
        auto* option = swatch ? static_cast<COptionUI*>(swatch->GetInterface(DUI_CTR_OPTION)) : nullptr;
        if (!option) continue;
        const Json::Value& userData = JsonChild(entry, "UserData");
        CDuiString data = userData.isString() ? Utf8ToDuiString(userData.asString()) : CDuiString();
        option->SetUserData(data.GetData());
        if (data == L"1") {
            DWORD color = ParseColor(JsonChild(entry, "color"));
            option->SetBkColor(color);
            option->SetSelectedBkColor(color);
            option->SetBorderSize(0);
        } else {
            // An entry not marked as filled is shown in opaque white, whatever colour the file
            // holds for it.
            option->SetBkColor(0xFFFFFFFF);
            option->SetSelectedBkColor(0xFFFFFFFF);
        }
    }
    // The saved index is not restored: once the file has one, no swatch is the target, and picks
    // leave the collection alone until the user selects a swatch.
    if (info.isObject() && info.isMember("palletDialogcollectcoloroption_selectitem")) m_collectIndex = -1;
}

void CColorSelectWnd::SaveColorOptions() {
    // Reading the file again keeps the collected swatches and other members that this method does
    // not write.
    Json::Value doc = CJsonFile::ReadJsonFile(UserFilePath());
    Json::Value& info = ObjectAt(doc, "coloroptioninfo");
    Json::Value& arr = ArrayAt(info, "palletDialogcoloroption");
    for (int i = 0; i < kSwatchCount; ++i)
        if (CControlUI* swatch = m_pm.FindControl(Numbered(L"color_option_", i).GetData()))
            EntryAt(arr, i)["color"] = ToHex8(swatch->GetBkColor());
    info["palletDialogcoloroption_selectitem"] = m_presetIndex;
    CJsonFile::WriteJsonFile(UserFilePath(), doc);
}

void CColorSelectWnd::SaveCollectColors() {
    Json::Value doc = CJsonFile::ReadJsonFile(UserFilePath());
    Json::Value& info = ObjectAt(doc, "coloroptioninfo");
    Json::Value& arr = ArrayAt(info, "palletDialogcollectcoloroption");
    for (int i = 0; i < kSwatchCount; ++i) {
        if (CControlUI* swatch = m_pm.FindControl(Numbered(L"collect_color_option_", i).GetData())) {
            Json::Value& e = EntryAt(arr, i);
            e["color"] = ToHex8(swatch->GetBkColor());
            // Saved next to the colour because a white swatch could otherwise be either empty or
            // filled with white.
            e["UserData"] = WideToUtf8(swatch->GetUserData().GetData());
        }
    }
    info["palletDialogcollectcoloroption_selectitem"] = m_collectIndex;
    CJsonFile::WriteJsonFile(UserFilePath(), doc);
}

LRESULT CColorSelectWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    return dialogs::SysCommand(*this, m_title, wParam, bHandled,
                               [&] { return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled); });
}

LRESULT CColorSelectWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_DPICHANGED) dialogs::ApplyDpiChange(m_pm, wParam, lParam);
    else if (uMsg == WM_LANGUAGE_CHANGED) dialogs::RelayoutForLanguage(m_pm);
    bHandled = false;
    return 0;
}
