#include "platform/classlib/cl_message_guard.h"

#include <cstdio>
#include <iterator>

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

// Whether a posted message is emptied as the thread takes it. The pointer, creation and copied
// records for every window of the thread: the system's controls read them too. The reflected
// range lies inside WM_APP, where the system's and other libraries' windows keep messages of
// their own: it is emptied only for the library's windows.
bool EmptiedWhenPosted(const ThreadState& state, const MSG& msg) {
  switch (RuleOf(msg.message)) {
    case Rule::kAnyone: return false;
    case Rule::kNever: return msg.hwnd && state.permanentWnds.count(msg.hwnd) != 0;
    default: return true;
  }
}

// Every message the thread takes from its queue, in any loop: a posted pointer message is
// emptied before anyone reads it; any other is noted, so that its dispatch is known as posted.
LRESULT CALLBACK QueueHookProc(int code, WPARAM removal, LPARAM lParam) {
  ThreadState& state = CurrentThreadState();
  if (code == HC_ACTION && (removal & PM_REMOVE) && lParam) {
    MSG& msg = *reinterpret_cast<MSG*>(lParam);
    if (EmptiedWhenPosted(state, msg)) {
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

// Whether the words at a window procedure are those of a send the hook saw. The creation and
// text records reach an ANSI window procedure as the system's converted copy, at another address
// than the one the hook saw.
bool IsWordsOfSend(const ThreadState::MessageWords& sent, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
      return sent.hwnd == hwnd && sent.message == message && sent.wParam == wParam;
    default:
      return sent.Matches(hwnd, message, wParam, lParam);
  }
}

// Only while a message of another thread is handled: each send as its window procedure is called,
// and whether this thread made it.
LRESULT CALLBACK SendHookProc(int code, WPARAM sameThread, LPARAM lParam) {
  ThreadState& state = CurrentThreadState();
  if (code == HC_ACTION && lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    state.activeSends.push_back({{sent.hwnd, sent.message, sent.wParam, sent.lParam}, sameThread != 0});
  }
  return ::CallNextHookEx(state.sendHook, code, sameThread, lParam);
}

// Each send as its window procedure returns. Sends nest, so it is the innermost of its window
// and message; one that began before the hooks has none, and any above it missed their end.
LRESULT CALLBACK SendEndHookProc(int code, WPARAM wParam, LPARAM lParam) {
  ThreadState& state = CurrentThreadState();
  if (code == HC_ACTION && lParam) {
    const auto& ended = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    auto& sends = state.activeSends;
    for (auto it = sends.rbegin(); it != sends.rend(); ++it) {
      if (it->words.hwnd != ended.hwnd || it->words.message != ended.message) continue;
      sends.erase(std::prev(it.base()), sends.end());
      break;
    }
  }
  return ::CallNextHookEx(state.sendEndHook, code, wParam, lParam);
}

void Unhook(HHOOK& hook) {
  if (hook) ::UnhookWindowsHookEx(hook);
  hook = nullptr;
}

}  // namespace

void AfxSetMessageDropSink(MessageDropSink sink) { DropSink() = sink ? sink : &ReportDefault; }

MessageOrigin AfxCurrentMessageOrigin() { return CurrentThreadState().currentOrigin; }

void InstallMessageHooks(ThreadState& state) {
  if (!state.queueHook) state.queueHook = ::SetWindowsHookExA(WH_GETMESSAGE, &QueueHookProc, nullptr, ::GetCurrentThreadId());
}

void RemoveMessageHooks(ThreadState& state) {
  Unhook(state.queueHook);
  Unhook(state.sendHook);
  Unhook(state.sendEndHook);
  state.activeSends.clear();
}

void EndPostedMessage(ThreadState& state) { state.lastPostedPending = false; }

MessageOrigin OriginOfMessage(ThreadState& state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The posted message being dispatched first: a send of the same words can only be older.
  if (state.lastPostedPending && state.lastPosted.Matches(hwnd, message, wParam, lParam)) {
    state.lastPostedPending = false;
    return MessageOrigin::kPosted;
  }
  // The innermost send under way with these words: a send of another thread nested in one of
  // this thread comes later than it, and this thread's sends inside another's later still.
  for (auto sent = state.activeSends.rbegin(); sent != state.activeSends.rend(); ++sent)
    if (IsWordsOfSend(sent->words, hwnd, message, wParam, lParam))
      return sent->sameThread ? MessageOrigin::kThisThread : MessageOrigin::kOtherThread;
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
  m_state.activeSends.clear();
  const DWORD thread = ::GetCurrentThreadId();
  m_state.sendHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &SendHookProc, nullptr, thread);
  m_state.sendEndHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &SendEndHookProc, nullptr, thread);
}

CrossThreadScope::~CrossThreadScope() {
  if (!m_active || --m_state.crossThreadMessages > 0) return;
  Unhook(m_state.sendHook);
  Unhook(m_state.sendEndHook);
  m_state.activeSends.clear();
}
