/*
 * Checks the rules engine from the deal through bidding and play to the final scores. A test
 * either runs a round through StartGame and StartPlay or uses the TestRules setters to put the
 * table straight into the state it needs, then calls one engine step and reads the result. Tests
 * that shuffle install a manual clock first, because the deck depends on the clock and on a global
 * seed offset. The clock's destructor resets both, so nothing leaks into the next test.
 */
#include "rules/test_seams.h"
#include "tests/rules/engine_fixture.h"
#include "rules/game_utils.h"
#include "tests/rules/test_cards.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace {

TEST(RulesEngineDeal, EveryDealStartSeatGives41414040AndDistinctCodes) {
  ScopedRulesClock clock;
  for (int start = 0; start < 4; ++start) {
    TestRules rules;
    rules.Shuffle();
    // The deal starts at the banker's seat.
    TestRules d;
    // DealFrom hands out the deck that Shuffle has built, so the order of these two calls matters.
    d.Shuffle();
    d.DealFrom(start);
    std::set<int> codes;
    for (int s = 0; s < kTableChairs; ++s) {
      // 162 cards over four seats are 40 each with two left. The extra cards go to the start seat
      // and the seat before it: for start 0 these are seats 0 and 3.
      const int expected = (s == start || s == d.SeatBefore(start)) ? 41 : 40;
      EXPECT_EQ(d.CountSeatCards(s), expected) << "start " << start << " seat " << s;
      int hand[64];
      EXPECT_EQ(d.GetSeatCards(s, hand, 64), expected);
      codes.insert(hand, hand + expected);
    }
    // The hand sizes add up to 162, so 162 different codes mean that no card was dealt twice.
    EXPECT_EQ(codes.size(), 162u);
    EXPECT_TRUE(d.CheckDeck());
  }
}

TEST(RulesEngineDeal, PermutationHoldsEveryIndexOnce) {
  ScopedRulesClock clock;
  std::vector<int> list;
  RandomPermutation(list, 162, 7);
  // Sorting a copy and comparing it with 0 to 161 shows a missing index and a repeated one alike.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(162);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);
}

TEST(RulesEngineDeal, SameClockAndSeedGiveTheSameDeck) {
  ScopedRulesClock clock;
  TestRules a, b;
  a.Shuffle();
  b.Shuffle();
  ASSERT_EQ(a.CardRecords().size(), 162u);
  for (size_t i = 0; i < 162; ++i) EXPECT_EQ(a.CardRecords()[i].code, b.CardRecords()[i].code);
  // The offset is global and stays set until the ScopedRulesClock of this test is destroyed.
  SetRulesSeedOffset(99);
  TestRules c;
  c.Shuffle();
  int same = 0;
  for (size_t i = 0; i < 162; ++i) same += a.CardRecords()[i].code == c.CardRecords()[i].code;
  // Two unrelated orders of 162 different cards agree in about one position on average, so 20
  // leaves a wide margin. If the offset had no effect, all 162 would agree.
  EXPECT_LT(same, 20);
}

TEST(RulesEngineTurns, SeatsAndTeams) {
  TestRules r;
  EXPECT_EQ(r.SeatBefore(0), 3);
  EXPECT_EQ(r.SeatAfter(3), 0);
  // The qualified name calls the base class version, even where CGameRules overrides it. The same
  // holds for AssignTeams below, which puts each seat in a team of its own: four teams and no
  // teammate to find.
  EXPECT_EQ(r.CTableEngine::IsOpponentSeat(1, 1, 5), -5);
  r.CTableEngine::AssignTeams();
  EXPECT_EQ(r.NextTeammate(1, 1), -1);
  EXPECT_EQ(r.CountTeams(), 4);
}

TEST(RulesEngineTurns, AdvanceTurnAndNextSeatStopWhenNobodyHoldsCards) {
  TestRules r;
  r.SetActive(2);
  // Nothing was dealt, so the search for the next seat has to end after one trip round the table.
  // It reports -1 and leaves the active seat at 2.
  EXPECT_EQ(r.AdvanceTurn(), -1);
  EXPECT_EQ(r.GetActiveSeat(), 2);
  EXPECT_EQ(r.NextSeatWithCards(2), -1);
}

