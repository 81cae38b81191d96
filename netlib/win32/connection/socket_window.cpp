/*
 * Registers the window class of the hidden socket windows and creates windows of it. Registration
 * has to come first, because CreateWindowExA looks the class up by its name and module.
 */
#include "netlib/win32/connection/socket_window.h"

#include "netlib/core/drop_log.h"

namespace {
LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The network thread takes the socket's notifications from its queue; a record that another
  // program sends here has no reader.
  if (message == WM_COPYDATA) LogDrop("WM_COPYDATA to the socket window, which takes none: dropped");
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

BOOL RegisterSocketWindowClass() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = SocketWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kSocketWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

// UnregisterClassA fails while a window of the class still exists, so the windows have to be
// destroyed before this call.
void UnregisterSocketWindowClass() { UnregisterClassA(kSocketWindowClass, GetModuleHandleA(nullptr)); }

HWND CreateSocketWindowOfClass() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND window = CreateWindowExA(0, kSocketWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  // If the message-only attempt fails too, the caller gets null, and GetLastError tells about this
  // second attempt, not about the popup.
  if (!window)
    window = CreateWindowExA(0, kSocketWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  return window;
}
