// The hall's payload decoders over arbitrary bytes. The first byte picks the payload kind (room
// snapshot, user record, player quit, query reply); the rest is the deciphered payload. A
// snapshot goes through the room store: one that is refused must leave the store as it was,
// one that is stored must keep every record in its place.
#include "framework/records/hall_payloads.h"
#include "framework/records/room_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool SameStore(const CRoomStore& a, const CRoomStore& b) {
  if (std::memcmp(&a.Room(), &b.Room(), sizeof(RoomInfo)) || std::memcmp(&a.Table(), &b.Table(), sizeof(TableBlock)))
    return false;
  for (int chair = 0; chair < CUserTable::kSeats; ++chair)
    if (std::memcmp(a.Users().Seat(chair), b.Users().Seat(chair), sizeof(UserRecord))) return false;
  for (int i = 0; i < CUserTable::kWatchers; ++i)
    if (std::memcmp(a.Users().Watcher(i), b.Users().Watcher(i), sizeof(UserRecord))) return false;
  return a.LevelTitles() == b.LevelTitles();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1u << 16) return 0;
  const BYTE* payload = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 4) {
    case 0: {
      CRoomStore store;
      store.Users().Seat(5)->userId = 555;  // a seat the snapshot may or may not name
      const CRoomStore before = store;
      const auto result = store.StoreSnapshot(payload, length, 101, 0, 0, nullptr);
      if (result == CRoomStore::SnapshotResult::kRefused) {
        Require(SameStore(store, before));
        break;
      }
      Require(store.Table().seated >= 0 && store.Table().seated <= 8);
      Require(store.Table().watchers >= 0 && store.Table().watchers <= 64);
      Require(static_cast<int>(store.LevelTitles().size()) <= kMaxLevelTitles);
      for (const auto& entry : store.LevelTitles()) Require(entry.second.size() <= kLevelTitleBlockSize);
      for (int chair = 0; chair < CUserTable::kSeats; ++chair) {
        const UserRecord* seat = store.Users().Seat(chair);
        Require(seat->userId == 0 || seat->chair == chair || (chair == 5 && seat->userId == 555));
      }
      break;
    }
    case 1: {
      UserRecord record;
      if (DecodeUserRecordPayload(payload, length, record, nullptr))
        Require(std::memcmp(&record, payload, sizeof record) == 0);
      break;
    }
    case 2: {
      PlayerQuitInfo quit;
      DecodePlayerQuit(payload, length, quit, nullptr);
      break;
    }
    default: {
      HallQueryReply reply;
      if (DecodeQueryReply(payload, length, reply, nullptr)) Require(std::strlen(reply.answer) < sizeof reply.answer);
      break;
    }
  }
  return 0;
}
