// Program entry of the configurator. With QUELLON_SIMULATE=1 in the environment (or the argument
// --simulate) the device layer talks to the simulated devices instead of the system's HID stack.
#include <windows.h>
#include <cwchar>
#include "DebugOutput.h"
#include "ProgramEntry.h"
#include "SimHid.h"

namespace {
bool SimulationRequested(const wchar_t* cmdLine) {
    wchar_t value[16] = L"";
    DWORD n = GetEnvironmentVariableW(L"QUELLON_SIMULATE", value, 16);
    if (n > 0 && n < 16 && wcscmp(value, L"0") != 0) return true;
    return cmdLine && wcsstr(cmdLine, L"--simulate") != nullptr;
}
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int) {
    if (SimulationRequested(cmdLine)) {
        SimInstallDefault();
        DebugOutput(L"simulated devices\n");
    }
    return RunProgram(instance);
}
