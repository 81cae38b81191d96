/*
 * Runs one table through its rounds: it seats users, checks and starts a round, keeps turn, time
 * and status, and turns the outcome into score and deposit changes, fees, levels and settlement
 * rows. m_users owns the players and lookers, while m_seatUser and m_lookers hold plain pointers
 * into it, so they have to be cleared along with it. StartGame fixes the settings, start flags and
 * multipliers that the scoring code reads later. SettleRound must come before OnRoundEnd, whose
 * Reset(FALSE) wipes the result kind, points and factors that a result is filled from.
 */
#include "rules/table_engine.h"

#include "rules/game_utils.h"
#include "rules/rules_clock.h"
#include "netlib/core/sys_routines.h"

#include <algorithm>
#include <climits>
#include <cstring>

// The chair count is clamped to 1..kMaxSeats, so loops over m_chairs stay inside the per-seat
// arrays and the remainders in SeatBefore and SeatAfter never divide by zero.
CTableEngine::CTableEngine(const TableEngineArgs& args)
    : m_tableId(args.tableId),
      m_roomValue(args.roomValue),
      m_levelUnit(args.levelUnit),
      m_chairs(std::clamp(args.chairs, 1, kMaxSeats)),
      m_options(args.options),
      m_stored(args.stored),
      m_seatCounterLimit(args.seatCounterLimit) {
  std::fill(std::begin(m_teamId), std::end(m_teamId), -1);
  ReturnNothing();
  CTableEngine::Reset(TRUE);
}

// The qualified name calls this class's own Reset without virtual dispatch, as the constructor
// does; the derived part of the object no longer exists here.
CTableEngine::~CTableEngine() { CTableEngine::Reset(TRUE); }

// ---- seating (the server's side) ----

BOOL CTableEngine::SeatPlayer(std::unique_ptr<TableUser> user, int seat) {
  // An id may be at the table once, as player or as looker, because m_users is keyed by it. On
  // refusal the user object is destroyed with the parameter, so the caller can't use it again.
  if (!user || user->userId == 0 || !IsValidSeat(seat) || m_seatUser[seat] || m_users.count(user->userId)) {
    return FALSE;
  }
  user->looker = FALSE;
  // The plain pointer is taken before the move, which leaves user empty; the map entry keeps the
  // object in place for m_seatUser.
  TableUser* raw = user.get();
  m_users[raw->userId] = std::move(user);
  m_seatUser[seat] = raw;
  m_joinTime[seat] = RulesTickCount();
  m_seatFlags[seat] = raw->flags;
  m_seatFlags2[seat] = raw->flags2;
  return TRUE;
}

// A seat can have several lookers, and it needs no seated player to be watched.
BOOL CTableEngine::AddLooker(std::unique_ptr<TableUser> user, int seat) {
  if (!user || user->userId == 0 || !IsValidSeat(seat) || m_users.count(user->userId)) return FALSE;
  user->looker = TRUE;
  TableUser* raw = user.get();
  m_users[raw->userId] = std::move(user);
  m_lookers[seat][raw->userId] = raw;
  return TRUE;
}

TableUser* CTableEngine::SeatedPlayer(int seat) const { return IsValidSeat(seat) ? m_seatUser[seat] : nullptr; }

// ---- lifecycle ----

void CTableEngine::ClearRoundValues() {
  // Clears what belongs to one round. The banker, round number, teams, settings, start flags and
  // base score are left alone, so they outlive Reset(FALSE).
  std::memset(m_roundId, 0, sizeof m_roundId);
  std::memset(m_dice, 0, sizeof m_dice);
  m_status = 0;
  m_statusTime = RulesTickCount();
  m_activeSeat = -1;
  m_turnTime = m_activeSince = 0;
  m_gameStartTime = 0;
  for (int s = 0; s < kMaxSeats; ++s) {
    m_timeUsed[s] = 0;
    std::fill(std::begin(m_seatCounters[s]), std::end(m_seatCounters[s]), 0);
    m_seatState[s] = 0;
    m_pointsWon[s] = 0;
    m_seatFactor[s] = 0;
    m_seatCounter[s] = 0;
  }
  m_resultKind = 0;
  m_savedResult.clear();
  m_savedResultSeat = -1;
}

// With full FALSE only the round's values go and the users keep their seats, which is how
// OnRoundEnd moves on to the next round; TRUE empties the table and starts its round count again
// at 0.
void CTableEngine::Reset(BOOL full) {
  if (full) {
    // The pointer holders are emptied before m_users destroys the users they point to.
    for (auto& lookers : m_lookers) lookers.clear();
    std::fill(std::begin(m_seatUser), std::end(m_seatUser), nullptr);
    m_users.clear();
    std::fill(std::begin(m_seatFlags), std::end(m_seatFlags), 0);
    std::fill(std::begin(m_seatFlags2), std::end(m_seatFlags2), 0);
    m_startFlag2 = m_startFlag4 = m_startFlag4000 = FALSE;
    m_settings = {};
    m_baseScore = m_secondMultiplier = 0;
    m_counter = m_round = m_banker = 0;
    m_lastResultFlags = 0;
    std::fill(std::begin(m_teamId), std::end(m_teamId), -1);
    std::fill(std::begin(m_joinTime), std::end(m_joinTime), 0);
    m_resetTime = RulesTickCount();
  }
  ClearRoundValues();
}

void CTableEngine::ResetAll() { Reset(TRUE); }

