// Whole rounds of this game without a window: the server's side of a table (seating players and
// watchers, the order of calls for each request, the checks that refuse a forged or stale turn)
// and simple bots that play legal moves for all four chairs. The tests, the benchmark and the
// stand-in game server run real rounds through it.
#pragma once

#include "rules/game_rules.h"
#include "rules/rules_clock.h"
#include "rules/table_sizes.h"

#include <string>

// Reply codes of a bid, play or pass request (10 = accepted, as the game's requests use).
enum TurnReply {
  TURN_ACCEPTED = 10,
  TURN_CORRECTED = 221100,  // accepted as the corrected play the reply carries
  TURN_NOT_PLAYING = -1,
  TURN_NOT_YOUR_TURN = -2,
  TURN_BAD_CARDS = -3,
  TURN_NOT_HELD = -4,
  TURN_INVALID_PLAY = -5,
  TURN_MUST_LEAD = -6,
  TURN_NOT_BIDDING = -7,
};

struct TurnResult {
  int reply = TURN_NOT_PLAYING;
  int nextChair = -1;  // whose turn it is now; -1 when the round is over
  int leads = 0;       // 1 when that chair starts a new trick
  int cards[kPlaySlots];  // the play as accepted (the automatic play for an empty lead)
};

struct SimRoundStats {
  bool ok = true;
  std::string failure;  // the first failed check
  int kind = 0;         // ResultKind
  int bids = 0;
  int plays = 0;
  int passes = 0;
  int refusals = 0;  // bot moves the engine refused (each is a disagreement)
  int banker = -1;
  int winningBid = 0;
  int scores[kTableChairs] = {};
};

// The check of a settled round's score changes: each chair's is the figure of the result-kind
// table for its win flag, with the rewards, times the base score (not silver: the sum need not
// be 0). bidMultiplier and singleMultiplier as the round was judged.
bool ScoresAsTheRulesGive(const TableResult& result, int bidMultiplier, int singleMultiplier);

class CRoundSimulator {
 public:
  explicit CRoundSimulator(const TableEngineArgs& args = TableEngineArgs());

  CGameRules& Rules() { return m_rules; }
  const CGameRules& Rules() const { return m_rules; }

  // ---- the server's operations ----
  BOOL SeatPlayer(int chair, DWORD userId, int score = 1000, int deposit = 100000, DWORD flags = 0);
  BOOL AddWatcher(DWORD userId, int chair);
  // Starts a round: StartGame, the start records of every chair and of a watcher, the thrown-hand
  // check. Returns 1 or StartGame's failure code.
  int StartRound(int* outSeat = nullptr);
  void BeginBidding();
  int SubmitBid(int chair, BOOL pass, int points);
  TurnResult SubmitPlay(const PlayRequest& request);
  TurnResult SubmitPass(int chair);
  BOOL RoundOver() const { return m_rules.ResultKind() != 0; }
  // Result record, settlement of the players and the carry-over to the next round.
  int FinishRound(TableResult* out);
  // The level titles the result record names the levels after the round with (none by default).
  void SetTitles(const TitleMap& titles) { m_titles = titles; }

  const StartGameInfo& StartInfo(int chair) const { return m_startInfo[chair & 3]; }
  const StartGameInfo& WatcherStartInfo() const { return m_watcherStart; }
  const TableResult& LastResult() const { return m_result; }

  // ---- bots ----
  // Plays a whole round (start, bids, plays, result) with all four chairs played by bots. The
  // seed picks the deal (it is added to the engine's seeds) and the bots' choices. checks: test
  // conservation of cards and points after every step.
  SimRoundStats RunRound(DWORD seed, bool checks);

  // One bot decision for a chair, as RunRound makes it (the stand-in server's bots use them):
  // a bid index, -1 to pass; a play or, with no cards, a pass. BotMove rewrites the request's
  // chair, types, count and cards.
  int BotBid(int chair);
  void BotMove(int chair, PlayRequest& request);
  // The conservation checks: cards held + played = 162, the engine's hands against its records
  // and the bots' view of them, points won + on the table + in the hands = 300.
  bool CheckInvariants(std::string& failure) const;

 private:
  // The bots' view of a chair's hand: its cards grouped by rank, weakest rank first, each group
  // in deck order. Read from the engine when first needed in a round and kept in step by
  // SubmitPlay, so that a move looks at a few groups instead of reading and sorting the hand.
  struct BotGroup {
    int rank, weight, count, cards[12];
  };
  static constexpr int kBotRanks = 32;  // rank values the grouping accepts
  struct BotHand {
    bool valid = false;
    int groupCount = 0;
    BotGroup groups[kBotRanks];
    int groupOfRank[kBotRanks];  // -1 for a rank not held
  };
  void ReadBotHand(int chair, BotHand& hand) const;
  const BotHand& BotHandOf(int chair);
  // cards: the 64 slots of an accepted play of count cards.
  void DropFromBotHand(int chair, const int* cards, int count);

  void Fail(SimRoundStats& stats, const std::string& what) const;

  CGameRules m_rules;
  CRulesRandom m_botRandom;
  StartGameInfo m_startInfo[kTableChairs] = {};
  StartGameInfo m_watcherStart = {};
  TableResult m_result = {};
  TitleMap m_titles;
  bool m_settled = false;
  BotHand m_botHands[kTableChairs];
};
