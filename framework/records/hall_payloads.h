// The hall's payloads: deciphering them under the hall key, and decoding each kind with every
// length, count and index checked against the bytes that arrived. A payload that fails a check is
// refused whole (the reason says why); nothing of it is used. Texts are not checked: a record's
// text may fill its field without a NUL, and the client reads each within its width.
#pragma once

#include "framework/records/hall_records.h"
#include "base/system_settings.h"
#include "framework/records/user_records.h"
#include "platform/compat/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

// Deciphers length bytes (whole 16-byte blocks, as the hall enciphers them) into out, which has
// room for length bytes. FALSE for a length that is not a positive multiple of 16.
BOOL DecipherHallData(int length, BYTE* out, const BYTE* in, const AesKey& hallKey);
// The hall's side: the enciphered form of a payload (zero-padded to whole blocks, a whole
// number of blocks gaining one more). Tests and the stand-in hall send with it.
std::vector<BYTE> EncipherHallData(const void* data, std::size_t length, const AesKey& hallKey);

// A deciphered payload carries a record of recordSize bytes when its length is the record's own
// or the record padded to whole cipher blocks.
bool PayloadLengthFits(std::size_t length, std::size_t recordSize);

struct RoomSnapshot {
  RoomInfo room;
  TableBlock table;
  std::vector<UserRecord> seated;
  std::vector<UserRecord> watchers;
  bool hasLevelTitles = false;
  std::vector<std::string> levelTitles;  // title i is level i's; ends before the first empty one
  std::size_t ignoredBytes = 0;  // after what the counts need; 0 when they are only padding to whole blocks
  // The chairs that more than one seated record named, once each: the later record is taken.
  std::vector<int> chairsSeatedTwice;
};

// The size of a snapshot with these counts.
std::size_t RoomSnapshotSize(int seated, int watchers, bool levelTitles);

// A snapshot longer than its counts need is taken, the bytes after them ignored. Of two seated
// records in one chair the later is taken, as the records are stored in their order.
bool DecodeRoomSnapshot(const BYTE* data, std::size_t length, RoomSnapshot& out, std::string* why);
// Each takes its record from the payload's start; a shorter payload is refused, the bytes after
// the record (block padding, or more that a hall may send) are not read.
// CDS_WATCHER_ENTER and CDS_USER_DETAILS.
bool DecodeUserRecordPayload(const BYTE* data, std::size_t length, UserRecord& out, std::string* why);
bool DecodePlayerQuit(const BYTE* data, std::size_t length, PlayerQuitInfo& out, std::string* why);
bool DecodeQueryReply(const BYTE* data, std::size_t length, HallQueryReply& out, std::string* why);
