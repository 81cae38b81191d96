// The table view in a window: the placement of its controls and cells at both screen sizes, the
// status poll and the countdowns driven tick by tick, the reset, the bid dialog's life, the
// result box and the end of a round, the waiting banner; against the stand-in server where the
// view sends requests.
#include "tests/game/table_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "framework/win32/app/own_window_messages.h"
#include "game/win32/bid/bid_dialog.h"
#include "game/win32/table_dialogs/table_cells.h"
#include "game/win32/table_dialogs/timed_notice_dialog.h"
#include "tests/support/screen_capture.h"
#include "game/model/game_notices.h"
#include "game/table/result_text.h"
#include "game/table/table_layout.h"
#include "game/win32/test_seams.h"
#include "resources/resource_ids.h"
#include "tests/support/body_bytes.h"
#include "tests/support/dialog_test_helpers.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/test_skin.h"

namespace {

constexpr int kUser = 101, kTable = 3, kChair = 2;

CRect ControlRect(HWND view, int id) {
  CRect r;
  ::GetWindowRect(::GetDlgItem(view, id), &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(TableViewLayout, ControlsAndCellsAtBothScreenSizes) {
  for (const TableSize& size : {kTable1024, kTable800}) {
    SCOPED_TRACE(size.name);
    CTableHarness table(size);
    CTableView& view = table.View();
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(client.Width(), size.width);
    EXPECT_EQ(client.Height(), size.height);
    for (const ControlPlace& p : PlaceTableControls(size.width, size.height)) {
      EXPECT_EQ(ControlRect(view.m_hWnd, p.id), CRect(p.x, p.y, p.x + p.width, p.y + p.height)) << p.id;
    }
    // The cells lie over the view as their anchors say once it has painted.
    view.LayoutTableCells();  // the own hand's cell as wide as its strip, under the plate
    table.Screenshot();
    CRect own, plate;
    ASSERT_TRUE(view.GetCellRect("113", own));
    ASSERT_TRUE(view.GetCellRect("103", plate));
    EXPECT_EQ(plate.bottom, size.height - 0) << "the own plate at the bottom";
    EXPECT_EQ(own.Width(), view.CardBoard().GetHandStripSize(kOwnSeat).cx);
    EXPECT_NEAR((own.left + own.right) / 2, (plate.left + plate.right) / 2, 1);
    CRect right;
    ASSERT_TRUE(view.GetCellRect("102", right));
    EXPECT_EQ(right.right, size.width);
    table.SaveScreenshot(std::string("empty_") + size.name);

    // A full hand, none raised: its cards keep clear of the own row's icon buttons.
    int cards[kHandSlots];
    for (int i = 0; i < kHandSlots; ++i) cards[i] = i;
    view.CardBoard().PlaceHand(kOwnSeat, 41, cards);
    view.LayoutTableCells();
    const CRect hand = view.CardBoard().GetHandBounds(kOwnSeat);
    for (int id : {IDC_OWN_SORT_NORMAL, IDC_OWN_SORT_GROUPS, IDC_OWN_SELECT_TRIPLES}) {
      RECT overlap;
      const CRect icon = ControlRect(view.m_hWnd, id);
      EXPECT_FALSE(::IntersectRect(&overlap, &hand, &icon))
          << id << ": hand " << hand.left << "," << hand.top << "-" << hand.right << "," << hand.bottom << " icon " << icon.left << "," << icon.top;
    }
  }
}

}  // namespace

namespace {

int PassedCountOf(const CBidDialog& dialog) { return dialog.Model().PassedCount(); }

// The view's pauses, taken down instead of waited for.
std::vector<DWORD> g_pauses;
void TakeDownPause(DWORD milliseconds) { g_pauses.push_back(milliseconds); }

// Codes of cards, faces counted 1 (the 3) to 13 (the 2).
int Card(int deck, int suit, int face) { return deck * 100 + suit * 13 + face - 1; }

// A table entered at the stand-in server, no round running: the tests set the table's status and
// drive the view's timers tick by tick.
class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Start({}, &error)) << error;
    table.SetUser(kUser, kChair, kTable, false);
    ASSERT_TRUE(table.Connect(server.Port(), &error)) << error;
  }
  CTableView& View() { return table.View(); }
  CTableState& State() { return table.app.table; }
  CSeatPainter& Painter() { return View().SeatPainter(); }
  CCardBoard& Board() { return View().CardBoard(); }
  void Tick(UINT id, int times = 1) {
    for (int i = 0; i < times; ++i) table.Probe().Tick(id);
  }
  std::string LoggedBody(DWORD code) {
    for (int tries = 0; tries < 200; ++tries) {
      for (const std::string& line : server.LogLinesStarting("msg "))
        if (LogField(line, "code") == std::to_string(code)) return LogField(line, "data");
      table.Pump(10);
    }
    return "<none>";
  }
  // The own hand face up: these codes, the rest of the 41 slots empty.
  void DealOwn(const std::vector<int>& codes) {
    int cards[kHandSlots];
    std::fill(std::begin(cards), std::end(cards), -1);
    std::copy(codes.begin(), codes.end(), cards);
    Board().PlaceHand(kOwnSeat, static_cast<int>(codes.size()), cards);
  }
  std::vector<int> Selected() {
    int cards[kHandSlots];
    const int n = Board().GetSelectedCards(kOwnSeat, cards);
    return std::vector<int>(cards, cards + n);
  }

  CStandInServer server;
  CTableHarness table{kTable1024};
};

TEST_F(TableViewTest, TheOwnShowQuestionCountsDownAndAnswersNoWhenItRunsOut) {
  State().Info().showSeconds = 2;
  State().SetStatus(TS_WAITING_SHOW);
  View().SetWaitState(eTimerIdle);
  Tick(kStatusPollTimer);
  EXPECT_EQ(View().GetWaitState(), eTimerRunning);
  EXPECT_TRUE(table.IsShown(IDC_TABLE_SHOW_YES) && table.IsShown(IDC_TABLE_SHOW_NO));
  EXPECT_EQ(Painter().GetClockSeat(), kOwnSeat);
  EXPECT_EQ(Painter().GetCountdown(), 2);
  ASSERT_NE(table.Probe().CountdownTimer(), 0u);
  Tick(kStatusPollTimer);  // running: nothing new
  Tick(kStatusCountdownTimer);
  EXPECT_EQ(Painter().GetCountdown(), 1);
  EXPECT_EQ(View().GetWaitState(), eTimerRunning);
  Tick(kStatusCountdownTimer);
  EXPECT_EQ(View().GetWaitState(), eTimerOver);
  EXPECT_EQ(table.Probe().CountdownTimer(), 0u);
  Tick(kStatusPollTimer);  // the expiry answers no
  EXPECT_EQ(LoggedBody(401000).substr(360, 8), "00000000") << "bShow 0 at +180";
  EXPECT_TRUE(State().IsStatusIdle()) << "the answer clears the status";
  EXPECT_EQ(View().GetWaitState(), eTimerIdle);
  EXPECT_FALSE(table.IsShown(IDC_TABLE_SHOW_YES) || table.IsShown(IDC_TABLE_SHOW_NO));
  EXPECT_FALSE(Painter().IsClockShown());
  Tick(kStatusPollTimer);  // status 0: the poll ends
  EXPECT_EQ(table.Probe().PollTimer(), 0u);
}

TEST_F(TableViewTest, TheQuestionToAnotherChairShowsNoButtonsAndDoesNothingWhenItRunsOut) {
  State().Info().showSeconds = 1;
  State().Info().activeSeat = 1;  // seat 2
  State().SetStatus(TS_WAITING_SHOW_LL);
  View().SetWaitState(eTimerIdle);
  Tick(kStatusPollTimer);
  EXPECT_FALSE(table.IsShown(IDC_TABLE_SHOW_LL_YES));
  EXPECT_EQ(Painter().GetClockSeat(), 2);
  Tick(kStatusCountdownTimer);
  Tick(kStatusPollTimer);
  EXPECT_EQ(State().GetStatus(), static_cast<DWORD>(TS_WAITING_SHOW_LL)) << "another seat's question is not answered";
  EXPECT_EQ(LoggedBody(401001), "<none>");
}

