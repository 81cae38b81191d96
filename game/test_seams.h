// Every process-wide behaviour of the game's windows that a test may replace. Each setter
// changes the whole process at once: install before the code under test runs, and restore the
// default when done.
#pragma once

#include <windows.h>

// The step of the timed notice's countdown (timed_notice_dialog.cpp): 1000 ms unless a test
// changes it so that no step comes by itself.
void SetTimedNoticeTickInterval(UINT milliseconds);

// The step of the bid dialog's countdown (bid_dialog.cpp): 1000 ms unless a test changes it so
// that no step comes by itself.
void SetBidCountdownTickInterval(UINT milliseconds);
