// Integer messages that the client posts or sends to its own windows and threads (an answer of
// one of its popups, "enter the game now", "the comm thread may end"). Any program on the
// desktop can post a message with any words to any of our windows or threads, and such a
// message acts for the user, so a receiver takes one only when the client noted it just before
// posting or sending it: each note is taken once, anything else is refused. The key is the
// target (a window handle or a thread id), the message and both words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct OwnMessage {
  enum class Target : std::uint8_t { kWindow, kThread };
  Target kind;
  std::uintptr_t target;  // the window handle or the thread id
  unsigned message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Notes a message that the client is about to post. False when the registry is full
// (more than kMaxPendingOwnMessages notes untaken: a target that died with its messages
// unread); the message must then not go out.
bool NoteOwnMessage(const OwnMessage& message);
// Takes the note back: the message could not be posted.
void DropOwnMessage(const OwnMessage& message);
// Notes the message, then posts it by `post`; the note is taken back when the post fails. False
// when the registry is full or the post failed.
bool PostNotedMessage(const OwnMessage& message, const std::function<bool()>& post);

// A message that this thread sends to one of its own windows, for as long as the send lasts: a
// send within the thread runs the receiver at once, so the scope's life is the message's.
class OwnSendScope {
 public:
  explicit OwnSendScope(const OwnMessage& message);
  ~OwnSendScope();
  OwnSendScope(const OwnSendScope&) = delete;
  OwnSendScope& operator=(const OwnSendScope&) = delete;

 private:
  friend bool TakeOwnMessage(const OwnMessage& message);
  OwnMessage m_message;
  bool m_taken = false;
  OwnSendScope* m_outer;
};

// True once for each message of the client: the receiving thread's own send in progress, or a
// noted post, which it takes. False for a message that the client did not send or post (a
// foreign one), or one already taken.
bool TakeOwnMessage(const OwnMessage& message);

constexpr std::size_t kMaxPendingOwnMessages = 4096;
std::size_t PendingOwnMessages();
