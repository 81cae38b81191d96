/*
 * Turns a row of colour stops into runs of solid colour and paints them along one of four
 * directions. Draw asks MakeBandsRotated for the runs. That calls MakeBands, which walks the gaps
 * between stops and has InterpolateBands cut each gap into steps. Positions are distances from the
 * direction's leading edge until BandRect maps them to the rectangle. SetColors must come before
 * drawing, and it also discards the palette that CreateGradientPalette builds on demand and keeps.
 */
#include "ui/gradient_fill.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

namespace {

// A COLORREF holds red in its lowest byte, so index 0 is red, 1 green and 2 blue.
int Channel(COLORREF colour, int index) { return static_cast<int>((colour >> (8 * index)) & 0xFF); }

}  // namespace

void CGradientFill::SetColors(int count, ...) {
  m_colors.clear();
  m_percentages.clear();
  va_list args;
  va_start(args, count);
  // The arguments are read unchecked as COLORREF, so the caller must pass exactly count values of
  // that type.
  for (int i = 0; i < count; ++i) m_colors.push_back(va_arg(args, COLORREF));
  va_end(args);
  // There is one share per gap, not per stop: five stops give four shares of 25. A single stop has
  // no gap and leaves the shares empty.
  if (count > 1) m_percentages.assign(static_cast<size_t>(count - 1), 100.0 / (count - 1));
  // The palette was built from the old stops. CreateGradientPalette makes a new one only when no
  // handle is left.
  m_palette.DeleteObject();
}

CRect CGradientFill::BandRect(const CRect& rect, int from, int to) const {
  bool vertical = m_direction == kTopToBottom || m_direction == kBottomToTop;
  int extent = vertical ? rect.Height() : rect.Width();
  if (to == -1) to = extent;
  CRect band = rect;
  switch (m_direction) {
    // The reversed directions measure from the far edge: in a rectangle from 0 to 100, positions
    // 10 to 30 become left 70 and right 90.
    case kRightToLeft: band.left = rect.right - to; band.right = rect.right - from; break;
    case kTopToBottom: band.top = rect.top + from; band.bottom = rect.top + to; break;
    case kBottomToTop: band.top = rect.bottom - to; band.bottom = rect.bottom - from; break;
    default: band.left = rect.left + from; band.right = rect.left + to; break;
  }
  return band;
}

ColorBandList CGradientFill::InterpolateBands(COLORREF fromColour, COLORREF toColour, int length, int start, int end,
                                              int stepLimit) {
  ColorBandList bands;
  if (end == -1) end = length;
  if (length <= 0) return bands;
  int difference[3];
  int steps = 0;
  for (int c = 0; c < 3; ++c) {
    difference[c] = Channel(toColour, c) - Channel(fromColour, c);
    steps = std::max(steps, std::abs(difference[c]));
  }
  // The limit compares unsigned: -1 means no limit.
  if (static_cast<unsigned>(steps) > static_cast<unsigned>(stepLimit)) steps = stepLimit;
  // At least one step keeps the divisions below valid when both colours are equal. No more steps
  // than pixels means that no span is empty.
  steps = std::max(1, std::min(steps, length));
  for (int k = 0; k < steps; ++k) {
    // Spans are cut by multiplying first, so rounding never adds up. A length of 10 in 4 steps
    // breaks at 0, 2, 5, 7 and 10. The product is taken in 64 bits so that it can't overflow.
    int spanStart = static_cast<int>(static_cast<long long>(k) * length / steps);
    int spanEnd = k == steps - 1 ? length : static_cast<int>(static_cast<long long>(k + 1) * length / steps);
    if (spanEnd <= start) continue;
    // Only the part inside [start, end) counts. With those spans and a range of 3 to 6, the second
    // gives 2 pixels and the third 1, together the 3 asked for.
    int width = std::min(spanEnd, end) - std::max(spanStart, start);
    if (width > 0) {
      // k stops one short of steps, so toColour itself is not reached here; the next gap begins
      // with it.
      bands.push_back({RGB(Channel(fromColour, 0) + k * difference[0] / steps,
                           Channel(fromColour, 1) + k * difference[1] / steps,
                           Channel(fromColour, 2) + k * difference[2] / steps),
                       width});
    }
    if (spanEnd >= end) break;
  }
  return bands;
}

