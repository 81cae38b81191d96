// The table view's timers as tables of one tick each, and the status poll driven through a
// round's phases with injected ticks.
#include <gtest/gtest.h>

#include <vector>

#include "game/model/table_state.h"
#include "game/table/table_timers.h"

namespace {

// Checks the decisions behind the table's timers as plain calls that take values and return what
// should happen, so no window or real timer is needed. A turn clock's tick reports when automatic
// play is due, DecideAutoPlay turns a clock that ran out into an action by seat, and
// DecidePlayForNext settles the wait for the next seat. The status poll works on a wait state and
// a status word, and each step hands back both for the next call. Seat 3 is the user's own, 0 the
// next, 1 the opposite and 2 the previous one.
struct TurnClockCase {
  const char* what;
  TurnClockInput in;
  bool counted;
  // Seconds left after the tick; an uncounted tick hands back its input, so 10 stays 10.
  int seconds;
  // 0 for silence, otherwise 29000 plus the seconds left: 7 to 6 gives 29006, and 1 to 0 gives
  // 29000.
  UINT sound;
  bool autoPlay;
};

// The rows pin the edges. Speech starts at 6 seconds left, and only for seat 3 with the voice on.
// In automatic play the user's own turn plays on reaching 28 and no longer at 0, while other seats
// still report their end at 0.
const TurnClockCase kTurnClockCases[] = {
    {"not the turn clock", {false, 10, 3, true, false}, false, 10, 0, false},
    {"stands at 0", {true, 0, 3, true, false}, false, 0, 0, false},
    {"8 to 7 is not spoken", {true, 8, 3, true, false}, true, 7, 0, false},
    {"7 to 6 is spoken", {true, 7, 3, true, false}, true, 6, 29006, false},
    {"the last second is spoken and plays", {true, 1, 3, true, false}, true, 0, 29000, true},
    {"no voice, no sound", {true, 4, 3, false, false}, true, 3, 0, false},
    {"another seat is never spoken", {true, 4, 1, true, false}, true, 3, 0, false},
    {"another seat's end plays too", {true, 1, 1, true, false}, true, 0, 0, true},
    {"the next seat's end plays", {true, 1, 0, false, false}, true, 0, 0, true},
    {"automatic play: 30 to 29 waits", {true, 30, 3, false, true}, true, 29, 0, false},
    {"automatic play: 29 to 28 plays", {true, 29, 3, false, true}, true, 28, 0, true},
    {"automatic play: 28 to 27 waits", {true, 28, 3, false, true}, true, 27, 0, false},
    {"automatic play: nothing at 0", {true, 1, 3, true, true}, true, 0, 29000, false},
    {"automatic play is the user's: the next seat's end still plays", {true, 1, 0, false, true}, true, 0, 0, true},
    {"automatic play: another seat at 28 waits", {true, 29, 2, false, true}, true, 28, 0, false},
};

TEST(TurnClockTest, EachTickCountsSpeaksAndPlaysAsTheSeatAndModeSay) {
  for (const TurnClockCase& c : kTurnClockCases) {
    SCOPED_TRACE(c.what);
    const TurnClockStep step = TurnClockTick(c.in);
    EXPECT_EQ(step.counted, c.counted);
    EXPECT_EQ(step.seconds, c.seconds);
    EXPECT_EQ(step.sound, c.sound);
    EXPECT_EQ(step.autoPlay, c.autoPlay);
  }
}

// Feeds each result back in, as a running clock would. The start must be above 28, because the
// play is tied to the step from 29 to 28 and a clock starting lower would never pass it.
TEST(TurnClockTest, AnAutomaticTurnPlaysOnceFromThirtySeconds) {
  TurnClockInput in{true, CTableState::GetAutoPlayTurnSeconds(), 3, true, true};
  std::vector<int> playedAt;
  while (in.seconds > 0) {
    const TurnClockStep step = TurnClockTick(in);
    if (step.autoPlay) playedAt.push_back(step.seconds);
    in.seconds = step.seconds;
  }
  // Comparing the whole list checks the count as well as the moment: a second play on reaching 0
  // would add an entry and fail.
  EXPECT_EQ(playedAt, std::vector<int>{28});
  EXPECT_FALSE(TurnClockTick(in).counted) << "the clock stops at 0";
}

TEST(StatusCountdownTest, CountsToZeroThenIsOver) {
  CountdownStep step = StatusCountdownTick(2);
  EXPECT_TRUE(step.counted);
  EXPECT_EQ(step.seconds, 1);
  EXPECT_FALSE(step.over);
  // The tick that reaches 0 already reports the end, so a countdown of n seconds takes n ticks,
  // not n + 1.
  step = StatusCountdownTick(1);
  EXPECT_EQ(step.seconds, 0);
  EXPECT_TRUE(step.over);
  step = StatusCountdownTick(0);
  EXPECT_FALSE(step.counted) << "a countdown with no seconds ends at its first tick";
  EXPECT_TRUE(step.over);
}

struct AutoPlayCase {
  const char* what;
  bool watching, clockRuns, playAwaited;
  int seat;
  bool leads;
  AutoPlayAction action;
};

// A watcher, a stopped clock or a play that is not awaited each rule out an action, even at seats
// 3 and 0, which otherwise have one. Whether the seat leads chooses between playing and passing at
// the own seat, since a leader cannot pass.
const AutoPlayCase kAutoPlayCases[] = {
    {"own seat leading plays the last card", false, true, true, 3, true, AutoPlayAction::kPlayLastCard},
    {"own seat following passes", false, true, true, 3, false, AutoPlayAction::kPass},
    {"the next seat waits 5 s for its play", false, true, true, 0, false, AutoPlayAction::kWaitForNext},
    {"the opposite seat: nothing", false, true, true, 1, false, AutoPlayAction::kNone},
    {"the previous seat: nothing", false, true, true, 2, true, AutoPlayAction::kNone},
    {"a watcher's own seat: nothing", true, true, true, 3, true, AutoPlayAction::kNone},
    {"a watcher's next seat: nothing", true, true, true, 0, false, AutoPlayAction::kNone},
    {"no clock: nothing", false, false, true, 3, true, AutoPlayAction::kNone},
    {"own seat while no play is awaited: nothing", false, true, false, 3, true, AutoPlayAction::kNone},
    {"the next seat while no play is awaited: nothing", false, true, false, 0, false, AutoPlayAction::kNone},
};

TEST(AutoPlayTest, WhatAClockThatRanOutDoes) {
  for (const AutoPlayCase& c : kAutoPlayCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecideAutoPlay(c.watching, c.clockRuns, c.playAwaited, c.seat, c.leads), c.action);
  }
}

