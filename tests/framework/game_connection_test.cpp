// The game server connection under Wine against the stand-in server as its own process: the
// version outcomes, every framework request's body byte for byte as the server logged it,
// entering the game in a normal and a random-table room, the reply-code texts, leaving, the
// game-running query and the round-trip statistics.
#include "framework/win32/connection/game_connection.h"  // first: it brings Winsock in before <windows.h>

#include "rules/round_records.h"
#include "tests/support/app_test_support.h"
#include "tests/support/body_bytes.h"
#include "tests/support/connection_environment.h"
#include "tests/support/hall_test_records.h"
#include "tests/framework/reply_texts.h"
#include "tests/support/net_receiver.h"
#include "tests/support/proxy_peers.h"
#include "tests/support/stand_in_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// Every request of this program carries the one adapter's machine id.
const char* const kMachineId = kOneAdapterMachineId;
// Registered during static initialisation, so its set-up runs before the first test. Google Test
// owns the environment object and deletes it.
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new CConnectionEnvironment);

// The identity handed over in StartServer and expected again in the request bodies.
constexpr int kUser = 101, kRoom = 7, kTable = 3, kChair = 2, kGameId = 63;

// Runs each test against a server process of its own. The order is fixed: the server starts first
// since its port goes into the hand-over, then StoreRoom supplies the own record that EnterGame
// needs, then Connect. What went out is read back from the server's log.
class GameConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer({}); }
  void TearDown() override {
    connection.Disconnect();
    // The time unit is not part of the connection object, so a test that shortened it would
    // shorten the waits of the next one too.
    SetRequestTimeoutUnitForTesting(0);
  }

  void StartServer(const std::vector<std::string>& args) {
    std::string error;
    // A failed assertion leaves just this helper; the test body goes on, without a usable
    // hand-over.
    ASSERT_TRUE(server.Start(args, &error)) << error;
    HandOverValues values;
    values.gameId = kGameId;
    values.roomId = kRoom;
    values.userId = kUser;
    values.tableNo = kTable;
    values.chair = kChair;
    std::strcpy(values.serverHost, "127.0.0.1");
    values.serverPort = server.Port();
    app.SetHandOver(values);
    // A pattern that is neither zero nor the server's data, so a test can tell an untouched table
    // record from one that was cleared or filled.
    app.tableInfo.assign(sizeof(TableInfo), 0xEE);
  }
  // The hall's room snapshot with the own record and the given room options.
  void StoreRoom(int options2 = 0, int watcher = 0) {
    UserRecord own = MakeUser(kUser, kChair, watcher, "张三");
    // Four different bytes, so a wrong offset or byte order shows in the logged body; on the wire
    // they stand as 0D 0C 0B 0A.
    own.platform4 = 0x0A0B0C0D;
    own.tableNo = kTable;
    SnapshotParts parts = MakeSnapshotParts({}, {});
    // Watchers and seated players are separate lists of the snapshot. The watcher flag of the
    // hand-over is set to match below, before the snapshot is stored.
    if (watcher) parts.watchers.push_back(own);
    else parts.seated.push_back(own);
    parts.room.options2 = options2;
    // Comes back at offset 88 of the enter request.
    parts.room.enterValue = 5;
    const std::vector<BYTE> bytes = SnapshotBytes(parts);
    app.HandOver().watcher = watcher;
    ASSERT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
  }
  // Proxy settings, codec and notify thread are set before connecting, so a test has to change the
  // ini or the hand-over before this call. The error kind is passed on after a failure too.
  BOOL Connect(int* errorKind = nullptr) {
    connection.ReadProxySettings(app.GetHallIniPath());
    connection.InitCodec();
    connection.SetNotifyThread(receiver.ThreadId());
    int kind = 0;
    const BOOL connected = connection.Connect("", app.GetServerHost(), app.GetServerPort(), kind);
    if (errorKind) *errorKind = kind;
    return connected;
  }
  // The body of the count-th message of that code that the server logged, in hex, once it is
  // there (a request without reply may still be on its way); "<none>" when it doesn't come.
  std::string LoggedBody(DWORD code, size_t count = 1) {
    const std::string prefix = "msg ";
    // Waits up to about 2 seconds, in 200 steps of 10 ms. The log is read anew in each step, so
    // the list of bodies starts empty again.
    for (int tries = 0; tries < 200; ++tries) {
      std::vector<std::string> bodies;
      for (const std::string& line : server.LogLinesStarting(prefix))
        if (LogField(line, "code") == std::to_string(code)) bodies.push_back(LogField(line, "data"));
      if (bodies.size() >= count) return bodies[count - 1];
      ::Sleep(10);
    }
    return "<none>";
  }
  // Gives the field of the last message with that code, or "" without one. It doesn't wait for the
  // log, so call LoggedBody for the same code first.
  std::string LoggedNeed(DWORD code) {
    std::string need;
    for (const std::string& line : server.LogLinesStarting("msg "))
      if (LogField(line, "code") == std::to_string(code)) need = LogField(line, "need");
    return need;
  }
  // Switches the proxy on in the hall's ini, with type 3; the proxy tests overwrite the type
  // afterwards. It takes effect at the next Connect, which reads the settings.
  void WriteProxyIni(int port, const char* host = "127.0.0.1", const char* user = "", const char* password = "") {
    const std::string ini = std::string(app.GetHallIniPath());
    ::WritePrivateProfileStringA("PROXY", "Need", "1", ini.c_str());
    ::WritePrivateProfileStringA("PROXY", "Sock", "3", ini.c_str());
    ::WritePrivateProfileStringA("PROXY", "Host", host, ini.c_str());
    ::WritePrivateProfileStringA("PROXY", "Port", std::to_string(port).c_str(), ini.c_str());
    ::WritePrivateProfileStringA("PROXY", "User", user, ini.c_str());
    ::WritePrivateProfileStringA("PROXY", "pwd", password, ini.c_str());
  }

  CHallFolder hall;
  CTestApp app;
  CStandInServer server;
  CNetReceiver receiver;
  // Declared last and so destroyed first, while the receiver, the server and the application still
  // exist.
  CGameConnection connection;
};

