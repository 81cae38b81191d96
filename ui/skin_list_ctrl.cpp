/*
 * Builds a report list's columns from a "|"-separated text and looks up columns and items. The
 * stored spec is cut into fields afresh for each rebuild or title search, so changing it has no
 * effect on the control until RebuildColumns runs.
 */
#include "ui/skin_list_ctrl.h"

#include <cstdlib>
#include <cstring>

#include "base/split_bar.h"

ColumnSpecFields::ColumnSpecFields(const char* spec) {
  if (!spec) spec = "";
  // The terminator is copied too. The fields point into this buffer, so it must not be resized
  // after the split.
  m_text.assign(spec, spec + std::strlen(spec) + 1);
  m_fields.resize(kMaxFields);
  char* rest = nullptr;
  int count = SplitBar(m_text.data(), m_fields.data(), kMaxFields, &rest);
  m_fields.resize(static_cast<size_t>(count));
}

void CSkinListCtrl::RebuildColumns() {
  DeleteAllColumns();
  ColumnSpecFields fields(m_columnSpec);
  InsertColumns(fields.ColumnCount(), fields.Fields());
}

void CSkinListCtrl::InsertColumns(int count, char** fields) {
  for (int i = 0; i < count; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    // Column 1 takes fields 3, 4 and 5 as title, width and format.
    column.fmt = std::atoi(fields[3 * i + 2]);
    column.cx = std::atoi(fields[3 * i + 1]);
    column.pszText = fields[3 * i];
    column.iSubItem = i;
    InsertColumn(i, &column);
  }
}

void CSkinListCtrl::DeleteAllColumns() {
  CHeaderCtrl* header = GetHeaderCtrl();
  int count = header ? header->GetItemCount() : 0;
  // The remaining columns move down after each deletion, so index 0 is always the next one.
  for (int i = 0; i < count; ++i) DeleteColumn(0);
}

int CSkinListCtrl::FindColumn(const char* title) const {
  if (!title) return -1;
  ColumnSpecFields fields(m_columnSpec);
  for (int i = 0; i < fields.ColumnCount(); ++i) {
    if (lstrcmpiA(fields.Fields()[3 * i], title) == 0) return i;
  }
  return -1;
}

int CSkinListCtrl::FindItemByData(DWORD_PTR value) const {
  int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    if (GetItemData(i) == value) return i;
  }
  return -1;
}

int CSkinListCtrl::ClearSelection() {
  int count = GetItemCount();
  for (int i = 0; i < count; ++i) SetItemState(i, 0, LVIS_SELECTED);
  return count;
}