void CTableEngine::ClearSeatValues(int seat) {
  m_seatFlags[seat] = m_seatFlags2[seat] = 0;
  m_seatCleared[seat] = 0;
  m_joinTime[seat] = 0;
  m_teamId[seat] = -1;
  m_timeUsed[seat] = 0;
  std::fill(std::begin(m_seatCounters[seat]), std::end(m_seatCounters[seat]), 0);
  m_seatState[seat] = 0;
  m_pointsWon[seat] = 0;
  m_seatFactor[seat] = 0;
  m_seatCounter[seat] = 0;
}

// Drops the seat's pointers and values but deletes nobody: the users remain owned by m_users until
// the caller erases them. The test is against kMaxSeats, so seats beyond m_chairs can be cleared
// too.
void CTableEngine::ClearSeat(int seat) {
  if (seat < 0 || seat >= kMaxSeats) return;
  m_seatUser[seat] = nullptr;
  m_lookers[seat].clear();
  ClearSeatValues(seat);
}

void CTableEngine::ResetRoundState() {
  // Unlike Reset(FALSE), this drops the settings, start flags and base score, yet leaves the
  // per-seat points and counters, the dice, the round id and the game start time as they are.
  m_startFlag2 = m_startFlag4 = m_startFlag4000 = FALSE;
  m_settings = {};
  m_baseScore = m_secondMultiplier = 0;
  m_lastResultFlags = 0;
  m_status = 0;
  m_statusTime = RulesTickCount();
  m_activeSeat = -1;
  m_turnTime = m_activeSince = 0;
  m_resultKind = 0;
  m_savedResult.clear();
  m_savedResultSeat = -1;
  m_resetTime = RulesTickCount();
}

// ---- users and seats ----

void CTableEngine::RemoveLooker(DWORD id, int seat) {
  if (seat >= 0 && seat < kMaxSeats) m_lookers[seat].erase(id);
  // Only a looker-on goes: deleting a seated player here would leave its seat pointing nowhere.
  if (FindLooker(id)) m_users.erase(id);
}

// With deleteIt FALSE the id only disappears from the looker lists; the user stays in m_users, and
// a seated player keeps the seat.
void CTableEngine::RemoveUser(DWORD id, BOOL deleteIt) {
  for (auto& lookers : m_lookers) lookers.erase(id);
  if (!deleteIt) return;
  for (int s = 0; s < kMaxSeats; ++s) {
    if (m_seatUser[s] && m_seatUser[s]->userId == id) ClearSeat(s);  // never keep a pointer to a deleted user
  }
  m_users.erase(id);
}

// Returns the seat that was freed, or -1 when the id sat nowhere. The user is handed to the caller
// only when deleteIt is FALSE and released is given; in the other cases erasing the map entry
// destroys it. Lookers are left untouched.
int CTableEngine::RemovePlayer(DWORD id, BOOL deleteIt, std::unique_ptr<TableUser>* released) {
  int seat = -1;
  for (int s = 0; s < kMaxSeats; ++s) {
    if (m_seatUser[s] && m_seatUser[s]->userId == id) {
      seat = s;
      break;
    }
  }
  auto it = m_users.find(id);
  if (it != m_users.end() && !it->second->looker) {
    if (!deleteIt && released) *released = std::move(it->second);
    m_users.erase(it);
  }
  // The seat still holds the old pointer at this point; ClearSeat only overwrites it and never
  // reads through it.
  if (seat >= 0) ClearSeat(seat);
  return seat;
}

BOOL CTableEngine::IsPlayer(DWORD id) const { return FindPlayer(id) != nullptr; }
BOOL CTableEngine::IsLooker(DWORD id) const { return FindLooker(id) != nullptr; }
BOOL CTableEngine::IsValidSeat(int seat) const { return seat >= 0 && seat < m_chairs; }

TableUser* CTableEngine::FindPlayer(DWORD id) const {
  auto it = m_users.find(id);
  return it != m_users.end() && !it->second->looker ? it->second.get() : nullptr;
}

TableUser* CTableEngine::FindLooker(DWORD id) const {
  auto it = m_users.find(id);
  return it != m_users.end() && it->second->looker ? it->second.get() : nullptr;
}

int CTableEngine::MarkSeat(int seat) {
  if (IsValidSeat(seat)) m_seatState[seat] |= 2;
  return seat;
}

// ---- teams ----

int CTableEngine::AssignTeams() {
  // Each chair becomes a team of its own, so the number of teams equals the number of chairs.
  for (int s = 0; s < m_chairs; ++s) m_teamId[s] = s;
  return m_chairs;
}

int CTableEngine::TeamsAfterRound(const TableResult*, int) { return 0; }

// Counts a team at its first seat only, by looking back over the lower seats; seats with team -1
// are skipped. Teams 0, 1, 0, -1 give 2.
int CTableEngine::CountTeams() const {
  int count = 0;
  for (int s = 0; s < m_chairs; ++s) {
    if (m_teamId[s] == -1) continue;
    bool seen = false;
    for (int t = 0; t < s; ++t) seen = seen || m_teamId[t] == m_teamId[s];
    count += !seen;
  }
  return count;
}

int CTableEngine::CountTeamMembers(int team) const {
  int count = 0;
  for (int s = 0; s < m_chairs; ++s) count += m_teamId[s] == team;
  return count;
}

int CTableEngine::CountOtherTeamMembers(int team) const {
  int count = 0;
  for (int s = 0; s < m_chairs; ++s) count += m_teamId[s] != team && m_teamId[s] != -1;
  return count;
}

// Walks down the seat numbers from the one before seat and stops on coming back to it, so seat
// itself is never the answer. With 4 chairs and seat 1 the order is 0, 3, 2.
int CTableEngine::NextTeammate(int seat, int team) const {
  if (!IsValidSeat(seat)) return -1;
  for (int s = SeatBefore(seat); s != seat; s = SeatBefore(s)) {
    if (m_teamId[s] == team) return s;
  }
  return -1;
}

