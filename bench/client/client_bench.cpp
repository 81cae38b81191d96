// The whole client under Wine, as a user meets it, against the stand-in server and hall:
//   start-up  from the hall's start to the table painted after the entry (the server has the
//             client's EnterGame and the table view shows its cloth), against a bare Win32
//             window started by the same hall in the same run (to its first paint): medians
//             and the ratio;
//             Beside it trud.exe's launch to its 0x9105 to the hall (from the hall's log) and
//             the phases of its start-up (from its own log);
//   idle      the client's CPU time over 30 s at a table that waits for players, its resident
//             memory less a bare window's and its private memory (the pages no other process
//             shares) less a bare window's, all from /proc of the Wine processes;
//   round     one automatic round at chair 2 against three bots (turn 3 s, bids and questions
//             2 s): its wall time against the waits the client keeps by the clocks (the bid
//             dialog's clock, the first own turn's clock, then automatic play's 2 s a turn),
//             and the deal's animation apart.
//   build/win32/wine-run build/win32/bin/client_bench.exe [startup-runs (default 3)] [idle-seconds (default 30)]
#include "bench/support/sample_figures.h"
#include "tests/support/play_session.h"
#include "tests/support/unix_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The table view's cloth at a point of the frame's left part (the table's side of the split).
bool TableShows(HWND frame) {
  RECT r;
  if (!frame || !GetWindowRect(frame, &r) || r.right - r.left < 200) return false;
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, r.left + (r.right - r.left) * 3 / 10, r.top + (r.bottom - r.top) / 2);
  ReleaseDC(nullptr, screen);
  if (c == CLR_INVALID) return false;
  const int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
  return green > red + 40 && green > blue + 20;
}

bool Entered(CStandInServer& server) {
  for (const std::string& line : server.LogLinesStarting("enter client="))
    if (line.find(" watcher=0") != std::string::npos) return true;
  return false;
}

TableScenario WaitingTable() {
  TableScenario scenario;
  scenario.bots = "";  // the client alone: the table waits for players
  scenario.lifetimeSeconds = 600;
  return scenario;
}

ClientSeat AloneAtChair2() {
  ClientSeat seat;
  seat.botSeats = "";
  seat.lifetimeSeconds = 600;
  return seat;
}

// Milliseconds from the hall's start to the bare window's first paint; -1 on failure. With
// `stay` the window stays (the caller closes it).
double BareThroughHall(int port, bool stay) {
  static int serial = 0;
  const std::string name = "trud-client-bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  SetEnvironmentVariableA("TRUD_BENCH_READY_EVENT", name.c_str());
  SetEnvironmentVariableA("TRUD_BENCH_STAY", stay ? "1" : nullptr);
  static CStandInHall* kept = nullptr;  // the hall of a staying window lives on with it
  CStandInHall* hall = new CStandInHall;
  const DWORD start = GetTickCount();
  double ms = -1;
  if (hall->Start({"--client", ProgramBuildFolder() + "bare_window.exe", "--port", std::to_string(port),
                   "--exit-with-client", "--lifetime", "120"}) &&
      WaitForSingleObject(ready, 30000) == WAIT_OBJECT_0)
    ms = GetTickCount() - start;
  CloseHandle(ready);
  SetEnvironmentVariableA("TRUD_BENCH_READY_EVENT", nullptr);
  SetEnvironmentVariableA("TRUD_BENCH_STAY", nullptr);
  if (stay) {
    delete kept;
    kept = hall;
  } else {
    hall->WaitForExit(10000);
    delete hall;
  }
  return ms;
}

// Milliseconds from the hall's launch of the client to the client's 0x9105 (its main window),
// by the hall's log; -1 when either line is missing.
double LaunchToGameWindow(CStandInHall& hall) {
  long launched = -1, told = -1;
  for (const std::string& line : hall.LogLines()) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const long tick = std::strtol(line.c_str(), nullptr, 10);
    const std::string text = line.substr(space + 1);
    if (launched < 0 && text.rfind("launch pid=", 0) == 0) launched = tick;
    if (told < 0 && text.rfind("recv msg=0x9105 ", 0) == 0) told = tick;
  }
  return launched >= 0 && told >= launched ? static_cast<double>(told - launched) : -1;
}

