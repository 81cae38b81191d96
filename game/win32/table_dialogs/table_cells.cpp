/*
 * Ties the named table cells to anchors and fits some of them to the width of the card strips.
 * InitTableLayoutCells has to come first, because the other functions find no cells without a
 * window. Fitting works on stored rectangles, so a relayout is needed afterwards to bring the
 * fitted cells to their places for the current size.
 */
#include "game/win32/table_dialogs/table_cells.h"

#include "game/table/table_layout.h"
#include "resources/resource_ids.h"

namespace {

struct CellAnchor {
  const char* name;
  BOOL keepRight, keepBottom, centreH, centreV;
};

// Own seat at the bottom centre, top seat centred, the left seat centred vertically, the right
// seat at the right edge.
const CellAnchor kAnchors[] = {
    {"103", FALSE, TRUE, TRUE, FALSE},  {"113", FALSE, TRUE, TRUE, FALSE},  {"133", FALSE, TRUE, TRUE, FALSE},
    {"123", FALSE, TRUE, TRUE, FALSE},  {"143", FALSE, TRUE, TRUE, FALSE},  {"101", FALSE, FALSE, TRUE, FALSE},
    {"111", FALSE, FALSE, TRUE, FALSE}, {"131", FALSE, FALSE, TRUE, FALSE}, {"121", FALSE, FALSE, TRUE, FALSE},
    {"141", FALSE, FALSE, TRUE, FALSE}, {"100", FALSE, FALSE, FALSE, TRUE}, {"110", FALSE, FALSE, FALSE, TRUE},
    {"130", FALSE, FALSE, FALSE, TRUE}, {"120", FALSE, FALSE, FALSE, TRUE}, {"140", FALSE, FALSE, FALSE, TRUE},
    {"102", TRUE, FALSE, FALSE, TRUE},  {"112", TRUE, FALSE, FALSE, TRUE},  {"132", TRUE, FALSE, FALSE, TRUE},
    {"122", TRUE, FALSE, FALSE, TRUE},  {"142", TRUE, FALSE, FALSE, TRUE},
};

BoardRect ToLayout(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Moves a cell to a new width on its stored rectangle and stores that.
void FitCell(CLayoutDialog& layout, const char* name, int width, CellFit fit, int centreX = 0) {
  HWND cell = layout.FindCell(name);
  if (!cell) return;
  CRect stored;
  layout.GetStoredCellRect(name, stored);
  // The result is in stored coordinates, so the cell leaves its relaid place until the next
  // RelayoutControls.
  const BoardRect r = FitCellWidth(ToLayout(stored), width, fit, centreX);
  ::MoveWindow(cell, r.left, r.top, r.Width(), r.Height(), FALSE);
  // Without this the next relayout would go back to the old width.
  layout.StoreCurrentRect(name);
}

}  // namespace

// Can be called again for each new client size: the window is created once, and later calls set
// the same flags and lay out anew.
BOOL InitTableLayoutCells(CLayoutDialog& layout, const CRect& client) {
  if (!layout.m_hWnd && !layout.Create(IDD_TABLE_CELLS)) return FALSE;
  for (const CellAnchor& a : kAnchors) {
    layout.SetKeepRight(a.name, a.keepRight);
    layout.SetKeepBottom(a.name, a.keepBottom);
    layout.SetCentreHorizontally(a.name, a.centreH);
    layout.SetCentreVertically(a.name, a.centreV);
  }
  layout.RelayoutControls(client.left, client.top, client.right, client.bottom);
  return TRUE;
}

void FitTableCellsToStrips(CLayoutDialog& layout, const TableStripWidths& widths) {
  if (!layout.m_hWnd) return;
  CRect ownPlate;
  // The hand is centred on the plate, so without a plate it keeps its width; a plate from 300 to
  // 500 gives centre 400.
  if (layout.FindCell("103")) {
    layout.GetStoredCellRect("103", ownPlate);
    FitCell(layout, "113", widths.ownHand, CellFit::kCentreOn, (ownPlate.left + ownPlate.right) / 2);
  }
  FitCell(layout, "122", widths.thrown[2], CellFit::kKeepRight);
  FitCell(layout, "121", widths.thrown[1], CellFit::kKeepCentre);
  FitCell(layout, "120", widths.thrown[0], CellFit::kKeepLeft);
  FitCell(layout, "123", widths.thrown[3], CellFit::kKeepCentre);
}

BOOL GetTableCell(const CLayoutDialog& layout, const char* name, CRect& rect) {
  rect.SetRectEmpty();
  if (!layout.m_hWnd || !layout.FindCell(name)) return FALSE;
  layout.GetCellRect(name, rect);
  return TRUE;
}

// Seat 2 gives "142"; kAnchors has effect cells for seats 0 to 3 only.
CString EffectCellName(int seat) {
  CString name;
  name.Format("14%d", seat);
  return name;
}
