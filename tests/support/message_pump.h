// Runs the calling thread's messages as the class library's message loop would (through
// PreTranslateMessage first), for tests without a loop of their own: windows, timers and the
// sockets' notifications of the thread all need it.
#pragma once

#include <algorithm>
#include <functional>

#include "platform/classlib/classlib.h"

// Every message waiting now.
inline void PumpOnce() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// Until done() holds or timeoutMs passes; done()'s last answer. Wakes for each new message and
// asks done() at least every 5 ms, for conditions that other threads fulfil.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    PumpOnce();
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 5)),
                              QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}
