// The table view's timers: the per-turn clock, the status countdowns, the status poll, the
// automatic play after a time-out, the play for the next chair and the automatic pass.
#include "game/win32/table/table_view.h"

#include "game/win32/connection/connection.h"
#include "game/win32/table/detail/table_view_internal.h"
#include "game/model/table_state.h"
#include "resources/resource_ids.h"

namespace {

constexpr UINT kSoundAsync = 5;
constexpr UINT kSoundClock = 1;  // the clock's last seconds
constexpr UINT kSoundOpenOver = 2028;
constexpr UINT kSoundTurn = 2008;
constexpr DWORD kBetweenSounds = 100;
constexpr int kMingPaiSeconds = 5;

}  // namespace

// Both countdown timers share one handler, which gets the id to tell whose timer field to check
// and stop. An id not handled here goes to the base class.
void CTableView::OnTimer(UINT_PTR id) {
  switch (id) {
    case kClockTimerId:
      OnTurnClockTick();
      return;
    case kStatusCountdownTimer:
    case kMingPaiCountdownTimer:
      OnStatusCountdownTick(static_cast<UINT>(id));
      return;
    case kPlayForNextTimer:
      OnPlayForNextTick();
      return;
    case kAutoPassTimer:
      OnAutoPassTick();
      return;
    case kStatusPollTimer:
      RunStatusPoll();
      return;
    case kSeeCardsTimer:
      // The timer repeats until killed, so killing it on its first tick makes the button's lock
      // last exactly one period.
      KillTimer(kSeeCardsTimer);
      m_nSeeCardsTimer = 0;
      m_btnSeeCards.EnableWindow(TRUE);
      return;
    case kWaitBannerTimer:
      // KillTimer leaves a WM_TIMER already in the queue, so a tick can still come after the
      // banner's timer has stopped; the zero field makes it do nothing.
      if (m_nWaitBannerTimer) {
        ++m_nWaitBannerFrame;
        const CRect banner = GetWaitBannerRect();
        InvalidateRect(&banner, FALSE);
      }
      return;
    default:
      CGameTableView::OnTimer(id);
  }
}

// The painter's state is copied into a plain input, TurnClockTick decides, and the step is applied
// here. The automatic play comes last because it can hand the clock to the next seat: setting the
// countdown after it would overwrite the new turn's seconds.
void CTableView::OnTurnClockTick() {
  CSeatPainter& painter = *m_SeatPainter;
  TurnClockInput in;
  in.turnClock = painter.IsTurnClock() != FALSE;
  in.seconds = painter.GetCountdown();
  in.clockSeat = painter.GetClockSeat();
  in.countdownVoice = painter.IsCountdownVoice() != FALSE;
  in.autoPlay = painter.IsAutoPlay() != FALSE;
  const TurnClockStep step = TurnClockTick(in);
  if (!step.counted) return;
  painter.SetCountdown(step.seconds);
  painter.RepaintClock();
  if (step.sound) PlayGameSound(step.sound, kSoundClock);
  if (step.autoPlay) AutoPlayOnTimeout();
}

// Counts down the painter's seconds for a question or an open-card pause. The end is only recorded
// in m_nWaitState; what follows from it is decided when RunStatusPoll next hands that state to
// StatusPollTick.
void CTableView::OnStatusCountdownTick(UINT id) {
  if (id == kStatusCountdownTimer && !m_nCountdownTimer) return;  // stopped meanwhile
  if (id == kMingPaiCountdownTimer && !m_nMingPaiTimer) return;
  const CountdownStep step = StatusCountdownTick(m_SeatPainter->GetCountdown());
  if (step.counted) {
    m_SeatPainter->SetCountdown(step.seconds);
    m_SeatPainter->RepaintClock();
  }
  if (!step.over) return;
  m_nWaitState = eTimerOver;
  if (id == kStatusCountdownTimer) {
    KillStatusCountdown();
  } else {
    // The poll is started again here so that a later tick of it picks up eTimerOver and goes on
    // from the pause.
    KillTimer(m_nMingPaiTimer);
    m_nMingPaiTimer = 0;
    StartStatusPoll(kStatusPollMillis);
  }
}

// Works once per arming: the board's timer is killed before the decision, even when no request
// follows. Whether it was held is read first, so that DecidePlayForNext can tell a real tick from
// a late one.
void CTableView::OnPlayForNextTick() {
  const bool held = m_CardBoard->GetCardTimerId(kPlayForNextTimer) != 0;
  if (held) m_CardBoard->KillCardTimer(kPlayForNextTimer);
  const CSeatPainter& painter = *m_SeatPainter;
  const PlayForNextAction action = DecidePlayForNext(held, GetClockTimerId() != 0, IsWatching() != FALSE,
                                                     painter.GetClockSeat(), painter.GetCountdown(),
                                                     painter.IsLeading() != FALSE);
  CConnection* connection = Connection();
  if (!connection || action == PlayForNextAction::kNone) return;
  // Play goes to the chair before (descending chairs), so the next chair (seat 0) is the one
  // that plays just before the user, who is kept waiting: his time ran out 5 s ago and his play
  // has not come. The server's notification moves the turn on.
  const int next = CDrawObjectBase::NextChair(OwnChair());
  if (action == PlayForNextAction::kThrowFor) {
    connection->REQ_ThrowCardsFor(next);
  } else {
    connection->REQ_PassCardsFor(next);
  }
}

