// The driver of scripts/play: the stand-in server with the server's bots in three chairs (all
// four for a watcher), the stand-in hall, and trud.exe in the fourth chair.
//   trud_play [--auto] [--rounds N] [--chair C] [--skin NAME] [--watcher] [--proxy KIND]
//             [--peers FILE] [--out DIR] [--seed N] [--turn-seconds N] [--stats-every N]
// Without --auto the client plays until its user closes it. With --auto it plays by itself
// (its own time-out and automatic play), a screenshot of the table is written into DIR at each
// round's result (round-NNN.png), each result is printed from the server's log, and after N
// rounds the client is closed through its own exit path (the hall asks its window to close).
// --stats-every N prints the client's memory and window counts every N rounds (the soak), and
// keeps a screenshot of those rounds only.
// KIND is socks4, socks4a, socks5 or http: one of the tests' real proxies (their peers.txt,
// FILE) stands between the client and the server. DIR/pids gets the server's process id, so
// that the calling script can make sure it ended. Exit code 0 when everything ended as it
// should.
#include "rules/table_sizes.h"
#include "tests/support/play_session.h"
#include "tests/support/unix_process.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct DriverOptions {
  bool autoPlay = false;
  int rounds = 3;
  int chair = 2;
  std::string skin;
  bool watcher = false;
  std::string proxyKind;
  std::string peersFile;
  std::string out;
  long long seed = -1;
  int turnSeconds = 3;
  int statsEvery = 0;
};

bool ParseOptions(int argc, char** argv, DriverOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return "";
      }
      return argv[++i];
    };
    if (name == "--auto") o.autoPlay = true;
    else if (name == "--watcher") o.watcher = true;
    else if (name == "--rounds") o.rounds = std::atoi(value().c_str());
    else if (name == "--chair") o.chair = std::atoi(value().c_str());
    else if (name == "--skin") o.skin = value();
    else if (name == "--proxy") o.proxyKind = value();
    else if (name == "--peers") o.peersFile = value();
    else if (name == "--out") o.out = value();
    else if (name == "--seed") o.seed = std::atoll(value().c_str());
    else if (name == "--turn-seconds") o.turnSeconds = std::atoi(value().c_str());
    else if (name == "--stats-every") o.statsEvery = std::atoi(value().c_str());
    else error = "unknown option " + name;
    if (!error.empty()) return false;
  }
  if (o.chair < 0 || o.chair > 3) error = "--chair wants 0 to 3";
  else if (o.rounds < 1) error = "--rounds wants at least 1";
  else if (o.turnSeconds < 1) error = "--turn-seconds wants at least 1";
  return error.empty();
}

// The hall's --proxy word for one of the tests' proxies: SOCK:HOST:PORT with the client's
// proxy kinds (1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP CONNECT).
std::string ProxyWord(const std::string& kind, const std::string& peersFile, std::string& error) {
  std::map<std::string, std::string> peers;
  std::ifstream in(peersFile);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) peers[line.substr(0, eq)] = line.substr(eq + 1);
  }
  const std::map<std::string, std::pair<const char*, const char*>> kinds = {
      {"socks4", {"1", "socks"}}, {"socks4a", {"2", "socks4a"}}, {"socks5", {"3", "socks"}}, {"http", {"4", "http"}}};
  const auto k = kinds.find(kind);
  if (k == kinds.end()) {
    error = "--proxy wants socks4, socks4a, socks5 or http";
    return "";
  }
  const std::string port = peers[k->second.second];
  if (port.empty() || port == "0") {
    error = "no " + kind + " proxy in " + peersFile;
    return "";
  }
  return std::string(k->second.first) + ":127.0.0.1:" + port;
}

std::string OtherChairs(int chair) {
  std::string bots;
  for (int c = 0; c < kTableChairs; ++c)
    if (c != chair) bots += (bots.empty() ? "" : ",") + std::to_string(c);
  return bots;
}

// The client's memory and windows as Windows reports them (Wine keeps no GDI or USER object
// counts: GetGuiResources gives 0 there, so the windows are counted as well).
BOOL CALLBACK CountChild(HWND, LPARAM lParam) {
  ++reinterpret_cast<std::pair<DWORD, int>*>(lParam)->second;
  return TRUE;
}

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM lParam) {
  auto* count = reinterpret_cast<std::pair<DWORD, int>*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != count->first) return TRUE;
  ++count->second;
  EnumChildWindows(hwnd, &CountChild, lParam);
  return TRUE;
}

