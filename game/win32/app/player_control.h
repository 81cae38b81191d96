// Showing and hiding the table's playing controls (the buttons only a seated player uses).
#pragma once

#include "platform/classlib/classlib.h"

// A watcher never gets the control shown. Hiding tells the skin library first; the control is
// enabled when shown and disabled when hidden.
void ShowPlayerControl(CWnd* control, BOOL show, BOOL watching);
