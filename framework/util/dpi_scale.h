// Sizes laid out for 96 dots per inch, scaled to the screen's resolution.
#pragma once

// value x dpi / 96, truncated toward zero.
int ScaleByDpi(int value, int dpi);
