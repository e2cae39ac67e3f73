/*
 * Holds the single process-wide set of registered message numbers, which the two register
 * functions fill and ShellMessages hands out by reference; a number read before its registration
 * is 0.
 */
#include "ShellMessages.h"

namespace {
ShellMessageIds g_ids;
}

const ShellMessageIds& ShellMessages() { return g_ids; }

bool RegisterInstanceMessage() {
    g_ids.WM_INSTANCE_MSG = RegisterWindowMessageW(PRODUCT_NAME);
    // Registered messages lie in 0xC000 to 0xFFFF; a failed call returns 0, which gives false.
    return g_ids.WM_INSTANCE_MSG >= 0xC000 && g_ids.WM_INSTANCE_MSG <= 0xFFFF;
}

void RegisterGuidMessages() {
    g_ids.WM_FORWARD_MSG = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
    g_ids.WM_LIGHT_CONTROL_NOTICE_MSG = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
    g_ids.WM_LIGHT_CONTROL_MSG = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
    g_ids.WM_WORKTOOL_QUERY_MSG = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
    g_ids.WM_REDEDOZUZAV_CMD_MSG = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}");
}
