// The recording side of the macro editor: eight recorders (keyboard and mouse, each append,
// insert before, insert after and replace) that turn the input hook's reports into action rows,
// the mouse steps inserted from the action menu, the constant delay and the editing lock.
#include "DeviceHook.h"
#include "JsonAccess.h"
#include "KeyTables.h"
#include "MacroControlUI.h"
#include "MacroEvent.h"
#include "MacroMouseTable.h"
#include "StringHelpers.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CEditUI;
using DuiLib::CLabelUI;
using DuiLib::CListContainerElementUI;
using DuiLib::CListUI;

namespace {

// The keys a recording can take: scan code and extended-key flag of KeyboardKeyTable rows 0-112.
struct ScanCodeRow {
    uint8_t scan;
    uint8_t extended;
};
// The position in this table is the row number used for KeyboardKeyTable and KeyNameTable, so the
// order must stay in step with both. The letter A (0x1E, 0), for instance, is row 8, right after
// the eight modifiers. The extended flag separates keys that share a scan code: 0x1C is Enter
// without it and keypad Enter with it.
const ScanCodeRow MacroScanCodeTable[] = {
    {0x1D, 0}, {0x2A, 0}, {0x38, 0}, {0x5B, 1}, {0x1D, 1}, {0x36, 1}, {0x38, 1}, {0x5C, 1},  // modifiers
    {0x1E, 0}, {0x30, 0}, {0x2E, 0}, {0x20, 0}, {0x12, 0}, {0x21, 0}, {0x22, 0}, {0x23, 0}, {0x17, 0},  // A-I
    {0x24, 0}, {0x25, 0}, {0x26, 0}, {0x32, 0}, {0x31, 0}, {0x18, 0}, {0x19, 0}, {0x10, 0}, {0x13, 0},  // J-R
    {0x1F, 0}, {0x14, 0}, {0x16, 0}, {0x2F, 0}, {0x11, 0}, {0x2D, 0}, {0x15, 0}, {0x2C, 0},             // S-Z
    {0x02, 0}, {0x03, 0}, {0x04, 0}, {0x05, 0}, {0x06, 0}, {0x07, 0}, {0x08, 0}, {0x09, 0}, {0x0A, 0},  // 1-9
    {0x0B, 0},                                                                                       // 0
    {0x1C, 0}, {0x01, 0}, {0x0E, 0}, {0x0F, 0}, {0x39, 0},              // Enter, Esc, Backspace, Tab, Space
    {0x0C, 0}, {0x0D, 0}, {0x1A, 0}, {0x1B, 0}, {0x2B, 0},              // - = [ ] backslash
    {0x27, 0}, {0x28, 0}, {0x29, 0}, {0x33, 0}, {0x34, 0}, {0x35, 0},   // ; ' ` , . /
    {0x3A, 0},                                                          // Caps Lock
    {0x3B, 0}, {0x3C, 0}, {0x3D, 0}, {0x3E, 0}, {0x3F, 0}, {0x40, 0}, {0x41, 0}, {0x42, 0}, {0x43, 0},
    {0x44, 0}, {0x57, 0}, {0x58, 0},                                                                 // F1-F12
    {0x37, 1}, {0x46, 0}, {0x45, 0}, {0x52, 1}, {0x47, 1}, {0x49, 1}, {0x53, 1}, {0x4F, 1}, {0x51, 1},
    {0x4D, 1}, {0x4B, 1}, {0x50, 1}, {0x48, 1},                          // Print Screen ... Up
    {0x45, 1}, {0x35, 1}, {0x37, 0}, {0x4A, 0}, {0x4E, 0},              // Num Lock, keypad / * - +
    {0x1C, 1},                                                          // keypad Enter
    {0x4F, 0}, {0x50, 0}, {0x51, 0}, {0x4B, 0}, {0x4C, 0}, {0x4D, 0}, {0x47, 0}, {0x48, 0}, {0x49, 0},
    {0x52, 0},                                                          // keypad 1-9, 0
    {0x53, 0},                                                          // keypad decimal
    {0x5D, 1},                                                          // application
    {0x56, 0}, {0x73, 0}, {0x7D, 0}, {0x7E, 0}, {0x7B, 0}, {0x79, 0}, {0x70, 0}, {0x71, 0}, {0x72, 0},
};
constexpr int kScanCodeRows = sizeof(MacroScanCodeTable) / sizeof(MacroScanCodeTable[0]);
static_assert(kScanCodeRows == 113, "one scan code per recordable key");

// Recorded steps that arrive once the list holds this many rows are dropped by AddRecordedRow.
const int kMaxRecordedRows = 4000;
const UINT kScrollTimer = 4101;

// Each recorder's memory of the last event it accepted, for the whole process: the key last
// pressed (keyboard) or the last mouse message (mouse). Recorders: append, before, after, replace.
struct KeyMemory {
    DWORD scan = 0;
    DWORD extended = 0;
};
// Indexed by the recorder's kind, like kModes, so what one recorder has seen does not filter the
// events of another.
KeyMemory g_keyMemory[4];
DWORD g_mouseMemory[4];

// The index is the kind passed to RecordKey and RecordMouse. Kinds 0 to 2 are also cast to
// Placement, so they must keep the order Append, Before, After; kind 3 is replace and has no
// Placement.
const int kModes[4] = {HOOK_MODE_KBMACRO, HOOK_MODE_KBMACROPREVIOUS, HOOK_MODE_KBMACROLATER, HOOK_MODE_KBMACROSINGLE};

DWORD WINAPI SystemTicks() { return GetTickCount(); }
CMacroControlUI::TickSource g_ticks = &SystemTicks;

}  // namespace

