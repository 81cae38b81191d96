/*
 * Composes the result box's text from the round's record and the names. The head depends on the
 * result kind and names the winners by chair; the score lines below run by seat, and seatChairs
 * leads from a seat to its chair's score.
 */
#include "game/table/result_text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool IsWinner(const TableResult& result, int chair) { return result.chairStates[chair].winFlag == 1; }

// The record's result text: at most its 15 bytes, NUL or not.
std::string KindText(const TableResult& result) {
  return std::string(result.text, strnlen(result.text, sizeof result.text));
}

}  // namespace

std::string JoinWinnerNames(const TableResult& result, const std::string chairNames[kTableChairs]) {
  std::string joined;
  bool first = true;
  for (int chair = 0; chair < kTableChairs; ++chair) {
    if (!IsWinner(result, chair)) continue;
    const std::string& name = chairNames[chair];
    // A flag rather than a test for empty text, so a first winner with an empty name still counts
    // as the first.
    if (first) {
      joined = name;
      first = false;
    } else if (joined.size() + name.size() < kWinnerLineBytes) {
      // The size covers the whole text so far, not just the last line: names of 8 and 8 bytes
      // share a line, 10 and 10 do not, and after one break each further name breaks too.
      joined += " 和 " + name;
    } else {
      joined += " 和 \r\n" + name;
    }
  }
  return joined;
}

int WinnerPoints(const TableResult& result) {
  // Summed wide: the record's figures are the server's, and four of them may not fit an int.
  long long points = 0;
  for (int chair = 0; chair < kTableChairs; ++chair) {
    if (IsWinner(result, chair)) points += result.gamePointsWon[chair];
  }
  return static_cast<int>(std::clamp<long long>(points, INT_MIN, INT_MAX));
}

std::string BuildResultText(const TableResult& result, const ResultTextInput& in) {
  std::string head;
  if (result.kind == kResultDraw) {
    head = "\r\n平局 \r\n";
  } else {
    const std::string names = JoinWinnerNames(result, in.chairNames);
    const std::string kind = KindText(result);
    if (result.kind == kResultDouble) {
      head = "\r\n" + names + "\r\n" + kind + "获胜\r\n\r\n";
    } else {
      head = "\r\n" + names + "\r\n共抓" + std::to_string(WinnerPoints(result)) + "分 " + kind + "获胜\r\n\r\n";
    }
  }
  std::string scores = "最后得分\r\n";
  for (int seat = 0; seat < kTableChairs; ++seat) {
    const int chair = in.seatChairs[seat];
    // A seat whose chair is outside 0-7, such as -1, shows a score of 0 instead of reading outside
    // the array.
    const int score = chair >= 0 && chair < 8 ? result.scoreChange[chair] : 0;
    scores += in.plateNames[seat] + "：" + std::to_string(score) + "分\r\n";
  }
  return head + scores;
}

int ResultBoxSeconds(const TableResult& result) { return (result.flags & 1) != 0 ? 15 : 30; }
