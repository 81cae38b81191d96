// Records and snapshots as the hall sends them, for the tests of the client's side.
#pragma once

#include "framework/records/hall_payloads.h"
#include "framework/records/hall_records.h"
#include "framework/records/user_records.h"

#include <cstring>
#include <string>
#include <vector>

// Without a name, user 105 is called "user105" and gets face 5. The nickname must not be null, as
// it is copied without a test.
inline UserRecord MakeUser(int userId, int chair, int watcher = 0, const char* name = nullptr,
                           const char* nickname = "") {
  UserRecord record;
  // Clears the padding as well, so the raw bytes SnapshotBytes copies are the same each time.
  std::memset(&record, 0, sizeof record);
  record.userId = userId;
  record.chair = chair;
  record.watcher = watcher;
  record.faceId = userId % 100;
  record.tableNo = 3;
  const std::string text = name ? name : "user" + std::to_string(userId);
  // Longer names are cut; the last byte stays zero from the memset and ends the text.
  std::strncpy(record.name, text.c_str(), sizeof record.name - 1);
  std::strncpy(record.nickname, nickname, sizeof record.nickname - 1);
  return record;
}

// The parts are kept apart so that a test can change one before SnapshotBytes joins them.
struct SnapshotParts {
  RoomInfo room{};
  TableBlock table{};
  std::vector<UserRecord> seated;
  std::vector<UserRecord> watchers;
  std::string titles;  // the level-title text; with levelTitles set, put into the 360-byte block
  bool levelTitles = false;
};

inline SnapshotParts MakeSnapshotParts(const std::vector<UserRecord>& seated, const std::vector<UserRecord>& watchers) {
  SnapshotParts parts;
  parts.room.roomKey = 77;
  parts.room.options1 = 4;
  parts.room.options2 = 2;
  parts.room.enterValue = 5;
  std::strcpy(parts.room.roomName, "双扣一区");
  std::strcpy(parts.room.webBase, "http://127.0.0.1/web");
  std::strcpy(parts.room.location, "本地");
  // The same table number that MakeUser gives its records.
  parts.table.tableNo = 3;
  parts.seated = seated;
  parts.watchers = watchers;
  return parts;
}

// The bytes as the counts of the table block say (set them to lie to make a malformed one).
inline std::vector<BYTE> SnapshotBytes(SnapshotParts parts, bool setCounts = true) {
  // With setCounts false the caller's numbers stay: table.seated of 5 with one seated record
  // announces four that are not there. The parts are taken by value, so the caller's copy keeps
  // its counts.
  if (setCounts) {
    parts.table.seated = static_cast<int>(parts.seated.size());
    parts.table.watchers = static_cast<int>(parts.watchers.size());
    parts.room.levelTitleFlag = parts.levelTitles ? 1 : 0;
  }
  std::vector<BYTE> bytes;
  auto append = [&bytes](const void* p, size_t n) {
    bytes.insert(bytes.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  append(&parts.room, sizeof parts.room);
  append(&parts.table, sizeof parts.table);
  for (const UserRecord& r : parts.seated) append(&r, sizeof r);
  for (const UserRecord& r : parts.watchers) append(&r, sizeof r);
  if (parts.levelTitles) {
    // The block has a fixed size: short titles are padded with zeros, longer ones cut.
    char block[kLevelTitleBlockSize] = {};
    std::memcpy(block, parts.titles.data(), std::min(parts.titles.size(), sizeof block));
    append(block, sizeof block);
  }
  return bytes;
}