// Walks like NextTeammate. A seat without a team (-1) counts as an opponent of a real team here,
// whereas CountOtherTeamMembers leaves it out.
int CTableEngine::NextOpponent(int seat, int team) const {
  if (!IsValidSeat(seat)) return -1;
  for (int s = SeatBefore(seat); s != seat; s = SeatBefore(s)) {
    if (m_teamId[s] != team) return s;
  }
  return -1;
}

// Gives -v for one and the same seat, 1 for seats of different teams, and 0 for teammates or an
// invalid seat. Equality is tested first, so two equal invalid numbers also give -v.
int CTableEngine::IsOpponentSeat(int a, int b, int v) const {
  if (a == b) return -v;
  if (!IsValidSeat(a) || !IsValidSeat(b)) return 0;
  return m_teamId[a] != m_teamId[b] ? 1 : 0;
}

// ---- turns ----

// A seat of the table steps without dividing; any other value folds onto the table first.
int CTableEngine::SeatBefore(int seat) const {
  if (seat >= 0 && seat < m_chairs) return seat == 0 ? m_chairs - 1 : seat - 1;
  // The remainder of a negative number is negative in C++, hence the added m_chairs. With 4
  // chairs, -1 stands for seat 3: -1 + 4 - 1 = 2, the seat before it.
  return ((seat % m_chairs) + m_chairs - 1) % m_chairs;
}
int CTableEngine::SeatAfter(int seat) const {
  if (seat >= 0 && seat < m_chairs) return seat + 1 == m_chairs ? 0 : seat + 1;
  return ((seat % m_chairs) + m_chairs + 1) % m_chairs;
}

// Naming the seat that is already active changes nothing, so its clock runs on; RestartTurnTimer
// is the way to give it a fresh turn time.
int CTableEngine::SetActiveSeat(int seat) {
  if (seat == m_activeSeat) return seat;
  DWORD now = RulesTickCount();
  // The outgoing seat is charged for its time before the change. The unsigned subtraction stays
  // right when the tick count wraps between the two readings.
  if (IsValidSeat(m_activeSeat)) m_timeUsed[m_activeSeat] += now - m_activeSince;
  m_activeSeat = seat;
  m_turnTime = m_activeSince = now;
  return seat;
}

// Only the timeout clock restarts. m_activeSince keeps its value, so the time used by the active
// seat is still counted in full.
void CTableEngine::RestartTurnTimer() { m_turnTime = RulesTickCount(); }

// The round resets set the active seat to -1, so even a banker who had the last turn of the
// previous round gets new timers here.
int CTableEngine::ActivateBanker() {
  SetActiveSeat(m_banker);
  return m_activeSeat;
}

// An answer other than the seat passed in means that the active seat has run out of time. For 30
// seconds the turn must have lasted more than 30000 ms; at exactly 30000 the caller's own seat
// comes back.
int CTableEngine::GetTimedOutSeat(int seat, int seconds) {
  if (seat != m_activeSeat && RulesTickCount() - m_turnTime > static_cast<DWORD>(seconds) * 1000u) return m_activeSeat;
  return seat;
}

BOOL CTableEngine::IsWithinSecondsOfStart(int seconds) const {
  // A start time of 0 means no game has started since the last reset, and seconds 0 switches the
  // test off.
  return seconds != 0 && m_gameStartTime != 0 &&
         RulesTickCount() - m_gameStartTime < static_cast<DWORD>(seconds) * 1000u;
}

BOOL CTableEngine::SeatJoinedRecently(int seat, int seconds) const {
  if (!IsValidSeat(seat) || IsPlaying() || m_round != 0 || !m_startFlag4) return FALSE;
  return m_joinTime[seat] != 0 && RulesTickCount() - m_joinTime[seat] < static_cast<DWORD>(seconds) * 1000u;
}

// ---- status ----

DWORD CTableEngine::AddStatus(DWORD bits) {
  // The time is renewed even when the bits were already set, so m_statusTime marks the last call
  // rather than the last change.
  m_status |= bits;
  m_statusTime = RulesTickCount();
  return m_status;
}

DWORD CTableEngine::RemoveStatus(DWORD bits) {
  m_status &= ~bits;
  m_statusTime = RulesTickCount();
  return m_status;
}

void CTableEngine::SetStatus(DWORD value) {
  m_status = value;
  m_statusTime = RulesTickCount();
}

void CTableEngine::SetPlayingStatus() { AddStatus(TS_PLAYING); }
DWORD CTableEngine::ClearWaitingThrow() {
  m_statusTime = RulesTickCount();
  return m_status;
}
void CTableEngine::SetExtraStatus() { AddStatus(TS_EXTRA); }
void CTableEngine::ClearExtraStatus() { RemoveStatus(TS_EXTRA); }
BOOL CTableEngine::IsPlaying() const { return (m_status & TS_PLAYING) != 0; }
BOOL CTableEngine::IsIdle() const { return (m_status & TS_PLAYING) == 0; }

// ---- rounds ----

int CTableEngine::InitRound() {
  // The pick replaces whatever banker OnRoundEnd left in m_banker, and it must be made before
  // ActivateBanker gives that seat the turn.
  m_banker = ChooseBanker();
  return m_banker;
}

int CTableEngine::InitSeatPoints() { return 1; }

int CTableEngine::RollDice() {
  ::RollDice(m_dice[0][0], m_dice[0][1], 0);
  ::RollDice(m_dice[1][0], m_dice[1][1], 1);
  return 1;
}

