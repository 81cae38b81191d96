/*
 * Turns one timer tick or server reply at a time into a decision, from values passed in, so that
 * nothing is kept here between calls. The caller stores the returned seconds, status word and wait
 * state and hands them back at the next tick. A time-out reported by the turn clock leads on to
 * the automatic play decision, and from there to the play for the next chair.
 */
#include "game/table/table_timers.h"

#include "game/model/table_state.h"

#include <algorithm>

namespace {

// True only when every bit asked for is set, so a two-bit mask needs both.
bool Has(DWORD status, DWORD bits) { return (status & bits) == bits; }

}  // namespace

TurnClockStep TurnClockTick(const TurnClockInput& in) {
  TurnClockStep step;
  step.seconds = in.seconds;
  // A clock already at 0 isn't counted, so a time-out is reported by one tick only, the one from 1
  // to 0.
  if (!in.turnClock || in.seconds <= 0) return step;
  step.counted = true;
  step.seconds = in.seconds - 1;
  const bool ownSeat = in.clockSeat == kOwnSeat;
  // Going from 7 to 6 gives sound 29006, and from 1 to 0 gives 29000.
  if (in.countdownVoice && ownSeat && step.seconds < kSpokenSeconds)
    step.sound = kFirstSecondSound + static_cast<UINT>(step.seconds);
  if (in.autoPlay && ownSeat) {
    // Two seconds into the automatic player's turn; at 0 nothing more is tried for that turn.
    step.autoPlay = step.seconds == kAutoPlayAtSeconds;
  } else {
    step.autoPlay = step.seconds == 0;
  }
  return step;
}

// Unlike the turn clock, this reports the end at 0 as well: 1 becomes 0 and is over, and 0 stays 0
// and is over without being counted.
CountdownStep StatusCountdownTick(int seconds) {
  CountdownStep step;
  step.seconds = seconds;
  if (seconds > 0) {
    step.counted = true;
    step.seconds = seconds - 1;
  }
  step.over = step.seconds <= 0;
  return step;
}

AutoPlayAction DecideAutoPlay(bool watching, bool clockRuns, bool playAwaited, int clockSeat, bool leads) {
  if (watching || !clockRuns || !playAwaited) return AutoPlayAction::kNone;
  if (clockSeat == 0) return AutoPlayAction::kWaitForNext;
  if (clockSeat == kOwnSeat) return leads ? AutoPlayAction::kPlayLastCard : AutoPlayAction::kPass;
  return AutoPlayAction::kNone;
}

// With an automatic turn of 30 seconds, a countdown of 28 and a turn of 20, 2 seconds have gone
// and 18 remain. At a countdown of 5 the result would be -5 and becomes 1, because TurnClockTick
// reports no time-out for a clock put straight to 0.
int TurnSecondsAfterAutoPlayEnds(int countdown, int turnSeconds) {
  if (countdown <= 0 || turnSeconds <= 0) return countdown;  // a turn without seconds of its own: as it is
  const int elapsed = CTableState::GetAutoPlayTurnSeconds() - countdown;
  return std::max(1, turnSeconds - elapsed);
}

PlayForNextAction DecidePlayForNext(bool idHeld, bool clockRuns, bool watching, int clockSeat, int seconds,
                                    bool leads) {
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
    // Only a question at the own seat is answered here; with the clock elsewhere the tick falls
    // through to the later checks.
    if (Has(step.status, TS_WAITING_SHOW) && in.clockSeat == kOwnSeat) {
      step.status &= ~static_cast<DWORD>(TS_WAITING_SHOW);
      act.push_back(PollAction::kAnswerShowNo);
      return step;
    }
    if (Has(step.status, TS_WAITING_SHOW_LL) && in.clockSeat == kOwnSeat) {
      step.status &= ~static_cast<DWORD>(TS_WAITING_SHOW_LL);
      act.push_back(PollAction::kAnswerShowLLNo);
      return step;
    }
    if (Has(step.status, TS_WAITING_MINGPAI)) {
      // Whatever other bits it had, the word is the play's wait alone afterwards.
      step.status = TS_WAITING_THROW;
      // Idle lets the next tick start whatever the new word calls for.
      step.waitState = eTimerIdle;
      act.push_back(PollAction::kEndMingPai);
      return step;
    }
    if (Has(step.status, TS_WAITING_MINGPAI_HAND)) {
      step.status = (step.status & ~static_cast<DWORD>(TS_WAITING_MINGPAI_HAND)) | TS_WAITING_THROW;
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
  // The order is the priority: a question still open holds back the countdowns, the turn clock and
  // the bid dialog.
  const DWORD s = step.status;
  PollAction start;
  if (Has(s, TS_WAITING_SHOW)) {
    start = PollAction::kStartShowQuestion;
  } else if (Has(s, TS_WAITING_SHOW_LL)) {
    start = PollAction::kStartShowLLQuestion;
  } else if (Has(s, TS_WAITING_MINGPAI)) {
    start = PollAction::kStartMingPaiCountdown;
  } else if (Has(s, TS_WAITING_MINGPAI_HAND | TS_WAITING_THROW)) {
    start = PollAction::kStartMingPaiHandCountdown;
  } else if (s == TS_TURN_LEAD || s == TS_TURN_FOLLOW) {
    start = PollAction::kStartTurnClock;
  } else if (Has(s, TS_BIDDING)) {
    start = PollAction::kOpenBidDialog;
  } else {
    return step;  // a word with none of the handled bits: the poll runs on without effect
  }
  // Marked running in the same step, so the next tick can't start it a second time.
  step.waitState = eTimerRunning;
  act.push_back(start);
  return step;
}

// Acceptance wins whatever the corrected count is.
PlayOutcome DecidePlayOutcome(bool accepted, int correctedCount, bool resendAllowed) {
  if (accepted) return PlayOutcome::kAccepted;
  if (correctedCount > 0 && resendAllowed) return PlayOutcome::kReselect;
  return PlayOutcome::kResync;
}
