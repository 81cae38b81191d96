// The main frame's splitter: thin bars (5 pixels, 1-pixel borders) drawn in one of five styles,
// two of them tiled with the skin's bar bitmaps.
#pragma once

#include <vector>

#include "platform/classlib/classlib.h"
#include "platform/classlib/cl_splitter.h"

// One tile of a bar bitmap: where it lands and from which point of the bitmap it is taken.
struct BarTile {
  CRect dest;
  CPoint source;
};

// Tiles of a bitmap over bar, aligned to the splitter's origin rather than to the bar: the
// first tile comes from (left mod width, top mod height); every tile is clipped to the bar.
std::vector<BarTile> SplitterBarTiles(const CRect& bar, CSize bitmap);

class CSkinSplitterWnd : public CSplitterWnd {
  DECLARE_DYNAMIC(CSkinSplitterWnd)

 public:
  enum BarStyle { kStyle3d = 0, kStyleFlat3d = 1, kStyleBitmap = 2, kStyleBitmapGrip = 3, kStyleFlat = 4 };

  CSkinSplitterWnd();

  // Not owned: the owner frees them.
  void SetBarBitmaps(HBITMAP verticalBar, HBITMAP horizontalBar);
  // No repaint: the caller lays out or redraws.
  void SetBarStyle(int style) { m_barStyle = style; }
  int GetBarStyle() const { return m_barStyle; }

  void RecalcLayout() override;
  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;

 protected:
  static void TileBitmap(CDC* dc, HBITMAP bitmap, const CRect& bar);

  int m_barStyle = kStyle3d;
  COLORREF m_flatColor;
  HBITMAP m_verticalBar = nullptr;
  HBITMAP m_horizontalBar = nullptr;
  HBITMAP m_grip = nullptr;
};
