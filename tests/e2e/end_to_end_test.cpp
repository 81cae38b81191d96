// The real client end to end: trud.exe started by the stand-in hall plays a whole round at
// chair 2 of an auto-start room against the stand-in server's three bots, with the short clocks
// (turn 3 s, bids and questions 2 s), and leaves through its own exit path; a second run puts
// a watcher at the same table.
#include "tests/support/play_session.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRoundMs = 240000;  // a whole round of automatic play takes about a minute

std::string Code(const std::string& code) { return "code=" + code; }

// The share of a card back's blue among the pixels of a part of the window (given in hundredths
// of its width and height): face-up cards are white and black and red, backs are blue.
double BackShare(HWND frame, int left, int top, int right, int bottom) {
  RECT r;
  GetWindowRect(frame, &r);
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &screen);
  const ScreenImage image = CaptureScreen(r);
  int blue = 0, all = 0;
  for (int y = image.height * top / 100; y < image.height * bottom / 100; ++y)
    for (int x = image.width * left / 100; x < image.width * right / 100; ++x, ++all) {
      const std::uint32_t p = image.At(x, y);
      if ((p & 0xFF) > 140 && ((p >> 16) & 0xFF) < 110) ++blue;
    }
  return all ? static_cast<double>(blue) / all : 0;
}
double OwnHandBacks(HWND frame) { return BackShare(frame, 10, 85, 60, 95); }
double TopHandBacks(HWND frame) { return BackShare(frame, 30, 7, 35, 12); }

bool CloseOrKeepPicture(CPlayClient& client, const char* picture) {
  if (client.Close(30000)) return true;
  client.SaveScreenshot(ArtifactPath(picture));
  return false;
}

void BringToFront(HWND frame) {
  SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(frame);
  Sleep(700);
}

class EndToEndTest : public ::testing::Test {
 protected:
  // The server with bots in 0, 1 and 3, one round, a fixed deal, and the scenario's further
  // lines.
  void StartServer(const std::string& scenarioLines) {
    const std::string file = hallScratch.Folder() + "scenario.txt";
    std::ofstream(file) << scenarioLines;
    TableScenario scenario;
    scenario.bots = "0,1,3";
    scenario.rounds = 1;
    scenario.seed = 42;
    scenario.lifetimeSeconds = 400;
    scenario.extra = {"--scenario", NativePath(file)};
    std::string error;
    ASSERT_TRUE(server.Start(ServerArgs(scenario), &error)) << error;
  }

  static ClientSeat Player() {
    ClientSeat seat;
    seat.chair = 2;
    seat.botSeats = "0,1,3";
    seat.lifetimeSeconds = 400;
    return seat;
  }

  // The lines from the player's client (its connection is the first).
  std::vector<size_t> FromClient(CServerTimeline& log, const std::string& client, const std::string& code) {
    return log.Find("msg client=" + client + " ", {Code(code)});
  }

  CStandInHall hallScratch;  // only its folder: a place for the scenario file
  CStandInServer server;
};