TEST_F(TableViewTest, TheOpenCardPauseEndsInExactlyTheWaitForAPlay) {
  State().Info().activeSeat = 3;
  State().Info().banker = 3;
  State().SetAnnouncedBanker(3);
  View().OnGameEventAuctionFinished();
  EXPECT_EQ(State().GetStatus(), static_cast<DWORD>(TS_WAITING_MINGPAI));
  EXPECT_EQ(State().Info().chairs[3].team, 1);
  EXPECT_EQ(State().Info().chairs[2].team, 0);
  ASSERT_NE(table.Probe().MingPaiTimer(), 0u);
  EXPECT_FALSE(Painter().IsClockShown()) << "the pause's digits are hidden";
  State().AddStatus(0x201);
  Tick(kMingPaiCountdownTimer, 5);
  EXPECT_EQ(table.Probe().MingPaiTimer(), 0u);
  EXPECT_EQ(View().GetWaitState(), eTimerOver);
  EXPECT_NE(table.Probe().PollTimer(), 0u) << "the countdown starts the poll";
  Tick(kStatusPollTimer);
  EXPECT_EQ(State().GetStatus(), static_cast<DWORD>(TS_WAITING_THROW));
  EXPECT_EQ(View().GetWaitState(), eTimerIdle);
}

// The turn clock and the open-card pause count the painter's one clock: a turn that starts
// while the pause still counts ends the pause as it ends by itself.
TEST_F(TableViewTest, ATurnStartingDuringTheOpenCardPauseEndsThePauseWithItsSounds) {
  State().Info().activeSeat = 3;
  State().Info().banker = 3;
  State().SetAnnouncedBanker(3);
  View().OnGameEventAuctionFinished();
  ASSERT_NE(table.Probe().MingPaiTimer(), 0u);
  Tick(kMingPaiCountdownTimer, 2);
  table.app.sounds.clear();
  State().SetStatus(0x101);
  State().Info().activeSeat = kChair;
  State().Info().turnSeconds = 3;
  View().SetWaitState(eTimerIdle);
  Tick(kStatusPollTimer);
  EXPECT_EQ(table.Probe().MingPaiTimer(), 0u) << "the pause ended";
  EXPECT_NE(View().GetClockTimerId(), 0u);
  EXPECT_EQ(Painter().GetCountdown(), 3) << "the turn's seconds, not the pause's";
  std::vector<int> ids;
  for (const auto& [id, flags] : table.app.sounds) ids.push_back(id);
  const auto over = std::find(ids.begin(), ids.end(), 2028);
  ASSERT_NE(over, ids.end()) << "the pause's end";
  EXPECT_NE(std::find(over, ids.end(), 2008), ids.end()) << "then the turn's sound";
}

TEST_F(TableViewTest, TheTurnClockStartsOnlyAtItsExactWords) {
  for (DWORD status : {0x100u, 0x40101u, 0x101u}) {
    State().SetStatus(status);
    State().Info().activeSeat = kChair;
    State().Info().turnSeconds = 3;
    View().SetWaitState(eTimerIdle);
    Tick(kStatusPollTimer);
    EXPECT_EQ(View().GetClockTimerId() != 0, status == 0x101u) << std::hex << status;
  }
  EXPECT_TRUE(Painter().IsTurnClock());
  EXPECT_EQ(Painter().GetClockSeat(), kOwnSeat);
  EXPECT_TRUE(table.IsShown(IDC_TABLE_PLAY) && table.IsShown(IDC_TABLE_PASS));
  EXPECT_FALSE(table.IsEnabled(IDC_TABLE_PASS)) << "the leader cannot pass";
}

TEST_F(TableViewTest, TheResetStopsEveryCountdownOfTheLastState) {
  State().Info().showSeconds = 5;
  State().SetStatus(TS_WAITING_SHOW);
  View().SetWaitState(eTimerIdle);
  Tick(kStatusPollTimer);
  View().StartMingPaiCountdown();
  View().StartClock();
  Painter().SetTurnClock(TRUE);
  ASSERT_NE(table.Probe().CountdownTimer(), 0u);
  ASSERT_NE(table.Probe().MingPaiTimer(), 0u);
  View().ResetTable();
  EXPECT_EQ(table.Probe().CountdownTimer(), 0u);
  EXPECT_EQ(table.Probe().MingPaiTimer(), 0u);
  EXPECT_EQ(View().GetClockTimerId(), 0u);
  EXPECT_FALSE(Painter().IsTurnClock());
  EXPECT_FALSE(Painter().IsClockShown());
  // A tick that was already waiting changes nothing in the next state.
  const int seconds = Painter().GetCountdown();
  Tick(kStatusCountdownTimer);
  Tick(kMingPaiCountdownTimer);
  Tick(kClockTimerId);
  EXPECT_EQ(Painter().GetCountdown(), seconds);
  EXPECT_EQ(View().GetWaitState(), eTimerIdle);
  EXPECT_TRUE(State().IsStatusIdle());
}

TEST_F(TableViewTest, ADialogThatEndsItselfIsForgottenAndANewOneOpens) {
  State().Info().bidSeconds = 15;
  CBidDialog* first = View().CreateBidDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(View().CreateBidDialog(), first) << "a live dialog is reused";
  first->DestroyWindow();  // and deletes itself
  EXPECT_EQ(View().GetBidDialog(), nullptr);
  CBidDialog* second = View().CreateBidDialog();
  ASSERT_NE(second, nullptr);
  View().ResetTable();
  EXPECT_EQ(View().GetBidDialog(), nullptr);
}

TEST_F(TableViewTest, ABidDialogComesInBehindADialogTheUserTypesInto) {
  State().Info().bidSeconds = 15;
  // A reason being typed into a box of the frame's.
  HWND typing = ::CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 200, 40,
                                  table.MainWindow(), nullptr, nullptr, nullptr);
  ASSERT_NE(typing, nullptr);
  ::SetForegroundWindow(typing);
  ::SetActiveWindow(typing);
  ::SetFocus(typing);
  ASSERT_EQ(::GetFocus(), typing);
  CBidDialog* dialog = View().CreateBidDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(::GetActiveWindow(), typing) << "the typing box stays active";
  EXPECT_EQ(::GetFocus(), typing) << "and keeps the keys";
  View().ResetTable();
  ::DestroyWindow(typing);

  // With the frame active the dialog comes to the front as before.
  ::SetActiveWindow(table.MainWindow());
  dialog = View().CreateBidDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(::GetActiveWindow(), dialog->m_hWnd);
  View().ResetTable();
}

// A bid can come before the status poll's first tick of the bidding: the dialog it opened keeps
// its row when the poll comes to the bidding (a dialog is set up once, when it is made).
TEST_F(TableViewTest, ABidBeforeThePollKeepsItsRowWhenThePollOpensTheBidding) {
  State().Info().bidSeconds = 15;
  State().Info().activeSeat = (kChair + 1) % kTableChairs;
  CBidDialog* dialog = View().CreateBidDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->AddBidRow({500, 0, 1, 0});
  ASSERT_EQ(PassedCountOf(*dialog), 1);
  State().SetStatus(TS_BIDDING);
  View().SetWaitState(eTimerIdle);
  Tick(kStatusPollTimer);
  EXPECT_EQ(View().GetBidDialog(), dialog);
  EXPECT_EQ(PassedCountOf(*dialog), 1) << "the earlier pass is kept";
}

TEST_F(TableViewTest, AShownHandKeepsItsHiddenPlacesThroughThePauseAndAPlay) {
  // The opposite chair is the banker; its 41 cards are shown with 8 hidden, as the server sends
  // them (the visible codes first), and it plays one shown and one hidden card.
  const int banker = Board().SeatToChair(kOppositeSeat);
  int backs[kHandSlots];
  std::fill(std::begin(backs), std::end(backs), 0);
  Board().PlaceHand(kOppositeSeat, 41, backs);
  int shown[kHandSlots];
  for (int i = 0; i < kHandSlots; ++i) shown[i] = i < 33 ? CardCode(i * 3 + 1) : kHiddenCard;
  Board().PlaceShownCards(0, kOppositeSeat, shown);
  Board().SetFaceDown(kOppositeSeat, FALSE);
  auto hiddenCount = [&] {
    int cards[kHandSlots];
    const int n = Board().GetHandCards(kOppositeSeat, cards);
    return static_cast<int>(std::count(cards, cards + n, kHiddenCard));
  };

  State().SetAnnouncedBanker(banker);
  View().EndMingPaiWait();
  EXPECT_EQ(Board().CountCardsInHand(kOppositeSeat), 41);
  EXPECT_EQ(hiddenCount(), 8);
  EXPECT_EQ(Board().GetSlotCode(kOppositeSeat, 0), shown[0]) << "a hand with hidden cards is not sorted";

  ThrowCardsNotice play{};
  play.chair = banker;
  play.nextChair = (banker + 1) % 4;
  play.cardsLeft = 39;
  play.effectType = 0;
  play.count = 2;
  std::fill(std::begin(play.cards), std::end(play.cards), -1);
  play.cards[0] = shown[5];
  play.cards[1] = CardCode(150);  // not among the shown ones: it was hidden
  View().OnGameEventCardsThrown(play);
  EXPECT_EQ(Board().CountCardsInHand(kOppositeSeat), 39);
  EXPECT_EQ(hiddenCount(), 7);
  EXPECT_EQ(Board().FindCard(kOppositeSeat, shown[5]), -1);
}

