// Combo and list behaviour through a real window: selection and its notifications, the
// drop-down window, removal rules, row events, scrolling.
#include "controls_fixture.h"

using namespace DuiLib;
using namespace controls_test;

namespace {

// The hidden "one" keeps its index, so an item's index and its row in the drop-down differ:
// "three" is item 3 but row 2 of the open list.
const wchar_t kComboSkin[] =
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<Combo name=\"combo\" height=\"30\" width=\"200\" dropbox=\"0,300\">"
    L"<ListLabelElement name=\"i0\" text=\"zero\" height=\"30\"/>"
    L"<ListLabelElement name=\"i1\" text=\"one\" height=\"30\" visible=\"false\"/>"
    L"<ListLabelElement name=\"i2\" text=\"two\" height=\"30\"/>"
    L"<ListLabelElement name=\"i3\" text=\"three\" height=\"30\"/>"
    L"</Combo>"
    L"<Control/>"
    L"</VerticalLayout>";

// Each test starts with four items, the hidden one included, and the tests rely on these indexes.
class ComboTest : public WindowTest {
protected:
    void SetUp() override {
        Open(kComboSkin);
        combo = Find<CComboUI>(L"combo");
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCount(), 4);
    }
    CComboUI* combo = nullptr;
};

TEST_F(ComboTest, SelectionNotifiesOnlyWhenAsked) {
    // The last field is the number of ITEMSELECT notifications expected from that row's call
    // alone.
    struct Case {
        int index;
        bool trigger;
        bool result;
        int curSel;
        int notes;
    };
    // Each row runs on the state the previous rows left.
    const Case cases[] = {
        {2, false, true, 2, 0},   // silent select
        {3, true, true, 3, 1},    // notifying select
        {3, true, true, 3, 0},    // same index: nothing
        {1, true, true, 1, 1},    // hidden items can be selected from code
        {-1, true, true, -1, 0},  // clear
        {9, true, false, -1, 0},  // out of range: no selection
    };
    for (const Case& c : cases) {
        // The notes are emptied for each row, while the selection is carried over; the repeated
        // index 3 is a repeat only because of the row before it.
        wnd->notes.clear();
        // Clearing with -1 and asking for index 9 both leave no selection and stay silent; the
        // return value is what tells them apart.
        EXPECT_EQ(combo->SelectItem1(c.index, false, c.trigger), c.result) << c.index;
        EXPECT_EQ(combo->GetCurSel(), c.curSel) << c.index;
        EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), c.notes) << c.index;
    }
    combo->SelectItem(2, true, false);  // with the focus, without a notification
    EXPECT_TRUE(combo->IsFocused());
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 0);
    // With the default arguments the call notifies, and wParam carries the new index.
    combo->SelectItem(0);
    const Note* n = wnd->Last(DUI_MSGTYPE_ITEMSELECT);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->sender, L"combo");
    EXPECT_EQ(n->wParam, 0u);
    EXPECT_EQ(combo->GetText(), CDuiString(L"zero"));
}

TEST_F(ComboTest, RemovingTheSelectedItemSelectsANeighbourAndSaysSo) {
    combo->SelectItem(2, false, false);
    wnd->notes.clear();
    // Item 2 becomes item 1 when an item in front of it goes. The selected item is still the same,
    // so there is nothing to report.
    combo->RemoveAt(0);  // before the selection: shifts silently
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 0);
    EXPECT_EQ(combo->GetText(), CDuiString(L"two"));

    // The list is now "one", "two", "three". Removing index 1 leaves "three" at that index; the
    // index is unchanged but the item is another, and so this is reported.
    combo->RemoveAt(1);  // the selected "two": "three" moves into its index
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), CDuiString(L"three"));
    ASSERT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 1);

    // Only the hidden "one" is left and becomes the selection, so visibility plays no part in
    // choosing the neighbour.
    combo->RemoveAt(1);  // the selected last item: the new last one
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 2);

    // Emptying the combo clears the selection without a notification, so the count stays at 2.
    combo->RemoveAll();
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 2);
}

