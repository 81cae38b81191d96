// The two records of a user: the hall's UserRecord (room snapshot, watcher arrivals, user
// details) and the server's UserInfo (EnterGame, a user seated, a table assignment), and the
// conversions between them. Both are fixed little-endian layouts, read and written whole. A text
// of theirs ends at its NUL or fills its field without one: read it with FieldText (gbk_text.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(std::endian::native == std::endian::little, "records are copied as they lie on the wire");

struct UserRecord {
  std::int32_t userId;  // 0 = empty record
  std::int32_t platform4;  // the platform's; sent in the EnterGame body
  std::int32_t platform8;
  std::uint8_t unread12[8];
  char name[32];
  char nickname[16];
  std::int32_t platform68;
  std::int32_t faceId;  // portrait number
  std::int32_t platform76;
  std::int32_t silver;
  std::int32_t level;
  char levelTitle[16];
  std::int32_t score;
  std::int32_t experience;  // the server's counter / 60
  std::int32_t disconnects;
  std::int32_t netSpeed;
  std::int32_t wins;
  std::int32_t losses;
  std::int32_t draws;
  std::int32_t platform132;
  std::int32_t experienceCounter;  // as the server sent it
  std::int32_t tableNo;
  std::int32_t chair;
  std::int32_t watcher;
  std::uint8_t unread152[8];
  std::int32_t isFriend;    // "我的好友"
  std::int32_t unwelcome;   // "不受欢迎"
  std::int32_t known;
  std::uint8_t unread172[20];
  char watchedName[32];  // the player this watcher watches (filled before the details dialog)
  std::uint8_t unread224[96];
};
static_assert(sizeof(UserRecord) == 320);
static_assert(offsetof(UserRecord, platform4) == 4 && offsetof(UserRecord, platform8) == 8 &&
              offsetof(UserRecord, name) == 20 && offsetof(UserRecord, nickname) == 52 &&
              offsetof(UserRecord, platform68) == 68 && offsetof(UserRecord, faceId) == 72 &&
              offsetof(UserRecord, platform76) == 76 && offsetof(UserRecord, silver) == 80 &&
              offsetof(UserRecord, level) == 84 && offsetof(UserRecord, levelTitle) == 88 &&
              offsetof(UserRecord, score) == 104 && offsetof(UserRecord, experience) == 108 &&
              offsetof(UserRecord, disconnects) == 112 && offsetof(UserRecord, netSpeed) == 116 &&
              offsetof(UserRecord, wins) == 120 && offsetof(UserRecord, losses) == 124 &&
              offsetof(UserRecord, draws) == 128 && offsetof(UserRecord, platform132) == 132 &&
              offsetof(UserRecord, experienceCounter) == 136 && offsetof(UserRecord, tableNo) == 140 &&
              offsetof(UserRecord, chair) == 144 && offsetof(UserRecord, watcher) == 148 &&
              offsetof(UserRecord, isFriend) == 160 && offsetof(UserRecord, unwelcome) == 164 &&
              offsetof(UserRecord, known) == 168 && offsetof(UserRecord, watchedName) == 192);

struct UserInfo {
  std::int32_t userId;
  std::int32_t platform4;
  std::int32_t platform8;
  std::int32_t tableNo;
  std::int32_t chair;
  std::int32_t platform20;
  std::int32_t faceId;
  std::int32_t netSpeed;
  std::int32_t platform32;
  char name[32];
  char nickname[16];
  std::int32_t silver;
  std::int32_t level;
  std::int32_t score;
  std::int32_t disconnects;
  std::int32_t wins;
  std::int32_t losses;
  std::int32_t draws;
  std::int32_t platform112;
  std::int32_t experienceCounter;
  std::uint8_t unconverted120[16];
};
static_assert(sizeof(UserInfo) == 136);
static_assert(offsetof(UserInfo, tableNo) == 12 && offsetof(UserInfo, chair) == 16 &&
              offsetof(UserInfo, platform20) == 20 && offsetof(UserInfo, faceId) == 24 &&
              offsetof(UserInfo, netSpeed) == 28 && offsetof(UserInfo, platform32) == 32 &&
              offsetof(UserInfo, name) == 36 && offsetof(UserInfo, nickname) == 68 &&
              offsetof(UserInfo, silver) == 84 && offsetof(UserInfo, level) == 88 &&
              offsetof(UserInfo, score) == 92 && offsetof(UserInfo, disconnects) == 96 &&
              offsetof(UserInfo, wins) == 100 && offsetof(UserInfo, losses) == 104 &&
              offsetof(UserInfo, draws) == 108 && offsetof(UserInfo, platform112) == 112 &&
              offsetof(UserInfo, experienceCounter) == 116 && offsetof(UserInfo, unconverted120) == 120);

// The converted fields of the record from the info: the names and the level title given (the
// caller looks it up by the level number) as texts of their fields, whole when they fill them;
// the experience as the counter / 60 (toward zero). The other bytes of the record keep their value.
void UserInfoToRecord(UserRecord& record, const UserInfo& info, const char* levelTitle);
// The first 120 bytes of the info from the record; the last 16 keep their value.
void UserRecordToInfo(UserInfo& info, const UserRecord& record);

// "%s[%s]" of name and nickname, or the name alone when the nickname is empty.
std::string UserDisplayName(const UserRecord& record);
