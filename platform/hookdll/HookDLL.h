#pragma once
// HookDLL.dll: reports the user's mouse button presses and releases to one window while a macro
// is being recorded. The mouse events themselves go on to their windows as usual (the user has
// to be able to click the recorder's stop button).
#include <windows.h>
#include <cstddef>

#ifdef HOOKDLL_BUILD
#define HOOKDLL_API extern "C" __declspec(dllexport)
#else
#define HOOKDLL_API extern "C" __declspec(dllimport)
#endif

// Starts reporting to the window for the mode (4, 8, 16, 32: the four recording modes; any other
// mode reports nothing). Replaces the reporting of an earlier call. Returns 1, or 0 when the
// window is not a window or the system refused the mouse hook (then nothing is reported).
HOOKDLL_API int InstallHook(HWND hWnd, int mode);

// Ends the reporting to the window. Returns 1, or 0 when the library was not reporting to it.
HOOKDLL_API int UnInstallHook(HWND hWnd);

// True while the library is sending this message with this record: the receiver's only way to
// tell a report of the library from a message that another thread or process made up, whose
// lParam must never be read.
HOOKDLL_API int IsHookMessage(UINT message, LPARAM lParam);

// Each report is sent (never posted) to the window: wParam is the mouse message (WM_LBUTTONDOWN
// to WM_XBUTTONUP), lParam the address of a MOUSEHOOKSTRUCTEX, valid until the handler returns.
// pt is the pointer in screen coordinates; the high word of mouseData is the X button number.
// In a 64-bit process the structure has 4 unused bytes after wHitTestCode, at byte 20, where a
// 32-bit process has mouseData; the library writes the mouse data there too, so a reader that
// takes the 32-bit offsets finds the same value.
constexpr std::size_t kHookRecordMouseDataOffset32 = 20;
// (mouseData follows the MOUSEHOOKSTRUCT part.)
static_assert(sizeof(MOUSEHOOKSTRUCT) == kHookRecordMouseDataOffset32 ||
                  (offsetof(MOUSEHOOKSTRUCT, wHitTestCode) + sizeof(UINT) <= kHookRecordMouseDataOffset32 &&
                   offsetof(MOUSEHOOKSTRUCT, dwExtraInfo) >= kHookRecordMouseDataOffset32 + sizeof(DWORD)),
              "byte 20 of the mouse record must be free or be mouseData");
