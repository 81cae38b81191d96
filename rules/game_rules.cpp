/*
 * Runs a four-chair round from dealing and bidding through plays to the result, its scores and the
 * data sent to each seat. Bidding settles the banker, StartPlay forms the teams around him, and a
 * play passes CheckPlayRequest and ValidatePlay before NextPlayer moves the turn. When a seat runs
 * out of cards, CheckSeatFinished records its place and EvaluateWinner decides whether the round
 * is over. The chair states carry team, finishing place and win flag between these steps, and
 * ComputeScores turns them into scores. Classified plays and large card groups are cached and
 * checked against the current cards before reuse.
 */
#include "rules/game_rules.h"

#include "rules/game_rules_entry.h"
#include "rules/game_utils.h"
#include "rules/rules_clock.h"

#include <algorithm>
#include <cstring>

namespace {
// Sent to the client with the start and table data. The entries are the multipliers
// GetBidMultiplier gives for winning bids 0 to 3, so the two have to change together.
const int kBidValues[4] = {1, 2, 3, 4};

// Clearing all 15 bytes and copying at most 14 leaves a closing NUL whatever the length of the
// value.
void SetText(char (&text)[15], const char* value) {
  std::memset(text, 0, sizeof text);
  std::strncpy(text, value, sizeof text - 1);
}
}  // namespace

// Gives one chair's share before rewards and base score. With bid multiplier 2 and single
// multiplier 3, a single gives 6 or -6, and a double gives 6 or -6 from the bid alone. Thrown
// hands use neither multiplier.
int ResultKindScore(int kind, int bidMultiplier, int singleMultiplier, int flaggedChairs, bool flagged) {
  switch (kind) {
    case RESULT_SINGLE:
      // The banker alone against three does not balance: the real server counts it so too.
      return (flagged ? 1 : -1) * bidMultiplier * singleMultiplier;
    case RESULT_DOUBLE:
      return (flagged ? 3 : -3) * bidMultiplier;
    case RESULT_THROW:
      // The rows as the game's rules give them; with two flagged chairs the sum is -6 on purpose.
      switch (flaggedChairs) {
        case 1: return flagged ? 9 : -3;
        case 2: return flagged ? 3 : -6;
        case 3: return flagged ? 3 : -9;
        // With all four chairs flagged nobody is left to pay, so the share is 0.
        default: return 0;
      }
    default:
      return 0;
  }
}

int RandomCodePermutation(std::vector<int>& list, int count, int seed) {
  const size_t start = list.size();
  RandomPermutation(list, count, seed);
  // Conversion starts at the old end of the list, so entries that were there before the call are
  // not converted a second time.
  for (size_t i = start; i < list.size(); ++i) list[i] = CardCode(list[i]);
  return 1;
}

// Virtual calls made while the base classes are being built do not reach this class, so its own
// fields need this call to get their first values.
CGameRules::CGameRules(const TableEngineArgs& args) : CPlayTypeRules(args) { CGameRules::Reset(TRUE); }

// A full reset also wipes the history and totals kept across rounds; any other reset clears just
// the state of one round.
void CGameRules::Reset(BOOL full) {
  CPlayTypeRules::Reset(full);
  if (full) {
    std::memset(m_history, 0, sizeof m_history);
    std::memset(m_totals, 0, sizeof m_totals);
  }
  m_allPassBidValue = 0;
  std::memset(m_savedPoints, 0, sizeof m_savedPoints);
  m_shownSeats[0] = m_shownSeats[1] = -1;
  for (int c = 0; c < kTableChairs; ++c) {
    ChairState& s = m_chairStates[c];
    s = {};
    s.chair = c;
    s.marker4 = s.marker9 = 255;
    // Finishing places run from 0, so 255 marks a chair still playing. A zero here would make
    // SeatByFinishPos take chair 0 for the first one out.
    s.finishPos = 255;
  }
  std::memset(m_resultText, 0, sizeof m_resultText);
  m_showSeconds = 0;
  m_singleMultiplier = 1;
  m_announcer = m_requiredType = -1;
  m_furtherValue = 0;
  if (!m_cardRule.CardTablesReady()) m_cardRule.InitCardTables();
  m_classified.valid = false;
}

// SetSavedPoints has to run after Reset, which zeroes the saved values, and before this call,
// which makes them the starting points of the round.
int CGameRules::InitSeatPoints() {
  for (int c = 0; c < kTableChairs; ++c) m_pointsWon[c] = m_savedPoints[c];
  return 1;
}

void CGameRules::SetSavedPoints(const int* points) { std::copy(points, points + 4, m_savedPoints); }

// An invalid seat becomes -1, which FillTableInfo skips.
void CGameRules::SetShownSeats(int a, int b) {
  m_shownSeats[0] = IsValidSeat(a) ? a : -1;
  m_shownSeats[1] = IsValidSeat(b) ? b : -1;
}

