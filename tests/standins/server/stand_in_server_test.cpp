#include "tests/standins/server/native_client.h"
#include "tests/support/stand_in_server.h"

#include "standins/server/server_script.h"
#include "framework/records/connection_rules.h"
#include "framework/records/request_bodies.h"
#include "framework/records/user_records.h"
#include "netlib/core/codec_flags.h"
#include "netlib/core/packet_codec.h"
#include "base/system_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {
// The clients keep a reference to settings, so settings must outlive them. This holds because the
// tests keep their clients in local variables, which are gone before the fixture is destroyed.
class StandInServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadSystemSettings(CStandInServer::SettingsPath(), settings, &error)) << error;
    ASSERT_TRUE(server.Start({}, &error)) << error;
  }
  // Uses EXPECT and not ASSERT because a gtest ASSERT returns without a value, which does not
  // compile in a function that returns one. A failed connect is thus reported here, but the caller
  // still gets the client.
  std::unique_ptr<CNativeClient> Connect() {
    auto client = std::make_unique<CNativeClient>(settings);
    EXPECT_TRUE(client->Connect(server.Port()));
    return client;
  }

  SystemSettings settings;
  CStandInServer server;
};

// Writes each value as four little-endian bytes, one after the other: Words({3, 2}) gives 03 00 00
// 00 02 00 00 00.
std::vector<BYTE> Words(std::initializer_list<DWORD> values) {
  std::vector<BYTE> bytes;
  for (DWORD v : values) {
    bytes.resize(bytes.size() + 4);
    StoreLe32(bytes.data() + bytes.size() - 4, v);
  }
  return bytes;
}
}  // namespace

TEST_F(StandInServer, AnswersTheVersionCheckAndLogsWhatItReceived) {
  auto client = Connect();
  DWORD id = client->Send(201001, {}, true);
  PieceHeader header;
  NetMessage reply = {};
  ASSERT_TRUE(client->ReadMessage(header, reply, 3000));
  EXPECT_EQ(header.kind, PIECE_REPLY);
  EXPECT_EQ(header.requestId, id);
  EXPECT_EQ(reply.header.code, 10u);
  ASSERT_EQ(reply.dataLength, 28);
  // Only the first two words of the 28 bytes are compared; the rest of the body is left open.
  EXPECT_EQ(std::vector<BYTE>(reply.data, reply.data + 8), Words({3, 2}));
  FreeMessageData(&reply);

  auto greetings = server.LogLinesStarting("greeting client=1 ok");
  ASSERT_EQ(greetings.size(), 1u);
  EXPECT_EQ(LogField(greetings[0], "bytes"), GreetingLogBytes(settings.greeting));
  auto messages = server.LogLinesStarting("msg ");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(LogField(messages[0], "code"), "201001");
  EXPECT_EQ(LogField(messages[0], "need"), "1");
  EXPECT_EQ(LogField(messages[0], "len"), "0");
}

TEST_F(StandInServer, RefusesAWrongGreeting) {
  CNativeClient client(settings);
  std::string wrong(20, 'x');
  // Connect succeeds even with the wrong greeting, since it only sends. The refusal shows as the
  // server closing the connection and as a log line.
  ASSERT_TRUE(client.Connect(server.Port(), &wrong));
  EXPECT_TRUE(client.WaitClosed(3000));
  EXPECT_EQ(server.LogLinesStarting("greeting client=1 bad").size(), 1u);
}

TEST_F(StandInServer, UnhandledRequestsGetUnsupportedAndOneWayOnesNothing) {
  auto client = Connect();
  client->Send(555, {1, 2, 3}, false);
  DWORD id = client->Send(556, {}, true);
  PieceHeader header;
  NetMessage reply = {};
  ASSERT_TRUE(client->ReadMessage(header, reply, 3000));
  // Request 555 went out first, so if the server had answered it, that answer would arrive here
  // with the other id. Matching the id of 556 proves that the one-way request got nothing.
  EXPECT_EQ(header.requestId, id);
  EXPECT_EQ(reply.header.code, 10000u);
  ASSERT_TRUE(server.WaitForLog("msg ", 2, 1000));
  EXPECT_EQ(LogField(server.LogLinesStarting("msg ")[0], "data"), "010203");
}