// The fault file holds the first turn of chair 3's bot back (with a grace longer than the
// client's wait), so that the client, after whose chair it sits, plays for it.
TEST_F(EndToEndTest, APlayerPlaysAWholeRoundAgainstThreeBotsAndLeavesThroughItsExitPath) {
  ASSERT_NO_FATAL_FAILURE(StartServer("fault hold-next 1\ngrace-seconds 10\n"));
  CPlayClient client;
  std::string error;
  ASSERT_TRUE(client.Start(server.Port(), Player(), &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("ready user=1001", {}, kRoundMs)) << "the round ended with the client's ready";
  const auto& lines = log.Lines();

  // Entering: the version, the table, and the deal's acknowledgement after the deal.
  const auto version = FromClient(log, "1", "201001"), enter = FromClient(log, "1", "200110");
  const auto deal = log.Find("notify client=1 ", {Code("211040")}), dealt = FromClient(log, "1", "401003");
  ASSERT_FALSE(version.empty());
  ASSERT_FALSE(enter.empty());
  ASSERT_FALSE(deal.empty());
  ASSERT_FALSE(dealt.empty());
  EXPECT_LT(version[0], enter[0]);
  EXPECT_LT(enter[0], deal[0]);
  EXPECT_LT(deal[0], dealt[0]) << "401003 answers the deal";

  // The auction: a bid or a pass from the bid dialog's own time-out.
  EXPECT_FALSE(FromClient(log, "1", "221070").empty()) << "the client bid or passed";

  // The play: the first own turn waits for its clock, then automatic play acts by itself.
  auto plays = FromClient(log, "1", "221080");
  const auto passes = FromClient(log, "1", "223000");
  EXPECT_FALSE(passes.empty());
  std::vector<size_t> own;
  for (size_t i : plays)
    if (lines[i].text.find(" need=1 ") != std::string::npos) own.push_back(i);
  own.insert(own.end(), passes.begin(), passes.end());
  std::sort(own.begin(), own.end());
  ASSERT_GE(own.size(), 5u);
  const size_t first = own[0];
  ASSERT_GT(first, 0u);
  EXPECT_GE(lines[first].ms - lines[first - 1].ms, 2000u) << "the first own turn ran its 3-second clock out";
  // Every later turn too is the client's own doing: the server never had to act for chair 2.
  EXPECT_TRUE(log.Find("game table=0 timeout chair=2").empty()) << "automatic play kept to the clock";

  // The bot after the client was held back: the client played for it.
  EXPECT_FALSE(log.Find("game table=0 held chair=3").empty());
  EXPECT_FALSE(log.Find("game table=0 on-behalf ", {"chair=3"}).empty()) << "the client played for chair 3";
  EXPECT_TRUE(log.Find("game table=0 refused ").empty()) << "no request refused";
  EXPECT_TRUE(log.Find("game table=0 check-failed").empty());

  // The result with flags 1 and the automatic ready 2 s later.
  const auto result = log.Find("notify client=1 ", {Code("211080")});
  const auto ready = FromClient(log, "1", "201160");
  ASSERT_FALSE(result.empty());
  ASSERT_FALSE(ready.empty());
  const DWORD readyAfter = lines[ready.back()].ms - lines[result[0]].ms;
  EXPECT_GE(readyAfter, 1700u);
  EXPECT_LE(readyAfter, 4000u);
  client.SaveScreenshot(ArtifactPath("end_to_end_round.png"));

  // The close: the game-running question, the leave report, the hall's status report.
  ASSERT_TRUE(CloseOrKeepPicture(client, "end_to_end_close_failed.png"));
  log.Poll();
  const auto asked = FromClient(log, "1", "201130"), left = FromClient(log, "1", "201120");
  ASSERT_FALSE(asked.empty());
  ASSERT_FALSE(left.empty());
  EXPECT_LT(asked.back(), left.back());
  EXPECT_TRUE(client.Hall().WaitForLog("recv copydata id=2", 1, 5000));
  for (const char* key : {"BankerColor", "Silence", "SelectSame", "RejectKanPaiAsk", "SilenceForPass", "SortFlag",
                          "SortFlag1"}) {
    char value[64] = "";
    EXPECT_GT(GetPrivateProfileStringA("GAMESET", key, "", value, sizeof value, client.IniPath().c_str()), 0u)
        << key;
  }
}

TEST_F(EndToEndTest, AWatcherAtTheSameTableSeesTheWatchedHandOnlyOnceThePlayerAllowsIt) {
  ASSERT_NO_FATAL_FAILURE(StartServer("# no faults\n"));
  CPlayClient player, watcher;
  std::string error;
  ASSERT_TRUE(player.Start(server.Port(), Player(), &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("enter client=1 ", {"user=1001"}, 30000));
  ClientSeat seat = Player();
  seat.user = 1002;
  seat.watcher = true;
  seat.players = {{1001, 2}};
  ASSERT_TRUE(watcher.Start(server.Port(), seat, &error)) << error;
  ASSERT_TRUE(log.WaitFor("enter client=2 ", {"user=1002", "watcher=1"}, 30000));
  ASSERT_TRUE(log.WaitFor("notify client=2 ", {Code("221170")}, 60000)) << "the watcher sees the plays";
  ASSERT_TRUE(watcher.WaitForWindow(10000));
  const HWND frame = watcher.MainWindow();
  BringToFront(frame);
  const double before = OwnHandBacks(frame);
  SavePng(CaptureScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
          ArtifactPath("end_to_end_watcher_before.png"));

  // The watcher asks; the player's request popup agrees.
  const HWND ask = FindClientControl(watcher.Pid(), IDC_TABLE_SEE_CARDS);
  ASSERT_NE(ask, nullptr) << "a watcher has the see-cards button";
  PostMessageA(GetParent(ask), WM_COMMAND, MAKEWPARAM(IDC_TABLE_SEE_CARDS, BN_CLICKED), reinterpret_cast<LPARAM>(ask));
  ASSERT_TRUE(log.WaitFor("msg client=2 ", {Code("221050")}, 10000));
  HWND agree = nullptr;
  for (int waited = 0; waited < 10000 && !(agree = FindClientControl(player.Pid(), IDC_SEE_CARDS_AGREE)); waited += 100)
    Sleep(100);
  ASSERT_NE(agree, nullptr) << "the player is asked";
  PostMessageA(GetParent(agree), WM_COMMAND, MAKEWPARAM(IDC_SEE_CARDS_AGREE, STN_CLICKED),
               reinterpret_cast<LPARAM>(agree));
  ASSERT_TRUE(log.WaitFor("msg client=1 ", {Code("221052")}, 10000));
  ASSERT_TRUE(log.WaitFor("notify client=2 ", {Code("221200")}, 10000)) << "the hand goes to the watcher";
  Sleep(1000);
  BringToFront(frame);
  const double after = OwnHandBacks(frame), otherAfter = TopHandBacks(frame);
  SavePng(CaptureScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
          ArtifactPath("end_to_end_watcher_after.png"));
  EXPECT_GT(before, 0.3) << "the watched hand is face down before";
  EXPECT_LT(after, 0.02) << "and face up once allowed";
  EXPECT_GT(otherAfter, 0.3) << "the other hands stay face down";

  // A watcher never plays.
  for (const char* code : {"221070", "221080", "223000", "401003"})
    EXPECT_TRUE(FromClient(log, "2", code).empty()) << code;
  // A watcher leaves at once; the player, whose close during a round asks the others first,
  // leaves after the round.
  EXPECT_TRUE(CloseOrKeepPicture(watcher, "end_to_end_watcher_close_failed.png"));
  EXPECT_TRUE(log.WaitFor("ready user=1001", {}, kRoundMs));
  EXPECT_TRUE(CloseOrKeepPicture(player, "end_to_end_player_close_failed.png"));
}

}  // namespace
