// The frame's life end to end under Wine: the stand-in server and the stand-in hall run as
// separate processes, the hall starts the frame's test client with its hand-over, and the test
// reads the server's, the hall's and the client's panes' logs, and the client's boxes.
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "tests/support/open_boxes.h"
#include "tests/support/stand_in_hall.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/web_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Empty fields between separators are kept and a trailing one is dropped: "a,,b" gives three
// words, "a,b," gives two, and an empty text gives none. The tests check a report's word count
// before they index into it.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> words;
  std::stringstream in(text);
  for (std::string word; std::getline(in, word, separator);) words.push_back(word);
  return words;
}

// Each test gets a fresh server, hall and log folder, and one client process that the hall
// launches. The tests never call into the client: they drive it through the hall's and server's
// commands and messages posted to its boxes, and judge it by the three logs. Because those
// processes run on their own, nearly every check first waits for a log line or a box.
class FrameLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panesLog = hall.Folder() + "panes.log";
    // The variables belong to the test process and reach the client by inheritance, so they must
    // be set before the hall starts. They also outlive a test, so every one is set again here:
    // TRUD_TEST_CLOCK goes back to 0 after the test that turns it on.
    SetEnvironmentVariableA("TRUD_TEST_TIMEOUT_UNIT", "200");
    SetEnvironmentVariableA("TRUD_TEST_HALL_TIMEOUT", "1000");
    SetEnvironmentVariableA("TRUD_TEST_PANES_LOG", panesLog.c_str());
    SetEnvironmentVariableA("TRUD_TEST_STATS_SECONDS", "1");
    SetEnvironmentVariableA("TRUD_TEST_CLOCK", "0");
    SetEnvironmentVariableA("TRUD_TEST_NOTICE_TIMEOUT", "2000");
    std::string error;
    ASSERT_TRUE(server.Start({}, &error)) << error;
  }
  // The hall with the client: user 1001 at table 2, chair 1; the room's records and the
  // hall's words beforehand. The client's pid.
  static DWORD StartClient(CStandInServer& withServer, CStandInHall& withHall, const std::vector<std::string>& records,
                           const std::vector<std::string>& hallArgs = {}) {
    // Set here and not in SetUp because it follows the hall that is passed in; some tests start
    // several halls, each with its own folder.
    SetEnvironmentVariableA("TRUD_TEST_SHARED_INI", withHall.Folder().c_str());
    std::ofstream script(withHall.Folder() + "script.txt");
    for (const std::string& line : records) script << "record " << line << "\n";
    // Closing flushes the records to disk before the hall is started with this script.
    script.close();
    std::vector<std::string> args = {"--client", TRUD_FRAME_CLIENT_PROGRAM, "--port", std::to_string(withServer.Port()),
                                     "--user", "1001", "--table", "2", "--chair", "1", "--game", "11",
                                     "--exit-with-client", "--script", withHall.Folder() + "script.txt"};
    // The extra arguments come after the fixed ones, for example "--watcher 1" for a client that
    // only looks on.
    args.insert(args.end(), hallArgs.begin(), hallArgs.end());
    std::string error;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed start is only
    // recorded here. The wait for the launch line then decides, and callers check the returned pid
    // against 0.
    EXPECT_TRUE(withHall.Start(args, &error)) << error;
    if (!withHall.WaitForLog("launch pid=", 1, 10000)) return 0;
    return static_cast<DWORD>(std::stoul(HallLogField(withHall.LogLinesWith("launch pid=")[0], "pid")));
  }
  void StartHall(const std::vector<std::string>& records = {}) {
    clientPid = StartClient(server, hall, records);
    // A fatal failure leaves only this helper, not the test that called it; the tests therefore go
    // on to assert Entered() themselves.
    ASSERT_NE(clientPid, 0u);
  }
  // The requests' codes a server had, in their order.
  static std::vector<std::string> CodesOf(CStandInServer& of) {
    std::vector<std::string> codes;
    for (const std::string& line : of.LogLinesStarting("msg ")) codes.push_back(LogField(line, "code"));
    return codes;
  }
  std::vector<std::string> PaneLines() {
    // The whole file is read again on every call. While the client has not yet created it the list
    // is simply empty, so it can be polled from the start.
    std::vector<std::string> lines;
    std::ifstream in(panesLog);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Any line since the client's start counts, so a line written before the call satisfies it at
  // once. Only the sleeps are added up: 2000 ms means 100 looks, and the real time is somewhat
  // longer.
  bool WaitForPane(const std::string& prefix, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
      for (const std::string& line : PaneLines())
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
      Sleep(20);
    }
    return false;
  }
  std::vector<std::string> RequestCodes() { return CodesOf(server); }
  bool Entered() { return WaitForPane("game-entered", 20000); }
  // The client's box once it is open (its window null when none came).
  OpenBox WaitForBox(int timeoutMs = 10000) {
    // A box that is already open is returned immediately, the last one if there are several. To
    // wait for a successor, a test must first see the old window gone or replaced.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
      const std::vector<OpenBox> boxes = OpenBoxesOf(clientPid);
      if (!boxes.empty()) return boxes.back();
      Sleep(20);
    }
    return OpenBox{};
  }
  void WaitUntilNoBox() {
    // Gives up silently after about 3 s; the checks that follow must show whether the client went
    // on.
    for (int waited = 0; waited < 3000 && !OpenBoxesOf(clientPid).empty(); waited += 20) Sleep(20);
  }
  std::vector<std::string> StatusReport(int id) {
    // Reads the first report with this id, split at its commas. On a time-out the list is empty,
    // so the callers' check for nine words fails instead of an index running past the end.
    if (!hall.WaitForLog("recv copydata id=" + std::to_string(id), 1, 10000)) return {};
    return Split(HallLogField(hall.LogLinesWith("recv copydata id=" + std::to_string(id))[0], "words"), ',');
  }

  // Members are destroyed in reverse order, so the hall goes before the server its client is
  // connected to.
  CStandInServer server;
  CStandInHall hall;
  std::string panesLog;
  DWORD clientPid = 0;
};

}  // namespace

