/*
 * Reads facts about Linux processes from /proc, through Wine's drive Z:. UnixPidOf finds a process
 * id by the files a process maps, and the memory and CPU readers take that id and parse one /proc
 * text each. A file that cannot be opened reads as an empty text, so a process that has ended
 * gives -1 rather than an error.
 */
#include "tests/support/unix_process.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Reads up to the end instead of asking for the size, which /proc files give as 0.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

int UnixPidOf(const std::string& pathTail) {
  std::string wanted = Lower(pathTail);
  // The maps list has Linux paths, so "\client\trud.exe" is looked for as "/client/trud.exe".
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA("Z:\\proc\\*", &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int pid = 0;
  do {
    const std::string name = found.cFileName;
    // Process folders are the ones named by digits alone; /proc holds others besides.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    // A Wine process's command line is the one its starter gave (a hand-over, say): the
    // program is found among the files it maps.
    if (Lower(ReadWhole("Z:\\proc\\" + name + "\\maps")).find(wanted) != std::string::npos)
      pid = std::atoi(name.c_str());
  } while (!pid && FindNextFileA(find, &found));
  FindClose(find);
  return pid;
}

bool WaitUntilNoneRuns(const std::string& pathTail, int timeoutMs) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(timeoutMs);
  while (UnixPidOf(pathTail) != 0) {
    // The signed difference stays right when the tick count wraps round to 0, where comparing the
    // two values directly would not.
    if (static_cast<LONG>(until - GetTickCount()) <= 0) return false;
    Sleep(100);
  }
  return true;
}

std::string ProgramPathTail(const std::string& folder, const char* program) {
  size_t cut = folder.size() - 1;  // the folder ends with a backslash
  // Each round steps back to the backslash before: "C:\t\run7\client\" is cut to "\run7\client\".
  // A path with too few folders is used whole.
  for (int i = 0; i < 2 && cut != std::string::npos && cut > 0; ++i) cut = folder.rfind('\\', cut - 1);
  return (cut == std::string::npos ? folder : folder.substr(cut)) + program;
}

// The colon keeps a field from matching a longer name, and strtol skips the blanks and stops at
// the unit: "VmRSS:   1234 kB" gives 1234.
long UnixMemoryKb(int unixPid, const std::string& field) {
  if (unixPid <= 0) return -1;
  std::istringstream status(ReadWhole("Z:\\proc\\" + std::to_string(unixPid) + "\\status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

long UnixPrivateMemoryKb(int unixPid) {
  if (unixPid <= 0) return -1;
  std::istringstream rollup(ReadWhole("Z:\\proc\\" + std::to_string(unixPid) + "\\smaps_rollup"));
  long total = 0;
  int found = 0;
  for (std::string line; std::getline(rollup, line);) {
    for (const char* field : {"Private_Clean:", "Private_Dirty:"}) {
      if (line.rfind(field, 0) != 0) continue;
      total += std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
      ++found;
    }
  }
  // Unless both lines were found the sum would be too small, so it counts as unreadable.
  return found == 2 ? total : -1;
}

long long UnixCpuTicks(int unixPid) {
  if (unixPid <= 0) return -1;
  // The search runs from the end because the name itself may hold a closing parenthesis.
  const std::string stat = ReadWhole("Z:\\proc\\" + std::to_string(unixPid) + "\\stat");
  // The command name in parentheses may hold blanks: the fields are counted after it.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  long long utime = -1, stime = -1;
  for (int i = 3; fields >> field; ++i) {  // the state is field 3
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) {
      stime = std::atoll(field.c_str());
      break;
    }
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}