TEST(RulesEngineTurns, SettingTheActiveSeatAgainKeepsTheTurnStamp) {
  ScopedRulesClock clock;
  TestRules r;
  r.SetActiveSeat(1);
  const DWORD stamp = r.TurnStartTime();
  clock.clock.Advance(5000);
  // If this call restarted the stamp, the 5000 that have just passed would be lost and TimeUsed(1)
  // below would be 0.
  r.SetActiveSeat(1);
  EXPECT_EQ(r.TurnStartTime(), stamp);
  r.SetActiveSeat(2);
  EXPECT_EQ(r.TimeUsed(1), 5000u);
}

TEST(RulesEngineStart, EmptySeatIsRefusedWithoutChangingTheTable) {
  TestRules r;
  // Chair 2 stays empty, and the refused start must report that number through seat.
  for (int c : {0, 1, 3}) {
    auto u = std::make_unique<TableUser>();
    u->userId = 10 + c;
    r.SeatPlayer(std::move(u), c);
  }
  int seat = -1;
  EXPECT_EQ(r.StartGame(&seat, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, INT_MIN, INT_MAX, 100, 100), START_EMPTY_SEAT);
  EXPECT_EQ(seat, 2);
  EXPECT_EQ(r.Round(), 0);
  EXPECT_EQ(r.Status(), 0u);
}

TEST(RulesEngineStart, FailedStartThenGoodStartGivesAValidBanker) {
  ScopedRulesClock clock;
  TestRules r;
  r.SeatFour(50);
  int seat = -1;
  // The minimum score of 100 refuses players who hold 50. The round number and the play count must
  // not move on a refusal, since the same object is started again below.
  EXPECT_EQ(r.StartGame(&seat, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 100, INT_MAX, 100, 100), START_LOW_SCORE);
  EXPECT_EQ(r.Round(), 0);
  EXPECT_EQ(r.SeatedPlayer(0)->playCount, 0);
  ASSERT_EQ(r.StartGame(&seat, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, INT_MIN, INT_MAX, 100, 100), 1);
  // The banker is used as a chair index right after this, so it has to be a real seat from 0 to 3
  // even though the first start failed.
  EXPECT_GE(r.Banker(), 0);
  EXPECT_LT(r.Banker(), 4);
  EXPECT_EQ(r.Round(), 1);
  r.StartPlay();  // writes the banker's team byte
  EXPECT_EQ(r.Chair(r.Banker()).team, 0);
}

TEST(RulesEngineStart, ThrownHandRoundKeepsAValidBanker) {
  ScopedRulesClock clock;
  TestRules r;
  r.SeatFour();
  int seat = -1;
  // Several rounds on one object, so that what one round leaves behind for choosing the banker
  // reaches the next start.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(r.StartGame(&seat, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, INT_MIN, INT_MAX, 100, 100), 1);
    r.SetKind(RESULT_THROW);  // ended at once: nobody finished
    r.SetWinFlag(1, 1);
    TableResult result = {};
    // FillResult comes first because OnRoundEnd works from the filled result. Nobody finished, so
    // the winner is -1, and that value must not end up as banker or as the start seat of the deal.
    r.FillResult(&result, 0, 0);
    EXPECT_EQ(result.roundWinner, -1);
    r.OnRoundEnd(&result, 0);
    EXPECT_GE(r.Banker(), 0) << round;
    EXPECT_LT(r.Banker(), 4) << round;
    EXPECT_GE(r.DealStartSeat(), 0);
  }
}

// ---- bidding ----

struct BidStep { int chair, pass, points, accepted; };
// The last four numbers describe the table after the final step, not after each one.
struct BidCase {
  const char* name;
  std::vector<BidStep> steps;
  int done, winningBid, banker, multiplier;
};

