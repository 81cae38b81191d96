/*
 * Runs a round of a card table on top of CTableEngine: shuffle, deal, bidding, card moves and the
 * snapshot sent to a seat. m_records holds one entry per card and is what the other hand data is
 * derived from: SyncHeldIndex mirrors state and owner into the held bits and hand versions, while
 * the face counters are moved separately. A card that enters or leaves a hand needs both updates.
 * Reset comes before InitRound, because building the deck and dealing add to what is there.
 * PlaceBid then settles m_banker, which StartPlay relies on.
 */
#include "rules/card_table_engine.h"

#include "rules/card_codes.h"
#include "rules/game_utils.h"
#include "rules/rules_clock.h"
#include "base/split_bar.h"
#include "rules/test_deck_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The clamps keep later loops inside the fixed arrays for bottom cards and face counters.
// m_facesPerSuit is at least 1 because CheckDeck divides by it.
CCardTableEngine::CCardTableEngine(const TableEngineArgs& args)
    : CTableEngine(args),
      m_cardCount(std::max(args.cards, 0)),
      m_copies(args.copies),
      m_handSlots(args.handSlots),
      m_bottomCount(std::clamp(args.bottomCards, 0, kMaxBottomCards)),
      m_faceSpace(std::clamp(args.faceIndexSpace, 0, kFaceCounters)),
      m_facesPerSuit(std::max(args.facesPerSuit, 1)),
      m_rankSlots(std::clamp(args.rankSlots, 0, kFaceCounters)),
      m_turnSeconds(args.turnSeconds),
      m_arg17(args.arg17),
      m_arg18(args.arg18),
      m_instantWinBid(args.instantWinBid),
      m_lowInstantWinBid(args.lowInstantWinBid),
      m_allPassBid(args.allPassBid) {
  std::copy(std::begin(args.minLengths), std::end(args.minLengths), m_minLengths);
  // The qualified call runs this class's Reset only; state added by a derived class is not cleared
  // here.
  CCardTableEngine::Reset(TRUE);
}

void CCardTableEngine::Reset(BOOL full) {
  CTableEngine::Reset(full);
  // A partial reset keeps both seats, so the choices made in OnRoundEnd outlive it.
  if (full) m_dealStartSeat = m_firstPlayer = -1;
  m_records.clear();
  m_indexOfCode.clear();
  std::memset(m_faceCounts, 0, sizeof m_faceCounts);
  std::memset(m_seatCardCounts, 0, sizeof m_seatCardCounts);
  for (std::vector<std::uint64_t>& words : m_heldBits) words.clear();
  m_heldBy.clear();
  // Raised rather than zeroed, so that a version number noted before the reset does not match the
  // new, empty hand.
  for (DWORD& version : m_handVersion) ++version;
  std::fill(std::begin(m_bottom), std::end(m_bottom), -1);
  m_bidCount = 0;
  std::memset(m_bids, 0, sizeof m_bids);
  TablePoints = 0;
  std::memset(m_reservedA, 0, sizeof m_reservedA);
  std::memset(m_reservedB, 0, sizeof m_reservedB);
  m_lastPlayTime = 0;
  m_trickPlays = 0;
  // PlaceBid compares bids with this starting value, so it has to be back at the all-pass bid
  // before a new round of bidding.
  m_winningBid = m_allPassBid;
  m_dealPosition = 0;
  m_turnedIndex = m_turnedCard = -1;
}

// The order matters: the deal reads the records, the deal position and the start seat,
// GetTurnedCard reads m_turnedIndex, and the default first player is the banker chosen above.
int CCardTableEngine::InitRound() {
  Shuffle();
  m_banker = ChooseBanker();
  m_dealPosition = GetDealStart();
  m_dealStartSeat = ChooseDealStartSeat();
  DealCards();
  m_turnedIndex = GetTurnedCardIndex();
  m_turnedCard = GetTurnedCard();
  m_firstPlayer = ChooseFirstPlayer();
  return m_firstPlayer;
}

