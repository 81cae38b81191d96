/*
 * Runs whole rounds through the round simulator under a test clock. Two tests let RunRound play a
 * round from a seed and judge the statistics it returns. The third takes the steps itself,
 * seating, start, bidding, then play, and checks the reply to turns sent too early, from the wrong
 * seat or with cards not held.
 */
#include "tests/rules/engine_fixture.h"
#include "rules/round_simulator.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(RulesSimulation, TenThousandRoundsWithRandomSeedsPassEveryCheck) {
  ScopedRulesClock clock;
  CRoundSimulator sim;
  std::map<int, int> kinds;
  int refusals = 0;
  for (DWORD round = 0; round < 10000; ++round) {
    clock.clock.Advance(1000 + round % 7);  // a new second: new banker draw and deal
    // The product wraps at 32 bits and the multiplier is odd, so no two rounds share a seed: round
    // 1 gives 2654435761, round 2 gives 1013904226.
    const DWORD seed = round * 2654435761u;
    SimRoundStats stats = sim.RunRound(seed, true);
    ASSERT_TRUE(stats.ok) << "round " << round << " seed " << seed << ": " << stats.failure;
    ASSERT_NE(stats.kind, 0);
    ASSERT_GE(sim.Rules().Banker(), 0);
    ASSERT_LT(sim.Rules().Banker(), 4);
    ++kinds[stats.kind];
    refusals += stats.refusals;
  }
  EXPECT_EQ(refusals, 0) << "the bots and the engine disagree on some play";
  // A kind that never came up reads as 0 here, so the check fails instead of throwing.
  EXPECT_GT(kinds[RESULT_SINGLE], 0);
  EXPECT_GT(kinds[RESULT_DOUBLE], 0);
}

TEST(RulesSimulation, SameSeedAndClockReplayTheRound) {
  auto play = [](DWORD seed) {
    // Each call gets a fresh clock at the same time and a fresh simulator, leaving the seed as the
    // only difference.
    ScopedRulesClock clock(5000);
    CRoundSimulator sim;
    SimRoundStats s = sim.RunRound(seed, false);
    return std::vector<int>{s.kind, s.plays, s.passes, s.banker, s.scores[0], s.scores[1], s.scores[2]};
  };
  EXPECT_EQ(play(42), play(42));
  EXPECT_NE(play(42), play(43));
}

TEST(RulesSimulation, ServerRefusesTurnsOutOfOrder) {
  ScopedRulesClock clock;
  CRoundSimulator sim;
  for (int c = 0; c < kTableChairs; ++c) ASSERT_TRUE(sim.SeatPlayer(c, 500 + c));
  EXPECT_FALSE(sim.SeatPlayer(0, 900)) << "a taken seat";
  EXPECT_TRUE(sim.AddWatcher(700, 1));
  ASSERT_EQ(sim.StartRound(), 1);
  for (int i = 0; i < kHandSlots; ++i) EXPECT_EQ(sim.WatcherStartInfo().ownHand[i], -1);
  const int active = sim.Rules().GetActiveSeat();
  EXPECT_EQ(sim.SubmitPass(active).reply, TURN_NOT_PLAYING) << "bidding has not begun";
  sim.BeginBidding();
  EXPECT_EQ(sim.SubmitBid((active + 1) % kTableChairs, FALSE, 1), TURN_NOT_YOUR_TURN);
  ASSERT_EQ(sim.SubmitBid(active, FALSE, 3), TURN_ACCEPTED);
  const int banker = sim.Rules().Banker();
  EXPECT_EQ(banker, active);
  EXPECT_EQ(sim.SubmitPass(banker).reply, TURN_MUST_LEAD);
  PlayRequest empty = {};
  empty.chair = banker;
  empty.chosenType = -1;
  for (int& c : empty.cards) c = -1;
  TurnResult t = sim.SubmitPlay(empty);
  EXPECT_EQ(t.reply, TURN_CORRECTED) << "an empty lead plays the first card";
  EXPECT_NE(t.cards[0], -1);
  // The first two seats of the deal hold 41 cards and the others 40, so after a lead of one card
  // the banker has 40 or 39.
  EXPECT_EQ(sim.Rules().CountSeatCards(banker), 41 - 1 - (sim.Rules().DealStartSeat() == banker ||
                                                          sim.Rules().SeatBefore(sim.Rules().DealStartSeat()) == banker
                                                              ? 0 : 1));
  PlayRequest forged = empty;
  // The sender is the seat whose turn it is, so the refusal comes from the card and not from the
  // order of turns.
  forged.chair = t.nextChair;
  forged.cards[0] = t.cards[0];  // already played
  forged.count = 1;
  forged.cardType = 1;
  EXPECT_EQ(sim.SubmitPlay(forged).reply, TURN_NOT_HELD);
}

}  // namespace