// A loopback port that nobody listens on.
int DeadPort() {
  // Binding to port 0 lets the system pick a free port, and getsockname tells which. The socket is
  // closed without listening, so a connection attempt to that port is refused.
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // In and out: the size of the buffer going in, the size of the address coming out.
  int size = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  ::closesocket(s);
  return ntohs(address.sin_port);
}

// ---- connecting and the version check ----

struct VersionCase {
  const char* name;
  const char* serverVersion;  // null: the default 3.2
  const char* rule;           // a rule for 201001, or null
  // Where the connection goes: to the running server, to a dead port, or through a proxy on a dead
  // port.
  enum Where { kServer, kNoServer, kProxyDown } where;
  BOOL connected;
  // What Connect reports: 1 when the proxy can't be reached, but 0 when the server itself can't.
  int errorKind;
  BOOL same;
  // "before" is the text the caller put in, so it stands for a text left alone.
  const char* text;
  // Both stay 0 unless an update is required.
  int requiredMajor, requiredMinor;
};

// Google Test finds this by argument lookup and prints the name of the case instead of its raw
// bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionOutcomes : public GameConnectionTest, public ::testing::WithParamInterface<VersionCase> {
 protected:
  // Empty on purpose: the test starts the server itself, because the version argument differs
  // between the cases.
  void SetUp() override {}
};

