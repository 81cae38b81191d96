/*
 * Checks the score board's rows, columns and totals on the model alone, without a window. Column 0
 * holds the names, column 1 the running totals, and the round columns follow with the newest
 * first. Rounds arrive either one at a time through AddRoundScore, which finds each chair's row by
 * the user id in the seat list, or all at once from a table record through RebuildScoreBoard. The
 * helpers build such results and records with scores that tell round and chair apart, so a value
 * in the wrong cell shows up.
 */
#include "game/panes/score_board_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Chairs beyond the end of `changes` keep a score of 0. The list must not be longer than the table
// has chairs, since nothing here checks it.
TableResult Result(int round, std::vector<int> changes) {
  TableResult r;
  std::memset(&r, 0, sizeof r);
  r.round = round;
  for (size_t i = 0; i < changes.size(); ++i) r.scoreChange[i] = changes[i];
  return r;
}

// A table record after `played` rounds, kept the way the engine keeps it: the score of round r
// in entry r - 1 for the first 100 rounds, then the entries move up one a round. Chair c's
// score of round r is r * 10 + c.
TableInfo PlayedRounds(int played, int status) {
  TableInfo info;
  std::memset(&info, 0, sizeof info);
  // With a status other than 0 a further round is running, so `round` is one ahead of the scores:
  // 3 played rounds give 4. The model must not make a column for that unfinished round.
  info.round = status ? played + 1 : played;
  info.status = status;
  for (int c = 0; c < kTableChairs; ++c) {
    for (int r = 1; r <= played; ++r) {
      const int slot = r <= kHistoryRounds ? r - 1 : kHistoryRounds - 1;
      // Drops the oldest entry before the last one is written. After 120 rounds entry 0 holds
      // round 21 and entry 99 round 120.
      if (r > kHistoryRounds) std::memmove(&info.history[c][0], &info.history[c][1], sizeof(int) * (kHistoryRounds - 1));
      info.history[c][slot] = r * 10 + c;
    }
    // Deliberately not the sum of the history, so a total added up from the rounds would be
    // noticed.
    info.totals[c] = 1000 + c;
  }
  return info;
}

// Chair 2 is empty, yet a rebuild must give it a row and a total.
const ScoreSeat kSeats[kTableChairs] = {{11, "甲"}, {12, "乙"}, {0, ""}, {14, "丁"}};

// Reads one column from the top row down, so a comparison also checks the order of the rows.
std::vector<std::string> Column(const CScoreBoardModel& board, int column) {
  std::vector<std::string> cells;
  for (size_t row = 0; row < board.Rows().size(); ++row) cells.push_back(board.Cell(static_cast<int>(row), column));
  return cells;
}

TEST(ScoreBoardModel, PlayersAreAppendedOnceEach) {
  CScoreBoardModel board;
  board.AddPlayer(11, "甲");
  board.AddPlayer(12, "乙");
  board.AddPlayer(0, "nobody");  // no id
  board.AddPlayer(13, "");       // no name
  board.AddPlayer(11, "甲");     // again: moved to the end
  ASSERT_EQ(board.Rows().size(), 2u);
  EXPECT_EQ(board.Rows()[0].userId, 12);
  EXPECT_EQ(board.Rows()[1].userId, 11);
  EXPECT_EQ(board.ColumnTitles(), (std::vector<std::string>{"用户名", "累计积分"}));
  EXPECT_EQ(Column(board, kScoreTotalColumn), (std::vector<std::string>{"0", "0"}));
}

TEST(ScoreBoardModel, RoundsGoNewestFirstIntoEachChairsOwnRow) {
  CScoreBoardModel board;
  // Chair 2's player arrived first, chair 0's last: the rows are not in chair order.
  board.AddPlayer(13, "丙");
  board.AddPlayer(12, "乙");
  board.AddPlayer(11, "甲");
  const int seats[kTableChairs] = {11, 12, 13, 99};  // chair 3's user has no row

  board.AddRoundScore(Result(0, {5, 5, 5, 5}), seats);  // round 0: nothing
  EXPECT_EQ(board.ColumnCount(), 2);
  board.AddRoundScore(Result(1, {3, -3, 6, -6}), seats);
  board.AddRoundScore(Result(2, {-1, 1, -2, 2}), seats);

  EXPECT_EQ(board.ColumnTitles(), (std::vector<std::string>{"用户名", "累计积分", "第2局", "第1局"}));
  EXPECT_EQ(Column(board, 0), (std::vector<std::string>{"丙", "乙", "甲"}));
  // Each total follows its player, not the row number: 丙 in chair 2 has 6 - 2 = 4, 乙 in chair 1
  // has -3 + 1 = -2, 甲 in chair 0 has 3 - 1 = 2.
  EXPECT_EQ(Column(board, 1), (std::vector<std::string>{"4", "-2", "2"}));
  EXPECT_EQ(Column(board, 2), (std::vector<std::string>{"-2", "1", "-1"}));
  EXPECT_EQ(Column(board, 3), (std::vector<std::string>{"6", "-3", "3"}));
  // Chair 3 adds up to -6 + 2 = -4.
  EXPECT_EQ(board.Total(3), -4);  // counted although no row shows it
}

