/*
 * Remembers where each child of a layout dialog starts and works out new places when the layout
 * changes size. OnInitDialog fills the name map and the records, so names resolve only once the
 * window exists. The setters then flag records by name, and RelayoutControls moves flagged
 * children from their stored rectangles, which StoreCurrentRect can replace.
 */
#include "game/win32/table_dialogs/layout_dialog.h"

BOOL CLayoutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect initial;
  GetWindowRect(&initial);
  ScreenToClient(&initial);
  // This baseline is the whole window's size; RelayoutControls measures new sizes against it, and
  // StoreCurrentRect does not change it.
  m_nInitialWidth = initial.Width();
  m_nInitialHeight = initial.Height();

  m_Anchors.clear();
  m_CellMap.clear();
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    AnchorRecord record;
    record.rcStored = CurrentRect(child);
    record.hWnd = child;
    m_Anchors.push_back(record);
    m_CellMap[CWnd::FromHandle(child)->GetWindowText()] = child;  // a later twin wins
  }
  return TRUE;
}

HWND CLayoutDialog::FindCell(const char* name) const {
  if (!name || !*name) return nullptr;
  auto found = m_CellMap.find(CString(name));
  return found == m_CellMap.end() ? nullptr : found->second;
}

CRect CLayoutDialog::CurrentRect(HWND window) const {
  CRect rect;
  ::GetWindowRect(window, &rect);
  ScreenToClient(&rect);
  return rect;
}

void CLayoutDialog::GetCellRect(const char* name, CRect& rect) const {
  if (HWND cell = FindCell(name)) rect = CurrentRect(cell);
}

// The pointer leads into m_Anchors and is good only until OnInitDialog refills it. A null window,
// FindCell's answer to an unknown name, finds nothing, so the setters ignore such names.
CLayoutDialog::AnchorRecord* CLayoutDialog::FindRecord(HWND window) {
  if (!window) return nullptr;
  for (AnchorRecord& record : m_Anchors) {
    if (record.hWnd == window) return &record;
  }
  return nullptr;
}

const CLayoutDialog::AnchorRecord* CLayoutDialog::FindRecord(HWND window) const {
  return const_cast<CLayoutDialog*>(this)->FindRecord(window);
}

CLayoutDialog::AnchorRecord* CLayoutDialog::FindCellRecord(const char* name) { return FindRecord(FindCell(name)); }

void CLayoutDialog::SetKeepRight(const char* name, BOOL value) {
  if (AnchorRecord* record = FindCellRecord(name)) record->bKeepRight = value;
}

void CLayoutDialog::SetKeepBottom(const char* name, BOOL value) {
  if (AnchorRecord* record = FindCellRecord(name)) record->bKeepBottom = value;
}

void CLayoutDialog::SetCentreHorizontally(const char* name, BOOL value) {
  if (AnchorRecord* record = FindCellRecord(name)) record->bCentreHorizontally = value;
}

void CLayoutDialog::SetCentreVertically(const char* name, BOOL value) {
  if (AnchorRecord* record = FindCellRecord(name)) record->bCentreVertically = value;
}

void CLayoutDialog::StoreCurrentRect(const char* name) {
  if (AnchorRecord* record = FindCellRecord(name)) record->rcStored = CurrentRect(record->hWnd);
}

void CLayoutDialog::GetStoredCellRect(const char* name, CRect& rect) const {
  if (const AnchorRecord* record = FindRecord(FindCell(name))) rect = record->rcStored;
}

CLayoutDialog::AnchorRecord CLayoutDialog::GetAnchor(HWND window) const {
  const AnchorRecord* record = FindRecord(window);
  return record ? *record : AnchorRecord();
}

CRect CLayoutDialog::GetStoredRect(HWND window) const {
  const AnchorRecord* record = FindRecord(window);
  return record ? record->rcStored : CRect();
}

void CLayoutDialog::RelayoutControls(int left, int top, int right, int bottom) {
  const int width = right - left;
  const int height = bottom - top;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // A child added after OnInitDialog has no record and stays put.
    const AnchorRecord* record = FindRecord(child);
    if (!record) continue;
    if (!record->bKeepRight && !record->bKeepBottom && !record->bCentreHorizontally && !record->bCentreVertically) {
      continue;
    }
    // Every pass starts from the stored rectangle, so the same size always gives the same places.
    const CRect& stored = record->rcStored;
    int x = stored.left;
    int y = stored.top;
    // Keeps the offset from the middle: going from width 800 to 1000, x = 100 becomes 100 + 500 -
    // 400 = 200.
    if (record->bCentreHorizontally) x = x + width / 2 - m_nInitialWidth / 2;
    // The stored top cancels out here: a cell 100 high in a height of 600 lands at 300 - 50 = 250.
    if (record->bCentreVertically) y = height / 2 - (stored.bottom - y) / 2;
    // Keeps the distance to the right edge: going from 800 to 1000, x = 700 becomes 1000 - (800 -
    // 700) = 900.
    if (record->bKeepRight) x = width - (m_nInitialWidth - x);
    if (record->bKeepBottom) y = height - (m_nInitialHeight - y);
    ::MoveWindow(child, x, y, stored.Width(), stored.Height(), TRUE);
  }
}
