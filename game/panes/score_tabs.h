// The score board's hand-drawn strip of tabs without a window: where each tab lies, the
// polygon it is drawn as, and which tab a point hits. Tabs overlap by half the strip's height;
// the current tab is drawn last, on top of its neighbours.
#pragma once

#include <vector>

struct TabPoint {
  int x, y;
};

struct TabShape {
  int tab;          // index
  int x;            // left edge of its title rectangle (x, 0, x + width, height)
  int width;
  TabPoint outline[5];  // (x - h/2, h), (x, 0), (x + w, 0), (x + w + h/2, h), (x - h/2, h)
};

// The tabs in drawing order: every tab but the current one from left to right, then the
// current one. widths: one per tab; height: the strip's.
std::vector<TabShape> TabDrawOrder(const std::vector<int>& widths, int current, int height);

// The polygon against which a tab other than the current one is hit: its right side reaches
// a quarter of the strip's height out; its left side too when it lies right after the current
// tab (which covers its slanted edge), else half the height.
std::vector<TabPoint> TabHitPolygon(int x0, int width, int height, bool rightAfterCurrent);

// The tab under (x, y): the first tab other than the current one whose polygon holds the
// point; the current tab when none does (also with no tabs: -1 then).
int HitTestTab(const std::vector<int>& widths, int current, int height, int x, int y);

// Whether the point lies inside the polygon (even-odd rule, a pixel taken at its centre).
bool PolygonContains(const std::vector<TabPoint>& polygon, int x, int y);