// Carries an identified key or button from the recorders to the row functions, without a delay,
// since the delay depends on where the row lands.
struct CMacroControlUI::Step {
    bool down = false;
    int button = 0;
    int type = 0;
    // Points into a name table; the step neither copies nor frees it.
    const wchar_t* name = nullptr;
};

CMacroControlUI::TickSource CMacroControlUI::SetTickSource(TickSource source) {
    TickSource previous = g_ticks;
    // Passing null brings the system clock back, so g_ticks can be called without a check.
    g_ticks = source ? source : &SystemTicks;
    return previous;
}

// ---- state ----------------------------------------------------------------------------------

void CMacroControlUI::StartRecord(int mode) {
    m_MacroRedioTime = mode;
    // In time mode 1 the first interval is counted from here. Later ones are counted from the
    // previously added row.
    m_LastEventTick = g_ticks();
    if (mode == 2) ReadFixedDelay();
    SetEditingEnabled(false);
}

// Lifts the editing lock and nothing else; the time mode, the last tick and the fixed delay keep
// their values.
void CMacroControlUI::StopRecord() { SetEditingEnabled(true); }

void CMacroControlUI::SetEditingEnabled(bool enabled) {
    for (const wchar_t* name : {L"macro_name_tab", L"macro_action_list"}) {
        if (CControlUI* c = Child(name)) {
            c->SetMouseEnabled(enabled);
            // The list and the tab are containers, so their children need their own mouse switch
            // besides the container's.
            if (auto* container = static_cast<DuiLib::CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER)))
                container->SetMouseChildEnabled(enabled);
        }
    }
    for (const wchar_t* name : {L"macro_tab_macroaction_edit", L"macro_tab_macrodelay_edit"})
        if (CControlUI* c = Child(name)) c->SetEnabled(enabled);
    // The start and stop buttons swap visibility, so one of them shows at a time.
    if (CControlUI* c = Child(L"macro_btn_starredio")) c->SetVisible(enabled);
    if (CControlUI* c = Child(L"macro_btn_stopredio")) c->SetVisible(!enabled);
}

bool CMacroControlUI::IsFixedTimeChecked() {
    CControlUI* c = Child(L"macro_check_time");
    auto* option = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
    return option && option->IsSelected();
}

