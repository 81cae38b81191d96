/*
 * Puts log lines on disk: LogInitWithFile installs LogAppendToProgramFolder as the log's writer,
 * which appends the given bytes to a file beside the program.
 */
#include "netlib/win32/system/log_file_win32.h"

#include "netlib/win32/system/sys_routines_win32.h"
#include "netlib/core/text_log.h"

#include <string>

void LogAppendToProgramFolder(const char* fileName, const char* bytes, size_t length) {
  std::string path;
  GetModuleDirectory(path);
  path += fileName;
  // Raw bytes: a text-mode stream would turn the line's "\r\n" into "\r\r\n".
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;  // skipped silently
  DWORD written = 0;
  // Since FILE_APPEND_DATA is the only write right requested, the bytes go to the file's current
  // end.
  WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
}

void LogInitWithFile(const char* name, int flags) {
  // Installed first, so the writer is in place when LogInit runs.
  SetLogFileWriter(LogAppendToProgramFolder);
  LogInit(name, flags);
}