TEST_F(ComboTest, AddingBeforeTheSelectionKeepsTheSelectedItem) {
    combo->SelectItem(2, false, false);
    // The combo takes the new item over and deletes it with its other children, so the test must
    // not.
    auto* item = new CListLabelElementUI;
    item->SetText(L"new");
    combo->AddAt(item, 0);
    // The index moves from 2 to 3 while the text stays "two": the selection follows the item and
    // not the position.
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->GetText(), CDuiString(L"two"));
}

TEST_F(ComboTest, DropDownListsVisibleItemsAndAPickNotifies) {
    // Starts from a known selection, because the notification checked at the end also carries the
    // former index.
    combo->SelectItem(0, false, false);
    Click(combo);
    Pump(20);
    ASSERT_TRUE(combo->IsDropped());
    CComboWnd* drop = combo->GetDropDown();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(IsWindowVisible(drop->GetHWND()));
    // Maps each row of the drop-down to its item index.
    std::vector<int> rows = drop->GetRows();
    EXPECT_EQ(rows, (std::vector<int>{0, 2, 3}));  // the hidden item is left out

    // The list opens below the box.
    RECT rcDrop, rcWnd;
    GetWindowRect(drop->GetHWND(), &rcDrop);
    GetWindowRect(wnd->GetHWND(), &rcWnd);
    // The main window is a popup without a frame, so its client area starts at the window's corner
    // and the combo's client position can be added to the window's top directly.
    EXPECT_EQ(rcDrop.top, rcWnd.top + combo->GetPos().bottom);

    // GetRowRect counts the rows on show, so row 2 of {0, 2, 3} is item 3.
    POINT p = Center(drop->GetRowRect(2));  // "three"
    SendMessageW(drop->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    // The row is picked on the release, after the move has put the pointer on it.
    SendMessageW(drop->GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump(20);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 3);
    const Note* n = wnd->Last(DUI_MSGTYPE_ITEMSELECT);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->sender, L"combo");
    EXPECT_EQ(n->wParam, 3u);
    // lParam is the index selected before, here item 0.
    EXPECT_EQ(n->lParam, 0);
}

TEST_F(ComboTest, DropDownClosesOnEscapeAndWhenItLosesTheActivation) {
    Click(combo);
    Pump(20);
    ASSERT_TRUE(combo->IsDropped());
    // The key goes to the drop-down's own window, not to the main one.
    SendMessageW(combo->GetDropDown()->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(20);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 0);

    Pump(200);
    Click(combo);
    Pump(20);
    ASSERT_TRUE(combo->IsDropped());
    // Activating the main window takes the activation away from the drop-down, which must close
    // without a pick.
    SetActiveWindow(wnd->GetHWND());
    Pump(50);
    EXPECT_FALSE(combo->IsDropped());

    Pump(200);
    Click(combo);
    Pump(20);
    ASSERT_TRUE(combo->IsDropped());
    // There is no pumping before the check: the drop-down has to be closed when SetEnabled
    // returns.
    combo->SetEnabled(false);  // a disabled (or hidden) box has no open drop-down
    EXPECT_FALSE(combo->IsDropped());
    Click(combo);
    EXPECT_FALSE(combo->IsDropped());
}

// ---- lists ----------------------------------------------------------------------------------

std::wstring ListSkin(int rows) {
    // The list is 150 high and its rows 30, so five rows at most are in view. Twenty of them force
    // scrolling, and multiselect is needed for the Control-click test.
    std::wstring s = L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><List name=\"list\" height=\"150\" vscrollbar=\"true\" multiselect=\"true\">";
    for (int i = 0; i < rows; ++i)
        s += L"<ListLabelElement name=\"row" + std::to_wstring(i) + L"\" text=\"row " + std::to_wstring(i) + L"\" height=\"30\"/>";
    s += L"</List><Control/></VerticalLayout>";
    return s;
}

class ListTest : public WindowTest {
protected:
    void SetUp() override {
        Open(ListSkin(20));
        list = Find<CListUI>(L"list");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 20);
    }
    // Finds a row by its present position, not by name; after a row is added at 0, Row(7) is the
    // one named "row6".
    CControlUI* Row(int i) { return list->GetItemAt(i); }
    CListUI* list = nullptr;
};

