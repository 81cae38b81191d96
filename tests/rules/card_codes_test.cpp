// Card codes, their helpers and the four card tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/card_codes.h"
#include "rules/card_rule.h"
#include "rules/game_utils.h"

namespace {

struct CodeCase {
  int code;
  int normalized;
  int index;
  int suit;
  int face;
};

TEST(RulesCardCodes, HelpersTakeCodesApart) {
  const CodeCase cases[] = {
      // code, NormalizeCard, CardIndex, SuitOf, FaceOf
      {0, 0, 0, 0, 1},          // the 3 of suit 0, pack 0
      {12, 12, 12, 0, 13},      // the 2
      {13, 13, 13, 1, 1},
      {51, 51, 51, 3, 13},
      {52, 52, 52, 4, 1},       // lower joker
      {53, 53, 53, 4, 2},       // higher joker
      {100, 0, 54, 0, 1},
      {253, 53, 161, 4, 2},
      {154, -1, -2, -1, 0},     // n 54 is no card
      {60, -1, -2, -1, 0},
      {99, -1, -2, -1, 0},
      {512, 12, 11, 0, 13},     // pack 5 is normalised, but CardIndex folds it onto index 11
      {553, 53, 52, 4, 2},
      {599, -1, -2, -1, 0},
      {600, -1, -2, -1, 0},
      {1012, -1, -2, -1, 0},
      {-1, -1, -1, -1, 0},
      {-5, -5, -5, -1, 0},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(NormalizeCard(c.code), c.normalized);
    EXPECT_EQ(CardIndex(c.code), c.index);
    EXPECT_EQ(SuitOf(c.code), c.suit);
    EXPECT_EQ(FaceOf(c.code), c.face);
    EXPECT_EQ(SuitOfCard(c.code, 0x55), c.suit);
    EXPECT_EQ(FaceOfCard(c.code, 0x55), c.face);
  }
}

TEST(RulesCardCodes, DeckIndicesAndCodesRoundTrip) {
  EXPECT_EQ(CardCode(53), 53);
  EXPECT_EQ(CardCode(54), 100);
  EXPECT_EQ(CardCode(161), 253);
  for (int index = 0; index < kDeckSize; ++index) EXPECT_EQ(CardIndex(CardCode(index)), index) << index;
}

TEST(RulesCardCodes, CountValidSkipsOnlyEmptySlots) {
  const int cards[] = {-1, 0, 60, -1, -5, 253};
  EXPECT_EQ(CountValid(cards, 6), 4);
  EXPECT_EQ(CountValid(cards, 1), 0);
}

// The slot scans take eight slots at a time: cards at the edges of those blocks, in the tail
// after the last whole block, and repeats across blocks.
TEST(RulesCardCodes, SlotScansSeeEverySlot) {
  struct ScanCase {
    int n;
    std::vector<std::pair<int, int>> filled;  // slot, code
    int nonNegative;
    bool distinct;
  };
  // count cards in every other slot; with repeat, the last one repeats the first.
  auto many = [](int count, bool repeat, int code = 100) {
    std::vector<std::pair<int, int>> filled;
    for (int i = 0; i < count; ++i) filled.push_back({2 * i + 1, code + i});
    if (repeat) filled.back().second = filled.front().second;
    return filled;
  };
  const ScanCase cases[] = {
      {64, many(20, false), 20, true},
      {64, many(20, true), 20, false},
      {64, many(17, true), 17, false},
      {64, many(18, true, -30), 0, false},  // values that are no card, repeated
      {64, {}, 0, true},
      {64, {{0, 5}}, 1, true},
      {64, {{7, 5}, {8, 5}}, 2, false},
      {64, {{0, 105}, {63, 105}}, 2, false},
      {64, {{3, 0}, {40, 253}, {63, 12}}, 3, true},
      {41, {{40, 5}, {2, 5}}, 2, false},
      {41, {{40, 7}}, 1, true},
      {13, {{12, 9}, {11, 10}, {1, -5}}, 2, true},
      {13, {{12, -5}, {1, -5}}, 0, false},      // a repeated value that is no card
      {13, {{12, 2000}, {0, 2000}}, 2, false},
      {5, {{4, 1}, {0, 1}}, 2, false},
  };
  for (const ScanCase& c : cases) {
    std::vector<int> slots(64, kNoCard);
    for (auto [slot, code] : c.filled) slots[slot] = code;
    if (c.n < 64) slots[c.n] = 999;  // beyond n: never looked at
    SCOPED_TRACE(::testing::Message() << "n " << c.n << ", first slot " << (c.filled.empty() ? -1 : c.filled[0].first));
    EXPECT_EQ(CountNonNegative(slots.data(), c.n), c.nonNegative);
    EXPECT_EQ(AllDistinct(slots.data(), c.n) != FALSE, c.distinct);
    std::vector<int> visited;
    EXPECT_TRUE(ForEachFilledSlot(slots.data(), c.n, [&](int slot, int code) {
      EXPECT_EQ(slots[slot], code);
      visited.push_back(slot);
      return true;
    }));
    std::vector<int> expected;
    for (auto [slot, code] : c.filled) expected.push_back(slot);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(visited, expected);
    if (!expected.empty()) {
      int calls = 0;
      EXPECT_FALSE(ForEachFilledSlot(slots.data(), c.n, [&](int, int) { return ++calls < 1; }));
      EXPECT_EQ(calls, 1) << "stops at the first false";
    }
  }
}

class RulesCardTables : public ::testing::Test {
 protected:
  void SetUp() override { rule.InitCardTables(); }
  CCardRule rule;
};

struct ValueCase {
  int code;
  int rankValue;
  int weight;
  int suitWeight;
  int straightValue;
};

TEST_F(RulesCardTables, ValuesOfEachCard) {
  const ValueCase cases[] = {
      // code, rank value, weight, suit-weighted weight, straight value
      {0, 3, 10, 10, 3},          // 3
      {39, 3, 10, 13, 3},         // 3 of suit 3
      {11, 14, 65, 65, 14},       // A
      {12, 2, 70, 70, kNotInRun}, // 2: lowest rank, yet outweighs the A
      {51, 2, 70, 73, kNotInRun},
      {152, 15, 75, 79, kNotInRun},
      {253, 16, 80, 84, kNotInRun},
      {207, 10, 45, 45, 10},      // 10 of pack 2
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CCardRule::GetRankValue(rule.CurrentTable(), c.code), c.rankValue);
    const CardEntry* entry = LookupCardEntry(rule.CurrentTable(), c.code);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->weight, c.weight);
    EXPECT_EQ(entry->straightValue, c.straightValue);
    EXPECT_EQ(entry->reserved, -1);
    EXPECT_EQ(LookupCardEntry(rule.SuitWeightedTable(), c.code)->weight, c.suitWeight);
  }
}

