// The score board's list without a window: one row per seated player with his running total,
// and one column per round played at this table, the newest first. The pane draws its list
// from this model after every change.
#pragma once

#include "rules/round_records.h"
#include "rules/table_sizes.h"

#include <string>
#include <vector>

// Fixed columns, then one column per round from position 2.
constexpr int kScoreNameColumn = 0;
constexpr int kScoreTotalColumn = 1;
constexpr int kScoreFirstRoundColumn = 2;
constexpr int kScoreNameWidth = 75;
constexpr int kScoreTotalWidth = 75;
constexpr int kScoreRoundWidth = 50;

// A seat of the table as the application knows it (user id 0: empty chair).
struct ScoreSeat {
  int userId = 0;
  std::string name;
};

class CScoreBoardModel {
 public:
  struct Row {
    int userId;     // the list's item data
    std::string name;
    std::vector<std::string> cells;  // one per column; [0] the name, [1] the total
  };

  // Column titles: "用户名", "累计积分", then "第%d局" per round.
  std::vector<std::string> ColumnTitles() const;
  int ColumnCount() const { return kScoreFirstRoundColumn + static_cast<int>(m_rounds.size()); }
  const std::vector<int>& Rounds() const { return m_rounds; }  // newest first
  const std::vector<Row>& Rows() const { return m_rows; }
  int FindRow(int userId) const;  // -1 when no row carries that id
  // The cell as the list shows it ("" outside the grid).
  std::string Cell(int row, int column) const;
  int Total(int chair) const { return m_totals[chair & 3]; }

  // A player's row, appended at the end with "0"; his earlier row goes. Nothing for an empty
  // id or name.
  void AddPlayer(int userId, const std::string& name);
  // A player left: every round column and total is cleared, and his row goes.
  void RemovePlayer(int userId);
  // After a table assignment: the rows of the seats anew, without rounds.
  void ResetPlayers(const ScoreSeat seats[8]);
  // A round's result: each chair's change added to his total and shown in a new column "第r局"
  // at position 2, in the row of the chair's user (seatUserIds by chair; a chair without a row
  // is skipped). Nothing for a round number of 0 or less.
  void AddRoundScore(const TableResult& result, const int seatUserIds[kTableChairs]);
  // For a returning player or a watcher: the rounds of the table record (the last 100 at most,
  // the one in progress left out), its totals, and one row per chair in chair order.
  void RebuildScoreBoard(const TableInfo& info, const ScoreSeat seats[kTableChairs]);
  // Every round column goes, every total is "0".
  void ClearRounds();

 private:
  void InsertRoundColumn(int position, int round);

  std::vector<int> m_rounds;  // the round of column 2 + i
  std::vector<Row> m_rows;
  int m_totals[kTableChairs] = {};
};
