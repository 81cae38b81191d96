// The game half of the stand-in server: a round driver (CRoundTable) for each of the rooms'
// tables, the game's request handlers that route a client's request to the driver of its table,
// the drivers' clocks in the server's loop, and the control commands "rounds" and "next-round".
// The framework's handlers seat the clients (EnterGame) and mark them ready; this module wraps
// those two to keep the scenario's bot chairs, the clocks in the table records and the start of
// each round.
#pragma once

#include "standins/server/game_scenario.h"
#include "standins/server/room_tables.h"
#include "standins/server/round_table.h"
#include "standins/server/server_module.h"
#include "rules/rules_clock.h"

#include <map>
#include <memory>

class CGameRounds : public CServerModule {
 public:
  CGameRounds(const GameScenario& scenario, CServerRooms& rooms, CServerOutbox& outbox);
  ~CGameRounds() override;

  void AddHandlers(RequestHandlerTable& table) override;
  void OnClientClosed(int clientId) override;
  void OnTick(Clock::time_point now) override;
  Clock::time_point NextDue() const override;
  bool Command(const std::vector<std::string>& words, std::string& answer) override;

  // The driver of a table, made (with the scenario's bots seated) when first asked for.
  CRoundTable& Driver(int roomId, int tableNo);
  // The driver of the client's table; null when the client entered none.
  CRoundTable* DriverOf(int clientId);

 private:
  GameScenario m_scenario;
  CServerRooms& m_rooms;
  CServerOutbox& m_outbox;
  CManualClock m_fixedClock;  // the engine's clock when the deals are seeded
  std::map<std::pair<int, int>, std::unique_ptr<CRoundTable>> m_drivers;
  // Where each client sits, kept here too: the table forgets a client before it is closed here.
  struct Place {
    int roomId, tableNo, chair;
  };
  std::map<int, Place> m_places;
};
