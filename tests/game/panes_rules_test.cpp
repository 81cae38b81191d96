// The decisions of the score board's tabs, the details dialog, the exit request and the
// settings dialog, without their windows.
#include "framework/util/wealth_title.h"
#include "game/panes/exit_rules.h"
#include "game/panes/frame_layout.h"
#include "game/panes/player_pane_rules.h"
#include "game/panes/score_tabs.h"
#include "game/panes/settings_checks.h"
#include "game/panes/user_details_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Two tabs 60 and 50 wide on a 24-pixel strip: tab 0 spans x 12..72, tab 1 x 84..134.
const std::vector<int> kWidths = {60, 50};
constexpr int kHeight = 24;

// Each tab starts half the height after the previous one ends: 12, then 12 + 60 + 12 = 84, then 84
// + 50 + 12 = 146. The current tab leaves its place in the row and is drawn last, so its slanted
// edges lie over its neighbours.
TEST(ScoreTabs, DrawnLeftToRightWithTheCurrentOneLast) {
  const std::vector<TabShape> order = TabDrawOrder({60, 50, 40}, 1, kHeight);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].tab, 0);
  EXPECT_EQ(order[1].tab, 2);
  EXPECT_EQ(order[2].tab, 1);
  EXPECT_EQ(order[0].x, 12);
  EXPECT_EQ(order[2].x, 84);
  EXPECT_EQ(order[1].x, 146);
  // The slants reach 12 pixels out at the bottom on both sides, from 84 - 12 = 72 to 134 + 12 =
  // 146. The fifth point repeats the first to close the outline.
  const TabPoint expected[5] = {{72, 24}, {84, 0}, {134, 0}, {146, 24}, {72, 24}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(order[2].outline[i].x, expected[i].x) << i;
    EXPECT_EQ(order[2].outline[i].y, expected[i].y) << i;
  }
}

struct HitCase {
  int current, x, y, tab;
  const char* what;
};

// A point that hits no other tab falls to the current one, even below the strip. The side points
// reach 24 / 4 = 6 pixels out: tab 0 ends at 78, so x 76 hits it and x 80 does not. On the slant
// of tab 0 the edge is near x 0.5 at y 23 but at x 11 at y 2, which is why (2, 23) is inside and
// (1, 2) outside.
TEST(ScoreTabs, HitTestOnThePolygons) {
  const HitCase cases[] = {
      {1, 40, 10, 0, "inside tab 0"},
      {1, 76, 12, 0, "tab 0's right point reaches a quarter of the height out"},
      {1, 80, 12, 1, "beyond it: the current tab"},
      {1, 2, 23, 0, "tab 0's left slant, half the height out, at the bottom"},
      {1, 1, 2, 1, "outside the slant at the top"},
      {1, 100, 10, 1, "on the current tab itself"},
      {1, 40, 30, 1, "below the strip"},
      {0, 100, 10, 1, "inside tab 1"},
      {0, 80, 12, 1, "tab 1 right after the current one: its left point, a quarter out"},
      {0, 76, 12, 0, "beyond that point lies the current tab"},
      {0, 82, 22, 0, "the current tab's slant covers the corner"},
      {0, 137, 12, 1, "tab 1's right point"},
      {0, 139, 2, 0, "outside tab 1's right point at the top"},
  };
  for (const HitCase& c : cases)
    EXPECT_EQ(HitTestTab(kWidths, c.current, kHeight, c.x, c.y), c.tab) << c.what;
  // Without tabs there is no current one to fall back on, so the answer is -1 whatever was passed
  // as current.
  EXPECT_EQ(HitTestTab({}, 0, kHeight, 10, 10), -1);
}

// Zeroing the rest leaves all texts empty and all flags off, so a test sets only what it is about.
UserRecord Record(int wins, int losses, int draws, int disconnects) {
  UserRecord r;
  std::memset(&r, 0, sizeof r);
  r.wins = wins;
  r.losses = losses;
  r.draws = draws;
  r.disconnects = disconnects;
  return r;
}

struct RateCase {
  const char* what;
  UserRecord record;
  const char* disconnectRate;
  const char* winRate;
};

