// The settings window's update page: the rows, the check thread that fills them, the status line
// and the queueing of chosen updates.
#include <mutex>

#include "HttpClient.h"
#include "SetWnd.h"
#include "StringHelpers.h"
#include "UpdateInfoListItemUI.h"

using namespace DuiLib;

namespace {

constexpr int kRowHeight = 50;
constexpr wchar_t kRowSkin[] = L"XML\\CustomControlXML\\device_Update_list_item.xml";

// The HTTP client keeps one process-wide record: a check thread of an earlier window that is
// still waiting for the service finishes its request before the next thread starts one.
std::mutex g_httpClientUse;

// The work the check thread hands to the window's thread.
enum class StepKind { AddRow, ShowResult, FinalPass, SetStatus };

struct CheckStep {
    const UpdateCheckParam* check = nullptr;  // which thread sends it: a window takes only its own
    StepKind kind = StepKind::SetStatus;
    UpdateInfo info;
    int index = 0;
    bool answered = false;
    int status = 0;
    bool result = false;
};

// Sends the step unless the thread has been told to stop; false when it was not handed over.
bool HandOver(UpdateCheckParam& check, CheckStep& step) {
    if (::WaitForSingleObject(check.stopEvent, 0) == WAIT_OBJECT_0) return false;
    step.check = &check;
    return ::SendMessageW(check.window, WM_UPDATE_CHECK_STEP, 0, reinterpret_cast<LPARAM>(&step)) != 0;
}

bool IsStopped(const UpdateCheckParam& check) { return ::WaitForSingleObject(check.stopEvent, 0) == WAIT_OBJECT_0; }

}  // namespace

int DecideUpdateStatus(bool anyOffered, int failures, int rowCount) {
    if (anyOffered) return kStatusOffered;
    if (failures >= rowCount) return kStatusNoInformation;
    return kStatusUpToDate;
}

UpdateInfo MakePlaceholderUpdate(const ProductIdentityRow& row) {
    UpdateInfo info;
    info.name = row.modelCode == L"ALL" ? CString(L"AP") : CString(row.displayName.GetData());
    if (row.kind == 0) info.currentVersionText = row.versionText.GetData();
    else info.currentVersionText.Format(L"V%04x", (unsigned)row.version);
    info.state = kRowUpToDate;
    return info;
}

unsigned __stdcall CSetWnd::UpdateCheckThread(void* param) {
    std::unique_ptr<std::shared_ptr<UpdateCheckParam>> held(static_cast<std::shared_ptr<UpdateCheckParam>*>(param));
    UpdateCheckParam& check = **held;
    // The stop event is not reset here: a stop given before the thread ran must still count.
    CheckStep status;
    status.kind = StepKind::SetStatus;
    status.status = kStatusChecking;
    HandOver(check, status);

    const int n = (int)check.rows.size();
    for (const ProductIdentityRow& row : check.rows) {
        CheckStep add;
        add.kind = StepKind::AddRow;
        add.info = MakePlaceholderUpdate(row);
        HandOver(check, add);
    }

    int failures = 0;
    for (int i = 0; i < n; ++i) {
        if (IsStopped(check)) return 0;
        const ProductIdentityRow& row = check.rows[i];
        UpdateInfo answer;
        {
            std::lock_guard<std::mutex> lock(g_httpClientUse);
            answer = CheckUpdate(BuildUpdateKey(row), row.version, row.kind != 0);
        }
        // No answer at all and an answer without a name are the same to the user: the service
        // said nothing about this row, so it counts as a failed query.
        bool failed = answer.name.IsEmpty() || answer.name.CompareNoCase(Utf8ToCString(kNoLinkServer)) == 0;
        if (failed) {
            ++failures;
            answer = MakePlaceholderUpdate(row);
        }
        answer.name = row.displayName.GetData();
        CheckStep show;
        show.kind = StepKind::ShowResult;
        show.info = answer;
        show.index = i;
        show.answered = !failed;
        HandOver(check, show);
    }

    CheckStep pass;
    pass.kind = StepKind::FinalPass;
    if (!HandOver(check, pass)) return 0;
    status.status = DecideUpdateStatus(pass.result, failures, n);
    HandOver(check, status);
    return 0;
}

LRESULT CSetWnd::OnCheckStep(LPARAM lParam) {
    auto* step = reinterpret_cast<CheckStep*>(lParam);
    if (!step || !m_params[0] || step->check != m_params[0].get()) return 0;
    switch (step->kind) {
    case StepKind::AddRow: step->result = AddUpdateListItem(step->info); break;
    case StepKind::ShowResult: step->result = ShowUpdateResult(step->info, step->index, step->answered); break;
    case StepKind::FinalPass: step->result = EnableOfferedRows(); break;
    case StepKind::SetStatus:
        SetUpdateStatus(step->status);
        step->result = true;
        break;
    }
    return 1;  // handed over (the step's own result is in the record)
}

CUpdateInfoListItemUI* CSetWnd::GetUpdateRow(int index) {
    if (!m_updateList) return nullptr;
    CControlUI* item = m_updateList->GetItemAt(index);
    return item ? static_cast<CUpdateInfoListItemUI*>(item->GetInterface(L"UpdateInfoListItem")) : nullptr;
}

