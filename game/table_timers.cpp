/*
 * Decides what a timer tick or a play's reply leads to, without touching a window or keeping
 * state. The status poll is the centre: it reads the status word and wait state, returns both as
 * they should be stored, and lists the actions in the order to carry them out. The clock and
 * countdown functions do the counting between polls, and a countdown's end comes back to the poll
 * as eTimerOver.
 */
#include "game/table_timers.h"

namespace {

// Bits of the status word that the poll acts on.
constexpr DWORD kBidding = 0x2;
constexpr DWORD kWaitingThrow = 0x100;
constexpr DWORD kWaitingShow = 0x2000;
constexpr DWORD kWaitingShowLL = 0x4000;
constexpr DWORD kWaitingMingPai = 0x8000;
constexpr DWORD kWaitingMingPaiHand = 0x20000;
// The turn words include the bit 0x100 of kWaitingThrow, so 0x100 alone is not yet a turn.
constexpr DWORD kTurnLead = 0x101;
constexpr DWORD kTurnFollow = 0x301;

bool Has(DWORD status, DWORD bits) { return (status & bits) == bits; }

}  // namespace

TurnClockStep TurnClockTick(const TurnClockInput& in) {
  TurnClockStep step;
  step.seconds = in.seconds;
  // At 0 the tick changes nothing, which keeps a finished clock from reporting its time-out again.
  if (!in.turnClock || in.seconds <= 0) return step;
  step.counted = true;
  step.seconds = in.seconds - 1;
  const bool ownSeat = in.clockSeat == 3;
  if (in.countdownVoice && ownSeat && step.seconds < kSpokenSeconds)
    step.sound = kFirstSecondSound + static_cast<UINT>(step.seconds);
  // An automatic player's clock going from 29 to 28 asks for the play; from 1 to 0 it asks for
  // nothing.
  if (in.autoPlay && ownSeat) {
    // Two seconds into the automatic player's turn; at 0 nothing more is tried for that turn.
    step.autoPlay = step.seconds == kAutoPlayAtSeconds;
  } else {
    step.autoPlay = step.seconds == 0;
  }
  return step;
}

CountdownStep StatusCountdownTick(int seconds) {
  CountdownStep step;
  step.seconds = seconds;
  if (seconds > 0) {
    step.counted = true;
    step.seconds = seconds - 1;
  }
  // Tested after the subtraction, so a count of 1 ends at this tick and not one later.
  step.over = step.seconds <= 0;
  return step;
}

AutoPlayAction DecideAutoPlay(bool watching, bool clockRuns, int clockSeat, bool leads) {
  if (watching || !clockRuns) return AutoPlayAction::kNone;
  // Seat 0 has only a wait begun for it; the play itself comes from DecidePlayForNext.
  if (clockSeat == 0) return AutoPlayAction::kWaitForNext;
  if (clockSeat == 3) return leads ? AutoPlayAction::kPlayLastCard : AutoPlayAction::kPass;
  return AutoPlayAction::kNone;
}

PlayForNextAction DecidePlayForNext(bool idHeld, bool clockRuns, bool watching, int clockSeat, int seconds,
                                    bool leads) {
  // The seconds must still be exactly 0: a clock restarted during the wait means that the turn has
  // moved on.
  if (!idHeld || !clockRuns || watching || clockSeat != 0 || seconds != 0) return PlayForNextAction::kNone;
  return leads ? PlayForNextAction::kThrowFor : PlayForNextAction::kPassFor;
}

StatusPollStep StatusPollTick(const StatusPollInput& in) {
  StatusPollStep step;
  step.status = in.status;
  step.waitState = in.waitState;
  std::vector<PollAction>& act = step.actions;

  // 1. A countdown has run out.
  if (in.waitState == eTimerOver) {
    act.push_back(PollAction::kKillStatusCountdown);
    act.push_back(PollAction::kHideClock);
    if (Has(step.status, kWaitingShow) && in.clockSeat == 3) {
      // Only the answered bit goes. The wait state stays eTimerOver here, while the two branches
      // further down set it to idle themselves.
      step.status &= ~kWaitingShow;
      act.push_back(PollAction::kAnswerShowNo);
      return step;
    }
    if (Has(step.status, kWaitingShowLL) && in.clockSeat == 3) {
      step.status &= ~kWaitingShowLL;
      act.push_back(PollAction::kAnswerShowLLNo);
      return step;
    }
    if (Has(step.status, kWaitingMingPai)) {
      // Whatever other bits it had, the word is the play's wait alone afterwards.
      step.status = kWaitingThrow;
      step.waitState = eTimerIdle;
      act.push_back(PollAction::kEndMingPai);
      return step;
    }
    if (Has(step.status, kWaitingMingPaiHand)) {
      // The other bits survive: 0x20101 becomes 0x101, for which the next tick starts the turn
      // clock, while 0x20100 becomes 0x100 and starts nothing.
      step.status = (step.status & ~kWaitingMingPaiHand) | kWaitingThrow;
      step.waitState = eTimerIdle;
      act.push_back(PollAction::kEndMingPaiHand);
      return step;
    }
  }

  // 2. Nothing to wait for.
  if (step.status == 0) {
    act.push_back(PollAction::kStopPoll);
    return step;
  }

  // 3. The first thing to start, only while nothing runs.
  if (step.waitState != eTimerIdle) return step;
  // The first match wins, so one tick starts one thing at most. The hand countdown needs both its
  // bits, 0x20100, though its expiry above looks at 0x20000 alone.
  const DWORD s = step.status;
  PollAction start;
  if (Has(s, kWaitingShow)) {
    start = PollAction::kStartShowQuestion;
  } else if (Has(s, kWaitingShowLL)) {
    start = PollAction::kStartShowLLQuestion;
  } else if (Has(s, kWaitingMingPai)) {
    start = PollAction::kStartMingPaiCountdown;
  } else if (Has(s, kWaitingMingPaiHand | kWaitingThrow)) {
    // Compared whole, not by bits: 0x101 with any further bit except those of 0x301 starts no turn
    // clock.
    start = PollAction::kStartMingPaiHandCountdown;
  } else if (s == kTurnLead || s == kTurnFollow) {
    start = PollAction::kStartTurnClock;
  } else if (Has(s, kBidding)) {
    start = PollAction::kOpenBidDialog;
  } else {
    return step;  // a word with none of the handled bits: the poll runs on without effect
  }
  step.waitState = eTimerRunning;
  act.push_back(start);
  return step;
}

PlayOutcome DecidePlayOutcome(bool accepted, int correctedCount, bool resendAllowed) {
  if (accepted) return PlayOutcome::kAccepted;
  // A correction needs both cards and a remaining attempt, which bounds the resending.
  if (correctedCount > 0 && resendAllowed) return PlayOutcome::kReselect;
  return PlayOutcome::kResync;
}
