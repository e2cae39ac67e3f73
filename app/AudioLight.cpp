// The audio styles of "AudioFile.json" and the page's audio-light colours.
#include "MainWnd.h"

void CMainWnd::LoadAudioLightInfo(AudioStyleInfo& info) { info = AudioStyleInfo{}; }
