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

// The text of a dialog's control, which may belong to another process: there the text the
// system keeps for the window is read, without a message, as a send to a window of a process
// that is ending can stay unanswered for good under Wine (a time-out included). "" when the
// control is missing.
std::string DialogItemText(HWND dialog, int id);

// The visible boxes of this thread, oldest first.
std::vector<OpenBox> OpenBoxes();
// The visible boxes of that process (another program's client).
std::vector<OpenBox> OpenBoxesOf(DWORD processId);
