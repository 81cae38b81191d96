/*
 * Runs the Windows routines against the machine the test is on, so most checks compare one call
 * with another or with the Windows API instead of with fixed values. The log test is the
 * exception: it fixes the clock, writes a real file beside the executable and compares every byte.
 * Adapter checks are skipped where there is no Ethernet adapter to compare with.
 */
#include "netlib/win32/system/log_file_win32.h"
#include "netlib/core/sys_routines.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "netlib/core/test_seams.h"
#include "netlib/core/text_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(Win32Routines, OsFlagsOfTheRunningSystem) {
  // Starts with all bits set, so that a call which succeeds without storing its result fails the
  // comparison below.
  DWORD flags = 0xFFFFFFFF;
  ASSERT_TRUE(GetOSFlags(flags));
  OSVERSIONINFOEXA v = {};
  // Windows reads the size to tell the extended structure from the short one; without it the call
  // fails, and wProductType comes only with the extended one.
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&v)));
#pragma GCC diagnostic pop
  EXPECT_EQ(flags, ClassifyOsVersion({v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion, true, v.wProductType, nullptr}));
  EXPECT_GE(flags, DWORD(OS_NT4));  // Wine reports an NT system
  EXPECT_NE(flags & (OS_NT_WORKSTATION | OS_NT_SERVER | OS_NT_DOMAIN_CONTROLLER), 0u);
  std::printf("GetOSFlags: 0x%lx (%lu.%lu)\n", static_cast<unsigned long>(flags),
              static_cast<unsigned long>(v.dwMajorVersion), static_cast<unsigned long>(v.dwMinorVersion));
}

TEST(Win32Routines, RandomBytesFromUuids) {
  BYTE a[40] = {}, b[40] = {};
  // 37 = 16 + 16 + 5, so the last UUID is used only in part. Byte 37 must keep its zero, which
  // shows that the copy stops there.
  ASSERT_TRUE(FillRandomBytes(a, 37));  // two whole UUIDs and a cut one
  ASSERT_TRUE(FillRandomBytes(b, 37));
  EXPECT_NE(std::memcmp(a, b, 37), 0);
  EXPECT_EQ(a[37], 0);
  char id[31] = "";
  EXPECT_TRUE(MakeUniqueIdIfEmpty(id));
  EXPECT_EQ(std::strlen(id), 30u);
}

TEST(Win32Routines, EthernetAddressesStayInTheBuffer) {
  BYTE all[128] = {};
  int count = GetEthernetMacAddresses(all, sizeof all);
  std::printf("Ethernet adapters: %d\n", count);
  ASSERT_GE(count, -1);
  // The checks below need a first address to compare with, so both 0 and -1 end the test here.
  if (count <= 0) GTEST_SKIP() << "no Ethernet adapter here";
  BYTE small[10];
  std::memset(small, 0xCC, sizeof small);
  // Eight bytes hold one address and two spare bytes. Those must keep their 0xCC, as an address is
  // written whole or not at all; five bytes therefore give a count of 0.
  EXPECT_EQ(GetEthernetMacAddresses(small, 8), 1);  // room for one address of 6 bytes
  EXPECT_EQ(std::memcmp(small, all, 6), 0);
  EXPECT_EQ(small[6], 0xCC);
  EXPECT_EQ(small[8], 0xCC);
  EXPECT_EQ(GetEthernetMacAddresses(small, 5), 0);
  EXPECT_EQ(GetEthernetMacAddresses(nullptr, 0), 0);
}

TEST(Win32Routines, ModuleDirectoryAndPaths) {
  std::string folder;
  ASSERT_TRUE(GetModuleDirectory(folder));
  // Stops the test on an empty string, on which back() and the index below would be invalid.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_EQ(folder[1], ':');
  // The same path, without its final backslash, is asked for both ways: TRUE accepts only a
  // directory and FALSE only a file.
  EXPECT_TRUE(PathExists(folder.substr(0, folder.size() - 1).c_str(), TRUE));
  EXPECT_FALSE(PathExists(folder.substr(0, folder.size() - 1).c_str(), FALSE));
  EXPECT_TRUE(PathExists((folder + "netlib_win32_test.exe").c_str(), FALSE));
  EXPECT_FALSE(PathExists((folder + "netlib_win32_test.exe").c_str(), TRUE));
  EXPECT_TRUE(PathExists((folder + "netlib_win32_te*.exe").c_str(), FALSE));  // wildcards
  EXPECT_FALSE(PathExists((folder + "no such file.txt").c_str(), FALSE));
  EXPECT_FALSE(PathExists(nullptr, FALSE));
}

namespace {
LogTime FixedDay() { return {2013, 3, 3, 9, 5, 7}; }
std::vector<char> ReadAll(const std::string& path) {
  // Binary mode keeps "\r\n" as two bytes; text mode would turn it into '\n' and hide a doubled
  // '\r'.
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(Win32Log, LinesAreAppendedAsTheirExactBytes) {
  std::string folder;
  GetModuleDirectory(folder);
  const std::string path = folder + "ZEVLogTest20130303.log";
  // Lines are appended, so a file left by a broken run would put old bytes before the expected
  // ones.
  std::remove(path.c_str());
  SetLogClock(FixedDay);
  LogInitWithFile("ZEVLogTest", 0);
  LogPrintf("x");
  LogPrintf("packet length error! len = %d", 4001);
  LogTerm();
  SetLogClock(nullptr);
  SetLogFileWriter(nullptr);
  std::vector<char> bytes = ReadAll(path);
  const std::string expected = "2013/03/03  09:05:07  x\r\n2013/03/03  09:05:07  packet length error! len = 4001\r\n";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);  // "\r\n" once, never "\r\r\n"
  std::string hex;
  AppendHex(reinterpret_cast<const BYTE*>(bytes.data()), 25, hex);
  std::printf("first line bytes: %s\n", hex.c_str());
  std::remove(path.c_str());
}