// The program matches the default server version 3.2. A newer minor number asks for an update and
// reports just the minor part (0 and 3), a newer major number asks for a new download (4 and 0),
// and an older server gives a text without a required version. The short reply holds one word, 3,
// so the minor number is missing; it is treated like no reply at all.
const VersionCase kVersionCases[] = {
    {"same", nullptr, nullptr, VersionCase::kServer, TRUE, 0, TRUE, "before", 0, 0},
    {"newer_minor", "3.3", nullptr, VersionCase::kServer, TRUE, 0, FALSE, "您的游戏程序需要更新。", 0, 3},
    {"newer_major", "4.0", nullptr, VersionCase::kServer, TRUE, 0, FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 4, 0},
    {"older_server", "2.9", nullptr, VersionCase::kServer, TRUE, 0, FALSE, "服务正在更新中，请稍候再试。", 0, 0},
    {"no_reply", nullptr, "on 201001 noreply", VersionCase::kServer, TRUE, 0, FALSE, "服务器繁忙，请稍候再试。", 0, 0},
    {"short_reply", nullptr, "on 201001 reply 10 data=03000000", VersionCase::kServer, TRUE, 0, FALSE,
     "服务器繁忙，请稍候再试。", 0, 0},
    {"no_server", nullptr, nullptr, VersionCase::kNoServer, FALSE, 0, FALSE, "", 0, 0},
    {"proxy_down", nullptr, nullptr, VersionCase::kProxyDown, FALSE, 1, FALSE, "", 0, 0},
};

TEST_P(VersionOutcomes, TextAndRequiredVersionOfEachOutcome) {
  const VersionCase& c = GetParam();
  std::vector<std::string> args;
  if (c.serverVersion) args = {"--version", c.serverVersion};
  StartServer(args);
  if (c.rule) {
    ASSERT_EQ(server.Command(c.rule), "ok");
  }
  SetRequestTimeoutUnitForTesting(20);  // 15 s become 300 ms
  if (c.where == VersionCase::kNoServer) app.HandOver().serverPort = DeadPort();
  if (c.where == VersionCase::kProxyDown) WriteProxyIni(DeadPort(), "127.0.0.1", "someone", "Secret-Pw-1");
  CLogRecorder log;
  int kind = 0;
  ASSERT_EQ(Connect(&kind), c.connected);
  EXPECT_EQ(kind, c.errorKind);
  if (c.where == VersionCase::kProxyDown) {
    EXPECT_EQ(std::string(connection.GetProxyHost()), "127.0.0.1");
    // The settings include a password, and no log line of the failed attempt may contain it.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("Secret-Pw-1"), std::string::npos) << line;
  }
  if (!c.connected) return;
  CString text = "before";
  int major = 0, minor = 0;
  EXPECT_EQ(connection.CheckVersion(text, major, minor), c.same);
  EXPECT_EQ(std::string(text), c.text);
  EXPECT_EQ(major, c.requiredMajor);
  EXPECT_EQ(minor, c.requiredMinor);
  EXPECT_EQ(LoggedBody(REQ_CheckVersion), "");
  EXPECT_EQ(LoggedNeed(REQ_CheckVersion), "1");
}

// The case name becomes part of the test name, which is why the names use just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Versions, VersionOutcomes, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the bodies ----

BodyBytes Header(size_t size) {
  // The common start of the request bodies: user, room, table and chair in the first 16 bytes.
  // What belongs to one request follows from offset 16; REQ_EnterGame has a layout of its own.
  BodyBytes body(size);
  body.Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair);
  return body;
}

