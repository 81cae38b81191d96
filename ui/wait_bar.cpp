/*
 * Shows a peak of foreground colour travelling across six bands. SetColors computes the bands and
 * their brushes and has to run before any band is drawn; Start only sets the timer. Each tick then
 * rotates the colours, rebuilds the brushes and paints at once, without waiting for a paint
 * message.
 */
#include "ui/wait_bar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT_PTR kTimer = 1;

int Channel(COLORREF colour, int index) { return static_cast<int>((colour >> (8 * index)) & 0xFF); }

}  // namespace

BEGIN_MESSAGE_MAP(CWaitBar, CStatic)
  ON_WM_TIMER()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CWaitBar::BandColors CWaitBar::MakeBands(COLORREF foreground, COLORREF background, int peakIndex) {
  BandColors bands{};
  int peak = std::clamp(peakIndex, 0, kBands - 1);
  int step[3];
  for (int c = 0; c < 3; ++c) {
    // Black on white with peak 3 gives -255 / 3 = -85 per channel, so the bands are 255, 170, 85,
    // 0, 85, 170.
    double difference = Channel(foreground, c) - Channel(background, c);
    step[c] = peak ? static_cast<int>(std::lround(difference / peak)) : 0;  // halves away from zero
  }
  bands[peak] = foreground;
  auto towardsBackground = [&](COLORREF from) {
    int value[3];
    for (int c = 0; c < 3; ++c) {
      int v = Channel(from, c) - step[c];
      int floor = Channel(background, c);
      // Rounded steps can overshoot: from 5 to 0 in three steps of 2 gives 3, 1, -1, and the last
      // becomes 0.
      value[c] = step[c] >= 0 ? std::max(v, floor) : std::min(v, floor);
    }
    return RGB(value[0], value[1], value[2]);
  };
  for (int i = peak - 1; i >= 0; --i) bands[i] = towardsBackground(bands[i + 1]);
  for (int i = peak + 1; i < kBands; ++i) bands[i] = towardsBackground(bands[i - 1]);
  return bands;
}

void CWaitBar::SetColors(COLORREF foreground, COLORREF background) {
  m_foreground = foreground;
  m_background = background;
  m_colors = MakeBands(foreground, background, m_peakIndex);
  RemakeBrushes();
}

void CWaitBar::RemakeBrushes() {
  for (int i = 0; i < kBands; ++i) {
    // Without this, every tick would leak six GDI brushes.
    m_brushes[i].DeleteObject();
    m_brushes[i].CreateSolidBrush(m_colors[i]);
  }
}

void CWaitBar::Start(UINT period) {
  KillTimer(kTimer);
  SetTimer(kTimer, period);
}

void CWaitBar::Stop() { KillTimer(kTimer); }

void CWaitBar::OnTimer(UINT_PTR id) {
  if (id == kTimer) {
    if (m_rotateRight) {
      // Reverse iterators turn the rotation round: the last band moves to the front and the others
      // shift up one place.
      std::rotate(m_colors.rbegin(), m_colors.rbegin() + 1, m_colors.rend());
    } else {
      std::rotate(m_colors.begin(), m_colors.begin() + 1, m_colors.end());
    }
    RemakeBrushes();
    Redraw();
  }
  CStatic::OnTimer(id);
}

void CWaitBar::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
}

void CWaitBar::Redraw() {
  CClientDC dc(this);
  Paint(&dc);
}

void CWaitBar::Paint(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CBrush background(m_background);
  dc->FillRect(&client, &background);
  if (!m_brushes[0].m_hObject) return;  // no colours yet
  int extent = m_sideBySide ? client.right : client.bottom;
  int band = extent / kBands;
  for (int i = 0; i < kBands; ++i) {
    CRect r = client;
    int start = band * i;
    // The last band takes the remainder: for an extent of 100 the bands are 16 wide and the last
    // covers 80 to 100.
    int end = i == kBands - 1 ? extent : start + band;
    if (m_sideBySide) {
      r.left = client.left + start;
      r.right = client.left + end;
    } else {
      r.top = client.top + start;
      r.bottom = client.top + end;
    }
    dc->FillRect(&r, &m_brushes[i]);
  }
}