// A pass the server refuses asks for the table again; when that fails too, the client gives up
// its state: it is to start again (the relaunch flag), its connection closed, the main window
// asked to close.
TEST_F(TableViewTest, ARefusedPassAndAFailedResyncStartTheClientAgain) {
  ASSERT_EQ(server.Command("on 223000 reply 1010"), "ok");
  ASSERT_EQ(server.Command("on 201140 reply 1010"), "ok");
  Painter().StartClock(kOwnSeat, 10);
  Painter().SetLeading(FALSE);
  ASSERT_FALSE(table.app.IsRelaunchOnExit());
  View().PassTurn();
  EXPECT_TRUE(table.app.IsRelaunchOnExit());
  EXPECT_FALSE(table.app.connection.IsConnected());
  table.Pump(100);
  EXPECT_EQ(table.CloseRequests(), 1);
  table.app.SetRelaunchOnExit(FALSE);  // this test program is not to start again at its exit
}

// A 32-bit word of a logged body (hex, little-endian) at a byte offset.
int LoggedWord(const std::string& hex, size_t offset) {
  if (hex.size() < 2 * (offset + 4)) return -999;
  unsigned value = 0;
  for (int b = 3; b >= 0; --b) value = value << 8 | std::stoul(hex.substr(2 * (offset + b), 2), nullptr, 16);
  return static_cast<int>(value);
}

// The own play accepted (the reply: the next chair, 1, and the leads flag): the hand loses the
// card, the own area shows it, the table points count it; a leader's play clears the others'
// areas, a follower's keeps them (but the next chair's, whose turn it is).
TEST_F(TableViewTest, AnAcceptedPlayClearsTheOthersAreasOnlyWhenItLeads) {
  const int other = Card(1, 2, 7);
  const struct {
    bool leads;
    int card, points;  // the one played, and what it counts
  } cases[] = {{true, Card(0, 0, 3), 5}, {false, Card(0, 0, 8), 10}};  // a 5 leads, a 10 beats the 9
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leads ? "leads" : "follows");
    ASSERT_EQ(server.Command("on 221080 reply 10 data=0100000000000000"), "ok");
    DealOwn({c.card, Card(0, 1, 1)});
    Board().SetSelected(kOwnSeat, Board().FindCard(kOwnSeat, c.card), TRUE);
    for (int seat : {0, 1, 2}) Board().SetThrownCardsN(seat, &other, 1);
    int last[kHandSlots];
    std::fill(std::begin(last), std::end(last), -1);
    last[0] = other;  // a 9: the play a follower beats
    Board().SetLastPlay(last, kTypeSingle);
    const int pointsBefore = View().Rules().TablePoints;
    Painter().StartClock(kOwnSeat, 10);
    Painter().SetLeading(c.leads ? TRUE : FALSE);
    View().PlaySelectedCards(-1);
    EXPECT_EQ(Board().CountCardsInHand(kOwnSeat), 1);
    ASSERT_EQ(Board().CountThrownCards(kOwnSeat), 1);
    bool shown = false;
    for (int slot = 0; slot < kHandSlots; ++slot) shown |= Board().ThrownSlot(kOwnSeat, slot).code == c.card;
    EXPECT_TRUE(shown) << "the own area shows the card";
    EXPECT_EQ(Board().CountThrownCards(0), c.leads ? 0 : 1);
    EXPECT_EQ(Board().CountThrownCards(1), c.leads ? 0 : 1);
    EXPECT_EQ(Board().CountThrownCards(Board().ChairToSeat(1)), 0) << "the next chair's area";
    EXPECT_EQ(Painter().GetClockSeat(), Board().ChairToSeat(1));
    EXPECT_EQ(View().Rules().TablePoints, pointsBefore + c.points);
    EXPECT_EQ(State().GetTablePoints(), View().Rules().TablePoints);
  }
}

TEST_F(TableViewTest, ALeaderCannotPassAndSendsNothing) {
  Painter().StartClock(kOwnSeat, 10);
  Painter().SetLeading(TRUE);
  View().PassTurn();
  EXPECT_EQ(LoggedBody(223000), "<none>");
  EXPECT_EQ(Painter().GetClockSeat(), kOwnSeat);
}

// The server takes another play than the one sent (221100 with its cards): the client sends
// exactly those cards at once, within the same turn.
TEST_F(TableViewTest, ACorrectedPlayIsResentWithExactlyTheCorrectedCards) {
  const int chosen = Card(0, 0, 9), taken = Card(0, 1, 2);
  DealOwn({chosen, taken, Card(1, 3, 12)});
  Board().SetSelected(kOwnSeat, Board().FindCard(kOwnSeat, chosen), TRUE);
  char correction[128];
  std::snprintf(correction, sizeof correction, "on 221080 reply 221100 data=%s01000000%02x%02x0000",
                std::string(32, '0').c_str(), taken & 0xFF, (taken >> 8) & 0xFF);
  ASSERT_EQ(server.Command(correction), "ok");
  Painter().StartClock(kOwnSeat, 10);
  Painter().SetLeading(TRUE);
  View().PlaySelectedCards(-1);
  std::vector<std::string> sent;
  table.PumpUntil([&] {
    sent.clear();
    for (const std::string& line : server.LogLinesStarting("msg "))
      if (LogField(line, "code") == "221080") sent.push_back(LogField(line, "data"));
    return sent.size() >= 2;
  }, 3000);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(LoggedWord(sent[0], 100), 1);
  EXPECT_EQ(LoggedWord(sent[0], 104), chosen);
  EXPECT_EQ(LoggedWord(sent[1], 100), 1) << "one card: the corrected one";
  EXPECT_EQ(LoggedWord(sent[1], 104), taken);
  EXPECT_EQ(Painter().GetCountdown(), 10) << "resent before the turn's clock moved";
}

// Another chair's play (221170) as the view shows it: the thrower at seat 0 (chair 3), the turn
// moving to the user; the other seats' areas hold a card each beforehand.
TEST_F(TableViewTest, AnotherChairsPlayAsTheViewShowsIt) {
  const int thrower = 3, seat = Board().ChairToSeat(thrower);
  ASSERT_EQ(seat, 0);
  const struct {
    const char* what;
    bool faceUp;
    int cardsLeft;
    int trickOver;
    bool paused;      // the played cards shown selected in the hand for 500 ms first
    bool compact;     // the hand's spacing after the play
    bool othersKept;  // seats 1 and 2 keep their thrown cards
  } cases[] = {
      {"a face-down hand of 11 mid-trick", false, 11, 0, false, true, true},
      {"10 cards left spread the hand out", false, 10, 0, false, false, true},
      {"the trick over clears the others' areas", false, 11, 1, false, true, false},
      {"a face-up hand shows the play first", true, 11, 0, true, true, true},
  };
  const int other = Card(1, 2, 7);
  SetTablePauseFunction(&TakeDownPause);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> hand;
    for (int face = 1; face <= c.cardsLeft + 1; ++face) hand.push_back(Card(0, 3, face));
    int cards[kHandSlots];
    std::fill(std::begin(cards), std::end(cards), -1);
    std::copy(hand.begin(), hand.end(), cards);
    Board().PlaceHand(seat, c.cardsLeft + 1, cards);
    Board().SetFaceDown(seat, c.faceUp ? FALSE : TRUE);
    Board().SetSeatSpread(seat, TRUE, c.cardsLeft + 1);
    for (int s : {1, 2}) Board().SetThrownCardsN(s, &other, 1);

    ThrowCardsNotice play{};
    play.chair = thrower;
    play.nextChair = kChair;
    play.cardsLeft = c.cardsLeft;
    play.tableType = kTypeSingle;
    play.trickOver = c.trickOver;
    play.effectType = 0;
    play.count = 1;
    std::fill(std::begin(play.cards), std::end(play.cards), -1);
    play.cards[0] = hand[4];
    g_pauses.clear();
    View().OnGameEventCardsThrown(play);
    EXPECT_EQ(g_pauses, c.paused ? std::vector<DWORD>{500} : std::vector<DWORD>{});
    EXPECT_EQ(Board().CountCardsInHand(seat), c.cardsLeft);
    EXPECT_EQ(Board().IsSeatCompact(seat) != FALSE, c.compact);
    EXPECT_EQ(Board().CountThrownCards(seat), 1);
    EXPECT_EQ(Board().CountThrownCards(1), c.othersKept ? 1 : 0);
    EXPECT_EQ(Board().CountThrownCards(2), c.othersKept ? 1 : 0);
    EXPECT_EQ(Painter().GetClockSeat(), kOwnSeat) << "the turn is the user's";
    if (c.faceUp) {
      EXPECT_EQ(Board().FindCard(seat, hand[4]), -1) << "the played card left the face-up hand";
    }
  }
}

