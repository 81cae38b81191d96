// The soak of scripts/soak: many trud.exe clients at once, each at its own table of one stand-in
// server (its bots in the other three chairs) and each started by a hall of its own, play round
// after round by themselves (their time-outs and automatic play).
//   trud_soak [--clients N] [--rounds N] [--stats-every N] [--turn-seconds N] [--stagger-ms N]
//             [--hang-seconds N]
// Every --stats-every rounds of a client (default 10) it prints that client's resident and
// private memory, its window count and its mean round time since the last figures; after
// --rounds rounds (default 63) the client is closed through its own exit path. At the end, per
// client and over all, the growth per 50 rounds after the first figures (the warm-up), the
// window count's change, and the clients that crashed or hung. Exit code 0 when every client
// played its rounds, every result was logged and every client ended as it should.
#include "tests/support/play_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SoakOptions {
  int clients = 16;
  int rounds = 63;  // 16 x 63: over a thousand rounds in all
  int statsEvery = 10;
  int turnSeconds = 3;
  int staggerMs = 3000;  // between two clients' starts: a start-up is the heaviest moment
  int hangSeconds = 300;  // no result of a table for this long: the client hangs
};

bool ParseOptions(int argc, char** argv, SoakOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return false;
    }
    const int value = std::atoi(argv[++i]);
    if (name == "--clients") o.clients = value;
    else if (name == "--rounds") o.rounds = value;
    else if (name == "--stats-every") o.statsEvery = value;
    else if (name == "--turn-seconds") o.turnSeconds = value;
    else if (name == "--stagger-ms") o.staggerMs = value;
    else if (name == "--hang-seconds") o.hangSeconds = value;
    else error = "unknown option " + name;
    if (!error.empty()) return false;
  }
  if (o.clients < 1 || o.clients > 64) error = "--clients wants 1 to 64";
  else if (o.statsEvery < 1) error = "--stats-every wants at least 1";
  else if (o.rounds < 2 * o.statsEvery) error = "--rounds wants at least twice --stats-every";
  else if (o.turnSeconds < 1) error = "--turn-seconds wants at least 1";
  return error.empty();
}

struct Sample {
  int round;
  ClientStats stats;
};

struct Seat {
  CPlayClient client;
  int table = 0;
  int rounds = 0;           // results the server logged for the table
  DWORD lastResultAt = 0;   // GetTickCount when this program saw the last one
  DWORD windowStartAt = 0;  // ... the last figures' round
  std::vector<Sample> samples;
  std::string end;  // "", or how the client ended
  bool failed = false;
};

// Growth of a figure per 50 rounds from the first sample (the warm-up's end) to the last.
double GrowthPer50(const std::vector<Sample>& samples, long ClientStats::*figure) {
  if (samples.size() < 2) return 0;
  const Sample& a = samples.front();
  const Sample& b = samples.back();
  if (a.stats.*figure < 0 || b.stats.*figure < 0 || b.round == a.round) return 0;
  return 50.0 * static_cast<double>(b.stats.*figure - a.stats.*figure) / (b.round - a.round);
}

