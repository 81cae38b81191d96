/*
 * Classifies a set of cards as a play type with a key rank, decides whether one play beats
 * another, and keeps the state of the current trick. Cards become counts per face, then counts per
 * rank slot; the Is tests look for a shape in those slots, GetKeyRank picks the rank that orders
 * plays of one shape, and AnalysePlay tries the detectors in a fixed order. ValidatePlay joins the
 * two halves by analysing the offered cards and, under TS_MUST_BEAT, comparing them with
 * m_lastCards. Table points go to m_lastSeat, so they have to be taken before the last play is
 * cleared.
 */
#include "rules/play_type_rules.h"

#include "rules/game_utils.h"

#include <algorithm>
#include <climits>
#include <cstring>

// The base constructor has already run here. The qualified call runs exactly this class's Reset,
// so a derived class with state of its own has to set it up in its own constructor.
CPlayTypeRules::CPlayTypeRules(const TableEngineArgs& args) : CCardTableEngine(args) { CPlayTypeRules::Reset(TRUE); }

// The base part is reset first, then the fields of this class. A last seat of -1 means that no
// play lies on the table, and NextPlayer and TakeTablePoints rely on that value.
void CPlayTypeRules::Reset(BOOL full) {
  CCardTableEngine::Reset(full);
  std::memset(m_wildValues, 0, sizeof m_wildValues);
  m_wildCount = 0;
  m_lastSeat = -1;
  m_lastType = 0;
  FillMinusOne(m_lastCards, kPlaySlots);
  FillMinusOne(m_finishOrder, kMaxSeats);
  m_finishedCount = 0;
}

// ---- status and trick bookkeeping ----

void CPlayTypeRules::SetPlayingStatus() { AddStatus(TS_PLAYING | TS_WAITING_PLAY); }
// Raises the flag that makes ValidatePlay compare an offered play with the last one; without
// TS_MUST_BEAT only the shape is checked.
void CPlayTypeRules::SetWaitingThrow() { AddStatus(TS_WAITING_PLAY | TS_MUST_BEAT); }
void CPlayTypeRules::ClearMustBeat() { RemoveStatus(TS_MUST_BEAT); }

// Also forgets the last play, and with it the seat that TakeTablePoints would pay. m_trickPlays
// keeps its value; ResetTrick is the call that zeroes it.
DWORD CPlayTypeRules::ClearWaitingThrow() {
  RemoveStatus(TS_WAITING_PLAY | TS_MUST_BEAT);
  ClearLastPlay();
  return m_status;
}

// Copies the whole of m_lastCards whatever the size of the play, so cards must point to a full
// array with its unused slots at -1.
int CPlayTypeRules::RecordLastPlay(int seat, const int* cards, int type) {
  m_lastSeat = seat;
  m_lastType = type;
  std::memcpy(m_lastCards, cards, sizeof m_lastCards);
  ++m_trickPlays;
  return 1;
}

int CPlayTypeRules::ClearLastPlay() {
  m_lastSeat = -1;
  m_lastType = 0;
  FillMinusOne(m_lastCards, kPlaySlots);
  return 1;
}

void CPlayTypeRules::ResetTrick() {
  ClearLastPlay();
  m_trickPlays = 0;
}

// Pays the seat of the last play, so it belongs before ClearLastPlay, ClearWaitingThrow or
// ResetTrick. Zeroing TablePoints after the transfer makes a second call move 0 instead of paying
// twice.
int CPlayTypeRules::TakeTablePoints() {
  if (!IsValidSeat(m_lastSeat)) return 0;  // nobody to give them to: they stay on the table
  const int moved = TablePoints;
  m_pointsWon[m_lastSeat] += moved;
  TablePoints = 0;
  return moved;
}

int CPlayTypeRules::CollectTablePoints() {
  TakeTablePoints();
  return 1;
}

// Enters a seat without cards in m_finishOrder, where the position is the finishing place. The
// result is 0 on each path, so it does not tell whether the seat was added.
int CPlayTypeRules::CheckSeatFinished(int seat, int) {
  m_resultKind = 0;
  if (!IsValidSeat(seat) || CountSeatCards(seat) > 0) return m_resultKind;
  for (int k = 0; k < m_finishedCount; ++k) {
    if (m_finishOrder[k] == seat) return m_resultKind;  // a seat finishes once
  }
  if (m_finishedCount < kMaxSeats) m_finishOrder[m_finishedCount++] = seat;
  return m_resultKind;
}

// Offers the seat's first card as a one-card play, leaving the other slots at -1. It does not
// check whether that card beats the last play.
int CPlayTypeRules::BuildAutoPlay(PlayRequest* request) {
  if (!request) return 0;
  FillMinusOne(request->cards, kPlaySlots);
  request->cardType = 1;
  request->count = 1;
  request->cards[0] = GetFirstSeatCard(request->chair);
  return 1;
}