int CCardTableEngine::OnRoundEnd(const TableResult* result, int seat) {
  // Both seats are worked out before the base class handles the end of the round, so they see the
  // state as the round left it.
  m_dealStartSeat = NextDealStartSeat(result, seat);
  m_firstPlayer = NextFirstPlayer(result, seat);
  return CTableEngine::OnRoundEnd(result, seat);
}

int CCardTableEngine::AddResultCounter(const TableResult* result, int) {
  if (result) m_counter += result->resultCounter;
  return m_counter;
}

int CCardTableEngine::GetTurnedCard() const { return GetCardCode(m_turnedIndex); }

// ---- seat choices ----

int CCardTableEngine::ChooseDealStartSeat() { return RandomIndex(m_chairs); }
int CCardTableEngine::ChooseFirstPlayer() { return m_banker; }
int CCardTableEngine::NextDealStartSeat(const TableResult*, int) { return RandomIndex(m_chairs); }
int CCardTableEngine::NextFirstPlayer(const TableResult*, int) { return m_banker; }

int CCardTableEngine::AssignBankerTeams() {
  for (int s = 0; s < m_chairs; ++s) m_teamId[s] = s == m_banker ? 0 : 1;
  return 2;
}

int CCardTableEngine::BuildAutoPlay(PlayRequest*) { return 1; }

// ---- deck and deal ----

int CCardTableEngine::Shuffle() {
  std::vector<int> list;
  const TableUser* first = Player(0);
  // Seeds 3 and 4 combine to 3 + 10 * 4 = 43; without a first player the seed is 0.
  const int seed = first ? first->shuffleSeedA + 10 * first->shuffleSeedB : 0;
  RandomPermutation(list, m_cardCount, seed);
  return BuildCardRecords(list);
}

// Appends one record per list entry, in deck order, and returns the new total. It does not clear
// old records; Reset does that.
int CCardTableEngine::BuildCardRecords(const std::vector<int>& list) {
  m_records.reserve(m_records.size() + list.size());
  int highest = -1;
  for (int code : list) highest = std::max(highest, code);
  // Sizing the index for the highest code up front avoids growing it card by card; unused codes
  // stay at -1.
  if (highest >= 0 && static_cast<size_t>(highest) >= m_indexOfCode.size()) m_indexOfCode.resize(highest + 1, -1);
  for (int code : list) {
    m_records.push_back({code, GetCardSuit(code), GetCardFace(code), CARD_IN_DECK, -1, -1, 0});
    // A negative code still takes a place in the deck but cannot be looked up.
    if (code < 0) continue;
    if (static_cast<size_t>(code) >= m_indexOfCode.size()) m_indexOfCode.resize(code + 1, -1);
    // Only the first record of a repeated code is indexed, so RecordOf and everything built on it
    // see that one.
    if (m_indexOfCode[code] < 0) m_indexOfCode[code] = static_cast<int>(m_records.size()) - 1;
  }
  // One bit per record, rounded up to whole words: 162 records need (162 + 63) / 64 = 3 words.
  for (std::vector<std::uint64_t>& words : m_heldBits) words.resize((m_records.size() + 63) / 64, 0);
  m_heldBy.resize(m_records.size(), -1);
  return static_cast<int>(m_records.size());
}

// The division rounds down: 162 cards with 6 bottom cards and 4 chairs give 156 / 4 = 39 each, and
// any remainder stays undealt.
int CCardTableEngine::GetCardsPerSeat() const { return (m_cardCount - m_bottomCount) / m_chairs; }

int CCardTableEngine::DealCards() {
  if (m_records.empty()) return 0;
  const int total = static_cast<int>(m_records.size());
  int position = DealRounds(true);
  // The bottom cards are those right after the last dealt one, wrapping at the deck's end. Their
  // records stay CARD_IN_DECK with no owner, so they count in no hand.
  for (int b = 0; b < m_bottomCount; ++b, ++position) m_bottom[b] = m_records[position % total].code;
  return 1;
}

