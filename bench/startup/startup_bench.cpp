// Start-up time under Wine: from process start to the connected, version-checked state (the
// wait dialog hidden again), against a bare Win32 program that creates and shows one window,
// in the same run. Each program signals an event when it gets there (and then ends); the
// figures are the medians of several starts, from CreateProcess to the event.
//   build/win32/wine-run build/win32/bin/startup_bench.exe [runs]
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "bench/support/bench_clock.h"
#include "bench/support/bench_start.h"
#include "bench/support/sample_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::string Beside(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

// Milliseconds from CreateProcess to the program's ready event; -1 when it failed or never got
// there.
double RunOnce(const std::string& program, const std::string& commandLine) {
  static int serial = 0;
  const std::string name = "trud-bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  SetEnvironmentVariableA("TRUD_BENCH_READY_EVENT", name.c_str());
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const double start = NowMicroseconds();
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(ready);
    return -1;
  }
  HANDLE waits[2] = {ready, process.hProcess};
  const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, 30000);
  const double end = NowMicroseconds();
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(ready);
  if (waited != WAIT_OBJECT_0) return -1;
  return (end - start) / 1e3;
}
}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  CStandInServer server;
  if (!StartStandInServer(server)) return 1;
  const std::string bare = Beside("bare_window.exe");
  const std::string client = Beside("app_test_client.exe");
  // A hand-over whose hall window is none: start-up needs no hall.
  const std::string handOver = "\"11|127.0.0.1|3|0|0|1001|2|1|0|0|bench|" + std::to_string(server.Port()) + "|0|0|0\"";
  RunOnce(bare, "bare");  // warm the file cache and the wineserver for both
  RunOnce(client, handOver);
  std::vector<double> bareTimes, clientTimes;
  for (int i = 0; i < runs; ++i) {
    bareTimes.push_back(RunOnce(bare, "bare"));
    clientTimes.push_back(RunOnce(client, handOver));
  }
  const double bareMs = Median(bareTimes), clientMs = Median(clientTimes);
  const auto versionChecks = server.LogLinesStarting("msg ").size();
  std::printf("start-up under Wine, median of %d runs\n", runs);
  std::printf("  bare window (create, show, first paint):    %8.1f ms\n", bareMs);
  std::printf("  client (log, skin, hand-over, comm thread, connect, version check): %8.1f ms\n", clientMs);
  std::printf("  ratio client / bare window:                 %8.2f\n", bareMs > 0 ? clientMs / bareMs : 0.0);
  std::printf("  version checks the server saw:             %8zu (of %d starts)\n", versionChecks, runs + 1);
  return 0;
}