// The seconds gone are 30 less the countdown: at 29 one is gone, so a turn of 10 has 9 left. The
// two zero rows need their own handling, because the subtraction and the minimum of one would
// otherwise turn a countdown of 0 into 1 and start a finished clock again.
TEST(AutoPlayTest, AClickThatEndsItLeavesWhatIsLeftOfTheTurnsOwnSeconds) {
  const struct {
    int countdown, turnSeconds, after;
  } cases[] = {
      {30, 10, 10}, {29, 10, 9},  // the turn's seconds less the one gone
      {29, 30, 29},               // the turn's own clock is the automatic one
      {29, 45, 44},               // a longer turn keeps its seconds
      {29, 1, 1},                 // at least one, so that the clock still runs out
      {0, 10, 0},                 // a clock that ran out stays there
      {29, 0, 29},                // a record without turn seconds: as it is
  };
  for (const auto& c : cases)
    EXPECT_EQ(TurnSecondsAfterAutoPlayEnds(c.countdown, c.turnSeconds), c.after) << c.countdown << " of " << c.turnSeconds;
}

struct PlayForNextCase {
  const char* what;
  bool idHeld, clockRuns, watching;
  int seat, seconds;
  bool leads;
  PlayForNextAction action;
};

// The wait may end after the table has moved on, so the conditions are checked again then. A clock
// at another seat, or one showing 12 seconds, means the awaited play came or a new turn began, and
// acting then would play for the wrong turn.
const PlayForNextCase kPlayForNextCases[] = {
    {"leading: a play without cards", true, true, false, 0, 0, true, PlayForNextAction::kThrowFor},
    {"following: a pass", true, true, false, 0, 0, false, PlayForNextAction::kPassFor},
    {"a stale tick", false, true, false, 0, 0, true, PlayForNextAction::kNone},
    {"his play came: the clock moved on", true, true, false, 1, 0, false, PlayForNextAction::kNone},
    {"the clock restarted", true, true, false, 0, 12, false, PlayForNextAction::kNone},
    {"no clock", true, false, false, 0, 0, false, PlayForNextAction::kNone},
    {"a watcher", true, true, true, 0, 0, false, PlayForNextAction::kNone},
    {"the own seat", true, true, false, 3, 0, false, PlayForNextAction::kNone},
};