// The client's own line of its start-up's phases; empty when it wrote none.
std::string StartupPhases(const CPlayClient& client) {
  const std::string mark = "start-up ms since the process began: ";
  for (const std::string& line : client.ClientLog()) {
    const size_t at = line.find(mark);
    if (at != std::string::npos) return line.substr(at + mark.size());
  }
  return "";
}

// Milliseconds from the hall's start to the painted table; -1 on failure. The client runs on.
double ClientToTable(CStandInServer& server, CPlayClient& client) {
  std::string error;
  if (!client.Start(server.Port(), AloneAtChair2(), &error)) {
    std::fprintf(stderr, "the client did not start: %s\n", error.c_str());
    return -1;
  }
  for (int waited = 0; waited < 60000; waited += 10) {
    if (Entered(server) && TableShows(client.MainWindow())) return GetTickCount() - client.HallStartedAt();
    Sleep(10);
  }
  return -1;
}

void StartUpAndIdle(int runs, int idleSeconds) {
  std::vector<double> bare, table, toGameWindow;
  std::vector<std::string> phases;
  long clientRss = -1, bareRss = -1, clientAnon = -1, bareAnon = -1, clientPrivate = -1, barePrivate = -1;
  double cpuPercent = -1;
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the file cache and the wineserver
    CStandInServer server;
    std::string error;
    if (!server.Start(ServerArgs(WaitingTable()), &error)) {
      std::fprintf(stderr, "no stand-in server: %s\n", error.c_str());
      return;
    }
    const bool last = run == runs;
    const double bareMs = BareThroughHall(server.Port(), last);
    CPlayClient client;
    const double tableMs = ClientToTable(server, client);
    if (run > 0) {
      bare.push_back(bareMs);
      table.push_back(tableMs);
      toGameWindow.push_back(LaunchToGameWindow(client.Hall()));
      phases.push_back(StartupPhases(client));
    }
    if (last && tableMs > 0) {
      // The table waits for players: nothing happens but the client's own timers.
      Sleep(5000);
      const int pid = UnixPidOf(ProgramPathTail(client.ProgramFolder(), "trud.exe"));
      const long long before = UnixCpuTicks(pid);
      Sleep(static_cast<DWORD>(idleSeconds) * 1000);
      const long long after = UnixCpuTicks(pid);
      if (before >= 0 && after >= 0) cpuPercent = 100.0 * static_cast<double>(after - before) / (idleSeconds * 100.0);
      const int barePid = UnixPidOf("bare_window.exe");
      clientRss = UnixMemoryKb(pid, "VmRSS");
      bareRss = UnixMemoryKb(barePid, "VmRSS");
      clientAnon = UnixMemoryKb(pid, "RssAnon");
      bareAnon = UnixMemoryKb(barePid, "RssAnon");
      clientPrivate = UnixPrivateMemoryKb(pid);
      barePrivate = UnixPrivateMemoryKb(barePid);
      if (!pid) std::printf("  (no Linux process of the client found under Z:\\proc)\n");
    }
    client.Close(15000);
    client.Stop();
    if (HWND window = FindWindowA("BareWindow", nullptr)) PostMessageA(window, WM_CLOSE, 0, 0);
  }
  const double bareMs = Median(bare), tableMs = Median(table);
  std::vector<double> ratios;
  for (size_t i = 0; i < bare.size(); ++i)
    if (bare[i] > 0 && table[i] > 0) ratios.push_back(table[i] / bare[i]);
  const auto mib = [](long client, long bare) { return client > 0 && bare > 0 ? (client - bare) / 1024.0 : -1.0; };
  const auto range = [](const std::vector<double>& samples, const char* format) {
    const Figures f = Summarize(samples);
    std::printf(format, f.median, f.min, f.max);
  };
  std::printf("start-up under Wine through the stand-in hall, median (min-max) of %d runs\n", runs);
  range(bare, "  bare Win32 window (create, show, first paint):   %8.0f ms (%.0f-%.0f)\n");
  range(table, "  trud.exe to the painted table after the entry:   %8.0f ms (%.0f-%.0f)\n");
  std::printf("  ratio of the medians (goal <= 2.0):              %8.2f\n", bareMs > 0 && tableMs > 0 ? tableMs / bareMs : 0);
  range(ratios, "  ratio run by run:                                %8.2f (%.2f-%.2f)\n");
  range(toGameWindow, "  trud.exe's launch to its 0x9105 (goal <= 250):   %8.0f ms (%.0f-%.0f)\n");
  for (size_t i = 0; i < phases.size(); ++i)
    std::printf("  run %zu, trud.exe's phases (ms since its process began): %s\n", i + 1,
                phases[i].empty() ? "(none in its log)" : phases[i].c_str());
  std::printf("idle at a table waiting for players, over %d s\n", idleSeconds);
  std::printf("  CPU of the client (aim <= 1 %% of a core):       %8.2f %%\n", cpuPercent);
  std::printf("  resident memory: client %ld KiB, bare window %ld KiB (not file-backed: %ld and %ld KiB)\n", clientRss,
              bareRss, clientAnon, bareAnon);
  std::printf("  private memory: client %ld KiB, bare window %ld KiB\n", clientPrivate, barePrivate);
  std::printf("  resident difference, client - bare (goal <= 25): %8.1f MiB\n", mib(clientRss, bareRss));
  std::printf("  private memory difference, client - bare:        %8.1f MiB\n", mib(clientPrivate, barePrivate));
}