// A play whose cards hold a code that is no card, decoded from its bytes as they come: the
// thrower's hand loses as many cards as the play counts (a hidden place for the unreadable one of
// a hand shown with hidden places), and only the cards are laid out and counted as the last play.
TEST_F(TableViewTest, APlayWithACodeThatIsNoCardShowsItsCards) {
  const int thrower = 3, seat = Board().ChairToSeat(thrower);
  const struct {
    const char* what;
    bool faceUp;
    int badCode;
  } cases[] = {
      {"a face-down hand", false, 999},
      {"a face-up hand with hidden places", true, 999},
      {"a face-up hand, the code a hidden one's", true, -2},
  };
  SetTablePauseFunction(&TakeDownPause);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 12 cards: six shown (face up) and six hidden places, or 12 backs.
    int hand[kHandSlots];
    std::fill(std::begin(hand), std::end(hand), -1);
    for (int i = 0; i < 12; ++i) hand[i] = c.faceUp ? (i < 6 ? Card(0, 3, i + 1) : kHiddenCard) : 0;
    Board().PlaceHand(seat, 12, hand);
    Board().SetFaceDown(seat, c.faceUp ? FALSE : TRUE);
    const int good = c.faceUp ? Card(0, 3, 2) : Card(1, 0, 5);
    const std::vector<BYTE> bytes = BodyBytes(84 + 8)
                                        .Word(4, thrower)
                                        .Word(8, kChair)
                                        .Word(20, 10)
                                        .Word(56, kTypePair)
                                        .Word(64, 0)
                                        .Word(80, 2)
                                        .Word(84, good)
                                        .Word(88, c.badCode)
                                        .Get();
    ThrowCardsNotice play{};
    ASSERT_TRUE(DecodeThrowCards(bytes.data(), bytes.size(), play, nullptr));
    View().OnGameEventCardsThrown(play);
    EXPECT_EQ(Board().CountCardsInHand(seat), 10);
    if (c.faceUp) {
      int left[kHandSlots];
      const int n = Board().GetHandCards(seat, left);
      EXPECT_EQ(std::count(left, left + n, kHiddenCard), 5) << "one hidden place for the unreadable card";
      EXPECT_EQ(Board().FindCard(seat, good), -1);
    }
    EXPECT_EQ(Board().CountThrownCards(seat), 1);
    EXPECT_EQ(Board().ThrownSlot(seat, 0).code, good);
    EXPECT_EQ(std::count(Board().GetLastPlay(), Board().GetLastPlay() + kHandSlots, -1), kHandSlots - 1);
  }
}

// A restored table of a running round keeps the deal's bit (0x40000), so the status poll's exact
// words never open the turn after a resynchronisation: the restore opens it when it is the
// user's, and runs the automatic pass of a follower who cannot beat the last play.
TEST_F(TableViewTest, ARestoredTurnOfTheUserOpensItsButtonsAndChecksTheAutomaticPass) {
  for (const bool follows : {false, true}) {
    SCOPED_TRACE(follows ? "follows" : "leads");
    TableInfo& info = State().Info();
    std::fill(std::begin(info.ownHand), std::end(info.ownHand), -1);
    info.ownHand[0] = Card(0, 0, 1);  // a single 3
    info.cardsHeld[kChair] = 1;
    for (int c = 0; c < kTableChairs; ++c)
      if (c != kChair) info.cardsHeld[c] = 20;
    info.status = follows ? 0x40301 : 0x40101;
    info.activeSeat = kChair;
    info.turnSeconds = 20;
    info.trickPlays = follows ? 1 : 0;
    std::fill(std::begin(info.lastPlayCards), std::end(info.lastPlayCards), -1);
    if (follows) {
      info.lastPlayCards[0] = Card(0, 1, 5);  // a pair of 7s: one card cannot beat it
      info.lastPlayCards[1] = Card(0, 2, 5);
      info.lastPlayType = kTypePair;
      info.lastPlaySeat = info.lastPlayChair = (kChair + 1) % kTableChairs;
    }
    View().RestoreTable();
    EXPECT_EQ(Painter().GetClockSeat(), kOwnSeat);
    EXPECT_TRUE(table.IsShown(IDC_TABLE_PLAY));
    EXPECT_TRUE(table.IsShown(IDC_TABLE_PASS));
    EXPECT_EQ(table.IsEnabled(IDC_TABLE_PASS), follows) << "a leader cannot pass";
    EXPECT_EQ(Board().GetCardTimerId(kAutoPassTimer) != 0, follows) << "nothing to beat the pair with";
    View().ResetTable();
  }
}

// A restored record opens the play buttons only when a play is awaited from the user: a bid, a
// show question or an open-card pause at his chair is no turn of his, with the deal's bit or
// without it; nor is another chair's turn.
TEST_F(TableViewTest, ARestoreOpensThePlayButtonsOnlyForTheUsersPlayTurn) {
  struct Case {
    const char* name;
    DWORD status;
    int chairInTurn;
    bool opens;
  };
  const Case cases[] = {
      {"bidding", 0x3, kChair, false},
      {"the user's show question", 0x2001, kChair, false},
      {"the question to the chair in turn", 0x4001, kChair, false},
      {"the banker's cards open", 0x8001, kChair, false},
      {"the hands open", 0x20101, kChair, false},
      {"a lead", 0x101, kChair, true},
      {"a play to beat", 0x301, kChair, true},
      {"another chair's lead", 0x101, (kChair + 1) % kTableChairs, false},
  };
  for (const Case& c : cases) {
    for (const DWORD dealBit : {0u, 0x40000u}) {
      SCOPED_TRACE(std::string(c.name) + (dealBit ? " with the deal's bit" : ""));
      TableInfo& info = State().Info();
      std::fill(std::begin(info.ownHand), std::end(info.ownHand), -1);
      info.ownHand[0] = Card(0, 0, 1);
      info.cardsHeld[kChair] = 1;
      info.status = static_cast<int>(c.status | dealBit);
      info.activeSeat = c.chairInTurn;
      info.turnSeconds = 20;
      info.trickPlays = 0;
      View().RestoreTable();
      EXPECT_EQ(table.IsShown(IDC_TABLE_PLAY), c.opens);
      EXPECT_EQ(table.IsShown(IDC_TABLE_PASS), c.opens);
      View().ResetTable();
    }
  }
}

