// Small drawing helpers of the panes: a one-pixel line, a tiled background, text extents.
#pragma once

#include "platform/classlib/classlib.h"

// A solid one-pixel line of colour from (x1, y) to (x2, y), the end point left out.
void DrawHLine(HDC dc, COLORREF colour, int x1, int x2, int y);
// Covers rect with copies of bitmap lined up with the device origin; with no bitmap (width 0)
// fills it with colour.
void TileBitmap(CDC* dc, const CRect& rect, HBITMAP bitmap, COLORREF colour);
// The extent of text in font on dc (the font the dc had is put back). Returns out.
SIZE& GetTextSize(SIZE& out, CDC* dc, CFont* font, const char* text);
