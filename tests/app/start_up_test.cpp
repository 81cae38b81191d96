// Start-up, the hand-over and shutdown end to end, under Wine: the stand-in server and the
// stand-in hall run as separate processes, the hall starts the test client with its hand-over,
// and the test reads both logs and the client's wait dialog.
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "resources/resource_ids.h"
#include "tests/support/open_boxes.h"
#include "tests/support/stand_in_hall.h"
#include "tests/support/screen_capture.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ClientProgram() { return TRUD_TEST_CLIENT_PROGRAM; }

// Empty fields between separators are kept, so indexes stay true to the positions: "a||b" gives
// three words. An empty field at the very end is dropped: "a|b|" gives two.
std::vector<std::string> Words(const std::string& line, char separator) {
  std::vector<std::string> words;
  std::stringstream in(line);
  for (std::string word; std::getline(in, word, separator);) words.push_back(word);
  return words;
}

// Passed through EnumWindows by address: pid is the input, text and dialog are the results.
struct WaitDialogSearch {
  DWORD pid;
  std::string text;
  HWND dialog;
};
// TRUE goes on to the next window, FALSE ends the enumeration with the result filled in.
BOOL CALLBACK FindWaitDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<WaitDialogSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  // "#32770" is the window class of the system's dialogs, message boxes included, so the class
  // alone does not single out the wait dialog; the text of its control does.
  if (pid != search->pid || std::string(cls) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
  const std::string text = DialogItemText(hwnd, IDC_COMM_TEXT);
  if (text.empty()) return TRUE;
  search->text = text;
  search->dialog = hwnd;
  return FALSE;
}

// What the client's visible wait dialog says, "" while none is shown.
std::string WaitDialogText(DWORD pid, HWND* dialog = nullptr) {
  // The search starts out empty, so finding nothing yields "" and a null dialog rather than values
  // from an earlier poll.
  WaitDialogSearch search{pid, "", nullptr};
  EnumWindows(&FindWaitDialog, reinterpret_cast<LPARAM>(&search));
  if (dialog) *dialog = search.dialog;
  return search.text;
}

