/*
 * Works out positions from the client size in whole numbers, without touching a window. Controls
 * hang on the middle, the bottom or the right edge, so most move with the size, while the
 * partner's row stays put. Two further helpers pick the chair that plays alone and refit a cell to
 * a new width.
 */
#include "game/table/table_layout.h"

#include "resources/resource_ids.h"

namespace {

constexpr int kIconSize = 24;
constexpr int kBannerWidth = 295;
constexpr int kBannerHeight = 28;
constexpr int kReadyWidth = 86;
constexpr int kReadyHeight = 39;

}  // namespace

std::vector<ControlPlace> PlaceTableControls(int cx, int cy) {
  // The middle and the top of the button row: 1024 x 768 gives 512 and 584. Pass then spans 417 to
  // 502 and Play 522 to 607, 10 clear on either side of the middle.
  const int d = cx / 2, e = cy - 184;
  std::vector<ControlPlace> places = {
      {IDC_TABLE_START, d - 47, e, 95, 35},
      {IDC_TABLE_PASS, d - 95, e, 85, 30},
      {IDC_TABLE_PLAY, d + 10, e, 85, 30},
      {IDC_TABLE_SHOW_YES, d - 81, e, 71, 30},
      {IDC_TABLE_SHOW_NO, d + 10, e, 71, 30},
      {IDC_TABLE_SHOW_LL_YES, d + 10, e, 71, 30},
      {IDC_TABLE_SHOW_LL_NO, d - 81, e, 71, 30},
      {IDC_TABLE_POINTS, cx - 68, 0, 64, 32},
      {IDC_TABLE_SEE_CARDS, 0, cy - 23, 75, 23},
  };
  // The own row runs along the bottom right corner; the partner's along the top at fixed places.
  // The two normal/reverse sort buttons share one place: only one of them shows.
  const int ownRow[][2] = {{IDC_OWN_SORT_NORMAL, 168}, {IDC_OWN_SORT_REVERSE, 168}, {IDC_OWN_SORT_GROUPS, 144},
                           {IDC_OWN_SELECT_1, 120},    {IDC_OWN_SELECT_2, 96},      {IDC_OWN_SELECT_3, 72},
                           {IDC_OWN_SELECT_BOMBS, 48}, {IDC_OWN_SELECT_TRIPLES, 24}};
  // The second figure is the distance from the right edge to the button's left side. Steps of 24
  // equal the icon size, so the buttons touch and the last one ends at the edge.
  for (const auto& b : ownRow) places.push_back({b[0], cx - b[1], cy - kIconSize, kIconSize, kIconSize});
  const int partnerRow[][2] = {{IDC_PARTNER_SORT_NORMAL, 620},  {IDC_PARTNER_SORT_REVERSE, 620},
                               {IDC_PARTNER_SORT_GROUPS, 644},  {IDC_PARTNER_SELECT_1, 668},
                               {IDC_PARTNER_SELECT_2, 692},     {IDC_PARTNER_SELECT_3, 716},
                               {IDC_PARTNER_SELECT_BOMBS, 740}, {IDC_PARTNER_SELECT_TRIPLES, 764}};
  for (const auto& b : partnerRow) places.push_back({b[0], b[1], 0, kIconSize, kIconSize});
  return places;
}

BoardRect GetWaitBannerRect(int clientWidth, int clientHeight) {
  BoardRect r;
  // 147 is half the banner's width rounded down: a client of 1024 x 768 gives 365 to 660 across
  // and 562 to 590 down.
  r.left = clientWidth / 2 - 147;
  r.right = r.left + kBannerWidth;
  r.top = 3 * clientHeight / 4 - 14;
  r.bottom = r.top + kBannerHeight;
  return r;
}

BoardRect GetReadyPictureRect(int seat, const BoardRect& client) {
  const int w = client.Width(), h = client.Height();
  int x = 0, y = 0;
  // Seats 0 to 3 lie left, top, right and bottom. Offsets start from the client's own edges, as it
  // need not begin at 0; another seat gets a default rectangle.
  switch (seat) {
    case 0: x = client.left + 68; y = client.top + h / 2 - 10; break;
    case 1: x = client.left + w / 2 - 43; y = client.top + 68; break;
    case 2: x = client.right - 178; y = client.top + h / 2 - 10; break;
    case 3: x = client.left + w / 2 - 52; y = client.bottom - 153; break;
    default: return BoardRect();
  }
  return {x, y, x + kReadyWidth, y + kReadyHeight};
}

BoardRect GetResultBoxRect(int clientWidth, int clientHeight) {
  return {clientWidth / 2 + 50, clientHeight / 2 - 140, clientWidth / 2 + 280, clientHeight / 2 + 140};
}

int FindLoneTeamChair(const signed char teams[kTableChairs]) {
  // Teams 1, 2, 2, 2 give chair 0; 1, 2, 1, 2 give -1; with 1, 1, 2, 3 the first lone chair, 2,
  // wins.
  for (int c = 0; c < kTableChairs; ++c) {
    bool shared = false;
    for (int o = 0; o < kTableChairs && !shared; ++o) shared = o != c && teams[o] == teams[c];
    if (!shared) return c;
  }
  return -1;
}

BoardRect FitCellWidth(const BoardRect& cell, int width, CellFit fit, int centreX) {
  BoardRect r = cell;
  // Only the left edge is chosen here, since the right one follows from it. A cell from 100 to 160
  // fitted to width 30 becomes 115 to 145 on its own centre, or 130 to 160 kept right.
  switch (fit) {
    case CellFit::kCentreOn: r.left = centreX - width / 2; break;
    case CellFit::kKeepCentre: r.left = (cell.left + cell.right) / 2 - width / 2; break;
    case CellFit::kKeepLeft: break;
    case CellFit::kKeepRight: r.left = cell.right - width; break;
  }
  r.right = r.left + width;
  return r;
}