void CGameRules::SetRequiredType(int announcerChair, int type) {
  m_announcer = announcerChair;
  m_requiredType = type;
}

// ---- cards ----

int CGameRules::Shuffle() {
  std::vector<int> list;
  list.reserve(m_cardCount);
  RandomCodePermutation(list, m_cardCount, 0);
  return BuildCardRecords(list);
}

// Rounds up so that no card stays undealt. For example, 162 cards without bottom cards at four
// chairs give 165 / 4 = 41 rounds; in the last one two seats get a card and two stay at 40.
int CGameRules::GetCardsPerSeat() const { return (m_cardCount - m_bottomCount + m_chairs - 1) / m_chairs; }

int CGameRules::DealCards() {
  DealRounds(false);  // this game's deal stops at the last card instead of going round again
  return 1;
}

BOOL CGameRules::CheckDeck() const {
  int low = 0, high = 0;
  for (const CardRecord& r : m_records) {
    const int f = GetFaceIndex(r.code);
    low += f == 57;
    high += f == 58;
  }
  return low == 3 && high == 3;
}

// Codes without a record, and cards that somebody already holds, are skipped, so a code listed
// twice is given once. The return value counts the cards that really changed hands.
int CGameRules::GiveCards(int seat, const int* codes, int n) {
  int given = 0;
  for (int i = 0; i < n; ++i) {
    CardRecord* r = RecordOf(codes[i]);
    if (!r || r->state == CARD_HELD) continue;
    r->state = CARD_HELD;
    r->owner = seat;
    const int index = static_cast<int>(r - m_records.data());
    // Comes after both fields are set, because it brings the held index in step with the record as
    // it now stands.
    SyncHeldIndex(index);
    IncSeatFaceCount(seat, index);
    ++given;
  }
  return given;
}

int CGameRules::GetCardPoints(int code) const {
  const int rank = CCardRule::GetRankValue(m_cardRule.CurrentTable(), code);
  if (rank == 5) return 5;
  return rank == 10 || rank == 13 ? 10 : 0;
}

// Slots past the hand size are left out, which loses nothing for plays accepted by ValidatePlay,
// since it refuses cards lying there.
int CGameRules::CountCardPoints(int, const int* cards, int) const { return SumCardPoints(cards, kHandSlots); }

int CGameRules::GetHandPoints(int chair) const {
  int points = 0;
  ForEachHeldRecord(chair, [&](int index) { points += GetCardPoints(m_records[index].code); });
  return points;
}

// Counts points already credited to the team's chairs. Points on the table or in a hand are
// missing until SettleLastSeat or a finished trick credits them. The mask keeps the index within
// the four chair states.
int CGameRules::GetTeamPoints(int chair) const {
  const int team = m_chairStates[chair & 3].team;
  int points = 0;
  for (int c = 0; c < kTableChairs && c < m_chairs; ++c) {
    if (m_chairStates[c].team == team) points += m_pointsWon[c];
  }
  return points;
}

// Lists, in hand order, the cards of ranks held at least six times, and the jokers when there are
// at least four of both kinds together. Six cards of rank 7 are listed and five are not; two
// jokers of rank 15 and two of rank 16 are all listed. Slots of out beyond the returned count stay
// untouched.
int CGameRules::GetLargeGroupCards(int chair, int* out, int n) const {
  LargeGroups* kept = chair >= 0 && chair < kTableChairs ? &m_largeGroups[chair] : nullptr;
  // The kept answer holds as long as the hand version is the same, because that changes whenever a
  // card joins or leaves the hand.
  if (kept && kept->valid && kept->handVersion == HandVersion(chair)) {
    const int count = std::min(kept->count, n);
    std::copy(kept->cards, kept->cards + count, out);
    return count;
  }
  int hand[kHandSlots], ranks[kHandSlots];
  const int cards = GetSeatCards(chair, hand, kHandSlots);  // the slots after them hold -1
  // The lower jokers count as higher ones (PromoteLowJokers), whose rank is looked up once.
  const CardTable& table = m_cardRule.CurrentTable();
  const int promotedRank = CCardRule::GetRankValue(table, CCardRule::FindCodeByRankValue(table, 16));
  int held[32] = {};  // cards per rank value (3..16)
  for (int i = 0; i < cards; ++i) {
    const int rank = hand[i] < 0 ? -1 : CCardRule::GetRankValue(table, hand[i]);
    ranks[i] = rank == 15 ? promotedRank : rank;
    if (ranks[i] >= 0 && ranks[i] < 32) ++held[ranks[i]];
  }
  int count = 0;
  for (int i = 0; i < cards && count < n; ++i) {
    if (ranks[i] < 0 || ranks[i] >= 32) continue;
    const bool joker = ranks[i] == 16;  // both jokers, counted together
    if (joker ? held[16] > 3 : held[ranks[i]] > 5) out[count++] = hand[i];
  }
  // Kept only when the answer is whole: at most 41 cards came from the hand.
  if (kept && n >= kHandSlots) {
    kept->valid = true;
    kept->handVersion = HandVersion(chair);
    kept->count = count;
    std::copy(out, out + count, kept->cards);
  }
  return count;
}