struct BoxSearch {
  DWORD pid;
  HWND box;
};
// Takes the first visible dialog of the process whatever it holds, so it suits only moments when
// the message box is the one dialog expected.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<BoxSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (pid != search->pid || std::string(cls) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
  search->box = hwnd;
  return FALSE;
}
// The visible dialog of that process: its message box.
HWND FindMessageBoxOf(DWORD pid) {
  BoxSearch search{pid, nullptr};
  EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
  return search.box;
}
// Adds one line per child window, in enumeration order; a text longer than 255 bytes is cut.
BOOL CALLBACK CollectText(HWND hwnd, LPARAM lParam) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  *reinterpret_cast<std::string*>(lParam) += std::string(text) + "\n";
  return TRUE;
}
std::string ChildTexts(HWND window) {
  std::string texts;
  EnumChildWindows(window, &CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// Gives each test one server and one hall, neither of them started yet. A test calls StartServer
// before StartHall, because the hall's arguments carry the server's port. The results are then
// read from the logs the two processes write.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client inherits these values through the hall, so they have to be set before the hall
    // starts. With a unit of 100, a request time-out of 10 seconds lasts 1 second.
    SetEnvironmentVariableA("TRUD_TEST_SHARED_INI", hall.Folder().c_str());
    SetEnvironmentVariableA("TRUD_TEST_PAUSE_MS", "1500");
    SetEnvironmentVariableA("TRUD_TEST_TIMEOUT_UNIT", "100");
    SetEnvironmentVariableA("TRUD_TEST_HALL_TIMEOUT", "1000");
    SetEnvironmentVariableA("TRUD_TEST_CLIENT_LOG", (hall.Folder() + "clients.log").c_str());
  }

  bool StartServer(const std::vector<std::string>& args = {}) {
    std::string error;
    const bool ok = server.Start(args, &error);
    // Reports the reason here, while the returned flag lets the test stop with ASSERT_TRUE.
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // The hall with the client and the usual seat: table 2, chair 1, user 1001.
  bool StartHall(std::vector<std::string> args = {}) {
    // Rules for the hall's answers go into its script, which it runs before it starts the client.
    std::ofstream(hall.Folder() + "script.txt") << script;
    std::vector<std::string> all = {"--client", ClientProgram(), "--port", std::to_string(server.Port()),
                                    "--user", "1001", "--table", "2", "--chair", "1", "--exit-with-client"};
    // Extra arguments follow the usual ones. The script file written above is used only if a test
    // passes --script among them.
    all.insert(all.end(), args.begin(), args.end());
    std::string error;
    const bool ok = hall.Start(all, &error);
    EXPECT_TRUE(ok) << error;
    // Waits for the launch line so that ClientPid has something to read once this returns true.
    return ok && hall.WaitForLog("launch pid=", 1, 10000);
  }
  // The first client launched, even after a restart has brought a second one; 0 before any launch.
  DWORD ClientPid() {
    const auto lines = hall.LogLinesWith("launch pid=");
    return lines.empty() ? 0 : static_cast<DWORD>(std::stoul(HallLogField(lines[0], "pid")));
  }
  std::vector<std::string> ClientCommandLines() {
    std::vector<std::string> lines;
    std::ifstream in(hall.Folder() + "clients.log");
    // The client writes its process id, a space and its command line; everything up to the first
    // space is dropped.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }
  bool ClientEnded(int timeoutMs = 20000) { return hall.WaitForLog("exit pid=", 1, timeoutMs); }

  CStandInServer server;
  CStandInHall hall;
  std::string script;
};

}  // namespace

// Follows one normal session: greeting, version check, announcement of the main window, entry into
// the game, closing with a leave report to the server and a status report to the hall, and exit
// code 0.
TEST_F(StartUpTest, StartsEntersAndLeaves) {
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartHall());
  ASSERT_TRUE(server.WaitForLog("msg client=", 2, 20000));
  ASSERT_TRUE(hall.WaitForLog("recv msg=0x9105", 1, 20000));
  // The announcement carries the main window in wparam and the table in lparam; the window is
  // compared with the status report further down.
  const std::string announce = hall.LogLinesWith("recv msg=0x9105")[0];
  EXPECT_EQ(HallLogField(announce, "lparam"), "2") << "the table number";
  EXPECT_EQ(HallLogField(announce, "pid"), std::to_string(ClientPid()));
  EXPECT_EQ(WaitDialogText(ClientPid()), "") << "connected and checked, the wait dialog is hidden";

  // The greeting, the version check, and once the snapshot is in, EnterGame with its 108 bytes.
  ASSERT_TRUE(server.WaitForLog("msg client=1 id=", 2, 20000));
  const auto lines = server.LogLines();
  std::vector<std::string> order;
  for (const std::string& line : lines) {
    // rfind with position 0 matches only at the start of the line. Each line becomes a short entry
    // such as "201001/0", a code and a length, so that the order can be compared directly.
    if (line.rfind("greeting", 0) == 0) order.push_back("greeting " + std::string(line.find(" ok ") != std::string::npos ? "ok" : "bad"));
    if (line.rfind("msg ", 0) == 0) order.push_back(LogField(line, "code") + "/" + LogField(line, "len"));
  }
  // At least three, not exactly three: only the beginning of the exchange is fixed here.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], "greeting ok");
  EXPECT_EQ(order[1], "201001/0");
  EXPECT_EQ(order[2], "200110/108");
  EXPECT_EQ(hall.LogLinesWith("send copydata id=1").size(), 1u);

  ASSERT_EQ(hall.Command("close-game"), "ok");
  ASSERT_TRUE(hall.WaitForLog("recv copydata id=2", 1, 10000));
  const std::string report = hall.LogLinesWith("recv copydata id=2")[0];
  EXPECT_EQ(HallLogField(report, "len"), "188");
  // The log shows the report's leading values as nine comma-separated words; nonzero-rest then
  // confirms that nothing else in the 188 bytes is set.
  const auto words = Words(HallLogField(report, "words"), ',');
  ASSERT_EQ(words.size(), 9u);
  EXPECT_EQ(words[0], HallLogField(announce, "wparam")) << "the main window";
  EXPECT_EQ(words[1], "1001");
  EXPECT_EQ(words[2], "2");
  EXPECT_EQ(words[3], "1");
  EXPECT_EQ(words[4], "0");
  EXPECT_EQ(words[5], "0");
  EXPECT_EQ(words[6], "0");
  EXPECT_EQ(words[7], "11") << "the game id";
  EXPECT_EQ(words[8], "0");
  EXPECT_EQ(HallLogField(report, "nonzero-rest"), "0");
  ASSERT_TRUE(ClientEnded());
  EXPECT_EQ(HallLogField(hall.LogLinesWith("exit pid=")[0], "code"), "0");
  bool leaveReported = false;
  // Searches all the messages, as the leave report need not be at a fixed position in the log.
  for (const std::string& line : server.LogLinesStarting("msg "))
    leaveReported |= LogField(line, "code") == "201120" && LogField(line, "need") == "0";
  EXPECT_TRUE(leaveReported) << "the leave report";
}