// Takes the digits at the start of the edit as the constant delay; text without leading digits
// counts as 0. A value such as 70000 becomes 65535 in both the edit and m_FixedDelay, and the
// caret goes to the end.
void CMacroControlUI::ReadFixedDelay() {
    CControlUI* c = Child(L"macro_fixed_time_edit");
    if (!c) return;
    const CDuiString text = c->GetText();
    uint64_t value = 0;
    for (int i = 0; i < text.GetLength() && text.GetAt(i) >= L'0' && text.GetAt(i) <= L'9'; ++i) {
        value = value * 10 + (text.GetAt(i) - L'0');
        // Saturating in the loop keeps a very long digit string from overflowing the 64-bit value.
        if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
    }
    // An unchanged number returns before SetText, which leaves the text and the caret where the
    // user has them.
    if (value == (uint64_t)(uint32_t)m_FixedDelay) return;
    if (value > kMacroMaxDelay) value = kMacroMaxDelay;
    CDuiString shown;
    shown.Format(L"%ld", (long)value);
    c->SetText(shown);
    if (auto* edit = static_cast<CEditUI*>(c->GetInterface(DUI_CTR_EDIT))) edit->SetSel(shown.GetLength(), shown.GetLength());
    m_FixedDelay = (int)value;
}

// ---- identifying reports ----------------------------------------------------------------------

namespace {

// A keyboard report: press or release, auto-repeats dropped, the key found in the table.
bool IdentifyKey(WPARAM message, const KBDLLHOOKSTRUCT& key, KeyMemory& memory, bool& down, int& row) {
    down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const DWORD scan = key.scanCode, extended = key.flags & LLKHF_EXTENDED ? 1 : 0;
    // Both parts have to match: left and right Ctrl share scan code 0x1D and differ only in the
    // extended flag.
    const bool last = scan == memory.scan && extended == memory.extended;
    if (down) {
        // A held key sends repeated presses; while it is the remembered key, those repeats end
        // here.
        if (last) return false;
        memory = {scan, extended};
    } else if (last) {
        // Only the release of the remembered key clears the memory, so its next press counts
        // again. With Shift down, A down, Shift up, the memory stays on A and A's repeats are
        // still dropped.
        memory = {};
    }
    // When nothing matches, row ends at kScanCodeRows, one past the table, so the caller must not
    // use it after a false result.
    for (row = 0; row < kScanCodeRows; ++row)
        if (MacroScanCodeTable[row].scan == scan && MacroScanCodeTable[row].extended == extended) return true;
    return false;
}

// A mouse report: the table row of its button, or -1.
int MouseRow(WPARAM message, LPARAM record) {
    // Rows 0 to 5 have a message of their own. The X buttons share theirs between forward and
    // back, so they need the button number from the record.
    for (int row = 0; row <= 5; ++row)
        if (MacroMouseTable[row].message == message) return row;
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) {
        DWORD mouseData = 0;
        memcpy(&mouseData, reinterpret_cast<const char*>(record) + 20, sizeof mouseData);
        // Button 2 starts at row 6 (forward) and button 1 at row 8 (back); a release is the row
        // after its press, so releasing button 2 gives row 7. Other numbers fall through to -1.
        const int first = HIWORD(mouseData) == 2 ? 6 : HIWORD(mouseData) == 1 ? 8 : -1;
        if (first >= 0) return first + (message == WM_XBUTTONUP ? 1 : 0);
    }
    return -1;
}

}  // namespace

bool CMacroControlUI::IsOnStopButton(POINT pt) {
    CControlUI* stop = Child(L"macro_btn_stopredio");
    if (!stop || !GetManager()) return false;
    RECT window{};
    if (!GetWindowRect(GetManager()->GetPaintWindow(), &window)) return false;
    const RECT& pos = stop->GetPos();
    // The control's position is relative to the window while the hook's point is in screen
    // coordinates, so the window's origin is added. This fits a window whose client area begins at
    // its top left corner.
    const RECT screen{window.left + pos.left, window.top + pos.top, window.left + pos.right, window.top + pos.bottom};
    return PtInRect(&screen, pt) != 0;
}

