// A multi-stop gradient painted as solid bands, one fill per band: each band changes the
// dominant channel by about one unit, so no per-pixel work is needed.
#pragma once

#include <vector>

#include "platform/classlib/classlib.h"

struct ColorBand {
  COLORREF colour;
  int width;
};
using ColorBandList = std::vector<ColorBand>;

class CGradientFill {
 public:
  enum Direction { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };
  static constexpr int kNoStepLimit = -1;
  static constexpr int kPaletteSteps = 236;

  CGradientFill() = default;
  virtual ~CGradientFill() = default;

  // count stops, the gaps between them equal shares of the length.
  void SetColors(int count, ...);
  void SetDirection(int direction) { m_direction = direction; }

  // Paints rect from position from to position to (-1: the whole extent) along the direction,
  // the band pattern shifted cyclically by rotation pixels.
  virtual void Draw(CDC* dc, const CRect& rect, int from, int to, int rotation);
  virtual ColorBandList MakeBandsRotated(int rotation, int total, int from, int to, int stepLimit);
  virtual ColorBandList MakeBands(int total, int from, int to, int stepLimit);
  // The bands of [start, end) of one gap of that length (end -1: the length).
  virtual ColorBandList InterpolateBands(COLORREF fromColour, COLORREF toColour, int length, int start, int end,
                                         int stepLimit);

  void CreateGradientPalette();
  // The part of rect between the two positions, measured from the direction's leading edge.
  CRect BandRect(const CRect& rect, int from, int to) const;

 protected:
  std::vector<COLORREF> m_colors;
  BOOL m_usePalette = FALSE;
  CPalette m_palette;
  std::vector<double> m_percentages;
  int m_direction = kLeftToRight;
  float m_scale = 1.0f;
};
