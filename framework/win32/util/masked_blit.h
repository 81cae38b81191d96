// Blits that leave part of the source out: by a key colour, or by a ready monochrome mask.
#pragma once

#include <windows.h>

// Copies the w x h rectangle of source at (sx, sy) to (x, y) of target, leaving every pixel of
// the key colour transparent.
void BlitWithColorKey(HDC target, int x, int y, int w, int h, HDC source, int sx, int sy, COLORREF key);
// The same with a monochrome mask (1 = transparent) read at the same position (sx, sy) as the
// source; key has no effect and is kept for the callers that pass one.
void BlitWithMask(HDC target, int x, int y, int w, int h, HDC source, HDC mask, int sx, int sy, COLORREF key);
