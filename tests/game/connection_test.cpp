// The game's connection under Wine against the stand-in server as its own process: the game's
// requests as the server logged them, the play's replies (accepted, corrected, refused) and the
// table record, on a table where the server's bots take the other three chairs.
#include "game/win32/connection/connection.h"  // first: it brings Winsock in before <windows.h>

#include "tests/support/app_test_support.h"
#include "tests/support/body_bytes.h"
#include "tests/support/connection_environment.h"
#include "tests/support/hall_test_records.h"
#include "tests/support/net_receiver.h"
#include "tests/support/stand_in_server.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
const char* const kMachineId = kOneAdapterMachineId;
// Registering through a namespace-scope initialiser makes the call happen before main runs the
// tests. GoogleTest takes ownership of the environment object, so nothing here deletes it.
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new CConnectionEnvironment);

// Chair 2 is the one the bots leave free, since SetUp gives them 0, 1 and 3. The expected bodies
// below are built from these same values.
constexpr int kUser = 101, kRoom = 7, kTable = 3, kChair = 2;

// Each test gets a new fixture, hence its own server process and log. SetUp passes the server's
// port through the hand-over values into the app, stores a room snapshot, then connects and enters
// the game, so a test body starts with the player already in.
class GameConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The other chairs are the server's bots; the seed fixes the deal.
    ASSERT_TRUE(server.Start({"--bots", "0,1,3", "--seed", "3"}, &error)) << error;
    HandOverValues values;
    values.roomId = kRoom;
    values.userId = kUser;
    values.tableNo = kTable;
    values.chair = kChair;
    std::strcpy(values.serverHost, "127.0.0.1");
    values.serverPort = server.Port();
    app.SetHandOver(values);
    // Only the player's own record goes into the snapshot. The bots have none, which is why a
    // request for chair 3 is later expected to carry user id 0.
    UserRecord own = MakeUser(kUser, kChair, 0, "张三");
    own.tableNo = kTable;
    SnapshotParts parts = MakeSnapshotParts({}, {});
    parts.seated.push_back(own);
    const std::vector<BYTE> bytes = SnapshotBytes(parts);
    ASSERT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
    connection.SetTableState(&table);
    connection.InitCodec();
    connection.SetNotifyThread(receiver.ThreadId());
    int kind = 0;
    ASSERT_TRUE(connection.Connect("", app.GetServerHost(), app.GetServerPort(), kind));
    CString text;
    ASSERT_TRUE(connection.EnterGame(text)) << text;
  }
  void TearDown() override { connection.Disconnect(); }

  std::string LoggedBody(DWORD code, size_t count = 1) {
    for (int tries = 0; tries < 200; ++tries) {
      std::vector<std::string> bodies;
      for (const std::string& line : server.LogLinesStarting("msg "))
        if (LogField(line, "code") == std::to_string(code)) bodies.push_back(LogField(line, "data"));
      if (bodies.size() >= count) return bodies[count - 1];
      ::Sleep(10);
    }
    return "<none>";
  }
  // Builds the start that the turn requests share: words 0 to 16 describe the player whose turn it
  // is, words 20 to 28 the sender, and the machine id follows at 32. The two differ when one
  // player acts for another, as with chair 3 sent from chair 2.
  BodyBytes Turn(size_t size, int chair, int userId, int onBehalf) {
    BodyBytes body(size);
    body.Word(0, userId).Word(4, kRoom).Word(8, kTable).Word(12, chair).Word(16, onBehalf).Word(20, kTable)
        .Word(24, kChair).Word(28, kUser).Text(32, kMachineId);
    return body;
  }

  // Members are destroyed in reverse order, so the connection goes before the table it was given a
  // pointer to, and before the receiver and the server.
  CTestApp app;
  CStandInServer server;
  CNetReceiver receiver;
  CTableState table;
  CConnection connection;
};

TEST_F(GameConnection, TheTableRecordAndTheEndOfTheDeal) {
  BodyBytes ready(32);
  ready.Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair);
  // The old text must be gone after success, which shows that the call clears it.
  CString error = "old";
  ASSERT_TRUE(connection.REQ_Ready(error, ready.Get().data()));
  EXPECT_EQ(std::string(error), "");
  // The bots fill the other chairs, so this ready starts the round. Waiting for the log line keeps
  // the table request from overtaking the deal.
  ASSERT_TRUE(server.WaitForLog("game table=3 start round=1", 1, 5000));
  ASSERT_TRUE(connection.REQ_TableInfo());
  EXPECT_TRUE(table.HasStatus(TS_PLAYING | TS_GAME_STARTED)) << "the deal is running";
  EXPECT_NE(table.Info().ownHand[0], -1) << "the own cards";
  EXPECT_EQ(table.GetTurnSeconds(), 30);
  ASSERT_TRUE(connection.REQ_DEALOK(TRUE));
  EXPECT_TRUE(table.IsStatusIdle());
  EXPECT_EQ(LoggedBody(401003), BodyBytes(16).Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair).Hex());
}