// Runs the client against each way start-up can fail and checks the text shown, the version
// numbers reported to the hall and that no main window was made. The test client gives its version
// as 3.2, so 3.3 differs in the minor number, 4.0 in the major one, and 2.9 is older.
TEST_F(StartUpTest, ConnectAndVersionOutcomes) {
  // The case called "no server" is picked out by its name; empty serverArgs merely start a server
  // with its defaults.
  struct Case {
    const char* name;
    std::vector<std::string> serverArgs;  // empty name: no server at all
    std::string serverRule;
    std::string proxy;
    std::string text;
    // What the status report must contain in words 4 and 8: server 3.3 gives 0 and 3, server 4.0
    // gives 4 and 0, and the other cases give 0 and 0.
    int requiredMajor, requiredMinor;
  };
  const Case cases[] = {
      {"3.3", {"--version", "3.3"}, "", "", "您的游戏程序需要更新。", 0, 3},
      {"4.0", {"--version", "4.0"}, "", "", "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 4, 0},
      {"2.9", {"--version", "2.9"}, "", "", "服务正在更新中，请稍候再试。", 0, 0},
      {"no reply", {}, "on 201001 noreply", "", "服务器繁忙，请稍候再试。", 0, 0},
      {"no server", {}, "", "", "无法连接游戏服务器，请稍后再试。", 0, 0},
      {"proxy down", {}, "", "3:127.0.0.1:1", "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStandInServer caseServer;
    CStandInHall caseHall;
    // Replaces the folder set by SetUp, as each case has its own hall; the fixture's server and
    // hall are never started in this test.
    SetEnvironmentVariableA("TRUD_TEST_SHARED_INI", caseHall.Folder().c_str());
    int port = 1;  // nothing listens there
    if (std::string(c.name) != "no server") {
      std::string error;
      ASSERT_TRUE(caseServer.Start(c.serverArgs, &error)) << error;
      if (!c.serverRule.empty()) {
        // The rule has to be in place before the hall launches the client, whose version check
        // would otherwise be answered.
        ASSERT_EQ(caseServer.Command(c.serverRule), "ok");
      }
      port = caseServer.Port();
    }
    std::vector<std::string> args = {"--client", ClientProgram(), "--port", std::to_string(port), "--user", "1001",
                                     "--table", "2", "--chair", "1", "--exit-with-client"};
    if (!c.proxy.empty()) args.insert(args.end(), {"--proxy", c.proxy});
    std::string error;
    ASSERT_TRUE(caseHall.Start(args, &error)) << error;
    ASSERT_TRUE(caseHall.WaitForLog("launch pid=", 1, 10000));
    const DWORD pid = static_cast<DWORD>(std::stoul(HallLogField(caseHall.LogLinesWith("launch pid=")[0], "pid")));
    std::string shown;
    HWND dialog = nullptr;
    // Polls for about 10 seconds until the expected text appears, because the dialog may show
    // other texts first. The failure pause of 1500 ms set in SetUp keeps the reason on screen long
    // enough for a poll every 10 ms.
    for (int i = 0; i < 1000 && shown != c.text; ++i) {
      shown = WaitDialogText(pid, &dialog);
      Sleep(10);
    }
    EXPECT_EQ(shown, c.text) << "the wait dialog shows the reason";
    if (shown == c.text && std::string(c.name) == "3.3") {
      // For people to look at: the reason on the skin's wait dialog.
      Sleep(300);
      RECT area;
      GetWindowRect(dialog, &area);
      SavePng(CaptureScreen(area), ArtifactPath("start_up_wait_dialog.png"));
    }
    // A failed start-up sends the status report too, with 0 in place of a main window.
    ASSERT_TRUE(caseHall.WaitForLog("recv copydata id=2", 1, 20000));
    const auto words = Words(HallLogField(caseHall.LogLinesWith("recv copydata id=2")[0], "words"), ',');
    ASSERT_EQ(words.size(), 9u);
    EXPECT_EQ(words[0], "0") << "no main window yet";
    EXPECT_EQ(words[4], std::to_string(c.requiredMajor));
    EXPECT_EQ(words[8], std::to_string(c.requiredMinor));
    ASSERT_TRUE(caseHall.WaitForLog("exit pid=", 1, 10000));
    // Checked after the client has ended, when no late announcement can follow.
    EXPECT_TRUE(caseHall.LogLinesWith("recv msg=0x9105").empty()) << "no frame was built";
  }
}

// The hall may send its snapshot with 0 as the sender or from any window of its own, and a
// window of another process (this test's) named as the sender proves nothing: each enters the
// game. One that is cut short or not whole cipher blocks never does.
TEST_F(StartUpTest, TheSnapshotEntersWhateverSenderItNamesButOnlyWhole) {
  ASSERT_TRUE(StartServer());
  // Keeps the hall from answering the announcement with a snapshot of its own, so the entries
  // counted below come from the snapshots sent here.
  script = "on 0x9105 ignore\n";
  ASSERT_TRUE(StartHall({"--script", hall.Folder() + "script.txt"}));
  ASSERT_TRUE(hall.WaitForLog("recv msg=0x9105", 1, 20000));
  // Never shown; it only supplies a valid window handle that belongs to the test's process and not
  // to the hall's.
  HWND outsider = CreateWindowExA(0, "STATIC", "outsider", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(outsider, nullptr);
  // The client takes the hall's messages in turn and sends each EnterGame before the next, so
  // once the server has one, it has every one that came before it.
  auto enterRequests = [&] {
    // Counts the EnterGame requests received, whether or not the server acted on them.
    size_t count = 0;
    for (const std::string& line : server.LogLinesStarting("msg client=1 ")) count += LogField(line, "code") == "200110";
    return count;
  };
  // Both malformed snapshots go out before the good ones, so an entry caused by either would add
  // to the counts compared below.
  EXPECT_EQ(hall.Command("send 1 cut=500"), "ok");          // cut short
  EXPECT_EQ(hall.Command("send 1 data=0011 plain"), "ok");  // not whole cipher blocks
  const std::string senders[] = {"0", "second", std::to_string(reinterpret_cast<UINT_PTR>(outsider))};
  size_t entered = 0;
  for (const std::string& from : senders) {
    SCOPED_TRACE("from=" + from);
    EXPECT_EQ(hall.Command("send 1 from=" + from), "ok");
    ++entered;
    // Waits up to about 10 seconds in steps of 20 ms and stops as soon as the request has arrived.
    for (int waited = 0; waited < 10000 && enterRequests() < entered; waited += 20) Sleep(20);
    EXPECT_EQ(enterRequests(), entered) << "this snapshot entered, no malformed one before it";
  }
  // Three requests arrived, yet only the first leads to a seat.
  EXPECT_EQ(server.LogLinesStarting("enter ").size(), 1u) << "the server seats the connection once";
  DestroyWindow(outsider);
}

// Destroys the hall's window while the client is in the game. The test frame notices on its timer
// and quits its message loop directly, so it bypasses the close handler that sends the reports.
TEST_F(StartUpTest, EndsWhenTheHallWindowGoesWithoutAReport) {
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartHall());
  ASSERT_TRUE(server.WaitForLog("msg client=1 id=", 2, 20000)) << "entered";
  ASSERT_EQ(hall.Command("destroy-window"), "ok");
  ASSERT_TRUE(hall.WaitForLog("window destroyed", 1, 2000));
  // stoul reads the number at the start of the log line, a time in milliseconds; the two times are
  // subtracted below.
  const unsigned long destroyed = std::stoul(hall.LogLinesWith("window destroyed")[0]);
  ASSERT_TRUE(ClientEnded(10000));
  const unsigned long ended = std::stoul(hall.LogLinesWith("exit pid=")[0]);
  // The frame looks for the hall once a second, so 2500 ms covers one full timer period and the
  // client's shutdown.
  EXPECT_LT(ended - destroyed, 2500u) << "the client ends within about 2 s";
  EXPECT_TRUE(hall.LogLinesWith("recv copydata").empty()) << "no status report";
}

// Has the client restart itself and compares the two command lines: the new one must repeat the
// seat and the options but clear the watcher flag and set the relaunched flag. The hall is started
// with values that differ from one another, so that a swapped field shows up.
TEST_F(StartUpTest, RelaunchesWithWatcherZeroAndRelaunchedOne) {
  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(StartHall({"--watcher", "1", "--title", "双扣", "--options1", "5", "--options2", "64", "--field15", "15"}));
  ASSERT_TRUE(hall.WaitForLog("recv msg=0x9105", 1, 20000));
  // 0x8032 is the test client's WM_APP + 50: 0x8000 + 0x32.
  ASSERT_EQ(hall.Command("post-game 0x8032"), "ok");  // the test client's cue to restart
  ASSERT_TRUE(hall.WaitForLog("recv msg=0x9105", 2, 20000)) << "the client came back";
  const auto announces = hall.LogLinesWith("recv msg=0x9105");
  EXPECT_NE(HallLogField(announces[0], "pid"), HallLogField(announces[1], "pid"));
  // Must be checked before close-game below, which makes the second client send its report.
  EXPECT_TRUE(hall.LogLinesWith("recv copydata id=2").empty()) << "the restart sends no status report";

  const auto starts = ClientCommandLines();
  ASSERT_EQ(starts.size(), 2u);
  // Takes off the quotes around the hand-over: from "a|b" with its quotes, 5 characters, it keeps
  // the 3 starting at index 1.
  const auto first = Words(starts[0].substr(1, starts[0].size() - 2), '|');
  const auto second = Words(starts[1].substr(1, starts[1].size() - 2), '|');
  ASSERT_EQ(second.size(), 15u) << starts[1];
  EXPECT_EQ(first[8], "1");
  EXPECT_EQ(second[8], "0") << "watcher flag";
  EXPECT_EQ(second[9], "1") << "relaunched flag";
  // Indexes count from 0 while the message counts from 1, so index 8, the watcher flag, is field
  // 9.
  for (int field : {0, 1, 2, 3, 4, 5, 6, 7, 10}) EXPECT_EQ(second[field], first[field]) << "field " << field + 1;
  // The last four fields are compared with what the server and hall were given, not with the first
  // command line.
  EXPECT_EQ(second[11], std::to_string(server.Port()));
  EXPECT_EQ(second[12], "5");
  EXPECT_EQ(second[13], "64");
  EXPECT_EQ(second[14], "15");

  ASSERT_EQ(hall.Command("close-game"), "ok");
  ASSERT_TRUE(hall.WaitForLog("recv copydata id=2", 1, 10000));
  // Two exits: the client that restarted and the one it started.
  ASSERT_TRUE(hall.WaitForLog("exit pid=", 2, 10000));
}

// Hands over 8 fields where the relaunch test sees 15, answers the resulting message box with No
// and then with Yes, and checks by the log whether a second hall was started.
TEST_F(StartUpTest, AHandOverOfTooFewFieldsOffersToStartTheHall) {
  for (int answer : {IDNO, IDYES}) {
    CStandInHall caseHall;
    // Points the client at this case's hall folder, which also holds the argument file written
    // next.
    SetEnvironmentVariableA("TRUD_TEST_SHARED_INI", caseHall.Folder().c_str());
    // The hall that the client starts takes its words from this file: it ends by itself soon.
    std::ofstream(caseHall.Folder() + "trud_hall.args") << "--lifetime 3";
    std::string error;
    ASSERT_TRUE(caseHall.Start({"--client", ClientProgram(), "--handover", "\"11|h|3|%HALL%|0|1001|2|1\"",
                                "--exit-with-client"},
                               &error))
        << error;
    ASSERT_TRUE(caseHall.WaitForLog("launch pid=", 1, 10000));
    const DWORD pid = static_cast<DWORD>(std::stoul(HallLogField(caseHall.LogLinesWith("launch pid=")[0], "pid")));
    HWND box = nullptr;
    // Polls for about 10 seconds, since the box appears some time after the launch line is logged.
    for (int i = 0; i < 1000 && !box; ++i) {
      box = FindMessageBoxOf(pid);
      Sleep(10);
    }
    ASSERT_TRUE(box);
    EXPECT_NE(ChildTexts(box).find("该程序必须从游戏大厅中启动,是否启动游戏大厅？"), std::string::npos);
    // Acts as a click on the button, whose control id is the answer itself. It is posted rather
    // than sent, so the test does not wait on the other process.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    ASSERT_TRUE(caseHall.WaitForLog("exit pid=", 1, 10000));
    if (answer == IDYES) {
      // The first "start pid=" line is this hall's own, so a second one shows that another hall
      // came up.
      EXPECT_TRUE(caseHall.WaitForLog("start pid=", 2, 10000)) << "Yes starts the hall";
    } else {
      // After No there is no event to wait for; the pause gives a hall started by mistake time to
      // appear in the log before the count.
      Sleep(300);
    }
    EXPECT_EQ(caseHall.LogLinesWith("start pid=").size(), answer == IDYES ? 2u : 1u);
  }
}
