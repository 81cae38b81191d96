/*
 * Cuts a rectangle into pieces of a tiled bitmap, row by row, each with the point in the bitmap
 * where its copying starts.
 */
#include "framework/util/tile_layout.h"

#include <algorithm>

namespace {
// The offset inside a tile; also for positions left of or above the origin.
int TileOffset(int position, int size) { return ((position % size) + size) % size; }
}  // namespace

std::vector<BitmapTile> TileLayout(int left, int top, int right, int bottom, int bitmapWidth, int bitmapHeight) {
  std::vector<BitmapTile> tiles;
  if (right <= left || bottom <= top || bitmapWidth <= 0 || bitmapHeight <= 0) return tiles;
  for (int y = top, sy = TileOffset(top, bitmapHeight); y < bottom; sy = 0) {
    const int height = std::min(bitmapHeight - sy, bottom - y);
    // With bitmap width 10, left -3 and right 12 the columns are x -3 (source 7, width 3), 0
    // (width 10) and 10 (width 2).
    for (int x = left, sx = TileOffset(left, bitmapWidth); x < right; sx = 0) {
      const int width = std::min(bitmapWidth - sx, right - x);
      tiles.push_back({x, y, width, height, sx, sy});
      x += width;
    }
    y += height;
  }
  return tiles;
}
