#pragma once
// Hover tracking shared by the program's list rows: the hot bit comes on when the pointer
// enters an enabled row and goes off when it leaves; the row repaints on each change.
#include "UIlib.h"

inline void RowHover(DuiLib::CControlUI* pRow, UINT& uButtonState, bool bEnter) {
    if (bEnter) {
        if (!pRow->IsEnabled()) return;
        uButtonState |= DuiLib::UISTATE_HOT;
    } else {
        if (!(uButtonState & DuiLib::UISTATE_HOT)) return;
        uButtonState &= ~DuiLib::UISTATE_HOT;
    }
    pRow->Invalidate();
}