TEST(RulesEngineBidding, Sequences) {
  // The multiplier is the winning bid plus 1, so four passes give 1 and a bid of 3 gives 4. In the
  // last row chair 1 raises to 2 and the other three pass, which makes chair 1 the banker. With no
  // bid at all the banker stays the one set before the loop.
  const BidCase cases[] = {
      {"bid of 3 ends at once", {{0, 0, 3, 1}}, 1, 3, 0, 4},
      {"four passes give multiplier 1", {{2, 1, 0, 1}, {3, 1, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}, 1, 0, 2, 1},
      {"passed seat is refused", {{1, 1, 0, 1}, {2, 0, 1, 1}, {3, 1, 0, 1}, {0, 1, 0, 1}}, 1, 1, 2, 2},
      {"last bid wins after three passes", {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 1, 0, 1}, {3, 1, 0, 1}, {0, 1, 0, 1}},
       1, 2, 1, 3},
  };
  for (const BidCase& c : cases) {
    TestRules r;
    r.SetActive(c.steps[0].chair);
    r.SetBanker(c.steps[0].chair);
    // Declared outside the loop, because the same flag is handed to each bid and read once after
    // the last.
    int done = 0;
    for (const BidStep& s : c.steps) {
      BidRequest bid = {};
      bid.chair = s.chair;
      bid.pass = s.pass;
      bid.points = s.points;
      EXPECT_EQ(r.PlaceBid(bid, done), s.accepted) << c.name;
    }
    EXPECT_EQ(done, c.done) << c.name;
    EXPECT_EQ(r.WinningBid(), c.winningBid) << c.name;
    EXPECT_EQ(r.Banker(), c.banker) << c.name;
    EXPECT_EQ(r.GetBidMultiplier(), c.multiplier) << c.name;
  }
}

TEST(RulesEngineBidding, PassedSeatIsIgnoredAndListNeverOverflows) {
  TestRules r;
  r.SetActive(0);
  int done = 0;
  BidRequest pass = {};
  pass.chair = 0;
  pass.pass = 1;
  EXPECT_EQ(r.PlaceBid(pass, done), 1);
  // The repeated pass is refused and not stored, so the count stays at 1.
  EXPECT_EQ(r.PlaceBid(pass, done), 0);
  EXPECT_EQ(r.BidCount(), 1);
  // One seat keeps bidding low while the others passed: the list stops at 32 and ends the bidding.
  for (int c = 1; c < 4; ++c) {
    pass.chair = c;
    r.PlaceBid(pass, done);
  }
  BidRequest bid = {};
  bid.chair = 0;
  int calls = 0;
  TestRules r2;
  r2.SetActive(1);
  // Chairs 2 and 3 pass first, which leaves chairs 0 and 1 to take turns through calls % 2.
  for (int c : {2, 3}) {
    BidRequest p = {};
    p.chair = c;
    p.pass = 1;
    r2.PlaceBid(p, done);
  }
  done = 0;
  // The limit of 100 calls ends the loop even if the bidding never finishes. The check on done
  // after it then fails instead of the test hanging.
  for (calls = 0; !done && calls < 100; ++calls) {
    bid.chair = calls % 2;
    bid.points = 1;
    r2.PlaceBid(bid, done);
  }
  EXPECT_TRUE(done);
  EXPECT_LE(r2.BidCount(), kMaxBids);
}

// ---- plays ----