CardType CGameRules::ClassifyCards(int n, const int* cards, PlayRecord* out, int reserved) const {
  return GameRulesClassifyCards(m_cardRule, n, cards, out, reserved);
}

int CGameRules::CannotBeatPlay(const int* hand, int n, const int* play) const {
  return GameRulesCannotBeatPlay(m_cardRule, hand, n, play);
}

// ---- seats and teams ----

int CGameRules::ValidBankerOr(int seat) const {
  // Falls back from the given seat to the current banker and then to seat 0, so callers can use
  // the answer as an index.
  if (IsValidSeat(seat)) return seat;
  return IsValidSeat(m_banker) ? m_banker : 0;
}

// Draws a banker for the first deal or when there is none. Once CountFirstRound has raised the
// counter, a repeat of round 1 keeps the banker.
int CGameRules::ChooseBanker() {
  if ((m_round == 1 && m_counter == 0) || !IsValidSeat(m_banker)) return RandomIndex(m_chairs);
  return m_banker;
}

int CGameRules::ChooseFirstPlayer() {
  // A round that ended without a winner (thrown hands) keeps the banker it had.
  const int first = (m_round == 1 && m_counter == 0) ? RandomIndex(m_chairs) : ValidBankerOr(m_roundWinner);
  // The first player is also made banker, so on the opening deal this draw replaces a banker
  // chosen earlier.
  m_banker = first;
  return first;
}

// A missing result counts as no winner, which leaves the lead with the current banker.
int CGameRules::ChooseNextBanker(const TableResult* result, int) {
  return ValidBankerOr(result ? result->roundWinner : -1);
}
int CGameRules::NextDealStartSeat(const TableResult* result, int seat) { return ChooseNextBanker(result, seat); }
int CGameRules::NextFirstPlayer(const TableResult* result, int seat) { return ChooseNextBanker(result, seat); }

int CGameRules::CountFirstRound() {
  if (m_round == 1) ++m_counter;
  return m_counter;
}

// Chairs 0 and 2 play against 1 and 3. This holds until StartPlay regroups the chairs around the
// banker.
int CGameRules::AssignTeams() {
  for (int c = 0; c < kTableChairs; ++c) m_chairStates[c].team = static_cast<BYTE>(c % 2);
  return 2;
}

// Puts the banker alone in team 0 and the others in team 1. Both the chair state and m_teamId are
// written so that they agree.
int CGameRules::AssignBankerTeams() {
  for (int c = 0; c < kTableChairs && c < m_chairs; ++c) {
    const int team = c == m_banker ? 0 : 1;
    m_chairStates[c].team = static_cast<BYTE>(team);
    m_teamId[c] = team;
  }
  return 2;
}

// Opponents give 1 and a seat compared with itself gives -v. Teammates and seats out of range both
// give 0, so a caller that must tell them apart has to check the range first.
int CGameRules::IsOpponentSeat(int a, int b, int v) const {
  if (a == b) return -v;
  if (a < 0 || a > 3 || b < 0 || b > 3) return 0;
  return m_chairStates[a].team != m_chairStates[b].team ? 1 : 0;
}

// Gives the lowest chair of another team, or the chair itself when there is no other team;
// SetWinningTeam tests for that case.
int CGameRules::OpponentOf(int chair) const {
  for (int c = 0; c < kTableChairs; ++c) {
    if (m_chairStates[c].team != m_chairStates[chair & 3].team) return c;
  }
  return chair;
}

void CGameRules::SetTeamWinFlag(int chair, int flag) {
  const int team = m_chairStates[chair & 3].team;
  for (ChairState& s : m_chairStates) {
    if (s.team == team) s.winFlag = static_cast<BYTE>(flag);
  }
}

int CGameRules::SeatByFinishPos(int k) const {
  for (int c = 0; c < kTableChairs; ++c) {
    if (m_chairStates[c].finishPos == k) return c;
  }
  return -1;
}

// Needs a valid first finisher in order[0] and points that are already settled. A tie, such as 150
// to 150, goes to the team of the first seat out.
void CGameRules::SetWinningTeam(const int* order) {
  const int first = order[0];
  const int other = OpponentOf(first);
  const int mine = GetTeamPoints(first);
  const int theirs = other == first ? -1 : GetTeamPoints(other);
  SetTeamWinFlag(mine >= theirs ? first : other, 1);
}

BOOL CGameRules::IsInSeatList(const int* list, int chair) const {
  for (int i = 0; i < kTableChairs; ++i) {
    if (list[i] == chair) return TRUE;
  }
  return FALSE;
}

// ---- status and timing ----

void CGameRules::SetPlayingStatus() { AddStatus(TS_PLAYING | TS_GAME_STARTED); }

