// Where the copies of a tiled bitmap go when the tiles line up with the device origin.
#pragma once

#include <vector>

struct BitmapTile {
  int x, y;           // target position
  int width, height;  // clipped to the rectangle
  int sourceX, sourceY;
};

// The tiles that cover the rectangle [left, right) x [top, bottom) with a bitmap of
// bitmapWidth x bitmapHeight whose copies start at every multiple of its size: the first column
// starts inside the bitmap at left modulo its width, the first row at top modulo its height.
// None for an empty rectangle or bitmap.
std::vector<BitmapTile> TileLayout(int left, int top, int right, int bottom, int bitmapWidth, int bitmapHeight);