TEST(RulesEnginePlays, ValidatePlayChecksTypeCountAndSlots) {
  using test_cards::Cards;
  TestRules r;
  // Spreads the cards over 64 slots with -1 in the rest, the layout ValidatePlay is given
  // throughout this test.
  auto slots = [](const std::vector<int>& codes) {
    std::vector<int> s(64, -1);
    std::copy(codes.begin(), codes.end(), s.begin());
    return s;
  };
  int out[64];
  std::vector<int> pair = slots(Cards("7 7"));
  // After the slots come the declared number of cards and the declared type: 2 is a pair, 1 a
  // single and 0 a pass. All of them have to agree with the cards.
  EXPECT_TRUE(r.ValidatePlay(0, pair.data(), 2, 2, out));
  EXPECT_EQ(out[0], pair[0]);
  EXPECT_FALSE(r.ValidatePlay(0, pair.data(), 2, 1, out)) << "declared type differs";
  // The earlier success left the pair in out. A refusal must wipe it, so that old cards are not
  // taken for a valid play.
  EXPECT_EQ(out[0], -1);
  EXPECT_FALSE(r.ValidatePlay(0, pair.data(), 2, 0, out)) << "cards declared as a pass";
  EXPECT_FALSE(r.ValidatePlay(0, pair.data(), 3, 2, out)) << "count does not match";
  std::vector<int> empty(64, -1);
  EXPECT_TRUE(r.ValidatePlay(0, empty.data(), 0, 0, out)) << "a pass";
  std::vector<int> beyond = slots(Cards("7"));
  // The count of 1 matches the first 41 slots, so only a check of the slots behind them can refuse
  // this.
  beyond[50] = 105;
  EXPECT_FALSE(r.ValidatePlay(0, beyond.data(), 1, 1, out)) << "a card beyond slot 41";
  std::vector<int> hole = slots(Cards("7"));
  hole[3] = -7;
  EXPECT_FALSE(r.ValidatePlay(0, hole.data(), 1, 1, out)) << "a code below -1";
}

TEST(RulesEnginePlays, ForgedPlaysAreRefused) {
  ScopedRulesClock clock;
  TestRules r;
  r.SeatFour();
  int seat;
  ASSERT_EQ(r.StartGame(&seat, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, INT_MIN, INT_MAX, 100, 100), 1);
  r.StartPlay();
  const int active = r.GetActiveSeat();
  int hand[64], other[64];
  r.GetSeatCards(active, hand, 64);
  r.GetSeatCards((active + 1) % kTableChairs, other, 64);
  int play[64];
  FillMinusOne(play, 64);
  play[0] = hand[0];
  EXPECT_EQ(r.CheckPlayRequest(active, play, 1), PLAY_REQUEST_OK);
  EXPECT_EQ(r.CheckPlayRequest((active + 1) % kTableChairs, play, 1), PLAY_REQUEST_NOT_YOUR_TURN);
  // Naming one held card twice would pass a check that only asks whether each card is held.
  play[1] = hand[0];
  EXPECT_EQ(r.CheckPlayRequest(active, play, 2), PLAY_REQUEST_DUPLICATE);
  play[1] = other[0];
  EXPECT_EQ(r.CheckPlayRequest(active, play, 2), PLAY_REQUEST_NOT_HELD);
  EXPECT_EQ(r.CheckPlayRequest(active, play, 5), PLAY_REQUEST_BAD_COUNT);
  // PlayCards itself refuses a card not held (or not in the deck) and changes nothing.
  const int before = r.CountSeatCards(active);
  // The play still has a card the seat does hold in slot 0. It must be refused as a whole, before
  // that first card is taken, which the unchanged count confirms.
  EXPECT_FALSE(r.PlayCards(active, play));
  play[1] = 999;
  EXPECT_FALSE(r.PlayCards(active, play));
  EXPECT_EQ(r.CountSeatCards(active), before);
  EXPECT_EQ(r.GetCardState(999), kCardNotInDeck);
}

TEST(RulesEnginePlays, AnswerIsComparedWithThePlayOnTheTableWhoeverPutItThere) {
  using test_cards::Cards;
  using test_cards::Slots;
  TestRules r;
  int out[64];
  // The declared type is fixed at 2, so the names passed in have to form pairs.
  auto valid = [&](const char* names) {
    std::vector<int> play = Slots(Cards(names), 64);
    return r.ValidatePlay(0, play.data(), CountNonNegative(play.data(), 64), 2, out);
  };
  // Without TS_MUST_BEAT the play is a lead and needs to beat nothing.
  r.SetStatusWord(TS_PLAYING | TS_WAITING_PLAY);
  ASSERT_TRUE(valid("7 7")) << "a lead";
  // The table then gets another play than the one validated last.
  r.SetStatusWord(TS_PLAYING | TS_WAITING_PLAY | TS_MUST_BEAT);
  // The last validated pair was 7s, but 9s now lie on the table. A comparison with a remembered
  // validation would let the 8s through.
  r.RecordLastPlay(1, Slots(Cards("9 9"), 64).data(), 2);
  EXPECT_FALSE(valid("8 8")) << "beats the pair validated last, not the one on the table";
  EXPECT_TRUE(valid("10 10"));
  r.RecordLastPlay(2, Slots(Cards("7 7"), 64).data(), 2);
  EXPECT_TRUE(valid("8 8"));
  r.ClearLastPlay();
  // TS_MUST_BEAT is still set, so with the last play cleared there is nothing to compare with, and
  // the pair is refused rather than taken as a lead.
  EXPECT_FALSE(valid("8 8")) << "nothing on the table to beat";
}

