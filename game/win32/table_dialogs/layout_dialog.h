// A dialog template used as a resizable layout: every child control is a named cell (its window
// text is the name) whose rectangle says where something is drawn, and anchor flags say how the
// cell moves when the layout gets a new size. The dialog is never shown.
#pragma once

#include <map>
#include <vector>

#include "platform/classlib/classlib.h"

class CLayoutDialog : public CDialog {
 public:
  // How one child moves on relayout, and where it was last stored (in the coordinates of the
  // dialog's client area as it was created).
  struct AnchorRecord {
    BOOL bKeepRight = FALSE;
    BOOL bKeepBottom = FALSE;
    BOOL bCentreHorizontally = FALSE;
    BOOL bCentreVertically = FALSE;
    CRect rcStored;
    HWND hWnd = nullptr;
  };

  // The seats' layout template; the table view creates its window from its own template.
  static constexpr UINT kDefaultTemplateId = 269;

  explicit CLayoutDialog(CWnd* parent = nullptr) : CDialog(kDefaultTemplateId, parent) {}

  // The cell of that name, null for an empty name or one that is no cell.
  HWND FindCell(const char* name) const;
  // The cell's current rectangle in the dialog's client coordinates; rect is left alone when
  // there is no such cell.
  void GetCellRect(const char* name, CRect& rect) const;

  void SetKeepRight(const char* name, BOOL value);
  void SetKeepBottom(const char* name, BOOL value);
  void SetCentreHorizontally(const char* name, BOOL value);
  void SetCentreVertically(const char* name, BOOL value);

  // The cell's current rectangle becomes the one that relayouts start from.
  void StoreCurrentRect(const char* name);
  void GetStoredCellRect(const char* name, CRect& rect) const;

  // The record of a child (all zero when it has none) and its stored rectangle (empty then).
  AnchorRecord GetAnchor(HWND window) const;
  CRect GetStoredRect(HWND window) const;

  // Places every anchored cell for a layout of the given rectangle.
  void RelayoutControls(int left, int top, int right, int bottom);

  int GetInitialWidth() const { return m_nInitialWidth; }
  int GetInitialHeight() const { return m_nInitialHeight; }

 protected:
  BOOL OnInitDialog() override;

 private:
  AnchorRecord* FindRecord(HWND window);
  const AnchorRecord* FindRecord(HWND window) const;
  AnchorRecord* FindCellRecord(const char* name);
  CRect CurrentRect(HWND window) const;

  int m_nInitialWidth = 0;
  int m_nInitialHeight = 0;
  std::map<CString, HWND> m_CellMap;  // byte-wise order, as multibyte strings compare
  std::vector<AnchorRecord> m_Anchors;  // in the order of the children
};
