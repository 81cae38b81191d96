#include "platform/classlib/cl_message_guard.h"

#include <cstdio>

#include "platform/classlib/cl_frame.h"
#include "platform/classlib/cl_msgmap.h"
#include "platform/classlib/detail/cl_message_guard.h"
#include "platform/classlib/detail/cl_thread_state.h"

namespace {

enum class Rule {
  kAnyone,         // no pointer of the message is read
  kOwnThreadOnly,  // only a send of the window's own thread
  kSendsOnly,      // the system copies the record for any sender; never posted
  kNever,          // never a window message
};

// The library's reflected messages: the reflection base plus the message, which is below WM_USER.
constexpr UINT kReflectedFirst = WM_REFLECT_BASE;
constexpr UINT kReflectedLast = WM_REFLECT_BASE + WM_USER - 1;

Rule RuleOf(UINT message) {
  switch (message) {
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_CREATE:
    case WM_INITDIALOG:
    case WM_INITIALUPDATE:
      return Rule::kOwnThreadOnly;
    case WM_NCCREATE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_GETMINMAXINFO:
    case WM_NCCALCSIZE:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_COPYDATA:
      return Rule::kSendsOnly;
    default:
      return message >= kReflectedFirst && message <= kReflectedLast ? Rule::kNever : Rule::kAnyone;
  }
}

const char* NameOf(UINT message) {
  switch (message) {
    case WM_NOTIFY: return "WM_NOTIFY";
    case WM_DRAWITEM: return "WM_DRAWITEM";
    case WM_MEASUREITEM: return "WM_MEASUREITEM";
    case WM_COMPAREITEM: return "WM_COMPAREITEM";
    case WM_DELETEITEM: return "WM_DELETEITEM";
    case WM_CREATE: return "WM_CREATE";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_INITIALUPDATE: return "WM_INITIALUPDATE";
    case WM_COPYDATA: return "WM_COPYDATA";
    default: return nullptr;
  }
}

void ReportDefault(const char* reason) {
  OutputDebugStringA(reason);
  OutputDebugStringA("\n");
}

MessageDropSink& DropSink() {
  static MessageDropSink sink = &ReportDefault;
  return sink;
}

// One reason a kind of drop: the message (the reflected ones all as one) and how it came, never
// the words or the window, so that repeats are counted into one line of the drop log.
void Report(UINT message, const char* why) {
  char name[48];
  if (const char* known = NameOf(message)) {
    std::snprintf(name, sizeof name, "%s", known);
  } else if (RuleOf(message) == Rule::kNever) {
    std::snprintf(name, sizeof name, "a reflected message of the class library");
  } else {
    std::snprintf(name, sizeof name, "window message 0x%04X", message);
  }
  char reason[160];
  std::snprintf(reason, sizeof reason, "%s %s: dropped", name, why);
  DropSink()(reason);
}

// Every message the thread takes from its queue, in any loop: a posted pointer message is
// emptied before anyone reads it; any other is noted, so that its dispatch is known as posted.
LRESULT CALLBACK QueueHookProc(int code, WPARAM removal, LPARAM lParam) {
  ThreadState& state = CurrentThreadState();
  if (code == HC_ACTION && (removal & PM_REMOVE) && lParam) {
    MSG& msg = *reinterpret_cast<MSG*>(lParam);
    if (RuleOf(msg.message) != Rule::kAnyone) {
      Report(msg.message, "posted");
      msg.message = WM_NULL;
      msg.wParam = 0;
      msg.lParam = 0;
      state.lastPostedPending = false;
    } else {
      state.lastPosted = {msg.hwnd, msg.message, msg.wParam, msg.lParam};
      state.lastPostedPending = true;
    }
  }
  return ::CallNextHookEx(state.queueHook, code, removal, lParam);
}

// Only while a message of another thread is handled: each send, and whether this thread made it.
LRESULT CALLBACK SendHookProc(int code, WPARAM sameThread, LPARAM lParam) {
  ThreadState& state = CurrentThreadState();
  if (code == HC_ACTION && lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    ThreadState::SentMessage& slot = state.sends[state.nextSend];
    state.nextSend = (state.nextSend + 1) % ThreadState::kSendsKept;
    slot.words = {sent.hwnd, sent.message, sent.wParam, sent.lParam};
    slot.sameThread = sameThread != 0;
    slot.taken = false;
  }
  return ::CallNextHookEx(state.sendHook, code, sameThread, lParam);
}

}  // namespace

void AfxSetMessageDropSink(MessageDropSink sink) { DropSink() = sink ? sink : &ReportDefault; }

MessageOrigin AfxCurrentMessageOrigin() { return CurrentThreadState().currentOrigin; }

void InstallMessageHooks(ThreadState& state) {
  if (!state.queueHook) state.queueHook = ::SetWindowsHookExA(WH_GETMESSAGE, &QueueHookProc, nullptr, ::GetCurrentThreadId());
}

void RemoveMessageHooks(ThreadState& state) {
  if (state.queueHook) ::UnhookWindowsHookEx(state.queueHook);
  if (state.sendHook) ::UnhookWindowsHookEx(state.sendHook);
  state.queueHook = state.sendHook = nullptr;
}

void EndPostedMessage(ThreadState& state) { state.lastPostedPending = false; }

MessageOrigin OriginOfMessage(ThreadState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The posted message being dispatched first: a send of the same words can only be older.
  if (state.lastPostedPending && state.lastPosted.Matches(hwnd, message, wParam, lParam)) {
    state.lastPostedPending = false;
    return MessageOrigin::kPosted;
  }
  for (int i = 1; i <= ThreadState::kSendsKept; ++i) {
    ThreadState::SentMessage& sent =
        state.sends[(state.nextSend - i + ThreadState::kSendsKept) % ThreadState::kSendsKept];
    if (sent.taken || !sent.words.Matches(hwnd, message, wParam, lParam)) continue;
    sent.taken = true;
    return sent.sameThread ? MessageOrigin::kThisThread : MessageOrigin::kOtherThread;
  }
  // Outside a message of another thread the system's answer is exact; inside one it reports
  // every send as that thread's, which is the safe side.
  return ::InSendMessageEx(nullptr) == ISMEX_NOSEND ? MessageOrigin::kThisThread : MessageOrigin::kOtherThread;
}

bool TakesMessage(UINT message, MessageOrigin origin) {
  switch (RuleOf(message)) {
    case Rule::kAnyone:
      return true;
    case Rule::kNever:
      Report(message, "as a window message");
      return false;
    case Rule::kSendsOnly:
      if (origin != MessageOrigin::kPosted) return true;
      Report(message, "posted");
      return false;
    case Rule::kOwnThreadOnly:
      if (origin == MessageOrigin::kThisThread) return true;
      Report(message, origin == MessageOrigin::kPosted ? "posted" : "sent by another thread or program");
      return false;
  }
  return false;
}

void ReportMessageDrop(UINT message, const char* why) { Report(message, why); }

CrossThreadScope::CrossThreadScope(ThreadState& state, bool crossThread) : m_state(state), m_active(crossThread) {
  if (!m_active || m_state.crossThreadMessages++ > 0) return;
  for (ThreadState::SentMessage& sent : m_state.sends) sent.taken = true;
  m_state.sendHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &SendHookProc, nullptr, ::GetCurrentThreadId());
}

CrossThreadScope::~CrossThreadScope() {
  if (!m_active || --m_state.crossThreadMessages > 0) return;
  if (m_state.sendHook) ::UnhookWindowsHookEx(m_state.sendHook);
  m_state.sendHook = nullptr;
}