TEST_F(GameConnectionTest, EveryFrameworkRequestGoesOutAsTheLayoutsSay) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  CString text;
  ASSERT_TRUE(connection.EnterGame(text)) << text;
  // The word at offset 4 comes from the own record and the 5 at offset 88 from the room data, so
  // this also shows that the body is filled from the stored snapshot.
  EXPECT_EQ(LoggedBody(REQ_EnterGame), BodyBytes(108).Word(0, kUser).Word(4, 0x0A0B0C0D).Word(8, kGameId)
                                           .Word(12, kRoom).Word(16, kTable).Word(20, kChair).Text(24, kMachineId)
                                           .Word(56, 0).Word(72, 0).Word(88, 5).Hex());

  connection.QueryGameRunning();
  EXPECT_EQ(LoggedBody(REQ_QueryGameRunning), Header(32).Hex());
  connection.QueryTableInfo();
  EXPECT_EQ(LoggedBody(REQ_TableInfo), Header(32).Hex());
  EXPECT_TRUE(connection.SendReady(text));
  EXPECT_EQ(LoggedBody(REQ_Ready), Header(32).Hex());
  EXPECT_TRUE(connection.SendUserRequest(555));
  EXPECT_EQ(LoggedBody(REQ_UserRequest), Header(36).Word(16, 555).Hex());
  EXPECT_TRUE(connection.CallPlayer(kUser));
  // The caller gives just the user; the chair is looked up in the stored records. User 101 gives
  // chair 2, an unknown user -1 as below.
  EXPECT_EQ(LoggedBody(REQ_CallPlayer), Header(40).Word(16, kUser).Word(20, kChair).Hex());
  EXPECT_TRUE(connection.CallPlayer(999));  // nobody we know: no chair
  // The second message with this code, as the call above logged the first.
  EXPECT_EQ(LoggedBody(REQ_CallPlayer, 2), Header(40).Word(16, 999).Word(20, -1).Hex());
  EXPECT_TRUE(connection.SendChat(std::string(70, 'a').c_str()));
  // Of the 70 characters 61 are sent, at offsets 48 to 108; the rest of the 128 bytes stays zero.
  EXPECT_EQ(LoggedBody(REQ_Chat), Header(128).Text(16, kMachineId).Text(48, std::string(61, 'a')).Hex());
  EXPECT_TRUE(connection.SendChatNoEcho("你好"));
  EXPECT_EQ(LoggedBody(REQ_ChatNoEcho), Header(128).Text(16, kMachineId).Text(48, "你好").Hex());
  EXPECT_TRUE(connection.ReportLeave(kUser, kChair));
  // The first four words name the player who leaves, the words from offset 20 the one who sends
  // the request. Here they are the same person.
  EXPECT_EQ(LoggedBody(REQ_ReportLeave), BodyBytes(96).Word(0, kUser).Word(4, kRoom).Word(8, kTable).Word(12, kChair)
                                             .Word(16, 0).Word(20, kTable).Word(24, kChair).Word(28, kUser)
                                             .Text(32, kMachineId).Hex());
  // Asked for another player: user 202 in chair 1 stands at the start, while table, chair and user
  // from offset 20 are still the own ones. The word at offset 16 is 1 here and 0 in the leave
  // report.
  connection.AskLeave(text, 202, 1);
  EXPECT_EQ(LoggedBody(REQ_AskLeave), BodyBytes(96).Word(0, 202).Word(4, kRoom).Word(8, kTable).Word(12, 1)
                                          .Word(16, 1).Word(20, kTable).Word(24, kChair).Word(28, kUser)
                                          .Text(32, kMachineId).Hex());
  EXPECT_TRUE(connection.ReportNetStats());
  ASSERT_TRUE(server.WaitForLog("stats ", 1, 2000));
  const std::string stats = LoggedBody(REQ_NetStats);
  // The body is compared in hex, two digits per byte. The first word is the user and the last,
  // from byte 12, is zero. The two words between them depend on measured times, so they are left
  // out.
  EXPECT_EQ(stats.substr(0, 8), BodyBytes(4).Word(0, kUser).Hex());
  EXPECT_EQ(stats.substr(24), "00000000");
  // Which requests wait for their reply.
  for (DWORD code : {REQ_EnterGame, REQ_QueryGameRunning, REQ_TableInfo, REQ_AskLeave})
    EXPECT_EQ(LoggedNeed(code), "1") << code;
  // These go out without waiting, so their callers learn whether the request was sent, not how the
  // server took it.
  for (DWORD code : {REQ_Ready, REQ_UserRequest, REQ_CallPlayer, REQ_Chat, REQ_ChatNoEcho, REQ_ReportLeave, REQ_NetStats})
    EXPECT_EQ(LoggedNeed(code), "0") << code;
}

