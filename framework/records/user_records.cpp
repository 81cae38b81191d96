/*
 * Copies a user's fields between the two record layouts and builds the name shown for a user. The
 * conversions go field by field because the layouts order their fields differently. Texts pass
 * through CopyFieldText with both field sizes, since a text may fill its field without a NUL.
 */
#include "framework/records/user_records.h"

#include "framework/records/gbk_text.h"

#include <cstring>

// The watcher, isFriend, unwelcome and known fields aren't set here, so a record reused for
// another user keeps them unless the caller clears it first.
void UserInfoToRecord(UserRecord& record, const UserInfo& info, const char* levelTitle) {
  record.userId = info.userId;
  record.platform4 = info.platform4;
  record.platform8 = info.platform8;
  record.tableNo = info.tableNo;
  record.chair = info.chair;
  // The numbers in these names are byte offsets, so the same value is platform68 in one layout and
  // platform20 in the other.
  record.platform68 = info.platform20;
  record.faceId = info.faceId;
  record.netSpeed = info.netSpeed;
  record.platform76 = info.platform32;
  CopyFieldText(record.name, sizeof record.name, info.name, sizeof info.name);
  CopyFieldText(record.nickname, sizeof record.nickname, info.nickname, sizeof info.nickname);
  record.silver = info.silver;
  record.level = info.level;
  record.score = info.score;
  record.disconnects = info.disconnects;
  record.wins = info.wins;
  record.losses = info.losses;
  record.draws = info.draws;
  record.platform132 = info.platform112;
  record.experienceCounter = info.experienceCounter;
  // Whole units only: a counter of 150 gives 2.
  record.experience = info.experienceCounter / 60;
  const char* title = levelTitle ? levelTitle : "";
  CopyFieldText(record.levelTitle, sizeof record.levelTitle, title, std::strlen(title));
}

void UserRecordToInfo(UserInfo& info, const UserRecord& record) {
  info.userId = record.userId;
  info.platform4 = record.platform4;
  info.platform8 = record.platform8;
  info.tableNo = record.tableNo;
  info.chair = record.chair;
  info.platform20 = record.platform68;
  info.faceId = record.faceId;
  info.netSpeed = record.netSpeed;
  info.platform32 = record.platform76;
  CopyFieldText(info.name, sizeof info.name, record.name, sizeof record.name);
  CopyFieldText(info.nickname, sizeof info.nickname, record.nickname, sizeof record.nickname);
  info.silver = record.silver;
  info.level = record.level;
  info.score = record.score;
  info.disconnects = record.disconnects;
  info.wins = record.wins;
  info.losses = record.losses;
  info.draws = record.draws;
  info.platform112 = record.platform132;
  // Taken from the counter itself, since experience * 60 would turn 150 into 120.
  info.experienceCounter = record.experienceCounter;
}

std::string UserDisplayName(const UserRecord& record) {
  std::string name = FieldText(record.name, sizeof record.name);
  const std::string nickname = FieldText(record.nickname, sizeof record.nickname);
  if (!nickname.empty()) name += "[" + nickname + "]";
  return name;
}
