/*
 * Checks the portable helper routines for bits, random ids, bounded copying, hex, paths and OS
 * classification, chiefly through tables of inputs with exact expected results. The id tests swap
 * in their own source of random bytes, which is process-wide state, and clear it again before they
 * end. The random byte test relies on that, as it wants the real source and two different fills.
 */
#include "netlib/core/sys_routines.h"
#include "netlib/core/test_seams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(SysRoutines, PowersAndLogs) {
  struct Case { int n, highBit, power; };
  // A power of -1 means "do not check": 2 to the 1023rd does not fit an int. HighBitIndex(1023) is
  // 9 because 512 <= 1023 < 1024, and zero or negative input gives index 0 and power 1.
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
  // 17 is 0x11, so byte i reads as the same hex digit twice: 0x00, 0x11, up to 0xee for i = 14.
  // Fifteen such bytes make the 30 digits expected below.
  for (int i = 0; i < count; ++i) b[i] = static_cast<unsigned char>(i * 17);
  return TRUE;
}
}  // namespace

TEST(SysRoutines, UniqueIdOnlyWhenEmpty) {
  SetRandomBytesSource(CountingSource);
  // 30 digits and the NUL fill this array exactly.
  char id[31] = "";
  EXPECT_TRUE(MakeUniqueIdIfEmpty(id));
  EXPECT_STREQ(id, "00112233445566778899aabbccddee");
  // The id is no longer empty, so the call must report FALSE and keep it.
  EXPECT_FALSE(MakeUniqueIdIfEmpty(id));
  EXPECT_STREQ(id, "00112233445566778899aabbccddee");
  SetRandomBytesSource(nullptr);
}

TEST(SysRoutines, UniqueIdWhenTheSystemGivesNoRandomBytes) {
  // The source fails without touching the buffer, yet an id of full length must still come out,
  // and a different one each time.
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

TEST(SysRoutines, CopyStringNNeverPassesTheDestination) {
  // The expected bytes cover the whole 6-byte destination, with '#' for a byte that must stay
  // unwritten. Length -1 copies up to the source's NUL and keeps room for one: "abcdefgh" becomes
  // five letters and a NUL.
  struct Case { int length; const char* source; std::vector<char> expected; };
  const Case cases[] = {
      {-1, "abc", {'a', 'b', 'c', '\0', '#', '#'}},
      {-1, "abcdefgh", {'a', 'b', 'c', 'd', 'e', '\0'}},  // cut to the 6-byte destination
      {2, "abc", {'a', 'b', '#', '#', '#', '#'}},         // strncpy: no NUL added
      {5, "ab", {'a', 'b', '\0', '\0', '\0', '#'}},      // zero bytes up to the length
      {9, "abcdefgh", {'a', 'b', 'c', 'd', 'e', 'f'}},   // bounded by the destination
      {0, "abc", {'#', '#', '#', '#', '#', '#'}},
  };
  for (const Case& c : cases) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    CopyStringN(6, buffer, c.source, c.length);
    // Compared as bytes, not as strings, because some results have no NUL.
    EXPECT_EQ(std::vector<char>(buffer, buffer + 6), c.expected) << c.length << " " << c.source;
    // The buffer is two bytes longer than the size passed, so a write past the destination shows
    // up here.
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(buffer[7], '#');
  }
  CopyStringN(6, nullptr, "x", -1);
  char untouched[2] = "y";
  CopyStringN(2, untouched, nullptr, -1);
  EXPECT_STREQ(untouched, "y");
}

TEST(SysRoutines, HexAndPaths) {
  std::string text = "id:";
  const BYTE bytes[] = {0x00, 0xAB};
  AppendHex(bytes, 2, text);
  // A count of zero or less must add nothing to the text.
  AppendHex(bytes, 0, text);
  AppendHex(bytes, -1, text);
  EXPECT_EQ(text, "id:00ab");

  // The flags add up: 1 selects the drive, 4 the name and 8 the extension, so 12 gives "trud.exe",
  // while 3 gives drive and folders with the last separator. Only the last dot starts the
  // extension.
  struct Case { const char* path; int flags; const char* out; };
  const Case cases[] = {
      {"C:\\Games\\trud\\trud.exe", 3, "C:\\Games\\trud\\"},
      {"C:\\Games\\trud\\trud.exe", 12, "trud.exe"},
      {"C:\\Games\\trud\\trud.exe", 4, "trud"},
      {"C:\\Games\\trud\\trud.exe", 8, ".exe"},
      {"C:\\Games\\trud\\trud.exe", 15, "C:\\Games\\trud\\trud.exe"},
      {"C:\\Games\\a.b\\name", 12, "name"},
      {"relative/file.tar.gz", 3, "relative/"},
      {"relative/file.tar.gz", 8, ".gz"},
      {"C:file", 1, "C:"},
      {"", 15, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposePath(c.path, c.flags), c.out) << c.path << " " << c.flags;
}

TEST(SysRoutines, OsVersionFlags) {
  struct Case { OsVersion version; DWORD flags; };
  // The expected value joins a product bit and a version bit: 5.1 with product type 2 gives
  // 0x80000 + 0x40 = 0x80040. Where the fourth field is false on platform 2, the string decides
  // the product instead of the number.
  const Case cases[] = {
      {{2, 6, 1, true, 1, nullptr}, 0x20100},       // NT 6.1 workstation
      {{1, 4, 10, false, 0, nullptr}, 0x4},         // Windows 98
      {{1, 4, 0, false, 0, nullptr}, 0x2},
      {{1, 4, 90, false, 0, nullptr}, 0x8},
      {{1, 4, 3, false, 0, nullptr}, 0x0},          // another 9x version
      {{0, 3, 1, false, 0, nullptr}, 0x1},
      {{2, 4, 0, false, 0, "winnt"}, 0x10010},      // product type from the registry
      {{2, 5, 0, false, 0, "ServerNT"}, 0x40020},
      {{2, 5, 1, true, 2, nullptr}, 0x80040},
      {{2, 5, 2, true, 3, nullptr}, 0x40000},       // NT 5.2: no version bit
      {{2, 6, 0, true, 1, nullptr}, 0x20080},
      {{2, 6, 2, true, 1, nullptr}, 0x20200},
      {{2, 6, 3, true, 1, nullptr}, 0x20000},
      {{2, 10, 0, true, 1, nullptr}, 0x10020000},
      {{3, 1, 0, true, 1, nullptr}, 0x0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyOsVersion(c.version), c.flags) << c.version.platform << " " << c.version.major << "." << c.version.minor;
}
