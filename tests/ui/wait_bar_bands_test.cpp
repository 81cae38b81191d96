// The wait bar's band colours from its two colours.
#include <gtest/gtest.h>

#include <string>

#include "ui/wait_bar.h"

namespace {

struct BandCase {
  COLORREF foreground;
  COLORREF background;
  CWaitBar::BandColors expected;
};

class WaitBarBandsTest : public ::testing::TestWithParam<BandCase> {};

}  // namespace

TEST_P(WaitBarBandsTest, RiseToThePeakAndNeverPassTheBackground) {
  const BandCase& c = GetParam();
  EXPECT_EQ(CWaitBar::MakeBands(c.foreground, c.background, 3), c.expected);
}

// In the first case the top byte goes from 0x1A (26) towards 0x42 (66) in steps of 40 / 3, rounded
// down to 13: 39, 52, 65. Band 0 therefore holds 0x41, one short of the background. The bands
// mirror around index 3, which is the pure foreground.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitBarBandsTest,
    ::testing::Values(BandCase{0x1A462E, 0x429473, {0x419473, 0x347A5C, 0x276045, 0x1A462E, 0x276045, 0x347A5C}},
                      BandCase{0x0000C8, 0x000000, {0x000000, 0x000042, 0x000085, 0x0000C8, 0x000085, 0x000042}},
                      BandCase{0x123456, 0x123456, {0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });
