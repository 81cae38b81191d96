// The running application, reached one way from every window and object of the framework and
// the game: as the framework's application class, or just its main window.
#pragma once

#include "platform/classlib/classlib.h"

class CGameApp;

// The running application as the framework's class; null while the application is none (the
// tests of a part that run without one).
CGameApp* GameApp();

// The running application's main window, whatever class the application is; null before it has
// one or without an application.
inline CWnd* AppMainWindow() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
