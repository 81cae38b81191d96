// Every process-wide behaviour of the rules engine that a test, a benchmark or the round
// simulator may replace, so that a round replays exactly. The engine is single-threaded:
// install replacements before the tables that use them run; nullptr restores the default.
#pragma once

#include "platform/compat/wintypes.h"

class RulesClock;
class RulesRandomSource;

// Where the engine reads the time (rules_clock.cpp); nullptr: the system clock. CManualClock
// (rules/rules_clock.h) moves only when told to.
void SetRulesClock(const RulesClock* clock);

// The generator the engine draws from (rules_clock.cpp); nullptr: the built-in CRulesRandom.
void SetRulesRandom(RulesRandomSource* source);
// Added to every seed, so that a test or the simulator can pick a different deal at the same time.
void SetRulesSeedOffset(DWORD offset);