void CTableView::OnAutoPassTick() {
  if (!m_CardBoard->GetCardTimerId(kAutoPassTimer)) {
    KillTimer(kAutoPassTimer);  // a tick of a timer the board no longer holds
    return;
  }
  m_CardBoard->KillCardTimer(kAutoPassTimer);
  // Without a running turn clock there is no turn to pass. PassTurn checks the rest itself: the
  // clock is at the user's seat, he is not leading and not watching.
  if (GetClockTimerId()) PassTurn();
}

// Acts when a turn's seconds have run out. Doing nothing and waiting for the next chair both
// return early, so OnPlayTimeout hears only of time-outs in the user's own turn, and its answer
// decides whether automatic play is switched on.
void CTableView::AutoPlayOnTimeout() {
  const CSeatPainter& painter = *m_SeatPainter;
  const BOOL watching = IsWatching();
  const AutoPlayAction action = DecideAutoPlay(watching != FALSE, GetClockTimerId() != 0, TableState().IsPlayAwaited(),
                                               painter.GetClockSeat(), painter.IsLeading() != FALSE);
  switch (action) {
    case AutoPlayAction::kNone:
      return;
    case AutoPlayAction::kWaitForNext:
      // An earlier wait is dropped so that this one runs its full period. The id is stored with
      // the board because OnPlayForNextTick takes a tick without a stored id as not held.
      m_CardBoard->KillCardTimer(kPlayForNextTimer);
      m_CardBoard->SetCardTimerId(kPlayForNextTimer, StartViewTimer(kPlayForNextTimer, kPlayForNextMillis));
      return;
    case AutoPlayAction::kPlayLastCard:
      m_CardBoard->SelectLastCard(kOwnSeat);
      // Going through PlaySelectedCards keeps its handling of the reply: a refused card is
      // corrected and sent again, or the table is resynchronised.
      PlaySelectedCards(-1);
      break;
    case AutoPlayAction::kPass:
      PassTurn();
      break;
  }
  if (TableState().OnPlayTimeout(watching != FALSE)) {
    m_SeatPainter->SetAutoPlay(TRUE);
    Redraw();
  }
}

// ---- the status poll -------------------------------------------------------------------------

void CTableView::RunStatusPoll() {
  CTableState& state = TableState();
  StatusPollInput in;
  in.waitState = m_nWaitState;
  in.status = state.GetStatus();
  in.clockSeat = m_SeatPainter->GetClockSeat();
  const StatusPollStep step = StatusPollTick(in);
  // Status and wait state are stored before the actions run, so the actions work on the new status
  // and a change made by one of them is not overwritten.
  state.SetStatus(step.status);
  m_nWaitState = step.waitState;
  for (PollAction action : step.actions) RunPollAction(action);
}

