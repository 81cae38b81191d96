// The stand-in server's answers to the framework's requests on its rooms' tables, spoken to over
// the wire by bare clients: four players and a watcher entering a table, a player coming back to
// a running round, the queries, chat, calls, leaving, and the built-in answer made late.
#include "tests/standins/server/native_client.h"
#include "tests/support/stand_in_server.h"

#include "framework/records/request_bodies.h"
#include "rules/round_records.h"
#include "base/little_endian.h"
#include "base/system_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

constexpr int kRoom = 7;
constexpr int kTable = 3;

// Stays at ok false and code 0 when no answer arrives, so a comparison with an expected code
// fails.
struct Reply {
  bool ok = false;
  DWORD code = 0;
  std::vector<BYTE> data;
};

// Each test gets a server of its own and speaks to it through bare clients. Connect opens a
// connection, Enter puts the user at the table, Ask waits for an answer and Notifications collects
// what the server sends unasked.
class FrameworkRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The settings come first because each client is built from them.
    ASSERT_TRUE(LoadSystemSettings(CStandInServer::SettingsPath(), settings, &error)) << error;
    // A seeded deal: a round that the control command starts is the same every run (an
    // unseeded one is now and then a thrown hand, settled as soon as it is dealt).
    ASSERT_TRUE(server.Start({"--seed", "1"}, &error)) << error;
  }

  struct Player {
    std::unique_ptr<CNativeClient> client;
    RequestIdentity who;
  };
  // Opens the connection and fills in the identity, but sends no request: the user takes his place
  // with Enter. Tests may change who in between to try a bad request.
  Player Connect(int userId, int chair, int watcher = 0) {
    Player p;
    p.client = std::make_unique<CNativeClient>(settings);
    EXPECT_TRUE(p.client->Connect(server.Port()));
    p.who.userId = userId;
    p.who.roomId = kRoom;
    p.who.tableNo = kTable;
    p.who.chair = chair;
    p.who.watcher = watcher;
    p.who.gameId = 63;
    std::strcpy(p.who.machineId, "00163e5a7b9c");
    return p;
  }
  // Sends a request and reads until its reply comes. Notifications read on the way are thrown
  // away, so a test that counts them must collect them before it asks. The 3000 ms apply to each
  // read, not to the whole wait.
  static Reply Ask(Player& p, DWORD code, const std::vector<BYTE>& body) {
    const DWORD id = p.client->Send(code, body, true);
    Reply reply;
    PieceHeader header;
    NetMessage message = {};
    // Notifications may come first: the reply is the piece that names the request.
    while (p.client->ReadMessage(header, message, 3000)) {
      const bool mine = header.kind == PIECE_REPLY && header.requestId == id;
      if (mine) {
        reply.ok = true;
        reply.code = message.header.code;
        if (message.dataLength > 0) reply.data.assign(message.data, message.data + message.dataLength);
      }
      // The message's data is freed before the loop is left, so the matching reply is released
      // like the skipped ones; its bytes were copied above.
      FreeMessageData(&message);
      if (mine) break;
    }
    return reply;
  }
  // Builds a minimal user with just an id and a name, such as "player101"; the place at the table
  // comes from p.who.
  static Reply Enter(Player& p, bool random = false) {
    UserRecord own{};
    own.userId = p.who.userId;
    std::snprintf(own.name, sizeof own.name, "player%d", p.who.userId);
    UserInfo info{};
    UserRecordToInfo(info, own);
    return Ask(p, REQ_EnterGame, BuildEnterGameBody(MakeEnterGameInfo(p.who, own, 0, 0), info, random));
  }
  // The notifications that came within timeoutMs.
  static std::vector<std::pair<DWORD, std::vector<BYTE>>> Notifications(Player& p, int timeoutMs = 150) {
    std::vector<std::pair<DWORD, std::vector<BYTE>>> got;
    PieceHeader header;
    NetMessage message = {};
    // The timeout starts again with each message, so reading ends after timeoutMs of silence.
    // Replies that come in meanwhile are dropped.
    while (p.client->ReadMessage(header, message, timeoutMs)) {
      if (header.kind == PIECE_MESSAGE)
        got.emplace_back(message.header.code, std::vector<BYTE>(message.data, message.data + message.dataLength));
      FreeMessageData(&message);
    }
    return got;
  }
  // Seats users 101 to 104 on chairs 0 to 3.
  std::vector<Player> FullTable() {
    std::vector<Player> players;
    for (int chair = 0; chair < kTableChairs; ++chair) {
      players.push_back(Connect(101 + chair, chair));
      EXPECT_EQ(Enter(players.back()).code, 200500u);
    }
    // The news of each other's arrival is read away here, so that tests can count notifications
    // from zero.
    for (Player& p : players) Notifications(p, 100);
    return players;
  }

  SystemSettings settings;
  CStandInServer server;
};

