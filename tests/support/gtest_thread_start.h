// Force-included into GoogleTest's own sources in the win32 build: its calls of CreateThread go
// to TrudGtestCreateThread, which returns only once the new thread runs. GoogleTest starts a
// watcher thread the first time a thread uses its per-thread state (SCOPED_TRACE does); a test
// that ended right after that ended the process while the watcher was still starting, and Wine
// then crashed in the exit (the starting thread torn down inside its first server call).
#pragma once

#include <windows.h>

HANDLE WINAPI TrudGtestCreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId);
#define CreateThread TrudGtestCreateThread
