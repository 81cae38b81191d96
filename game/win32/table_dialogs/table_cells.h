// The table's layout cells (template 274): the anchors that move them with the view's size, the
// widths fitted to the cards they hold, and the lookup that leaves nothing unset.
#pragma once

#include "game/win32/table_dialogs/layout_dialog.h"

// The widths the cells take from the card board's strips.
struct TableStripWidths {
  int ownHand = 0;    // the own hand strip ("113")
  int thrown[4] = {};  // each seat's thrown strip ("120"-"123")
};

// Creates the layout from template 274 when it has no window yet, anchors the cells (the plates,
// hands, thrown areas, clocks and card-type effects of each seat move with their side of the
// table) and lays them over the client rectangle.
BOOL InitTableLayoutCells(CLayoutDialog& layout, const CRect& client);
// Gives the hand and thrown cells the strips' widths on their stored rectangles, each keeping its
// top, height and the edge or centre its seat keeps, and stores them; no repaint.
void FitTableCellsToStrips(CLayoutDialog& layout, const TableStripWidths& widths);
// A cell in the view's client coordinates; FALSE, and an empty rectangle, when there is none.
BOOL GetTableCell(const CLayoutDialog& layout, const char* name, CRect& rect);
// The card-type effect cell of a seat: "14" and the seat digit.
CString EffectCellName(int seat);