TEST_F(FrameLifeTest, FromTheSnapshotThroughTheStatisticsToTheClose) {
  StartHall();
  ASSERT_TRUE(Entered()) << "snapshot, EnterGame, WM_GAME_ENTERED";
  // The pane log tells that the client has entered, but the next checks index the server's log, so
  // both opening requests must have arrived there first.
  ASSERT_TRUE(server.WaitForLog("msg client=1 id=", 2, 5000));
  std::vector<std::string> codes = RequestCodes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], "201001");
  EXPECT_EQ(codes[1], "200110");
  // The statistics every second (the period the test set), without waiting for a reply.
  for (int waited = 0; waited < 5000; waited += 50) {
    codes = RequestCodes();
    // The count covers the log from its beginning; two are needed to show that the request repeats
    // and is not sent just once.
    if (std::count(codes.begin(), codes.end(), "201020") >= 2) break;
    Sleep(50);
  }
  EXPECT_GE(std::count(codes.begin(), codes.end(), "201020"), 2);
  for (const std::string& line : server.LogLinesStarting("msg ")) {
    if (LogField(line, "code") == "201020") {
      EXPECT_EQ(LogField(line, "need"), "0");
    }
  }

  ASSERT_EQ(hall.Command("close-game"), "ok");
  const std::vector<std::string> report = StatusReport(2);
  ASSERT_EQ(report.size(), 9u);
  // Word 1 is the user the hall was started with, and word 6 is the running clock's timer id, or 0
  // without one.
  EXPECT_EQ(report[1], "1001");
  EXPECT_EQ(report[6], "0") << "no clock ran";
  ASSERT_TRUE(hall.WaitForLog("exit pid=", 1, 10000)) << "the client ended";
  // Read again only after the client has exited, so the list is final and "nothing after the leave
  // report" covers late statistics too.
  codes = RequestCodes();
  const auto query = std::find(codes.begin(), codes.end(), "201130");
  const auto leave = std::find(codes.begin(), codes.end(), "201120");
  ASSERT_NE(query, codes.end()) << "the running-game question";
  ASSERT_NE(leave, codes.end()) << "the leave report";
  EXPECT_LT(query, leave);
  EXPECT_EQ(leave + 1, codes.end()) << "nothing after the leave report";
}