int CTableEngine::ChooseBanker() { return RandomIndex(m_chairs); }
int CTableEngine::ChooseNextBanker(const TableResult*, int) { return RandomIndex(m_chairs); }

int CTableEngine::CountFirstRound() {
  if (m_round == 1) m_counter = 1;
  return m_counter;
}

int CTableEngine::AddResultCounter(const TableResult*, int) { return m_counter; }

BOOL CTableEngine::TryIncSeatCounter(int seat) {
  // The limit holds per round, as ClearRoundValues sets the counters back to 0. A limit of 0
  // refuses each call.
  if (!IsValidSeat(seat) || m_seatCounter[seat] >= m_seatCounterLimit) return FALSE;
  ++m_seatCounter[seat];
  return TRUE;
}

// Carries the finished round over to the next. The banker, team and counter steps and the result
// flags come before the reset, while the round's values still stand; m_lastResultFlags survives
// Reset(FALSE) and goes out in later snapshots.
int CTableEngine::OnRoundEnd(const TableResult* result, int seat) {
  m_banker = ChooseNextBanker(result, seat);
  TeamsAfterRound(result, seat);
  AddResultCounter(result, seat);
  m_lastResultFlags = GetResultFlags(result);
  Reset(FALSE);
  return 1;
}

// Bit 1 of the kind means the banker's team won, 4 or 8 that the other teams did; with kind 2
// nobody wins. With kind 8, banker 2 and one team per chair, seats 0, 1 and 3 are winners.
BOOL CTableEngine::IsSeatWinner(const TableResult* result, int /*x*/, int seat) const {
  if (!result || !IsValidSeat(seat) || !IsValidSeat(m_banker)) return FALSE;
  const bool bankerTeam = m_teamId[seat] == m_teamId[m_banker];
  if (result->kind & 1) return bankerTeam;
  if (result->kind & (4 | 8)) return !bankerTeam;
  return FALSE;
}

void CTableEngine::CopySeatFlags() {
  for (int s = 0; s < m_chairs; ++s) {
    if (!m_seatUser[s]) continue;
    m_seatFlags[s] = m_seatUser[s]->flags;
    m_seatFlags2[s] = m_seatUser[s]->flags2;
  }
}

// Returns 1, or a START_ code with outSeat naming the first seat that failed the check. Too many
// rounds is no seat's doing, so outSeat is left unset for that code. A null outSeat is allowed.
int CTableEngine::StartGame(int* outSeat, int stakeBase, int minDeposit, int feeUnit, int lossCap, int feePercent,
                            int capThreshold, int feeMode, int fixedFee, int stakeCap, int maxSeconds,
                            int requestedBase, int minScore, int maxScore, int maxPlays, int maxRounds) {
  int ignored = -1;
  if (!outSeat) outSeat = &ignored;
  // Every check comes before any change, so a refused start leaves the table as it was (the
  // round number and play counts included) and the next start still finds a valid banker.
  for (int s = 0; s < m_chairs; ++s) {
    if (!m_seatUser[s]) {
      *outSeat = s;
      return START_EMPTY_SEAT;
    }
  }
  // The users' flags may have changed since they sat down, so the seat copies are renewed before
  // the three tests below read them.
  CopySeatFlags();
  const BOOL flag2 = AllHaveFlag2(m_seatFlags, m_chairs);
  const BOOL flag4 = AllHaveFlag4(m_seatFlags, m_chairs);
  const BOOL flag4000 = AllHaveFlag4000(m_seatFlags, m_chairs);
  // The same condition decides below whether m_secondMultiplier is computed. While that multiplier
  // is 0, settlement leaves the users' deposits alone.
  const bool depositTest = flag4 && !(m_options & OPT_NO_DEPOSIT_TEST);
  if (depositTest) {
    for (int s = 0; s < m_chairs; ++s) {
      if (m_seatUser[s]->deposit < minDeposit) {
        *outSeat = s;
        return START_LOW_DEPOSIT;
      }
    }
  }
  for (int s = 0; s < m_chairs; ++s) {
    if (m_seatUser[s]->score < minScore) {
      *outSeat = s;
      return START_LOW_SCORE;
    }
    if (m_seatUser[s]->score > maxScore) {
      *outSeat = s;
      return START_HIGH_SCORE;
    }
  }
  for (int s = 0; s < m_chairs; ++s) {
    if (m_seatUser[s]->playCount >= maxPlays) {  // the count it would have exceeds the limit
      *outSeat = s;
      return START_TOO_MANY_PLAYS;
    }
  }
  // m_round counts the rounds already started: with maxRounds 10 the tenth starts at m_round 9 and
  // the next is refused.
  if (m_round >= maxRounds) return START_TOO_MANY_ROUNDS;

  // The settings and start flags must be in place before ComputeDepositStake, which reads the fee
  // mode, the stake cap and m_startFlag2. A maxSeconds of 0 or less becomes 60000.
  m_settings = {stakeBase, minDeposit, feeUnit, lossCap,  feePercent, capThreshold,
                feeMode,   fixedFee,   stakeCap, maxSeconds > 0 ? maxSeconds : 60000, minScore, maxScore};
  ++m_round;
  m_gameStartTime = RulesTickCount();
  m_startFlag2 = flag2;
  m_startFlag4 = flag4;
  m_startFlag4000 = flag4000;
  m_baseScore = ComputeBaseScore(requestedBase);
  if (depositTest) m_secondMultiplier = ComputeDepositStake(stakeBase);
  for (int s = 0; s < m_chairs; ++s) ++m_seatUser[s]->playCount;

  RollDice();
  InitRound();
  InitSeatPoints();
  SetPlayingStatus();
  ActivateBanker();
  AssignTeams();
  CountFirstRound();
  // A new id is made because the reset zeroed the last one; an id that is already set is kept.
  MakeUniqueIdIfEmpty(m_roundId);
  return 1;
}

