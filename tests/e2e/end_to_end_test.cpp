// The real client end to end: trud.exe started by the stand-in hall plays a whole round at
// chair 2 of an auto-start room against the stand-in server's three bots, with the short clocks
// (turn 3 s, bids and questions 2 s), and leaves through its own exit path; a second run puts
// a watcher at the same table.
#include "tests/support/play_session.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

#include "resources/resource_ids.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// How many card backs the bottom hand shows: the own hand's cards lie 15 px apart, each 71 px
// wide, so the width of the blue along a row through them tells their number (0 for none).
int OwnHandBackCount(HWND frame) {
  RECT r;
  GetWindowRect(frame, &r);
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &screen);
  const ScreenImage image = CaptureScreen(r);
  const int y = image.height * 90 / 100;
  int first = -1, last = -1;
  for (int x = 0; x < image.width * 72 / 100; ++x) {
    const std::uint32_t p = image.At(x, y);
    if ((p & 0xFF) > 140 && ((p >> 16) & 0xFF) < 110) {
      if (first < 0) first = x;
      last = x;
    }
  }
  if (first < 0) return 0;
  // The backs' white edges shorten the blue by a few pixels.
  return std::max(1, (last - first + 1 - 57) / 15 + 1);
}
double TopHandBacks(HWND frame) { return BackShare(frame, 30, 7, 35, 12); }

bool CloseOrKeepPicture(CPlayClient& client, const char* picture) {
  if (client.Close(30000)) return true;
  client.SaveScreenshot(ArtifactPath(picture));
  return false;
}

// The player list: of the right column's two lists with id 1 (the score board's and the
// player pane's), the lower one.
BOOL CALLBACK FindLowestList(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<HWND*>(param);
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if (GetDlgCtrlID(window) != 1 || std::string(name) != "SysListView32" || !IsWindowVisible(window)) return TRUE;
  RECT r, best;
  GetWindowRect(window, &r);
  if (!*found || (GetWindowRect(*found, &best), r.top > best.top)) *found = window;
  return TRUE;
}
HWND FindPlayerList(HWND frame) {
  HWND found = nullptr;
  EnumChildWindows(frame, FindLowestList, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string WindowText(HWND window) {
  char text[256] = "";
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 3000, &copied);
  return text;
}

// Polls every 50 ms until the condition holds; false after timeoutMs.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(timeoutMs);
  while (!condition()) {
    if (static_cast<LONG>(until - GetTickCount()) <= 0) return false;
    Sleep(50);
  }
  return true;
}

// Whether a click at the point reaches the window (or one of its children): no other window lies
// over it there.
bool PointReaches(HWND window, POINT at) {
  const HWND under = WindowFromPoint(at);
  return under && (under == window || IsChild(window, under));
}

// The frame in front, where the pictures are read: raised again while another window (another
// client's bid dialog, which comes to the front by itself) lies over its table's top or bottom,
// then given the time to paint. False when it never came in front within 10 s.
[[nodiscard]] bool BringToFront(HWND frame) {
  auto inFront = [frame] {
    RECT r;
    if (!GetWindowRect(frame, &r)) return false;
    const LONG x = r.left + (r.right - r.left) / 3;
    return PointReaches(frame, {x, r.top + 80}) && PointReaches(frame, {x, r.bottom - 60});
  };
  auto raise = [frame] {
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(frame);
  };
  raise();
  const bool came = WaitUntil(
      [&] {
        if (inFront()) return true;
        raise();
        return false;
      },
      10000);
  if (came) Sleep(700);
  return came;
}

constexpr char kNotInFront[] = "the frame never came in front: another window still lies over its table";

// A double click of the mouse, as the user makes it, at a point of the screen: both clicks go in
// one input, so that no pause of this program between them (on a loaded machine) parts them into
// two single clicks.
void DoubleClickAt(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT clicks[4] = {};
  for (int i = 0; i < 4; ++i) {
    clicks[i].type = INPUT_MOUSE;
    clicks[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  }
  SendInput(4, clicks, sizeof(INPUT));
}

// Whether a control shows anything on the screen but a white background: its text is painted.
bool ShowsText(HWND control) {
  RECT r;
  if (!control || !GetWindowRect(control, &r)) return false;
  const ScreenImage image = CaptureScreen(r);
  return std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) {
    return (p & 0xFF) < 160 || ((p >> 8) & 0xFF) < 160 || ((p >> 16) & 0xFF) < 160;
  });
}

