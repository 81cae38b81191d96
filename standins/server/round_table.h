// One table of the stand-in server playing the game for real on the rules engine: four chairs,
// each a client or one of the server's bots, and the watchers. It runs the round as the client
// expects it (ready, the start record, the end of each deal, the bids, the optional show
// question, the plays and passes, the points after each trick, the result, the next round),
// keeps each chair's turn clock, accepts the play and pass made for a stalled chair by the next
// chair's client, refuses forged and out-of-turn requests, and checks every round it settles.
#pragma once

#include "standins/server/game_scenario.h"
#include "standins/server/request_handlers.h"
#include "standins/server/server_module.h"
#include "rules/round_simulator.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Reply code of a refused game request (the client resynchronises on any code but 10).
constexpr DWORD kReplyRefused = 1010;

class CRoundTable {
 public:
  using Clock = std::chrono::steady_clock;
  enum Phase { kWaiting, kDealing, kBidding, kQuestion, kPlaying, kDone };

  CRoundTable(int tableNo, const GameScenario& scenario, CServerOutbox& outbox);

  // ---- seats (the room's table model calls these) ----
  // false when the chair is taken or no chair.
  bool SeatClient(int chair, int clientId, int userId);
  bool AddWatcher(int clientId, int userId, int chair);
  // A player who leaves mid-round leaves his chair to a server bot; otherwise the chair is free.
  void RemoveClient(int clientId);
  bool HasClient(int clientId) const;
  bool RoundRunning() const { return m_phase != kWaiting && m_phase != kDone; }
  // The table record as that client's seat sees it (a watcher: the chair watched).
  TableInfo TableRecordFor(int clientId);

  // ---- requests of a client at this table: the reply, nullopt for none ----
  std::optional<HandlerReply> OnReady(int clientId, const BYTE* body, size_t length);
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
  struct Seat {
    int clientId = 0;  // 0: no client
    int userId = 0;
    bool bot = false;  // the server plays the chair
    bool ready = false;
    bool dealt = false;
    int correctionsLeft = 0;
  };
  struct Watcher {
    int clientId;
    int userId;
    int chair;
    bool seesCards;
  };

  int ChairOf(int clientId) const;
  const Watcher* WatcherOf(int clientId) const;
  bool Played(int chair) const { return m_seats[chair].bot || m_seats[chair].clientId != 0; }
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
  // The active chair's clock: a bot acts after its delay, the server itself after the turn's
  // seconds and the grace.
  void StartClock(Clock::time_point now, int seconds);

  // Applies a bid and tells the table; false when the engine refused it.
  bool ApplyBid(int chair, bool pass, int points, int exceptClient);
  // Applies a play or a pass of the active chair and tells the table; the engine's verdict.
  TurnResult ApplyTurn(const PlayRequest& request, bool pass, int exceptClient, Clock::time_point now);
  bool AllDealt() const;
  void ActForChair(Clock::time_point now);  // a bot's move, or the server's for a stalled client
  void AnswerQuestion(bool show, Clock::time_point now);

  const int m_tableNo;
  const GameScenario& m_scenario;
  CServerOutbox& m_outbox;
  CRoundSimulator m_sim;
  Seat m_seats[4];
  std::vector<Watcher> m_watchers;
  Phase m_phase = kWaiting;
  int m_roundsPlayed = 0;
  int m_failedChecks = 0;
  Clock::time_point m_due = Clock::time_point::max();
  Clock::time_point m_turnStarted{};
  int m_turnSeconds = 0;
  PlayRequest m_botRequest;
};