TEST_F(FrameLifeTest, ALostConnectionDuringTheClockNamesThePlaceAndReportsKindFive) {
  // Overrides SetUp's 0 and must come before StartHall, since the client takes its environment
  // when it is launched.
  SetEnvironmentVariableA("TRUD_TEST_CLOCK", "1");
  StartHall({"room name=双扣一区 location=华东"});
  ASSERT_TRUE(Entered());
  ASSERT_EQ(server.Command("close").compare(0, 2, "ok"), 0);
  OpenBox box = WaitForBox();
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【双扣一区_华东】。");
  EXPECT_TRUE(WaitForPane("reset", 2000)) << "the table is reset";
  // Posted, not sent: the call returns at once and the client's own message loop ends the box.
  PostMessageA(box.window, WM_COMMAND, IDOK, 0);
  const std::vector<std::string> report = StatusReport(5);
  ASSERT_EQ(report.size(), 9u);
  EXPECT_EQ(report[6], "1000") << "the clock's timer id";
  // The report goes out under id 5 in place of id 2, not in addition to it.
  EXPECT_TRUE(hall.LogLinesWith("recv copydata id=2").empty());
  EXPECT_TRUE(hall.WaitForLog("exit pid=", 1, 10000));
}

TEST_F(FrameLifeTest, ALostConnectionWithoutTheClockSaysSoAndReportsKindTwo) {
  StartHall();
  ASSERT_TRUE(Entered());
  ASSERT_EQ(server.Command("close").compare(0, 2, "ok"), 0);
  OpenBox box = WaitForBox();
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, "与服务器连接断开。");
  // This box is dismissed with IDCANCEL, and the client still reports and exits: the answer makes
  // no difference once the connection is gone.
  PostMessageA(box.window, WM_COMMAND, IDCANCEL, 0);
  const std::vector<std::string> report = StatusReport(2);
  ASSERT_EQ(report.size(), 9u);
  EXPECT_EQ(report[6], "0");
  EXPECT_TRUE(hall.WaitForLog("exit pid=", 1, 10000));
}

TEST_F(FrameLifeTest, TheRoomsNoticeComesFromItsNoticeServerIntoTheChat) {
  const CTestWebServer& web = CTestWebServer::Get();
  ASSERT_TRUE(web.Loaded()) << "the http_peers fixture did not run";
  const std::string folder = CTestWebServer::UniqueFolder("room");
  // The client asks for the path with a double slash after the folder, while the file is written
  // under a single one. The requests are counted under the path as asked.
  const std::string path = "/" + folder + "//notify/game/11.txt";
  ASSERT_TRUE(web.WriteFile(folder + "/notify/game/11.txt", "<notify><c=255>今晚八点比赛"));
  // A period of 0: only the download once the game is entered, no polling.
  StartHall({"room key=77 period=0 notice=127.0.0.1:" + std::to_string(web.Port()) + "/" + folder});
  ASSERT_TRUE(Entered());
  ASSERT_TRUE(WaitForPane("notice ", 10000));
  EXPECT_EQ(PaneLines().back(), "notice <notify><c=255>今晚八点比赛");
  // The notice's file in the client's temp folder goes once it is shown.
  std::string temp = TRUD_FRAME_CLIENT_PROGRAM;
  // Keeps the program's folder with its backslash and adds the file's name, built from the room's
  // key 77 and the game 11.
  temp = temp.substr(0, temp.rfind('\\') + 1) + "temp\\77_11.txt";
  EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
  // Long enough for a poll every second to have shown itself, so the single request counted next
  // proves that period 0 means no polling.
  Sleep(2500);
  EXPECT_EQ(web.CountRequests(path), 1);
  ASSERT_EQ(hall.Command("close-game"), "ok");
  EXPECT_TRUE(hall.WaitForLog("exit pid=", 1, 10000));
}

TEST_F(FrameLifeTest, ThePollsOfTheRoomsPeriodShowNoOtherText) {
  const CTestWebServer& web = CTestWebServer::Get();
  ASSERT_TRUE(web.Loaded()) << "the http_peers fixture did not run";
  const std::string folder = CTestWebServer::UniqueFolder("room");
  const std::string path = "/" + folder + "//notify/game/11.txt";
  // Without the leading notify tag the text is downloaded but never reaches the chat.
  ASSERT_TRUE(web.WriteFile(folder + "/notify/game/11.txt", "plain text, no notice"));
  StartHall({"room key=78 period=1 notice=127.0.0.1:" + std::to_string(web.Port()) + "/" + folder});
  ASSERT_TRUE(Entered());
  for (int waited = 0; waited < 5000 && web.CountRequests(path) < 3; waited += 50) Sleep(50);
  EXPECT_GE(web.CountRequests(path), 3) << "once entered, then every second";
  for (const std::string& line : PaneLines()) EXPECT_NE(line.compare(0, 7, "notice "), 0) << line;
  ASSERT_EQ(hall.Command("close-game"), "ok");
  EXPECT_TRUE(hall.WaitForLog("exit pid=", 1, 10000));
}