TEST(RulesEnginePlays, SeatCardsFollowEveryChangeOfTheCardRecords) {
  ScopedRulesClock clock;
  TestRules r;
  r.SeatFour();
  int seat;
  ASSERT_EQ(r.StartGame(&seat, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, INT_MIN, INT_MAX, 100, 100), 1);
  // Works out each hand from the card records alone and compares the engine's own answers with it.
  // The order of the records is part of the check, as GetSeatCards must return the cards in that
  // order.
  auto expectInStep = [&](const char* after) {
    for (int s = 0; s < kTableChairs; ++s) {
      std::vector<int> fromRecords;
      int points = 0;
      for (const CardRecord& c : r.CardRecords()) {
        if (c.state == CARD_HELD && c.owner == s) fromRecords.push_back(c.code);
        if (c.state == CARD_HELD && c.owner == s) points += r.GetCardPoints(c.code);
      }
      int hand[kDeckSize];
      const int n = r.GetSeatCards(s, hand, kDeckSize);
      EXPECT_EQ(std::vector<int>(hand, hand + n), fromRecords) << after << ", seat " << s;
      EXPECT_EQ(r.CountSeatCards(s), n) << after << ", seat " << s;
      EXPECT_EQ(r.GetHandPoints(s), points) << after << ", seat " << s;
      EXPECT_EQ(r.GetFirstSeatCard(s), fromRecords.empty() ? -1 : fromRecords[0]) << after << ", seat " << s;
    }
  };
  expectInStep("the deal");
  int hand[64];
  // Read once before the changes. The later steps use different entries of this list, so each
  // change hits a card that the steps before left in place.
  r.GetSeatCards(0, hand, 64);
  ASSERT_TRUE(r.MoveCard(hand[0], 3));
  expectInStep("MoveCard");
  int play[64];
  FillMinusOne(play, 64);
  play[0] = hand[1];
  play[1] = hand[2];
  ASSERT_TRUE(r.PlayCards(0, play));
  expectInStep("PlayCards");
  ASSERT_EQ(r.GiveCards(2, play, 2), 2);
  expectInStep("GiveCards");
  // These setters go past the normal moves, so only the hands are compared afterwards and not the
  // points. Owners 7 and -5 are no seats, yet a query for them must still find their card.
  r.SetCardOwner(hand[3], 1);  // the owner alone: no face counter moves
  r.SetCardState(hand[4], CARD_TAKEN);
  r.SetCardOwner(hand[5], 7);
  r.SetCardOwner(hand[6], -5);  // beyond the seats
  for (int s = 0; s < kTableChairs; ++s) {
    std::vector<int> fromRecords;
    for (const CardRecord& c : r.CardRecords()) {
      if (c.state == CARD_HELD && c.owner == s) fromRecords.push_back(c.code);
    }
    int cards[kDeckSize];
    const int n = r.GetSeatCards(s, cards, kDeckSize);
    EXPECT_EQ(std::vector<int>(cards, cards + n), fromRecords) << "SetCardOwner / SetCardState, seat " << s;
  }
  int odd[4];
  EXPECT_EQ(r.GetSeatCards(7, odd, 4), 1);
  EXPECT_EQ(odd[0], hand[5]);
  EXPECT_EQ(r.GetSeatCards(-5, odd, 4), 1);
  EXPECT_EQ(odd[0], hand[6]);
}

