/*
 * Registers a window class and creates a message-only window whose messages reach the given
 * procedure on the creating thread.
 */
#include "bench/support/message_sink.h"

HWND CreateMessageSink(const char* className, WNDPROC procedure) {
  WNDCLASSA sinkClass{};
  sinkClass.lpfnWndProc = procedure;
  sinkClass.hInstance = GetModuleHandleA(nullptr);
  sinkClass.lpszClassName = className;
  if (!RegisterClassA(&sinkClass)) return nullptr;
  return CreateWindowA(className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, sinkClass.hInstance, nullptr);
}