TEST_F(ListTest, ClickSelectsDoubleClickActivates) {
    // Clicks go to the row's laid-out position, so without scrolling first only the top rows can
    // be hit.
    Click(Row(2));
    EXPECT_EQ(list->GetCurSel(), 2);
    const Note* sel = wnd->Last(DUI_MSGTYPE_ITEMSELECT);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->sender, L"list");
    EXPECT_EQ(sel->wParam, 2u);
    // No row was selected before, and lParam says so with -1.
    EXPECT_EQ(sel->lParam, -1);
    // The row itself sends ITEMCLICK, whereas ITEMSELECT above comes from the list.
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMCLICK, L"row2"), 1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMACTIVATE), 0);
    EXPECT_TRUE(Row(2)->IsFocused());

    // The first click of the pair selects row 1, and the double-click message then activates it.
    DoubleClick(Center(Row(1)->GetPos()));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMACTIVATE, L"row1"), 1);

    // Enter on the focused row activates it too.
    SendMessageW(wnd->GetHWND(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMACTIVATE, L"row1"), 2);
}

TEST_F(ListTest, SelectionFromCode) {
    EXPECT_TRUE(list->SelectItem(3, false, false));
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 0);
    // A silent selection still has to mark the row itself, not just the list's index.
    EXPECT_TRUE(static_cast<CListLabelElementUI*>(Row(3))->IsSelected());

    EXPECT_TRUE(list->SelectItem(4));  // the default notifies
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 1);
    EXPECT_TRUE(list->SelectItem(4));  // the same row again: nothing
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 1);
    // Selecting from code replaces the selection, even in a list that allows several rows.
    EXPECT_FALSE(static_cast<CListLabelElementUI*>(Row(3))->IsSelected());

    EXPECT_TRUE(list->SelectItemActivate(5));
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 2);
    // In spite of its name the call does not send ITEMACTIVATE: it selects, notifies and gives the
    // row the focus.
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMACTIVATE), 0);
    EXPECT_TRUE(Row(5)->IsFocused());

    // With 20 rows the last index is 19. An index past the end returns false and also clears the
    // selection of row 5, while -1 clears it and returns true; neither notifies.
    EXPECT_FALSE(list->SelectItem(20));
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(list->SelectItem(6, false, false));
    EXPECT_TRUE(list->SelectItem(-1));
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMSELECT), 2);

    // Rows added before the selection keep the selected row selected.
    list->SelectItem(6, false, false);
    list->AddAt(new CListLabelElementUI, 0);
    EXPECT_EQ(list->GetCurSel(), 7);
    EXPECT_EQ(Row(7)->GetName(), CDuiString(L"row6"));
    // The list does not choose a neighbour when its selected row is removed, unlike the combo, so
    // the selection ends at -1.
    list->RemoveAt(7);
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListTest, ControlClickSelectsSeveralRows) {
    Click(Row(1));
    // The Control state travels in the message's key flags, so no key has to be held down.
    Click(Center(Row(3)->GetPos()), MK_CONTROL);
    EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1, 3}));
    // A second Control-click on a selected row takes it out again and leaves row 3.
    Click(Center(Row(1)->GetPos()), MK_CONTROL);
    EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{3}));
    list->UnSelectAllItems();
    EXPECT_TRUE(list->GetSelectedItems().empty());
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListTest, EnsureVisibleScrollsTheRowIntoView) {
    RECT body = list->GetList()->GetPos();
    // Row positions are in window coordinates and move with the scrolling, so a row is in view
    // when it lies within the body's rectangle. The update comes first because a scroll or a new
    // row may still be waiting for layout.
    auto inView = [&](int i) {
        wnd->pm().UpdateNow();
        RECT rc = Row(i)->GetPos();
        return rc.top >= body.top && rc.bottom <= body.bottom;
    };
    // Unscrolled, row 15 starts 15 * 30 = 450 pixels down, far below a body at most 150 high.
    EXPECT_FALSE(inView(15));
    list->EnsureVisible(15);
    EXPECT_TRUE(inView(15));
    EXPECT_GT(list->GetList()->GetScrollPos().cy, 0);
    // Laying the window out again keeps the row where it is.
    list->NeedUpdate();
    EXPECT_TRUE(inView(15));
    list->EnsureVisible(0);
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, 0);

    // A row added just now can be brought into view before the next paint.
    auto* last = new CListLabelElementUI;
    last->SetName(L"added");
    // The row has a height but no position yet, as nothing is laid out between Add and
    // EnsureVisible.
    last->SetFixedHeight(30);
    list->Add(last);
    // Index 20 is valid now that the list has 21 rows.
    list->SelectItem(20, false, false);
    list->EnsureVisible(list->GetCurSel());
    EXPECT_TRUE(inView(20));

    list->HomeUp();
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, 0);
    list->EndDown();
    EXPECT_EQ(list->GetList()->GetScrollPos().cy, list->GetList()->GetScrollRange().cy);
}

