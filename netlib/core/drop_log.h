// Dropped input logged in proportion: the first drop of a reason is logged at once, its repeats
// are counted and logged with their count at most once a second. A peer that sends the same bad
// input over and over grows the log by a line a second, not by a line a drop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class CDropLog {
 public:
  using Clock = std::uint64_t (*)();  // milliseconds of a steady clock
  static constexpr std::uint64_t kWindowMillis = 1000;
  static constexpr size_t kMaxReasons = 64;  // more reasons than this are counted as one

  explicit CDropLog(Clock clock = nullptr);

  // reason: the text of the line, without what varies from drop to drop (a length, an id).
  void Drop(const std::string& reason);
  // Logs the counts of the reasons whose second has ended (also done by every Drop): a burst's
  // last count is written once its second is over, not only with the next drop.
  void FlushDue();
  // Logs every waiting count now (before the log closes).
  void Flush();

 private:
  struct Counter {
    std::uint64_t since = 0;  // when the last line of this reason was written
    unsigned long repeats = 0;  // drops since then
  };
  void FlushLocked(std::uint64_t now, bool all);

  Clock m_clock;
  std::mutex m_lock;
  std::map<std::string, Counter> m_counters;
};

// The process-wide drop log (a steady clock), for the handlers of the network's input; its due
// counts are flushed by a timer of the client, all of them at exit.
void LogDrop(const std::string& reason);
void FlushDueDrops();
void FlushAllDrops();
