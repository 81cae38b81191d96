#include "tests/support/gtest_thread_start.h"

#undef CreateThread

namespace {
// Shared by the creator and the new thread; the last of the two to let go frees it.
struct ThreadStart {
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
  HANDLE running;
  volatile LONG holders;
};

void Release(ThreadStart* begun) {
  if (InterlockedDecrement(&begun->holders) == 0) {
    CloseHandle(begun->running);
    delete begun;
  }
}

DWORD WINAPI RunThread(LPVOID p) {
  auto* begun = static_cast<ThreadStart*>(p);
  const LPTHREAD_START_ROUTINE start = begun->start;
  const LPVOID parameter = begun->parameter;
  SetEvent(begun->running);
  Release(begun);
  return start(parameter);
}
}  // namespace

HANDLE WINAPI TrudGtestCreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId) {
  auto* begun = new ThreadStart{start, parameter, CreateEventA(nullptr, TRUE, FALSE, nullptr), 2};
  if (!begun->running) {
    delete begun;
    return nullptr;
  }
  // Started at once rather than suspended: the caller's ResumeThread then finds it running.
  HANDLE thread = ::CreateThread(attributes, stackSize, &RunThread, begun,
                                 flags & ~static_cast<DWORD>(CREATE_SUSPENDED), threadId);
  if (!thread) {
    Release(begun);
    Release(begun);
    return nullptr;
  }
  // Bounded: a thread asked for while this one holds the loader lock (from a thread-local
  // destructor at a thread's end) cannot start before that lock is let go.
  WaitForSingleObject(begun->running, 2000);
  Release(begun);
  return thread;
}
