/*
 * Draws lines and tiled backgrounds and measures text on a device context that the caller owns.
 * Objects selected for the work are swapped out again before the function returns, so the caller's
 * context keeps its own pen and font.
 */
#include "framework/win32/util/gdi_helpers.h"

#include "framework/util/tile_layout.h"

#include <cstring>

void DrawHLine(HDC dc, COLORREF colour, int x1, int x2, int y) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  if (!pen) return;
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y, nullptr);
  ::LineTo(dc, x2, y);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void TileBitmap(CDC* dc, const CRect& rect, HBITMAP bitmap, COLORREF colour) {
  BITMAP info{};
  // A null handle, one GetObject rejects, or an empty size falls back to the colour, so TileLayout
  // gets only positive tile sizes.
  if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
    dc->FillSolidRect(&rect, colour);
    return;
  }
  CDC source;
  if (!source.CreateCompatibleDC(dc)) return;
  HGDIOBJ old = ::SelectObject(source, bitmap);
  for (const BitmapTile& tile :
       TileLayout(rect.left, rect.top, rect.right, rect.bottom, info.bmWidth, info.bmHeight))
    dc->BitBlt(tile.x, tile.y, tile.width, tile.height, &source, tile.sourceX, tile.sourceY, SRCCOPY);
  ::SelectObject(source, old);
}

SIZE& GetTextSize(SIZE& out, CDC* dc, CFont* font, const char* text) {
  // With a null font the text is measured in whatever font dc already holds, and nothing needs
  // putting back.
  HGDIOBJ old = font ? ::SelectObject(dc->m_hDC, *font) : nullptr;
  out = dc->GetTextExtent(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
  if (old) ::SelectObject(dc->m_hDC, old);
  return out;
}
