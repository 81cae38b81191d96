// The list-view control (report mode), its header and image lists.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/classlib/cl_wnd.h"

// Owns its image list handle and destroys it with the object, so copying is deleted: two copies
// would destroy the same list.
class CImageList : public CObject {
 public:
  HIMAGELIST m_hImageList = nullptr;

  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  operator HIMAGELIST() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  // The list keeps its own copy of the image, so the caller still owns the icon and destroys it.
  // The result is the new image's index, or -1 on failure.
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  // Pixels of the mask colour become transparent. The number of images comes from the bitmap's
  // width: 64 pixels with 16-pixel images add four, and the result is the index of the first.
  int Add(CBitmap* bitmap, COLORREF mask) { return bitmap ? ImageList_AddMasked(m_hImageList, *bitmap, mask) : -1; }
  // A new icon of the image, which the caller destroys; null when there is no such image.
  HICON ExtractIcon(int image) const { return ImageList_GetIcon(m_hImageList, image, ILD_NORMAL); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL Draw(CDC* dc, int image, POINT at, UINT style) { return ImageList_Draw(m_hImageList, image, *dc, at.x, at.y, style); }
};

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Columns.
  int InsertColumn(int index, const LVCOLUMNA* column);
  int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index))); }
  // The caller sets column->mask first to choose the fields to fill, and for the text also the
  // buffer and its size.
  BOOL GetColumn(int index, LVCOLUMNA* column) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
  }
  int GetColumnWidth(int index) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index))); }
  CHeaderCtrl* GetHeaderCtrl() const;

  // Items.
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  int InsertItem(int index, const char* text);
  // With the image of that index in the small image list.
  int InsertItem(int index, const char* text, int image);
  BOOL SetItemText(int item, int subItem, const char* text);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  // Only the state bits named in mask come back, so a test for selection passes LVIS_SELECTED in
  // it.
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
  }
  BOOL SetItemState(int item, UINT state, UINT mask);
  // Later items move down by one index, so a loop that deletes several runs from the highest index
  // to the lowest.
  BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // The search begins after start, and -1 includes the first item. With items 2 and 5 selected,
  // LVNI_SELECTED gives 2 from -1, 5 from 2, then -1 from 5.
  int GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
  BOOL EnsureVisible(int item, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
  }

  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The zero mask replaces the whole extended style, so adding one bit means passing it combined
  // with GetExtendedStyle(). The previous style is returned.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  CImageList* SetImageList(CImageList* list, int which);
  BOOL SetBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour))); }
  BOOL SetTextColor(COLORREF colour) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour)));
  }
  BOOL SetTextBkColor(COLORREF colour) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(colour)));
  }

 private:
  // Mutable because GetHeaderCtrl is const.
  mutable CHeaderCtrl m_header;  // attached on first request
};
