// Top layer of the table engine and the class the program builds: three packs with jokers dealt
// to four chairs, the banker bid, plays validated and compared by the classifier, point cards,
// the finishing order, the judging of a round, its scores and the start, table and result records.
#pragma once

#include "rules/card_rule.h"
#include "rules/play_type_rules.h"
#include "rules/table_sizes.h"

// Result kinds of a round (0: the round goes on).
enum ResultKind {
  RESULT_SINGLE = 256,   // "单扣"
  RESULT_DOUBLE = 512,   // "双扣"
  RESULT_BANKER = 1024,  // never produced by this game
  RESULT_DRAW = 2048,    // "平局"
  RESULT_THROW = 4096,   // "抛牌" / "全抛"
};

// Why the server refuses a play or a pass (CGameRules::CheckPlayRequest).
enum PlayRequestCheck {
  PLAY_REQUEST_OK = 0,
  PLAY_REQUEST_NOT_PLAYING = -1,
  PLAY_REQUEST_NOT_YOUR_TURN = -2,
  PLAY_REQUEST_BAD_COUNT = -3,
  PLAY_REQUEST_DUPLICATE = -4,
  PLAY_REQUEST_NOT_HELD = -5,
};

// One chair's score of a judged round before the base score and the rewards, as the result-kind
// table of the game's rules gives it: bidMultiplier is GetBidMultiplier, singleMultiplier the
// multiplier of a "单扣", flaggedChairs the chairs with the win flag, flagged this chair's flag.
// The figures are scores, not silver, and need not sum to zero ("单扣" of the banker alone, a
// thrown hand of two chairs).
int ResultKindScore(int kind, int bidMultiplier, int singleMultiplier, int flaggedChairs, bool flagged);

// RandomPermutation of the deck indices, storing the card code of each drawn index.
int RandomCodePermutation(std::vector<int>& list, int count, int seed);

class CGameRules : public CPlayTypeRules {
 public:
  explicit CGameRules(const TableEngineArgs& args = TableEngineArgs());
  ~CGameRules() override = default;

  void Reset(BOOL full) override;
  int InitSeatPoints() override;
  int GetTableInfoSize() const override { return sizeof(TableInfo); }
  int FillTableInfo(void* out, int size, int seat, BOOL watcher) override;
  int GetStartInfoSize() const override { return sizeof(StartGameInfo); }
  int FillStartInfo(void* out, int size, int seat, BOOL watcher) override;
  int GetResultSize() const override { return sizeof(TableResult); }
  int FillResult(TableResult* out, int seat, int flag) override;
  int AssignTeams() override;
  int TeamsAfterRound(const TableResult*, int) override { return 2; }
  int CountFirstRound() override;
  int ChooseBanker() override;
  int ChooseNextBanker(const TableResult* result, int seat) override;
  void SetPlayingStatus() override;
  int ComputeScores(TableResult* result, int seat, int* scores, int* scores2) override;
  int GetTimedOutSeat(int seat, int seconds) override;
  int IsOpponentSeat(int a, int b, int v) const override;
  int AssignBankerTeams() override;
  int ChooseDealStartSeat() override { return m_banker; }
  int ChooseFirstPlayer() override;
  int NextDealStartSeat(const TableResult* result, int seat) override;
  int NextFirstPlayer(const TableResult* result, int seat) override;
  int Shuffle() override;
  int GetCardsPerSeat() const override;
  int DealCards() override;
  BOOL CheckDeck() const override;
  int GetCardSuit(int code) const override { return SuitOfCard(code); }
  int GetCardFace(int code) const override { return FaceOfCard(code); }
  int CountCardPoints(int seat, const int* cards, int x) const override;  // 41 slots
  int GetCardPoints(int code) const override;
  int CheckSeatFinished(int seat, int x = 0) override;
  int PlaceBid(const BidRequest& bid, int& done) override;
  int StartPlay() override;
  // n is the number of cards; cards holds 64 slots.
  BOOL ValidatePlay(int seat, const int* cards, int n, int type, int* out) override;
  int NextPlayer(int& roundOver) override;

