/*
 * Keeps each question to the hall from asking to answer: Begin lists it under a token and hands
 * out its event, Answer stores the text and sets that event, and End closes the question and
 * returns the text. One lock covers the map and the questions in it, so a reply cannot write while
 * End closes the event.
 */
#include "framework/win32/app/hall_query_registry.h"

#include <cstdint>
#include <cstring>

DWORD CHallQueryRegistry::Begin(int userId, HANDLE* answered) {
  auto question = std::make_unique<Question>();
  std::memset(&question->block, 0, sizeof question->block);
  // Manual-reset: once set it stays set, so an answer that comes before the wait begins still
  // wakes the waiter.
  question->answered = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!question->answered) return 0;
  question->block.userId = userId;
  question->block.event = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(question->answered));
  // The hall knows the question by its block's address, as the platform's hall expects; the
  // address is only ever looked up here, never followed.
  const DWORD token = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(&question->block));
  *answered = question->answered;
  CLockGuard guard(m_lock);
  // Only the pointer moves; the block stays where it is on the heap, so the token still matches
  // its address.
  m_questions[token] = std::move(question);
  return token;
}

BOOL CHallQueryRegistry::Answer(DWORD token, int userId, const char* answer) {
  CLockGuard guard(m_lock);
  auto found = m_questions.find(token);
  if (found == m_questions.end() || !found->second->waiting) return FALSE;
  Question& question = *found->second;
  if (userId == question.block.userId && answer) {
    std::strncpy(question.block.answer, answer, sizeof question.block.answer - 1);
    // strncpy writes no terminator when the answer fills the room it is given.
    question.block.answer[sizeof question.block.answer - 1] = '\0';
  }
  ::SetEvent(question.answered);
  return TRUE;
}

std::string CHallQueryRegistry::End(DWORD token) {
  CLockGuard guard(m_lock);
  auto found = m_questions.find(token);
  if (found == m_questions.end()) return std::string();
  Question& question = *found->second;
  question.waiting = false;
  if (question.answered) ::CloseHandle(question.answered);
  // Null tells FreeAll that this event is already closed.
  question.answered = nullptr;
  question.block.event = 0;
  return question.block.answer;
}

void CHallQueryRegistry::FreeAll() {
  CLockGuard guard(m_lock);
  for (auto& [token, question] : m_questions)
    if (question->answered) ::CloseHandle(question->answered);
  m_questions.clear();
}

size_t CHallQueryRegistry::Count() const {
  CLockGuard guard(m_lock);
  return m_questions.size();
}
