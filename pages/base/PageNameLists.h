#pragma once
// The name lists of a page's lighting panel and its macro names, read from the template and the
// user's files. (The messages the pages send to the main window, WM_DEVICE_PROFILE_INDEX and
// WM_DEVICE_STATUS, are declared with the page base.)
#include "ListFiles.h"
#include "TarnockUSBDevice.h"

#include <vector>
#include "UIString.h"

// A page's name lists of the lighting panel and its macro names.
struct PageNameLists {
    std::vector<DuiLib::CDuiString>& macroNames;
    std::vector<DuiLib::CDuiString>& defaultLightNames;
    std::vector<int>& defaultLightVisible;
    std::vector<int>& defaultLightValues;
    std::vector<DuiLib::CDuiString>& areaLightNames;
    std::vector<DuiLib::CDuiString>& userLightNames;
};
// Fills the lists for device kind index kind: the macro names ("MacroName" of "MacroInfo" in
// the page's macro list document, always emptied first); the default light names, visible flags and mode codes
// ("DefaultLightName"[kind] of the template folder's "default_light.json"); the area light
// names ("AreaLightName"[kind]) and the user light names ("LightInfo"[kind] of the user data
// folder's "vorma_light.config"). A list whose array is missing keeps its content.
void LoadPageNameLists(PageNameLists lists, int kind, const Json::Value& macroList,
                       const DuiLib::CDuiString& templateDir, const DuiLib::CDuiString& userDir);
