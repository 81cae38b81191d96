/*
 * Deciphers and enciphers hall payloads and decodes the plain bytes into records. Deciphering
 * comes first, as the decoders read their input as plain bytes. The snapshot decoder checks the
 * two fixed blocks, then the counts, then the total length, and only then walks the records and
 * the optional titles. Failed checks go through one helper, which stores the reason if the caller
 * wants it and returns false.
 */
#include "framework/records/hall_payloads.h"

#include "base/split_bar.h"
#include "netlib/core/aes_cipher.h"
#include "netlib/core/codec_flags.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr std::size_t kBlock = CAesCipher::kBlockSize;

bool Refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}
}  // namespace

BOOL DecipherHallData(int length, BYTE* out, const BYTE* in, const AesKey& hallKey) {
  // Rejected before the cast to size_t below, which would turn a negative length into a huge one.
  if (length <= 0 || length % static_cast<int>(kBlock) != 0 || !out || !in) return FALSE;
  CAesCodec codec;
  std::size_t outLength = 0;
  return codec.Transform(hallKey.data(), 128, in, static_cast<std::size_t>(length), out, outLength,
                         CODEC_AES | CODEC_DECODE);
}

std::vector<BYTE> EncipherHallData(const void* data, std::size_t length, const AesKey& hallKey) {
  CAesCodec codec;
  std::size_t outLength = 0;
  const BYTE* in = static_cast<const BYTE*>(data);
  // Run without an output buffer to obtain the size; the second call fills a buffer of that size.
  codec.Transform(hallKey.data(), 128, in, length, nullptr, outLength, CODEC_AES | CODEC_ENCODE);
  std::vector<BYTE> out(outLength);
  codec.Transform(hallKey.data(), 128, in, length, out.data(), outLength, CODEC_AES | CODEC_ENCODE);
  out.resize(outLength);
  return out;
}

bool PayloadLengthFits(std::size_t length, std::size_t recordSize) {
  // The upper limit always lies above recordSize: a 100-byte record may arrive as 100 to 112
  // bytes, and a 320-byte one as 320 to 336, because a whole number of blocks gains one more.
  return length >= recordSize && length <= recordSize - recordSize % kBlock + kBlock;
}

std::size_t RoomSnapshotSize(int seated, int watchers, bool levelTitles) {
  // The counts must not be negative, or the cast would make the size enormous; the decoder checks
  // them before it calls this.
  return sizeof(RoomInfo) + sizeof(TableBlock) + sizeof(UserRecord) * static_cast<std::size_t>(seated + watchers) +
         (levelTitles ? kLevelTitleBlockSize : 0);
}

bool DecodeRoomSnapshot(const BYTE* data, std::size_t length, RoomSnapshot& out, std::string* why) {
  const std::size_t head = sizeof(RoomInfo) + sizeof(TableBlock);
  if (!data || length < head) return Refuse(why, "shorter than the room and table blocks");
  // Filled apart from out, which therefore keeps its old content when a later check refuses the
  // payload.
  RoomSnapshot snapshot;
  std::memcpy(&snapshot.room, data, sizeof(RoomInfo));
  std::memcpy(&snapshot.table, data + sizeof(RoomInfo), sizeof(TableBlock));
  const int n = snapshot.table.seated, m = snapshot.table.watchers;
  if (n < 0 || n > 8) return Refuse(why, "seated count " + std::to_string(n) + " outside 0-8");
  if (m < 0 || m > 64) return Refuse(why, "watcher count " + std::to_string(m) + " outside 0-64");
  snapshot.hasLevelTitles = snapshot.room.levelTitleFlag != 0;
  // One seated player with level titles makes 444 + 176 + 320 + 360 = 1300 bytes. A payload of
  // 1312 is plain padding, while 1328 reports 28 ignored bytes.
  const std::size_t size = RoomSnapshotSize(n, m, snapshot.hasLevelTitles);
  if (length < size) return Refuse(why, std::to_string(length) + " bytes where the counts make " + std::to_string(size));
  // Bytes after the counts' records are not read; padding to whole cipher blocks is not counted.
  if (!PayloadLengthFits(length, size)) snapshot.ignoredBytes = length - size;

  const BYTE* p = data + head;
  // Maps a chair to its index in snapshot.seated, with -1 for a chair not yet taken.
  int seatedAt[8];
  std::fill(std::begin(seatedAt), std::end(seatedAt), -1);
  for (int i = 0; i < n + m; ++i, p += sizeof(UserRecord)) {
    UserRecord record;
    std::memcpy(&record, p, sizeof record);
    // The first n records are the seated ones. Their chair is used as an index into seatedAt, so
    // it is checked first; a watcher's chair is stored unchecked.
    if (i < n) {
      if (record.chair < 0 || record.chair > 7)
        return Refuse(why, "seated chair " + std::to_string(record.chair) + " outside 0-7");
      int& at = seatedAt[record.chair];
      if (at >= 0) {
        const std::vector<int>& twice = snapshot.chairsSeatedTwice;
        if (std::find(twice.begin(), twice.end(), record.chair) == twice.end())
          snapshot.chairsSeatedTwice.push_back(record.chair);
        // Overwrites in place, so the earlier record's position is kept and seated may end up with
        // fewer than n entries.
        snapshot.seated[static_cast<std::size_t>(at)] = record;
        continue;
      }
      at = static_cast<int>(snapshot.seated.size());
      snapshot.seated.push_back(record);
    } else {
      snapshot.watchers.push_back(record);
    }
  }
  if (snapshot.hasLevelTitles) {
    // A title text that fills the whole block ends with it.
    char titles[kLevelTitleBlockSize + 1] = {};
    // The loop has left p just behind the last user record, where the title block begins.
    std::memcpy(titles, p, kLevelTitleBlockSize);
    char* fields[kMaxLevelTitles];
    char* rest = nullptr;
    const int count = SplitBar(titles, fields, kMaxLevelTitles, &rest);
    // Stops at the first empty field even if later ones hold text, which keeps index i equal to
    // level i.
    for (int i = 0; i < count && fields[i][0] != '\0'; ++i) snapshot.levelTitles.emplace_back(fields[i]);
  }
  // Reached only after every check has passed.
  out = std::move(snapshot);
  return true;
}

bool DecodeUserRecordPayload(const BYTE* data, std::size_t length, UserRecord& out, std::string* why) {
  if (!data || length < sizeof(UserRecord))
    return Refuse(why, std::to_string(length) + " bytes for a 320-byte user record");
  // Copied rather than read through a cast pointer, so data needs no particular alignment.
  std::memcpy(&out, data, sizeof out);
  return true;
}

bool DecodePlayerQuit(const BYTE* data, std::size_t length, PlayerQuitInfo& out, std::string* why) {
  if (!data || length < sizeof(PlayerQuitInfo))
    return Refuse(why, std::to_string(length) + " bytes for the 16-byte player quit");
  std::memcpy(&out, data, sizeof out);
  return true;
}

bool DecodeQueryReply(const BYTE* data, std::size_t length, HallQueryReply& out, std::string* why) {
  if (!data || length < sizeof(HallQueryReply))
    return Refuse(why, std::to_string(length) + " bytes for the 272-byte query reply");
  std::memcpy(&out, data, sizeof out);
  // At most 255 characters of the answer are taken, whether or not a NUL ends it.
  out.answer[sizeof out.answer - 1] = '\0';
  return true;
}
