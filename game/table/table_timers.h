// The decisions of the table view's timers, apart from the window: the per-turn clock, the
// status countdowns, the status poll that turns the table's status word into countdowns,
// questions and the bid dialog, the automatic play after a time-out and the play made for the
// next chair when his does not come. Each function takes what the view knows at one tick and
// says what the tick does; the view carries it out on its seat painter, card board and table
// state. Seats are screen seats (3 the own chair, 0 the next one).
#pragma once

#include "platform/compat/wintypes.h"

#include <vector>

// The status poll's phase (the view's m_nWaitState).
enum TableWaitState : int {
  eTimerIdle = 0,     // the poll may start something
  eTimerRunning = 1,  // the poll has started something; it waits for a notification or expiry
  eTimerOver = 2,     // a status countdown has run out
};

// The view's timers beside the per-turn clock (the framework's kClockTimerId) and the card
// board's automatic pass (kAutoPassTimer) and wait for the next chair (kPlayForNextTimer).
constexpr UINT kSeeCardsTimer = 7;
constexpr UINT kSeeCardsMillis = 15000;
constexpr UINT kStatusPollTimer = 9;
constexpr UINT kStatusPollMillis = 100;
constexpr UINT kStatusPollSoonMillis = 10;  // after the end of the deal and a restore
constexpr UINT kStatusCountdownTimer = 10;
constexpr UINT kMingPaiCountdownTimer = 12;
constexpr UINT kCountdownMillis = 1000;     // kStatusCountdownTimer and kMingPaiCountdownTimer
constexpr UINT kPlayForNextMillis = 5000;   // kPlayForNextTimer
constexpr UINT kWaitBannerTimer = 22;
constexpr UINT kWaitBannerMillis = 500;

// The user's automatic play: his turn is played when his clock, which starts at 30 for an
// automatic player, shows this (two seconds in), never at the clock's end.
constexpr int kAutoPlayAtSeconds = 28;
// The last seconds of the own clock are spoken: sound 29000 + seconds below this.
constexpr int kSpokenSeconds = 7;
constexpr UINT kFirstSecondSound = 29000;

// ---- the per-turn clock (kClockTimerId) -----------------------------------------------------

struct TurnClockInput {
  bool turnClock = false;  // the seat painter's clock is the turn clock
  int seconds = 0;         // its seconds before the tick
  int clockSeat = 0;
  bool countdownVoice = false;
  bool autoPlay = false;
};

struct TurnClockStep {
  bool counted = false;  // a second went: the digits are repainted
  int seconds = 0;       // after the tick
  UINT sound = 0;        // 0: none; else played with flags 1
  bool autoPlay = false; // the view calls AutoPlayOnTimeout
};

TurnClockStep TurnClockTick(const TurnClockInput& in);

// ---- the status countdowns (kStatusCountdownTimer and kMingPaiCountdownTimer) ----------------

struct CountdownStep {
  bool counted = false;  // a second went: the digits are repainted
  int seconds = 0;
  bool over = false;     // the wait state becomes eTimerOver and the timer stops
                         // (kMingPaiCountdownTimer then starts the poll)
};

// A countdown that stands at 0 ends at its tick: one started with no seconds would otherwise
// keep its timer running and never answer.
CountdownStep StatusCountdownTick(int seconds);

// ---- the automatic play and the play for the next chair ---------------------------------------

enum class AutoPlayAction {
  kNone,
  kWaitForNext,  // the next chair's clock ran out (the chair that plays just before the user's):
                 // kPlayForNextTimer at 5 s, its id with the card board
  kPlayLastCard, // the user leads: his last card as displayed, then the time-out counts
  kPass,         // the user follows: a pass, then the time-out counts
};

// clockRuns: the per-turn clock timer is running. playAwaited: the table waits for a play from
// the chair in turn; a turn clock that runs out at any other time (one resumed from the table
// record of a deal or a bidding) is nobody's turn, and plays, passes and counts nothing.
AutoPlayAction DecideAutoPlay(bool watching, bool clockRuns, bool playAwaited, int clockSeat, bool leads);

// A click ends the user's automatic play while his own clock runs on the automatic player's
// seconds: it goes on with what is left of the turn's own seconds, which the server counts, so
// that it runs out here before the server acts for him; at least one second. A clock that stands
// at 0, or a record without turn seconds, leaves the countdown as it is.
int TurnSecondsAfterAutoPlayEnds(int countdown, int turnSeconds);

enum class PlayForNextAction { kNone, kThrowFor, kPassFor };

// kPlayForNextTimer: acts only for a tick whose id the card board holds (the caller kills it then), while
// the clock runs at seat 0 and stands at 0 seconds; a play without cards when that seat leads.
PlayForNextAction DecidePlayForNext(bool idHeld, bool clockRuns, bool watching, int clockSeat, int seconds,
                                    bool leads);

// ---- the status poll (kStatusPollTimer) -------------------------------------------------------

enum class PollAction {
  kKillStatusCountdown,      // kStatusCountdownTimer
  kHideClock,                // the clock's digits off, the clock repainted
  kAnswerShowNo,             // the user's show question expired: answer no
  kAnswerShowLLNo,           // the question to the chair in turn expired at the own seat
  kEndMingPai,               // sounds 2028 and 2008, the announced banker's hand laid out again
  kEndMingPaiHand,           // every thrown area cleared, sounds 2028 and 2008
  kStopPoll,                 // kStatusPollTimer ends: nothing to wait for
  kStartShowQuestion,        // the user's question: countdown at seat 3, kStatusCountdownTimer, buttons 1072/1073
  kStartShowLLQuestion,      // the question to the chair in turn: its countdown, kStatusCountdownTimer, 1078/1079
  kStartMingPaiCountdown,    // 5 s at the seat in turn (kMingPaiCountdownTimer counts them)
  kStartMingPaiHandCountdown,// thrown areas cleared, 5 s hidden at the seat in turn, kStatusCountdownTimer
  kStartTurnClock,           // the turn clock of the chair in turn, the play buttons at seat 3
  kOpenBidDialog,            // the bid dialog for a new bidding
};

struct StatusPollInput {
  int waitState = eTimerIdle;
  DWORD status = 0;
  int clockSeat = 0;  // where the seat painter's clock stands
};

struct StatusPollStep {
  std::vector<PollAction> actions;  // in order, after the status below is stored
  DWORD status = 0;                 // the status word after the tick's own changes
  int waitState = eTimerIdle;       // as the tick leaves it (an answer sets idle itself)
};

StatusPollStep StatusPollTick(const StatusPollInput& in);

// ---- a play and its reply ---------------------------------------------------------------------

enum class PlayOutcome {
  kAccepted,  // reply 10: the table follows the play
  kReselect,  // reply 221100: the corrected cards are selected and sent again
  kResync,    // anything else: the table record is asked for again
};

// correctedCount: the cards of a corrected play (0 for none); resendAllowed: the corrections in
// a row are still below their limit, else a correction resynchronises too.
PlayOutcome DecidePlayOutcome(bool accepted, int correctedCount, bool resendAllowed);
