// Where the table view puts its controls and pictures, from its client size, and the width
// fitting of its layout cells: figures apart from the window.
#pragma once

#include <vector>

#include "game/board/card_board_model.h"  // BoardRect, a rectangle in the view's client coordinates
#include "rules/table_sizes.h"

struct ControlPlace {
  int id;
  int x, y, width, height;
};

// Every control the size handler moves, for a client area of cx x cy.
std::vector<ControlPlace> PlaceTableControls(int cx, int cy);

// The waiting banner, 295 x 28 in the lower half.
BoardRect GetWaitBannerRect(int clientWidth, int clientHeight);
// A seat's Ready picture (86 x 39) in the client rectangle.
BoardRect GetReadyPictureRect(int seat, const BoardRect& client);
// The result box over the right half of the table, in client coordinates.
BoardRect GetResultBoxRect(int clientWidth, int clientHeight);

// The first chair whose team byte (signed) no other chair shares (one against three), -1 when
// every team byte is shared.
int FindLoneTeamChair(const signed char teams[kTableChairs]);

// How a cell keeps its place when it takes a new width (its top and height stay).
enum class CellFit {
  kCentreOn,    // centred on a given x
  kKeepCentre,  // on its own centre
  kKeepLeft,
  kKeepRight,
};
BoardRect FitCellWidth(const BoardRect& cell, int width, CellFit fit, int centreX = 0);
