#include "sys_routines.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SysRoutines, PowersAndLogs) {
  struct Case { int n, highBit, power; };
  const Case cases[] = {{-3, 0, 1}, {0, 0, 1}, {1, 0, 2}, {2, 1, 4}, {10, 3, 1024}, {1023, 9, -1}, {1024, 10, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(HighBitIndex(c.n), c.highBit) << c.n;
    if (c.power >= 0) {
      EXPECT_EQ(PowerOfTwo(c.n), c.power) << c.n;
    }
  }
}

namespace {
BOOL FailingSource(void*, int) { return FALSE; }
BOOL CountingSource(void* buffer, int count) {
  auto* b = static_cast<unsigned char*>(buffer);
  for (int i = 0; i < count; ++i) b[i] = static_cast<unsigned char>(i * 17);
  return TRUE;
}
}  // namespace

TEST(SysRoutines, UniqueIdOnlyWhenEmpty) {
  SetRandomBytesSource(CountingSource);
  char id[31] = "";
  EXPECT_TRUE(MakeUniqueIdIfEmpty(id));
  EXPECT_STREQ(id, "00112233445566778899aabbccddee");
  EXPECT_FALSE(MakeUniqueIdIfEmpty(id));
  EXPECT_STREQ(id, "00112233445566778899aabbccddee");
  SetRandomBytesSource(nullptr);
}

TEST(SysRoutines, UniqueIdWhenTheSystemGivesNoRandomBytes) {
  SetRandomBytesSource(FailingSource);
  char a[31] = "", b[31] = "";
  EXPECT_TRUE(MakeUniqueIdIfEmpty(a));
  EXPECT_TRUE(MakeUniqueIdIfEmpty(b));
  EXPECT_EQ(std::strlen(a), 30u);
  EXPECT_STRNE(a, b);  // not built from unfilled bytes
  SetRandomBytesSource(nullptr);
}

TEST(SysRoutines, SystemRandomBytes) {
  unsigned char a[40] = {}, b[40] = {};
  ASSERT_TRUE(FillRandomBytes(a, sizeof a));
  ASSERT_TRUE(FillRandomBytes(b, sizeof b));
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}
