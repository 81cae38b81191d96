// The running application's main window, for the boxes and dialogs that are owned by it: it
// needs no more of the application than the class library's, so it serves layers below the
// framework's application class too.
#pragma once

#include "platform/classlib/classlib.h"

// Whatever class the application is; null before it has a main window or without an application.
inline CWnd* AppMainWindow() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
