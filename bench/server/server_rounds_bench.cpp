// Whole rounds a second on the stand-in server with 16 tables of four protocol clients (each
// decoding every notification and building every request as the client does), and the time from
// a request to its reply at that load against an idle server, in one run:
//   idle: a probe client alone at a table sends passes (96 bytes, refused at once: no round runs
//         there), one at a time; then one table of four plays alone (its own bids, plays, passes);
//   load: the 16 tables play at once; their own bids, plays and passes.
// Usage: server_rounds_bench [ROUNDS_PER_TABLE (default 40)]
#include "tests/support/bot_client.h"
#include "tests/support/stand_in_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kTables = 16;

struct Figures {
  double medianUs = 0, p99Us = 0;
  size_t count = 0;
};

Figures Summarise(std::vector<DWORD> samples) {
  Figures f;
  if (samples.empty()) return f;
  std::sort(samples.begin(), samples.end());
  f.count = samples.size();
  f.medianUs = samples[samples.size() / 2];
  f.p99Us = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  return f;
}

class Room {
 public:
  Room(const SystemSettings& settings, int port) : m_settings(settings), m_port(port) {}
  CBotClient& Add(int table, int chair, CBotClient::Options options) {
    options.userId = 5000 + 10 * table + chair;
    options.tableNo = table;
    options.chair = chair;
    m_bots.push_back(std::make_unique<CBotClient>(m_settings, options));
    if (!m_bots.back()->Connect(m_port)) std::fprintf(stderr, "cannot connect\n");
    m_bots.back()->Enter();
    return *m_bots.back();
  }
  std::vector<CBotClient*> All() const {
    std::vector<CBotClient*> all;
    for (const auto& bot : m_bots) all.push_back(bot.get());
    return all;
  }
  // Every player has seen that many results.
  bool Play(int rounds, double& seconds) {
    const auto start = Clock::now();
    const bool done = RunBots(All(), [&] {
      for (const auto& bot : m_bots)
        if (bot->results < rounds) return false;
      return true;
    }, 600000);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return done;
  }
  Figures Latencies(int& refusals, int& bad) const {
    std::vector<DWORD> samples;
    for (const auto& bot : m_bots) {
      samples.insert(samples.end(), bot->latencies.begin(), bot->latencies.end());
      refusals += bot->refusals;
      bad += bot->badNotices;
    }
    return Summarise(samples);
  }
  void Clear() { m_bots.clear(); }

 private:
  const SystemSettings& m_settings;
  int m_port;
  std::vector<std::unique_ptr<CBotClient>> m_bots;
};
}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  SystemSettings settings;
  std::string error;
  if (!LoadSystemSettings(CStandInServer::SettingsPath(), settings, &error)) {
    std::fprintf(stderr, "settings: %s\n", error.c_str());
    return 1;
  }
  CStandInServer server;
  if (!server.Start({"--rounds", std::to_string(rounds), "--seed", "7", "--lifetime", "600"}, &error)) {
    std::fprintf(stderr, "server: %s\n", error.c_str());
    return 1;
  }
  int refusals = 0, bad = 0;

  // Idle, a probe: the server's own way from a request to its reply.
  Room probeRoom(settings, server.Port());
  CBotClient::Options manual;
  manual.manual = true;
  CBotClient& probe = probeRoom.Add(kTables + 1, 0, manual);
  RunBots(probeRoom.All(), [&] { return probe.enterReply != 0; }, 5000);
  probe.latencies.clear();
  const std::vector<BYTE> pass = BuildPassCardsBody(probe.Identity());
  for (int i = 0; i < 2000; ++i) {
    const size_t before = probe.latencies.size();
    probe.SendRaw(REQ_PASS_CARDS, pass, true);
    RunBots(probeRoom.All(), [&] { return probe.latencies.size() > before; }, 5000);
  }
  const Figures idleProbe = Summarise(probe.latencies);
  probeRoom.Clear();

  // Idle, one table playing alone.
  CBotClient::Options player;
  player.rounds = rounds;
  Room lone(settings, server.Port());
  for (int c = 0; c < kTableChairs; ++c) lone.Add(kTables + 2, c, player);
  double loneSeconds = 0;
  const bool loneDone = lone.Play(rounds, loneSeconds);
  const Figures idleTable = lone.Latencies(refusals, bad);
  lone.Clear();

  // The load: 16 tables at once.
  Room room(settings, server.Port());
  for (int t = 0; t < kTables; ++t)
    for (int c = 0; c < kTableChairs; ++c) room.Add(t, c, player);
  double seconds = 0;
  const bool done = room.Play(rounds, seconds);
  const Figures loaded = room.Latencies(refusals, bad);
  const std::string settled = server.Command("rounds");

  const bool finished = loneDone && done;
  std::printf("stand-in server, protocol clients on loopback, %d rounds a table%s\n", rounds,
              finished ? "" : " (TIMED OUT)");
  std::printf("  whole rounds, %d tables of 4 clients: %d in %.2f s = %.0f rounds/s\n", kTables, kTables * rounds,
              seconds, kTables * rounds / seconds);
  std::printf("  whole rounds, 1 table of 4 clients:   %d in %.2f s = %.0f rounds/s\n", rounds, loneSeconds,
              rounds / loneSeconds);
  std::printf("  request to reply (median / p99):\n");
  std::printf("    idle server, a refused pass:         %6.0f / %6.0f us  (%zu requests)\n", idleProbe.medianUs,
              idleProbe.p99Us, idleProbe.count);
  std::printf("    idle server, one table's own turns:  %6.0f / %6.0f us  (%zu requests)\n", idleTable.medianUs,
              idleTable.p99Us, idleTable.count);
  std::printf("    16 tables at once, their own turns:  %6.0f / %6.0f us  (%zu requests)\n", loaded.medianUs,
              loaded.p99Us, loaded.count);
  std::printf("  server: %s (rounds settled, checks failed); refusals %d, bad notices %d\n", settled.c_str(), refusals,
              bad);
  return finished && refusals == 0 && bad == 0 ? 0 : 1;
}
