// What the client knows of its room and table: the room block, the table block, the seat and
// watcher records and the level titles. The hall's room snapshot fills it; the server's
// notifications change the records afterwards.
#pragma once

#include "framework/records/hall_payloads.h"
#include "framework/records/hall_records.h"
#include "framework/records/user_table.h"

#include <map>
#include <string>
#include <vector>

class CRoomStore {
 public:
  CRoomStore() { Clear(); }
  void Clear();

  // Stores a decoded snapshot: the room and table blocks replace the stored ones, each seated
  // record goes to the seat of its own chair (other seats stay), the watchers to the first
  // watcher records, the level titles into the title map.
  void Store(const RoomSnapshot& snapshot);
  // Whether the user's own record is in the records with the given chair and watcher flag.
  bool HasOwnRecord(int userId, int chair, int watcher) const;

  enum class SnapshotResult { kRefused, kStoredWithoutOwn, kStoredWithOwn };
  // Decodes a deciphered snapshot and stores it; a refused snapshot changes nothing (why says
  // why). Stored, it tells whether the own record came in as the hand-over has it, ignoredBytes
  // how many bytes after the counts' records were not read, and chairsSeatedTwice the chairs
  // that took the later of two seated records.
  SnapshotResult StoreSnapshot(const BYTE* data, std::size_t length, int userId, int chair, int watcher,
                               std::string* why, std::size_t* ignoredBytes = nullptr,
                               std::vector<int>* chairsSeatedTwice = nullptr);

  RoomInfo& Room() { return m_room; }
  const RoomInfo& Room() const { return m_room; }
  TableBlock& Table() { return m_table; }
  const TableBlock& Table() const { return m_table; }
  CUserTable& Users() { return m_users; }
  const CUserTable& Users() const { return m_users; }

  // Empty when the level has no title.
  std::string LevelTitle(int level) const;
  const std::map<int, std::string>& LevelTitles() const { return m_levelTitles; }

 private:
  RoomInfo m_room;
  TableBlock m_table;
  CUserTable m_users;
  std::map<int, std::string> m_levelTitles;
};
