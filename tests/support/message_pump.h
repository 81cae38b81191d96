// Runs the calling thread's messages through the library's PreTranslateMessage for a while.
#pragma once

#include <functional>

#include "platform/classlib/classlib.h"

inline void PumpOnce() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// Until done() holds or timeoutMs passes; done()'s last answer.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
  DWORD end = GetTickCount() + timeoutMs;
  for (;;) {
    PumpOnce();
    if (done()) return true;
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
    Sleep(5);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}