// The points per chair (211090), a player seated and a player gone, as the plates show them.
TEST_F(TableViewTest, ThePlatesFollowThePointsAndThePlayersSeatedAndGone) {
  const int opposite = SeatToChairOf(kChair, kOppositeSeat);
  UserRecord arrived{};
  arrived.userId = 555;
  arrived.chair = opposite;
  std::strcpy(arrived.name, "新来的");
  const struct {
    const char* what;
    std::function<void()> notice;
    std::function<void()> check;
  } cases[] = {
      {"the points per chair",
       [&] {
         SeatScoresNotice scores{{10, 20, 30, 45}};
         State().SetTablePoints(15);
         View().OnGameEventSeatScores(scores);
       },
       [&] {
         for (int chair = 0; chair < kTableChairs; ++chair)
           EXPECT_EQ(Painter().Plate(Board().ChairToSeat(chair)).points, chair == 3 ? 45 : 10 * (chair + 1)) << chair;
         EXPECT_EQ(State().GetTablePoints(), 0) << "the trick's points went to a chair";
         EXPECT_EQ(table.app.SoundCount(2011), 1);
       }},
      {"a player seated", [&] { View().OnUserSeated(&arrived); },
       [&] {
         EXPECT_EQ(Painter().Plate(kOppositeSeat).userId, 555u);
         EXPECT_STREQ(Painter().Plate(kOppositeSeat).name, "新来的");
       }},
      {"a player gone", [&] { View().OnUserLeft(&arrived); },
       [&] {
         EXPECT_EQ(Painter().Plate(kOppositeSeat).userId, 0u);
         EXPECT_STREQ(Painter().Plate(kOppositeSeat).name, "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.notice();
    c.check();
  }
}

TEST_F(TableViewTest, APlayWithTheLeadsKeepsTheTableStateInTurn) {
  ThrowCardsNotice play{};
  play.chair = 0;
  play.nextChair = 3;
  play.leads = 0;
  play.cardsLeft = 30;
  play.effectType = 0;
  play.count = 1;
  std::fill(std::begin(play.cards), std::end(play.cards), -1);
  play.cards[0] = Card(0, 0, 5);
  const size_t soundsBefore = table.app.sounds.size();
  View().OnGameEventCardsThrown(play);
  EXPECT_EQ(State().GetCurrentChair(), 3);
  EXPECT_FALSE(State().IsLeading());
  EXPECT_EQ(Painter().GetClockSeat(), 0);
  EXPECT_EQ(table.app.sounds.size(), soundsBefore) << "effect type 0: no sound";
  EXPECT_EQ(View().GetEffectChair(), -1);
}

}  // namespace

namespace {

TableResult Result(int flags) {
  TableResult r;
  std::memset(&r, 0, sizeof r);
  r.kind = kResultDraw;
  r.flags = flags;
  for (int c = 0; c < kTableChairs; ++c) std::fill(std::begin(r.cardsLeft[c]), std::end(r.cardsLeft[c]), -1);
  r.cardsLeft[1][0] = Card(0, 2, 7);
  return r;
}

CString WindowText(HWND wnd, int id = 0) {
  char text[512] = {};
  ::GetWindowTextA(id ? ::GetDlgItem(wnd, id) : wnd, text, sizeof text);
  return text;
}

TEST_F(TableViewTest, TheResultBoxCountsFifteenOrThirtySecondsAndItsOkEndsTheRound) {
  SetTimedNoticeTickInterval(3600 * 1000);
  const struct {
    int flags;
    const char* seconds;
  } cases[] = {{0, "30"}, {3, "15"}};
  for (const auto& c : cases) {
    View().OnGameEventOver(Result(c.flags));
    HWND box = table.Probe().ResultBox();
    ASSERT_TRUE(::IsWindow(box)) << c.flags;
    EXPECT_EQ(WindowText(box), "结算");
    EXPECT_EQ(WindowText(box, IDC_NOTICE_SECONDS), c.seconds);
    EXPECT_NE(WindowText(box, IDC_NOTICE_TEXT).Find("平局"), -1);
    CRect place, view;
    ::GetWindowRect(box, &place);
    View().GetWindowRect(&view);
    const BoardRect expected = GetResultBoxRect(View().GetClientWidth(), View().GetClientHeight());
    EXPECT_EQ(place.left - view.left, expected.left + 0);
    EXPECT_EQ(place.Width(), expected.Width());
    // The countdown's end counts as OK: the table shows the start button again.
    const int seconds = std::atoi(c.seconds);
    const UINT_PTR timer = 1;
    for (int i = 0; i < seconds; ++i) ::SendMessageA(box, WM_TIMER, timer, 0);
    EXPECT_FALSE(::IsWindow(box));
    table.Pump(50);
    EXPECT_TRUE(table.IsShown(IDC_TABLE_START));
    ::ShowWindow(::GetDlgItem(View().m_hWnd, IDC_TABLE_START), SW_HIDE);
  }
  // Esc closes the box without ending the round.
  View().OnGameEventOver(Result(0));
  HWND box = table.Probe().ResultBox();
  ::SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  table.Pump(50);
  EXPECT_FALSE(::IsWindow(box));
  EXPECT_FALSE(table.IsShown(IDC_TABLE_START));
  SetTimedNoticeTickInterval(1000);
}

TEST_F(TableViewTest, AResultThatStartsTheNextRoundShowsNoBoxAndSendsTheReady) {
  const int back[kHandSlots] = {0, -1};
  Board().PlaceHand(2, 1, back);  // the previous chair's one card, face down
  View().OnGameEventOver(Result(1));
  EXPECT_EQ(table.Probe().ResultBox(), nullptr);
  EXPECT_EQ(LoggedBody(201160), "6500000007000000030000000200000000000000000000000000000000000000");
  // The result's hands lie face up.
  EXPECT_TRUE(Board().IsFaceUp(2));
  EXPECT_EQ(Board().GetSlotCode(2, Board().FirstCardIndex(2)), Card(0, 2, 7));
  EXPECT_EQ(table.CloseRequests(), 0);
}

// The next round starts by itself, but its ready cannot be sent: the main window is asked to
// close, as for a start button that fails.
TEST_F(TableViewTest, AnAutomaticReadyThatCannotBeSentAfterAResultClosesTheMainWindow) {
  table.app.connection.Disconnect();
  View().OnGameEventOver(Result(1));
  table.Pump(20);
  EXPECT_EQ(table.Probe().ResultBox(), nullptr);
  EXPECT_EQ(table.CloseRequests(), 1);
  EXPECT_TRUE(table.app.ownReadies.empty());
}

TEST_F(TableViewTest, TheResultBoxClosingAfterANewRoundBeganLeavesTheTable) {
  View().StartClock();  // a new round's clock runs
  DealOwn({Card(0, 0, 1)});
  SendOwnMessage(View().m_hWnd, WM_RESULT_CLOSED);
  EXPECT_EQ(Board().CountCardsInHand(kOwnSeat), 1) << "nothing of the new round is cleared";
  View().StopClock();
  SendOwnMessage(View().m_hWnd, WM_RESULT_CLOSED);
  EXPECT_EQ(Board().CountCardsInHand(kOwnSeat), 0);
  EXPECT_TRUE(table.IsShown(IDC_TABLE_START));
}

TEST_F(TableViewTest, TheWaitingBannerCyclesItsFourFrames) {
  ::ShowWindow(::GetDlgItem(View().m_hWnd, IDC_TABLE_START), SW_HIDE);  // an auto-start room has none
  View().SetWaitBanner(TRUE);
  ASSERT_NE(table.Probe().BannerTimer(), 0u);
  EXPECT_EQ(table.Probe().BannerFrame(), 0);
  const CRect banner = View().GetWaitBannerRect();
  EXPECT_EQ(banner.Width(), 295);
  const ScreenImage before = table.Probe().Pixels();
  Tick(kWaitBannerTimer, 4);
  EXPECT_EQ(table.Probe().BannerFrame() % 4, 0) << "four ticks of 500 ms: the first frame again";
  Tick(kWaitBannerTimer);
  const ScreenImage after = table.Probe().Pixels();
  int changed = 0;
  for (int y = banner.top; y < banner.bottom; ++y)
    for (int x = banner.left; x < banner.right; ++x) changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
  EXPECT_GT(changed, 0) << "the next frame is drawn";
  table.SaveScreenshot("waiting_banner");
  View().SetWaitBanner(FALSE);
  EXPECT_EQ(table.Probe().BannerTimer(), 0u);
  EXPECT_FALSE(View().IsWaitBannerOn());
}

TEST_F(TableViewTest, SelectionButtonsToggleTheirGroupsAndSortingKeepsTheSelection) {
  DealOwn({Card(0, 0, 1), Card(0, 1, 2), Card(1, 1, 2), Card(0, 0, 3), Card(1, 0, 3), Card(2, 0, 3), Card(0, 1, 4),
           Card(1, 1, 4), Card(0, 2, 4), Card(0, 3, 4)});
  View().ShowHandButtons(TRUE);
  EXPECT_TRUE(table.IsShown(IDC_OWN_SELECT_2));
  EXPECT_FALSE(table.IsShown(IDC_PARTNER_SELECT_2)) << "this room does not show the partner's hand";
  table.ClickControl(IDC_OWN_SELECT_2);
  EXPECT_EQ(Selected(), (std::vector<int>{Card(0, 1, 2), Card(1, 1, 2)}));
  table.ClickControl(IDC_OWN_SELECT_2);
  EXPECT_TRUE(Selected().empty()) << "a second click only deselects";
  for (int t = 0; t < kSelectToggles; ++t) EXPECT_EQ(View().GetSelectToggle(t), 0);
  table.ClickControl(IDC_OWN_SELECT_1);
  EXPECT_EQ(Selected(), std::vector<int>{Card(0, 0, 1)});
  table.ClickControl(IDC_OWN_SELECT_BOMBS);
  EXPECT_EQ(Selected().size(), 4u) << "the four of a rank";
  EXPECT_EQ(View().GetSelectToggle(0), 0) << "the one-count toggle is off";
  // Sorting by groups keeps the selection and leaves the normal/reverse pair as it was.
  const bool reverseShown = table.IsShown(IDC_OWN_SORT_REVERSE);
  table.ClickControl(IDC_OWN_SORT_GROUPS);
  EXPECT_EQ(Selected().size(), 4u);
  EXPECT_EQ(table.IsShown(IDC_OWN_SORT_REVERSE), reverseShown);
  EXPECT_EQ(table.app.settings.Settings().SortFlag, 2);
  table.ClickControl(IDC_OWN_SORT_REVERSE);
  EXPECT_FALSE(table.IsShown(IDC_OWN_SORT_REVERSE));
  EXPECT_TRUE(table.IsShown(IDC_OWN_SORT_NORMAL));
  EXPECT_EQ(table.app.settings.Settings().SortFlag, 1);
  // The button that takes the shared place answers a click.
  EXPECT_TRUE(table.IsEnabled(IDC_OWN_SORT_NORMAL));
  table.ClickControl(IDC_OWN_SORT_NORMAL);
  EXPECT_TRUE(table.IsShown(IDC_OWN_SORT_REVERSE));
  EXPECT_EQ(table.app.settings.Settings().SortFlag, 0);
}

// Another program can send the view WM_COMMAND with any button's id: a command acts only while
// the user could click its button (shown and enabled) and, for the show answers, while their
// question is open. Every refused case is sent as a click (the button's handle) and as a menu
// command; the requests that did go out, in order, are the acting cases' alone.
TEST_F(TableViewTest, AButtonsCommandActsOnlyWhileTheButtonIsLiveAndItsQuestionOpen) {
  ASSERT_EQ(server.Command("on 223000 reply 10 data=0100000000000000"), "ok");
  enum ButtonState { kLive, kHidden, kDisabled };
  const int other = 1;  // a chair that is not the user's
  const struct Case {
    int id;
    ButtonState button;
    DWORD status;
    int chairInTurn;
    DWORD request;  // what the command sends; 0: nothing
  } cases[] = {
      {IDC_TABLE_SHOW_YES, kHidden, TS_WAITING_SHOW, kChair, 0},
      {IDC_TABLE_SHOW_NO, kDisabled, TS_WAITING_SHOW, kChair, 0},
      {IDC_TABLE_SHOW_YES, kLive, 0, kChair, 0},                   // no question
      {IDC_TABLE_SHOW_NO, kLive, TS_WAITING_SHOW_LL, kChair, 0},   // the other question
      {IDC_TABLE_SHOW_YES, kLive, TS_WAITING_SHOW, kChair, 401000},
      {IDC_TABLE_SHOW_LL_YES, kHidden, TS_WAITING_SHOW_LL, kChair, 0},
      {IDC_TABLE_SHOW_LL_YES, kDisabled, TS_WAITING_SHOW_LL, kChair, 0},
      {IDC_TABLE_SHOW_LL_NO, kLive, TS_WAITING_SHOW_LL, other, 0},  // asked of another chair
      {IDC_TABLE_SHOW_LL_NO, kLive, TS_WAITING_SHOW, kChair, 0},
      {IDC_TABLE_SHOW_LL_NO, kLive, TS_WAITING_SHOW_LL, kChair, 401001},
      {IDC_TABLE_PLAY, kHidden, TS_TURN_LEAD, kChair, 0},
      {IDC_TABLE_PLAY, kDisabled, TS_TURN_LEAD, kChair, 0},
      {IDC_TABLE_PASS, kHidden, TS_TURN_FOLLOW, kChair, 0},
      {IDC_TABLE_PASS, kDisabled, TS_TURN_FOLLOW, kChair, 0},
      {IDC_TABLE_PASS, kLive, TS_TURN_FOLLOW, kChair, 223000},  // a click on an enabled pass
      {IDC_TABLE_START, kDisabled, 0, kChair, 0},
      {IDC_TABLE_START, kLive, 0, kChair, 201160},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.id) + " state " + std::to_string(c.button) + " status " +
                 std::to_string(c.status));
    State().SetStatus(c.status);
    State().Info().activeSeat = c.chairInTurn;
    // The user's turn, a card of his selected: a play or a pass would go out.
    Painter().StartClock(kOwnSeat, 10);
    Painter().SetLeading(c.id == IDC_TABLE_PLAY ? TRUE : FALSE);
    DealOwn({Card(0, 0, 3), Card(0, 1, 9)});
    Board().SetSelected(kOwnSeat, Board().FindCard(kOwnSeat, Card(0, 0, 3)), TRUE);
    const HWND button = ::GetDlgItem(View().m_hWnd, c.id);
    ::ShowWindow(button, c.button == kHidden ? SW_HIDE : SW_SHOW);
    ::EnableWindow(button, c.button == kDisabled ? FALSE : TRUE);
    ASSERT_EQ(table.IsShown(c.id), c.button != kHidden);
    const WPARAM click = MAKEWPARAM(c.id, BN_CLICKED);
    ::SendMessageA(View().m_hWnd, WM_COMMAND, click, reinterpret_cast<LPARAM>(button));
    if (c.request) {
      expected.push_back(std::to_string(c.request));
    } else {
      ::SendMessageA(View().m_hWnd, WM_COMMAND, click, 0);
      EXPECT_TRUE(table.IsShown(c.id) == (c.button != kHidden)) << "a refused command leaves its button";
    }
  }
  State().SetStatus(0);
  auto sent = [&] {
    std::vector<std::string> codes;
    for (const std::string& line : server.LogLinesStarting("msg ")) {
      const std::string code = LogField(line, "code");
      for (DWORD watched : {401000u, 401001u, 221080u, 223000u, 201160u})
        if (code == std::to_string(watched)) codes.push_back(code);
    }
    return codes;
  };
  ASSERT_TRUE(table.PumpUntil([&] { return sent().size() >= expected.size(); }, 5000));
  EXPECT_EQ(sent(), expected);
  EXPECT_EQ(LoggedBody(401000).substr(360, 8), "01000000") << "the yes answer";

  // The hand rows' buttons: hidden, their command selects nothing.
  View().ShowHandButtons(FALSE);
  DealOwn({Card(0, 1, 2), Card(1, 1, 2), Card(0, 0, 5)});
  for (int id : {IDC_OWN_SELECT_2, IDC_OWN_SELECT_1, IDC_OWN_SORT_GROUPS}) {
    ::SendMessageA(View().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(View().m_hWnd, id)));
    ::SendMessageA(View().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  EXPECT_TRUE(Selected().empty());
  for (int t = 0; t < kSelectToggles; ++t) EXPECT_EQ(View().GetSelectToggle(t), 0);
  EXPECT_EQ(table.app.settings.Settings().SortFlag, 0) << "the sort mode as it was";
}

// The table's boxes carry the program's title: here the one of a skin whose effect archive is
// empty, naming the archive.
struct ShownBox {
  std::string text, title;
};
std::vector<ShownBox> g_boxes;
int RecordBox(HWND, const char* text, const char* title, UINT) {
  g_boxes.push_back({text ? text : "", title ? title : ""});
  return IDOK;
}

TEST_F(TableViewTest, ABoxOfTheTableCarriesTheProgramsTitle) {
  TestSkin skin("empty-effects");
  skin.WriteIni({});
  skin.WriteBytes("px.zip", "");
  const CString before = table.app.skins.GetSkinIniPath();
  table.app.skins.SetSkin(skin.IniPath().c_str());
  g_boxes.clear();
  SetTableMessageBoxFunction(&RecordBox);
  View().LoadSkinResources();  // the recorder answers the table's boxes until the harness goes
  table.app.skins.SetSkin(before);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].text.find(skin.Folder() + "px.zip"), std::string::npos) << g_boxes[0].text;
  EXPECT_FALSE(g_boxes[0].title.empty());
  EXPECT_EQ(g_boxes[0].title, static_cast<const char*>(table.app.GetAppTitle()));
}