// CheckPlayRequest accepts plays when the bidding bit is clear and the waiting bit is set, so both
// have to change here.
DWORD CGameRules::EnterPlayPhase() {
  RemoveStatus(TS_BIDDING);
  return AddStatus(TS_WAITING_PLAY);
}

int CGameRules::GetTimedOutSeat(int seat, int seconds) {
  if (IsPlaying()) return CPlayTypeRules::GetTimedOutSeat(seat, seconds);
  // Outside play the limit is measured from the last status change. With 15 seconds, exactly 15000
  // ms is still in time and gives back the seat passed in; later the lowest seat whose state lacks
  // bit 2 is named.
  if (RulesTickCount() - m_statusTime <= static_cast<DWORD>(seconds) * 1000u) return seat;
  for (int c = 0; c < m_chairs; ++c) {
    if (!(m_seatState[c] & 2)) return c;
  }
  return seat;
}

// ---- bidding ----

BOOL CGameRules::ChairPassedBidding(int chair) const {
  // One pass puts a chair out for the rest of the bidding, since its record stays in the list.
  for (int i = 0; i < m_bidCount; ++i) {
    if (m_bids[i].seat == chair && m_bids[i].pass) return TRUE;
  }
  return FALSE;
}

// Looks at the other seats first and at the active seat last, so a lone remaining bidder can get
// the turn again. It gives -1 once all have passed.
int CGameRules::NextBidder() const {
  int seat = m_activeSeat;
  for (int i = 0; i < m_chairs; ++i) {
    seat = SeatAfter(seat);
    if (!ChairPassedBidding(seat)) return seat;
  }
  return -1;
}

// Returns 0 and changes no bid when the chair is invalid or has passed, else 1. With done left at
// 0 the turn has moved to the next bidder; with done at 1 the winning bid is settled.
int CGameRules::PlaceBid(const BidRequest& bid, int& done) {
  done = 0;
  if (!IsValidSeat(bid.chair) || ChairPassedBidding(bid.chair)) return 0;
  if (!AppendBid(bid)) {
    done = 1;  // the list is full: end the bidding with what it holds
  } else {
    int passes = 0;
    for (int i = 0; i < m_bidCount; ++i) passes += m_bids[i].pass != 0;
    // A bid of at least m_instantWinBid ends the bidding at once. Otherwise it takes three passes
    // and four entries: after pass, pass, pass the fourth chair still gets its turn, while bid,
    // pass, pass, pass is over.
    if ((!bid.pass && bid.points >= m_instantWinBid) || (passes >= kTableChairs - 1 && m_bidCount >= kTableChairs))
      done = 1;
  }
  if (!done) {
    const int next = NextBidder();
    int ownBids = 0;
    for (int i = 0; i < m_bidCount; ++i) ownBids += m_bids[i].seat == next && !m_bids[i].pass;
    if (next < 0 || ownBids >= kMaxBids) {
      done = 1;
    } else {
      SetActiveSeat(next);
    }
  }
  if (done) {
    // Every seat passing gives the bid of multiplier 1, whoever sits where.
    m_winningBid = m_allPassBidValue;
    // Searching from the end finds the latest bid that is not a pass, and its seat becomes banker.
    // If all passed, the banker stays who he was.
    for (int i = m_bidCount - 1; i >= 0; --i) {
      if (!m_bids[i].pass) {
        m_winningBid = m_bids[i].value;
        m_banker = m_bids[i].seat;
        break;
      }
    }
  }
  return 1;
}

// Bids 0 to 3 give 1 to 4. Any other value gives 0, which wipes out the single and double shares
// in ComputeScores but not the rewards.
int CGameRules::GetBidMultiplier() const { return m_winningBid >= 0 && m_winningBid <= 3 ? m_winningBid + 1 : 0; }

// AssignBankerTeams reads m_banker, so the bidding has to be settled before this runs.
int CGameRules::StartPlay() {
  EnterPlayPhase();
  ActivateBanker();
  AssignBankerTeams();
  return 1;
}

// ---- plays ----

int CGameRules::CheckPlayRequest(int seat, const int* cards, int n) const {
  // Checks turn, count and ownership without changing anything; whether the cards form a play and
  // beat the last one is left to ValidatePlay. The first failed test decides the answer.
  if (!IsPlaying() || (m_status & TS_BIDDING) || !(m_status & TS_WAITING_PLAY)) return PLAY_REQUEST_NOT_PLAYING;
  if (!IsValidSeat(seat) || seat != m_activeSeat) return PLAY_REQUEST_NOT_YOUR_TURN;
  if (!cards || n < 0 || n > kHandSlots) return PLAY_REQUEST_BAD_COUNT;
  // The slots that hold something, packed: the same answers as the 64 slots, from fewer.
  int codes[kPlaySlots];
  const int filled = GatherFilledSlots(cards, kPlaySlots, codes);
  if (CountNonNegative(codes, filled) != n) return PLAY_REQUEST_BAD_COUNT;
  if (n == 0) return PLAY_REQUEST_OK;
  if (!AllDistinct(codes, filled)) return PLAY_REQUEST_DUPLICATE;
  if (!SeatHoldsCards(seat, codes, filled)) return PLAY_REQUEST_NOT_HELD;
  return PLAY_REQUEST_OK;
}

