// What the table view's source files share: the UI thread's pauses and the view's message
// boxes, both replaceable by tests (game/win32/test_seams.h).
#pragma once

#include <windows.h>

void TablePause(DWORD milliseconds);
int TableMessageBox(HWND owner, const char* text, UINT style);
