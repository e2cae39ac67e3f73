// Profile commands and the windows opened from the main window.
#include "MainWnd.h"

void CMainWnd::SwitchProfile() {}
void CMainWnd::ShowSetWnd(int) {}
void CMainWnd::ShowAboutWnd() {}
