/*
 * Keeps the score board as a grid of texts, a list of round numbers and a running total for each
 * chair. Each number in m_rounds has one cell in every row behind the two fixed ones, so a change
 * to the rounds must touch both. Rows are found by user id while totals are kept by chair;
 * AddRoundScore joins the two through the caller's seat list.
 */
#include "game/panes/score_board_model.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Number(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

std::string RoundTitle(int round) {
  char text[32];
  std::snprintf(text, sizeof text, "第%d局", round);
  return text;
}

}  // namespace

std::vector<std::string> CScoreBoardModel::ColumnTitles() const {
  std::vector<std::string> titles = {"用户名", "累计积分"};
  for (int round : m_rounds) titles.push_back(RoundTitle(round));
  return titles;
}

int CScoreBoardModel::FindRow(int userId) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].userId == userId) return static_cast<int>(i);
  return -1;
}

std::string CScoreBoardModel::Cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return std::string();
  const Row& r = m_rows[static_cast<size_t>(row)];
  if (column < 0 || column >= static_cast<int>(r.cells.size())) return std::string();
  return r.cells[static_cast<size_t>(column)];
}

void CScoreBoardModel::AddPlayer(int userId, const std::string& name) {
  // Seats with id 0 drop out here, so ResetPlayers can hand over all eight seats unfiltered.
  if (userId == 0 || name.empty()) return;
  const int old = FindRow(userId);
  // The old row goes before the new one is appended, since FindRow stops at the first match and
  // would keep finding a stale duplicate.
  if (old >= 0) m_rows.erase(m_rows.begin() + old);
  Row row{userId, name, std::vector<std::string>(static_cast<size_t>(ColumnCount()))};
  row.cells[kScoreNameColumn] = name;
  row.cells[kScoreTotalColumn] = "0";
  m_rows.push_back(std::move(row));
}

void CScoreBoardModel::RemovePlayer(int userId) {
  // The rounds go even when the id has no row, because the clearing comes before the lookup.
  ClearRounds();
  const int row = FindRow(userId);
  if (row >= 0) m_rows.erase(m_rows.begin() + row);
}

void CScoreBoardModel::ResetPlayers(const ScoreSeat seats[8]) {
  ClearRounds();
  m_rows.clear();
  for (int chair = 0; chair < 8; ++chair) AddPlayer(seats[chair].userId, seats[chair].name);
}

void CScoreBoardModel::ClearRounds() {
  m_rounds.clear();
  for (Row& row : m_rows) {
    row.cells.resize(kScoreFirstRoundColumn);
    row.cells[kScoreTotalColumn] = "0";
  }
  std::fill(std::begin(m_totals), std::end(m_totals), 0);
}

void CScoreBoardModel::InsertRoundColumn(int position, int round) {
  // The position counts grid columns, but m_rounds has no entry for the two fixed ones: column 2
  // is index 0.
  const size_t at = static_cast<size_t>(position - kScoreFirstRoundColumn);
  m_rounds.insert(m_rounds.begin() + static_cast<std::ptrdiff_t>(at), round);
  for (Row& row : m_rows) row.cells.insert(row.cells.begin() + position, std::string());
}

void CScoreBoardModel::AddRoundScore(const TableResult& result, const int seatUserIds[kTableChairs]) {
  const int round = result.round;
  if (round <= 0) return;
  InsertRoundColumn(kScoreFirstRoundColumn, round);
  for (int chair = 0; chair < kTableChairs; ++chair) {
    const int change = result.scoreChange[chair];
    // The total grows before the row is looked up, so a chair without a row still keeps its sum.
    m_totals[chair] += change;
    const int row = FindRow(seatUserIds[chair]);
    if (row < 0) continue;
    Row& r = m_rows[static_cast<size_t>(row)];
    r.cells[kScoreFirstRoundColumn] = Number(change);
    r.cells[kScoreTotalColumn] = Number(m_totals[chair]);
  }
}

void CScoreBoardModel::RebuildScoreBoard(const TableInfo& info, const ScoreSeat seats[kTableChairs]) {
  int count = info.round;
  if (info.status != 0) --count;  // the round in progress has no score yet
  // Round 6 in progress gives 5 finished rounds; round 1 in progress, or no round at all, gives no
  // column.
  const int n = std::clamp(count, 0, kHistoryRounds);
  for (int chair = 0; chair < kTableChairs; ++chair) m_totals[chair] = info.totals[chair];

  // The rows and columns are laid anew (the board is rebuilt once, on entering; rounds of an
  // earlier table would not belong to these rows).
  m_rows.clear();
  m_rounds.clear();
  // Must come before the rows are built, as ColumnCount sizes their cells. With count 5 and n 5,
  // columns 2 to 6 carry rounds 5 to 1.
  for (int k = 0; k < n; ++k) InsertRoundColumn(kScoreFirstRoundColumn + k, count - k);
  // Unlike AddPlayer, this gives an empty seat a row too, which keeps the rows in chair order.
  for (int chair = 0; chair < kTableChairs; ++chair) {
    Row row{seats[chair].userId, seats[chair].name, std::vector<std::string>(static_cast<size_t>(ColumnCount()))};
    row.cells[kScoreNameColumn] = seats[chair].name;
    row.cells[kScoreTotalColumn] = Number(m_totals[chair]);
    // History entry n - 1 is the latest round, shown in column 2.
    for (int k = 0; k < n; ++k) row.cells[static_cast<size_t>(n + 1 - k)] = Number(info.history[chair][k]);
    m_rows.push_back(std::move(row));
  }
}