// Walks the seats with SeatBefore until it meets one that still has cards or comes back to the
// seat of the last play, which ends the round. roundOver is written only in that second case, so
// the caller must set it to 0 beforehand.
int CPlayTypeRules::NextPlayer(int& roundOver) {
  if (!IsValidSeat(m_activeSeat)) return m_activeSeat;
  for (int step = 0; step < m_chairs; ++step) {
    SetActiveSeat(SeatBefore(m_activeSeat));
    // Tested before the card count, so that the round also ends when the seat that played last has
    // just run out of cards.
    if (m_activeSeat == m_lastSeat) break;
    if (CountSeatCards(m_activeSeat) > 0) return m_activeSeat;
  }
  if (m_activeSeat != m_lastSeat) return m_activeSeat;  // no last play and no seat with cards
  roundOver = 1;
  // A round winner with no cards left cannot lead, so the turn passes to the next seat that has
  // some. If there is none, the active seat stays where it is.
  if (CountSeatCards(m_activeSeat) == 0) {
    const int next = NextSeatWithCards(m_activeSeat);
    if (next >= 0) SetActiveSeat(next);
  }
  return m_activeSeat;
}

// The announced type must equal the type AnalysePlay finds. Only the analysis is limited to n
// cards; the comparison and the final copy read all kPlaySlots entries, so slots past n must
// already be -1. out must not overlap cards, because it is filled with -1 before cards is read and
// stays that way when the play is refused.
BOOL CPlayTypeRules::ValidatePlay(int, const int* cards, int n, int type, int* out) {
  FillMinusOne(out, kPlaySlots);
  PlayAnalysis analysis = {};
  if (AnalysePlay(std::min(n, kPlaySlots), cards, analysis) != type) return FALSE;
  if (m_status & TS_MUST_BEAT) {
    PlayAnalysis last = {};
    AnalysePlay(kPlaySlots, m_lastCards, last);
    // Zero or less covers three refusals: an equal play (0), a weaker one (-1) and one that cannot
    // be compared (-2).
    if (ComparePlays(kPlaySlots, cards, analysis, m_lastCards, last) <= 0) return FALSE;
  }
  std::memcpy(out, cards, sizeof(int) * kPlaySlots);
  return TRUE;
}

// Sets no minimum length: six cards with size 2 need three neighbouring ranks of two each, while a
// single card with size 1 already counts as a run.
BOOL CPlayTypeRules::IsRunOfSize(const int* cards, int n, int size) {
  if (size <= 0) return FALSE;
  int faces[kFaceCounters] = {};
  int ranks[kFaceCounters] = {};
  CountFaces(cards, n, faces);
  const int total = CardsToCounts(faces, ranks);
  int low = 0;
  return total > 0 && total % size == 0 && IsConsecutiveRun(ranks, total / size, size, low);
}

// ---- records ----

int CPlayTypeRules::FillResult(TableResult* out, int seat, int flag) {
  if (!out) return 0;
  out->roundWinner = m_finishedCount > 0 ? m_finishOrder[0] : -1;
  out->lastHolder = -1;
  // The last holder is known once at most one seat is still unfinished: with 4 chairs, from the
  // third finisher on. If every seat is out of cards, lastHolder stays -1.
  if (m_finishedCount >= m_chairs - 1) {
    for (int s = 0; s < m_chairs; ++s) {
      if (CountSeatCards(s) > 0) {
        out->lastHolder = s;
        break;
      }
    }
  }
  return CCardTableEngine::FillResult(out, seat, flag);
}

// Returns 0 without writing when the buffer is too small. Clearing the whole structure first keeps
// old memory out of padding and unset fields. Seat and watcher affect only the base part; the last
// play and the finishing order are the same for every receiver.
int CPlayTypeRules::FillSnapshot(void* outBytes, int size, int seat, BOOL watcher) {
  if (!outBytes || size < kSnapshotSizePlays) return 0;
  PlayTypeSnapshot* out = static_cast<PlayTypeSnapshot*>(outBytes);
  std::memset(out, 0, sizeof *out);
  CCardTableEngine::FillSnapshot(&out->cards, size, seat, watcher);
  out->lastSeat = m_lastSeat;
  out->lastType = m_lastType;
  std::memcpy(out->lastCards, m_lastCards, sizeof out->lastCards);
  std::memcpy(out->finishOrder, m_finishOrder, sizeof out->finishOrder);
  out->finishedCount = m_finishedCount;
  return kSnapshotSizePlays;
}

// ---- counts ----

int CPlayTypeRules::CardsToCounts(const int* faceCounts, int* rankCounts) const {
  // Adds to rankCounts without clearing it, so the caller passes zeroed slots or uses
  // RankCountsOf. The four suits share slots 1 to m_facesPerSuit - 1, and faces after them go
  // above m_facesPerSuit. With 14 faces per suit, face 17 falls in slot 3 (17 % 14) and face 57 in
  // slot 15 (57 % 14 + 14). Slot 0 and slot m_facesPerSuit stay empty.
  int total = 0;
  for (int i = 0; i < m_faceSpace; ++i) {
    if (i % m_facesPerSuit == 0 || faceCounts[i] == 0) continue;
    const int slot = i < 4 * m_facesPerSuit ? i % m_facesPerSuit : i % m_facesPerSuit + m_facesPerSuit;
    if (slot < kFaceCounters) rankCounts[slot] += faceCounts[i];
    total += faceCounts[i];
  }
  return total;
}

