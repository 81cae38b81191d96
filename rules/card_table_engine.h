// Second layer of the table engine: the cards of a round. The deck as card records, shuffling
// and dealing, who holds which card, per-seat face counts, bottom and turned cards, the bids for
// the banker, the points lying on the table and the first check of a play. Its defaults describe
// a generic card table; the game layer overrides deck, faces, points and bidding.
#pragma once

#include "rules/table_engine.h"

#include <bit>
#include <cstdint>

class CCardTableEngine : public CTableEngine {
 public:
  explicit CCardTableEngine(const TableEngineArgs& args = TableEngineArgs());
  ~CCardTableEngine() override = default;

  void Reset(BOOL full) override;
  int InitRound() override;
  int OnRoundEnd(const TableResult* result, int seat) override;
  int GetSnapshotSize() const override { return kSnapshotSizeCards; }
  int FillSnapshot(void* out, int size, int seat, BOOL watcher) override;
  int GetResultSize() const override { return 580; }
  int AddResultCounter(const TableResult* result, int seat) override;

  virtual int BuildAutoPlay(PlayRequest* request);
  virtual int AssignBankerTeams();
  virtual int GetDealStart() const { return 0; }
  virtual int GetTurnedCardIndex() const { return m_cardCount / 2; }
  virtual int GetTurnedCard() const;
  virtual int ChooseDealStartSeat();
  virtual int ChooseFirstPlayer();
  virtual int NextDealStartSeat(const TableResult* result, int seat);
  virtual int NextFirstPlayer(const TableResult* result, int seat);
  virtual BOOL IsLeading() const;
  virtual int NextSeatWithCards(int seat) const;
  virtual int Shuffle();
  virtual int BuildCardRecords(const std::vector<int>& list);
  // Debug deck file "test.ini" (section Card) in the program's folder.
  virtual int LoadTestDeck(std::vector<int>& list);
  virtual int TestIniInt(const char* key, int value);
  virtual int GetCardsPerSeat() const;
  virtual int DealCards();
  virtual BOOL CheckDeck() const;
  virtual int FindCardIndex(int code) const;
  virtual int GetCardCode(int index) const;
  virtual int CountSeatCards(int seat) const;
  virtual BOOL SeatHoldsCard(int seat, int code) const;
  virtual BOOL SeatHoldsPlay(int seat, const int* cards) const;  // 64 slots
  virtual BOOL SeatHoldsCards(int seat, const int* cards, int n) const;
  virtual int GetSeatCards(int seat, int* out, int n) const;
  virtual int GetFirstSeatCard(int seat) const;
  virtual int GetCardOwner(int code) const;
  virtual int GetCardState(int code) const;
  virtual int SetCardState(int code, int value);
  virtual int SetCardOwner(int code, int value);
  virtual BOOL MoveCard(int code, int seat);
  // 64 slots. Refuses (FALSE, nothing changed) unless every code is a distinct card the seat holds.
  virtual BOOL PlayCards(int seat, const int* cards);
  virtual BOOL DecSeatCardCount(int seat, int code);
  virtual BOOL IncSeatCardCount(int seat, int code);
  virtual BOOL DecSeatFaceCount(int seat, int index);
  virtual BOOL IncSeatFaceCount(int seat, int index);
  virtual BOOL IsLikeTurnedCard(int code) const;
  virtual int CountFaces(const int* cards, int n, int* counts) const;
  virtual int CardsOfFaces(const int* counts, const int* cards, int n, int* out) const;
  virtual int TakeCardsByFaces(const int* counts, int* out, int seat) const;
  virtual int TakeCardByFace(CardRecordArray& records, int faceIndex, int seat) const;
  virtual int FindCardByFace(int faceIndex) const;
  virtual int GetFaceIndex(int code) const;
  virtual int CountFaceKinds(const int* counts) const;
  virtual int CountRankKinds(const int* counts) const;
  virtual int SumFaces(const int* counts) const;
  virtual int SumCounts(const int* counts) const;
  virtual int FirstFace(const int* counts) const;
  virtual int FirstRankSlot(const int* counts) const;
  virtual int GetCardSuit(int code) const;
  virtual int GetCardFace(int code) const;
  virtual int ReservedQueryA() const { return -1; }
  virtual BOOL SameExceptBits(DWORD a, DWORD b, DWORD mask) const { return (a & ~mask) == (b & ~mask); }
  virtual BOOL IsRunOfSize(const int*, int, int) { return 1; }
  virtual void SetWaitingThrow();
  // Passes the turn until a seat holding cards is active; -1 (nothing changed) when none holds any.
  virtual int AdvanceTurn();
  virtual int RecordLastPlay(int seat, const int* cards, int type);
  virtual int ClearLastPlay();
  virtual int CountCardPoints(int seat, const int* cards, int x) const;
  // The points (GetCardPoints) of the filled slots among the first `slots`.
  int SumCardPoints(const int* cards, int slots) const;
  virtual int ReservedQueryB() const { return 0; }
  virtual int AddTablePoints(int seat, const int* cards, int x);
  virtual int ReservedQueryC() const { return 0; }
  virtual int GetCardPoints(int code) const;
  virtual int CheckSeatFinished(int seat, int x = 0);
  // bid carries seat, pass flag and value at the places of the bid request body.
  virtual int PlaceBid(const BidRequest& bid, int& done);
  virtual int StartPlay();
  virtual int ReservedCheck() { return 1; }
  virtual BOOL IsTurnTimedOut() const;
  virtual BOOL ValidatePlay(int seat, const int* cards, int n, int type, int* out);