// Deals one card per seat and round, moving by SeatBefore, and returns the position after the last
// card without wrapping it. With wrap set the deck must not be empty, since positions are taken
// modulo its size; DealCards checks that first. In a deck of 162 a deal from position 160
// continues with index 0 after two cards.
int CCardTableEngine::DealRounds(bool wrap) {
  const int total = static_cast<int>(m_records.size());
  int position = m_dealPosition;
  const int start = IsValidSeat(m_dealStartSeat) ? m_dealStartSeat : 0;
  const int rounds = GetCardsPerSeat();
  for (int r = 0; r < rounds; ++r) {
    int seat = start;
    for (int c = 0; c < m_chairs; ++c, seat = SeatBefore(seat), ++position) {
      if (!wrap && position >= total) return position;
      const int index = position % total;
      m_records[index].state = CARD_HELD;
      m_records[index].owner = seat;
      // SyncHeldIndex reads state and owner from the record, so both must be set before it.
      SyncHeldIndex(index);
      IncSeatFaceCount(seat, index);
    }
  }
  return position;
}

BOOL CCardTableEngine::CheckDeck() const {
  for (int f = 0; f < m_faceSpace; ++f) {
    // A multiple of m_facesPerSuit stands for face 0 of a suit; the default GetCardFace counts
    // from 1, so no card is expected there.
    if (f % m_facesPerSuit == 0) continue;
    int n = 0;
    for (const CardRecord& r : m_records) n += GetFaceIndex(r.code) == f;
    if (n != m_copies) return FALSE;
  }
  return TRUE;
}

// Works in two directions, switched by "Made" in the file. At 0 the shuffled list is written out,
// each code followed by a bar, and 0 is returned; otherwise the stored codes overwrite the list
// and the number of fields found is returned.
int CCardTableEngine::LoadTestDeck(std::vector<int>& list) {
  const std::string path = TestDeckPath();
  if (ReadIniInt(path, "Card", "Made", 0) == 0) {
    std::string text;
    for (int i = 0; i < m_cardCount && i < static_cast<int>(list.size()); ++i) text += std::to_string(list[i]) + "|";
    WriteIniString(path, "Card", "Total", text);
    return 0;
  }
  std::string text = ReadIniString(path, "Card", "Total", "", 4096);
  // SplitBar takes a plain char buffer, so the text is copied into one that can be written to and
  // is ended by a zero.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* fields[514];
  char* rest = nullptr;
  const int n = SplitBar(buffer.data(), fields, 514, &rest);
  if (static_cast<int>(list.size()) < m_cardCount) list.resize(m_cardCount, -1);
  // With fewer fields than cards, the remaining entries keep what the list held.
  for (int i = 0; i < m_cardCount && i < n; ++i) list[i] = std::atoi(fields[i]);
  return n;
}

int CCardTableEngine::TestIniInt(const char* key, int value) {
  const std::string path = TestDeckPath();
  // In reading mode a missing key gives 0, not the value passed in.
  if (ReadIniInt(path, "Card", "Made", 0) != 0) return ReadIniInt(path, "Card", key, 0);
  WriteIniString(path, "Card", key, std::to_string(value));
  return value;
}

// ---- card queries ----

const CardRecord* CCardTableEngine::RecordOf(int code) const {
  // The sign test comes first because a negative code would turn into a huge size_t in the cast.
  if (code < 0 || static_cast<size_t>(code) >= m_indexOfCode.size() || m_indexOfCode[code] < 0) return nullptr;
  return &m_records[m_indexOfCode[code]];
}

CardRecord* CCardTableEngine::RecordOf(int code) {
  return const_cast<CardRecord*>(static_cast<const CCardTableEngine*>(this)->RecordOf(code));
}

