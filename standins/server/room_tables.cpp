/*
 * Keeps the players and watchers of each table in step with that table's rules engine, and holds
 * the tables, client places and option words of the rooms. Someone who joins is offered to the
 * engine first and is recorded at the table only after the engine has accepted him. CServerRooms
 * makes a table when it is first named and hands it the shared standings, which then overwrite
 * part of a newcomer's record. User id 0 marks an empty chair and client id 0 a seat without a
 * connection, and the lookups rely on both.
 */
#include "standins/server/room_tables.h"

#include <algorithm>

CServerTable::CServerTable(int roomId, int tableNo, CPlayerStandings* standings)
    : m_roomId(roomId), m_tableNo(tableNo), m_round(std::make_unique<CRoundSimulator>()), m_standings(standings) {}

CServerTable::Member* CServerTable::Seat(int chair) {
  return chair >= 0 && chair < kTableChairs ? &m_seats[chair] : nullptr;
}

const CServerTable::Member* CServerTable::Seat(int chair) const {
  return chair >= 0 && chair < kTableChairs ? &m_seats[chair] : nullptr;
}

const CServerTable::Watcher* CServerTable::FindWatcher(int userId) const {
  for (const Watcher& watcher : m_watchers)
    if (watcher.info.userId == userId) return &watcher;
  return nullptr;
}

int CServerTable::ChairOf(int userId) const {
  // An empty chair holds user id 0, so without the test for 0 a search for user 0 would return the
  // first empty chair.
  for (int chair = 0; chair < kTableChairs; ++chair)
    if (m_seats[chair].info.userId == userId && userId != 0) return chair;
  return -1;
}

int CServerTable::PlaceChair(int userId) const {
  if (const int chair = ChairOf(userId); chair >= 0) return chair;
  const Watcher* watcher = FindWatcher(userId);
  return watcher ? watcher->chair : -1;
}

DWORD CServerTable::SeatPlayer(int clientId, const UserInfo& user, int chair) {
  Member* seat = Seat(chair);
  if (!seat) return 1000;
  if (seat->info.userId == user.userId) {  // a returning player
    // Only the connection changes. The engine isn't asked again, and the ready mark and the stored
    // record stay as they were.
    seat->clientId = clientId;
    return 0;
  }
  if (seat->info.userId != 0 || Has(user.userId)) return 1001;
  const std::optional<UserStanding> standing = m_standings ? m_standings->Of(user.userId) : std::nullopt;
  // The engine decides before anything is written to the seat, so a refusal leaves the chair as it
  // was. Without a standing the engine seats the user with its own defaults.
  const bool seated = standing ? m_round->SeatPlayer(chair, static_cast<DWORD>(user.userId), standing->score, standing->silver)
                               : m_round->SeatPlayer(chair, static_cast<DWORD>(user.userId));
  if (!seated) return 1001;
  seat->clientId = clientId;
  seat->info = user;
  // This has to follow the copy of the user's record, which would otherwise overwrite the
  // standing's figures.
  if (standing) ApplyStanding(*standing, seat->info);
  seat->info.tableNo = m_tableNo;
  seat->info.chair = chair;
  seat->ready = false;
  return 0;
}

DWORD CServerTable::AddWatcher(int clientId, const UserInfo& user, int chair) {
  const Member* seat = Seat(chair);
  if (!seat) return 1000;
  if (seat->info.userId == 0) return 210010;
  if (Has(user.userId)) return 1001;
  if (static_cast<int>(m_watchers.size()) >= kMaxWatchers) return 210020;
  // As with a player, the engine's refusal comes before the watcher is stored, so the two lists
  // don't drift apart.
  if (!m_round->AddWatcher(static_cast<DWORD>(user.userId), chair)) return 1001;
  Watcher watcher;
  watcher.clientId = clientId;
  watcher.info = user;
  if (const std::optional<UserStanding> standing = m_standings ? m_standings->Of(user.userId) : std::nullopt)
    ApplyStanding(*standing, watcher.info);
  watcher.info.tableNo = m_tableNo;
  watcher.info.chair = chair;
  watcher.chair = chair;
  m_watchers.push_back(watcher);
  return 0;
}

