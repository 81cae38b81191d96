// The game's timed question box: a modal countdown box over the main window.
#pragma once

// "确定" and "取消", Cancel shown, no extra size, the focus where the box puts it; style as the
// timed message box takes it (0, 33, 65, ...). The button that closed the box (IDOK or IDCANCEL;
// a count that runs out answers as the box's style says).
int ShowTimedBox(const char* text, int seconds, int style);