TEST_F(StandInServer, ScriptedRuleNotifiesThenEchoesAcrossPieces) {
  // The actions run in the order written, so the notification must arrive before the reply. The
  // reads below depend on this order.
  ASSERT_EQ(server.Command("on 300001 notify 400001 data=0a0b ; reply 10 echo"), "ok");
  auto client = Connect();
  // A full item is 4060 bytes with 60 of header, which leaves 4000 for content, so 10000 bytes
  // need three pieces.
  std::vector<BYTE> body = PatternBytes(10000);  // three pieces each way
  DWORD id = client->Send(300001, body, true);
  PieceHeader header;
  NetMessage message = {};
  ASSERT_TRUE(client->ReadMessage(header, message, 3000));
  EXPECT_EQ(header.kind, PIECE_MESSAGE);
  EXPECT_EQ(header.needReply, 0u);
  EXPECT_EQ(message.header.code, 400001u);
  EXPECT_EQ(std::vector<BYTE>(message.data, message.data + message.dataLength), (std::vector<BYTE>{10, 11}));
  // The data must be freed before the next ReadMessage fills the same struct, or the pointer to it
  // would be lost.
  FreeMessageData(&message);
  ASSERT_TRUE(client->ReadMessage(header, message, 3000));
  EXPECT_EQ(header.kind, PIECE_REPLY);
  EXPECT_EQ(header.requestId, id);
  EXPECT_EQ(std::vector<BYTE>(message.data, message.data + message.dataLength), body);
  FreeMessageData(&message);
  EXPECT_EQ(server.Command("on 300001 bogus"), "error unknown action bogus");
}

