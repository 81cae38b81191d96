// The game half of the stand-in server: the tables of the room, each a CRoundTable, the game's
// request handlers that route a client's request to its table, the tables' clocks in the
// server's loop, and the control command "rounds". A client takes its chair (or a watcher's
// place) through EnterGame; the game's requests of a client that sits nowhere are refused.
#pragma once

#include "standins/server/game_scenario.h"
#include "standins/server/round_table.h"
#include "standins/server/server_module.h"
#include "rules/rules_clock.h"
#include "rules/test_seams.h"

#include <map>
#include <memory>

class CGameRounds : public CServerModule {
 public:
  static constexpr int kMaxTables = 256;

  CGameRounds(const GameScenario& scenario, CServerOutbox& outbox);
  ~CGameRounds() override;

  void AddHandlers(RequestHandlerTable& table) override;
  void OnClientClosed(int clientId) override;
  void OnTick(Clock::time_point now) override;
  Clock::time_point NextDue() const override;
  bool Command(const std::vector<std::string>& words, std::string& answer) override;

  // A client at a table: a player on a chair or a watcher of it. false when the chair is taken,
  // or the table or chair is out of range.
  bool Enter(int clientId, int userId, int tableNo, int chair, bool watcher);
  CRoundTable* TableOf(int clientId);

 private:
  GameScenario m_scenario;
  CServerOutbox& m_outbox;
  CManualClock m_fixedClock;  // the engine's clock when the deals are seeded
  std::map<int, std::unique_ptr<CRoundTable>> m_tables;
  std::map<int, int> m_tableOfClient;
};