// ---- records ----

int CTableEngine::FillSnapshot(void* outBytes, int size, int /*seat*/, BOOL /*watcher*/) {
  // Returns the record's size, or 0 without writing when the buffer is null or too small.
  if (!outBytes || size < kSnapshotSizeBase) return 0;
  TableSnapshot* out = static_cast<TableSnapshot*>(outBytes);
  std::memset(out, 0, sizeof *out);
  out->roomValue = m_roomValue;
  out->levelUnit = m_levelUnit;
  out->chairs = m_chairs;
  out->options = static_cast<int>(m_options);
  out->seatCounterLimit = m_seatCounterLimit;
  for (int s = 0; s < kMaxSeats; ++s) {
    out->seatCleared[s] = m_seatCleared[s];
    out->seatFlags[s] = static_cast<int>(m_seatFlags[s]);
    out->teamId[s] = m_teamId[s];
    out->timeUsed[s] = static_cast<int>(m_timeUsed[s]);
    out->seatCountersA[s] = m_seatCounters[s][0];
    out->seatCountersB[s] = m_seatCounters[s][1];
    out->seatState[s] = static_cast<int>(m_seatState[s]);
    out->pointsWon[s] = m_pointsWon[s];
    out->seatFactor[s] = m_seatFactor[s];
    out->seatCounter[s] = m_seatCounter[s];
  }
  out->startFlag2 = m_startFlag2;
  out->startFlag4 = m_startFlag4;
  out->startFlag4000 = m_startFlag4000;
  const int firstSettings[5] = {m_settings.stakeBase, m_settings.minDeposit, m_settings.feeUnit,
                                m_settings.lossCap, m_settings.feePercent};
  // The copy below takes the five settings as one block; if the record's array changes size, the
  // build stops here instead of the copy running over.
  static_assert(sizeof firstSettings == sizeof out->startSettings);
  std::memcpy(out->startSettings, firstSettings, sizeof firstSettings);
  out->counter = m_counter;
  out->round = m_round;
  out->banker = m_banker;
  std::memcpy(out->dice, m_dice, sizeof out->dice);
  out->status = static_cast<int>(m_status);
  out->activeSeat = m_activeSeat;
  out->baseScore = m_baseScore;
  out->secondMultiplier = m_secondMultiplier;
  out->resultKind = m_resultKind;
  // Measured from when the seat became active, so a restarted turn timer doesn't shorten it; 0
  // when no seat has the turn.
  out->activeMillis = IsValidSeat(m_activeSeat) ? static_cast<int>(RulesTickCount() - m_activeSince) : 0;
  out->lastResultFlags = m_lastResultFlags;
  out->anySeatFlagSet = AnySeatFlagSet();
  return kSnapshotSizeBase;
}

int CTableEngine::FillTableInfo(void*, int, int, BOOL) { return 0; }
int CTableEngine::FillStartInfo(void*, int, int, BOOL) { return 0; }

int CTableEngine::FillResultHook(TableResult* result) {
  if (result) std::fill(std::begin(result->hook), std::end(result->hook), 0);
  return 0;
}

// Expects a zeroed record: AddScores and ComputeFees add to the fields they find, and the flags
// are or-ed in. Must run while the round's kind, points and factors still stand.
int CTableEngine::FillResult(TableResult* out, int seat, int flag) {
  if (!out) return 0;
  out->kind = m_resultKind;
  out->chairs = m_chairs;
  out->round = m_round;
  out->banker = m_banker;
  for (int s = 0; s < kMaxSeats; ++s) {
    out->teams[s] = m_teamId[s];
    out->pointsWon[s] = m_pointsWon[s];
    out->seatFactors[s] = m_seatFactor[s];
  }
  out->baseScore = m_baseScore;
  out->secondMultiplier = m_secondMultiplier;
  for (int s = 0; s < m_chairs; ++s) {
    const TableUser* u = m_seatUser[s];
    out->scoreBefore[s] = u ? u->score : 0;
    out->depositBefore[s] = u ? u->deposit : 0;
    // A factor carries the sign of the seat's result: base score 5 and factor -2 give -10.
    out->baseTimesFactor[s] = m_baseScore * m_seatFactor[s];
    out->factorTimesMultiplier[s] = m_seatFactor[s] * m_secondMultiplier;
  }
  AddScores(out->baseTimesFactor, out->factorTimesMultiplier, out->scoreChange, out->depositChange);
  FillResultHook(out);
  // Needs out->kind and the teams, both of which are set above.
  out->seatWinner = IsSeatWinner(out, flag, seat);
  ComputeScores(out, seat, out->scoreChange, out->depositChange);
  if (m_startFlag4 && m_secondMultiplier) {
    // The order matters: losses are cut first, fees are then taken from the gains that remain, and
    // the balance check sees the final figures.
    LimitLossesToDeposits(out->depositBefore, out->depositChange);
    int total = ComputeFees(out->depositChange, out->fees);
    CheckScoreBalance(out->depositChange, out->fees, total);
  }
  // Levels follow from the score after the round, so this waits until ComputeScores has had its
  // say on scoreChange.
  ComputeLevels(out->scoreBefore, out->scoreChange, out->levelAfter);
  out->flags |= ResultFlagBitsA(out) | ResultFlagBitsB(out);
  return 1;
}

// ---- scoring ----