void PrintSample(const Seat& seat, const Sample& s, DWORD roundMs) {
  std::printf("client %2d round %3d: rss %6ld KB, private %6ld KB, working set %6lu KB, windows %3d, round %5.1f s",
              seat.table, s.round, s.stats.rssKb, s.stats.anonKb, s.stats.workingSetKb, s.stats.windows,
              roundMs / 1000.0);
  if (seat.samples.size() >= 2)
    std::printf(", growth so far %+.0f KB rss, %+.0f KB private per 50 rounds", GrowthPer50(seat.samples, &ClientStats::rssKb),
                GrowthPer50(seat.samples, &ClientStats::anonKb));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  SoakOptions o;
  std::string error;
  if (!ParseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "trud_soak: %s\n", error.c_str());
    return 2;
  }
  TableScenario scenario;
  scenario.turnSeconds = o.turnSeconds;
  scenario.rounds = o.rounds;
  // A round takes about a minute; room enough for a loaded machine.
  scenario.lifetimeSeconds = std::min(7 * 86400, 600 + 180 * o.rounds);
  CStandInServer server;
  if (!server.Start(ServerArgs(scenario), &error)) {
    std::fprintf(stderr, "trud_soak: the server did not start: %s\n", error.c_str());
    return 1;
  }
  std::printf("soak: %d clients x %d rounds, figures every %d rounds, turn %d s; server port %d, log %s\n", o.clients,
              o.rounds, o.statsEvery, o.turnSeconds, server.Port(), server.LogPath().c_str());

  std::vector<std::unique_ptr<Seat>> seats;
  for (int t = 0; t < o.clients; ++t) {
    auto seat = std::make_unique<Seat>();
    seat->table = t;
    ClientSeat where;
    where.user = 1001 + t;
    where.table = t;
    where.chair = 2;
    where.lifetimeSeconds = scenario.lifetimeSeconds;
    if (!seat->client.Start(server.Port(), where, &error)) {
      std::printf("client %2d did not start: %s\n", t, error.c_str());
      seat->end = "did not start";
      seat->failed = true;
    }
    seat->lastResultAt = seat->windowStartAt = GetTickCount();
    seats.push_back(std::move(seat));
    Sleep(static_cast<DWORD>(o.staggerMs));
  }

  for (;;) {
    Sleep(2000);
    std::map<int, int> results;
    for (const RoundResult& r : RoundResults(server)) results[r.table] = std::max(results[r.table], r.round);
    bool running = false;
    for (auto& seat : seats) {
      if (!seat->end.empty()) continue;
      const DWORD now = GetTickCount();
      const int logged = results[seat->table];
      for (int round = seat->rounds + 1; round <= logged; ++round) {
        if (round % o.statsEvery != 0) continue;
        const Sample sample{round, seat->client.Stats()};
        seat->samples.push_back(sample);
        PrintSample(*seat, sample, (now - seat->windowStartAt) / static_cast<DWORD>(o.statsEvery));
        seat->windowStartAt = now;
      }
      if (logged > seat->rounds) seat->lastResultAt = now;
      seat->rounds = logged;
      if (seat->rounds >= o.rounds) {
        seat->end = seat->client.Close(60000) ? "closed" : "did not close within 60 s";
        seat->failed = seat->end != "closed";
        std::printf("client %2d: %d rounds, %s\n", seat->table, seat->rounds, seat->end.c_str());
      } else if (!seat->client.Running()) {
        seat->end = "ended after " + std::to_string(seat->rounds) + " rounds";
        seat->failed = true;
        std::printf("client %2d: %s\n", seat->table, seat->end.c_str());
      } else if (now - seat->lastResultAt > static_cast<DWORD>(o.hangSeconds) * 1000) {
        seat->end = "hung: no result for " + std::to_string(o.hangSeconds) + " s after round " +
                    std::to_string(seat->rounds);
        seat->failed = true;
        std::printf("client %2d: %s\n", seat->table, seat->end.c_str());
        seat->client.Stop();
      } else {
        running = true;
      }
    }
    if (!running) break;
  }

  std::printf("\n== soak summary (growth per 50 rounds after the first figures)\n");
  int totalRounds = 0, failures = 0;
  double worstRss = 0, worstPrivate = 0, sumRss = 0, sumPrivate = 0;
  int measured = 0;
  for (auto& seat : seats) {
    totalRounds += seat->rounds;
    failures += seat->failed;
    if (seat->samples.size() < 2) {
      std::printf("client %2d: %3d rounds, %s, too few figures\n", seat->table, seat->rounds, seat->end.c_str());
      continue;
    }
    const double rss = GrowthPer50(seat->samples, &ClientStats::rssKb);
    const double priv = GrowthPer50(seat->samples, &ClientStats::anonKb);
    const Sample& first = seat->samples.front();
    const Sample& last = seat->samples.back();
    std::printf("client %2d: %3d rounds, %s; rss %+.0f KB, private %+.0f KB per 50 rounds (rounds %d-%d); windows %d -> %d\n",
                seat->table, seat->rounds, seat->end.c_str(), rss, priv, first.round, last.round, first.stats.windows,
                last.stats.windows);
    worstRss = std::max(worstRss, rss);
    worstPrivate = std::max(worstPrivate, priv);
    sumRss += rss;
    sumPrivate += priv;
    ++measured;
  }
  const size_t logged = RoundResults(server).size();
  std::printf("rounds: %d by the clients, %zu results in the server's log; clients failed: %d of %d\n", totalRounds,
              logged, failures, o.clients);
  if (measured > 0)
    std::printf("growth per 50 rounds: rss mean %+.0f KB, worst %+.0f KB; private mean %+.0f KB, worst %+.0f KB\n",
                sumRss / measured, worstRss, sumPrivate / measured, worstPrivate);
  seats.clear();
  server.Stop();
  return failures == 0 && static_cast<int>(logged) == totalRounds ? 0 : 1;
}
