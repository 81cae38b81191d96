/*
 * Sends messages to the client's own windows in a form that the receiver can check. Integer
 * messages are noted by window, message and both words, and TakeOwnWindowMessage looks for a note
 * with the same four values. Texts travel as issued blocks, whose address must be known before
 * anything is read from it.
 */
#include "framework/win32/app/own_window_messages.h"

#include "framework/app/issued_blocks.h"
#include "framework/app/own_messages.h"
#include "netlib/core/text_log.h"

#include <cstring>

namespace {
OwnMessage WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return OwnMessage{OwnMessage::Target::kWindow, reinterpret_cast<std::uintptr_t>(window), message, wParam, lParam};
}

void LogIfFull(UINT message) {
  if (PendingOwnMessages() >= kMaxPendingOwnMessages)
    LogPrintf("message 0x%X not posted: %u of the client's messages are unread", message,
              static_cast<unsigned>(PendingOwnMessages()));
}
}  // namespace

BOOL PostOwnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PostNotedMessage(WindowMessage(window, message, wParam, lParam),
                       [&] { return ::PostMessageA(window, message, wParam, lParam) != FALSE; }))
    return TRUE;
  // A post can fail for other reasons too; a line is written here only when the unread messages
  // have reached their limit.
  LogIfFull(message);
  return FALSE;
}

LRESULT SendOwnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window that does not exist gives thread id 0, so it is refused here as well.
  if (::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
    LogPrintf("message 0x%X not sent: its window is not of this thread", message);
    return 0;
  }
  // The scope lasts until SendMessageA has returned, so it covers the whole time the receiver is
  // handling the message.
  OwnSendScope send(WindowMessage(window, message, wParam, lParam));
  return ::SendMessageA(window, message, wParam, lParam);
}

bool TakeOwnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const char* what) {
  if (TakeOwnMessage(WindowMessage(window, message, wParam, lParam))) return true;
  LogPrintf("%s dropped: the client did not post it (words %lu, %ld)", what, static_cast<unsigned long>(wParam),
            static_cast<long>(lParam));
  return false;
}

LRESULT SendIssuedText(HWND window, UINT message, const char* text, LPARAM lParam) {
  char* copy = IssueText(text);
  if (!copy) {
    LogPrintf("message 0x%X not sent: no memory for its text", message);
    return 0;
  }
  const auto word = reinterpret_cast<WPARAM>(copy);
  const LRESULT result = ::SendMessageA(window, message, word, lParam);
  // SendMessageA returns only after the receiver is done, so the loan is over here.
  DiscardIssuedBlock(word);
  return result;
}

bool ReadLentText(WPARAM word, std::string* text, const char* what) {
  const std::size_t size = IssuedBlockSize(word);
  if (!size) {
    LogPrintf("%s dropped: its text is not one that the client issued", what);
    return false;
  }
  const auto* block = reinterpret_cast<const char*>(word);
  // The search stops at the block's size: an 8-byte block that starts with "ab" and a zero gives
  // "ab", and one without a zero gives all 8 characters.
  const auto* end = static_cast<const char*>(std::memchr(block, 0, size));
  text->assign(block, end ? end : block + size);
  return true;
}