TEST_F(GameConnectionTest, EnterGameInARandomTableRoomCarriesTheOwnUserInfo) {
  // Bit 6 of the second option word marks a random-table room.
  StoreRoom(1 << 6);
  ASSERT_TRUE(Connect());
  CString text;
  ASSERT_TRUE(connection.EnterGame(text)) << text;
  // The usual 108 bytes followed by the own user info of 136 bytes, 244 together.
  BodyBytes body(244);
  body.Word(0, kUser).Word(4, 0x0A0B0C0D).Word(8, kGameId).Word(12, kRoom).Word(16, kTable).Word(20, kChair)
      .Text(24, kMachineId).Word(88, 5);
  // Offsets within the user info are added to 108. The word at 24 is the test user's face, 101 %
  // 100 = 1.
  body.Word(108 + 0, kUser).Word(108 + 4, 0x0A0B0C0D).Word(108 + 12, kTable).Word(108 + 16, kChair)
      .Word(108 + 24, kUser % 100).Text(108 + 36, "张三");
  EXPECT_EQ(LoggedBody(REQ_EnterGame), body.Hex());
  ASSERT_TRUE(server.WaitForLog("enter ", 1, 2000));
  EXPECT_EQ(LogField(server.LogLinesStarting("enter ")[0], "random"), "1");
}

// ---- entering the game ----

TEST_F(GameConnectionTest, APlayerAtATableWithoutARoundGetsNoTableRecord) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  // Set to TRUE beforehand, so the FALSE below shows that entering clears the mark.
  app.SetRejoinedPlayer(TRUE);
  CString text = "before";
  EXPECT_TRUE(connection.EnterGame(text));
  EXPECT_FALSE(app.IsRejoinedPlayer());
  EXPECT_EQ(app.tableInfo, std::vector<BYTE>(sizeof(TableInfo), 0xEE)) << "nothing stored";
}

TEST_F(GameConnectionTest, AWatcherGetsTheTableRecordAndIsNoRejoinedPlayer) {
  // Somebody sits in the watched chair, as the server requires.
  CNetReceiver otherReceiver;
  {
    // The first connection stays open for the whole test; closing it would free the chair that the
    // watcher needs.
    StoreRoom();
    ASSERT_TRUE(Connect());
    CString text;
    ASSERT_TRUE(connection.EnterGame(text)) << text;
  }
  CGameConnection second;
  // Both connections take their identity from the one application object. It is changed to the
  // watcher after the player has entered and before the second connection sends anything.
  app.HandOver().userId = 300;
  UserRecord watcher = MakeUser(300, kChair, 1);
  *app.GetWatcherRecord(0) = watcher;
  app.HandOver().watcher = 1;
  second.InitCodec();
  // A receiver of its own keeps the notices of the two connections apart.
  second.SetNotifyThread(otherReceiver.ThreadId());
  int kind = 0;
  ASSERT_TRUE(second.Connect("", "127.0.0.1", server.Port(), kind));
  CString text;
  EXPECT_TRUE(second.EnterGame(text)) << text;
  EXPECT_FALSE(app.IsRejoinedPlayer());
  TableInfo record;
  // The record is kept as plain bytes, so it is copied out and not read through a cast pointer.
  std::memcpy(&record, app.tableInfo.data(), sizeof record);
  EXPECT_EQ(record.five, 5) << "the server's table record came in";
  second.Disconnect();
}

