#pragma once
// Finding the panels that a page holds, for the commands that act on them.
#include "UIlib.h"

// The first control of type T in the subtree (depth first), or null.
template <typename T> T* FindControlOfType(DuiLib::CControlUI* root) {
    if (!root) return nullptr;
    if (T* hit = dynamic_cast<T*>(root)) return hit;
    auto* container = static_cast<DuiLib::CContainerUI*>(root->GetInterface(DUI_CTR_CONTAINER));
    if (!container) return nullptr;
    for (int i = 0; i < container->GetCount(); ++i)
        if (T* hit = FindControlOfType<T>(container->GetItemAt(i))) return hit;
    return nullptr;
}