void PrintStats(int round, CPlayClient& client) {
  const DWORD pid = client.Pid();
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof memory;
  DWORD gdi = 0, user = 0;
  if (process) {
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    gdi = GetGuiResources(process, GR_GDIOBJECTS);
    user = GetGuiResources(process, GR_USEROBJECTS);
    CloseHandle(process);
  }
  std::pair<DWORD, int> windows(pid, 0);
  EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&windows));
  const int unixPid = UnixPidOf(ProgramPathTail(client.ProgramFolder(), "trud.exe"));
  std::printf("stats round=%d rss-kb=%ld anon-kb=%ld working-set-kb=%lu pagefile-kb=%lu gdi=%lu user=%lu windows=%d\n",
              round, UnixMemoryKb(unixPid, "VmRSS"), UnixMemoryKb(unixPid, "RssAnon"),
              static_cast<unsigned long>(memory.WorkingSetSize / 1024),
              static_cast<unsigned long>(memory.PagefileUsage / 1024), static_cast<unsigned long>(gdi),
              static_cast<unsigned long>(user), windows.second);
}

void PrintResult(const RoundResult& r) {
  std::printf("round %d: %s (kind %d), banker chair %d, points %s, scores %s\n", r.round, ResultKindName(r.kind),
              r.kind, r.banker, r.points.c_str(), r.scores.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  DriverOptions o;
  std::string error;
  if (!ParseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "trud_play: %s\n", error.c_str());
    return 2;
  }
  ClientSeat seat;
  if (!o.proxyKind.empty() && (seat.proxy = ProxyWord(o.proxyKind, o.peersFile, error)).empty()) {
    std::fprintf(stderr, "trud_play: %s\n", error.c_str());
    return 2;
  }
  if (o.out.empty()) o.out = ".";
  CreateDirectoryA(o.out.c_str(), nullptr);

  TableScenario scenario;
  scenario.bots = o.watcher ? "0,1,2,3" : OtherChairs(o.chair);
  scenario.turnSeconds = o.turnSeconds;
  scenario.rounds = o.autoPlay ? o.rounds : 0;
  scenario.seed = o.seed;
  // Long enough for the rounds asked for; the server ends anyway when this program goes.
  scenario.lifetimeSeconds = o.autoPlay ? std::min(86400, 120 + 400 * o.rounds) : 86400;
  CStandInServer server;
  if (!server.Start(ServerArgs(scenario), &error)) {
    std::fprintf(stderr, "trud_play: the server did not start: %s\n", error.c_str());
    return 1;
  }
  {
    std::ofstream pids(o.out + "\\pids");
    pids << "server=" << server.ServerPid() << "\n";
  }
  std::printf("server: port %d (process %d), bots in chairs %s, turn %d s, log %s\n", server.Port(),
              server.ServerPid(), scenario.bots.c_str(), scenario.turnSeconds, server.LogPath().c_str());

  seat.chair = o.chair;
  seat.watcher = o.watcher;
  seat.skin = o.skin;
  seat.botSeats = scenario.bots;
  seat.lifetimeSeconds = scenario.lifetimeSeconds;
  CPlayClient client;
  if (!client.Start(server.Port(), seat, &error)) {
    std::fprintf(stderr, "trud_play: the client did not start: %s\n", error.c_str());
    return 1;
  }
  std::printf("client: %s at chair %d%s, folder %s\n", o.watcher ? "a watcher" : "a player", o.chair,
              seat.proxy.empty() ? "" : (", through the " + o.proxyKind + " proxy").c_str(),
              client.ProgramFolder().c_str());

  int rc = 0;
  size_t shown = 0;
  bool done = false;
  while (!done) {
    Sleep(200);
    const std::vector<RoundResult> results = RoundResults(server);
    for (; shown < results.size(); ++shown) {
      PrintResult(results[shown]);
      // A soak (--stats-every) keeps a screenshot only with its figures.
      const bool statsRound = o.statsEvery > 0 && results[shown].round % o.statsEvery == 0;
      if (o.autoPlay && (o.statsEvery == 0 || statsRound)) {
        // The result box is up a moment after the notification.
        Sleep(1500);
        char name[32];
        std::snprintf(name, sizeof name, "\\round-%03d.png", results[shown].round);
        if (!client.SaveScreenshot(o.out + name)) std::printf("  (no screenshot)\n");
      }
      if (statsRound) PrintStats(results[shown].round, client);
    }
    if (!client.Running()) {
      if (o.autoPlay) {
        std::printf("the client ended before its %d rounds\n", o.rounds);
        rc = 1;
      } else {
        std::printf("the client was closed\n");
      }
      done = true;
    } else if (o.autoPlay && static_cast<int>(shown) >= o.rounds) {
      std::printf("closing the client\n");
      if (!client.Close(30000)) {
        std::printf("the client did not end within 30 s\n");
        rc = 1;
      }
      done = true;
    }
  }
  // What the close sent, from the server's log.
  std::string requests;
  for (const std::string& line : server.LogLinesStarting("msg ")) {
    const std::string code = LogField(line, "code");
    if (code == "201130" || code == "201120" || code == "201125") requests += " " + code;
  }
  std::printf("leave requests:%s; status reports to the hall: %zu\n", requests.empty() ? " none" : requests.c_str(),
              client.Hall().LogLinesWith("recv copydata id=2").size() +
                  client.Hall().LogLinesWith("recv copydata id=5").size());
  client.Stop();
  server.Stop();
  return rc;
}
