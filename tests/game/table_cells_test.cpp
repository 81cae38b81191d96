// The table's layout cells: template 274 in pixels, the anchors of every seat's cells, their
// places for the view's size, the widths fitted to the strips, and the lookup of missing cells.
#include <gtest/gtest.h>

#include "game/win32/table_dialogs/table_cells.h"
#include "tests/support/dialog_test_helpers.h"

namespace {

struct CellCase {
  const char* name;
  int x, y, width, height;  // dialog units of template 274
  bool keepRight, keepBottom, centreH, centreV;
};

const CellCase kCells[] = {
    {"100", 0, 95, 13, 103, false, false, false, true},   {"101", 134, 0, 103, 14, false, false, true, false},
    {"102", 357, 95, 13, 103, true, false, false, true},  {"103", 134, 337, 103, 14, false, true, true, false},
    {"110", 13, 117, 34, 60, false, false, false, true},  {"111", 155, 13, 60, 37, false, false, true, false},
    {"112", 323, 117, 34, 60, true, false, false, true},  {"113", 101, 282, 167, 55, false, true, true, false},
    {"120", 54, 125, 77, 49, false, false, false, true},  {"121", 112, 55, 147, 49, false, false, true, false},
    {"122", 265, 125, 51, 49, true, false, false, true},  {"123", 112, 217, 147, 49, false, true, true, false},
    {"130", 51, 142, 18, 15, false, false, false, true},  {"131", 176, 51, 18, 15, false, false, true, false},
    {"132", 302, 142, 18, 15, true, false, false, true},  {"133", 88, 259, 18, 15, false, true, true, false},
    {"140", 54, 138, 55, 22, false, false, false, true},  {"141", 158, 85, 55, 22, false, false, true, false},
    {"142", 261, 138, 55, 22, true, false, false, true},  {"143", 158, 230, 55, 22, false, true, true, false},
};

// Where a cell stored at r goes for a layout of w x h (the layout dialog's rule).
CRect Anchored(const CellCase& c, CRect r, int w0, int h0, int w, int h) {
  // Across, a centred cell keeps its offset from the middle: with w0 = 600 and w = 739 it shifts
  // by 369 - 300 = 69. Down, the stored y is dropped and the cell is set in the middle: 100 high
  // in h = 660 gives y = 330 - 50 = 280.
  int x = r.left, y = r.top;
  if (c.centreH) x = x + w / 2 - w0 / 2;
  if (c.centreV) y = h / 2 - (r.bottom - y) / 2;
  // Keeps the stored distance to the far edge. No row of kCells sets both flags for the same
  // direction, so this never undoes the centring above.
  if (c.keepRight) x = w - (w0 - x);
  if (c.keepBottom) y = h - (h0 - y);
  return CRect(x, y, x + r.Width(), y + r.Height());
}

class TableCellsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The window exists only once InitTableLayoutCells has run, and a failed ASSERT can end a test
    // before that.
    if (layout.m_hWnd) layout.DestroyWindow();
  }
  CRect Cell(const char* name) const {
    CRect rect;
    // ASSERT_TRUE returns without a value, so it cannot stand in a function that returns a
    // rectangle.
    EXPECT_TRUE(GetTableCell(layout, name, rect)) << name;
    return rect;
  }
  CLayoutDialog layout;
};

TEST_F(TableCellsTest, EveryCellIsAnchoredWithItsSeatAndFollowsTheViewsSize) {
  const CRect sizes[] = {CRect(0, 0, 739, 660), CRect(0, 0, 597, 490)};  // 1024 x 768, 800 x 600
  // Both sizes run on the same layout object, so the second pass also shows that the stored places
  // survived the first.
  for (const CRect& client : sizes) {
    SCOPED_TRACE(client.Width());
    ASSERT_TRUE(InitTableLayoutCells(layout, client));
    const int w0 = layout.GetInitialWidth(), h0 = layout.GetInitialHeight();
    // Expected pixels are worked out from dialog units through the layout's own window, so no
    // pixel position is written down here.
    EXPECT_EQ(CRect(0, 0, w0, h0), TemplatePlace(layout.m_hWnd, 0, 0, 370, 351));
    for (const CellCase& c : kCells) {
      SCOPED_TRACE(c.name);
      HWND cell = layout.FindCell(c.name);
      ASSERT_NE(cell, nullptr);
      const CLayoutDialog::AnchorRecord anchor = layout.GetAnchor(cell);
      EXPECT_EQ(anchor.bKeepRight != 0, c.keepRight);
      EXPECT_EQ(anchor.bKeepBottom != 0, c.keepBottom);
      EXPECT_EQ(anchor.bCentreHorizontally != 0, c.centreH);
      EXPECT_EQ(anchor.bCentreVertically != 0, c.centreV);
      const CRect stored = TemplatePlace(layout.m_hWnd, c.x, c.y, c.width, c.height);
      EXPECT_EQ(anchor.rcStored, stored);
      EXPECT_EQ(Cell(c.name), Anchored(c, stored, w0, h0, client.Width(), client.Height()));
    }
  }
}

