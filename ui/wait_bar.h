// The busy indicator of the wait dialog: six bands whose colours rise from the background to a
// foreground peak and fall again, rotating one place per timer tick.
#pragma once

#include <array>

#include "platform/classlib/classlib.h"

class CWaitBar : public CStatic {
 public:
  static constexpr int kBands = 6;
  using BandColors = std::array<COLORREF, kBands>;

  CWaitBar() = default;

  void SetColors(COLORREF foreground, COLORREF background);
  void Start(UINT period);
  void Stop();
  void Redraw();

  // The bands for a peak at band peakIndex: steps per channel towards the background,
  // never passing it.
  static BandColors MakeBands(COLORREF foreground, COLORREF background, int peakIndex);
  const BandColors& Colors() const { return m_colors; }

 protected:
  void OnTimer(UINT_PTR id);
  void OnPaint();
  void RemakeBrushes();
  void Paint(CDC* dc);

  BandColors m_colors{};
  COLORREF m_foreground = 0;
  COLORREF m_background = RGB(255, 255, 255);
  CBrush m_brushes[kBands];
  BOOL m_sideBySide = TRUE;
  BOOL m_rotateRight = TRUE;
  int m_peakIndex = 3;

  DECLARE_MESSAGE_MAP()
};
