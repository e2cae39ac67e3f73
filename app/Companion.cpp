// The companion audio-capture program: launch, watchdog, link, records to and from it.
#include "MainWnd.h"

unsigned __stdcall CMainWnd::AudioDaemonThread(void* param) {
    auto* p = static_cast<MainWndThreadParam*>(param);
    ResetEvent(p->stopEvent);
    WaitForSingleObject(p->stopEvent, INFINITE);
    return 0;
}

void CMainWnd::LaunchRededOzuzav() {}
void CMainWnd::LinkRededOzuzav() {}
void CMainWnd::SendRededOzuzavExit() {}
void CMainWnd::AnswerWorkTool(WPARAM, LPARAM) {}
void CMainWnd::AnalyzeAudioSpectrum() {}
void CMainWnd::ForwardSyncColour() {}
void CMainWnd::SendAudioLightColor(const AudioStyleInfo&) {}