TEST_F(TableCellsTest, CellsTakeTheStripsWidthsKeepingTheirSeatsEdge) {
  const CRect client(0, 0, 739, 660);
  ASSERT_TRUE(InitTableLayoutCells(layout, client));
  CRect plate, right, top, left, own;
  layout.GetStoredCellRect("103", plate);
  layout.GetStoredCellRect("122", right);
  layout.GetStoredCellRect("121", top);
  layout.GetStoredCellRect("120", left);
  layout.GetStoredCellRect("123", own);
  TableStripWidths widths;
  widths.ownHand = 671;
  // The widths come to 127, 183, 99 and 631. They all differ, so a width given to the wrong seat's
  // cell fails below; index i belongs to cell "12i".
  widths.thrown[0] = 14 * 5 + 57;
  widths.thrown[1] = 14 * 9 + 57;
  widths.thrown[2] = 14 * 3 + 57;
  widths.thrown[3] = 631;
  FitTableCellsToStrips(layout, widths);

  CRect r;
  layout.GetStoredCellRect("113", r);
  EXPECT_EQ(r.Width(), 671);
  // The own hand is centred under plate 103, not on its own old middle: in template units the
  // plate's middle is 185.5 and the cell's 184.5. Both halves are whole-number divisions, 671 / 2
  // being 335.
  EXPECT_EQ(r.left, (plate.left + plate.right) / 2 - 671 / 2);
  layout.GetStoredCellRect("122", r);
  // The cell at the right keeps its right edge and grows or shrinks to the left.
  EXPECT_EQ(r, CRect(right.right - widths.thrown[2], right.top, right.right, right.bottom));
  layout.GetStoredCellRect("121", r);
  EXPECT_EQ(r.Width(), widths.thrown[1]);
  // The top cell keeps its own middle, with 183 / 2 = 91 pixels to the left of it.
  EXPECT_EQ(r.left, (top.left + top.right) / 2 - widths.thrown[1] / 2);
  EXPECT_EQ(r.top, top.top);
  layout.GetStoredCellRect("120", r);
  EXPECT_EQ(r, CRect(left.left, left.top, left.left + widths.thrown[0], left.bottom));
  layout.GetStoredCellRect("123", r);
  EXPECT_EQ(r.Width(), 631);

  // The cells then move with the size as before, from their new stored places.
  ASSERT_TRUE(InitTableLayoutCells(layout, client));
  // Row 7 is cell "113"; a row added before it would move this index.
  const CellCase ownHand = kCells[7];
  layout.GetStoredCellRect("113", r);
  EXPECT_EQ(Cell("113"), Anchored(ownHand, r, layout.GetInitialWidth(), layout.GetInitialHeight(), 739, 660));
  // Laying out starts from the stored place, not the current one, so a repeat must not shift the
  // cell again.
  const CRect once = Cell("113");
  ASSERT_TRUE(InitTableLayoutCells(layout, client));
  EXPECT_EQ(Cell("113"), once) << "the same size gives the same places";
}

TEST_F(TableCellsTest, AMissingCellGivesAnEmptyRectangle) {
  // Starts non-empty, so a lookup that fails without clearing the rectangle is caught.
  CRect rect(1, 2, 3, 4);
  EXPECT_FALSE(GetTableCell(layout, "123", rect)) << "no layout yet";
  EXPECT_TRUE(rect.IsRectEmpty());
  ASSERT_TRUE(InitTableLayoutCells(layout, CRect(0, 0, 739, 660)));
  rect = CRect(1, 2, 3, 4);
  EXPECT_FALSE(GetTableCell(layout, "145", rect));
  // Stricter than IsRectEmpty, which also accepts a rectangle without area at some other position:
  // all four sides must be zero.
  EXPECT_EQ(rect, CRect());
  EXPECT_EQ(EffectCellName(2), "142");
}

}  // namespace