TEST_F(RulesCardTables, CodesThatAreNoCardHaveNoValues) {
  for (int code : {-1, -5, 60, 154, 512, 553, 300, 453, 100000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CCardRule::GetRankValue(rule.CurrentTable(), code), -1);
    EXPECT_EQ(rule.LookupSuit(code), -1);
    EXPECT_EQ(LookupCardEntry(rule.CurrentTable(), code), nullptr);
  }
}

TEST_F(RulesCardTables, BaseTableAndCurrentTable) {
  for (int index = 0; index < kDeckSize; ++index) {
    const int code = CardCode(index);
    const BaseCardEntry& base = rule.BaseTable()[index];
    EXPECT_EQ(base.code, code);
    EXPECT_EQ(base.suit, SuitOf(code));
    EXPECT_EQ(base.face, FaceOf(code));
    EXPECT_EQ(base.rankValue, rule.StandardTable()[index].rankValue);
    EXPECT_EQ(base.weight, rule.StandardTable()[index].weight);
    EXPECT_EQ(rule.CurrentTable()[index].code, code);
    EXPECT_EQ(rule.LookupSuit(code), SuitOf(code));
  }
}

TEST_F(RulesCardTables, RankQueries) {
  EXPECT_EQ(CCardRule::FindCodeByRankValue(rule.CurrentTable(), 16), 53);
  EXPECT_EQ(CCardRule::FindCodeByRankValue(rule.CurrentTable(), 15), 52);
  EXPECT_EQ(CCardRule::FindCodeByRankValue(rule.CurrentTable(), 2), 12);
  EXPECT_EQ(CCardRule::FindCodeByRankValue(rule.CurrentTable(), -1), -1);
  EXPECT_EQ(CCardRule::FindCodeByRankValue(rule.CurrentTable(), 99), -1);

  const int cards[] = {7, -1, 107, 60, 20, 207};  // four 10s, an empty slot, no card
  EXPECT_EQ(CCardRule::CountRank(cards, 6, rule.CurrentTable(), 10), 4);
  EXPECT_EQ(CCardRule::CountRank(cards, 2, rule.CurrentTable(), 10), 1);
  EXPECT_EQ(CCardRule::CountRank(cards, 6, rule.CurrentTable(), -1), 0);  // empty slots never count
}

TEST_F(RulesCardTables, PromoteLowJokersMakesThemHigher) {
  int cards[] = {52, 152, 53, 0, -1, 252};
  rule.PromoteLowJokers(cards, 5);
  const int expected[] = {53, 53, 53, 0, -1, 252};  // the sixth slot is beyond n
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cards[i], expected[i]) << i;
}

}  // namespace