// The games played are wins, losses and draws; a dropped game is not added on top. One drop among
// 1 + 1 + 1 games gives 33.33%, and 2 among 7 gives 28.57%. With no game there is no division, and
// the win rate is then the fixed text "100%" without decimals.
TEST(UserDetails, RatesOfTheGamesPlayed) {
  const RateCase cases[] = {
      {"no game", Record(0, 0, 0, 0), "0.00%", "100%"},
      {"all won", Record(5, 0, 0, 0), "0.00%", "100.00%"},
      {"all lost", Record(0, 7, 0, 2), "28.57%", "0.00%"},
      {"3 of 4 won", Record(3, 1, 0, 0), "0.00%", "75.00%"},
      {"1 dropped of 3", Record(1, 1, 1, 1), "33.33%", "33.33%"},
  };
  for (const RateCase& c : cases) {
    EXPECT_EQ(DisconnectRateText(c.record), c.disconnectRate) << c.what;
    EXPECT_EQ(WinRateText(c.record), c.winRate) << c.what;
  }
}

// An id that is not found is reported as a failure of its own. Otherwise the empty string returned
// would pass the checks that expect an empty field.
std::string FieldText(const std::vector<UserDetailsField>& fields, int id) {
  for (const UserDetailsField& f : fields)
    if (f.controlId == id) return f.text;
  ADD_FAILURE() << "no field " << id;
  return std::string();
}

TEST(UserDetails, FieldsOfARecord) {
  UserRecord r = Record(3, 1, 0, 0);
  std::memcpy(r.name, "玩家七", sizeof "玩家七");
  std::memset(r.nickname, 'n', sizeof r.nickname);  // no NUL: read within its width
  std::memcpy(r.levelTitle, "新手", sizeof "新手");
  // Left in the record although watcher is still 0. The field has to stay empty until the flag is
  // set, whatever the name holds.
  std::memcpy(r.watchedName, "stale", sizeof "stale");
  r.silver = 1234;
  r.score = -5;
  r.experience = 42;
  r.netSpeed = 3;
  r.isFriend = 1;
  std::vector<UserDetailsField> fields = UserDetailsFields(r);
  std::string wealth;
  EXPECT_EQ(FieldText(fields, 1040), "玩家七");
  EXPECT_EQ(FieldText(fields, 1042), std::string(16, 'n'));
  // The expected title comes from the same function, so this checks that the field is fed with the
  // silver, not what the title says.
  EXPECT_EQ(FieldText(fields, 1043), WealthTitle(1234, wealth));
  EXPECT_EQ(FieldText(fields, 1044), "1234两");
  EXPECT_EQ(FieldText(fields, 1047), "新手");
  EXPECT_EQ(FieldText(fields, 1049), "-5");
  EXPECT_EQ(FieldText(fields, 1045), "42");
  EXPECT_EQ(FieldText(fields, 1046), "3");
  EXPECT_EQ(FieldText(fields, 1053), "75.00%");
  EXPECT_EQ(FieldText(fields, 1054), "是");
  EXPECT_EQ(FieldText(fields, 1055), "");
  EXPECT_EQ(FieldText(fields, 1056), "");  // a seated player watches nobody
  r.watcher = 1;
  EXPECT_EQ(FieldText(UserDetailsFields(r), 1056), "stale");
}

// Below two requests, and without auto start, the user may still ask, even where leaving is
// forbidden. After that, or with auto start on, the forbidden flag decides between a refusal and
// the question about the penalty.
TEST(ExitRules, WhichQuestionTheFrameAsks) {
  struct Case {
    bool autoStart;
    int made;
    bool forbidden;
    ExitConfirmation expected;
  } cases[] = {
      {false, 0, false, ExitConfirmation::kExitRequest},
      {false, 1, true, ExitConfirmation::kExitRequest},
      {false, 2, false, ExitConfirmation::kPenaltyQuestion},
      {false, 3, true, ExitConfirmation::kRefusal},
      {true, 0, false, ExitConfirmation::kPenaltyQuestion},
      {true, 0, true, ExitConfirmation::kRefusal},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideExitConfirmation(c.autoStart, c.made, c.forbidden), c.expected)
        << c.autoStart << " " << c.made << " " << c.forbidden;
}

// The number shown is 2 minus the requests made, held between 0 and 2: 5 gives 0 and -3 gives 2.
// The button is enabled while that number is above 0.
TEST(ExitRules, TheRequestButtonCountsDown) {
  struct Case {
    int made;
    const char* text;
    bool enabled;
  } cases[] = {{0, "请求退出(2)", true}, {1, "请求退出(1)", true}, {2, "请求退出(0)", false},
               {5, "请求退出(0)", false}, {-3, "请求退出(2)", true}};
  for (const Case& c : cases) {
    const ExitRequestButton button = ExitRequestButtonState(c.made);
    EXPECT_EQ(button.text, c.text) << c.made;
    EXPECT_EQ(button.enabled, c.enabled) << c.made;
  }
}