BOOL CGameRules::ValidatePlay(int, const int* cards, int n, int type, int* out) {
  // Clearing out first means that a refused play, and also an accepted pass, leaves it empty. For
  // the same reason out must not be the array that cards points to.
  FillMinusOne(out, kPlaySlots);
  if (!cards) return FALSE;
  // The cards must sit in the 41 slots of a hand, and their number must be the declared one.
  int count = 0;
  const bool inHand = ForEachFilledSlot(cards, kPlaySlots, [&](int slot, int code) {
    ++count;
    return code >= 0 && slot < kHandSlots;
  });
  if (!inHand || count != n) return FALSE;
  if (type == 0) {
    if (count != 0) return FALSE;  // a pass carries no cards
    return TRUE;
  }
  if (count == 0) return FALSE;
  // The type ClassifyCards gives, with the record the comparison needs.
  PlayRecord play;  // type and card string written when the cards are a play
  if (m_cardRule.ClassifyPlay(kHandSlots, cards, m_cardRule.CurrentTable(), &play) != type) return FALSE;
  // A leading play needs just a matching type. When the last play must be beaten, the comparison
  // has to give 1, and the required type and its announcer take part in it.
  if ((m_status & TS_MUST_BEAT) &&
      CCardRule::ComparePlayRecordsAs(ClassifiedLastPlay(), &play, m_requiredType, m_announcer, m_lastPlayChair) != 1) {
    return FALSE;
  }
  // Likely the next play on the table.
  m_classified.valid = true;
  // The cache is overwritten after the comparison, because ClassifiedLastPlay returns a pointer
  // into this same record. If these cards do not become the last play, the slot comparison there
  // notices and classifies again.
  m_classified.isPlay = true;
  std::copy(cards, cards + kHandSlots, m_classified.cards);
  m_classified.record = play;
  std::memcpy(out, cards, sizeof(int) * kPlaySlots);
  return TRUE;
}

// The pointer leads into the cache, so it holds until the next classification. It is null when the
// last cards are not a play.
const PlayRecord* CGameRules::ClassifiedLastPlay() const {
  if (!m_classified.valid || !std::equal(m_lastCards, m_lastCards + kHandSlots, m_classified.cards)) {
    m_classified.valid = true;
    std::copy(m_lastCards, m_lastCards + kHandSlots, m_classified.cards);
    // ClassifyPlay writes the record when the cards are a play, so it starts from zeroes to keep
    // nothing of the previous one.
    m_classified.record = PlayRecord{};
    m_classified.isPlay =
        m_cardRule.ClassifyPlay(kHandSlots, m_lastCards, m_cardRule.CurrentTable(), &m_classified.record) != kTypeInvalid;
  }
  return m_classified.isPlay ? &m_classified.record : nullptr;
}

// Passes the turn to the next seat holding cards, going by SeatBefore. Reaching the seat that
// played last means nobody answered it, so the trick is over and that seat leads again if it still
// has cards. roundOver is set to 1 but not cleared here, so the caller has to start it at 0.
int CGameRules::NextPlayer(int& roundOver) {
  if (!IsValidSeat(m_activeSeat)) return m_activeSeat;
  const int last = m_lastSeat;
  bool backAtLast = false;
  for (int step = 0; step < m_chairs; ++step) {
    SetActiveSeat(SeatBefore(m_activeSeat));
    if (m_activeSeat == last) {
      backAtLast = true;
      break;
    }
    if (CountSeatCards(m_activeSeat) > 0) return m_activeSeat;
  }
  if (!backAtLast) return m_activeSeat;
  roundOver = 1;
  if (CountSeatCards(last) > 0) return m_activeSeat;
  // The last player is out: the lead goes to a seat of his team that still holds cards.
  const int team = m_chairStates[last & 3].team;
  int seat = last, visited = -1, leader = -1;
  for (int k = 0; k < 5; ++k) {
    const int next = NextSeatWithCards(seat);
    if (next < 0) break;
    seat = visited = next;
    if (m_chairStates[seat & 3].team == team) {
      leader = seat;
      break;
    }
  }
  // With no teammate holding cards, the lead goes on to the next seat with cards after the one
  // visited last, or to that one itself. If nobody holds cards, the turn stays where it is.
  if (leader < 0 && visited >= 0) {
    leader = NextSeatWithCards(seat);
    if (leader < 0) leader = seat;
  }
  if (leader >= 0) SetActiveSeat(leader);
  return m_activeSeat;
}

