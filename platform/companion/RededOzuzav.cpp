// RededOzuzav.exe: the audio-capture companion of the configurator. One copy runs at a time
// (its mutex); it lives until the main window tells it to end.
#include <windows.h>
#include <objbase.h>
#include <memory>
#include <string>
#include "CompanionProtocol.h"
#include "CompanionWindow.h"
#include "AudioBandSource.h"

namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    // 0 means unset or empty. For a value that doesn't fit, the call returns the size it needs, so
    // a long value counts as unset instead of being cut.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(buffer, n);
}

CompanionSettings ReadSettings() {
    CompanionSettings settings;
    settings.testMode = EnvironmentValue(kCompanionTestModeVariable) == L"1";
    settings.intervalMs = settings.testMode ? 0 : 30;
    std::wstring interval = EnvironmentValue(kCompanionIntervalVariable);
    if (!interval.empty()) {
        wchar_t* end = nullptr;
        unsigned long v = wcstoul(interval.c_str(), &end, 10);
        // The whole text must be a number up to 60000: "50" sets 50 and "0" turns the timer off,
        // while "50ms" keeps the default. This also applies in test mode.
        if (*end == L'\0' && v <= 60000) settings.intervalMs = static_cast<UINT>(v);
    }
    settings.logPath = EnvironmentValue(kCompanionLogVariable);
    return settings;
}

}  // namespace

// Returns 0 after a normal end, 1 if the window can't be created and 2 for a duplicate.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    CompanionSettings settings = ReadSettings();

    HANDLE mutex = nullptr;
    if (EnvironmentValue(kCompanionNoMutexVariable) != L"1") {
        // Only the mutex's existence counts, so nobody owns it; the open handle keeps it alive
        // until the end. If creation fails, the program runs without it.
        mutex = CreateMutexW(nullptr, FALSE, kCompanionMutexName);
        if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
            AppendCompanionLog(settings.logPath, "duplicate " + std::to_string(GetCurrentProcessId()));
            CloseHandle(mutex);
            return 2;
        }
    }
    AppendCompanionLog(settings.logPath, "start " + std::to_string(GetCurrentProcessId()));

    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int code = 0;
    {
        // This scope destroys the window and the source before CoUninitialize, because the
        // loopback source still has COM interfaces to release.
        std::unique_ptr<SpectrumSource> source;
        if (settings.testMode) source = std::make_unique<TestSpectrumSource>();
        else source = std::make_unique<LoopbackSpectrumSource>();
        CompanionWindow window(settings, std::move(source));
        if (!window.Create(instance)) {
            code = 1;
        } else {
            MSG msg;
            // 0 means WM_QUIT and -1 an error; both end the loop.
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    AppendCompanionLog(settings.logPath, "exit");
    if (mutex) CloseHandle(mutex);
    return code;
}
