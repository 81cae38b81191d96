/*
 * Draws a splitter window's bars and borders in one of several styles. The base class paints first
 * where a bar is concerned, and the chosen style then covers it with a flat colour or with a
 * bitmap tiled over the bar, optionally with a grip on top.
 */
#include "ui/skin_splitter_wnd.h"

IMPLEMENT_DYNAMIC(CSkinSplitterWnd, CSplitterWnd)

namespace {

// The remainder in C++ keeps the sign of the value; this one is never negative for a positive by:
// Mod(-3, 8) is 5.
int Mod(int value, int by) { return ((value % by) + by) % by; }

CSize BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info)) return CSize();
  return CSize(info.bmWidth, info.bmHeight);
}

}  // namespace

std::vector<BarTile> SplitterBarTiles(const CRect& bar, CSize bitmap) {
  std::vector<BarTile> tiles;
  // A tile size of zero would also keep the loops below from advancing.
  if (bitmap.cx <= 0 || bitmap.cy <= 0 || bar.IsRectEmpty()) return tiles;
  // The tiles lie on a grid fixed at the origin, so the pattern does not shift with the bar. A bar
  // starting at 10 with 8-pixel tiles begins at x = 8, and its first piece is drawn at 10 from
  // source column 2.
  for (int y = bar.top - Mod(bar.top, bitmap.cy); y < bar.bottom; y += bitmap.cy) {
    for (int x = bar.left - Mod(bar.left, bitmap.cx); x < bar.right; x += bitmap.cx) {
      CRect dest(std::max<int>(x, bar.left), std::max<int>(y, bar.top), std::min<int>(x + bitmap.cx, bar.right),
                 std::min<int>(y + bitmap.cy, bar.bottom));
      tiles.push_back({dest, CPoint(dest.left - x, dest.top - y)});
    }
  }
  return tiles;
}

CSkinSplitterWnd::CSkinSplitterWnd() : m_flatColor(::GetSysColor(COLOR_BTNSHADOW)) {
  m_cxSplitter = m_cySplitter = 5;
  m_cxSplitterGap = m_cySplitterGap = 5;
  m_cxBorder = m_cyBorder = 1;
  m_cxBorderShare = m_cyBorderShare = 0;
}

// Only the handles are stored, so the bitmaps must outlive their use in drawing.
void CSkinSplitterWnd::SetBarBitmaps(HBITMAP verticalBar, HBITMAP horizontalBar) {
  m_verticalBar = verticalBar;
  m_horizontalBar = horizontalBar;
}

void CSkinSplitterWnd::RecalcLayout() { CSplitterWnd::RecalcLayout(); }

void CSkinSplitterWnd::TileBitmap(CDC* dc, HBITMAP bitmap, const CRect& bar) {
  const CSize size = BitmapSize(bitmap);
  const std::vector<BarTile> tiles = SplitterBarTiles(bar, size);
  if (tiles.empty()) return;
  CDC source;
  if (!source.CreateCompatibleDC(dc)) return;
  HGDIOBJ old = ::SelectObject(source, bitmap);
  for (const BarTile& tile : tiles)
    dc->BitBlt(tile.dest.left, tile.dest.top, tile.dest.Width(), tile.dest.Height(), &source, tile.source.x,
               tile.source.y, SRCCOPY);
  ::SelectObject(source, old);
}

void CSkinSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (m_barStyle < kStyle3d || m_barStyle > kStyleFlat) return;
  // Without a device context the base class only invalidates the area.
  if (!dc) {
    CSplitterWnd::OnDrawSplitter(dc, type, rect);
    return;
  }
  if (type == splitBorder) {
    switch (m_barStyle) {
      case kStyle3d: Draw3dRect(dc, rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT)); break;
      case kStyleFlat3d: Draw3dRect(dc, rect, ::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_BTNHIGHLIGHT)); break;
      case kStyleFlat: Draw3dRect(dc, rect, m_flatColor, m_flatColor); break;
      default: break;  // the bitmap styles draw no border
    }
    return;
  }
  CSplitterWnd::OnDrawSplitter(dc, type, rect);
  // Other parts, such as the split box, keep the base look.
  if (type != splitBar) return;
  switch (m_barStyle) {
    case kStyleFlat3d:
    case kStyleFlat: dc->FillSolidRect(&rect, m_flatColor); break;
    case kStyleBitmap:
    case kStyleBitmapGrip: {
      // The bar between rows is wider than tall.
      TileBitmap(dc, rect.Width() > rect.Height() ? m_horizontalBar : m_verticalBar, rect);
      if (m_barStyle == kStyleBitmapGrip && m_grip) {
        const CSize grip = BitmapSize(m_grip);
        CDC source;
        if (source.CreateCompatibleDC(dc)) {
          HGDIOBJ old = ::SelectObject(source, m_grip);
          // Drawn after the tiles, unscaled, at the bar's top left corner.
          dc->BitBlt(rect.left, rect.top, grip.cx, grip.cy, &source, 0, 0, SRCCOPY);
          ::SelectObject(source, old);
        }
      }
      break;
    }
    default: break;
  }
}
