/*
 * Matches a received message against what the process announced beforehand. Posts are counted in a
 * locked map shared by the threads, while sends form a chain of OwnSendScope objects for each
 * thread, which needs no lock. TakeOwnMessage searches the calling thread's chain first, then the
 * map.
 */
#include "framework/app/own_messages.h"

#include <map>
#include <mutex>
#include <new>
#include <tuple>

namespace {
using Key = std::tuple<std::uint8_t, std::uintptr_t, unsigned, std::uintptr_t, std::intptr_t>;
Key KeyOf(const OwnMessage& m) {
  return Key(static_cast<std::uint8_t>(m.kind), m.target, m.message, m.wParam, m.lParam);
}

struct Registry {
  std::mutex lock;
  std::map<Key, std::size_t> notes;  // message → notes not yet taken
  // The sum of the counts in notes; both change under the lock.
  std::size_t pending = 0;
};
bool operator==(const OwnMessage& a, const OwnMessage& b) { return KeyOf(a) == KeyOf(b); }

thread_local OwnSendScope* t_innermostSend = nullptr;

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
bool TakeNote(const OwnMessage& message) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.notes.find(KeyOf(message));
  if (it == registry.notes.end()) return false;
  if (--it->second == 0) registry.notes.erase(it);
  --registry.pending;
  return true;
}
}  // namespace

bool NoteOwnMessage(const OwnMessage& message) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (registry.pending >= kMaxPendingOwnMessages) return false;
  try {
    // Equal messages share an entry: two posts make its count 2, so it can be taken twice. A throw
    // here skips the increment of pending.
    ++registry.notes[KeyOf(message)];
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++registry.pending;
  return true;
}

OwnSendScope::OwnSendScope(const OwnMessage& message) : m_message(message), m_outer(t_innermostSend) {
  t_innermostSend = this;
}

// Scopes must end in reverse order, on the thread that opened them, or the chain would point at a
// dead one.
OwnSendScope::~OwnSendScope() { t_innermostSend = m_outer; }

bool TakeOwnMessage(const OwnMessage& message) {
  for (OwnSendScope* send = t_innermostSend; send; send = send->m_outer) {
    // A taken scope is passed over, so of two equal nested sends the inner is taken first and the
    // outer by the next call.
    if (send->m_taken || !(send->m_message == message)) continue;
    send->m_taken = true;
    return true;
  }
  return TakeNote(message);
}

void DropOwnMessage(const OwnMessage& message) { TakeNote(message); }

bool PostNotedMessage(const OwnMessage& message, const std::function<bool()>& post) {
  // Noted before the post, since another thread may receive the message before post returns.
  if (!NoteOwnMessage(message)) return false;
  if (post()) return true;
  DropOwnMessage(message);
  return false;
}

std::size_t PendingOwnMessages() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return registry.pending;
}
