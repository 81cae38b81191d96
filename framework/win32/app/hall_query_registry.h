// The questions the client has put to the hall. The hall gets a token for each question and
// returns it with its answer; the answer is written only into a question that this registry
// holds and that still waits, so a forged or late token writes nothing. Every question stays
// listed (closed once its wait is over) until the application frees them at its end.
#pragma once

#include "framework/records/hall_records.h"
#include "netlib/win32/system/net_locks.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>

class CHallQueryRegistry {
 public:
  CHallQueryRegistry() = default;
  ~CHallQueryRegistry() { FreeAll(); }
  CHallQueryRegistry(const CHallQueryRegistry&) = delete;
  CHallQueryRegistry& operator=(const CHallQueryRegistry&) = delete;

  // A new question of the user, listed before the hall hears of it; its token (0 when no event
  // could be made) and the event that its answer sets.
  DWORD Begin(int userId, HANDLE* answered);
  // The hall's reply: when the token names a question that still waits, its answer is the text
  // for the question's own user (empty for a reply about another user) and the waiter wakes.
  // FALSE for a token that names nothing waiting.
  BOOL Answer(DWORD token, int userId, const char* answer);
  // The wait is over: the answer so far (empty when none came). The question stays listed,
  // closed, and its event is closed.
  std::string End(DWORD token);
  void FreeAll();
  size_t Count() const;

 private:
  struct Question {
    HallQueryBlock block;
    HANDLE answered = nullptr;
    bool waiting = true;
  };

  mutable CLock m_lock;
  std::map<DWORD, std::unique_ptr<Question>> m_questions;  // by token
};
