// The framework's own window and thread messages between the UI thread, the comm thread and
// the frame.
#pragma once

#include <windows.h>

// To the comm thread (PostThreadMessage).
constexpr UINT WM_COMMTHREAD_SET_TARGET = 0x854D;  // wParam the main frame
constexpr UINT WM_COMMTHREAD_QUIT = 0x854E;
constexpr UINT WM_COMMTHREAD_WAIT_TEXT = 0x8550;   // wParam an issued text or 0 (hide), lParam seconds

// To the wait dialog and the frame: wParam an issued copy of a skin.ini path (for the dialog).
constexpr UINT WM_SKIN_CHANGE = 0x85B4;
