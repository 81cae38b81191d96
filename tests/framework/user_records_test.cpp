// The user records: the two conversions field by field against the offsets of the layout, and
// the lookups of the seat and watcher table.
#include "framework/records/user_records.h"

#include "base/little_endian.h"
#include "framework/records/user_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/hall_test_records.h"

namespace {

// UserInfo offset -> UserRecord offset of every converted int.
struct FieldPair {
  size_t info, record;
};
constexpr FieldPair kIntFields[] = {
    {0, 0},     {4, 4},     {8, 8},     {12, 140},  {16, 144},  {20, 68},   {24, 72},  {28, 116},
    {32, 76},   {84, 80},   {88, 84},   {92, 104},  {96, 112},  {100, 120}, {104, 124}, {108, 128},
    {112, 132}, {116, 136},
};

std::int32_t IntAt(const void* record, size_t offset) { return LoadLeInt32(static_cast<const BYTE*>(record) + offset); }
void SetIntAt(void* record, size_t offset, std::int32_t value) {
  StoreLe32(static_cast<BYTE*>(record) + offset, static_cast<std::uint32_t>(value));
}

TEST(UserRecordConversion, EveryFieldOfTheInfoLandsAtItsRecordOffset) {
  UserInfo info;
  std::memset(&info, 0x5A, sizeof info);
  for (const FieldPair& f : kIntFields) SetIntAt(&info, f.info, 1000 + static_cast<int>(f.info));
  std::strcpy(info.name, "张三");
  std::strcpy(info.nickname, "小张");
  UserRecord record;
  std::memset(&record, 0xAB, sizeof record);

  UserInfoToRecord(record, info, "高手");

  for (const FieldPair& f : kIntFields)
    EXPECT_EQ(IntAt(&record, f.record), 1000 + static_cast<int>(f.info)) << "info +" << f.info;
  EXPECT_STREQ(record.name, "张三");
  EXPECT_STREQ(record.nickname, "小张");
  EXPECT_STREQ(record.levelTitle, "高手");
  EXPECT_EQ(record.experience, (1000 + 116) / 60);
  // Bytes the conversion does not own keep their value.
  for (size_t offset : {12u, 148u, 152u, 160u, 164u, 168u, 172u, 192u, 224u, 319u})
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&record)[offset], 0xAB) << "+" << offset;
}

TEST(UserRecordConversion, TheRecordGoesBackIntoTheFirst120BytesOfTheInfo) {
  UserRecord record = MakeUser(42, 2, 0, "李四", "四哥");
  for (const FieldPair& f : kIntFields)
    if (f.record != 0 && f.record != 144) SetIntAt(&record, f.record, 2000 + static_cast<int>(f.record));
  record.experience = 7;  // not carried: the info has the counter only
  UserInfo info;
  std::memset(&info, 0xCD, sizeof info);

  UserRecordToInfo(info, record);

  EXPECT_EQ(info.userId, 42);
  EXPECT_EQ(info.chair, 2);
  for (const FieldPair& f : kIntFields) {
    if (f.record == 0 || f.record == 144) continue;  // user id and chair were set above
    EXPECT_EQ(IntAt(&info, f.info), 2000 + static_cast<int>(f.record));
  }
  EXPECT_STREQ(info.name, "李四");
  EXPECT_STREQ(info.nickname, "四哥");
  for (size_t offset = 120; offset < sizeof info; ++offset)
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&info)[offset], 0xCD) << "+" << offset;
}

TEST(UserRecordConversion, ExperienceIsTheCounterDividedBySixtyTowardZero) {
  struct Case {
    int counter, experience;
  } cases[] = {{0, 0}, {59, 0}, {60, 1}, {119, 1}, {-59, 0}, {-60, -1}, {-61, -1}};
  for (const Case& c : cases) {
    UserInfo info{};
    info.experienceCounter = c.counter;
    UserRecord record{};
    UserInfoToRecord(record, info, nullptr);
    EXPECT_EQ(record.experience, c.experience) << c.counter;
    EXPECT_EQ(record.experienceCounter, c.counter);
  }
}