TEST(RulesEnginePlays, LargeGroupsFollowTheHand) {
  using test_cards::Cards;
  ScopedRulesClock clock;
  TestRules r;
  r.Shuffle();  // the deck, nothing dealt
  const std::vector<int> sevens = Cards("7 7 7 7 7 7");
  int out[kHandSlots];
  ASSERT_EQ(r.GiveCards(0, sevens.data(), 6), 6);
  EXPECT_EQ(r.GetLargeGroupCards(0, out, kHandSlots), 6) << "six of a rank";
  // The limit given by the caller cuts the list, even though all six cards qualify.
  EXPECT_EQ(r.GetLargeGroupCards(0, out, 4), 4) << "no more than asked for";
  EXPECT_EQ(r.GetLargeGroupCards(1, out, kHandSlots), 0);
  int play[64];
  FillMinusOne(play, 64);
  play[0] = sevens[5];
  ASSERT_TRUE(r.PlayCards(0, play));
  EXPECT_EQ(r.GetLargeGroupCards(0, out, kHandSlots), 0) << "five are no large group";
  // The card was played and has to be put back into the deck before it can be given again. That
  // brings the group from five to six, the smallest size that counts as large.
  r.SetCardState(sevens[5], CARD_IN_DECK);
  ASSERT_EQ(r.GiveCards(0, &sevens[5], 1), 1);
  EXPECT_EQ(r.GetLargeGroupCards(0, out, kHandSlots), 6);
  ASSERT_TRUE(r.MoveCard(sevens[0], 2));
  EXPECT_EQ(r.GetLargeGroupCards(0, out, kHandSlots), 0);
}

TEST(RulesEnginePlays, SeatFinishesOnlyOnce) {
  TestRules r;
  r.SetChair(0, 1, 255, 0);
  // Nothing was dealt, so seat 2 is out of cards at once and takes position 0. The second call
  // must not count it again, or the positions of later seats would shift.
  EXPECT_EQ(r.CheckSeatFinished(2), 0);  // holds nothing: finishes first
  EXPECT_EQ(r.FinishedCount(), 1);
  r.CheckSeatFinished(2);
  EXPECT_EQ(r.FinishedCount(), 1);
  EXPECT_EQ(r.Chair(2).finishPos, 0);
}

TEST(RulesEnginePoints, CardPointsByRank) {
  using test_cards::Cards;
  TestRules r;
  std::vector<int> cards(64, -1);
  const std::vector<int> five_ten_king = Cards("5 10 K");
  std::copy(five_ten_king.begin(), five_ten_king.end(), cards.begin());
  r.AddTablePoints(0, cards.data(), 0);
  EXPECT_EQ(r.TablePoints, 25);
  EXPECT_EQ(r.GetCardPoints(Cards("LJ")[0]), 0);
}

// ---- judging ----

struct JudgeCase {
  const char* name;
  // All three arrays are indexed by chair and go into SetChair together.
  int team[kTableChairs], pos[kTableChairs], points[kTableChairs];
  int kind, multiplier;
  int winFlags[kTableChairs];
};