  // The points of the point cards played since the trick began; the client reads and sets it.
  int TablePoints = 0;

  int DealStartSeat() const { return m_dealStartSeat; }
  int FirstPlayer() const { return m_firstPlayer; }
  int WinningBid() const { return m_winningBid; }
  int BidCount() const { return m_bidCount; }
  const BidRecord& Bid(int i) const { return m_bids[i]; }
  int TrickPlays() const { return m_trickPlays; }
  const CardRecordArray& CardRecords() const { return m_records; }
  // Changes whenever a card joins or leaves the seat's hand (or the deck is reset): equal values
  // mean the same hand. 0 for seats beyond the index.
  DWORD HandVersion(int seat) const { return seat >= 0 && seat < kMaxSeats ? m_handVersion[seat] : 0; }
  int DeckSize() const { return m_cardCount; }
  int HandSlots() const { return m_handSlots; }

 protected:
  const CardRecord* RecordOf(int code) const;
  CardRecord* RecordOf(int code);
  int* FaceCounter(int seat, int faceIndex);
  BOOL AppendBid(const BidRequest& bid);
  // Deals GetCardsPerSeat() rounds from m_dealPosition, a card to each seat from the start seat
  // on (SeatBefore); with wrap the deal goes on from the first record after the last, else it
  // stops there. Returns the position after the last card dealt.
  int DealRounds(bool wrap);
  // Sets the field of every record of the code (state or owner); the old value of the last one.
  int SetRecordsField(int code, int CardRecord::*field, int value);
  // Every change of a record's state or owner is followed by this call, which keeps the held
  // index below in step with the record.
  void SyncHeldIndex(int index);
  // Calls f(index) for the records the seat holds, in deck order.
  template <typename F>
  void ForEachHeldRecord(int seat, F&& f) const {
    if (seat < 0 || seat >= kMaxSeats) {
      // Owners outside the index (a generic table's odd values) are found by walking the deck.
      for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].state == CARD_HELD && m_records[i].owner == seat) f(static_cast<int>(i));
      }
      return;
    }
    const std::vector<std::uint64_t>& words = m_heldBits[seat];
    for (size_t w = 0; w < words.size(); ++w) {
      for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        f(static_cast<int>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
      }
    }
  }

  int m_cardCount;
  int m_copies;
  int m_handSlots;
  int m_bottomCount;
  int m_faceSpace;
  int m_facesPerSuit;
  int m_rankSlots;
  int m_minLengths[16];
  int m_turnSeconds;
  int m_arg17;
  int m_arg18;
  int m_instantWinBid;
  int m_lowInstantWinBid;
  int m_allPassBid;

  int m_dealStartSeat = -1;
  int m_firstPlayer = -1;
  CardRecordArray m_records;
  std::vector<int> m_indexOfCode;  // code -> first record index, -1
  int m_faceCounts[kMaxSeats][kFaceCounters] = {};
  int m_seatCardCounts[kMaxSeats] = {};  // the sum of each seat's face counters
  // One bit a record for each seat: set when the record is held by that seat. Reading a hand
  // then costs its cards, not a walk over the whole deck.
  std::vector<std::uint64_t> m_heldBits[kMaxSeats];
  std::vector<std::int8_t> m_heldBy;  // for each record: the seat whose bit is set, -1 none
  DWORD m_handVersion[kMaxSeats] = {};
  int m_bottom[kMaxBottomCards];
  int m_bidCount = 0;
  BidRecord m_bids[kMaxBids] = {};
  int m_winningBid = 0;
  int m_dealPosition = 0;
  int m_turnedIndex = -1;
  int m_turnedCard = -1;
  int m_reservedA[kMaxSeats][kFaceCounters] = {};
  int m_reservedB[kMaxSeats] = {};
  DWORD m_lastPlayTime = 0;
  int m_trickPlays = 0;
};
