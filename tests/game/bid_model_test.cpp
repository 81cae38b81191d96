// The banker bid as the dialog shows it: rows, the next bidder, the lowest bid and the joker rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/table/bid_model.h"

namespace {

using Row = CBidModel::Row;

// The third field tells a bid (0) from a pass (1). The fourth is an index into the bid values, not
// a value, so Bid(0, 1) is chair 0 bidding the second value.
BidRow Bid(int chair, int index) { return {1000 + chair, chair, 0, index}; }
BidRow Pass(int chair) { return {1000 + chair, chair, 1, 0}; }

class BidModelTest : public ::testing::Test {
 protected:
  // With these values index n shows as n + 1, and a test starts with lowest bid 0 and chair 0 to
  // bid unless it resets again.
  void SetUp() override {
    const int values[4] = {1, 2, 3, 4};
    model.SetBidValues(values);
    model.Reset(0, 0);
  }
  CBidModel model;
};

TEST_F(BidModelTest, ANewBiddingFlagsTheFirstBidder) {
  model.Reset(1, 2);
  ASSERT_EQ(model.Rows().size(), 1u);
  EXPECT_EQ(model.Rows()[0], (Row{"", "", "？", ""}));
  EXPECT_EQ(model.LowestBid(), 1);
  EXPECT_EQ(model.PassedCount(), 0);
}

TEST_F(BidModelTest, ABidRaisesTheLowestBidAndChecksTheNextRadio) {
  // Index 1 moves the lowest bid to index 2, so radio 2 is checked and indexes 0 and 1 are
  // refused.
  const CBidModel::Entered e = model.AddBidRow(Bid(0, 1));
  EXPECT_TRUE(e.taken);
  EXPECT_EQ(e.sound, kBidSound);
  EXPECT_TRUE(e.radioChanged);
  EXPECT_EQ(e.radio, 2);
  EXPECT_EQ(e.nextBidder, 1);
  EXPECT_EQ(model.Rows()[0], (Row{"2分", "？", "", ""}));
  EXPECT_EQ(model.LowestBid(), 2);
  EXPECT_EQ(model.CheckBid(1, 0), BidCheck::kTooLow);
  EXPECT_EQ(model.CheckBid(0, 0), BidCheck::kTooLow);
  EXPECT_EQ(model.CheckBid(2, 0), BidCheck::kOk);
}

TEST_F(BidModelTest, AfterTheHighestBidNoRadioIsCheckedAndNothingIsHighEnough) {
  // Index 3 is the last of the four, so there is no next radio and the answer is -1. radioChanged
  // is still true, unlike after a pass.
  const CBidModel::Entered e = model.AddBidRow(Bid(0, 3));
  EXPECT_TRUE(e.radioChanged);
  EXPECT_EQ(e.radio, -1);
  EXPECT_EQ(model.Rows()[0][0], "4分");
  for (int n = -1; n < 4; ++n) EXPECT_EQ(model.CheckBid(n, 0), BidCheck::kTooLow) << n;
}

struct CheckCase {
  int lowest, n, jokers;
  BidCheck verdict;
};

TEST_F(BidModelTest, TheJokerRuleComesBeforeTheLowestBid) {
  // Cases that break both rules fix the order: lowest 2, bid 1 and two jokers give the joker
  // verdict. Bid 2 against lowest 3 meets the joker rule and only then fails as too low.
  const CheckCase cases[] = {
      {0, 0, 2, BidCheck::kJokersNeedHighBid}, {0, 1, 3, BidCheck::kJokersNeedHighBid},
      {2, 1, 2, BidCheck::kJokersNeedHighBid}, {0, 2, 2, BidCheck::kOk},
      {0, 1, 1, BidCheck::kOk},                {3, 2, 2, BidCheck::kTooLow},
      {0, -1, 0, BidCheck::kTooLow},           {0, -1, 2, BidCheck::kJokersNeedHighBid},
  };
  for (const CheckCase& c : cases) {
    model.Reset(c.lowest, 0);
    EXPECT_EQ(model.CheckBid(c.n, c.jokers), c.verdict) << c.lowest << " " << c.n << " " << c.jokers;
  }
}

TEST_F(BidModelTest, AfterChairThreeTheSearchWrapsIntoANewRow) {
  model.Reset(0, 3);
  const CBidModel::Entered e = model.AddBidRow(Bid(3, 0));
  EXPECT_EQ(e.nextBidder, 0);
  ASSERT_EQ(model.Rows().size(), 2u);
  EXPECT_EQ(model.Rows()[0], (Row{"", "", "", "1分"}));
  EXPECT_EQ(model.Rows()[1], (Row{"？", "", "", ""}));
}

TEST_F(BidModelTest, PassedChairsAreSkippedAndMarkedUntilAllHavePassed) {
  model.AddBidRow(Pass(0));
  model.AddBidRow(Pass(1));
  CBidModel::Entered e = model.AddBidRow(Pass(2));
  EXPECT_EQ(e.sound, kPassSoundInBid);
  EXPECT_FALSE(e.radioChanged) << "a pass leaves the radios alone";
  EXPECT_EQ(e.nextBidder, 3);
  EXPECT_EQ(model.Rows()[0], (Row{"-", "-", "-", "？"}));

  // Chair 3 is the only one left, so the search writes "-" for chairs 0 to 2 in a new row and
  // comes back to the chair that just bid.
  e = model.AddBidRow(Bid(3, 0));
  EXPECT_EQ(e.nextBidder, 3) << "the three that passed are passed over";
  ASSERT_EQ(model.Rows().size(), 2u);
  EXPECT_EQ(model.Rows()[0], (Row{"-", "-", "-", "1分"}));
  EXPECT_EQ(model.Rows()[1], (Row{"-", "-", "-", "？"}));

  e = model.AddBidRow(Pass(3));
  EXPECT_TRUE(e.taken);
  EXPECT_FALSE(e.searched);
  EXPECT_EQ(e.nextBidder, -1);
  EXPECT_EQ(model.Rows()[1], (Row{"-", "-", "-", "-"})) << "no \"？\" once all four have passed";
  EXPECT_EQ(model.PassedCount(), 4);
}

TEST_F(BidModelTest, RowsNamingNoChairOrNoBidAreDropped) {
  // Chairs 4 and -1 and bid indexes 4 and -1 lie just outside the ranges. The model is not reset
  // between rows, so a trace left by one would show in the next checks.
  const BidRow bad[] = {{1, 4, 0, 0}, {1, -1, 1, 0}, {1, 0, 0, 4}, {1, 0, 0, -1}};
  for (const BidRow& row : bad) {
    EXPECT_FALSE(model.AddBidRow(row).taken);
    EXPECT_EQ(model.Rows().size(), 1u);
    EXPECT_EQ(model.Rows()[0], (Row{"？", "", "", ""}));
    EXPECT_EQ(model.LowestBid(), 0);
  }
  EXPECT_TRUE(model.AddBidRow({1, 0, 1, 77}).taken) << "a pass's bid index means nothing";
}

TEST_F(BidModelTest, TheRowsShowTheBidValuesOfTheTable) {
  // The uneven last value shows that the text comes from the values set: index 3 gives 5, where
  // index + 1 would give 4.
  const int values[4] = {1, 2, 3, 5};
  model.SetBidValues(values);
  model.AddBidRow(Bid(0, 3));
  EXPECT_EQ(model.Rows()[0][0], "5分");
  EXPECT_EQ(model.BidText(2), "3分");
}

}  // namespace