// The offset counts bytes, and bytes must hold at least four from there on.
std::int32_t WordAt(const std::vector<BYTE>& bytes, size_t offset) { return LoadLeInt32(bytes.data() + offset); }

TEST_F(FrameworkRequests, FourPlayersEnterAndEachEarlierOneHearsOfTheLaterOnes) {
  std::vector<Player> players;
  for (int chair = 0; chair < kTableChairs; ++chair) {
    players.push_back(Connect(101 + chair, chair));
    // The last player enters with the random flag set, which is looked up in the log at the end.
    const Reply reply = Enter(players.back(), chair == 3);
    EXPECT_EQ(reply.code, 200500u);
    EXPECT_TRUE(reply.data.empty()) << "no round runs: no table record for a player";
  }
  for (int chair = 0; chair < kTableChairs; ++chair) {
    const auto heard = Notifications(players[chair]);
    // A player hears of those who came after him: chair 0 of three, chair 3 of nobody. For chair 1
    // the first is user 101 + 1 + 1 + 0 = 103 on chair 2, then 104 on chair 3.
    ASSERT_EQ(heard.size(), static_cast<size_t>(3 - chair)) << chair;
    for (size_t i = 0; i < heard.size(); ++i) {
      EXPECT_EQ(heard[i].first, 211011u);
      ASSERT_EQ(heard[i].second.size(), sizeof(UserInfo));
      UserInfo info;
      std::memcpy(&info, heard[i].second.data(), sizeof info);
      EXPECT_EQ(info.userId, 101 + chair + 1 + static_cast<int>(i));
      EXPECT_EQ(info.chair, chair + 1 + static_cast<int>(i));
      EXPECT_EQ(info.tableNo, kTable);
    }
  }
  // A dash stands for no watchers here and, in the seat list, for an empty chair.
  EXPECT_EQ(server.Command("tables"), "ok room=7 table=3 seats=101,102,103,104 watchers=- playing=0");
  ASSERT_EQ(server.LogLinesStarting("enter ").size(), 4u);
  EXPECT_EQ(LogField(server.LogLinesStarting("enter ")[3], "random"), "1");
}

TEST_F(FrameworkRequests, AWatcherGetsTheTableRecordAndAnEmptyOrTakenPlaceIsRefused) {
  auto players = FullTable();
  // For a watcher the chair is the one he looks at, which may be taken; the listing shows it as
  // 200@2.
  Player watcher = Connect(200, 2, 1);
  const Reply reply = Enter(watcher);
  ASSERT_EQ(reply.code, 200500u);
  // A watcher gets the table record even though no round runs, while a player entering then gets
  // an empty reply.
  ASSERT_EQ(reply.data.size(), sizeof(TableInfo));
  TableInfo record;
  std::memcpy(&record, reply.data.data(), sizeof record);
  EXPECT_EQ(record.five, 5);
  for (int c : record.ownHand) EXPECT_EQ(c, -1) << "a watcher sees no hand";
  EXPECT_EQ(server.Command("tables"), "ok room=7 table=3 seats=101,102,103,104 watchers=200@2 playing=0");

  Player intruder = Connect(300, 1);  // chair 1 is taken
  EXPECT_EQ(Enter(intruder).code, 1001u);
  Player early = Connect(301, 0, 1);
  // The identity is changed after connecting, because Connect fills in the common table.
  early.who.tableNo = 9;  // a table where nobody sits
  EXPECT_EQ(Enter(early).code, 210010u);
  Player nobody = Connect(0, 0);
  EXPECT_EQ(Enter(nobody).code, 210008u);
  // Chairs run from 0 to 3, so 4 is one past the end.
  Player noChair = Connect(302, 4);
  EXPECT_EQ(Enter(noChair).code, 1000u);
  // Sent over the connection that was just refused: a refusal leaves it open for further requests.
  EXPECT_EQ(Ask(noChair, REQ_EnterGame, std::vector<BYTE>(100, 0)).code, 1010u) << "a body of neither size";
}