void CTableEngine::SetResultAgainstBanker(int, BOOL flag) { m_resultKind = flag ? 8 : 4; }
void CTableEngine::SetNeutralResult(int) { m_resultKind = 2; }

// A positive request is taken as it is; otherwise the base score is worked out from the seated
// players' scores, an empty seat counting as 0.
int CTableEngine::ComputeBaseScore(int requested) {
  if (requested > 0) return requested;
  int scores[kMaxSeats] = {};
  for (int s = 0; s < m_chairs; ++s) scores[s] = m_seatUser[s] ? m_seatUser[s]->score : 0;
  return GetStakeByLevel(scores, 0);
}

int CTableEngine::GetStakeByLevel(const int* scores, int x) { return LevelValueOfMin(scores, x, m_chairs, m_levelUnit); }

int CTableEngine::GetStakeByDeposit(const int* deposits, int r) { return StakeFromMinDeposit(deposits, r, m_chairs); }

int CTableEngine::ComputeDepositStake(int a) {
  int deposits[kMaxSeats] = {};
  for (int s = 0; s < m_chairs; ++s) deposits[s] = m_seatUser[s] ? m_seatUser[s]->deposit : 0;
  const int r = m_startFlag2 ? 0 : m_roomValue;
  int stake = a * GetStakeByDeposit(deposits, r);
  // The cap applies in fee modes 0 and 1 only, and a cap of 0 means none. With a = 10, a deposit
  // stake of 30 and a cap of 200, 300 becomes 200; in other modes it stays 300.
  if ((m_settings.feeMode == 0 || m_settings.feeMode == 1) && m_settings.stakeCap > 0) {
    stake = std::min(stake, m_settings.stakeCap);
  }
  return stake;
}

int CTableEngine::GetLevel(int value, int unit) const { return LevelOf(value, unit); }

int CTableEngine::ComputeLevels(const int* before, const int* change, int* out) const {
  for (int s = 0; s < m_chairs; ++s) out[s] = GetLevel(before[s] + change[s], m_levelUnit);
  return 1;
}

int CTableEngine::SumSeats(const int* values) const { return SumInts(values, m_chairs); }

// Cuts each loss to what may be lost and takes the shortfall back from the winners. The limit is
// the seat's own deposit with OPT_OWN_DEPOSIT_LIMIT, otherwise the smallest deposit at the table.
// The gains are copied beforehand, so the shares keep to the original wins when several losers
// fall short. Returns the new sum of the changes.
int CTableEngine::LimitLossesToDeposits(const int* deposits, int* changes) {
  int gains[kMaxSeats] = {};
  long long totalGain = 0;
  for (int s = 0; s < m_chairs; ++s) {
    gains[s] = std::max(changes[s], 0);
    totalGain += gains[s];
  }
  int smallest = INT_MAX;
  for (int s = 0; s < m_chairs; ++s) smallest = std::min(smallest, deposits[s]);
  const bool ownDeposit = (m_options & OPT_OWN_DEPOSIT_LIMIT) != 0;
  for (int s = 0; s < m_chairs; ++s) {
    const int limit = std::max(ownDeposit ? deposits[s] : smallest, 0);
    if (changes[s] >= -limit) continue;
    const long long shortfall = -static_cast<long long>(changes[s]) - limit;
    changes[s] = -limit;
    if (totalGain <= 0) continue;  // no winner to take the shortfall from
    for (int j = 0; j < m_chairs; ++j) {
      if (gains[j] <= 0) continue;
      // Each winner gives up a share in proportion to the gain, rounded up so that the shares
      // cover the whole shortfall. Loss 100 with limit 50 against gains 60 and 40: takes of 30 and
      // 20 leave -50, 30 and 20.
      const long long take = (shortfall * gains[j] + totalGain - 1) / totalGain;
      changes[j] = static_cast<int>(std::max<long long>(changes[j] - take, 0));
    }
  }
  return SumSeats(changes);
}

// Takes the fees out of changes, adds them to fees and returns their total. Mode 6 charges winners
// by the size of the gain, mode 1 charges every chair a fixed fee, and other modes charge nothing.
int CTableEngine::ComputeFees(int* changes, int* fees) {
  int total = 0;
  const int unit = m_settings.feeUnit;
  if (m_settings.feeMode == 6) {
    for (int s = 0; s < m_chairs; ++s) {
      const int b = changes[s];
      if (b <= 100) continue;
      const long long h = b / 100;
      long long fee;
      if (b <= 10000) {
        fee = unit * h;
      } else if (b <= 100000) {
        // The rate rises by one unit for each started 20000. A gain of 45000 has h = 450 and rate
        // 64999 / 20000 = 3, so the fee is 1350 times the unit, before the clamp.
        fee = ((b + 19999) / 20000) * unit * h;
      } else {
        fee = 5LL * unit * h;
      }
      fee = std::clamp<long long>(fee, 0, GetMaxFeePer100() * h);
      changes[s] -= static_cast<int>(fee);
      fees[s] += static_cast<int>(fee);
      total += static_cast<int>(fee);
    }
  } else if (m_settings.feeMode == 1) {
    const int fixed = m_settings.fixedFee;
    for (int s = 0; s < m_chairs; ++s) {
      // What the seat will own after the round, losses included; it can't pay more than this.
      const int held = std::max((m_seatUser[s] ? m_seatUser[s]->deposit : 0) + changes[s], 0);
      const int paid = std::min(fixed, held);
      changes[s] -= paid;
      fees[s] += paid;
      total += paid;
      // What the seat can't pay is collected from seats with a gain, in seat order. With a fixed
      // fee of 20 and 5 held, the other 15 come from the first winners and are booked as their
      // fees.
      int missing = fixed - paid;
      for (int j = 0; j < m_chairs && missing > 0; ++j) {
        if (changes[j] <= 0) continue;
        const int take = std::min(missing, changes[j]);
        changes[j] -= take;
        fees[j] += take;
        total += take;
        missing -= take;
      }
    }
  }
  return total;
}