TEST_F(GameConnectionTest, WithoutTheOwnRecordNothingIsSent) {
  // StoreRoom is left out on purpose: connected, but without a snapshot there is no own record to
  // fill the request from.
  ASSERT_TRUE(Connect());
  CString text;
  EXPECT_FALSE(connection.EnterGame(text));
  EXPECT_EQ(std::string(text), "对象不存在。");
  ::Sleep(100);
  // The pause before this lets a request sent by mistake reach the log, as an empty log right
  // after the call would prove nothing. 200110 is the enter request.
  for (const std::string& line : server.LogLinesStarting("msg ")) EXPECT_NE(LogField(line, "code"), "200110");
}

TEST_F(GameConnectionTest, EachRefusalOfEnterGameGivesItsText) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  // One connection serves for all codes: a refusal must not close it, or the next round would fail
  // differently.
  for (const ReplyText& c : kServerReplyTexts) {
    ASSERT_EQ(server.Command("on 200110 reply " + std::to_string(c.code)), "ok");
    CString text = "before";
    EXPECT_FALSE(connection.EnterGame(text)) << c.code;
    // For a code without a text of its own EnterGame must leave the string alone and not empty it.
    EXPECT_EQ(std::string(text), c.text ? c.text : "before") << c.code;  // no text: the caller's stays
  }
}

TEST_F(GameConnectionTest, TheConnectionsOwnCodes) {
  StoreRoom();
  // Not connected: 1031.
  CString text;
  int length = 0;
  DWORD code = 0;
  BYTE* data = nullptr;
  // Sent before Connect. The failure is reported in the code variable as well as in the text, as
  // if a server had answered.
  EXPECT_FALSE(connection.SendRequest(text, REQ_TableInfo, length, nullptr, code, data, TRUE));
  EXPECT_EQ(code, 1031u);
  EXPECT_EQ(std::string(text), "与服务器连接断开。");

  ASSERT_TRUE(Connect());
  // No reply in time: 1030.
  SetRequestTimeoutUnitForTesting(20);
  // The server takes the request but stays silent, so the shortened time limit ends the wait.
  ASSERT_EQ(server.Command("on 200110 noreply"), "ok");
  text = "";
  EXPECT_FALSE(connection.EnterGame(text));
  EXPECT_EQ(std::string(text), "请求处理超时。");
  // A request that can't be encoded is not sent.
  text = "";
  // A recognisable value: it is still 77 after the call, so a request that could not be sent
  // leaves the code alone, unlike the missing connection and the timeout.
  code = 77;
  // A negative body length is what makes the encoding fail.
  length = -1;
  EXPECT_FALSE(connection.SendRequest(text, REQ_Ready, length, nullptr, code, data, FALSE));
  EXPECT_EQ(std::string(text), "请求发送失败。");
  EXPECT_EQ(code, 77u);
  // A request without reply that was sent: 1, code 0, no data.
  length = 0;
  EXPECT_TRUE(connection.SendRequest(text, REQ_Ready, length, nullptr, code, data, FALSE));
  // The 77 from before is overwritten: a request that went out without a reply to wait for sets
  // the code to 0.
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(data, nullptr);
  // The server closes the connection while the request waits for its reply: 1030 too, not the
  // failure to send.
  ASSERT_EQ(server.Command("on " + std::to_string(REQ_TableInfo) + " close"), "ok");
  text = "";
  // Reset so that the 1030 below must come from this call.
  code = 0;
  length = 0;
  EXPECT_FALSE(connection.SendRequest(text, REQ_TableInfo, length, nullptr, code, data, TRUE));
  EXPECT_EQ(code, 1030u);
  EXPECT_EQ(std::string(text), "请求处理超时。");
  EXPECT_EQ(data, nullptr);
}

// ---- leaving, the running game, the table record ----

