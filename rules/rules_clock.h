// Time and randomness of the rules engine. Both can be replaced so that a round replays exactly:
// tests and the round simulator install a manual clock, a seed offset or a generator of their own
// through rules/test_seams.h.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstdint>

// Where the engine reads the time from.
class RulesClock {
 public:
  virtual ~RulesClock() = default;
  virtual DWORD TickCount() const = 0;    // milliseconds, wrapping like the system tick count
  virtual DWORD TimeSeconds() const = 0;  // seconds of the calendar clock
};

// A clock that moves only when told to.
class CManualClock : public RulesClock {
 public:
  explicit CManualClock(DWORD seconds = 1000000, DWORD ticks = 1000) : m_seconds(seconds), m_ticks(ticks) {}
  DWORD TickCount() const override { return m_ticks; }
  DWORD TimeSeconds() const override { return m_seconds; }
  void Advance(DWORD milliseconds);
  void SetSeconds(DWORD seconds) { m_seconds = seconds; }

 private:
  DWORD m_seconds;
  DWORD m_ticks;
  DWORD m_spareMs = 0;
};

DWORD RulesTickCount();
DWORD RulesTimeSeconds();

// The generator the engine draws from: reseeded before every draw sequence, as the engine's
// random choices are defined by (time, salt).
class RulesRandomSource {
 public:
  virtual ~RulesRandomSource() = default;
  virtual void Seed(DWORD seed) = 0;
  virtual int Next() = 0;  // 0 .. 0x7fffffff
};

// Our own generator, so that a seed gives the same numbers on every platform and C library.
class CRulesRandom : public RulesRandomSource {
 public:
  void Seed(DWORD seed) override { m_state = seed; }
  int Next() override;

 private:
  std::uint32_t m_state = 0;
};

// Seeds the current generator with seed + the offset; RulesRandomNext draws from it.
void SeedRulesRandom(DWORD seed);
int RulesRandomNext();