int CPlayTypeRules::RankCountsOf(const int* faceCounts, int* rankCounts) const {
  std::fill(rankCounts, rankCounts + kFaceCounters, 0);
  return CardsToCounts(faceCounts, rankCounts);
}

int CPlayTypeRules::PrepareCounts(int n, const int* cardsA, const int* cardsB) const {
  int faces[kFaceCounters] = {};
  int ranks[kFaceCounters];
  CountFaces(cardsA, n, faces);
  RankCountsOf(faces, ranks);
  std::fill(std::begin(faces), std::end(faces), 0);
  CountFaces(cardsB, n, faces);
  RankCountsOf(faces, ranks);
  return 0;
}

// Returns 0 for empty counts. That cannot be mistaken for a rank, since CardsToCounts leaves slot
// 0 empty.
int CPlayTypeRules::FirstRank(const int* counts) const {
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r]) return r;
  }
  return 0;
}

int CPlayTypeRules::LastRank(const int* counts) const {
  for (int r = m_rankSlots - 1; r >= 0; --r) {
    if (counts[r]) return r;
  }
  return 0;
}

int CPlayTypeRules::HighestRankWithCount(const int* counts, int k) const {
  for (int r = m_rankSlots - 1; r >= 0; --r) {
    if (counts[r] == k) return r;
  }
  return 0;
}

int CPlayTypeRules::LowestRankWithCount(const int* counts, int k) const {
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r] == k) return r;
  }
  return 0;
}

// Gives IsBomb a minimum that skips single cards; the 4 is the fallback when no slot holds more
// than one card.
int CPlayTypeRules::FirstGroupSize(const int* counts) const {
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r] > 1) return counts[r];
  }
  return 4;
}

int CPlayTypeRules::FirstRankCount(const int* counts) const {
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r]) return counts[r];
  }
  return 0;
}

int CPlayTypeRules::LowestRankOfFaces(const int* faceCounts) const {
  int ranks[kFaceCounters];
  RankCountsOf(faceCounts, ranks);
  return FirstRank(ranks);
}

// Requires exactly len occupied slots, each holding size cards. IsConsecutiveRun needs this first,
// because FindEqualRun looks only at the slots of the run and would miss stray cards elsewhere.
BOOL CPlayTypeRules::AllRanksHold(const int* counts, int len, int size) const {
  int held = 0;
  for (int r = 1; r < m_rankSlots; ++r) {
    if (!counts[r]) continue;
    if (counts[r] != size) return FALSE;
    ++held;
  }
  return held == len;
}

// Only the first slot holding size cards is tried as the start. That is enough after AllRanksHold:
// with exactly len such slots, a run starting later would be too short.
BOOL CPlayTypeRules::FindEqualRun(const int* counts, int len, int size, int start) const {
  if (len <= 0) return FALSE;
  for (int r = std::max(start, 0); r < m_rankSlots; ++r) {
    if (counts[r] != size) continue;
    if (r + len > m_rankSlots) return FALSE;
    for (int k = 1; k < len; ++k) {
      if (counts[r + k] != size) return FALSE;
    }
    return TRUE;
  }
  return FALSE;
}

// fromLowest is used once slots 12 and 13 have been moved below slot 1: the rest must then begin
// at slot 1 to join up with them.
BOOL CPlayTypeRules::CheckRunFrom(const int* counts, int len, int size, BOOL fromLowest) const {
  if ((m_options & OPT_NO_TWO_IN_RUN) && m_rankSlots > 13 && counts[13]) return FALSE;
  if (fromLowest && counts[1] != size) return FALSE;
  return FindEqualRun(counts, len, size, 1);
}

// Under OPT_LOW_ACE_TWO an occupied slot 13 counts as lying below slot 1, and slot 12 below that.
// Slots 12, 13, 1, 2, 3 give low -2 and leave a run of 3 from slot 1; slots 13, 1, 2, 3, 4 give
// low -1 and leave 4. Slots 9 to 13 fail under this option, as what remains does not start at slot
// 1. low is 0 for an ordinary run.
BOOL CPlayTypeRules::IsConsecutiveRun(const int* counts, int len, int size, int& low) const {
  if (!AllRanksHold(counts, len, size)) return FALSE;
  low = 0;
  if ((m_options & OPT_LOW_ACE_TWO) && m_rankSlots > 13 && counts[13]) {
    int copy[kFaceCounters];
    std::copy(counts, counts + kFaceCounters, copy);
    // Emptying slot 13 in the copy also keeps OPT_NO_TWO_IN_RUN from rejecting a run in which that
    // slot serves as a low card.
    copy[13] = 0;
    low = -1;
    --len;
    if (copy[12]) {
      copy[12] = 0;
      low = -2;
      --len;
    }
    return CheckRunFrom(copy, len, size, TRUE);
  }
  return CheckRunFrom(counts, len, size, FALSE);
}

