// The layout template: cells found by name, anchors and the placement for a new size.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/game_test_ids.h"
#include "game/win32/table_dialogs/layout_dialog.h"
#include "tests/support/dialog_test_helpers.h"

namespace {

// One control as the dialog template places it. The numbers must be kept in step with the resource
// by hand.
struct TemplateCell {
  int id;
  int x, y, width, height;  // in dialog units
};

// The children of IDD_LAYOUT_TEST in their order. The layout's width and cell "102"'s height
// come out odd in pixels, so that halving each on its own differs from halving the difference.
const TemplateCell kCells[] = {
    {IDC_CELL_FIXED, 10, 10, 20, 10},      {IDC_CELL_OWN_HAND, 80, 120, 41, 21},
    {IDC_CELL_TWIN_FIRST, 5, 60, 10, 10},  {IDC_CELL_RIGHT_SEAT, 170, 60, 21, 27},
    {IDC_CELL_TWIN_LATER, 30, 60, 10, 10}, {IDC_CELL_GBK, 60, 40, 50, 20},
};

class LayoutDialogTest : public ::testing::Test {
 protected:
  // Takes the client size at creation, before any relayout; the expected places are worked out
  // from it. If creation fails, the fatal assertion makes gtest skip the test's body.
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(IDD_LAYOUT_TEST));
    CRect client;
    dialog.GetClientRect(&client);
    w0 = client.Width();
    h0 = client.Height();
  }
  void TearDown() override { dialog.DestroyWindow(); }

  HWND Cell(int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }
  // The pixel size of a dialog unit depends on the dialog's font, so expected rectangles are
  // converted through the live window instead of being written as numbers.
  CRect Pixels(const TemplateCell& cell) const {
    return TemplatePlace(dialog.m_hWnd, cell.x, cell.y, cell.width, cell.height);
  }
  // The name must be a known one: for others GetCellRect leaves the rectangle alone, and the
  // caller would get it as constructed.
  CRect Current(const char* name) const {
    CRect rect;
    dialog.GetCellRect(name, rect);
    return rect;
  }

  CLayoutDialog dialog;
  int w0 = 0;
  int h0 = 0;
};

TEST_F(LayoutDialogTest, CreationRecordsEveryChildInOrderWithItsTemplateRectangle) {
  EXPECT_FALSE(dialog.IsWindowVisible()) << "the layout is never shown";
  EXPECT_EQ(dialog.GetInitialWidth(), w0);
  EXPECT_EQ(dialog.GetInitialHeight(), h0);
  // 203 by 151 dialog units is the whole template, which ties w0 and h0 to the resource.
  EXPECT_EQ(CRect(0, 0, w0, h0), TemplatePlace(dialog.m_hWnd, 0, 0, 203, 151));

  // Walks the real child windows beside the table, so a control added, removed or moved in the
  // template fails here. After the last entry no child may be left.
  HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD);
  for (const TemplateCell& cell : kCells) {
    SCOPED_TRACE(cell.id);
    ASSERT_EQ(child, Cell(cell.id)) << "children in template order";
    CLayoutDialog::AnchorRecord record = dialog.GetAnchor(child);
    EXPECT_EQ(record.hWnd, child);
    EXPECT_FALSE(record.bKeepRight || record.bKeepBottom || record.bCentreHorizontally || record.bCentreVertically);
    EXPECT_EQ(record.rcStored, Pixels(cell));
    EXPECT_EQ(dialog.GetStoredRect(child), Pixels(cell));
    child = ::GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);
}

TEST_F(LayoutDialogTest, NamesFindTheirCellsAndTwinsFindTheLaterOne) {
  EXPECT_EQ(dialog.FindCell("fixed"), Cell(IDC_CELL_FIXED));
  EXPECT_EQ(dialog.FindCell("手牌"), Cell(IDC_CELL_GBK));
  EXPECT_EQ(dialog.FindCell("twin"), Cell(IDC_CELL_TWIN_LATER));
  // A lookup by window handle reaches the first twin, which its name no longer does.
  EXPECT_EQ(dialog.GetAnchor(Cell(IDC_CELL_TWIN_FIRST)).hWnd, Cell(IDC_CELL_TWIN_FIRST))
      << "the hidden twin keeps its own record";
  EXPECT_EQ(Current("twin"), Pixels(kCells[4]));

  // Flags go to the cell the name finds.
  dialog.SetKeepRight("twin", TRUE);
  EXPECT_TRUE(dialog.GetAnchor(Cell(IDC_CELL_TWIN_LATER)).bKeepRight);
  EXPECT_FALSE(dialog.GetAnchor(Cell(IDC_CELL_TWIN_FIRST)).bKeepRight);
}

