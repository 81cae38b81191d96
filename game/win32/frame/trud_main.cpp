// The client's program: the one global application object, and the entry point.
#include "game/win32/frame/main_app.h"

CMainApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  return CWinApp::WinMain(instance, commandLine, show);
}
