// Every process-wide behaviour of the game's windows that a test may replace. Each setter
// changes the whole process at once: install before the code under test runs, and restore the
// default when done.
#pragma once

#include <windows.h>

// The step of the timed notice's countdown (timed_notice_dialog.cpp): 1000 ms unless a test
// changes it so that no step comes by itself.
void SetTimedNoticeTickInterval(UINT milliseconds);

// The screen size from which the main frame takes its pane sizes (main_frame.cpp): the system's
// screen unless a test sets one; 0, 0 puts the system's back.
void SetFrameScreenSizeForTesting(int width, int height);
