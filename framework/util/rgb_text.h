// Colours written as text in ini files: red, green and blue as decimal numbers between blanks.
#pragma once

#include "platform/compat/wintypes.h"

// "r g b" as a COLORREF (red in the low byte), each number kept to its low 8 bits. Fewer numbers
// repeat the last one read ("n" is grey n n n, "a b" is a b b); a null or empty text gives
// fallback. Each number is the decimal number at the start of its piece, 0 when there is none.
COLORREF ParseRgb(const char* text, COLORREF fallback);