TEST(RulesEngineJudge, EvaluateWinnerBranchesAndTheirScores) {
  // Banker is chair 0 (team 0) against chairs 1-3 (team 1); 255 = still playing.
  const JudgeCase cases[] = {
      {"two opponents out first: double", {0, 1, 1, 1}, {255, 0, 1, 255}, {0, 0, 0, 0}, RESULT_DOUBLE, 1, {0, 1, 1, 0}},
      {"one finisher: goes on", {0, 1, 1, 1}, {0, 255, 255, 255}, {100, 0, 0, 0}, 0, 1, {0, 0, 0, 0}},
      {"a: 200 and the other side scored", {0, 1, 1, 1}, {0, 1, 255, 255}, {200, 40, 0, 0}, RESULT_SINGLE, 2, {1, 0, 0, 0}},
      {"a: exactly 300 with nothing against", {0, 1, 1, 1}, {0, 1, 255, 255}, {300, 0, 0, 0}, RESULT_SINGLE, 3, {1, 0, 0, 0}},
      {"b: the other side has 200", {0, 1, 1, 1}, {0, 1, 255, 255}, {50, 200, 0, 0}, RESULT_SINGLE, 2, {0, 1, 1, 1}},
      {"b: over 100 each side", {0, 1, 1, 1}, {0, 1, 255, 255}, {150, 110, 0, 0}, RESULT_SINGLE, 1, {1, 0, 0, 0}},
      {"c: two out, nothing decided", {0, 1, 1, 1}, {0, 1, 255, 255}, {80, 60, 0, 0}, 0, 1, {0, 0, 0, 0}},
      {"c: three out, settled", {0, 1, 1, 1}, {0, 1, 2, 255}, {80, 60, 0, 0}, RESULT_SINGLE, 1, {1, 0, 0, 0}},
  };
  for (const JudgeCase& c : cases) {
    TestRules r;
    for (int ch = 0; ch < 4; ++ch) r.SetChair(ch, c.team[ch], c.pos[ch], c.points[ch]);
    r.SetWinningBid(1);
    r.SetBaseScore(2);
    EXPECT_EQ(r.EvaluateWinner(), c.kind) << c.name;
    // The round goes on, so there are no win flags or scores to check yet.
    if (!c.kind) continue;
    EXPECT_EQ(r.SingleMultiplier(), c.multiplier) << c.name;
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(r.Chair(ch).winFlag, c.winFlags[ch]) << c.name << " chair " << ch;
    int scores[8] = {}, scores2[8] = {};
    r.ComputeScores(nullptr, 0, scores, scores2);
    // a = 2 (winning bid 1), base 2: a "单扣" chair wins or loses a x m, a "双扣" one 3a, each
    // on its own, so the banker alone against three leaves a sum other than 0.
    const int unit = (c.kind == RESULT_DOUBLE ? 3 : c.multiplier) * 2 * 2;
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(scores[ch], c.winFlags[ch] ? unit : -unit) << c.name << " chair " << ch;
  }
}

TEST(RulesEngineJudge, DoubleScoresAndText) {
  TestRules r;
  for (int ch = 0; ch < 4; ++ch) r.SetChair(ch, ch == 0 ? 0 : 1, 255, 0);
  // Chairs 1 and 3 are out first and second on the same team, which decides the round. Each wins 3
  // x 3 x 1 = 9. Chair 2 is their teammate but still holds cards and loses 9.
  r.SetChair(1, 1, 0, 0);
  r.SetChair(3, 1, 1, 0);
  r.SetWinningBid(2);  // a = 3
  r.SetBaseScore(1);
  ASSERT_EQ(r.EvaluateWinner(), RESULT_DOUBLE);
  int scores[8] = {}, scores2[8] = {};
  r.ComputeScores(nullptr, 0, scores, scores2);
  EXPECT_EQ(scores[1], 9);
  EXPECT_EQ(scores[3], 9);
  EXPECT_EQ(scores[0], -9);
  EXPECT_EQ(scores[2], -9);
  EXPECT_EQ(std::string(r.ResultText()), "双扣");
}

TEST(RulesEngineJudge, EveryRowOfTheResultKindTable) {
  // a = 3 (winning bid 2), m = 1, base 1 (m itself: the judging cases above); win flags per chair.
  struct Case { const char* name; int kind; int flags[4]; int expected[4]; const char* text; };
  // For a throw, an unflagged chair pays 3 for each flagged one: -3, -6 or -9. A single flagged
  // chair collects 9, and two or three flagged ones get 3 each. With all four flagged nobody is
  // left to pay, and the text changes as well.
  const Case cases[] = {
      {"单扣, the banker alone wins", RESULT_SINGLE, {1, 0, 0, 0}, {3, -3, -3, -3}, "单扣"},
      {"单扣, the three win", RESULT_SINGLE, {0, 1, 1, 1}, {-3, 3, 3, 3}, "单扣"},
      {"双扣", RESULT_DOUBLE, {0, 1, 0, 1}, {-9, 9, -9, 9}, "双扣"},
      {"庄家 is never produced: no score", RESULT_BANKER, {1, 0, 0, 0}, {0, 0, 0, 0}, ""},
      {"平局", RESULT_DRAW, {1, 1, 0, 0}, {0, 0, 0, 0}, "平局"},
      {"抛牌, one flagged", RESULT_THROW, {1, 0, 0, 0}, {9, -3, -3, -3}, "抛牌"},
      {"抛牌, two flagged: the sum is -6", RESULT_THROW, {1, 1, 0, 0}, {3, 3, -6, -6}, "抛牌"},
      {"抛牌, three flagged", RESULT_THROW, {1, 1, 1, 0}, {3, 3, 3, -9}, "抛牌"},
      {"全抛", RESULT_THROW, {1, 1, 1, 1}, {0, 0, 0, 0}, "全抛"},
  };
  for (const Case& c : cases) {
    TestRules r;
    r.SetBaseScore(1);
    r.SetWinningBid(2);
    // Kind and flags are set directly, without EvaluateWinner, so that kinds the judging does not
    // reach can be tested too.
    r.SetKind(c.kind);
    for (int ch = 0; ch < 4; ++ch) r.SetWinFlag(ch, c.flags[ch]);
    int scores[8] = {}, scores2[8] = {};
    r.ComputeScores(nullptr, 0, scores, scores2);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(scores[ch], c.expected[ch]) << c.name << " chair " << ch;
    EXPECT_EQ(std::string(r.ResultText()), c.text) << c.name;
  }
}

