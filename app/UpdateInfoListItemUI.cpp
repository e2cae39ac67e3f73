/*
 * Shows one update entry as a list row whose look follows a single state number. SetState picks a
 * table row and applies it through the small setters: status key, progress parts, done mark, check
 * box and its colours. The setters reach their sub-controls through CheckBox and Part, which
 * search by name and keep the pointer once found. A missing sub-control makes a setter skip it,
 * and the search is repeated on the next call.
 */
#include "UpdateInfoListItemUI.h"

#include <cwchar>

using namespace DuiLib;

namespace {

// Part indexes this array with its part number, so the order must follow the part constants.
const wchar_t* const kPartNames[] = {L"updateRev",       L"OldRev",          L"update_status_text",
                                     L"update_status_ok", L"update_status_ing", L"update_progress_value"};

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kGrey = 0xFF666666;
constexpr DWORD kBlue = 0xFF0099FF;
constexpr DWORD kDarkBlue = 0xFF0078C8;

// The look of one state. The check box is enabled in states 1, 2 and 8, progress shows in 4 and 6,
// and the done mark in 5. The results of CheckUpdate fit in: 1 gives NeedUpdateText with the check
// box enabled, 7 gives UpdateOkText with it disabled.
struct StateRow {
    const wchar_t* statusKey;
    bool progress;
    bool done;
    bool checkEnabled;
    DWORD text, selectedText, disabledText;
};

// By state 0 to 8.
const StateRow kStates[] = {
    {L"LessUpdateText", false, false, false, kWhite, kWhite, kGrey},
    {L"NeedUpdateText", false, false, true, kBlue, kBlue, kDarkBlue},
    {L"NeedUpdateText", false, false, true, kBlue, kBlue, kDarkBlue},
    {L"DownloadWaitText", false, false, false, kBlue, kBlue, kDarkBlue},
    {L"DownloadIngText", true, false, false, kBlue, kBlue, kDarkBlue},
    {L"DownloadOkText", false, true, false, kBlue, kBlue, kDarkBlue},
    {L"UpdateIngText", true, false, false, kBlue, kBlue, kDarkBlue},
    {L"UpdateOkText", false, false, false, kWhite, kWhite, kGrey},
    {L"UpdateFailText", false, false, true, kBlue, kBlue, kDarkBlue},
};

}  // namespace

CUpdateInfoListItemUI::~CUpdateInfoListItemUI() = default;

LPVOID CUpdateInfoListItemUI::GetInterface(LPCTSTR pstrName) {
    // The pointer goes out untyped, so a caller asking for this name must cast it to exactly this
    // class.
    if (pstrName && _wcsicmp(pstrName, L"UpdateInfoListItem") == 0) return this;
    return CCloudShareListItemUI::GetInterface(pstrName);
}

COptionUI* CUpdateInfoListItemUI::CheckBox() {
    if (!m_checkLooked) {
        CControlUI* c = FindSubControl(L"check_name_select");
        // Asking for the option interface yields null when the control of that name is of another
        // kind, where a bare cast would not notice.
        m_check = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
        m_checkLooked = m_check != nullptr;
    }
    return m_check;
}

CControlUI* CUpdateInfoListItemUI::Part(int which) {
    if (which < 0 || which >= kPartCount) return nullptr;
    if (!m_looked[which]) {
        m_parts[which] = FindSubControl(kPartNames[which]);
        // Only a hit is remembered, so a lookup made before the sub-controls exist does not fix
        // the null for good.
        m_looked[which] = m_parts[which] != nullptr;
    }
    return m_parts[which];
}

void CUpdateInfoListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    // The extra border is for a hovered, unchecked row, and only when the owning list has a hot
    // image set.
    if (IsChecked() || !(m_uButtonState & UISTATE_HOT) || !m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    if (info && !info->sHotImage.IsEmpty()) CRenderEngine::DrawRect(hDC, rcItem, 1, info->dwHotBorderColor);
}

void CUpdateInfoListItemUI::SetNewRev(LPCTSTR text) {
    CControlUI* label = Part(kNewRev);
    if (!label) return;
    label->SetText(text);
    // A null or empty text hides the label.
    label->SetVisible(text && text[0]);
}

CDuiString CUpdateInfoListItemUI::GetNewRev() {
    CControlUI* label = Part(kNewRev);
    return label ? label->GetText() : CDuiString();
}

void CUpdateInfoListItemUI::SetOldRev(LPCTSTR text) {
    if (CControlUI* label = Part(kOldRev)) label->SetText(text);
}

void CUpdateInfoListItemUI::SetCheckText(LPCTSTR text) {
    if (COptionUI* check = CheckBox()) check->SetText(text);
}

void CUpdateInfoListItemUI::SetStatusText(LPCTSTR key) {
    if (CControlUI* label = Part(kStatusText)) label->SetText(key);
}

void CUpdateInfoListItemUI::ShowDownloading(bool shown) {
    if (CControlUI* mark = Part(kProgressMark)) mark->SetVisible(shown);
    if (CControlUI* value = Part(kProgressValue)) value->SetVisible(shown);
    // Hiding and showing both restart at 0%, so progress must be set after the state: SetState(4),
    // SetProgress(35) shows 35%, and SetState(6) returns it to 0%.
    SetProgress(0);
}

void CUpdateInfoListItemUI::ShowDone(bool shown) {
    if (CControlUI* mark = Part(kDoneMark)) mark->SetVisible(shown);
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
    // Stored first, so the value is kept even when there is no label to show it.
    m_progress = percent;
    CControlUI* value = Part(kProgressValue);
    if (!value) return;
    CDuiString text;
    // The percent sign is passed as an argument because a bare one in the format would start a
    // conversion.
    text.Format(L"%d%s", percent, L"%");
    value->SetText(text);
}

bool CUpdateInfoListItemUI::IsChecked() {
    COptionUI* check = CheckBox();
    // A row without a check box counts as unchecked.
    return check && check->IsSelected();
}

void CUpdateInfoListItemUI::SetChecked(bool checked) {
    if (COptionUI* check = CheckBox()) check->Selected(checked);
}

void CUpdateInfoListItemUI::EnableCheck(bool enabled) {
    if (COptionUI* check = CheckBox()) check->SetEnabled(enabled);
}

void CUpdateInfoListItemUI::SetCheckTextColor(DWORD colour) {
    if (COptionUI* check = CheckBox()) check->SetTextColor(colour);
}

void CUpdateInfoListItemUI::SetCheckDisabledTextColor(DWORD colour) {
    if (COptionUI* check = CheckBox()) check->SetDisabledTextColor(colour);
}

void CUpdateInfoListItemUI::SetCheckSelectedTextColor(DWORD colour) {
    if (COptionUI* check = CheckBox()) check->SetSelectedTextColor(colour);
}

void CUpdateInfoListItemUI::SetState(int state) {
    // Repeating a state changes nothing, which keeps a running download's percentage from falling
    // back to 0.
    if (state == m_state) return;
    m_state = state;
    // A number outside the table is remembered but leaves the look as it was. After 4, 9, 4 the
    // last call therefore applies row 4 again and resets the progress.
    if (state < 0 || state > 8) return;
    const StateRow& row = kStates[state];
    SetStatusText(row.statusKey);
    ShowDownloading(row.progress);
    ShowDone(row.done);
    EnableCheck(row.checkEnabled);
    SetCheckTextColor(row.text);
    SetCheckSelectedTextColor(row.selectedText);
    SetCheckDisabledTextColor(row.disabledText);
}
