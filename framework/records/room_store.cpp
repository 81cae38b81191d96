/*
 * Holds the room's state and refills it from snapshots. StoreSnapshot decodes the bytes into a
 * local snapshot, passes that to Store and then asks HasOwnRecord whether the user's own record
 * came in. Store writes over what is there without clearing first, so seats, watchers and titles
 * that a snapshot doesn't cover stay until Clear runs.
 */
#include "framework/records/room_store.h"

#include <cstring>

void CRoomStore::Clear() {
  std::memset(&m_room, 0, sizeof m_room);
  std::memset(&m_table, 0, sizeof m_table);
  m_users.Clear();
  m_levelTitles.clear();
}

void CRoomStore::Store(const RoomSnapshot& snapshot) {
  m_room = snapshot.room;
  m_table = snapshot.table;
  for (const UserRecord& record : snapshot.seated)
    if (UserRecord* seat = m_users.Seat(record.chair)) *seat = record;
  // Watchers from the 65th on find no record and are dropped.
  for (size_t i = 0; i < snapshot.watchers.size(); ++i)
    if (UserRecord* watcher = m_users.Watcher(static_cast<int>(i))) *watcher = snapshot.watchers[i];
  for (size_t i = 0; i < snapshot.levelTitles.size(); ++i) m_levelTitles[static_cast<int>(i)] = snapshot.levelTitles[i];
}

bool CRoomStore::HasOwnRecord(int userId, int chair, int watcher) const {
  const UserRecord* own = m_users.FindUser(userId);
  // FindUser looks at the seats first, so a seat record with this id hides a watcher record.
  return own && own->watcher == watcher && own->chair == chair;
}

CRoomStore::SnapshotResult CRoomStore::StoreSnapshot(const BYTE* data, std::size_t length, int userId, int chair,
                                                      int watcher, std::string* why, std::size_t* ignoredBytes,
                                                      std::vector<int>* chairsSeatedTwice) {
  // Decoding into a local keeps a refused snapshot away from the stored state.
  RoomSnapshot snapshot;
  if (!DecodeRoomSnapshot(data, length, snapshot, why)) return SnapshotResult::kRefused;
  if (ignoredBytes) *ignoredBytes = snapshot.ignoredBytes;
  if (chairsSeatedTwice) *chairsSeatedTwice = snapshot.chairsSeatedTwice;
  Store(snapshot);
  return HasOwnRecord(userId, chair, watcher) ? SnapshotResult::kStoredWithOwn : SnapshotResult::kStoredWithoutOwn;
}

std::string CRoomStore::LevelTitle(int level) const {
  auto found = m_levelTitles.find(level);
  return found == m_levelTitles.end() ? std::string() : found->second;
}
