// Macro recording through the input hook and the macro editor's commands.
#include "MainWnd.h"

void CMainWnd::OnHookSingleKey(WPARAM, LPARAM) {}
void CMainWnd::OnHookKbMacro(WPARAM, LPARAM) {}
void CMainWnd::OnHookKbMacroLater(WPARAM, LPARAM) {}
void CMainWnd::OnHookKbMacroPrevious(WPARAM, LPARAM) {}
void CMainWnd::OnHookKbMacroSingle(WPARAM, LPARAM) {}
void CMainWnd::OnHookMsMacro(WPARAM, LPARAM) {}
void CMainWnd::OnHookMsMacroLater(WPARAM, LPARAM) {}
void CMainWnd::OnHookMsMacroPrevious(WPARAM, LPARAM) {}
void CMainWnd::OnHookMsMacroSingle(WPARAM, LPARAM) {}
void CMainWnd::StartMacroRecord(int, int) {}
void CMainWnd::InsertLeftDown() {}
void CMainWnd::InsertLeftUp() {}
void CMainWnd::InsertMiddleDown() {}
void CMainWnd::InsertMiddleUp() {}
void CMainWnd::InsertRightDown() {}
void CMainWnd::InsertRightUp() {}
void CMainWnd::InsertForwardDown() {}
void CMainWnd::InsertForwardUp() {}
void CMainWnd::InsertBackDown() {}
void CMainWnd::InsertBackUp() {}
void CMainWnd::OnMacroSave() {}
