// The process-wide text log: one line per event, stamped with the local date and time, for a
// file named after the log and the day. Formatting is portable; where the lines go is a writer
// that the program installs (log_file_win32.h appends them to the program's folder).
#pragma once

#include <cstddef>
#include <string>

enum LogFlags : int {
  LOG_CRLF = 8,        // end each line with "\r\n"
  LOG_FILE = 0x80000,  // append each line to the day's file
};
constexpr int kLogDefaultFlags = LOG_CRLF | LOG_FILE;
constexpr const char* kLogDefaultName = "ZEVLog";
constexpr size_t kLogMaxText = 4095;  // longer texts are cut

struct LogTime {
  int year, month, day, hour, minute, second;
};
using LogClock = LogTime (*)();
// Appends the bytes of one line to the named file ("Game20130305.log").
using LogFileWriter = void (*)(const char* fileName, const char* bytes, size_t length);

// A non-null name replaces the default name, non-zero flags the default flags.
void LogInit(const char* name, int flags);
void LogTerm();
void LogPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void LogWriteLine(const char* text);

// "2013/03/03  09:05:07  text" and "\r\n" with LOG_CRLF.
std::string FormatLogLine(const LogTime& time, const char* text, int flags);
// The log name, "%04d%02d%02d" of the date and ".log".
std::string LogFileName(const char* name, const LogTime& time);

// Where the lines go (null: nowhere). The clock is a test seam (netlib/core/test_seams.h).
void SetLogFileWriter(LogFileWriter writer);
