// The main window's panes as the game's panes find each other: by walking the main window's
// child windows for a pane of a class. Any frame will do, so the panes do not depend on the
// main frame's class.
#pragma once

#include "platform/classlib/classlib.h"

// The thread's main window, null without one.
CWnd* MainWindowOfThread();
// The first window of that class (or derived) among the main window's descendants, null when
// there is none.
CWnd* FindPaneOfClass(const CRuntimeClass* paneClass);

template <typename Pane>
Pane* FindPane() {
  return static_cast<Pane*>(FindPaneOfClass(RUNTIME_CLASS(Pane)));
}