// ---- detectors on rank counts ----

int CPlayTypeRules::IsSingle(const int* counts) const { return SumCounts(counts) == 1 ? PT_SINGLE : 0; }

int CPlayTypeRules::IsPair(const int* counts) const {
  return SumCounts(counts) == 2 && counts[FirstRank(counts)] == 2 ? PT_PAIR : 0;
}

int CPlayTypeRules::IsTriple(const int* counts) const {
  return SumCounts(counts) == 3 && counts[FirstRank(counts)] == 3 ? PT_TRIPLE : 0;
}

int CPlayTypeRules::IsStraight(const int* counts, int min) const {
  const int total = SumCounts(counts);
  int low = 0;
  return total > 0 && total >= min && IsConsecutiveRun(counts, total, 1, low) ? PT_STRAIGHT : 0;
}

int CPlayTypeRules::IsPairRun(const int* counts, int min) const {
  const int total = SumCounts(counts);
  int low = 0;
  return total > 0 && total % 2 == 0 && total >= 2 * min && IsConsecutiveRun(counts, total / 2, 2, low)
             ? PT_PAIR_RUN
             : 0;
}

int CPlayTypeRules::IsTripleRun(const int* counts, int min) const {
  const int total = SumCounts(counts);
  int low = 0;
  return total > 0 && total % 3 == 0 && total >= 3 * min && IsConsecutiveRun(counts, total / 3, 3, low)
             ? PT_TRIPLE_RUN
             : 0;
}

// key is written only on success. With min 4, slots holding 4 and 1 have a total of 5 and pass
// only under OPT_BOMB_WITH_SINGLE, since 4 equals 5 - 1; slots holding 4 and 4 fail.
int CPlayTypeRules::IsBomb(const int* counts, int& key, int min) const {
  const int total = SumCounts(counts);
  if (total <= 0 || total < min) return 0;
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r] < std::max(min, 1)) continue;
    if (counts[r] == total || ((m_options & OPT_BOMB_WITH_SINGLE) && counts[r] == total - 1)) {
      key = r;
      return PT_BOMB;
    }
    return 0;  // only the first such slot is tried
  }
  return 0;
}

// The lowest occupied slot sets the group size d, and every other occupied slot has to match it,
// so groups of 4 and 5 cannot be mixed in one run.
int CPlayTypeRules::IsGroupRun(const int* counts, int minLen, int minSize) const {
  const int total = SumCounts(counts);
  if (total <= 0 || total < minLen * minSize) return 0;
  const int d = FirstRankCount(counts);
  if (d < std::max(minSize, 1)) return 0;
  for (int r = 0; r < m_rankSlots; ++r) {
    if (counts[r] && counts[r] != d) return 0;
  }
  int low = 0;
  return total % d == 0 && IsConsecutiveRun(counts, total / d, d, low) ? PT_GROUP_RUN : 0;
}

// Needs every copy of the two highest slots and nothing else: with m_copies 2, four cards, two in
// each slot.
int CPlayTypeRules::IsJokerBomb(const int* counts) const {
  if (m_rankSlots < 2) return 0;
  return SumCounts(counts) == 2 * m_copies && counts[m_rankSlots - 1] == m_copies &&
                 counts[m_rankSlots - 2] == m_copies
             ? PT_JOKER_BOMB
             : 0;
}

int CPlayTypeRules::IsTriplePair(const int* counts) const {
  if (SumCounts(counts) != 5) return 0;
  int pairs = 0, triples = 0;
  for (int r = 0; r < m_rankSlots; ++r) {
    if (!counts[r]) continue;
    if (counts[r] == 2) {
      ++pairs;
    } else if (counts[r] == 3) {
      ++triples;
    } else {
      return 0;
    }
  }
  return pairs == 1 && triples == 1 ? PT_TRIPLE_PAIR : 0;
}

// Splits the ranks into pairs and triples and tests each half as a run of its own, so the pairs
// need not adjoin the triples. With min 2, triples in slots 3 and 4 with pairs in slots 7 and 8
// make ten cards and pass.
int CPlayTypeRules::IsTripleRunPairs(const int* counts, int min) const {
  const int total = SumCounts(counts);
  if (total <= 0 || total % 5 != 0 || total < 5 * min) return 0;
  int pairs[kFaceCounters] = {};
  int triples[kFaceCounters] = {};
  for (int r = 0; r < m_rankSlots; ++r) {
    if (!counts[r]) continue;
    if (counts[r] == 2) {
      pairs[r] = 2;
    } else if (counts[r] == 3) {
      triples[r] = 3;
    } else {
      return 0;
    }
  }
  return IsPairRun(pairs, min) && IsTripleRun(triples, min) ? PT_TRIPLE_RUN_PAIRS : 0;
}

// ---- keys ----

int CPlayTypeRules::RunKey(const int* counts, int size) const {
  if (size <= 0) return 0;
  int low = 0;
  IsConsecutiveRun(counts, SumCounts(counts) / size, size, low);
  return low < 0 ? low : FirstRank(counts);
}

