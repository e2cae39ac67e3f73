#pragma once
// Where the program keeps the user's own files.
#include "UIlib.h"

// The local application-data folder as the process sees it, without a trailing backslash: the
// environment first (so that a test or a portable set-up can point it elsewhere), else the
// shell's answer; "" when neither gives one.
DuiLib::CDuiString LocalAppDataFolder();
