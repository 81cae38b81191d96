// The timed message boxes (template 143) that a test's client has open: their window, text,
// count and button captions, found among the visible dialogs of this thread or of a process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct OpenBox {
  HWND window;
  std::string text;
  std::string seconds;
  std::string ok;
  std::string cancel;
};

// The visible boxes of this thread, oldest first.
std::vector<OpenBox> OpenBoxes();
// The visible boxes of that process (another program's client).
std::vector<OpenBox> OpenBoxesOf(DWORD processId);