// Expects counts that already fit type. A rank listed as wild gets the key m_facesPerSuit, a slot
// number CardsToCounts never fills: above the ranks of the four suits and below the faces that
// follow them. The joker bomb's key, m_rankSlots, lies above every slot.
int CPlayTypeRules::GetKeyRank(const int* counts, int type) const {
  switch (type) {
    case PT_JOKER_BOMB:
      return m_rankSlots;
    case PT_TRIPLE_PAIR: {
      const int r = HighestRankWithCount(counts, 3);
      return IsWildValue(r) ? m_facesPerSuit : r;
    }
    case PT_TRIPLE_RUN_PAIRS:
      return HighestRankWithCount(counts, 3);
    case PT_STRAIGHT:
      return RunKey(counts, 1);
    case PT_PAIR_RUN:
      return RunKey(counts, 2);
    case PT_TRIPLE_RUN:
      return RunKey(counts, 3);
    case PT_GROUP_RUN:
      return RunKey(counts, FirstRankCount(counts));
    case PT_SINGLE:
    case PT_PAIR:
    case PT_TRIPLE: {
      const int r = FirstRank(counts);
      return IsWildValue(r) ? m_facesPerSuit : r;
    }
    case PT_BOMB: {
      int key = 0;
      // The group size serves as the minimum so that a lower single card is passed over: one card
      // in slot 3 and four in slot 7 give a minimum of 4 and the key 7.
      IsBomb(counts, key, FirstGroupSize(counts));
      return IsWildValue(key) ? m_facesPerSuit : key;
    }
    default:
      return 0;
  }
}

namespace {
// Returns the type so that a detector can fill out and report its match in one expression. wild is
// a mark, not a number of cards: the wild detectors pass 1 however many they used.
int Detected(PlayAnalysis& out, int type, int key, int wild = 0) {
  out = {};
  out.type = type;
  out.key = key;
  out.wild = wild;
  return type;
}
}  // namespace

// Shared path of the plain detectors: build the rank counts, run the test, then derive the key
// from the same counts. When the test fails, out is left untouched and 0 is returned, which
// AnalysePlay takes as a sign to try the next shape.
template <typename Test>
int CPlayTypeRules::DetectByRanks(const int* faceCounts, PlayAnalysis& out, int type, Test test) const {
  int r[kFaceCounters];
  RankCountsOf(faceCounts, r);
  return test(r) ? Detected(out, type, GetKeyRank(r, type)) : 0;
}

int CPlayTypeRules::DetectSingle(const int* f, PlayAnalysis& out) const {
  return DetectByRanks(f, out, PT_SINGLE, [&](const int* r) { return IsSingle(r); });
}

int CPlayTypeRules::DetectPair(const int* f, PlayAnalysis& out) const {
  return DetectByRanks(f, out, PT_PAIR, [&](const int* r) { return IsPair(r); });
}

int CPlayTypeRules::DetectTriple(const int* f, PlayAnalysis& out) const {
  return DetectByRanks(f, out, PT_TRIPLE, [&](const int* r) { return IsTriple(r); });
}

int CPlayTypeRules::DetectStraight(const int* f, PlayAnalysis& out, int min) const {
  return DetectByRanks(f, out, PT_STRAIGHT, [&](const int* r) { return IsStraight(r, min); });
}

int CPlayTypeRules::DetectPairRun(const int* f, PlayAnalysis& out, int min) const {
  return DetectByRanks(f, out, PT_PAIR_RUN, [&](const int* r) { return IsPairRun(r, min); });
}

int CPlayTypeRules::DetectTripleRun(const int* f, PlayAnalysis& out, int min) const {
  return DetectByRanks(f, out, PT_TRIPLE_RUN, [&](const int* r) { return IsTripleRun(r, min); });
}

int CPlayTypeRules::DetectBomb(const int* f, PlayAnalysis& out, int min) const {
  return DetectByRanks(f, out, PT_BOMB, [&](const int* r) {
    int key = 0;
    return IsBomb(r, key, min);
  });
}

int CPlayTypeRules::DetectGroupRun(const int* f, PlayAnalysis& out, int minLen, int minSize) const {
  return DetectByRanks(f, out, PT_GROUP_RUN, [&](const int* r) { return IsGroupRun(r, minLen, minSize); });
}

int CPlayTypeRules::DetectJokerBomb(const int* f, PlayAnalysis& out) const {
  return DetectByRanks(f, out, PT_JOKER_BOMB, [&](const int* r) { return IsJokerBomb(r); });
}

int CPlayTypeRules::DetectTriplePair(const int* f, PlayAnalysis& out) const {
  return DetectByRanks(f, out, PT_TRIPLE_PAIR, [&](const int* r) { return IsTriplePair(r); });
}

int CPlayTypeRules::DetectTripleRunPairs(const int* f, PlayAnalysis& out, int min) const {
  return DetectByRanks(f, out, PT_TRIPLE_RUN_PAIRS, [&](const int* r) { return IsTripleRunPairs(r, min); });
}