// Turns one keyboard report into a step and hands it on: kinds 0 to 2 add a row, kind 3 rewrites
// the selected one. A report that fails a check on the way leaves the list untouched.
void CMacroControlUI::RecordKey(int kind, WPARAM wParam, LPARAM lParam) {
    // Any thread or process can send the hook's messages: only our hook's own report has a
    // record behind its lParam.
    if (!IsOwnHookMessage(KeyboardHookMessage(kModes[kind]), lParam)) return;
    const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // Replacing needs a selected row. Leaving before IdentifyKey also keeps this recorder's key
    // memory unchanged.
    if (kind == 3) {
        CListUI* list = ActionList();
        if (!list || list->GetCurSel() < 0) return;
    }
    bool down = false;
    int row = 0;
    if (!IdentifyKey(wParam, key, g_keyMemory[kind], down, row)) return;
    Step step;
    step.down = down;
    const KeyboardKeyRow& k = KeyboardKeyTable[row];
    // A nonzero param2 is the key's usage and makes a key step. Otherwise the row is a modifier,
    // and param1 is its bit.
    step.button = k.param2 != 0 ? k.param2 : k.param1;
    step.type = k.param2 != 0 ? MACRO_TYPE_KEY : MACRO_TYPE_MODIFIER;
    step.name = KeyNameTable[row];
    if (kind == 3) ReplaceRecordedRow(step, true);
    else AddRecordedRow(static_cast<Placement>(kind), step, true);
}

// The mouse counterpart of RecordKey: the ownership check comes first because MouseRow and the
// point below read memory through lParam.
void CMacroControlUI::RecordMouse(int kind, WPARAM wParam, LPARAM lParam) {
    if (!IsOwnHookMessage(MouseHookMessage(kModes[kind]), lParam)) return;
    if (kind == 3) {
        CListUI* list = ActionList();
        if (!list || list->GetCurSel() < 0) return;
    }
    const int row = MouseRow(wParam, lParam);
    if (row < 0) return;
    const MacroMouseRow& m = MacroMouseTable[row];
    // Two accepted reports in a row with the same message count once. A double click still records
    // fully, since its presses and releases alternate.
    if (m.message == g_mouseMemory[kind]) return;
    g_mouseMemory[kind] = m.message;
    POINT pt;
    // The record of a mouse hook starts with the pointer position in screen coordinates.
    memcpy(&pt, reinterpret_cast<const void*>(lParam), sizeof pt);
    // The left click that stops the recording is not part of it.
    if ((wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONUP) && IsOnStopButton(pt)) return;
    Step step;
    // The type byte holds two things: 0x81 splits into a press and type 1, 0x01 into a release and
    // type 1.
    step.down = (m.typeByte & kMacroDownBit) != 0;
    step.button = m.buttonBit;
    step.type = m.typeByte & 0x7F;
    step.name = MacroMouseNameTable[row];
    if (kind == 3) ReplaceRecordedRow(step, false);
    else AddRecordedRow(static_cast<Placement>(kind), step, false);
}

void CMacroControlUI::OnKeyRecordAppend(WPARAM wParam, LPARAM lParam) { RecordKey(0, wParam, lParam); }
void CMacroControlUI::OnKeyRecordInsertBefore(WPARAM wParam, LPARAM lParam) { RecordKey(1, wParam, lParam); }
void CMacroControlUI::OnKeyRecordInsertAfter(WPARAM wParam, LPARAM lParam) { RecordKey(2, wParam, lParam); }
void CMacroControlUI::OnKeyRecordReplace(WPARAM wParam, LPARAM lParam) { RecordKey(3, wParam, lParam); }
void CMacroControlUI::OnMouseRecordAppend(WPARAM wParam, LPARAM lParam) { RecordMouse(0, wParam, lParam); }
void CMacroControlUI::OnMouseRecordInsertBefore(WPARAM wParam, LPARAM lParam) { RecordMouse(1, wParam, lParam); }
void CMacroControlUI::OnMouseRecordInsertAfter(WPARAM wParam, LPARAM lParam) { RecordMouse(2, wParam, lParam); }
void CMacroControlUI::OnMouseRecordReplace(WPARAM wParam, LPARAM lParam) { RecordMouse(3, wParam, lParam); }

