// A 32-bit picture in memory for tests to draw onto with GDI, then look at or keep.
#pragma once

#include <windows.h>

#include "tests/support/screen_capture.h"

class PictureSheet {
 public:
  PictureSheet(int width, int height, COLORREF fill);
  ~PictureSheet();
  PictureSheet(const PictureSheet&) = delete;
  PictureSheet& operator=(const PictureSheet&) = delete;

  HDC Dc() const { return m_dc; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // Draws the bitmap at (x, y) in its own size, through a memory context.
  void DrawBitmap(HBITMAP bitmap, int x, int y);
  ScreenImage Image() const;

 private:
  int m_width, m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  void* m_bits = nullptr;
};