// The first detector that matches decides the type, so the order settles plays that fit several
// shapes. A wild bomb is tried before the wild triple with pair, so three equal cards and two wild
// ones become a bomb. The minimums are 4 cards for a bomb, 5 for a straight, 3 ranks for a pair
// run and 2 for the triple runs. Returns 0 with a cleared out when nothing fits.
int CPlayTypeRules::AnalysePlay(int n, const int* cards, PlayAnalysis& out) const {
  int f[kFaceCounters] = {};
  CountFaces(cards, n, f);
  out = {};
  int type = 0;
  (type = DetectJokerBomb(f, out)) || (type = DetectBomb(f, out, 4)) || (type = DetectWildBomb(f, out, 4)) ||
      (type = DetectSingle(f, out)) || (type = DetectPair(f, out)) || (type = DetectWildPair(f, out)) ||
      (type = DetectTriple(f, out)) || (type = DetectWildTriple(f, out)) || (type = DetectStraight(f, out, 5)) ||
      (type = DetectWildStraight(f, out, 5)) || (type = DetectPairRun(f, out, 3)) ||
      (type = DetectWildPairRun(f, out, 3)) || (type = DetectTripleRun(f, out, 2)) ||
      (type = DetectWildTripleRun(f, out, 2)) || (type = DetectTriplePair(f, out)) ||
      (type = DetectWildTriplePair(f, out)) || (type = DetectTripleRunPairs(f, out, 2));
  if (!type) out = {};
  return type;
}

int CPlayTypeRules::KeyRankOfCard(int code) const {
  PlayAnalysis a = {};
  AnalysePlay(1, &code, a);
  return a.key;
}

// ---- comparison ----

int CPlayTypeRules::ComparePlays(int n, const int* cardsA, const PlayAnalysis& a, const int* cardsB,
                                 const PlayAnalysis& b) const {
  // These types may meet a play of another type; any other mix of types is not comparable and
  // gives -2.
  auto special = [](int t) { return t == PT_BOMB || t == PT_GROUP_RUN || t == PT_JOKER_BOMB; };
  if (!special(a.type) && !special(b.type) && a.type != b.type) return -2;
  int fa[kFaceCounters] = {}, fb[kFaceCounters] = {};
  int ra[kFaceCounters], rb[kFaceCounters];
  CountFaces(cardsA, n, fa);
  CountFaces(cardsB, n, fb);
  const int totalA = RankCountsOf(fa, ra);
  const int totalB = RankCountsOf(fb, rb);
  if (a.type == PT_BOMB) {
    if (b.type == PT_BOMB) {
      // Between bombs the number of cards comes before the rank: six cards of a low rank beat five
      // of a high one. The keys decide only when the sizes are equal.
      if (totalA != totalB) return totalA > totalB ? 1 : -1;
    } else {
      return b.type == PT_JOKER_BOMB ? -1 : 1;
    }
  } else {
    if (a.type == PT_JOKER_BOMB) return 1;
    if (b.type == PT_BOMB || b.type == PT_JOKER_BOMB) return -1;
    // Plays of different size cannot be compared: a straight of 6 neither beats nor loses to a
    // straight of 5, whatever the keys.
    if (totalA != totalB) return -2;
  }
  return CompareInts(a.key, b.key);
}

// Both cards are analysed as one-card plays, so only their key ranks count and two cards of the
// same rank in different suits compare as 0.
int CPlayTypeRules::CompareCards(int a, int b) const {
  PlayAnalysis pa = {}, pb = {};
  AnalysePlay(1, &a, pa);
  AnalysePlay(1, &b, pb);
  return ComparePlays(1, &a, pa, &b, pb);
}

// Negative entries are skipped, and -1 comes back when there is nothing else. The strict
// comparison keeps the earliest of several equally high cards.
int CPlayTypeRules::GetHighestCard(const int* cards, int n) const {
  if (CountNonNegative(cards, n) == 0) return -1;
  int current = FirstValidCode(cards, n);
  int i = 0;
  while (i < n && cards[i] != current) ++i;
  for (++i; i < n; ++i) {
    if (cards[i] >= 0 && CompareCards(cards[i], current) > 0) current = cards[i];
  }
  return current;
}

BOOL CPlayTypeRules::CanMatchHighest(int card, const int* cards, int n) const {
  return CompareCards(card, GetHighestCard(cards, n)) >= 0;
}

// ---- wild cards (never set in this game, so each test fails at its first step) ----

void CPlayTypeRules::SetWildCards(const int* values, int count) {
  std::fill(std::begin(m_wildValues), std::end(m_wildValues), 0);
  // The copy takes kFaceCounters entries whatever count says, so values must point to a full
  // table. Only the first m_wildCount entries are consulted afterwards.
  if (values) std::copy(values, values + kFaceCounters, m_wildValues);
  m_wildCount = std::clamp(count, 0, kFaceCounters);
}

