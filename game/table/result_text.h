// The text of a round's result box: the winners and what they won, then every seat's score.
#pragma once

#include "rules/round_records.h"
#include "rules/table_sizes.h"

#include <string>

// The result kinds the text tells apart.
constexpr int kResultDraw = 2048;
constexpr int kResultDouble = 512;
// The winners' names share a line while they stay shorter than this together (in bytes).
constexpr size_t kWinnerLineBytes = 20;

struct ResultTextInput {
  std::string chairNames[kTableChairs];  // the seat records' names of chairs 0-3
  std::string plateNames[kTableChairs];  // the names on the plates of seats 0-3
  int seatChairs[kTableChairs];          // the chair of each seat
};

// The winners (win flag 1, chair order) joined with " 和 ", or " 和 \r\n" once the line would
// reach 20 bytes.
std::string JoinWinnerNames(const TableResult& result, const std::string chairNames[kTableChairs]);
// The points the winners captured together: every winning chair's, however many win (three
// when one banker plays against the other three).
int WinnerPoints(const TableResult& result);
std::string BuildResultText(const TableResult& result, const ResultTextInput& in);
// How long the result box counts down: 15 s with bit 0 of the flags, else 30 s.
int ResultBoxSeconds(const TableResult& result);
