/*
 * Turns log text into stamped lines and hands them to an installed writer. The log calls and
 * setters share one state and hold its lock throughout, so WriteLineLocked also runs the clock and
 * the writer under that lock. A clock or writer must therefore not log or call a setter, since the
 * mutex is not recursive. Until a writer is set, lines are dropped.
 */
#include "netlib/core/text_log.h"

#include "netlib/core/test_seams.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
struct LogState {
  std::mutex lock;  // serialises formatting and writing; exists for the whole process
  std::string name = kLogDefaultName;
  int flags = kLogDefaultFlags;
  LogClock clock = nullptr;
  LogFileWriter writer = nullptr;
  // The extra byte is for the terminator: vsnprintf keeps at most 4095 characters.
  char text[kLogMaxText + 1];
};

// Constructed on first use, so logging also works from other static initialisers.
LogState& State() {
  static LogState state;
  return state;
}

LogTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);  // only called under the log lock
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void WriteLineLocked(LogState& state, const char* text) {
  // One reading gives both the stamp and the file name, so a line logged around midnight goes to
  // the file of its own date.
  LogTime time = state.clock ? state.clock() : LocalNow();
  if (!(state.flags & LOG_FILE) || !state.writer) return;
  std::string line = FormatLogLine(time, text, state.flags);
  state.writer(LogFileName(state.name.c_str(), time).c_str(), line.data(), line.size());
}
}  // namespace

std::string FormatLogLine(const LogTime& t, const char* text, int flags) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d  %02d:%02d:%02d  ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string line = stamp;
  line += text ? text : "";
  if (flags & LOG_CRLF) line += "\r\n";
  return line;
}

std::string LogFileName(const char* name, const LogTime& t) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", t.year, t.month, t.day);
  return std::string(name ? name : "") + date + ".log";
}

void LogInit(const char* name, int flags) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (name) state.name = name;
  if (flags) state.flags = flags;
}

// The clock and writer stay installed, so later lines still go out, under the default name.
void LogTerm() {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.name = kLogDefaultName;
  state.flags = kLogDefaultFlags;
}

void LogPrintf(const char* format, ...) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  va_list args;
  va_start(args, format);
  std::vsnprintf(state.text, sizeof state.text, format, args);
  va_end(args);
  WriteLineLocked(state, state.text);
}

// The text is not a format string, so percent signs stay as they are, and kLogMaxText does not cut
// it.
void LogWriteLine(const char* text) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  WriteLineLocked(state, text);
}

void SetLogClock(LogClock clock) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.clock = clock;
}

void SetLogFileWriter(LogFileWriter writer) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.writer = writer;
}