BOOL CPlayTypeRules::IsWildValue(int v) const {
  for (int i = 0; i < m_wildCount; ++i) {
    if (m_wildValues[i] == v) return TRUE;
  }
  return FALSE;
}

int CPlayTypeRules::CountWildCards(const int* faceCounts) const {
  int n = 0;
  for (int i = 0; i < m_wildCount; ++i) {
    const int v = m_wildValues[i];
    if (v >= 0 && v < m_faceSpace) n += faceCounts[v];
  }
  return n;
}

// Changes the caller's array, which is why the detectors pass a copy. Zeroing each face as it is
// counted means a value listed twice adds its cards only once.
int CPlayTypeRules::RemoveWildCards(int* faceCounts) const {
  int n = 0;
  for (int i = 0; i < m_wildCount; ++i) {
    const int v = m_wildValues[i];
    if (v < 0 || v >= m_faceSpace) continue;
    n += faceCounts[v];
    faceCounts[v] = 0;
  }
  return n;
}

// Lists a rank once for every card it lacks: with size 2 and slots 1 to 3 holding 2, 1 and 0, the
// list starts 2, 3, 3. Slots from m_facesPerSuit up are left out, so a wild card never stands in
// for them.
int CPlayTypeRules::ListMissingRanks(const int* counts, int size, int* missing) const {
  int m = 0;
  for (int r = 1; r < m_facesPerSuit && r < m_rankSlots; ++r) {
    for (int k = counts[r]; k < size && m < kFaceCounters; ++k) missing[m++] = r;
  }
  return m;
}

int CPlayTypeRules::DetectWildPair(const int* f, PlayAnalysis& out) const {
  if (m_wildCount == 0) return 0;
  int rest[kFaceCounters];
  std::copy(f, f + kFaceCounters, rest);
  int ranks[kFaceCounters];
  const int total = RankCountsOf(f, ranks);
  const int w = RemoveWildCards(rest);
  if (total != 2 || w < 1) return 0;
  RankCountsOf(rest, ranks);
  // One natural card has to remain, and its rank becomes the key; two wild cards leave nothing and
  // are no wild pair.
  return IsSingle(ranks) ? Detected(out, PT_PAIR, LowestRankOfFaces(rest), 1) : 0;
}

int CPlayTypeRules::DetectWildTriple(const int* f, PlayAnalysis& out) const {
  if (m_wildCount == 0) return 0;
  int rest[kFaceCounters];
  std::copy(f, f + kFaceCounters, rest);
  int ranks[kFaceCounters];
  const int total = RankCountsOf(f, ranks);
  const int w = RemoveWildCards(rest);
  if (total != 3 || w < 1) return 0;
  RankCountsOf(rest, ranks);
  // The total is already known to be 3, so a remaining pair or single means the wild cards fill
  // exactly the rest.
  return IsPair(ranks) || IsSingle(ranks) ? Detected(out, PT_TRIPLE, LowestRankOfFaces(rest), 1) : 0;
}

int CPlayTypeRules::DetectWildBomb(const int* f, PlayAnalysis& out, int min) const {
  if (m_wildCount == 0) return 0;
  int rest[kFaceCounters];
  std::copy(f, f + kFaceCounters, rest);
  int ranks[kFaceCounters];
  const int total = RankCountsOf(f, ranks);
  const int w = RemoveWildCards(rest);
  if (total < min || w < 1) return 0;
  RankCountsOf(rest, ranks);
  int key = 0;
  // Any number of natural cards will do as long as they share a rank: two in slot 6 with two wild
  // cards make a bomb of four with key 6.
  if (IsBomb(ranks, key, min) || IsTriple(ranks) || IsPair(ranks) || IsSingle(ranks)) {
    return Detected(out, PT_BOMB, LowestRankOfFaces(rest), 1);
  }
  return 0;
}

int CPlayTypeRules::DetectWildTriplePair(const int* f, PlayAnalysis& out) const {
  if (m_wildCount == 0) return 0;
  int rest[kFaceCounters];
  std::copy(f, f + kFaceCounters, rest);
  int ranks[kFaceCounters];
  const int total = RankCountsOf(f, ranks);
  const int w = RemoveWildCards(rest);
  if (total != 5 || w < 1 || w >= 3) return 0;
  RankCountsOf(rest, ranks);
  int present = 0;
  bool has3 = false, has2 = false;
  for (int r = 0; r < m_rankSlots; ++r) {
    if (!ranks[r]) continue;
    if (ranks[r] >= 4) return 0;
    ++present;
    has3 = has3 || ranks[r] == 3;
    has2 = has2 || ranks[r] == 2;
  }
  if (present > 2) return 0;
  if (w == 1) {
    if (has3) return Detected(out, PT_TRIPLE_PAIR, HighestRankWithCount(ranks, 3), 1);
    if (has2) return Detected(out, PT_TRIPLE_PAIR, LowestRankWithCount(ranks, 2), 1);
    return 0;
  }
  // Three equal cards with two wild ones have already been taken as a bomb by AnalysePlay. For a
  // pair and a single, the wild cards can raise either to a triple, so the higher rank is the key:
  // a pair in slot 5 and a card in slot 9 become a triple in 9 with a pair in 5.
  if (has3) return 0;
  return has2 ? Detected(out, PT_TRIPLE_PAIR, LastRank(ranks), 1) : 0;
}