// Each fault switch changes the bytes of the next message exactly as named.
TEST_F(StandInServer, FaultSwitchesBendTheBytesOnTheWire) {
  // One client and one request code serve all the cases, so each new rule has to take the place of
  // the one before. Each case must also read all its bytes, or the leftovers would be taken for
  // the next case's answer.
  auto client = Connect();
  const DWORD code = 300002;  // an empty body: one item of 144 bytes
  PieceHeader header;
  std::vector<BYTE> item;

  ASSERT_EQ(server.Command("on 300002 reply 10 fault=badcrc"), "ok");
  client->Send(code, {}, true);
  std::vector<BYTE> bytes = client->ReadRaw(3000, 144);
  ASSERT_GE(bytes.size(), 144u);
  EXPECT_EQ(CheckItem(bytes.data(), bytes.size(), ItemCheck{}, &header), PieceVerdict::kBadCrc);

  ASSERT_EQ(server.Command("on 300002 reply 10 fault=badlength"), "ok");
  client->Send(code, {}, true);
  // The bad item is 4061 bytes, one more than a full item. Its length field says 4057 because the
  // field does not count its own four bytes. The 144 bytes after it are a normal reply, which
  // shows that the fault does not disturb what follows.
  bytes = client->ReadRaw(3000, 4061 + 144);
  ASSERT_EQ(bytes.size(), 4061u + 144u) << "the too-long item, then the real reply";
  EXPECT_EQ(LoadLe32(bytes.data()), 4057u);
  EXPECT_EQ(CheckItem(bytes.data() + 4061, 144, ItemCheck{}, &header), PieceVerdict::kGood);

  ASSERT_EQ(server.Command("on 300002 reply 10 fault=hugelength"), "ok");
  client->Send(code, {}, true);
  // Just the announced length is huge: the item still has its usual 144 bytes, so nothing more is
  // left to read.
  bytes = client->ReadRaw(3000, 144);
  ASSERT_EQ(bytes.size(), 144u);
  EXPECT_EQ(LoadLe32(bytes.data()), 0x7FFFFFF0u);

  ASSERT_EQ(server.Command("on 300002 reply 10 fault=split gap=400"), "ok");
  client->Send(code, {}, true);
  // The 250 ms wait ends inside the 400 ms gap, so only the first 72 of the 144 bytes can be
  // there. A wait longer than the gap would return both halves and fail.
  bytes = client->ReadRaw(250);
  EXPECT_EQ(bytes.size(), 72u) << "half of the item, then a pause";
  bytes = client->ReadRaw(3000, 72);
  EXPECT_EQ(bytes.size(), 72u);

  ASSERT_EQ(server.Command("on 300002 reply 10 fault=bytewise gap=20"), "ok");
  client->Send(code, {}, true);
  // At 20 ms a byte, about ten bytes fit into 200 ms; the bounds 2 and 15 leave room for a slow or
  // uneven machine. The whole item takes about 2.9 seconds (144 x 20 ms), well inside the 6
  // seconds allowed for the rest.
  bytes = client->ReadRaw(200);
  EXPECT_GE(bytes.size(), 2u) << "a byte every 20 ms";
  EXPECT_LE(bytes.size(), 15u);
  const std::vector<BYTE> rest = client->ReadRaw(6000, 144 - bytes.size());
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  ASSERT_EQ(bytes.size(), 144u);
  EXPECT_EQ(CheckItem(bytes.data(), bytes.size(), ItemCheck{}, &header), PieceVerdict::kGood) << "the whole item";

  ASSERT_EQ(server.Command("on 300002 reply 10 id=1"), "ok");
  DWORD id = client->Send(code, {}, true);
  ASSERT_TRUE(client->ReadItem(item, header, 3000));
  EXPECT_EQ(header.requestId, id + 1);

  ASSERT_EQ(server.Command("on 300002 reply 10 delay=300"), "ok");
  // The clock starts before the request is sent, so the measured time includes the whole delay.
  // The limit is 290 and not 300 to allow for timer rounding.
  auto start = std::chrono::steady_clock::now();
  client->Send(code, {}, true);
  ASSERT_TRUE(client->ReadItem(item, header, 3000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));

  ASSERT_EQ(server.Command("on 300002 noreply"), "ok");
  client->Send(code, {}, true);
  EXPECT_TRUE(client->ReadRaw(300).empty());

  ASSERT_EQ(server.Command("on 300002 garbage ffffffff00"), "ok");
  client->Send(code, {}, true);
  EXPECT_EQ(client->ReadRaw(3000, 5), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0x00}));

  // This case has to come last, as the server closes the connection after half of the item and the
  // client cannot be used again.
  ASSERT_EQ(server.Command("on 300002 reply 10 fault=closemid"), "ok");
  client->Send(code, {}, true);
  bytes = client->ReadRaw(3000, 72);
  EXPECT_EQ(bytes.size(), 72u);
  EXPECT_TRUE(client->WaitClosed(3000));
}

// The hostile peer's switches: a small body that inflates far beyond its size, and full pieces of
// a message whose last piece never comes.
TEST_F(StandInServer, HostileSwitchesSendBombsAndEndlessMessages) {
  auto client = Connect();
  ASSERT_EQ(server.Command("on 300003 reply 10 size=4194304 fault=zlibbomb"), "ok");
  client->Send(300003, {}, true);
  std::vector<BYTE> item;
  PieceHeader header;
  CByteBuffer body;
  // Joins the pieces by hand, cutting the 60-byte header off each, because ReadMessage would
  // decode the body and the test wants to see it still packed.
  do {
    ASSERT_TRUE(client->ReadItem(item, header, 3000));
    body.Append(item.data() + 60, static_cast<DWORD>(item.size() - 60));
  } while (!header.lastPiece);
  EXPECT_LT(body.GetSize(), 16000u) << "a few kilobytes on the wire";
  // Through the AES layer the inner header announces the whole size.
  CPacketCodec codec(settings.connectionKey.data(), 128, 0, 0);
  // Only the AES layer is taken off. The compressed layer below is judged by its header, which
  // announces 4194304 + 28 bytes, so nothing is inflated here.
  ASSERT_TRUE(codec.AesLayer(body, CODEC_DECODE));
  LayerHeader zlib;
  zlib.Read(body.GetPtr());
  EXPECT_EQ(zlib.mode, DWORD(CODEC_ZLIB));
  EXPECT_EQ(zlib.innerLength, 4194304u + 28);

  ASSERT_EQ(server.Command("on 300004 reply 10 fault=unfinished pieces=300"), "ok");
  DWORD id = client->Send(300004, {}, true);
  // The piece index counts from 1, and each piece is a full 4060 bytes with the request's own id
  // and no last-piece mark, so a receiver has no sign of an end.
  for (DWORD i = 1; i <= 300; ++i) {
    ASSERT_TRUE(client->ReadItem(item, header, 3000)) << i;
    ASSERT_EQ(header.pieceIndex, i);
    ASSERT_EQ(header.requestId, id);
    ASSERT_EQ(header.lastPiece, 0u);
    ASSERT_EQ(item.size(), 4060u);
  }
}

