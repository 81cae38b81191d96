// Shading keeps the hue: the channel with the least room limits all three.
#include <gtest/gtest.h>

#include <string>

#include "ui/skin_button.h"

namespace {

// A positive shade lightens and a negative one darkens; the expected colour is the one after the
// limit has been applied.
struct ShadeCase {
  COLORREF colour;
  int shade;
  COLORREF expected;
};

class ShadeColorTest : public ::testing::TestWithParam<ShadeCase> {};

// Exposes the colours for checking.
class ProbeButton : public CSkinButton {
 public:
  COLORREF Color(int index) const { return m_colors[index]; }
};

}  // namespace

// Each case runs twice: through the static calculation and through a button's stored colour, which
// must agree.
TEST_P(ShadeColorTest, AddsTheAllowanceNearestToZero) {
  const ShadeCase& c = GetParam();
  EXPECT_EQ(CSkinButton::ShadeRgb(c.colour, c.shade), c.expected);
  ProbeButton button;
  ASSERT_EQ(button.SetColor(2, c.colour, FALSE), 0u);
  ASSERT_EQ(button.ShadeColor(2, c.shade, FALSE), 0u);
  EXPECT_EQ(button.Color(2), c.expected);
}

// For RGB(10, 200, 250) and 30 the channels have 245, 55 and 5 left up to 255, so all three rise
// by 5. For -30 red can fall by only 10, so all fall by 10. In the last case red is already full
// and nothing moves.
INSTANTIATE_TEST_SUITE_P(Cases, ShadeColorTest,
                         ::testing::Values(ShadeCase{RGB(255, 255, 255), -255, RGB(0, 0, 0)},
                                           ShadeCase{RGB(10, 200, 250), 30, RGB(15, 205, 255)},
                                           ShadeCase{RGB(10, 200, 250), -30, RGB(0, 190, 240)},
                                           ShadeCase{RGB(0, 0, 0), 255, RGB(255, 255, 255)},
                                           ShadeCase{RGB(40, 50, 60), 0, RGB(40, 50, 60)},
                                           ShadeCase{RGB(255, 0, 128), 10, RGB(255, 0, 128)}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each kind of refusal has its own result: 3 for a colour index outside 0 to 5, 5 for a shade
// beyond 255 either way, and 6 for an unknown pressed style. 0 is success.
TEST(SkinButtonResults, RefusesBadArgumentsAndChangesNothing) {
  ProbeButton button;
  COLORREF before = button.Color(5);
  EXPECT_EQ(button.SetColor(6, RGB(1, 2, 3), FALSE), 3u);
  EXPECT_EQ(button.SetColor(-1, RGB(1, 2, 3), FALSE), 3u);
  EXPECT_EQ(button.ShadeColor(6, 10, FALSE), 3u);
  EXPECT_EQ(button.ShadeColor(5, 256, FALSE), 5u);
  EXPECT_EQ(button.ShadeColor(5, -256, FALSE), 5u);
  EXPECT_EQ(button.Color(5), before);
  EXPECT_EQ(button.SetPressedStyle(2, FALSE), 6u);
  EXPECT_EQ(button.SetPressedStyle(1, FALSE), 0u);
  // A button starts with the system's face colour in slot 0 and its text colour in slot 1.
  EXPECT_EQ(button.Color(0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(button.Color(1), GetSysColor(COLOR_BTNTEXT));
}