TEST(ScoreBoardModel, APlayerWhoLeavesClearsEveryRound) {
  CScoreBoardModel board;
  board.AddPlayer(11, "甲");
  board.AddPlayer(12, "乙");
  const int seats[kTableChairs] = {11, 12, 0, 0};
  board.AddRoundScore(Result(1, {8, -8}), seats);
  // The player who stays loses his score too: 甲's 8 goes back to 0 along with the round column.
  board.RemovePlayer(12);
  ASSERT_EQ(board.Rows().size(), 1u);
  EXPECT_EQ(board.ColumnCount(), 2);
  EXPECT_EQ(board.Cell(0, kScoreTotalColumn), "0");
  EXPECT_EQ(board.Total(0), 0);
  board.AddPlayer(12, "乙");  // a newcomer's row has no round cells
  EXPECT_EQ(board.Rows()[1].cells.size(), 2u);
}

TEST(ScoreBoardModel, ResetTakesTheEightSeatsWithoutRounds) {
  CScoreBoardModel board;
  board.AddPlayer(50, "旧");
  const int seats[kTableChairs] = {50, 0, 0, 0};
  board.AddRoundScore(Result(4, {1}), seats);
  // The four entries not written out have id 0 and an empty name. Such seats get no row here,
  // unlike the empty chair in a rebuild.
  ScoreSeat eight[8] = {{21, "a"}, {0, ""}, {23, "c"}, {24, "d"}};
  board.ResetPlayers(eight);
  EXPECT_EQ(Column(board, 0), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(board.ColumnCount(), 2);
}

struct RebuildCase {
  const char* name;
  int played;
  int status;
  int firstRound;  // of column 2; 0: no round column
  int lastRound;
};

TEST(ScoreBoardModel, RebuildFromTheTableRecord) {
  const RebuildCase cases[] = {
      {"three rounds, between rounds", 3, 0, 3, 1},
      {"three rounds, the fourth running", 3, 0x101, 3, 1},
      {"100 rounds", 100, 0, 100, 1},
      {"120 rounds: the last 100", 120, 0, 120, 21},
      {"120 rounds, the 121st running", 120, 0x8000, 120, 21},
      {"no round yet", 0, 0, 0, 0},
      {"the first round running", 0, 0x40001, 0, 0},
  };
  for (const RebuildCase& c : cases) {
    CScoreBoardModel board;
    // This earlier row must be gone after the rebuild; the checks allow exactly four rows.
    board.AddPlayer(77, "走了的");
    board.RebuildScoreBoard(PlayedRounds(c.played, c.status), kSeats);
    // Both ends count: 120 down to 21 makes 120 - 21 + 1 = 100 columns. Without the test for 0, a
    // table with no rounds would come out as one column.
    const int rounds = c.firstRound ? c.firstRound - c.lastRound + 1 : 0;
    ASSERT_EQ(board.ColumnCount(), 2 + rounds) << c.name;
    // One row per chair, in chair order, the empty chair's too.
    ASSERT_EQ(board.Rows().size(), 4u) << c.name;
    EXPECT_EQ(Column(board, 0), (std::vector<std::string>{"甲", "乙", "", "丁"})) << c.name;
    EXPECT_EQ(Column(board, 1), (std::vector<std::string>{"1000", "1001", "1002", "1003"})) << c.name;
    for (int col = 0; col < rounds; ++col) {
      // Columns run backwards through the rounds, so with 120 played column 2 is round 120 and
      // column 101 is round 21.
      const int round = c.firstRound - col;
      EXPECT_EQ(board.ColumnTitles()[static_cast<size_t>(2 + col)], "第" + std::to_string(round) + "局") << c.name;
      for (int chair = 0; chair < kTableChairs; ++chair)
        EXPECT_EQ(board.Cell(chair, 2 + col), std::to_string(round * 10 + chair)) << c.name << " round " << round;
    }
    EXPECT_EQ(board.Total(2), 1002) << c.name;
  }
}

TEST(ScoreBoardModel, ARoundAfterTheRebuildContinuesTheTotals) {
  CScoreBoardModel board;
  board.RebuildScoreBoard(PlayedRounds(2, 0), kSeats);
  const int seats[kTableChairs] = {11, 12, 0, 14};
  // The new changes go on top of the record's totals: chair 0 gets 1000 + 10 = 1010 and chair 3
  // gets 1003 + 5 = 1008. The new round takes column 2 and pushes round 2 to column 3.
  board.AddRoundScore(Result(3, {10, -10, 0, 5}), seats);
  EXPECT_EQ(board.ColumnTitles()[2], "第3局");
  EXPECT_EQ(board.Cell(0, 1), "1010");
  EXPECT_EQ(board.Cell(0, 2), "10");
  EXPECT_EQ(board.Cell(0, 3), "20");  // round 2 of chair 0
  EXPECT_EQ(board.Cell(3, 1), "1008");
}

}  // namespace
