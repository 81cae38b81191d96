// The report list of the player list, the bid dialog and the score board. Its columns come
// from a column spec: for each column its title, width and format, each followed by "|"
// ("用户名|140|0|级别|60|0|"), so that a pane can switch its layout with one text and find a
// column by its title.
#pragma once

#include <vector>

#include "platform/classlib/classlib.h"

// The fields of a column spec, cut at every "|" in a copy of the text (at most 1024 fields;
// the text behind the last "|" is one more, empty, field).
class ColumnSpecFields {
 public:
  static constexpr int kMaxFields = 1024;
  explicit ColumnSpecFields(const char* spec);
  int FieldCount() const { return static_cast<int>(m_fields.size()); }
  // Whole title-width-format triples; a trailing incomplete one is ignored.
  int ColumnCount() const { return FieldCount() / 3; }
  char** Fields() { return m_fields.data(); }

 private:
  std::vector<char> m_text;
  std::vector<char*> m_fields;
};

class CSkinListCtrl : public CListCtrl {
 public:
  void SetColumnSpec(const char* spec) { m_columnSpec = spec ? spec : ""; }
  const CString& GetColumnSpec() const { return m_columnSpec; }
  void RebuildColumns();
  // Columns 0..count-1 from fields 3i (title), 3i+1 (width), 3i+2 (format).
  void InsertColumns(int count, char** fields);
  void DeleteAllColumns();
  // The first column of the stored spec with that title (case ignored), -1 when none.
  int FindColumn(const char* title) const;
  int FindItemByData(DWORD_PTR value) const;
  // Clears every item's selected state; the item count.
  int ClearSelection();
  void AddExtendedStyle(DWORD bits) { SetExtendedStyle(GetExtendedStyle() | bits); }

 protected:
  CString m_columnSpec;
};
