// Layout sizes given for 96 dots per inch, scaled to the screen.
#pragma once

#include "platform/classlib/classlib.h"

// v x the screen's LOGPIXELSX (LOGPIXELSY) / 96, truncated; the resolution is read once.
int ScaleX(int v);
int ScaleY(int v);
// MoveWindow with x and width scaled horizontally, y and height vertically; reads the
// resolution on every call. FALSE for no window.
BOOL MoveWindowScaled(CWnd* wnd, int x, int y, int width, int height, BOOL repaint);
