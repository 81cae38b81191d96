// The driver of scripts/play: the stand-in server with the server's bots in three chairs (all
// four for a watcher), the stand-in hall, and trud.exe in the fourth chair.
//   trud_play [--auto] [--rounds N] [--chair C] [--skin NAME] [--watcher] [--proxy KIND]
//             [--peers FILE] [--out DIR] [--seed N] [--turn-seconds N] [--bid-seconds N]
//             [--question-seconds N] [--bot-delay-ms N] [--auto-start] [--web-home URL]
//             [--stats-every N]
// Without --auto a person plays: the clocks are a person's (turn 30 s, bid 15 s, question 10 s),
// the bots think about 800 ms a move, the room shows the result box and the user starts each
// next round himself (--auto-start: the room that starts it by itself), until he closes the
// client. With --auto it plays by itself in an auto-start room on fast clocks (3, 2 and 2 s; its
// own time-out and automatic play), a screenshot of the table is written into DIR once the
// client's score board holds each round (round-NNN.png; the server deals the next round only
// once it is taken, so it shows the round's end), each result is printed from the
// server's log, and after N rounds the client is closed through its own exit path (the hall asks
// its window to close). A watcher watches four bots that play at a pace he can follow, N rounds,
// and is closed after them, with a display too.
// --stats-every N prints the client's memory and window counts every N rounds (the soak), and
// keeps a screenshot of those rounds only. --web-home is the web server of the rules page and the
// room's notices. The server seats every user with the standing of the hall's records, and the
// hall answers with the server's figures after each round.
// KIND is socks4, socks4a, socks5 or http: one of the tests' real proxies (their peers.txt,
// FILE) stands between the client and the server. DIR/pids gets the server's process id, so
// that the calling script can make sure it ended. Exit code 0 when everything ended as it
// should.
#include "rules/game_rules.h"
#include "rules/table_sizes.h"
#include "tests/support/play_session.h"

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
  int turnSeconds = -1;  // -1: the mode's own (below)
  int bidSeconds = -1;
  int questionSeconds = -1;
  int botDelayMs = -1;
  bool autoStart = false;
  std::string webHome;
  int statsEvery = 0;
};

// The clocks and the bots' pace of a mode: a person's with a display, fast ones for --auto; a
// watcher's bots play at a pace the client's animations keep up with.
void ApplyModeDefaults(DriverOptions& o) {
  const auto orDefault = [](int& value, int fallback) {
    if (value < 0) value = fallback;
  };
  orDefault(o.turnSeconds, o.autoPlay ? 3 : 30);
  orDefault(o.bidSeconds, o.autoPlay ? 2 : 15);
  orDefault(o.questionSeconds, o.autoPlay ? 2 : 10);
  if (o.botDelayMs < 0) o.botDelayMs = o.watcher ? (o.autoPlay ? 250 : 800) : (o.autoPlay ? 0 : 800);
  if (o.autoPlay) o.autoStart = true;
}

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
    else if (name == "--bid-seconds") o.bidSeconds = std::atoi(value().c_str());
    else if (name == "--question-seconds") o.questionSeconds = std::atoi(value().c_str());
    else if (name == "--bot-delay-ms") o.botDelayMs = std::atoi(value().c_str());
    else if (name == "--auto-start") o.autoStart = true;
    else if (name == "--web-home") o.webHome = value();
    else if (name == "--stats-every") o.statsEvery = std::atoi(value().c_str());
    else error = "unknown option " + name;
    if (!error.empty()) return false;
  }
  ApplyModeDefaults(o);
  const bool clocksSet = o.turnSeconds >= 1 && o.bidSeconds >= 1 && o.questionSeconds >= 1;
  if (o.chair < 0 || o.chair > 3) error = "--chair wants 0 to 3";
  else if (o.rounds < 1) error = "--rounds wants at least 1";
  else if (!clocksSet) error = "--turn-seconds, --bid-seconds and --question-seconds want at least 1";
  else if (o.botDelayMs > 60000) error = "--bot-delay-ms wants 0 to 60000";
  else if (o.rounds > 100000) error = "--rounds wants at most 100000";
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

