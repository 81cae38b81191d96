// Base layer of a card table's rules engine: the seated users and lookers-on, teams, the status
// word, whose turn it is, the round counter, the start of a game and the scoring and settlement
// of a round. It knows nothing about cards (card_table_engine.h adds them).
#pragma once

#include "rules/round_records.h"
#include "rules/table_sizes.h"
#include "rules/table_snapshot.h"
#include "rules/table_types.h"
#include "platform/compat/wintypes.h"

#include <map>
#include <memory>
#include <vector>

// The 21 construction values shared by every layer; the defaults are this game's.
struct TableEngineArgs {
  // The defaults alone describe a playable setup except for the id and room value, whose -1 stands
  // until the caller supplies real ones.
  int tableId = -1;
  int roomValue = -1;
  int levelUnit = 1;
  // Must not exceed kMaxSeats (8), the length of the engine's per-seat arrays.
  int chairs = kTableChairs;
  DWORD options = 0;
  int stored = 0;
  int seatCounterLimit = 3;
  // 162 cards are 3 copies of 54. With no bottom cards an even deal to 4 chairs gives 40 each and
  // 2 over, so the longest hand is 41, which is the value of kHandSlots. Such a hand fills its
  // slots and leaves none for a closing -1, so loops must also stop at the slot count.
  int cards = 162;
  int copies = 3;
  int handSlots = kHandSlots;
  int bottomCards = 0;
  int faceIndexSpace = 57;
  int facesPerSuit = 14;
  int rankSlots = 15;
  int minLengths[16] = {};
  int turnSeconds = 30;
  int arg17 = 4;
  int arg18 = 2;
  int instantWinBid = 3;
  int lowInstantWinBid = 0;
  int allPassBid = 0;
};

// Option bits (construction value 5).
enum TableOptions : DWORD {
  // Single bits that are combined with OR: 2 and 8 together give 10, so test with & and never with
  // ==.
  OPT_BOMB_WITH_SINGLE = 2,
  OPT_LOW_ACE_TWO = 4,
  OPT_NO_TWO_IN_RUN = 8,
  OPT_ONE_BID_ROUND = 0x100000,
  OPT_LOW_BID = 0x200000,
  OPT_NO_DEPOSIT_TEST = 0x400000,
  OPT_SETTLE_A = 0x1000000,
  OPT_SCORE_LIMIT = 0x2000000,
  OPT_OWN_DEPOSIT_LIMIT = 0x4000000,
};

// Status word bits.
enum TableStatus : DWORD {
  // Several bits can be set at once, for example TS_PLAYING with TS_WAITING_PLAY gives 0x101, so a
  // comparison of the whole word with one bit fails.
  TS_PLAYING = 1,
  TS_BIDDING = 2,
  TS_WAITING_PLAY = 0x100,
  TS_MUST_BEAT = 0x200,
  TS_EXTRA = 0x1000,
  TS_GAME_STARTED = 0x40000,
};

// Start failures of CTableEngine::StartGame.
enum StartGameError {
  // All failures are negative, and the codes are spaced apart so that they can be told from one
  // another in StartGame's plain int result.
  START_EMPTY_SEAT = -10010,
  START_LOW_DEPOSIT = -10001,
  START_LOW_SCORE = -10100,
  START_HIGH_SCORE = -10200,
  START_TOO_MANY_PLAYS = -10300,
  START_TOO_MANY_ROUNDS = -10400,
};

// Owns its users through m_users; the seat and looker tables hold only raw pointers to the same
// objects, so whatever removes a user must clear those pointers too. Upper layers add cards and
// plays by overriding the virtual methods, and many bodies here are neutral answers for a layer
// without cards.
class CTableEngine {
 public:
  explicit CTableEngine(const TableEngineArgs& args = TableEngineArgs());
  // Virtual so that deleting an upper layer through a base pointer also runs that layer's
  // destructor.
  virtual ~CTableEngine();
  // A copy would hold seat pointers into the other table's users, and the unique_ptr map cannot be
  // copied anyway.
  CTableEngine(const CTableEngine&) = delete;
  CTableEngine& operator=(const CTableEngine&) = delete;

