// Third layer of the table engine: a count-based recognition of plays (PlayType bit codes) with
// optional wild cards, the comparison of analysed plays, and the trick bookkeeping: the last play
// on the table, the seats that ran out of cards, the turn from seat to seat and the points the
// winner of a trick collects.
#pragma once

#include "rules/card_table_engine.h"

// Each code is a single bit, so several types could share one mask, and 0 stays free for "none",
// as in PlayAnalysis::type and the type SubmitPlay gives an empty play.
enum PlayType {
  PT_SINGLE = 1,
  PT_PAIR = 2,
  PT_TRIPLE = 4,
  PT_STRAIGHT = 16,
  PT_PAIR_RUN = 32,
  PT_TRIPLE_RUN = 64,
  PT_BOMB = 256,
  PT_GROUP_RUN = 512,
  PT_JOKER_BOMB = 1024,
  PT_TRIPLE_PAIR = 4096,
  PT_TRIPLE_RUN_PAIRS = 8192,
};

struct PlayAnalysis {
  int type;  // PlayType, 0 none
  int wild;  // 1 when wild cards were needed
  int key;   // orders plays of one type; -1 and -2 mark runs with a low A / 2
  // Pads the record to the 28 bytes asserted below: three ints in use and four spare make seven.
  int reserved[4];
};
static_assert(sizeof(PlayAnalysis) == 28);

// Nearly everything here is virtual, so a game built on this layer can replace a single test or
// comparison and keep the rest. The detectors are const and report through their out parameters,
// while the trick state sits in the protected members and is changed by the non-const methods.
class CPlayTypeRules : public CCardTableEngine {
 public:
  explicit CPlayTypeRules(const TableEngineArgs& args = TableEngineArgs());
  ~CPlayTypeRules() override = default;

  void Reset(BOOL full) override;
  int GetSnapshotSize() const override { return kSnapshotSizePlays; }
  int FillSnapshot(void* out, int size, int seat, BOOL watcher) override;
  // Covers only the front part of TableResult: its game-layer fields begin at offset 604 with
  // counter, and a layer that fills those has to report a larger size.
  int GetResultSize() const override { return 604; }
  int FillResult(TableResult* out, int seat, int flag) override;
  DWORD ClearWaitingThrow() override;
  int CollectTablePoints() override;
  int BuildAutoPlay(PlayRequest* request) override;
  BOOL IsRunOfSize(const int* cards, int n, int size) override;
  void SetWaitingThrow() override;
  int RecordLastPlay(int seat, const int* cards, int type) override;
  int ClearLastPlay() override;
  // The default for x is taken from the static type of the call, not from the overrider that runs,
  // so every override should repeat the same 0.
  int CheckSeatFinished(int seat, int x = 0) override;
  BOOL ValidatePlay(int seat, const int* cards, int n, int type, int* out) override;
  void SetPlayingStatus() override;