// Gains and fees together may not exceed the losses. Changes of -50, 27 and 20 with a fee of 3 add
// up to 0 and pass; a positive total cancels all changes and fees and returns FALSE.
BOOL CTableEngine::CheckScoreBalance(int* changes, int* fees, int total) {
  if (total + SumSeats(changes) <= 0) return TRUE;
  for (int s = 0; s < m_chairs; ++s) changes[s] = fees[s] = 0;
  return FALSE;
}

int CTableEngine::AddScores(const int* a, const int* b, int* sumA, int* sumB) {
  for (int s = 0; s < m_chairs; ++s) {
    sumA[s] += a[s];
    if (m_startFlag4 && m_secondMultiplier) sumB[s] += b[s];
  }
  return 0;
}

int CTableEngine::ComputeScores(TableResult*, int, int*, int*) { return 0; }

int CTableEngine::ApplyResultToUsers(const TableResult* result, int) {
  if (!result) return 0;
  for (int s = 0; s < m_chairs; ++s) {
    TableUser* u = m_seatUser[s];
    if (!u) continue;
    // Built from the record's own starting values, not from the user's present score, so applying
    // the same record twice gives the same score.
    u->score = result->scoreBefore[s] + result->scoreChange[s];
    u->level = result->levelAfter[s];
    if (m_startFlag4 && m_secondMultiplier) u->deposit = std::max(result->depositBefore[s] + result->depositChange[s], 0);
  }
  return 1;
}

int CTableEngine::ApplyNoChange(TableResult* result, int) {
  if (!result) return 0;
  for (int s = 0; s < m_chairs; ++s) {
    result->scoreChange[s] = 0;
    result->depositChange[s] = 0;
    // Replaces the level FillResult worked out with the one the user already has, since the score
    // does not move; the users themselves are not touched.
    result->levelAfter[s] = m_seatUser[s] ? m_seatUser[s]->level : 0;
  }
  return 1;
}

namespace {
// Copies a GBK title into a 16-byte slot: at most 15 bytes, never half of a double-byte character.
void CopyTitleToSlot(char* slot, const char* title) {
  int n = 0;
  while (title[n] != '\0') {
    // In GBK a byte from 0x81 up leads a two-byte character. The test of the next byte keeps a
    // cut-off character from carrying the scan past the terminator.
    const int width = (static_cast<unsigned char>(title[n]) >= 0x81 && title[n + 1] != '\0') ? 2 : 1;
    // Seven double-byte characters fill 14 bytes; an eighth would need 16, so the copy ends at 14
    // and the zeroed slot supplies the terminator.
    if (n + width > 15) break;
    n += width;
  }
  std::memset(slot, 0, 16);
  std::memcpy(slot, title, n);
}
}  // namespace

int CTableEngine::FillResultNames(TableResult* result, int, const TitleMap& titles) {
  if (!result || AnySeatFlag()) return 0;
  for (int s = 0; s < m_chairs && s < kTableChairs; ++s) {
    char title[32];
    if (FindTitle(titles, result->levelAfter[s], title)) CopyTitleToSlot(result->levelTitles[s], title);
  }
  return 1;
}

int CTableEngine::FillResultStake(TableResult* result, int, int) {
  if (result) result->stake = ComputeDepositStake(m_settings.stakeBase);
  return 1;
}

// Fills the record, then applies it to the users or cancels it. The names come after that step
// because ApplyNoChange may alter levelAfter, and the stake comes last, so it is worked out from
// the deposits as they are after the round.
int CTableEngine::SettleRound(TableResult* result, int seat, int flag, BOOL noChange, const TitleMap& titles) {
  FillResult(result, seat, flag);
  if (noChange) {
    ApplyNoChange(result, seat);
  } else {
    ApplyResultToUsers(result, seat);
  }
  FillResultNames(result, seat, titles);
  FillResultStake(result, seat, flag);
  return 1;
}

// Needs a filled result and room for m_chairs rows. It uses m_gameStartTime for the elapsed time,
// so it belongs before OnRoundEnd, which clears that.
int CTableEngine::BuildSettlement(TableResult* result, int x, int, int value, SettlementHeader* header,
                                  SettlementRow* rows) {
  if (!result || !header || !rows) return 0;
  *header = {};
  header->chairs = m_chairs;
  header->tableId = m_tableId;
  header->value = value;
  header->flags = (NotAllSeatsFlag4() ? 1 : 0) | (AnyScoreOverLimit(result, x) ? 2 : 0);
  header->resetTime = m_resetTime;
  for (int s = 0; s < m_chairs; ++s) {
    rows[s] = {};
    rows[s].tableId = m_tableId;
    rows[s].value = value;
  }
  BuildResultRows(result, x, rows);
  return 1;
}