// 64 connections that hold every client slot without being served (no greeting; a greeting and
// then silence; an EnterGame without a body, which is refused; an item that comes a byte at a
// time and never ends) are closed each after its time-out, with a log line, and good clients are
// served soon after; a client whose EnterGame was taken is kept however quiet it is.
TEST(StandInServerCaps, ConnectionsThatAreNeverServedGiveWayToGoodClients) {
  enum Kind { kNoGreeting, kGreetedSilent, kEmptyEnter, kSlowPiece };
  // The reason is the text that must end the log line of each connection the server closes in that
  // case; args shorten the time-out under test to 1.5 seconds.
  struct Case {
    const char* name;
    Kind kind;
    std::vector<std::string> args;
    const char* reason;
  };
  // The slow case sets the enter time-out to 60 seconds, far beyond the test's own limits, so that
  // only the piece time-out can close its connections.
  const Case cases[] = {
      {"no greeting", kNoGreeting, {"--greeting-timeout", "1500"}, "greeting-timeout"},
      {"greeted, silent", kGreetedSilent, {"--enter-timeout", "1500"}, "enter-timeout"},
      {"an empty EnterGame", kEmptyEnter, {"--enter-timeout", "1500"}, "enter-timeout"},
      {"a byte at a time", kSlowPiece, {"--enter-timeout", "60000", "--piece-timeout", "1500"}, "piece-timeout"},
  };
  SystemSettings settings;
  std::string error;
  ASSERT_TRUE(LoadSystemSettings(CStandInServer::SettingsPath(), settings, &error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStandInServer server;
    ASSERT_TRUE(server.Start(c.args, &error)) << error;
    std::unique_ptr<CNativeClient> entered;
    if (c.kind == kGreetedSilent) {  // connects first and enters a table: the slots fill after it
      entered = std::make_unique<CNativeClient>(settings);
      ASSERT_TRUE(entered->Connect(server.Port()));
      RequestIdentity who;
      who.userId = 4242;
      who.tableNo = 0;
      who.chair = 0;
      UserRecord own{};
      own.userId = who.userId;
      std::snprintf(own.name, sizeof own.name, "player%d", who.userId);
      UserInfo info{};
      UserRecordToInfo(info, own);
      entered->Send(REQ_EnterGame, BuildEnterGameBody(MakeEnterGameInfo(who, own, 0, 0), info, false), true);
      PieceHeader replyHeader;
      NetMessage reply = {};
      ASSERT_TRUE(entered->ReadMessage(replyHeader, reply, 3000));
      EXPECT_EQ(reply.header.code, kReplyEntered);
      FreeMessageData(&reply);
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<CNativeClient>> holders;
    // The entered client already holds one of the 64 slots, so that case adds 63 holders and the
    // others add 64.
    while (holders.size() + (entered ? 1 : 0) < 64) {
      holders.push_back(std::make_unique<CNativeClient>(settings));
      const bool connected = c.kind == kNoGreeting ? holders.back()->ConnectSilently(server.Port())
                                                   : holders.back()->Connect(server.Port());
      ASSERT_TRUE(connected) << holders.size();
      if (c.kind == kEmptyEnter) holders.back()->Send(REQ_EnterGame, {}, false);
    }
    // A connect can succeed on the client's side before the server has counted it. Waiting for the
    // line of client 64 makes sure that the slots are full before the next client tries.
    ASSERT_TRUE(server.WaitForLog("connect client=64", 1, 3000));
    CNativeClient refused(settings);
    ASSERT_TRUE(refused.Connect(server.Port()));
    EXPECT_TRUE(refused.WaitClosed(3000)) << "the 65th is refused";

    // The four bytes C8 00 00 00 are sent over and over, one in each round. The first four
    // announce 200 bytes, and with at least 100 ms a round the 10-second loop sends about 100 at
    // most, so the item never becomes whole.
    const std::vector<BYTE> header = Words({200});  // an item of 200 bytes, sent a byte at a time
    size_t dripped = 0;
    int served = 0;
    // Tries until 20 clients have been served or 10 seconds are over. While the slots are still
    // held an attempt fails, and the 500 ms limit on the read keeps a failed attempt short.
    while (served < 20 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      if (c.kind == kSlowPiece) {
        for (auto& holder : holders) holder->SendRaw({header[dripped % header.size()]});
        ++dripped;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      CNativeClient client(settings);
      if (!client.Connect(server.Port())) continue;
      client.Send(201001, {}, true);
      PieceHeader replyHeader;
      // Starts zeroed because FreeMessageData below runs even when no reply was read.
      NetMessage reply = {};
      if (client.ReadMessage(replyHeader, reply, 500) && reply.header.code == 10) ++served;
      FreeMessageData(&reply);
    }
    EXPECT_EQ(served, 20);
    // The time-out of 1.5 seconds and 20 rounds of 100 ms make about 3.5 seconds, so 6 leaves some
    // slack but would catch slots that are freed late.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    // The leading space makes the whole last word match. Comparing the end of the line keeps the
    // good clients and the refused one out of the count, as long as they were closed for other
    // reasons.
    const std::string reason = std::string(" ") + c.reason;
    size_t closed = 0;
    for (const std::string& line : server.LogLinesStarting("closed client="))
      closed += line.size() > reason.size() && line.compare(line.size() - reason.size(), reason.size(), reason) == 0;
    EXPECT_EQ(closed, holders.size());
    if (entered) {  // long past the enter time-out: still served
      entered->Send(201001, {}, true);
      PieceHeader replyHeader;
      NetMessage reply = {};
      EXPECT_TRUE(entered->ReadMessage(replyHeader, reply, 3000)) << "the entered client was closed";
      FreeMessageData(&reply);
    }
  }
}

// Without the verbose switch a request's data is logged up to a short prefix and its length.
TEST(StandInServerLog, RequestDataIsCutWithoutTheVerboseSwitch) {
  SystemSettings settings;
  std::string error;
  ASSERT_TRUE(LoadSystemSettings(CStandInServer::SettingsPath(), settings, &error)) << error;
  CStandInServer server;
  ASSERT_TRUE(server.Start({"--verbose", "0"}, &error)) << error;
  CNativeClient client(settings);
  ASSERT_TRUE(client.Connect(server.Port()));
  client.Send(555, std::vector<BYTE>(3000, 0xab), false);
  client.Send(556, {1, 2}, false);
  ASSERT_TRUE(server.WaitForLog("msg ", 2, 3000));
  const auto messages = server.LogLinesStarting("msg ");
  std::string prefix;
  // Sixteen bytes of 0xAB are logged as 32 hex digits. The cut field then gives the full length of
  // 3000, while the two-byte request below is logged whole.
  for (int i = 0; i < 16; ++i) prefix += "ab";
  EXPECT_EQ(LogField(messages[0], "data"), prefix);
  EXPECT_EQ(LogField(messages[0], "cut"), "3000");
  EXPECT_EQ(LogField(messages[1], "data"), "0102");
}

TEST_F(StandInServer, ServesManyClientsAtOnce) {
  std::vector<std::unique_ptr<CNativeClient>> clients;
  for (int i = 0; i < 8; ++i) clients.push_back(Connect());
  // All eight requests go out before the first reply is read, so the server has them open at the
  // same time and must send each reply to its own client.
  for (auto& client : clients) client->Send(201001, {}, true);
  for (auto& client : clients) {
    PieceHeader header;
    NetMessage reply = {};
    ASSERT_TRUE(client->ReadMessage(header, reply, 3000));
    EXPECT_EQ(reply.dataLength, 28);
    FreeMessageData(&reply);
  }
  EXPECT_EQ(server.Command("clients"), "ok 8");
  // The answer to notify is the number of clients reached, and each of them must then find the
  // message on its own connection.
  EXPECT_EQ(server.Command("notify 400002 size=5"), "ok 8");
  for (auto& client : clients) {
    PieceHeader header;
    NetMessage message = {};
    ASSERT_TRUE(client->ReadMessage(header, message, 3000));
    EXPECT_EQ(message.header.code, 400002u);
    EXPECT_EQ(message.dataLength, 5);
    FreeMessageData(&message);
  }
}

TEST_F(StandInServer, DropsBadPiecesAndAStreamItCannotFollow) {
  auto client = Connect();
  // A piece whose CRC is wrong is dropped; the connection goes on.
  PieceHeader header = {};
  // One byte in a single piece that is both first and last makes a complete message, so the
  // flipped bit below is its only fault.
  header.kind = PIECE_MESSAGE;
  header.requestId = 1;
  header.pieceIndex = 1;
  header.lastPiece = 1;
  BYTE one = 1;
  CByteBuffer item;
  BuildItem(header, &one, 1, true, item);
  std::vector<BYTE> bytes(item.GetPtr(), item.GetPtr() + item.GetSize());
  bytes[kPieceCrcFlagOffset + 4] ^= 1;
  ASSERT_TRUE(client->SendRaw(bytes));
  ASSERT_TRUE(server.WaitForLog("bad client=1", 1, 3000));
  // Asked only after the bad line was logged, so the count shows that the client was kept after
  // its piece had been dropped.
  EXPECT_EQ(server.Command("clients"), "ok 1");
  // An item length that cannot be right ends the connection.
  ASSERT_TRUE(client->SendRaw({0xF0, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
  // The first four bytes sent are 0x7FFFFFF0 in little-endian order. With such a length the start
  // of the next item cannot be found, so the server has to close instead of skipping.
  EXPECT_TRUE(client->WaitClosed(3000));
}

TEST(ServerScript, ParsesActionsAndRefusesBadOnes) {
  std::vector<ScriptAction> actions;
  std::string error;
  // A semicolon standing as a word of its own separates the actions, giving five here. The bare
  // close in the middle checks that options of its neighbours do not leak into it: its delay stays
  // 0 and reset stays false.
  ASSERT_TRUE(ParseActions(SplitWords("reply 10 size=7 delay=5 id=-1 fault=split gap=9 ; notify 4 data=ab ; close ;"
                                      " notify 5 fault=unfinished pieces=10000 ; close delay=1000 reset"),
                           actions, &error));
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_FALSE(actions[2].reset);
  EXPECT_EQ(actions[2].delayMs, 0);
  EXPECT_EQ(actions[4].kind, ScriptAction::kClose);
  EXPECT_TRUE(actions[4].reset);
  EXPECT_EQ(actions[4].delayMs, 1000);
  EXPECT_EQ(actions[3].fault, SendFault::kUnfinished);
  EXPECT_EQ(actions[3].pieceCount, 10000u);
  EXPECT_EQ(actions[0].patternSize, 7u);
  EXPECT_EQ(actions[0].delayMs, 5);
  EXPECT_EQ(actions[0].idShift, -1);
  EXPECT_EQ(actions[0].fault, SendFault::kSplit);
  EXPECT_EQ(actions[0].gapMs, 9);
  EXPECT_EQ(actions[1].data, std::vector<BYTE>{0xAB});
  EXPECT_EQ(actions[2].kind, ScriptAction::kClose);
  // Among these are a missing or non-numeric code, an odd number of hex digits, options that do
  // not belong to the action, a separator with nothing after it, and piece counts just outside the
  // range from 1 to 100000.
  for (const char* bad : {"reply", "reply x", "reply 10 data=abc", "notify 1 echo", "notify 1 id=2", "garbage",
                          "reply 10 fault=nope", "reply 10 ;", "noreply 3", "reply 10 pieces=0", "reply 10 pieces=100001",
                          "close 3", "close delay=x", "close gap=5"})
    EXPECT_FALSE(ParseActions(SplitWords(bad), actions, &error)) << bad;
}