  // Returns the seat whose turn comes next. Despite its name, roundOver reports the end of a
  // trick: SubmitPlay reacts to it by collecting the table points, resetting the trick and letting
  // the returned seat lead.
  virtual int NextPlayer(int& roundOver);
  virtual void ClearMustBeat();
  virtual int TakeTablePoints();
  virtual int ReservedQuery() const { return 0; }
  // SubmitPlay calls this after CollectTablePoints, so the points are taken while the finished
  // trick is still on record.
  virtual void ResetTrick();
  virtual int CardsToCounts(const int* faceCounts, int* rankCounts) const;
  virtual int GetHighestCard(const int* cards, int n) const;
  virtual BOOL CanMatchHighest(int card, const int* cards, int n) const;
  // Three-way compare without a subtraction, which could overflow for distant values: 5 against 3
  // gives 1, 3 against 5 gives -1 and equal values give 0.
  virtual int CompareInts(int a, int b) const { return a > b ? 1 : (a < b ? -1 : 0); }
  virtual int CompareCards(int a, int b) const;
  // 1 when play A beats play B, -1 when B is higher, 0 when equal, -2 when not comparable.
  virtual int ComparePlays(int n, const int* cardsA, const PlayAnalysis& a, const int* cardsB,
                           const PlayAnalysis& b) const;
  virtual int PrepareCounts(int n, const int* cardsA, const int* cardsB) const;
  virtual void SetWildCards(const int* values, int count);
  virtual BOOL AllRanksHold(const int* counts, int len, int size) const;
  virtual BOOL IsConsecutiveRun(const int* counts, int len, int size, int& low) const;
  virtual BOOL CheckRunFrom(const int* counts, int len, int size, BOOL fromLowest) const;
  virtual BOOL FindEqualRun(const int* counts, int len, int size, int start) const;
  // The Is tests from here on take counts per rank, whereas the Detect methods take counts per
  // face. Both are plain int pointers, so the compiler won't notice a mix-up; RankCountsOf turns
  // the second kind into the first.
  virtual int IsSingle(const int* counts) const;
  virtual int IsPair(const int* counts) const;
  virtual int IsTriple(const int* counts) const;
  virtual int IsStraight(const int* counts, int min) const;
  virtual int IsPairRun(const int* counts, int min) const;
  virtual int IsTripleRun(const int* counts, int min) const;
  virtual int IsBomb(const int* counts, int& key, int min) const;
  virtual int FirstGroupSize(const int* counts) const;
  virtual int IsGroupRun(const int* counts, int minLen, int minSize) const;
  virtual int FirstRankCount(const int* counts) const;
  virtual int IsJokerBomb(const int* counts) const;
  virtual int IsTriplePair(const int* counts) const;
  virtual int IsTripleRunPairs(const int* counts, int min) const;
  virtual int DetectSingle(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectPair(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectTriple(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectStraight(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectPairRun(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectTripleRun(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectBomb(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectGroupRun(const int* faceCounts, PlayAnalysis& out, int minLen, int minSize) const;
  virtual int DetectJokerBomb(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectTriplePair(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectTripleRunPairs(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int KeyRankOfCard(int code) const;
  virtual int AnalysePlay(int n, const int* cards, PlayAnalysis& out) const;
  virtual int LowestRankOfFaces(const int* faceCounts) const;
  virtual int FirstRank(const int* counts) const;
  virtual int LastRank(const int* counts) const;
  virtual int HighestRankWithCount(const int* counts, int k) const;
  virtual int LowestRankWithCount(const int* counts, int k) const;
  virtual int GetKeyRank(const int* counts, int type) const;
  virtual int RunKey(const int* counts, int size) const;
  virtual BOOL IsWildValue(int v) const;
  virtual int CountWildCards(const int* faceCounts) const;
  virtual int RemoveWildCards(int* faceCounts) const;
  virtual int ListMissingRanks(const int* counts, int size, int* missing) const;
  virtual int DetectWildPair(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectWildTriple(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectWildBomb(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectWildTriplePair(const int* faceCounts, PlayAnalysis& out) const;
  virtual int DetectWildStraight(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectWildPairRun(const int* faceCounts, PlayAnalysis& out, int min) const;
  virtual int DetectWildTripleRun(const int* faceCounts, PlayAnalysis& out, int min) const;
  // The Try methods receive counts through a writable pointer, so a caller shouldn't rely on the
  // array being unchanged during a trial. The key comes back by reference.
  virtual BOOL TryWildCards(int w, int size, int* counts, const int* missing, int m, int& key) const;
  virtual BOOL TryOneWildCard(int size, int* counts, const int* missing, int m, int& key) const;
  virtual BOOL TryTwoWildCards(int size, int* counts, const int* missing, int m, int& key) const;
  virtual BOOL TryThreeWildCards(int size, int* counts, const int* missing, int m, int& key) const;
  virtual BOOL TryFourWildCards(int size, int* counts, const int* missing, int m, int& key) const;
  virtual BOOL CheckWildRun(int size, const int* counts, int& key) const;

  int LastPlaySeat() const { return m_lastSeat; }
  int LastPlayType() const { return m_lastType; }
  // Points into this object rather than at a copy, so the contents change when another play is
  // recorded or the last one is cleared. Copy the cards to keep them.
  const int* LastPlayCards() const { return m_lastCards; }
  int FinishedCount() const { return m_finishedCount; }
  // Position 0 is the first seat that ran out of cards. An index outside the recorded entries
  // yields -1: with two seats finished, k = 1 is answered and k = 2 is not.
  int FinishOrder(int k) const { return k >= 0 && k < m_finishedCount ? m_finishOrder[k] : -1; }

 protected:
  int RankCountsOf(const int* faceCounts, int* rankCounts) const;
  BOOL TryWildChoice(int w, int first, int size, int* counts, const int* missing, int m, int& key) const;
  int DetectWildRun(const int* faceCounts, PlayAnalysis& out, int min, int size, int type) const;
  // The plain detectors' common steps: the rank counts of the faces, the type's test on them,
  // and the play with its key rank when the test passes (0 and out untouched otherwise).
  template <typename Test>
  int DetectByRanks(const int* faceCounts, PlayAnalysis& out, int type, Test test) const;

  int m_wildValues[kFaceCounters] = {};
  int m_wildCount = 0;
  // -1 stands for no seat and, in the next field, 0 for no type, so a new object starts with an
  // empty table.
  int m_lastSeat = -1;
  int m_lastType = 0;
  // Bots scan the first kHandSlots entries of this array through LastPlayCards, so kPlaySlots must
  // not become smaller than kHandSlots.
  int m_lastCards[kPlaySlots];
  // Only the first m_finishedCount entries mean anything; read them through FinishOrder, which
  // checks that bound.
  int m_finishOrder[kMaxSeats];
  int m_finishedCount = 0;
};