  // Seating, left to the server that owns the table. The table takes the user object over.
  // SeatPlayer fails (FALSE, object not taken) for an invalid or taken seat or a known id.
  BOOL SeatPlayer(std::unique_ptr<TableUser> user, int seat);
  // The user comes by value, so after std::move the caller's pointer is empty whatever the result;
  // an object that is not stored dies with the parameter.
  BOOL AddLooker(std::unique_ptr<TableUser> user, int seat);
  // The pointer stays owned by the table and is dead once that user is deleted, so do not keep or
  // free it.
  TableUser* SeatedPlayer(int seat) const;

  virtual int ReturnNothing() { return 0; }
  virtual void Reset(BOOL full);
  virtual void ResetAll();
  virtual void ClearSeat(int seat);
  virtual void ResetRoundState();
  virtual void RemoveLooker(DWORD id, int seat);
  virtual void RemoveUser(DWORD id, BOOL deleteIt);
  // Without deleteIt the object is handed to *released (dropped when released is null).
  virtual int RemovePlayer(DWORD id, BOOL deleteIt, std::unique_ptr<TableUser>* released = nullptr);
  virtual BOOL IsPlayer(DWORD id) const;
  virtual BOOL IsLooker(DWORD id) const;
  // The inline accessors below index the per-seat arrays as soon as this returns TRUE, so an
  // override must never accept a seat outside 0 to kMaxSeats - 1.
  virtual BOOL IsValidSeat(int seat) const;
  virtual TableUser* FindPlayer(DWORD id) const;
  virtual TableUser* FindLooker(DWORD id) const;
  virtual int InitRound();
  virtual int InitSeatPoints();
  virtual int RollDice();
  // The fifteen values after outSeat are all ints, so two swapped arguments compile without a
  // warning; check the order at every call.
  virtual int StartGame(int* outSeat, int stakeBase, int minDeposit, int feeUnit, int lossCap, int feePercent,
                        int capThreshold, int feeMode, int fixedFee, int stakeCap, int maxSeconds,
                        int requestedBase, int minScore, int maxScore, int maxPlays, int maxRounds);
  virtual int OnRoundEnd(const TableResult* result, int seat);
  virtual int MarkSeat(int seat);
  // 444 bytes for this layer. A layer that appends its part must override this together with
  // FillSnapshot: the card layer's record is 5764 bytes and the play layer's 6080, each starting
  // with the record below it.
  virtual int GetSnapshotSize() const { return kSnapshotSizeBase; }
  // Fills the table snapshot; returns the bytes written, 0 when size is too small.
  virtual int FillSnapshot(void* out, int size, int seat, BOOL watcher);
  // Zero because this layer has no table info of its own; an override must match the bytes its
  // FillTableInfo writes.
  virtual int GetTableInfoSize() const { return 0; }
  virtual int FillTableInfo(void* out, int size, int seat, BOOL watcher);
  virtual int GetStartInfoSize() const { return 0; }
  virtual int FillStartInfo(void* out, int size, int seat, BOOL watcher);
  // A literal that does not follow a change in the record's layout by itself.
  virtual int GetResultSize() const { return 560; }
  // out must be zeroed by the caller.
  virtual int FillResult(TableResult* out, int seat, int flag);
  virtual int ResultFlagBitsA(const TableResult*) { return 0; }
  virtual int ResultFlagBitsB(const TableResult*) { return 0; }
  virtual BOOL IsIdle() const;
  virtual int CountTeams() const;
  virtual int CountTeamMembers(int team) const;
  virtual int CountOtherTeamMembers(int team) const;
  virtual int NextTeammate(int seat, int team) const;
  virtual int NextOpponent(int seat, int team) const;
  virtual int AssignTeams();
  virtual int TeamsAfterRound(const TableResult* result, int seat);
  virtual BOOL SameSeat(int a, int b) const { return a == b; }
  virtual int CountFirstRound();
  virtual int AddResultCounter(const TableResult* result, int seat);
  // -1 before a seat has been made active, so check it before using it as an index.
  virtual int GetActiveSeat() const { return m_activeSeat; }
  virtual int SetActiveSeat(int seat);
  virtual void RestartTurnTimer();
  virtual int SeatBefore(int seat) const;
  virtual int SeatAfter(int seat) const;
  virtual int ActivateBanker();
  virtual int ChooseBanker();
  virtual int ChooseNextBanker(const TableResult* result, int seat);
  // A null result reads as 0 and so cannot be told from a result whose kind is 0; GetResultFlags
  // does the same.
  virtual int GetResultKind(const TableResult* result) const { return result ? result->kind : 0; }
  virtual int GetResultFlags(const TableResult* result) const { return result ? result->flags : 0; }
  virtual DWORD AddStatus(DWORD bits);
  virtual DWORD RemoveStatus(DWORD bits);
  virtual void SetStatus(DWORD value);
  virtual void SetPlayingStatus();
  virtual DWORD ClearWaitingThrow();
  virtual void SetExtraStatus();
  virtual void ClearExtraStatus();
  virtual int FillResultHook(TableResult* result);
  virtual BOOL IsSeatWinner(const TableResult* result, int x, int seat) const;
  // No cards at this layer means no points to collect.
  virtual int CollectTablePoints() { return 0; }
  virtual int ReservedOne() { return 1; }
  virtual BOOL TryIncSeatCounter(int seat);

