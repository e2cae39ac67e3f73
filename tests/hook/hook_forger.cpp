// hook_forger <window> : sends and posts hook messages with a bogus lParam to the window, as
// any program on the desktop could.
#include <windows.h>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(argv[1], nullptr, 16)));
    const wchar_t* names[] = {L"WM_HOOK_KEY_KBMACRO_MSG", L"WM_HOOK_KEY_MSMACRO_MSG"};
    for (const wchar_t* name : names) {
        UINT message = RegisterWindowMessageW(name);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(target, message, WM_KEYDOWN, 0x10, SMTO_NORMAL, 5000, &result)) return 1;
        if (!PostMessageW(target, message, WM_KEYDOWN, 0x20)) return 1;
    }
    return 0;
}
