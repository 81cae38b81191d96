/*
 * Collects named times in a fixed array while the program starts, then writes them as one log line
 * and empties the array.
 */
#include "framework/win32/app/startup_phases.h"

#include "netlib/core/text_log.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Phase {
  const char* name;
  long ms;
};
constexpr int kMaxPhases = 24;
// Only the UI thread starts the program up.
Phase g_phases[kMaxPhases];
int g_phaseCount = 0;

long MillisecondsSinceProcessStart() {
  FILETIME created, exited, kernel, user, now;
  // A phase whose time cannot be read is still noted, with -1 as its milliseconds.
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // For example, a difference of 410000 units gives 41 ms.
  return static_cast<long>((ticks(now) - ticks(created)) / 10000);  // 100 ns units
}

}  // namespace

void NoteStartupPhase(const char* phase) {
  if (g_phaseCount < kMaxPhases) g_phases[g_phaseCount++] = {phase, MillisecondsSinceProcessStart()};
}

void LogStartupPhases() {
  if (g_phaseCount == 0) return;
  std::string line;
  for (int i = 0; i < g_phaseCount; ++i) {
    char part[96];
    std::snprintf(part, sizeof part, "%s%s %ld", i ? ", " : "", g_phases[i].name, g_phases[i].ms);
    line += part;
  }
  // A second call logs nothing until new phases have been noted.
  g_phaseCount = 0;
  LogPrintf("start-up ms since the process began: %s", line.c_str());
}
