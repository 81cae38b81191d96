/*
 * Moves a real window with MoveWindowScaled and compares its screen rectangle with ScaleByDpi of
 * each number, then checks that a null pointer and a CWnd without a window give FALSE.
 */
#include "framework/util/dpi_scale.h"
#include "framework/win32/util/framework_utils.h"  // the umbrella header must stand on its own

#include <gtest/gtest.h>

TEST(MoveWindowScaled, ScalesPositionAndSizeByTheScreenResolution) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "缩放", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  HDC screen = ::GetDC(nullptr);
  const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);

  EXPECT_TRUE(MoveWindowScaled(&window, 30, 40, 250, 170, FALSE));
  RECT rect{};
  ::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, ScaleByDpi(30, dpiX));
  EXPECT_EQ(rect.top, ScaleByDpi(40, dpiY));
  // Size is scaled apart from position: at 120 dpi 30 and 250 give 37 + 312 = 349, while 280
  // scaled at once gives 350.
  EXPECT_EQ(rect.right - rect.left, ScaleByDpi(250, dpiX));
  EXPECT_EQ(rect.bottom - rect.top, ScaleByDpi(170, dpiY));
  window.DestroyWindow();
}

TEST(MoveWindowScaled, NoWindowIsRefused) {
  CWnd empty;
  EXPECT_FALSE(MoveWindowScaled(nullptr, 0, 0, 1, 1, TRUE));
  EXPECT_FALSE(MoveWindowScaled(&empty, 0, 0, 1, 1, TRUE));
}