// The tooltips that a window of another process owns.
struct TooltipSearch {
  HWND owner;
  std::vector<HWND> tips;
};
BOOL CALLBACK CollectTooltip(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<TooltipSearch*>(lParam);
  char cls[32] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::string(cls) == TOOLTIPS_CLASSA && GetWindow(hwnd, GW_OWNER) == search->owner) search->tips.push_back(hwnd);
  return TRUE;
}
std::vector<HWND> TooltipsOwnedBy(HWND owner) {
  TooltipSearch search{owner, {}};
  EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), &CollectTooltip, reinterpret_cast<LPARAM>(&search));
  return search.tips;
}

// The tools a tooltip holds; -1 when it does not answer.
int ToolCount(HWND tip) {
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutA(tip, TTM_GETTOOLCOUNT, 0, 0, SMTO_NORMAL, 3000, &count)) return -1;
  return static_cast<int>(count);
}

// The list's first selected row; -1 when none is (or the list does not answer).
int SelectedRow(HWND list) {
  DWORD_PTR row = static_cast<DWORD_PTR>(-1);
  if (!SendMessageTimeoutA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, SMTO_NORMAL, 3000, &row))
    return -1;
  return static_cast<int>(row);
}

// The share of a 32 x 32 square's pixels that differ clearly between two pictures.
double Differing(const ScreenImage& a, const ScreenImage& b) {
  int differ = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t p = a.At(x, y), q = b.At(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 48) {
          ++differ;
          break;
        }
    }
  return differ / 1024.0;
}

