// Every process-wide behaviour of the UI controls that a test may replace. Each setter changes
// the whole process at once: install before the code under test runs, and restore the default
// (nullptr) when done.
#pragma once

#include <windows.h>

// The system colours that the bitmap menus draw with (bitmap_menu_draw.cpp); nullptr:
// GetSysColor.
using SysColorSource = COLORREF (*)(int index);
void SetMenuSysColorSource(SysColorSource source);