TEST_F(FrameworkRequests, APlayerComingBackToARunningRoundGetsHisTableAndTheQueryTellsTheGameRuns) {
  auto players = FullTable();
  // The options set for the room are what the query returns while no round is running: code 10 and
  // one word, 0x4004. Once the round has started, the code changes to 210030.
  ASSERT_EQ(server.Command("room 7 options=0x4004"), "ok");
  Reply running = Ask(players[1], REQ_QueryGameRunning, BuildHeaderBody(players[1].who, 32));
  EXPECT_EQ(running.code, 10u);
  EXPECT_EQ(running.data.size(), 4u);
  EXPECT_EQ(WordAt(running.data, 0), 0x4004);

  ASSERT_EQ(server.Command("start-round 7 3"), "ok");
  running = Ask(players[1], REQ_QueryGameRunning, BuildHeaderBody(players[1].who, 32));
  EXPECT_EQ(running.code, 210030u);

  players[2].client.reset();  // his connection drops during the round
  // Makes sure the server has noticed the lost connection before the same user comes back on a new
  // one.
  ASSERT_TRUE(server.WaitForLog("away user=103", 1, 2000));
  Player back = Connect(103, 2);
  const Reply reply = Enter(back);
  ASSERT_EQ(reply.code, 200500u);
  // A player who returns during a round gets the table record with the reply, unlike one who
  // enters while nothing is played.
  ASSERT_EQ(reply.data.size(), sizeof(TableInfo));
  TableInfo record;
  std::memcpy(&record, reply.data.data(), sizeof record);
  EXPECT_NE(record.ownHand[0], -1) << "his own cards";
  EXPECT_TRUE(Notifications(players[0]).empty()) << "his seat never changed hands";

  const Reply table = Ask(back, REQ_TableInfo, BuildHeaderBody(back.who, 32));
  EXPECT_EQ(table.code, 10u);
  // Asking for the table gives the very same bytes as coming back to it did.
  EXPECT_EQ(table.data, reply.data);
}

TEST_F(FrameworkRequests, ChatGoesToTheTableWithOrWithoutTheSpeaker) {
  auto players = FullTable();
  // 201211: the typed words, to everybody at the table, the speaker too (he writes no line).
  const ChatBody body = MakeChatBody(players[0].who, "大家好");
  // Sent as 201211 but delivered as 201210, with the body passed on byte for byte.
  players[0].client->Send(REQ_ChatNoEcho, RecordBytes(body), false);
  for (Player& p : players) {
    const auto heard = Notifications(p);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 201210u);
    EXPECT_EQ(heard[0].second, RecordBytes(body));
  }
  // 201210: a face, to the others only (the sender wrote his own line).
  players[1].client->Send(REQ_Chat, RecordBytes(MakeChatBody(players[1].who, "<><z=3>")), false);
  EXPECT_TRUE(Notifications(players[1]).empty());
  EXPECT_EQ(Notifications(players[0]).size(), 1u);
  // Words in another user's name are dropped.
  players[2].client->Send(REQ_ChatNoEcho, RecordBytes(MakeChatBody(players[0].who, "forged")), false);
  EXPECT_TRUE(Notifications(players[0]).empty());
  // The third connection is client 3 in the log. The wait for notifications just before gives the
  // server time to write the line.
  EXPECT_EQ(server.LogLinesStarting("chat client=3 dropped").size(), 1u);
}

