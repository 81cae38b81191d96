// Whether a control's command is the user's. Any program of the desktop can send any window
// WM_COMMAND with any id, with or without a control's handle; a real click or key only comes
// from a control that the user can reach. So a button's handler acts only while its button is
// live, and drops the command otherwise.
#pragma once

#include "platform/classlib/classlib.h"

// The user can work the window now: it exists, it and every window it lies in show, and none
// of them is disabled (a modal box disables the window that owns it).
bool IsWindowLive(HWND window);

// The control `id` of `parent` is live. When it is not (hidden, disabled, or no such control),
// the command is dropped with a line of the drop log naming `where` and the id.
bool IsControlCommandLive(const CWnd* parent, int id, const char* where);
