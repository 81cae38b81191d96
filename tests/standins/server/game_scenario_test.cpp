/*
 * Checks how scenario lines and command-line options are parsed, then drives the server's request
 * handlers directly, with no sockets in between. Handlers puts the framework's and the game's
 * handlers into one table over one set of rooms, and Call passes a request to the handler
 * registered for its code. What the game tables send lands in CapturingOutbox, where the tests
 * look for start records. A round needs all four chairs taken, by clients or bots, and a ready
 * request from the clients unless the room starts by itself.
 */
#include "base/little_endian.h"
#include "standins/server/framework_handlers.h"
#include "standins/server/game_rounds.h"
#include "standins/server/game_scenario.h"
#include "standins/server/server_options.h"
#include "standins/server/server_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {
TEST(GameScenario, SettingsOfTheFile) {
  struct Case { const char* line; bool good; };
  const Case cases[] = {
      {"bots 0 2", true}, {"bots none", true}, {"bots 4", false}, {"bots", false},
      {"turn-seconds 5", true}, {"turn-seconds 0", false}, {"turn-seconds x", false}, {"bid-seconds 2", true},
      {"question-seconds 3", true}, {"grace-seconds 0", true}, {"auto-start 1", true}, {"auto-start 2", false},
      {"show-question 1", true}, {"seed 42", true}, {"seed -1", false}, {"rounds 10", true},
      {"bot-delay-ms 100", true}, {"bot-delay-spread-ms 300", true}, {"bot-delay-spread-ms -1", false},
      {"round-pause-ms 3000", true}, {"round-pause-ms x", false}, {"fault correct 3", true}, {"fault drop-start", true}, {"fault melt", false},
      {"fault hold-next 1", true}, {"fault hold-next", false}, {"fault client-banker", true},
      {"hold-rounds 1", true}, {"hold-rounds 2", false},
      {"colour blue", false}, {"turn-seconds 5 6", false},
  };
  for (const Case& c : cases) {
    // A new scenario for each line, so no case depends on what an earlier one set.
    GameScenario scenario;
    std::string error;
    EXPECT_EQ(ApplyScenarioSetting(SplitWords(c.line), scenario, &error), c.good) << c.line << ": " << error;
  }
  GameScenario s;
  // "bots 1 3" names the chairs that become bots; the array has one entry per chair. The error
  // text may be left out by passing null, as here with lines known to be good.
  ASSERT_TRUE(ApplyScenarioSetting(SplitWords("bots 1 3"), s, nullptr));
  EXPECT_EQ(s.bots, (std::array<bool, 4>{false, true, false, true}));
  ASSERT_TRUE(ApplyScenarioSetting(SplitWords("seed 0"), s, nullptr));
  EXPECT_TRUE(s.seeded) << "seed 0 is a seed too";
  ASSERT_TRUE(ApplyScenarioSetting(SplitWords("auto-start 0"), s, nullptr));
  EXPECT_FALSE(s.autoStart);
  ASSERT_TRUE(ApplyScenarioSetting(SplitWords("fault hold-next 2"), s, nullptr));
  EXPECT_EQ(s.holdNextBot, 2);
}

TEST(GameScenario, TheCommandLineWinsOverTheFile) {
  const std::string path = ::testing::TempDir() + "scenario-options.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("# a table of three bots\nbots 0 1 2\nturn-seconds 4\nrounds 7\nauto-start 1\n", f);
  std::fclose(f);
  // One option stands before --scenario and two after it, so the command line has to win wherever
  // it is placed: turn-seconds 2 beats the file's 4, and "none" clears its three bots. Rounds 7
  // and auto-start are given in the file alone and come through.
  const char* argv[] = {"trud_server", "--turn-seconds", "2", "--scenario", path.c_str(), "--bots", "none", "--seed", "9"};
  ServerOptions options;
  std::string error;
  ASSERT_TRUE(ParseServerOptions(9, const_cast<char**>(argv), options, &error)) << error;
  EXPECT_EQ(options.scenario.turnSeconds, 2);
  EXPECT_EQ(options.scenario.rounds, 7);
  EXPECT_TRUE(options.scenario.autoStart);
  EXPECT_EQ(options.scenario.bots, (std::array<bool, 4>{}));
  EXPECT_TRUE(options.scenario.seeded);
  EXPECT_EQ(options.scenario.seed, 9u);
  const char* bad[] = {"trud_server", "--bid-seconds", "0"};
  EXPECT_FALSE(ParseServerOptions(3, const_cast<char**>(bad), options, &error));
  const char* missing[] = {"trud_server", "--scenario", "/nonexistent/scenario.txt"};
  EXPECT_FALSE(ParseServerOptions(3, const_cast<char**>(missing), options, &error));
}

// The notices the tables send, kept.
class CapturingOutbox : public CServerOutbox {
 public:
  struct Notice {
    int clientId;
    DWORD code;
    std::vector<BYTE> data;
  };
  // Reports success for any client id, so the tables carry on as if each notice had been
  // delivered.
  bool Notify(int clientId, DWORD code, const std::vector<BYTE>& data) override {
    notices.push_back({clientId, code, data});
    return true;
  }
  void Log(const std::string& line) override { log.push_back(line); }
  std::vector<Notice> notices;
  std::vector<std::string> log;
};

