#pragma once
// The program's registered window messages of the input hook, the mouse group and the game
// events. The ids are registered once at start-up and then read by the hook procedure and by the
// main window for the life of the process.
#include <windows.h>

struct RegisteredMessageIds {
    // Sent by the program's low-level keyboard hook, one per hook mode.
    UINT WM_HOOK_KEY_SINGLEKEY_MSG = 0;
    UINT WM_HOOK_KEY_HITKEY_MSG = 0;
    UINT WM_HOOK_KEY_KBMACRO_MSG = 0;
    UINT WM_HOOK_KEY_KBMACROPREVIOUS_MSG = 0;
    UINT WM_HOOK_KEY_KBMACROLATER_MSG = 0;
    UINT WM_HOOK_KEY_KBMACROSINGLE_MSG = 0;
    UINT WM_HOOK_MOU_SINGLEKEY_MSG = 0;
    UINT WM_HOOK_MOU_HITKEY_MSG = 0;
    UINT WM_HOOK_MOU_KBMACRO_MSG = 0;
    // Sent by the hook library in the four recording modes.
    UINT WM_HOOK_KEY_MSMACRO_MSG = 0;
    UINT WM_HOOK_KEY_MSMACROPREVIOUS_MSG = 0;
    UINT WM_HOOK_KEY_MSMACROLATER_MSG = 0;
    UINT WM_HOOK_KEY_MSMACROSINGLE_MSG = 0;
    // Registered and admitted, sent by nobody.
    UINT WM_HOOK_MOU_MSMACRO_MSG = 0;
    UINT UWM_MOUSELBUTTONDOWN_USER_MSG = 0;
    UINT UWM_MOUSELBUTTONUP_USER_MSG = 0;
    UINT UWM_MOUSERBUTTONDOWN_USER_MSG = 0;
    UINT UWM_MOUSERBUTTONUP_USER_MSG = 0;
    UINT UWM_MOUSEMOVE_USER_MSG = 0;
    // Game events that other programs send to the main window.
    UINT Game_Start = 0;
    UINT Game_End = 0;
    UINT Game_Kill = 0;
    UINT Game_Death = 0;
};

// The process-wide table; all zero until RegisterProgramMessages has run.
const RegisteredMessageIds& RegisteredMessages();

// Registers every name of the table (results are not checked). Call once at start-up, before the
// main window is created.
void RegisterProgramMessages();

// Lets the nineteen hook and mouse messages (all but the game events) through the window message
// filter, so that processes of lower integrity may send them. Returns false when the system
// refused one of them. Their receivers must still check each one with IsOwnHookMessage.
bool AdmitHookMessages();
