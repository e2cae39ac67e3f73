#pragma once
// Which installed versions the update identity list gets from the main window's device tabs.
#include <vector>
#include "UIlib.h"

// The row of the product identity table that stands for a device type (mouse 0, keyboard 1,
// mouse pad 2), -1 for a type that has none (the headset, unknown types).
int UpdateIdentityRowOfDeviceType(int deviceType);

// Per device row of the product identity table (all rows but the application's), the release
// number that the device of that kind reports on its open command channel, found among the tabs
// of the strip by the kind of their page, not by their place; 0 when no tab of that kind has an
// open channel. The first tab of a kind with an open channel counts.
std::vector<int> ReleaseNumbersByKind(DuiLib::CContainerUI* tabStrip);