// The close while a game runs: the user's answer to the penalty question decides.
TEST_F(FrameLifeTest, AUserWhoClosesARunningGameIsAskedAndStaysOrLeaves) {
  // The rule has to stand before the close: the client asks the server with 201130, and this reply
  // makes it put the penalty question to the user.
  ASSERT_EQ(server.Command("on 201130 reply 210030 data=00000000"), "ok");
  StartHall();
  ASSERT_TRUE(Entered());
  ASSERT_EQ(hall.Command("close-game"), "ok");
  OpenBox box = WaitForBox();
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？");
  // A close asked while the question is open waits for it, and comes again when the user stays.
  ASSERT_EQ(hall.Command("close-game"), "ok");
  Sleep(300);
  EXPECT_EQ(OpenBoxesOf(clientPid).size(), 1u) << "no second close sequence inside the first";
  PostMessageA(box.window, WM_COMMAND, IDCANCEL, 0);
  // WaitForBox alone could return the first box while it is still closing, so this waits for a
  // different window.
  for (int waited = 0; waited < 3000; waited += 20) {
    const std::vector<OpenBox> boxes = OpenBoxesOf(clientPid);
    if (!boxes.empty() && boxes.back().window != box.window) break;
    Sleep(20);
  }
  box = WaitForBox();
  ASSERT_NE(box.window, nullptr) << "the close that waited asks again";
  PostMessageA(box.window, WM_COMMAND, IDCANCEL, 0);
  WaitUntilNoBox();
  Sleep(300);
  std::vector<std::string> codes = RequestCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "201120"), 0) << "the user stays";
  // No id is given, so a status report of either kind would be found.
  EXPECT_TRUE(hall.LogLinesWith("recv copydata id=").empty());
  EXPECT_TRUE(hall.LogLinesWith("exit pid=").empty());

  ASSERT_EQ(hall.Command("close-game"), "ok");
  box = WaitForBox();
  ASSERT_NE(box.window, nullptr);
  PostMessageA(box.window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(StatusReport(2).size(), 9u);
  ASSERT_TRUE(hall.WaitForLog("exit pid=", 1, 10000));
  codes = RequestCodes();
  // Three questions to the server: the first close, the one that waited behind its box, and the
  // last, which the user confirms.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "201130"), 3);
  EXPECT_EQ(codes.back(), "201120");
}

// Rooms where the server or the room keeps the user: the frame stays, nothing is reported.
TEST_F(FrameLifeTest, ARefusedLeaveKeepsTheFrame) {
  struct Case {
    const char* what;
    std::vector<std::string> rules;
    std::vector<std::string> records;
    std::string text;
    const char* request;  // the leave request that went out, or null
  };
  // The reply data are little-endian words: 0c000000 is 12, the seconds in the expected text, and
  // 00400000 is 16384, the same value as the room's options1. With options2=64 the client sends
  // 201125 before it may leave.
  const Case cases[] = {
      {"leaving is forbidden in the room",
       {"on 201130 reply 210030 data=00400000"},
       {"room options1=16384"},
       "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)",
       nullptr},
      {"the random table's server refuses",
       {"on 201125 reply 210086"},
       {"room options2=64"},
       "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)",
       "201125"},
      {"the random table's server says wait",
       {"on 201125 reply 210085 data=0c000000"},
       {"room options2=64"},
       "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。",
       "201125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A server and hall of its own for each case, so the logs start empty and no rule carries
    // over. The fixture's own pair has no client in this test.
    CStandInServer caseServer;
    CStandInHall caseHall;
    std::string error;
    ASSERT_TRUE(caseServer.Start({}, &error)) << error;
    for (const std::string& rule : c.rules) ASSERT_EQ(caseServer.Command(rule), "ok");
    SetEnvironmentVariableA("TRUD_TEST_PANES_LOG", (caseHall.Folder() + "panes.log").c_str());
    clientPid = StartClient(caseServer, caseHall, c.records);
    ASSERT_NE(clientPid, 0u);
    // Entered() reads the fixture's pane log, which this case's client does not write, so the
    // server's log tells when the client is in.
    ASSERT_TRUE(caseServer.WaitForLog("enter ", 1, 20000));
    Sleep(300);
    ASSERT_EQ(caseHall.Command("close-game"), "ok");
    OpenBox box = WaitForBox();
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, c.text);
    PostMessageA(box.window, WM_COMMAND, IDOK, 0);
    WaitUntilNoBox();
    Sleep(300);
    const std::vector<std::string> codes = CodesOf(caseServer);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "201120"), 0);
    if (c.request) {
      // The frame stays, so its statistics (201020, every second here) may come behind the
      // request: the last request is the last of the others.
      std::vector<std::string> asked;
      std::copy_if(codes.begin(), codes.end(), std::back_inserter(asked),
                   [](const std::string& code) { return code != "201020"; });
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked.back(), c.request);
    }
    EXPECT_TRUE(caseHall.LogLinesWith("recv copydata id=").empty()) << "no status report: the frame stays";
    EXPECT_TRUE(caseHall.LogLinesWith("exit pid=").empty());
  }
}

