// The result box's text: the head of each kind, the winners' names and points, the scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "game/table/result_text.h"

namespace {

// Starts from an all-zero record, so chairs not listed are no winners. Chairs 0 to 3 won 10, 20,
// 30 and 40 points, and their scores are 6, -6, 6 and -6. The winners must be valid chair numbers,
// as they index chairStates directly.
TableResult Result(int kind, std::initializer_list<int> winners) {
  TableResult r;
  std::memset(&r, 0, sizeof r);
  r.kind = kind;
  for (int c : winners) r.chairStates[c].winFlag = 1;
  for (int c = 0; c < kTableChairs; ++c) {
    r.gamePointsWon[c] = 10 * (c + 1);
    r.scoreChange[c] = c % 2 == 0 ? 6 : -6;
  }
  // Copies no terminator; the zeros from the memset end the text.
  std::memcpy(r.text, "单扣", std::strlen("单扣"));
  return r;
}

// The first names go by chair and serve the winners' line; the second go by seat and label the
// scores. The last list gives each seat's chair, so seat 0 is "B" and shows chair 1.
ResultTextInput Names() {
  ResultTextInput in{{"Ann", "Bob", "Cy", "Di"}, {"B", "C", "D", "A"}, {1, 2, 3, 0}};
  return in;
}

// Seats 0 to 3 show chairs 1, 2, 3 and 0, hence -6, 6, -6, 6.
const char* const kScores = "最后得分\r\nB：-6分\r\nC：6分\r\nD：-6分\r\nA：6分\r\n";

TEST(ResultTextTest, EachKindHasItsHead) {
  // The points are the winners' sum from Result: chairs 1 and 3 give 20 + 40 = 60, chairs 0, 1 and
  // 3 give 10 + 20 + 40 = 70.
  struct Case {
    const char* what;
    TableResult result;
    std::string head;
  } cases[] = {
      {"a draw names nobody", Result(kResultDraw, {0, 2}), "\r\n平局 \r\n"},
      {"双扣 has no points", Result(kResultDouble, {0, 2}), "\r\nAnn 和 Cy\r\n单扣获胜\r\n\r\n"},
      {"other kinds add the winners' points", Result(256, {1, 3}), "\r\nBob 和 Di\r\n共抓60分 单扣获胜\r\n\r\n"},
      {"one winner counts his points only", Result(4096, {2}), "\r\nCy\r\n共抓30分 单扣获胜\r\n\r\n"},
      {"no winner counts nothing", Result(256, {}), "\r\n\r\n共抓0分 单扣获胜\r\n\r\n"},
      {"three winners against one banker count all three", Result(4096, {0, 1, 3}),
       "\r\nAnn 和 Bob 和 Di\r\n共抓70分 单扣获胜\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuildResultText(c.result, Names()), c.head + kScores);
  }
}

TEST(ResultTextTest, TheTotalIsEveryWinnersPoints) {
  // Only the winners' entries count: in the first case 85 + 115 = 200, with 40 and 60 left out.
  // The last two cases would overflow a plain int sum, so the total has to be clamped at either
  // end.
  const struct {
    const char* what;
    std::initializer_list<int> winners;
    int points[kTableChairs];
    int total;
  } cases[] = {
      {"two partners", {0, 2}, {85, 40, 115, 60}, 200},
      {"three against the banker", {0, 2, 3}, {20, 80, 155, 60}, 235},
      {"the banker alone", {1}, {20, 80, 155, 60}, 80},
      {"figures beyond an int stop at its limit", {0, 1, 2}, {INT_MAX, INT_MAX, 5, 0}, INT_MAX},
      {"and below it", {0, 3}, {INT_MIN, 0, 0, -1}, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TableResult r = Result(256, c.winners);
    std::copy(std::begin(c.points), std::end(c.points), r.gamePointsWon);
    EXPECT_EQ(WinnerPoints(r), c.total);
  }
}

TEST(ResultTextTest, NamesShareALineWhileShorterThanTwentyBytes) {
  // The two names' bytes are added without the separator: 9 + 10 = 19 stays on one line, 10 + 10 =
  // 20 breaks after it. Four GBK characters and five make 8 + 10 = 18, which also fits.
  const struct {
    std::string first, second, joined;
  } cases[] = {
      {"abcdefghi", "abcdefghij", "abcdefghi 和 abcdefghij"},
      {"abcdefghij", "abcdefghij", "abcdefghij 和 \r\nabcdefghij"},
      {"甲乙丙丁戊", "己庚辛壬癸", "甲乙丙丁戊 和 \r\n己庚辛壬癸"},  // 10 bytes each in GBK
      {"甲乙丙丁", "己庚辛壬癸", "甲乙丙丁 和 己庚辛壬癸"},
  };
  for (const auto& c : cases) {
    // "x" and "y" belong to chairs that did not win and must not turn up in the result.
    const std::string names[kTableChairs] = {c.first, "x", c.second, "y"};
    EXPECT_EQ(JoinWinnerNames(Result(256, {0, 2}), names), c.joined);
  }
}

TEST(ResultTextTest, TheKindTextIsReadWithinItsFifteenBytes) {
  TableResult r = Result(kResultDouble, {0, 2});
  std::memset(r.text, 'x', sizeof r.text);
  // Leaves no zero at the end of the text to stop a reader. The search below wants 获胜 directly
  // after the fifteenth x, so a 'y' read from here would fail it.
  r.zero1407 = 'y';
  const std::string text = BuildResultText(r, Names());
  EXPECT_NE(text.find("\r\nxxxxxxxxxxxxxxx获胜"), std::string::npos) << text;
}

TEST(ResultTextTest, EachSeatShowsItsChairsScore) {
  TableResult r = Result(kResultDraw, {});
  for (int c = 0; c < kTableChairs; ++c) r.scoreChange[c] = 100 + c;
  ResultTextInput in = Names();
  // The other seats still show 100 plus their chair's number, while chair 1's 101 appears nowhere.
  in.seatChairs[0] = 9;  // no chair: no score
  const std::string text = BuildResultText(r, in);
  EXPECT_NE(text.find("B：0分\r\nC：102分\r\nD：103分\r\nA：100分\r\n"), std::string::npos) << text;
}

TEST(ResultTextTest, TheBoxCountsFifteenSecondsWithBitZero) {
  // Values 2 and 3 show that bit one changes nothing: 2 keeps the 30 seconds of 0, and 3 the 15 of
  // 1.
  const int cases[][2] = {{0, 30}, {1, 15}, {2, 30}, {3, 15}};
  for (const auto& c : cases) {
    TableResult r = Result(kResultDraw, {});
    r.flags = c[0];
    EXPECT_EQ(ResultBoxSeconds(r), c[1]) << c[0];
  }
}

}  // namespace