TEST_F(LayoutDialogTest, UnknownAndEmptyNamesFindNothingAndChangeNothing) {
  EXPECT_EQ(dialog.FindCell(""), nullptr);
  EXPECT_EQ(dialog.FindCell("nope"), nullptr);
  EXPECT_EQ(dialog.FindCell("Fixed"), nullptr) << "names compare exactly";

  // Four different non-zero values, so that even a write of an empty rectangle would show.
  const CRect untouched(1, 2, 3, 4);
  CRect rect = untouched;
  dialog.GetCellRect("nope", rect);
  EXPECT_EQ(rect, untouched);
  dialog.GetStoredCellRect("nope", rect);
  EXPECT_EQ(rect, untouched);
  dialog.GetCellRect("", rect);
  EXPECT_EQ(rect, untouched);

  // Each setter gets both bad names; the loop after it proves that no real cell took a flag by
  // mistake.
  for (const char* name : {"nope", ""}) {
    dialog.SetKeepRight(name, TRUE);
    dialog.SetKeepBottom(name, TRUE);
    dialog.SetCentreHorizontally(name, TRUE);
    dialog.SetCentreVertically(name, TRUE);
    dialog.StoreCurrentRect(name);
  }
  for (const TemplateCell& cell : kCells) {
    CLayoutDialog::AnchorRecord record = dialog.GetAnchor(Cell(cell.id));
    EXPECT_FALSE(record.bKeepRight || record.bKeepBottom || record.bCentreHorizontally || record.bCentreVertically);
  }

  // The dialog is not one of its own cells, so it gets an empty record whose null handle tells the
  // caller that nothing was found.
  CLayoutDialog::AnchorRecord none = dialog.GetAnchor(dialog.m_hWnd);
  EXPECT_EQ(none.hWnd, nullptr);
  EXPECT_FALSE(none.bKeepRight || none.bKeepBottom || none.bCentreHorizontally || none.bCentreVertically);
  EXPECT_EQ(none.rcStored, CRect());
  EXPECT_EQ(dialog.GetStoredRect(nullptr), CRect());
}

// One set of anchors and one size change, with functions that work out where cell "102" must land.
struct RelayoutCase {
  const char* what;
  BOOL keepRight, keepBottom, centreH, centreV;
  int dw, dh;  // change of the layout's size
  // The expected top-left corner from the stored rectangle s and the sizes.
  std::function<int(const CRect& s, int w, int w0)> x;
  std::function<int(const CRect& s, int h, int h0)> y;
};

int Stays(const CRect& s, int, int) { return s.left; }
int StaysTop(const CRect& s, int, int) { return s.top; }

// Keeping right holds the distance to the right edge: growth of 120 moves the cell by 120.
// Centring horizontally adds w / 2 - w0 / 2, each half rounded down: if w0 were 305, growth of 121
// would give 213 - 152 = 61, where halving the growth gives 60. With both flags the centred place
// is moved on by the whole growth, so 100 more pixels shift the cell by 50 + 100. Vertical
// centring drops the stored top and uses only the cell's height.
const RelayoutCase kRelayoutCases[] = {
    {"no flag", FALSE, FALSE, FALSE, FALSE, 120, 80, Stays, StaysTop},
    {"no flag, smaller", FALSE, FALSE, FALSE, FALSE, -40, -30, Stays, StaysTop},
    {"keep right", TRUE, FALSE, FALSE, FALSE, 120, 80,
     [](const CRect& s, int w, int w0) { return w - (w0 - s.left); }, StaysTop},
    {"keep bottom", FALSE, TRUE, FALSE, FALSE, 120, 80, Stays,
     [](const CRect& s, int h, int h0) { return h - (h0 - s.top); }},
    {"centre horizontally, odd growth", FALSE, FALSE, TRUE, FALSE, 121, 80,
     [](const CRect& s, int w, int w0) { return s.left + w / 2 - w0 / 2; }, StaysTop},
    {"centre vertically ignores the stored top", FALSE, FALSE, FALSE, TRUE, 120, 81, Stays,
     [](const CRect& s, int h, int) { return h / 2 - s.Height() / 2; }},
    {"own seat: centred and kept at the bottom", FALSE, TRUE, TRUE, FALSE, 120, 80,
     [](const CRect& s, int w, int w0) { return s.left + w / 2 - w0 / 2; },
     [](const CRect& s, int h, int h0) { return h - (h0 - s.top); }},
    {"right seat: kept right and centred vertically, smaller", TRUE, FALSE, FALSE, TRUE, -40, -31,
     [](const CRect& s, int w, int w0) { return w - (w0 - s.left); },
     [](const CRect& s, int h, int) { return h / 2 - s.Height() / 2; }},
    {"centring comes before keeping right", TRUE, FALSE, TRUE, FALSE, 100, 0,
     [](const CRect& s, int w, int w0) { return w - (w0 - (s.left + w / 2 - w0 / 2)); }, StaysTop},
    {"centring comes before keeping the bottom", FALSE, TRUE, FALSE, TRUE, 0, 100, Stays,
     [](const CRect& s, int h, int h0) { return h - (h0 - (h / 2 - s.Height() / 2)); }},
};

