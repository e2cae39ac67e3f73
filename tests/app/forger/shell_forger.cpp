// Sends the main window messages from another process, as any program on the desktop could:
//   shell_forger copydata <hwnd> <kind> <bytes>     WM_COPYDATA with that many bytes of 0x7F
//   shell_forger post <hwnd> <message> <wparam> <lparam>
//   shell_forger send <hwnd> <message> <wparam> <lparam>
// Numbers are decimal or 0x-hex. Exit code 0 when the message went out.
#include <windows.h>
#include <cstdlib>
#include <cwchar>
#include <vector>

static ULONG_PTR Number(const wchar_t* text) { return (ULONG_PTR)wcstoull(text, nullptr, 0); }

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    HWND target = (HWND)Number(argv[2]);
    if (wcscmp(argv[1], L"copydata") == 0 && argc >= 5) {
        std::vector<BYTE> bytes((size_t)Number(argv[4]), 0x7F);
        COPYDATASTRUCT data{Number(argv[3]), (DWORD)bytes.size(), bytes.empty() ? nullptr : bytes.data()};
        SendMessageW(target, WM_COPYDATA, 0, (LPARAM)&data);
        return 0;
    }
    if (argc < 6) return 2;
    UINT message = (UINT)Number(argv[3]);
    WPARAM wp = (WPARAM)Number(argv[4]);
    LPARAM lp = (LPARAM)Number(argv[5]);
    if (wcscmp(argv[1], L"post") == 0) return PostMessageW(target, message, wp, lp) ? 0 : 1;
    if (wcscmp(argv[1], L"send") == 0) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(target, message, wp, lp, SMTO_ABORTIFHUNG, 5000, &result) ? 0 : 1;
    }
    return 2;
}