TEST_F(GameConnectionTest, TheLeaveRequestsAnswers) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  CLogRecorder log;
  struct Case {
    const char* rule;
    // TRUE means that the player has to stay.
    BOOL stay;
    const char* text;
  } cases[] = {
      {"on 201125 reply 210086", TRUE, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
      {"on 201125 reply 210085 data=0c000000", TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。"},
      {"on 201125 reply 210085", TRUE, "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)"},
      {"on 201125 reply 10", FALSE, ""},
  };
  // The data 0c000000 is the little-endian word 12, the seconds put into the text. The same code
  // without data falls back to the general text and leaves a log line. The reply that allows
  // leaving empties the text, so the "before" doesn't survive it.
  for (const Case& c : cases) {
    ASSERT_EQ(server.Command(c.rule), "ok");
    CString text = "before";
    EXPECT_EQ(connection.AskLeave(text, kUser, kChair), c.stay) << c.rule;
    EXPECT_EQ(std::string(text), c.text) << c.rule;
  }
  EXPECT_TRUE(log.Contains("the wait answer came without its seconds"));
}

TEST_F(GameConnectionTest, TheGameRunningQueryTakesTheRoomsOptionWord) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  CString text;
  ASSERT_TRUE(connection.EnterGame(text));
  // 0x4004 has bits 14 and 2 set; bit 14 is the one that forbids leaving.
  ASSERT_EQ(server.Command("room 7 options=0x4004"), "ok");
  // The option word is taken from the reply even when the answer is that no game is running.
  EXPECT_FALSE(connection.QueryGameRunning());
  EXPECT_EQ(app.GetRoomOptions(), 0x4004);
  EXPECT_TRUE(app.IsLeaveForbidden());
  // Code 210030 is the answer for a running game. Its data is the little-endian word 1, which
  // replaces 0x4004 as a whole.
  ASSERT_EQ(server.Command("on 201130 reply 210030 data=01000000"), "ok");
  EXPECT_TRUE(connection.QueryGameRunning());
  EXPECT_EQ(app.GetRoomOptions(), 1);
  ASSERT_EQ(server.Command("on 201130 reply 210030"), "ok");
  EXPECT_TRUE(connection.QueryGameRunning());
  EXPECT_EQ(app.GetRoomOptions(), 1) << "a reply without data leaves the word";
}

TEST_F(GameConnectionTest, ATableRecordLongerThanTheBufferIsCutAndAShorterOneLeavesNothingOld) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  // The scripted reply fills its data with a pattern, byte i being i * 7 + 3 cut to 8 bits. Its
  // 3100 bytes are more than the buffer holds, and the buffer must not grow.
  ASSERT_EQ(server.Command("on 201140 reply 10 size=3100"), "ok");
  EXPECT_TRUE(connection.QueryTableInfo());
  EXPECT_EQ(app.tableInfo.size(), sizeof(TableInfo));
  // Byte 3039 is 21276 & 0xFF = 28, so the buffer is filled this far from the long reply.
  EXPECT_EQ(app.tableInfo[3039], static_cast<BYTE>((3039 * 7 + 3) & 0xFF));
  ASSERT_EQ(server.Command("on 201140 reply 10 size=100"), "ok");
  EXPECT_TRUE(connection.QueryTableInfo());
  EXPECT_EQ(app.tableInfo[99], static_cast<BYTE>((99 * 7 + 3) & 0xFF));
  // Byte 99 is the last one of the short reply. Byte 100 would still be 191 and byte 3039 still 28
  // if the rest were not cleared.
  EXPECT_EQ(app.tableInfo[100], 0);
  EXPECT_EQ(app.tableInfo[3039], 0);
  ASSERT_EQ(server.Command("on 201140 reply 1000"), "ok");
  // Code 1000 counts as a refusal, unlike the 10 of the replies before.
  EXPECT_FALSE(connection.QueryTableInfo());
}

