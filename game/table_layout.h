// Where the table view puts its controls and pictures, from its client size, and the width
// fitting of its layout cells: figures apart from the window.
#pragma once

#include <vector>

struct LayoutRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const LayoutRect&) const = default;
};

struct ControlPlace {
  int id;
  int x, y, width, height;
};

// Every control the size handler moves, for a client area of cx x cy.
std::vector<ControlPlace> PlaceTableControls(int cx, int cy);

// The waiting banner, 295 x 28 in the lower half.
LayoutRect GetWaitBannerRect(int clientWidth, int clientHeight);
// A seat's Ready picture (86 x 39) in the client rectangle.
LayoutRect GetReadyPictureRect(int seat, const LayoutRect& client);
// The result box over the right half of the table, in client coordinates.
LayoutRect GetResultBoxRect(int clientWidth, int clientHeight);

// The first chair whose team byte (signed) no other chair shares (one against three), -1 when
// every team byte is shared.
int FindLoneTeamChair(const signed char teams[4]);

// How a cell keeps its place when it takes a new width (its top and height stay).
enum class CellFit {
  kCentreOn,    // centred on a given x
  kKeepCentre,  // on its own centre
  kKeepLeft,
  kKeepRight,
};
LayoutRect FitCellWidth(const LayoutRect& cell, int width, CellFit fit, int centreX = 0);
