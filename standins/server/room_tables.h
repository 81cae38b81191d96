// The stand-in server's rooms and their tables: who sits in which chair, who watches which chair,
// and the table's rules engine, which fills the table record a player or watcher gets. The game's
// half of the server (rounds with bots) works on the same tables through Round().
#pragma once

#include "framework/records/user_records.h"
#include "standins/server/player_standings.h"
#include "rules/round_simulator.h"
#include "rules/table_sizes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CServerTable {
 public:
  static constexpr int kMaxWatchers = 64;

  struct Member {
    int clientId = 0;  // 0 while the player's connection is gone during a round
    UserInfo info{};
    bool ready = false;
  };
  struct Watcher {
    int clientId = 0;
    UserInfo info{};
    int chair = -1;  // the chair watched
  };

  // standings: where each seated user's score, silver and level come from; null: the engine's defaults.
  CServerTable(int roomId, int tableNo, CPlayerStandings* standings = nullptr);

  // Seats the player in the chair, or gives a returning player his chair back (the same user id
  // in it). 0, or the reply code of the refusal: 1000 no such chair, 1001 another user sits there
  // or the user is at the table already.
  DWORD SeatPlayer(int clientId, const UserInfo& user, int chair);
  // A watcher of a chair: 0, or 1000 no such chair, 210010 nobody sits there yet, 210020 no free
  // watcher place, 1001 the user is at the table already.
  DWORD AddWatcher(int clientId, const UserInfo& user, int chair);
  // The user leaves the table (seat or watcher place); false when he isn't at it.
  bool Remove(int userId);
  // The player's connection is gone but his seat stays (a round runs).
  void MarkAway(int userId);

  int RoomId() const { return m_roomId; }
  int TableNo() const { return m_tableNo; }
  const Member* Seat(int chair) const;
  Member* Seat(int chair);
  const Watcher* FindWatcher(int userId) const;
  // The chair of a seated user, -1 when he doesn't sit here.
  int ChairOf(int userId) const;
  // The chair of a seated user or the chair a watcher watches; -1 when he isn't at the table.
  int PlaceChair(int userId) const;
  bool Has(int userId) const { return PlaceChair(userId) >= 0; }
  // The connected clients at the table, players first.
  std::vector<int> Clients() const;
  const std::vector<Watcher>& Watchers() const { return m_watchers; }

  bool IsPlaying() const;
  // A round with the four seated players; 1, or the engine's failure.
  int StartRound();
  // The table record as the chair's player or one of its watchers sees it.
  bool FillTableInfo(int chair, bool watcher, TableInfo& out);
  CRoundSimulator& Round() { return *m_round; }
  CPlayerStandings* Standings() { return m_standings; }

  // "seats=101,-,102,- watchers=200@2 playing=0".
  std::string Describe() const;

 private:
  int m_roomId;
  int m_tableNo;
  Member m_seats[kTableChairs];
  std::vector<Watcher> m_watchers;
  std::unique_ptr<CRoundSimulator> m_round;
  CPlayerStandings* m_standings;
};

// Where a client is: the table and the user it entered as.
struct ClientPlace {
  int roomId = 0;
  int tableNo = 0;
  int userId = 0;
  bool watcher = false;
};

class CServerRooms {
 public:
  // The table, made when first named.
  CServerTable& Table(int roomId, int tableNo);
  CServerTable* FindTable(int roomId, int tableNo);
  void SetPlace(int clientId, const ClientPlace& place) { m_places[clientId] = place; }
  void ForgetPlace(int clientId) { m_places.erase(clientId); }
  std::optional<ClientPlace> PlaceOf(int clientId) const;
  // The client whose place names that user at that table; 0 when none.
  int ClientOf(int roomId, int tableNo, int userId) const;

  // The first option word of a room, as the game-running query tells it.
  int RoomOptions(int roomId) const;
  void SetRoomOptions(int roomId, int options) { m_roomOptions[roomId] = options; }

  // "room=7 table=3 seats=... ; room=..." of every table, in order.
  std::string Describe() const;

  // The users' standings of the tables made from now on (player_standings.h).
  void UseStandings(const std::string& recordsPath, const std::string& standingsPath) {
    m_standings = std::make_unique<CPlayerStandings>(recordsPath, standingsPath);
  }

 private:
  std::unique_ptr<CPlayerStandings> m_standings;
  std::map<std::pair<int, int>, std::unique_ptr<CServerTable>> m_tables;
  std::map<int, ClientPlace> m_places;  // by client id
  std::map<int, int> m_roomOptions;
};