ColorBandList CGradientFill::MakeBands(int total, int from, int to, int stepLimit) {
  if (to == -1) to = total;
  if (m_colors.empty()) return {};
  if (m_colors.size() == 1) return {{m_colors[0], to - from}};
  int gaps = static_cast<int>(m_colors.size()) - 1;
  // Shared out among the gaps as an unsigned count, so that "no limit" stays no limit.
  int gapLimit = static_cast<int>(static_cast<unsigned>(stepLimit) / static_cast<unsigned>(gaps));
  ColorBandList bands;
  double sum = 0;
  int gapStart = 0;
  for (int i = 0; i < gaps; ++i) {
    sum += m_percentages[static_cast<size_t>(i)];
    // The last gap ends at total whatever the shares add up to. Three equal gaps over 100 end at
    // 33, 66 and 100, so truncation loses no pixel.
    int gapEnd = i == gaps - 1 ? total : static_cast<int>(sum * total * 0.01);
    if (gapEnd > from) {
      // The range is handed over relative to the gap's start, while the length stays that of the
      // whole gap, so a partial repaint gets the same colours as a full one.
      ColorBandList part = InterpolateBands(m_colors[static_cast<size_t>(i)], m_colors[static_cast<size_t>(i) + 1],
                                            gapEnd - gapStart, std::max(gapStart, from) - gapStart,
                                            std::min(to, gapEnd) - gapStart, gapLimit);
      bands.insert(bands.end(), part.begin(), part.end());
      if (gapEnd >= to) break;
    }
    gapStart = gapEnd;
  }
  return bands;
}

ColorBandList CGradientFill::MakeBandsRotated(int rotation, int total, int from, int to, int stepLimit) {
  if (to == -1) to = total;
  if (total == 0 || rotation % total == 0 || m_colors.size() == 1) return MakeBands(total, from, to, stepLimit);
  // The whole pattern is built before it is clipped, because after the shift the wanted range may
  // come from both of its ends.
  ColorBandList whole = MakeBands(total, 0, total, stepLimit);
  if (whole.size() < 2) return {{m_colors.empty() ? 0 : m_colors[0], to - from}};

  // The last `shift` pixels of the pattern go to its front.
  int shift = ((rotation % total) + total) % total;
  int cut = total - shift;
  ColorBandList head, tail;
  int position = 0;
  for (const ColorBand& band : whole) {
    int end = position + band.width;
    if (end <= cut) {
      head.push_back(band);
    } else if (position >= cut) {
      tail.push_back(band);
    } else {
      head.push_back({band.colour, cut - position});
      // A band across the cut is split. With total 10, rotation 3 and two bands of 5, the cut is
      // at 7: the second band leaves 2 pixels in head and 3 in tail, giving widths 3, 5, 2.
      tail.push_back({band.colour, end - cut});
    }
    position = end;
  }
  tail.insert(tail.end(), head.begin(), head.end());

  ColorBandList clipped;
  position = 0;
  for (const ColorBand& band : tail) {
    int start = std::max(position, from);
    int end = std::min(position + band.width, to);
    if (end > start) clipped.push_back({band.colour, end - start});
    position += band.width;
    if (position >= to) break;
  }
  return clipped;
}

void CGradientFill::CreateGradientPalette() {
  if (!m_usePalette || m_palette.m_hObject) return;
  // Every band is at least one position wide, so a pattern of kPaletteSteps positions can't give
  // more entries than that.
  ColorBandList bands = MakeBands(kPaletteSteps, 0, kPaletteSteps, kPaletteSteps);
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * bands.size());
  auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(bands.size());
  PALETTEENTRY* entries = palette->palPalEntry;
  for (size_t i = 0; i < bands.size(); ++i) {
    entries[i] = {GetRValue(bands[i].colour), GetGValue(bands[i].colour), GetBValue(bands[i].colour), 0};
  }
  m_palette.CreatePalette(palette);
}

void CGradientFill::Draw(CDC* dc, const CRect& rect, int from, int to, int rotation) {
  bool paletteDevice = (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
  // Below 256 colours the steps could not be told apart, so the area gets the first stop's colour
  // alone.
  if (!paletteDevice && dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) < 8) {
    CRect area = BandRect(rect, from, to);
    if (!m_colors.empty()) dc->FillSolidRect(&area, m_colors[0]);
    return;
  }
  bool vertical = m_direction == kTopToBottom || m_direction == kBottomToTop;
  int extent = vertical ? rect.Height() : rect.Width();
  if (to == -1) to = extent;
  // The scale stretches the pattern, not the rectangle: at 2, an extent of 100 shows half of a
  // 200-pixel pattern.
  int total = static_cast<int>(extent * m_scale);
  ColorBandList bands = MakeBandsRotated(rotation, total, from, to, paletteDevice ? kPaletteSteps : kNoStepLimit);

  CPalette* oldPalette = nullptr;
  bool usingPalette = paletteDevice && m_usePalette;
  if (usingPalette) {
    CreateGradientPalette();
    oldPalette = dc->SelectPalette(&m_palette, FALSE);
    dc->RealizePalette();
  }
  int position = from;
  for (const ColorBand& band : bands) {
    CRect area = BandRect(rect, position, position + band.width);
    COLORREF colour = usingPalette ? (band.colour | 0x02000000) : band.colour;  // palette-relative
    if (paletteDevice) {
      CBrush brush(colour);
      dc->FillRect(&area, &brush);
    } else {
      dc->FillSolidRect(&area, colour);
    }
    position += band.width;
  }
  // The old palette goes back in so that m_palette is not left selected when it is deleted later.
  if (usingPalette) dc->SelectPalette(oldPalette, FALSE);
}