// Brings the held bits in line with one record; call it after each change of state or owner.
// Nothing happens when the holder is the same, so a hand's version rises only when its cards
// change. When a card passes between seats, both versions rise. Record 70 is bit 6 of word 1.
void CCardTableEngine::SyncHeldIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_records.size()) return;
  const size_t word = static_cast<size_t>(index) / 64;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  const CardRecord& r = m_records[index];
  // The owner alone is not enough: a played card keeps its owner but is no longer held.
  const int now = r.state == CARD_HELD && r.owner >= 0 && r.owner < kMaxSeats ? r.owner : -1;
  std::int8_t& holder = m_heldBy[index];
  if (holder == now) return;
  if (holder >= 0) {
    m_heldBits[holder][word] &= ~bit;
    ++m_handVersion[holder];
  }
  if (now >= 0) {
    m_heldBits[now][word] |= bit;
    ++m_handVersion[now];
  }
  holder = static_cast<std::int8_t>(now);
}

int* CCardTableEngine::FaceCounter(int seat, int faceIndex) {
  // Faces outside the 64 counters (a generic deck larger than the counters) are not counted.
  if (seat < 0 || seat >= kMaxSeats || faceIndex < 0 || faceIndex >= kFaceCounters) return nullptr;
  return &m_faceCounts[seat][faceIndex];
}

int CCardTableEngine::FindCardIndex(int code) const {
  const CardRecord* r = RecordOf(code);
  return r ? static_cast<int>(r - m_records.data()) : -1;
}

int CCardTableEngine::GetCardCode(int index) const {
  return index >= 0 && index < static_cast<int>(m_records.size()) ? m_records[index].code : -1;
}

int CCardTableEngine::CountSeatCards(int seat) const {
  if (seat < 0 || seat >= kMaxSeats) return 0;
  return m_seatCardCounts[seat];
}

BOOL CCardTableEngine::SeatHoldsCard(int seat, int code) const {
  const CardRecord* r = RecordOf(code);
  return r && r->state == CARD_HELD && r->owner == seat;
}

BOOL CCardTableEngine::SeatHoldsCards(int seat, const int* cards, int n) const {
  // Repeated codes are refused because the single record behind them would pass the test for each
  // copy. An array without a real card is refused too.
  if (!cards || n <= 0 || CountNonNegative(cards, n) == 0 || !AllDistinct(cards, n)) return FALSE;
  // A hidden card (-2) counts as filled and has no record, so it makes the answer FALSE.
  return ForEachFilledSlot(cards, n, [&](int, int code) { return SeatHoldsCard(seat, code); });
}

BOOL CCardTableEngine::SeatHoldsPlay(int seat, const int* cards) const { return SeatHoldsCards(seat, cards, kPlaySlots); }

int CCardTableEngine::GetSeatCards(int seat, int* out, int n) const {
  FillMinusOne(out, n);
  int count = 0;
  ForEachHeldRecord(seat, [&](int index) {
    if (count < n) out[count] = m_records[index].code;
    // Counting goes on past n without writing; the return value is cut back to what out received.
    ++count;
  });
  return std::min(count, n);
}

int CCardTableEngine::GetFirstSeatCard(int seat) const {
  int first = -1;
  ForEachHeldRecord(seat, [&](int index) {
    if (first == -1) first = m_records[index].code;
  });
  return first;
}

// The seat of a card that was dealt, also after it was played, since PlayCards changes only the
// state; -1 for cards never dealt or unknown.
int CCardTableEngine::GetCardOwner(int code) const {
  const CardRecord* r = RecordOf(code);
  return r ? r->owner : -1;
}

int CCardTableEngine::GetCardState(int code) const {
  const CardRecord* r = RecordOf(code);
  return r ? r->state : kCardNotInDeck;
}

int CCardTableEngine::SetCardState(int code, int value) { return SetRecordsField(code, &CardRecord::state, value); }

int CCardTableEngine::SetCardOwner(int code, int value) { return SetRecordsField(code, &CardRecord::owner, value); }