TEST(PlayForNextTest, OnlyAtSeatZeroWithZeroSeconds) {
  for (const PlayForNextCase& c : kPlayForNextCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecidePlayForNext(c.idHeld, c.clockRuns, c.watching, c.seat, c.seconds, c.leads), c.action);
  }
}

using A = PollAction;

struct PollCase {
  const char* what;
  int waitState;
  // A word of bits, but the turn clock needs the exact values 0x101 or 0x301; the pauses and
  // questions are recognised by their bit even with others set, as in 0x8301.
  DWORD status;
  int clockSeat;
  std::vector<PollAction> actions;
  DWORD statusAfter;
  int waitAfter;
};

// Two endings differ in how they rewrite the status. Open cards replace the whole word: 0x8301
// becomes 0x100, whereas clearing only 0x8000 would leave 0x301 and start the clock at the next
// idle tick. Open hands drop 0x20000 and add 0x100, so 0x20001 becomes 0x101, which does start it.
const PollCase kPollCases[] = {
    {"0x101 starts the turn clock", eTimerIdle, 0x101, 2, {A::kStartTurnClock}, 0x101, eTimerRunning},
    {"0x301 starts the turn clock", eTimerIdle, 0x301, 2, {A::kStartTurnClock}, 0x301, eTimerRunning},
    {"0x100 alone starts nothing", eTimerIdle, 0x100, 2, {}, 0x100, eTimerIdle},
    {"0x40101 is no exact turn value", eTimerIdle, 0x40101, 2, {}, 0x40101, eTimerIdle},
    {"the own question before the other", eTimerIdle, 0x6000, 2, {A::kStartShowQuestion}, 0x6000, eTimerRunning},
    {"the question to the chair in turn", eTimerIdle, 0x4000, 2, {A::kStartShowLLQuestion}, 0x4000, eTimerRunning},
    {"the banker's open cards", eTimerIdle, 0x8000, 2, {A::kStartMingPaiCountdown}, 0x8000, eTimerRunning},
    {"open hands without a play awaited", eTimerIdle, 0x20000, 2, {}, 0x20000, eTimerIdle},
    {"open hands with a play awaited", eTimerIdle, 0x20100, 2, {A::kStartMingPaiHandCountdown}, 0x20100,
     eTimerRunning},
    {"bidding", eTimerIdle, 0x3, 2, {A::kOpenBidDialog}, 0x3, eTimerRunning},
    {"0 stops the poll", eTimerIdle, 0, 2, {A::kStopPoll}, 0, eTimerIdle},
    {"running: nothing new", eTimerRunning, 0x101, 3, {}, 0x101, eTimerRunning},
    {"running: 0 stops the poll", eTimerRunning, 0, 3, {A::kStopPoll}, 0, eTimerRunning},
    {"over at the own question: answer no", eTimerOver, 0x2000, 3,
     {A::kKillStatusCountdown, A::kHideClock, A::kAnswerShowNo}, 0, eTimerOver},
    {"over at the other question: answer no", eTimerOver, 0x4000, 3,
     {A::kKillStatusCountdown, A::kHideClock, A::kAnswerShowLLNo}, 0, eTimerOver},
    {"over at another seat's question: nothing more", eTimerOver, 0x4000, 1,
     {A::kKillStatusCountdown, A::kHideClock}, 0x4000, eTimerOver},
    {"over with open cards: exactly 0x100", eTimerOver, 0x8301, 1,
     {A::kKillStatusCountdown, A::kHideClock, A::kEndMingPai}, 0x100, eTimerIdle},
    {"over with open hands: the play awaited", eTimerOver, 0x20001, 1,
     {A::kKillStatusCountdown, A::kHideClock, A::kEndMingPaiHand}, 0x101, eTimerIdle},
    {"over with nothing to wait for", eTimerOver, 0, 1, {A::kKillStatusCountdown, A::kHideClock, A::kStopPoll}, 0,
     eTimerOver},
};