int CGameRules::CheckSeatFinished(int seat, int) {
  if (!IsValidSeat(seat) || seat > 3) return m_resultKind;
  if (CountSeatCards(seat) > 0) {
    // A seat that still holds cards clears the result kind, so this call must not follow a judged
    // round whose result is still needed.
    m_resultKind = 0;
    return 0;
  }
  ChairState& state = m_chairStates[seat];
  if (state.finished) return m_resultKind;  // a seat finishes once
  // Places count from 0, where SeatByFinishPos looks for the first seat out, so the count is read
  // before the base class handles the seat.
  const int position = m_finishedCount;
  CPlayTypeRules::CheckSeatFinished(seat);
  state.finishPos = static_cast<BYTE>(position);
  state.finished = 1;
  return EvaluateWinner();
}

// Marks the chairs whose hands qualify with the win flag; ComputeScores later picks the row by
// their number. Without such a hand the result kind stays as it was.
int CGameRules::CheckThrowHands() {
  int flagged = 0;
  for (int c = 0; c < kTableChairs && c < m_chairs; ++c) {
    int hand[kHandSlots];
    GetSeatCards(c, hand, kHandSlots);
    if (m_cardRule.IsThrowHand(hand, kHandSlots)) {
      m_chairStates[c].winFlag = 1;
      ++flagged;
    }
  }
  if (!flagged) return 0;
  m_resultKind = RESULT_THROW;
  return RESULT_THROW;
}

// ---- judging ----

void CGameRules::SettleLastSeat(int first, int second) {
  // The cards on the table are credited first, so that the sums below include the last trick.
  CollectTablePoints();
  int u = -1;
  for (int c = 0; c < kTableChairs && c < m_chairs; ++c) {
    if (!m_chairStates[c].finished) {
      u = c;
      break;
    }
  }
  if (u < 0) return;
  // The points left in the hand go to the finisher of the opposing team, while the points already
  // won go to the first seat out. With 20 in hand and 35 won, an opponent of the first leaves him
  // 55; a teammate leaves 20 to the second and 35 to the first.
  const int receiver = (second >= 0 && m_chairStates[u].team == m_chairStates[first].team) ? second : first;
  m_pointsWon[receiver] += GetHandPoints(u);
  if (u != first) {
    m_pointsWon[first] += m_pointsWon[u];
    m_pointsWon[u] = 0;
  }
}

// Picks the winning team from the points as they stand, so any settling has to be done before this
// call.
int CGameRules::EndJudged(int kind, int multiplier) {
  int order[kTableChairs];
  for (int k = 0; k < kTableChairs; ++k) order[k] = SeatByFinishPos(k);
  m_resultKind = kind;
  SetWinningTeam(order);
  m_singleMultiplier = multiplier;
  return kind;
}

// Nothing is decided before two seats are out. If those two are teammates, the round is a double
// whatever the points; otherwise points decide between ending now and waiting for the third seat.
int CGameRules::EvaluateWinner() {
  m_resultKind = 0;
  int order[kTableChairs];
  for (int k = 0; k < kTableChairs; ++k) order[k] = SeatByFinishPos(k);
  const int first = order[0];
  if (first < 0) return 0;
  m_roundWinner = first;
  if (order[1] < 0) return 0;
  const int second = order[1];
  if (m_chairStates[second].team == m_chairStates[first].team) {
    m_resultKind = RESULT_DOUBLE;
    m_chairStates[first].winFlag = 1;
    m_chairStates[second].winFlag = 1;
    return m_resultKind;
  }
  auto teamHas300 = [&] { return GetTeamPoints(first) == 300 || GetTeamPoints(second) == 300; };
  auto teamHas200 = [&] { return GetTeamPoints(first) >= 200 || GetTeamPoints(second) >= 200; };
  const int finished = m_finishedCount;
  const int P = GetTeamPoints(first);
  // B counts finished chairs alone, while P takes in the whole team of the first seat out,
  // including members still playing.
  int B = 0;
  for (int c = 0; c < kTableChairs; ++c) {
    if (m_chairStates[c].finished && m_chairStates[c].team == m_chairStates[second].team) B += m_pointsWon[c];
  }
  // With P at 210 and B at 15 the round ends here with multiplier 2, even with two seats out. With
  // B at 0 it ends early just when a team has exactly 300.
  if (P >= 200) {
    if (B > 0) {
      if (finished >= 3) SettleLastSeat(first, second);
      // The test for 300 runs after the settling, because points moved there can bring a team to
      // that sum.
      return EndJudged(RESULT_SINGLE, teamHas300() ? 3 : 2);
    }
    if (teamHas300()) return EndJudged(RESULT_SINGLE, 3);
  }
  if (B >= 200 && P > 0) {
    SettleLastSeat(first, second);
    return EndJudged(RESULT_SINGLE, teamHas300() ? 3 : 2);
  }
  // Ends the round without settling when both sides have enough: first alone with 150 and B at 105
  // gives multiplier 1.
  if (B > 100 && m_pointsWon[first] > 100 && P >= 150) return EndJudged(RESULT_SINGLE, 1);
  if (finished < 3) return 0;
  SettleLastSeat(first, second);
  return EndJudged(RESULT_SINGLE, teamHas300() ? 3 : (teamHas200() ? 2 : 1));
}

