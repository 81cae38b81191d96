// The gradient's bands: one per unit of the dominant channel, limited by length and steps.
#include <gtest/gtest.h>

#include <numeric>

#include "ui/gradient_fill.h"

namespace {

// Sums the widths in pixels, to check that the bands cover the requested range without gap or
// excess.
int TotalWidth(const ColorBandList& bands) {
  return std::accumulate(bands.begin(), bands.end(), 0, [](int sum, const ColorBand& b) { return sum + b.width; });
}

}  // namespace

TEST(GradientFillTest, InterpolatesOneBandPerStepLimitedByTheLength) {
  CGradientFill fill;
  // The arguments after the colours are the length, the start and end of the wanted range, and the
  // step limit. An end of -1 means the full length.
  ColorBandList bands = fill.InterpolateBands(RGB(0, 0, 0), RGB(255, 0, 0), 10, 0, -1, CGradientFill::kNoStepLimit);
  ASSERT_EQ(bands.size(), 10u);
  // Each red is 255 * i / 10 rounded down, for example 255 * 3 / 10 = 76. The last band has 229,
  // not 255: a band takes the colour at its start, so the end colour itself is not reached.
  const int reds[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
  for (size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(bands[i].width, 1);
    EXPECT_EQ(GetRValue(bands[i].colour), reds[i]);
  }
  // Here the length is no limit: the 255 units of red give 255 bands, which share the 1000 pixels.
  bands = fill.InterpolateBands(RGB(0, 0, 0), RGB(255, 0, 0), 1000, 0, -1, CGradientFill::kNoStepLimit);
  EXPECT_EQ(bands.size(), 255u);
  EXPECT_EQ(TotalWidth(bands), 1000);

  bands = fill.InterpolateBands(RGB(7, 7, 7), RGB(7, 7, 7), 80, 0, -1, CGradientFill::kNoStepLimit);
  ASSERT_EQ(bands.size(), 1u) << "equal stops give one band";
  EXPECT_EQ(bands[0].width, 80);

  bands = fill.InterpolateBands(RGB(0, 0, 0), RGB(255, 0, 0), 1000, 100, 300, CGradientFill::kNoStepLimit);
  EXPECT_EQ(TotalWidth(bands), 200) << "clipped to [start, end)";
}

TEST(GradientFillTest, StepLimitIsSharedAmongTheGapsAndNoLimitStaysUnlimited) {
  CGradientFill fill;
  fill.SetColors(3, RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 0));
  ColorBandList limited = fill.MakeBands(1000, 0, -1, CGradientFill::kPaletteSteps);
  // Three stops make two gaps, and each gets half of the 236 steps: 118 bands, fewer than its 255
  // colour units or 500 pixels.
  EXPECT_EQ(limited.size(), 2u * (236 / 2));
  ColorBandList unlimited = fill.MakeBands(1000, 0, -1, CGradientFill::kNoStepLimit);
  EXPECT_EQ(unlimited.size(), 2u * 255);
  EXPECT_EQ(TotalWidth(unlimited), 1000);
}

TEST(GradientFillTest, PopupGradientHasAPlainUpperHalf) {
  CGradientFill fill;
  COLORREF top = RGB(200, 220, 240), bottom = RGB(255, 255, 255);
  // Repeating the first colour makes the first of the two gaps plain, so it collapses into a
  // single band of 50 pixels.
  fill.SetColors(3, top, top, bottom);
  ColorBandList bands = fill.MakeBands(100, 0, -1, CGradientFill::kNoStepLimit);
  ASSERT_GE(bands.size(), 2u);
  EXPECT_EQ(bands[0].colour, top);
  EXPECT_EQ(bands[0].width, 50);
  EXPECT_EQ(bands[1].colour, top) << "the lower half starts at the top colour";
  EXPECT_EQ(TotalWidth(bands), 100);
  EXPECT_EQ(bands.size(), 1u + 50u) << "55 steps of blue limited to the 50 pixels";
}

TEST(GradientFillTest, SingleStopAndRangesAndRotation) {
  CGradientFill fill;
  fill.SetColors(1, RGB(1, 2, 3));
  // With one stop the rotation has nothing to move: the range from 10 to 60 gives one band of 50.
  ColorBandList bands = fill.MakeBandsRotated(7, 100, 10, 60, CGradientFill::kNoStepLimit);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].width, 50);

  fill.SetColors(2, RGB(0, 0, 0), RGB(100, 0, 0));
  ColorBandList plain = fill.MakeBands(100, 0, -1, CGradientFill::kNoStepLimit);
  ColorBandList rotated = fill.MakeBandsRotated(30, 100, 0, -1, CGradientFill::kNoStepLimit);
  EXPECT_EQ(TotalWidth(rotated), 100);
  // 100 units over 100 pixels give bands one pixel wide, so the band index equals the pixel
  // position: 100 - 30 = 70.
  EXPECT_EQ(rotated.front().colour, plain[70].colour) << "the last 30 pixels move to the front";
  EXPECT_EQ(fill.MakeBandsRotated(100, 100, 0, -1, CGradientFill::kNoStepLimit).size(), plain.size());
  EXPECT_EQ(TotalWidth(fill.MakeBands(100, 20, 45, CGradientFill::kNoStepLimit)), 25);

  CGradientFill none;
  EXPECT_TRUE(none.MakeBands(100, 0, -1, CGradientFill::kNoStepLimit).empty());
}

// Offsets run in the direction of the gradient. From right to left, 5 to 15 lies between 110 - 15
// = 95 and 110 - 5 = 105. An end of -1 reaches the far edge.
TEST(GradientFillTest, BandRectMeasuresFromTheLeadingEdge) {
  CGradientFill fill;
  CRect rect(10, 20, 110, 220);
  fill.SetDirection(CGradientFill::kLeftToRight);
  EXPECT_EQ(fill.BandRect(rect, 5, 15), CRect(15, 20, 25, 220));
  fill.SetDirection(CGradientFill::kRightToLeft);
  EXPECT_EQ(fill.BandRect(rect, 5, 15), CRect(95, 20, 105, 220));
  fill.SetDirection(CGradientFill::kTopToBottom);
  EXPECT_EQ(fill.BandRect(rect, 5, -1), CRect(10, 25, 110, 220));
  fill.SetDirection(CGradientFill::kBottomToTop);
  EXPECT_EQ(fill.BandRect(rect, 0, 50), CRect(10, 170, 110, 220));
}