void CTableView::RunPollAction(PollAction action) {
  CTableState& state = TableState();
  CSeatPainter& painter = *m_SeatPainter;
  const int turnSeat = m_CardBoard->ChairToSeat(state.GetCurrentChair());
  switch (action) {
    case PollAction::kKillStatusCountdown:
      KillStatusCountdown();
      break;
    case PollAction::kHideClock:
      painter.SetClockShown(FALSE);
      painter.RepaintClock();
      break;
    case PollAction::kAnswerShowNo:
      AnswerShowQuestion(FALSE);
      break;
    case PollAction::kAnswerShowLLNo:
      AnswerTurnQuestion(FALSE);
      break;
    case PollAction::kEndMingPai:
      PlayOpenOverSounds();
      EndMingPaiWait();
      break;
    // This ending empties the thrown slots, where OnGameEventShowSeatCards lays cards open, and
    // does not lay out a hand again as kEndMingPai does.
    case PollAction::kEndMingPaiHand: {
      ClearAllThrown();
      PlayOpenOverSounds();
      break;
    }
    case PollAction::kStopPoll:
      // Only later ticks stop; actions that follow in the same step's list still run.
      KillTimer(kStatusPollTimer);
      m_nPollTimer = 0;
      break;
    case PollAction::kStartShowQuestion:
      // The seconds are set before the timer starts because OnStatusCountdownTick counts the
      // painter's countdown. The stored timer id also matters: with zero there, each tick would be
      // ignored.
      painter.StartClock(kOwnSeat, state.GetStatusSeconds(TS_WAITING_SHOW));
      painter.RepaintClock();
      m_nCountdownTimer = SetTimer(kStatusCountdownTimer, kCountdownMillis);
      ShowPlayerControl(IDC_TABLE_SHOW_YES, TRUE);
      ShowPlayerControl(IDC_TABLE_SHOW_NO, TRUE);
      break;
    case PollAction::kStartShowLLQuestion: {
      // The clock is erased at its old seat first, since StartClock then gives it to the seat in
      // turn.
      painter.EraseClock(painter.GetClockSeat());
      painter.StartClock(turnSeat, state.GetStatusSeconds(TS_WAITING_SHOW));
      painter.RepaintClock();
      m_nCountdownTimer = SetTimer(kStatusCountdownTimer, kCountdownMillis);
      // Everyone sees the clock at the chair in turn, but the question's buttons are requested
      // only for the user whose chair it is; for others the same calls hide them.
      const BOOL own = state.GetCurrentChair() == OwnChair();
      ShowPlayerControl(IDC_TABLE_SHOW_LL_YES, own);
      ShowPlayerControl(IDC_TABLE_SHOW_LL_NO, own);
      break;
    }
    case PollAction::kStartMingPaiCountdown:
      painter.StartClock(turnSeat, kMingPaiSeconds);
      break;
    case PollAction::kStartMingPaiHandCountdown: {
      ClearAllThrown();
      painter.StartClock(turnSeat, kMingPaiSeconds);
      // The pause is counted without a visible clock: the seconds stay in the painter and the
      // timer below still runs them down.
      painter.SetClockShown(FALSE);
      m_nCountdownTimer = SetTimer(kStatusCountdownTimer, kCountdownMillis);
      break;
    }
    case PollAction::kStartTurnClock:
      StartTurnClockAtChairInTurn();
      break;
    case PollAction::kOpenBidDialog:
      // Repeating this action does no harm, as CreateBidDialog returns the open dialog when its
      // window exists.
      CreateBidDialog();
      break;
  }
}

void CTableView::PlayOpenOverSounds() {
  PlayGameSound(kSoundOpenOver, kSoundAsync);
  TablePause(kBetweenSounds);
  PlayGameSound(kSoundTurn, kSoundAsync);
}

// Empties all thrown slots with one redraw of the rectangle enclosing them. Areas (0,0,10,10) and
// (20,20,30,30), for example, are redrawn as (0,0,30,30); with nothing thrown, nothing is redrawn.
void CTableView::ClearAllThrown() {
  CRect areas;
  for (int seat = 0; seat < kTableChairs; ++seat) {
    // The bounds must be read before ClearThrown, while the slots still hold the cards whose area
    // has to be repainted.
    const CRect bounds = m_CardBoard->GetThrownBounds(seat);
    if (!bounds.IsRectEmpty()) ::UnionRect(&areas, &areas, &bounds);
    m_CardBoard->ClearThrown(seat);
  }
  if (!areas.IsRectEmpty()) RedrawRegion(areas, -1);
}

void CTableView::StartTurnClockAtChairInTurn() {
  CTableState& state = TableState();
  CSeatPainter& painter = *m_SeatPainter;
  // The play begins: an open-card pause still counting would count the turn's seconds down too
  // (both count the painter's one clock), so it ends here as it ends by itself: its sounds, its
  // hand laid out.
  if (m_nMingPaiTimer) {
    KillTimer(m_nMingPaiTimer);
    m_nMingPaiTimer = 0;
    PlayOpenOverSounds();
    EndMingPaiWait();
  }
  const int seat = m_CardBoard->ChairToSeat(state.GetCurrentChair());
  painter.StartClock(seat, state.GetTurnSeconds());
  painter.RepaintClock();
  painter.EraseWaitPicture();
  // The mark is passed to TurnClockTick on each tick, so it is set, like the seat and the seconds,
  // before StartClock starts the timer.
  painter.SetTurnClock(TRUE);
  StartClock();
  // A question's countdown takes its seconds from the same painter clock, so it must not run
  // beside the turn's.
  KillStatusCountdown();
  for (int id : {IDC_TABLE_START, IDC_TABLE_SHOW_YES, IDC_TABLE_SHOW_NO, IDC_TABLE_SHOW_LL_YES, IDC_TABLE_SHOW_LL_NO})
    ShowPlayerControl(id, FALSE);
  // This has to come before the buttons are enabled: CanPass refuses a leader, and
  // CanPlaySelection asks a leader only for a valid play but a follower for one that beats the
  // last.
  painter.SetLeading(state.IsLeading() ? TRUE : FALSE);
  painter.RepaintClock();
  if (seat == kOwnSeat && !IsWatching()) {
    ShowPlayButtons(TRUE);
    EnablePlayButton();
    EnablePassButton();
  }
}
