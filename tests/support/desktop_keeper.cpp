// trud_desktop_keeper MARKER: keeps Wine's desktop up for a test run, started with no test's
// output. The desktop process is shared by every program of the prefix and inherits the
// standard error of the program that happens to start it; ctest waits for a test's output to
// close, so a test that started the desktop would wait, long after it ended, for as long as
// other tests kept the desktop up. The launcher starts this program (output on /dev/null)
// before the first test and touches MARKER at every run; the keeper makes the desktop, writes
// MARKER, and ends once MARKER has not been touched for 30 s (or is gone).
#include <windows.h>

#include <cstdio>

namespace {

// Shorter than the idle time of the launcher's shared display: the desktop never outlives it.
constexpr ULONGLONG kIdleMs = 30000;

// MARKER's age in milliseconds; 0 when it is gone.
ULONGLONG MarkerAge(const char* marker) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(marker, GetFileExInfoStandard, &data)) return 0;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  const ULONGLONG written = ticks(data.ftLastWriteTime), current = ticks(now);
  return current > written ? (current - written) / 10000 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trud_desktop_keeper MARKER\n");
    return 2;
  }
  if (!GetDesktopWindow()) return 1;
  HANDLE marker = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(marker);
  for (;;) {
    Sleep(5000);
    const ULONGLONG age = MarkerAge(argv[1]);
    if (age == 0 || age > kIdleMs) return 0;
  }
}