TEST_F(TableViewTest, EachRowsNormalOrReversePairFollowsItsOwnSortFlag) {
  table.SetUser(kUser, kChair, kTable, false, 1);  // a room that shows the partner's hand
  const struct {
    int own, partner;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("SortFlag " + std::to_string(c.own) + ", SortFlag1 " + std::to_string(c.partner));
    table.app.settings.Settings().SortFlag = c.own;
    table.app.settings.Settings().SortFlag1 = c.partner;
    View().ShowHandButtons(TRUE);
    EXPECT_EQ(table.IsShown(IDC_OWN_SORT_NORMAL), c.own == 1) << "reversed: the normal order's button";
    EXPECT_EQ(table.IsShown(IDC_OWN_SORT_REVERSE), c.own != 1);
    EXPECT_EQ(table.IsShown(IDC_PARTNER_SORT_NORMAL), c.partner == 1);
    EXPECT_EQ(table.IsShown(IDC_PARTNER_SORT_REVERSE), c.partner != 1);
  }
}

TEST_F(TableViewTest, TheMouseSelectsCardsAndTheFirstClickOnlyEndsAutomaticPlay) {
  DealOwn({Card(0, 0, 1), Card(0, 0, 5), Card(1, 0, 5), Card(2, 0, 5), Card(0, 1, 5)});
  table.app.settings.Settings().SelectSame = 1;
  Painter().SetAutoPlay(TRUE);
  CPoint at = table.OwnCardPoint(Board().FirstCardIndex(kOwnSeat) + 1);
  table.ClickView(at.x, at.y);
  EXPECT_FALSE(Painter().IsAutoPlay());
  EXPECT_TRUE(Selected().empty());
  table.ClickView(at.x, at.y);
  EXPECT_EQ(Selected(), (std::vector<int>{Card(0, 0, 5), Card(1, 0, 5), Card(2, 0, 5)}))
      << "three identical copies, not the other suit";
  table.ClickView(5, 5, true);  // beside the hand
  EXPECT_TRUE(Selected().empty());
  table.app.settings.Settings().SelectSame = 0;
  table.ClickView(at.x, at.y);
  EXPECT_EQ(Selected().size(), 1u);
  table.ClickView(at.x, at.y, true);  // on a card with the play button disabled: nothing
  EXPECT_EQ(Selected().size(), 1u);
}

