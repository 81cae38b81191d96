/*
 * Limits repeated log lines with one counter for each reason, all under m_lock. Drop first settles
 * the windows that have ended, then either counts the drop or logs it and opens a new window.
 */
#include "netlib/core/drop_log.h"

#include "netlib/core/text_log.h"

#include <chrono>

namespace {
std::uint64_t SteadyMillis() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

const char kOtherReasons[] = "drops of further reasons";
}  // namespace

CDropLog::CDropLog(Clock clock) : m_clock(clock ? clock : SteadyMillis) {}

void CDropLog::Drop(const std::string& reason) {
  std::lock_guard<std::mutex> guard(m_lock);
  const std::uint64_t now = m_clock();
  FlushLocked(now, false);
  auto found = m_counters.find(reason);
  // The last free slot always goes to the shared key, so a full map is sure to contain it.
  if (found == m_counters.end() && m_counters.size() >= kMaxReasons) found = m_counters.find(kOtherReasons);
  if (found != m_counters.end()) {
    ++found->second.repeats;
    return;
  }
  const std::string& key = m_counters.size() + 1 >= kMaxReasons ? std::string(kOtherReasons) : reason;
  m_counters[key].since = now;
  LogPrintf("%s", reason.c_str());
}

void CDropLog::FlushDue() {
  std::lock_guard<std::mutex> guard(m_lock);
  FlushLocked(m_clock(), false);
}

void CDropLog::Flush() {
  std::lock_guard<std::mutex> guard(m_lock);
  FlushLocked(m_clock(), true);
}

// The caller holds m_lock. Drops at 0, 300 and 600 ms give one line at once and "(2 more times)"
// at a flush at 1000 ms; if none follow, a flush at 2000 ms removes the counter.
void CDropLog::FlushLocked(std::uint64_t now, bool all) {
  for (auto it = m_counters.begin(); it != m_counters.end();) {
    Counter& counter = it->second;
    if (!all && now - counter.since < kWindowMillis) {
      ++it;
      continue;
    }
    if (counter.repeats == 0) {  // a quiet second: the next drop is logged at once again
      it = m_counters.erase(it);
      continue;
    }
    LogPrintf("%s (%lu more times)", it->first.c_str(), counter.repeats);
    counter.repeats = 0;
    counter.since = now;
    ++it;
  }
}

namespace {
CDropLog& ProcessDropLog() {
  static CDropLog log;
  return log;
}
}  // namespace

void LogDrop(const std::string& reason) { ProcessDropLog().Drop(reason); }
void FlushDueDrops() { ProcessDropLog().FlushDue(); }
void FlushAllDrops() { ProcessDropLog().Flush(); }
