// The round driver of one of the room's tables (room_tables.h): the table's seats, watchers and
// rules engine, played for real. Each chair is a client or one of the server's bots (a chair of
// the scenario's, or a player's whose connection went during a round). It runs the round as the client
// expects it (ready, the start record, the end of each deal, the bids, the optional show
// question, the plays and passes, the points after each trick, the result, the next round),
// keeps each chair's turn clock, accepts the play and pass made for a stalled chair by the next
// chair's client, refuses forged and out-of-turn requests, and checks every round it settles.
#pragma once

#include "rules/table_sizes.h"
#include "standins/server/game_scenario.h"
#include "standins/server/request_handlers.h"
#include "standins/server/room_tables.h"
#include "rules/round_simulator.h"

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Reply code of a refused game request (the client resynchronises on any code but 10).
constexpr DWORD kReplyRefused = 1010;

class CRoundTable {
 public:
  using Clock = std::chrono::steady_clock;
  enum Phase { kWaiting, kDealing, kBidding, kQuestion, kPlaying, kDone };

  // Seats the scenario's bots in their chairs of the table.
  CRoundTable(CServerTable& table, const GameScenario& scenario, CServerOutbox& outbox);

  // ---- the seats changed (a player entered or is ready): a round may start ----
  void OnSeatsChanged();
  // A client's connection went: its chair is played by the server's bot for the rest of the round.
  void OnClientGone(int chair);
  // With the scenario's hold-rounds: one more round may be dealt once its chairs are ready.
  void ReleaseNextRound();
  bool IsBotChair(int chair) const {
    return chair >= 0 && chair < kTableChairs && m_scenario.bots[static_cast<size_t>(chair)];
  }
  bool RoundRunning() const { return m_phase != kWaiting && m_phase != kDone; }
  // The clocks of the scenario written into a table record the table filled.
  void PatchClocks(TableInfo& info) const;

  // ---- requests of a client at this table: the reply, nullopt for none ----
  void OnReady(int clientId);
  void OnDealOk(int clientId);
  std::optional<HandlerReply> OnBid(int clientId, const BYTE* body, size_t length);
  std::optional<HandlerReply> OnTurn(int clientId, DWORD code, const BYTE* body, size_t length);
  void OnShowAnswer(int clientId, DWORD code, const BYTE* body, size_t length);
  void OnSeeCardsAsk(int clientId);
  void OnSeeCardsAllow(int clientId, const BYTE* body, size_t length);
  void OnExitMessage(int clientId, DWORD code, const BYTE* body, size_t length);

  // ---- clocks ----
  void Tick(Clock::time_point now);
  Clock::time_point NextDue() const { return m_due; }

  Phase GetPhase() const { return m_phase; }
  int RoundsPlayed() const { return m_roundsPlayed; }
  int FailedChecks() const { return m_failedChecks; }

 private:
  // What the driver keeps of a chair beside the table's seat.
  struct ChairState {
    bool takenOver = false;  // its client went during the round: the bot plays it
    bool dealt = false;
    int correctionsLeft = 0;
  };

  int ChairOf(int clientId) const;
  const CServerTable::Watcher* WatcherOf(int clientId) const;
  int ClientAt(int chair) const;
  int UserAt(int chair) const;
  // During a round, the bot plays every chair without a client: the scenario's, a player's who
  // went (his seat waits for him) or who left the table.
  bool BotPlays(int chair) const { return IsBotChair(chair) || m_chairs[chair].takenOver || ClientAt(chair) == 0; }
  void Log(const std::string& what) const;
  // Every client at the table (players and watchers), but one.
  void NotifyAll(DWORD code, const std::vector<BYTE>& data, int exceptClient = 0);
  void NotifyPlayers(DWORD code, const std::vector<BYTE>& data, int exceptClient = 0);
  void PatchClocks(int& bidSeconds, int& turnSeconds, int& showSeconds) const;

  void MaybeStart(Clock::time_point now);
  void StartRound(Clock::time_point now);
  void BeginBidding(Clock::time_point now);
  void AfterAuction(Clock::time_point now);
  void BeginPlay(Clock::time_point now);
  void FinishRound(Clock::time_point now);
  // Each seated user's standing after the round, in the standings and in his seat's record.
  void SettleStandings(CPlayerStandings& standings, const TableResult& result);
  // The active chair's clock: a bot acts after its delay, the server itself after the turn's
  // seconds and the grace.
  void StartClock(Clock::time_point now, int seconds);
  std::chrono::milliseconds BotThinking();

  // Applies a bid and tells the table; false when the engine refused it.
  bool ApplyBid(int chair, bool pass, int points, int exceptClient);
  // Applies a play or a pass of the active chair and tells the table; the engine's verdict.
  TurnResult ApplyTurn(const PlayRequest& request, bool pass, int exceptClient, Clock::time_point now);
  bool AllDealt() const;
  void ActForChair(Clock::time_point now);  // a bot's move, or the server's for a stalled client
  void AnswerQuestion(bool show, Clock::time_point now);

  CServerTable& m_table;
  const GameScenario& m_scenario;
  CServerOutbox& m_outbox;
  CRoundSimulator& m_sim;
  ChairState m_chairs[kTableChairs];
  std::vector<int> m_seeingWatchers;  // user ids of the watchers a player lets see his cards
  Phase m_phase = kWaiting;
  int m_roundsPlayed = 0;
  int m_failedChecks = 0;
  Clock::time_point m_due = Clock::time_point::max();
  Clock::time_point m_turnStarted{};
  int m_turnSeconds = 0;
  PlayRequest m_botRequest;
  int m_holdsLeft = 0;  // fault: bot turns still to be held back this round
  Clock::time_point m_nextStartAt{};  // a result's pause: no round starts before
  int m_releasedRounds = 0;           // with hold-rounds: rounds let go by "next-round"
  bool m_holdLogged = false;
  std::minstd_rand m_thinking;  // the spread of the bots' thinking
};