// An icon of the client's program drawn 32 x 32 on white, as the details dialog shows a face
// without a portrait.
ScreenImage ProgramIcon(const std::string& program, int id) {
  ScreenImage image;
  HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HICON icon = module ? static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 32, 32, 0)) : nullptr;
  if (!icon) {
    if (module) FreeLibrary(module);
    return image;
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  image.width = image.height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      image.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DestroyIcon(icon);
  FreeLibrary(module);
  return image;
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
// client's wait). Play goes to the chair before, so chair 3 plays just before the client at
// chair 2, which is kept waiting and plays for it.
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

  // The bot that plays just before the client (its next chair) was held back: the client played
  // for it.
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
  ASSERT_TRUE(BringToFront(frame)) << kNotInFront;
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
  ASSERT_TRUE(BringToFront(frame)) << kNotInFront;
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

// A table of four bots: the first watcher's entry starts round 1, a second watcher joins while
// it is played; each sees the watched chair's backs at the bottom, in round 1 and after the
// next round's deal.
TEST_F(EndToEndTest, WatchersSeeTheWatchedSeatsBacksMidRoundAndAfterTheNextDeal) {
  TableScenario scenario;
  scenario.bots = "0,1,2,3";
  scenario.rounds = 2;
  scenario.seed = 42;
  scenario.botDelayMs = 400;
  scenario.autoStart = false;
  scenario.lifetimeSeconds = 400;
  scenario.extra = {"--round-pause-ms", "3000"};
  std::string error;
  ASSERT_TRUE(server.Start(ServerArgs(scenario), &error)) << error;
  ClientSeat seat;
  seat.chair = 2;
  seat.watcher = true;
  seat.botSeats = scenario.bots;
  seat.lifetimeSeconds = 400;
  CPlayClient first, second;
  ASSERT_TRUE(first.Start(server.Port(), seat, &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("enter client=1 ", {"user=1001", "watcher=1"}, 30000));
  ASSERT_TRUE(log.WaitFor("notify client=1 ", {Code("221170")}, 60000)) << "round 1 is played";
  seat.user = 1002;
  ASSERT_TRUE(second.Start(server.Port(), seat, &error)) << error;
  ASSERT_TRUE(log.WaitFor("enter client=2 ", {"user=1002", "watcher=1"}, 30000));
  ASSERT_TRUE(second.WaitForWindow(10000));
  ASSERT_TRUE(log.WaitFor("notify client=2 ", {Code("221170")}, 30000)) << "the second watcher sees the plays";
  const HWND secondFrame = second.MainWindow();
  ASSERT_TRUE(BringToFront(secondFrame)) << kNotInFront;
  const double midRound = OwnHandBacks(secondFrame);
  const int midRoundCount = OwnHandBackCount(secondFrame);
  SavePng(CaptureScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
          ArtifactPath("end_to_end_watcher_mid_round.png"));
  EXPECT_GT(midRound, 0.1) << "the watcher who came mid-round sees the watched chair's backs";
  EXPECT_GE(midRoundCount, 1);
  EXPECT_LE(midRoundCount, 41);

  ASSERT_TRUE(log.WaitFor("game table=0 start round=2", {}, kRoundMs));
  ASSERT_TRUE(log.WaitFor("notify client=2 ", {Code("221165")}, 60000)) << "round 2's bidding";
  Sleep(1000);
  for (CPlayClient* client : {&first, &second}) {
    const HWND frame = client->MainWindow();
    ASSERT_TRUE(BringToFront(frame)) << kNotInFront << " (" << (client == &first ? "first" : "second") << " watcher)";
    const double backs = OwnHandBacks(frame);
    const int count = OwnHandBackCount(frame);
    SavePng(CaptureScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
            ArtifactPath(client == &first ? "end_to_end_watcher1_deal2.png" : "end_to_end_watcher2_deal2.png"));
    EXPECT_GT(backs, 0.3) << (client == &first ? "first" : "second") << " watcher after the next deal";
    // 162 cards dealt to four chairs, 41 or 40 each; the bots may have made a play or two
    // by the time the second window is in front.
    EXPECT_GE(count, 30) << (client == &first ? "first" : "second");
    EXPECT_LE(count, 41) << (client == &first ? "first" : "second");
  }
  EXPECT_TRUE(CloseOrKeepPicture(second, "end_to_end_watcher2_close_failed.png"));
  EXPECT_TRUE(CloseOrKeepPicture(first, "end_to_end_watcher1_close_failed.png"));
}

// A random-table room: a double click on a row of the player list asks the hall (0x9108), whose
// answer comes inside its cross-process send and opens the details dialog with that player's
// record; 0x00BE posted by the hall then ends the watcher's and the player's tables without a
// question, with the leave report (never the leave request) and, for the player only, 201130.
TEST_F(EndToEndTest, TheDetailsOpenFromThePlayerListAndThePostedLeaveNowEndsATableWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(StartServer("# no faults\n"));
  ClientSeat seat = Player();
  seat.hallArgs = {"--options2", "64"};  // a random-table room
  CPlayClient player, watcher;
  std::string error;
  ASSERT_TRUE(player.Start(server.Port(), seat, &error)) << error;
  CServerTimeline log(server);
  ASSERT_TRUE(log.WaitFor("enter client=1 ", {"user=1001"}, 30000));

  // The watcher comes once the details are done: its client shows the auction's bid dialog in
  // front whenever it enters during the auction, and a click meant for the player's list would
  // reach the watcher's window instead.
  ASSERT_TRUE(player.WaitForWindow(10000));
  const HWND frame = player.MainWindow();
  const HWND list = FindPlayerList(frame);
  ASSERT_NE(list, nullptr) << "the player list";
  ASSERT_TRUE(WaitUntil(
      [&] {
        DWORD_PTR count = 0;
        return SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 3000, &count) && count > 0;
      },
      30000))
      << "the player list holds the table's players";
  RECT rows;
  GetWindowRect(list, &rows);
  int headerHeight = 0;
  if (HWND header = FindWindowExA(list, nullptr, "SysHeader32", nullptr)) {
    RECT r;
    GetWindowRect(header, &r);
    headerHeight = r.bottom - r.top;
  }
  const POINT firstRow = {rows.left + 40, rows.top + headerHeight + 8};
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (PointReaches(list, firstRow)) return true;
        (void)BringToFront(frame);  // the wait around it fails with its own message
        return false;
      },
      30000))
      << "the list's first row shows on the screen";
  DoubleClickAt(firstRow);
  ASSERT_TRUE(WaitUntil([&] { return SelectedRow(list) == 0; }, 30000)) << "the double click selected the row";
  ASSERT_TRUE(player.Hall().WaitForLog("recv msg=0x9108", 1, 30000)) << "the question reached the hall";
  ASSERT_TRUE(player.Hall().WaitForLog("send copydata id=7", 1, 30000)) << "the hall answered the question";
  const auto asked = player.Hall().LogLinesWith("msg=0x9108");
  ASSERT_FALSE(asked.empty());
  const int user = std::atoi(HallLogField(asked[0], "lparam").c_str());
  const std::string expectedName = user >= 90000 ? "bot" + std::to_string(user - 90000) : "user" + std::to_string(user);
  HWND details = nullptr;
  for (int waited = 0; waited < 10000 && !(details = FindClientDialog(player.Pid(), IDC_INFO_WIN_RATE)); waited += 100)
    Sleep(100);
  ASSERT_NE(details, nullptr) << "the details dialog opens";
  EXPECT_EQ(WindowText(GetDlgItem(details, IDC_INFO_NAME)), expectedName);
  // The play session's hall gives each chair a record of some standing.
  const PlayerStanding standing = StandingAtChair(user >= 90000 ? (user - 90000) % 10 : seat.chair);
  char rate[16];
  std::snprintf(rate, sizeof rate, "%.2f%%", 100.0 * standing.wins / (standing.wins + standing.losses + standing.draws));
  EXPECT_EQ(WindowText(GetDlgItem(details, IDC_INFO_WIN_RATE)), rate);
  EXPECT_EQ(WindowText(GetDlgItem(details, IDC_INFO_DISCONNECTS)), "0.00%");
  // The hall lays out no portraits: the face is icon 151, drawn at (10, 4) of the client area.
  SetWindowPos(details, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  POINT corner{10, 4};
  ClientToScreen(details, &corner);
  const ScreenImage expected = ProgramIcon(player.ProgramFolder() + "trud.exe", IDI_DEFAULT_FACE);
  const ScreenImage other = ProgramIcon(player.ProgramFolder() + "trud.exe", IDI_PROGRAM);
  ASSERT_EQ(expected.width, 32) << "icon 151 in the program";
  ASSERT_EQ(other.width, 32);
  // The dialog paints on its own thread: the corner is read until it shows the face.
  ScreenImage face;
  WaitUntil(
      [&] {
        face = CaptureScreen({corner.x, corner.y, corner.x + 32, corner.y + 32});
        return face.width == 32 && Differing(face, expected) < 0.1;
      },
      10000);
  ASSERT_EQ(face.width, 32);
  // The dialog's image list keeps a mask, not the icon's soft edge: a few edge pixels differ.
  EXPECT_LT(Differing(face, expected), 0.1) << "icon 151 shown";
  EXPECT_GT(Differing(face, other), 3 * Differing(face, expected)) << "not another icon";
  // The picture for people to look at waits until the dialog's last controls are painted too.
  const HWND lastField = GetDlgItem(details, IDC_INFO_WIN_RATE), closeLink = GetDlgItem(details, IDC_INFO_CLOSE);
  WaitUntil([&] { return ShowsText(lastField) && ShowsText(closeLink); }, 10000);
  SavePng(CaptureScreen({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
          ArtifactPath("end_to_end_details.png"));
  // 刷新 asks the hall again; its answer comes the same way and keeps the dialog on the player.
  PostMessageA(details, WM_COMMAND, MAKEWPARAM(IDC_INFO_REFRESH, STN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(details, IDC_INFO_REFRESH)));
  // The hall's send returns once the client has handled the answer.
  ASSERT_TRUE(player.Hall().WaitForLog("send copydata id=7", 2, 30000)) << "the hall answered again";
  EXPECT_NE(player.Hall().LogLinesWith("send copydata id=7").back().find(" sent=1"), std::string::npos);
  EXPECT_TRUE(IsWindowVisible(details));
  EXPECT_EQ(WindowText(GetDlgItem(details, IDC_INFO_NAME)), expectedName);
  // Made inside the hall's send, every window of the dialog ran its creation: the tooltip of
  // each link, the system's control that builds itself at its creation, holds its tool.
  const std::vector<HWND> tips = TooltipsOwnedBy(details);
  EXPECT_EQ(tips.size(), 2u) << "the tooltips of 刷新 and 关闭";
  for (HWND tip : tips) EXPECT_EQ(ToolCount(tip), 1) << "a tooltip whose creation ran";
  for (const std::string& line : player.ClientLog())
    EXPECT_EQ(line.find(": dropped"), std::string::npos) << "the client's own messages are never dropped: " << line;

  ClientSeat watching = seat;
  watching.user = 1002;
  watching.watcher = true;
  watching.players = {{1001, 2}};
  ASSERT_TRUE(watcher.Start(server.Port(), watching, &error)) << error;
  ASSERT_TRUE(log.WaitFor("enter client=2 ", {"user=1002", "watcher=1"}, 30000));
  EXPECT_EQ(watcher.Hall().Command("post-game 190"), "ok");
  EXPECT_TRUE(watcher.WaitForExit(30000)) << "the watcher leaves";
  EXPECT_EQ(player.Hall().Command("post-game 190"), "ok");
  EXPECT_TRUE(player.WaitForExit(30000)) << "the player leaves during the round, unasked";
  log.Poll();
  EXPECT_FALSE(FromClient(log, "2", "201120").empty()) << "the watcher's leave report";
  EXPECT_TRUE(FromClient(log, "2", "201130").empty()) << "a watcher asks nothing";
  const auto running = FromClient(log, "1", "201130"), left = FromClient(log, "1", "201120");
  ASSERT_FALSE(running.empty());
  ASSERT_FALSE(left.empty());
  EXPECT_LT(running.back(), left.back());
  for (const char* client : {"1", "2"}) EXPECT_TRUE(FromClient(log, client, "201125").empty()) << "no leave request";
}

// trud.exe started by hand, without the hall's hand-over: the question to start the hall is
// answered no, the program ends without a main window, and its settings file keeps what the
// user had set.
TEST(EndToEndStartUp, WithoutAHandOverTheProgramEndsBuildsNoWindowAndKeepsItsSettings) {
  CStandInHall scratch;
  const std::string folder = scratch.Folder() + "alone\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* file : {"trud.exe", "trudsys.ini", "vaZedu.dll"})
    ASSERT_TRUE(CopyFileA((ProgramBuildFolder() + file).c_str(), (folder + file).c_str(), FALSE)) << file;
  const std::string ini = folder + "trud.ini";
  const std::string settings =
      "[GAMESET]\r\nSilence=1\r\nBankerColor=255\r\nRejectKanPaiAsk=1\r\nSelectSame=0\r\n"
      "SilenceForPass=1\r\nSortFlag=2\r\nSortFlag1=1\r\n";
  std::ofstream(ini, std::ios::binary) << settings;
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  std::string command = "\"" + folder + "trud.exe\"";
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start,
                             &process));
  // Only the question shows: the program's largest visible window is the box itself.
  HWND box = nullptr;
  bool framed = false;
  for (int waited = 0; waited < 30000 && !box; waited += 100, Sleep(100)) {
    box = FindClientDialog(process.dwProcessId);
    framed = framed || LargestClientWindow(process.dwProcessId) != box;
  }
  ASSERT_NE(box, nullptr) << "the question to start from the hall";
  PostMessageA(box, WM_COMMAND, IDNO, 0);
  const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(ended) << "the program ends";
  EXPECT_FALSE(framed) << "no window but the question";
  const struct {
    const char* key;
    int value;
  } kept[] = {{"Silence", 1}, {"BankerColor", 255}, {"RejectKanPaiAsk", 1}, {"SelectSame", 0},
              {"SilenceForPass", 1}, {"SortFlag", 2}, {"SortFlag1", 1}};
  for (const auto& k : kept)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("GAMESET", k.key, -1, ini.c_str())), k.value) << k.key;
}

}  // namespace
