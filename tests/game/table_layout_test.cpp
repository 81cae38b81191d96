// Where the table view's controls and pictures go, at the table sizes of 1024 x 768 and
// 800 x 600 screens.
#include <gtest/gtest.h>

#include <map>

#include "game/table/table_layout.h"
#include "resources/resource_ids.h"

namespace {

// The map keeps the first place given for an id, so a repeated id doesn't raise the count checked
// below.
std::map<int, ControlPlace> Places(int cx, int cy) {
  std::map<int, ControlPlace> out;
  for (const ControlPlace& p : PlaceTableControls(cx, cy)) out.emplace(p.id, p);
  return out;
}

// A missing id ends just this helper, and the test goes on with its next control.
void ExpectAt(const std::map<int, ControlPlace>& places, int id, int x, int y, int w, int h) {
  auto it = places.find(id);
  ASSERT_NE(it, places.end()) << id;
  EXPECT_EQ(it->second.x, x) << id;
  EXPECT_EQ(it->second.y, y) << id;
  EXPECT_EQ(it->second.width, w) << id;
  EXPECT_EQ(it->second.height, h) << id;
}

TEST(TableLayoutTest, ControlsAtBothScreenSizes) {
  // The table pane's client size on a 1024 x 768 and an 800 x 600 screen.
  const struct {
    int cx, cy;
  } sizes[] = {{739, 660}, {597, 490}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.cx);
    const auto places = Places(s.cx, s.cy);
    // Halves are cut to whole pixels: 739 gives d = 369 and e = 476, so pass ends at 359 and play
    // starts at 379, 10 px either side of the middle.
    const int d = s.cx / 2, e = s.cy - 184;
    ExpectAt(places, IDC_TABLE_START, d - 47, e, 95, 35);
    ExpectAt(places, IDC_TABLE_PASS, d - 95, e, 85, 30);
    ExpectAt(places, IDC_TABLE_PLAY, d + 10, e, 85, 30);
    ExpectAt(places, IDC_TABLE_SHOW_YES, d - 81, e, 71, 30);
    ExpectAt(places, IDC_TABLE_SHOW_NO, d + 10, e, 71, 30);
    // This pair has its sides swapped: its yes lies where the other pair has its no.
    ExpectAt(places, IDC_TABLE_SHOW_LL_YES, d + 10, e, 71, 30);
    ExpectAt(places, IDC_TABLE_SHOW_LL_NO, d - 81, e, 71, 30);
    ExpectAt(places, IDC_TABLE_POINTS, s.cx - 68, 0, 64, 32);
    ExpectAt(places, IDC_TABLE_SEE_CARDS, 0, s.cy - 23, 75, 23);
    const int own[] = {IDC_OWN_SORT_GROUPS, IDC_OWN_SELECT_1, IDC_OWN_SELECT_2, IDC_OWN_SELECT_3,
                       IDC_OWN_SELECT_BOMBS, IDC_OWN_SELECT_TRIPLES};
    // Both sort buttons share the first of seven 24 px cells ending at the right edge: 739 - 168 =
    // 571, and the last runs from 715 to 739.
    ExpectAt(places, IDC_OWN_SORT_NORMAL, s.cx - 168, s.cy - 24, 24, 24);
    ExpectAt(places, IDC_OWN_SORT_REVERSE, s.cx - 168, s.cy - 24, 24, 24);
    for (int i = 0; i < 6; ++i) ExpectAt(places, own[i], s.cx - 144 + 24 * i, s.cy - 24, 24, 24);
    const int partner[] = {IDC_PARTNER_SORT_GROUPS, IDC_PARTNER_SELECT_1, IDC_PARTNER_SELECT_2,
                           IDC_PARTNER_SELECT_3, IDC_PARTNER_SELECT_BOMBS, IDC_PARTNER_SELECT_TRIPLES};
    // Unlike the own row, this one starts at a fixed x, whatever the table's width.
    ExpectAt(places, IDC_PARTNER_SORT_NORMAL, 620, 0, 24, 24);
    ExpectAt(places, IDC_PARTNER_SORT_REVERSE, 620, 0, 24, 24);
    for (int i = 0; i < 6; ++i) ExpectAt(places, partner[i], 644 + 24 * i, 0, 24, 24);
    EXPECT_EQ(places.size(), 25u);
  }
}

TEST(TableLayoutTest, PicturesAndTheResultBox) {
  // The banner stays 295 px wide and centred: 369 - 147 = 222 and 298 - 147 = 151.
  EXPECT_EQ(GetWaitBannerRect(739, 660), (BoardRect{222, 481, 517, 509}));
  EXPECT_EQ(GetWaitBannerRect(597, 490), (BoardRect{151, 353, 446, 381}));
  const BoardRect client{0, 0, 739, 660};
  EXPECT_EQ(GetReadyPictureRect(0, client), (BoardRect{68, 320, 154, 359}));
  EXPECT_EQ(GetReadyPictureRect(1, client), (BoardRect{326, 68, 412, 107}));
  EXPECT_EQ(GetReadyPictureRect(2, client), (BoardRect{561, 320, 647, 359}));
  EXPECT_EQ(GetReadyPictureRect(3, client), (BoardRect{317, 507, 403, 546}));
  // Seats run from 0 to 3; one past them gets an empty rectangle.
  EXPECT_EQ(GetReadyPictureRect(4, client), BoardRect());
  EXPECT_EQ(GetResultBoxRect(739, 660), (BoardRect{419, 190, 649, 470}));
}

TEST(TableLayoutTest, TheLoneTeamChair) {
  const struct {
    signed char teams[kTableChairs];
    int lone;
  } cases[] = {
      {{1, 0, 0, 0}, 0}, {{0, 0, 1, 0}, 2}, {{0, 1, 0, 1}, -1}, {{1, 1, 1, 1}, -1},
      {{-1, 0, 0, 0}, 0}, {{0, 1, 2, 2}, 0}, {{0, 0, 0, -1}, 3},
  };
  // A chair is lone when no other has its value, and -1 counts as a value like the rest. With {0,
  // 1, 2, 2} both 0 and 1 are alone, and the lower chair wins.
  for (const auto& c : cases) EXPECT_EQ(FindLoneTeamChair(c.teams), c.lone);
}

TEST(TableLayoutTest, ACellTakesANewWidthKeepingItsPlace) {
  const BoardRect cell{100, 40, 200, 90};
  EXPECT_EQ(FitCellWidth(cell, 60, CellFit::kKeepLeft), (BoardRect{100, 40, 160, 90}));
  EXPECT_EQ(FitCellWidth(cell, 60, CellFit::kKeepRight), (BoardRect{140, 40, 200, 90}));
  EXPECT_EQ(FitCellWidth(cell, 60, CellFit::kKeepCentre), (BoardRect{120, 40, 180, 90}));
  // Only this mode uses the last argument: 300 - 61 / 2 = 270, with the half cut to 30.
  EXPECT_EQ(FitCellWidth(cell, 61, CellFit::kCentreOn, 300), (BoardRect{270, 40, 331, 90}));
}

}  // namespace