// Changes every record with this code, not just the indexed one, and returns the old value of the
// last match, or 0 without a match. The face counters are not touched: a caller that moves a card
// in or out of a hand adjusts them with DecSeatCardCount and IncSeatCardCount.
int CCardTableEngine::SetRecordsField(int code, int CardRecord::*field, int value) {
  int old = 0;
  for (size_t i = 0; i < m_records.size(); ++i) {
    CardRecord& r = m_records[i];
    if (r.code == code) {
      old = r.*field;
      r.*field = value;
      SyncHeldIndex(static_cast<int>(i));
    }
  }
  return old;
}

BOOL CCardTableEngine::MoveCard(int code, int seat) {
  CardRecord* r = RecordOf(code);
  if (!r || r->state != CARD_HELD || r->owner < 0 || r->owner == seat) return FALSE;
  const int index = static_cast<int>(r - m_records.data());
  // The old owner's counter has to go down before r->owner is overwritten.
  DecSeatFaceCount(r->owner, index);
  r->owner = seat;
  SyncHeldIndex(index);
  IncSeatFaceCount(seat, index);
  return TRUE;
}

BOOL CCardTableEngine::PlayCards(int seat, const int* cards) {
  // A forged or stale play must not touch the hands: check everything before moving a card.
  if (!cards) return FALSE;
  int codes[kPlaySlots];
  const int filled = GatherFilledSlots(cards, kPlaySlots, codes);
  if (!AllDistinct(codes, filled)) return FALSE;
  for (int i = 0; i < filled; ++i) {
    if (!SeatHoldsCard(seat, codes[i])) return FALSE;
  }
  for (int i = 0; i < filled; ++i) {
    // The loop above found a record for every code, so the pointer is not null here.
    CardRecord* r = RecordOf(codes[i]);
    r->state = CARD_PLAYED;
    const int index = static_cast<int>(r - m_records.data());
    SyncHeldIndex(index);
    DecSeatFaceCount(seat, index);
  }
  m_lastPlayTime = RulesTickCount();
  return TRUE;
}

// Moves the face counter and the seat's total together, so the total stays the sum of the seat's
// face counters. It refuses to go below zero, which also leaves the total alone.
BOOL CCardTableEngine::DecSeatFaceCount(int seat, int index) {
  if (index < 0 || index >= static_cast<int>(m_records.size())) return FALSE;
  // The record keeps the suit and face GetFaceIndex would look up again.
  const CardRecord& r = m_records[index];
  int* counter = FaceCounter(seat, r.suit * m_facesPerSuit + r.face);
  if (!counter || *counter <= 0) return FALSE;
  --*counter;
  --m_seatCardCounts[seat];
  return TRUE;
}

BOOL CCardTableEngine::IncSeatFaceCount(int seat, int index) {
  if (index < 0 || index >= static_cast<int>(m_records.size())) return FALSE;
  // The record keeps the suit and face GetFaceIndex would look up again.
  const CardRecord& r = m_records[index];
  int* counter = FaceCounter(seat, r.suit * m_facesPerSuit + r.face);
  // A card without a counter is left out of the seat's total as well, so CountSeatCards does not
  // include it.
  if (!counter) return FALSE;
  ++*counter;
  ++m_seatCardCounts[seat];
  return TRUE;
}

BOOL CCardTableEngine::DecSeatCardCount(int seat, int code) { return DecSeatFaceCount(seat, FindCardIndex(code)); }
BOOL CCardTableEngine::IncSeatCardCount(int seat, int code) { return IncSeatFaceCount(seat, FindCardIndex(code)); }

// Compares suit and face rather than codes, so other copies of the turned card match too.
BOOL CCardTableEngine::IsLikeTurnedCard(int code) const {
  return m_turnedCard != -1 && GetCardSuit(code) == GetCardSuit(m_turnedCard) &&
         GetCardFace(code) == GetCardFace(m_turnedCard);
}