// A watcher is never asked; a server that does not answer holds the close only for the
// question's time-out; the leave report and the status report go out all the same.
TEST_F(FrameLifeTest, TheCloseEndsWithItsReportsForAWatcherAndWithASilentServer) {
  struct Case {
    const char* what;
    std::vector<std::string> hallArgs;
    const char* rule;
    bool asked;
  };
  // The watcher's server would answer 201130 as for a running game, so a watcher who did ask would
  // get the penalty box and the close would not end by itself.
  const Case cases[] = {
      {"a watcher", {"--watcher", "1"}, "on 201130 reply 210030 data=00000000", false},
      {"a server that does not answer", {}, "on 201130 noreply", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStandInServer caseServer;
    CStandInHall caseHall;
    std::string error;
    ASSERT_TRUE(caseServer.Start({}, &error)) << error;
    ASSERT_EQ(caseServer.Command(c.rule), "ok");
    ASSERT_NE(StartClient(caseServer, caseHall, {}, c.hallArgs), 0u);
    ASSERT_TRUE(caseServer.WaitForLog("enter ", 1, 20000));
    Sleep(300);
    // Taken before the command, so the span covers the whole close. The time-out is 5 x 200 ms = 1
    // s; the limit of 4 s leaves room for a slow machine.
    const ULONGLONG asked = GetTickCount64();
    ASSERT_EQ(caseHall.Command("close-game"), "ok");
    ASSERT_TRUE(caseHall.WaitForLog("recv copydata id=2", 1, 10000));
    EXPECT_LT(GetTickCount64() - asked, 4000u) << "within the question's time-out (5 units of 200 ms)";
    ASSERT_TRUE(caseHall.WaitForLog("exit pid=", 1, 10000));
    const std::vector<std::string> codes = CodesOf(caseServer);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "201130"), c.asked ? 1 : 0);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), "201120");
  }
}

namespace {
// A body of little-endian words at their offsets, as the server's control channel takes it.
std::string HexBody(size_t size, const std::vector<std::pair<size_t, std::uint32_t>>& words) {
  // Bytes that no word covers stay zero. Each offset must leave four bytes within size, since the
  // writes are not checked.
  std::vector<unsigned char> bytes(size, 0);
  // Lowest byte first: 800 is 0x320 and becomes 20 03 00 00, written as "20030000".
  for (auto [offset, value] : words)
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  std::string hex;
  for (unsigned char b : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}
}  // namespace

// A notification that ends the table, from the server through the network thread, the comm
// thread and the frame to the dispatcher's box; the box ends the client.
TEST_F(FrameLifeTest, TheServersEndOfTheTableShowsItsBoxAndEndsTheClient) {
  StartHall();
  ASSERT_TRUE(Entered());
  // The times are hour times 100 plus minute: 800 at offset 28 shows as 8:00 and 2330 at offset 60
  // as 23:30. The word at 60 fills the body's last four bytes.
  ASSERT_EQ(server.Command("notify 211137 data=" + HexBody(64, {{8, 1}, {28, 800}, {60, 2330}})).compare(0, 2, "ok"), 0);
  OpenBox box = WaitForBox();
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.text, "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点00分 ~ 23点30分\r\n");
  PostMessageA(box.window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(StatusReport(2).size(), 9u);
  EXPECT_TRUE(hall.WaitForLog("exit pid=", 1, 10000));
}
