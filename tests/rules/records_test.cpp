/*
 * Checks the table, start and result records the rules engine fills, and the score history it
 * keeps. A fixed table deals the deck in index order, so the cards a seat must hold can be worked
 * out by counting. Many fields are compared as raw bytes at fixed offsets, so one that moves fails
 * even when its value is right.
 */
#include "tests/rules/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A fixed table: the deck in index order dealt from seat 0, round 1, banker 0, seat 1 shown.
class FixedTable : public TestRules {
 public:
  // The deck order is set before the deal, which then gives known hands: seat 0 starts with index
  // 0, seat 3 with 1, seat 2 with 2 and seat 1 with 3.
  FixedTable() {
    SeatFour();
    UseDeckInIndexOrder();
    DealFrom(0);
    SetRound(1);
    SetBanker(0);
    SetActive(0);
    SetStatusWord(0x40101);
    AssignTeams();
  }
};

// Two digits a byte in memory order, so the int 40 reads 28000000. The caller keeps offset + n
// inside the object.
std::string Hex(const void* p, int offset, int n) {
  const unsigned char* b = static_cast<const unsigned char*>(p) + offset;
  std::string s;
  char buf[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", b[i]);
    s += buf;
  }
  return s;
}

TEST(RulesRecords, PlayerTableInfoBytes) {
  FixedTable t;
  TableInfo info;
  ASSERT_EQ(t.FillTableInfo(&info, sizeof info, 1, FALSE), 3040);
  // round 1, counter 0, multiplier 0, base 0, active 0, status 0x40101, deal start 0, banker 0.
  EXPECT_EQ(Hex(&info, 0, 32), "0100000000000000000000000000000000000000010104000000000000000000");
  EXPECT_EQ(Hex(&info, 48, 8), "0a00000005000000");  // show seconds 10, the value 5
  EXPECT_EQ(Hex(&info, 64, 4), "ffffffff");          // no last play
  // Seat 1's hand: deal order from seat 0 walks 0, 3, 2, 1, so seat 1 gets indices 3, 7, 11, ...
  EXPECT_EQ(Hex(&info, 252, 12), "03000000070000000b000000");
  // 162 cards over four seats leave two over, which go to the first two seats dealt, 0 and 3.
  EXPECT_EQ(Hex(&info, 236, 16), "29000000280000002800000029000000");  // 41 40 40 41
  EXPECT_EQ(Hex(&info, 580, 8), "ffffffffffffffff");
  for (int s = 0; s < kTableChairs; ++s)
    for (int i = 0; i < kHandSlots; ++i) EXPECT_EQ(info.shownHands[s][i], 0);
  EXPECT_EQ(Hex(&info, 1264, 16), "01000000020000000300000004000000");
  EXPECT_EQ(Hex(&info, 1284, 24), "00000000ff00ff0000ff0000000000000000000000000000");
}

TEST(RulesRecords, WatcherSeesNoHandsButTheShownSeat) {
  FixedTable t;
  t.SetShownSeats(2, -1);
  TableInfo info;
  ASSERT_EQ(t.FillTableInfo(&info, sizeof info, 1, TRUE), 3040);
  EXPECT_EQ(Hex(&info, 252, 8), "ffffffffffffffff");
  EXPECT_EQ(Hex(&info, 416, 8), "ffffffffffffffff");
  EXPECT_EQ(Hex(&info, 580, 8), "02000000ffffffff");
  // A hand is 41 ints of 4 bytes, 164 in all, so seat 2's hand starts at 588 + 328 = 916.
  EXPECT_EQ(Hex(&info, 588 + 2 * 164, 8), "0200000006000000");  // seat 2's hand: indices 2, 6
  EXPECT_EQ(info.shownHands[0][0], 0) << "a watcher never sees the opposite seat";
  TableInfo small;
  EXPECT_EQ(t.FillTableInfo(&small, 100, 1, TRUE), 0);
}

TEST(RulesRecords, StartRecordHasHandAndPartnerHand) {
  FixedTable t;
  StartGameInfo player, watcher;
  ASSERT_EQ(t.FillStartInfo(&player, sizeof player, 1, FALSE), 1188);
  ASSERT_EQ(t.FillStartInfo(&watcher, sizeof watcher, 1, TRUE), 1188);
  EXPECT_EQ(player.ownHand[0], 3);
  EXPECT_EQ(player.partnerHand[0], 1);  // seat 3
  EXPECT_EQ(player.chairs[0].cardsLeft, 41);
  EXPECT_EQ(Hex(&player, 28, 24), "0f0000001e00000004000000020000000a00000005000000");
  for (int i = 0; i < kHandSlots; ++i) {
    EXPECT_EQ(watcher.ownHand[i], -1);
    EXPECT_EQ(watcher.partnerHand[i], -1);
  }
}

TEST(RulesRecords, DoubleResultTextBytes) {
  TestRules r;
  r.SetChair(0, 0, 255, 0);
  r.SetChair(1, 1, 0, 0);
  r.SetChair(2, 1, 255, 0);
  r.SetChair(3, 1, 1, 0);
  ASSERT_EQ(r.EvaluateWinner(), RESULT_DOUBLE);
  TableResult result = {};
  r.SetRound(1);
  r.FillResult(&result, 0, 0);
  // The record starts zeroed, and the 4 GBK bytes of the text must be followed by zeros.
  EXPECT_EQ(Hex(&result, 1392, 16), "cbabbfdb000000000000000000000000");
  EXPECT_EQ(result.roundWinner, 1);
}

TEST(RulesRecords, HistoryRollsOverAfterRound100) {
  TestRules r;
  long long total = 0;
  for (int round = 0; round <= 101; ++round) {
    r.SetRound(round);
    r.SetKind(RESULT_THROW);
    r.SetWinFlag(0, 1);
    r.SetBaseScore(round);
    TableResult result = {};
    r.FillResult(&result, 0, 0);
    if (round >= 1) total += 9 * round;
  }
  // The history holds 100 rounds with the newest last: slot 99 is round 101 (909) and slot 0 is
  // round 2 (18). Round 1 has dropped out, though the total still counts it.
  EXPECT_EQ(r.History(0, 99), 9 * 101);
  EXPECT_EQ(r.History(0, 98), 9 * 100);
  EXPECT_EQ(r.History(0, 0), 9 * 2);
  EXPECT_EQ(r.Total(0), total) << "round 0 records nothing, every later round counts";
}

}  // namespace