bool CServerTable::Remove(int userId) {
  const int chair = ChairOf(userId);
  if (chair >= 0) {
    m_seats[chair] = Member{};
    // The engine's seat is emptied with the user: removing the user alone would leave the seat
    // pointing at the deleted object.
    m_round->Rules().RemovePlayer(static_cast<DWORD>(userId), TRUE);
    return true;
  }
  // The size before the erase is what tells a watcher who left from a user who was never here.
  const auto watchers = m_watchers.size();
  std::erase_if(m_watchers, [userId](const Watcher& w) { return w.info.userId == userId; });
  if (m_watchers.size() == watchers) return false;
  m_round->Rules().RemoveUser(static_cast<DWORD>(userId), TRUE);
  return true;
}

void CServerTable::MarkAway(int userId) {
  const int chair = ChairOf(userId);
  // The user id stays in the seat, so SeatPlayer later recognises the same user and gives him the
  // chair back.
  if (chair >= 0) m_seats[chair].clientId = 0;
}

std::vector<int> CServerTable::Clients() const {
  std::vector<int> clients;
  for (const Member& seat : m_seats)
    if (seat.clientId) clients.push_back(seat.clientId);
  for (const Watcher& watcher : m_watchers)
    if (watcher.clientId) clients.push_back(watcher.clientId);
  return clients;
}

// The engine may still report play after the last card, so a round that is over doesn't count as
// playing.
bool CServerTable::IsPlaying() const { return m_round->Rules().IsPlaying() && !m_round->RoundOver(); }

int CServerTable::StartRound() { return m_round->StartRound(); }

bool CServerTable::FillTableInfo(int chair, bool watcher, TableInfo& out) {
  return m_round->Rules().FillTableInfo(&out, sizeof out, chair, watcher ? TRUE : FALSE) > 0;
}

std::string CServerTable::Describe() const {
  std::string text = "seats=";
  for (int chair = 0; chair < kTableChairs; ++chair) {
    if (chair) text += ",";
    text += m_seats[chair].info.userId ? std::to_string(m_seats[chair].info.userId) : "-";
  }
  text += " watchers=";
  for (size_t i = 0; i < m_watchers.size(); ++i) {
    if (i) text += ",";
    text += std::to_string(m_watchers[i].info.userId) + "@" + std::to_string(m_watchers[i].chair);
  }
  if (m_watchers.empty()) text += "-";
  text += " playing=" + std::to_string(IsPlaying() ? 1 : 0);
  return text;
}

CServerTable& CServerRooms::Table(int roomId, int tableNo) {
  auto& table = m_tables[{roomId, tableNo}];
  // The table keeps the bare standings pointer it gets here. One made before UseStandings has null
  // and stays with the engine's defaults.
  if (!table) table = std::make_unique<CServerTable>(roomId, tableNo, m_standings.get());
  return *table;
}

CServerTable* CServerRooms::FindTable(int roomId, int tableNo) {
  // A plain find, so that asking for an unknown table doesn't create it as Table() would.
  auto found = m_tables.find({roomId, tableNo});
  return found == m_tables.end() ? nullptr : found->second.get();
}

std::optional<ClientPlace> CServerRooms::PlaceOf(int clientId) const {
  auto found = m_places.find(clientId);
  if (found == m_places.end()) return std::nullopt;
  return found->second;
}

int CServerRooms::ClientOf(int roomId, int tableNo, int userId) const {
  // Watchers match as well as players. If several clients name the same user at the table, the
  // lowest client id is returned, because the map is ordered by it.
  for (const auto& [client, place] : m_places)
    if (place.roomId == roomId && place.tableNo == tableNo && place.userId == userId) return client;
  return 0;
}

int CServerRooms::RoomOptions(int roomId) const {
  auto found = m_roomOptions.find(roomId);
  return found == m_roomOptions.end() ? 0 : found->second;
}

std::string CServerRooms::Describe() const {
  std::string text;
  for (const auto& [key, table] : m_tables) {
    if (!text.empty()) text += " ; ";
    text += "room=" + std::to_string(key.first) + " table=" + std::to_string(key.second) + " " + table->Describe();
  }
  return text;
}
