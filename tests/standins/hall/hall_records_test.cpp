// The stand-in hall's records: the game server's standing lines over the records they name, so
// that the hall answers with the figures the server's rounds left.
#include "standins/hall/hall_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Gives a zeroed record when the hall has no such user or the size doesn't match, so a caller's
// comparison fails on the value and nothing is read past the end.
UserRecord RecordOf(const CHallRecords& records, int userId) {
  UserRecord record{};
  const HallBytes bytes = records.User(userId);
  if (bytes.size() == sizeof record) std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

// Binary mode keeps the line ends just as the test wrote them, with or without a carriage return.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

TEST(HallRecords, StandingLinesReplaceTheFiguresOfTheUsersTheyName) {
  CHallRecords records;
  // The seat line starts with figures that the standing line then changes: score 97 to 88, silver
  // 7750 to 7700, level 3 to 2 and losses 30 to 31. A figure that wasn't replaced is therefore
  // noticed.
  ASSERT_TRUE(records.Apply("seat user=90001 chair=1 name=bot1 nick=b1 score=97 silver=7750 level=3 title=T3 "
                            "wins=49 losses=30 draws=3",
                            nullptr));
  ASSERT_TRUE(records.Apply("watcher user=1001 chair=1 name=user1001 score=145 silver=10500", nullptr));
  // The first line ends in a carriage return and line feed, the others in a line feed alone, so
  // both kinds of ending must be accepted.
  const std::string path = WriteFile("standings-hall.txt",
                                     "standing user=90001 score=88 silver=7700 level=2 title=T2 wins=49 losses=31 "
                                     "draws=3\r\n"
                                     "standing user=4242 score=1 silver=1\n"  // a user the hall doesn't list
                                     "# a comment line\n");
  records.ApplyStandings(path);
  const UserRecord bot = RecordOf(records, 90001);
  EXPECT_EQ(bot.score, 88);
  EXPECT_EQ(bot.silver, 7700);
  EXPECT_EQ(bot.level, 2);
  EXPECT_STREQ(bot.levelTitle, "T2");
  EXPECT_EQ(bot.losses, 31);
  EXPECT_STREQ(bot.name, "bot1") << "what the server doesn't keep stays the hall's";
  EXPECT_EQ(bot.chair, 1);
  EXPECT_EQ(RecordOf(records, 1001).score, 145) << "a user without a standing line keeps his record";
  EXPECT_TRUE(records.User(4242).empty()) << "a standing line makes no user";

  // The snapshot carries the same figures; a missing file changes nothing.
  records.ApplyStandings(::testing::TempDir() + "no-such-standings.txt");
  const HallBytes snapshot = records.Snapshot();
  UserRecord first{};
  // User records follow the room block and the table block in the snapshot; the seated user comes
  // first.
  std::memcpy(&first, snapshot.data() + CHallRecords::kRoomSize + CHallRecords::kTableSize, sizeof first);
  EXPECT_EQ(first.userId, 90001);
  EXPECT_EQ(first.score, 88);
}

}  // namespace