  // Scoring and settlement.
  virtual void SetResultAgainstBanker(int x, BOOL flag);
  virtual void SetNeutralResult(int x);
  virtual int ComputeBaseScore(int requested);
  virtual int GetStakeByLevel(const int* scores, int x);
  virtual int ComputeDepositStake(int a);
  virtual int GetStakeByDeposit(const int* deposits, int r);
  virtual int GetLevel(int value, int unit) const;
  virtual int ComputeLevels(const int* before, const int* change, int* out) const;
  virtual int SumSeats(const int* values) const;
  virtual int LimitLossesToDeposits(const int* deposits, int* changes);
  virtual int ComputeFees(int* changes, int* fees);
  virtual int GetMaxFeePer100() const { return 5; }
  virtual BOOL CheckScoreBalance(int* changes, int* fees, int total);
  virtual int AddScores(const int* a, const int* b, int* sumA, int* sumB);
  virtual int ComputeScores(TableResult* result, int seat, int* scores, int* scores2);
  virtual int ApplyResultToUsers(const TableResult* result, int x);
  virtual int ApplyNoChange(TableResult* result, int x);
  virtual int FillResultNames(TableResult* result, int x, const TitleMap& titles);
  virtual int FillResultStake(TableResult* result, int x, int y);

  virtual BOOL IsPlaying() const;
  virtual BOOL SeatJoinedRecently(int seat, int seconds) const;
  virtual int GetTimedOutSeat(int seat, int seconds);
  virtual int IsOpponentSeat(int a, int b, int v) const;

  // Turns a gain into the equal loss, 30 into -30. The smallest int has no positive counterpart
  // and must not be passed.
  virtual int Negate(int a) const { return -a; }
  virtual int CapLoss(int seat, int amount, int* fee) const;
  virtual int ShareAmong(int seat, int payer, int amount) const;
  virtual int BuildSeatList(SeatList* out, const TitleMap& titles) const;
  virtual BOOL SeatFlagQueryA() const;
  virtual BOOL NotAllSeatsFlag4() const;
  virtual BOOL SeatFlagQueryB() const;
  virtual BOOL SeatFlagQueryC() const;
  virtual BOOL SeatFlagQueryD() const;
  virtual BOOL AnySeatFlag() const;
  virtual BOOL AnyScoreOverLimit(const TableResult* result, int x) const;

  // Lookers-on count as well, so this can be TRUE while every seat is empty.
  virtual BOOL HasUsers() const { return !m_users.empty(); }
  virtual BOOL AnySeatFlagSet() const;
  // Depends on the counter alone: TRUE from construction until m_round leaves 0.
  virtual BOOL IsFirstRoundPending() const { return m_round == 0; }
  virtual int SettleRound(TableResult* result, int seat, int flag, BOOL noChange, const TitleMap& titles);
  virtual int BuildSettlement(TableResult* result, int x, int y, int value, SettlementHeader* header,
                              SettlementRow* rows);
  virtual int BuildResultRows(const TableResult* result, int x, SettlementRow* rows);
  virtual int GetElapsed(int* seconds, int* minutes) const;
  virtual int AccumulateTotals(const SettlementRow* rows);
  virtual int ReplaySavedResult(SettlementRow* rows, int seat);
  virtual int GetUserField(int seat) const;
  virtual BOOL IsWithinSecondsOfStart(int seconds) const;

