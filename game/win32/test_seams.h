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

// The table view's pauses of the UI thread (500 ms to show a face-up play, 2 s for cards laid
// open and before the automatic ready, 100 ms between two sounds): Sleep unless a test shortens
// them. nullptr restores Sleep.
using TablePauseFunction = void (*)(DWORD milliseconds);
void SetTablePauseFunction(TablePauseFunction pause);
// The table view's message boxes (an error text, the bid dialog's checks), with the program's
// title: MessageBox unless a test answers them; the function returns the button. nullptr
// restores MessageBox.
using TableMessageBoxFunction = int (*)(HWND owner, const char* text, const char* title, UINT style);
void SetTableMessageBoxFunction(TableMessageBoxFunction box);

// The screen size from which the main frame takes its pane sizes (main_frame.cpp): the system's
// screen unless a test sets one; 0, 0 puts the system's back.
void SetFrameScreenSizeForTesting(int width, int height);
