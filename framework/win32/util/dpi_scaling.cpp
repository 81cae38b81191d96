/*
 * Turns 96-dpi layout sizes into screen pixels. ScaleX and ScaleY share a cache per axis that is
 * filled on first use, while MoveWindowScaled measures the screen on each call.
 */
#include "framework/win32/util/dpi_scaling.h"

#include "framework/util/dpi_scale.h"

#include <atomic>

namespace {
struct ScreenDpi {
  int x;
  int y;
};

ScreenDpi ReadScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  // Without a screen DC the factor is 96/96, so sizes stay unscaled.
  ScreenDpi dpi{96, 96};
  if (screen) {
    dpi = {::GetDeviceCaps(screen, LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSY)};
    ::ReleaseDC(nullptr, screen);
  }
  return dpi;
}

// 0 until first needed; any thread may be the first.
std::atomic<int> g_dpiX{0};
std::atomic<int> g_dpiY{0};

int CachedDpi(std::atomic<int>& cached, int ScreenDpi::*axis) {
  int dpi = cached.load(std::memory_order_relaxed);
  // Two threads may both find 0 and both measure; relaxed order is enough because the number
  // guards no other data.
  if (dpi == 0) {
    dpi = ReadScreenDpi().*axis;
    cached.store(dpi, std::memory_order_relaxed);
  }
  return dpi;
}
}  // namespace

// At 120 dpi, 10 becomes 10 x 120 / 96 = 12.5, cut to 12.
int ScaleX(int v) { return ScaleByDpi(v, CachedDpi(g_dpiX, &ScreenDpi::x)); }
int ScaleY(int v) { return ScaleByDpi(v, CachedDpi(g_dpiY, &ScreenDpi::y)); }

BOOL MoveWindowScaled(CWnd* wnd, int x, int y, int width, int height, BOOL repaint) {
  if (!wnd || !wnd->GetSafeHwnd()) return FALSE;
  const ScreenDpi dpi = ReadScreenDpi();
  return ::MoveWindow(wnd->GetSafeHwnd(), ScaleByDpi(x, dpi.x), ScaleByDpi(y, dpi.y), ScaleByDpi(width, dpi.x),
                      ScaleByDpi(height, dpi.y), repaint);
}
