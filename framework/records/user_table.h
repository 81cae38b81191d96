// Who is at the table: 8 seat records indexed by chair and 64 watcher records in arrival order,
// user id 0 marking an empty record. Every lookup by user id scans the seats first, then the
// watchers, and takes the first record with that id.
#pragma once

#include "framework/records/user_records.h"
#include "platform/compat/wintypes.h"

#include <string>

class CUserTable {
 public:
  static constexpr int kSeats = 8;
  static constexpr int kWatchers = 64;

  CUserTable() { Clear(); }
  void Clear();

  UserRecord* FindUser(int userId);
  const UserRecord* FindUser(int userId) const;
  // 1 only when the first record of the id is a watcher record.
  BOOL IsWatcher(int userId) const;
  BOOL IsFriend(int userId) const;
  BOOL IsUnwelcome(int userId) const;
  BOOL IsKnown(int userId) const;
  int GetUserFaceId(int userId) const;     // 0 when not found
  int GetUserChair(int userId) const;      // -1 when not found
  std::string GetUserName(int userId) const;         // empty when not found
  std::string GetUserDisplayName(int userId) const;  // empty when not found

  // Seat records by chair; a chair outside 0-7 gives an empty record's values.
  int GetSeatUserId(int chair) const;
  std::string GetSeatUserName(int chair) const;
  std::string GetSeatDisplayName(int chair) const;

  UserRecord* Seat(int chair) { return chair >= 0 && chair < kSeats ? &m_seats[chair] : nullptr; }
  const UserRecord* Seat(int chair) const { return chair >= 0 && chair < kSeats ? &m_seats[chair] : nullptr; }
  UserRecord* Watcher(int index) { return index >= 0 && index < kWatchers ? &m_watchers[index] : nullptr; }
  const UserRecord* Watcher(int index) const {
    return index >= 0 && index < kWatchers ? &m_watchers[index] : nullptr;
  }

 private:
  bool IsWatcherRecord(const UserRecord* record) const {
    return record >= m_watchers && record < m_watchers + kWatchers;
  }

  UserRecord m_seats[kSeats];
  UserRecord m_watchers[kWatchers];
};
