// The table view in a window: the placement of its controls and cells at both screen sizes, the
// status poll and the countdowns driven tick by tick, the reset, the bid dialog's life, the
// result box and the end of a round, the waiting banner; against the stand-in server where the
// view sends requests.
#include "tests/game/table_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/win32/app/own_window_messages.h"
#include "game/win32/table_dialogs/table_cells.h"
#include "game/win32/table_dialogs/timed_notice_dialog.h"
#include "tests/support/screen_capture.h"
#include "game/model/game_notices.h"
#include "game/table/result_text.h"
#include "game/table/table_layout.h"
#include "game/win32/test_seams.h"
#include "resources/resource_ids.h"
#include "tests/support/dialog_test_helpers.h"
#include "tests/support/stand_in_server.h"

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
  }
}

}  // namespace

namespace {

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