TEST_F(GameConnectionTest, StatisticsAverageTheRoundTripsSinceTheLastReport) {
  StoreRoom();
  ASSERT_TRUE(Connect());
  // The server handles the query as usual but answers 100 ms later, which gives the round trips a
  // known lower bound.
  ASSERT_EQ(server.Command("on 201130 handle delay=100"), "ok");
  for (int i = 0; i < 3; ++i) connection.QueryGameRunning();
  CString text;
  connection.SendReady(text);  // no reply: no round trip
  // Three queries with replies make three round trips; the ready request isn't counted.
  EXPECT_EQ(connection.RoundTrips().Count(), 3u);
  EXPECT_TRUE(connection.ReportNetStats());
  // Sent straight after the first report with no round trip in between: its zeros show that
  // reporting starts the statistics afresh.
  EXPECT_TRUE(connection.ReportNetStats());
  ASSERT_TRUE(server.WaitForLog("stats ", 2, 2000));
  const auto lines = server.LogLinesStarting("stats ");
  // Just a lower limit, with some room below the 100 ms: a busy machine can make the trips longer
  // by an unknown amount.
  EXPECT_GE(std::stoi(LogField(lines[0], "average")), 90);
  EXPECT_GE(std::stoi(LogField(lines[0], "longest")), std::stoi(LogField(lines[0], "average")));
  EXPECT_EQ(LogField(lines[1], "average"), "0");
  EXPECT_EQ(LogField(lines[1], "longest"), "0");
}

// ---- through the proxy of the hall's ini (the real proxies of the proxy tests) ----

struct ProxyRoute {
  const char* name;
  const char* sock;   // [PROXY] Sock
  const char* port;   // its name in peers.txt
  const char* user;   // names in peers.txt, or null
  const char* password;
};
void PrintTo(const ProxyRoute& r, std::ostream* os) { *os << r.name; }

// Keeps the set-up of the base class, so a server of the default version is already running when
// the test writes the proxy into the ini.
class GameConnectionProxy : public GameConnectionTest, public ::testing::WithParamInterface<ProxyRoute> {};

TEST_P(GameConnectionProxy, ConnectsThroughTheHallsProxyAndChecksTheVersion) {
  const ProxyPeers& peers = ProxyPeers::Get();
  // Without the file of running proxies there is nothing to connect through, so the test stops
  // here with a hint and doesn't fail later in Connect.
  ASSERT_TRUE(peers.Loaded()) << "no " << ProxyPeers::File() << ": run through ctest (fixture proxy_peers)";
  const ProxyRoute& r = GetParam();
  // Port, user and password are looked up by name in the peers file; a route without a login
  // writes empty strings. This call also sets the proxy type to 3, so the type of the route has to
  // be written after it.
  WriteProxyIni(static_cast<int>(peers.Port(r.port)), "127.0.0.1", r.user ? peers.Text(r.user).c_str() : "",
                r.password ? peers.Text(r.password).c_str() : "");
  ::WritePrivateProfileStringA("PROXY", "Sock", r.sock, std::string(app.GetHallIniPath()).c_str());
  CLogRecorder log;
  int kind = 0;
  ASSERT_TRUE(Connect(&kind));
  CString text;
  int major = 0, minor = 0;
  EXPECT_TRUE(connection.CheckVersion(text, major, minor)) << text;
  // Exactly one accepted greeting in the server's own log: the connection made through the proxy
  // did reach this server.
  EXPECT_EQ(server.LogLinesStarting("greeting client=1 ok").size(), 1u);
  // A route without a password has nothing to look for; for the other one no log line may contain
  // it.
  if (r.password) {
    for (const std::string& line : log.Lines())
      EXPECT_EQ(line.find(peers.Text(r.password)), std::string::npos) << line;
  }
}

// One route without a login and one with a user and password. The strings in the last three
// columns are keys into the peers file, not the values themselves.
const ProxyRoute kProxyRoutes[] = {
    {"Socks5", "3", "socks", nullptr, nullptr},
    {"HttpBasic", "4", "http_auth", "http_user", "http_password"},
};
INSTANTIATE_TEST_SUITE_P(Routes, GameConnectionProxy, ::testing::ValuesIn(kProxyRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