  // Read access for the records, tests and the server.
  int Chairs() const { return m_chairs; }
  DWORD Options() const { return m_options; }
  DWORD Status() const { return m_status; }
  int Round() const { return m_round; }
  int Banker() const { return m_banker; }
  int Counter() const { return m_counter; }
  int BaseScore() const { return m_baseScore; }
  int SecondMultiplier() const { return m_secondMultiplier; }
  int ResultKind() const { return m_resultKind; }
  // -1 marks an invalid seat, while PointsWon and TimeUsed answer 0 there, which is also an
  // ordinary value.
  int TeamId(int seat) const { return IsValidSeat(seat) ? m_teamId[seat] : -1; }
  int PointsWon(int seat) const { return IsValidSeat(seat) ? m_pointsWon[seat] : 0; }
  DWORD TimeUsed(int seat) const { return IsValidSeat(seat) ? m_timeUsed[seat] : 0; }
  DWORD TurnStartTime() const { return m_turnTime; }
  // Points into the engine's own buffer: copy the text if it must outlive the engine or a later
  // change of the id.
  const char* RoundId() const { return m_roundId; }
  BOOL DepositMode() const { return m_startFlag4; }

 protected:
  // The first five fields stand in the order of TableSnapshot::startSettings. StartGame's
  // requestedBase, maxPlays and maxRounds have no field here.
  struct StartSettings {
    int stakeBase, minDeposit, feeUnit, lossCap, feePercent, capThreshold, feeMode, fixedFee, stakeCap,
        maxSeconds, minScore, maxScore;
  };

  // Null means either an invalid seat or an empty one, so callers need only one test.
  const TableUser* Player(int seat) const { return IsValidSeat(seat) ? m_seatUser[seat] : nullptr; }
  void CopySeatFlags();
  void ClearSeatValues(int seat);
  void ClearRoundValues();

  // Construction values 1-7.
  int m_tableId;
  int m_roomValue;
  int m_levelUnit;
  int m_chairs;
  DWORD m_options;
  int m_stored;
  int m_seatCounterLimit;

  // Keyed by user id. Each user is a separate heap object, so its address stays the same while
  // others are added or removed, which is what lets the raw pointers below work.
  std::map<DWORD, std::unique_ptr<TableUser>> m_users;  // players and lookers-on
  std::map<DWORD, TableUser*> m_lookers[kMaxSeats];      // who follows each seat
  // Null for an empty seat; not owning.
  TableUser* m_seatUser[kMaxSeats] = {};

  DWORD m_seatFlags[kMaxSeats] = {};
  DWORD m_seatFlags2[kMaxSeats] = {};
  int m_seatCleared[kMaxSeats] = {};
  DWORD m_joinTime[kMaxSeats] = {};
  // Unlike its neighbours it has no initialiser, so it must be filled before TeamId or a snapshot
  // reads it.
  int m_teamId[kMaxSeats];
  DWORD m_timeUsed[kMaxSeats] = {};
  // Four counters for each seat; the snapshot has room for two of them, seatCountersA and
  // seatCountersB.
  int m_seatCounters[kMaxSeats][4] = {};
  DWORD m_seatState[kMaxSeats] = {};
  int m_pointsWon[kMaxSeats] = {};
  int m_seatFactor[kMaxSeats] = {};
  int m_seatCounter[kMaxSeats] = {};

  StartSettings m_settings = {};
  BOOL m_startFlag2 = FALSE;
  BOOL m_startFlag4 = FALSE;  // deposit mode
  BOOL m_startFlag4000 = FALSE;

  int m_counter = 0;
  int m_round = 0;
  // 0 is also a valid seat, so this value alone does not show whether a banker has been chosen.
  int m_banker = 0;
  int m_lastResultFlags = 0;
  // Room for 31 characters and the closing zero.
  char m_roundId[32] = {};
  int m_dice[2][2] = {};

  DWORD m_status = 0;
  DWORD m_statusTime = 0;
  // Starts at -1 because 0 is a real seat.
  int m_activeSeat = -1;
  // Times are unsigned, so now minus start stays right when the clock wraps: 5 - 0xFFFFFFFE gives
  // 7. Do not compare two times with < instead.
  DWORD m_turnTime = 0;
  DWORD m_activeSince = 0;
  DWORD m_gameStartTime = 0;

  int m_baseScore = 0;
  int m_secondMultiplier = 0;
  int m_resultKind = 0;
  DWORD m_resetTime = 0;
  // Raw bytes, empty at first, with m_savedResultSeat at -1 as the matching mark for no seat.
  std::vector<BYTE> m_savedResult;
  int m_savedResultSeat = -1;
};