bool CSetWnd::AddUpdateListItem(UpdateInfo info) {
    if (!m_updateList) return false;
    CDialogBuilder builder;
    CControlUI* built = builder.Create(kRowSkin, nullptr, this, &m_pm);
    auto* row = built ? static_cast<CUpdateInfoListItemUI*>(built->GetInterface(L"UpdateInfoListItem")) : nullptr;
    if (!row) {
        delete built;
        return false;
    }
    row->SetFixedHeight(kRowHeight);
    row->SetCheckText(info.name);
    row->SetNewRev(info.newVersionText);
    row->SetOldRev(info.currentVersionText);
    row->SetState(info.state);
    row->SetUserData(info.downloadPath);
    row->EnableCheck(false);
    if (!m_updateList->Add(row)) {
        delete row;
        return false;
    }
    info.localFile = CString((GetUpdateDataDir() + info.name.GetString() + L".exe").GetData());
    m_updates.push_back(info);
    m_rowCount = m_updateList->GetCount();
    return true;
}

bool CSetWnd::ShowUpdateResult(UpdateInfo info, int index, bool answered) {
    if (index < 0 || index >= m_rowCount) return false;
    CUpdateInfoListItemUI* row = GetUpdateRow(index);
    if (!row || index >= (int)m_updates.size()) return false;
    row->SetFixedHeight(kRowHeight);
    row->SetCheckText(info.name);
    row->SetOldRev(info.currentVersionText);
    row->SetNewRev(info.state == kRowUpToDate ? L"" : info.newVersionText.GetString());
    row->SetState(info.state);
    row->SetUserData(info.downloadPath);
    row->EnableCheck(false);
    info.localFile = CString((GetUpdateDataDir() + info.name.GetString() + L".exe").GetData());
    m_updates[index] = info;
    m_rowCount = m_updateList->GetCount();
    if (answered) RecordCheckDate();
    return true;
}

bool CSetWnd::EnableOfferedRows() {
    bool anyOffered = false;
    for (int i = 0; m_updateList && i < m_updateList->GetCount(); ++i) {
        CUpdateInfoListItemUI* row = GetUpdateRow(i);
        if (!row) continue;
        int state = row->GetState();
        if (state == kRowUpToDate || state == kRowNoUpdate) {
            row->EnableCheck(false);
            continue;
        }
        row->EnableCheck(true);
        row->SetChecked(true);
        ShowUpdateButton(true);
        anyOffered = true;
    }
    return anyOffered;
}

void CSetWnd::SetUpdateStatus(int status) {
    m_status = status;
    if (CControlUI* ring = m_pm.FindControl(L"update_status_ring")) ring->SetVisible(status == kStatusChecking);
    if (CControlUI* image = m_pm.FindControl(L"update_status_image")) image->SetVisible(status != kStatusChecking);
    CControlUI* label = m_pm.FindControl(L"Update_Status_text");
    if (!label) return;
    switch (status) {
    case kStatusChecking: label->SetText(L"GetUpdateInfoText"); break;
    case kStatusOffered:
        label->SetTextKeyMode(true);
        label->SetText(L"HaveUpdateInfoText");
        break;
    case kStatusNoInformation:
        label->SetTextKeyMode(true);
        label->SetText(L"NoUpdateInfoText");
        break;
    case kStatusUpdating:
        label->SetTextKeyMode(true);
        label->SetText(L"ISUpdateINGText");
        break;
    case kStatusUpToDate: {
        label->SetTextKeyMode(true);
        label->SetText(L"UpdateIsLastText");
        CDuiString text = label->GetText();
        // The date of the check before this one; on a first check, the date this one recorded.
        text += m_lastCheck.IsEmpty() ? m_checkedToday : m_lastCheck;
        label->SetTextKeyMode(false);
        label->SetText(text);
        break;
    }
    default: break;
    }
}

void CSetWnd::QueueCheckedUpdates() {
    for (int i = 0; m_updateList && i < m_updateList->GetCount(); ++i) {
        CUpdateInfoListItemUI* row = GetUpdateRow(i);
        if (!row || (row->GetState() != kRowOffered && row->GetState() != kRowOfferedToo)) continue;
        if (row->IsChecked()) row->SetState(kRowWaiting);
        else row->EnableCheck(false);
    }
}

bool CSetWnd::IsTransferActive() {
    // Only a transfer at work holds the window open. Queued rows (waiting) are not one: nothing
    // in this program moves them on, so holding the window for them would trap the user.
    for (int i = 0; m_updateList && i < m_updateList->GetCount(); ++i) {
        CUpdateInfoListItemUI* row = GetUpdateRow(i);
        if (!row) continue;
        int state = row->GetState();
        if (state == kRowDownloading || state == kRowDownloaded || state == kRowUpdating) return true;
    }
    return false;
}

void CSetWnd::OnUpdateProgress(int, int) {
    // The progress of a transfer belongs to the row being transferred. This program transfers
    // nothing and has no such row, so progress reports (they come from other processes) are
    // ignored.
    if (!m_currentUpdateRow) return;
}
