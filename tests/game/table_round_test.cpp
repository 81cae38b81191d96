// A whole round at the table view under Wine against the stand-in server as its own process:
// the client at chair 2, the server's bots in the other three chairs, the turn's clock 3 s and
// the bid's 2 s. The test plays as a user would, with mouse messages at the places the table's
// geometry gives: it starts, passes the bid, plays a card when one beats the last play and passes
// when none does; once it lets the clock run out, so that the client plays for it and goes into
// automatic play, which a click ends; the server holds a bot back once, so that the client plays
// for it; corrects the client's first lead, which the client sends again; and refuses one play,
// after which the client asks for the table again. Every request is checked in the server's log.
#include "tests/game/table_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "game/model/game_notices.h"
#include "resources/resource_ids.h"
#include "tests/support/stand_in_server.h"

namespace {

constexpr int kUser = 101, kTable = 3, kChair = 2;
constexpr DWORD kRoundMs = 180000;

// The scenario as a file the server (a Linux process) reads: its path for both sides.
struct ScenarioFile {
  std::string linuxPath, winePath;
  explicit ScenarioFile(const std::string& text) {
    linuxPath = "/tmp/trud-table-round-" + std::to_string(::GetCurrentProcessId()) + ".txt";
    winePath = "Z:" + linuxPath;
    std::ofstream(winePath, std::ios::binary) << text;
  }
  ~ScenarioFile() { ::DeleteFileA(winePath.c_str()); }
};

class TableRound : public ::testing::TestWithParam<const char*> {
 protected:
  int Logged(const std::string& part) {
    int n = 0;
    for (const std::string& line : server.LogLines()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // Requests of the client as the server logged them, by code.
  int Requests(DWORD code) {
    int n = 0;
    for (const std::string& line : server.LogLinesStarting("msg "))
      n += LogField(line, "code") == std::to_string(code) ? 1 : 0;
    return n;
  }
  bool OwnTurn(CTableHarness& table) {
    CSeatPainter& painter = table.View().SeatPainter();
    return painter.GetClockSeat() == kOwnSeat && painter.IsTurnClock() && table.IsShown(IDC_TABLE_PLAY) &&
           table.View().GetClockTimerId() != 0;
  }
  // Clicks each of the slots (the cards rise or fall back).
  void Click(CTableHarness& table, const std::vector<int>& slots) {
    for (int slot : slots) {
      const CardSlot& card = table.View().CardBoard().HandSlot(kOwnSeat, slot);
      CPoint at = table.OwnCardPoint(slot);
      if (card.selected) at.y -= kSelectedRise;
      table.ClickView(at.x, at.y);
    }
  }
  // One turn as a user plays it: the last card when leading; when following, the first set of
  // as many cards of one rank as the last play has (up to three) that beats it, else a pass.
  void PlayTurn(CTableHarness& table) {
    CTableView& view = table.View();
    CCardBoard& board = view.CardBoard();
    if (view.SeatPainter().IsLeading()) {
      const int last = board.LastCardIndex(kOwnSeat);
      if (last < 0) return;
      Click(table, {last});
      table.ClickControl(IDC_TABLE_PLAY);
      return;
    }
    int needed = 0;
    for (int i = 0; i < kHandSlots; ++i) needed += board.GetLastPlay()[i] != -1 ? 1 : 0;
    std::map<int, std::vector<int>> byRank;  // rank value: the slots holding it
    for (int slot = 0; slot < kHandSlots; ++slot) {
      const CardSlot& card = board.HandSlot(kOwnSeat, slot);
      if (card.present) byRank[CCardRule::GetRankValue(board.Rule().CurrentTable(), card.code)].push_back(slot);
    }
    if (needed >= 1 && needed <= 3) {
      for (const auto& [rank, slots] : byRank) {
        if (static_cast<int>(slots.size()) < needed || !OwnTurn(table)) continue;
        const std::vector<int> chosen(slots.begin(), slots.begin() + needed);
        Click(table, chosen);
        if (table.IsEnabled(IDC_TABLE_PLAY)) {
          table.ClickControl(IDC_TABLE_PLAY);
          return;
        }
        Click(table, chosen);
      }
    }
    if (OwnTurn(table) && table.IsEnabled(IDC_TABLE_PASS)) table.ClickControl(IDC_TABLE_PASS);
  }

  CStandInServer server;
};

TEST_P(TableRound, AWholeRoundAgainstThreeBots) {
  const std::string skin = GetParam();
  const bool full = skin == "skin1";  // the other skin plays a plain round for its pictures
  ScenarioFile scenario(std::string("bots 0 1 3\nturn-seconds 3\nbid-seconds 2\nquestion-seconds 2\n"
                                    "grace-seconds 8\nseed 11\n") +
                        (full ? "fault correct 1\nfault hold-next 1\n" : ""));
  std::string error;
  ASSERT_TRUE(server.Start({"--scenario", scenario.linuxPath}, &error)) << error;
  CTableHarness table(kTable1024, skin.c_str());
  table.SetUser(kUser, kChair, kTable, false);
  ASSERT_TRUE(table.Connect(server.Port(), &error)) << error;
  CTableView& view = table.View();
  ASSERT_TRUE(table.IsShown(IDC_TABLE_START));
  table.SaveScreenshot("entered");

  // Start: the ready goes out, the own plate lights up at once.
  table.ClickControl(IDC_TABLE_START);
  EXPECT_FALSE(table.IsShown(IDC_TABLE_START));
  ASSERT_EQ(table.app.ownReadies.size(), 1u);
  ASSERT_TRUE(table.PumpUntil([&] { return table.NoticeCount(NTF_GameStart) > 0; }, 10000));
  ASSERT_TRUE(table.PumpUntil([&] { return view.GetBidDialog() != nullptr; }, 10000)) << "the bidding";

  // The bid: the user passes when his turn comes.
  bool passed = false;
  ASSERT_TRUE(table.PumpUntil(
      [&] {
        CBidDialog* dialog = view.GetBidDialog();
        if (!dialog) return true;  // the auction is over
        if (!passed && dialog->GetCountdownTimer() != 0) {
          table.SaveScreenshot("bidding", dialog->m_hWnd);
          HWND button = ::GetDlgItem(dialog->m_hWnd, IDC_BID_NONE);
          ::PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
          ::PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
          passed = true;
        }
        return false;
      },
      30000));
  if (passed) {
    EXPECT_GE(Requests(221070), 1) << "the pass from the dialog went out";
  }

  // The play, until the result box.
  int ownTurns = 0;
  bool timedOut = false, autoEnded = false, refused = false, shot = false;
  const ULONGLONG deadline = ::GetTickCount64() + kRoundMs;
  while (::GetTickCount64() < deadline && table.NoticeCount(NTF_GameResult) == 0) {
    table.Pump(20);
    if (view.SeatPainter().IsAutoPlay() && full && timedOut && !autoEnded) {
      // The first click ends the automatic play and does nothing else.
      table.ClickView(20, 300);
      EXPECT_FALSE(view.SeatPainter().IsAutoPlay());
      autoEnded = true;
    }
    if (!OwnTurn(table)) continue;
    ++ownTurns;
    if (full && ownTurns == 3 && !timedOut) {
      // Once the user lets the clock run out: the client plays for him, and plays on by itself.
      timedOut = true;
      ASSERT_TRUE(table.PumpUntil([&] { return view.SeatPainter().IsAutoPlay(); }, 8000));
      continue;
    }
    if (full && ownTurns == 5 && !refused && autoEnded) {
      // A play the server refuses: the client asks for the table again and goes on from it.
      ASSERT_EQ(server.Command("on 221080 reply 1010"), "ok");
      ASSERT_EQ(server.Command("on 223000 reply 1010"), "ok");
      const int before = Requests(201140);
      PlayTurn(table);
      refused = true;
      table.PumpUntil([&] { return Requests(201140) > before; }, 12000);
      ASSERT_EQ(server.Command("off 221080"), "ok");
      ASSERT_EQ(server.Command("off 223000"), "ok");
      continue;
    }
    if (!shot && ownTurns >= 2) {
      table.SaveScreenshot("playing");
      shot = true;
    }
    // The turn has gone on once another play or pass is reported (they may come back round to
    // the user within one batch of messages).
    const int moves = table.NoticeCount(NTF_ThrowCards) + table.NoticeCount(NTF_PassCards);
    PlayTurn(table);
    table.PumpUntil([&] { return table.NoticeCount(NTF_ThrowCards) + table.NoticeCount(NTF_PassCards) > moves; },
                    5000);
  }
  ASSERT_EQ(table.NoticeCount(NTF_GameResult), 1) << "the round ended";
  ASSERT_TRUE(table.PumpUntil([&] { return table.Probe().ResultBox() && ::IsWindow(table.Probe().ResultBox()); },
                              5000));
  table.SaveScreenshot("result");

  // OK on the box: the table goes back to waiting for a start.
  HWND ok = ::GetDlgItem(table.Probe().ResultBox(), IDOK);
  ::PostMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::PostMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(table.PumpUntil([&] { return table.IsShown(IDC_TABLE_START); }, 5000));
  EXPECT_TRUE(table.app.table.IsStatusIdle());

  // What the server logged of the client's requests.
  EXPECT_EQ(Requests(201160), 1) << "the ready";
  EXPECT_EQ(Requests(401003), 1) << "the end of the deal";
  EXPECT_GE(Requests(221080) + Requests(223000), 3) << "plays and passes";
  if (full) {
    EXPECT_EQ(Logged("corrected chair=2"), 1) << "the first lead was corrected";
    EXPECT_GE(Logged("on-behalf code="), 1) << "the client played for the held bot";
    EXPECT_TRUE(refused);
    EXPECT_GE(Requests(201140), 1) << "the table asked again after the refusal";
    EXPECT_TRUE(timedOut && autoEnded);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, TableRound, ::testing::Values("skin1", "skin2"));

}  // namespace
