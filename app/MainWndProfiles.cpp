// Profile commands and the windows opened from the main window.
#include "MainWnd.h"
#include "SetWnd.h"

void CMainWnd::SwitchProfile() {}
void CMainWnd::ShowSetWnd(int centred) {
    if (m_setWnd) return;  // open already
    BuildUpdateIdentityList();
    OpenSetWnd(m_hWnd, m_dpi, m_languageIndex, m_updateIdentityList, centred, m_setWnd);
}
void CMainWnd::ShowAboutWnd() {}
void CMainWnd::OnKeyClick(int) {}
void CMainWnd::ShowColorDialog(int) {}
void CMainWnd::OnDefaultButton() {}
void CMainWnd::AddProfile() {}
void CMainWnd::DeleteProfile() {}
void CMainWnd::ExportProfile() {}
void CMainWnd::ImportProfile() {}
void CMainWnd::CopyProfile() {}
void CMainWnd::ResetProfile() {}
void CMainWnd::CommitProfileName() {}
void CMainWnd::SetFunctionTab(int) {}
void CMainWnd::ShowMusicWnd() {}
void CMainWnd::OnMacroExport() {}
void CMainWnd::OnMacroImport() {}
void CMainWnd::OnMacroActionUp() {}
void CMainWnd::OnMacroActionDown() {}
void CMainWnd::OnMacroActionToTop() {}
void CMainWnd::OnMacroActionToBottom() {}
void CMainWnd::OnMacroActionDelete() {}
void CMainWnd::OnMacroActionDeleteAll() {}
void CMainWnd::OnMacroSelect() {}
void CMainWnd::MoveMacroInsertX(int) {}
void CMainWnd::MoveMacroInsertY(int) {}
void CMainWnd::OnShootSave() {}
void CMainWnd::OnShootReset() {}
void CMainWnd::OnShootImport() {}
void CMainWnd::OnShootExport() {}
void CMainWnd::OnShootGunSelect(int) {}
void CMainWnd::OnBulletSelect(int) {}
void CMainWnd::OnBulletPrevNext(int) {}
void CMainWnd::OnBulletEdit() {}
void CMainWnd::OnBulletXCheck() {}
void CMainWnd::OnBulletYCheck() {}
void CMainWnd::OnMagicEnableOption() {}
void CMainWnd::OnMagicOption(int) {}
void CMainWnd::OnMicInOption() {}
void CMainWnd::OnMicInSlider() {}
void CMainWnd::OnMicMonitorOption() {}
void CMainWnd::OnMicMonitorSlider() {}
void CMainWnd::OnEqSlider(int) {}
void CMainWnd::OnEqOption(int) {}
void CMainWnd::OnCustomEqSelect() {}
void CMainWnd::OnEqSave() {}
void CMainWnd::OnEqDelete() {}
void CMainWnd::OnProfileMenuToggle() {}
