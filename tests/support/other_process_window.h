// A window that belongs to another process than the test's, for the checks of who sent a
// message: the desktop window, which the system's desktop process owns (under Wine, explorer).
#pragma once

#include <windows.h>

inline HWND WindowOfAnotherProcess() { return GetDesktopWindow(); }

// Whether the window is owned by a process other than the calling one.
inline bool IsOfAnotherProcess(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process != 0 && process != GetCurrentProcessId();
}