// ---- rows from recorded steps -------------------------------------------------------------------

namespace {

// A row holds its delay twice, in the JSON of its user data and in the edit at position 2. Both
// are written here so that what is shown and what is kept agree.
void SetRowDelay(CControlUI* row, uint32_t delay) {
    Json::Value event = ParseMacroEventText(row->GetUserData());
    JsonSlot(event, "Delay") = std::to_string(delay);
    auto* container = static_cast<DuiLib::CContainerUI*>(row->GetInterface(DUI_CTR_CONTAINER));
    if (CControlUI* edit = container ? container->GetItemAt(2) : nullptr) {
        CDuiString text;
        text.Format(L"%d", (int)delay);
        edit->SetText(text);
    }
    row->SetUserData(MacroEventText(event));
}

}  // namespace

// Adds a row for a recorded step and books the elapsed time on the row before it, because a delay
// is the wait after a step. If A goes down at tick 1000 and up at 1120 in time mode 1, the press
// row gets 120 and the release row starts with 0.
void CMacroControlUI::AddRecordedRow(Placement placement, const Step& step, bool keyboard) {
    CListUI* list = ActionList();
    // The limit and the selection are checked before BuildActionRow, so an early return leaves no
    // row without an owner.
    if (!list || list->GetCount() >= kMaxRecordedRows) return;
    const int sel = list->GetCurSel();
    if (placement != Placement::Append && sel < 0) return;

    Json::Value event = MakeMacroEvent(step.down, step.button, step.type, 0);
    CListContainerElementUI* row = BuildActionRow(event);
    auto* nameLabel = static_cast<CLabelUI*>(row->GetItemAt(0));
    nameLabel->SetAttribute(L"style", keyboard ? L"macro_label_keyboard_style" : L"macro_label_mouse_style");
    nameLabel->SetText(step.name);
    int index = 0;
    switch (placement) {
    case Placement::Append:
        // The count before adding is the position the new row will get.
        index = list->GetCount();
        list->Add(row);
        break;
    case Placement::Before:
        // The selected row moves down by one, so the next step inserted before it lands right
        // behind this one and index - 1 is again the previously recorded row.
        index = sel;
        list->AddAt(row, sel);
        list->SelectItem(sel + 1, true);  // the row that was selected stays selected
        break;
    case Placement::After:
        index = sel + 1;
        list->AddAt(row, sel + 1);
        break;
    }

    uint32_t d = 0;
    if (m_MacroRedioTime == 2) {
        d = (uint32_t)m_FixedDelay;
    } else if (m_MacroRedioTime == 1) {
        const DWORD now = g_ticks();
        // Unsigned subtraction stays correct when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        d = now - m_LastEventTick;
        m_LastEventTick = now;
        if (d >= kMacroMaxDelay) d = kMacroMaxDelay;
    }
    // The new row's own delay: the time to the next recorded step is not known yet.
    SetRowDelay(row, index != 0 && m_MacroRedioTime == 2 ? (uint32_t)m_FixedDelay : 0);
    // The flag keeps the first recorded step from overwriting the delay of a row that was there
    // before it.
    if (m_HasRecordedRow && index != 0) SetRowDelay(list->GetItemAt(index - 1), d);
    m_HasRecordedRow = 1;

    // Selecting the new row makes the next step of the insert-after recorder follow it, which
    // keeps the recorded order.
    if (placement != Placement::Before) list->SelectItemActivate(index);
    if (GetManager()) GetManager()->SetTimer(this, kScrollTimer, 50);
}