// With 14 faces per suit, suit 2 and face 5 give 2 * 14 + 5 = 33.
int CCardTableEngine::GetFaceIndex(int code) const { return GetCardSuit(code) * m_facesPerSuit + GetCardFace(code); }

// Adds to counts without clearing it, so the caller zeroes it first or sums several arrays. The
// return value includes cards whose face has no counter.
int CCardTableEngine::CountFaces(const int* cards, int n, int* counts) const {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    ++count;
    const int f = GetFaceIndex(cards[i]);
    if (f >= 0 && f < kFaceCounters) ++counts[f];
  }
  return count;
}

// Looks at the whole deck whatever the cards' state, and returns the first copy in deck order.
int CCardTableEngine::FindCardByFace(int faceIndex) const {
  for (const CardRecord& r : m_records) {
    if (r.suit * m_facesPerSuit + r.face == faceIndex) return r.code;
  }
  return -1;
}

// Here counts only selects faces: every card of a face with a nonzero count is taken, however
// small the count. The result is grouped by rising face index and stops at kPlaySlots, which out
// must have room for.
int CCardTableEngine::CardsOfFaces(const int* counts, const int* cards, int n, int* out) const {
  FillMinusOne(out, kPlaySlots);
  int count = 0;
  for (int f = 0; f < m_faceSpace; ++f) {
    if (!counts[f]) continue;
    for (int i = 0; i < n && count < kPlaySlots; ++i) {
      if (cards[i] >= 0 && GetFaceIndex(cards[i]) == f) out[count++] = cards[i];
    }
  }
  return count;
}

int CCardTableEngine::TakeCardByFace(CardRecordArray& records, int faceIndex, int seat) const {
  for (CardRecord& r : records) {
    if (r.state == CARD_HELD && r.owner == seat && r.suit * m_facesPerSuit + r.face == faceIndex) {
      // Marking the record makes the next call for the same face find another copy.
      r.state = CARD_TAKEN;
      return r.code;
    }
  }
  return -1;
}

// Unlike CardsOfFaces, this takes counts[f] cards of each face from the seat's hand. The marks go
// into a copy of the records, so the real hands do not change.
int CCardTableEngine::TakeCardsByFaces(const int* counts, int* out, int seat) const {
  FillMinusOne(out, kPlaySlots);
  CardRecordArray copy;
  CopyCardRecords(copy, m_records);
  int count = 0;
  for (int f = 0; f < kFaceCounters; ++f) {
    for (int k = 0; k < counts[f] && count < kPlaySlots; ++k) {
      const int code = TakeCardByFace(copy, f, seat);
      // The seat has no more cards of this face; the result is then shorter than asked for, which
      // the caller sees from the return value.
      if (code < 0) break;
      out[count++] = code;
    }
  }
  return count;
}

int CCardTableEngine::CountFaceKinds(const int* counts) const {
  int n = 0;
  for (int f = 0; f < m_faceSpace; ++f) n += counts[f] != 0;
  return n;
}

int CCardTableEngine::SumFaces(const int* counts) const { return SumInts(counts, m_faceSpace); }

int CCardTableEngine::FirstFace(const int* counts) const {
  for (int f = 0; f < m_faceSpace; ++f) {
    if (counts[f]) return f;
  }
  return -1;
}

// This and the next two methods read counts by rank slot, up to m_rankSlots, not by face index as
// the three above do.
int CCardTableEngine::CountRankKinds(const int* counts) const {
  int n = 0;
  for (int r = 0; r < m_rankSlots; ++r) n += counts[r] != 0;
  return n;
}

int CCardTableEngine::SumCounts(const int* counts) const { return SumInts(counts, m_rankSlots); }

int CCardTableEngine::FirstRankSlot(const int* counts) const {
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r]) return r;
  }
  return -1;
}

int CCardTableEngine::GetCardSuit(int) const { return 0; }
// By default each code is a face of its own in suit 0, starting at 1 so that face index 0 stays
// free.
int CCardTableEngine::GetCardFace(int code) const { return code + 1; }

// ---- turn and status ----