TEST_F(FrameworkRequests, ACallReachesTheOthersAtTheTable) {
  auto players = FullTable();
  const std::vector<BYTE> body = BuildCallPlayerBody(players[0].who, 103, 2);
  players[0].client->Send(REQ_CallPlayer, body, false);
  // The caller's id stands at offset 0 of the body and the called user's at offset 16. The user
  // called and the caller are the two looked at here.
  const auto heard = Notifications(players[2]);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, 201200u);
  EXPECT_EQ(WordAt(heard[0].second, 0), 101);
  EXPECT_EQ(WordAt(heard[0].second, 16), 103);
  EXPECT_TRUE(Notifications(players[0]).empty()) << "the caller wrote his own line";
}

TEST_F(FrameworkRequests, LeavingEmptiesTheSeatAndTheOthersAreTold) {
  auto players = FullTable();
  Player watcher = Connect(200, 0, 1);
  ASSERT_EQ(Enter(watcher).code, 200500u);

  players[3].client->Send(REQ_ReportLeave, RecordBytes(MakeLeaveReport(players[3].who, 104, 3)), false);
  auto heard = Notifications(players[0]);
  // Exactly one message: the news of chair 3. The watcher's entry just before was therefore not
  // announced to this player.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, 211010u);
  EXPECT_EQ(WordAt(heard[0].second, 0), 104);
  EXPECT_EQ(WordAt(heard[0].second, 4), 3);
  EXPECT_EQ(WordAt(heard[0].second, 28), kTable);

  // Unlike the report above, this request is answered, and chair 1 is already empty in the listing
  // once the answer is there.
  const Reply asked = Ask(players[1], REQ_AskLeave, RecordBytes(MakeLeaveReport(players[1].who, 102, 1)));
  EXPECT_EQ(asked.code, 10u) << "allowed";
  EXPECT_EQ(server.Command("tables"), "ok room=7 table=3 seats=101,-,103,- watchers=200@0 playing=0");

  // Closing the connection is enough for a watcher to leave; he sends no request.
  watcher.client.reset();
  heard = Notifications(players[0], 1000);
  ASSERT_FALSE(heard.empty());
  // The news that user 102 left may still be waiting in front, so the last message is the one
  // checked.
  EXPECT_EQ(heard.back().first, 211020u);
  EXPECT_EQ(WordAt(heard.back().second, 0), 200);
}

TEST_F(FrameworkRequests, TheStatisticsAreLoggedAndTheBuiltInAnswerCanComeLate) {
  Player p = Connect(101, 0);
  p.client->Send(REQ_NetStats, BuildNetStatsBody(101, 20266, 60000), false);
  // The statistics get no reply, so the log line is the sign that they have arrived.
  ASSERT_TRUE(server.WaitForLog("stats ", 1, 2000));
  const std::string line = server.LogLinesStarting("stats ")[0];
  EXPECT_EQ(LogField(line, "average"), "20266");
  EXPECT_EQ(LogField(line, "longest"), "60000");

  // Keeps the server's built-in answer and merely holds it back for 300 ms.
  ASSERT_EQ(server.Command("on 201001 handle delay=300"), "ok");
  const auto start = std::chrono::steady_clock::now();
  const Reply version = Ask(p, REQ_CheckVersion, {});
  // The limit is 10 ms below the delay to allow for coarse timers. The clock starts before the
  // request is sent, so the whole round trip counts.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
  EXPECT_EQ(version.code, 10u);
  EXPECT_EQ(WordAt(version.data, 0), 3);
  // With "handle" the server makes the answer itself, so giving data for it is refused.
  EXPECT_EQ(server.Command("on 201001 handle data=00"), "error handle takes delay, fault and gap");
}

}  // namespace