// Changes which key or button the selected row stands for and keeps its direction and delay;
// step.down is not used. The press and the release of one key therefore write the same result, and
// a "down" row stays "down" after both.
void CMacroControlUI::ReplaceRecordedRow(const Step& step, bool keyboard) {
    CListUI* list = ActionList();
    const int sel = list ? list->GetCurSel() : -1;
    if (sel < 0 || sel >= list->GetCount()) return;
    auto* row = static_cast<CListContainerElementUI*>(list->GetItemAt(sel)->GetInterface(DUI_CTR_LISTCONTAINERELEMENT));
    // The row must have at least the name label and the action label, which are reached by
    // position below.
    if (!row || row->GetCount() < 2) return;
    Json::Value event = ParseMacroEventText(row->GetUserData());
    JsonSlot(event, "Button") = step.button;
    JsonSlot(event, "Type") = step.type;
    CControlUI* nameLabel = row->GetItemAt(0);
    nameLabel->SetAttribute(L"style", keyboard ? L"macro_label_keyboard_style" : L"macro_label_mouse_style");
    nameLabel->SetText(step.name);
    // The style follows the row's own "Action", not the direction of the report that came in.
    row->GetItemAt(1)->SetAttribute(L"style", MacroEventIsDown(event) ? L"macro_label_down_style" : L"macro_label_up_style");
    row->SetUserData(MacroEventText(event));
}

// ---- mouse steps from the menu ------------------------------------------------------------------

void CMacroControlUI::InsertMouseAction(int message, int variant) {
    CListUI* list = ActionList();
    if (!list) return;
    uint8_t typeByte = 0;
    int button = 0;
    const wchar_t* name = nullptr;
    bool move = false;
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
        for (int row = 0; row <= 5; ++row) {
            if (MacroMouseTable[row].message == message) {
                typeByte = MacroMouseTable[row].typeByte;
                button = MacroMouseTable[row].buttonBit;
                name = MacroMouseNameTable[row];
                break;
            }
        }
        break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        // Both X buttons share one message, so a search by message would find forward alone. The
        // values are set directly and equal those of table rows 6 to 9.
        typeByte = message == WM_XBUTTONDOWN ? 0x81 : 0x01;
        button = variant == 0 ? 0x10 : 0x08;
        name = variant == 0 ? L"mouse_key_forward" : L"mouse_key_back";
        break;
    case WM_MOUSEFIRST: {
        static const wchar_t* const edits[4] = {L"mouse_x_left_edit", L"mouse_x_right_edit", L"mouse_y_up_edit", L"mouse_y_down_edit"};
        if (variant < 0 || variant > 3) return;
        // Variants 0 to 3 follow the order of the move rows, so variant 2 (up) gives row 12.
        const int row = MacroMouseFirstMoveRow() + variant;
        typeByte = MacroMouseTable[row].typeByte;
        name = MacroMouseNameTable[row];
        CControlUI* edit = Child(edits[variant]);
        // The distance keeps its low 8 bits, as "Button" has one byte in the device form: 300
        // becomes 44. A missing edit or text without digits gives 0.
        button = (edit ? ParseDecimalInt(edit->GetText().GetData()) : 0) & 0xFF;
        move = true;
        break;
    }
    default:
        return;
    }

    const int count = list->GetCount();
    // The selection is read here because it is cleared before the row goes in. No selection counts
    // as row 0.
    const int sel = list->GetCurSel() < 0 ? 0 : list->GetCurSel();
    // For a move, the press bit carries the direction: 0x84 gives "down" with type 4, a move to
    // the left, and 0x04 gives "up", a move to the right.
    Json::Value event = MakeMacroEvent((typeByte & kMacroDownBit) != 0, button, typeByte & 0x7F, (uint32_t)m_FixedDelay);
    CListContainerElementUI* row = BuildActionRow(event);
    CControlUI* nameLabel = row->GetItemAt(0);
    nameLabel->SetAttribute(L"style", L"macro_label_mouse_style");
    nameLabel->SetText(name);
    // Only moves keep the action text that BuildActionRow set; for button steps it is emptied.
    if (!move) row->GetItemAt(1)->SetText(L"");
    CDuiString delay;
    delay.Format(L"%d", m_FixedDelay);
    row->GetItemAt(2)->SetText(delay);

    list->SelectItem(-1, false);
    // An empty list has no row to follow, so the new one goes to position 0. With three rows and
    // no selection it goes to position 1.
    list->AddAt(row, count == 0 ? 0 : sel + 1);
    list->UnSelectAllItems();
    list->SelectItem(sel + 1, true);
    list->LineDown();
}