void AutomaticRound() {
  TableScenario scenario;
  scenario.rounds = 1;
  scenario.seed = 42;
  scenario.lifetimeSeconds = 300;
  CStandInServer server;
  std::string error;
  if (!server.Start(ServerArgs(scenario), &error)) {
    std::fprintf(stderr, "no stand-in server: %s\n", error.c_str());
    return;
  }
  ClientSeat seat;
  seat.lifetimeSeconds = 300;
  CPlayClient client;
  if (!client.Start(server.Port(), seat, &error)) {
    std::fprintf(stderr, "the client did not start: %s\n", error.c_str());
    return;
  }
  CServerTimeline log(server);
  if (!log.WaitFor("game table=0 result round=1", {}, 240000)) {
    std::printf("round: no result in 240 s\n");
    return;
  }
  const auto first = [&](const std::string& prefix, const std::vector<std::string>& words) -> long {
    const auto found = log.Find(prefix, words);
    return found.empty() ? -1 : static_cast<long>(log.Lines()[found[0]].ms);
  };
  const long start = first("game table=0 start round=1", {}), result = first("game table=0 result round=1", {});
  const long deal = first("notify client=1 ", {"code=211040"}), dealt = first("msg client=1 ", {"code=401003"});
  const bool bid = !log.Find("msg client=1 ", {"code=221070"}).empty();
  size_t turns = log.Find("msg client=1 ", {"code=223000"}).size();
  for (size_t i : log.Find("msg client=1 ", {"code=221080"}))
    if (log.Lines()[i].text.find(" need=1 ") != std::string::npos) ++turns;  // not the plays for another chair
  // The clocks: the bid dialog runs out its clock, the first own turn its own, and automatic
  // play then acts 2 s into each turn (its 30-second clock at 28).
  const long clocks = (bid ? scenario.bidSeconds * 1000 : 0) + (turns > 0 ? scenario.turnSeconds * 1000 : 0) +
                      (turns > 1 ? static_cast<long>(turns - 1) * 2000 : 0);
  const long wall = result - start, dealMs = dealt - deal;
  std::printf("one automatic round at chair 2 (turn %d s, bid %d s; times as this program saw the server's log, +-100 ms)\n",
              scenario.turnSeconds, scenario.bidSeconds);
  std::printf("  wall time, start to result:                      %8ld ms\n", wall);
  std::printf("  the deal's animation (deal to its 401003):       %8ld ms\n", dealMs);
  std::printf("  the clocks the client keeps (%s%zu own turns):  %8ld ms\n", bid ? "a bid, " : "", turns, clocks);
  std::printf("  the rest (the bots, the server, the client):     %8ld ms (%.0f ms an own turn)\n", wall - dealMs - clocks,
              turns ? static_cast<double>(wall - dealMs - clocks) / static_cast<double>(turns) : 0.0);
  client.Close(30000);
  client.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  StartUpAndIdle(runs, idleSeconds);
  AutomaticRound();
  return 0;
}
