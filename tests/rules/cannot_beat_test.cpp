// The automatic-pass question: may the client pass for the user because his hand certainly
// cannot beat the last play?
#include <gtest/gtest.h>

#include <vector>

#include "rules/card_rule.h"
#include "rules/game_rules_entry.h"
#include "tests/rules/random_plays.h"
#include "tests/rules/test_cards.h"

using test_cards::Cards;
using test_cards::Slots;

namespace {

class RulesCannotBeat : public ::testing::Test {
 protected:
  void SetUp() override { rule.InitCardTables(); }

  int CannotBeat(const std::vector<int>& hand, const std::vector<int>& play) const {
    return GameRulesCannotBeatPlay(rule, Slots(hand).data(), kHandSlots, Slots(play).data());
  }

  // Exhaustive search: does some subset of the hand beat the play?
  bool SomeSubsetBeats(const std::vector<int>& hand, const std::vector<int>& play) const {
    const std::vector<int> onTable = Slots(play);
    const unsigned subsets = 1u << hand.size();
    for (unsigned mask = 1; mask < subsets; ++mask) {
      std::vector<int> answer(kHandSlots, kNoCard);
      for (std::size_t i = 0, k = 0; i < hand.size(); ++i) {
        if (mask & (1u << i)) answer[k++] = hand[i];
      }
      // (on the table, answer): 1 when the answer beats the play on the table.
      if (rule.ComparePlays(onTable.data(), kHandSlots, answer.data(), kHandSlots) == 1) return true;
    }
    return false;
  }

  CCardRule rule;
};

TEST_F(RulesCannotBeat, EachReason) {
  const std::vector<int> highJokers = {53, 153, 253};
  EXPECT_EQ(CannotBeat(Cards("2 2"), Cards("3 3 3")), -1);
  EXPECT_EQ(CannotBeat(Cards("2"), Cards("3 3")), -1);
  EXPECT_EQ(CannotBeat({}, Cards("3")), -1);
  EXPECT_EQ(CannotBeat(Cards("5 6"), Cards("HJ")), -2);
  EXPECT_EQ(CannotBeat(Cards("HJ HJ"), Cards("HJ HJ")), -2);
  EXPECT_EQ(CannotBeat(Cards("3 3 3 3 4 4 4 4 5 5"), highJokers), -3);
  EXPECT_EQ(CannotBeat(Cards("2"), Cards("3")), 0);
  EXPECT_EQ(CannotBeat(Cards("3 3 3"), Cards("HJ")), 0);  // three cards may hold a better play
  EXPECT_EQ(CannotBeat(Cards("3 3 3 3 4 4 4 4 5 5"), Cards("3 3 3")), 0);
}

TEST_F(RulesCannotBeat, OnlyTheClassifiedSlotsLeadThePlay) {
  // n = 1: the play is the single 3, whatever the second slot holds.
  const std::vector<int> play = Slots({0, 53});
  EXPECT_EQ(GameRulesCannotBeatPlay(rule, Slots(Cards("4 5")).data(), 1, play.data()), 0);
  EXPECT_EQ(GameRulesCannotBeatPlay(rule, Slots(Cards("4 5")).data(), kHandSlots, play.data()), -2);
}

// Whenever the answer is negative no subset of the hand beats the play; whenever a subset beats
// it the answer is 0. (The check is cautious by design: a 0 does not promise a beating play.)
TEST_F(RulesCannotBeat, AgreesWithExhaustiveSearch) {
  test_cards::CardRandom random(77);
  int reasons[4] = {};
  int beatable = 0;
  for (int round = 0; round < 6000; ++round) {
    const int size = random.Below(2) ? random.Below(3) : random.Below(9);
    std::vector<int> play = test_cards::RandomPlay(random);
    if (random.Below(8) == 0) play = {53, 153, 253};
    if (random.Below(8) == 0) play = random.Below(2) ? std::vector<int>{53} : std::vector<int>{153, 253};
    // The hand holds none of the play's cards.
    std::vector<int> hand;
    for (int code : test_cards::RandomHand(random, 24)) {
      bool inPlay = false;
      for (int p : play) inPlay = inPlay || p == code;
      if (!inPlay && static_cast<int>(hand.size()) < size) hand.push_back(code);
    }
    const int answer = CannotBeat(hand, play);
    const bool beats = SomeSubsetBeats(hand, play);
    ASSERT_TRUE(answer == 0 || answer == -1 || answer == -2 || answer == -3) << answer;
    ++reasons[-answer];
    beatable += beats;
    if (answer < 0) {
      EXPECT_FALSE(beats) << "hand " << ::testing::PrintToString(hand) << " beats "
                          << ::testing::PrintToString(play) << " though the answer is " << answer;
    }
    if (beats) {
      EXPECT_EQ(answer, 0);
    }
  }
  // Every reason and the beatable case must have come up often.
  EXPECT_GT(reasons[1], 300);
  EXPECT_GT(reasons[2], 100);
  EXPECT_GT(reasons[3], 100);
  EXPECT_GT(beatable, 250);
}

}  // namespace