// Writes no scores while there is no result. The win flags and the single multiplier have to be
// set by the judging before this runs.
int CGameRules::ComputeScores(TableResult*, int, int* scores, int* scores2) {
  if (m_resultKind == 0) return 0;
  const int a = GetBidMultiplier();
  int raw[kTableChairs] = {};
  int flagged = 0;
  for (const ChairState& s : m_chairStates) flagged += s.winFlag != 0;
  for (int c = 0; c < kTableChairs; ++c)
    raw[c] = ResultKindScore(m_resultKind, a, m_singleMultiplier, flagged, m_chairStates[c].winFlag != 0);
  switch (m_resultKind) {
    case RESULT_SINGLE: SetText(m_resultText, "单扣"); break;
    case RESULT_DOUBLE: SetText(m_resultText, "双扣"); break;
    case RESULT_DRAW: SetText(m_resultText, "平局"); break;
    case RESULT_THROW: SetText(m_resultText, flagged == kTableChairs ? "全抛" : "抛牌"); break;
    default: break;
  }
  int rewardSum = 0;
  for (const ChairState& s : m_chairStates) rewardSum += s.rewards;
  // A reward is paid by the three other chairs, one unit each. Rewards of 2, 0, 1 and 0 add 5, -3,
  // 1 and -3, which sum to zero.
  for (int c = 0; c < kTableChairs; ++c) raw[c] += 3 * m_chairStates[c].rewards - (rewardSum - m_chairStates[c].rewards);
  const bool deposit = m_startFlag4 && m_secondMultiplier;
  for (int c = 0; c < kTableChairs && c < m_chairs; ++c) {
    scores[c] = raw[c] * m_baseScore;
    // scores[c] already contains the base score, so dividing by it leaves the share times the
    // second multiplier: share 6, base 2 and multiplier 50 give 12 * 50 / 2 = 300. A base of 0
    // takes the direct product to avoid the division.
    if (deposit) scores2[c] = m_baseScore ? scores[c] * m_secondMultiplier / m_baseScore : raw[c] * m_secondMultiplier;
  }
  return 0;
}

// ---- records ----

void CGameRules::RecordHistory(const TableResult* result) {
  if (m_round < 1) return;  // no round has started: there is no slot to record into
  for (int c = 0; c < kTableChairs && c < m_chairs; ++c) {
    const int value = m_secondMultiplier ? result->depositChange[c] : result->scoreChange[c];
    if (m_round <= kHistoryRounds) {
      m_history[c][m_round - 1] = value;
    } else {
      // Once the slots are full, the oldest round drops out and the newest takes the last place,
      // while m_totals still includes the dropped one.
      std::memmove(&m_history[c][0], &m_history[c][1], sizeof(int) * (kHistoryRounds - 1));
      m_history[c][kHistoryRounds - 1] = value;
    }
    m_totals[c] += value;
  }
}

int CGameRules::FillResult(TableResult* out, int seat, int flag) {
  if (!out) return 0;
  CPlayTypeRules::FillResult(out, seat, flag);
  out->counter = m_counter;
  for (int c = 0; c < kTableChairs; ++c) {
    GetSeatCards(c, out->cardsLeft[c], kHandSlots);
    out->gamePointsWon[c] = m_pointsWon[c];
    out->chairStates[c] = m_chairStates[c];
  }
  std::memcpy(out->text, m_resultText, sizeof out->text);
  out->zero1407 = 0;
  // Books the changes found in out, which the base call above must have filled. Since this adds to
  // the totals, a call to FillResult counts as one finished round.
  RecordHistory(out);
  return 1;
}