int CTableEngine::BuildResultRows(const TableResult* result, int, SettlementRow* rows) {
  int seconds = 0, minutes = 0;
  GetElapsed(&seconds, &minutes);
  for (int s = 0; s < m_chairs; ++s) {
    SettlementRow& r = rows[s];
    r.userId = m_seatUser[s] ? m_seatUser[s]->userId : 0;
    r.tableId = m_tableId;
    r.roomValue = m_roomValue;
    r.chair = s;
    r.baseScore = result->baseScore;
    r.secondMultiplier = result->secondMultiplier;
    r.scoreBefore = result->scoreBefore[s];
    r.depositBefore = result->depositBefore[s];
    r.minutes = minutes;
    r.seconds = seconds;
    r.one = 1;
    // Exactly one of won, lost and even is set, judged by the score change and not by the deposit.
    r.won = result->scoreChange[s] > 0;
    r.lost = result->scoreChange[s] < 0;
    r.even = result->scoreChange[s] == 0;
    r.scoreChange = result->scoreChange[s];
    r.depositChange = result->depositChange[s];
    r.levelAfter = result->levelAfter[s];
    // The record has title slots for kTableChairs seats only, while a table may have up to
    // kMaxSeats chairs.
    if (s < kTableChairs) std::memcpy(r.levelTitle, result->levelTitles[s], sizeof r.levelTitle);
    r.fee = result->fees[s];
  }
  return m_chairs;
}

// The times are written whatever the return value, which is 1 only when ElapsedSeconds succeeds
// and the table is within its first ten rounds. Either pointer may be null.
int CTableEngine::GetElapsed(int* seconds, int* minutes) const {
  int s = 0, m = 0;
  const int ok = ElapsedSeconds(m_gameStartTime, s, m, m_settings.maxSeconds > 0 ? m_settings.maxSeconds : 60000);
  if (seconds) *seconds = s;
  if (minutes) *minutes = m;
  return ok && m_round <= 10 ? 1 : 0;
}

int CTableEngine::AccumulateTotals(const SettlementRow* rows) {
  for (int s = 0; s < m_chairs; ++s) {
    if (m_seatUser[s]) m_seatUser[s]->runningTotal += rows[s].minutes;
  }
  return 1;
}

int CTableEngine::ReplaySavedResult(SettlementRow*, int) { return m_savedResult.empty() ? 0 : 1; }

int CTableEngine::GetUserField(int seat) const {
  const TableUser* u = Player(seat);
  return u ? static_cast<int>(u->userId) : 0;
}

// Losses are negative, so taking the maximum trims them. Amount -30 at multiplier 10 is -300; a
// deposit of 250 makes it -250, a loss cap of 200 makes it -200, and 5 percent of that gives a fee
// of 10.
int CTableEngine::CapLoss(int seat, int amount, int* fee) const {
  const TableUser* u = Player(seat);
  long long r = static_cast<long long>(amount) * m_secondMultiplier;
  if (u) r = std::max<long long>(r, -static_cast<long long>(u->deposit));
  if (m_settings.lossCap > 0) r = std::max<long long>(r, -static_cast<long long>(m_settings.lossCap));
  if (fee) *fee = static_cast<int>(-r * m_settings.feePercent / 100);
  return static_cast<int>(r);
}

int CTableEngine::ShareAmong(int seat, int payer, int amount) const {
  if (seat == payer || !IsValidSeat(payer)) return 0;
  const int team = m_teamId[payer];
  const int others = CountOtherTeamMembers(team);
  if (others <= 0) return 0;
  int share = amount / others;
  // The remainder of the division goes to one seat, so nothing is lost. With four one-chair teams,
  // payer 0 and amount 100, seats 1 and 2 get 33 and seat 3, the first reached going down, gets
  // 34.
  if (seat == NextOpponent(payer, team)) share += amount % others;
  return share;
}

// Returns 0 until bit 1 is set in the state of every chair; ClearRoundValues clears those states,
// so the condition has to be met anew each round.
int CTableEngine::BuildSeatList(SeatList* out, const TitleMap& titles) const {
  for (int s = 0; s < m_chairs; ++s) {
    if (!(m_seatState[s] & 1)) return 0;
  }
  if (!out) return 0;
  out->chairs = m_chairs;
  for (int s = 0; s < m_chairs; ++s) {
    SeatListEntry& e = out->entries[s];
    const TableUser* u = m_seatUser[s];
    e.userId = u ? u->userId : 0;
    e.chair = s;
    e.score = u ? u->score : 0;
    e.deposit = u ? u->deposit : 0;
    e.level = u ? u->level : 0;
    LookupTitle(titles, e.level, e.title);
  }
  return 1;
}

BOOL CTableEngine::SeatFlagQueryA() const {
  return (m_options & OPT_SETTLE_A) || AnyHasBits(m_seatFlags, m_chairs, 0x100000);
}
BOOL CTableEngine::NotAllSeatsFlag4() const { return !AllHaveFlag4(m_seatFlags, m_chairs); }
BOOL CTableEngine::SeatFlagQueryB() const { return AnyHasBits(m_seatFlags, m_chairs, 1024); }
BOOL CTableEngine::SeatFlagQueryC() const { return AnyHasBits(m_seatFlags, m_chairs, 0x80000); }
BOOL CTableEngine::SeatFlagQueryD() const { return AnyHasBits(m_seatFlags, m_chairs, 512); }
BOOL CTableEngine::AnySeatFlag() const { return AnyHasBits(m_seatFlags2, m_chairs, 1); }
BOOL CTableEngine::AnySeatFlagSet() const { return AnyHasBits(m_seatFlags2, m_chairs, 1); }

BOOL CTableEngine::AnyScoreOverLimit(const TableResult* result, int) const {
  if (!result || !(m_options & OPT_SCORE_LIMIT) || !m_settings.capThreshold) return FALSE;
  for (int s = 0; s < m_chairs; ++s) {
    // Only a gain can reach a positive threshold, and reaching it exactly is enough. A threshold
    // of 0 or a missing option switches the test off.
    if (result->depositChange[s] >= m_settings.capThreshold) return TRUE;
  }
  return FALSE;
}