// The user's turn comes while the client plays for him, so its clock counts the automatic
// player's 30 seconds; a click in its first seconds hands the turn back to him, and the clock goes
// on with what is left of the turn's own seconds: it runs out, and he is played for and in
// automatic play again, before the server's clock of the turn runs out and it acts for him.
TEST_F(TableViewTest, AClickThatEndsAutomaticPlayLeavesTheTurnItsOwnSeconds) {
  DealOwn({Card(0, 0, 1), Card(0, 0, 5)});
  State().SetStatus(TS_TURN_LEAD);
  State().Info().turnSeconds = 3;
  Painter().SetAutoPlay(TRUE);
  Painter().SetTurnClock(TRUE);
  View().StartClock();
  View().OnGameEventPass(PassCardsNotice{(kChair + 1) % kTableChairs, kChair, 1});
  ASSERT_EQ(Painter().GetClockSeat(), kOwnSeat);
  ASSERT_EQ(Painter().GetCountdown(), CTableState::GetAutoPlayTurnSeconds());
  Tick(kClockTimerId);  // 29: the automatic play comes at 28
  table.ClickView(20, 300);
  EXPECT_FALSE(Painter().IsAutoPlay());
  EXPECT_EQ(Painter().GetCountdown(), 2) << "the turn's 3 seconds less the one gone";
  Tick(kClockTimerId, 2);
  EXPECT_NE(LoggedBody(221080), "<none>") << "the client played the last card for him";
  EXPECT_TRUE(Painter().IsAutoPlay());
}

// A clock resumed from the table record while no play is awaited (a restore during the deal or
// the bidding) is nobody's turn: when it runs out, nothing is played, passed or counted.
TEST_F(TableViewTest, AClockResumedOutsideAPlayTurnPlaysNothingWhenItRunsOut) {
  const struct {
    const char* what;
    DWORD status;
    int chairInTurn;
  } cases[] = {
      {"the user's bid", 0x40003, kChair},
      {"the deal", 0x40001, kChair},
      {"the next chair's bid", 0x40003, (kChair + 1) % kTableChairs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TableInfo& info = State().Info();
    std::fill(std::begin(info.ownHand), std::end(info.ownHand), -1);
    info.ownHand[0] = Card(0, 0, 1);
    info.cardsHeld[kChair] = 1;
    info.status = static_cast<int>(c.status);
    info.activeSeat = c.chairInTurn;
    info.turnSeconds = 1;
    info.trickPlays = 0;
    View().RestoreTable();
    ASSERT_TRUE(Painter().IsTurnClock());
    Tick(kClockTimerId);
    EXPECT_EQ(Painter().GetCountdown(), 0);
    EXPECT_FALSE(Painter().IsAutoPlay());
    EXPECT_EQ(Board().GetCardTimerId(kPlayForNextTimer), 0u) << "no play for the next chair either";
    View().ResetTable();
  }
  EXPECT_EQ(LoggedBody(221080), "<none>");
  EXPECT_EQ(LoggedBody(223000), "<none>");
}

// The automatic-play picture tells the user the client plays for him: it shows whether the
// base-score panel is on or off.
TEST_F(TableViewTest, TheAutomaticPlayPictureShowsAlsoWhileThePanelIsOff) {
  State().SetPanelVisible(false);
  Painter().SetAutoPlay(FALSE);
  const ScreenImage without = table.Screenshot();
  Painter().SetAutoPlay(TRUE);
  const ScreenImage with = table.Screenshot();
  Painter().SetAutoPlay(FALSE);
  ASSERT_EQ(with.pixels.size(), without.pixels.size());
  int changed = 0;
  // Below the middle of the table, where the picture stands.
  for (int y = with.height / 2; y < with.height / 2 + 20; ++y)
    for (int x = with.width / 2 - 20; x < with.width / 2 + 20; ++x) changed += with.At(x, y) != without.At(x, y);
  EXPECT_GT(changed, 100) << "the picture is drawn";
}

TEST_F(TableViewTest, TheTablePointsBoxShowsPointsUnlessOneSideIsOne) {
  State().SetTablePoints(25);
  for (int c = 0; c < kTableChairs; ++c) State().Info().chairs[c].team = static_cast<BYTE>(c % 2);
  View().UpdateTablePointsBox();
  EXPECT_EQ(WindowText(View().m_hWnd, IDC_TABLE_POINTS), "25");
  State().Info().chairs[0].team = 1;  // one against three
  State().SetTablePoints(40);
  View().UpdateTablePointsBox();
  EXPECT_EQ(WindowText(View().m_hWnd, IDC_TABLE_POINTS), "25") << "the box keeps its text";
}

TEST_F(TableViewTest, AStartThatCannotBeSentClosesTheMainWindow) {
  ASSERT_TRUE(table.IsShown(IDC_TABLE_START));
  table.app.connection.Disconnect();
  table.ClickControl(IDC_TABLE_START);
  table.Pump(20);
  EXPECT_EQ(table.CloseRequests(), 1) << "the main window is asked to close";
  EXPECT_TRUE(table.IsShown(IDC_TABLE_START));
  EXPECT_TRUE(table.app.ownReadies.empty());
}

}  // namespace

