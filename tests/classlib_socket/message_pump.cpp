/*
 * Alternates between emptying the message queue and testing the condition, sleeping in between
 * until input arrives or the deadline passes.
 */
#include "tests/classlib_socket/message_pump.h"

#include <windows.h>

bool PumpMessagesUntil(const std::function<bool()>& done, unsigned milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Here now is below deadline, so the unsigned difference can't wrap.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
  }
}

void PumpMessagesFor(unsigned milliseconds) {
  PumpMessagesUntil([] { return false; }, milliseconds);
}
