/*
 * Keeps one table that ties each message name to its id field and its filter flag, and runs both
 * start-up steps from it. RegisterProgramMessages fills g_ids, and AdmitHookMessages then passes
 * those ids to the message filter, so it has to run second. A new message needs a field in
 * RegisteredMessageIds and a row here.
 */
#include "RegisteredMessages.h"

namespace {

RegisteredMessageIds g_ids;

struct NamedId {
    const wchar_t* name;
    UINT RegisteredMessageIds::*id;
    bool admitted;  // let through the message filter
};

// The field's own name is also the string that gets registered, so renaming a field changes the
// message, and a program that registers the old string no longer gets the same id.
#define QUELLON_MESSAGE(field, admitted) {L"" #field, &RegisteredMessageIds::field, admitted}
const NamedId kMessages[] = {
    QUELLON_MESSAGE(WM_HOOK_KEY_SINGLEKEY_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_HITKEY_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_KBMACRO_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_KBMACROPREVIOUS_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_KBMACROLATER_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_KBMACROSINGLE_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_MOU_SINGLEKEY_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_MOU_HITKEY_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_MOU_KBMACRO_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_MSMACRO_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_MSMACROPREVIOUS_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_MSMACROLATER_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_KEY_MSMACROSINGLE_MSG, true),
    QUELLON_MESSAGE(WM_HOOK_MOU_MSMACRO_MSG, true),
    QUELLON_MESSAGE(UWM_MOUSELBUTTONDOWN_USER_MSG, true),
    QUELLON_MESSAGE(UWM_MOUSELBUTTONUP_USER_MSG, true),
    QUELLON_MESSAGE(UWM_MOUSERBUTTONDOWN_USER_MSG, true),
    QUELLON_MESSAGE(UWM_MOUSERBUTTONUP_USER_MSG, true),
    QUELLON_MESSAGE(UWM_MOUSEMOVE_USER_MSG, true),
    QUELLON_MESSAGE(Game_Start, false),
    QUELLON_MESSAGE(Game_End, false),
    QUELLON_MESSAGE(Game_Kill, false),
    QUELLON_MESSAGE(Game_Death, false),
};
#undef QUELLON_MESSAGE

}  // namespace

const RegisteredMessageIds& RegisteredMessages() { return g_ids; }

void RegisterProgramMessages() {
    // The member access binds tighter than .*, so this writes the g_ids field that m.id points to.
    for (const NamedId& m : kMessages) g_ids.*m.id = RegisterWindowMessageW(m.name);
}

bool AdmitHookMessages() {
    bool all = true;
    for (const NamedId& m : kMessages) {
        // The flag is tested first, so game events never reach the filter call. A refusal is
        // remembered but the loop goes on, so the remaining messages are still admitted.
        if (m.admitted && !ChangeWindowMessageFilter(g_ids.*m.id, MSGFLT_ADD)) all = false;
    }
    return all;
}