TEST(RulesEngineJudge, RewardsMoveThreePointsFromEveryOtherChair) {
  TestRules r;
  r.SetBaseScore(1);
  // A draw scores nothing by itself, so the scores below come from the rewards alone. Each reward
  // takes 1 from every other chair: two rewards cost them 2 each and bring chair 2 the 6.
  r.SetKind(RESULT_DRAW);
  r.SetRewards(2, 2);
  int scores[8] = {}, scores2[8] = {};
  r.ComputeScores(nullptr, 0, scores, scores2);
  EXPECT_EQ(scores[2], 6);
  EXPECT_EQ(scores[0], -2);
  EXPECT_EQ(scores[1], -2);
  EXPECT_EQ(scores[3], -2);
}

// ---- scoring utilities ----

TEST(RulesEngineScoring, LevelsStakesAndFees) {
  EXPECT_EQ(LevelOf(-5, 1), 0);
  EXPECT_EQ(LevelOf(640, 2), 5);
  EXPECT_EQ(LevelOf(10, 1), 1);
  EXPECT_EQ(LevelOf(9, 1), 0);
  EXPECT_EQ(LevelOf(86640, 1), 19);
  const int low[4] = {50, 900, 1000, 2000}, high[4] = {900, 1000, 2000, 5000};
  EXPECT_EQ(StakeFromMinDeposit(low, 0, 4), 1);
  EXPECT_EQ(StakeFromMinDeposit(high, 0, 4), 8);
  const int seven[3] = {5, 7, 5};
  // The two -1 entries do not count as equal, while the repeated 5 in the array above does.
  const int spaced[3] = {-1, -1, 5};
  EXPECT_FALSE(AllDistinct(seven, 3));
  EXPECT_TRUE(AllDistinct(spaced, 3));
}

TEST(RulesEngineScoring, LossLimitWithoutWinnersDoesNotDivideByZero) {
  TestRules r;
  const int deposits[8] = {100, 100, 100, 100};
  // No entry is positive, so the total of the gains, by which a cut would be shared out, is 0. The
  // loss of 500 is cut to the deposit of 100, the loss of 20 stays, and the sum of -120 is
  // returned.
  int changes[8] = {-500, -20, 0, 0};
  EXPECT_EQ(r.LimitLossesToDeposits(deposits, changes), -120);
  EXPECT_EQ(changes[0], -100);
  // The cut takes 400 off the loss, and the winners give it up in proportion to their gains: 300
  // of 500 is 240 and 200 of 500 is 160. They keep 60 and 40, together the 100 that chair 0 can
  // pay.
  int shared[8] = {-500, 300, 200, 0};
  r.LimitLossesToDeposits(deposits, shared);
  EXPECT_EQ(shared[0], -100);
  EXPECT_EQ(shared[1], 300 - 240);
  EXPECT_EQ(shared[2], 200 - 160);
}

}  // namespace