TEST(SettingsChecks, EachBoxEditsItsOwnFieldAndTheRestPassThrough) {
  GameSettings settings{};
  settings.BankerColor = 16512;
  settings.SortFlag = 2;
  settings.SortFlag1 = 1;
  settings.Silence = 7;  // any non-zero value shows ticked
  EXPECT_TRUE(IsSettingChecked(settings, kSettingsChecks[1]));
  for (const SettingsCheck& check : kSettingsChecks) {
    // A fresh copy for each box, so an edit by one entry cannot hide that another writes to the
    // wrong field. The three values checked at the end belong to no box and must survive each
    // edit.
    GameSettings edited = settings;
    SetSettingFromCheck(edited, check, true);
    EXPECT_EQ(edited.*check.field, 1) << check.controlId;
    SetSettingFromCheck(edited, check, false);
    EXPECT_EQ(edited.*check.field, 0) << check.controlId;
    EXPECT_EQ(edited.BankerColor, 16512);
    EXPECT_EQ(edited.SortFlag, 2);
    EXPECT_EQ(edited.SortFlag1, 1);
  }
}

// The text names the watcher only if the row is a watcher's, the user plays and there are cards in
// hand; otherwise it is the general one and disabled. The last two numbers are compared chairs: a
// watcher of chair 1 is named, but the item stays disabled for a user on chair 2.
TEST(PlayerPaneRules, TheSeeCardsItem) {
  struct Case {
    const char* what;
    SeeCardsItemInput input;
    const char* text;
    bool enabled;
  } cases[] = {
      {"a player's row", {false, false, 10, false, "甲", 2, 2}, "允许看牌", false},
      {"the user watches", {true, true, 10, false, "甲", 2, 2}, "允许看牌", false},
      {"no cards in hand", {true, false, 0, false, "甲", 2, 2}, "允许看牌", false},
      {"a watcher of the user's chair", {true, false, 10, false, "甲", 2, 2}, "允许甲看牌", true},
      {"an allowed watcher", {true, false, 10, true, "甲", 2, 2}, "禁止甲看牌", true},
      {"a watcher of another chair", {true, false, 10, false, "甲", 1, 2}, "允许甲看牌", false},
  };
  for (const Case& c : cases) {
    const SeeCardsItem item = SeeCardsMenuItem(c.input);
    EXPECT_EQ(item.text, c.text) << c.what;
    EXPECT_EQ(item.enabled, c.enabled) << c.what;
  }
}

// The second and third rows differ by one pixel of height, which marks the limit: up to 600 the
// player list is 120 high and the table wider, from 601 the list has 200.
TEST(FrameLayout, PaneSizesOfTheScreen) {
  struct Case {
    int width, height, table, players;
  } cases[] = {{1024, 768, 739, 200}, {800, 600, 597, 120}, {800, 601, 577, 200}, {1280, 1024, 924, 200}};
  for (const Case& c : cases) {
    const FramePaneSizes sizes = FramePaneSizesFor(c.width, c.height);
    EXPECT_EQ(sizes.tableWidth, c.table) << c.width << "x" << c.height;
    EXPECT_EQ(sizes.playerListHeight, c.players) << c.width << "x" << c.height;
    EXPECT_EQ(sizes.operateHeight, 50);
    EXPECT_EQ(sizes.scoreBoardHeight, 140);
  }
}

// Four buttons leave five gaps: (285 - 4 × 60) / 5 = 9, so they stand at 9, 78, 147 and 216, with
// y at (50 - 24) / 2 = 13. At width 200 the gap is (200 - 240) / 5 = -8, so the buttons overlap
// and the first starts outside the pane. A size of 0 still gives even positions, 57 apart.
TEST(FrameLayout, TheCommandButtonsInOneRow) {
  struct Case {
    const char* what;
    int cx, cy, w, h;
    int x[4], y;
  } cases[] = {
      {"equal gaps, centred", 285, 50, 60, 24, {9, 78, 147, 216}, 13},
      {"no button size in the skin", 285, 50, 0, 0, {57, 114, 171, 228}, 25},
      {"too narrow: a negative gap", 200, 50, 60, 24, {-8, 44, 96, 148}, 13},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      const OperateButtonPlace place = OperateButtonPlaceOf(i, c.cx, c.cy, c.w, c.h);
      EXPECT_EQ(place.x, c.x[i]) << c.what << " " << i;
      EXPECT_EQ(place.y, c.y) << c.what;
      EXPECT_EQ(place.width, c.w) << c.what;
      EXPECT_EQ(place.height, c.h) << c.what;
    }
  }
}

}  // namespace