// A name and a nickname that fill their fields have no NUL: they keep every byte both ways, and
// the display name has them whole. Only a title longer than its field is cut, between characters.
TEST(UserRecordConversion, TextsThatFillTheirFieldsKeepEveryByte) {
  UserInfo info{};
  std::string name, nickname;
  for (int i = 0; i < 16; ++i) name += "王";  // 32 bytes
  for (int i = 0; i < 8; ++i) nickname += "小";  // 16 bytes
  std::memcpy(info.name, name.data(), sizeof info.name);
  std::memcpy(info.nickname, nickname.data(), sizeof info.nickname);
  UserRecord record{};
  std::memset(&record, 0xAB, sizeof record);
  UserInfoToRecord(record, info, "一个太长的等级称号超过了宽度");
  EXPECT_EQ(std::string(record.name, sizeof record.name), name);
  EXPECT_EQ(std::string(record.nickname, sizeof record.nickname), nickname);
  EXPECT_EQ(UserDisplayName(record), name + "[" + nickname + "]");
  EXPECT_EQ(std::string(record.levelTitle, sizeof record.levelTitle), "一个太长的等级称");

  UserInfo back;
  std::memset(&back, 0xCD, sizeof back);
  UserRecordToInfo(back, record);
  EXPECT_EQ(std::string(back.name, sizeof back.name), name);
  EXPECT_EQ(std::string(back.nickname, sizeof back.nickname), nickname);
}

TEST(UserRecordDisplay, NameAndNicknameInBracketsOrTheNameAlone) {
  EXPECT_EQ(UserDisplayName(MakeUser(1, 0, 0, "张三", "小张")), "张三[小张]");
  EXPECT_EQ(UserDisplayName(MakeUser(1, 0, 0, "张三", "")), "张三");
}

class UserTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    *table.Seat(0) = MakeUser(100, 0, 0, "甲");
    *table.Seat(2) = MakeUser(102, 2, 0, "乙", "小乙");
    table.Seat(2)->isFriend = 1;
    table.Seat(2)->known = 1;
    *table.Watcher(0) = MakeUser(200, 2, 1, "丙");
    table.Watcher(0)->unwelcome = 1;
    // A watcher who sat down since: his watcher record is still there.
    *table.Watcher(1) = MakeUser(100, 1, 1, "甲");
  }
  CUserTable table;
};

TEST_F(UserTableTest, LookupsScanTheSeatsFirstThenTheWatchers) {
  struct Case {
    int id;
    bool found;
    int chair;
    BOOL watcher, isFriend, unwelcome, known;
    int face;
    const char* name;
    const char* display;
  } cases[] = {
      {100, true, 0, 0, 0, 0, 0, 0, "甲", "甲"},             // seated, and still among the watchers
      {102, true, 2, 0, 1, 0, 1, 2, "乙", "乙[小乙]"},
      {200, true, 2, 1, 0, 1, 0, 0, "丙", "丙"},
      {999, false, -1, 0, 0, 0, 0, 0, "", ""},               // nobody
      {0, false, -1, 0, 0, 0, 0, 0, "", ""},                 // the empty records' id names nobody
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(table.FindUser(c.id) != nullptr, c.found);
    EXPECT_EQ(table.GetUserChair(c.id), c.chair);
    EXPECT_EQ(table.IsWatcher(c.id), c.watcher);
    EXPECT_EQ(table.IsFriend(c.id), c.isFriend);
    EXPECT_EQ(table.IsUnwelcome(c.id), c.unwelcome);
    EXPECT_EQ(table.IsKnown(c.id), c.known);
    EXPECT_EQ(table.GetUserFaceId(c.id), c.face);
    EXPECT_EQ(table.GetUserName(c.id), c.name);
    EXPECT_EQ(table.GetUserDisplayName(c.id), c.display);
  }
  EXPECT_EQ(table.FindUser(100), table.Seat(0));
}

TEST_F(UserTableTest, SeatLookupsByChair) {
  EXPECT_EQ(table.GetSeatUserId(2), 102);
  EXPECT_EQ(table.GetSeatUserName(2), "乙");
  EXPECT_EQ(table.GetSeatDisplayName(2), "乙[小乙]");
  EXPECT_EQ(table.GetSeatUserId(1), 0);  // empty seat
  EXPECT_EQ(table.GetSeatUserName(1), "");
  EXPECT_EQ(table.GetSeatUserId(8), 0);  // no such seat
  EXPECT_EQ(table.GetSeatDisplayName(-1), "");
  EXPECT_EQ(table.Seat(8), nullptr);
  EXPECT_EQ(table.Watcher(64), nullptr);
}

}  // namespace
