// The report list built from column specs.
#include <gtest/gtest.h>

#include "tests/ui/controls_dialog.h"

namespace {

// Three fields a column, title, width and alignment, each closed by a bar. These 15 fields make
// five columns.
const char kPlayerSpec[] = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";

// A list view doesn't report its number of columns itself, so its header control is asked.
int HeaderCount(CSkinListCtrl& list) { return list.GetHeaderCtrl()->GetItemCount(); }

}  // namespace

TEST(SkinListCtrlTest, ColumnsFollowTheSpecAndAreFoundByTitle) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  CSkinListCtrl& list = dialog.list;
  list.SetColumnSpec(kPlayerSpec);
  EXPECT_EQ(HeaderCount(list), 0) << "the columns change only on rebuild";
  list.RebuildColumns();
  ASSERT_EQ(HeaderCount(list), 5);
  EXPECT_EQ(list.GetColumnWidth(0), 140);
  // The result is the column's position counted from 0, so the fourth title gives 3; an unknown
  // title gives -1.
  EXPECT_EQ(list.FindColumn("银子"), 3);
  EXPECT_EQ(list.FindColumn("旁观对象"), 4);
  EXPECT_EQ(list.FindColumn("座位"), -1);

  // Shorter and in another order, so a rebuild that only added or renamed columns would fail.
  // Alignment 2 means centred.
  list.SetColumnSpec("银子|60|2|用户名|140|0|");
  list.RebuildColumns();
  EXPECT_EQ(HeaderCount(list), 2) << "surplus columns are gone";
  EXPECT_EQ(list.FindColumn("银子"), 0);
  LVCOLUMNA column{};
  column.mask = LVCF_FMT;
  ASSERT_TRUE(list.GetColumn(0, &column));
  EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);

  char bid[] = "东|80|2|南|80|2|";
  ColumnSpecFields fields(bid);
  // Adds to the two columns already there. FindColumn looks in the stored spec, which this call
  // leaves as it was.
  list.InsertColumns(fields.ColumnCount(), fields.Fields());
  EXPECT_EQ(HeaderCount(list), 4);
  EXPECT_EQ(list.FindColumn("东"), -1) << "columns inserted directly are not in the stored spec";
  dialog.DestroyWindow();
}

TEST(SkinListCtrlTest, ItemsByDataAndSelection) {
  CControlsDialog dialog;
  ASSERT_TRUE(dialog.Open());
  CSkinListCtrl& list = dialog.list;
  EXPECT_EQ(list.FindItemByData(7), -1);
  list.SetColumnSpec(kPlayerSpec);
  list.RebuildColumns();
  for (int i = 0; i < 3; ++i) {
    // The data is 100 to 102, unlike the row numbers, so a search that mixed up the two would
    // show.
    list.InsertItem(i, "玩家");
    list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
  }
  EXPECT_EQ(list.FindItemByData(102), 2);
  EXPECT_EQ(list.FindItemByData(7), -1);
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // The result is 3, the number of rows, although only two were selected. Row 0 loses its
  // selection but keeps the focus.
  EXPECT_EQ(list.ClearSelection(), 3);
  EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
  EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), 0u);
  list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
  // Adding a second style must keep the first one.
  list.AddExtendedStyle(LVS_EX_GRIDLINES);
  EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
  dialog.DestroyWindow();
}
