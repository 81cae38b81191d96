// The yardstick of the start-up benchmark: a bare Win32 program that creates and shows one
// window, lets it paint once, signals the event that TRUD_BENCH_READY_EVENT names, and ends;
// with TRUD_BENCH_STAY set it stays until its window is closed (the memory yardstick).
#include <windows.h>

namespace {
bool g_painted = false;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    g_painted = true;
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "BareWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BareWindow", "bare", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (!g_painted && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  char name[MAX_PATH] = {};
  if (GetEnvironmentVariableA("TRUD_BENCH_READY_EVENT", name, sizeof name)) {
    if (HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, name)) {
      SetEvent(ready);
      CloseHandle(ready);
    }
  }
  if (GetEnvironmentVariableA("TRUD_BENCH_STAY", name, sizeof name)) {
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
  }
  DestroyWindow(window);
  return 0;
}