int CPlayTypeRules::DetectWildRun(const int* f, PlayAnalysis& out, int min, int size, int type) const {
  if (m_wildCount == 0) return 0;
  int rest[kFaceCounters];
  std::copy(f, f + kFaceCounters, rest);
  int ranks[kFaceCounters];
  const int total = RankCountsOf(f, ranks);
  const int w = RemoveWildCards(rest);
  if (total < size * min || total % size != 0 || w < 1) return 0;
  RankCountsOf(rest, ranks);
  for (int r = 0; r < m_rankSlots; ++r) {
    // Wild cards only add to a rank, so one that already holds more than size cards cannot be part
    // of the run.
    if (ranks[r] > size) return 0;
  }
  int missing[kFaceCounters];
  const int m = ListMissingRanks(ranks, size, missing);
  int key = 0;
  if (m < w || !TryWildCards(w, size, ranks, missing, m, key)) return 0;
  return Detected(out, type, key, 1);
}

int CPlayTypeRules::DetectWildStraight(const int* f, PlayAnalysis& out, int min) const {
  return DetectWildRun(f, out, min, 1, PT_STRAIGHT);
}
int CPlayTypeRules::DetectWildPairRun(const int* f, PlayAnalysis& out, int min) const {
  return DetectWildRun(f, out, min, 2, PT_PAIR_RUN);
}
int CPlayTypeRules::DetectWildTripleRun(const int* f, PlayAnalysis& out, int min) const {
  return DetectWildRun(f, out, min, 3, PT_TRIPLE_RUN);
}

// Tries every choice of w entries of missing, starting each deeper level at i + 1 so that no entry
// is used twice, and keeps the highest key. With a minimum length of 5, slots 3 to 6 and one wild
// card can become 2 to 6 or 3 to 7, and the key is 3. counts is restored after each attempt.
BOOL CPlayTypeRules::TryWildChoice(int w, int first, int size, int* counts, const int* missing, int m,
                                   int& key) const {
  if (w == 0) {
    int k = 0;
    if (!CheckWildRun(size, counts, k)) return FALSE;
    key = std::max(key, k);
    return TRUE;
  }
  BOOL any = FALSE;
  for (int i = first; i < m; ++i) {
    ++counts[missing[i]];
    // The recursive call stands before any in the expression; the other way round, the first
    // success would stop later choices from being tried and a higher key would be lost.
    any = TryWildChoice(w - 1, i + 1, size, counts, missing, m, key) || any;
    --counts[missing[i]];
  }
  return any;
}

// Runs with more than four wild cards are not searched and count as no match.
BOOL CPlayTypeRules::TryWildCards(int w, int size, int* counts, const int* missing, int m, int& key) const {
  switch (w) {
    case 1: return TryOneWildCard(size, counts, missing, m, key);
    case 2: return TryTwoWildCards(size, counts, missing, m, key);
    case 3: return TryThreeWildCards(size, counts, missing, m, key);
    case 4: return TryFourWildCards(size, counts, missing, m, key);
    default: return FALSE;
  }
}

BOOL CPlayTypeRules::TryOneWildCard(int size, int* counts, const int* missing, int m, int& key) const {
  // Starts below every possible key, because a run that begins with slots 12 or 13 has key -2 or
  // -1 and would lose to a start of 0.
  key = INT_MIN;
  return TryWildChoice(1, 0, size, counts, missing, m, key);
}
BOOL CPlayTypeRules::TryTwoWildCards(int size, int* counts, const int* missing, int m, int& key) const {
  key = INT_MIN;
  return TryWildChoice(2, 0, size, counts, missing, m, key);
}
BOOL CPlayTypeRules::TryThreeWildCards(int size, int* counts, const int* missing, int m, int& key) const {
  key = INT_MIN;
  return TryWildChoice(3, 0, size, counts, missing, m, key);
}
BOOL CPlayTypeRules::TryFourWildCards(int size, int* counts, const int* missing, int m, int& key) const {
  key = INT_MIN;
  return TryWildChoice(4, 0, size, counts, missing, m, key);
}

// The range check on size protects the index into m_minLengths. That table's minimum applies here
// in addition to the one DetectWildRun has tested, and sizes from 4 up are tested as group runs.
BOOL CPlayTypeRules::CheckWildRun(int size, const int* counts, int& key) const {
  if (size <= 0 || size >= 16) return FALSE;
  const int min = m_minLengths[size];
  int type = 0;
  if (size == 1) {
    type = IsStraight(counts, min);
  } else if (size == 2) {
    type = IsPairRun(counts, min);
  } else if (size == 3) {
    type = IsTripleRun(counts, min);
  } else {
    type = IsGroupRun(counts, min, size);
  }
  if (!type) return FALSE;
  key = GetKeyRank(counts, type);
  return TRUE;
}