namespace {

TEST_F(TableViewTest, ACardTypeEffectShowsBesideItsCardsUntilTheyChange) {
  const int seat = Board().ChairToSeat(1);
  ASSERT_EQ(seat, 2);
  ThrowCardsNotice play{};
  play.chair = 1;
  play.nextChair = 0;
  play.cardsLeft = 30;
  play.effectType = 4;  // 连对
  play.count = 4;
  std::fill(std::begin(play.cards), std::end(play.cards), -1);
  const int pairs[] = {Card(0, 0, 5), Card(1, 0, 5), Card(0, 1, 6), Card(1, 1, 6)};
  std::copy(std::begin(pairs), std::end(pairs), play.cards);
  ASSERT_GT(Board().EffectSurface(kEffectL2).Width(), 0) << "the skin's px.zip is read";
  View().OnGameEventCardsThrown(play);
  EXPECT_EQ(View().GetEffectChair(), 1);
  EXPECT_EQ(View().GetEffectType(), 4);
  CRect cell;
  ASSERT_TRUE(View().GetCellRect(EffectCellName(seat), cell));
  const ScreenImage with = table.Probe().Pixels();
  // The same cards without the effect: what the picture adds is the difference.
  const int type = View().GetEffectType();
  View().SetPlayComparison(PlayToBeat{-1, -1, View().GetPlayComparison().lastPlayChair});
  const ScreenImage without = table.Probe().Pixels();
  View().SetPlayComparison(PlayToBeat{type, 1, View().GetPlayComparison().lastPlayChair});
  const ASL::ASLSurface& sprite = Board().EffectSurface(kEffectL2);
  int changed = 0;
  for (int y = cell.top; y < cell.top + sprite.Height(); ++y)
    for (int x = cell.left; x < cell.left + sprite.Width(); ++x) changed += with.At(x, y) != without.At(x, y) ? 1 : 0;
  EXPECT_GT(changed, 200) << "the px_l2 picture at the cell's corner";
  table.SaveScreenshot("effect");
  // The same chair plays other cards: the effect goes.
  play.effectType = -1;
  play.count = 1;
  std::fill(std::begin(play.cards), std::end(play.cards), -1);
  play.cards[0] = Card(0, 2, 9);
  View().OnGameEventCardsThrown(play);
  EXPECT_EQ(View().GetEffectChair(), -1);
  // A type without a picture still holds the effect's place.
  play.effectType = 5;
  play.cards[0] = Card(0, 3, 9);
  View().OnGameEventCardsThrown(play);
  EXPECT_EQ(View().GetEffectChair(), 1);
}

// A watcher of chair 2 at a table of the server's bots.
class WatcherViewTest : public ::testing::Test {
 protected:
  int Requests(DWORD code) {
    int n = 0;
    for (const std::string& line : server.LogLinesStarting("msg "))
      n += LogField(line, "code") == std::to_string(code) ? 1 : 0;
    return n;
  }
  void SetUp() override {
    std::string error;
    // Bots in every chair that think for long: a round starts and stands still in its bidding.
    // The seed fixes the deal: one that is a thrown hand would end the round at once and turn
    // every hand face up.
    ASSERT_TRUE(server.Start({"--bots", "0,1,2,3", "--bot-delay-ms", "60000", "--rounds", "1", "--seed", "3"}, &error))
        << error;
    table.seatNames[kChair] = "<l=http://x,e=p>甲";
    table.SetUser(kUser, kChair, kTable, true);
    ASSERT_TRUE(table.Connect(server.Port(), &error)) << error;
  }
  CStandInServer server;
  CTableHarness table{kTable1024};
};

TEST_F(WatcherViewTest, TheSeeCardsQuestionGoesOutWithTheNameAsText) {
  CTableView& view = table.View();
  ASSERT_TRUE(table.IsShown(IDC_TABLE_SEE_CARDS));
  EXPECT_FALSE(table.IsShown(IDC_TABLE_START));
  // The round the bots began is dealt to the watcher too: the watched hand's backs.
  ASSERT_TRUE(table.PumpUntil([&] { return table.NoticeCount(NTF_GameStart) > 0; }, 3000));
  ASSERT_GT(view.CardBoard().CountCardsInHand(kOwnSeat), 0);
  ASSERT_FALSE(view.CardBoard().IsFaceUp(kOwnSeat));
  table.ClickControl(IDC_TABLE_SEE_CARDS);
  EXPECT_FALSE(table.IsEnabled(IDC_TABLE_SEE_CARDS));
  ASSERT_TRUE(table.PumpUntil([&] { return Requests(221050) == 1; }, 3000));
  ASSERT_EQ(table.app.chatLines.size(), 1u);
  const std::string& line = table.app.chatLines[0];
  EXPECT_EQ(line.find("<l="), std::string::npos) << line;
  EXPECT_NE(line.find("＜l=http://x,e=p＞甲"), std::string::npos) << line;
  EXPECT_EQ(line.find(" <c=2906200>请求"), 0u) << line;
  // While the ask waits the button is disabled: a command for it from elsewhere asks nothing.
  const HWND button = ::GetDlgItem(view.m_hWnd, IDC_TABLE_SEE_CARDS);
  ::SendMessageA(view.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TABLE_SEE_CARDS, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  ::SendMessageA(view.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TABLE_SEE_CARDS, BN_CLICKED), 0);
  EXPECT_EQ(table.app.chatLines.size(), 1u) << "no second ask";
  table.Probe().Tick(kSeeCardsTimer);
  EXPECT_TRUE(table.IsEnabled(IDC_TABLE_SEE_CARDS));
  EXPECT_TRUE(server.LogLinesStarting("game table=3 result").empty()) << "the seed deals a thrown hand: choose another";
}

TEST_F(WatcherViewTest, AWatchersClockNeverPlaysOrWaitsForTheNextChair) {
  CTableView& view = table.View();
  CSeatPainter& painter = view.SeatPainter();
  for (int seat : {0, kOwnSeat}) {
    painter.StartClock(seat, 1);
    painter.SetTurnClock(TRUE);
    view.StartClock();
    table.Probe().Tick(kClockTimerId);
    EXPECT_EQ(painter.GetCountdown(), 0);
    EXPECT_EQ(view.CardBoard().GetCardTimerId(kPlayForNextTimer), 0u) << seat;
  }
  table.Pump(50);
  EXPECT_EQ(Requests(221080) + Requests(223000), 0) << "neither a play nor a pass, for himself or another";
  EXPECT_FALSE(table.IsShown(IDC_TABLE_PLAY));
}

// A player who lets the watcher see his cards turns the watched hand face up for him; the
// selection and sort buttons of a hand stay a player's, hidden and disabled for the watcher.
TEST_F(WatcherViewTest, AWatchedHandShownFaceUpGivesTheWatcherNoHandButtons) {
  CTableView& view = table.View();
  CCardBoard& board = view.CardBoard();
  ASSERT_TRUE(table.PumpUntil([&] { return table.NoticeCount(NTF_GameStart) > 0 && !board.IsDealing(); }, 10000));
  const int held = board.CountCardsInHand(kOwnSeat);
  ASSERT_GT(held, 0);
  int cards[kHandSlots];
  std::fill(std::begin(cards), std::end(cards), -1);
  for (int i = 0; i < held; ++i) cards[i] = Card(i / 13 % 3, i % 4, i % 13 + 1);
  view.OnGameEventShowHand(kChair, held, cards);
  ASSERT_TRUE(board.IsFaceUp(kOwnSeat)) << "the watched hand is shown";
  for (int id : {IDC_OWN_SELECT_1, IDC_OWN_SELECT_2, IDC_OWN_SELECT_3, IDC_OWN_SELECT_BOMBS, IDC_OWN_SORT_NORMAL,
                 IDC_OWN_SORT_REVERSE, IDC_OWN_SORT_GROUPS, IDC_OWN_SELECT_TRIPLES, IDC_PARTNER_SELECT_1,
                 IDC_PARTNER_SELECT_2, IDC_PARTNER_SELECT_3, IDC_PARTNER_SELECT_BOMBS, IDC_PARTNER_SORT_NORMAL,
                 IDC_PARTNER_SORT_REVERSE, IDC_PARTNER_SORT_GROUPS, IDC_PARTNER_SELECT_TRIPLES}) {
    EXPECT_FALSE(table.IsShown(id)) << id;
    EXPECT_FALSE(table.IsEnabled(id)) << id;
  }
}

TEST_F(WatcherViewTest, AWithdrawnPermissionTurnsTheWatchedHandFaceDown) {
  CCardBoard& board = table.View().CardBoard();
  int cards[kHandSlots];
  std::fill(std::begin(cards), std::end(cards), -1);
  cards[0] = Card(0, 0, 1);
  cards[1] = Card(0, 0, 2);
  board.PlaceHand(kOwnSeat, 2, cards);
  board.SetFaceDown(kOwnSeat, FALSE);
  SeeCardsAllowNotice other{1, kUser + 1, 0};
  table.View().OnGameEventSeeCardsAllow(other);
  EXPECT_TRUE(board.IsFaceUp(kOwnSeat)) << "about another watcher";
  SeeCardsAllowNotice allow{1, kUser, 1};
  table.View().OnGameEventSeeCardsAllow(allow);
  EXPECT_TRUE(board.IsFaceUp(kOwnSeat)) << "an allowing answer";
  SeeCardsAllowNotice withdraw{1, kUser, 0};
  table.View().OnGameEventSeeCardsAllow(withdraw);
  EXPECT_FALSE(board.IsFaceUp(kOwnSeat));
  EXPECT_EQ(table.app.SoundCount(2009), 1);
}

}  // namespace