// The server's handlers without its sockets: the framework's and the game's, on one set of rooms.
class Handlers {
 public:
  // Both sets of handlers go into the same table and work on the same rooms: a seat taken through
  // the framework's EnterGame is the one the game finds.
  explicit Handlers(const GameScenario& scenario) : rounds(scenario, rooms, outbox) {
    AddFrameworkHandlers(table, rooms, outbox);
    rounds.AddHandlers(table);
  }
  // The message only points at body, which is a copy owned by this call and lives until the
  // handler returns. A code without a handler makes at() throw, which fails the test.
  std::optional<HandlerReply> Call(int clientId, DWORD code, std::vector<BYTE> body, bool needReply) {
    NetRouting routing = {};
    routing.needReply = needReply;
    NetMessage message = {};
    message.header.code = code;
    message.dataLength = static_cast<int>(body.size());
    message.data = body.data();
    return table.at(code)(ClientView{clientId}, routing, message);
  }
  // EnterGame of user 700 + client at that table and chair; the reply's code.
  DWORD Enter(int clientId, int tableNo, int chair, bool watcher = false) {
    // Little-endian fields: user id at 0, table at 16, chair at 20, watcher flag at 56. Client 9
    // at table 3, chair 2 is sent as 709, 3 and 2. If the handler gives no reply, the result is 0.
    std::vector<BYTE> info(108, 0);
    StoreLe32(info.data(), static_cast<DWORD>(700 + clientId));
    StoreLe32(info.data() + 12, 1);
    StoreLe32(info.data() + 16, static_cast<DWORD>(tableNo));
    StoreLe32(info.data() + 20, static_cast<DWORD>(chair));
    StoreLe32(info.data() + 56, watcher ? 1 : 0);
    auto reply = Call(clientId, 200110, info, true);
    return reply ? reply->code : 0;
  }
  // The body is all zeros, so the client id is what tells the handler whose seat is ready.
  void Ready(int clientId) { Call(clientId, 201160, std::vector<BYTE>(32, 0), false); }

  // The order of these members matters: rounds is constructed with rooms and outbox, so both must
  // be declared before it.
  CapturingOutbox outbox;
  CServerRooms rooms;
  RequestHandlerTable table;
  CGameRounds rounds;
};

// The start record client 1 (chair 0) gets in the first round of table 3 with that scenario.
StartGameInfo FirstDeal(const GameScenario& scenario) {
  Handlers server(scenario);
  for (int c = 0; c < kTableChairs; ++c) EXPECT_EQ(server.Enter(c + 1, 3, c), 200500u);
  EXPECT_EQ(server.Enter(9, 3, 2), 1001u) << "a taken chair";
  for (int c = 0; c < kTableChairs; ++c) server.Ready(c + 1);
  // Stays all zeros if no start record was sent to client 1, and the caller's check for round 1
  // then fails.
  StartGameInfo start = {};
  for (const auto& notice : server.outbox.notices)
    if (notice.code == 211040 && notice.clientId == 1) std::memcpy(&start, notice.data.data(), sizeof start);
  return start;
}

TEST(GameScenario, TheSeedReplaysADealAndTheClocksGoIntoTheRecords) {
  GameScenario scenario;
  scenario.seeded = true;
  scenario.seed = 11;
  scenario.turnSeconds = 3;
  scenario.bidSeconds = 2;
  scenario.questionSeconds = 1;
  // Each call builds a whole new server, so equal hands can come only from the seed and not from
  // state carried over.
  const StartGameInfo a = FirstDeal(scenario), b = FirstDeal(scenario);
  EXPECT_EQ(a.round, 1);
  EXPECT_EQ(a.turnSeconds, 3);
  EXPECT_EQ(a.bidSeconds, 2);
  // The scenario's question-seconds travels in the start record as showSeconds.
  EXPECT_EQ(a.showSeconds, 1);
  EXPECT_EQ(0, std::memcmp(a.ownHand, b.ownHand, sizeof a.ownHand)) << "the same seed, the same deal";
  EXPECT_EQ(a.banker, b.banker);
  scenario.seed = 12;
  const StartGameInfo c = FirstDeal(scenario);
  EXPECT_NE(0, std::memcmp(a.ownHand, c.ownHand, sizeof a.ownHand)) << "another seed, another deal";
}

TEST(GameScenario, AnAutoStartRoomStartsAFullTableWithoutReady) {
  GameScenario scenario;
  scenario.autoStart = true;
  scenario.turnSeconds = 7;
  // Bots hold chairs 0 and 2, which leaves 1 and 3 for clients.
  scenario.bots = {true, false, true, false};
  Handlers server(scenario);
  ASSERT_EQ(server.Enter(1, 0, 1), 200500u);
  EXPECT_EQ(server.Enter(2, 0, 0), 1001u) << "a bot's chair";
  // Chair 3 is still empty, so nothing may start yet.
  EXPECT_FALSE(server.rounds.DriverOf(1)->RoundRunning());
  ASSERT_EQ(server.Enter(3, 0, 3), 200500u);
  // The round started within the EnterGame call that filled the last chair; no ready request was
  // sent.
  EXPECT_TRUE(server.rounds.DriverOf(1)->RoundRunning());
  int starts = 0;
  for (const auto& notice : server.outbox.notices) starts += notice.code == 211040;
  EXPECT_EQ(starts, 2) << "one start record per client";
  // DriverOf goes by client id, and a client who never entered has none.
  EXPECT_EQ(server.rounds.DriverOf(42), nullptr);
  auto record = server.Call(3, 201140, std::vector<BYTE>(32, 0), true);
  ASSERT_TRUE(record && record->data.size() == sizeof(TableInfo));
  TableInfo info;
  std::memcpy(&info, record->data.data(), sizeof info);
  EXPECT_EQ(info.turnSeconds, 7) << "the scenario's clock in the table record";
  // Client 1 already sits at chair 1, but a watcher may join a taken chair where a player would
  // get 1001.
  EXPECT_EQ(server.Enter(4, 0, 1, true), 200500u) << "a watcher";
}
}  // namespace