TEST(StatusPollTest, OneTickOfEachStatusAndPhase) {
  for (const PollCase& c : kPollCases) {
    SCOPED_TRACE(c.what);
    const StatusPollStep step = StatusPollTick({c.waitState, c.status, c.clockSeat});
    // Vector equality also fixes the order: the countdown is killed and the clock hidden before an
    // answer or the end of a pause.
    EXPECT_EQ(step.actions, c.actions);
    EXPECT_EQ(step.status, c.statusAfter);
    EXPECT_EQ(step.waitState, c.waitAfter);
  }
}

// The phases after the auction as the notifications and timers bring them: the banker's cards
// lie open for 5 s on kMingPaiCountdownTimer, the poll ends the pause, then the end of the deal starts the clock.
TEST(StatusPollTest, TheOpenCardPauseEndsInThePlayAndTheClock) {
  DWORD status = 0x8000;  // the end of the auction
  int wait = eTimerRunning;
  int seconds = 5;
  int ticks = 0;
  for (;;) {  // kMingPaiCountdownTimer
    const CountdownStep step = StatusCountdownTick(seconds);
    seconds = step.seconds;
    ++ticks;
    // Only the expired state lets the poll end the pause; while the countdown runs, a poll with a
    // nonzero status does nothing.
    if (step.over) {
      wait = eTimerOver;
      break;
    }
  }
  EXPECT_EQ(ticks, 5);
  StatusPollStep poll = StatusPollTick({wait, status, 1});
  // Only the last action is checked, since killing the countdown and hiding the clock come before
  // it.
  EXPECT_EQ(poll.actions.back(), A::kEndMingPai);
  status = poll.status;
  wait = poll.waitState;
  EXPECT_EQ(status, 0x100u);
  // The wait state is idle again here, so it is the status alone that holds the clock back.
  poll = StatusPollTick({wait, status, 1});
  EXPECT_TRUE(poll.actions.empty()) << "0x100 waits for the end of the deal";
  status = 0x101;  // the deal is over
  poll = StatusPollTick({wait, status, 1});
  EXPECT_EQ(poll.actions, std::vector<PollAction>{A::kStartTurnClock});
  // Passes the state returned by the last step, now running. The local wait is still idle and
  // would start the clock a second time.
  poll = StatusPollTick({poll.waitState, status, 1});
  EXPECT_TRUE(poll.actions.empty()) << "the clock is started once";
}

// A refused play is selected again only when the second argument is above 0 and the third still
// allows it; with 0 there is nothing to select, so the table is synchronised again even though a
// correction would be allowed.
TEST(PlayOutcomeTest, AcceptedCorrectedOrResynchronised) {
  EXPECT_EQ(DecidePlayOutcome(true, 0, true), PlayOutcome::kAccepted);
  EXPECT_EQ(DecidePlayOutcome(false, 4, true), PlayOutcome::kReselect);
  EXPECT_EQ(DecidePlayOutcome(false, 4, false), PlayOutcome::kResync) << "corrections have a limit";
  EXPECT_EQ(DecidePlayOutcome(false, 0, true), PlayOutcome::kResync);
}

}  // namespace