  virtual int CheckThrowHands();
  virtual DWORD EnterPlayPhase();

  // The client's questions (card_rule's entry points with this object's classifier).
  CardType ClassifyCards(int n, const int* cards, PlayRecord* out, int reserved) const;
  int CannotBeatPlay(const int* hand, int n, const int* play) const;

  // The server's check of a play or pass request before ValidatePlay: the game is in play, the
  // seat is the active one, the count fits, the codes are distinct and held by the seat.
  int CheckPlayRequest(int seat, const int* cards, int n) const;
  // The classification of the last play on the table (ClassifyPlay over 41 slots, with its card
  // string), nullptr when those cards form no play. The record of the play validated last serves
  // when those are still the cards on the table.
  const PlayRecord* ClassifiedLastPlay() const;
  // Markers of the restricted comparison, set by the server as plays announce their type.
  void SetRequiredType(int announcerChair, int type);
  void SetLastPlayChair(int chair) { m_lastPlayChair = chair; }

  int GiveCards(int seat, const int* codes, int n);
  int GetHandPoints(int chair) const;
  int GetTeamPoints(int chair) const;
  int GetLargeGroupCards(int chair, int* out, int n) const;
  int OpponentOf(int chair) const;
  void SetTeamWinFlag(int chair, int flag);
  int SeatByFinishPos(int k) const;
  void SetWinningTeam(const int* order);
  BOOL IsInSeatList(const int* list, int chair) const;
  int GetFixedBanker() const { return -1; }
  int NextBidder() const;
  int GetBidMultiplier() const;
  int EvaluateWinner();

  const CCardRule& CardRule() const { return m_cardRule; }
  const ChairState& Chair(int chair) const { return m_chairStates[chair & 3]; }
  int RoundWinner() const { return m_roundWinner; }
  int SingleMultiplier() const { return m_singleMultiplier; }
  const char* ResultText() const { return m_resultText; }
  int History(int chair, int slot) const { return m_history[chair & 3][slot]; }
  int Total(int chair) const { return m_totals[chair & 3]; }
  void SetShownSeats(int a, int b);
  void SetSavedPoints(const int* points);

 protected:
  void SettleLastSeat(int first, int second);
  int EndJudged(int kind, int multiplier);
  BOOL ChairPassedBidding(int chair) const;
  int ValidBankerOr(int seat) const;
  void RecordHistory(const TableResult* result);

  CCardRule m_cardRule;
  int m_announcer = -1;     // first marker: the chair that announced the required type
  int m_requiredType = -1;
  int m_lastPlayChair = -1;  // second marker: the chair of the last play (kept across resets)
  int m_furtherValue = 0;
  int m_showSeconds = 0;
  int m_bidSeconds = 0;
  int m_five = 0;
  int m_allPassBidValue = 0;
  int m_roundWinner = -1;
  int m_singleMultiplier = 1;
  int m_shownSeats[2] = {-1, -1};
  char m_resultText[15] = {};
  int m_savedPoints[kTableChairs] = {};
  ChairState m_chairStates[kTableChairs] = {};
  int m_history[kTableChairs][kHistoryRounds] = {};
  int m_totals[kTableChairs] = {};
  int m_extraTotals[kTableChairs] = {};

  // A play classified by ValidatePlay, kept with its cards: the next play is compared with it, so
  // the play on the table is classified once, not once for every answer.
  struct ClassifiedPlay {
    bool valid = false;
    bool isPlay = false;
    int cards[kHandSlots];
    PlayRecord record;
  };
  mutable ClassifiedPlay m_classified;

  // GetLargeGroupCards of each chair with the hand it was found in: the start records ask for
  // all four chairs' for every chair and the watcher.
  struct LargeGroups {
    bool valid = false;
    DWORD handVersion = 0;
    int count = 0;
    int cards[kHandSlots];
  };
  mutable LargeGroups m_largeGroups[kTableChairs];
};
