// The library's side of the message rules of cl_message_guard.h: the thread's hooks, the origin
// of the message at the window procedure and the drops. Internal to the library.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_message_guard.h"

struct ThreadState;

// The thread's queue hook, once a window of the library lives on it; removed as the thread's
// state goes.
void InstallMessageHooks(ThreadState& state);
void RemoveMessageHooks(ThreadState& state);

// The library's loops, once they dispatched (or kept back) the message they took: words of a
// later send that happen to be the same are then not taken for that post.
void EndPostedMessage(ThreadState& state);
// How the message at the window procedure came (called once per message, as it arrives).
MessageOrigin OriginOfMessage(ThreadState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// False, with a line to the drop sink, for a message that the rules keep from the window.
bool TakesMessage(UINT message, MessageOrigin origin);

// While a window of the library handles a message from another thread, the sends of this
// thread inside it are told apart by hooks that follow every send from its call to its return,
// at any depth (the system reports them all as sends from the other thread then).
class CrossThreadScope {
 public:
  CrossThreadScope(ThreadState& state, bool crossThread);
  ~CrossThreadScope();
  CrossThreadScope(const CrossThreadScope&) = delete;
  CrossThreadScope& operator=(const CrossThreadScope&) = delete;

 private:
  ThreadState& m_state;
  bool m_active;
};

// A line to the drop sink: "<the message> <why>: dropped".
void ReportMessageDrop(UINT message, const char* why);