BOOL CCardTableEngine::IsLeading() const { return (m_status & TS_MUST_BEAT) == 0; }

int CCardTableEngine::NextSeatWithCards(int seat) const {
  // The loop ends on coming back to seat, so it must start from a valid one.
  if (!IsValidSeat(seat)) return -1;
  for (int s = SeatBefore(seat); s != seat; s = SeatBefore(s)) {
    if (CountSeatCards(s) > 0) return s;
  }
  // Nobody else has cards; the seat itself is not considered, unlike in AdvanceTurn.
  return -1;
}

void CCardTableEngine::SetWaitingThrow() { AddStatus(TS_WAITING_PLAY); }

int CCardTableEngine::AdvanceTurn() {
  if (!IsValidSeat(m_activeSeat)) return -1;
  int seat = m_activeSeat;
  // The last of the m_chairs steps lands on the active seat again, so it keeps the turn when it
  // alone has cards.
  for (int i = 0; i < m_chairs; ++i) {
    seat = SeatBefore(seat);
    if (CountSeatCards(seat) > 0) return SetActiveSeat(seat);
  }
  return -1;
}

int CCardTableEngine::RecordLastPlay(int, const int*, int) { return 1; }
int CCardTableEngine::ClearLastPlay() { return 1; }

BOOL CCardTableEngine::IsTurnTimedOut() const {
  // Allows 2000 ticks beyond the limit: 20 seconds expire after 22000. The unsigned difference
  // stays right when the tick counter wraps.
  return RulesTickCount() - m_turnTime > static_cast<DWORD>(m_turnSeconds) * 1000u + 2000u;
}

int CCardTableEngine::CheckSeatFinished(int, int) {
  m_resultKind = 0;
  return 0;
}

// Accepts any cards and hands them on unchanged; whether the seat holds them is tested in
// PlayCards. Both arrays must have kPlaySlots slots.
BOOL CCardTableEngine::ValidatePlay(int, const int* cards, int, int, int* out) {
  std::memcpy(out, cards, sizeof(int) * kPlaySlots);
  return TRUE;
}

// ---- points ----

int CCardTableEngine::GetCardPoints(int code) const {
  const int face = GetCardFace(code);
  if (face == 4) return 5;
  return face == 9 || face == 12 ? 10 : 0;
}

int CCardTableEngine::CountCardPoints(int, const int* cards, int) const {
  return SumCardPoints(cards, kPlaySlots);
}

int CCardTableEngine::SumCardPoints(const int* cards, int slots) const {
  int points = 0;
  ForEachFilledSlot(cards, slots, [&](int, int code) {
    // ForEachFilledSlot leaves out only -1, so hidden cards (-2) still arrive here and must not be
    // scored.
    if (code >= 0) points += GetCardPoints(code);
    return true;
  });
  return points;
}

int CCardTableEngine::AddTablePoints(int seat, const int* cards, int x) {
  TablePoints += CountCardPoints(seat, cards, x);
  return 0;
}

// ---- bidding ----

BOOL CCardTableEngine::AppendBid(const BidRequest& bid) {
  if (m_bidCount >= kMaxBids) return FALSE;  // the list holds 32 records
  BidRecord& r = m_bids[m_bidCount++];
  r = {};
  r.seat = bid.chair;
  r.pass = bid.pass;
  r.value = bid.points;
  return TRUE;
}