TEST_F(GameConnection, PlaysAcceptedCorrectedAndRefused) {
  int cards[kHandSlots], corrected[kHandSlots];
  // -1 marks an empty slot, so the hand below counts as two cards.
  std::fill(std::begin(cards), std::end(cards), -1);
  cards[0] = 5;
  cards[1] = 105;
  int next = -1, leads = -1;
  // The reply data is two little-endian words, 3 and 1, which must come back as next and leads.
  ASSERT_EQ(server.Command("on 221080 reply 10 data=0300000001000000"), "ok");
  ASSERT_TRUE(connection.REQ_ThrowCards(cards, corrected, &next, &leads, -1));
  EXPECT_EQ(next, 3);
  EXPECT_EQ(leads, 1);
  // The size follows the cards: 104 bytes plus 4 for each, so 112 for two, with the count at 100
  // and the cards from 104.
  EXPECT_EQ(LoggedBody(221080), Turn(112, kChair, kUser, 0).Word(80, 2).Word(84, -1).Word(100, 2).Word(104, 5)
                                    .Word(108, 105).Hex());

  // Corrected to one card: the rest of corrected keeps the caller's -1, the outputs untouched.
  std::fill(std::begin(corrected), std::end(corrected), -1);
  next = -1;
  // After the leading zeros come the count 1 and the card 0x69, which is 105.
  ASSERT_EQ(server.Command("on 221080 reply 221100 data=00000000000000000000000000000000010000006900000000"), "ok");
  EXPECT_FALSE(connection.REQ_ThrowCards(cards, corrected, &next, &leads, -1));
  EXPECT_EQ(corrected[0], 105);
  EXPECT_EQ(corrected[1], -1);
  EXPECT_EQ(next, -1);

  // The table's own answer: no round runs, the play is refused.
  ASSERT_EQ(server.Command("off 221080"), "ok");
  // The previous reply left 105 in slot 0, so without this refill the check for an untouched array
  // would fail.
  std::fill(std::begin(corrected), std::end(corrected), -1);
  EXPECT_FALSE(connection.REQ_ThrowCards(cards, corrected, &next, &leads, -1));
  EXPECT_EQ(next, -1);
  EXPECT_EQ(corrected[0], -1);
  EXPECT_FALSE(connection.REQ_PassCards(&next, &leads));
  EXPECT_EQ(connection.GetRequestTimeout(221080), 10);
  EXPECT_EQ(connection.GetRequestTimeout(200110), 30) << "the framework's";
}

TEST_F(GameConnection, OneWayRequestsAsTheServerLogsThem) {
  connection.REQ_PassCardsFor(3);
  EXPECT_EQ(LoggedBody(223000), Turn(96, 3, 0, 1).Hex()) << "nobody sits in chair 3 of the own records";
  connection.REQ_ThrowCardsFor(3);
  // With no cards in the request the body ends at 104 bytes, against 112 for the two-card play.
  EXPECT_EQ(LoggedBody(221080), Turn(104, 3, 0, 1).Hex());
  EXPECT_TRUE(connection.REQ_SeeCardsAllow(555, 1));
  EXPECT_EQ(LoggedBody(221052), BodyBytes(40).Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair)
                                    .Word(16, 555).Word(20, 1).Hex());
  EXPECT_TRUE(connection.REQ_AskExit("再见"));
  EXPECT_EQ(LoggedBody(400006), BodyBytes(80).Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair)
                                    .Text(16, "再见").Hex());
  // Starting from a waiting status makes the idle check below prove that the request itself reset
  // it.
  table.SetStatus(TS_WAITING_SHOW_LL);
  EXPECT_TRUE(connection.REQ_JiaoPaiLL(TRUE));
  EXPECT_TRUE(table.IsStatusIdle());
  EXPECT_EQ(LoggedBody(401001), BodyBytes(352).Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair)
                                    .Word(180, 1).Hex());
}
}  // namespace
