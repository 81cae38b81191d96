/*
 * Lays the tabs out from left to right, for drawing and for hits. TabDrawOrder and HitTestTab each
 * walk the widths themselves, starting half the height in and stepping by width plus half the
 * height, so the two walks must stay alike or clicks would miss the drawn tabs.
 */
#include "game/panes/score_tabs.h"

#include <cstddef>

std::vector<TabShape> TabDrawOrder(const std::vector<int>& widths, int current, int height) {
  std::vector<TabShape> order;
  const int half = height / 2;
  int x = half;
  TabShape top{};
  bool hasTop = false;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i];
    TabShape shape{static_cast<int>(i), x, w,
                   {{x - half, height}, {x, 0}, {x + w, 0}, {x + w + half, height}, {x - half, height}}};
    if (static_cast<int>(i) == current) {
      top = shape;
      hasTop = true;
    } else {
      order.push_back(shape);
    }
    // With height 20 and widths 50 and 60, the tabs start at 10 and 70; their outlines span 0 to
    // 70 and 60 to 140 and so overlap by 10.
    x += w + half;
  }
  if (hasTop) order.push_back(top);
  return order;
}

std::vector<TabPoint> TabHitPolygon(int x0, int width, int height, bool rightAfterCurrent) {
  std::vector<TabPoint> polygon = {
      {x0, 0}, {x0 + width, 0}, {x0 + width + height / 4, height / 2}, {x0 + width, height}};
  if (rightAfterCurrent) {
    polygon.push_back({x0, height});
    polygon.push_back({x0 - height / 4, height / 2});
    polygon.push_back({x0, 0});
  } else {
    polygon.push_back({x0 - height / 2, height});
    polygon.push_back({x0, 0});
  }
  return polygon;
}

bool PolygonContains(const std::vector<TabPoint>& polygon, int x, int y) {
  // Crossings of a ray from the pixel's centre to the right, in half-pixel units so that the
  // arithmetic stays whole.
  const long long px = 2LL * x + 1;
  // Odd, while doubled corner heights are even: the ray can never run through a corner, and level
  // edges are skipped below.
  const long long py = 2LL * y + 1;
  bool inside = false;
  const size_t n = polygon.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const long long xi = 2LL * polygon[i].x, yi = 2LL * polygon[i].y;
    const long long xj = 2LL * polygon[j].x, yj = 2LL * polygon[j].y;
    if ((yi > py) == (yj > py)) continue;
    // x of the edge at py, compared without division: px < xi + (py - yi) * (xj - xi) / (yj - yi)
    const long long lhs = (px - xi) * (yj - yi);
    const long long rhs = (py - yi) * (xj - xi);
    // Multiplying by a negative yj - yi turns the inequality round, hence the two comparisons.
    if (yj > yi ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}

int HitTestTab(const std::vector<int>& widths, int current, int height, int x, int y) {
  if (widths.empty()) return -1;
  int x0 = height / 2;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int tab = static_cast<int>(i);
    const int w = widths[i];
    if (tab != current) {
      const bool afterCurrent = tab == current + 1;
      if (PolygonContains(TabHitPolygon(x0, w, height, afterCurrent), x, y)) return tab;
    }
    x0 += w + height / 2;
  }
  return current;
}