TEST_F(ListTest, WheelAndKeysScrollAndMove) {
    POINT p = Center(Row(1)->GetPos());
    // A negative delta turns the wheel towards the user and scrolls down, so the scroll position
    // grows.
    Wheel(p, -WHEEL_DELTA);
    int after = list->GetList()->GetScrollPos().cy;
    EXPECT_GT(after, 0);
    Wheel(p, WHEEL_DELTA);
    EXPECT_LT(list->GetList()->GetScrollPos().cy, after);

    // The click gives the row the focus; the keys are sent to the main window, which passes them
    // on to the focused control.
    Click(Row(0));
    SendMessageW(wnd->GetHWND(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list->GetCurSel(), 1);
    SendMessageW(wnd->GetHWND(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list->GetCurSel(), 19);
    // End may have scrolled the list, so the layout has to be brought up to date before the row's
    // position is read.
    wnd->pm().UpdateNow();
    EXPECT_LE(Row(19)->GetPos().bottom, list->GetList()->GetPos().bottom);
}

TEST(ListExTest, InitListCtrlKeepsRowsAndTextRowsHoldColumns) {
    CListExUI list;
    for (int i = 0; i < 3; ++i) {
        // Called before each row on purpose: it must not drop the rows added earlier, or the count
        // below would be 1 and not 3.
        list.InitListCtrl();
        auto* row = new CListTextElementUI;
        row->SetFixedHeight(30);
        row->SetText(0, (L"macro " + std::to_wstring(i)).c_str());
        // Column 1 is left out, so reading it must give an empty string although the row has a
        // column after it.
        row->SetText(2, L"third");
        row->SetUserData(L"guid");
        list.Add(row);
    }
    EXPECT_EQ(list.GetCount(), 3);
    auto* row = static_cast<CListTextElementUI*>(list.GetItemAt(1));
    EXPECT_EQ(row->GetText(0), CDuiString(L"macro 1"));
    // Without a column the text of the row is that of column 0.
    EXPECT_EQ(row->GetText(), CDuiString(L"macro 1"));
    EXPECT_EQ(row->GetText(1), CDuiString(L""));
    EXPECT_EQ(row->GetText(2), CDuiString(L"third"));
    // Adding the row to the list is what gives it its index and its owner.
    EXPECT_EQ(row->GetIndex(), 1);
    EXPECT_EQ(row->GetOwner(), static_cast<IListOwnerUI*>(&list));
}

TEST_F(WindowTest, ContainerRowsWithMouseOffPassEventsToTheList) {
    Open(L"<List name=\"list\"><ListContainerElement name=\"r0\" height=\"30\" mouse=\"false\">"
         L"<Label text=\"a\" width=\"100\"/></ListContainerElement>"
         L"<ListContainerElement name=\"r1\" height=\"30\"><Label text=\"b\" width=\"100\" mouse=\"false\"/></ListContainerElement></List>");
    auto* list = Find<CListUI>(L"list");
    Click(Find(L"r1"));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(wnd->Count(DUI_MSGTYPE_ITEMCLICK, L"r1"), 1);
    auto* r1 = static_cast<CListContainerElementUI*>(Find(L"r1"));
    // Checked before the next click, which moves the pointer off this row.
    EXPECT_TRUE(r1->GetButtonState() & UISTATE_HOT);
    Click(Find(L"r0"));
    EXPECT_EQ(list->GetCurSel(), 1);  // r0 ignores the mouse
}

} // namespace