// Besides filling the record, this starts the turn state: the banker becomes active seat and first
// player, and the time limits are set. Returns the bytes written, or 0 when the buffer is missing
// or too small.
int CGameRules::FillStartInfo(void* outBytes, int size, int seat, BOOL watcher) {
  if (!outBytes || size < static_cast<int>(sizeof(StartGameInfo))) return 0;
  SetActiveSeat(m_banker);
  m_showSeconds = 10;
  m_turnSeconds = 30;
  m_five = 5;
  m_bidSeconds = 15;
  m_firstPlayer = m_banker;
  // Refreshed before the chair states are copied into the record below.
  for (int c = 0; c < kTableChairs; ++c) m_chairStates[c].cardsLeft = static_cast<BYTE>(CountSeatCards(c));

  StartGameInfo* out = static_cast<StartGameInfo*>(outBytes);
  std::memset(out, 0, sizeof *out);
  out->round = m_round;
  out->secondMultiplier = m_secondMultiplier;
  out->baseScore = m_baseScore;
  out->activeSeat = m_activeSeat;
  out->dealStartSeat = m_dealStartSeat;
  out->banker = m_banker;
  out->bidSeconds = m_bidSeconds;
  out->turnSeconds = m_turnSeconds;
  out->arg17 = m_arg17;
  out->arg18 = m_arg18;
  out->showSeconds = m_showSeconds;
  out->five = m_five;
  std::copy(std::begin(kBidValues), std::end(kBidValues), out->bidValues);
  out->anyFlag4000 = AnyHasBits(m_seatFlags, m_chairs, 0x4000);
  out->counter = m_counter;
  // The memset left zeroes, but codes from 0 up count as cards, so empty slots need -1. A watcher
  // or an invalid seat gets both hands in this form.
  FillMinusOne(out->ownHand, kHandSlots);
  FillMinusOne(out->partnerHand, kHandSlots);
  if (!watcher && IsValidSeat(seat)) {
    GetSeatCards(seat, out->ownHand, kHandSlots);
    GetSeatCards((seat + 2) % kTableChairs, out->partnerHand, kHandSlots);
  }
  for (int c = 0; c < kTableChairs; ++c) {
    out->pointsWon[c] = m_pointsWon[c];
    out->chairs[c] = m_chairStates[c];
    // GetLargeGroupCards writes just the cards it finds, so the remaining slots have to hold -1
    // beforehand.
    FillMinusOne(out->largeGroups[c], kHandSlots);
    GetLargeGroupCards(c, out->largeGroups[c], kHandSlots);
  }
  out->status = static_cast<int>(m_status);
  out->firstBottomCard = m_bottomCount > 0 ? m_bottom[0] : 0;
  return sizeof *out;
}

// Describes the table as it stands; unlike FillStartInfo it leaves the turn alone and sets just
// m_showSeconds.
int CGameRules::FillTableInfo(void* outBytes, int size, int seat, BOOL watcher) {
  if (!outBytes || size < static_cast<int>(sizeof(TableInfo))) return 0;
  m_showSeconds = 10;
  TableInfo* out = static_cast<TableInfo*>(outBytes);
  std::memset(out, 0, sizeof *out);
  out->round = m_round;
  out->counter = m_counter;
  out->secondMultiplier = m_secondMultiplier;
  out->baseScore = m_baseScore;
  out->activeSeat = m_activeSeat;
  out->status = static_cast<int>(m_status);
  out->dealStartSeat = m_dealStartSeat;
  out->banker = m_banker;
  out->bidSeconds = m_bidSeconds;
  out->turnSeconds = m_turnSeconds;
  out->arg17 = m_arg17;
  out->arg18 = m_arg18;
  out->showSeconds = m_showSeconds;
  out->five = 5;
  out->anyFlag4000 = AnyHasBits(m_seatFlags, m_chairs, 0x4000);
  out->trickPlays = m_trickPlays;
  out->lastPlaySeat = m_lastSeat;
  out->lastPlayType = m_lastType;
  std::copy(m_lastCards, m_lastCards + kHandSlots, out->lastPlayCards);
  for (int c = 0; c < kTableChairs; ++c) out->cardsHeld[c] = CountSeatCards(c);
  FillMinusOne(out->ownHand, kHandSlots);
  FillMinusOne(out->partnerHand, kHandSlots);
  const bool player = !watcher && IsValidSeat(seat);
  if (player) {
    GetSeatCards(seat, out->ownHand, kHandSlots);
    GetSeatCards((seat + 2) % kTableChairs, out->partnerHand, kHandSlots);
  }
  out->shownSeat1 = m_shownSeats[0];
  out->shownSeat2 = m_shownSeats[1];
  for (int shown : m_shownSeats) {
    if (!IsValidSeat(shown)) continue;
    GetSeatCards(shown, out->shownHands[shown], kHandSlots);
    // A shown hand goes to whoever gets this record, watchers included. The hand opposite it is
    // added just for a player on the shown seat's team.
    if (player && m_chairStates[seat & 3].team == m_chairStates[shown].team) {
      const int opposite = (shown + 2) % kTableChairs;
      GetSeatCards(opposite, out->shownHands[opposite], kHandSlots);
    }
  }
  out->tablePoints = TablePoints;
  for (int c = 0; c < kTableChairs; ++c) {
    out->pointsWon[c] = m_pointsWon[c];
    out->chairs[c] = m_chairStates[c];
    out->totals[c] = m_totals[c];
    out->extraTotals[c] = m_extraTotals[c];
    std::copy(m_history[c], m_history[c] + kHistoryRounds, out->history[c]);
  }
  std::copy(std::begin(kBidValues), std::end(kBidValues), out->bidValues);
  out->winningBid = m_winningBid;
  out->firstBottomCard = m_bottomCount > 0 ? m_bottom[0] : 0;
  out->announcerChair = m_announcer;
  out->requiredType = m_requiredType;
  out->furtherValue = m_furtherValue;
  out->lastPlayChair = m_lastPlayChair;
  return sizeof *out;
}
