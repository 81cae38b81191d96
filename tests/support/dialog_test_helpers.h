// Helpers of the dialog tests: rectangles in failure messages, and template places in pixels.
#pragma once

#include <ostream>

#include "platform/classlib/classlib.h"

inline void PrintTo(const CRect& rect, std::ostream* os) {
  *os << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

// The pixels of a control placed at (x, y) with size (width, height) in the dialog's units: the
// dialog manager converts the place and the size each on its own.
inline CRect TemplatePlace(HWND dialog, int x, int y, int width, int height) {
  CRect place(x, y, width, height);
  ::MapDialogRect(dialog, &place);
  return CRect(place.left, place.top, place.left + place.right, place.top + place.bottom);
}
