/*
 * Formats a call into a fixed buffer and appends it to the record file, which is opened and closed
 * again for each line. One lock covers the whole open, write and close.
 */
#include "standins/skinlib/detail/call_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace skinlib {
namespace {

std::mutex logLock;

std::string LogPath() {
  char path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("TRUD_SKINLIB_LOG", path, MAX_PATH);
  // When the buffer is too small the function returns the size needed, so a path that does not fit
  // counts as none.
  if (length == 0 || length >= MAX_PATH) return {};
  return path;
}

void WriteLine(const std::string& path, const char* line) {
  const std::string text = std::string(line) + "\r\n";
  std::lock_guard<std::mutex> guard(logLock);
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void LogCall(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // A longer text is cut to 1023 characters and still logged.
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // The record is for tests; it never makes a call fail.
  try {
    const std::string path = LogPath();
    if (!path.empty()) WriteLine(path, line);
  } catch (...) {
  }
}

const char* HandleText(const void* handle, char (&buffer)[16]) {
  // An unsigned long has 32 bits on Windows, so a 64-bit handle shows its low half.
  std::snprintf(buffer, sizeof buffer, "%08lX",
                static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(handle)));
  return buffer;
}

}  // namespace skinlib
