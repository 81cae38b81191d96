#include "rules/rules_clock.h"

#include "rules/test_seams.h"

#include <chrono>

namespace {
const RulesClock* g_clock = nullptr;
CRulesRandom g_builtinRandom;
RulesRandomSource* g_random = &g_builtinRandom;
DWORD g_seedOffset = 0;
}  // namespace

void CManualClock::Advance(DWORD milliseconds) {
  m_ticks += milliseconds;
  m_spareMs += milliseconds;
  m_seconds += m_spareMs / 1000;
  m_spareMs %= 1000;
}

void SetRulesClock(const RulesClock* clock) { g_clock = clock; }

DWORD RulesTickCount() {
  if (g_clock) return g_clock->TickCount();
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD RulesTimeSeconds() {
  if (g_clock) return g_clock->TimeSeconds();
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

int CRulesRandom::Next() {
  // A 32-bit mix of a Weyl sequence: every seed, 0 included, gives a full-period stream.
  m_state += 0x9E3779B9u;
  std::uint32_t z = m_state;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  z ^= z >> 16;
  return static_cast<int>(z >> 1);
}

void SetRulesRandom(RulesRandomSource* source) { g_random = source ? source : &g_builtinRandom; }
void SetRulesSeedOffset(DWORD offset) { g_seedOffset = offset; }
void SeedRulesRandom(DWORD seed) { g_random->Seed(seed + g_seedOffset); }

int RulesRandomNext() {
  // The built-in generator is called directly: the deal draws from it some thousand times.
  int v = g_random == &g_builtinRandom ? g_builtinRandom.CRulesRandom::Next() : g_random->Next();
  return v < 0 ? -(v + 1) : v;  // a replaced generator may give negatives; keep the contract
}
