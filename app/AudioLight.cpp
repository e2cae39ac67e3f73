// The audio styles of "AudioFile.json" and the page's audio-light colours.
#include "MainWnd.h"

void CMainWnd::LoadAudioLightInfo(AudioStyleInfo& info) { info = AudioStyleInfo{}; }
void CMainWnd::OnAudioColorOption(int) {}
void CMainWnd::ApplyAudioLight() {}
void CMainWnd::OnAudioColorTargetCheck() {}
void CMainWnd::ClearAudioBackgroundColor() {}
void CMainWnd::OnAudioPaletteColor() {}
void CMainWnd::OnAudioColorEdit(int) {}
