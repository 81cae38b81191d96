// The client's messages to its own windows, posted or sent so that the receiver can
// tell them from the same message of another program on the desktop (see
// framework/app/own_messages.h and framework/app/issued_blocks.h; the comm thread posts its own
// thread messages itself).
#pragma once

#include <windows.h>

#include <string>

// Posts an integer message that the receiver takes with TakeOwnWindowMessage.
BOOL PostOwnMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Sends it to a window of this thread (0 and a log line for another thread's window).
LRESULT SendOwnMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// True for a message of the client's own, taken; false and a log line naming what was dropped
// for any other.
bool TakeOwnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const char* what);

// Sends a text to one of the client's windows as an issued copy in wParam, lent for the send:
// the receiver reads it with ReadLentText, and it is freed here once the send returns.
LRESULT SendIssuedText(HWND window, UINT message, const char* text, LPARAM lParam = 0);
// The text of a lent copy in the word; false and a log line naming what was dropped for a word
// that names no issued block (never read).
bool ReadLentText(WPARAM word, std::string* text, const char* what);
