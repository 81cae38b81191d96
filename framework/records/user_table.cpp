/*
 * Answers questions about the people at a table from two fixed arrays of records. Queries by user
 * id go through FindUser and queries by chair through Seat; both give null for no match, which
 * each getter turns into its own default. The pointers lead into the table itself, so a write
 * through them changes it, and Clear empties the records they point to.
 */
#include "framework/records/user_table.h"

#include "framework/records/gbk_text.h"

#include <cstring>

void CUserTable::Clear() {
  std::memset(m_seats, 0, sizeof m_seats);
  std::memset(m_watchers, 0, sizeof m_watchers);
}

const UserRecord* CUserTable::FindUser(int userId) const {
  // Id 0 marks the empty records: it names nobody.
  if (userId == 0) return nullptr;
  for (const UserRecord& seat : m_seats)
    if (seat.userId == userId) return &seat;
  for (const UserRecord& watcher : m_watchers)
    if (watcher.userId == userId) return &watcher;
  return nullptr;
}

UserRecord* CUserTable::FindUser(int userId) {
  // The const overload does the search; const can be dropped because this overload runs on a
  // non-const table.
  return const_cast<UserRecord*>(static_cast<const CUserTable*>(this)->FindUser(userId));
}

// The record's address decides, not its watcher field: it must lie inside m_watchers.
BOOL CUserTable::IsWatcher(int userId) const { return IsWatcherRecord(FindUser(userId)) ? 1 : 0; }

BOOL CUserTable::IsFriend(int userId) const {
  const UserRecord* record = FindUser(userId);
  // The stored number is passed on unchanged, so test it against 0, not against 1.
  return record ? record->isFriend : 0;
}

BOOL CUserTable::IsUnwelcome(int userId) const {
  const UserRecord* record = FindUser(userId);
  return record ? record->unwelcome : 0;
}

BOOL CUserTable::IsKnown(int userId) const {
  const UserRecord* record = FindUser(userId);
  return record ? record->known : 0;
}

int CUserTable::GetUserFaceId(int userId) const {
  const UserRecord* record = FindUser(userId);
  return record ? record->faceId : 0;
}

int CUserTable::GetUserChair(int userId) const {
  const UserRecord* record = FindUser(userId);
  // Not 0, which is a real chair.
  return record ? record->chair : -1;
}

namespace {
std::string NameOf(const UserRecord& record) { return FieldText(record.name, sizeof record.name); }
}  // namespace

std::string CUserTable::GetUserName(int userId) const {
  const UserRecord* record = FindUser(userId);
  return record ? NameOf(*record) : std::string();
}

std::string CUserTable::GetUserDisplayName(int userId) const {
  const UserRecord* record = FindUser(userId);
  return record ? UserDisplayName(*record) : std::string();
}

int CUserTable::GetSeatUserId(int chair) const {
  const UserRecord* seat = Seat(chair);
  // An empty seat gives 0 too, so the result doesn't tell it from a chair out of range.
  return seat ? seat->userId : 0;
}

std::string CUserTable::GetSeatUserName(int chair) const {
  const UserRecord* seat = Seat(chair);
  return seat ? NameOf(*seat) : std::string();
}

std::string CUserTable::GetSeatDisplayName(int chair) const {
  const UserRecord* seat = Seat(chair);
  return seat ? UserDisplayName(*seat) : std::string();
}
