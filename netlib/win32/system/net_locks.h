// The locks of the network library: a critical section, a scoped hold of one, and a scoped
// interlocked counter.
#pragma once

#include <windows.h>

// A thread that holds the lock may enter again, but owes one Leave for each Enter. Copying is
// deleted because a CRITICAL_SECTION must stay where it was initialized.
class CLock {
 public:
  CLock() { InitializeCriticalSection(&m_section); }
  ~CLock() { DeleteCriticalSection(&m_section); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;
  void Enter() { EnterCriticalSection(&m_section); }
  void Leave() { LeaveCriticalSection(&m_section); }

 private:
  CRITICAL_SECTION m_section;
};

// Holds a reference, so the lock must outlive the guard. An exception leaves the lock too.
class CLockGuard {
 public:
  explicit CLockGuard(CLock& lock) : m_lock(lock) { m_lock.Enter(); }
  ~CLockGuard() { m_lock.Leave(); }
  CLockGuard(const CLockGuard&) = delete;
  CLockGuard& operator=(const CLockGuard&) = delete;

 private:
  CLock& m_lock;
};

// Two scopes open at once add 2; each takes its 1 back on leaving.
class CCountGuard {
 public:
  explicit CCountGuard(volatile LONG& counter) : m_counter(counter) { InterlockedIncrement(&m_counter); }
  ~CCountGuard() { InterlockedDecrement(&m_counter); }
  CCountGuard(const CCountGuard&) = delete;
  CCountGuard& operator=(const CCountGuard&) = delete;

 private:
  volatile LONG& m_counter;
};