void PrintStats(int round, CPlayClient& client) {
  const ClientStats s = client.Stats();
  std::printf("stats round=%d rss-kb=%ld anon-kb=%ld working-set-kb=%lu pagefile-kb=%lu gdi=%lu user=%lu windows=%d\n",
              round, s.rssKb, s.anonKb, s.workingSetKb, s.pagefileKb, s.gdiObjects, s.userObjects, s.windows);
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
  scenario.bidSeconds = o.bidSeconds;
  scenario.questionSeconds = o.questionSeconds;
  scenario.botDelayMs = o.botDelayMs;
  scenario.autoStart = o.autoStart;
  // A person's bots differ a little from move to move; a watcher's table pauses between rounds
  // as a table of people would (nobody starts the next round of four bots).
  const int spreadMs = o.botDelayMs * 3 / 8;
  const int pauseMs = o.watcher ? (o.autoPlay ? 2000 : 5000) : 0;
  scenario.extra = {"--bot-delay-spread-ms", std::to_string(spreadMs), "--round-pause-ms", std::to_string(pauseMs)};
  // The picture of a round shows its end: the server deals the next one only once it is taken.
  const bool pictures = o.autoPlay;
  if (pictures) scenario.extra.insert(scenario.extra.end(), {"--hold-rounds", "1"});
  // The server seats everybody with the standing the hall's records give, and the hall answers
  // with the server's figures after each round.
  CPlayClient client;
  scenario.extra.insert(scenario.extra.end(), {"--records", NativePath(client.RecordsPath()), "--standings",
                                               NativePath(client.StandingsPath())});
  // A person plays until he closes the client; a watcher and an automatic run, their rounds.
  const bool bounded = o.autoPlay || o.watcher;
  scenario.rounds = bounded ? o.rounds : 0;
  scenario.seed = o.seed;
  // Long enough for the rounds asked for; the server ends anyway when this program goes.
  scenario.lifetimeSeconds = bounded ? std::min(86400, 120 + 400 * o.rounds) : 86400;
  CStandInServer server;
  if (!server.Start(ServerArgs(scenario), &error)) {
    std::fprintf(stderr, "trud_play: the server did not start: %s\n", error.c_str());
    return 1;
  }
  {
    std::ofstream pids(o.out + "\\pids");
    pids << "server=" << server.ServerPid() << "\n";
  }
  std::printf("server: port %d (process %d), bots in chairs %s thinking %d ms, turn %d s, bid %d s, question %d s, "
              "%s room, log %s\n",
              server.Port(), server.ServerPid(), scenario.bots.c_str(), scenario.botDelayMs, scenario.turnSeconds,
              scenario.bidSeconds, scenario.questionSeconds, scenario.autoStart ? "auto-start" : "result-box",
              server.LogPath().c_str());

  seat.chair = o.chair;
  seat.watcher = o.watcher;
  seat.skin = o.skin;
  seat.botSeats = scenario.bots;
  seat.lifetimeSeconds = scenario.lifetimeSeconds;
  seat.webHome = o.webHome;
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
        // Once the client has taken the result in: its score board holds the round.
        if (!client.WaitForScoreBoard(results[shown].round, 15000))
          std::printf("  (the score board does not show round %d after 15 s)\n", results[shown].round);
        Sleep(300);  // its repaint
        char name[32];
        std::snprintf(name, sizeof name, "round-%03d.png", results[shown].round);
        if (!client.SaveScreenshot(o.out + "\\" + name)) std::printf("  (no screenshot)\n");
        else if (results[shown].kind == RESULT_THROW)
          std::printf("  %s: a thrown hand, the round ended at its deal: every hand turned up, nothing played\n", name);
      }
      if (statsRound) PrintStats(results[shown].round, client);
      if (pictures) server.Command("next-round");
    }
    if (!client.Running()) {
      if (o.autoPlay) {
        std::printf("the client ended before its %d rounds\n", o.rounds);
        rc = 1;
      } else {
        std::printf("the client was closed\n");
      }
      done = true;
    } else if (bounded && static_cast<int>(shown) >= o.rounds) {
      if (o.watcher) {
        // The last round's result is on the watcher's table: a last look at the four players.
        client.WaitForScoreBoard(o.rounds, 15000);
        Sleep(1000);
        if (!client.SaveScreenshot(o.out + "\\watcher.png")) std::printf("  (no screenshot)\n");
      }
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