// Takes one bid and sets done when the bidding is over; the return value is 1 either way. With
// OPT_LOW_BID lower bids win, otherwise higher ones. A bid that reaches the instant-win limit ends
// the bidding at once, without looking at the others.
int CCardTableEngine::PlaceBid(const BidRequest& bid, int& done) {
  done = 0;
  if (!AppendBid(bid)) {
    done = 1;  // a full list ends the bidding rather than losing bids
  } else {
    const bool low = (m_options & OPT_LOW_BID) != 0;
    if (!bid.pass && (low ? bid.points <= m_lowInstantWinBid : bid.points >= m_instantWinBid)) {
      m_winningBid = bid.points;
      m_banker = bid.chair;
      done = 1;
      return 1;
    }
  }
  if ((m_options & OPT_ONE_BID_ROUND) && m_bidCount >= m_chairs) done = 1;
  if (done) {
    const bool low = (m_options & OPT_LOW_BID) != 0;
    bool anyBid = false;
    for (int i = 0; i < m_bidCount && i < m_chairs; ++i) {
      const BidRecord& r = m_bids[i];
      if (r.pass) continue;
      // An equal bid replaces an earlier one, so the later bidder wins a tie. Starting from 80
      // with high bids winning, 90, 85 and 95 give 90, then no change, then 95.
      if (low ? r.value <= m_winningBid : r.value >= m_winningBid) {
        m_winningBid = r.value;
        m_banker = r.seat;
        anyBid = true;
      }
    }
    // When no bid counted, m_banker stays as it was before the bidding.
    if (!anyBid) m_winningBid = m_allPassBid;
    return 1;
  }
  SetActiveSeat(SeatBefore(m_activeSeat));
  return 1;
}

// The teams are derived from m_banker, so the bidding must have settled it by now.
int CCardTableEngine::StartPlay() {
  RemoveStatus(TS_BIDDING);
  ActivateBanker();
  AssignBankerTeams();
  return 1;
}

// ---- snapshot ----

int CCardTableEngine::FillSnapshot(void* outBytes, int size, int seat, BOOL watcher) {
  // The size is tested before anything is written; a buffer that is too small stays untouched and
  // gives 0.
  if (!outBytes || size < kSnapshotSizeCards) return 0;
  CardTableSnapshot* out = static_cast<CardTableSnapshot*>(outBytes);
  std::memset(out, 0, sizeof *out);
  // The base part is filled after the memset, which would wipe it otherwise.
  CTableEngine::FillSnapshot(&out->table, size, seat, watcher);
  const int sizes[7] = {m_cardCount, m_copies, m_handSlots, m_bottomCount, m_faceSpace, m_facesPerSuit, m_rankSlots};
  static_assert(sizeof sizes == sizeof out->sizes);
  std::memcpy(out->sizes, sizes, sizeof sizes);
  std::memcpy(out->minLengths, m_minLengths, sizeof out->minLengths);
  out->turnSeconds = m_turnSeconds;
  out->arg17 = m_arg17;
  out->arg18 = m_arg18;
  out->instantWinBid = m_instantWinBid;
  out->lowInstantWinBid = m_lowInstantWinBid;
  out->allPassBid = m_allPassBid;
  out->dealStartSeat = m_dealStartSeat;
  out->firstPlayer = m_firstPlayer;
  // Only the banker gets the bottom cards; everyone else, watchers included, gets -1 in those
  // slots.
  const bool bankerSees = !watcher && seat == m_banker;
  for (int i = 0; i < kMaxBottomCards; ++i) out->bottom[i] = bankerSees ? m_bottom[i] : -1;
  for (int s = 0; s < kMaxSeats; ++s) {
    FillMinusOne(out->hands[s], kPlaySlots);
    // Just the asking seat's own hand is filled in. Other hands stay at -1, and a watcher gets
    // none.
    if (!watcher && s == seat) GetSeatCards(s, out->hands[s], kPlaySlots);
  }
  out->bidCount = m_bidCount;
  std::memcpy(out->bids, m_bids, sizeof out->bids);
  out->winningBid = m_winningBid;
  out->dealPosition = m_dealPosition;
  out->turnedIndex = m_turnedIndex;
  out->turnedCard = m_turnedCard;
  out->tablePoints = TablePoints;
  std::memcpy(out->reservedA, m_reservedA, sizeof out->reservedA);
  std::memcpy(out->reservedB, m_reservedB, sizeof out->reservedB);
  out->trickPlays = m_trickPlays;
  return kSnapshotSizeCards;
}
