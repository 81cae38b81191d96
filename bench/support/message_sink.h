// A message-only window of the benchmarks: the target another thread posts its flood to, so that
// the UI thread handles each post through its own message loop as the client's windows do.
#pragma once

// Winsock's header first, so that this one may come before a header that brings in Winsock.
#include <winsock2.h>
#include <windows.h>

// Registers className with procedure and makes a message-only window of it; nullptr on failure.
HWND CreateMessageSink(const char* className, WNDPROC procedure);