TEST_F(LayoutDialogTest, RelayoutPlacesCellsByTheirAnchorsKeepingTheirSize) {
  for (const RelayoutCase& c : kRelayoutCases) {
    SCOPED_TRACE(c.what);
    // Every case gets its own layout, so flags and places of the case before can't leak in. It
    // comes from the fixture's template, so w0 and h0 hold for it too.
    CLayoutDialog layout;
    ASSERT_TRUE(layout.Create(IDD_LAYOUT_TEST));
    layout.SetKeepRight("102", c.keepRight);
    layout.SetKeepBottom("102", c.keepBottom);
    layout.SetCentreHorizontally("102", c.centreH);
    layout.SetCentreVertically("102", c.centreV);
    // Read before the relayout, because the expected corner is measured from the stored rectangle
    // and not from where the cell ends up.
    CRect stored;
    layout.GetStoredCellRect("102", stored);
    CRect fixedBefore;
    layout.GetCellRect("fixed", fixedBefore);

    // The layout's rectangle need not start at the origin: only its size counts.
    const int w = w0 + c.dw;
    const int h = h0 + c.dh;
    layout.RelayoutControls(300, 200, 300 + w, 200 + h);

    CRect placed;
    layout.GetCellRect("102", placed);
    EXPECT_EQ(placed.left, c.x(stored, w, w0));
    EXPECT_EQ(placed.top, c.y(stored, h, h0));
    EXPECT_EQ(placed.Width(), stored.Width());
    EXPECT_EQ(placed.Height(), stored.Height());
    CRect fixedAfter;
    layout.GetCellRect("fixed", fixedAfter);
    EXPECT_EQ(fixedAfter, fixedBefore) << "a cell without flags stays";
    layout.DestroyWindow();
  }
}

TEST_F(LayoutDialogTest, EveryRelayoutStartsFromTheStoredRectangles) {
  dialog.SetCentreHorizontally("103", TRUE);
  dialog.SetKeepBottom("103", TRUE);
  // Entry 1 is the own hand's cell, the one that the name "103" finds.
  const CRect stored = Pixels(kCells[1]);

  dialog.RelayoutControls(0, 0, w0 + 200, h0 + 100);
  const CRect once = Current("103");
  // Centring adds half of the 200 pixels and keeping the bottom adds all of the 100, so both
  // offsets are 100. As the growth is even, the odd first width does not disturb the half.
  EXPECT_EQ(once, CRect(stored.left + 100, stored.top + 100, stored.right + 100, stored.bottom + 100));
  // Were the current place the starting point, this second call would move the cell by another 100
  // each way.
  dialog.RelayoutControls(0, 0, w0 + 200, h0 + 100);
  EXPECT_EQ(Current("103"), once) << "the same size gives the same places";
  dialog.RelayoutControls(0, 0, w0, h0);
  EXPECT_EQ(Current("103"), stored) << "back to the first size, back to the template's place";

  // A cell moved and stored (as the table view widens its strips) relayouts from there.
  ::MoveWindow(Cell(IDC_CELL_OWN_HAND), 7, stored.top, 90, stored.Height(), FALSE);
  // The layout is back at its first size here, so the new rectangle is measured against w0 and h0
  // like the one it replaces. Left 7 and right 97 then become 107 and 197 when the layout grows by
  // 200.
  dialog.StoreCurrentRect("103");
  CRect newStored;
  dialog.GetStoredCellRect("103", newStored);
  EXPECT_EQ(newStored, CRect(7, stored.top, 97, stored.bottom));
  dialog.RelayoutControls(0, 0, w0 + 200, h0 + 100);
  EXPECT_EQ(Current("103"), CRect(107, stored.top + 100, 197, stored.bottom + 100));
}

TEST_F(LayoutDialogTest, CellRectanglesAreInTheDialogsClientCoordinatesWhereverItLies) {
  const CRect before = Current("手牌");
  // Screen coordinates would change with this move. The cell has no anchor flags, so the larger
  // size gives it no reason to move either.
  dialog.MoveWindow(250, 180, w0 + 40, h0 + 20, FALSE);
  EXPECT_EQ(Current("手牌"), before);
  EXPECT_EQ(before, Pixels(kCells[5]));
}

}  // namespace
